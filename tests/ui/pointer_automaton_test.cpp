/*
 * Drives the pointer automaton directly, without a window, and compares the command text and
 * repeat count it returns for made-up events. Bindings go from JSON into a map that the automaton
 * reads, so a test can load them after the automaton exists. The automaton keeps state between
 * events: the button last pressed and the fractions of wheel units not yet used. Many expectations
 * therefore depend on the calls before them. A log listener catches the messages about bindings
 * and commands that do not parse.
 */
#include "ui/pointer_automaton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/log.h"
#include "px/event.h"
#include "support/recording_listener.h"
#include "ui/mouse_binding.h"

namespace {

// A parse failure is reported with its text but does not stop the test; the value is returned
// either way.
value json(const std::string& text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// A click count of 0 stands for a release, 1 or more for a press. The default position reappears
// as x 10.5 and y 20.5 in the expected event arguments.
px_event button(int32_t b, int32_t clicks, int32_t state = 0, double x = 10.5, double y = 20.5) {
    px_event e;
    e.type = px_event_button;
    e.button = {x, y, b, clicks, state};
    return e;
}

// The scroll part is zeroed first, so fields not set here have a defined value.
px_event wheel(float dx, float dy, int32_t state = 0) {
    px_event e;
    e.type = px_event_scroll;
    e.scroll = {};
    e.scroll.notches_x = dx;
    e.scroll.notches_y = dy;
    e.scroll.state = state;
    return e;
}

// Maps a missing command to a word, so that both outcomes can be compared as strings.
std::string text(const pointer_command& c) { return c.has_command ? c.text.str() : "none"; }

// The map is declared before the automaton, which holds a pointer to it, so it is built first and
// destroyed last. The listener is registered by address and must be removed in TearDown, before
// the log member goes away.
class pointer_automaton_test : public ::testing::Test {
protected:
    void SetUp() override { add_log_listener(&log); }
    void TearDown() override { remove_log_listener(&log); }

    void load(const char* text) { map.load_from_value(json(text)); }

    recording_listener log;
    pointer_binding_map map;
    pointer_automaton automaton{&map};
};

// Of the nine entries, the first three and the last load, and they become indices 0 to 3 in that
// order. The other five are refused one by one without stopping the rest: an unknown modifier
// name, a button number past 16, a modifier that is no string, a missing button, and an entry that
// is no object.
TEST_F(pointer_automaton_test, mouse_bindings_load_buttons_counts_modifiers_and_commands) {
    load(R"([
        {"button": "button1", "count": 2, "modifiers": ["ctrl", "button2"], "press_command": "p", "press_args": {"a": 1}},
        {"button": "button16", "count": 2.9, "command": "c"},
        {"button": "scroll_left", "modifiers": ["shift", "alt", "super", "command", "control", "option"]},
        {"button": "button1", "modifiers": ["primary"], "command": "bad"},
        {"button": "button17", "command": "bad"},
        {"button": "button1", "modifiers": [3], "command": "bad"},
        {"command": "bad"},
        "button1",
        {"button": "scroll_down", "count": 1e300, "command": "huge count"}
    ])");
    const auto& b = map.bindings();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0].button, 1);
    EXPECT_EQ(b[0].count, 2);
    // A held button can be a modifier too: "button2" becomes the right button's state bit beside
    // the ctrl bit.
    EXPECT_EQ(b[0].modifiers, uint32_t(px_mod_ctrl | px_state_right));
    EXPECT_STREQ(b[0].press_command, R"(p {"a": 1})");
    EXPECT_EQ(b[0].command, nullptr);
    EXPECT_EQ(b[1].button, 16);
    EXPECT_EQ(b[1].count, 2);  // truncated
    EXPECT_STREQ(b[1].command, "c");
    EXPECT_EQ(b[2].button, pointer_scroll_left);
    // Six names yield four bits, so some of the names share one.
    EXPECT_EQ(b[2].modifiers, uint32_t(px_mod_shift | px_mod_alt | px_mod_super | px_mod_ctrl));
    EXPECT_EQ(b[2].command, nullptr);  // loads, but produces nothing
    // A count of 1e300 does not fit the integer and is held at its maximum.
    EXPECT_EQ(b[3].count, std::numeric_limits<int32_t>::max());
    // One line for each refused entry; the four that load log nothing.
    EXPECT_EQ(log.lines.size(), 5u);
    for (const std::string& line : log.texts()) EXPECT_EQ(line.rfind("Unable to parse binding ", 0), 0u) << line;

    // Anything but an array keeps what was loaded; an array replaces it.
    map.load_from_value(json(R"({"button": "button1"})"));
    // Still four: the lone object was ignored even though its content would do as a binding.
    EXPECT_EQ(map.bindings().size(), 4u);
    load(R"([{"button": "button3", "command": "only"}])");
    ASSERT_EQ(map.bindings().size(), 1u);
    EXPECT_STREQ(map.bindings()[0].command, "only");
}

// A press picks a binding by button, click count and modifiers, and the release then uses that
// binding's other command. The event object is added to the bound arguments, so {"by": "word"}
// keeps its key and gains "event".
TEST_F(pointer_automaton_test, presses_and_releases_run_their_commands_with_the_event) {
    load(R"([
        {"button": "button1", "press_command": "single", "command": "released"},
        {"button": "button1", "count": 2, "press_command": "double", "press_args": {"by": "word"}},
        {"button": "button2", "modifiers": ["ctrl"], "press_command": "menu", "press_args": [1]}
    ])");
    pointer_command c = automaton.handle_event(button(1, 1));
    EXPECT_EQ(text(c), R"(single {"event": {"button": 1, "x": 10.5, "y": 20.5}})");
    EXPECT_EQ(c.repeat, 1);
    // The release reports its own position, 30.5 and 40.5, not that of the press. The left
    // button's held bit in its state does not get in the way.
    EXPECT_EQ(text(automaton.handle_event(button(1, 0, px_state_left, 30.5, 40.5))),
              R"(released {"event": {"button": 1, "x": 30.5, "y": 40.5}})");
    EXPECT_EQ(text(automaton.handle_event(button(1, 2))),
              R"(double {"by": "word", "event": {"button": 1, "x": 10.5, "y": 20.5}})");
    // The double press's binding has no release command.
    EXPECT_EQ(text(automaton.handle_event(button(1, 0))), "none");
    // A fourth rapid click counts as a single one.
    EXPECT_EQ(text(automaton.handle_event(button(1, 4))).rfind("single ", 0), 0u);
    // A release of another button than the one pressed produces nothing.
    EXPECT_EQ(text(automaton.handle_event(button(3, 0))), "none");
    // Arguments that are no object stay as they are.
    EXPECT_EQ(text(automaton.handle_event(button(2, 1, px_mod_ctrl))), "menu [1]");
    // The same press without ctrl finds nothing, since the binding's modifiers are required.
    EXPECT_EQ(text(automaton.handle_event(button(2, 1, 0))), "none");
    // Forgetting the press: the release completes nothing.
    automaton.handle_event(button(1, 1));
    // Without this call the release below would run "released", as it did earlier in this test.
    automaton.forget_press();
    EXPECT_EQ(text(automaton.handle_event(button(1, 0))), "none");
}

// The command name alone, "none" when nothing was produced.
std::string name(const pointer_command& c) {
    // With no space in the text, find returns npos and substr keeps the whole string, so "none"
    // and bare names pass through.
    std::string t = text(c);
    return t.substr(0, t.find(' '));
}

// A binding without a count takes single and double clicks alike. When several bindings match, the
// later one wins, so three clicks give "triple" while nothing is held. Modifiers must match
// exactly once the pressed button's own held bit is left out: with the right button held, three
// clicks give "right_held", and with ctrl held there is no match at all.
TEST_F(pointer_automaton_test, held_buttons_and_counts_select_the_binding) {
    load(R"([
        {"button": "button1", "press_command": "any_count"},
        {"button": "button1", "count": 3, "press_command": "triple"},
        {"button": "button1", "modifiers": ["button2"], "press_command": "right_held"},
        {"button": "button6", "press_command": "sixth"},
        {"button": "button6", "modifiers": ["shift"], "press_command": "shift_sixth"}
    ])");
    struct press_case {
        int32_t button, clicks, state;
        const char* expected;
    } cases[] = {
        {1, 1, 0, "any_count"},
        {1, 2, 0, "any_count"},
        {1, 3, 0, "triple"},                 // the later binding wins
        {1, 1, px_state_left, "any_count"},  // the button's own held bit never hinders
        {1, 1, px_state_right, "right_held"},
        {1, 1, px_state_right | px_state_left, "right_held"},
        {1, 3, px_state_right, "right_held"},
        {1, 1, px_mod_ctrl, "none"},
        {6, 1, 0, "sixth"},
        {6, 1, px_mod_shift, "shift_sixth"},  // button 6 has no held bit to ignore
        {7, 1, 0, "none"},
    };
    // The rows can share one automaton because each is a press, which is matched without regard to
    // the press before it.
    for (const press_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.clicks) + " " + std::to_string(c.state));
        EXPECT_EQ(name(automaton.handle_event(button(c.button, c.clicks, c.state))), c.expected);
    }
}

// Follows one running amount for each axis. Vertically, 0.4 + 0.7 gives 1.1, which is one unit
// down with 0.1 left; adding -3.2 gives -3.1, which is three units up with -0.1 left. The repeat
// count carries the whole units, so one event returns one command however far the wheel moved.
TEST_F(pointer_automaton_test, wheel_movements_accumulate_into_whole_units) {
    load(R"([
        {"button": "scroll_down", "command": "down", "args": {"lines": 1}},
        {"button": "scroll_up", "command": "up"},
        {"button": "scroll_right", "command": "right"},
        {"button": "scroll_left", "modifiers": ["shift"], "command": "shift_left"},
        {"button": "button1", "command": "release"}
    ])");
    pointer_command c = automaton.handle_event(wheel(0, 0.4f));
    EXPECT_EQ(text(c), "none");
    c = automaton.handle_event(wheel(0, 0.7f));
    EXPECT_EQ(text(c), R"(down {"lines": 1})");  // as loaded, no event argument
    EXPECT_EQ(c.repeat, 1);
    // The sums are made in floats, hence a tolerance instead of equality.
    EXPECT_NEAR(automaton.wheel_y(), 0.1f, 1e-5);
    // The wheel direction is stored as the pressed button, replacing any real button remembered
    // before.
    EXPECT_EQ(automaton.pressed_button(), pointer_scroll_down);

    // Vertical first while it reaches a unit; the horizontal amount stays.
    c = automaton.handle_event(wheel(1.5f, -3.2f));
    EXPECT_EQ(text(c), "up");
    EXPECT_EQ(c.repeat, 3);
    EXPECT_NEAR(automaton.wheel_y(), -0.1f, 1e-5);
    EXPECT_NEAR(automaton.wheel_x(), 1.5f, 1e-5);
    // An event without movement still uses up a waiting amount: -0.1 vertically is no unit, so the
    // 1.5 kept from before runs "right" once.
    c = automaton.handle_event(wheel(0, 0));
    EXPECT_EQ(text(c), "right");
    EXPECT_EQ(c.repeat, 1);
    // Modifiers must match; a binding without command produces nothing.
    EXPECT_EQ(text(automaton.handle_event(wheel(-1, 0))), "none");
    // The horizontal amount was 0.5 after the step to the right, so two movements of -1 bring it
    // to -1.5, one whole unit to the left.
    EXPECT_EQ(text(automaton.handle_event(wheel(-1, 0, px_mod_shift))), "shift_left");
    // A button event clears the amounts.
    automaton.handle_event(wheel(0, 0.9f));
    automaton.handle_event(button(1, 1));
    // Had the 0.9 survived the press, the next 0.2 would make 1.1 and run "down".
    EXPECT_EQ(automaton.wheel_y(), 0.0f);
    EXPECT_EQ(text(automaton.handle_event(wheel(0, 0.2f))), "none");
    // After a wheel event the remembered button is the wheel's: a button release completes nothing.
    automaton.handle_event(wheel(0, 1));
    EXPECT_EQ(text(automaton.handle_event(button(1, 0))), "none");
}

// The repeat count is an integer used to run a command again and again, so amounts beyond its
// bound have to be cut before they get there. The excess is dropped, not saved for later events.
// NaN counts as no movement.
TEST_F(pointer_automaton_test, huge_or_infinite_wheel_amounts_give_a_bounded_repeat_count) {
    load(R"([{"button": "scroll_down", "command": "down"}, {"button": "scroll_up", "command": "up"}])");
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct wheel_case {
        const char* what;
        float dy;
        const char* expected;
        int32_t repeat;
    } cases[] = {
        {"huge", 1e30f, "down", pointer_automaton::max_wheel_repeat},
        {"just at the bound", float(pointer_automaton::max_wheel_repeat) + 0.5f, "down",
         pointer_automaton::max_wheel_repeat},
        {"infinite up", -inf, "up", pointer_automaton::max_wheel_repeat},
        {"infinite down", inf, "down", pointer_automaton::max_wheel_repeat},
        {"not a number", nan, "none", 0},
        {"largest float", std::numeric_limits<float>::max(), "down", pointer_automaton::max_wheel_repeat},
    };
    // The automaton is kept across rows on purpose: an infinity or NaN left in the amount would
    // spoil every later sum.
    for (const wheel_case& c : cases) {
        SCOPED_TRACE(c.what);
        pointer_command got = automaton.handle_event(wheel(0, c.dy));
        EXPECT_EQ(text(got), c.expected);
        EXPECT_EQ(got.repeat, c.repeat);
        // Nothing is left over that could fire later.
        EXPECT_TRUE(std::isfinite(automaton.wheel_y()));
        // Below one unit in either direction, so the movement of zero that follows has nothing to
        // complete.
        EXPECT_LT(std::fabs(automaton.wheel_y()), 1.0f);
        EXPECT_EQ(text(automaton.handle_event(wheel(0, 0))), "none");
    }
    // An infinite horizontal amount with a NaN vertical one.
    pointer_command got = automaton.handle_event(wheel(inf, nan));
    // The NaN must not keep the horizontal amount from being handled. That amount is used up even
    // though no binding wants it.
    EXPECT_EQ(got.repeat, 0);  // no binding for scroll_right
    EXPECT_EQ(automaton.wheel_x(), 0.0f);
}

// The argument is added to an object or replaces the key of that name there: {"event": 1, "z": 2}
// becomes {"event": 7, "z": 2}. Missing or null arguments become an object holding just the new
// key, and an array stays as it is. A command that does not parse gives false and one log line
// quoting it.
TEST_F(pointer_automaton_test, commands_with_an_argument) {
    struct arg_case {
        const char* command;
        const char* expected;  // null: refused
    } cases[] = {
        {"plain", R"(plain {"event": 7})"},
        {R"(run {"a": 1})", R"(run {"a": 1, "event": 7})"},
        {R"(run {"event": 1, "z": 2})", R"(run {"event": 7, "z": 2})"},
        {"run null", R"(run {"event": 7})"},
        {"run [1, 2]", "run [1, 2]"},
        {R"(run {"broken)", nullptr},
        {"", nullptr},
    };
    for (const arg_case& c : cases) {
        SCOPED_TRACE(c.command);
        log.lines.clear();
        // A new buffer for each row, so no text from the row before can show up in the comparison.
        inline_buffer out;
        bool ok = make_command_with_arg(c.command, "event", value(7), out);
        if (c.expected) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(out.str(), c.expected);
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(log.texts(), std::vector<std::string>{std::string("Unable to parse command: ") + c.command});
        }
    }
    // A bound command that does not parse produces nothing for the event.
    map.load_from_value(json(R"([{"button": "button1", "press_command": "run {"}])"));
    // The binding loaded although its command is broken; the error appears when a press uses it.
    // Clearing here leaves that one message to compare.
    log.lines.clear();
    EXPECT_EQ(text(automaton.handle_event(button(1, 1))), "none");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Unable to parse command: run {"});
}

}  // namespace
