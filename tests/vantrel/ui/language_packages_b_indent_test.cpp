// Automatic indentation with the shipped preferences of the YAML, Rust, Go, Java, Ruby, Perl, Lua
// and SQL packages: the lines that indent the next one and the lines that step back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/test_packages.h"
#include "support/test_settings_files.h"
#include "text_control_fixture.h"
#include "ui/name_order.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/ui/auto_indent.h"

namespace {

// Loads the shipped packages through the real syntax stack and asks for the indentation of one
// line at a time. The members are declared in the order they depend on each other, so the control
// and its buffer are destroyed before the loader, the manager and the packages whose raw pointers
// were passed down.
struct LanguagePackagesBIndent : testing::Test {
    LanguagePackagesBIndent() {
        std::filesystem::create_directories(packages.disk_path("Packages"));
        for (const char* name : {"YAML", "Rust", "Go", "Java", "Ruby", "Perl", "Lua", "SQL"})
            packages.add_shipped_package(name);
        // Order matters from here on: the loader is given the manager, and the buffer is given
        // both the loader and the meta info, so each must exist before its pointer is taken.
        manager = std::make_unique<SyntaxManager>(&packages, &settings_files, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
        meta = std::make_unique<MetaInfoManager>(&packages);
        buffer = SP<TextBuffer>(new TextBuffer(loader.get(), nullptr, meta.get(), nullptr));
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        // The view gets an empty settings object, so the test picks no indent unit of its own; the
        // rows below expect one level to be a single tab.
        control->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
    }

    // The indentation the last line of the text gets in the grammar.
    std::u32string last_line(const std::string& grammar, const std::u32string& text) {
        // One buffer serves all rows, so the grammar is switched and the previous row's text
        // cleared before the new text goes in.
        buffer->storage().setSyntax(loader->getSyntax(grammar));
        buffer->clear(false);
        buffer->insertCharacters(0, text, true);
        // The end of the buffer is a position on the last line. For "fn main() {\nx" the size is
        // 13, just after the x, so the result is the indentation of the second line.
        return compute_line_indentation(control->view(), buffer->size(), true);
    }

    test_packages packages{compare_package_names};
    test_settings_files settings_files{packages};
    std::unique_ptr<SyntaxManager> manager;
    std::unique_ptr<SyntaxLoader> loader;
    std::unique_ptr<MetaInfoManager> meta;
    mock_view_services services;
    MockCanvas canvas;
    SP<TextBuffer> buffer;
    SP<vantrel_text_control> control;
};

TEST_F(LanguagePackagesBIndent, IndentAfterBlockOpenersAndBackAtTheirEnds) {
    struct row {
        const char* grammar;
        std::u32string text, expected;
    };
    // A last line of "x" is neutral and shows what the line above asks for, while a last line such
    // as "}", "end" or "else" shows the step back. The existing indentation is kept as written and
    // a tab is appended: two spaces before "jobs:" give two spaces and a tab. Openers inside
    // strings or comments must not count, as in the Rust "{" and the Lua "then" rows, nor must a
    // block that closes on its own line.
    const std::vector<row> rows = {
        {"Packages/YAML/YAML.quillet-syntax", U"  jobs:\nx", U"  \t"},
        {"Packages/YAML/YAML.quillet-syntax", U"  - items:\nx", U"  \t"},
        {"Packages/YAML/YAML.quillet-syntax", U"  name: value\nx", U"  "},
        {"Packages/YAML/YAML.quillet-syntax", U"  url: http://x # a: b\nx", U"  "},
        {"Packages/Rust/Rust.quillet-syntax", U"fn main() {\nx", U"\t"},
        {"Packages/Rust/Rust.quillet-syntax", U"fn main() {\n\tx;\n}", U""},
        {"Packages/Rust/Rust.quillet-syntax", U"    let s = \"{\";\nx", U"    "},
        {"Packages/Go/Go.quillet-syntax", U"\tif err != nil {\nx", U"\t\t"},
        {"Packages/Go/Go.quillet-syntax", U"import (\n\t\"fmt\"\n)", U""},
        {"Packages/Java/Java.quillet-syntax", U"class A {\nx", U"\t"},
        {"Packages/Java/Java.quillet-syntax", U"\tif (a)\nx", U"\t\t"},
        {"Packages/Java/Java.quillet-syntax", U"\tvoid f() {\n\t\tx();\n\t}", U"\t"},
        {"Packages/Ruby/Ruby.quillet-syntax", U"def area\nx", U"\t"},
        {"Packages/Ruby/Ruby.quillet-syntax", U"\tif ok then\n\t\tx\n\tend", U"\t"},
        {"Packages/Ruby/Ruby.quillet-syntax", U"items.each do |i|\nx", U"\t"},
        {"Packages/Ruby/Ruby.quillet-syntax", U"def one = 1\nx", U""},
        {"Packages/Perl/Perl.quillet-syntax", U"sub f {\nx", U"\t"},
        {"Packages/Perl/Perl.quillet-syntax", U"sub f {\n\tx;\n}", U""},
        {"Packages/Lua/Lua.quillet-syntax", U"if ok then\nx", U"\t"},
        {"Packages/Lua/Lua.quillet-syntax", U"  for i = 1, n do\nx", U"  \t"},
        {"Packages/Lua/Lua.quillet-syntax", U"local function f(a, b)\nx", U"\t"},
        {"Packages/Lua/Lua.quillet-syntax", U"cb = function()\nx", U"\t"},
        {"Packages/Lua/Lua.quillet-syntax", U"if ok then return end\nx", U""},
        {"Packages/Lua/Lua.quillet-syntax", U"repeat\n\tx()\nuntil", U""},
        {"Packages/Lua/Lua.quillet-syntax", U"\tif a then\n\t\tx()\n\telse", U"\t"},
        {"Packages/Lua/Lua.quillet-syntax", U"\tif a then\n\t\tx()\n\telseif", U"\t"},
        {"Packages/Lua/Lua.quillet-syntax", U"function f()\n\tx()\nend", U""},
        {"Packages/Lua/Lua.quillet-syntax", U"s = \"then\" -- do\nx", U""},
        {"Packages/Lua/Lua.quillet-syntax", U"while busy() do -- spin\nx", U"\t"},
        {"Packages/SQL/SQL.quillet-syntax", U"CREATE TABLE t (\nx", U"\t"},
        {"Packages/SQL/SQL.quillet-syntax", U"CREATE TABLE t (\n\tid int\n)", U""},
        {"Packages/SQL/SQL.quillet-syntax", U"\tbegin\nx", U"\t\t"},
        {"Packages/SQL/SQL.quillet-syntax", U"\tBEGIN\n\t\tx;\n\tEND;", U"\t"},
        {"Packages/SQL/SQL.quillet-syntax", U"SELECT '(' -- (\nx", U""},
    };
    for (const row& r : rows) {
        // The trace names the grammar and the text of a failing row, and EXPECT lets the remaining
        // rows run after a failure.
        SCOPED_TRACE(testing::Message() << r.grammar << " [" << utf32_to_utf8(r.text) << "]");
        EXPECT_EQ(last_line(r.grammar, r.text), r.expected);
    }
}

}  // namespace
