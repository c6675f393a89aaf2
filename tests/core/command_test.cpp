/*
 * Checks what a command does by default and how command strings are parsed and formatted. A
 * minimal subclass supplies just a name, so captions, states and visibility come from the base
 * class. The string tests use a name followed by optional JSON arguments, and the last one formats
 * a command and parses it back to the same parts.
 */
#include "core/command.h"

#include <gtest/gtest.h>

#include <string>

#include "core/platform_name.h"

namespace {
value obj(value::object_t o) { return value(std::move(o)); }

// Keeps the pointer it is given without copying, so the text must outlive the command.
class named_command : public command {
public:
    explicit named_command(const char* n) : name_(n) {}
    const char* name() const override { return name_; }
    void run(const value&) override {}

private:
    const char* name_;
};

TEST(Command, CaptionFromTheName) {
    struct row {
        const char* name;
        const char* caption;
    };
    // Underscores become spaces, and a letter is raised at the start or after an underscore. A
    // space in the name does not start a word: "two words_x" keeps its small w. Bytes outside
    // ASCII pass unchanged.
    const row rows[] = {
        {"toggle_side_bar", "Toggle Side Bar"},
        {"new_window", "New Window"},
        {"select_all", "Select All"},
        {"save", "Save"},
        {"two words_x", "Two words X"},
        {"_lead", " Lead"},
        {"a__b", "A  B"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"", ""},
    };
    for (const row& r : rows) {
        named_command c(r.name);
        inline_buffer buf;
        const char* caption = c.description(value(), buf);
        EXPECT_STREQ(caption, r.caption);
        // The buffer's size leaves out the closing NUL.
        EXPECT_EQ(buf.size(), std::string(r.caption).size());
    }
}

TEST(Command, DefaultStates) {
    named_command c("save");
    EXPECT_TRUE(c.is_enabled(value()));
    EXPECT_FALSE(c.is_checked(value()));
}

// Only a "platform" string that differs hides the command; a number, a missing key or arguments
// that are not an object do not restrict it.
TEST(Command, VisibleOnlyOnTheNamedPlatform) {
    named_command c("open_terminal");
    EXPECT_TRUE(c.is_visible(obj({{"platform", platform_name::name()}})));
    EXPECT_FALSE(c.is_visible(obj({{"platform", "OSX"}})));
    EXPECT_FALSE(c.is_visible(obj({{"platform", "linux"}})));  // the comparison keeps case
    EXPECT_TRUE(c.is_visible(obj({{"platform", 1}})));
    EXPECT_TRUE(c.is_visible(obj({{"other", "OSX"}})));
    EXPECT_TRUE(c.is_visible(value("platform")));
    EXPECT_TRUE(c.is_visible(value()));
}

TEST(CommandString, Parse) {
    struct row {
        std::string text;
        bool ok;
        std::string name;
        value args;
    };
    // A marker that tells arguments the parser left alone from arguments it set to null: "save"
    // leaves them, while "save " with a trailing space sets null.
    const value untouched("untouched");
    // The name ends at the first space, so " {}" parses with an empty name. When the JSON is bad,
    // the name is still given and the arguments are null.
    const row rows[] = {
        {"move {\"by\": \"characters\"}", true, "move", obj({{"by", "characters"}})},
        {"save", true, "save", untouched},
        {"", false, "", untouched},
        {"save ", true, "save", value()},
        {"save    ", true, "save", value()},
        {"insert {\"characters\": \"a b\"}", true, "insert", obj({{"characters", "a b"}})},
        {"go {x", false, "go", value()},
        {"go {} tail", false, "go", value()},
        {" {}", true, "", obj({})},
    };
    for (const row& r : rows) {
        substring name;
        value args = untouched;
        EXPECT_EQ(parse_command(r.text, name, args), r.ok) << r.text;
        EXPECT_EQ(name.str(), r.name) << r.text;
        EXPECT_EQ(args, r.args) << r.text;
    }
}

TEST(CommandString, FormatAndReadBack) {
    struct row {
        const char* name;
        value args;
        const char* text;
    };
    // Null arguments are left out of the text, while an empty object is written, so both survive
    // the way back.
    const row rows[] = {
        {"save", value(), "save"},
        {"save", obj({}), "save {}"},
        {"insert", obj({{"characters", "\n"}}), "insert {\"characters\": \"\\n\"}"},
        {"set", obj({{"value", value::array_t{1, 2.5, true}}}), "set {\"value\": [1, 2.5, true]}"},
    };
    for (const row& r : rows) {
        inline_buffer buf;
        buf.resize(3);  // formatting empties the buffer first
        substring text = format_command(r.name, r.args, buf);
        EXPECT_EQ(text.str(), r.text);
        substring name;
        // Starts as null, which is what the row without arguments expects, since parsing a bare
        // name does not set it.
        value args;
        EXPECT_TRUE(parse_command(text, name, args));
        EXPECT_EQ(name.str(), r.name);
        EXPECT_EQ(args, r.args);
    }
}
}  // namespace
