/*
 * Table tests for the path helpers, which work on text with forward slashes: splitting,
 * normalising, joining, prefix and extension changes, a check that a relative path stays below its
 * folder, and conversion to and from Windows form. The paths are made up and need not exist on
 * disk.
 */
#include "core/path.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct split_case {
    const char* path;
    const char* dirname;
    const char* filename;
    const char* stem;
    const char* extension;
};

TEST(Path, Split) {
    // The last dot starts the extension unless it is the first character of the name, so .bashrc
    // has none and .hidden.cfg has cfg. One trailing slash is ignored. The dirname of /C is empty,
    // not a slash.
    const split_case cases[] = {
        {"", "", "", "", ""},
        {".bashrc", "", ".bashrc", ".bashrc", ""},
        {"a.tar.gz", "", "a.tar.gz", "a.tar", "gz"},
        {"a.", "", "a.", "a", ""},
        {"dir/", "", "dir", "dir", ""},
        {"/C", "", "C", "C", ""},
        {"/home/u/notes.txt", "/home/u", "notes.txt", "notes", "txt"},
        {"/home/u/src/", "/home/u", "src", "src", ""},
        {"x/.hidden.cfg", "x", ".hidden.cfg", ".hidden", "cfg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        path_parts p = split_path(c.path);
        EXPECT_EQ(p.dirname, substring(c.dirname));
        EXPECT_EQ(p.filename, substring(c.filename));
        EXPECT_EQ(p.stem, substring(c.stem));
        EXPECT_EQ(p.extension, substring(c.extension));
    }
}

TEST(Path, Normalise) {
    // A .. removes the component before it, and one with nothing left to remove is dropped, even
    // in a relative path: a/../../b loses a, then ignores the second .. and gives b. A trailing
    // slash and the double slash before a server name are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"/C/a/./b/../c", "/C/a/c"},
        {"a//b", "a/b"},
        {"a/b/", "a/b/"},
        {"//server/share/x", "//server/share/x"},
        {"/../x", "x"},
        {"", ""},
        {"a/../../b", "b"},
        {"/home/u/../v/./w/", "/home/v/w/"},
        {"/", "/"},
    };
    for (const auto& [in, expected] : cases) {
        SCOPED_TRACE(in);
        inline_buffer out;
        EXPECT_EQ(normalise_path(in, out), substring(expected));
    }
}

TEST(Path, Join) {
    // An absolute second path replaces the base, and the joined result comes out normalised.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/u", "notes.txt", "/home/u/notes.txt"},
        {"/home/u/", "a/../b", "/home/u/b"},
        {"/home/u", "/etc/x", "/etc/x"},
        {"/home/u", "../v", "/home/v"},
        {"/", "etc", "/etc"},
    };
    for (const auto& [base, path, expected] : cases) {
        SCOPED_TRACE(std::string(base) + " + " + path);
        EXPECT_EQ(join_path(base, path), expected);
    }
}

TEST(Path, StripPrefixAndReplaceExtension) {
    EXPECT_EQ(strip_path_prefix("/a/b", "/a/b/c/d"), substring("c/d"));
    // The prefix must end at a component boundary, so /a/b is not cut from /a/bc. A path equal to
    // the prefix comes back whole instead of empty.
    EXPECT_EQ(strip_path_prefix("/a/b", "/a/bc"), substring("/a/bc"));
    EXPECT_EQ(strip_path_prefix("/a/b", "/a/b"), substring("/a/b"));
    EXPECT_EQ(strip_path_prefix("", "/a"), substring("/a"));

    EXPECT_EQ(replace_extension("/d/a.txt", "md"), "/d/a.md");
    EXPECT_EQ(replace_extension("/d/a", "md"), "/d/a.md");
    EXPECT_EQ(replace_extension("/d/.bashrc", "bak"), "/d/.bashrc.bak");
    EXPECT_EQ(replace_extension("", "md"), "");
}

TEST(Path, StaysBelowFolder) {
    // Dots are refused only as a complete component, so ..b and c.. pass. Empty components are
    // refused too, which covers leading, trailing and double slashes. A backslash counts as an
    // ordinary character.
    const std::pair<const char*, bool> cases[] = {
        {"a", true},   {"a/b.txt", true}, {"a/..b/c..", true}, {".hidden/x", true}, {"a\\b", true},
        {"", false},   {"/a", false},     {"a/", false},       {"a//b", false},     {".", false},
        {"..", false}, {"a/../b", false}, {"a/./b", false},    {"a/..", false},     {"../a", false},
    };
    for (const auto& [path, below] : cases) EXPECT_EQ(stays_below_folder(path), below) << path;
    // The explicit length keeps the zero byte; built from the plain literal, the string would be
    // just "a", which passes.
    const std::string with_nul("a\0b", 3);
    EXPECT_FALSE(stays_below_folder(with_nul));
}

TEST(Path, NativeFormIsTheSameText) {
    EXPECT_EQ(to_native_path("/home/u/a b.txt"), "/home/u/a b.txt");
    EXPECT_EQ(to_internal_path("/home/u/back\\slash"), "/home/u/back\\slash");
}

TEST(Path, WindowsFormConversions) {
    // A drive letter becomes the first component, so C:\dir turns into /C/dir and back.
    const std::pair<const char*, const char*> to_internal[] = {
        {"C:\\dir\\a.txt", "/C/dir/a.txt"}, {"C:", "/C"}, {"\\\\server\\share", "//server/share"}, {"rel\\x", "rel/x"}};
    for (const auto& [in, expected] : to_internal) EXPECT_EQ(windows_to_internal_path(in), expected) << in;
    const std::pair<const char*, const char*> to_windows[] = {
        {"/C/dir", "C:\\dir"}, {"/C", "C:"}, {"//server/share", "\\\\server\\share"}, {"/", "\\"}, {"rel/x", "rel\\x"}};
    for (const auto& [in, expected] : to_windows) EXPECT_EQ(internal_to_windows_path(in), expected) << in;
}

}  // namespace
