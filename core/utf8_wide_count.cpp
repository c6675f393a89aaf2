#include "core/utf8_wide_count.h"

#include <immintrin.h>

#include <atomic>
#include <bit>

namespace {

std::atomic<vector_unit>& unit_wanted() {
    static std::atomic<vector_unit> wanted{available_vector_unit_up_to(vector_unit::avx2)};
    return wanted;
}

}  // namespace

bool utf8_wide_count_available() { return unit_wanted().load(std::memory_order_relaxed) == vector_unit::avx2; }

vector_unit use_utf8_vector_unit(vector_unit unit) {
    unit = available_vector_unit_up_to(unit == vector_unit::avx512 ? vector_unit::avx2 : unit);
    unit_wanted() = unit;
    return unit;
}

// Everything marked so runs only where AVX2 was found; the attribute (not a pragma) is one both
// compilers take.
#define UTF8_AVX2 __attribute__((target("avx2")))

namespace {

// Each byte is judged with the byte before it: three table lookups (the earlier byte's high and low
// nibble, this byte's high nibble) give a set of error kinds each; a pair is malformed where a kind
// is in all three. Where a byte must be the third or fourth of a sequence, the "two continuations
// in a row" kind is expected instead, and its absence is the error.
constexpr uint8_t too_short = 1 << 0;   // lead or ASCII after a lead
constexpr uint8_t too_long = 1 << 1;    // continuation after ASCII
constexpr uint8_t overlong_3 = 1 << 2;  // E0 80..9F
constexpr uint8_t too_large = 1 << 3;   // F4 90..BF, F5..FF
constexpr uint8_t surrogate = 1 << 4;   // ED A0..BF
constexpr uint8_t overlong_2 = 1 << 5;  // C0, C1
constexpr uint8_t too_large_1000 = 1 << 6;
constexpr uint8_t overlong_4 = 1 << 6;  // F0 80..8F
constexpr uint8_t two_conts = 1 << 7;
constexpr uint8_t carry = too_short | too_long | two_conts;

// The 16 entries of a table in both lanes, as the byte shuffle looks up within each lane.
#define UTF8_TABLE(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p) \
    _mm256_setr_epi8(static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p), \
                     static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p))

struct wide_checker {
    __m256i previous;
    __m256i previous_incomplete;
    __m256i error;
    size_t count = 0;

    // Written out: an implicit constructor would not be compiled for AVX2.
    UTF8_AVX2 wide_checker()
        : previous(_mm256_setzero_si256()), previous_incomplete(_mm256_setzero_si256()), error(_mm256_setzero_si256()) {
    }

    // The 32 bytes that end n bytes before the end of the block (n of them from the block before).
    template <int n>
    UTF8_AVX2 static __m256i earlier(__m256i block, __m256i before) {
        return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(before, block, 0x21), 16 - n);
    }

    UTF8_AVX2 void ascii(__m256i block) {
        // A sequence left open by the block before cannot be finished by ASCII.
        error = _mm256_or_si256(error, previous_incomplete);
        previous_incomplete = _mm256_setzero_si256();
        previous = block;
    }

    UTF8_AVX2 void check(__m256i block) {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i prev1 = earlier<1>(block, previous);
        const __m256i byte_1_high = _mm256_shuffle_epi8(
            UTF8_TABLE(too_long, too_long, too_long, too_long, too_long, too_long, too_long, too_long, two_conts,
                       two_conts, two_conts, two_conts, too_short | overlong_2, too_short,
                       too_short | overlong_3 | surrogate, too_short | too_large | too_large_1000 | overlong_4),
            _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
        const __m256i byte_1_low = _mm256_shuffle_epi8(
            UTF8_TABLE(carry | overlong_3 | overlong_2 | overlong_4, carry | overlong_2, carry, carry,
                       carry | too_large, carry | too_large | too_large_1000, carry | too_large | too_large_1000,
                       carry | too_large | too_large_1000, carry | too_large | too_large_1000,
                       carry | too_large | too_large_1000, carry | too_large | too_large_1000,
                       carry | too_large | too_large_1000, carry | too_large | too_large_1000,
                       carry | too_large | too_large_1000 | surrogate, carry | too_large | too_large_1000,
                       carry | too_large | too_large_1000),
            _mm256_and_si256(prev1, nibble));
        const __m256i byte_2_high = _mm256_shuffle_epi8(
            UTF8_TABLE(too_short, too_short, too_short, too_short, too_short, too_short, too_short, too_short,
                       too_long | overlong_2 | two_conts | overlong_3 | too_large_1000 | overlong_4,
                       too_long | overlong_2 | two_conts | overlong_3 | too_large,
                       too_long | overlong_2 | two_conts | surrogate | too_large,
                       too_long | overlong_2 | two_conts | surrogate | too_large, too_short, too_short, too_short,
                       too_short),
            _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble));
        const __m256i special = _mm256_and_si256(_mm256_and_si256(byte_1_high, byte_1_low), byte_2_high);

        const __m256i third = _mm256_subs_epu8(earlier<2>(block, previous), _mm256_set1_epi8(0xE0 - 0x80));
        const __m256i fourth =
            _mm256_subs_epu8(earlier<3>(block, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
        const __m256i must_continue = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(-128));
        error = _mm256_or_si256(error, _mm256_xor_si256(must_continue, special));

        // Open at the block's end: a lead among the last three bytes that needs more than remain.
        const __m256i open_limits = _mm256_setr_epi8(
            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
            -1, -1, static_cast<char>(0xF0 - 1), static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
        previous_incomplete = _mm256_subs_epu8(block, open_limits);
        previous = block;

        // Every byte but a continuation starts a code point.
        const __m256i starts = _mm256_cmpgt_epi8(block, _mm256_set1_epi8(-65));
        count += static_cast<size_t>(std::popcount(static_cast<uint32_t>(_mm256_movemask_epi8(starts))));
    }
};

}  // namespace

UTF8_AVX2 size_t utf8_wide_count(const uint8_t* in, size_t size, size_t& count) {
    if (size < 32) return 0;
    wide_checker c;
    const uint8_t* p = in;
    const uint8_t* end = in + size;
    while (end - p >= 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) == 0) {
            c.ascii(b);
            c.count += 64;
        } else {
            c.check(a);
            c.check(b);
        }
        p += 64;
    }
    if (end - p >= 32) {
        c.check(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
        p += 32;
    }
    if (!_mm256_testz_si256(c.error, c.error)) return SIZE_MAX;

    // The sequence left open at the last block's end is the caller's, from its lead byte on.
    size_t checked = static_cast<size_t>(p - in);
    size_t resume = checked;
    if (p[-1] >= 0xC0) resume = checked - 1;
    else if (p[-2] >= 0xE0) resume = checked - 2;
    else if (p[-3] >= 0xF0) resume = checked - 3;
    count += c.count - (resume < checked ? 1 : 0);
    return resume;
}
