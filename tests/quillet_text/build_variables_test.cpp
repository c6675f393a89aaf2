// Window variables in build commands: plain expansion, and shell command lines whose file names
// hold blanks, quotes, ';', '$(...)' and backquotes run through /bin/sh as one argument each.
#include "quillet_text/build_variables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

// Just the file varies; the other two are fixed. No "missing" is defined, which the expansion test
// relies on.
value variables(const std::string& file) {
    return value(value::object_t{{"file", value(file)}, {"file_name", value("n.c")}, {"folder", value("/w")}});
}

// What /bin/sh prints for the command line, run in dir.
std::string run_shell(const std::string& dir, const std::string& line) {
    // The directory is put in plain single quotes, so its path must not hold one. With && the line
    // does not run at all if the cd fails.
    const std::string full = "cd '" + dir + "' && " + line;
    FILE* p = popen(full.c_str(), "r");
    // This text has no bracketed argument in it, so a failed start cannot pass for a result.
    if (!p) return "<popen failed>";
    std::string out;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

TEST(build_variables, plain_expansion_uses_values_as_they_are_and_keeps_unparsable_text) {
    const value vars = variables("/w/a b.c");
    // An unknown variable gives its default if it has one, otherwise nothing.
    EXPECT_EQ(expand_build_variables("$file|${file_name}|${missing:dflt}|$missing|x", vars), "/w/a b.c|n.c|dflt||x");
    // The brace is never closed, so the whole text comes back as it was.
    EXPECT_EQ(expand_build_variables("cc ${1:open", vars), "cc ${1:open");
    value cmd(value::array_t{value("cc"), value("$file"), value(value::object_t{{"k", value("$folder")}}), value(3)});
    // With false the values go in unquoted, as suits an argument list that no shell reads. Strings
    // are replaced in place, also inside nested objects, and the number is left alone.
    expand_variables_in_value(vars, cmd, false);
    EXPECT_EQ(cmd.as_array()[1].as_string(), "/w/a b.c");
    EXPECT_EQ(cmd.as_array()[2].as_object().at("k").as_string(), "/w");
    EXPECT_EQ(cmd.as_array()[3].as_int(), 3);
}

TEST(build_variables, shell_references_reach_the_program_as_one_argument_in_every_quoting_style) {
    const char* styles[] = {
        "printf '[%s]\\n' $file",   "printf '[%s]\\n' \"$file\"",     "printf '[%s]\\n' '$file'",
        "printf '[%s]\\n' ${file}", "printf '[%s]\\n' \"<${file}>\"",
    };
    // One name for each thing a shell could act on: a blank, a command separator, both kinds of
    // substitution, quotes and a backslash, as well as an empty name and a lone quote.
    const char* names[] = {"a b.c", "a;touch x.c", "$(touch x).c", "a'b\".c", "`touch x`.c", "a\\b.c", "", "'"};
    support::temp_dir dir;
    for (const char* style : styles) {
        for (const char* name : names) {
            SCOPED_TRACE(std::string(style) + " with " + name);
            const std::string line = expand_shell_variables(style, variables(name));
            std::string expected = name;
            if (std::string(style).find('<') != std::string::npos) expected = "<" + expected + ">";
            // printf would repeat its format for a second argument, so one bracketed line shows
            // that the name stayed whole.
            EXPECT_EQ(run_shell(dir.path(), line), "[" + expected + "]\n") << line;
            // The names with touch would create x or x.c here if the shell ran them.
            EXPECT_FALSE(std::filesystem::exists(dir / "x"));
            EXPECT_FALSE(std::filesystem::exists(dir / "x.c"));
        }
    }
}

TEST(build_variables, a_backslash_before_a_reference_does_not_open_the_value) {
    // The text after JSON reading is: printf '[%s]\n' x\\$file  (snippet escape: one backslash).
    const std::string line = expand_shell_variables("printf '[%s]\\n' x\\\\$file", variables("a;touch x.c"));
    support::temp_dir dir;
    const std::string out = run_shell(dir.path(), line);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.c")) << line;
    // Searches instead of comparing, so what becomes of the x and the backslash is left open.
    EXPECT_NE(out.find("a;touch x.c"), std::string::npos) << line;
}

}  // namespace
