// links: core icu-uc simdjson
// UTF-8 validation and decoding on several kinds of text, beside ICU (U8_NEXT for UTF-32,
// u_strFromUTF8 and its preflight for UTF-16 and validation) and simdjson's validator. Every
// benchmark runs once per round, the rounds one after another in one process; the program
// prints each ratio ours / peer as the median over the rounds, with its spread and its goal.
// Validation runs once more on the plain vector unit, beside the widest.
#include "core/inline_buffer.h"
#include "core/utf.h"
#include "core/utf8_wide_count.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "bench/run_times.h"

namespace {

// Each round adds one ratio to every comparison whose two sides ran. With five, the median is the
// third smallest, a ratio that was really measured and not a mean of two.
constexpr int rounds = 5;
// Counted in code points, not bytes, so the texts differ in size: the emoji text comes near four
// bytes per code point, the ASCII one takes one. Even 8 MB stays far below the int32_t lengths
// that ICU takes. The generators test this limit between lines or words, so a text ends slightly
// above it.
constexpr size_t text_code_points = 2000000;

// A small deterministic generator, so that every run sees the same texts.
struct generator {
    uint32_t seed;
    // The unsigned arithmetic wraps modulo 2^32. The low eight bits are dropped because in such a
    // generator they repeat after short periods; the result lies in 0 to 65535.
    uint32_t next() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    }
    // n must not be zero, and above 65536 the upper values would never come. The remainder is
    // slightly uneven: for n = 26, 65536 = 26 * 2520 + 16, so the values 0 to 15 have one more
    // source each than 16 to 25.
    uint32_t below(uint32_t n) { return next() % n; }
};

// Ten characters of two UTF-8 bytes each. The callers' bounds, below(10) and below(8), must stay
// within this count, or the terminating null would get into a text.
const char32_t accented[] = U"\u00E9\u00E8\u00FC\u00F1\u00E7\u00E5\u00F8\u0151\u00DF\u00E0";
const char32_t symbols[] = U"\u2014\u2192\u2713\u00B0\u20AC\u00A9";

char32_t letter(generator& g) { return static_cast<char32_t>('a' + g.below(26)); }

// Source-like lines: identifiers, punctuation, indentation. With one_per_line, each line
// also holds one non-ASCII character (a name, a dash, an arrow in a comment).
std::u32string source_like(bool one_per_line) {
    generator g{7};
    std::u32string cps;
    const char32_t punctuation[] = U"(){};=,.+-*<>:\"";
    while (cps.size() < text_code_points) {
        cps.append(4 * g.below(4), U' ');
        // Taken after the indentation is appended, so the 20 to 79 characters do not include it.
        // It is a lower bound: the last word is appended whole and may run past it.
        size_t line_end = cps.size() + 20 + g.below(60);
        // The extra draw shifts the generator's sequence, so the two variants differ in their
        // words too, not just in the special characters.
        size_t special = one_per_line ? cps.size() + g.below(static_cast<uint32_t>(line_end - cps.size())) : 0;
        while (cps.size() < line_end) {
            // Words move the size on by several characters at once, so it can jump over the exact
            // position; hence >= and not ==.
            if (one_per_line && cps.size() >= special) {
                cps += g.below(2) ? accented[g.below(10)] : symbols[g.below(6)];
                // No size reaches this value, so the line gets no second special character.
                special = SIZE_MAX;
            }
            uint32_t kind = g.below(10);
            if (kind < 7)
                for (uint32_t i = 0, n = 2 + g.below(9); i < n; ++i) cps += letter(g);
            else cps += punctuation[g.below(15)];
            // Kinds 5 and 6 are words without a space after them, so they run into the next word
            // or punctuation mark.
            cps += kind < 5 ? U" " : U"";
        }
        cps += U'\n';
    }
    return cps;
}

// Prose of a language with accented letters: about one letter in eight is accented.
std::u32string latin_prose() {
    generator g{11};
    std::u32string cps;
    while (cps.size() < text_code_points) {
        for (uint32_t i = 0, n = 2 + g.below(9); i < n; ++i) cps += g.below(8) == 0 ? accented[g.below(10)] : letter(g);
        cps += g.below(12) == 0 ? U", " : U" ";
    }
    return cps;
}

// Words: mostly ASCII, with accented Latin, CJK and emoji runs.
std::u32string mixed_words() {
    generator g{12345};
    std::u32string cps;
    while (cps.size() < text_code_points) {
        // Drawn once per word, so a word keeps to one script: five in ten are ASCII, two mix in
        // accented letters, two are CJK and one is emoji.
        uint32_t kind = g.below(10);
        for (uint32_t i = 0, n = 2 + g.below(8); i < n; ++i) {
            if (kind < 5) cps += letter(g);
            else if (kind < 7) cps += g.below(2) ? accented[g.below(8)] : letter(g);
            else if (kind < 9) cps += static_cast<char32_t>(0x4E00 + g.below(0x5000));
            else cps += static_cast<char32_t>(0x1F600 + g.below(0x50));
        }
        cps += U' ';
    }
    return cps;
}

// Ideographic text: runs of CJK characters, now and then a digit, a space or a line break.
std::u32string cjk_text() {
    generator g{5};
    std::u32string cps;
    while (cps.size() < text_code_points) {
        // The range is U+4E00 to U+9DFF, three UTF-8 bytes each and clear of the surrogates.
        for (uint32_t i = 0, n = 5 + g.below(30); i < n; ++i) cps += static_cast<char32_t>(0x4E00 + g.below(0x5000));
        uint32_t kind = g.below(4);
        cps += kind == 0 ? U"\n" : kind == 1 ? U" 2024 " : U"\u3002";
    }
    return cps;
}

// Emoji runs between spaces: four-byte sequences nearly everywhere.
std::u32string emoji_text() {
    generator g{3};
    std::u32string cps;
    while (cps.size() < text_code_points) {
        // U+1F300 to U+1F5FF: four bytes in UTF-8 and a surrogate pair in UTF-16.
        for (uint32_t i = 0, n = 1 + g.below(6); i < n; ++i) cps += static_cast<char32_t>(0x1F300 + g.below(0x300));
        cps += U' ';
    }
    return cps;
}

struct text_kind {
    const char* name;
    std::string utf8;
    bool ascii_heavy;  // where the goal against simdjson's validator applies
};

// Built on the first call and then kept until the program ends. The registered benchmarks hold
// pointers to the strings inside, so the vector must not grow or change once register_benchmarks
// has run.
std::vector<text_kind>& texts() {
    static std::vector<text_kind> kinds = [] {
        std::vector<text_kind> k;
        k.push_back({"ascii", utf32_to_utf8(source_like(false)), true});
        k.push_back({"ascii-heavy", utf32_to_utf8(source_like(true)), true});
        k.push_back({"latin", utf32_to_utf8(latin_prose()), false});
        k.push_back({"mixed", utf32_to_utf8(mixed_words()), false});
        k.push_back({"cjk", utf32_to_utf8(cjk_text()), false});
        k.push_back({"emoji", utf32_to_utf8(emoji_text()), false});
        return k;
    }();
    return kinds;
}

// Called after the timing loop, when the iteration count is final. Both sides count the UTF-8
// input, whatever they write, so their rates compare directly.
void set_bytes(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void utf32_ours(benchmark::State& state, const std::string* text) {
    // Declared outside the loop, so that one buffer serves all the iterations, as the peer's
    // output vector does.
    inline_buffer buffer;
    for (auto _ : state) {
        usubstring u = utf8_to_utf32_buffer(*text, buffer);
        benchmark::DoNotOptimize(u.begin());
        if (u.empty()) state.SkipWithError("decoding failed");
    }
    set_bytes(state, *text);
}

void utf32_u8_next(benchmark::State& state, const std::string* text) {
    // One element per input byte is enough, since a code point takes at least one byte.
    std::vector<UChar32> out(text->size());
    const uint8_t* s = reinterpret_cast<const uint8_t*>(text->data());
    int32_t length = static_cast<int32_t>(text->size());
    for (auto _ : state) {
        int32_t i = 0;
        size_t n = 0;
        bool bad = false;
        while (i < length) {
            UChar32 c;
            U8_NEXT(s, i, length, c);
            // U8_NEXT advances i itself and gives a negative value for an ill-formed sequence. The
            // flag gathers this over the whole pass and is tested once at its end.
            bad |= c < 0;
            out[n++] = c;
        }
        benchmark::DoNotOptimize(out.data());
        if (bad) state.SkipWithError("decoding failed");
    }
    set_bytes(state, *text);
}

void utf16_ours(benchmark::State& state, const std::string* text) {
    inline_buffer buffer;
    for (auto _ : state) {
        size_t units = utf8_to_utf16_buffer(*text, buffer);
        benchmark::DoNotOptimize(buffer.data());
        if (units == 0) state.SkipWithError("decoding failed");
    }
    set_bytes(state, *text);
}

void utf16_icu(benchmark::State& state, const std::string* text) {
    // UTF-16 needs no more units than UTF-8 has bytes: one to three bytes give one unit, four
    // bytes give two.
    std::vector<UChar> out(text->size());
    for (auto _ : state) {
        // Reset in each pass, because ICU functions return at once when the code passed in already
        // holds a failure.
        UErrorCode err = U_ZERO_ERROR;
        int32_t units = 0;
        u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &units, text->data(),
                      static_cast<int32_t>(text->size()), &err);
        benchmark::DoNotOptimize(out.data());
        if (U_FAILURE(err)) state.SkipWithError("u_strFromUTF8 failed");
    }
    set_bytes(state, *text);
}

void validate_ours(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        size_t n = utf8_count_code_points(*text);
        benchmark::DoNotOptimize(n);
        if (n == 0) state.SkipWithError("validation failed");
    }
    set_bytes(state, *text);
}

// The same on the plain vector unit, chosen through the count's switch.
void validate_ours_plain(benchmark::State& state, const std::string* text) {
    // The switch outlives this call, so it is set back below; otherwise the later validate/ours
    // runs would measure the plain unit as well. Both calls stand outside the timed loop.
    use_utf8_vector_unit(vector_unit::plain);
    validate_ours(state, text);
    use_utf8_vector_unit(vector_unit::avx512);
}

void validate_icu_preflight(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        UErrorCode err = U_ZERO_ERROR;
        int32_t units = 0;
        u_strFromUTF8(nullptr, 0, &units, text->data(), static_cast<int32_t>(text->size()), &err);
        benchmark::DoNotOptimize(units);
        // With no destination, a well-formed text that is not empty ends in the overflow error, so
        // here that error means success and any other outcome is a failure.
        if (err != U_BUFFER_OVERFLOW_ERROR) state.SkipWithError("preflight failed");
    }
    set_bytes(state, *text);
}

void validate_simdjson(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        bool valid = simdjson::validate_utf8(text->data(), text->size());
        benchmark::DoNotOptimize(valid);
        if (!valid) state.SkipWithError("validation failed");
    }
    set_bytes(state, *text);
}

// One comparison: our benchmark against a peer's, with the goal for the ratio ours / peer.
struct comparison {
    // Both names are the registered ones and serve as keys into the measured times in main.
    std::string ours;
    std::string peer;
    const char* label;
    // Zero means no goal: the ratio is printed but cannot fail the run.
    double goal;
};

std::vector<comparison> register_benchmarks() {
    std::vector<comparison> comparisons;
    for (const text_kind& k : texts()) {
        const std::string* t = &k.utf8;
        auto add = [](const std::string& name, void (*fn)(benchmark::State&, const std::string*),
                      const std::string* t) {
            benchmark::RegisterBenchmark(name.c_str(), fn, t)->Unit(benchmark::kMillisecond)->MinTime(0.1);
            return name;
        };
        std::string kind = k.name;
        std::string o32 = add("utf32/ours/" + kind, utf32_ours, t);
        std::string p32 = add("utf32/U8_NEXT/" + kind, utf32_u8_next, t);
        std::string o16 = add("utf16/ours/" + kind, utf16_ours, t);
        std::string p16 = add("utf16/u_strFromUTF8/" + kind, utf16_icu, t);
        std::string ov = add("validate/ours/" + kind, validate_ours, t);
        std::string pv = add("validate/u_strFromUTF8-preflight/" + kind, validate_icu_preflight, t);
        std::string sv = add("validate/simdjson/" + kind, validate_simdjson, t);
        comparisons.push_back({o32, p32, "UTF-32 decoding, ours / U8_NEXT", 1.0});
        comparisons.push_back({o16, p16, "UTF-16 decoding, ours / u_strFromUTF8", 1.0});
        comparisons.push_back({ov, pv, "validation, ours / u_strFromUTF8 preflight", 1.0});
        comparisons.push_back({ov, sv, "validation, ours / simdjson", k.ascii_heavy ? 1.5 : 0.0});
        if (utf8_wide_count_available()) {
            // The plain unit beside the widest, without a goal.
            std::string op = add("validate/ours-plain/" + kind, validate_ours_plain, t);
            comparisons.push_back({op, pv, "validation (plain unit), ours / u_strFromUTF8 preflight", 0.0});
            comparisons.push_back({op, sv, "validation (plain unit), ours / simdjson", 0.0});
        }
    }
    return comparisons;
}

// Both sides must agree on every text before their times mean anything.
bool same_results() {
    for (const text_kind& k : texts()) {
        const std::string& text = k.utf8;
        std::u32string ours32 = utf8_to_u32string(text);
        std::vector<UChar32> icu32;
        const uint8_t* s = reinterpret_cast<const uint8_t*>(text.data());
        int32_t length = static_cast<int32_t>(text.size());
        // No increment here, as U8_NEXT moves i past each sequence.
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(s, i, length, c);
            icu32.push_back(c);
        }
        std::vector<UChar> icu16(text.size());
        UErrorCode err = U_ZERO_ERROR;
        int32_t units = 0;
        u_strFromUTF8(icu16.data(), static_cast<int32_t>(icu16.size()), &units, text.data(), length, &err);
        inline_buffer b16;
        size_t ours16 = utf8_to_utf16_buffer(text, b16);
        // The order of the tests matters: equal sizes are established before std::equal walks
        // icu32 by the length of ours32, and equal unit counts before memcmp reads that many units
        // from both buffers.
        bool same = ours32.size() == icu32.size() &&
                    std::equal(ours32.begin(), ours32.end(), icu32.begin(),
                               [](char32_t a, UChar32 b) { return static_cast<UChar32>(a) == b; }) &&
                    U_SUCCESS(err) && ours16 == static_cast<size_t>(units) &&
                    std::memcmp(b16.data(), icu16.data(), ours16 * 2) == 0 &&
                    utf8_count_code_points(text) == ours32.size() && simdjson::validate_utf8(text.data(), text.size());
        if (!same) {
            std::fprintf(stderr, "ours and the peers disagree on the %s text\n", k.name);
            return false;
        }
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's round order alone. v must not be empty. An even
// count averages the middle two: 0.9, 1.0, 1.1, 1.3 gives 1.05.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const text_kind& k : texts()) std::printf("%s text: %zu bytes\n", k.name, k.utf8.size());
    std::printf("simdjson implementation: %s\n", simdjson::get_active_implementation()->name().c_str());
    if (!same_results()) return 1;
    std::vector<comparison> comparisons = register_benchmarks();

    std::map<std::string, std::vector<double>> times;
    for (int round = 0; round < rounds; ++round) {
        std::printf("-- round %d of %d\n", round + 1, rounds);
        // A fresh reporter per round, so that its times hold this round alone and each name gains
        // one entry per round.
        run_time_reporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // The reported names carry the minimum time as a suffix.
        for (const auto& [name, t] : reporter.times) times[name.substr(0, name.find("/min_time:"))].push_back(t);
    }
    benchmark::Shutdown();

    std::printf("\nratios ours / peer (below 1: ours is faster), median over %d rounds [lowest, highest]\n", rounds);
    bool met = true;
    for (const comparison& c : comparisons) {
        // Looking up a name that did not run inserts an empty vector. References into a std::map
        // survive insertions, so the second lookup leaves o valid.
        const auto& o = times[c.ours];
        const auto& p = times[c.peer];
        // A benchmark filter can leave out one side or both. If both are missing the comparison is
        // skipped silently; either way met stays as it was.
        if (o.empty() || o.size() != p.size()) {
            if (!o.empty() || !p.empty())
                std::printf("  %s or %s did not run in every round\n", c.ours.c_str(), c.peer.c_str());
            continue;
        }
        std::vector<double> ratios;
        // Paired by round, so that a slow spell of the machine weighs on both sides. Times 10, 20,
        // 12 against 10, 16, 15 give 1.0, 1.25, 0.8 and a median of 1.0, while the medians alone
        // would give 12 / 15 = 0.8.
        for (size_t i = 0; i < o.size(); ++i) ratios.push_back(o[i] / p[i]);
        double m = median(ratios);
        auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
        // The text's name is what follows the last slash, "cjk" in "validate/ours/cjk", so a
        // text_kind name must not contain a slash.
        std::string kind = c.ours.substr(c.ours.rfind('/') + 1);
        char goal[32] = "no goal";
        if (c.goal > 0) std::snprintf(goal, sizeof goal, "goal <= %.1f%s", c.goal, m <= c.goal ? "" : ", NOT MET");
        met &= c.goal <= 0 || m <= c.goal;
        std::printf("  %-12s %-44s %5.2f [%.2f, %.2f]  %s\n", kind.c_str(), c.label, m, *lo, *hi, goal);
        // m is passed along because it is the median of the ratios, which can differ from the
        // ratio of the two medians printed beside it.
        if (c.goal > 0)
            print_ratio_goal(kind + " text, " + c.label, median(o), c.peer.substr(0, c.peer.rfind('/')), median(p),
                             "ms", c.goal, m);
    }
    std::printf("%s\n", met ? "all goals met" : "some goals not met");
    // A missed goal shows in the output alone; the exit code is 1 just when the results disagree.
    return 0;
}
