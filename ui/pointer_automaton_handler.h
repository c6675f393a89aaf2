// The mouse-binding aspect of a window: a button press or release, or a wheel movement, that
// nothing before it used runs its bound command on the control under the pointer, once per
// wheel notch.
#pragma once

#include "ui/pointer_automaton.h"
#include "ui/window_event_handler.h"

class window_impl;

class window_pointer_automata_aspect : public window_aspect {
public:
    explicit window_pointer_automata_aspect(window_impl* window) : window_(window) {}

    bool handle_event(const px_event& event) override;
    // A button event some earlier aspect took: its release may no longer complete a binding.
    void event_taken(const px_event& event) override;

    pointer_automaton& automaton() { return automaton_; }

private:
    window_impl* window_;
    pointer_automaton automaton_;
};
