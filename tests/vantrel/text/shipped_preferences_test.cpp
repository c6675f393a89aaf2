// What the shipped packages' preferences and grammars give at the scopes of real snippets:
// comment markers, symbol-list settings, and JSON's scopes (JSON has no comments to hold
// syntax test assertions).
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
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"

namespace {

struct ShippedPreferences : testing::Test {
    ShippedPreferences() {
        support::add_every_shipped_package(packages);
        manager = std::make_unique<SyntaxManager>(&packages, &settings, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
        meta = std::make_unique<MetaInfoManager>(&packages);
    }

    // Lexes the text with the package's grammar and gives the scope of the first character of
    // the marked text's occurrence.
    std::string scope_at(const std::string& syntax, const std::string& text, const std::string& marked,
                         int occurrence = 1) {
        SP<TextBuffer> buffer(new TextBuffer(loader.get(), nullptr, nullptr, nullptr));
        buffer->storage().setSyntax(loader->getSyntax(syntax));
        buffer->insertCharacters(0, utf8_to_utf32(text), true);
        size_t at = std::string::npos;
        for (int i = 0; i < occurrence; ++i) at = text.find(marked, at == std::string::npos ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << marked;
        if (at == std::string::npos) return {};
        return buffer->scopeNameAt(int64_t(utf8_to_utf32(text.substr(0, at)).size())).str();
    }

    test_packages packages;
    test_settings_files settings{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    std::unique_ptr<MetaInfoManager> meta;
};

TEST_F(ShippedPreferences, CommentMarkersAtTheScopeOfCode) {
    using vars = std::map<std::string, std::string>;
    const vars c_style = {{"TM_COMMENT_START", "// "}, {"TM_COMMENT_START_2", "/*"}, {"TM_COMMENT_END_2", "*/"}};
    const vars hash = {{"TM_COMMENT_START", "# "}};
    const vars markup = {{"TM_COMMENT_START", "<!-- "}, {"TM_COMMENT_END", " -->"}};
    struct row {
        std::string syntax, text, marked;
        vars expected;
    };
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
        EXPECT_EQ(meta->collectShellVariables("shellVariables", scope), r.expected) << scope;
    }
}

TEST_F(ShippedPreferences, DefinitionNamesGoToTheSymbolList) {
    struct row {
        std::string syntax, text, marked;
        bool listed;
    };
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
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.syntax + ": " + r.marked);
        const std::string scope = scope_at("Packages/" + r.syntax, r.text, r.marked);
        const boost::any* value = meta->find("showInSymbolList", scope);
        const int* listed = value ? boost::any_cast<int>(value) : nullptr;
        EXPECT_EQ(listed && *listed == 1, r.listed) << scope;
    }
}

TEST_F(ShippedPreferences, FilesOpenInTheirSyntaxByNameAndFirstLine) {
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
    };
    for (const auto& [file, syntax] : by_name) EXPECT_EQ(manager->findSyntaxForFileName(file), syntax) << file;
    const std::vector<std::pair<std::string, std::string>> by_first_line = {
        {"#!/bin/sh", "Packages/ShellScript/Bash.quillet-syntax"},
        {"#!/usr/bin/env bash", "Packages/ShellScript/Bash.quillet-syntax"},
        {"#!/usr/bin/env python3", "Packages/Python/Python.quillet-syntax"},
        {"#!/usr/bin/python3.11 -u", "Packages/Python/Python.quillet-syntax"},
        {"#!/usr/bin/env node", "Packages/JavaScript/JavaScript.quillet-syntax"},
        {"<?xml version=\"1.0\"?>", "Packages/XML/XML.quillet-syntax"},
        {"<!DOCTYPE html>", "Packages/HTML/HTML.quillet-syntax"},
        {"// -*- C++ -*-", "Packages/C++/C++.quillet-syntax"},
        // Anchored at the line start, although the whole line is searched.
        {"echo #!/bin/sh", ""},
        {"x = '#!/usr/bin/env python3'", ""},
    };
    for (const auto& [line, syntax] : by_first_line)
        EXPECT_EQ(manager->findSyntaxForFirstLine(utf8_to_utf32(line)), syntax) << line;
}

TEST_F(ShippedPreferences, JsonScopesThroughSelectors) {
    const std::string json = "Packages/JavaScript/JSON.quillet-syntax";
    const std::string text =
        "{\n  \"name\": \"tab\\there\",\n  \"list\": [1, -2.5e3, true, null],\n  \"nested\": {\"k\": false},\n"
        "  // a comment\n  \"bad\": \"\\q\", oops\n}\n";
    struct row {
        std::string marked;
        int occurrence;
        std::string selector;
    };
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
    SP<TextBuffer> buffer(new TextBuffer(loader.get(), nullptr, nullptr, nullptr));
    buffer->storage().setSyntax(loader->getSyntax(json));
    buffer->insertCharacters(0, utf8_to_utf32(text), true);
    for (const row& r : rows) {
        SCOPED_TRACE(r.marked);
        size_t at = std::string::npos;
        for (int i = 0; i < r.occurrence; ++i) at = text.find(r.marked, at == std::string::npos ? 0 : at + 1);
        ASSERT_NE(at, std::string::npos);
        for (size_t i = 0; i < r.marked.size(); ++i) {
            const int64_t point = int64_t(at + i);
            EXPECT_GT(buffer->matchSelector(point, r.selector), 0u) << buffer->scopeNameAt(point).str();
        }
    }
}

}  // namespace
