#include "core/utf.h"

#include "core/inline_buffer.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// The decoders check each multi-byte sequence with direct range tests and skip ASCII a word or a
// vector at a time; they reject overlong forms, surrogates and values above U+10FFFF at the
// byte where a byte-wise automaton would. These tables give the lowest and highest second byte
// each lead byte allows.
constexpr std::array<uint8_t, 256> make_second_byte_limits(bool upper) {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = upper ? 0xBF : 0x80;
    if (upper) {
        t[0xED] = 0x9F;
        t[0xF4] = 0x8F;
    } else {
        t[0xE0] = 0xA0;
        t[0xF0] = 0x90;
    }
    return t;
}

constexpr std::array<uint8_t, 256> second_low = make_second_byte_limits(false);
constexpr std::array<uint8_t, 256> second_high = make_second_byte_limits(true);

constexpr uint64_t high_bits = 0x8080808080808080ull;

using bytes16 = uint8_t __attribute__((vector_size(16)));
using words2 = uint64_t __attribute__((vector_size(16)));

inline uint64_t load_word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline bytes16 load_vector(const uint8_t* p) {
    bytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}

inline bool vector_is_ascii(bytes16 v) {
    words2 w = reinterpret_cast<words2>(v);
    return ((w[0] | w[1]) & high_bits) == 0;
}

// Offset of the first byte with its high bit set in a word whose high bits are m (m != 0).
inline int first_high_byte(uint64_t m) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(m) / 8;
    else return std::countl_zero(m) / 8;
}

// The first byte at or after in that is not ASCII, or end.
inline const uint8_t* skip_ascii(const uint8_t* in, const uint8_t* end) {
    // One word first: in mixed text most ASCII runs are a short word and a space.
    if (end - in >= 8) {
        uint64_t m = load_word(in) & high_bits;
        if (m) return in + first_high_byte(m);
        in += 8;
        while (end - in >= 64) {
            bytes16 v = load_vector(in) | load_vector(in + 16) | load_vector(in + 32) | load_vector(in + 48);
            if (!vector_is_ascii(v)) break;
            in += 64;
        }
        while (end - in >= 8) {
            m = load_word(in) & high_bits;
            if (m) return in + first_high_byte(m);
            in += 8;
        }
    }
    while (in < end && *in < 0x80) ++in;
    return in;
}

// What decode_sequence found: a length above 0, sequence_incomplete when the input ends inside a
// sequence that is valid so far, or rejected_at(offset of the offending byte).
constexpr int sequence_incomplete = 0;

constexpr int rejected_at(int offset) { return -1 - offset; }

inline bool is_continuation(uint32_t b) { return (b & 0xC0) == 0x80; }

// Checks and decodes the sequence at p, whose lead byte is 0x80 or above.
inline int decode_sequence(const uint8_t* p, const uint8_t* end, uint32_t& cp) {
    const uint32_t lead = p[0];
    const ptrdiff_t available = end - p;
    if (lead < 0xE0) {
        if (lead < 0xC2) return rejected_at(0);
        if (available < 2) return sequence_incomplete;
        const uint32_t b1 = p[1];
        if (!is_continuation(b1)) return rejected_at(1);
        cp = (lead & 0x1F) << 6 | (b1 & 0x3F);
        return 2;
    }
    if (lead > 0xF4) return rejected_at(0);
    if (available < 2) return sequence_incomplete;
    const uint32_t b1 = p[1];
    if (b1 < second_low[lead] || b1 > second_high[lead]) return rejected_at(1);
    if (available < 3) return sequence_incomplete;
    const uint32_t b2 = p[2];
    if (!is_continuation(b2)) return rejected_at(2);
    if (lead < 0xF0) {
        cp = (lead & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F);
        return 3;
    }
    if (available < 4) return sequence_incomplete;
    const uint32_t b3 = p[3];
    if (!is_continuation(b3)) return rejected_at(3);
    cp = (lead & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F);
    return 4;
}

using bytes8 = uint8_t __attribute__((vector_size(8)));

// Vectors of 8 and 16 output units, for widening ASCII bytes.
template <class Unit>
struct wide_units;
template <>
struct wide_units<char16_t> {
    using eight = uint16_t __attribute__((vector_size(16)));
    using sixteen = uint16_t __attribute__((vector_size(32)));
};
template <>
struct wide_units<char32_t> {
    using eight = uint32_t __attribute__((vector_size(32)));
    using sixteen = uint32_t __attribute__((vector_size(64)));
};

// Copies the ASCII bytes at in to out while both allow; returns at the first other byte, at
// the input end or at the output end. Whole words and vectors are widened and stored before
// their length is known, so it may write units past the returned output cursor, but never past
// out_end.
template <class Unit>
inline void copy_ascii(const uint8_t*& in_ref, const uint8_t* end, Unit*& out_ref, Unit* out_end) {
    using units8 = typename wide_units<Unit>::eight;
    using units16 = typename wide_units<Unit>::sixteen;
    const uint8_t* in = in_ref;
    Unit* out = out_ref;
    if (end - in >= 8 && out_end - out >= 8) {
        uint64_t w = load_word(in);
        units8 wide = __builtin_convertvector(reinterpret_cast<bytes8>(w), units8);
        std::memcpy(out, &wide, sizeof wide);
        uint64_t m = w & high_bits;
        if (m) {
            int n = first_high_byte(m);
            in_ref = in + n;
            out_ref = out + n;
            return;
        }
        in += 8;
        out += 8;
        while (end - in >= 16 && out_end - out >= 16) {
            bytes16 v = load_vector(in);
            if (!vector_is_ascii(v)) break;
            units16 u = __builtin_convertvector(v, units16);
            std::memcpy(out, &u, sizeof u);
            in += 16;
            out += 16;
        }
    }
    while (in < end && *in < 0x80 && out < out_end) *out++ = *in++;
    in_ref = in;
    out_ref = out;
}

// One decoder for both output forms; Unit is char16_t or char32_t.
template <class Unit>
int decode_utf8(const char*& in_ref, const char* in_end, Unit*& out_ref, Unit* out_end) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(in_ref);
    const uint8_t* end = reinterpret_cast<const uint8_t*>(in_end);
    Unit* out = out_ref;
    int rc = utf_done;
    while (in < end) {
        if (*in < 0x80) {
            copy_ascii(in, end, out, out_end);
            if (in == end) break;
            if (*in < 0x80) {
                rc = utf_output_full;
                break;
            }
        }
        uint32_t cp = 0;
        const int length = decode_sequence(in, end, cp);
        if (length <= 0) {
            if (length == sequence_incomplete) {
                rc = utf_incomplete;
            } else {
                in += -1 - length;
                rc = utf_invalid;
            }
            break;
        }
        if constexpr (sizeof(Unit) == 2) {
            if (cp > 0xFFFF) {
                if (out_end - out < 2) {
                    rc = utf_output_full;
                    break;
                }
                out[0] = static_cast<Unit>(0xD7C0 + (cp >> 10));
                out[1] = static_cast<Unit>(0xDC00 | (cp & 0x3FF));
                out += 2;
                in += length;
                continue;
            }
        }
        if (out == out_end) {
            rc = utf_output_full;
            break;
        }
        *out++ = static_cast<Unit>(cp);
        in += length;
    }
    in_ref = reinterpret_cast<const char*>(in);
    out_ref = out;
    return rc;
}

int encoded_size(uint32_t cp) { return cp <= 0x7F ? 1 : cp <= 0x7FF ? 2 : cp <= 0xFFFF ? 3 : 4; }

// Writes cp (at most 0x10FFFF, surrogates allowed) in its 1-4 byte form.
int put_utf8(uint32_t cp, char* out) {
    if (cp <= 0x7F) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp <= 0x7FF) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp <= 0xFFFF) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

bool is_surrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

constexpr uint32_t replacement_character = 0xFFFD;

}  // namespace

int utf8_decode_utf16(const char*& in, const char* in_end, char16_t*& out, char16_t* out_end, bool) {
    return decode_utf8(in, in_end, out, out_end);
}

int utf8_decode_utf32(const char*& in, const char* in_end, char32_t*& out, char32_t* out_end, bool) {
    return decode_utf8(in, in_end, out, out_end);
}

int utf16_encode_utf8(const char16_t*& in_ref, const char16_t* in_end, char*& out_ref, char* out_end,
                      bool allow_invalid) {
    const char16_t* in = in_ref;
    char* out = out_ref;
    int rc = utf_done;
    while (in < in_end) {
        uint32_t cp = *in;
        int consumed = 1;
        if (is_surrogate(cp)) {
            if (cp <= 0xDBFF) {
                if (in + 1 == in_end) {
                    rc = utf_incomplete;
                    break;
                }
                uint32_t low = in[1];
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    consumed = 2;
                } else if (!allow_invalid) {
                    rc = utf_invalid;
                    break;
                }
            } else if (!allow_invalid) {
                rc = utf_invalid;
                break;
            }
        }
        if (out_end - out < encoded_size(cp)) {
            rc = utf_output_full;
            break;
        }
        out += put_utf8(cp, out);
        in += consumed;
    }
    in_ref = in;
    out_ref = out;
    return rc;
}

int utf32_encode_utf8(const char32_t*& in_ref, const char32_t* in_end, char*& out_ref, char* out_end,
                      bool allow_invalid) {
    const char32_t* in = in_ref;
    char* out = out_ref;
    int rc = utf_done;
    while (in < in_end) {
        uint32_t cp = *in;
        if (cp < 0x80 && out < out_end) {
            *out++ = static_cast<char>(cp);
            ++in;
            continue;
        }
        bool too_large = cp > 0x10FFFF;
        if (too_large) {
            cp = replacement_character;
        } else if (is_surrogate(cp) && !allow_invalid) {
            rc = utf_invalid;
            break;
        }
        if (out_end - out < encoded_size(cp)) {
            rc = utf_output_full;
            break;
        }
        out += put_utf8(cp, out);
        ++in;
        if (too_large) rc = utf_invalid;
    }
    in_ref = in;
    out_ref = out;
    return rc;
}

std::u16string utf8_to_wstring(substring s) {
    std::u16string result(s.size(), u'\0');
    const char* in = s.begin();
    char16_t* out = result.data();
    if (utf8_decode_utf16(in, s.end(), out, result.data() + result.size(), false) != utf_done) return {};
    result.resize(static_cast<size_t>(out - result.data()));
    return result;
}

size_t utf8_to_utf16_array(const char* bytes, size_t length, char16_t* out, size_t out_capacity) {
    const char* in = bytes;
    char16_t* o = out;
    if (utf8_decode_utf16(in, bytes + length, o, out + out_capacity, false) != utf_done) {
        if (out_capacity > 0) out[0] = 0;
        return 0;
    }
    return static_cast<size_t>(o - out);
}

size_t utf8_to_utf16_buffer(substring s, inline_buffer& buffer) {
    buffer.resize(s.size() * 2);
    char16_t* first = reinterpret_cast<char16_t*>(buffer.data());
    const char* in = s.begin();
    char16_t* out = first;
    if (utf8_decode_utf16(in, s.end(), out, first + s.size(), false) != utf_done) {
        buffer.resize(0);
        return 0;
    }
    return static_cast<size_t>(out - first);
}

substring utf16_to_utf8_buffer(const char16_t* units, size_t count, inline_buffer& buffer) {
    buffer.resize(count * 3 + 1);
    const char16_t* in = units;
    char* out = buffer.data();
    if (utf16_encode_utf8(in, units + count, out, buffer.data() + count * 3, false) != utf_done) out = buffer.data();
    buffer.resize(static_cast<size_t>(out - buffer.data()));
    *out = 0;
    return buffer.view();
}

bool utf16_to_utf8(const char16_t* units, size_t count, std::string& out) {
    inline_buffer buffer;
    const char16_t* in = units;
    buffer.resize(count * 3);
    char* o = buffer.data();
    if (utf16_encode_utf8(in, units + count, o, buffer.data() + count * 3, false) != utf_done) {
        out.clear();
        return false;
    }
    out.assign(buffer.data(), o);
    return true;
}

std::string utf16_string_to_utf8(const std::u16string& s) {
    std::string out;
    utf16_to_utf8(s.data(), s.size(), out);
    return out;
}

size_t utf8_count_code_points(substring s) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(s.begin());
    const uint8_t* end = reinterpret_cast<const uint8_t*>(s.end());
    size_t count = 0;
    while (in < end) {
        if (*in < 0x80) {
            const uint8_t* run_end = skip_ascii(in, end);
            count += static_cast<size_t>(run_end - in);
            in = run_end;
            if (in == end) break;
        }
        uint32_t cp = 0;
        const int length = decode_sequence(in, end, cp);
        if (length == sequence_incomplete) break;  // an incomplete end counts nothing
        if (length < 0) return 0;
        ++count;
        in += length;
    }
    return count;
}

std::u32string utf8_to_u32string(substring s) {
    size_t n = utf8_count_code_points(s);
    if (n == 0) return {};
    std::u32string result(n, U'\0');
    const char* in = s.begin();
    char32_t* out = result.data();
    int rc = utf8_decode_utf32(in, s.end(), out, result.data() + n, false);
    if (rc != utf_done && rc != utf_incomplete) return {};
    return result;
}

std::u32string utf8_to_utf32(substring s) { return utf8_to_u32string(s); }

std::u32string utf8_to_utf32_cstr(const char* s) { return utf8_to_u32string(substring(s)); }

usubstring utf8_to_utf32_buffer(substring s, inline_buffer& buffer) {
    buffer.resize(s.size() * 4);
    char32_t* first = reinterpret_cast<char32_t*>(buffer.data());
    const char* in = s.begin();
    char32_t* out = first;
    int rc = utf8_decode_utf32(in, s.end(), out, first + s.size(), false);
    if (rc != utf_done && rc != utf_incomplete) out = first;
    buffer.resize(static_cast<size_t>(out - first) * 4);
    return usubstring(first, out);
}

size_t utf8_length(usubstring s) {
    size_t n = 0;
    for (char32_t cp : s) n += cp > 0x10FFFF ? 3 : encoded_size(cp);
    return n;
}

std::string utf32_to_utf8(usubstring s) {
    std::string result(utf8_length(s), '\0');
    const char32_t* in = s.begin();
    char* out = result.data();
    if (utf32_encode_utf8(in, s.end(), out, result.data() + result.size(), false) != utf_done) return {};
    return result;
}

substring utf32_to_utf8_buffer(usubstring s, inline_buffer& buffer) {
    size_t n = utf8_length(s);
    buffer.reserve(n + 1);
    buffer.resize(n);
    const char32_t* in = s.begin();
    char* out = buffer.data();
    if (utf32_encode_utf8(in, s.end(), out, buffer.data() + n, false) != utf_done) out = buffer.data();
    buffer.resize(static_cast<size_t>(out - buffer.data()));
    *out = 0;
    return buffer.view();
}

int utf8_encode(uint32_t cp, char* out, bool& invalid) {
    if (cp > 0x10FFFF) {
        invalid = true;
        return put_utf8(replacement_character, out);
    }
    if (is_surrogate(cp)) invalid = true;
    return put_utf8(cp, out);
}

bool utf8_encode_cstr(uint32_t cp, char out[5]) {
    if (cp > 0x10FFFF || is_surrogate(cp)) {
        out[0] = 0;
        return false;
    }
    out[put_utf8(cp, out)] = 0;
    return true;
}

int utf8_encode_count(uint32_t cp, char* out) {
    if (cp > 0x10FFFF || is_surrogate(cp)) return 0;
    return put_utf8(cp, out);
}
