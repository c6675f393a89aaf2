// The table: the rows of a table_data_source as a vertical list of equal-height row controls
// inside a scroll area, only the rows near the visible part alive, with a multiple selection,
// keyboard movement and row drag and drop for reordering.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "ui/drag.h"
#include "ui/row_range_set.h"
#include "ui/scroll_target.h"
#include "ui/table_data_source.h"
#include "ui/themed_control.h"

class table_control;

// Told of a table's selection changes and clicks. The item of a row is the table's item_for_row.
class table_control_handler {
public:
    virtual ~table_control_handler() = default;
    virtual void selection_changed(int32_t item) { (void)item; }
    // True takes the click; false lets it start a row drag.
    virtual bool row_event(int32_t item, const px_event& event) {
        (void)item;
        (void)event;
        return false;
    }
    // False keeps the click from selecting.
    virtual bool pre_select(int32_t item, const px_event& event) {
        (void)item;
        (void)event;
        return true;
    }
    virtual bool is_selectable(int32_t row) {
        (void)row;
        return true;
    }
    virtual bool key_event(int32_t item, const px_event& event) {
        (void)item;
        (void)event;
        return false;
    }
};

// One live row: the source's content control inside the row padding.
class table_row : public themed_control {
public:
    table_row(table_control* table, const SP<control>& content);

    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;
    bool on_key(const px_event& event) override;
    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;
    void layout() override;

    table_control* table;  // not owning
    SP<control> content;   // a child
    // In the table's coordinates; 0 for none. While set and the row slides vertically, only the
    // part below it is painted: the row comes out from under, or goes in under, the row above.
    double reveal_line = 0;
    bool selected = false;
};

// Flags of select_row.
enum : int32_t {
    select_remove = 0x1,
    select_clear = 0x4,
    select_extend = 0x8,
    select_quiet = 0x10,
    select_no_animation = 0x20,
    select_show = 0x40,
    select_keep_anchor = 0x80,
    select_anchor = 0x100,
};

class table_control : public themed_control, public table_data_source::subscriber, public scroll_target {
public:
    // Unless defer is set, the live rows are made at once.
    table_control(const SP<table_data_source>& source, const char* theme_class, const char* row_class, bool defer);
    ~table_control() override;

    // "row_padding", "indent_offset", "dark_content"; parent "themed_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Virtual operations of tables.
    virtual int32_t item_for_row(int32_t row) { return row; }
    virtual bool can_move_by_lines() { return true; }
    virtual bool can_move_by_pages() { return true; }
    virtual bool can_move_by_characters() { return false; }
    virtual void move_by_line(bool forward);
    virtual void move_by_page(bool forward);
    virtual void move_to_first();
    virtual void move_to_last();
    virtual void move_left() {}
    virtual void move_right() {}
    virtual SP<table_row> make_row_control(int32_t row, const SP<control>& content);
    virtual int32_t parent_for_drop(int32_t row) {
        (void)row;
        return -1;
    }

    // control
    bool on_key(const px_event& event) override;
    ::size_hints size_hints() override;
    void layout() override;
    bool accepts_focus() override { return true; }
    void add_commands(std::vector<command*>& commands) override;

    // table_data_source::subscriber
    void begin_update() override;
    void end_update() override;
    void rows_inserted(int32_t first, int32_t count, bool animate) override;
    void rows_removed(int32_t first, int32_t count, bool animate) override;
    void rows_changed(int32_t first, int32_t count) override;
    // Inside an update (begun and not yet ended).
    bool updating() const { return update_depth_ > 0; }

    // scroll_target
    void set_scroller(scroller* s) override { scroller_ = s; }
    void viewport_changed(const rect& visible, const rect& target_visible) override;
    void set_scroll_position(vec2 position) override;
    vec2 scroll_position() override;
    vec2 line_size() override { return {1, float(row_height_)}; }
    bool scrolls_horizontally() override { return !fit_width; }
    bool light_content() override { return !dark_content_; }

    void select_row(int32_t row, int32_t flags);
    // Without telling the handler.
    void clear_selection();
    // The anchor, else the first selected row, else -1.
    int32_t current_row();
    void scroll_to_row(int32_t row, bool animate);
    bool is_selected(int32_t row) const { return selection_.contains(row); }
    // -1 beyond the rows and while the row height is not measured.
    int32_t row_at(double y);

    const SP<table_data_source>& source() const { return source_; }
    const index_range_set& selection() const { return selection_; }
    int32_t anchor() const { return anchor_; }
    double row_height() const { return row_height_; }
    // The live row control of a row, or null.
    table_row* live_row(int32_t row) const;
    int32_t window_first() const { return window_first_; }
    int32_t window_size() const { return int32_t(live_rows_.size()); }
    const rect& visible_rect() const { return visible_; }
    scroller* current_scroller() const { return scroller_; }
    int32_t pending_scroll_row() const { return pending_scroll_row_; }

    rect row_padding() const { return row_padding_; }
    void set_row_padding(rect padding);
    double indent_offset() const { return indent_offset_; }
    void set_indent_offset(double offset);
    bool dark_content() const { return dark_content_; }
    void set_dark_content(bool dark) { dark_content_ = dark; }

    // Row drag and drop, driven by table_row_drag_handler.
    bool start_row_drag(int32_t row, table_row* control, vec2 grab_offset);
    void move_row_drag(double pointer_y);
    void end_row_drag(bool drop);
    int32_t drag_row() const { return drag_row_; }
    int32_t drop_row() const { return drop_row_; }

    table_control_handler* handler = nullptr;  // not owning
    bool fit_width = false;                    // rows as wide as the visible part
    bool focus_on_click = true;
    bool animate_rows = true;

protected:
    // Builds the window of live rows for the visible part.
    void build_window();
    // Measures the row height again from the first row's content.
    void measure_row_height();
    void row_clicked(table_row* row, const px_event& event);

    friend class table_row;

    SP<table_data_source> source_;
    scroller* scroller_ = nullptr;
    rect visible_;
    int32_t first_visible_ = 0;
    double first_visible_offset_ = 0;
    bool position_in_pixels_ = true;
    int32_t position_row_ = -1;
    vec2 position_;
    int32_t window_first_ = 0;
    struct live {
        bool fresh = false;
        SP<table_row> row;
    };
    std::vector<live> live_rows_;
    // Rows pushed past the window's end by an animated insertion, slid away at the update's end.
    std::vector<SP<table_row>> leaving_;
    double row_height_ = 0;
    double widest_ = 0;
    int32_t widest_row_ = -1;
    rect row_padding_{1, 1, 1, 1};
    double indent_offset_ = 0;
    bool dark_content_ = false;
    const char* row_class_;
    index_range_set selection_;
    int32_t anchor_ = -1;
    int32_t extension_end_ = -1;
    int32_t pending_scroll_row_ = -1;
    int32_t update_depth_ = 0;
    bool moving_ = false;
    int32_t move_row_ = -1;
    int32_t move_count_ = 0;
    bool animate_update_ = false;
    bool dirty_positions_ = false, dirty_content_size_ = false, dirty_window_ = false, dirty_missing_ = false,
         dirty_widest_ = false, dirty_widths_ = false;
    double y_shift_ = 0;
    double update_time_ = 0;        // seconds, when the outermost update began
    int32_t old_window_size_ = -1;  // the window's size before a rebuild in an animated update
    double old_window_end_ = 0;     // where its last row ended then
    int32_t inserted_block_ = 0;    // rows inserted in the current moving update
    int32_t drag_row_ = -1;
    int32_t drop_row_ = -1;
    SP<table_row> dragged_;
    vec2 grab_offset_;

private:
    // The number of live rows the visible part needs.
    int32_t window_count();
    rect slot(int32_t row) const;
    void place_rows();
    void set_row_widths();
    // The current update asked for animation, which is allowed and runs (in a window).
    bool animating() const;
    void slide_rows_to_slots();
    void refresh_selected_looks();
    void make_missing_rows();
    void drop_live_row(live& entry);
    // Slides the row vertically to y in the duration from now, or puts it there without a window or
    // with animation off.
    void slide_row_to(table_row* row, double y, double duration);
    // After a drag: the live rows back to their slots in 0.12 s.
    void return_rows_to_slots();
    // Children still sliding out to be removed; gone at once when the window jumps.
    void remove_sliding_out_rows();
    void slide_leaving_rows();
    // The widest preferred row width of the live rows.
    void recompute_widest();
    void tell_size_changed();
    bool acceptable(int32_t row) { return !handler || handler->is_selectable(row); }
};

// A table whose layout also scrolls the current row into view.
class scolling_table_control : public table_control {
public:
    using table_control::table_control;
    void layout() override;
};

// Follows a press on a row: a click when released on it, a row drag once the pointer moves 3
// pixels or more with the left button.
class table_row_drag_handler : public drag_handler {
public:
    table_row_drag_handler(table_control* table, int32_t row, table_row* control, vec2 press_point, int32_t button);
    ~table_row_drag_handler() override;
    int32_t handle_event(const px_event& event) override;
    void cancel() override;

private:
    SP<table_control> table_;
    int32_t row_;
    SP<table_row> control_;
    vec2 press_point_;
    int32_t button_;
    bool dragging_ = false;
};
