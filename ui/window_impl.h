// A window of controls: one platform window joined to one control tree. It takes the platform
// window's events, paints and layout calls, offers events to its aspects in order, ticks the
// animations of its controls every 8 ms, defers the platform window's destruction, and is listed
// in the process-wide window list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "px/event.h"
#include "ui/window.h"

class binding_map;
class control;
class drag_handler;
class pointer_binding_map;
class tooltip_source;
class window_aspect;
class window_basic_aspect;
class window_drag_enabler;
class window_impl;
class window_input_automata_aspect;
class window_tooltip_aspect;

// The owner of windows (the application's window list): asked before a window closes and told
// when its platform window is gone.
class window_handler {
public:
    virtual ~window_handler() = default;
    virtual bool close_requested(window_impl* w) = 0;
    virtual void window_destroyed(window_impl* w) = 0;
};

class window_impl : public window, public px_window_event_handler {
public:
    // Takes a reference on the root, becomes the platform window's event handler (replacing the
    // one it was made with) and joins the window list.
    window_impl(px_window* platform_window, control* root);
    ~window_impl() override;
    window_impl(const window_impl&) = delete;
    window_impl& operator=(const window_impl&) = delete;

    // px_window_event_handler
    bool handle_event(const px_event& event) override;
    void release_layers() override;
    void layers_notify() override;
    void paint(px_render_context* context, const rect& bounds, const rect* dirty, int32_t count) override;
    void pre_paint() override;
    void layout() override;
    bool close_requested() override;
    int32_t cursor_at(vec2 point) override;
    int32_t platform_drag_enter(vec2 point, px_shared_data* data, int32_t effect) override;
    int32_t platform_drag_over(vec2 point, px_shared_data* data, int32_t effect) override;
    void platform_drag_leave(px_shared_data* data) override;
    bool platform_drop(vec2 point, px_shared_data* data, int32_t effect) override;
    px_input_client* input_client() override;

    // window
    void set_handler(window_handler* handler) { handler_ = handler; }
    void show();
    // Destroys the platform window from the UI queue; a second call posts nothing.
    void destroy();
    void invalidate_rect(const rect& r) override;
    void invalidate_all();
    void start_drag(drag_handler* handler);
    void end_drag();
    bool is_dragging() const;
    control* root() override { return root_.get(); }
    void add_animated_control(control* c) override;
    void remove_animated_control(control* c) override;
    px_window* platform_window() override { return platform_window_; }
    void end_pending_keys() override;
    bool is_active() override;
    void control_moved(const rect& old_rect, const rect& new_rect) override;
    void set_binding_source(binding_map* source) { binding_source_ = source; }
    binding_map* binding_source() const { return binding_source_; }
    void set_tooltip_source(::tooltip_source* source) { tooltip_source_ = source; }
    ::tooltip_source* tooltip_source() const { return tooltip_source_; }
    // The mouse bindings of the pointer automaton aspect.
    void set_mouse_bindings(const pointer_binding_map* map) { mouse_bindings_ = map; }
    const pointer_binding_map* mouse_bindings() const { return mouse_bindings_; }

    // Posts the 8 ms tick unless it is posted; it goes on while a control animates or a drag runs.
    void start_ticks();

    // Appends an aspect in event order; the window owns it.
    void add_aspect(window_aspect* aspect);
    const std::vector<std::unique_ptr<window_aspect>>& aspects() const { return aspects_; }

    // Every listed window whose platform window still exists, in list order.
    static std::vector<window_impl*> all_windows();
    // Focus-in moves a window to the end, so the most recently focused window is last.
    static void move_to_end_of_list(window_impl* w);

    // Set by each aspect of these kinds when it is made (not owned).
    window_drag_enabler* drag_enabler = nullptr;
    window_tooltip_aspect* tooltip_aspect = nullptr;
    window_input_automata_aspect* input_aspect = nullptr;
    window_basic_aspect* basic_aspect = nullptr;

private:
    // What posted callbacks hold: self is cleared when the window goes.
    struct self_handle : ref_counted {
        window_impl* self = nullptr;
    };
    class platform_link;

    void step_animations();
    void tick();

    window_handler* handler_ = nullptr;
    px_window* platform_window_ = nullptr;
    platform_link* link_ = nullptr;  // owned by the platform window
    SP<control> root_;
    std::vector<std::unique_ptr<window_aspect>> aspects_;
    bool destroy_posted_ = false;
    bool tick_posted_ = false;
    std::vector<control*> animated_controls_;
    SP<self_handle> self_;
    binding_map* binding_source_ = nullptr;
    ::tooltip_source* tooltip_source_ = nullptr;
    const pointer_binding_map* mouse_bindings_ = nullptr;
};
