// toggle_comment on the shipped grammars, with the markers their preferences give: line
// comments at the lines' common indentation, block markers around selections, and back.
#include "vantrel/ui/comment_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/utf.h"
#include "shipped_control_fixture.h"

namespace {

// A case goes through load, toggle and text in that order: load fills the buffer and the
// selection, toggle runs the command by its name through the control, and text reads the result
// back as UTF-8, so that it compares with ordinary string literals.
struct ToggleComment : shipped_control_fixture {
    // Loads the text in the grammar; "«" and "»" mark a selection, "¦" a caret.
    void load(const std::string& syntax, const std::string& marked) {
        // Offsets are counted in the text kept so far, without the marks and in code points. So
        // "int «a» = 1;" loads "int a = 1;" with Region(4, 5).
        std::u32string text;
        std::vector<Region> regions;
        // Holds the one start that waits for its "»", so selections in a marked text cannot nest,
        // and a "»" without a "«" before it would start at -1.
        int64_t open = -1;
        for (char32_t c : utf8_to_utf32(marked)) {
            if (c == U'«') open = int64_t(text.size());
            else if (c == U'»') regions.emplace_back(open, int64_t(text.size()));
            else if (c == U'¦') regions.emplace_back(int64_t(text.size()), int64_t(text.size()));
            else text += c;
        }
        load_text(syntax, text);
        RegionSet& sel = control->view()->mutableSel();
        sel.clear();
        for (const Region& r : regions) sel.add(r);
    }

    bool toggle(bool block) {
        value args;
        // EXPECT, not ASSERT: a fatal gtest assertion returns without a value, which a function
        // returning bool does not allow.
        EXPECT_TRUE(parse_json(block ? R"({"block": true})" : R"({"block": false})", args));
        return control->try_run_command("toggle_comment", args);
    }
    std::string text() { return utf32_to_utf8(buffer->allText()); }
};

TEST_F(ToggleComment, CommentsAndUncommentsWithTheMarkersOfTheScope) {
    const std::string cpp = "Packages/C++/C++.quillet-syntax", py = "Packages/Python/Python.quillet-syntax";
    const std::string css = "Packages/CSS/CSS.quillet-syntax", html = "Packages/HTML/HTML.quillet-syntax";
    struct row {
        const char* what;
        std::string syntax;
        bool block;
        std::string before, after;
    };
    // In the common indentation row the selected lines start with two tabs, none (the blank line),
    // two tabs and one tab. The blank line does not count, so the common part is one tab: the
    // marker goes after it, and the second tab of "\t\tgo();" ends up behind the marker, as in
    // "\t// \tgo();".
    const std::vector<row> rows = {
        {"a caret comments its line", cpp, false, "int a;\nint ¦b;\n", "int a;\n// int b;\n"},
        {"a commented line is uncommented", cpp, false, "¦// int a;\n", "int a;\n"},
        {"no blank after the marker", cpp, false, "//int a;¦\n", "int a;\n"},
        // The line the selection only reaches the start of stays as it is.
        {"mixed lines are all commented", cpp, false, "«// int a;\nint b;\n»int c;\n",
         "// // int a;\n// int b;\nint c;\n"},
        {"all commented lines are uncommented", cpp, false, "«// int a;\n//  int b;»\n", "int a;\n int b;\n"},
        {"at the common indentation, blank lines untouched", cpp, false,
         "\tif (x) {\n«\t\tgo();\n\n\t\tstop();\n\t}»\n", "\tif (x) {\n\t// \tgo();\n\n\t// \tstop();\n\t// }\n"},
        {"indented comments are uncommented", cpp, false, "«\t// \tgo();\n\n\t// }»\n", "\t\tgo();\n\n\t}\n"},
        {"each selection by itself", cpp, false, "¦a;\nb;\n// c;¦\n«d;\ne;»\n", "// a;\nb;\nc;\n// d;\n// e;\n"},
        {"two carets on one line toggle it once", cpp, false, "¦a; b¦;\n", "// a; b;\n"},
        {"a blank line gets the marker", cpp, false, "  ¦\n", "  // \n"},
        {"python line comments", py, false, "«x = 1\n  y = 2»\n", "# x = 1\n#   y = 2\n"},
        {"python uncomments", py, false, "«# x = 1\n#   y = 2»\n", "x = 1\n  y = 2\n"},
        {"no block marker: line comments", py, true, "¦x = 1\n", "# x = 1\n"},
        {"a block around the selection", cpp, true, "int «a» = 1;\n", "int /*a*/ = 1;\n"},
        {"a wrapped selection is unwrapped", cpp, true, "int «/*a*/» = 1;\n", "int a = 1;\n"},
        {"markers just around the selection go", cpp, true, "int /*«a»*/ = 1;\n", "int a = 1;\n"},
        {"an empty caret wraps its line", cpp, true, "  go¦();\n", "  /*go();*/\n"},
        {"block only: the line is wrapped", css, false, "a { ¦color: red }\n", "/*a { color: red }*/\n"},
        {"block only: the wrapped line is unwrapped", css, false, "/*a { color: red }*/¦\n", "a { color: red }\n"},
        {"block only: a selection is wrapped", css, false, "a { «color: red» }\n", "a { /*color: red*/ }\n"},
        {"markup markers with blanks", html, false, "<p>¦text</p>\n", "<!-- <p>text</p> -->\n"},
        {"markup unwraps with its blanks", html, false, "¦<!-- <p>text</p> -->\n", "<p>text</p>\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        load(r.syntax, r.before);
        // A refused command ends the whole test, while a wrong text below fails its own row and
        // lets the others run.
        ASSERT_TRUE(toggle(r.block));
        EXPECT_EQ(text(), r.after);
    }
}

TEST_F(ToggleComment, TheWholeCommandIsOneUndoStep) {
    // The caret and the two-line selection change three lines in two separate places, yet a single
    // undo has to bring all of them back.
    const std::string before = "¦a;\nb;\n«c;\nd;»\n";
    load("Packages/C++/C++.quillet-syntax", before);
    ASSERT_TRUE(toggle(false));
    EXPECT_EQ(text(), "// a;\nb;\n// c;\n// d;\n");
    EXPECT_EQ(buffer->undoSize(), 1);
    buffer->undo();
    EXPECT_EQ(text(), "a;\nb;\nc;\nd;\n");

    // This goes into the buffer used above, so the count of 1 below also needs a load that leaves
    // no undo group behind. Wrapping the first selection adds four characters before the second,
    // whose "b" moves from offset 2 to 8 once its own opening marker is in too.
    load("Packages/C++/C++.quillet-syntax", "«a» «b»\n");
    ASSERT_TRUE(toggle(true));
    EXPECT_EQ(text(), "/*a*/ /*b*/\n");
    EXPECT_EQ(buffer->undoSize(), 1);
    buffer->undo();
    EXPECT_EQ(text(), "a b\n");
}

}  // namespace
