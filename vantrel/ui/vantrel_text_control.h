// The text control: one view of one buffer inside a control tree, the services it was made with,
// the handler through which plugins observe and steer it, its commands and its binding contexts.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/menu_item.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/ui_queue.h"
#include "core/value.h"
#include "px/event.h"
#include "ui/control.h"
#include "ui/scroll_target.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/carets.h"
#include "vantrel/ui/fold_buttons.h"

class arena;
class auto_complete_handler;
class Canvas;
class layer;
class MetaInfoManager;
class SnippetManager;
class SyntaxLoader;
class text_view_services;
class completion_loader;
class resource_loader;
class selection_history;
class settings;
class settings_loader;
class text_control_popup_window;
class vantrel_text_control;
struct text_result;

// The shared services a text control is made with; none is owned.
struct text_control_environment {
    resource_loader* resources = nullptr;
    ::settings_loader* settings_loader = nullptr;
    selection_history* auto_complete_context = nullptr;  // completion choices, from the window that makes the control
    SyntaxLoader* syntax_manager = nullptr;
    SnippetManager* snippet_manager = nullptr;
    MetaInfoManager* meta_info_manager = nullptr;
    completion_loader* completions = nullptr;
    void* application_context = nullptr;
};

// One completion a handler offers.
struct handler_completion {
    std::string trigger;
    std::string completion;
    std::string snippet;
};

// Flags of a shown popup.
enum : int32_t {
    popup_hide_on_focus_loss = 0x1,
    popup_hide_on_selection_change = 0x2,
    popup_excludes_auto_complete = 0x4,
};

enum : int32_t {
    handler_completions_no_buffer_words = 0x8,
    handler_completions_no_files = 0x10,
};

class vantrel_text_control : public control, public scroll_target, public px_input_client {
public:
    // What plugins see of a control and how they steer it. Every operation defaults to doing
    // nothing, so a handler overrides only what it hears.
    class handler {
    public:
        virtual ~handler() = default;
        // Asked before the built-in commands are added, so that those replace handler commands
        // of the same name.
        virtual void add_commands(vantrel_text_control* c, std::vector<command*>& commands);
        virtual void buffer_modified(vantrel_text_control* c);
        virtual void undo_group_closed(vantrel_text_control* c);
        virtual void buffer_loaded(vantrel_text_control* c);
        virtual void buffer_about_to_save(vantrel_text_control* c);
        virtual void buffer_saved(vantrel_text_control* c);
        virtual void focus_gained(vantrel_text_control* c);
        virtual void focus_lost(vantrel_text_control* c);
        // The command to run instead; an empty name leaves the command unchanged.
        virtual std::pair<std::string, value> rewrite_command(vantrel_text_control* c, substring name,
                                                              const value& args);
        virtual void command_ran(vantrel_text_control* c, substring name, const value& args);
        // Context keys the control does not know.
        virtual bool query_context(vantrel_text_control* c, const binding_context_entry& query);
        // The prefix is UTF-8; answers handler_completions_* flags.
        virtual int32_t query_completions(vantrel_text_control* c, const std::string& prefix,
                                          const std::vector<int64_t>& carets, std::vector<handler_completion>& out);
    };

    // The buffer reference is taken over. Views measure through the canvas; the services give
    // them their style and their tag and word matches (both outlive the control).
    vantrel_text_control(SP<TextBuffer> buffer, text_control_environment environment, Canvas* canvas,
                         text_view_services* services = nullptr);
    ~vantrel_text_control() override;

    static const ::property_class& class_properties();

    // The view never changes; the buffer is the view's.
    const SP<TextBufferView>& view() const { return view_; }
    TextBuffer* buffer() const;
    const text_control_environment& environment() const { return environment_; }

    // Replaces (and deletes) the installed handler; null removes it.
    void setHandler(std::unique_ptr<handler> h);
    handler* currentHandler() const { return handler_.get(); }

    // Rebuilds the parents of the settings: base file, preferences, then the syntax's own file,
    // so that later ones win; then sets "syntax".
    virtual void load_view_settings(settings& s, const std::string& syntax_path);
    virtual bool is_multi_line() { return true; }

    bool isAutoCompleteVisible() const;
    // A popup exists and its window shows.
    bool isPopupVisible() const;
    void set_auto_complete_context(selection_history* context);
    selection_history* auto_complete_context() const { return auto_complete_context_; }
    // Null once the control is torn down.
    auto_complete_handler* auto_complete() const { return auto_complete_.get(); }
    void toggle_overwrite();
    // Rebuilds the caret controls from the selection (or the drop point), restarts or stops the
    // blink timer and updates the fold buttons.
    void refresh_carets();
    // The shown carets, sorted by region index; painting fills the empty blocks under the text.
    const std::vector<caret_record>& carets() const { return carets_; }
    bool blink_timer_running() const { return blink_timer_ != nullptr; }
    // Places, reuses and removes the fold buttons of the lines in view, then fades them.
    void update_fold_buttons();
    // One step of the fold buttons' fade at time t (seconds); true while it goes on.
    bool fold_fade_step(double t);
    const std::vector<SP<fold_button_control>>& fold_buttons() const { return fold_buttons_; }
    static bool syntax_is(const settings& s, const std::string& syntax_path);
    std::u32string all_text() const;

    // Auto-complete steering of the completion and caret commands.
    void hide_auto_complete();
    void commit_auto_complete();
    void show_auto_complete(int32_t flags);
    void run_insert_best_completion(const std::u32string& default_text, int32_t row, int32_t flags);
    // Row queries and moves of the list; false or nothing while it does not show.
    bool completion_first_selected() const;
    bool completion_last_selected() const;
    void select_next_completion();
    void select_prev_completion();

    // The control's one popup: showing one hides the one before and remembers the selection in
    // the region set "popup"; popup_* flags say what else hides it.
    void show_popup(SP<text_control_popup_window> popup, int32_t flags);
    // Empties and closes the popup, drops it and removes the region set "popup".
    void hide_popup();
    // Places the popup again, beside the auto-complete popup while that shows; hides it when its
    // anchor is out of view.
    void place_popup();
    // With popup_hide_on_selection_change, hides the popup once the selection differs from the
    // one it was shown with.
    void check_popup_selection();
    text_control_popup_window* popup() const;
    int32_t popup_flags() const { return popup_flags_; }

    // The context menu at a window point; (-1, -1) puts it below the last caret.
    void show_context_menu(vec2 point);
    // Where the menu for the point goes: the point, or for (-1, -1) one line height (less one
    // pixel) below the top of the last caret's line.
    vec2 context_menu_point(vec2 point);
    // The menu's items for a point, spelling suggestions first; false when no menu file loads.
    bool context_menu_items(vec2 point, px_menu_item& root, arena& texts);

    // Mouse selection (mouse_selection.cpp), at window points: a press selects and hands the
    // window a drag that extends the selection until the button is released; the press's edit
    // stays open for the whole drag. In no window the edit closes at once.
    void drag_select(vec2 point, int32_t button, bool additive, bool subtractive, bool extend, bool by_lines);
    void drag_select_words(vec2 point, int32_t button, bool additive, bool subtractive);
    void drag_select_columns(vec2 point, int32_t button, bool additive, bool subtractive);
    void paste_selection_clipboard_at(vec2 point);
    // The control's rectangle in the window right of the gutter.
    rect text_area_in_window() const;
    // The text beam (1, or 2 over a dark background) over text, the arrow over the gutter and
    // over a selection that can be dragged.
    int32_t text_cursor_at(vec2 point);
    bool cursor_at(vec2 point, int32_t* cursor) override;

    // Drag and drop of text (text_drag_drop.cpp). A drop inserts the text and selects it; a drop
    // onto the selection is refused.
    bool platform_drop_data(px_shared_data* data, int32_t effect) override;
    int32_t platform_drag_enter(vec2 point, px_shared_data* data) override;
    int32_t platform_drag_over(vec2 point, px_shared_data* data) override;
    void platform_drag_leave(px_shared_data* data) override;
    bool platform_drop(vec2 point, px_shared_data* data) override;
    bool drop_hovering() const { return drop_hovering_; }

    // Called by the owning window with (file path, line, column) of a chosen result.
    std::function<void(const std::string&, int32_t, int32_t)> result_callback;
    // Result navigation (result_navigation.cpp): selects the next or previous result line and
    // opens its result, without wrapping; every distinct result of the text in order.
    bool next_result(bool forward);
    void find_all_results(std::vector<text_result>& out);
    // Drawn while the buffer is empty.
    std::u32string placeholder_text;
    // Invalidated together with this control, and synced after each viewport change when it is
    // a vantrel_minimap_control (which sets and clears this itself).
    control* minimap = nullptr;

    // control
    bool preview_key(const px_event& event) override;
    // Typing: a character event inserts its text at every caret as one edit named like the
    // insert (or overwrite) command.
    bool on_key(const px_event& event) override;
    // Pending keys: characters that may still become part of a binding are shown and later kept
    // or taken back out of the text and the history.
    bool key_sequence_begin() override;
    bool key_sequence_commit() override;
    bool key_sequence_abort() override;
    // The pointer left the control: shown fold buttons fade out.
    bool mouse_leave() override;
    bool accepts_focus() override { return true; }
    void focus_gained() override;
    void focus_lost() override;
    bool query_context(const binding_context_entry& query) override;
    bool try_run_command(substring name, const value& args) override;
    px_input_client* input_client() override { return this; }
    const ::property_class& property_class() const override;
    void add_commands(std::vector<command*>& commands) override;
    // Painting, the layer and the size (text_control_paint.cpp): backgrounds, the gutter and text
    // passes, the placeholder, the load line and the scroll-edge shadows.
    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;
    // A tiled layer for the control's window: tiles 16 lines high and as wide as viewport and
    // gutter (a quarter of that beyond 1,024 pixels), one spare row.
    virtual std::unique_ptr<layer> create_layer();

    // scroll_target (text_control_viewport.cpp): the position is anchored to the line at the top
    // of the viewport, so that edits above it keep that line in place.
    void set_scroller(scroller* s) override { scroller_ = s; }
    void viewport_changed(const rect& visible, const rect& target_visible) override;
    void set_scroll_position(vec2 position) override;
    vec2 scroll_position() override;
    vec2 line_size() override;
    bool scrolls_horizontally() override;
    bool light_content() override;
    bool bar_tint(color& out) override;
    // Tells the scroller when the scheme background differs from the one last seen.
    void check_background();

    // px_input_client: the composition lives in the view's region set "input_client", one region
    // per caret.
    bool has_marked_text() override;
    void marked_range(int64_t& a, int64_t& b) override;
    void unmark_text() override;
    void selected_range(int64_t& a, int64_t& b) override;
    void insert_text(const std::string& text, int64_t a, int64_t b) override;
    void set_marked_text(const std::string& text, int64_t s, int64_t e) override;
    std::string text_in_range(int64_t a, int64_t b) override;
    int64_t offset_at_point(vec2 window_point) override;
    rect caret_rect(int64_t offset) override;
    void composition_font(std::string& face, double& size) override;

    // The primary selection: the text of the "primary" regions. When another owner takes it, the
    // selection collapses to its carets unless "clear_selection" is false; the control taking it
    // again changes nothing.
    void primary_text(std::string* text);
    void primary_selection_lost();

    // The most rewrites one command request may go through.
    static constexpr int32_t max_command_rewrites = 1000;

protected:
    void destroy() override;

private:
    void tear_down();
    void content_changed();
    void layout_changed();
    void appearance_changed();
    void selection_changed();
    void completion_check();
    // After a typed character: posts the delayed opening of the list when it applies.
    void schedule_auto_complete(const std::string& typed);
    void register_handler_callbacks();
    void tell_parent_size_changed();
    // The text area's top-left point in the window; the gutter comes with painting.
    vec2 text_area_origin() const;
    void blink_tick();
    void start_blink_timer(double delay_seconds);
    void stop_blink_timer();
    void fold_pointer_moved(const px_event& event);
    // The auto-complete popup's window frame while it shows, else an empty rectangle.
    rect auto_complete_popup_rect() const;
    // The view's viewport callback: the parent and the scroller follow a new position.
    void viewport_notification(vec2 position, bool animate);
    // Block carets under the text, in the text pass's translated space; nothing yet.
    void paint_block_carets(px_render_context* context, const rect& text_area);
    // A press on the selection: the window follows it with a drag that deselects on release or
    // drags the text out (text_drag_drop.cpp).
    void start_text_drag_out(vec2 text_point, int32_t button);

    SP<TextBufferView> view_;
    Canvas* canvas_;
    void* application_context_;
    std::unique_ptr<handler> handler_;
    scroller* scroller_ = nullptr;
    vec2 scroll_anchor_offset_;
    text_control_environment environment_;
    selection_history* auto_complete_context_;
    std::unique_ptr<auto_complete_handler> auto_complete_;
    double caret_blink_start_ = 0.0;
    bool remembered_caret_inversion_ = false;
    bool drop_hovering_ = false;
    int32_t drop_effects_ = 0;  // allowed by the drag over the control
    bool retaking_primary_ = false;
    // The buffer's edit count when the selection was last looked at, kept beside the region set
    // "selection_seen" (the selection then, moved by the edits since).
    int32_t seen_edit_count_ = 0;
    // The control as the primary selection's owner; each reference the platform holds on it is
    // one on the control.
    class primary_owner : public px_selection_callback {
    public:
        explicit primary_owner(vantrel_text_control* c) : control_(c) {}
        void primary_text(std::string* text) override { control_->primary_text(text); }
        void add_ref() override { control_->add_ref(); }
        void release() override;

    private:
        vantrel_text_control* control_;
    };
    primary_owner primary_owner_{this};
    vec2 drop_point_;
    std::vector<caret_record> carets_;
    std::vector<SP<fold_button_control>> fold_buttons_;
    SP<px_timeout_work_proxy> blink_timer_;
    int32_t fold_button_state_ = 3;
    double fold_button_state_time_ = 0.0;
    SP<text_control_popup_window> popup_;
    int32_t popup_flags_ = 0;
    uint32_t remembered_background_ = 0xFFFFFFFFu;
    bool torn_down_ = false;
};

// The text field of panels, overlays and dialogs: single-line unless made multi-line.
class vantrel_widget_control : public vantrel_text_control {
public:
    vantrel_widget_control(SP<TextBuffer> buffer, text_control_environment environment, Canvas* canvas, bool multi_line,
                           text_view_services* services = nullptr)
        : vantrel_text_control(std::move(buffer), environment, canvas, services), multi_line_(multi_line) {}
    bool is_multi_line() override { return multi_line_; }

private:
    bool multi_line_;
};

// Gives every command of the menu (an array, with its children) the event in its arguments: an
// item without arguments gets {"event": event}, object arguments get the member; others stay.
void add_event_to_menu(value& menu, const value& event);
