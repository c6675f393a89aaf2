// What the shipped packages' preferences and grammars give at the scopes of real snippets:
// comment markers, symbol-list settings, the files each grammar opens, and the scopes of JSON
// and Diff (neither has comments to hold syntax test assertions).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf.h"
#include "support/shipped_packages.h"
#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"

namespace {

// Puts the packages, the syntax manager, the loader and the preference lookup together, so that a
// test can go from a snippet to its scope and from there to the settings that apply. GoogleTest
// builds a new fixture for each test, so nothing that one test loads or lexes is left over for the
// next.
struct ShippedPreferences : testing::Test {
    ShippedPreferences() {
        // The packages are filled before the three objects that receive a pointer to them are
        // built. The manager has to exist before the loader, which is handed its raw pointer.
        support::add_every_shipped_package(packages);
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
        meta = std::make_unique<MetaInfoManager>(&packages);
    }

    // A buffer holding the text, lexed with the grammar.
    SP<TextBuffer> lexed(const std::string& syntax, const std::string& text) {
        // The buffer is made with the loader and three null pointers, so it works here without the
        // other collaborators its constructor can take. The syntax is set while the buffer is
        // still empty, and the text then goes in as a single insertion at 0.
        SP<TextBuffer> buffer(new TextBuffer(loader.get(), nullptr, nullptr, nullptr));
        buffer->storage().setSyntax(loader->getSyntax(syntax));
        buffer->insertCharacters(0, utf8_to_utf32(text), true);
        return buffer;
    }

    // Lexes the text with the package's grammar and gives the scope of the first character of
    // the marked text's occurrence.
    std::string scope_at(const std::string& syntax, const std::string& text, const std::string& marked,
                         int occurrence = 1) {
        // Lexes the whole snippet and not just the marked part, because the scope of a word
        // depends on what stands before it: the same name is a definition in one line and a call
        // in another.
        SP<TextBuffer> buffer = lexed(syntax, text);
        size_t at = std::string::npos;
        // The first search starts at 0 and each later one a single character after the previous
        // hit, so overlapping hits count separately: in "aaa" the second "aa" is at 1. The search
        // is for plain text, case-sensitive and blind to word boundaries, so a row must mark
        // something whose first hit is the place it means.
        for (int i = 0; i < occurrence; ++i) at = text.find(marked, at == std::string::npos ? 0 : at + 1);
        // ASSERT macros need a function that returns void, so the failure is recorded with EXPECT
        // and the function then leaves by hand, before npos can be used as an offset.
        EXPECT_NE(at, std::string::npos) << marked;
        if (at == std::string::npos) return {};
        // find gives an offset in UTF-8 bytes, while the buffer holds UTF-32 characters.
        // Converting the text before the hit and taking its length gives the position: after one
        // "é" the byte offset is 2 but the position is 1.
        return buffer->scopeNameAt(int64_t(utf8_to_utf32(text.substr(0, at)).size())).str();
    }

    // The order of these members matters. They are initialised from top to bottom, and settings
    // takes packages in its initialiser, so packages must come first. They are destroyed from
    // bottom to top, so the objects that hold pointers to the packages, the settings or the
    // manager go before what they point to.
    test_packages packages;
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    std::unique_ptr<MetaInfoManager> meta;
};

TEST_F(ShippedPreferences, CommentMarkersAtTheScopeOfCode) {
    using vars = std::map<std::string, std::string>;
    // Three sets of markers that several languages share. A start without an end is a line
    // comment, and a start with an end encloses its text; the names ending in _2 hold a second
    // kind. So the C style has a line marker and a block pair, while markup has only a pair.
    const vars c_style = {{"TM_COMMENT_START", "// "}, {"TM_COMMENT_START_2", "/*"}, {"TM_COMMENT_END_2", "*/"}};
    const vars hash = {{"TM_COMMENT_START", "# "}};
    const vars markup = {{"TM_COMMENT_START", "<!-- "}, {"TM_COMMENT_END", " -->"}};
    struct row {
        std::string syntax, text, marked;
        vars expected;
    };
    // The marked text is where the caret would be, and it need not be plain code: "text" in the
    // C++ row is inside a string and "note" in the Python row inside a comment, and both still
    // expect the markers of their language. Rows with a set of their own either mix kinds, as Lua
    // does with a line marker and a bracket pair, or have only a block pair, as CSS does.
    const std::vector<row> rows = {
        {"C/C.quillet-syntax", "int x; /* a */\n", "x", c_style},
        {"C++/C++.quillet-syntax", "auto s = \"text\";\n", "text", c_style},
        {"JavaScript/JavaScript.quillet-syntax", "let a = 1;\n", "a", c_style},
        {"TypeScript/TypeScript.quillet-syntax", "type A = number;\n", "number", c_style},
        {"Python/Python.quillet-syntax", "x = 1  # note\n", "note", hash},
        {"ShellScript/Bash.quillet-syntax", "echo hi\n", "hi", hash},
        {"Makefile/Makefile.quillet-syntax", "all: x\n\tcc -o x\n", "cc", hash},
        {"CMake/CMake.quillet-syntax",
         "set(A 1)\n",
         "A",
         {{"TM_COMMENT_START", "# "}, {"TM_COMMENT_START_2", "#[["}, {"TM_COMMENT_END_2", "]]"}}},
        {"CSS/CSS.quillet-syntax", "a { color: red }\n", "red", {{"TM_COMMENT_START", "/*"}, {"TM_COMMENT_END", "*/"}}},
        {"HTML/HTML.quillet-syntax", "<p>text</p>\n", "text", markup},
        {"XML/XML.quillet-syntax", "<a>text</a>\n", "text", markup},
        {"Markdown/Markdown.quillet-syntax", "# Title\n", "Title", markup},
        {"YAML/YAML.quillet-syntax", "name: value\n", "value", hash},
        {"Rust/Rust.quillet-syntax", "let x = 1;\n", "x", c_style},
        {"Go/Go.quillet-syntax", "x := 1\n", "x", c_style},
        {"Java/Java.quillet-syntax", "int x = 1;\n", "x", c_style},
        {"Ruby/Ruby.quillet-syntax", "x = 1\n", "x", hash},
        {"Perl/Perl.quillet-syntax", "my $x = 1;\n", "x", hash},
        {"Lua/Lua.quillet-syntax",
         "local x = 1\n",
         "x",
         {{"TM_COMMENT_START", "-- "}, {"TM_COMMENT_START_2", "--[["}, {"TM_COMMENT_END_2", "]]"}}},
        {"SQL/SQL.quillet-syntax",
         "SELECT a FROM t;\n",
         "a",
         {{"TM_COMMENT_START", "-- "}, {"TM_COMMENT_START_2", "/*"}, {"TM_COMMENT_END_2", "*/"}}},
        // Inside an embedded language its own markers win.
        {"HTML/HTML.quillet-syntax", "<script>\nlet a;\n</script>\n", "a;", c_style},
        {"HTML/HTML.quillet-syntax",
         "<style>\na { color: red }\n</style>\n",
         "red",
         {{"TM_COMMENT_START", "/*"}, {"TM_COMMENT_END", "*/"}}},
        {"Markdown/Markdown.quillet-syntax", "```python\nx = 1\n```\n", "x", hash},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.syntax + ": " + r.marked);
        const std::string scope = scope_at("Packages/" + r.syntax, r.text, r.marked);
        // The whole map is compared, so a marker too many fails just as a missing one does. That
        // is what catches an embedded language that also picks up the markers of the HTML or
        // Markdown around it. The scope is printed with a failure, since it is what the lookup was
        // made with.
        EXPECT_EQ(meta->collectShellVariables("shellVariables", scope), r.expected) << scope;
    }
}

// Checks that the names a definition introduces are marked for the symbol list, and that other
// uses of names are not.
TEST_F(ShippedPreferences, DefinitionNamesGoToTheSymbolList) {
    struct row {
        std::string syntax, text, marked;
        bool listed;
    };
    // Several languages have rows of both kinds, so a rule that lists every identifier fails as
    // surely as one that lists none. In C, "area" is listed in its definition and not in the call
    // "x = area(2)"; in the SQL view "totals" is listed and the function "sum" in the same
    // statement is not. For "Widget::draw" the scope is taken at the W, so the qualifier has to be
    // part of the listed name.
    const std::vector<row> rows = {
        {"C/C.quillet-syntax", "int area(int w) {\n", "area", true},
        {"C/C.quillet-syntax", "struct point {\n", "point", true},
        {"C/C.quillet-syntax", "  x = area(2);\n", "area", false},
        {"C++/C++.quillet-syntax", "class Widget {\n", "Widget", true},
        {"C++/C++.quillet-syntax", "void Widget::draw() {\n", "Widget::draw", true},
        {"C++/C++.quillet-syntax", "namespace app {\n", "app", true},
        {"Python/Python.quillet-syntax", "def load(path):\n", "load", true},
        {"Python/Python.quillet-syntax", "class Reader:\n", "Reader", true},
        {"Python/Python.quillet-syntax", "@cached\ndef f(): pass\n", "cached", false},
        {"Python/Python.quillet-syntax", "load(path)\n", "load", false},
        {"JavaScript/JavaScript.quillet-syntax", "function run() {}\n", "run", true},
        {"JavaScript/JavaScript.quillet-syntax", "class View {}\n", "View", true},
        {"TypeScript/TypeScript.quillet-syntax", "interface Shape {}\n", "Shape", true},
        {"ShellScript/Bash.quillet-syntax", "build() {\n", "build", true},
        {"Makefile/Makefile.quillet-syntax", "all: app\n", "all", true},
        {"CMake/CMake.quillet-syntax", "function(add_tool name)\n", "add_tool", true},
        {"Markdown/Markdown.quillet-syntax", "## Install\n", "Install", true},
        {"Markdown/Markdown.quillet-syntax", "Plain words\n", "words", false},
        {"YAML/YAML.quillet-syntax", "name: value\n", "name", false},
        {"Rust/Rust.quillet-syntax", "fn area() {}\n", "area", true},
        {"Rust/Rust.quillet-syntax", "struct Point {}\n", "Point", true},
        {"Rust/Rust.quillet-syntax", "let v: Vec<u8>;\n", "Vec", false},
        {"Go/Go.quillet-syntax", "func area() {}\n", "area", true},
        {"Go/Go.quillet-syntax", "type Point struct{}\n", "Point", true},
        {"Go/Go.quillet-syntax", "fmt.Println(x)\n", "Println", false},
        {"Java/Java.quillet-syntax", "class A { double area() { return 0; } }\n", "area", true},
        {"Java/Java.quillet-syntax", "class Point {}\n", "Point", true},
        {"Java/Java.quillet-syntax", "class A extends Base {}\n", "Base", false},
        {"Lua/Lua.quillet-syntax", "local function area(w)\n", "area", true},
        {"Lua/Lua.quillet-syntax", "print(x)\n", "print", false},
        {"SQL/SQL.quillet-syntax", "CREATE PROCEDURE archive() BEGIN END;\n", "archive", true},
        {"SQL/SQL.quillet-syntax", "CREATE VIEW totals AS SELECT sum(price) FROM t;\n", "totals", true},
        {"SQL/SQL.quillet-syntax", "CREATE VIEW totals AS SELECT sum(price) FROM t;\n", "sum", false},
        {"INI/INI.quillet-syntax", "[core]\nname = x\n", "core", true},
        {"INI/INI.quillet-syntax", "[core]\nname = x\n", "name", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.syntax + ": " + r.marked);
        const std::string scope = scope_at("Packages/" + r.syntax, r.text, r.marked);
        // A null result means that no preference gives this setting for the scope, which is the
        // normal outcome for many of the rows that expect false.
        const boost::any* value = meta->find("showInSymbolList", scope);
        // The pointer form of any_cast gives null for a value of another type, where the reference
        // form would throw. A missing setting, one that is not an int and one other than 1
        // therefore all count as not listed.
        const int* listed = value ? boost::any_cast<int>(value) : nullptr;
        EXPECT_EQ(listed && *listed == 1, r.listed) << scope;
    }
}

TEST_F(ShippedPreferences, FilesOpenInTheirSyntaxByNameAndFirstLine) {
    // Some names are recognised as a whole and not by their ending: Makefile and Rakefile have no
    // extension, and CMakeLists.txt must open as CMake although it ends in .txt. A .h file is
    // expected to open as C, not C++. The JSON grammar lives in the JavaScript package, so its
    // path does not follow its language name.
    const std::vector<std::pair<std::string, std::string>> by_name = {
        {"/src/main.cpp", "Packages/C++/C++.quillet-syntax"},
        {"/src/util.h", "Packages/C/C.quillet-syntax"},
        {"/src/tool.py", "Packages/Python/Python.quillet-syntax"},
        {"/web/app.js", "Packages/JavaScript/JavaScript.quillet-syntax"},
        {"/web/app.ts", "Packages/TypeScript/TypeScript.quillet-syntax"},
        {"/web/data.json", "Packages/JavaScript/JSON.quillet-syntax"},
        {"/bin/run.sh", "Packages/ShellScript/Bash.quillet-syntax"},
        {"/src/Makefile", "Packages/Makefile/Makefile.quillet-syntax"},
        {"/src/rules.mk", "Packages/Makefile/Makefile.quillet-syntax"},
        {"/src/CMakeLists.txt", "Packages/CMake/CMake.quillet-syntax"},
        {"/doc/README.md", "Packages/Markdown/Markdown.quillet-syntax"},
        {"/web/index.html", "Packages/HTML/HTML.quillet-syntax"},
        {"/web/site.css", "Packages/CSS/CSS.quillet-syntax"},
        {"/etc/config.xml", "Packages/XML/XML.quillet-syntax"},
        {"/ci/ci.yml", "Packages/YAML/YAML.quillet-syntax"},
        {"/etc/config.yaml", "Packages/YAML/YAML.quillet-syntax"},
        {"/src/main.rs", "Packages/Rust/Rust.quillet-syntax"},
        {"/src/server.go", "Packages/Go/Go.quillet-syntax"},
        {"/src/Main.java", "Packages/Java/Java.quillet-syntax"},
        {"/lib/app.rb", "Packages/Ruby/Ruby.quillet-syntax"},
        {"/src/Rakefile", "Packages/Ruby/Ruby.quillet-syntax"},
        {"/lib/Module.pm", "Packages/Perl/Perl.quillet-syntax"},
        {"/nvim/init.lua", "Packages/Lua/Lua.quillet-syntax"},
        {"/db/schema.sql", "Packages/SQL/SQL.quillet-syntax"},
        {"/etc/php.ini", "Packages/INI/INI.quillet-syntax"},
        {"/src/setup.cfg", "Packages/INI/INI.quillet-syntax"},
        {"/src/.editorconfig", "Packages/INI/INI.quillet-syntax"},
        {"/src/fix.patch", "Packages/Diff/Diff.quillet-syntax"},
        {"/src/changes.diff", "Packages/Diff/Diff.quillet-syntax"},
    };
    for (const auto& [file, syntax] : by_name) EXPECT_EQ(manager->findSyntaxForFileName(file), syntax) << file;
    // The interpreter lines vary in what surrounds the name: a direct path or env, a version as in
    // python3.11 or lua5.4, and options such as -u or -w. Patches are recognised by two openings,
    // the "diff --git" line and the "From" line with a commit hash that starts a patch in mail
    // form.
    const std::vector<std::pair<std::string, std::string>> by_first_line = {
        {"#!/bin/sh", "Packages/ShellScript/Bash.quillet-syntax"},
        {"#!/usr/bin/env bash", "Packages/ShellScript/Bash.quillet-syntax"},
        {"#!/usr/bin/env python3", "Packages/Python/Python.quillet-syntax"},
        {"#!/usr/bin/python3.11 -u", "Packages/Python/Python.quillet-syntax"},
        {"#!/usr/bin/env node", "Packages/JavaScript/JavaScript.quillet-syntax"},
        {"<?xml version=\"1.0\"?>", "Packages/XML/XML.quillet-syntax"},
        {"<!DOCTYPE html>", "Packages/HTML/HTML.quillet-syntax"},
        {"// -*- C++ -*-", "Packages/C++/C++.quillet-syntax"},
        {"%YAML 1.2", "Packages/YAML/YAML.quillet-syntax"},
        {"#!/usr/bin/env ruby", "Packages/Ruby/Ruby.quillet-syntax"},
        {"#!/usr/bin/perl -w", "Packages/Perl/Perl.quillet-syntax"},
        {"#!/usr/bin/env lua5.4", "Packages/Lua/Lua.quillet-syntax"},
        {"diff --git a/main.c b/main.c", "Packages/Diff/Diff.quillet-syntax"},
        {"From 0123456789abcdef0123456789abcdef01234567 Mon Sep 17 00:00:00 2001", "Packages/Diff/Diff.quillet-syntax"},
        // Anchored at the line start, although the whole line is searched.
        {"echo #!/bin/sh", ""},
        {"x = '#!/usr/bin/env python3'", ""},
        {"x %YAML 1.2", ""},
        {"x #!/usr/bin/env ruby", ""},
        {"x #!/usr/bin/perl -w", ""},
        {"x #!/usr/bin/env lua5.4", ""},
        {"x diff --git a/main.c b/main.c", ""},
        {"x From 0123456789abcdef0123456789abcdef01234567 Mon Sep 17 00:00:00 2001", ""},
    };
    // The first line is passed as UTF-32, unlike the file name above, which goes in as it is.
    for (const auto& [line, syntax] : by_first_line)
        EXPECT_EQ(manager->findSyntaxForFirstLine(utf8_to_utf32(line)), syntax) << line;
}

TEST_F(ShippedPreferences, JsonScopesThroughSelectors) {
    const std::string json = "Packages/JavaScript/JSON.quillet-syntax";
    // The backslashes are doubled for C++, so the document itself holds tab\there, in which \t is
    // an escape and "here" is ordinary text. The last lines are wrong on purpose: \q is no JSON
    // escape, and oops stands where a key is expected, so the scopes for invalid input are covered
    // as well.
    const std::string text =
        "{\n  \"name\": \"tab\\there\",\n  \"list\": [1, -2.5e3, true, null],\n  \"nested\": {\"k\": false},\n"
        "  // a comment\n  \"bad\": \"\\q\", oops\n}\n";
    struct row {
        std::string marked;
        int occurrence;
        std::string selector;
    };
    // In a selector, names separated by spaces must be found in that order from the outside in,
    // and a minus excludes scopes. "tab" is in a value, so its row demands a string that is not a
    // key. The rows for "k" and "false" name meta.mapping.json twice because they sit in the inner
    // object, which is itself inside the outer one.
    const std::vector<row> rows = {
        {"{", 1, "source.json meta.mapping.json punctuation.section.mapping.begin.json"},
        {"name", 1, "meta.mapping.key.json string.quoted.double.json"},
        {":", 1, "punctuation.separator.mapping.key-value.json"},
        {"tab", 1, "string.quoted.double.json - meta.mapping.key"},
        {"\\t", 1, "string.quoted.double.json constant.character.escape.json"},
        {"[", 1, "meta.mapping.json meta.sequence.json punctuation.section.sequence.begin.json"},
        {"1", 1, "meta.sequence.json constant.numeric.json"},
        {"-2.5e3", 1, "constant.numeric.json"},
        {"true", 1, "constant.language.json"},
        {"null", 1, "constant.language.json"},
        {"k", 1, "meta.mapping.json meta.mapping.json meta.mapping.key.json"},
        {"false", 1, "meta.mapping.json meta.mapping.json constant.language.json"},
        {"a comment", 1, "comment.line.double-slash.json"},
        {"\\q", 1, "invalid.illegal.unrecognized-escape.json"},
        {"oops", 1, "meta.mapping.json invalid.illegal.expected-key.json"},
    };
    // One buffer serves all rows, so every scope comes from the same pass over the whole document,
    // including what follows the invalid parts.
    SP<TextBuffer> buffer = lexed(json, text);
    for (const row& r : rows) {
        SCOPED_TRACE(r.marked);
        size_t at = std::string::npos;
        for (int i = 0; i < r.occurrence; ++i) at = text.find(r.marked, at == std::string::npos ? 0 : at + 1);
        // This is the test body itself, which returns void, so ASSERT can be used here, and it
        // ends the whole test and not only the row.
        ASSERT_NE(at, std::string::npos);
        // Every character of the marked text is checked and not just the first. For "-2.5e3" that
        // is six positions, so a number that the grammar breaks at the sign, the point or the
        // exponent is noticed.
        for (size_t i = 0; i < r.marked.size(); ++i) {
            // The byte offset serves directly as a buffer position. That holds only while the
            // document is pure ASCII; a longer UTF-8 character before a marked text would shift
            // every later row.
            const int64_t point = int64_t(at + i);
            EXPECT_GT(buffer->matchSelector(point, r.selector), 0u) << buffer->scopeNameAt(point).str();
        }
    }
}

// Diff has no comment to write a syntax test in, so its scopes are checked by selectors.
TEST_F(ShippedPreferences, DiffScopesThroughSelectors) {
    // One document strings several patch formats together: a mail header, git and plain unified
    // diffs, a context diff and a normal diff. The grammar therefore also has to leave one format
    // when the next begins. The numbers at the right are the zero-based lines that the rows below
    // refer to, so a line added in the middle means renumbering both.
    const std::string text = "From 0123456789abcdef0123456789abcdef01234567 Mon Sep 17 00:00:00 2001\n"  // 0
                             "Subject: [PATCH] Keep comments\n"                                          // 1
                             "---\n"                                                                     // 2
                             "diff --git a/init.lua b/init.lua\n"                                        // 3
                             "index 83db48f..bf269f4 100644\n"                                           // 4
                             "--- a/init.lua\n"                                                          // 5
                             "+++ b/init.lua\n"                                                          // 6
                             "@@ -1,4 +1,4 @@ local M = {}\n"                                            // 7
                             " local x = 1\n"                                                            // 8
                             "+++ an added line that starts with pluses\n"                               // 9
                             "--- a removed Lua comment\n"                                               // 10
                             "-old()\n"                                                                  // 11
                             "+new()\n"                                                                  // 12
                             "\\ No newline at end of file\n"                                            // 13
                             "--- second.lua\n"                                                          // 14
                             "+++ second.lua\n"                                                          // 15
                             "@@ -3 +3 @@\n"                                                             // 16
                             "--- third file.lua\n"                                                      // 17
                             "+++ third file.lua\n"                                                      // 18
                             "@@ -5 +5 @@\n"                                                             // 19
                             "-gone\n"                                                                   // 20
                             "diff --git a/b.txt b/b.txt\n"                                              // 21
                             "new file mode 100644\n"                                                    // 22
                             "*** a/c.txt\t2024-01-01\n"                                                 // 23
                             "--- b/c.txt\t2024-01-02\n"                                                 // 24
                             "***************\n"                                                         // 25
                             "*** 1,3 ****\n"                                                            // 26
                             "! changed here\n"                                                          // 27
                             "- --- removed\n"                                                           // 28
                             "--- 1,3 ----\n"                                                            // 29
                             "+ added\n"                                                                 // 30
                             "*** a/d.txt\n"                                                             // 31
                             "2,3c2,4\n"                                                                 // 32
                             "< before\n"                                                                // 33
                             "---\n"                                                                     // 34
                             "> after\n";                                                                // 35
    struct row {
        int32_t line, column;
        const char* selector;
    };
    const std::vector<row> rows = {
        {0, 0, "source.diff - meta.diff - markup"},
        {1, 5, "source.diff - meta.diff - markup"},
        {2, 1, "meta.separator - markup"},
        {3, 0, "meta.diff.header"},
        {3, 20, "meta.diff.header - markup"},
        {4, 8, "meta.diff.header"},
        {5, 0, "meta.diff.header.from-file punctuation.definition.from-file"},
        {5, 6, "meta.diff.header.from-file - markup"},
        {6, 0, "meta.diff.header.to-file punctuation.definition.to-file"},
        {7, 0, "meta.diff.range.unified punctuation.definition.range"},
        {7, 5, "meta.diff.range.unified"},
        {8, 3, "source.diff - markup - meta.diff"},
        {9, 10, "markup.inserted - meta.diff.header"},
        {10, 0, "markup.deleted punctuation.definition.deleted"},
        {10, 10, "markup.deleted - meta.diff.header"},
        {11, 2, "markup.deleted"},
        {12, 2, "markup.inserted"},
        {13, 4, "meta.diff.no-newline - markup"},
        {14, 6, "meta.diff.header.from-file - markup"},
        {15, 6, "meta.diff.header.to-file - markup"},
        {16, 1, "meta.diff.range.unified"},
        {17, 6, "markup.deleted"},
        {18, 6, "meta.diff.header.to-file - markup"},
        {19, 1, "meta.diff.range.unified"},
        {20, 2, "markup.deleted"},
        {21, 4, "meta.diff.header - markup"},
        {22, 4, "meta.diff.header"},
        {23, 5, "meta.diff.header.from-file"},
        {24, 5, "meta.diff.header.from-file"},
        {25, 3, "meta.separator"},
        {26, 4, "meta.diff.range.context"},
        {27, 0, "markup.changed punctuation.definition.changed"},
        {27, 5, "markup.changed"},
        {28, 4, "markup.deleted - meta.diff"},
        {29, 4, "meta.diff.range.context"},
        {30, 3, "markup.inserted"},
        {31, 5, "meta.diff.header.from-file - markup"},
        {32, 2, "meta.diff.range.normal"},
        {33, 3, "markup.deleted"},
        {34, 1, "meta.separator - markup"},
        {35, 3, "markup.inserted"},
    };

    SP<TextBuffer> buffer = lexed("Packages/Diff/Diff.quillet-syntax", text);
    for (const row& r : rows) {
        // textPoint turns the line and column into the buffer position that scopeNameAt needs, so
        // the rows do not have to count characters from the start of the document.
        const std::string scope = buffer->scopeNameAt(buffer->textPoint(r.line, r.column)).str();
        // EXPECT lets the remaining rows run after a mismatch, so one run shows every line that a
        // grammar change has affected. The message gives both the selector and the actual scope,
        // because a row has no name of its own.
        EXPECT_TRUE(selector_matches(substring(r.selector), substring(scope)))
            << "line " << r.line << " column " << r.column << ": [" << r.selector << "] does not match [" << scope
            << "]";
    }
}

// The find results text has no comments either: its parts are checked by selectors.
TEST_F(ShippedPreferences, FindResultsScopesThroughSelectors) {
    const std::string text = "Searching 2 files for \"needle\" (regex)\n"  // 0
                             "\n"                                          // 1
                             "/src/a.c:\n"                                 // 2
                             "    1  int x;\n"                             // 3
                             "    2: needle();\n"                          // 4
                             "   .\n"                                      // 5
                             "\n"                                          // 6
                             "/src/b.bin:\n"                               // 7
                             "    <binary>\n"                              // 8
                             "\n"                                          // 9
                             "3 matches across 2 files\n";                 // 10
    struct row {
        int32_t line, column;
        const char* selector;
    };
    const std::vector<row> rows = {
        {0, 2, "meta.header keyword.other"},
        {0, 10, "meta.header constant.numeric"},
        {0, 24, "meta.header string.quoted"},
        {2, 3, "entity.name.section.filename"},
        {2, 8, "punctuation.separator - entity"},
        {3, 4, "meta.line.context constant.numeric.line-number"},
        {3, 8, "text.find-in-files - meta.line - constant"},
        {4, 4, "meta.line.match constant.numeric.line-number"},
        {4, 5, "meta.line.match punctuation.separator"},
        {4, 8, "text.find-in-files - meta - constant"},
        {5, 3, "meta.separator"},
        {8, 5, "invalid"},
        {10, 0, "meta.summary constant.numeric"},
        {10, 17, "meta.summary constant.numeric"},
    };
    // This grammar belongs to the Default package, and its file name contains a space, which has
    // to be kept in the path.
    SP<TextBuffer> buffer = lexed("Packages/Default/Find Results.quillet-syntax", text);
    for (const row& r : rows) {
        const std::string scope = buffer->scopeNameAt(buffer->textPoint(r.line, r.column)).str();
        EXPECT_TRUE(selector_matches(substring(r.selector), substring(scope)))
            << "line " << r.line << " column " << r.column << ": [" << r.selector << "] does not match [" << scope
            << "]";
    }
}

}  // namespace
