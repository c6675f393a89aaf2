/*
 * Drives key, character, mouse and clock events through a window and checks, in order, what the
 * controls were told. The journal j collects entries such as "root:run one" for a command or
 * "text:key control+x" for an unmatched key; text has the focus and root runs the commands.
 * Bindings are tried from the last to the first, and a partial match stays pending until a later
 * event completes it, resolves it otherwise or ends it. The last test builds its own window, to
 * fix the order of the aspects that see an event.
 */
#include "ui/input_automaton.h"

#include <gtest/gtest.h>

#include "automaton_fixture.h"
#include "ui/drag_enabler.h"
#include "ui/pointer_automaton_handler.h"
#include "ui/window_basic_handler.h"

namespace {

using input_automaton_test = automaton_window_test;

// The same two bindings in both orders. The later one has priority: here the two-key binding comes
// last and makes ctrl+k wait, while in prefix_last the single key comes last and wins at once.
constexpr const char* prefix_first = R"([
    {"keys": ["ctrl+k"], "command": "one"},
    {"keys": ["ctrl+k", "ctrl+b"], "command": "two"}
])";
constexpr const char* prefix_last = R"([
    {"keys": ["ctrl+k", "ctrl+b"], "command": "two"},
    {"keys": ["ctrl+k"], "command": "one"}
])";

TEST_F(input_automaton_test, a_later_binding_with_the_sequence_as_prefix_holds_it_pending) {
    struct sequence_case {
        const char* what;
        const char* bindings;
        std::vector<const char*> keys;
        journal expected;
    } cases[] = {
        {"the prefix waits", prefix_first, {"ctrl+k"}, {}},
        {"the longer binding completes", prefix_first, {"ctrl+k", "ctrl+b"}, {"root:run two"}},
        {"another key runs the shorter binding, then is matched on its own",
         prefix_first,
         {"ctrl+k", "ctrl+x"},
         {"root:run one", "text:key control+x"}},
        {"a repeated prefix runs the shorter binding and waits again",
         prefix_first,
         {"ctrl+k", "ctrl+k"},
         {"root:run one"}},
        {"the shorter binding last runs at once", prefix_last, {"ctrl+k"}, {"root:run one"}},
        {"the two-key binding can never fire",
         prefix_last,
         {"ctrl+k", "ctrl+b"},
         {"root:run one", "text:key control+b"}},
    };
    for (const sequence_case& c : cases) {
        SCOPED_TRACE(c.what);
        bind_keys(c.bindings);
        // Ends what earlier events may have left pending; the journal is cleared after it, since
        // ending a sequence can write entries too.
        w->end_pending_keys();
        j.clear();
        for (const char* k : c.keys) EXPECT_TRUE(w->handle_event(key(k))) << k;
        EXPECT_EQ(j, c.expected);
        w->end_pending_keys();  // leaves nothing for the next case
    }
}

TEST_F(input_automaton_test, key_events_that_are_typing_pass_through) {
    // A plain or shifted letter is typing: its key event goes to the focused control, and the
    // binding is matched on the character event instead. ctrl, alt or super makes the key event
    // itself a candidate, and so does a key that types nothing, such as f5. Space differs from the
    // letters, since with shift it does match as a key.
    bind_keys(R"([
        {"keys": ["shift+a"], "command": "shift_a"},
        {"keys": ["ctrl+a"], "command": "ctrl_a"},
        {"keys": ["alt+a"], "command": "alt_a"},
        {"keys": ["super+a"], "command": "super_a"},
        {"keys": ["space"], "command": "space"},
        {"keys": ["shift+space"], "command": "shift_space"},
        {"keys": ["a"], "command": "typed_a"},
        {"keys": ["f5"], "command": "f5"}
    ])");
    struct key_case {
        px_event event;
        bool taken;
        journal expected;
    } cases[] = {
        {key("a"), true, {"text:key a"}},  // the key of a plain letter reaches the focused control
        {character('a'), true, {"root:run typed_a"}},
        {key("shift+a"), true, {"text:key shift+a"}},  // shift alone never makes a candidate
        {key("ctrl+a"), true, {"root:run ctrl_a"}},
        {key("alt+a"), true, {"root:run alt_a"}},
        {key("super+a"), true, {"root:run super_a"}},
        {key("space"), true, {"text:key space"}},
        {key("shift+space"), true, {"root:run shift_space"}},
        {key("f5"), true, {"root:run f5"}},
        {key("ctrl+a", false), true, {"text:key up control+a"}},  // the basic aspect's, not a candidate
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(key_control::describe(c.event));
        j.clear();
        EXPECT_EQ(w->handle_event(c.event), c.taken);
        EXPECT_EQ(j, c.expected);
    }
    // This aspect never takes a release.
    j.clear();
    EXPECT_FALSE(w->input_aspect->handle_event(key("ctrl+a", false)));
    EXPECT_EQ(j, journal{});
    // An unbound key nobody takes is not taken.
    text->takes_keys = false;
    EXPECT_FALSE(w->handle_event(key("ctrl+q")));
    EXPECT_FALSE(w->handle_event(key("ctrl+a", false)));
}

TEST_F(input_automaton_test, characters_that_may_become_a_binding_are_shown_and_kept_or_taken_back) {
    bind_keys(R"([{"keys": ["j", "j"], "command": "exit_insert"}])");
    // The first j is shown at once, between a begin and a later commit or abort, because it may
    // yet turn out to be plain text. The second j completes the binding, so the shown one is taken
    // back before the command runs.
    EXPECT_EQ(send({character('j')}), (journal{"text:begin", "text:char j"}));
    EXPECT_EQ(w->input_aspect->pending_keys_control(), text.get());
    EXPECT_EQ(send({character('j')}), (journal{"text:abort", "root:run exit_insert"}));
    EXPECT_EQ(w->input_aspect->pending_keys_control(), nullptr);

    EXPECT_EQ(send({character('j'), character('x')}),
              (journal{"text:begin", "text:char j", "text:commit", "text:char x"}));
    EXPECT_TRUE(w->input_aspect->matcher().pending().empty());

    // A key that claims nothing keeps the shown character and is delivered after it.
    EXPECT_EQ(send({character('j'), key("ctrl+q")}),
              (journal{"text:begin", "text:char j", "text:commit", "text:key control+q"}));

    // A second j after a resolved x starts a new display.
    EXPECT_EQ(send({character('x'), character('j')}), (journal{"text:char x", "text:begin", "text:char j"}));
    // Clicking a mouse button drops the sequence; the shown character stays.
    EXPECT_EQ(send({button_event(pw, 50, 50, px_button_left, 1)}), (journal{"text:key 0", "text:commit"}));
    EXPECT_TRUE(w->input_aspect->matcher().pending().empty());
    EXPECT_EQ(send({character('j'), character('j')}),
              (journal{"text:begin", "text:char j", "text:abort", "root:run exit_insert"}));
}

TEST_F(input_automaton_test, a_pending_sequence_ends_after_a_gap_of_more_than_1500_ms) {
    bind_keys(prefix_first);
    // After too long a gap the sequence is dropped: text gets a key 0 and ctrl+b is matched on its
    // own. The held single-key binding is not run either, unlike when another key ends the wait.
    // 1500 is still in time, 1501 is not.
    struct gap_case {
        int64_t gap_ms;
        journal expected;
    } cases[] = {
        {1500, {"root:run two"}},
        {1501, {"text:key 0", "text:key control+b"}},
        {1600, {"text:key 0", "text:key control+b"}},
    };
    for (const gap_case& c : cases) {
        SCOPED_TRACE(c.gap_ms);
        EXPECT_EQ(send({key("ctrl+k")}), journal{});
        advance_ms(c.gap_ms);
        EXPECT_EQ(send({key("ctrl+b")}), c.expected);
        advance_ms(2000);
    }
    // A key release counts as a key event for the gap, and so do events another aspect took.
    send({key("ctrl+k")});
    advance_ms(1000);
    send({key("ctrl+k", false)});
    advance_ms(1000);
    // This comes 2000 ms after ctrl+k, yet the release in the middle split that into two gaps of
    // 1000, so the sequence still completes.
    EXPECT_EQ(send({key("ctrl+b")}), (journal{"root:run two"}));
    send({key("ctrl+k")});
    advance_ms(1600);
    w->input_aspect->event_taken(key("ctrl+z"));
    // ctrl+z was taken elsewhere and is not delivered here, but its arrival after 1600 ms still
    // ends the sequence.
    EXPECT_EQ(j, (journal{"text:key 0"}));
}

TEST_F(input_automaton_test, a_binding_whose_context_fails_is_passed_over) {
    bind_keys(R"([
        {"keys": ["ctrl+k"], "command": "plain"},
        {"keys": ["ctrl+k"], "command": "elsewhere", "context": [{"key": "in_panel"}]},
        {"keys": ["ctrl+k", "ctrl+b"], "command": "long_elsewhere", "context": [{"key": "in_panel"}]},
        {"keys": ["ctrl+j"], "command": "plain_j"},
        {"keys": ["ctrl+j"], "command": "in_text_j", "context": [{"key": "in_text"}, {"key": "in_text"}]},
        {"keys": ["ctrl+j"], "command": "both", "context": [{"key": "in_text"}, {"key": "in_panel"}]}
    ])");
    // Of the three bindings that begin with ctrl+k the two later ones need in_panel. They are
    // passed over, so the key does not wait for ctrl+b either.
    EXPECT_EQ(send({key("ctrl+k")}), (journal{"root:run plain"}));
    EXPECT_EQ(send({key("ctrl+j")}), (journal{"root:run in_text_j"}));
    text->holds.insert("in_panel");
    EXPECT_EQ(send({key("ctrl+j")}), (journal{"root:run both"}));
    EXPECT_EQ(send({key("ctrl+k")}), journal{});
    EXPECT_EQ(send({key("ctrl+b")}), (journal{"root:run long_elsewhere"}));
    // The focus chain answers: the root holds nothing, the text control does.
    text->holds.clear();
    // Now only root holds in_text, and the condition is still met from further up the focus chain.
    root->holds.insert("in_text");
    EXPECT_EQ(send({key("ctrl+j")}), (journal{"root:run in_text_j"}));
}

TEST_F(input_automaton_test, commands_get_the_typed_character_and_bad_texts_are_skipped) {
    bind_keys(R"([
        {"keys": ["<character>"], "command": "insert"},
        {"keys": ["ctrl+k", "<character>"], "command": "mark", "args": {"n": 1}},
        {"keys": ["ctrl+l", "<character>"], "command": "list", "args": [1]},
        {"keys": ["ctrl+m"], "command": "bad", "args": 1},
        {"keys": ["e"], "command": "e_key"}
    ])");
    // A binding text whose arguments do not parse cannot come from a file; make one.
    key_binding broken;
    // keys is the map the window already reads, so adding to it is enough. key_count goes with the
    // single slot filled here.
    key_match_from_string("ctrl+u", broken.keys[0]);
    broken.key_count = 1;
    broken.command = "broken {";
    keys.add(broken);
    command_logging = true;
    EXPECT_EQ(send({character(0xe9)}), (journal{R"(root:run insert {"character": "é"})"}));
    // The typed character joins the binding's arguments when they are an object. An array, as for
    // ctrl+l below, is passed on unchanged.
    EXPECT_EQ(send({key("ctrl+k"), character('z')}), (journal{R"(root:run mark {"character": "z", "n": 1})"}));
    EXPECT_EQ(send({key("ctrl+l"), character('z')}), (journal{"root:run list [1]"}));
    EXPECT_EQ(send({character('e')}), (journal{"root:run e_key"}));  // no <character> flag: no argument
    EXPECT_EQ(send({key("ctrl+m")}), (journal{"root:run bad 1"}));
    lines.lines.clear();
    EXPECT_EQ(send({key("ctrl+u")}), journal{});
    EXPECT_EQ(lines.texts(), (std::vector<std::string>{"command: broken {", "Unable to parse command: broken {"}));
}

TEST_F(input_automaton_test, input_logging_names_keys_and_characters) {
    bind_keys("[]");
    input_logging = true;
    send({key("ctrl+shift+alt+super+f5"), character(0xe9), key("a")});
    input_logging = false;
    // Modifiers are named in a fixed order, not in that of the key text. The plain a key is typing
    // and leaves no line.
    EXPECT_EQ(lines.texts(), (std::vector<std::string>{"key evt: shift+control+alt+super+f5", "chr evt: é (0xe9)"}));
}

TEST_F(input_automaton_test, without_bindings_every_event_is_delivered_unmatched) {
    w->set_binding_source(nullptr);
    EXPECT_EQ(send({key("ctrl+k"), character('j'), key("ctrl+b")}),
              (journal{"text:key control+k", "text:char j", "text:key control+b"}));
    EXPECT_TRUE(w->input_aspect->matcher().pending().empty());
}

// What focus changes and close requests call.
TEST_F(input_automaton_test, the_windows_end_pending_keys_ends_the_sequence) {
    bind_keys(R"([{"keys": ["j", "j"], "command": "exit_insert"}])");
    send({character('j')});
    j.clear();
    w->end_pending_keys();
    // Ending the sequence from outside keeps the shown j as text; only a completed binding takes
    // it back.
    EXPECT_EQ(j, (journal{"text:key 0", "text:commit"}));
    EXPECT_TRUE(w->input_aspect->matcher().pending().empty());
}

// An event the drag enabler takes reaches every later aspect as event_taken, in order: a placeholder
// where the tool-tip aspect goes, then the basic, input automaton and pointer automaton aspects.
TEST_F(headless_window_test, an_event_the_drag_enabler_takes_reaches_the_later_aspects_in_order) {
    journal j;
    SP<key_control> root(new key_control("root", &j, {0, 0, 200, 100}));
    SP<key_control> text(new key_control("text", &j, {0, 0, 100, 100}));
    control::add_child(root.get(), text.get());
    root->focused_child = text.get();
    text->takes_keys = text->shows_pending = text->drags = true;
    root->runs_commands = true;
    px_window* pw = px_create_window(nullptr, nullptr, 200, 100, "aspects", 0);
    ASSERT_TRUE(pw);
    auto* w = new window_impl(pw, root.get());
    windows_.emplace_back(w);
    control::set_window(root.get(), w);
    // Created first because the drag enabler needs it, but added near the end: events pass through
    // the aspects in the order they were added.
    auto* pointer = new window_pointer_automata_aspect(w);
    w->add_aspect(new window_drag_enabler(w, pointer));
    w->add_aspect(new recording_aspect("tooltip", &j));
    w->add_aspect(new window_basic_aspect(w, factory_->timers()));
    w->add_aspect(new window_input_automata_aspect(w));
    w->add_aspect(pointer);
    w->add_aspect(new recording_aspect("after", &j));

    binding_map keys;
    load_binding_map_from_value(json_value(R"([{"keys": ["j", "j"], "command": "jj"}])"), keys);
    w->set_binding_source(&keys);
    pointer_binding_map mice;
    mice.load_from_value(json_value(R"([{"button": "button1", "command": "released"}])"));
    w->set_mouse_bindings(&mice);

    px_event j_char;
    j_char.type = px_event_character;
    j_char.window = pw;
    j_char.character.code_point = 'j';
    w->handle_event(move_event(pw, 50.5, 50.5));  // the drag areas are gathered on a move
    // Leaves one j pending and shown, so the press that follows has a sequence to end.
    w->handle_event(j_char);
    j.clear();
    EXPECT_TRUE(w->handle_event(button_event(pw, 50.5, 50.5, px_button_left, 1)));
    // The drag enabler takes the press, so the later aspects hear of it without handling it. The
    // pending j is ended on the way, and its shown character is kept.
    EXPECT_EQ(j, (journal{"text:begin_drag", "tooltip:taken 2", "text:key 0", "text:commit", "after:taken 2"}));
    EXPECT_EQ(pointer->automaton().pressed_button(), 0);  // the press was forgotten
    w->end_drag();
    j.clear();
    // Nothing is dragged any more, so the release arrives as handle, not as taken, and it gets as
    // far as the last aspect because none before it took it.
    w->handle_event(button_event(pw, 50.5, 50.5, px_button_left, 0));
    EXPECT_EQ(j, (journal{"tooltip:handle 2", "after:handle 2"}));  // the release runs nothing
    // The window uses keys, mice and the journal, which are locals of this test, while windows_
    // belongs to the fixture and would outlive them.
    windows_.clear();
}

}  // namespace
