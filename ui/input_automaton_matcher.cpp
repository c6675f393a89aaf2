#include "ui/input_automaton_matcher.h"

#include "px/event.h"
#include "ui/control.h"
#include "ui/window_impl.h"

event_head event_head::of(const px_event& e) {
    event_head h;
    h.type = e.type;
    h.window = e.window;
    if (e.type == px_event_key) {
        h.down = e.key.pressed;
        h.key_code = e.key.key_code;
        h.modifiers = e.key.modifiers;
    } else if (e.type == px_event_character) {
        h.code_point = e.character.code_point;
    }
    return h;
}

px_event event_head::event() const {
    px_event e;
    e.type = type;
    e.window = window;
    if (type == px_event_key) e.key = {down, key_code, modifiers};
    else if (type == px_event_character) e.character = {code_point};
    return e;
}

bool operator==(const event_head& a, const event_head& b) {
    if (a.type != b.type || a.window != b.window) return false;
    if (a.type == px_event_character) return a.code_point == b.code_point;
    return a.down == b.down && a.key_code == b.key_code && a.modifiers == b.modifiers;
}

bool query_context_in_focus_chain(const binding_context_entry& entry, window_impl* window) {
    if (!window) return false;
    return dispatch_to_focus_chain(msg_query_context, const_cast<binding_context_entry*>(&entry), window->root()) !=
           nullptr;
}

namespace {

enum class chord_match { no, prefix, full };

// Compares the binding's chords with the pending heads from the first of each.
chord_match compare(const key_binding& b, const std::vector<event_head>& pending, bool& any_character) {
    any_character = false;
    size_t n = std::min(size_t(b.key_count), pending.size());
    for (size_t i = 0; i < n; ++i) {
        const key_chord& chord = b.keys[i];
        const event_head& head = pending[i];
        if (chord.character != 0) {
            if (head.type != px_event_character) return chord_match::no;
            if (chord.character == key_chord_any_character) any_character = true;
            else if (chord.character != head.code_point) return chord_match::no;
        } else {
            if (head.type != px_event_key) return chord_match::no;
            if (chord.key_code != head.key_code || chord.modifiers != head.modifiers) return chord_match::no;
        }
    }
    return size_t(b.key_count) <= pending.size() ? chord_match::full : chord_match::prefix;
}

}  // namespace

bool key_sequence_matcher::match(const event_head& head, std::vector<key_match_result>& out) {
    if (!map_) {
        out.push_back({nullptr, head, false});
        return false;
    }
    pending_.push_back(head);
    bool answer = false;
    const std::vector<key_binding>& bindings = map_->bindings();
    while (!pending_.empty()) {
        const key_binding* full = nullptr;
        bool full_any = false;
        for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
            bool any = false;
            chord_match m = compare(*it, pending_, any);
            if (m == chord_match::no || !it->contexts_hold(context_test_, window_)) continue;
            // A control that answered a condition may have ended the sequence.
            if (pending_.empty() || (m == chord_match::full && pending_.size() < size_t(it->key_count))) return answer;
            if (m == chord_match::prefix) return true;
            full = &*it;
            full_any = any;
            break;
        }
        if (full) {
            out.push_back({full->command, pending_[size_t(full->key_count) - 1], full_any});
            pending_.erase(pending_.begin(), pending_.begin() + full->key_count);
            if (pending_.empty()) answer = true;
        } else {
            out.push_back({nullptr, pending_.front(), false});
            pending_.erase(pending_.begin());
        }
    }
    return answer;
}
