// Automatic indentation with the indentation rules the shipped language packages attach to
// their grammars' scopes: a level in after a block opener, a level out on its closer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utf.h"
#include "support/shipped_packages.h"
#include "support/test_settings_files.h"
#include "text_control_fixture.h"
#include "ui/name_order.h"
#include "vantrel/text/meta_info.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/ui/auto_indent.h"

namespace {

struct ShippedIndentation : testing::Test {
    ShippedIndentation() {
        support::add_every_shipped_package(packages);
        manager = std::make_unique<SyntaxManager>(&packages, &settings_files, nullptr);
        loader = std::make_unique<SyntaxLoader>(&packages, manager.get());
        meta = std::make_unique<MetaInfoManager>(&packages);
        buffer = SP<TextBuffer>(new TextBuffer(loader.get(), nullptr, meta.get(), nullptr));
        control =
            SP<vantrel_text_control>(new vantrel_text_control(buffer, text_control_environment{}, &canvas, &services));
        control->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
    }

    // The indentation the last line of the text should have, typed interactively.
    std::string last_line(const std::string& syntax, const std::string& text) {
        buffer->storage().setSyntax(loader->getSyntax(syntax));
        buffer->clear(false);
        buffer->insertCharacters(0, utf8_to_utf32(text), true);
        return utf32_to_utf8(compute_line_indentation(control->view(), buffer->size(), true));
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

TEST_F(ShippedIndentation, OpenersIndentAndClosersDedent) {
    const std::string c = "Packages/C/C.quillet-syntax", cpp = "Packages/C++/C++.quillet-syntax";
    const std::string py = "Packages/Python/Python.quillet-syntax",
                      js = "Packages/JavaScript/JavaScript.quillet-syntax";
    const std::string sh = "Packages/ShellScript/Bash.quillet-syntax", css = "Packages/CSS/CSS.quillet-syntax";
    const std::string cmake = "Packages/CMake/CMake.quillet-syntax", html = "Packages/HTML/HTML.quillet-syntax";
    const std::string json = "Packages/JavaScript/JSON.quillet-syntax",
                      ts = "Packages/TypeScript/TypeScript.quillet-syntax";
    const std::string xml = "Packages/XML/XML.quillet-syntax", make = "Packages/Makefile/Makefile.quillet-syntax";
    struct row {
        std::string syntax, text, expected;
    };
    const std::vector<row> rows = {
        {cpp, "int main() {\n", "\t"},
        {cpp, "\tif (x) {\n\t\tgo();\n\t}", "\t"},
        {cpp, "  if (x)\n", "  \t"},
        {cpp, "\tif (x)\n\t\tgo();\n", "\t"},
        {cpp, "  s = \"{\";\n", "  "},  // a brace in a string opens nothing
        {c, "struct point {\n", "\t"},
        {c, "\tx = 1;\n}", ""},
        {py, "def f(x):\n", "\t"},
        {py, "class A:  # note\n", "\t"},
        {py, "\tif x:\n\t\tgo()\n\telse:", "\t"},
        {py, "x = {'a': 1}\n", ""},
        {js, "function f() {\n", "\t"},
        {js, "\tconst a = [\n\t\t1,\n\t];", "\t"},
        {ts, "interface A {\n", "\t"},
        {json, "{\n", "\t"},
        {json, "{\n\t\"a\": 1\n}", ""},
        {sh, "if [ -n \"$x\" ]; then\n", "\t"},
        {sh, "for f in *; do\n", "\t"},
        {sh, "if x; then\n\tgo\nfi", ""},
        {sh, "if x; then\n\tgo\nelse", ""},
        {css, "body {\n", "\t"},
        {css, "a {\n\tcolor: red;\n}", ""},
        {cmake, "if(WIN32)\n", "\t"},
        {cmake, "foreach(f ${files})\n\tmessage(${f})\nendforeach()", ""},
        {html, "<div>\n", "\t"},
        {html, "<div>\n\t<p>text</p>\n", "\t"},
        {html, "<ul>\n\t<li>a</li>\n</ul>", ""},
        {html, "<br>\n", ""},
        {xml, "<root>\n", "\t"},
        {xml, "<root>\n\t<leaf/>\n</root>", ""},
        {make, "ifdef DEBUG\n", "\t"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.syntax + ": " + r.text);
        EXPECT_EQ(last_line(r.syntax, r.text), r.expected);
    }
}

}  // namespace
