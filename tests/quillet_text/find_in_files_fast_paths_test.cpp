// The worker's fast paths (files passed by without the required text, lines searched from the
// bytes or as ranges of the text) against the search of each file's whole text: the same results
// text, matches, lines, context, error lines and summary, for bounds and look-arounds beside line
// starts and ends and for patterns the engine may refuse on its work limit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/utf.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_prefilter.h"
#include "quillet_text/find_in_files_search.h"
#include "support/temp_dir.h"
#include "tests/core/test_ui_queue.h"
#include "vantrel/text/line_endings.h"

namespace {

// Checks the search worker's shortcuts by running the same search twice, once through the worker
// and once over each file's whole text with no prefilter, and comparing the output as one string.
// The fixture files and the pattern table feed worker_text and whole_text, which both collect what
// a textual results handler emits and pump the test queue before reading it. A second group of
// expectations spells out exact results text, and a random test calls the search functions
// directly, comparing their results through described.
struct fixture_file {
    const char* name;
    std::string bytes;
};

std::vector<fixture_file> fixture() {
    // The first line matches (x+x+)+y at once, while the 16 x with no y after them make it try a
    // great many ways to split the run. The 5000 lines of 27 bytes bring the file to 135,021
    // bytes, so the costly line is a small part of a long text.
    std::string catastrophic = "xxy\n" + std::string(16, 'x') + "\n";
    for (int i = 0; i < 5000; ++i) catastrophic += "lorem ipsum dolor sit amet\n";
    // The test of bounds and limits takes the last two by their places, 4 and 5, so a new file
    // belongs after them.
    return {
        {"lf.txt", "x\n-\na-\nb\n-x-\nx-x\n #define A\n#define B\n"},
        {"crlf.txt", "x\r\n-\r\na-\r\nb\r\n-x-\r\nx-x\r\n #define A\r\n#define B\r\n"},
        {"no_final_line_end.txt", "-\nx-\nb -"},
        {"starts_with.txt", "-a\nb\n-"},
        {"catastrophic.txt", catastrophic},
        {"forty.txt", std::string(40, 'x') + "\n"},
    };
}

// The defaults are a case sensitive regex, so a row names only what differs: {"-", false} is plain
// text, {"X-", false, false} is plain text in any case.
struct pattern_case {
    const char* find;
    bool regex = true;
    bool case_sensitive = true;
    bool whole_word = false;
};

// Most rows turn on what stands beside a line end. In "x\n-\n" the "-" has a line end before it,
// so \B- and (?<=\n)- match there; a search of the line cut out of its text could answer
// otherwise. The rows of nested repeats are for the work limit.
const pattern_case patterns[] = {
    {"\\B-"},
    {"-\\B"},
    {"\\b-"},
    {"-\\b"},
    {"\\Bx"},
    {"x\\B"},
    {"\\<x"},
    {"x\\>"},
    {"\\B#define"},
    {"\\b#define"},
    {"(?<=\\n)-"},
    {"-(?=\\n)"},
    {"(?<![a-z])-"},
    {"-(?![a-z])"},
    {"(?<=x)-"},
    {"^-"},
    {"-$"},
    {"-", false},
    {"x", false, true, true},
    {"X-", false, false},
    {"(x+x+)+y"},
    {"(x+x+)+yz"},
    {"x+y"},
    {"\\B-+\\B"},
};

// The worker's results text for the files, read from the folder or taken as open buffers.
std::string worker_text(const pattern_case& p, int32_t context, const std::vector<std::string>& files,
                        const std::vector<fixture_file>* as_buffers, test_ui_queue& queue) {
    auto request = std::make_unique<search_request>();
    request->find_text = utf8_to_utf32(p.find);
    request->regex = p.regex;
    request->case_sensitive = p.case_sensitive;
    request->whole_word = p.whole_word;
    request->context_lines = context;
    request->files = files;
    // Buffers are paired with paths by index, so both lists must be in the same order. The text
    // goes in with its \r\n kept.
    if (as_buffers)
        for (size_t i = 0; i < files.size(); ++i)
            request->open_buffers[files[i]] = utf8_to_utf32((*as_buffers)[i].bytes);
    // Shared with the handler's callback, so the string lives as long as either side needs it.
    auto text = std::make_shared<std::u32string>();
    request->handler = new textual_results_handler(
        [text](const std::u32string& t, const std::vector<Region>&, search_request*) { *text += t; });
    run_search(std::move(request));
    // The results are read only after the pump, so that output waiting in the queue is in the
    // string.
    queue.pump();
    return utf32_to_utf8(*text);
}

// The same from the search of every file's whole text, as the plain algorithm runs it.
std::string whole_text(const pattern_case& p, int32_t context, const std::vector<std::string>& files,
                       const std::vector<fixture_file>& contents, test_ui_queue& queue) {
    // The handler is given this request's address, so it stays in scope until the last pump below.
    search_request request;
    request.find_text = utf8_to_utf32(p.find);
    request.regex = p.regex;
    request.case_sensitive = p.case_sensitive;
    request.whole_word = p.whole_word;
    request.context_lines = context;
    auto text = std::make_shared<std::u32string>();
    auto* handler = new textual_results_handler(
        [text](const std::u32string& t, const std::vector<Region>&, search_request*) { *text += t; });
    handler->search_begin(int32_t(files.size()), &request);
    const search_matcher matcher(request.find_text, p.regex, p.case_sensitive, p.whole_word);
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& bytes = contents[i].bytes;
        std::u32string t = decode_file_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
        file_results result;
        result.path = files[i];
        // Judged on the decoded text before its line ends are changed.
        if (looks_binary(t)) result.status = file_binary;
        // Starts at 0 for each file, so nothing is carried over from the end of the file before.
        int32_t state = 0;
        // The line ends are rewritten in place and the new end is returned; the resize cuts off
        // what is left behind it.
        t.resize(size_t(normalise_line_endings(t.data(), t.data() + t.size(), state) - t.data()));
        // The null prefilter turns the shortcuts off, which makes this the reference. The handler
        // hears only of files for which search_text returns true.
        if (search_text(t, matcher, context, result, nullptr)) handler->search_file_results(&result);
        queue.pump();
    }
    handler->search_finished();
    queue.pump();
    return utf32_to_utf8(*text);
}

TEST(FindInFilesFastPaths, GiveTheResultsOfTheWholeTextSearch) {
    support::temp_dir dir;
    scoped_test_ui_queue queue;
    const std::vector<fixture_file> files = fixture();
    std::vector<std::string> paths;
    for (const fixture_file& f : files) {
        // The files are written for the open buffer runs too, which use the same paths as keys.
        support::temp_dir::write(dir / f.name, f.bytes);
        paths.push_back(dir / f.name);
    }
    for (const pattern_case& p : patterns) {
        for (int32_t context : {0, 2}) {
            SCOPED_TRACE(std::string(p.find) + (p.regex ? "" : " (text)") + (p.case_sensitive ? "" : " (any case)") +
                         (p.whole_word ? " (words)" : "") + ", context " + std::to_string(context));
            // Worked out once, then compared with both ways of giving the worker its text, so a
            // difference shows which of the two strayed.
            const std::string expected = whole_text(p, context, paths, files, queue);
            EXPECT_EQ(worker_text(p, context, paths, nullptr, queue), expected) << "read from the folder";
            EXPECT_EQ(worker_text(p, context, paths, &files, queue), expected) << "as open buffers";
        }
    }
}

// The cases that the whole text search answers in its own way, spelled out.
TEST(FindInFilesFastPaths, BoundsSeeTheLineEndsAndLimitsFollowTheWholeText) {
    support::temp_dir dir;
    scoped_test_ui_queue queue;
    support::temp_dir::write(dir / "a.txt", "x\n-\n");
    support::temp_dir::write(dir / "b.txt", "a-\nb");
    support::temp_dir::write(dir / "c.txt", "a-\r\nb");
    EXPECT_EQ(worker_text({"\\B-"}, 0, {dir / "a.txt"}, nullptr, queue),
              "Searching 1 file for \"\\B-\" (regex, case sensitive)\n\n" + dir / "a.txt" +
                  ":\n    2: -\n\n1 match in 1 file\n");
    for (const char* name : {"b.txt", "c.txt"})
        EXPECT_EQ(worker_text({"-\\B"}, 0, {dir / name}, nullptr, queue),
                  "Searching 1 file for \"-\\B\" (regex, case sensitive)\n\n" + dir / name +
                      ":\n    1: a-\n\n1 match in 1 file\n");

    const std::vector<fixture_file> all = fixture();
    support::temp_dir::write(dir / "catastrophic.txt", all[4].bytes);
    support::temp_dir::write(dir / "forty.txt", all[5].bytes);
    EXPECT_EQ(worker_text({"(x+x+)+y"}, 0, {dir / "catastrophic.txt"}, nullptr, queue),
              "Searching 1 file for \"(x+x+)+y\" (regex, case sensitive)\n\n" + dir / "catastrophic.txt" +
                  ":\n    1: xxy\n\n1 match in 1 file\n");
    // Here the 40 x are nearly the whole file, and the limit is met. The error takes the place of
    // result lines, and the summary is a bare "0 matches" with no line end.
    EXPECT_EQ(worker_text({"(x+x+)+yz"}, 0, {dir / "forty.txt"}, nullptr, queue),
              "Searching 1 file for \"(x+x+)+yz\" (regex, case sensitive)\n\n" + dir / "forty.txt" +
                  ":\n    ERROR: Regex complexity too high searching file\n\n0 matches");
    // Each line alone stays within the limit, the three together, searched as one, do not.
    std::string pairs;
    // Each line is 14,000 characters with 7000 places to start and no "c", so .* runs to the
    // line's end from each start, about 49 million characters a line and 147 million for three.
    // The last line, "abc", would match, yet the expected result is the error with 0 matches.
    for (int i = 0; i < 7000; ++i) pairs += "ab";
    support::temp_dir::write(dir / "long.txt", pairs + "\n" + pairs + "\n" + pairs + "\nabc\n");
    EXPECT_EQ(worker_text({"ab.*c"}, 0, {dir / "long.txt"}, nullptr, queue),
              "Searching 1 file for \"ab.*c\" (regex, case sensitive)\n\n" + dir / "long.txt" +
                  ":\n    ERROR: Regex complexity too high searching file\n\n0 matches");
}

// Puts status, count, lines and regions in one string, so a single comparison covers them all. An
// unreported result reads the same whatever r holds.
std::string described(bool reported, const file_results& r) {
    if (!reported) return "not reported";
    std::string out = "status " + std::to_string(r.status) + ", matches " + std::to_string(r.match_count) + "\n";
    for (const result_line& l : r.lines) {
        out += std::to_string(l.line) + ": " + utf32_to_utf8(l.text);
        for (const Region& g : l.regions) out += " [" + std::to_string(g.a) + "," + std::to_string(g.b) + ")";
        out += "\n";
    }
    return out;
}

// Patterns of repeats, groups, classes and bounds over texts with long lines of few letters,
// where tries cost the most: each shortcut the prefilter allows gives the whole text's results
// (its errors included).
TEST(FindInFilesFastPaths, RandomPatternsOverLongLinesGiveTheWholeTextsResults) {
    // The fixed seed and the plain remainder in pick give the same cases with any standard
    // library, which the distributions would not. One more or one fewer call of pick changes every
    // case after it.
    std::mt19937 rng(2027);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    const char* const atoms[] = {"a", "b", "x", "-", "[ab]", "[0-9]", ".", "\\w", "\\b", "\\B", "^", "$", "\\<", "\\>"};
    // Three of the eight are empty, so many atoms stand without a repeat.
    const char* const quantifiers[] = {"", "", "", "+", "*", "?", "{1,3}", "+?"};
    // A std::function because it calls itself. One atom in five becomes a group of one to three
    // alternatives with one to three atoms each; at depth 2 no group is made, so groups nest at
    // most two deep and the recursion ends.
    std::function<std::string(int)> atom = [&](int depth) {
        std::string a;
        if (depth < 2 && pick(5) == 0) {
            a = "(";
            for (size_t i = 0, n = 1 + pick(3); i < n; ++i) {
                if (i) a += "|";
                for (size_t j = 0, m = 1 + pick(3); j < m; ++j) a += atom(depth + 1);
            }
            a += ")";
        } else {
            a = atoms[pick(std::size(atoms))];
        }
        return a + quantifiers[pick(std::size(quantifiers))];
    };
    int shortcuts = 0;
    for (int i = 0; i < 300; ++i) {
        // Half the patterns start with the fixed text "ab", something a prefilter can look for in
        // the bytes.
        std::string pattern = pick(2) ? "ab" : "";
        for (size_t k = 0, n = 1 + pick(4); k < n; ++k) pattern += atom(0);
        const std::u32string find = utf8_to_utf32(pattern);
        std::unique_ptr<search_matcher> matcher;
        try {
            matcher = std::make_unique<search_matcher>(find, true, true, false);
        } catch (const std::exception&) {
            // Random pieces can form a pattern the engine refuses, such as a repeat on a bound; it
            // is dropped, so fewer than 300 may be tried.
            continue;
        }
        // Built from the same text and options as the matcher, since its answers have to hold for
        // that very pattern.
        const search_prefilter prefilter(find, true, true, false);
        for (int t = 0; t < 4; ++t) {
            std::string bytes;
            for (size_t l = 0, lines = 1 + pick(12); l < lines; ++l) {
                // One line in four has 100 to 599 characters, the others 0 to 39, so empty lines
                // and empty texts occur too.
                const size_t length = pick(4) == 0 ? 100 + pick(500) : pick(40);
                // 0 gives a run of "a", 1 gives "abab", and 2 and 3 draw from six characters, so
                // half the lines are the repetitive kind that makes a pattern retry most.
                const size_t mode = pick(4);
                for (size_t c = 0; c < length; ++c)
                    bytes += mode == 0 ? 'a' : mode == 1 ? "ab"[c % 2] : "abx-0 "[pick(6)];
                // The last line goes without its line end half the time, to try matches at the
                // very end of the text.
                if (l + 1 < lines || pick(2)) bytes += '\n';
            }
            const std::u32string text = utf8_to_utf32(bytes);
            SCOPED_TRACE(pattern + " over " + bytes.substr(0, 120));
            for (int32_t context : {0, 2}) {
                file_results plain, fast;
                // described takes the results by reference and reads them in its body, after
                // search_text has filled them, so the order in which the two arguments are
                // evaluated does not matter.
                const std::string expected = described(search_text(text, *matcher, context, plain, nullptr), plain);
                EXPECT_EQ(described(search_text(text, *matcher, context, fast, &prefilter), fast), expected);
                // The line search over bytes is held to the same results only where the prefilter
                // says matches stay within lines.
                if (prefilter.within_lines()) {
                    file_results lines;
                    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
                    EXPECT_EQ(described(search_utf8_lines(b, bytes.size(), *matcher, context, lines, prefilter), lines),
                              expected);
                }
                // Passing a file by is right only if the whole text search reports nothing at all;
                // a reported error would fail here just as a match would.
                if (prefilter.active() && prefilter.exact_for(bytes.size()) &&
                    !prefilter.bytes_may_match(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
                    EXPECT_EQ(expected, "not reported") << "passed by";
                    ++shortcuts;
                }
            }
        }
    }
    // Keeps the test from passing with the shortcut hardly used. A text passed by counts once for
    // each of the two contexts, so at least 26 such texts are needed.
    EXPECT_GT(shortcuts, 50);
}

}  // namespace
