// The search's prefilter gives the results the matcher alone gives: for plain texts and regular
// expressions, ignoring case (with characters outside ASCII that fold to ASCII letters), whole
// words, matches across lines and patterns it cannot read; and it passes by only files that,
// read as the search reads them, hold no match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "quillet_text/find_in_files_prefilter.h"
#include "quillet_text/find_in_files_search.h"
#include "vantrel/text/line_endings.h"

namespace {

struct pattern_case {
    const char* find;
    bool regex;
    bool case_sensitive;
    bool whole_word;
};

const pattern_case patterns[] = {
    {"needle", false, true, false},
    {"Needle", false, false, false},
    {"kelvin", false, false, false},   // the Kelvin sign folds to "k"
    {"strange", false, false, false},  // the long s folds to "s"
    {"stra\xC3\x9F"
     "e",
     false, false, false},
    {"a\nb", false, true, false},  // plain text across a line end
    {"\xC3\xA9t\xC3\xA9", false, true, false},
    {"need", false, true, true},
    {"a.b", false, true, true},
    {"colou?r", true, true, false},
    {"ab|cd", true, true, false},
    {"(?i)abc", true, true, false},
    {"x(abc)?y", true, true, false},
    {"x(?:abc)+y", true, true, false},
    {"report_error\\(9[0-9]+\\)", true, true, false},
    {"report_error\\(9[0-9]+\\)", true, false, true},
    {"foo\\s+bar", true, true, false},
    {"foo[^x]bar", true, true, false},
    {"foo[\\t-z]bar", true, true, false},
    {"^needle$", true, true, false},
    {"\\bneedle\\b", true, true, false},
    {"need(le|ful)", true, true, false},
    {"\\x41BC", true, true, false},
    {"(ab)+c", true, true, false},
    {"a{2}b", true, true, false},
    {"a{0,1}bc", true, true, false},
    {"\\Qa.b\\E", true, true, false},
    {"ne+dle", true, true, false},
    {"needle$\\n", true, true, false},
    {"NEEDLE", true, false, false},
    {"\\<needle\\>", true, true, false},
    {"need\\Ble", true, true, false},
    {"\\`needle", true, true, false},
    {"(needle)\\1", true, true, false},
    {"KELVIN", true, false, false},
    {"Stra\xC3\x9F"
     "e",
     true, false, false},
    {"nee.le", true, true, false},
    {"[n]eedle", true, true, false},
    // Matches start where the required text does, with bounds that see the text before it.
    {"needle\\w*", true, true, false},
    {"\\bneed[a-z]+", true, true, false},
    {"^need", true, true, false},
    {"need", true, true, true},
    {"nee+", true, true, false},
    {"needle$", true, false, false},
    {"report_error\\(9[0-9]+\\)", true, false, false},
};

const char* const texts[] = {
    "needle\nneedles and a needle\nno match here\n",
    "color colour colouur\nabc ABC aBc\nxy xabcy xabcabcy xaby\n",
    "foo\nbar\nfoo bar\nfooxbar foo\tbar\n",
    "report_error(95) report_error(9) REPORT_ERROR(912)\nreport_error(\n95)\n",
    "\xE2\x84\xAA"
    "elvin and kelvin and KELVIN\n\xC5\xBFtrange STRANGE\nSTRASSE stra\xC3\x9F"
    "e STRA\xE1\xBA\x9E"
    "E\n",
    "a\nb\na.b a-b\n\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89\n",
    "ABC aab aaab bc abc ababc\nneedful needle needleneedle\n",
    "",
    "no line end at the end: needle",
    "need\nneed needy\n",
    "a binary needle \x01 among text, past the first sixteen bytes\nneedle\n",
    "needle\x1B",
    // Each line holds one form alone, so that a line passed by wrongly loses its match.
    "color\n\xE2\x84\xAA"
    "ELVIN\n\xC5\xBFTRANGE\nxy\ncd\nABC\nbc\nabc\nSTRA\xE1\xBA\x9E"
    "E\nfoo\tbar\nneedful\n",
};

// Long texts besides: line ends dense enough for the line count's counters to be summed more than
// once, lines longer than a vector, matches with context that overlaps, meets and reaches both ends,
// and lines that hold the required text without a match between lines that match.
std::vector<std::string> all_texts() {
    std::vector<std::string> out(std::begin(texts), std::end(texts));
    out.push_back(std::string(9000, '\n') + "needle\n" + std::string(300, '\n') + "needle");
    out.push_back("needle\nneedle\nx\nx\nx\nneedle\nx\nneedle\n");
    std::string lines;
    for (int i = 0; i < 400; ++i) {
        if (i % 37 == 5) lines += "a line long enough to span more than one vector before the needle at its end\n";
        else if (i % 37 == 7 || i % 37 == 9) lines += "nee dle needless need\xC3\xA9 noodle needle foo bar nee\n";
        else if (i % 11 == 0) lines += "report_error(9) REPORT_ERROR(95) needful colour\n";
        else lines += "plain " + std::to_string(i) + "\n";
    }
    out.push_back(lines);
    out.push_back(lines + "needle");
    return out;
}

std::vector<std::string> describe(const file_results& r) {
    std::vector<std::string> out{"status " + std::to_string(r.status), "matches " + std::to_string(r.match_count)};
    for (const result_line& l : r.lines) {
        std::string line = std::to_string(l.line) + ": " + utf32_to_utf8(l.text);
        for (const Region& g : l.regions) line += " [" + std::to_string(g.a) + "," + std::to_string(g.b) + ")";
        out.push_back(line);
    }
    return out;
}

std::u32string decoded(const std::string& bytes) {
    std::u32string text = decode_file_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
    int32_t state = 0;
    text.resize(size_t(normalise_line_endings(text.data(), text.data() + text.size(), state) - text.data()));
    return text;
}

TEST(FindInFilesPrefilter, LinesAndFilesItPassesByHoldNoMatch) {
    // Lines of every earlier search's results, handed back as the worker gets them back.
    result_line_pool pool;
    for (const pattern_case& p : patterns) {
        const std::u32string find = utf8_to_utf32(p.find);
        const search_matcher matcher(find, p.regex, p.case_sensitive, p.whole_word);
        const search_prefilter prefilter(find, p.regex, p.case_sensitive, p.whole_word);
        for (const std::string& t : all_texts()) {
            SCOPED_TRACE(std::string(p.find) + (p.case_sensitive ? "" : " (any case)") +
                         (p.whole_word ? " (words)" : "") + " in: " + t.substr(0, 200));
            const std::u32string text = decoded(t);
            for (int32_t context : {0, 1}) {
                file_results plain, filtered;
                const bool found = search_text(text, matcher, context, plain, nullptr);
                EXPECT_EQ(search_text(text, matcher, context, filtered, &prefilter), found);
                EXPECT_EQ(describe(filtered), describe(plain));
            }
            // Passed by whole: read as UTF-8 and without the required text.
            const std::string bytes = t;
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
            // Searched line by line from the bytes, decoding only what may match and its context.
            if (prefilter.within_lines() && utf8_text_offset(b, bytes.size()) == 0) {
                for (int32_t context : {0, 1, 2, 3}) {
                    file_results plain, from_bytes;
                    // The worker marks binary text before its search.
                    if (looks_binary(text)) plain.status = file_binary;
                    const bool found = search_text(text, matcher, context, plain, nullptr);
                    EXPECT_EQ(search_utf8_lines(b, bytes.size(), matcher, context, from_bytes, prefilter), found);
                    EXPECT_EQ(describe(from_bytes), describe(plain)) << "from the bytes, context " << context;
                    file_results pooled;
                    EXPECT_EQ(search_utf8_lines(b, bytes.size(), matcher, context, pooled, prefilter, &pool), found);
                    EXPECT_EQ(describe(pooled), describe(plain)) << "in lines handed back, context " << context;
                    pool.give(pooled.lines);
                }
            }
            if (!prefilter.bytes_may_match(b, bytes.size()) && utf8_text_offset(b, bytes.size()) >= 0) {
                file_results plain;
                EXPECT_FALSE(search_text(text, matcher, 0, plain, nullptr));
            }
        }
    }
}

TEST(FindInFilesPrefilter, ReadsOnlyWhatItKnowsForCertain) {
    struct expectation {
        pattern_case pattern;
        const char* required;  // empty: passes everything
        bool within_lines;
        bool at_start = false;  // every match starts with it
    };
    const expectation cases[] = {
        {{"needle", false, true, false}, "needle", true, true},
        {{"a\nb", false, true, false}, "a", false, true},
        {{"Kelvin", false, false, false}, "elvin", true},
        {{"colou?r", true, true, false}, "colo", true, true},
        {{"ab|cd", true, true, false}, "", true},
        {{"(?i)abc", true, true, false}, "", true},
        {{"x(abc)?y", true, true, false}, "x", true, true},
        {{"report_error\\(9[0-9]+\\)", true, true, false}, "report_error(9", true, true},
        {{"report_error\\(9[0-9]+\\)", true, true, true}, "report_error(9", true},  // in a group
        {{"^\\bneedle", true, true, false}, "needle", true, true},
        {{".needle", true, true, false}, "needle", true},
        {{"n?eedle", true, true, false}, "eedle", true},
        {{"ab+cdef", true, true, false}, "cdef", true},
        {{"abcd+ef", true, true, false}, "abcd", true, true},
        {{"ab|abc", true, true, false}, "", true},
        {{"(?:ab)cdef", true, true, false}, "cdef", true},
        {{"a{2}bc", true, true, false}, "bc", true},
        {{"foo\\s+bar", true, true, false}, "foo", false, true},
        {{"foo[^x]bar", true, true, false}, "foo", false, true},
        {{"need", false, true, true}, "need", true, true},
        {{"\\x41BC", true, true, false}, "", true},
        {{"(ab)+c", true, true, false}, "ab", true},
        {{"\\`needle", true, true, false}, "", true},
    };
    for (const expectation& e : cases) {
        SCOPED_TRACE(e.pattern.find);
        const search_prefilter f(utf8_to_utf32(e.pattern.find), e.pattern.regex, e.pattern.case_sensitive,
                                 e.pattern.whole_word);
        EXPECT_EQ(utf32_to_utf8(f.required()), e.required);
        if (f.active()) {
            EXPECT_EQ(f.within_lines(), e.within_lines);
        }
        EXPECT_EQ(f.matches_start_with_required(), e.at_start);
    }
}

TEST(FindInFilesPrefilter, FilesAreReadAsUtf8OnlyWhereTheSearchWouldReadThemSo) {
    struct file_case {
        std::string bytes;
        int64_t offset;
    };
    const file_case cases[] = {
        {"plain text\n", 0},
        {"", 0},
        {"\xEF\xBB\xBFwith a mark", 3},
        {"\xFF\xFEn\0e\0", -1},
        {std::string("a\0b\0c\0d\0", 8), -1},  // looks like UTF-16 without a mark
        {"caf\xE9 in Latin-1", -1},
        {"cut short \xC3", -1},
        {"\xC3\xA9t\xC3\xA9", 0},
    };
    for (const file_case& c : cases) {
        const auto* b = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(utf8_text_offset(b, c.bytes.size()), c.offset) << c.bytes;
        if (c.offset < 0) continue;
        const std::u32string text = decode_file_bytes(b, c.bytes.size(), 0);
        EXPECT_EQ(text, utf8_to_utf32(c.bytes.substr(size_t(c.offset)))) << c.bytes;
    }
    // Control characters seen in the bytes as in the decoded text, across the 16-byte steps.
    for (size_t at = 0; at < 40; ++at) {
        for (char control : {'\x00', '\x03', '\t', '\x0B', '\x1B', '\x1F'}) {
            std::string bytes(40, 'x');
            bytes[at] = control;
            bytes.replace(5, 2, "\xC3\xA9");
            const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
            EXPECT_EQ(bytes_look_binary(b, bytes.size()), looks_binary(decode_file_bytes(b, bytes.size(), 0)))
                << at << " " << int(control);
        }
    }
}

}  // namespace
