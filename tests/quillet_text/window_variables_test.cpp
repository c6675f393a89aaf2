#include "quillet_text/window_variables.h"

#include <gtest/gtest.h>

#include "window_test_sheet.h"

namespace {

std::string member(const value& v, const char* key) {
    const value* m = nullptr;
    if (!v.get_member(key, m)) return "<missing>";
    return m->is_string() ? m->as_string() : "<not a string>";
}

TEST(window_variables, file_and_project_pieces) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* base;
        const char* extension;
    } rows[] = {
        {"/p/x.txt", "/p", "x.txt", "x", "txt"},           {"/p/a.b.c", "/p", "a.b.c", "a.b", "c"},
        {"/p/.bashrc", "/p", ".bashrc", ".bashrc", ""},    {"/p/x.", "/p", "x.", "x.", ""},
        {"/p/Makefile", "/p", "Makefile", "Makefile", ""}, {"/x.txt", "/", "x.txt", "x", "txt"},
    };
    for (const auto& r : rows) {
        for (bool native : {false, true}) {
            SP<window_test_sheet> s(new window_test_sheet("n", r.path));
            const value v = window_variables({"/pk", s.get(), "", r.path}, native);
            for (const char* prefix : {"file", "project"}) {
                const std::string p = prefix;
                EXPECT_EQ(member(v, prefix), r.path);
                EXPECT_EQ(member(v, (p + "_path").c_str()), r.folder) << r.path;
                EXPECT_EQ(member(v, (p + "_name").c_str()), r.name) << r.path;
                EXPECT_EQ(member(v, (p + "_base_name").c_str()), r.base) << r.path;
                EXPECT_EQ(member(v, (p + "_extension").c_str()), r.extension) << r.path;
            }
        }
    }
}

TEST(window_variables, only_what_the_window_has) {
    SP<window_test_sheet> unsaved(new window_test_sheet("untitled", ""));
    for (sheet* s : {static_cast<sheet*>(nullptr), static_cast<sheet*>(unsaved.get())}) {
        const value v = window_variables({"/home/u/.config/Q/Packages", s, "", ""}, true);
        ASSERT_TRUE(v.is_object());
        EXPECT_EQ(v.as_object().size(), 2u);
        EXPECT_EQ(member(v, "packages"), "/home/u/.config/Q/Packages");
        EXPECT_EQ(member(v, "platform"), "Linux");
    }
    const value v = window_variables({"/pk", nullptr, "/src/one", ""}, false);
    EXPECT_EQ(member(v, "folder"), "/src/one");
    EXPECT_EQ(member(v, "file"), "<missing>");
    EXPECT_EQ(member(v, "project"), "<missing>");
}

}  // namespace
