/*
 * Runs argument lists through the parser and compares the lists and flags that come out, then
 * takes options through their byte form and back. The sample options serve both the round trip and
 * the damaged inputs, which are cut or patched from their bytes. Together the byte tests pin the
 * layout: a four-byte version, four counted lists of counted strings, then nine flag bytes.
 * Changing that layout means changing the sizes and offsets written here.
 */
#include "quillet_text/command_line_options.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The parser gets a program name in front, as from main, and relative paths are expected under
// cwd.
command_line_options parse(std::initializer_list<const char*> args, const std::string& cwd = "/work") {
    std::vector<const char*> argv = {"quillet_text"};
    argv.insert(argv.end(), args.begin(), args.end());
    command_line_options o;
    parse_command_line(static_cast<int32_t>(argv.size()), argv.data(), cwd, o);
    return o;
}

using list = std::vector<std::string>;

TEST(command_line, paths_go_to_their_lists) {
    struct row {
        std::initializer_list<const char*> args;
        list files, projects, workspaces, commands;
    };
    // Paths are made absolute and tidied, so "../b/./c.txt" from /work becomes /b/c.txt, and a
    // trailing slash goes unless it is the whole path. After --file even "-n" is a path. An option
    // missing its value adds nothing. A -z takes the next argument along, so "-z x y" leaves only
    // y, while unknown long options take none.
    const row rows[] = {
        {{"a.txt:10:5"}, {"/work/a.txt:10:5"}, {}, {}, {}},
        {{"dir/"}, {"/work/dir"}, {}, {}, {}},
        {{"../b/./c.txt"}, {"/b/c.txt"}, {}, {}, {}},
        {{"/"}, {"/"}, {}, {}, {}},
        {{"/abs/x"}, {"/abs/x"}, {}, {}, {}},
        {{"-"}, {"-"}, {}, {}, {}},
        {{"x.quillet-project"}, {}, {"/work/x.quillet-project"}, {}, {}},
        {{"--project", "x.quillet-project"}, {}, {"/work/x.quillet-project"}, {}, {}},
        {{"w.quillet-workspace"}, {}, {}, {"/work/w.quillet-workspace"}, {}},
        {{"--file", "-n"}, {"/work/-n"}, {}, {}, {}},
        {{"--command", "set_layout {\"a\": 1}"}, {}, {}, {}, {"set_layout {\"a\": 1}"}},
        {{"--command"}, {}, {}, {}, {}},
        {{"--project"}, {}, {}, {}, {}},
        {{"-z", "x", "y"}, {"/work/y"}, {}, {}, {}},
        {{"-zap", "x"}, {}, {}, {}, {}},
        {{"--bogus", "--other=1", "f"}, {"/work/f"}, {}, {}, {}},
        {{""}, {}, {}, {}, {}},
    };
    for (const row& r : rows) {
        command_line_options o = parse(r.args);
        std::string name;
        // Brackets make an empty argument visible in a failure message.
        for (const char* a : r.args) name += std::string("[") + a + "]";
        EXPECT_EQ(o.files, r.files) << name;
        EXPECT_EQ(o.projects, r.projects) << name;
        EXPECT_EQ(o.workspaces, r.workspaces) << name;
        EXPECT_EQ(o.commands, r.commands) << name;
    }
}

TEST(command_line, switches_set_flags) {
    command_line_options o = parse({"-nw"});
    EXPECT_EQ(o.new_window, 1);
    EXPECT_EQ(o.wait, 1);
    EXPECT_EQ(o.add, 0);
    EXPECT_TRUE(o.files.empty());

    // Six of these letters set a flag; x and q set none of those counted.
    o = parse({"-abdhsvxq"});
    EXPECT_EQ(o.add + o.background + o.debug + o.help + o.stay + o.version, 6);
    EXPECT_EQ(o.new_window + o.wait, 0);

    o = parse({"--multiinstance", "--debug", "--new-window", "--add", "--help", "--version", "--wait", "--background",
               "--stay"});
    // This flag works the other way round, starting at 1 and cleared by its switch, so it stays
    // out of the sum.
    EXPECT_EQ(o.single_instance, 0);
    EXPECT_EQ(o.debug + o.new_window + o.add + o.help + o.version + o.wait + o.background + o.stay, 8);

    o = parse({});
    EXPECT_EQ(o.single_instance, 1);
    EXPECT_EQ(o.debug + o.new_window + o.add + o.help + o.version + o.wait + o.background + o.stay, 0);
}

command_line_options sample() {
    command_line_options o;
    // Chosen to be awkward: a letter of two bytes in UTF-8, and a zero byte inside a string, which
    // needs the explicit length of 6. The empty command and the unset workspaces cover a zero
    // length and a zero count.
    o.files = {"/a b/ä.txt:3", std::string("nul\0in", 6)};
    o.projects = {"/p.quillet-project"};
    o.commands = {"", "cmd {}"};
    o.single_instance = 0;
    o.wait = 1;
    o.version = 1;
    return o;
}

void expect_same(const command_line_options& a, const command_line_options& b) {
    EXPECT_EQ(a.files, b.files);
    EXPECT_EQ(a.projects, b.projects);
    EXPECT_EQ(a.workspaces, b.workspaces);
    EXPECT_EQ(a.commands, b.commands);
    // Both arrays must list the flags in the same order. A new flag has to join them and raise the
    // 9 below, or a difference in it goes unnoticed.
    const uint8_t fa[] = {a.debug, a.single_instance, a.new_window, a.add, a.wait, a.background, a.stay,
                          a.help,  a.version};
    const uint8_t fb[] = {b.debug, b.single_instance, b.new_window, b.add, b.wait, b.background, b.stay,
                          b.help,  b.version};
    EXPECT_EQ(std::string(fa, fa + 9), std::string(fb, fb + 9));
}

TEST(command_line, byte_form_round_trips) {
    // Filled beforehand to show that writing replaces the buffer and does not append to it.
    std::string bytes = "old contents";
    serialise_command_line(sample(), bytes);
    ASSERT_GE(bytes.size(), 4u);
    // The version is 7, lowest byte first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x07\0\0\0", 4));
    command_line_options back;
    ASSERT_TRUE(deserialise_command_line(bytes.data(), bytes.size(), back));
    expect_same(back, sample());

    serialise_command_line(command_line_options(), bytes);
    // Version, four empty counts of four bytes each and nine flags: 29 bytes.
    EXPECT_EQ(bytes.size(), 4u + 16u + 9u);
    // The target still holds the sample, so reading the defaults has to empty its lists and reset
    // its flags.
    ASSERT_TRUE(deserialise_command_line(bytes.data(), bytes.size(), back));
    expect_same(back, command_line_options());
}

TEST(command_line, damaged_byte_forms_are_refused_untouched) {
    std::string good;
    serialise_command_line(sample(), good);

    std::string old_version = good;
    old_version[0] = 6;
    // The first list claims 2147483647 strings, far more than the bytes that follow could hold.
    std::string huge_count = std::string("\x07\0\0\0", 4) + std::string("\xff\xff\xff\x7f", 4) + good.substr(8);
    // One string claims 4294967295 bytes with three present, so a 32-bit sum of position and
    // length would wrap around.
    std::string huge_length = std::string("\x07\0\0\0\x01\0\0\0", 8) + std::string("\xff\xff\xff\xff", 4) + "abc";
    // The last row keeps 14 bytes: 12 for version, count and length, then two of the first string.
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"old version", old_version},
        {"huge count", huge_count},
        {"huge length", huge_length},
        {"no flags", good.substr(0, good.size() - 9)},
        {"one flag short", good.substr(0, good.size() - 1)},
        {"cut in a string", good.substr(0, 14)},
    };
    for (const auto& r : rows) {
        command_line_options o;
        // Set beforehand, so a reader that fills in lists before it finds the damage is caught.
        o.files = {"kept"};
        EXPECT_FALSE(deserialise_command_line(r.bytes.data(), r.bytes.size(), o)) << r.name;
        EXPECT_EQ(o.files, list{"kept"}) << r.name;
    }
    // Every strict prefix is refused: nothing is ever read as zeros.
    for (size_t n = 0; n < good.size(); ++n) {
        command_line_options o;
        EXPECT_FALSE(deserialise_command_line(good.data(), n, o)) << n;
    }
}

TEST(command_line, usage_and_version_texts) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The build number is spelled out here and below, so both change with it.
    const std::string usage = usage_text("quillet_text");
    EXPECT_EQ(usage.rfind("Quillet Text build 3114\n\nUsage: quillet_text [arguments] [files]         edit the given "
                          "files\n   or: quillet_text [arguments] [directories]   open the given directories\n",
                          0),
              0u);
    EXPECT_NE(usage.find("\n  -v or --version:     Show version and exit\n\nFilenames may be given a :line or "
                         ":line:column suffix to open at a specific\nlocation.\n\n"),
              std::string::npos);
    EXPECT_EQ(version_text(), "Quillet Text Build 3114\n");
}

}  // namespace
