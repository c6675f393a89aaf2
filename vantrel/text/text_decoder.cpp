#include "vantrel/text/text_decoder.h"

#include <algorithm>
#include <cstring>

#include "core/utf.h"
#include "vantrel/text/encodings.h"

namespace {

size_t utf8_size(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

bool in_range(uint8_t b, uint8_t low, uint8_t high) { return b >= low && b <= high; }

const char kHexDigits[] = "0123456789abcdef";

}  // namespace

TextDecoder::TextDecoder(int32_t encoding, int32_t fallback_encoding)
    : input_(new uint8_t[kInputBytes]), output_(new char32_t[kOutputChars + 1]), encoding_(encoding),
      fallback_encoding_(fallback_encoding) {
    output_[0] = 0;
}

int32_t TextDecoder::decode(size_t n, bool final) {
    const size_t end = carried_ + std::min(n, inputRoom());
    output_size_ = 0;
    full_ = false;
    size_t start = 0;
    if (first_block_) {
        encoding_ = detect_encoding(encoding_, true, input_.get(), end);
        // A requested encoding with a mark does not mean the file has one.
        const substring bom = encoding_bom(encoding_);
        if (!bom.empty() && end >= bom.size() && std::memcmp(input_.get(), bom.data(), bom.size()) == 0)
            start = bom.size();
        first_block_ = false;
    }

    bool fell = false;
    size_t stop;
    if (encoding_ == encoding_undefined) {
        const int64_t lost_before = lost_;
        bool invalid = false;
        stop = decodeUtf8(start, end, final, &invalid);
        if (invalid) {
            output_size_ = 0;
            full_ = false;
            lost_ = lost_before;
            encoding_ = fallback_encoding_ > 0 && fallback_encoding_ < kEncodingCount ? fallback_encoding_ : 1;
            // Earlier blocks went out as ASCII text; a fallback that reads those bytes otherwise
            // would give a text that saves back to other bytes.
            if (delivered_ && encoding_ >= encoding_hexadecimal && encoding_ <= encoding_utf16_le_bom) encoding_ = 1;
            fell = true;
            stop = decodeBy(encoding_, start, end, final);
        } else if (std::any_of(input_.get() + start, input_.get() + stop, [](uint8_t b) { return b >= 0x80; })) {
            encoding_ = encoding_utf8;
        }
    } else {
        stop = decodeBy(encoding_, start, end, final);
    }
    if (final && !full_ && stop < end) {
        lost_ += static_cast<int64_t>(end - stop);
        stop = end;
    }
    output_[output_size_] = 0;
    delivered_ |= output_size_ > 0;
    std::memmove(input_.get(), input_.get() + stop, end - stop);
    carried_ = end - stop;
    return full_ ? output_full : fell ? fell_back : decoded;
}

size_t TextDecoder::decodeBy(int32_t encoding, size_t from, size_t end, bool final) {
    if (is_code_page(encoding)) return decodeCodePage(from, end);
    switch (encoding) {
    case encoding_hexadecimal: return decodeHexadecimal(from, end, final);
    case encoding_utf16_be:
    case encoding_utf16_be_bom: return decodeUtf16(from, end, final, true);
    case encoding_utf16_le:
    case encoding_utf16_le_bom: return decodeUtf16(from, end, final, false);
    default: return decodeUtf8(from, end, final, nullptr);
    }
}

size_t TextDecoder::decodeUtf8(size_t from, size_t end, bool final, bool* invalid) {
    const char* base = reinterpret_cast<const char*>(input_.get());
    const uint8_t* bytes = input_.get();
    size_t p = from;
    while (p < end) {
        const char* in = base + p;
        char32_t* const out_start = output_.get() + output_size_;
        char32_t* out = out_start;
        const int rc = utf8_decode_utf32(in, base + end, out, output_.get() + kOutputChars, false);
        output_size_ = static_cast<size_t>(out - output_.get());
        if (rc == utf_done) return end;
        if (rc == utf_output_full) {
            full_ = true;
            return static_cast<size_t>(in - base);
        }
        size_t lead = static_cast<size_t>(in - base);
        if (rc == utf_incomplete) {
            if (!final) return lead;
        } else {
            // The cursor stands on the byte that broke the sequence; its lead byte follows
            // the characters decoded in this run.
            lead = p;
            for (const char32_t* c = out_start; c < out; ++c) lead += utf8_size(*c);
        }
        // An encoded surrogate is one character, shown as U+FFFD.
        if (bytes[lead] == 0xED && lead + 1 < end && in_range(bytes[lead + 1], 0xA0, 0xBF)) {
            if (lead + 2 >= end) {
                if (!final) return lead;
            } else if (in_range(bytes[lead + 2], 0x80, 0xBF)) {
                if (room() == 0) {
                    full_ = true;
                    return lead;
                }
                output_[output_size_++] = 0xFFFD;
                ++lost_;
                p = lead + 3;
                continue;
            }
        }
        if (invalid) {
            *invalid = true;
            return lead;
        }
        if (room() == 0) {
            full_ = true;
            return lead;
        }
        output_[output_size_++] = U'?';
        ++lost_;
        p = lead + 1;
    }
    return p;
}

size_t TextDecoder::decodeCodePage(size_t from, size_t end) {
    const uint16_t* table = code_page_decoding_table(encoding_);
    const size_t n = std::min(end - from, room());
    const uint8_t* in = input_.get() + from;
    char32_t* out = output_.get() + output_size_;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = in[i];
        const char32_t cp = table[b];
        if (cp == 0 && b != 0) ++lost_;
        out[i] = cp;
    }
    output_size_ += n;
    if (from + n < end) full_ = true;
    return from + n;
}

size_t TextDecoder::decodeUtf16(size_t from, size_t end, bool final, bool big_endian) {
    const uint8_t* bytes = input_.get();
    auto unit = [&](size_t at) -> uint32_t {
        return big_endian ? (uint32_t{bytes[at]} << 8 | bytes[at + 1]) : (uint32_t{bytes[at + 1]} << 8 | bytes[at]);
    };
    size_t p = from;
    while (end - p >= 2) {
        uint32_t cp = unit(p);
        size_t used = 2;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (end - p < 4) {
                if (!final) break;  // the low half may start the next block
                ++lost_;
                p += 2;
                continue;
            }
            const uint32_t low = unit(p + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                ++lost_;
                p += 2;
                continue;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            used = 4;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            ++lost_;
            p += 2;
            continue;
        }
        if (room() == 0) {
            full_ = true;
            return p;
        }
        output_[output_size_++] = cp;
        p += used;
    }
    return p;
}

size_t TextDecoder::decodeHexadecimal(size_t from, size_t end, bool final) {
    const uint8_t* bytes = input_.get();
    char32_t* out = output_.get();
    auto put_byte = [&](uint8_t b) {
        out[output_size_++] = static_cast<char32_t>(kHexDigits[b >> 4]);
        out[output_size_++] = static_cast<char32_t>(kHexDigits[b & 15]);
    };
    constexpr size_t kLineChars = 40;  // 32 digits, 7 blanks and the line feed
    size_t p = from;
    while (end - p >= 16 && room() >= kLineChars) {
        for (size_t i = 0; i < 16; ++i) {
            put_byte(bytes[p + i]);
            if (i % 2 == 1) out[output_size_++] = i == 15 ? U'\n' : U' ';
        }
        p += 16;
    }
    if (end - p >= 16) {
        full_ = true;
        return p;
    }
    if (final && p < end) {
        const size_t rest = end - p;
        if (room() < 2 * rest + (rest - 1) / 2) {
            full_ = true;
            return p;
        }
        for (size_t i = 0; i < rest; ++i) {
            put_byte(bytes[p + i]);
            if (i % 2 == 1 && i + 1 < rest) out[output_size_++] = U' ';
        }
        p = end;
    }
    return p;
}
