/*
 * Follows a text command from its name and arguments to the undo group it leaves, using a test
 * command and a handler that can be installed on the control. A run passes the handler's
 * rewriting, the lookup of the command and the check that it is enabled, and only then reaches the
 * body. The tests cover each of these stages, the joining and gluing of groups, and the built-in
 * registry with its order. The run counter of the test command is shared state, reset for each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "support/recording_listener.h"
#include "text_control_fixture.h"

namespace {

// The check is not fatal, so after a parse failure the test goes on with whatever the value holds;
// the printed JSON shows which argument text was at fault.
value args_of(const char* json) {
    value v;
    EXPECT_TRUE(parse_json(json, v)) << json;
    return v;
}

struct text_commands : ::testing::Test {
    // The counter is static and would carry over from an earlier test. GoogleTest builds a new
    // fixture for each test, so resetting it here is enough.
    text_commands() {
        f.set_text(U"abc");
        f.select({Region(3, 3)});
        test_insert_command::runs = 0;
    }
    text_control_fixture f;
};

TEST_F(text_commands, ARunIsOneUndoGroupNamedByTheCommandText) {
    f.install_handler();
    // "characters" is written before "a" on purpose, so that the recorded text shows the sorting.
    // The caret at 3 puts "xy" after "abc".
    ASSERT_TRUE(f.control->try_run_command("test_insert", args_of(R"({"characters": "xy", "a": 1})")));
    EXPECT_EQ(f.text(), "abcxy");
    EXPECT_EQ(f.buffer->undoSize(), 1);
    // Members in key order, ", " between them and ": " after each key.
    EXPECT_EQ(f.buffer->lastCommand().first, R"(test_insert {"a": 1, "characters": "xy"})");
    f.buffer->undo();
    EXPECT_EQ(f.text(), "abc");
}

TEST_F(text_commands, NullAndEmptyObjectArgumentsRecordDifferentTexts) {
    // The last argument asks to keep a group that changes nothing. Without it these runs would
    // leave no group whose text could be read.
    f.install_handler([](vantrel_text_control* c) { return new test_insert_command(c, "test_keep", true); });
    struct Case {
        value args;
        const char* recorded;
    } cases[] = {{value(), "test_keep"}, {value(value::object_t{}), "test_keep {}"}};
    for (const Case& c : cases) {
        // Closes the previous group to further merging, so that the second run is recorded under
        // its own text.
        f.buffer->breakCoalescing();
        ASSERT_TRUE(f.control->try_run_command("test_keep", c.args));
        EXPECT_EQ(f.buffer->lastCommand().first, c.recorded);
    }
}

TEST_F(text_commands, AnUnchangedGroupIsKeptOnlyWhenTheCommandAsks) {
    struct Case {
        bool keep;
        int32_t groups;
    } cases[] = {{false, 0}, {true, 1}};
    // Each case gets a fixture of its own, so the count starts from an empty history.
    for (const Case& c : cases) {
        text_control_fixture g;
        g.set_text(U"abc");
        g.install_handler(
            [keep = c.keep](vantrel_text_control* ctl) { return new test_insert_command(ctl, "test_insert", keep); });
        // A wrongly typed argument makes the body change nothing.
        ASSERT_TRUE(g.control->try_run_command("test_insert", args_of(R"({"characters": 5})")));
        EXPECT_EQ(g.text(), "abc");
        // A group that changed no text can be held as pending and not on the undo stack, so both
        // places are counted.
        EXPECT_EQ(g.buffer->undoSize() + g.buffer->pendingSize(), c.groups) << "keep " << c.keep;
        // Dropping an unchanged group must still close it, or the next command would join an edit
        // that never ended.
        EXPECT_FALSE(g.buffer->editOpen());
    }
}

TEST_F(text_commands, BuiltInCommandReplacesAHandlerCommandOfTheSameName) {
    // The handler offers a command under a built-in name. The counter stays 0 and the overwrite
    // flag flips, so the built-in one ran.
    f.install_handler([](vantrel_text_control* c) { return new test_insert_command(c, "toggle_overwrite"); });
    ASSERT_TRUE(f.control->try_run_command("toggle_overwrite", value()));
    EXPECT_EQ(test_insert_command::runs, 0);
    EXPECT_TRUE(f.control->view()->overwrite);
}

TEST_F(text_commands, UnknownAndDisabledCommandsAnswerFalseWithoutALogLine) {
    test_handler* h = f.install_handler();
    recording_listener log;
    add_log_listener(&log);
    EXPECT_FALSE(f.control->try_run_command("no_such_command", value()));
    // Whether the command is enabled depends on its arguments: this one exists, but "disabled"
    // makes it refuse, and that is checked before the body or the handler's notice.
    EXPECT_FALSE(f.control->try_run_command("test_insert", args_of(R"({"disabled": true, "characters": "q"})")));
    // The listener is registered by address, so it is removed before the local object goes out of
    // scope.
    remove_log_listener(&log);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(test_insert_command::runs, 0);
    EXPECT_TRUE(h->ran.empty());
    EXPECT_EQ(f.text(), "abc");
}

TEST_F(text_commands, TheHandlerRewritesAndHearsWhatRan) {
    test_handler* h = f.install_handler();
    h->rewrite = [](const std::string& name, const value&) -> std::pair<std::string, value> {
        if (name == "toggle_overwrite") return {"test_insert", args_of(R"({"characters": "!"})")};
        // An empty pair means that the command runs as it stands. It also ends the rewriting here,
        // since the new command is offered to the handler again.
        return {};
    };
    ASSERT_TRUE(f.control->try_run_command("toggle_overwrite", value()));
    EXPECT_EQ(f.text(), "abc!");
    EXPECT_FALSE(f.control->view()->overwrite);
    // The handler is told the name that ran in the end, not the one first asked for.
    EXPECT_EQ(h->ran, std::vector<std::string>{"test_insert"});
}

TEST_F(text_commands, ARewriteCycleRunsNothing) {
    test_handler* h = f.install_handler();
    h->rewrite = [](const std::string& name, const value& args) -> std::pair<std::string, value> {
        // The arguments stay the same while the two names alternate. The second rewrite leads back
        // to the starting name and arguments, which is recognised as a cycle, so exactly two
        // rewrites happen and neither command runs.
        return {name == "test_insert" ? "toggle_overwrite" : "test_insert", args};
    };
    // True here means only that the request was taken care of; the checks below show that nothing
    // ran.
    EXPECT_TRUE(f.control->try_run_command("test_insert", args_of(R"({"characters": "z"})")));
    EXPECT_EQ(test_insert_command::runs, 0);
    EXPECT_FALSE(f.control->view()->overwrite);
    EXPECT_TRUE(h->ran.empty());
    EXPECT_EQ(h->rewrites, 2);
}

TEST_F(text_commands, EverNewRewritesStopAfterTheLimitWithALogLine) {
    test_handler* h = f.install_handler();
    h->rewrite = [](const std::string&, const value& args) -> std::pair<std::string, value> {
        const value* n = nullptr;
        // The first call has no "n" and yields 0, the next 1, then 2 and so on. No pair of name
        // and arguments ever comes back, so only the limit can stop this, not the check for
        // cycles.
        const int64_t next = args.get_member("n", n) ? n->as_int() + 1 : 0;
        return {"test_insert", value(value::object_t{{"n", value(next)}})};
    };
    recording_listener log;
    add_log_listener(&log);
    EXPECT_TRUE(f.control->try_run_command("test_insert", value()));
    remove_log_listener(&log);
    EXPECT_EQ(h->rewrites, vantrel_text_control::max_command_rewrites);
    EXPECT_EQ(test_insert_command::runs, 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("rewritten more than 1000 times"), std::string::npos);
}

TEST_F(text_commands, ANestedRunJoinsTheOuterGroup) {
    f.install_handler();
    // While this group is open, the groups of the two commands nest inside it. They add no undo
    // steps, and the outer caption is the one that stays.
    f.buffer->beginEdit("outer");
    ASSERT_TRUE(f.control->try_run_command("test_insert", args_of(R"({"characters": "1"})")));
    ASSERT_TRUE(f.control->try_run_command("test_insert", args_of(R"({"characters": "2"})")));
    f.buffer->endEdit();
    EXPECT_EQ(f.buffer->undoSize(), 1);
    EXPECT_EQ(f.buffer->lastCommand().first, "outer");
    EXPECT_EQ(f.text(), "abc12");
}

// The gluing commands open no group of their own; together they turn several runs into one step.
TEST_F(text_commands, GluingCommandsMergeTheMarkedGroups) {
    f.install_handler();
    // Breaking coalescing before each run keeps neighbouring insertions in separate groups;
    // otherwise the counts below could not tell merging by typing from merging by gluing.
    auto insert = [&](const char* chars) {
        f.buffer->breakCoalescing();
        ASSERT_TRUE(f.control->try_run_command("test_insert", value(value::object_t{{"characters", value(chars)}})));
    };
    insert("1");
    ASSERT_TRUE(f.control->try_run_command("mark_undo_groups_for_gluing", value()));
    insert("2");
    // A second, conditional mark leaves the first where it is.
    ASSERT_TRUE(f.control->try_run_command("maybe_mark_undo_groups_for_gluing", value()));
    insert("3");
    EXPECT_EQ(f.buffer->undoSize(), 3);
    // The mark was set after "1", so the groups of "2" and "3" become one and three steps turn
    // into two. Had the conditional mark moved it past "2", only "3" would lie behind it and the
    // count would stay at three.
    ASSERT_TRUE(f.control->try_run_command("glue_marked_undo_groups", value()));
    EXPECT_EQ(f.buffer->undoSize(), 2);
    EXPECT_EQ(f.buffer->lastCommand().first.rfind("sequence", 0), 0u) << f.buffer->lastCommand().first;
    // One undo now takes back both "3" and "2".
    f.buffer->undo();
    EXPECT_EQ(f.text(), "abc1");

    // Unmarked, gluing does nothing.
    ASSERT_TRUE(f.control->try_run_command("mark_undo_groups_for_gluing", value()));
    insert("4");
    insert("5");
    ASSERT_TRUE(f.control->try_run_command("unmark_undo_groups_for_gluing", value()));
    ASSERT_TRUE(f.control->try_run_command("glue_marked_undo_groups", value()));
    // One group is left after the undo, and "4" and "5" add two. Gluing without a mark keeps them
    // apart.
    EXPECT_EQ(f.buffer->undoSize(), 3);
}

// The built-in registry in its fixed order; the entries marked false are left out of widgets.
const std::vector<std::pair<std::string, bool>> kRegistry = {
    {"insert", true},
    {"append", true},
    {"overwrite", true},
    {"left_delete", true},
    {"right_delete", true},
    {"select_all", true},
    {"invert_selection", true},
    {"move", true},
    {"move_to", true},
    {"scroll_lines", true},
    {"select_lines", true},
    {"undo", true},
    {"redo", true},
    {"soft_undo", true},
    {"soft_redo", true},
    {"redo_or_repeat", true},
    {"repeat", true},
    {"cut", true},
    {"copy", true},
    {"paste", true},
    {"paste_and_indent", true},
    {"expand_selection", true},
    {"split_selection_into_lines", true},
    {"single_selection", true},
    {"toggle_overwrite", true},
    {"start_record_macro", false},
    {"stop_record_macro", false},
    {"toggle_record_macro", false},
    {"run_macro", false},
    {"save_macro", false},
    {"run_macro_file", true},
    {"run_inline_macro", true},
    {"indent", true},
    {"unindent", true},
    {"reindent", true},
    {"join_lines", true},
    {"close_tag", true},
    {"fold_tag_attributes", false},
    {"toggle_comment", true},
    {"insert_snippet", true},
    {"next_field", true},
    {"prev_field", true},
    {"clear_fields", true},
    {"set_setting", true},
    {"toggle_setting", true},
    {"set_file_type", false},
    {"assign_file_type", false},
    {"set_line_ending", false},
    {"revert", false},
    {"set_encoding", false},
    {"reopen", false},
    {"auto_complete", true},
    {"auto_complete_prev", true},
    {"commit_completion", true},
    {"insert_completion", true},
    {"hide_auto_complete", true},
    {"insert_best_completion", true},
    {"replace_completion_with_tab", true},
    {"replace_completion_with_auto_complete", true},
    {"replace_completion_with_next_completion", true},
    {"replace_completion_with_prev_completion", true},
    {"hide_popup", true},
    {"toggle_bookmark", false},
    {"next_bookmark", false},
    {"prev_bookmark", false},
    {"clear_bookmarks", false},
    {"select_all_bookmarks", false},
    {"select_bookmark", false},
    {"context_menu", true},
    {"drag_select", true},
    {"paste_selection_clipboard", true},
    {"correct_spelling", true},
    {"add_word", true},
    {"ignore_word", true},
    {"next_misspelling", true},
    {"prev_misspelling", true},
    {"mark_undo_groups_for_gluing", true},
    {"maybe_mark_undo_groups_for_gluing", true},
    {"unmark_undo_groups_for_gluing", true},
    {"glue_marked_undo_groups", true},
};

// add_commands hands over newly made commands that the caller must delete. The name is copied into
// a string first, so it outlives the command.
std::vector<std::string> registered_names(text_control_fixture& g) {
    std::vector<command*> commands;
    g.control->add_commands(commands);
    std::vector<std::string> names;
    for (command* c : commands) {
        names.push_back(c->name());
        delete c;
    }
    return names;
}

TEST_F(text_commands, TheRegistryHoldsEveryBuiltInCommandInItsOrderAndWidgetsLeaveOutTheMarkedOnes) {
    std::vector<std::string> all, in_widgets;
    for (const auto& [name, widget] : kRegistry) {
        all.push_back(name);
        if (widget) in_widgets.push_back(name);
    }
    // Eighteen rows are marked false, hence 80 and 62. A new built-in command needs a row at its
    // place in the order and a change to these totals.
    ASSERT_EQ(all.size(), 80u);
    ASSERT_EQ(in_widgets.size(), 62u);
    // A value of another type than boolean counts as false.
    for (const auto& [setting, expected] : std::vector<std::pair<value, std::vector<std::string>*>>{
             {value(false), &all}, {value("yes"), &all}, {value(true), &in_widgets}}) {
        text_control_fixture g(value::object_t{{"is_widget", setting}});
        // Comparing whole vectors checks the order as well as the names.
        EXPECT_EQ(registered_names(g), *expected);
    }
}

TEST_F(text_commands, AfterTypingUndoIsCaptionedByTheInsert) {
    ASSERT_TRUE(f.control->try_run_command("insert", args_of(R"({"characters": "x"})")));
    // The returned text may lie in this buffer, so it has to live until the comparison is done.
    inline_buffer buf;
    // The caption describes the insertion in words; it is not the recorded command text with its
    // arguments.
    EXPECT_STREQ(f.control->find_command("undo")->description(value(), buf), "Undo Insert Characters");
}

}  // namespace
