#include "ui/input_automaton.h"

#include <cstdio>
#include <string>
#include <utility>

#include "core/clock.h"
#include "core/command.h"
#include "core/log.h"
#include "core/utf.h"
#include "px/event.h"
#include "px/keys.h"
#include "ui/control.h"
#include "ui/window_impl.h"

std::atomic<bool> input_logging{false};

namespace {

// The run of character heads the pending sequence starts with.
std::vector<event_head> leading_characters(const std::vector<event_head>& pending) {
    std::vector<event_head> out;
    for (const event_head& h : pending) {
        if (h.type != px_event_character) break;
        out.push_back(h);
    }
    return out;
}

std::string utf8_of(int32_t code_point) {
    char text[5];
    return utf8_encode_cstr(uint32_t(code_point), text) ? std::string(text) : std::string();
}

// Key events that are typing, not binding candidates: no key, a character key without ctrl, alt
// or super (its character comes as a character event), and a bare space.
bool passes_through(const px_event& e) {
    int32_t code = e.key.key_code, mods = e.key.modifiers;
    if (code == 0) return true;
    if (code > 0 && !(mods & (px_mod_ctrl | px_mod_alt | px_mod_super))) return true;
    return code == px_key_space && mods == 0;
}

void log_key(const px_event& e) {
    std::string text = "key evt: ";
    if (e.key.modifiers & px_mod_shift) text += "shift+";
    if (e.key.modifiers & px_mod_ctrl) text += "control+";
    if (e.key.modifiers & px_mod_alt) text += "alt+";
    if (e.key.modifiers & px_mod_super) text += "super+";
    text += px_key_name(e.key.key_code);
    LOG << text;
}

void log_character(const px_event& e) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", unsigned(e.character.code_point));
    LOG << "chr evt: " << utf8_of(e.character.code_point) << " (" << hex << ")";
}

}  // namespace

window_input_automata_aspect::window_input_automata_aspect(window_impl* window) : window_(window), matcher_(window) {
    window_->input_aspect = this;
}

window_input_automata_aspect::~window_input_automata_aspect() {
    if (window_->input_aspect == this) window_->input_aspect = nullptr;
}

bool window_input_automata_aspect::handle_event(const px_event& event) {
    if (!window_->platform_window() || !window_->root()) return false;
    if (event.type == px_event_button || event.type == px_event_focus_in) {
        reset_pending();
        return false;
    }
    if (event.type != px_event_key && event.type != px_event_character) return false;
    int64_t now = now_ms();
    int64_t before = std::exchange(previous_event_ms_, now);
    if (now - before > pending_gap_ms) reset_pending();
    if (event.type == px_event_key && !event.key.pressed) return false;
    return key_or_character(event);
}

void window_input_automata_aspect::event_taken(const px_event& event) {
    if (event.type == px_event_key || event.type == px_event_character) {
        int64_t now = now_ms();
        int64_t before = std::exchange(previous_event_ms_, now);
        if (now - before > pending_gap_ms) reset_pending();
    } else if (event.type == px_event_button || event.type == px_event_focus_in) {
        reset_pending();
    }
}

bool window_input_automata_aspect::key_or_character(const px_event& event) {
    SP<control> root = window_->root();
    matcher_.set_binding_map(window_->binding_source());
    const std::vector<event_head> before = leading_characters(matcher_.pending());
    std::vector<key_match_result> results;
    bool taken = false, passed_through = false;
    if (event.type == px_event_key) {
        if (passes_through(event)) {
            results.push_back({nullptr, event_head::of(event), false});
            passed_through = true;
        } else {
            if (input_logging) log_key(event);
            taken = matcher_.match_key(event, results);
        }
    } else {
        if (input_logging) log_character(event);
        taken = matcher_.match_char(event, results);
        // A character that extends the pending sequence is shown at once.
        if (results.empty() && leading_characters(matcher_.pending()) != before) {
            if (!pending_keys_control_)
                pending_keys_control_ = dispatch_to_focus_chain(msg_key_sequence_begin, nullptr, root.get());
            if (pending_keys_control_) pending_keys_control_->handle_message(msg_key, const_cast<px_event*>(&event));
        }
    }
    // The shown characters either were plain text after all (they stay) or became part of a
    // command or of something else (they are taken back).
    bool resolved = false;
    if (!before.empty() && !results.empty() && !passed_through && pending_keys_control_) {
        bool shown = results.size() >= before.size();
        for (size_t i = 0; shown && i < before.size(); ++i)
            shown = !results[i].command && results[i].head.type == px_event_character && results[i].head == before[i];
        SP<control> c = std::move(pending_keys_control_);
        if (shown) {
            results.erase(results.begin(), results.begin() + ptrdiff_t(before.size()));
            c->handle_message(msg_key_sequence_commit, nullptr);
        } else {
            c->handle_message(msg_key_sequence_abort, nullptr);
        }
        resolved = true;
    }
    deliver(results, taken);
    if (resolved) {
        std::vector<event_head> still = leading_characters(matcher_.pending());
        if (!still.empty() && window_->root()) {
            pending_keys_control_ = dispatch_to_focus_chain(msg_key_sequence_begin, nullptr, window_->root());
            for (const event_head& h : still) {
                if (!pending_keys_control_) break;
                px_event e = h.event();
                pending_keys_control_->handle_message(msg_key, &e);
            }
        }
    }
    return taken;
}

void window_input_automata_aspect::deliver(const std::vector<key_match_result>& results, bool& taken) {
    // The texts live in the binding map, which a command may reload.
    std::vector<std::string> texts;
    texts.reserve(results.size());
    for (const key_match_result& r : results) texts.emplace_back(r.command ? r.command : "");
    for (size_t i = 0; i < results.size(); ++i) {
        const key_match_result& r = results[i];
        control* root = window_->root();
        if (!root) return;
        SP<control> hold(root);
        if (r.command) {
            const std::string& text = texts[i];
            if (command_logging) LOG << "command: " << text;
            substring name;
            value args;
            if (!parse_command_to_run(text, name, args)) continue;
            if (r.head.type == px_event_character && r.any_character) {
                if (args.is_null()) args = value(value::object_t{});
                if (args.is_object()) args.object_ref()["character"] = value(utf8_of(r.head.code_point));
            }
            command_message m{name, &args};
            dispatch_to_focus_chain(msg_run_command, &m, root);
        } else {
            px_event e = r.head.event();
            if (handle_in_focus_chain(msg_key, &e, root) && i + 1 == results.size()) taken = true;
        }
    }
}

void window_input_automata_aspect::reset_pending() {
    if (!matcher_.pending().empty()) {
        px_event e;
        e.type = px_event_key;
        e.window = nullptr;
        e.key = {1, 0, 0};
        handle_event(e);
        matcher_.clear_pending();
    }
    if (pending_keys_control_) {
        SP<control> c = std::move(pending_keys_control_);
        c->handle_message(msg_key_sequence_commit, nullptr);
    }
}
