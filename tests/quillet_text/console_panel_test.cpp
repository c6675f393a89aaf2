// The console: log lines appended (raw ones as they are), the 3000-line limit, the router's
// earlier lines replayed, the guard against lines logged while appending, the input line that
// Enter runs, empties and remembers, and the history kept in its state.
#include "quillet_text/console_panel.h"

#include <gtest/gtest.h>

#include "core/log_message_router.h"
#include "tests/quillet_text/panel_fixture.h"

namespace {

using namespace panel_test;

const log_location plain{"f", "file.cpp", 1, false};
const log_location raw{"", "", -1, true};

class ConsolePanelTest : public PanelTest {
protected:
    std::vector<std::string> sent;
};

TEST_F(ConsolePanelTest, AppendsLinesAndRawTextReadOnly) {
    SP<console_panel> console(new console_panel(nullptr, text));
    console->log(plain, "first");
    console->log(raw, "plugin ");
    console->log(raw, "output\n");
    console->log(plain, "");
    TextBuffer* buffer = console->log_view()->buffer();
    EXPECT_EQ(text_of(console->log_view()), "first\nplugin output\n\n");
    EXPECT_TRUE(buffer->readOnly());
    EXPECT_FALSE(buffer->canUndo());
    EXPECT_EQ(console->log_view()->currentHandler(), nullptr);
    const value* wrap = console->log_view()->view()->viewSettings()->get(substring("word_wrap"));
    ASSERT_TRUE(wrap && wrap->is_bool());
    EXPECT_TRUE(wrap->as_bool());
}

TEST_F(ConsolePanelTest, KeepsTheNewest3000Lines) {
    SP<console_panel> console(new console_panel(nullptr, text));
    for (int i = 1; i <= 3000; ++i) console->log(plain, ("line " + std::to_string(i)).c_str());
    TextBuffer* buffer = console->log_view()->buffer();
    EXPECT_EQ(buffer->lineCount(), 3001);  // the empty line after the last newline
    console->log(plain, "line 3001");
    EXPECT_EQ(buffer->lineCount(), 3001);
    EXPECT_EQ(utf32_to_utf8(buffer->substr(Region(0, 7))), "line 2\n");

    // One call of many lines drops as many of the oldest as it must.
    std::string many;
    for (int i = 0; i < 4000; ++i) many += "m" + std::to_string(i) + (i + 1 < 4000 ? "\n" : "");
    console->log(plain, many.c_str());
    EXPECT_EQ(buffer->lineCount(), 3001);
    EXPECT_EQ(utf32_to_utf8(buffer->substr(Region(0, 6))), "m1000\n");
    EXPECT_TRUE(buffer->readOnly());
    EXPECT_FALSE(buffer->canUndo());

    // A raw tail without its newline counts as a line.
    console->log(raw, "tail");
    EXPECT_EQ(utf32_to_utf8(buffer->substr(Region(0, 6))), "m1001\n");
}

TEST_F(ConsolePanelTest, ReplaysTheRoutersEarlierLinesAndFollowsIt) {
    log_message_router router;
    router.log(plain, "before");
    {
        SP<console_panel> console(new console_panel(&router, text));
        router.log(plain, "after");
        router.log(raw, "raw");
        EXPECT_EQ(text_of(console->log_view()), "before\nafter\nraw");
        console.reset();
    }
    // Gone from the router with the console.
    router.log(plain, "later");
}

TEST_F(ConsolePanelTest, LinesLoggedWhileAppendingAreDropped) {
    SP<console_panel> console(new console_panel(nullptr, text));
    SP<console_panel> other(new console_panel(nullptr, text));
    int heard = 0;
    console->log_view()->buffer()->addModifiedListener(nullptr, [&] {
        ++heard;
        console->log(plain, "echo");
        other->log(plain, "echo");
    });
    console->log(plain, "once");
    EXPECT_GT(heard, 0);
    EXPECT_EQ(text_of(console->log_view()), "once\n");
    EXPECT_EQ(text_of(other->log_view()), "");
    console->log_view()->buffer()->removeListener(nullptr);
}

TEST_F(ConsolePanelTest, EnterLogsSendsRemembersAndEmptiesTheInputLine) {
    SP<console_panel> console(
        new console_panel(nullptr, text, [this](const std::string& line) { sent.push_back(line); }));
    vantrel_widget_control* input = console->input_line();
    struct entry_case {
        std::string typed;
        size_t history_size;
    };
    const entry_case cases[] = {
        {"1 + 1", 1},
        {"1 + 1", 1},  // the same line again is not remembered twice
        {"", 1},       // an empty line is logged, not sent and not remembered
        {"x", 2},
    };
    for (const entry_case& c : cases) {
        type_into(input, c.typed);
        EXPECT_TRUE(console->on_key(key(px_key_enter)));
        EXPECT_EQ(text_of(input), "") << c.typed;
        EXPECT_EQ(console->history().size(), c.history_size) << c.typed;
    }
    EXPECT_EQ(text_of(console->log_view()), ">>> 1 + 1\n>>> 1 + 1\n>>> \n>>> x\n");
    EXPECT_EQ(sent, (std::vector<std::string>{"1 + 1", "1 + 1", "x"}));
    EXPECT_EQ(console->history()[0], "x");

    type_into(input, "y");
    EXPECT_FALSE(console->on_key(key(px_key_enter, true, px_mod_alt)));
    EXPECT_FALSE(console->on_key(key('a')));
    EXPECT_EQ(text_of(input), "y");
}

TEST_F(ConsolePanelTest, TheKeymapsEnterRunsTheInputLineOnlyWhileItHasTheFocus) {
    SP<console_panel> console(
        new console_panel(nullptr, text, [this](const std::string& line) { sent.push_back(line); }));
    type_into(console->input_line(), "6 * 7");
    value newline(value::object_t{{"characters", value("\n")}}), other(value::object_t{{"characters", value("a")}});
    command_message insert_other{substring("insert"), &other};
    EXPECT_FALSE(console->preview_message(msg_run_command, &insert_other));
    command_message insert_newline{substring("insert"), &newline};
    EXPECT_TRUE(console->preview_message(msg_run_command, &insert_newline));
    EXPECT_EQ(sent, std::vector<std::string>{"6 * 7"});
    EXPECT_EQ(text_of(console->input_line()), "");
    // With the focus in the log the newline is the log's business.
    control::focus(console->log_view(), console.get());
    EXPECT_FALSE(console->preview_message(msg_run_command, &insert_newline));
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ConsolePanelTest, HistoryIsKeptInItsStateNewestFirst) {
    SP<console_panel> console(new console_panel(nullptr, text, [](const std::string&) {}));
    console->height = 90;
    for (const char* line : {"a", "b", "c"}) {
        type_into(console->input_line(), line);
        console->on_key(key(px_key_keypad_enter));
    }
    value_map state;
    EXPECT_TRUE(console->write_state(state));
    EXPECT_EQ(state["history"], value(value::array_t{value("c"), value("b"), value("a")}));
    EXPECT_EQ(state["height"], value(90.0));

    SP<console_panel> restored(new console_panel(nullptr, text));
    restored->read_state(state);
    EXPECT_EQ(restored->height, 90.0);
    ASSERT_EQ(restored->history().size(), 3u);
    EXPECT_EQ(restored->history()[2], "a");
}

TEST_F(ConsolePanelTest, UpAndDownWalkTheLinesEnteredBefore) {
    SP<console_panel> console(new console_panel(nullptr, text, [](const std::string&) {}));
    vantrel_widget_control* input = console->input_line();
    for (const char* line : {"first", "second"}) {
        type_into(input, line);
        console->on_key(key(px_key_enter));
    }
    control::focus(input, console.get());
    type_into(input, "draft");
    auto press = [&](int32_t code) {
        px_event e = key(code);
        EXPECT_NE(preview_in_focus_chain(msg_key, &e, console.get()), nullptr);
        return text_of(input);
    };
    EXPECT_EQ(press(px_key_up), "second");
    EXPECT_EQ(press(px_key_up), "first");
    EXPECT_EQ(press(px_key_up), "first");
    EXPECT_EQ(press(px_key_down), "second");
    EXPECT_EQ(press(px_key_down), "draft");
    // Entering a line from the history runs it and empties the field again.
    press(px_key_up);
    console->on_key(key(px_key_enter));
    EXPECT_EQ(text_of(input), "");
    EXPECT_EQ(console->history()[0], "second");
}

TEST_F(ConsolePanelTest, TheFirstSizeScrollsTheLogToItsEnd) {
    SP<console_panel> console(new console_panel(nullptr, text));
    for (int i = 0; i < 200; ++i) console->log(plain, "line");
    control::set_frame(console.get(), rect{0, 0, 400, 120});
    console->layout();
    control::layout_if_needed(console.get());
    TextBufferView* view = console->log_view()->view().get();
    EXPECT_GT(view->maxViewportPosition().y, 0);
    EXPECT_EQ(view->viewportPosition().y, view->maxViewportPosition().y);
    EXPECT_EQ(console->first_child->frame, (rect{0, 0, 400, 120}));
}

TEST_F(ConsolePanelTest, ShowingFocusesTheInputLine) {
    SP<console_panel> console(new console_panel(nullptr, text));
    active_window w(console.get());
    control::focus(console->log_view());
    console->shown(nullptr, value());
    EXPECT_TRUE(control::is_focused(console->input_line()));
}

}  // namespace
