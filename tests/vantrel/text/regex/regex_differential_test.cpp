// Every generated pattern the engine accepts must match like Oniguruma (default syntax, capture
// groups on, UTF-32) on generated subject lines: the same position, length and groups.
//
// Documented differences, which the pattern generator (pattern_generator.h) does not produce:
// - a look-ahead evaluated at the very end of the searched range is decided without running its
//   body (a positive one fails, a negative one holds), so bodies that can match empty differ there;
// - \Z is the same as \z (Oniguruma also matches before a final newline);
// - {0} and {0,0} mean zero or more (Oniguruma: exactly zero);
// - case-insensitive matching is simple, one character for one (Oniguruma also folds U+00DF and
//   the like to several characters);
// - the tables are Unicode 7.0 data; characters assigned or recategorised later may differ.
// - loops whose body can match the empty string (hasEmptyLoop): here a pass that matches empty is
//   dropped and sets no groups, and where it goes through an assertion or look-ahead further
//   passes may follow it; in Oniguruma such a pass ends the loop, groups set. Matches and groups
//   can differ, so these patterns are counted, not compared.
// Patterns only Oniguruma refuses are skipped.
#include "vantrel/text/regex/regex_program.h"

#include "core/arena.h"
#include "core/utf.h"
#include "pattern_generator.h"
#include "regex_reference.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Outcome = ReferenceOutcome;

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    return out;
}

std::string describe(const Outcome& o) {
    std::string s = o.start < 0 ? "no match" : std::to_string(o.start) + ".." + std::to_string(o.end);
    for (auto [b, e] : o.groups) s += " (" + std::to_string(b) + "," + std::to_string(e) + ")";
    return s;
}

Outcome ours(const RegexProgram& program, const std::u32string& text, size_t from, RegexScratch& scratch) {
    const char32_t* b = text.data();
    RegexSpan m;
    std::vector<RegexSpan> groups;
    Outcome out;
    if (program.search({b + from, b + text.size()}, {b, b + text.size()}, 0, m, groups, scratch) < 0) return out;
    out.start = static_cast<int>(m.first - b);
    out.end = static_cast<int>(m.second - b);
    for (auto [gb, ge] : groups)
        out.groups.push_back(gb ? std::make_pair(int(gb - b), int(ge - b)) : std::make_pair(-1, -1));
    return out;
}

TEST(RegexDifferential, MatchesLikeTheReferenceEngine) {
    ReferenceEngine reference;
    std::mt19937 rng(getenv("REGEX_DIFF_SEED") ? atoi(getenv("REGEX_DIFF_SEED")) : 20240611);
    RegexScratch scratch;
    arena mem(65536);
    int mismatches = 0, emptyLoops = 0;
    int patterns = 0, comparisons = 0, referenceRefused = 0;
    std::vector<std::string> failures;
    for (int i = 0; i < 3000; ++i) {
        std::string pattern = generatePattern(rng);
        RegexProgram program;
        if (program.compileList({{pattern, 0, -1}}) != 0) continue;
        std::u32string pattern32 = utf8_to_u32string(substring(pattern));
        std::vector<RegexCharSet> sets;
        RegexNode* tree = parseRegex(substring(pattern), 0, -1, nullptr, sets, mem, nullptr, nullptr, nullptr);
        if (hasEmptyLoop(tree)) {
            ++emptyLoops;
            continue;
        }
        ++patterns;
        for (int k = 0; k < 4; ++k) {
            std::string subject = generateSubject(rng);
            if (k % 2) subject += "\n";  // lexer lines end in their newline
            std::u32string text = utf8_to_u32string(substring(subject));
            size_t from = k == 3 && !text.empty() ? rng() % text.size() : 0;
            Outcome want;
            if (!reference.search(pattern32, text, from, program.patternSlots[0] / 2, want)) {
                ++referenceRefused;
                if (getenv("SHOW_REFUSED")) printf("refused: %s\n", escaped(pattern).c_str());
                break;
            }
            Outcome got = ours(program, text, from, scratch);
            ++comparisons;
            if (got != want) ++mismatches;
            if (got != want && failures.size() < 20)
                failures.push_back("/" + escaped(pattern) + "/ on \"" + escaped(subject) + "\" from " +
                                   std::to_string(from) + ": ours " + describe(got) + ", reference " + describe(want));
        }
    }
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(mismatches, 0);
    if (getenv("REGEX_DIFF_SEED"))
        printf("patterns %d comparisons %d refused %d empty loops %d\n", patterns, comparisons, referenceRefused,
               emptyLoops);
    EXPECT_GT(patterns, 1500);
    EXPECT_GT(comparisons, 6000);
    EXPECT_LT(referenceRefused, patterns / 4);
}

}  // namespace
