#include "core/utf.h"

#include "core/inline_buffer.h"
#include "core/utf8_wide_count.h"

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

// One bit per byte of the word (bit i for the byte at offset i) whose high bit is set.
inline uint32_t high_byte_mask(const uint8_t* p) {
    uint64_t m = load_word(p) & high_bits;
    if constexpr (std::endian::native == std::endian::big) m = __builtin_bswap64(m);
    return static_cast<uint32_t>((m * 0x0002040810204081ull) >> 56);
}

// Bit i set where the byte at p + i has its high bit set, for the 64 bytes at p.
inline uint64_t high_bits_of_64(const uint8_t* p) {
    uint64_t mask = 0;
    for (int i = 0; i < 8; ++i) mask |= uint64_t{high_byte_mask(p + 8 * i)} << (8 * i);
    return mask;
}

// Offset of the first byte with its high bit set among the 64 at p; 64 when there is none.
// Without a branch per word, so that where the run ends costs one misprediction at most.
inline int first_high_byte_of_64(const uint8_t* p) { return std::countr_zero(high_bits_of_64(p)); }

// The first byte at or after in that is not ASCII, or end.
inline const uint8_t* skip_ascii(const uint8_t* in, const uint8_t* end) {
    // One word first: in mixed text most ASCII runs are a short word and a space.
    if (end - in >= 8) {
        uint64_t m = load_word(in) & high_bits;
        if (m) return in + first_high_byte(m);
        in += 8;
        while (end - in >= 64) {
            bytes16 v = load_vector(in) | load_vector(in + 16) | load_vector(in + 32) | load_vector(in + 48);
            if (!vector_is_ascii(v)) return in + first_high_byte_of_64(in);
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

// For the runs of multi-byte sequences: bit (second byte >> 5) is set where a three-byte lead
// E0 + i allows that second byte, bit (second byte >> 4) where a four-byte lead F0 + i does.
constexpr uint8_t three_byte_second[16] = {0x20, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
                                           0x30, 0x30, 0x30, 0x30, 0x30, 0x10, 0x30, 0x30};
constexpr uint16_t four_byte_second[8] = {0x0E00, 0x0F00, 0x0F00, 0x0F00, 0x0100, 0, 0, 0};

inline bool three_byte_valid(uint32_t b0, uint32_t b1, uint32_t b2) {
    return ((three_byte_second[b0 & 0x0F] >> (b1 >> 5)) & 1) & is_continuation(b2);
}

inline bool four_byte_valid(uint32_t b0, uint32_t b1, uint32_t b2, uint32_t b3) {
    return (b0 <= 0xF4) & ((four_byte_second[b0 & 0x07] >> (b1 >> 4)) & 1) & is_continuation(b2) & is_continuation(b3);
}

// Skips valid multi-byte sequences, and ASCII bytes that stand alone between them, while four
// bytes remain, adding one to count for each; stops at two ASCII bytes in a row and at anything
// the full check has to look at. Each length has its own branch, so
// that the next position never waits for a table lookup.
inline const uint8_t* count_multibyte_run(const uint8_t* in, const uint8_t* end, size_t& count) {
    size_t n = 0;
    while (end - in >= 4) {
        const uint32_t b0 = in[0], b1 = in[1];
        if (b0 < 0x80) {
            // A lone ASCII byte, a space or a digit between sequences, stays in the run.
            if (b1 < 0x80) break;
            in += 1;
        } else if (b0 < 0xE0) {
            if (b0 < 0xC2 || !is_continuation(b1)) break;
            in += 2;
        } else if (b0 < 0xF0) {
            if (!three_byte_valid(b0, b1, in[2])) break;
            in += 3;
        } else {
            if (!four_byte_valid(b0, b1, in[2], in[3])) break;
            in += 4;
        }
        ++n;
    }
    count += n;
    return in;
}

// As count_multibyte_run, writing each code point while the output has room for two units.
template <class Unit>
inline void decode_multibyte_run(const uint8_t*& in_ref, const uint8_t* end, Unit*& out_ref, Unit* out_end) {
    const uint8_t* in = in_ref;
    Unit* out = out_ref;
    while (end - in >= 4 && out_end - out >= 2) {
        const uint32_t b0 = in[0], b1 = in[1];
        if (b0 < 0x80) {
            if (b1 < 0x80) break;
            *out++ = static_cast<Unit>(b0);
            in += 1;
        } else if (b0 < 0xE0) {
            if (b0 < 0xC2 || !is_continuation(b1)) break;
            *out++ = static_cast<Unit>((b0 & 0x1F) << 6 | (b1 & 0x3F));
            in += 2;
        } else if (b0 < 0xF0) {
            const uint32_t b2 = in[2];
            if (!three_byte_valid(b0, b1, b2)) break;
            *out++ = static_cast<Unit>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
            in += 3;
        } else {
            // Four-byte sequences (emoji) come in runs: they stay in a loop of their own.
            uint32_t lead = b0, second = b1;
            do {
                uint32_t w;
                std::memcpy(&w, in, 4);
                if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
                // Bytes 1-3 continuations, the lead at most F4 and the second byte in its range.
                if ((w & 0xC0C0C000u) != 0x80808000u || lead > 0xF4 ||
                    !((four_byte_second[lead & 0x07] >> (second >> 4)) & 1))
                    goto done;
                const uint32_t cp =
                    (w & 0x07) << 18 | (w & 0x3F00) << 4 | (w & 0x3F0000) >> 10 | (w & 0x3F000000) >> 24;
                if constexpr (sizeof(Unit) == 2) {
                    out[0] = static_cast<Unit>(0xD7C0 + (cp >> 10));
                    out[1] = static_cast<Unit>(0xDC00 | (cp & 0x3FF));
                    out += 2;
                } else {
                    *out++ = static_cast<Unit>(cp);
                }
                in += 4;
                if (end - in < 4 || out_end - out < 2) goto done;
                lead = in[0];
                second = in[1];
            } while (lead >= 0xF0);
        }
    }
done:
    in_ref = in;
    out_ref = out;
}

using units16x8 = uint16_t __attribute__((vector_size(16)));

// Picks lanes of two vectors by constant indices; clang (the fuzz build) spells it differently.
#if defined(__clang__)
#define UTF_SHUFFLE(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
#define UTF_SHUFFLE(a, b, ...) __builtin_shuffle(a, b, decltype(a){__VA_ARGS__})
#endif

// Widens 16 bytes to 16 units at out by interleaving them with zero bytes (little-endian lanes).
inline void widen(bytes16 v, char16_t* out) {
    const bytes16 zero = {};
    bytes16 low = UTF_SHUFFLE(v, zero, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    bytes16 high = UTF_SHUFFLE(v, zero, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    std::memcpy(out, &low, 16);
    std::memcpy(out + 8, &high, 16);
}

inline void widen(bytes16 v, char32_t* out) {
    const units16x8 zero = {};
    char16_t halves[16];
    widen(v, halves);
    for (int i = 0; i < 2; ++i) {
        units16x8 h;
        std::memcpy(&h, halves + 8 * i, 16);
        units16x8 low = UTF_SHUFFLE(h, zero, 0, 8, 1, 9, 2, 10, 3, 11);
        units16x8 high = UTF_SHUFFLE(h, zero, 4, 12, 5, 13, 6, 14, 7, 15);
        std::memcpy(out + 8 * i, &low, 16);
        std::memcpy(out + 8 * i + 4, &high, 16);
    }
}

// Copies the ASCII bytes at in to out while both allow; returns at the first other byte, at
// the input end or at the output end. Sixteen bytes are widened and stored before their ASCII
// prefix is known, so it may write units past the returned output cursor, but never past
// out_end.
template <class Unit>
inline void copy_ascii(const uint8_t*& in_ref, const uint8_t* end, Unit*& out_ref, Unit* out_end) {
    const uint8_t* in = in_ref;
    Unit* out = out_ref;
    if constexpr (std::endian::native == std::endian::little) {
        while (end - in >= 16 && out_end - out >= 16) {
            bytes16 v = load_vector(in);
            widen(v, out);
            uint32_t mask = high_byte_mask(in) | high_byte_mask(in + 8) << 8;
            if (mask) {
                int n = std::countr_zero(mask);
                in_ref = in + n;
                out_ref = out + n;
                return;
            }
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
        decode_multibyte_run(in, end, out, out_end);
        if (in == end) break;
        if (*in < 0x80) continue;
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

// Counts the sequences in the 64 bytes at in whose high bits are mask by visiting only those
// bytes, each lead checked with the bytes of its sequence, which may run into the next block
// (three bytes past the block must be there). Returns where the next block starts, with the code
// points before it added to count, or null for invalid input.
constexpr int kSparseBlock = 28;

inline const uint8_t* count_sparse_block(const uint8_t* in, uint64_t mask, size_t& count) {
    size_t continuations = 0;
    int next = 64;
    while (mask) {
        const int at = std::countr_zero(mask);
        const uint8_t* p = in + at;
        const uint32_t b0 = p[0], b1 = p[1];
        int length;
        if (b0 < 0xE0) {
            if (b0 < 0xC2 || !is_continuation(b1)) return nullptr;
            length = 2;
        } else if (b0 < 0xF0) {
            if (!three_byte_valid(b0, b1, p[2])) return nullptr;
            length = 3;
        } else {
            if (!four_byte_valid(b0, b1, p[2], p[3])) return nullptr;
            length = 4;
        }
        continuations += static_cast<size_t>(length - 1);
        if (at + length >= 64) {
            next = at + length;
            break;
        }
        mask &= ~uint64_t{0} << (at + length);
    }
    count += static_cast<size_t>(next) - continuations;
    return in + next;
}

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
    if (end - in >= 64 && utf8_wide_count_available()) {
        const size_t checked = utf8_wide_count(in, static_cast<size_t>(end - in), count);
        if (checked == SIZE_MAX) return 0;
        in += checked;
    }
    while (in < end) {
        // Blocks of ASCII, and blocks with a few sequences among ASCII, are counted whole; text
        // dense with sequences goes the run's way, which predicts its next length.
        if (end - in >= 64 + 3) {
            const bytes16 v = load_vector(in) | load_vector(in + 16) | load_vector(in + 32) | load_vector(in + 48);
            if (vector_is_ascii(v)) {
                count += 64;
                in += 64;
                continue;
            }
            const uint64_t mask = high_bits_of_64(in);
            if (std::popcount(mask) <= kSparseBlock) {
                in = count_sparse_block(in, mask, count);
                if (!in) return 0;
                continue;
            }
        }
        if (*in < 0x80) {
            const uint8_t* run_end = skip_ascii(in, end);
            count += static_cast<size_t>(run_end - in);
            in = run_end;
            if (in == end) break;
        }
        in = count_multibyte_run(in, end, count);
        if (in == end) break;
        if (*in < 0x80) continue;
        uint32_t cp = 0;
        const int length = decode_sequence(in, end, cp);
        if (length == sequence_incomplete) break;  // an incomplete end counts nothing
        if (length < 0) return 0;
        ++count;
        in += length;
    }
    return count;
}

bool utf8_is_valid(substring s) {
    if (s.empty()) return true;
    if (utf8_count_code_points(s) == 0) return false;
    // The count leaves out a sequence cut short at the end: its lead stands among the last bytes.
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(s.begin());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.end());
    for (int back = 0; back < 4 && p > begin; ++back) {
        const uint8_t b = *--p;
        if ((b & 0xC0) == 0x80) continue;
        const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        return back + 1 >= length;
    }
    return true;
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
