// The start skip: what it derives from a program, that a stored program read back derives the
// same, and that searches find exactly what they find without it.
#include "vantrel/text/regex/regex_program.h"

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/utf.h"
#include "pattern_generator.h"

#include <gtest/gtest.h>

#include <random>

namespace {

RegexProgram compiled(const std::string& pattern) {
    RegexProgram p;
    EXPECT_EQ(p.compileList({{pattern, 0, -1}}), 0) << pattern;
    return p;
}

RegexProgram readBack(const RegexProgram& p) {
    byte_writer w;
    p.write(w);
    byte_reader r(w.data(), w.data() + w.size());
    RegexProgram back;
    EXPECT_TRUE(back.read(r));
    return back;
}

std::string members(const RegexCandidates& c) {
    std::string s;
    for (uint32_t x = 32; x < 127; ++x)
        if (c.contains(x)) s += static_cast<char>(x);
    if (c.nonAscii) s += "+";
    return s;
}

struct SkipCase {
    const char* pattern;
    bool active;
    const char* elsewhere;  // printable ASCII members, "+" for everything from 128 on
    const char* atBegin;    // the same at the text begin; nullptr when every character is
    int32_t single;
    bool none;
};

TEST(RegexStartSkip, DerivedFromTheProgram) {
    const SkipCase cases[] = {
        {"\\|", true, "|", "|", '|', false},
        {"(#{6})\\s+(.*?)$", true, "#", "#", '#', false},
        {"ab|cd", true, "ac", "ac", -1, false},
        {"[0-9]+x", true, "0123456789", "0123456789", -1, false},
        {"\\A(?=(-{3,}))", true, "", "-", -1, true},
        {"\xC3\xA9t\xC3\xA9", true, "+", "+", -1, false},
        {"(?i)k", true, "Kk+", "Kk+", -1, false},  // the Kelvin sign folds to k
        {"^x", true, "x", "x", 'x', false},
        {"\\A|b", true, "b", nullptr, 'b', false},
        {"[^\\x{0}-`b-\\x{7F}]", true, "a+", "a+", -1, false},
    };
    for (const SkipCase& c : cases) {
        const RegexStartSkip s = compiled(c.pattern).startSkip;
        EXPECT_EQ(s.active, c.active) << c.pattern;
        EXPECT_EQ(members(s.elsewhere), c.elsewhere) << c.pattern;
        if (c.atBegin) {
            EXPECT_TRUE(s.beginActive) << c.pattern;
            EXPECT_EQ(members(s.atBegin), c.atBegin) << c.pattern;
        } else {
            EXPECT_FALSE(s.beginActive) << c.pattern;
        }
        EXPECT_EQ(s.single, c.single) << c.pattern;
        EXPECT_EQ(s.none, c.none) << c.pattern;
    }
}

// The characters a lone thread runs ahead over, at any of its resting places.
std::string loopMembers(const RegexStartSkip& s) {
    RegexCandidates all;
    for (const RegexCandidates& loop : s.loops)
        for (int k = 0; k < 4; ++k) all.ascii[k] |= loop.ascii[k];
    return members(all) + (all.contains('\n') ? "\n" : "");
}

TEST(RegexStartSkip, LoneThreadsRunAheadOnlyWhereTheirStepChangesNothing) {
    std::string printable;
    for (char c = 32; c < 127; ++c) printable += c;
    auto without = [&](const std::string& drop) {
        std::string out;
        for (char c : printable)
            if (drop.find(c) == std::string::npos) out += c;
        return out;
    };
    const struct {
        const char* pattern;
        std::string members;
    } cases[] = {
        {"\"[^\"]*\"", without("\"")},
        {"a.*b", without("b")},  // a b could end the match
        {"x[a-c]*?y", "abc"},    // lazy, the tail tested first
        {"\\w+x", without(printable.substr(0, 16) + ":;<=>?@[\\]^`{|}~x")},
        {"//.*$", printable},  // the line end fails on every other character
        {"(a)[0-9]+", ""},     // every digit ends a longer match
        {"a(.)*b", ""},        // the group saves on every character
        {"\\|", ""},
        {"a(?:(?=[a-z]).)*1", ""},   // a look-ahead on the way is not decided
        {"a(?:.\\B)*1", ""},         // nor is a word boundary
        {"a.*?\\b1", without("1")},  // an assert behind a failed test is not reached
        {"(#{6})\\s+(.*?)(?:\\s+(#+))?\\s*$", printable},
    };
    for (const auto& c : cases) {
        const RegexStartSkip s = compiled(c.pattern).startSkip;
        EXPECT_EQ(loopMembers(s), c.members) << c.pattern;
        EXPECT_EQ(s.loopAt.empty(), s.loops.empty()) << c.pattern;
    }
}

struct PrefixCase {
    const char* pattern;
    std::string prefix;       // UTF-8 of what every match away from the text begin starts with
    const char* beginPrefix;  // the same at the text begin; nullptr when it is prefix
};

TEST(RegexStartSkip, LiteralPrefixDerivedFromTheProgram) {
    const PrefixCase cases[] = {
        {"(#{6})\\s+(.*?)(?:\\s+(#+))?\\s*$", "######", "######"},
        {"abc|abd", "ab", "ab"},
        {"(?:ab|ab)c", "abc", "abc"},
        {"(?:ab|ac)d", "", ""},  // only a: one code point is left to the candidates
        {"a{3,}b", "aaa", "aaa"},
        {"(?:ab)+c", "ab", "ab"},
        {"(?:ab)*c", "", ""},
        {"a?bc", "", ""},
        {"a*bc", "", ""},
        {"\\Aab|abc", "abc", "ab"},
        {"(?:\\Axy|xz)", "xz", ""},  // at the text begin xy or xz: only x
        {"\\bclass\\b", "class", "class"},
        {"\\Bab", "ab", "ab"},
        {"^ab", "ab", "ab"},
        {"(?m)^ab", "ab", "ab"},
        {"[a]bc", "abc", "abc"},
        {"(?=abc)ab", "ab", "ab"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\\x{0}a", std::string("\0a", 2), nullptr},
        // Case-insensitive items end the prefix: their program tries each case.
        {"(?i)abc", "", ""},
        {"ab(?i)cd", "ab", "ab"},
        {"(?i:ab)cd", "", ""},
        {"x(?i)yz", "", ""},
        {"\\|", "", ""},
    };
    for (const PrefixCase& c : cases) {
        const RegexStartSkip s = compiled(c.pattern).startSkip;
        const std::string& expected = c.prefix;
        const std::string expectedBegin = c.beginPrefix ? c.beginPrefix : expected;
        EXPECT_EQ(s.prefix8, expected) << c.pattern;
        EXPECT_EQ(s.beginPrefix8, expectedBegin) << c.pattern;
        EXPECT_EQ(s.prefix, utf8_to_u32string(substring(expected))) << c.pattern;
        EXPECT_EQ(s.beginPrefix, utf8_to_u32string(substring(expectedBegin))) << c.pattern;
    }
    // A prefix narrows the candidates to its first code point.
    EXPECT_EQ(members(compiled("(?=ab)a").startSkip.elsewhere), "a");
    // Look-behind is refused, so no program starts with one.
    RegexProgram behind;
    EXPECT_FALSE(behind.compile(substring("(?<=x)abc"), 0));
    EXPECT_FALSE(behind.startSkip.active);
    EXPECT_TRUE(behind.startSkip.prefix.empty());
}

TEST(RegexStartSkip, NothingIsSkippedWhereAMatchCanBeEmptyOrStartAnywhere) {
    for (const char* pattern : {"a*", "x?", "$", "\\b", "(?!a)", "a|", "(?m:.)"}) {
        const RegexStartSkip s = compiled(pattern).startSkip;
        EXPECT_FALSE(s.active) << pattern;
    }
    EXPECT_FALSE(RegexProgram().startSkip.active);
    EXPECT_FALSE(RegexProgram().startSkip.beginActive);
}

TEST(RegexStartSkip, AStoredProgramReadBackDerivesTheSameSkip) {
    std::mt19937 rng(77);
    int active = 0, looped = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<RegexPatternSpec> list;
        for (int k = 0; k < 1 + i % 3; ++k) list.push_back({generatePattern(rng), 0, -1});
        RegexProgram p;
        p.compileList(list);
        const RegexProgram back = readBack(p);
        EXPECT_EQ(back.startSkip, p.startSkip) << list[0].text;
        active += p.startSkip.active;
        looped += !p.startSkip.loops.empty();
    }
    EXPECT_GT(active, 40);  // the comparison covers real skips, not only the default
    EXPECT_GT(looped, 40);
    // Single-pattern programs and the plain translation, stored the same way.
    for (const char* pattern : {"\\|", "\\A(?=(-{3,}))", "(#{6})\\s+(.*?)$", "a*"}) {
        RegexProgram p;
        ASSERT_TRUE(p.compile(substring(pattern), RegexProgram::compileDirect));
        EXPECT_EQ(readBack(p).startSkip, p.startSkip) << pattern;
    }
    // The literal prefix comes back with the program, in both of its forms.
    const RegexStartSkip heading = readBack(compiled("(#{6})\\s+(.*?)(?:\\s+(#+))?\\s*$")).startSkip;
    EXPECT_EQ(heading.prefix, U"######");
    EXPECT_EQ(heading.prefix8, "######");
    EXPECT_EQ(heading.beginPrefix8, "######");
}

TEST(RegexStartSkip, RejectedReadLeavesNoSkip) {
    RegexProgram p = compiled("\\|");
    byte_writer w;
    p.write(w);
    std::vector<uint8_t> bytes(w.data(), w.data() + w.size());
    bytes.resize(bytes.size() - 4);  // maxGroups cut off
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    RegexProgram back = compiled("x");
    EXPECT_FALSE(back.read(r));
    EXPECT_FALSE(back.startSkip.active);
    EXPECT_FALSE(back.startSkip.beginActive);
}

// Every match of a lexer-style scan: from each position after the last match, with the flag
// for a preceding empty match, over the whole text and over a range that ends inside it.
std::string scan(const RegexProgram& p, const std::u32string& text, size_t rangeEnd, uint32_t searchFlags = 0) {
    RegexScratch scratch;
    std::string out;
    const char32_t* b = text.data();
    const char32_t* e = b + rangeEnd;
    for (size_t from = 0; from <= rangeEnd; ++from) {
        for (uint32_t flags : {0u, uint32_t(RegexSearchAfterEmptyMatch)}) {
            RegexSpan m;
            std::vector<RegexSpan> groups;
            int index = p.search({b + from, e}, {b, b + text.size()}, flags | searchFlags, m, groups, scratch);
            if (index < 0) {
                out += "-";
                continue;
            }
            out += std::to_string(index) + "@" + std::to_string(m.first - b) + ".." + std::to_string(m.second - b);
            for (auto [gb, ge] : groups)
                out += gb ? "(" + std::to_string(gb - b) + "," + std::to_string(ge - b) + ")" : "()";
            out += " ";
        }
    }
    return out;
}

std::string findAll(const RegexProgram& p, const std::string& text) {
    RegexByteSpan m;
    std::vector<RegexByteSpan> groups;
    if (!p.find(substring(text), m, groups)) return "-";
    std::string out = std::to_string(m.first - text.data()) + ".." + std::to_string(m.second - text.data());
    for (auto [gb, ge] : groups)
        out += gb ? "(" + std::to_string(gb - text.data()) + "," + std::to_string(ge - text.data()) + ")" : "()";
    return out;
}

// A program of plain characters is answered by comparing them where the skip stops: the same
// matches, numbers and (empty) groups as the machine's, at every start and range end, also for
// a string longer than the prefix the skip checks and when read back.
TEST(RegexStartSkip, PlainCharacterProgramsMatchWhereTheirCharactersStand) {
    const std::string longer = "abcabcabcabcabcabcab";  // past the sixteen of a prefix
    EXPECT_EQ(compiled("\\|").startSkip.literal, U"|");
    EXPECT_EQ(compiled(longer).startSkip.literal, utf8_to_u32string(substring(longer)));
    EXPECT_EQ(readBack(compiled("ab")).startSkip.literal, U"ab");
    for (const char* other : {"(ab)", "ab?", "a|b", "\\Aab", "ab$", "(?i)ab", "ab*"})
        EXPECT_TRUE(compiled(other).startSkip.literal.empty()) << other;
    std::vector<RegexPatternSpec> pair = {{"x", 0, -1}, {"ab", 0, -1}};
    RegexProgram two;
    two.compileList(pair);
    EXPECT_TRUE(two.startSkip.literal.empty());

    const std::vector<std::string> pieces = {"a", "b", "ab", "abc", "|", "\xC3\xA9", "x", longer, longer.substr(0, 19)};
    std::mt19937 rng(99);
    for (const std::string& pattern : {std::string("\\|"), std::string("ab"), std::string("\xC3\xA9t"), longer}) {
        RegexProgram p = compiled(pattern);
        ASSERT_FALSE(p.startSkip.literal.empty()) << pattern;
        RegexProgram plain = p;
        plain.startSkip = RegexStartSkip();
        RegexProgram single;
        ASSERT_TRUE(single.compile(substring(pattern), 0));
        ASSERT_FALSE(single.startSkip.literal.empty()) << pattern;
        RegexProgram singlePlain = single;
        singlePlain.startSkip = RegexStartSkip();
        for (int k = 0; k < 80; ++k) {
            std::string subject;
            for (int n = static_cast<int>(rng() % 8); n > 0; --n) subject += pieces[rng() % pieces.size()];
            const std::u32string text = utf8_to_u32string(substring(subject));
            for (size_t end : {text.size(), text.size() / 2, text.size() ? text.size() - 1 : 0}) {
                ASSERT_EQ(scan(p, text, end), scan(plain, text, end))
                    << pattern << " on " << subject << " up to " << end;
                ASSERT_EQ(scan(single, text, end), scan(singlePlain, text, end)) << pattern << " on " << subject;
            }
        }
    }
}

// The scan for a single candidate looks at eight characters at a time and at the last eight
// again: every length, candidate place and range end around those steps.
TEST(RegexStartSkip, SingleCandidateScanFindsEveryPlace) {
    const RegexProgram p = compiled("\\|x?");
    ASSERT_EQ(p.startSkip.single, '|');
    RegexProgram plain = p;
    plain.startSkip = RegexStartSkip();
    for (size_t length = 0; length <= 26; ++length) {
        for (size_t at = 0; at <= length; ++at) {
            std::u32string text(length, U'a');
            if (at < length) text[at] = U'|';
            if (at + 3 < length) text[at + 3] = U'|';  // a second one after the first
            for (size_t end : {length, length > 0 ? length - 1 : 0, length / 2})
                ASSERT_EQ(scan(p, text, end), scan(plain, text, end)) << length << " " << at << " " << end;
        }
    }
}

TEST(RegexStartSkip, SearchesFindWhatTheUnskippedSearchFinds) {
    std::mt19937 rng(4711);
    const std::vector<std::string> fixed = {"\\|",
                                            "\\A(?=(-{3,}))",
                                            "(#{6})\\s+(.*?)(?:\\s+(#+))?\\s*$",
                                            "\\Aa|b",
                                            "^a|\\bb",
                                            "(?=ab)a",
                                            "(?!a)b",
                                            "a\\z",
                                            "\\Ab*",
                                            "[\\x{E9}c]+",
                                            "\\n",
                                            "(a)|b",
                                            "_\\b",
                                            "\\Bb",
                                            "(?m)^\\s*1",
                                            "a[^b]*b",
                                            "a.*?b$",
                                            "\\w+-",
                                            "_[a-c]*?1",
                                            "(a(b)*)*c",
                                            "a\\b.*c",
                                            "(?=.*1)a.*",
                                            "b[^\\n]*\\z",
                                            "a\\s+(.*?)(?:\\s+(b+))?\\s*$"};
    int skipped = 0, looped = 0;
    for (int i = 0; i < 1200; ++i) {
        std::vector<RegexPatternSpec> list;
        if (static_cast<size_t>(i) < fixed.size()) list.push_back({fixed[static_cast<size_t>(i)], 0, -1});
        else
            for (int k = 0; k < 1 + i % 2; ++k) list.push_back({generatePattern(rng), 0, -1});
        if (i % 7 == 3) list[0].flags = i % 2 ? RegexPatternNoEmptyAtStart : RegexPatternNonEmpty;
        RegexProgram p;
        if (p.compileList(list) == static_cast<int>(list.size())) continue;
        RegexProgram plain = p;
        plain.startSkip = RegexStartSkip();
        skipped += p.startSkip.active || p.startSkip.beginActive;
        looped += !p.startSkip.loops.empty();
        for (int k = 0; k < 3; ++k) {
            std::string subject =
                generateSubject(rng) + "|#-" + generateSubject(rng) + "\xC3\xA9" + generateSubject(rng);
            if (k == 1) subject = "---" + subject + "\n";
            if (k == 2) subject.clear();
            const std::u32string text = utf8_to_u32string(substring(subject));
            for (size_t end : {text.size(), text.size() / 2}) {
                ASSERT_EQ(scan(p, text, end), scan(plain, text, end))
                    << "pattern " << list[0].text << (list.size() > 1 ? " | " + list[1].text : "") << " on " << subject
                    << " up to " << end;
            }
            RegexProgram single, singlePlain;
            if (single.compile(substring(list[0].text), 0)) {
                singlePlain = single;
                singlePlain.startSkip = RegexStartSkip();
                ASSERT_EQ(findAll(single, subject), findAll(singlePlain, subject)) << list[0].text << " on " << subject;
                // Invalid UTF-8 ends the search where it starts, candidates or not.
                const std::string broken = subject + "\xC3" + subject;
                ASSERT_EQ(findAll(single, broken), findAll(singlePlain, broken)) << list[0].text;
            }
        }
    }
    EXPECT_GT(skipped, 150);
    EXPECT_GT(looped, 100);
}

// Programs every match of which starts a line: found from the code, and searched from every
// position of texts of many short lines, also over a range that ends right after a newline
// (where a line start holds at the range end) and in UTF-8 with invalid sequences.
TEST(RegexStartSkip, LineStartProgramsStartOnlyAfterANewline) {
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"^x"}, true},
        {{"^"}, true},
        {{"^$"}, true},
        {{"^\\n?"}, true},
        {{"(?m)^\\s*1"}, true},
        {{"^(?:a|b)+"}, true},
        {{"(?:^a|^b)c"}, true},
        {{"\\A|^x"}, true},
        {{"^a", "^ +([0-9]+)(:) ", "^([^ \\t\\n].*)(:)\\n",
          "^([0-9]+) (match(?:es)?)(?: (in|across) ([0-9]+) (files?))?\\n?$"},
         true},
        {{"^a", "b"}, false},
        {{"^a|b"}, false},
        {{"a^"}, false},
        {{"(?=^a)b"}, false},
        {{"x*^a"}, false},
        {{"(?:^|b)a"}, false},
        {{"\\Aa"}, false},  // only the text begin: nothing to look for elsewhere
        {{"$"}, false},
    };
    std::mt19937 rng(31);
    const std::vector<std::string> pieces = {"\n", "a", "b", "c", "x", " ", "  12: ", "1", ":", "\n\n", "ab"};
    int skipped = 0;
    for (int i = 0; i < 260; ++i) {
        std::vector<RegexPatternSpec> list;
        bool expected = true;
        if (static_cast<size_t>(i) < cases.size()) {
            for (const std::string& text : cases[static_cast<size_t>(i)].first) list.push_back({text, 0, -1});
            expected = cases[static_cast<size_t>(i)].second;
        } else {
            for (int k = 0; k < 1 + i % 3; ++k) list.push_back({"^" + generatePattern(rng), 0, -1});
            if (i % 5 == 0) list[0].flags = RegexPatternNonEmpty;
        }
        RegexProgram p;
        if (p.compileList(list) == static_cast<int>(list.size())) continue;
        if (static_cast<size_t>(i) < cases.size()) {
            EXPECT_EQ(p.startSkip.lineStart, expected) << list[0].text;
        }
        skipped += p.startSkip.lineStart;
        EXPECT_EQ(readBack(p).startSkip, p.startSkip) << list[0].text;
        RegexProgram plain = p;
        plain.startSkip = RegexStartSkip();
        for (int k = 0; k < 6; ++k) {
            std::string subject;
            for (int n = static_cast<int>(rng() % 10); n > 0; --n) subject += pieces[rng() % pieces.size()];
            if (k == 0) subject = "ab\n  12: x\n\nc 1\n";
            const std::u32string text = utf8_to_u32string(substring(subject));
            std::vector<size_t> ends = {text.size(), text.size() / 2};
            for (size_t at = 0; at < text.size(); ++at)
                if (text[at] == U'\n') ends.push_back(at + 1);
            for (size_t end : ends) {
                const std::string found = scan(p, text, end);
                ASSERT_EQ(found, scan(plain, text, end))
                    << "pattern " << list[0].text << " on " << subject << " up to " << end;
                // The skip without the gate that starts no thread where no line starts.
                ASSERT_EQ(found, scan(p, text, end, RegexSearchNoLineStartGate))
                    << "pattern " << list[0].text << " on " << subject << " up to " << end;
            }
            RegexProgram single, singlePlain;
            if (single.compile(substring(list[0].text), 0)) {
                singlePlain = single;
                singlePlain.startSkip = RegexStartSkip();
                ASSERT_EQ(findAll(single, subject), findAll(singlePlain, subject)) << list[0].text << " on " << subject;
                for (size_t cut : {subject.size() / 2, subject.size()}) {
                    const std::string broken = subject.substr(0, cut) + "\xC3\n" + subject.substr(cut);
                    ASSERT_EQ(findAll(single, broken), findAll(singlePlain, broken))
                        << list[0].text << " on " << broken;
                }
            }
        }
    }
    EXPECT_GT(skipped, 100);
}

// A list whose every pattern starts a line is tried depth first at the line start before the
// machine runs: the same matches and groups from every position, for the lines a find results
// view holds, for loops that can match empty, look-aheads (which leave it to the machine) and
// patterns whose depth-first walk would take exponentially long (given up on, the same answer).
TEST(RegexStartSkip, LineStartListsFindDepthFirstWhatTheMachineFinds) {
    const std::vector<std::vector<std::string>> cases = {
        {"^(Searching) ([0-9]+) (files?) (for) (\"[^\n]*\")(.*)\n", "^([^ \t\n].*)(:)\n", "^ +([0-9]+)(:) ",
         "^ +([0-9]+)  ", "^ +\\.+\n", "^ +(ERROR:.*|File too large, skipping|<binary>)\n",
         "^([0-9]+) (match(?:es)?)(?: (in|across) ([0-9]+) (files?))?\n?$"},
        {"^(a*)*b", "^(a|)+$", "^(?:a?)*?c"},
        {"^(?=ab)(a)", "^(?!x)(\\w+)\\b", "^a(?=b)"},
        {"^a+?b", "^(a|ab)(c|bcd)(d*)", "^(\\s*)(#)"},
        {"^(a|a)*c", "^(a*)*c", "^(?:a|aa)+$"},
        {"^\u00e9+\\b", "^\\W", "^$", "^\n"},
        {"^a*a*a*a*a*a*b", "^ *[0-9]*x"},
    };
    std::mt19937 rng(71);
    const std::vector<std::string> pieces = {
        "\n",       "a",      "b",        "c",    "d", "x",
        " ",        "  12: ", "   7  ",   " ...", "#", "Searching 3 files for \"a\"",
        "/p/f.cc:", "ab",     "\xC3\xA9", ":"};
    int lineStartLists = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<RegexPatternSpec> list;
        if (static_cast<size_t>(i) < cases.size()) {
            for (const std::string& text : cases[static_cast<size_t>(i)]) list.push_back({text, 0, -1});
        } else {
            for (int k = 0; k < 1 + i % 4; ++k) list.push_back({"^" + generatePattern(rng), 0, -1});
            if (i % 5 == 0) list[0].flags = RegexPatternNonEmpty;
            if (i % 7 == 0) list.back().flags = RegexPatternNoEmptyAtStart;
        }
        RegexProgram p;
        if (p.compileList(list) == static_cast<int>(list.size()) || !p.startSkip.lineStart) continue;
        ++lineStartLists;
        for (int k = 0; k < 6; ++k) {
            std::string subject;
            for (int n = static_cast<int>(rng() % 12); n > 0; --n) subject += pieces[rng() % pieces.size()];
            if (k == 0) subject = "Searching 2 files for \"ab\"\n/p/f.cc:\n   3  x\n   4: ab\n ...\n\n2 matches\n";
            if (k == 1) subject = std::string(40, 'a') + "b\n" + std::string(40, 'a') + "\n";
            const std::u32string text = utf8_to_u32string(substring(subject));
            std::vector<size_t> ends = {text.size(), text.size() / 2};
            for (size_t at = 0; at < text.size(); ++at)
                if (text[at] == U'\n') ends.push_back(at + 1);
            for (size_t end : ends)
                ASSERT_EQ(scan(p, text, end), scan(p, text, end, RegexSearchNoBacktracking))
                    << "list from " << list[0].text << " on " << subject << " up to " << end;
        }
    }
    EXPECT_GT(lineStartLists, 150);

    // Where the line start tried first holds no match, a line that starts later in the range is
    // still searched, whichever lane of the newline scan the newline falls in.
    RegexProgram a;
    ASSERT_EQ(a.compileList({{"^(a+b)", 0, -1}}), 0);
    for (size_t k = 0; k <= 18; ++k) {
        const std::u32string text = std::u32string(k + 1, U'a') + U"x\nab\n";
        for (size_t end : {text.size(), text.size() - 1, k + 3})
            ASSERT_EQ(scan(a, text, end), scan(a, text, end, RegexSearchNoBacktracking)) << k << " up to " << end;
        RegexScratch scratch;
        RegexSpan m;
        std::vector<RegexSpan> groups;
        ASSERT_EQ(a.search({text.data(), text.data() + text.size()}, {text.data(), text.data() + text.size()}, 0, m,
                           groups, scratch),
                  0)
            << k;
        EXPECT_EQ(m.first - text.data(), static_cast<ptrdiff_t>(k + 3)) << k;
    }
}

// Prefix patterns over texts made of their own prefixes, near misses of them (one character
// changed, the other case, cut short at the text or range end) and random characters.
TEST(RegexStartSkip, PrefixSearchesFindWhatTheUnskippedSearchFinds) {
    const std::vector<std::string> patterns = {"(#{6})\\s+(.*?)(?:\\s+(#+))?\\s*$",
                                               "abc|abd",
                                               "ab(?i)cd",
                                               "(?i)abc",
                                               "(?i:ab)c",
                                               "a{3,}b?",
                                               "(?:ab)+c",
                                               "(?:ab)*c",
                                               "a?bc",
                                               "\\Aab|abc",
                                               "(?:\\Axy|xz)",
                                               "\\bab\\b",
                                               "\\Bab",
                                               "^ab",
                                               "(?m)^ab|b$",
                                               "(?=abc)ab",
                                               "[a]bc",
                                               "ab(?=c)",
                                               "ab(?!c)",
                                               "\xC3\xA9t\xC3\xA9",
                                               "(ab)(c)?"};
    const std::vector<std::string> pieces = {"######", "#####", " ",    "a",    "ab",        "abc",
                                             "ABC",    "Abc",   "abd",  "aab",  "x",         "xy",
                                             "xz",     "\n",    "cd",   "CD",   "\xC3\xA9t", "\xC3\xA9t\xC3\xA9",
                                             "###",    "_",     "aaab", "abab", "ababc"};
    std::mt19937 rng(2024);
    int prefixed = 0;
    for (const std::string& pattern : patterns) {
        RegexProgram p = compiled(pattern);
        RegexProgram plain = p;
        plain.startSkip = RegexStartSkip();
        prefixed += !p.startSkip.prefix.empty() || !p.startSkip.beginPrefix.empty();
        RegexProgram single, singlePlain;
        ASSERT_TRUE(single.compile(substring(pattern), 0)) << pattern;
        singlePlain = single;
        singlePlain.startSkip = RegexStartSkip();
        for (int k = 0; k < 60; ++k) {
            std::string subject;
            for (int n = static_cast<int>(rng() % 7); n > 0; --n) subject += pieces[rng() % pieces.size()];
            const std::u32string text = utf8_to_u32string(substring(subject));
            for (size_t end : {text.size(), text.size() / 2, text.size() ? text.size() - 1 : 0}) {
                ASSERT_EQ(scan(p, text, end), scan(plain, text, end))
                    << "pattern " << pattern << " on " << subject << " up to " << end;
            }
            ASSERT_EQ(findAll(single, subject), findAll(singlePlain, subject)) << pattern << " on " << subject;
            // An invalid sequence inside or right after a prefix ends the search there.
            for (size_t cut : {subject.size() / 2, subject.size() ? subject.size() - 1 : 0}) {
                const std::string broken = subject.substr(0, cut) + "\xC3" + subject.substr(cut);
                ASSERT_EQ(findAll(single, broken), findAll(singlePlain, broken)) << pattern << " on " << broken;
            }
        }
    }
    EXPECT_GE(prefixed, 15);
}

// A pattern list's new threads replay the first steps the scratch kept for the character and
// the position flags: every search over a text gives what running those steps again gives. Some
// lists have a live thread run a pc of the kept walk first (x*y, a loop the new thread enters
// too), where the walk is run afresh; others reach look-aheads, saves, end marks, line and
// word asserts, tables, and empty matches after an empty match.
TEST(RegexStartSkip, PatternListsFindWithKeptStartStepsWhatTheyFindWithout) {
    const std::vector<std::vector<std::string>> cases = {
        {"x*y", "z"},
        {"(?:ab)+c", "a+", "b"},
        {"\\b(?:if|in|int)\\b", "({{ident}})\\s*(?=\\()", "[;,]", "\\b[0-9]+"},
        {"^\\s*(#)\\s*(include)\\b", "(?=^\\s*[a-z]+\\s+[a-z]+\\s*\\()", "\\b(a|b)(?=::)", "::|[-+*/=<>]+"},
        {"(a)|(b)|(c)", "(?:(a)b)?", "$"},
        {"", "a"},
        {"\\B", "^", "b*"},
        {"(?!a)b", "(?<x>c)d", "ab"},
    };
    std::mt19937 rng(53);
    const std::vector<std::string> pieces = {"\n", "a", "b",       "c", "x", "y",  " ",  "if",       "int", "(",
                                             "::", "#", "include", "1", ";", "ab", "_9", "\xC3\xA9", "z"};
    int lists = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<RegexPatternSpec> list;
        if (static_cast<size_t>(i) < cases.size()) {
            for (std::string text : cases[static_cast<size_t>(i)]) {
                for (size_t at; (at = text.find("{{ident}}")) != std::string::npos;)
                    text.replace(at, 9, "[A-Za-z_][A-Za-z0-9_]*");
                list.push_back({text, 0, -1});
            }
        } else {
            for (int k = 0; k < 2 + i % 3; ++k) list.push_back({generatePattern(rng), 0, -1});
        }
        if (i % 4 == 1) list[0].flags = RegexPatternNonEmpty;
        if (i % 4 == 2) list.back().flags = RegexPatternNoEmptyAtStart;
        RegexProgram p;
        if (p.compileList(list) == static_cast<int>(list.size())) continue;
        ++lists;
        for (int k = 0; k < 6; ++k) {
            std::string subject;
            for (int n = static_cast<int>(rng() % 14); n > 0; --n) subject += pieces[rng() % pieces.size()];
            if (k == 0) subject = "xxxy z xy\nint f(a); if x::y 12\n  #include <a>\nab abc";
            const std::u32string text = utf8_to_u32string(substring(subject));
            for (size_t end : {text.size(), text.size() / 2}) {
                ASSERT_EQ(scan(p, text, end), scan(p, text, end, RegexSearchNoStartSteps))
                    << "list from " << list[0].text << " on " << subject << " up to " << end;
            }
        }
    }
    EXPECT_GT(lists, 150);
}

}  // namespace
