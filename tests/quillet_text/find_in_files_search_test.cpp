// The find in files worker and its results text over a real folder: line endings, UTF-16 with a
// byte order mark, binary, empty and oversized files, a symbolic link loop, context lines and the
// header and summary forms.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/utf.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_search.h"
#include "support/temp_dir.h"
#include "tests/core/test_ui_queue.h"
#include "vantrel/text/util/utf32_regex.h"

namespace {

// The text a textual handler writes, in order, with its regions as "start-end" of the whole text.
struct collected_output {
    std::u32string text;
    std::vector<std::string> regions;
    std::vector<std::string> calls;
};

class FindInFilesSearch : public ::testing::Test {
protected:
    // Bytes go to disk as given, so a test decides line ends, marks and zero bytes itself.
    void write(const std::string& name, const std::string& bytes) { support::temp_dir::write(dir / name, bytes); }

    // The request holds its handler as a bare pointer. A test that wants another one has to delete
    // this one before it assigns, or it leaks.
    std::unique_ptr<search_request> request_for(const std::string& find, std::vector<std::string> roots) {
        auto request = std::make_unique<search_request>();
        request->find_text = utf8_to_utf32(find);
        request->roots = std::move(roots);
        auto* out = &output;
        request->handler = new textual_results_handler(
            [out](const std::u32string& text, const std::vector<Region>& regions, search_request*) {
                // Regions count from the start of the piece they arrive with, so the length
                // gathered so far is added, and it must be read before the piece is appended. With
                // 30 characters already there, a region 4-10 is kept as 34-40.
                const int64_t at = int64_t(out->text.size());
                for (const Region& r : regions)
                    out->regions.push_back(std::to_string(r.a + at) + "-" + std::to_string(r.b + at));
                out->text += text;
            });
        return request;
    }

    // The search has queued its reports by the time run_search returns, but the handler hears them
    // only when the queue is pumped; without the pump the text would be empty. The text returned
    // is everything gathered since output was last reset, not just this run's share.
    std::string run(std::unique_ptr<search_request> request) {
        run_search(std::move(request));
        queue.pump();
        return utf32_to_utf8(output.text);
    }

    support::temp_dir dir;
    scoped_test_ui_queue queue;
    collected_output output;
};

// Seven files are counted, empty.txt among them although it gets no entry. The seven matches are
// one each in a.txt, Crlf.txt and utf16.txt, two in sub/deep.txt and two in bin.dat, which is
// counted but shows no lines. Paths are sorted ignoring case, which puts Crlf.txt after bin.dat.
TEST_F(FindInFilesSearch, AFolderGivesTheGoldenResultsForEveryKindOfFile) {
    write("a.txt", "alpha\nneedle one\nbeta\n");
    write("Crlf.txt", "x\r\nneedle\r\ny\r\n");
    write("utf16.txt", std::string("\xFF\xFE", 2) + std::string("h\0\xE9\0 \0n\0e\0e\0d\0l\0e\0\n\0", 20));
    // Without the length of 13 the file would end before its zero byte, leaving a text file with
    // one match instead of a binary one with two.
    write("bin.dat", std::string("needle\0needle", 13));
    write("empty.txt", "");
    std::filesystem::create_directory(dir / "sub");
    write("sub/deep.txt", "no\nneedle needle\n");
    // The target ".." is resolved from sub, so the link leads back to the searched folder.
    // Following it would list every file again and raise the count of seven.
    std::filesystem::create_directory_symlink("..", dir / "sub/loop");
    // Sparse: one byte over the limit costs no disk.
    const int fd = ::open((dir / "big.txt").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(find_in_files_size_limit + 1)), 0);
    ::close(fd);

    const std::string d = dir.path();
    EXPECT_EQ(run(request_for("needle", {d})),
              "Searching 7 files for \"needle\"\n\n" +                 //
                  d + "/a.txt:\n    2: needle one\n\n" +               //
                  d + "/big.txt:\n    File too large, skipping\n\n" +  //
                  d + "/bin.dat:\n    <binary>\n\n" +                  //
                  d + "/Crlf.txt:\n    2: needle\n\n" +                //
                  d + "/sub/deep.txt:\n    2: needle needle\n\n" +     //
                  d + "/utf16.txt:\n    1: h\xC3\xA9 needle\n\n" +     //
                  "7 matches across 5 files\n");
    // The regions cover the matches and nothing of the line numbers.
    const std::u32string& t = output.text;
    // Five regions for seven matches: the two in bin.dat have no line to mark.
    ASSERT_EQ(output.regions.size(), 5u);
    for (const std::string& r : output.regions) {
        const size_t dash = r.find('-');
        const size_t a = std::stoul(r.substr(0, dash)), b = std::stoul(r.substr(dash + 1));
        EXPECT_EQ(utf32_to_utf8(t.substr(a, b - a)), "needle") << r;
    }
}

TEST_F(FindInFilesSearch, ContextLinesAndGapLinesFollowTheLineNumbers) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += (i == 2 || i == 9 ? "hit " : "line ") + std::to_string(i) + "\n";
    write("ctx.txt", text);
    auto request = request_for("hit", {dir / "ctx.txt"});
    request->context_lines = 2;
    EXPECT_EQ(run(std::move(request)), "Searching 1 file for \"hit\"\n\n" + dir / "ctx.txt" +
                                           ":\n"
                                           "    1  line 1\n"
                                           "    2: hit 2\n"
                                           "    3  line 3\n"
                                           "    4  line 4\n"
                                           "    .\n"
                                           "    7  line 7\n"
                                           "    8  line 8\n"
                                           "    9: hit 9\n"
                                           "   10  line 10\n"
                                           "   11  line 11\n"
                                           "\n"
                                           "2 matches in 1 file\n");
}

// Each file holds its own path, so text read from the wrong folder shows up at once. The folders
// "a", "ab" and "a/b" share a beginning, which would mislead a comparison by prefix alone. Files
// named one by one keep the order of the request, and a/x.txt, named twice, is searched and
// counted twice.
TEST_F(FindInFilesSearch, FilesOfTheSameNameAreEachReadFromTheirOwnFolder) {
    for (const char* folder : {"a", "ab", "a/b", "b"}) std::filesystem::create_directories(dir / folder);
    for (const char* name : {"a/x.txt", "ab/x.txt", "a/b/x.txt", "b/x.txt", "x.txt", "a/y.txt"})
        write(name, std::string("needle in ") + name + "\n");
    auto request = request_for("needle", {dir / "a/x.txt", dir / "ab/x.txt", dir / "a/b/x.txt", dir / "a/y.txt",
                                          dir / "x.txt", dir / "b/x.txt", dir / "a/gone.txt", dir / "a/x.txt"});
    std::string expected = "Searching 8 files for \"needle\"\n\n";
    for (const char* name : {"a/x.txt", "ab/x.txt", "a/b/x.txt", "a/y.txt", "x.txt", "b/x.txt"})
        expected += dir / name + ":\n    1: needle in " + name + "\n\n";
    // The missing file keeps its place and counts among the 8 files searched, but not among the 7
    // with matches.
    expected += dir / "a/gone.txt" + ":\n    ERROR: Unable to open file\n\n";
    expected += dir / "a/x.txt" + ":\n    1: needle in a/x.txt\n\n7 matches across 7 files\n";
    EXPECT_EQ(run(std::move(request)), expected);
}

// Files are read one after another into the same memory: a shorter or empty file after a long
// one is searched in its own bytes only, never in what the long one left behind it.
TEST_F(FindInFilesSearch, AFileReadAfterALongerOneIsSearchedInItsOwnBytesOnly) {
    const std::string filler(5000, 'x');
    write("long.txt", filler + "\nthe needle at the end\n");
    write("short.txt", "short\n");
    write("empty.txt", "");
    write("crlf.txt", filler + "\r\nneedle\r\n");
    write("short2.txt", "needless\r\n");
    // Each long file is followed by shorter ones without its match. If old bytes were searched,
    // short.txt or empty.txt would gain an entry for a needle left by long.txt, and the last
    // short.txt, 6 bytes after the 10 of short2.txt, would show the end of "needless".
    auto request = request_for("needle", {dir / "long.txt", dir / "short.txt", dir / "empty.txt", dir / "crlf.txt",
                                          dir / "short2.txt", dir / "short.txt"});
    EXPECT_EQ(run(std::move(request)), "Searching 6 files for \"needle\"\n\n" + dir / "long.txt" +
                                           ":\n    2: the needle at the end\n\n" + dir / "crlf.txt" +
                                           ":\n    2: needle\n\n" + dir / "short2.txt" +
                                           ":\n    1: needless\n\n3 matches across 3 files\n");
}

// Line numbers are set to the right in five columns, with at least one space before them, so 10000
// takes a sixth. The gap line has as many dots as the number of the line before it has digits: one
// after 8, three after 124 and four after 4568, even though 10000 follows.
TEST_F(FindInFilesSearch, LineNumbersOfEveryWidthAndTheirGapDots) {
    std::string text;
    for (int i = 1; i <= 10002; ++i)
        text += (i == 7 || i == 123 || i == 4567 || i == 10001 ? "hit" : "-") + std::string("\n");
    write("long.txt", text);
    auto request = request_for("hit", {dir / "long.txt"});
    request->context_lines = 1;
    EXPECT_EQ(run(std::move(request)), "Searching 1 file for \"hit\"\n\n" + dir / "long.txt" +
                                           ":\n"
                                           "    6  -\n    7: hit\n    8  -\n"
                                           "    .\n"
                                           "  122  -\n  123: hit\n  124  -\n"
                                           "  ...\n"
                                           " 4566  -\n 4567: hit\n 4568  -\n"
                                           " ....\n"
                                           " 10000  -\n 10001: hit\n 10002  -\n"
                                           "\n"
                                           "4 matches in 1 file\n");
}

TEST_F(FindInFilesSearch, MissingFilesBadPatternsAndNoFilesReportPlainly) {
    EXPECT_EQ(run(request_for("x", {dir / "gone.txt"})),
              "Searching 1 file for \"x\"\n\n" + dir / "gone.txt" + ":\n    ERROR: Unable to open file\n\n0 matches");
    // run returns all the text gathered, so it is emptied before the next search.
    output = {};
    write("a.txt", "a(b\n");
    // The group in "a(" is never closed, so as a regular expression it cannot be compiled. The
    // search still writes its header and summary, with the error between them.
    auto request = request_for("a(", {dir / "a.txt"});
    request->regex = true;
    const std::string text = run(std::move(request));
    // Only the start, the end and the tail of the error line are compared, so the wording of the
    // error itself is left open. The last 9 characters are exactly "0 matches", which shows that
    // no line end follows a summary without matches.
    EXPECT_EQ(text.rfind("Searching 1 file for \"a(\" (regex)\n\n", 0), 0u) << text;
    EXPECT_NE(text.find(" in regular expression a(\n\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 9), "0 matches");
    output = {};
    EXPECT_EQ(run(request_for("x", {})), "Searching 0 files for \"x\"\n\n0 matches");
}

TEST_F(FindInFilesSearch, OpenBuffersAreSearchedFromTheirSnapshotNeverFromDisk) {
    // The text on disk lacks "typed", so a search that read the file instead of the buffer would
    // lose this match.
    write("a.txt", "on disk\n");
    auto request = request_for("typed", {});
    // The files are named directly, without roots, and each name is also the key of its buffer.
    // "<untitled 7>" has no file at all, so its text can come only from there.
    request->files = {dir / "a.txt", "<untitled 7>"};
    request->open_buffers[dir / "a.txt"] = U"typed but unsaved\n";
    request->open_buffers["<untitled 7>"] = U"typed\n";
    EXPECT_EQ(run(std::move(request)), "Searching 2 files for \"typed\"\n\n" + dir / "a.txt" +
                                           ":\n    1: typed but unsaved\n\n<untitled 7>:\n    1: typed\n\n"
                                           "2 matches across 2 files\n");
}

TEST_F(FindInFilesSearch, ACancelledSearchReportsNothingMore) {
    write("a.txt", "needle\n");
    auto request = request_for("needle", {dir.path()});
    // The flag is set before the search starts, so the result does not hang on timing: not even
    // the header may be written.
    request->cancel->cancelled = true;
    EXPECT_EQ(run(std::move(request)), "");
}

// A handler that runs the UI queue inside its last call (as one asking a question does) and keeps
// using itself afterwards; it counts its own end.
class looping_handler : public search_result_handler {
public:
    looping_handler(test_ui_queue& queue, std::vector<std::string>& calls) : queue_(queue), calls_(calls) {}
    ~looping_handler() override { calls_.push_back("destroyed"); }
    void search_begin(int32_t, search_request*) override { calls_.push_back("begin"); }
    void search_file_results(file_results* result) override { paths_.push_back(result->path); }
    void search_finished() override {
        // The handler takes ownership of itself in its last call and is deleted when this scope
        // ends. The pump may release the request meanwhile, yet calls_ and paths_ are used after
        // it, so the request must not delete the handler as well.
        std::unique_ptr<looping_handler> self(this);
        queue_.pump();
        calls_.push_back("finished " + std::to_string(paths_.size()));
    }
    void search_error(const std::string&) override { calls_.push_back("error"); }

private:
    test_ui_queue& queue_;
    std::vector<std::string>& calls_;
    std::vector<std::string> paths_;
};

TEST_F(FindInFilesSearch, TheHandlerOutlivesTheRequestUntilItsOwnLastCallEnds) {
    write("a.txt", "needle\n");
    // Handlers of both kinds, the request released by a run of the queue inside their last call.
    std::vector<std::string> calls;
    auto request = request_for("needle", {dir.path()});
    delete request->handler;
    request->handler = new looping_handler(queue, calls);
    run(std::move(request));
    // "destroyed" has to come once and after "finished 1". Were the handler deleted with the
    // request, it would come first.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "finished 1", "destroyed"}));

    auto textual = request_for("needle", {dir.path()});
    delete textual->handler;
    textual->handler =
        new textual_results_handler([this](const std::u32string& text, const std::vector<Region>&, search_request*) {
            output.text += text;
            // " match" first occurs in the summary, "1 match in 1 file", so the queue runs inside
            // the handler's last call and not before.
            if (text.find(U" match") != std::u32string::npos) queue.pump();
        });
    EXPECT_EQ(run(std::move(textual)),
              "Searching 1 file for \"needle\"\n\n" + dir / "a.txt" + ":\n    1: needle\n\n1 match in 1 file\n");

    // A cancelled search hears nothing more; its handler still goes.
    calls.clear();
    auto cancelled = request_for("needle", {dir.path()});
    delete cancelled->handler;
    cancelled->handler = new looping_handler(queue, calls);
    cancelled->cancel->cancelled = true;
    run(std::move(cancelled));
    // Neither begin nor finished is heard, so the handler cannot delete itself here; the search
    // has to do it, and just once.
    EXPECT_EQ(calls, std::vector<std::string>{"destroyed"});
}

// A handler that runs the UI queue inside some of its file calls, as a writer whose plugin calls
// serve requests does, while the worker on its own thread keeps reporting.
class pumping_handler : public search_result_handler {
public:
    pumping_handler(test_ui_queue& queue, std::vector<std::string>& calls) : queue_(queue), calls_(calls) {}
    ~pumping_handler() override { calls_.push_back("destroyed"); }
    void search_begin(int32_t files, search_request*) override { calls_.push_back("begin " + std::to_string(files)); }
    void search_file_results(file_results* result) override {
        // The name is noted before the queue runs. The pump may deliver later files from inside
        // this call, and noting the name afterwards would put it behind theirs.
        calls_.push_back(std::filesystem::path(result->path).filename().string());
        if (++heard_ % 7 == 0) queue_.pump();
    }
    void search_finished() override {
        // Deletes the handler at the end of the call, so "destroyed" follows "finished" and is the
        // last entry the waiting test sees.
        std::unique_ptr<pumping_handler> self(this);
        calls_.push_back("finished");
    }
    void search_error(const std::string&) override { calls_.push_back("error"); }

private:
    test_ui_queue& queue_;
    std::vector<std::string>& calls_;
    int heard_ = 0;
};

// Every seventh file call runs the queue from within, so reports can arrive nested in one another
// while the worker adds more. The list must still read as if they had come one by one: begin, 400
// names, finished, destroyed.
TEST_F(FindInFilesSearch, ReportsHeardWhileTheQueueRunsInsideAFileCallKeepTheirOrder) {
    constexpr int files = 400;
    std::vector<std::string> expected{"begin " + std::to_string(files)};
    for (int i = 0; i < files; ++i) {
        char name[16];
        // Three digits with leading zeros make the sorted order the numeric one: f002.txt comes
        // before f010.txt.
        std::snprintf(name, sizeof name, "f%03d.txt", i);
        write(name, "needle\n");
        expected.push_back(name);
    }
    expected.push_back("finished");
    expected.push_back("destroyed");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> calls;
        auto request = request_for("needle", {dir.path()});
        delete request->handler;
        request->handler = new pumping_handler(queue, calls);
        // Unlike run_search in the other tests, this returns while the worker is still going, so
        // the reports have to be waited for.
        start_search(std::move(request));
        // The test thread is the UI thread: it hears the worker's reports as they come.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // calls is written only by the handler, which runs inside pump on this thread, so reading
        // it here needs no lock. "destroyed" is the last entry; the time limit turns a lost report
        // into a failed comparison instead of an endless wait.
        while ((calls.empty() || calls.back() != "destroyed") && std::chrono::steady_clock::now() < until) {
            if (queue.pump() == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_EQ(calls, expected);
    }
}

struct line_case {
    const char* name;
    std::u32string text;
    std::u32string pattern;
    bool regex;
    int32_t context;
    // Each reported line as "index:text[regions]".
    std::vector<std::string> lines;
    int32_t matches;
};

// Regions are printed as they are, counted from the start of their line. They may be negative or
// pass the line's end when a match spans several lines.
std::string describe(const result_line& l) {
    std::string out = std::to_string(l.line) + ":" + utf32_to_utf8(l.text) + "[";
    for (const Region& r : l.regions) out += std::to_string(r.a) + "," + std::to_string(r.b) + ";";
    return out + "]";
}

// A match over a line feed is given to each line it touches, in that line's own terms. In "xa\nby"
// the match covers 1 to 4; the second line starts at 3, so it gets 1-3 = -2 to 4-3 = 1. It still
// counts as one match. Empty matches, as of a lone caret, report their lines and are counted, but
// leave no region.
TEST(FindInFilesSearchText, MatchesMapToLinesWithContext) {
    const std::vector<line_case> cases = {
        {"lone caret", U"a\nb\nc", U"^", true, 0, {"0:a[]", "1:b[]", "2:c[]"}, 3},
        {"match over a line feed", U"xa\nby", U"a\nb", true, 0, {"0:xa[1,4;]", "1:by[-2,1;]"}, 1},
        {"match taking the line feed", U"a\nb\n", U"a\n", true, 0, {"0:a[0,2;]", "1:b[-2,0;]"}, 1},
        {"context at the first line", U"hit\n1\n2\n3\n", U"hit", false, 2, {"0:hit[0,3;]", "1:1[]", "2:2[]"}, 1},
        {"context reaches the empty last line",
         U"0\n1\nhit\n",
         U"hit",
         false,
         2,
         {"0:0[]", "1:1[]", "2:hit[0,3;]", "3:[]"},
         1},
        {"ignoring case by default", U"Needle", U"needle", false, 0, {"0:Needle[0,6;]"}, 1},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.name);
        const search_matcher matcher(c.pattern, c.regex, false, false);
        file_results out;
        ASSERT_TRUE(search_text(c.text, matcher, c.context, out));
        EXPECT_EQ(out.match_count, c.matches);
        std::vector<std::string> lines;
        for (const result_line& l : out.lines) lines.push_back(describe(l));
        EXPECT_EQ(lines, c.lines);
    }
    file_results none;
    // An empty text gives false, meaning nothing was found.
    EXPECT_FALSE(search_text(U"", search_matcher(U"x", false, false, false), 0, none));
}

// The engine's own iterator is the measure, so find_between must step past empty matches just as
// it does. For "x*" in "a" that means empty matches at 0 and at 1, neither repeated nor skipped.
TEST(FindInFilesSearchText, MatchesAreTheEngineIteratorsMatches) {
    // Empty matches, look-aheads and bounds that see the text before the range among them.
    const char32_t* const patterns[] = {U"x*",  U"\\b", U"^",   U"$",  U"a|b",     U"(?=a)",
                                        U"a*?", U"ab|", U"\\<", U"b+", U"(a)(b)?", U"\\Bb"};
    const std::u32string texts[] = {U"", U"a", U"aaa bab\nba ab\n\nxx", U"babab abba\nb", U"\u00e9a b\u00e9"};
    using iterator = boost::regex_iterator<const char32_t*, char32_t, utf32_regex_traits>;
    for (const char32_t* pattern : patterns) {
        const search_matcher matcher(pattern, true, true, false);
        const std::u32string p = pattern;
        const utf32_regex re(p.data(), p.data() + p.size(), boost::regex_constants::normal);
        for (const std::u32string& text : texts) {
            for (int64_t from : {0, 1, 3}) {
                const int64_t to = int64_t(text.size());
                // A start equal to the end is kept: the empty range at the end of a text can still
                // hold an empty match.
                if (from > to) continue;
                SCOPED_TRACE(utf32_to_utf8(p) + " in " + utf32_to_utf8(text) + " from " + std::to_string(from));
                std::vector<std::pair<int64_t, int64_t>> expected, found;
                // From a later start the engine is told that the character before it may be read.
                // In "babab abba\nb" from 1, "\\b" must not match at 1, between two letters;
                // without the flag the start would pass for a word's beginning. At 0 nothing
                // precedes the text, so the flag must be off.
                const auto flags =
                    boost::match_not_dot_newline | (from > 0 ? boost::match_prev_avail : boost::match_default);
                // Offsets are taken from the start of the text, not of the range, as find_between
                // gives them.
                for (iterator it(text.data() + from, text.data() + to, re, flags), end; it != end; ++it)
                    expected.emplace_back((*it)[0].first - text.data(), (*it)[0].second - text.data());
                matcher.find_between(text, from, to, found);
                EXPECT_EQ(found, expected);
            }
        }
    }
}

TEST(FindInFilesSearchText, ControlCharactersOtherThanTheTextOnesMarkBinary) {
    EXPECT_FALSE(looks_binary(U"tab\there\r\nform\ffeed \x03 end"));
    // The zero is added as a character of its own, since a literal would end at it.
    EXPECT_TRUE(looks_binary(std::u32string(U"nul ") + char32_t(0) + U" end"));
    EXPECT_TRUE(looks_binary(U"escape \x1B[0m"));
}

// A byte order mark decides first and is dropped from the text. Without one, zeros in every second
// byte mean UTF-16, so "a\0b\0c\0" reads as "abc"; then valid UTF-8 is taken as such, and the
// fallback serves the rest.
TEST(FindInFilesSearchText, BytesDecodeByMarkZeroBytesValidityAndFallback) {
    const auto decode = [](const std::string& bytes, int32_t fallback = 0) {
        return utf32_to_utf8(decode_file_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fallback));
    };
    EXPECT_EQ(decode("\xEF\xBB\xBFok"), "ok");
    EXPECT_EQ(decode(std::string("\xFE\xFF\0o\0k", 6)), "ok");
    EXPECT_EQ(decode(std::string("a\0b\0c\0", 6)), "abc");
    EXPECT_EQ(decode("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(decode("caf\xE9"), "caf\xC3\xA9");  // Windows 1252 when the bytes are not UTF-8
}

// The options are named in a fixed order, and without any the brackets go too. One file is written
// "in 1 file", more are "across"; a summary without matches names no files and has no line end.
TEST(FindInFilesOutputText, HeaderAndSummaryForms) {
    EXPECT_EQ(search_header_text(1, U"x", false, false, false), "Searching 1 file for \"x\"\n\n");
    EXPECT_EQ(search_header_text(12, U"foo", true, false, true),
              "Searching 12 files for \"foo\" (regex, whole word)\n\n");
    EXPECT_EQ(search_header_text(2, U"a", true, true, true),
              "Searching 2 files for \"a\" (regex, case sensitive, whole word)\n\n");
    EXPECT_EQ(search_summary_text(0, 0), "0 matches");
    EXPECT_EQ(search_summary_text(1, 1), "1 match in 1 file\n");
    EXPECT_EQ(search_summary_text(3, 2), "3 matches across 2 files\n");
}

}  // namespace
