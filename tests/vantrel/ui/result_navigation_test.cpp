/*
 * Tests how a line of build output is turned into a path, line and column to open. Two regular
 * expressions and a base folder, taken from the view's settings, decide what counts as a result.
 * find_result handles one row, while the control's find_all_results and next_result go through the
 * whole text. The fixture records what each of them opens, logs and puts in the status. A
 * generated log at the end checks that the search through the whole text agrees with the one by
 * row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/recording_listener.h"
#include "text_control_fixture.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/result_navigation.h"

// Stands outside the unnamed namespace, so that GoogleTest can find it by the argument's type and
// print path:line:column when a comparison fails.
void PrintTo(const text_result& r, std::ostream* os) { *os << r.path << ":" << r.line << ":" << r.column; }

namespace {

// Build output: a file line names the file (and maybe a line and column); an indented line
// gives a line and column below its file.
const char* const kFileRegex = R"(^(\S+\.cpp)(?: (\d+):(\d+))?(?: - (.*))?$)";
// Groups 1 to 3 are line, column and an optional word that becomes the status text: "12:4 first"
// gives 12, 4 and "first". It is not anchored, so it also matches a file line that carries its own
// location.
const char* const kLineRegex = R"((\d+):(\d+)(?: (\w+))?)";

struct result_navigation_test : ::testing::Test {
    result_navigation_test() {
        // A headless manager: errors reach the log without a dialog, and status texts are still
        // stored for status() to read.
        NotificationManager::setInstance(new NotificationManager(true));
        add_log_listener(&log);
        f.control->result_callback = [this](const std::string& path, int32_t line, int32_t column) {
            opened.push_back({path, line, column});
        };
        set(kFileRegex, kLineRegex, "/work/project");
    }
    ~result_navigation_test() override {
        // The flag is global, so leaving it on would make later tests log as well. The listener
        // below is a member and has to be removed before it is destroyed.
        result_regex_logging = false;
        remove_log_listener(&log);
        NotificationManager::destroyInstance();
    }

    void set(const char* file_regex, const char* line_regex, const char* base) {
        settings& s = *f.control->view()->viewSettings();
        s.set("result_file_regex", value(file_regex));
        s.set("result_line_regex", value(line_regex));
        s.set("result_base_dir", value(base));
    }
    // Replaces the earlier text and puts the caret at the start, the place from which
    // next_result(true) begins its search.
    void set_text(const std::u32string& text) {
        f.buffer->clear(false);
        f.set_text(text);
        f.select({Region(0, 0)});
    }
    // find_result on a row, and what it opened (a path of "-" when nothing).
    text_result at_row(int32_t row) {
        // "-" marks that the callback was not called. The check below ties the two signals
        // together: find_result returns true exactly when it called back.
        text_result got{"-", 0, 0};
        const bool found = find_result(f.control->view(), f.buffer->textPoint(row, 0),
                                       [&](const std::string& p, int32_t l, int32_t c) {
                                           got = {p, l, c};
                                       });
        EXPECT_EQ(found, got.path != "-") << row;
        return got;
    }
    std::string status() { return NotificationManager::instance()->status(); }

    text_control_fixture f;
    recording_listener log;
    std::vector<text_result> opened;
};

TEST_F(result_navigation_test, ResultPathsTakeRelativeNamesInTheBaseFolder) {
    EXPECT_EQ(result_path("/work/project", "src/a.cpp"), "/work/project/src/a.cpp");
    // The ".." is resolved in the text of the path: /work/project/../b.cpp becomes /work/b.cpp.
    EXPECT_EQ(result_path("/work/project", "../b.cpp"), "/work/b.cpp");
    EXPECT_EQ(result_path("/work/project", "/abs/c.cpp"), "/abs/c.cpp");
    EXPECT_EQ(result_path("/work/project", "<untitled 1>"), "<untitled 1>");
    // Without a base folder the name stays as given rather than moving to the root.
    EXPECT_EQ(result_path("", "src/a.cpp"), "src/a.cpp");
}

TEST_F(result_navigation_test, LinesFindTheirFileOnTheLineOrTheNearestLineAbove) {
    // Rows count from 0. Row 4 looks up past the noise to the file in row 1, and row 6 stops at
    // the nearer one in row 5. In rows 0 and 7 the status is set although nothing opens, so it
    // depends on the match alone.
    set_text(U"  4:1 orphan\n"
             U"src/a.cpp\n"
             U"  12:4 first\n"
             U"noise\n"
             U"  20:0\n"
             U"/abs/b.cpp 3:9 - bad thing\n"
             U"  7:2 third\n"
             U"  0:5 zero\n"
             U"<untitled>.cpp\n"
             U"  2:2\n");
    // Texts as plain pointers: GCC 12 takes a table of strings inside aggregates for uninitialised.
    const struct {
        int32_t row;
        const char* path;
        int32_t line, column;
        const char* status;
    } cases[] = {
        {0, "-", 0, 0, "orphan"},  // no file line above
        {1, "/work/project/src/a.cpp", 0, 0, ""},
        {2, "/work/project/src/a.cpp", 12, 4, "first"},
        {3, "-", 0, 0, ""},
        {4, "/work/project/src/a.cpp", 20, 0, ""},
        {5, "/abs/b.cpp", 3, 9, "bad thing"},
        {6, "/abs/b.cpp", 7, 2, "third"},
        {7, "-", 0, 0, "zero"},  // line 0 opens nothing
        {8, "<untitled>.cpp", 0, 0, ""},
        {9, "<untitled>.cpp", 2, 2, ""},
    };
    for (const auto& c : cases) {
        // Rows without a text leave the status as it was, so row 1 would otherwise still show
        // "orphan" from row 0.
        NotificationManager::instance()->clearStatus();
        EXPECT_EQ(at_row(c.row), (text_result{c.path, c.line, c.column})) << c.row;
        EXPECT_EQ(status(), c.status) << c.row;
    }
}

TEST_F(result_navigation_test, NamesInAngleBracketsAreUsedUnchanged) {
    set(R"(^(<[^>]*>|\S+):(\d+)$)", "", "/work/project");
    // The first alternative admits names with a space inside the brackets. The expression has no
    // column group, so the column is 0.
    set_text(U"<untitled 1>:3\nrel.txt:4\n");
    EXPECT_EQ(at_row(0), (text_result{"<untitled 1>", 3, 0}));
    EXPECT_EQ(at_row(1), (text_result{"/work/project/rel.txt", 4, 0}));
    // Without a line expression a line must name its own file.
    set_text(U"<untitled 1>:3\n  5\n");
    EXPECT_EQ(at_row(1), (text_result{"-", 0, 0}));
}

TEST_F(result_navigation_test, WithoutAFileExpressionNothingIsFoundAndTheLogSaysWhy) {
    set("", kLineRegex, "/work/project");
    set_text(U"a.cpp 1:1\n");
    EXPECT_EQ(at_row(0).path, "-");
    EXPECT_TRUE(log.lines.empty());
    // The same lookup as before. The reason for finding nothing is logged just while this flag is
    // on.
    result_regex_logging = true;
    EXPECT_EQ(at_row(0).path, "-");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "no result_file_regex");
    EXPECT_EQ(log.lines[0].function, "find_result");
    std::vector<text_result> all;
    f.control->find_all_results(all);
    EXPECT_TRUE(all.empty());
    EXPECT_FALSE(f.control->next_result(true));
}

TEST_F(result_navigation_test, LoggingNamesWhatWasFound) {
    result_regex_logging = true;
    set_text(U"src/a.cpp 2:3\n  5:6\n");
    // The first row has its own location and is logged in brackets. The second gets its file from
    // the row above and uses the other wording.
    at_row(0);
    at_row(1);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "found result file, line, col of [src/a.cpp], [2], [3] full path: "
                               "/work/project/src/a.cpp",
                               "found result file: src/a.cpp line: 5 col: 6 full path: /work/project/src/a.cpp"}));
}

TEST_F(result_navigation_test, ABadExpressionIsLoggedAndFindsNothing) {
    set("(", kLineRegex, "");
    set_text(U"a.cpp\n  1:2\n");
    EXPECT_EQ(at_row(1).path, "-");
    EXPECT_FALSE(log.lines.empty());
    log.lines.clear();

    set(kFileRegex, "(", "");
    std::vector<text_result> all;
    f.control->find_all_results(all);
    EXPECT_TRUE(all.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].function, "vantrel_text_control::find_all_results");
    // The beginning and the end are compared, and the regex library's own wording between them is
    // left open.
    EXPECT_EQ(log.lines[0].text.rfind("error: ", 0), 0u) << log.lines[0].text;
    const std::string tail = " from setting result_line_regex.";
    EXPECT_EQ(log.lines[0].text.substr(log.lines[0].text.size() - tail.size()), tail);
}

TEST_F(result_navigation_test, NextResultStepsThroughResultLinesWithoutWrapping) {
    set_text(U"src/a.cpp\n"
             U"  12:4 first\n"
             U"noise\n"
             U"  20:1\n"
             U"b.cpp\n"
             U"  7:2 third\n");
    // Matches of the line expression are the stops, so the bare file lines "src/a.cpp" and "b.cpp"
    // are passed over and serve to name the file.
    EXPECT_TRUE(f.control->next_result(true));
    EXPECT_TRUE(f.control->next_result(true));
    EXPECT_TRUE(f.control->next_result(true));
    EXPECT_EQ(opened, (std::vector<text_result>{{"/work/project/src/a.cpp", 12, 4},
                                                {"/work/project/src/a.cpp", 20, 1},
                                                {"/work/project/b.cpp", 7, 2}}));
    // Copied, because the next call could change the selection it is compared with.
    const std::vector<Region> last(f.control->view()->sel().begin(), f.control->view()->sel().end());
    EXPECT_FALSE(f.control->next_result(true));
    EXPECT_EQ(status(), "No more results");
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(f.control->view()->sel()[0].a, last[0].a);

    EXPECT_TRUE(f.control->next_result(false));
    EXPECT_EQ(opened.back(), (text_result{"/work/project/src/a.cpp", 20, 1}));
}

TEST_F(result_navigation_test, FindAllResultsDropsRepeatsOfTheSameResult) {
    // A result is compared with the one before it, not with the whole list. The second 3:1 is
    // dropped, the one after 4:1 is kept, and the last row repeats that one and is dropped. The
    // bare file line in row 0 adds nothing.
    set_text(U"a.cpp\n  3:1 x\n  3:1 y\n  4:1\n  3:1\na.cpp 3:1\n");
    std::vector<text_result> all;
    f.control->find_all_results(all);
    EXPECT_EQ(all, (std::vector<text_result>{
                       {"/work/project/a.cpp", 3, 1}, {"/work/project/a.cpp", 4, 1}, {"/work/project/a.cpp", 3, 1}}));
}

// A generated build log: file lines (some with their own location), result lines below them,
// repeats, lines with two locations, zero lines, noise and results before any file line.
struct generated_output {
    std::u32string text;
    std::vector<int32_t> rows_with_locations;  // rows where kLineRegex matches
};

generated_output generate(uint32_t seed, int32_t lines) {
    // The C++ standard fixes this generator's output, and taking remainders avoids the library's
    // distributions, whose results may differ between implementations. A seed therefore gives the
    // same text everywhere.
    std::mt19937 random(seed);
    generated_output out;
    std::string text;
    for (int32_t row = 0; row < lines; ++row) {
        // n is drawn before m. Changing the order or number of draws changes the text for each
        // seed.
        const std::string n = std::to_string(random() % 50), m = std::to_string(random() % 9);
        std::string line;
        bool location = true;
        switch (random() % 8) {
        case 0:
            line = "dir" + m + "/f" + n + ".cpp";
            location = false;
            break;
        case 1: line = "/abs/g" + n + ".cpp " + n + ":" + m + " - in file"; break;
        case 2:
            line = "noise line " + n;
            location = false;
            break;
        case 3: line = "  0:" + m + " zero"; break;
        // Two locations in one line, such as "  12:3 a 3:12", check that both searches settle on
        // the same one.
        case 4: line = "  " + n + ":" + m + " a " + m + ":" + n; break;
        case 5: line = "  7:7 repeated"; break;
        default: line = "  " + n + ":" + m + " warning"; break;
        }
        text += line + "\n";
        // Has to agree with kLineRegex: a form added above that contains digits, a colon and
        // digits must leave location true, or the expected list will miss its rows.
        if (location) out.rows_with_locations.push_back(row);
    }
    out.text = utf8_to_utf32(text);
    return out;
}

TEST_F(result_navigation_test, FindAllResultsAgreesWithFindResultOnEveryLine) {
    for (const bool with_line_regex : {true, false}) {
        set(kFileRegex, with_line_regex ? kLineRegex : "", "/work/project");
        for (uint32_t seed : {1u, 2u, 3u}) {
            const generated_output g = generate(seed, 600);
            set_text(g.text);
            std::vector<text_result> expected;
            int32_t rows = f.buffer->lineCount();
            for (int32_t row = 0; row < rows; ++row) {
                // With a line expression, bare file lines are no stops although at_row would open
                // them, so the generator's list decides. Without one, the file expression does the
                // searching and a row counts if at_row finds something.
                const bool in_pattern =
                    with_line_regex ? std::count(g.rows_with_locations.begin(), g.rows_with_locations.end(), row) > 0
                                    : at_row(row).path != "-";
                if (!in_pattern) continue;
                const text_result r = at_row(row);
                // Repeats are dropped against the last entry, the same rule that find_all_results
                // follows.
                if (r.path != "-" && (expected.empty() || !(expected.back() == r))) expected.push_back(r);
            }
            // Keeps two empty or very short lists from passing as agreement.
            ASSERT_GT(expected.size(), 100u);
            std::vector<text_result> all;
            f.control->find_all_results(all);
            EXPECT_EQ(all, expected) << seed << " " << with_line_regex;
        }
    }
}

}  // namespace
