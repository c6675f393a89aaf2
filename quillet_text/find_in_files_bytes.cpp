#include "quillet_text/find_in_files_bytes.h"

#include <immintrin.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <utility>

#include "core/unicode_tables.h"

namespace {

// Each scan is written once over a vector of V bytes, and made for both widths by the entry
// points below, which take in everything they call (flatten): the wide one in code for AVX2.
// Vectors go by reference, never by value, so that no call's convention depends on the width.
using bytes16 = uint8_t __attribute__((vector_size(16)));
using bytes32 = uint8_t __attribute__((vector_size(32)));

unsigned mask_of(const bytes16& v) { return unsigned(_mm_movemask_epi8(reinterpret_cast<const __m128i&>(v))); }

[[gnu::target("avx2")]] unsigned mask_of(const bytes32& v) {
    return unsigned(_mm256_movemask_epi8(reinterpret_cast<const __m256i&>(v)));
}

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
bool any_of(const uint8_t* p, size_t n, bool (*is)(uint32_t)) {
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

bool is_rare_control(uint32_t c) { return c <= 0x1F && c != '\t' && c != '\n'; }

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

// How common each byte is in source text and prose, from the most common up; bytes not named
// (control characters, those above ASCII) are the rarest.
constexpr std::array<uint8_t, 256> byte_commonness = [] {
    const char* order =
        " \n\tetaoinsrlcdu_pmfh(),;.gy=b*/-x\"v0w1k:>2<{}EST[]ARINOCLDMP3&'4UF8#5BHG!6\\9+7|WYVK%qXJjQZz?@$^~`";
    std::array<uint8_t, 256> rank{};
    uint8_t r = 255;
    for (const char* c = order; *c; ++c) rank[static_cast<uint8_t>(*c)] = r--;
    return rank;
}();

bool is_lower_letter(uint8_t c) { return c >= 'a' && c <= 'z'; }

// Whether the m bytes at p are the run's, a letter of either case standing for the run's.
bool same_ignoring_case(const uint8_t* p, const uint8_t* run, size_t m) {
    for (size_t k = 0; k < m; ++k)
        if (p[k] >= 0x80 || unicode_ascii_fold[p[k]] != run[k]) return false;
    return true;
}

// Places are tried on the run's two rarest bytes together, which common bytes alone would not
// thin out; only where both stand is the whole run compared. The scan leaves its loop to compare,
// so that no call within the loop makes it keep its vectors in memory. Ignoring case, a letter's
// byte is compared with its 0x20 bit set, which the two cases of a letter alone share.
template <class V, bool IgnoreCase>
const uint8_t* find_run(const uint8_t* hay, size_t size, const byte_run& r) {
    const auto* run = reinterpret_cast<const uint8_t*>(r.bytes.data());
    const size_t m = r.bytes.size();
    if (m == 0) return hay;
    if (m > size) return nullptr;
    if (!IgnoreCase && m == 1) return static_cast<const uint8_t*>(std::memchr(hay, run[0], size));
    const size_t p1 = r.rarest, p2 = r.second_rarest;
    const V b1 = V{} + run[p1], b2 = V{} + run[p2];
    const uint8_t case1 = IgnoreCase && is_lower_letter(run[p1]) ? 0x20 : 0;
    const uint8_t case2 = IgnoreCase && is_lower_letter(run[p2]) ? 0x20 : 0;
    const V c1 = V{} + case1, c2 = V{} + case2;
    size_t i = 0;
    while (size - i >= m - 1 + sizeof(V)) {
        unsigned mask = 0;
        for (; size - i >= m - 1 + sizeof(V); i += sizeof(V)) {
            V a, b;
            load(hay + i + p1, a);
            load(hay + i + p2, b);
            if constexpr (IgnoreCase) {
                a |= c1;
                b |= c2;
            }
            mask = mask_of(V((a == b1) & (b == b2)));
            if (mask) break;
        }
        for (; mask; mask &= mask - 1) {
            const size_t at = i + size_t(std::countr_zero(mask));
            if (IgnoreCase ? same_ignoring_case(hay + at, run, m) : std::memcmp(hay + at, run, m) == 0) return hay + at;
        }
        if (size - i >= m - 1 + sizeof(V)) i += sizeof(V);
    }
    if constexpr (IgnoreCase) {
        for (; i + m <= size; ++i)
            if (same_ignoring_case(hay + i, run, m)) return hay + i;
        return nullptr;
    }
    return static_cast<const uint8_t*>(memmem(hay + i, size - i, run, m));
}

template <class V>
const uint8_t* find_run(const uint8_t* hay, size_t size, const byte_run& r) {
    return r.ignore_case ? find_run<V, true>(hay, size, r) : find_run<V, false>(hay, size, r);
}

[[gnu::target("avx2"), gnu::flatten]] bool wide_look_binary(const uint8_t* p, size_t n) {
    return look_binary<bytes32>(p, n);
}
[[gnu::target("avx2"), gnu::flatten]] size_t wide_line_ends(const uint8_t* p, size_t n) {
    return line_ends<bytes32>(p, n);
}
[[gnu::target("avx2"), gnu::flatten]] const uint8_t* wide_find_run(const uint8_t* hay, size_t size,
                                                                   const byte_run& run) {
    return find_run<bytes32>(hay, size, run);
}

[[gnu::flatten]] bool narrow_look_binary(const uint8_t* bytes, size_t size) {
    return look_binary<bytes16>(bytes, size);
}
[[gnu::flatten]] size_t narrow_line_ends(const uint8_t* bytes, size_t size) { return line_ends<bytes16>(bytes, size); }
[[gnu::flatten]] const uint8_t* narrow_find_run(const uint8_t* bytes, size_t size, const byte_run& run) {
    return find_run<bytes16>(bytes, size, run);
}

std::atomic<vector_unit>& unit_wanted() {
    static std::atomic<vector_unit> wanted{available_vector_unit_up_to(vector_unit::avx2)};
    return wanted;
}

bool wide() { return unit_wanted().load(std::memory_order_relaxed) == vector_unit::avx2; }

}  // namespace

vector_unit use_byte_scan_vector_unit(vector_unit unit) {
    unit = available_vector_unit_up_to(unit == vector_unit::avx512 ? vector_unit::avx2 : unit);
    unit_wanted() = unit;
    return unit;
}

bool bytes_look_binary(const uint8_t* bytes, size_t size) {
    return wide() ? wide_look_binary(bytes, size) : narrow_look_binary(bytes, size);
}

size_t count_line_ends(const uint8_t* bytes, size_t size) {
    return wide() ? wide_line_ends(bytes, size) : narrow_line_ends(bytes, size);
}

byte_run::byte_run(std::string run, bool ignore_case_) : bytes(std::move(run)), ignore_case(ignore_case_) {
    if (ignore_case)
        for (char& c : bytes)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (bytes.size() < 2) return;
    auto commonness = [this](size_t k) { return byte_commonness[static_cast<uint8_t>(bytes[k])]; };
    for (size_t k = 1; k < bytes.size(); ++k)
        if (commonness(k) < commonness(rarest)) rarest = k;
    second_rarest = rarest == 0 ? 1 : 0;
    for (size_t k = 0; k < bytes.size(); ++k)
        if (k != rarest && commonness(k) < commonness(second_rarest)) second_rarest = k;
}

const uint8_t* find_byte_run(const uint8_t* bytes, size_t size, const byte_run& run) {
    return wide() ? wide_find_run(bytes, size, run) : narrow_find_run(bytes, size, run);
}
