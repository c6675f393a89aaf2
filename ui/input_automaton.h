// The window aspect that turns key and character events into the commands of the window's key
// bindings, hands unbound events to the focused control and lets it show characters that may
// still become part of a binding.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "ui/input_automaton_matcher.h"
#include "ui/window_event_handler.h"

class control;
class window_impl;

// Input logging ("key evt: " and "chr evt: " lines), off by default; set through the plugin bridge.
extern std::atomic<bool> input_logging;

class window_input_automata_aspect : public window_aspect {
public:
    // A pending sequence ends when the next key or character comes more than this much later.
    static constexpr int64_t pending_gap_ms = 1500;

    explicit window_input_automata_aspect(window_impl* window);
    ~window_input_automata_aspect() override;
    window_input_automata_aspect(const window_input_automata_aspect&) = delete;
    window_input_automata_aspect& operator=(const window_input_automata_aspect&) = delete;

    bool handle_event(const px_event& event) override;
    void event_taken(const px_event& event) override;

    // Ends a pending sequence: a key-code-0 key reaches the focus chain, the pending events are
    // dropped, and characters already shown stay as typed text.
    void reset_pending();

    const key_sequence_matcher& matcher() const { return matcher_; }
    control* pending_keys_control() const { return pending_keys_control_.get(); }

private:
    bool key_or_character(const px_event& event);
    void deliver(const std::vector<key_match_result>& results, bool& taken);

    window_impl* window_;
    key_sequence_matcher matcher_;
    int64_t previous_event_ms_ = 0;
    SP<control> pending_keys_control_;
};
