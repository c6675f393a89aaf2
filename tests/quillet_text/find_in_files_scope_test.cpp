// The where field: which items are paths, tokens and patterns, the default scope, and the
// exclude settings that an equal include lifts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet_text/find_in_files_scope.h"
#include "quillet_text/find_in_files_search.h"

namespace {

// A letter and a colon make a path when nothing or a slash follows: "C:" and "c:/x" are paths,
// "C:foo" is not, and neither is "1:", which starts with a digit. Bare names and wildcards have to
// be refused here, since parse_where takes them as patterns.
TEST(FindInFilesScope, LooksLikePath) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {".", true},    {"./src", true}, {"/usr", true},   {"\\share", true}, {"C:", true},
        {"c:/x", true}, {"C:\\x", true}, {"C:foo", false}, {"src", false},    {"*.py", false},
        {"1:", false},  {"", false},     {"-x", false},
    };
    for (const auto& [item, expected] : cases) EXPECT_EQ(looks_like_path(substring(item)), expected) << item;
}

struct where_case {
    const char* where;
    std::vector<std::string> roots;
    std::vector<std::string> include, exclude;
    std::string actions;  // the actions run, in order: f(olders), b(uffers), c(urrent)
};

// Patterns are compared by their text, with order and duplicates kept, so the expected lists can
// be plain strings.
std::vector<std::string> texts(const std::vector<path_pattern>& patterns) {
    std::vector<std::string> out;
    for (const path_pattern& p : patterns) out.push_back(p.text());
    return out;
}

// Items are split at commas and trimmed, and empty ones drop out. With neither a path nor a known
// token the default scope runs as "fb"; a path such as "/a" or a token such as <current file>
// turns it off. So in the fourth case the dot gives the root /home/u, the other item an exclude,
// and no action runs. A lone "-" is an ordinary include.
TEST(FindInFilesScope, WhereTextParsesIntoRootsPatternsAndTokens) {
    const std::vector<where_case> cases = {
        {"", {}, {}, {}, "fb"},
        {"*.py", {}, {"*.py"}, {}, "fb"},
        {"src", {}, {"src"}, {}, "fb"},
        {" -*.min.js ,\t.", {"/home/u"}, {}, {"*.min.js"}, ""},
        {"*.*", {}, {"*"}, {}, "fb"},
        {"-", {}, {"-"}, {}, "fb"},
        {"<nonsense>", {}, {}, {}, "fb"},
        {"<current file>", {}, {}, {}, "c"},
        {"<open files>, *.c, <project>", {}, {"*.c"}, {}, "bf"},
        {"<open buffers>,<open folders>,<current file>", {}, {}, {}, "bfc"},
        {"/a,/a, ../b/./c", {"/a", "/a", "/home/b/c"}, {}, {}, ""},
        {"/tmp, <project>", {"/tmp"}, {}, {}, "f"},
        {",, ,", {}, {}, {}, "fb"},
    };
    for (const where_case& c : cases) {
        SCOPED_TRACE(c.where);
        search_request request;
        std::string ran;
        where_actions actions;
        actions.folders = [&](search_request& s) {
            ran += "f";
            EXPECT_EQ(texts(s.file_filter.include), c.include);  // the patterns are in place first
        };
        actions.open_buffers = [&](search_request&) { ran += "b"; };
        actions.current_file = [&](search_request&) { ran += "c"; };
        parse_where(substring(c.where), "/home/u", actions, request);
        EXPECT_EQ(request.roots, c.roots);
        EXPECT_EQ(texts(request.file_filter.include), c.include);
        EXPECT_EQ(texts(request.file_filter.exclude), c.exclude);
        EXPECT_EQ(ran, c.actions);
    }
}

TEST(FindInFilesScope, AnIncludeLiftsAnEqualExcludeSetting) {
    search_request request;
    // No actions are given: "./x" becomes the root /w/x, which keeps the default scope from
    // running. "*.log" and "vendor" become includes.
    parse_where(substring("*.log, vendor, ./x"), "/w", {}, request);
    merge_exclude_settings({path_pattern(substring("vendor")), path_pattern(substring("build"))},
                           {path_pattern(substring("*.log")), path_pattern(substring("*.o"))}, request);
    EXPECT_EQ(texts(request.folder_filter.exclude), std::vector<std::string>({"build"}));
    EXPECT_EQ(texts(request.file_filter.exclude), std::vector<std::string>({"*.o"}));
    // The include "*.log" matches "server.LOG", so patterns ignore case.
    EXPECT_TRUE(request.file_filter.matches_path(substring("server.LOG"), substring("/w")));
    EXPECT_FALSE(request.file_filter.matches_path(substring("a.o"), substring("/w")));
    EXPECT_EQ(request.roots, std::vector<std::string>({"/w/x"}));
}

}  // namespace
