#include "quillet_text/find_in_files_bytes.h"

#include <immintrin.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Each scan is written once over a vector of V bytes, and made for both widths by the entry
// points below, which take in everything they call (flatten): the wide one in code for AVX2.
// Vectors go by reference, never by value, so that no call's convention depends on the width.
using bytes16 = uint8_t __attribute__((vector_size(16)));
using bytes32 = uint8_t __attribute__((vector_size(32)));

constexpr uint32_t binary_controls = 0xFFFFC9F7u;  // bit c: control character c marks a binary file

bool is_binary_control(uint8_t c) { return c <= 0x1F && ((binary_controls >> c) & 1); }

unsigned mask_of(const bytes16& v) { return unsigned(_mm_movemask_epi8(reinterpret_cast<const __m128i&>(v))); }

#pragma GCC push_options
#pragma GCC target("avx2")
unsigned mask_of(const bytes32& v) { return unsigned(_mm256_movemask_epi8(reinterpret_cast<const __m256i&>(v))); }
#pragma GCC pop_options

template <class V>
void load(const uint8_t* p, V& v) {
    std::memcpy(&v, p, sizeof v);
}

// Marks in bad (as 0xFF) the bytes of v that are control characters marking a binary file.
template <class V>
void add_binary_controls(const V& v, V& bad) {
    bad |= V((v <= 0x1F) & ~((v == 3) | (v == '\t') | (v == '\n') | (v == '\f') | (v == '\r')));
}

// The same, roughly and at half the cost: all control characters but the two every text is full of.
template <class V>
void add_rare_controls(const V& v, V& rare) {
    rare |= V((v <= 0x1F) & ~((v == '\t') | (v == '\n')));
}

template <class V, void (*add)(const V&, V&)>
bool any_of(const uint8_t* p, size_t n, bool (*is)(uint8_t)) {
    size_t i = 0;
    V found{};
    for (; n - i >= sizeof(V); i += sizeof(V)) {
        V v;
        load(p + i, v);
        add(v, found);
    }
    if (mask_of(found)) return true;
    for (; i < n; ++i)
        if (is(p[i])) return true;
    return false;
}

bool is_rare_control(uint8_t c) { return c <= 0x1F && c != '\t' && c != '\n'; }

// A stretch at a time (a binary file shows it early), looked at closely only where it holds
// control characters that texts seldom hold.
template <class V>
bool look_binary(const uint8_t* p, size_t n) {
    constexpr size_t stretch = 4096;
    for (size_t at = 0; at < n; at += stretch) {
        const size_t size = std::min(stretch, n - at);
        if (any_of<V, add_rare_controls<V>>(p + at, size, is_rare_control) &&
            any_of<V, add_binary_controls<V>>(p + at, size, is_binary_control))
            return true;
    }
    return false;
}

// Line ends into byte counters, summed before they could overflow.
template <class V>
size_t line_ends(const uint8_t* p, size_t n) {
    size_t count = 0, i = 0;
    while (n - i >= sizeof(V)) {
        const size_t stop = i + std::min((n - i) / sizeof(V), size_t(255)) * sizeof(V);
        V counters{};
        for (; i < stop; i += sizeof(V)) {
            V v;
            load(p + i, v);
            counters -= V(v == '\n');
        }
        uint64_t lanes[sizeof(V) / 8];
        std::memcpy(lanes, &counters, sizeof lanes);
        for (uint64_t x : lanes) {
            x = (x & 0x00FF00FF00FF00FFull) + ((x >> 8) & 0x00FF00FF00FF00FFull);
            count += size_t((x * 0x0001000100010001ull) >> 48);
        }
    }
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

// Places are tried on the run's first and last bytes together, which common first bytes alone
// would not thin out.
template <class V>
const uint8_t* find_run(const uint8_t* hay, size_t size, const uint8_t* run, size_t m) {
    if (m == 0) return hay;
    if (m > size) return nullptr;
    if (m == 1) return static_cast<const uint8_t*>(std::memchr(hay, run[0], size));
    const V first = V{} + run[0], last = V{} + run[m - 1];
    size_t i = 0;
    for (; size - i >= m - 1 + sizeof(V); i += sizeof(V)) {
        V a, b;
        load(hay + i, a);
        load(hay + i + m - 1, b);
        for (unsigned mask = mask_of(V((a == first) & (b == last))); mask; mask &= mask - 1) {
            const size_t at = i + size_t(std::countr_zero(mask));
            if (std::memcmp(hay + at + 1, run + 1, m - 2) == 0) return hay + at;
        }
    }
    return static_cast<const uint8_t*>(memmem(hay + i, size - i, run, m));
}

#pragma GCC push_options
#pragma GCC target("avx2")
[[gnu::flatten]] bool wide_look_binary(const uint8_t* p, size_t n) { return look_binary<bytes32>(p, n); }
[[gnu::flatten]] size_t wide_line_ends(const uint8_t* p, size_t n) { return line_ends<bytes32>(p, n); }
[[gnu::flatten]] const uint8_t* wide_find_run(const uint8_t* hay, size_t size, const uint8_t* run, size_t m) {
    return find_run<bytes32>(hay, size, run, m);
}
#pragma GCC pop_options

bool wide() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

}  // namespace

namespace narrow_byte_scans {
[[gnu::flatten]] bool bytes_look_binary(const uint8_t* bytes, size_t size) { return look_binary<bytes16>(bytes, size); }
[[gnu::flatten]] size_t count_line_ends(const uint8_t* bytes, size_t size) { return line_ends<bytes16>(bytes, size); }
[[gnu::flatten]] const uint8_t* find_byte_run(const uint8_t* bytes, size_t size, const uint8_t* run, size_t run_size) {
    return find_run<bytes16>(bytes, size, run, run_size);
}
}  // namespace narrow_byte_scans

bool bytes_look_binary(const uint8_t* bytes, size_t size) {
    return wide() ? wide_look_binary(bytes, size) : narrow_byte_scans::bytes_look_binary(bytes, size);
}

size_t count_line_ends(const uint8_t* bytes, size_t size) {
    return wide() ? wide_line_ends(bytes, size) : narrow_byte_scans::count_line_ends(bytes, size);
}

const uint8_t* find_byte_run(const uint8_t* bytes, size_t size, const uint8_t* run, size_t run_size) {
    return wide() ? wide_find_run(bytes, size, run, run_size)
                  : narrow_byte_scans::find_byte_run(bytes, size, run, run_size);
}
