/*
 * Turns multibyte text of a given code page into UTF-16 and back by running iconv over the raw
 * bytes. CodePageToWide and WideToCodePage share the Iconv helper and differ in which side carries
 * the UTF-16 name; the other functions build on these two with the ANSI code page. EncodeUtf8 is
 * the exception: it encodes by hand and so accepts lone surrogates. Results are built in local
 * buffers and handed over at the end, so a failure cannot leave half a text behind.
 */
#include "lumidrafts/common/code_page.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>

namespace {

// The byte order is named outright because plain "UTF-16" would let iconv write a byte order mark
// in front of the text.
const char* Utf16Charset() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

// Converts every byte of in from one charset to another; false on any failure.
bool Iconv(const char* to, const char* from, const char* in, size_t inBytes, std::string& out) {
    out.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string result;
    char buffer[4096];
    char* src = const_cast<char*>(in);
    size_t left = inBytes;
    bool ok = true;
    while (ok && left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        result.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means that the 4096-byte buffer is full: it has just been drained into
            // result, and src and left already point at the rest, so the loop goes on. An invalid
            // sequence, or one cut off at the end of the input, stops it.
            if (errno != E2BIG) ok = false;
        } else if (r > 0) {
            ok = false;  // a character was replaced: not a faithful conversion
        }
    }
    if (ok) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        // A null input flushes what a stateful charset still owes, such as the shift sequence back
        // to its initial state. Empty input skips the loop and gets here directly, giving an empty
        // success.
        if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1)) ok = false;
        result.append(buffer, static_cast<size_t>(dst - buffer));
    }
    iconv_close(cd);
    if (!ok) return false;
    out.swap(result);
    return true;
}

}  // namespace

std::string CodePageCharset(unsigned codePage) {
    if (codePage == CP_ACP || codePage == CP_UTF8) return "UTF-8";
    // The number is not checked here; a name iconv does not know makes iconv_open fail, and the
    // conversion then returns false.
    return "CP" + std::to_string(codePage);
}

bool CodePageToWide(unsigned codePage, const std::string& text, std::u16string& out) {
    out.clear();
    std::string bytes;
    if (!Iconv(Utf16Charset(), CodePageCharset(codePage).c_str(), text.data(), text.size(), bytes)) return false;
    if (bytes.size() % 2) return false;
    out.resize(bytes.size() / 2);
    // The first byte of each pair goes into the low half: 41 00 gives 0x0041. On a big-endian
    // machine the bytes arrive as 00 41 and give 0x4100, which the swap below turns into 0x0041.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    if (std::endian::native != std::endian::little)
        for (char16_t& c : out) c = static_cast<char16_t>((c >> 8) | (c << 8));
    return true;
}

bool WideToCodePage(unsigned codePage, const std::u16string& text, std::string& out) {
    out.clear();
    return Iconv(CodePageCharset(codePage).c_str(), Utf16Charset(), reinterpret_cast<const char*>(text.data()),
                 text.size() * sizeof(char16_t), out);
}

void mbstowcs_conv::Convert(const char* text) {
    // The null test must come first, since the call builds a std::string from text.
    if (!text || !CodePageToWide(CP_ACP, text, m_wide)) m_wide.clear();
}

std::string WideToMultiByte(const char16_t* wide) {
    if (!wide) return std::string();
    return WideToMultiByte(std::u16string(wide));
}

std::string WideToMultiByte(const std::u16string& wide) {
    std::string out;
    if (!WideToCodePage(CP_ACP, wide, out)) out.clear();
    return out;
}

char* EncodeUtf8(const char16_t* wide) {
    if (!wide) wide = u"";
    // Two passes: count, then write. A lone surrogate is written as its three-byte form.
    auto walk = [wide](auto&& emit) {
        for (size_t i = 0; wide[i]; ++i) {
            uint32_t c = wide[i];
            // Reading wide[i + 1] stays within the string: wide[i] is not zero, so the next unit
            // is at worst the terminator, which is no low surrogate. D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            if (c >= 0xD800 && c <= 0xDBFF && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(wide[i + 1]) - 0xDC00);
                ++i;
            }
            emit(c);
        }
    };
    size_t count = 0;
    // These limits must match the branches of the writing pass, or the bytes written would not fit
    // the block.
    walk([&count](uint32_t c) { count += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; });
    char* out = static_cast<char*>(malloc(count + 1));
    if (!out) return nullptr;
    unsigned char* p = reinterpret_cast<unsigned char*>(out);
    walk([&p](uint32_t c) {
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    });
    *p = 0;
    return out;
}

std::string AnsiToUtf8(const char* text) {
    if (!text) return std::string();
    std::u16string wide;
    if (!CodePageToWide(CP_ACP, text, wide)) return std::string();
    char* utf8 = EncodeUtf8(wide.c_str());
    if (!utf8) return std::string();
    std::string out(utf8);
    free(utf8);
    return out;
}

BSTR AnsiToBstr(const char* text) {
    if (!text) return nullptr;
    std::u16string utf16;
    if (!CodePageToWide(CP_ACP, text, utf16)) return nullptr;
    // Wide characters here are code points: a surrogate pair becomes one.
    std::wstring wide;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // There is no stop at a NUL here, so the index is checked against the size before the next
        // unit is read.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(utf16[++i]) - 0xDC00);
        wide += wchar_t(c);
    }
    return SysAllocStringLen(wide.c_str(), unsigned(wide.size() + 1));
}
