// The worker's fast paths (files passed by without the required text, lines searched from the
// bytes or as ranges of the text) against the search of each file's whole text: the same results
// text, matches, lines, context, error lines and summary, for bounds and look-arounds beside line
// starts and ends and for patterns the engine may refuse on its work limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_search.h"
#include "support/temp_dir.h"
#include "tests/core/test_ui_queue.h"
#include "vantrel/text/line_endings.h"

namespace {

struct fixture_file {
    const char* name;
    std::string bytes;
};

std::vector<fixture_file> fixture() {
    std::string catastrophic = "xxy\n" + std::string(16, 'x') + "\n";
    for (int i = 0; i < 5000; ++i) catastrophic += "lorem ipsum dolor sit amet\n";
    return {
        {"lf.txt", "x\n-\na-\nb\n-x-\nx-x\n #define A\n#define B\n"},
        {"crlf.txt", "x\r\n-\r\na-\r\nb\r\n-x-\r\nx-x\r\n #define A\r\n#define B\r\n"},
        {"no_final_line_end.txt", "-\nx-\nb -"},
        {"starts_with.txt", "-a\nb\n-"},
        {"catastrophic.txt", catastrophic},
        {"forty.txt", std::string(40, 'x') + "\n"},
    };
}

struct pattern_case {
    const char* find;
    bool regex = true;
    bool case_sensitive = true;
    bool whole_word = false;
};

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
    if (as_buffers)
        for (size_t i = 0; i < files.size(); ++i)
            request->open_buffers[files[i]] = utf8_to_utf32((*as_buffers)[i].bytes);
    auto text = std::make_shared<std::u32string>();
    request->handler = new textual_results_handler(
        [text](const std::u32string& t, const std::vector<Region>&, search_request*) { *text += t; });
    run_search(std::move(request));
    queue.pump();
    return utf32_to_utf8(*text);
}

// The same from the search of every file's whole text, as the plain algorithm runs it.
std::string whole_text(const pattern_case& p, int32_t context, const std::vector<std::string>& files,
                       const std::vector<fixture_file>& contents, test_ui_queue& queue) {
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
        if (looks_binary(t)) result.status = file_binary;
        int32_t state = 0;
        t.resize(size_t(normalise_line_endings(t.data(), t.data() + t.size(), state) - t.data()));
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
        support::temp_dir::write(dir / f.name, f.bytes);
        paths.push_back(dir / f.name);
    }
    for (const pattern_case& p : patterns) {
        for (int32_t context : {0, 2}) {
            SCOPED_TRACE(std::string(p.find) + (p.regex ? "" : " (text)") + (p.case_sensitive ? "" : " (any case)") +
                         (p.whole_word ? " (words)" : "") + ", context " + std::to_string(context));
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
    EXPECT_EQ(worker_text({"(x+x+)+yz"}, 0, {dir / "forty.txt"}, nullptr, queue),
              "Searching 1 file for \"(x+x+)+yz\" (regex, case sensitive)\n\n" + dir / "forty.txt" +
                  ":\n    ERROR: Regex complexity too high searching file\n\n0 matches");
    // Each line alone stays within the limit, the three together, searched as one, do not.
    std::string pairs;
    for (int i = 0; i < 7000; ++i) pairs += "ab";
    support::temp_dir::write(dir / "long.txt", pairs + "\n" + pairs + "\n" + pairs + "\nabc\n");
    EXPECT_EQ(worker_text({"ab.*c"}, 0, {dir / "long.txt"}, nullptr, queue),
              "Searching 1 file for \"ab.*c\" (regex, case sensitive)\n\n" + dir / "long.txt" +
                  ":\n    ERROR: Regex complexity too high searching file\n\n0 matches");
}

}  // namespace
