/*
 * Feeds button and wheel events to a window and reads from a shared journal which control ran
 * which command with which arguments. The return value of handle_event is checked separately,
 * since it tells whether the event was taken, not whether a control ran anything. The position in
 * the event picks the control, while the press or wheel amount remembered from earlier events
 * helps pick the command. The order of events inside a test therefore matters, and clearing the
 * journal does not reset that memory.
 */
#include "ui/pointer_automaton_handler.h"

#include <gtest/gtest.h>

#include <limits>

#include "automaton_fixture.h"

namespace {

// The text control (left half) has the focus; the other control (right half) is under the pointer
// at x 150.
class pointer_aspect_test : public automaton_window_test {
protected:
    // The base class's SetUp must come first, because root, text and other are used right after
    // it. With root refusing commands, those journaled come from the two halves. The scroll_up
    // binding holds a command that does not parse, which the logging test relies on.
    void SetUp() override {
        automaton_window_test::SetUp();
        root->runs_commands = false;
        text->runs_commands = other->runs_commands = true;
        bind_mice(R"([
            {"button": "button1", "press_command": "press", "command": "release"},
            {"button": "button1", "count": 2, "press_command": "select_word"},
            {"button": "button2", "press_command": "menu", "press_args": {"at": "pointer"}},
            {"button": "scroll_down", "command": "scroll", "args": {"by": 1}},
            {"button": "scroll_up", "command": "broken {"}
        ])");
    }
};

// The rows are one sequence on one window: a release is answered from the binding that the press
// before it chose. That is why the same left release runs a command after the single press, but
// none after the double press or the right button. The first release happens at x 30.5, over the
// text control, and runs there although its press was at 150.5.
TEST_F(pointer_aspect_test, presses_and_releases_run_at_the_pointer) {
    struct pointer_case {
        const char* what;
        px_event event;
        bool taken;
        journal expected;
    } cases[] = {
        {"a single press",
         button_event(pw, 150.5, 20.5, px_button_left, 1),
         true,
         {R"(other:run press {"event": {"button": 1, "x": 150.5, "y": 20.5}})"}},
        {"its release",
         button_event(pw, 30.5, 20.5, px_button_left, 0),
         true,
         {R"(text:run release {"event": {"button": 1, "x": 30.5, "y": 20.5}})"}},
        {"the second press of a double click",
         button_event(pw, 150.5, 20.5, px_button_left, 2),
         true,
         {R"(other:run select_word {"event": {"button": 1, "x": 150.5, "y": 20.5}})"}},
        {"a release after the double press has no command",
         button_event(pw, 150.5, 20.5, px_button_left, 0),
         false,
         {}},
        {"the right button",
         button_event(pw, 150.5, 20.5, px_button_right, 1),
         true,
         {R"(other:run menu {"at": "pointer", "event": {"button": 2, "x": 150.5, "y": 20.5}})"}},
        {"a release of another button than the one pressed",
         button_event(pw, 150.5, 20.5, px_button_left, 0),
         false,
         {}},
        {"an unbound button", button_event(pw, 150.5, 20.5, px_button_middle, 1), false, {}},
    };
    for (const pointer_case& c : cases) {
        SCOPED_TRACE(c.what);
        j.clear();
        EXPECT_EQ(w->handle_event(c.event), c.taken);
        EXPECT_EQ(j, c.expected);
    }
}

// A press that a control consumes must also end the automaton's memory of an older press.
// Otherwise the release that follows would run the "release" command for a press the bindings
// never saw.
TEST_F(pointer_aspect_test, a_press_a_control_takes_leaves_the_release_without_binding) {
    // The automaton remembers button 1 from an earlier press that no control took.
    send({button_event(pw, 150.5, 20.5, px_button_left, 1), button_event(pw, 150.5, 20.5, px_button_left, 0)});
    other->takes_buttons = true;
    EXPECT_EQ(send({button_event(pw, 150.5, 20.5, px_button_left, 1)}), (journal{"other:button 1"}));
    // The control refuses buttons again, so the empty journal below cannot come from it consuming
    // the release.
    other->takes_buttons = false;
    EXPECT_EQ(send({button_event(pw, 150.5, 20.5, px_button_left, 0)}), journal{});
}

// Three notches run the command three times, with its arguments as bound and no event added. Two
// movements of 0.5 add up to one unit, so the first runs nothing and the second runs the command
// once.
TEST_F(pointer_aspect_test, wheel_notches_repeat_the_command_at_the_pointer) {
    EXPECT_EQ(
        send({wheel(150.5, 20.5, 3.0f)}),
        (journal{R"(other:run scroll {"by": 1})", R"(other:run scroll {"by": 1})", R"(other:run scroll {"by": 1})"}));
    EXPECT_EQ(send({wheel(30.5, 20.5, 0.5f)}), journal{});
    EXPECT_EQ(send({wheel(30.5, 20.5, 0.5f)}), (journal{R"(text:run scroll {"by": 1})"}));
    // A fling far beyond any real wheel runs a bounded number of times.
    journal flung = send({wheel(150.5, 20.5, std::numeric_limits<float>::infinity())});
    EXPECT_EQ(flung.size(), size_t(pointer_automaton::max_wheel_repeat));
    // The infinite fling before this must leave an amount that still works with finite movements.
    EXPECT_EQ(send({wheel(150.5, 20.5, 1e9f)}).size(), size_t(pointer_automaton::max_wheel_repeat));
}

// The upward notch selects the unparsable binding, so one error is logged and the event stays free
// for others. It is used up all the same: the next movement of 2.0 logs two commands, not one.
TEST_F(pointer_aspect_test, an_unparsable_command_is_logged_and_the_event_not_taken) {
    command_logging = true;
    lines.lines.clear();
    EXPECT_FALSE(w->handle_event(wheel(150.5, 20.5, -1.0f)));
    EXPECT_EQ(lines.texts(), std::vector<std::string>{"Unable to parse command: broken {"});
    lines.lines.clear();
    EXPECT_TRUE(w->handle_event(wheel(150.5, 20.5, 2.0f)));
    EXPECT_EQ(lines.texts(),
              (std::vector<std::string>{R"(command: scroll {"by": 1})", R"(command: scroll {"by": 1})"}));
}

// An event counts as taken once a command was produced for it, even if every control refuses to
// run it.
TEST_F(pointer_aspect_test, a_command_no_control_runs_still_takes_the_event_and_children_inherit_bindings) {
    text->runs_commands = other->runs_commands = false;
    EXPECT_TRUE(w->handle_event(button_event(pw, 150.5, 20.5, px_button_left, 1)));
    EXPECT_EQ(j, journal{});
    SP<key_control> child_root(new key_control("child", &j, {0, 0, 50, 50}));
    child_root->runs_commands = true;
    window_impl* child = make_window(child_root.get(), w, 50, 50);
    ASSERT_TRUE(child);
    // Neither set of bindings was given to the child; both come from its parent window.
    EXPECT_EQ(child->mouse_bindings(), &mice);
    EXPECT_EQ(child->binding_source(), &keys);
    j.clear();
    EXPECT_TRUE(child->handle_event(button_event(child->platform_window(), 10.5, 10.5, px_button_right, 1)));
    EXPECT_EQ(j, (journal{R"(child:run menu {"at": "pointer", "event": {"button": 2, "x": 10.5, "y": 10.5}})"}));
    // Without mouse bindings nothing is run.
    child->set_mouse_bindings(nullptr);
    // Null switches the bindings off for the child instead of falling back to the parent's.
    EXPECT_FALSE(child->handle_event(button_event(child->platform_window(), 10.5, 10.5, px_button_right, 1)));
}

}  // namespace
