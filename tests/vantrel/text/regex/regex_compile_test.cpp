/*
 * Compiles single patterns and lists, then looks at the emitted code words, the slot bookkeeping
 * and the refusals. The later tests run the programs: the optimising and the direct generator are
 * given the same pattern and subject, and their matches and groups are compared. Random patterns
 * come from pattern_generator.h and are parsed once more on their own, so that trees with a loop
 * over an empty body can be set aside first.
 */
#include "vantrel/text/regex/regex_program.h"

#include "core/arena.h"
#include "vantrel/text/regex/regex_parser.h"

#include "pattern_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Decodes every word of the code and counts those where both opcode and operand agree. It does not
// follow jumps, so the count says how often a test was emitted, not how often it runs.
size_t countOps(const RegexProgram& p, RegexOpcode op, uint32_t operand) {
    return static_cast<size_t>(std::count_if(
        p.code.begin(), p.code.end(), [&](uint32_t w) { return regexOp(w) == op && regexOperand(w) == operand; }));
}

TEST(RegexCompileList, LeavesOutRefusedPatternsAndSharesPrefixes) {
    RegexProgram p;
    // The return value is the number of patterns left out. The unclosed group gets slot -1, while
    // the other two have no captures and both start at slot 0.
    EXPECT_EQ(p.compileList({{"a(", 0, -1}, {"abc", 0, -1}, {"abd", 0, -1}}), 1);
    EXPECT_EQ(p.patternSlots, (std::vector<int32_t>{-1, 0, 0}));
    EXPECT_FALSE(p.handles(0));
    EXPECT_TRUE(p.handles(1));
    EXPECT_TRUE(p.handles(2));
    EXPECT_FALSE(p.handles(-1));
    EXPECT_FALSE(p.handles(3));
    // One test of a and one of b serve both patterns.
    EXPECT_EQ(countOps(p, RegexOpChar, 'a') + countOps(p, RegexOpTestChar, 'a'), 1u);
    EXPECT_EQ(countOps(p, RegexOpChar, 'b') + countOps(p, RegexOpTestChar, 'b'), 1u);
    // A refused pattern does not renumber the rest: list positions 1 and 2 appear as match
    // operands 2 and 3.
    EXPECT_EQ(countOps(p, RegexOpMatch, 2) + countOps(p, RegexOpMatch, 3), 2u);
}

TEST(RegexCompileList, AllRefusedGivesNoCode) {
    RegexProgram p;
    EXPECT_EQ(p.compileList({{"(", 0, -1}, {"[", 0, -1}, {"\\1", 0, -1}}), 3);
    EXPECT_TRUE(p.code.empty());
    EXPECT_EQ(p.slotCount, 0);
    EXPECT_EQ(p.sets.size(), 1u);  // the word class, interned before each refusal
}

TEST(RegexCompile, RunsOfLiteralsBecomeOneTable) {
    RegexProgram p;
    ASSERT_TRUE(p.compile(substring("a|b|c|d|e|f|g|h|i|j"), 0));
    ASSERT_FALSE(p.code.empty());
    EXPECT_EQ(regexOp(p.code[0]), RegexOpTable);
    // The table starts at its lowest character and stores its length, so a to j give 'a' and 10.
    EXPECT_EQ(regexFirst(p.code[0]), uint32_t('a'));
    EXPECT_EQ(regexSecond(p.code[0]), 10u);
    // Compiling again into the same program replaces its code. With a set after the four literals
    // the program opens with the other table opcode.
    ASSERT_TRUE(p.compile(substring("a|b|c|d|\\w"), 0));
    EXPECT_EQ(regexOp(p.code[0]), RegexOpTableOr);
}

TEST(RegexCompile, RefusalReportsAndLeavesSlotCount) {
    RegexProgram p;
    ASSERT_TRUE(p.compile(substring("(a)(b)"), 0));
    // Each capture group takes two slots, so two groups give 4.
    EXPECT_EQ(p.slotCount, 4);
    std::string message;
    int32_t line = -1, column = -1;
    EXPECT_FALSE(p.compile(substring("x\n(?<n>y)"), 0, &message, &line, &column));
    EXPECT_EQ(message, "Named captures are not supported");
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(p.slotCount, 4);
    EXPECT_TRUE(p.code.empty());
}

TEST(RegexGenerators, EmptyLoopPassesDifferBetweenGenerators) {
    RegexProgram optimised, direct;
    ASSERT_TRUE(optimised.compile(substring("(?:|B)*"), 0));
    ASSERT_TRUE(direct.compile(substring("(?:|B)*"), RegexProgram::compileDirect));
    RegexByteSpan m;
    std::vector<RegexByteSpan> groups;
    std::string subject = "B";
    // The empty alternative comes first, so the optimised loop ends at once with length 0. The
    // direct code drops that empty pass, tries B and gets length 1.
    ASSERT_TRUE(optimised.find(substring(subject), m, groups));
    EXPECT_EQ(m.second - m.first, 0);
    ASSERT_TRUE(direct.find(substring(subject), m, groups));
    EXPECT_EQ(m.second - m.first, 1);
}

TEST(RegexCompile, ExplodingProgramsAreRefusedNotBuilt) {
    const char* patterns[] = {
        "(?:\\b|\\B){40}a",             // paths multiply through zero-width choices
        "(?:(?:a?){999}){50}",          // closures grow with the square of the states
        "(?:(?:(?:a|b|c|d){99}){99})",  // too large as a tree already
    };
    for (const char* pattern : patterns) {
        RegexProgram p;
        std::string message;
        EXPECT_FALSE(p.compile(substring(pattern), 0, &message)) << pattern;
        // Either limit may trip first, so both messages are accepted. Forty two-way choices alone
        // stand for 2 to the 40th paths.
        EXPECT_TRUE(message == "Pattern is too complex" || message == "Pattern is too large") << message;
    }
    // In a list, only the pattern that cannot be built alone is left out.
    RegexProgram list;
    EXPECT_EQ(list.compileList({{"x", 0, -1}, {"(?:\\b|\\B){40}a", 0, -1}, {"y", 0, -1}}), 1);
    EXPECT_TRUE(list.handles(0));
    EXPECT_FALSE(list.handles(1));
    EXPECT_TRUE(list.handles(2));
}

TEST(RegexCompile, LongPatternsCompileWithoutDeepRecursion) {
    std::string literal;
    std::mt19937 rng(3);
    // The parser nests concatenations to the right and alternations to the left, so these patterns
    // give trees thousands of levels deep. A walk that recursed on every level would need as many
    // stack frames.
    for (int i = 0; i < 20000; ++i) literal += static_cast<char>('a' + rng() % 26);
    std::string alternatives;
    for (int i = 0; i < 5000; ++i) alternatives += (i ? "|" : "") + std::to_string(i);
    for (int options : {0, int(RegexProgram::compileDirect)}) {
        for (const std::string& pattern : {literal, alternatives}) {
            RegexProgram p;
            ASSERT_TRUE(p.compile(substring(pattern), options)) << options;
            RegexByteSpan m;
            std::vector<RegexByteSpan> groups;
            // The literal has no bar, so find returns npos and substr takes the whole text; the
            // alternatives give their first entry, making the subject x0x.
            std::string subject = "x" + pattern.substr(0, pattern.find('|')) + "x";
            EXPECT_TRUE(p.find(substring(subject), m, groups));
        }
    }
}

// The direct and the optimising generator give the same matches and groups, except where a
// loop body can match the empty string: the optimised program lets an empty pass end the loop,
// while the direct code drops such a pass and goes on with the alternatives that consume.
TEST(RegexGenerators, AgreeOnGeneratedPatterns) {
    std::mt19937 rng(7);
    int compared = 0;
    arena mem(4096);
    for (int i = 0; i < 1500; ++i) {
        std::string pattern = generatePattern(rng);
        std::vector<RegexCharSet> sets;
        RegexNode* tree = parseRegex(substring(pattern), 0, -1, nullptr, sets, mem, nullptr, nullptr, nullptr);
        // hasEmptyLoop returns false for a null tree, so a refused pattern has to be caught by the
        // first test. Whatever the parser accepts must then compile with both generators.
        if (!tree || hasEmptyLoop(tree)) continue;
        RegexProgram direct, optimised;
        ASSERT_TRUE(optimised.compile(substring(pattern), 0)) << pattern;
        ASSERT_TRUE(direct.compile(substring(pattern), RegexProgram::compileDirect)) << pattern;
        for (int k = 0; k < 4; ++k) {
            std::string subject = generateSubject(rng);
            // The spans are pointers into the subject. They can be compared directly because both
            // programs search the same string.
            RegexByteSpan m1{nullptr, nullptr}, m2{nullptr, nullptr};
            std::vector<RegexByteSpan> g1, g2;
            bool f1 = optimised.find(substring(subject), m1, g1);
            bool f2 = direct.find(substring(subject), m2, g2);
            ASSERT_EQ(f1, f2) << pattern << " on " << subject;
            if (f1) {
                ASSERT_EQ(m1, m2) << pattern << " on " << subject;
                ASSERT_EQ(g1, g2) << pattern << " on " << subject;
            }
            ++compared;
        }
    }
    // At most 1500 times 4 comparisons are possible. The floor keeps the test from passing with
    // nearly everything skipped.
    EXPECT_GT(compared, 2000);
}

}  // namespace
