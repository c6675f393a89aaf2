// Platform events and the per-window handler that receives them. Positions and sizes are device
// pixels of the window's client area; pointer positions are taken at the centre of the pixel (+0.5).

#pragma once

#include <cstdint>
#include <string>

#include "core/geometry.h"

struct px_window;
class px_render_context;

enum px_event_type : int32_t {
    px_event_key = 0,
    px_event_character = 1,
    px_event_button = 2,
    px_event_move = 3,
    px_event_leave = 4,
    px_event_scroll = 5,
    px_event_capture_lost = 6,
    px_event_size = 7,
    px_event_destroyed = 8,
    px_event_file_dropped = 9,
    px_event_command = 10,
    px_event_focus_in = 11,
    px_event_focus_out = 12,
    px_event_selection_copy = 13,
    px_event_selection_paste = 14,
};

// Modifier and state bits; key events use only the last four.
enum : int32_t {
    px_state_left = 0x1,
    px_state_right = 0x2,
    px_state_middle = 0x4,
    px_state_side1 = 0x8,
    px_state_side2 = 0x10,
    px_mod_shift = 0x20,
    px_mod_ctrl = 0x40,
    px_mod_alt = 0x80,
    px_mod_super = 0x400,
};

// Mouse buttons.
enum : int32_t {
    px_button_left = 1,
    px_button_right = 2,
    px_button_middle = 3,
    px_button_side1 = 4,
    px_button_side2 = 5
};

// Gesture phases of a scroll event.
enum : int32_t { px_phase_none = 0, px_phase_begin = 1, px_phase_update = 2, px_phase_end = 4 };

struct px_key_payload {
    uint8_t pressed;
    int32_t key_code;  // characters positive, named keys 0x80000000 plus a number; 0 unknown
    int32_t modifiers;
};

struct px_character_payload {
    int32_t code_point;
};

struct px_button_payload {
    double x, y;
    int32_t button;
    int32_t clicks;  // 0 release, 1 press, 2 double press, 3 triple press
    int32_t state;
};

struct px_move_payload {
    double x, y;
    double dx, dy;                  // since the last delivered motion
    double velocity_x, velocity_y;  // pixels per second
    int32_t state;                  // always 0 in a flushed move
};

struct px_scroll_payload {
    double x, y;
    float notches_x, notches_y;  // vertical negative upwards
    float lines_x, lines_y;
    float pages_x, pages_y;
    int32_t state;
    int32_t from_scroll_bar;
    double pixels_x, pixels_y;  // touchpad deltas
    int32_t phase;
    uint8_t no_animation;
    uint8_t is_stop;
};

struct px_drop_payload {
    double x, y;
    const char* path;
};

struct px_command_payload {
    const char* text;
};

// Valid only during the call that hands it over.
struct px_event {
    int32_t type = 0;
    px_window* window = nullptr;
    union {
        px_key_payload key;
        px_character_payload character;
        px_button_payload button;
        px_move_payload move;
        px_scroll_payload scroll;
        px_drop_payload drop;
        px_command_payload command;
    };
    px_event() : scroll{} {}
};

// The text holder of drag and drop.
class px_shared_data {
public:
    virtual ~px_shared_data() = default;
    virtual bool has_text() const = 0;
    virtual std::string get_text() const = 0;
    virtual void set_text(const std::string& text) = 0;
};

// Implemented by the text control for input methods: positions are character offsets of its
// text, the marked text is the composition not yet committed. Every operation defaults to a
// client without text.
class px_input_client {
public:
    virtual ~px_input_client() = default;
    virtual bool has_marked_text();
    // (-1, -1) when there is no composition.
    virtual void marked_range(int64_t& a, int64_t& b);
    // Removes the composition.
    virtual void unmark_text();
    virtual void selected_range(int64_t& a, int64_t& b);
    virtual void insert_text(const std::string& text, int64_t a, int64_t b);
    // Shows the UTF-8 text as the composition with the sub-range [s, e) of it selected; an empty
    // text ends the composition.
    virtual void set_marked_text(const std::string& text, int64_t s, int64_t e);
    virtual std::string text_in_range(int64_t a, int64_t b);
    virtual int64_t offset_at_point(vec2 window_point);
    // An empty rectangle at the bottom left of the offset's character cell, in window pixels.
    virtual rect caret_rect(int64_t offset);
    virtual void composition_font(std::string& face, double& size);
};

// The owner of the primary selection: asked for its text when a program pastes it; released when
// another owner takes the selection.
class px_selection_callback {
public:
    virtual ~px_selection_callback() = default;
    virtual void primary_text(std::string* text) = 0;
    virtual void add_ref() = 0;
    virtual void release() = 0;
};

// The per-window callbacks; the platform layer owns the handler and deletes it when the window is
// destroyed. Every operation defaults to doing nothing.
class px_window_event_handler {
public:
    virtual ~px_window_event_handler() = default;
    // True when the handler took the event.
    virtual bool handle_event(const px_event& event);
    virtual void release_layers();
    virtual void layers_notify();
    virtual void paint(px_render_context* context, const rect& bounds, const rect* dirty, int32_t count);
    virtual void pre_paint();
    // The idle call, once the loop has nothing else to do.
    virtual void layout();
    virtual bool close_requested();
    virtual int32_t cursor_at(vec2 point);
    virtual int32_t platform_drag_enter(vec2 point, px_shared_data* data, int32_t allowed_effects);
    virtual int32_t platform_drag_over(vec2 point, px_shared_data* data, int32_t allowed_effects);
    virtual void platform_drag_leave(px_shared_data* data);
    virtual bool platform_drop(vec2 point, px_shared_data* data, int32_t allowed_effects);
    virtual px_input_client* input_client();
};

// Used until the real handler is attached.
class dummy_px_window_event_handler : public px_window_event_handler {};
