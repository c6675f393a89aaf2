/*
 * Names the text encodings, guesses one from a file's first bytes and turns UTF-32 text into
 * encoded bytes. The encoding index ties this together: it picks the name, the byte order mark,
 * the code page table and the branch that encode_text takes. The encoders move in past what they
 * used and return the bytes written, so that a long text can go through a small output buffer in
 * pieces. The only state kept between calls is the switch for hexadecimal detection.
 */
#include "vantrel/text/encodings.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/utf.h"
#include "vantrel/text/code_pages.h"

namespace {

// The position is the encoding index, so the order must follow encoding_index_value. A missing
// entry would leave a null pointer at the end, which encoding_index would pass to strlen.
const char* const kNames[kEncodingCount] = {
    "Undefined",
    "Western (Windows 1252)",
    "Western (ISO 8859-1)",
    "Western (ISO 8859-3)",
    "Western (ISO 8859-15)",
    "Western (Mac Roman)",
    "DOS (CP 437)",
    "Arabic (Windows 1256)",
    "Arabic (ISO 8859-6)",
    "Baltic (Windows 1257)",
    "Baltic (ISO 8859-4)",
    "Celtic (ISO 8859-14)",
    "Central European (Windows 1250)",
    "Central European (ISO 8859-2)",
    "Cyrillic (Windows 1251)",
    "Cyrillic (Windows 866)",
    "Cyrillic (ISO 8859-5)",
    "Cyrillic (KOI8-R)",
    "Cyrillic (KOI8-U)",
    "Estonian (ISO 8859-13)",
    "Greek (Windows 1253)",
    "Greek (ISO 8859-7)",
    "Hebrew (Windows 1255)",
    "Hebrew (ISO 8859-8)",
    "Nordic (ISO 8859-10)",
    "Romanian (ISO 8859-16)",
    "Turkish (Windows 1254)",
    "Turkish (ISO 8859-9)",
    "Vietnamese (Windows 1258)",
    "Hexadecimal",
    "UTF-16 BE",
    "UTF-16 BE with BOM",
    "UTF-16 LE",
    "UTF-16 LE with BOM",
    "UTF-8",
    "UTF-8 with BOM",
};

const char kBomBE[] = "\xFE\xFF";
const char kBomLE[] = "\xFF\xFE";
const char kBomUtf8[] = "\xEF\xBB\xBF";

std::atomic<bool> hexadecimal_detection_on{true};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Upper-case digits give -1 as well, so "4A" is not a pair for the hexadecimal encoder.
int hex_digit(uint32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return -1;
}

// The table holds 256 sorted entries of code point << 8 | byte, so a search for code point << 8
// lands on the lowest byte that has the code point. In Windows 1252 the euro sign, U+20AC, has the
// key 0x20AC00 and finds 0x20AC80, which gives byte 0x80. Each code point takes one byte, so the
// smaller of input length and capacity is the count.
size_t encode_code_page(const uint32_t* table, const char32_t*& in, const char32_t* in_end, uint8_t* out,
                        size_t capacity) {
    size_t n = std::min(static_cast<size_t>(in_end - in), capacity);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cp = in[i];
        const uint32_t key = cp << 8;
        const uint32_t* found = cp > 0xFFFF ? table + 256 : std::lower_bound(table, table + 256, key);
        // The search may stop at a larger code point or at the end, so the code point is compared
        // before the byte is taken.
        out[i] = found != table + 256 && (*found >> 8) == cp ? static_cast<uint8_t>(*found & 0xFF) : 0;
    }
    in += n;
    return n;
}

size_t encode_utf16(bool big_endian, const char32_t*& in, const char32_t* in_end, uint8_t* out, size_t capacity) {
    size_t written = 0;
    auto put = [&](uint32_t unit) {
        out[written + (big_endian ? 1 : 0)] = static_cast<uint8_t>(unit & 0xFF);
        out[written + (big_endian ? 0 : 1)] = static_cast<uint8_t>(unit >> 8);
        written += 2;
    };
    // Four bytes must be free even for a single unit, since the need for a pair is not known yet.
    // A capacity of 6 holds two plain characters; below 4 nothing is consumed.
    while (in < in_end && capacity - written >= 4) {
        uint32_t cp = *in++;
        // Beyond Unicode there is no pair to write; such a value becomes U+FFFD as in UTF-8.
        if (cp > 0x10FFFF) cp = 0xFFFD;
        if (cp > 0xFFFF) {
            // U+1F600 leaves 0xF600 here: the upper ten bits give 0xD83D and the lower ten 0xDE00.
            cp -= 0x10000;
            put(0xD800 | (cp >> 10));
            put(0xDC00 | (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return written;
}

size_t encode_utf8(const char32_t*& in, const char32_t* in_end, uint8_t* out, size_t capacity) {
    char* first = reinterpret_cast<char*>(out);
    char* cursor = first;
    // Surrogates are written in their three-byte form rather than dropped.
    utf32_encode_utf8(in, in_end, cursor, first + capacity, true);
    return static_cast<size_t>(cursor - first);
}

size_t encode_hexadecimal(const char32_t*& in, const char32_t* in_end, uint8_t* out, size_t capacity) {
    size_t written = 0;
    while (in < in_end && written < capacity) {
        const int high = hex_digit(*in);
        if (high < 0) {
            ++in;
            continue;
        }
        // in stays on the digit, so a caller that loops until in reaches in_end must handle this
        // case or it would never finish.
        if (in + 1 == in_end) break;
        const int low = hex_digit(in[1]);
        if (low < 0) {
            ++in;  // a lone digit
            continue;
        }
        out[written++] = static_cast<uint8_t>(high << 4 | low);
        in += 2;
    }
    return written;
}

}  // namespace

const char* encoding_name(int32_t index) {
    return index >= 0 && index < kEncodingCount ? kNames[index] : "Bad File Encoding";
}

int32_t encoding_index(substring name) {
    for (int32_t i = 0; i < kEncodingCount; ++i) {
        const size_t n = std::strlen(kNames[i]);
        if (n != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n && same; ++k) same = ascii_lower(name[k]) == ascii_lower(kNames[i][k]);
        if (same) return i;
    }
    // This is also the index of "Undefined", so the result does not tell that name from an unknown
    // one.
    return 0;
}

bool encoding_has_bom(int32_t index) {
    return index == encoding_utf16_be_bom || index == encoding_utf16_le_bom || index == encoding_utf8_bom;
}

substring encoding_bom(int32_t index) {
    switch (index) {
    case encoding_utf16_be_bom: return substring(kBomBE, kBomBE + 2);
    case encoding_utf16_le_bom: return substring(kBomLE, kBomLE + 2);
    case encoding_utf8_bom: return substring(kBomUtf8, kBomUtf8 + 3);
    default: return substring();
    }
}

bool is_table_encoding(int32_t index) { return index >= 1 && index <= encoding_hexadecimal; }

bool is_code_page(int32_t index) { return index >= 1 && index <= encoding_last_code_page; }

bool can_encode(int32_t index, uint32_t code_point) {
    if (index == encoding_hexadecimal) return code_point == '\n' || code_point == ' ' || hex_digit(code_point) >= 0;
    if (is_code_page(index)) {
        if (code_point == 0) return true;
        if (code_point > 0xFFFF) return false;
        const uint32_t* table = code_page_encoding_table(index);
        const uint32_t* found = std::lower_bound(table, table + 256, code_point << 8);
        return found != table + 256 && (*found >> 8) == code_point;
    }
    return index >= encoding_utf16_be && index <= encoding_utf8_bom;
}

void set_hexadecimal_detection(bool enabled) { hexadecimal_detection_on.store(enabled, std::memory_order_relaxed); }

bool hexadecimal_detection() { return hexadecimal_detection_on.load(std::memory_order_relaxed); }

int32_t detect_encoding(int32_t current, bool allow_hexadecimal, const uint8_t* bytes, size_t length) {
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return encoding_utf16_le_bom;
    if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return encoding_utf16_be_bom;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return encoding_utf8_bom;
    if (current != encoding_undefined) return current;
    if (length >= 6) {
        // The bytes 61 00 62 00 63 00 give UTF-16 LE. The other three bytes must be nonzero, so
        // six zero bytes match neither order. This test has to come before the hexadecimal one,
        // which would claim the same bytes for their zeros.
        const bool odd_zero = bytes[1] == 0 && bytes[3] == 0 && bytes[5] == 0;
        const bool even_zero = bytes[0] == 0 && bytes[2] == 0 && bytes[4] == 0;
        if (odd_zero && bytes[0] && bytes[2] && bytes[4]) return encoding_utf16_le;
        if (even_zero && bytes[1] && bytes[3] && bytes[5]) return encoding_utf16_be;
    }
    if (allow_hexadecimal && hexadecimal_detection()) {
        const size_t n = std::min<size_t>(length, 256);
        if (std::memchr(bytes, 0, n)) return encoding_hexadecimal;
    }
    return current;
}

size_t encode_text(int32_t encoding, const char32_t*& in, const char32_t* in_end, uint8_t* out, size_t capacity) {
    if (in >= in_end) return 0;
    if (is_code_page(encoding)) return encode_code_page(code_page_encoding_table(encoding), in, in_end, out, capacity);
    switch (encoding) {
    case encoding_hexadecimal: return encode_hexadecimal(in, in_end, out, capacity);
    case encoding_utf16_be:
    case encoding_utf16_be_bom: return encode_utf16(true, in, in_end, out, capacity);
    case encoding_utf16_le:
    case encoding_utf16_le_bom: return encode_utf16(false, in, in_end, out, capacity);
    case encoding_utf8:
    case encoding_utf8_bom: return encode_utf8(in, in_end, out, capacity);
    // An undefined or unknown encoding consumes nothing, so a return of 0 does not mean that the
    // input is used up.
    default: return 0;
    }
}

const uint16_t* code_page_decoding_table(int32_t index) {
    return is_code_page(index) ? code_page_decoding[index - 1] : nullptr;
}

// The tables start with encoding 1, hence index - 1. encode_code_page does not test for null, so
// encode_text checks is_code_page before it asks for a table.
const uint32_t* code_page_encoding_table(int32_t index) {
    return is_code_page(index) ? code_page_encoding[index - 1] : nullptr;
}
