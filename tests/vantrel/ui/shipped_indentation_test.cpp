// Automatic indentation with the indentation rules the shipped language packages attach to
// their grammars' scopes: a level in after a block opener, a level out on its closer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utf.h"
#include "shipped_control_fixture.h"
#include "vantrel/ui/auto_indent.h"

namespace {

// The base fixture supplies load_text, control and buffer; this struct adds the one helper the
// table needs, which turns a syntax and a text into the whitespace due on the text's last line.
struct ShippedIndentation : shipped_control_fixture {
    // The indentation the last line of the text should have, typed interactively.
    std::string last_line(const std::string& syntax, const std::string& text) {
        // Loading comes first because the next line reads buffer->size(), which has to be the end
        // of this row's text and not of the previous one.
        load_text(syntax, utf8_to_utf32(text));
        // The line asked about is the one holding the end of the buffer. A text ending in a line
        // feed therefore asks about the empty line after it, while one ending in a closer asks
        // about the closer's own line: "\tx = 1;\n}" gives "" although the line above has a tab.
        return utf32_to_utf8(compute_line_indentation(control->view(), buffer->size(), true));
    }
};

// The expected string is the whole leading whitespace of the last line, not the change against the
// line above. "  if (x)\n" expects "  \t": the two spaces are kept and one tab is added after
// them.
TEST_F(ShippedIndentation, OpenersIndentAndClosersDedent) {
    // The folder is the package and not always the language: JSON sits in the JavaScript package
    // and Bash in ShellScript. A wrong path here would test another grammar or none.
    const std::string c = "Packages/C/C.quillet-syntax", cpp = "Packages/C++/C++.quillet-syntax";
    const std::string py = "Packages/Python/Python.quillet-syntax",
                      js = "Packages/JavaScript/JavaScript.quillet-syntax";
    const std::string sh = "Packages/ShellScript/Bash.quillet-syntax", css = "Packages/CSS/CSS.quillet-syntax";
    const std::string cmake = "Packages/CMake/CMake.quillet-syntax", html = "Packages/HTML/HTML.quillet-syntax";
    const std::string json = "Packages/JavaScript/JSON.quillet-syntax",
                      ts = "Packages/TypeScript/TypeScript.quillet-syntax";
    const std::string xml = "Packages/XML/XML.quillet-syntax", make = "Packages/Makefile/Makefile.quillet-syntax";
    const std::string yaml = "Packages/YAML/YAML.quillet-syntax", rust = "Packages/Rust/Rust.quillet-syntax";
    const std::string go = "Packages/Go/Go.quillet-syntax", java = "Packages/Java/Java.quillet-syntax";
    const std::string ruby = "Packages/Ruby/Ruby.quillet-syntax", perl = "Packages/Perl/Perl.quillet-syntax";
    const std::string lua = "Packages/Lua/Lua.quillet-syntax", sql = "Packages/SQL/SQL.quillet-syntax";
    struct row {
        std::string syntax, text, expected;
    };
    // Rows end in a line feed, in a closer, or in "\nx", where x is the line being indented.
    // Besides plain openers and closers there are rows where nothing may open: a brace in a
    // string, "then" in a string, a parenthesis in an SQL comment, the void tag <br>, and "if ok
    // then return end", which closes on its own line. An if without braces indents just one line,
    // so after "\tif (x)\n\t\tgo();\n" the result is back at "\t". SQL has both begin and BEGIN to
    // cover either case.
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
        {yaml, "  jobs:\nx", "  \t"},
        {yaml, "  - items:\nx", "  \t"},
        {yaml, "  name: value\nx", "  "},
        {yaml, "  url: http://x # a: b\nx", "  "},
        {rust, "fn main() {\nx", "\t"},
        {rust, "fn main() {\n\tx;\n}", ""},
        {rust, "    let s = \"{\";\nx", "    "},
        {go, "\tif err != nil {\nx", "\t\t"},
        {go, "import (\n\t\"fmt\"\n)", ""},
        {java, "class A {\nx", "\t"},
        {java, "\tif (a)\nx", "\t\t"},
        {java, "\tvoid f() {\n\t\tx();\n\t}", "\t"},
        {ruby, "def area\nx", "\t"},
        {ruby, "\tif ok then\n\t\tx\n\tend", "\t"},
        {ruby, "items.each do |i|\nx", "\t"},
        {ruby, "def one = 1\nx", ""},
        {perl, "sub f {\nx", "\t"},
        {perl, "sub f {\n\tx;\n}", ""},
        {lua, "if ok then\nx", "\t"},
        {lua, "  for i = 1, n do\nx", "  \t"},
        {lua, "local function f(a, b)\nx", "\t"},
        {lua, "cb = function()\nx", "\t"},
        {lua, "if ok then return end\nx", ""},
        {lua, "repeat\n\tx()\nuntil", ""},
        {lua, "\tif a then\n\t\tx()\n\telse", "\t"},
        {lua, "\tif a then\n\t\tx()\n\telseif", "\t"},
        {lua, "function f()\n\tx()\nend", ""},
        {lua, "s = \"then\" -- do\nx", ""},
        {lua, "while busy() do -- spin\nx", "\t"},
        {sql, "CREATE TABLE t (\nx", "\t"},
        {sql, "CREATE TABLE t (\n\tid int\n)", ""},
        {sql, "\tbegin\nx", "\t\t"},
        {sql, "\tBEGIN\n\t\tx;\n\tEND;", "\t"},
        {sql, "SELECT '(' -- (\nx", ""},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every failing row; the
    // trace adds the syntax and the text, which the two compared strings would not reveal.
    for (const row& r : rows) {
        SCOPED_TRACE(r.syntax + ": " + r.text);
        EXPECT_EQ(last_line(r.syntax, r.text), r.expected);
    }
}

}  // namespace
