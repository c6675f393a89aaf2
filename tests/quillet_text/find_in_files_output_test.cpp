// The textual results handler over a UI queue the test runs: a file's block reaches the writer
// once the queue has run what was posted with it, files reported in one run go out as one piece
// with their regions shifted into it, and nothing reported is lost when the handler ends early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_search.h"
#include "support/shipped_grammars.h"
#include "tests/core/test_ui_queue.h"
#include "vantrel/text/text_buffer.h"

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

    // The summary comes after every file, also when the queue has not run since: in the same
    // piece as the files still waiting.
    file_results d = one_line("/d", 0, U"ab", {Region(0, 2, -1.0)});
    handler->search_file_results(&d);
    handler->search_finished();
    ASSERT_EQ(out.list.size(), 4u);
    EXPECT_EQ(out.list[3], "/d:\n    1: ab\n\n5 matches across 4 files\n|11-13");
    queue.pump();
    EXPECT_EQ(out.list.size(), 4u);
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
    // One and a half batches' worth of files.
    const int files = int(textual_results_handler::batch_chars * 3 / 2 / 500);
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
        // A piece goes out with the file that filled it: one file's block past the bound at most,
        // and the bound is a megabyte of text, which the processor's caches hold.
        EXPECT_LE(text.size(), textual_results_handler::batch_chars + line.size() + 40) << i;
        EXPECT_LE(text.size() * sizeof(char32_t), (size_t(1) << 20) + 4 * (line.size() + 40)) << i;
        for (const Region& r : piece_regions) {
            ASSERT_TRUE(r.a >= 0 && r.b <= int64_t(text.size())) << i;
            EXPECT_EQ(text.substr(size_t(r.a), size_t(r.b - r.a)), U"ab");
            ++regions;
        }
        all += text;
    }
    EXPECT_TRUE(all == expected);
    EXPECT_EQ(regions, files);
    EXPECT_EQ(utf32_to_utf8(pieces.back().first),
              std::to_string(files) + " matches across " + std::to_string(files) + " files\n");
    EXPECT_TRUE(pieces.back().second.empty());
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
    ASSERT_EQ(out.list.size(), 2u);
    EXPECT_EQ(out.list[1], "/a:\n    1: ab\n\nstopped\n|11-13");

    // A cancelled search's handler is deleted without its end: what it heard is still written,
    // and its posted flush finds nothing once it is gone.
    file_results b = one_line("/b", 0, U"ab", {Region(0, 2, -1.0)});
    handler->search_file_results(&b);
    delete handler;
    ASSERT_EQ(out.list.size(), 3u);
    EXPECT_EQ(out.list[2], "/b:\n    1: ab\n\n|11-13");
    queue.pump();
    EXPECT_EQ(out.list.size(), 3u);
}

// The results written in pieces into a buffer as the view takes them (each piece inserted at the
// end, the undo history emptied, the regions shifted by the size before) give the text, the
// Find Results scopes and the match regions of the whole output written at once: the pieces cut
// between file blocks at any place, in runs of the queue and at full batches.
TEST(FindInFilesOutput, ResultsWrittenInPiecesLexAndMarkLikeTheWholeOutput) {
    support::shipped_grammars grammars;
    const char* syntax = "Packages/Default/Find Results.quillet-syntax";
    auto make_buffer = [&] {
        SP<TextBuffer> b(new TextBuffer(grammars.loader.get(), nullptr, nullptr, nullptr));
        b->storage().setSyntax(grammars.syntax(syntax));
        return b;
    };

    scoped_test_ui_queue queue;
    search_request request;
    request.find_text = U"nullptr";
    request.context_lines = 2;
    SP<TextBuffer> written = make_buffer();
    std::vector<Region> written_regions;
    int pieces = 0;
    auto* handler = new textual_results_handler(
        [&](const std::u32string& text, const std::vector<Region>& regions, search_request*) {
            const int64_t before = written->size();
            written->insertCharacters(before, text, true);
            written->clearUndo();
            for (const Region& r : regions) written_regions.emplace_back(r.a + before, r.b + before, -1.0);
            ++pieces;
        });
    // Files of C++-like lines (blanks, tabs, colons, digits and words the syntax looks for), then
    // long files that fill batches, then the short ones again.
    const std::u32string code[] = {U"    if (p == nullptr) return 0;",
                                   U"\tint x = 12: ERROR: <binary>",
                                   U"auto* q = nullptr;  // 3 matches",
                                   U"",
                                   U" ...",
                                   U"Searching 2 files for \"x\""};
    const std::u32string filler = std::u32string(300, U'x') + U" " + std::u32string(200, U'y');
    std::u32string expected = utf8_to_utf32(search_header_text(0, request.find_text, false, false, false));
    std::vector<Region> expected_regions;
    int files = 0, matches = 0;
    handler->search_begin(0, &request);
    auto report = [&](int f, bool long_lines) {
        file_results r;
        r.path = "/tree/dir " + std::to_string(f % 7) + "/file" + std::to_string(f) + ".cpp";
        const int lines = long_lines ? 60 : 3 + f % 9;
        int32_t number = f % 5 * 40;
        for (int l = 0; l < lines; ++l) {
            number += l % 4 == 3 ? 7 : 1;  // a gap now and then
            result_line line;
            line.line = number;
            line.text = long_lines ? filler : code[size_t(f + l) % 6];
            const size_t at = line.text.find(U"nullptr");
            if (l % 3 == 1 || at != std::u32string::npos) {
                const size_t m = at != std::u32string::npos ? at : line.text.size() / 2;
                line.regions.emplace_back(int64_t(m), int64_t(std::min(m + 7, line.text.size())), -1.0);
            }
            r.lines.push_back(line);
        }
        int count = 0;
        for (const result_line& line : r.lines) count += int(line.regions.size());
        r.match_count = count;
        if (count == 0) return;
        ++files;
        matches += count;
        // The block as the output describes it, built here on its own.
        expected += utf8_to_utf32(r.path) + U":\n";
        for (size_t i = 0; i < r.lines.size(); ++i) {
            const result_line& line = r.lines[i];
            if (i > 0 && line.line != r.lines[i - 1].line + 1) {
                const int32_t omitted = r.lines[i - 1].line + 2;
                expected += omitted < 10 ? U"    .\n" : omitted < 100 ? U"   ..\n" : U"  ...\n";
            }
            char number_text[16];
            std::snprintf(number_text, sizeof number_text, " %4d", line.line + 1);
            expected += utf8_to_utf32(number_text) + (line.regions.empty() ? U"  " : U": ");
            const int64_t text_at = int64_t(expected.size());
            expected += line.text + U"\n";
            for (const Region& g : line.regions) expected_regions.emplace_back(g.a + text_at, g.b + text_at, -1.0);
        }
        expected += U"\n";
        handler->search_file_results(&r);
    };
    int f = 0;
    for (; f < 300; ++f) {
        report(f, false);
        if (f % 37 == 0) queue.pump();
    }
    const size_t short_end = expected.size();
    while (expected.size() < short_end + textual_results_handler::batch_chars + 100000) report(f++, true);
    const size_t long_end = expected.size();
    for (const int last = f + 200; f < last; ++f) report(f, false);
    queue.pump();
    handler->search_finished();
    expected += utf8_to_utf32(search_summary_text(matches, files));
    EXPECT_GE(pieces, 6) << "the output did not go out in pieces";

    SP<TextBuffer> whole = make_buffer();
    whole->insertCharacters(0, expected, true);
    ASSERT_EQ(written->size(), whole->size());
    ASSERT_TRUE(written->storage().allText() == expected);
    auto spans = [](const std::vector<Region>& regions) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const Region& r : regions) out.emplace_back(r.a, r.b);
        return out;
    };
    EXPECT_EQ(spans(written_regions), spans(expected_regions));
    // Every character of the short files' blocks, the header and the summary; the start of each
    // line of the long ones.
    int differing = 0;
    for (int64_t at = 0; at < whole->size() && differing < 5; ++at) {
        const bool in_long = at >= int64_t(short_end) && at < int64_t(long_end);
        if (in_long && expected[size_t(at - 1)] != U'\n' && expected[size_t(at)] != U' ') continue;
        const std::string a = written->scopeNameAt(at).str(), b = whole->scopeNameAt(at).str();
        if (a != b) {
            ++differing;
            ADD_FAILURE() << "at " << at << ": [" << a << "] written in pieces, [" << b << "] at once";
        }
    }
    // The syntax took: the separator after the first file's first line number (a match line).
    const int64_t separator = int64_t(expected.find(U":\n") + 2 + 5);
    EXPECT_EQ(expected[size_t(separator)], U':');
    EXPECT_NE(written->scopeNameAt(separator).str().find("meta.line.match.find-in-files punctuation.separator"),
              std::string::npos)
        << written->scopeNameAt(separator).str();
}

}  // namespace
