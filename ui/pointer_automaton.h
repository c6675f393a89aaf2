// The pointer automaton of a window: turns button presses, releases and wheel movements into the
// command texts of the window's mouse bindings, and the rewriting of a command with an argument.
#pragma once

#include <cstdint>

#include "core/inline_buffer.h"
#include "core/substring.h"
#include "core/value.h"

class pointer_binding_map;
struct pointer_binding;
struct px_event;

// What one event produced: a command text (valid until the next event) or none, run repeat times.
struct pointer_command {
    bool has_command = false;
    substring text;
    int32_t repeat = 0;
};

class pointer_automaton {
public:
    // A single wheel event runs its command at most this many times, however far it moved.
    static constexpr int32_t max_wheel_repeat = 100;

    explicit pointer_automaton(const pointer_binding_map* map = nullptr) : map_(map) {}

    void set_binding_map(const pointer_binding_map* map) { map_ = map; }
    const pointer_binding_map* binding_map() const { return map_; }

    // Button and scroll events; others produce nothing.
    pointer_command handle_event(const px_event& event);
    // Forgets the pressed button, so a release completes nothing.
    void forget_press() { pressed_button_ = 0; }

    // The last binding in the map for this button, click count and modifiers (the button's own
    // held bit ignored), or null.
    const pointer_binding* find_binding(int32_t button, int32_t count, uint32_t modifiers) const;

    int32_t pressed_button() const { return pressed_button_; }
    float wheel_x() const { return wheel_x_; }
    float wheel_y() const { return wheel_y_; }

private:
    pointer_command with_event_argument(const char* command, const px_event& event);
    pointer_command wheel(const px_event& event);

    const pointer_binding_map* map_;
    double press_x_ = -1.0, press_y_ = -1.0;
    int32_t pressed_button_ = 0;
    int32_t press_count_ = 0;
    float wheel_x_ = 0.0f, wheel_y_ = 0.0f;
    inline_buffer text_;
};

// Rewrites a command text so that its arguments hold the value under the name (null arguments
// become an object; arguments of another kind are left as they are) and writes it into out.
// False, logging "Unable to parse command: " and the text, when the text does not split into a
// name and arguments.
bool make_command_with_arg(substring command, const char* name, const value& arg, inline_buffer& out);
