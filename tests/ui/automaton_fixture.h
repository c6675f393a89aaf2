// Windows with key and mouse bindings on the headless back end: controls that journal the keys,
// characters, pending-key messages and commands they get, and answer context conditions.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/utf.h"
#include "px/keys.h"
#include "support/recording_listener.h"
#include "ui/key_binding.h"
#include "ui/mouse_binding.h"
#include "window_fixture.h"

// A text that does not parse fails the test without stopping it, and the caller gets whatever v
// then holds.
inline value json_value(const std::string& text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

// Journals "label:key control+k", "label:char j", "label:begin", "label:commit", "label:abort",
// "label:run name {args}" and "label:button 1"; takes what it is told to.
class key_control : public control {
public:
    // The frame belongs to the base class, so it is assigned in the body. The journal is borrowed
    // and has to outlive the control; with a null one, add records nothing.
    key_control(const char* name, journal* j, rect f = {}) : label(name), log(j) { frame = f; }

    // Nothing is claimed at the preview stage, so the journal's message entries all come from
    // handle_message.
    bool preview_message(int32_t, void*) override { return false; }
    // The result tells the sender whether the control took the message. A refused message leaves
    // no entry, so a test can read from the journal which control in the chain took it.
    bool handle_message(int32_t code, void* payload) override {
        switch (code) {
        case msg_key: {
            // Button events come in under msg_key too, so the type is looked at before any field
            // that belongs to one kind of event.
            const auto* e = static_cast<const px_event*>(payload);
            if (e->type == px_event_button) {
                if (!takes_buttons) return false;
                add("button " + std::to_string(e->button.button));
                return true;
            }
            if (!takes_keys || (e->type != px_event_key && e->type != px_event_character)) return false;
            add(describe(*e));
            return true;
        }
        case msg_query_context: {
            const auto* entry = static_cast<const binding_context_entry*>(payload);
            // Questions are counted whether the answer is yes or no, and leave no journal entry.
            // The answer depends on the key's name alone; the rest of the entry is not looked at.
            ++queries;
            return holds.count(entry->key.str()) != 0;
        }
        case msg_key_sequence_begin:
            // Only the beginning of a sequence can be refused; commit and abort are journalled
            // whatever shows_pending says.
            if (!shows_pending) return false;
            add("begin");
            return true;
        case msg_key_sequence_commit: add("commit"); return true;
        case msg_key_sequence_abort: add("abort"); return true;
        case msg_run_command: {
            if (!runs_commands) return false;
            const auto* m = static_cast<const command_message*>(payload);
            std::string text = "run " + m->name.str();
            // Missing arguments and a JSON null look the same in the journal: "run name" with
            // nothing after it.
            if (m->args && !m->args->is_null()) {
                inline_buffer b;
                write_json(*m->args, b);
                text += " " + b.str();
            }
            add(text);
            return true;
        }
        default: return false;
        }
    }
    void collect_drag_areas(std::vector<drag_area>& areas) override {
        if (!drags) return;
        drag_area a;
        // The area is in the control's own coordinates. A control framed (100, 0, 200, 100) offers
        // (0, 0, 100, 100).
        a.area = {0, 0, frame.right - frame.left, frame.bottom - frame.top};
        a.owner = this;
        areas.push_back(a);
    }
    SP<drag_handler> begin_drag(int32_t, const px_event&) override {
        if (!drags) return nullptr;
        add("begin_drag");
        return SP<drag_handler>(new scripted_drag_handler({drag_handler::goes_on}));
    }

    // Modifiers are written in a fixed order, whatever order the binding text used: control and
    // shift with k give "key shift+control+k". Anything that is not a character event is read as a
    // key event, so callers filter the type first.
    static std::string describe(const px_event& e) {
        if (e.type == px_event_character) {
            // Four bytes for the longest UTF-8 sequence and one for the terminator.
            char text[5] = {};
            utf8_encode_cstr(uint32_t(e.character.code_point), text);
            return std::string("char ") + text;
        }
        std::string text = e.key.pressed ? "key " : "key up ";
        if (e.key.modifiers & px_mod_shift) text += "shift+";
        if (e.key.modifiers & px_mod_ctrl) text += "control+";
        if (e.key.modifiers & px_mod_alt) text += "alt+";
        if (e.key.modifiers & px_mod_super) text += "super+";
        return text + (e.key.key_code ? px_key_name(e.key.key_code) : "0");
    }

    void add(const std::string& what) {
        if (log) log->push_back(label + ":" + what);
    }

    std::string label;
    journal* log;
    // Everything starts switched off, so a new control refuses keys, buttons, commands and drags
    // until a test turns them on.
    bool takes_keys = false, shows_pending = false, runs_commands = false, takes_buttons = false, drags = false;
    std::set<std::string> holds;
    int32_t queries = 0;
};

// root (0, 0, 200, 100) holds text (0, 0, 100, 100), which has the focus, and other (100, 0, 200,
// 100). The text control takes keys, shows pending characters and holds the condition "in_text";
// the root runs commands.
class automaton_window_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        add_log_listener(&lines);
        root = new key_control("root", &j, {0, 0, 200, 100});
        text = new key_control("text", &j, {0, 0, 100, 100});
        other = new key_control("other", &j, {100, 0, 200, 100});
        control::add_child(root.get(), text.get());
        control::add_child(root.get(), other.get());
        // Keys reach the text control through the root's focused child, so this link is what gives
        // it the focus.
        root->focused_child = text.get();
        text->takes_keys = text->shows_pending = true;
        text->holds = {"in_text"};
        root->runs_commands = true;
        w = make_window(root.get());
        ASSERT_TRUE(w);
        pw = w->platform_window();
        // Both maps are still empty here. bind_keys and bind_mice fill these same objects later,
        // so the window does not have to be told again.
        w->set_binding_source(&keys);
        w->set_mouse_bindings(&mice);
    }
    void TearDown() override {
        // This switch is shared by the whole process, so a test that turned it on must not leave
        // it on for the next one.
        command_logging = false;
        remove_log_listener(&lines);
        // The windows were given pointers to the controls and binding maps of this fixture, so
        // they go while those still exist.
        windows_.clear();
        root = text = other = nullptr;
        headless_window_test::TearDown();
    }

    void bind_keys(const char* text) {
        // Emptying the map first makes a second call within one test replace the earlier bindings.
        keys.clear();
        load_binding_map_from_value(json_value(text), keys);
    }
    void bind_mice(const char* text) { mice.load_from_value(json_value(text)); }

    // A key-down event of a key text ("ctrl+k"), or its release.
    px_event key(const char* key_text, bool down = true) {
        key_chord chord;
        EXPECT_TRUE(key_match_from_string(key_text, chord)) << key_text;
        px_event e = simple_event(pw, px_event_key);
        // A chord without a key code carries a character, which then takes the place of the key
        // code in the event.
        e.key = {uint8_t(down), chord.key_code ? chord.key_code : chord.character, chord.modifiers};
        return e;
    }
    px_event character(int32_t code_point) {
        px_event e = simple_event(pw, px_event_character);
        e.character.code_point = code_point;
        return e;
    }
    px_event wheel(double x, double y, float notches_y) {
        px_event e = simple_event(pw, px_event_scroll);
        e.scroll = {};
        e.scroll.x = x;
        e.scroll.y = y;
        e.scroll.notches_y = notches_y;
        return e;
    }
    // Sends the events and answers the journal they caused.
    journal send(std::initializer_list<px_event> events) {
        // Clearing here, not at the end, ties the answer to these events alone. The returned
        // journal is a copy, while j goes on collecting whatever happens before the next call.
        j.clear();
        for (const px_event& e : events) w->handle_event(e);
        return j;
    }

    journal j;
    recording_listener lines;
    binding_map keys;
    pointer_binding_map mice;
    SP<key_control> root, text, other;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
};
