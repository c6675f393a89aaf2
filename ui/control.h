// The control tree of a window: links and z-order, focus, frames, invalidation and layout marks,
// themes and animations, commands, painting, hit chains and the numbered messages through which
// a window's aspects reach its controls.
#pragma once

#include <google/dense_hash_map>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/safe_ptr_list.h"
#include "core/substring.h"
#include "core/value.h"
#include "ui/drag.h"
#include "ui/property.h"

class control;
class control_animation;
class px_input_client;
class px_render_context;
class px_shared_data;
class theme;
class window;
struct px_event;
struct px_window;

// The message codes and their payloads. Every sender uses these names.
enum control_message : int32_t {
    msg_key = 0,                  // const px_event*
    msg_query_context = 1,        // const binding_context_entry*
    msg_key_sequence_begin = 2,   // none
    msg_key_sequence_commit = 3,  // none
    msg_key_sequence_abort = 4,   // none
    msg_has_tooltip = 5,          // none
    msg_tooltip = 6,              // SP<control>*: written when the control has one
    msg_drag_enter = 7,           // drag_message*
    msg_drag_move = 8,            // drag_message*
    msg_drop = 9,                 // drag_message*
    msg_drag_leave = 10,          // drag_message*
    msg_drag_autoscroll = 11,     // double*
    msg_platform_drop_data = 12,  // platform_drag_message*
    msg_platform_drag_enter = 13,
    msg_platform_drag_over = 14,
    msg_platform_drag_leave = 15,
    msg_platform_drop = 16,
    msg_mouse_enter = 17,  // none
    msg_mouse_leave = 18,  // none
    msg_run_command = 19,  // command_message*
    msg_cursor_at = 20,    // cursor_message*
    msg_input_client = 21  // px_input_client**: written when the control has one
};

// One context condition of a key binding, asked of controls with msg_query_context.
struct binding_context_entry {
    enum : int32_t {
        equal = 0,
        not_equal = 1,
        regex_match = 2,
        not_regex_match = 3,
        regex_contains = 4,
        not_regex_contains = 5
    };
    substring key;
    int32_t op = equal;
    value operand;
    bool match_all = false;
};

struct drag_message {
    vec2 point;
    drag_operation* operation = nullptr;
};

struct platform_drag_message {
    vec2 point;
    px_shared_data* data = nullptr;
    int32_t effect = 0;
};

struct command_message {
    substring name;
    const value* args = nullptr;
};

struct cursor_message {
    vec2 point;
    int32_t* cursor = nullptr;
};

struct size_hints {
    vec2 min;
    vec2 max{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    vec2 preferred;
};

// Receives numbered messages.
class message_handler {
public:
    virtual ~message_handler() = default;
    virtual bool preview_message(int32_t code, void* payload) = 0;
    virtual bool handle_message(int32_t code, void* payload) = 0;
};

// Told of a control's destruction and focus changes.
class control_listener {
public:
    virtual ~control_listener() = default;
    virtual void control_destroyed(control* c) { (void)c; }
    virtual void focus_gained(control* c) { (void)c; }
    virtual void focus_lost(control* c) { (void)c; }
};

// A control's commands by name; owns them.
class command_map {
public:
    command_map();
    ~command_map();
    command_map(const command_map&) = delete;
    command_map& operator=(const command_map&) = delete;
    // Deletes a command without a name; a later command of a name replaces (deletes) the earlier.
    void add(command* c);
    command* find(substring name) const;
    // Every command's name, sorted.
    std::vector<std::string> names() const;

private:
    google::dense_hash_map<substring, command*, property_name_hash> map_;
};

class control : public message_handler, public ref_counted {
public:
    control();
    ~control() override;
    control(const control&) = delete;
    control& operator=(const control&) = delete;

    // The styleable root class "control".
    static const ::property_class& class_properties();

    // message_handler
    bool preview_message(int32_t code, void* payload) override;
    bool handle_message(int32_t code, void* payload) override;

    virtual bool preview_key(const px_event& event);
    virtual bool on_key(const px_event& event);
    virtual bool query_context(const binding_context_entry& query);
    virtual bool key_sequence_begin();
    virtual bool key_sequence_commit();
    virtual bool key_sequence_abort();
    virtual bool has_tooltip();
    virtual SP<control> tooltip();
    virtual bool drag_enter(vec2 point, drag_data* data, vec2 grab_offset);
    virtual bool drag_move(vec2 point, drag_data* data);
    virtual bool drag_leave(vec2 point, drag_data* data);
    virtual bool drop(drag_operation* operation);
    virtual bool drag_autoscroll(double amount);
    virtual bool platform_drop_data(px_shared_data* data, int32_t effect);
    virtual int32_t platform_drag_enter(vec2 point, px_shared_data* data);
    virtual int32_t platform_drag_over(vec2 point, px_shared_data* data);
    virtual void platform_drag_leave(px_shared_data* data);
    virtual bool platform_drop(vec2 point, px_shared_data* data);
    virtual bool mouse_enter();
    virtual bool mouse_leave();
    virtual bool try_run_command(substring name, const value& args);
    virtual bool cursor_at(vec2 point, int32_t* cursor);
    virtual command* find_command(substring name);
    virtual px_input_client* input_client();

    virtual const ::property_class& property_class() const;
    virtual void paint(px_render_context* context, const rect& dirty);
    // Layers are never made on this platform; these keep their places for the layer mode.
    virtual void release_layers();
    virtual void discard_layers();
    virtual void paint_after_children(px_render_context* context, const rect& dirty);
    virtual vec2 anchor_point();
    virtual ::size_hints size_hints();
    virtual void child_size_hints_changed(control* child);
    virtual bool hit_test(vec2 point);
    virtual bool is_opaque();
    virtual bool layer_free();
    virtual void window_changed();
    virtual void children_changed();
    virtual void update();
    virtual void layout();
    virtual bool accepts_focus();
    virtual void collect_focus_chain(std::vector<SP<control>>& chain);
    virtual void add_commands(std::vector<command*>& commands);
    virtual void collect_drag_areas(std::vector<drag_area>& areas);
    virtual SP<drag_handler> begin_drag(int32_t area_id, const px_event& event);
    virtual bool is_property_themed(substring name);
    virtual void focus_gained();
    virtual void focus_lost();

    // Tree and window.
    static void add_child(control* parent, control* child);
    static void remove_child(control* parent, control* child);
    static void set_window(control* c, window* w);
    static void set_z_order(control* c, int32_t z);
    static void set_frame(control* c, const rect& r);
    static void set_position(control* c, vec2 p);
    static void set_visible(control* c, bool visible);
    static rect rect_in_window(const control* c);
    static rect visible_rect_in_window(const control* c);
    static ::px_window* px_window(const control* c);
    static void invalidate(control* c);
    static void set_needs_layout(control* c);
    static void set_needs_update(control* c);
    static void layout_if_needed(control* c);
    static void update_if_needed(control* c);
    // Sets the frame's size to the minimum size hint, keeping its top-left point.
    static void size_to_minimum(control* c);

    // Focus. With a limit, the focus path is changed only up to that ancestor and the platform
    // window is not focused.
    static void focus(control* target, control* limit = nullptr);
    static bool is_focused(const control* c);
    static void add_listener(control* c, control_listener* l);
    static void remove_listener(control* c, control_listener* l);

    // Theme.
    static void set_theme(control* c, const SP<theme>& t);
    static void set_theme_class(control* c, const char* name);
    static const char* theme_class(const control* c);
    static void set_attributes(control* c, uint64_t bits, bool animate);
    static void add_theme_attributes(control* c, uint64_t bits, bool animate);
    static void remove_theme_attributes(control* c, uint64_t bits, bool animate);
    static void apply_theme(control* c, bool animate);
    static void reset_theme_properties(control* c);

    // Animations.
    static void add_animation(control* c, control_animation* a);
    static void remove_animation(control* c, substring property_name);
    static control_animation* find_animation(control* c, substring property_name);
    static bool step_animations(control* c, double now);

    // Paints c and its subtree; dirty is in c's coordinates, origin is c's top-left in the
    // window, dirty_rects are the window's dirty rectangles.
    static void paint_tree(px_render_context* context, control* c, const rect& dirty, vec2 origin,
                           const rect* dirty_rects, int32_t count);

    // Fields, read by windows, aspects and subclasses.
    int32_t z_order = 0;
    ::window* window_ = nullptr;
    control* parent = nullptr;
    control* first_child = nullptr;
    control* next_sibling = nullptr;
    control* previous_sibling = nullptr;
    control* focused_child = nullptr;
    safe_ptr_list<control_animation*> animations;
    safe_ptr_list<control_listener*> listeners;
    rect frame;
    command_map* commands = nullptr;
    const char* theme_class_override = nullptr;
    SP<::theme> theme_;
    uint64_t attributes = 0;
    bool visible = true;
    bool needs_update = false, descendant_needs_update = false;
    bool needs_layout = false, descendant_needs_layout = false;

protected:
    // Lets go of the children before the destructor runs.
    void destroy() override;

private:
    static void notify_focus_lost(control* c);
    static void insert_child(control* parent, control* child);
};

// Theme attribute bits.
enum : uint64_t {
    attribute_hover = 0x1,
    attribute_pressed = 0x2,
    attribute_clicked = 0x4,
    attribute_selected = 0x8,
    attribute_expanded = 0x10,
    attribute_horizontal = 0x20,
    attribute_left = 0x40,
    attribute_right = 0x80,
    attribute_dark = 0x100,
    attribute_dirty = 0x200,
    attribute_file_dark = 0x400,
    attribute_file_medium_dark = 0x800,
    attribute_file_medium = 0x1000,
    attribute_file_light = 0x2000,
    attribute_expandable = 0x4000,
    attribute_transient = 0x8000,
};

// Dispatch. A null root makes each answer null.
control* dispatch_to_focus_chain(int32_t code, void* payload, control* root);
control* preview_in_focus_chain(int32_t code, void* payload, control* root);
control* handle_in_focus_chain(int32_t code, void* payload, control* root);
control* dispatch_at_point(int32_t code, void* payload, control* root, vec2 point);
// The path from the root down to the deepest control under the point.
void hit_chain(control* root, vec2 point, std::vector<SP<control>>& chain);
