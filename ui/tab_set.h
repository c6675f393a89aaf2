// The tab set: a strip of tab controls, one per row of a table data source, placed by the tab
// strip layout with a configurable overlap, animated as they move, resize, appear and vanish,
// switched by the wheel when asked, scrolled by its scroll area and dragged within the strip
// and between tab sets through a preview source.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "ui/control_animation.h"
#include "ui/drag.h"
#include "ui/scroll_target.h"
#include "ui/tab_strip_layout.h"
#include "ui/table_data_source.h"
#include "ui/themed_control.h"

class drag_data_source;
class tab_control;
class tabset_control;
class window_factory;

// The owner of a tab set (not owned by it).
class tabset_control_handler {
public:
    virtual ~tabset_control_handler() = default;
    // A tab asked to be closed (its close button or a middle click).
    virtual void close_tab(tabset_control* set, int32_t index) = 0;
};

// Told what happens on the strip; owned by the tab set.
class tabset_listener {
public:
    virtual ~tabset_listener() = default;
    virtual void selection_changed(tabset_control* set, int32_t index) {
        (void)set;
        (void)index;
    }
    virtual void double_clicked(tabset_control* set) { (void)set; }
    virtual void context_menu(vec2 point, int32_t index) {
        (void)point;
        (void)index;
    }
    // A tab released outside every drop target; true when a receiver took it.
    virtual bool drop_outside(vec2 point, drag_data* data) {
        (void)point;
        (void)data;
        return false;
    }
};

// Moves a control's width (axis 0, "size.width") or height (axis 1, "size.height") through key
// frames (seconds, value); interpolation 1 is smoothstep, anything else linear.
class size_animation : public control_animation {
public:
    size_animation(control* c, int32_t axis, int32_t interpolation, std::vector<std::pair<double, double>> keys);
    const char* property_name() const override;
    bool step(double now) override;
    double end_value() const { return keys_.empty() ? 0 : keys_.back().second; }

private:
    control* control_;
    int32_t axis_;
    int32_t interpolation_;
    std::vector<std::pair<double, double>> keys_;
};

// Moves a control's left (axis 0, "position.x") or top (axis 1, "position.y") through key
// frames with smoothstep between them, keeping its size.
class position_animation : public control_animation {
public:
    position_animation(control* c, int32_t axis, std::vector<std::pair<double, double>> keys);
    const char* property_name() const override;
    bool step(double now) override;
    double end_value() const { return keys_.empty() ? 0 : keys_.back().second; }

private:
    control* control_;
    int32_t axis_;
    std::vector<std::pair<double, double>> keys_;
};

// Takes a control out of its parent at a given time ("remove").
class removal_animation : public control_animation {
public:
    removal_animation(control* c, double time) : control_(c), time_(time) {}
    const char* property_name() const override { return "remove"; }
    bool step(double now) override;

private:
    control* control_;
    double time_;
};

class tabset_control : public themed_control,
                       public table_data_source::subscriber,
                       public drag_source,
                       public scroll_target {
public:
    // Selection flags.
    enum : int32_t {
        select_quietly = 0x10,   // the listener is not told
        select_renotify = 0x20,  // selecting the selected tab tells the listener again
    };

    // Unless populate_later, the source's rows are shown at once.
    tabset_control(tabset_control_handler* handler, const SP<table_data_source>& source, bool populate_later = false);
    ~tabset_control() override;

    // "tab_width", "tab_min_width", "tab_height", "tab_overlap", "mouse_wheel_switch"; parent
    // "themed_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // In logical units; stored in pixels.
    double tab_width() const { return tab_width_; }
    void set_tab_width(double width);
    double tab_min_width() const { return tab_min_width_; }
    void set_tab_min_width(double width);
    double tab_height() const { return tab_height_; }
    void set_tab_height(double height);
    double tab_overlap() const { return strip_.overlap(); }
    void set_tab_overlap(double overlap);
    bool mouse_wheel_switch() const { return mouse_wheel_switch_; }
    void set_mouse_wheel_switch(bool on) { mouse_wheel_switch_ = on; }

    ::size_hints size_hints() override;
    void layout() override;
    bool on_key(const px_event& event) override;
    void child_size_hints_changed(control* child) override;
    bool drag_enter(vec2 point, drag_data* data, vec2 grab_offset) override;
    bool drag_move(vec2 point, drag_data* data) override;
    bool drag_leave(vec2 point, drag_data* data) override;
    bool drop(drag_operation* operation) override;
    bool drag_autoscroll(double seconds) override;

    // scroll_target
    void set_scroller(scroller* s) override;
    void viewport_changed(const rect& visible, const rect& target_visible) override;
    void set_scroll_position(vec2 position) override { scroll_position_ = position; }
    vec2 scroll_position() override { return scroll_position_; }
    vec2 line_size() override;
    bool scrolls_vertically() override { return false; }
    bool scrolls_horizontally() override { return true; }
    bool light_content() override { return true; }
    bool bar_tint(color&) override { return false; }

    // table_data_source::subscriber
    void begin_update() override;
    void end_update() override;
    void rows_inserted(int32_t first, int32_t count, bool animate) override;
    void rows_removed(int32_t first, int32_t count, bool animate) override;
    void rows_changed(int32_t first, int32_t count) override;

    // drag_source
    void dragged_away() override;
    void drag_cancelled() override;
    void drag_dropped_outside(vec2 point, drag_data* data) override;

    // Selection; an index at or past the row count selects none.
    void select(int32_t index, int32_t flags);
    int32_t selected_index() const { return selected_; }

    // What tabs ask of their set.
    void select_tab(tab_control* tab, int32_t flags);
    void close_tab(tab_control* tab);
    // Starts dragging the tab off the strip: point in window coordinates, offset inside the tab.
    void start_tab_drag(tab_control* tab, vec2 point, vec2 offset);
    void show_tab_context_menu(tab_control* tab, vec2 point);
    // How far the neighbours above the tab (same top) cover it beyond the overlap.
    void tab_cover(const tab_control* tab, double& left, double& right) const;

    int32_t tab_count() const { return int32_t(tabs_.size()); }
    // Null until made.
    tab_control* tab(int32_t index) const;
    int32_t index_of(const tab_control* tab) const;
    // In the tab set's coordinates; empty for an index the strip does not know.
    rect tab_rect(int32_t index);
    int32_t drop_index() const { return drop_index_; }
    int32_t drag_source_index() const { return drag_source_index_; }
    const SP<table_data_source>& shown_source() const { return source_; }
    tab_strip_layout& strip() { return strip_; }

    void set_listener(std::unique_ptr<tabset_listener> listener) { listener_ = std::move(listener); }
    // Null: close requests go nowhere.
    void set_handler(tabset_control_handler* handler) { handler_ = handler; }
    tabset_listener* listener() const { return listener_.get(); }
    // Scrolls the strip (animated) through its scroll area; nothing without one.
    void scroll_strip_by(double dx);
    // Scrolls the tab (animated) to its place in the whole strip, clear of the stacks at the
    // visible edges; nothing without a scroller or when the strip fits.
    void show_tab(int32_t index);

    // Makes the drag picture windows of tab drags; without one tabs are not dragged off.
    window_factory* factory = nullptr;
    // Whether this tab set animates; false places, adds and removes tabs at once.
    bool animations_enabled = true;

protected:
    // A new tab for a row's content control.
    virtual SP<tab_control> make_tab(control* content);

private:
    struct entry {
        int32_t row = 0;
        SP<tab_control> tab;
        bool animate_in = false;
    };

    bool animating() const { return animations_enabled; }
    void make_missing_tabs();
    void rebuild_layout_inputs();
    void place_tabs(bool animate);
    // Tells the scroll area (animated) or the parent when the strip's width changed.
    void report_width(bool animate);
    // Where the tab lies in the whole strip (its place without stacks at the visible edges).
    rect natural_tab_rect(int32_t index);
    // That place and, beside it, the room the stacks at the visible edges would take: shown, it
    // leaves the tab between the stacks, whole and (selected) on top.
    rect reveal_rect(int32_t index);
    // Scrolls the selected tab into view while a selection asks for it and it is not shown yet:
    // the strip grows (animated) after a tab is added, so one scroll at the selection may stop
    // short of it.
    void reveal_selected();
    int32_t z_order_of(int32_t index);
    void renumber_tabs();
    void take_out(const SP<tab_control>& tab, bool animate);
    void end_preview();
    void show_item_at(int32_t index);
    void update_drop_index();
    rect dragged_rect() const {
        return {dragged_position_.x, dragged_position_.y, dragged_position_.x + dragged_size_.x,
                dragged_position_.y + dragged_size_.y};
    }
    double strip_width() const;

    tabset_control_handler* handler_;
    SP<table_data_source> source_;        // shown
    SP<table_data_source> owner_source_;  // given at construction
    SP<drag_data_source> preview_;
    std::unique_ptr<tabset_listener> listener_;
    scroller* scroller_ = nullptr;
    vec2 scroll_position_;
    rect visible_;
    rect target_visible_;  // where the scroll in progress ends
    vec2 dragged_position_, dragged_size_;
    vec2 drag_grab_offset_;
    SP<drag_data> accepted_;
    int32_t selected_ = -1;
    std::vector<entry> tabs_;
    double tab_width_ = 180, tab_min_width_ = 48, tab_height_ = 35;
    bool mouse_wheel_switch_ = false;
    tab_strip_layout strip_;
    double animation_start_ = 0;
    int32_t update_depth_ = 0;
    bool tabs_to_make_ = false, layout_needed_ = false, animate_ = false, inputs_dirty_ = true;
    bool moving_out_ = false;
    int32_t reveal_index_ = -1;  // the selected tab still to be scrolled into view, or -1
    bool revealing_ = false;
    double shown_width_ = 0;
    int32_t drop_index_ = -1, drag_source_index_ = -1;
};
