// The textual results handler over a UI queue the test runs: a file's block reaches the writer
// once the queue has run what was posted with it, files reported in one run go out as one piece
// with their regions shifted into it, and nothing reported is lost when the handler ends early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_search.h"
#include "tests/core/test_ui_queue.h"

namespace {

file_results one_line(const std::string& path, int32_t line, const std::u32string& text, std::vector<Region> regions) {
    file_results r;
    r.path = path;
    r.match_count = int32_t(regions.size());
    r.lines.push_back({line, text, std::move(regions)});
    return r;
}

// Each write as its text, then its regions as "start-end" within it.
struct writes {
    std::vector<std::string> list;
    results_writer writer() {
        return [this](const std::u32string& text, const std::vector<Region>& regions, search_request*) {
            std::string w = utf32_to_utf8(text);
            for (const Region& r : regions) w += "|" + std::to_string(r.a) + "-" + std::to_string(r.b);
            list.push_back(w);
        };
    }
};

TEST(FindInFilesOutput, FileBlocksWaitForTheQueueAndGoOutTogether) {
    scoped_test_ui_queue queue;
    search_request request;
    request.find_text = U"ab";
    writes out;
    auto* handler = new textual_results_handler(out.writer());
    handler->search_begin(3, &request);
    ASSERT_EQ(out.list, std::vector<std::string>{"Searching 3 files for \"ab\"\n\n"});

    file_results a = one_line("/a", 0, U"ab", {Region(0, 2, -1.0)});
    handler->search_file_results(&a);
    EXPECT_EQ(out.list.size(), 1u);
    queue.pump();
    ASSERT_EQ(out.list.size(), 2u);
    EXPECT_EQ(out.list[1], "/a:\n    1: ab\n\n|11-13");

    // Two files in one run of the queue: one piece, the second file's region shifted past the first.
    file_results b = one_line("/b", 4, U"x ab", {Region(2, 4, -1.0)});
    file_results c = one_line("/c", 0, U"abab", {Region(0, 2, -1.0), Region(2, 4, -1.0)});
    handler->search_file_results(&b);
    handler->search_file_results(&c);
    queue.pump();
    ASSERT_EQ(out.list.size(), 3u);
    EXPECT_EQ(out.list[2], "/b:\n    5: x ab\n\n/c:\n    1: abab\n\n|13-15|28-30|30-32");

    // The summary comes after every file, also when the queue has not run since.
    file_results d = one_line("/d", 0, U"ab", {Region(0, 2, -1.0)});
    handler->search_file_results(&d);
    handler->search_finished();
    ASSERT_EQ(out.list.size(), 5u);
    EXPECT_EQ(out.list[3], "/d:\n    1: ab\n\n|11-13");
    EXPECT_EQ(out.list[4], "5 matches across 4 files\n");
    queue.pump();
    EXPECT_EQ(out.list.size(), 5u);
}

// Many files reported in one run of the queue go out in bounded pieces, in order, each piece's
// regions within it.
TEST(FindInFilesOutput, ALongRunOfFilesGoesOutInPiecesOfBoundedSize) {
    scoped_test_ui_queue queue;
    search_request request;
    request.find_text = U"ab";
    std::vector<std::pair<std::u32string, std::vector<Region>>> pieces;
    auto* handler = new textual_results_handler([&](const std::u32string& text, const std::vector<Region>& regions,
                                                    search_request*) { pieces.emplace_back(text, regions); });
    constexpr int files = 3000;
    handler->search_begin(files, &request);
    const std::u32string line = std::u32string(500, U'x') + U"ab";
    std::u32string expected;
    for (int i = 0; i < files; ++i) {
        file_results r = one_line("/f" + std::to_string(i), 0, line, {Region(500, 502, -1.0)});
        handler->search_file_results(&r);
        expected += utf8_to_utf32("/f" + std::to_string(i) + ":\n    1: ") + line + U"\n\n";
    }
    EXPECT_GE(pieces.size(), 2u) << "nothing went out before the queue ran";
    queue.pump();
    handler->search_finished();
    ASSERT_GE(pieces.size(), 4u);
    std::u32string all;
    int regions = 0;
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        const auto& [text, piece_regions] = pieces[i];
        EXPECT_LE(text.size(), size_t(2) << 20) << i;
        for (const Region& r : piece_regions) {
            ASSERT_TRUE(r.a >= 0 && r.b <= int64_t(text.size())) << i;
            EXPECT_EQ(text.substr(size_t(r.a), size_t(r.b - r.a)), U"ab");
            ++regions;
        }
        all += text;
    }
    EXPECT_TRUE(all == expected);
    EXPECT_EQ(regions, files);
    EXPECT_EQ(utf32_to_utf8(pieces.back().first), "3000 matches across 3000 files\n");
}

TEST(FindInFilesOutput, AnErrorAndAnEarlyEndComeAfterTheFilesBeforeThem) {
    scoped_test_ui_queue queue;
    search_request request;
    request.find_text = U"ab";
    writes out;
    auto* handler = new textual_results_handler(out.writer());
    handler->search_begin(2, &request);
    file_results a = one_line("/a", 0, U"ab", {Region(0, 2, -1.0)});
    handler->search_file_results(&a);
    handler->search_error("stopped");
    ASSERT_EQ(out.list.size(), 3u);
    EXPECT_EQ(out.list[1], "/a:\n    1: ab\n\n|11-13");
    EXPECT_EQ(out.list[2], "stopped\n");

    // A cancelled search's handler is deleted without its end: what it heard is still written,
    // and its posted flush finds nothing once it is gone.
    file_results b = one_line("/b", 0, U"ab", {Region(0, 2, -1.0)});
    handler->search_file_results(&b);
    delete handler;
    ASSERT_EQ(out.list.size(), 4u);
    EXPECT_EQ(out.list[3], "/b:\n    1: ab\n\n|11-13");
    queue.pump();
    EXPECT_EQ(out.list.size(), 4u);
}

}  // namespace
