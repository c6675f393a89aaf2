/*
 * Checks the answers that a text control gives to key binding conditions. A condition has a key,
 * an operator, an operand and a flag saying whether all selected regions must agree or one is
 * enough. Keys about the selection, the text, the scopes, the command history and the settings are
 * answered by the control itself, and other keys go on to the handler and the base control. The
 * tables combine keys with operators and operand types, including combinations that can never
 * hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_listener.h"
#include "text_control_fixture.h"

namespace {

using entry = binding_context_entry;

// One row of a table: the query's four parts and the answer wanted. The rows are filled by
// position, so a change in the order of the fields affects every table.
struct Case {
    const char* key;
    int32_t op;
    value operand;
    bool match_all;
    bool expected;
};

// The text leaves out the operand, so rows that differ only in it get the same description when
// they fail.
std::string describe(const Case& c) {
    return std::string(c.key) + " op " + std::to_string(c.op) + (c.match_all ? " all" : " any");
}

// Copies the query's parts and ignores the expected answer; comparing it is left to the caller.
bool ask(text_control_fixture& f, const Case& c) {
    entry query;
    query.key = c.key;
    query.op = c.op;
    query.operand = c.operand;
    query.match_all = c.match_all;
    return f.control->query_context(query);
}

// "if x" + line feed + "int y = 3;", with the selection (1, 1), the empty caret after "if", and
// (6, 9) over "int" on the second line.
struct text_control_context : ::testing::Test {
    text_control_context() {
        f.set_text(U"if x\nint y = 3;");
        // The line feed at 4 counts as a character, so the second line begins at 5. The first
        // region is an empty caret between "i" and "f", and the second covers "int".
        f.select({Region(1, 1), Region(5, 8)});
    }
    text_control_fixture f{value::object_t{{"word_wrap", value(true)}, {"tab_size", value(4)}}};
};

TEST_F(text_control_context, KeysOfTheTable) {
    // For the two regions the selected text is "" and "int", the preceding text "i" and "int", and
    // the following text "f x" and "int y = 3;". A row without match_all holds if one of them
    // fits, so "text" can both contain and not contain "n". The text keys reject plain equality,
    // while the count, flag and scope keys reject regular expressions; such a mismatch gives
    // false, not an error.
    const Case cases[] = {
        {"num_selections", entry::equal, value(2), false, true},
        {"num_selections", entry::equal, value(1), false, false},
        {"num_selections", entry::not_equal, value(1), false, true},
        {"num_selections", entry::regex_match, value(2), false, false},
        {"num_selections", entry::equal, value("2"), false, false},  // another kind never equals
        {"is_recording_macro", entry::equal, value(false), false, true},
        {"auto_complete_visible", entry::equal, value(false), false, true},
        {"auto_complete_primed", entry::equal, value(true), false, false},
        {"popup_visible", entry::not_equal, value(true), false, true},
        {"has_next_field", entry::equal, value(false), false, true},
        {"has_prev_field", entry::equal, value(true), false, false},
        // selection_empty: one region is empty, the other not.
        {"selection_empty", entry::equal, value(true), false, true},
        {"selection_empty", entry::equal, value(true), true, false},
        {"selection_empty", entry::equal, value(false), false, true},
        {"selection_empty", entry::not_equal, value(true), true, false},
        {"selection_empty", entry::equal, value("anything"), false, true},  // counts as true
        {"selection_empty", entry::regex_contains, value(true), false, false},
        // text: the selected text of each region.
        {"text", entry::regex_match, value("int"), false, true},
        {"text", entry::regex_match, value("int"), true, false},
        {"text", entry::regex_contains, value("n"), false, true},
        {"text", entry::not_regex_contains, value("n"), false, true},  // the empty region
        {"text", entry::equal, value("int"), false, false},
        {"text", entry::regex_match, value(3), false, false},  // not a string
        // preceding_text: from the line start up to the larger end, selection included.
        {"preceding_text", entry::regex_match, value("i"), false, true},
        {"preceding_text", entry::regex_contains, value("t$"), false, true},
        {"preceding_text", entry::regex_match, value("int"), false, true},
        // following_text: from the smaller end to the line end.
        {"following_text", entry::regex_match, value("f x"), false, true},
        {"following_text", entry::regex_match, value("int y = 3;"), false, true},
        {"following_text", entry::regex_contains, value("^int"), true, false},
        {"following_text", entry::not_regex_match, value("f x"), false, true},
        // selector at b, eol_selector at the end of the larger end's line.
        {"selector", entry::equal, value("keyword.control"), false, true},
        {"selector", entry::equal, value("storage.type"), true, false},
        {"selector", entry::not_equal, value("comment"), true, true},
        {"selector", entry::regex_match, value("source"), false, false},
        {"eol_selector", entry::equal, value("source.demo"), true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(f, c), c.expected) << describe(c);
}

TEST_F(text_control_context, NoRegionsHoldForMatchAllOnly) {
    f.select({});
    // With no regions, "all of them" holds because none disagrees, and "one of them" fails because
    // there is none.
    EXPECT_TRUE(ask(f, {"selection_empty", entry::equal, value(true), true, true}));
    EXPECT_FALSE(ask(f, {"selection_empty", entry::equal, value(true), false, false}));
}

TEST_F(text_control_context, LastCommandNamesComeFromTheHistory) {
    f.install_handler();
    ASSERT_TRUE(f.control->try_run_command("test_insert", value(value::object_t{{"characters", value("!")}})));
    // Changes a mode but no text, so it must not replace test_insert as the last modifying
    // command.
    ASSERT_TRUE(f.control->try_run_command("toggle_overwrite", value()));
    // Puts the caret somewhere other than 2, so that the group opened next really changes the
    // selection.
    f.select({Region(0, 0)});
    // Opened by hand with a full command text. The query compares only the name in front of the
    // arguments, so "move" matches.
    f.buffer->beginEdit("move {\"by\": \"lines\"}");
    f.select({Region(2, 2)});
    f.buffer->endEdit();
    const Case cases[] = {
        {"last_command", entry::equal, value("move"), false, true},
        {"last_command", entry::equal, value("test_insert"), false, false},
        {"last_modifying_command", entry::equal, value("test_insert"), false, true},
        {"last_modifying_command", entry::not_equal, value("move"), false, true},
        {"last_modifying_command", entry::regex_contains, value("test"), false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(f, c), c.expected) << describe(c);
}

TEST_F(text_control_context, SettingKeysCompareAsBooleans) {
    // Both sides are treated as booleans. The tab size 4 is no boolean and counts as false, as
    // does a missing setting, so both equal false. An operand that is not a boolean never matches,
    // not even the setting's own value 4.
    const Case cases[] = {
        {"setting.word_wrap", entry::equal, value(true), false, true},
        {"setting.word_wrap", entry::not_equal, value(true), false, false},
        {"setting.word_wrap", entry::equal, value(1), false, false},
        {"setting.word_wrap", entry::regex_match, value(true), false, false},
        {"setting.tab_size", entry::equal, value(4), false, false},  // never holds: not a boolean
        {"setting.tab_size", entry::equal, value(false), false, true},
        {"setting.missing", entry::equal, value(false), false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ask(f, c), c.expected) << describe(c);
}

TEST_F(text_control_context, UnknownKeysGoToTheHandlerThenTheControl) {
    // Without a handler the base control answers "control" by its theme class.
    control::set_theme_class(f.control.get(), "text_area");
    EXPECT_TRUE(ask(f, {"control", entry::equal, value("text_area"), false, true}));
    // Neither the control nor its base knows this key, and an unknown key answers false.
    EXPECT_FALSE(ask(f, {"plugin_key", entry::equal, value(true), false, false}));

    test_handler* h = f.install_handler();
    // From here the handler would say yes to any key it is asked about, so the list of asked keys
    // shows which queries reach it.
    h->context_answer = true;
    EXPECT_TRUE(ask(f, {"plugin_key", entry::equal, value(true), false, true}));
    EXPECT_TRUE(ask(f, {"num_selections", entry::equal, value(2), false, true}));
    // The number of selections is answered before the handler's turn, so that key is missing from
    // the list.
    EXPECT_EQ(h->asked, std::vector<std::string>{"plugin_key"});
}

TEST_F(text_control_context, BadRegularExpressionIsLoggedAndFails) {
    recording_listener log;
    add_log_listener(&log);
    // A negated operator is the telling case: if a broken pattern merely counted as "not found",
    // the negation would turn it into true.
    EXPECT_FALSE(ask(f, {"text", entry::not_regex_contains, value("(unclosed"), false, false}));
    remove_log_listener(&log);
    // There are two regions but only one line, so the pattern's failure is reported once for the
    // query and not once per region.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].function, "vantrel_text_control::query_context");
    const std::string& text = log.lines[0].text;
    const std::string tail = " in regular expression (unclosed";
    // Guards the subtraction below, which would wrap round for a shorter text as the sizes are
    // unsigned. Being strictly greater, it also demands some description of the error before the
    // tail, whose wording is left open.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
