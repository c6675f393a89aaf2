/*
 * Checks that a compiled regex program survives being written to bytes and read back, and that
 * damaged bytes are refused. The tests compile patterns, pass them through stored() and
 * readBack(), and compare fields or run searches on the result. The fixture keeps one good program
 * with its bytes; each damage case alters a copy, so the cases stay independent. Some cases patch
 * 32-bit words in the bytes, others change a RegexProgram and store it again. A refused read must
 * also leave the target program empty.
 */
#include "vantrel/text/regex/regex_program.h"

#include "core/byte_reader.h"
#include "core/byte_writer.h"

#include "pattern_generator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// The bytes are copied out because the writer, which owns them, ends with this function.
std::vector<uint8_t> stored(const RegexProgram& p) {
    byte_writer w;
    p.write(w);
    return std::vector<uint8_t>(w.data(), w.data() + w.size());
}

// Passes on the verdict of read() alone; bytes left over after a successful read go unnoticed
// here.
bool readBack(const std::vector<uint8_t>& bytes, RegexProgram& out) {
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    return out.read(r);
}

void expectSame(const RegexProgram& a, const RegexProgram& b) {
    EXPECT_EQ(a.code, b.code);
    // The sizes must agree before the loop indexes both vectors. A failed ASSERT leaves this
    // helper only, and the calling test carries on.
    ASSERT_EQ(a.sets.size(), b.sets.size());
    for (size_t i = 0; i < a.sets.size(); ++i) {
        EXPECT_TRUE(std::equal(std::begin(a.sets[i].ascii), std::end(a.sets[i].ascii), std::begin(b.sets[i].ascii)));
        EXPECT_EQ(a.sets[i].categoryMask, b.sets[i].categoryMask);
        EXPECT_EQ(a.sets[i].ranges, b.sets[i].ranges);
    }
    EXPECT_EQ(a.slotCount, b.slotCount);
    EXPECT_EQ(a.patternSlots, b.patternSlots);
    EXPECT_EQ(a.maxGroups, b.maxGroups);
}

TEST(RegexStoredForm, RoundTripKeepsEveryField) {
    RegexProgram list;
    // The result 1 matches the one malformed pattern, "("; the other two still compile, so the
    // list stored here mixes refused and accepted patterns.
    ASSERT_EQ(list.compileList({{"(", 0, -1}, {"[a-z\\x{100}]+(\\d)", 0, -1}, {"(?i)\\w+(?=x)|[^b]", 1, 1}}), 1);
    ASSERT_TRUE(list.sets.size() >= 3u);
    bool rangeMode = false;
    for (const RegexCharSet& s : list.sets) rangeMode |= s.rangeMode();
    EXPECT_TRUE(rangeMode);
    RegexProgram back;
    ASSERT_TRUE(readBack(stored(list), back));
    expectSame(list, back);

    RegexProgram single;
    ASSERT_TRUE(single.compile(substring("(a)|b"), 0));
    std::vector<uint8_t> bytes = stored(single);
    RegexProgram singleBack;
    ASSERT_TRUE(readBack(bytes, singleBack));
    expectSame(single, singleBack);
    // The program's first fields as written: N, then the words.
    uint32_t n = 0;
    std::memcpy(&n, bytes.data(), 4);
    EXPECT_EQ(n, single.code.size());

    RegexByteSpan m;
    std::vector<RegexByteSpan> groups;
    std::string subject = "xb";
    // "xb" matches through the second alternative, at byte offset 1, so a program that was read
    // back can be run and not merely compared.
    EXPECT_TRUE(singleBack.find(substring(subject), m, groups));
    EXPECT_EQ(m.first, subject.data() + 1);
}

TEST(RegexStoredForm, EveryCompiledProgramReadsBack) {
    // The fixed seed gives the generator the same random numbers on each run, so a failure can be
    // repeated.
    std::mt19937 rng(11);
    int checked = 0;
    for (int i = 0; i < 600; ++i) {
        std::string pattern = generatePattern(rng);
        for (int options : {0, int(RegexProgram::compileDirect)}) {
            RegexProgram p;
            if (!p.compile(substring(pattern), options)) continue;
            RegexProgram back;
            ASSERT_TRUE(readBack(stored(p), back)) << pattern;
            ++checked;
        }
        RegexProgram list;
        // The result is ignored on purpose: either pattern may be refused, and the list that
        // remains must still read back.
        list.compileList({{pattern, 0, -1}, {"(?=" + pattern + ")x", 1, 2}});
        RegexProgram back;
        ASSERT_TRUE(readBack(stored(list), back)) << pattern;
    }
    // There are at most 600 * 2 = 1200 single compiles. The bound fails the test if the generator
    // yields so many refused patterns that little is checked.
    EXPECT_GT(checked, 1000);
}

TEST(RegexStoredForm, LookAheadRunningItselfIsRejected) {
    RegexProgram p;
    ASSERT_TRUE(p.compile(substring("(?=a)b"), RegexProgram::compileDirect));
    // The damage below relies on the look-ahead being word 0 and its body starting at word 1.
    ASSERT_EQ(regexOp(p.code[0]), RegexOpLookAhead);
    RegexProgram bad = p;
    bad.code[1] = regexWord(RegexOpJump, 0);  // the body starts the look-ahead again
    RegexProgram back;
    EXPECT_FALSE(readBack(stored(bad), back));
    // The undamaged program reads, so the refusal above comes from the changed word.
    EXPECT_TRUE(readBack(stored(p), back));
}

TEST(RegexStoredForm, EmptyProgramStoresNoCode) {
    RegexProgram p;
    EXPECT_EQ(p.compileList({{"[ab](", 0, -1}}), 1);
    RegexProgram back;
    ASSERT_TRUE(readBack(stored(p), back));
    EXPECT_TRUE(back.code.empty());
    EXPECT_EQ(back.sets.size(), 2u);  // the word class and the class interned before the refusal
    // A slot entry of -1 marks a pattern that was left out; the refused pattern keeps its place in
    // the list.
    EXPECT_EQ(back.patternSlots, (std::vector<int32_t>{-1}));
}

TEST(RegexStoredForm, PatternSpecRoundTrip) {
    RegexPatternSpec spec{"a\0b", 3, -1};
    // A std::string made from the bare literal ends at the first zero byte, so the length is given
    // explicitly to keep all three characters.
    spec.text = std::string("a\0b", 3);
    byte_writer w;
    spec.write(w);
    // A 4-byte length, the three characters without terminator or padding, then two 4-byte
    // integers: 15 bytes.
    EXPECT_EQ(w.size(), 4u + 3u + 4u + 4u);
    byte_reader r(w.data(), w.data() + w.size());
    RegexPatternSpec back;
    back.read(r);
    EXPECT_EQ(back, spec);
    EXPECT_FALSE(back == (RegexPatternSpec{spec.text, 3, 2}));
    EXPECT_FALSE(back == (RegexPatternSpec{spec.text, 1, -1}));
}

// Word index of each field in the stored form of the program below.
class CorruptedProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Between them the patterns must yield each opcode that the damage cases look up. The
        // first can never match, since (?=c) and [x-z] demand different things of the same
        // character; the searches on the undamaged form therefore find pattern 1 or 2.
        ASSERT_EQ(program_.compileList({{"(a|b)(?=c)[x-z]\\w", 0, -1}, {"d", 0, -1}, {"\\s\\d|\\s\\w", 0, -1}}), 0);
        bytes_ = stored(program_);
    }
    // Counts in 4-byte words from the start of the stored form. memcpy avoids any demand on the
    // alignment of the byte buffer.
    uint32_t word(size_t i) const {
        uint32_t v;
        std::memcpy(&v, bytes_.data() + 4 * i, 4);
        return v;
    }
    void setWord(std::vector<uint8_t>& b, size_t i, uint32_t v) const { std::memcpy(b.data() + 4 * i, &v, 4); }
    // Finds the first instruction with this opcode and gives its index in the stored form. Word 0
    // holds the code length, so code[i] is stored word 1 + i.
    size_t codeWord(RegexOpcode op) const {
        for (size_t i = 0; i < program_.code.size(); ++i)
            if (regexOp(program_.code[i]) == op) return 1 + i;
        ADD_FAILURE() << "no such instruction";
        return 1;
    }
    bool rejected(const std::vector<uint8_t>& b) const {
        RegexProgram p;
        bool ok = readBack(b, p);
        if (!ok) {
            // A failed read must not leave a half-filled program behind, so each rejection checks
            // this too.
            EXPECT_TRUE(p.code.empty() && p.sets.empty() && p.patternSlots.empty());
        }
        return !ok;
    }

    RegexProgram program_;
    std::vector<uint8_t> bytes_;
};

TEST_F(CorruptedProgram, EveryBadOperandIsRejected) {
    const uint32_t n = static_cast<uint32_t>(program_.code.size());
    // Valid code indexes run from 0 to n - 1, so n + 5 is beyond the last word.
    const uint32_t outside = n + 5;
    struct Damage {
        const char* what;
        RegexOpcode op;
        uint32_t word;
    };
    const Damage damages[] = {
        {"jump outside the code", RegexOpJump, regexWord(RegexOpJump, outside)},
        {"split outside the code", RegexOpSplit, regexWord(RegexOpSplit, outside)},
        {"look-ahead end outside", RegexOpLookAhead, regexWord(RegexOpLookAhead, outside)},
        {"missing set", RegexOpSet, regexWord(RegexOpSet, 99)},
        {"slot past slotCount", RegexOpSave, regexWord(RegexOpSave, 2)},
        {"pattern number past the list", RegexOpMatch, regexWord(RegexOpMatch, 4)},
        {"unknown opcode", RegexOpJump, 45},
        {"table past the end", RegexOpJump, regexWord2(RegexOpTable, 0, 8000)},
        {"range step past the end", RegexOpJump, regexWord2(RegexOpRangeStep, 0, 8000)},
    };
    for (const Damage& d : damages) {
        // A fresh copy for each row keeps the damage to a single word, so one row cannot hide
        // another.
        std::vector<uint8_t> b = bytes_;
        setWord(b, codeWord(d.op), d.word);
        EXPECT_TRUE(rejected(b)) << d.what;
    }
    // A table entry that is neither Jump nor Fail.
    std::vector<uint8_t> b = bytes_;
    size_t table = codeWord(RegexOpTableOr);
    setWord(b, table + 1, regexWord(RegexOpChar, 'q'));
    EXPECT_TRUE(rejected(b)) << "table entry";
    // A match word of a pattern left out.
    RegexProgram p;
    ASSERT_TRUE(readBack(bytes_, p));
    // The code still holds the Match instruction of pattern 1, which now contradicts its entry in
    // the list.
    p.patternSlots[1] = -1;
    EXPECT_TRUE(rejected(stored(p))) << "match of a left-out pattern";
    // Instructions that run on past the end of the code.
    p = program_;
    p.code.back() = regexWord(RegexOpChar, 'x');
    EXPECT_TRUE(rejected(stored(p))) << "last word falls through";
}

TEST_F(CorruptedProgram, DamagedHeadersAndSetsAreRejected) {
    const uint32_t n = word(0);
    // The set count follows the length word and the n code words.
    const size_t setCount = 1 + n;
    std::vector<uint8_t> b = bytes_;
    setWord(b, 0, 0xFFFFFFF0);  // more code than bytes
    EXPECT_TRUE(rejected(b));
    b = bytes_;
    setWord(b, setCount, 0x7FFFFFFF);
    EXPECT_TRUE(rejected(b));
    b = bytes_;
    b.resize(b.size() - 2);  // cut short
    EXPECT_TRUE(rejected(b));
    EXPECT_TRUE(rejected({}));
    // Unsorted ranges in a set.
    RegexProgram p = program_;
    RegexCharSet bad;
    bad.ranges = {{300, 400}, {200, 250}};
    // No instruction refers to the added set, so the refusal has to come from checking the set
    // itself.
    p.sets.push_back(bad);
    EXPECT_TRUE(rejected(stored(p)));
    p = program_;
    p.sets.clear();
    EXPECT_TRUE(rejected(stored(p))) << "no word class";
    p = program_;
    // A Save records one slot, so N words can fill at most N slots; 4 * N is out of reach.
    p.slotCount = static_cast<int32_t>(4 * p.code.size());
    EXPECT_TRUE(rejected(stored(p))) << "more slots than the code can fill";
    p = program_;
    // Slots come in pairs, a start and an end for each group, which makes 7 impossible.
    p.patternSlots[0] = 7;
    EXPECT_TRUE(rejected(stored(p))) << "odd slot count";
    // And the undamaged form is accepted and searches as before.
    RegexProgram good;
    ASSERT_TRUE(readBack(bytes_, good));
    std::u32string text = U"bcd";
    RegexSpan all{text.data(), text.data() + text.size()};
    RegexSpan m;
    std::vector<RegexSpan> groups;
    RegexScratch scratch;
    EXPECT_EQ(good.search(all, all, 0, m, groups, scratch), 1);
    text = U"a 1";
    // Assigning to the string may move its buffer, so the span has to be taken again before the
    // next search.
    all = {text.data(), text.data() + text.size()};
    EXPECT_EQ(good.search(all, all, 0, m, groups, scratch), 2);
}

// A program whose one Save records slot 2 of an odd count of three: read, it is refused; made
// directly, its searches fill only whole pairs.
RegexProgram oddSlotProgram() {
    RegexProgram p;
    p.code = {regexWord(RegexOpSave, 2), regexWord(RegexOpMatch, 0), regexWord(RegexOpFail)};
    // Reading refuses a program without any set, so one is added although no instruction here uses
    // it.
    p.sets.emplace_back();
    p.slotCount = 3;
    return p;
}

TEST(RegexStoredForm, OddSlotCountIsRefused) {
    const std::vector<uint8_t> bytes = stored(oddSlotProgram());
    // Pins the size of the stored layout for three code words and one default set.
    ASSERT_EQ(bytes.size(), 56u);
    RegexProgram p;
    EXPECT_FALSE(readBack(bytes, p));
    EXPECT_TRUE(p.code.empty() && p.sets.empty() && p.patternSlots.empty());
    // The same program with an even count reads.
    RegexProgram even = oddSlotProgram();
    even.slotCount = 4;
    EXPECT_TRUE(readBack(stored(even), p));
}

TEST(RegexStoredForm, SearchesFillOnlyWholePairs) {
    const RegexProgram p = oddSlotProgram();
    std::u32string text = U"ab";
    RegexSpan all{text.data(), text.data() + text.size()};
    RegexSpan m;
    std::vector<RegexSpan> groups;
    RegexScratch scratch;
    EXPECT_EQ(p.search(all, all, 0, m, groups, scratch), -1);  // pattern number 0
    EXPECT_EQ(m.first, text.data());
    // Three slots hold one whole pair, 0 and 1. Nothing saves into that pair, so its span is null,
    // and slot 2, which has no partner, adds no second group.
    EXPECT_EQ(groups, (std::vector<RegexSpan>{{nullptr, nullptr}}));
    std::string utf8 = "ab";
    RegexByteSpan bm;
    std::vector<RegexByteSpan> bg;
    ASSERT_TRUE(p.find(substring(utf8), bm, bg));
    EXPECT_EQ(bg, (std::vector<RegexByteSpan>{{nullptr, nullptr}}));
}

}  // namespace
