// Matching of a window's pending key and character events against its key bindings: the event
// heads kept while a sequence is pending and the results each step produces.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/key_binding.h"

struct px_event;
struct px_window;
class window_impl;

// The leading fields of a key or character event, kept by value while a sequence is pending.
struct event_head {
    int32_t type = 0;  // px_event_key or px_event_character
    px_window* window = nullptr;
    uint8_t down = 0;
    int32_t key_code = 0;
    int32_t modifiers = 0;
    int32_t code_point = 0;

    static event_head of(const px_event& e);
    // The event again, with the fields a head does not keep zero.
    px_event event() const;
};

// Character heads compare type, window and code point; key heads also compare their key fields.
bool operator==(const event_head& a, const event_head& b);

// One outcome of matching: a binding's command, or an event that no binding claimed (command null).
struct key_match_result {
    const char* command = nullptr;
    event_head head;             // the event that completed the binding, or the unclaimed one
    bool any_character = false;  // a <character> chord took part
};

// The focused controls of the window answer (msg_query_context through the focus chain).
bool query_context_in_focus_chain(const binding_context_entry& entry, window_impl* window);

class key_sequence_matcher {
public:
    explicit key_sequence_matcher(window_impl* window) : window_(window) {}

    void set_binding_map(const binding_map* map) { map_ = map; }
    const binding_map* bindings() const { return map_; }

    // Appends the event and matches; results are appended to out. True when the sequence is
    // pending (a prefix of a binding) or a binding consumed everything that was pending.
    bool match_key(const px_event& event, std::vector<key_match_result>& out) {
        return match(event_head::of(event), out);
    }
    bool match_char(const px_event& event, std::vector<key_match_result>& out) {
        return match(event_head::of(event), out);
    }
    bool match(const event_head& head, std::vector<key_match_result>& out);

    const std::vector<event_head>& pending() const { return pending_; }
    void clear_pending() { pending_.clear(); }

private:
    const binding_map* map_ = nullptr;
    binding_context_test context_test_ = query_context_in_focus_chain;
    window_impl* window_;
    std::vector<event_head> pending_;  // oldest first
};
