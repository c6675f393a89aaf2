// The grid of a window's groups: row and column boundaries as fractions of the area and one cell
// per group, and the control that places the group panes in their cells, draws the borders
// between them and lets the boundaries be dragged.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/value.h"
#include "ui/control.h"

struct grid_cell {
    int32_t x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // x indexes cols, y indexes rows
    bool operator==(const grid_cell&) const = default;
};

struct grid_layout {
    std::vector<double> rows = {0.0, 1.0};
    std::vector<double> cols = {0.0, 1.0};
    std::vector<grid_cell> cells = {grid_cell{}};

    // Replaces the layout with the one in an object value ("rows", "cols", "cells"), or leaves it
    // unchanged: silently for a missing key or a wrong kind, with a log line for a cell that
    // indexes past the boundaries, is empty or reversed ("invalid cell: (x1,y1 x2,y2)") and for
    // boundaries that are not strictly ascending ("invalid layout: rows"). False when unchanged.
    bool read_from_value(const value& v);
    // Sets "rows", "cols" (doubles) and "cells" (arrays of four integers) in the object.
    void write_to_value(value::object_t& out) const;
};

// A cell's rectangle in an area, with the border b split evenly between the cells that meet at an
// inner boundary; outer edges keep the full area.
int_rect grid_cell_rect(const grid_layout& layout, const grid_cell& cell, const rect& area, int32_t b);

// Fills its own frame with a colour (a border strip between cells).
class border_control : public control {
public:
    explicit border_control(color c) : colour(c) {}
    void paint(px_render_context* context, const rect& dirty) override;
    color colour;
};

// Drag directions of a boundary region.
enum : int32_t {
    grid_drag_smaller_x = 8,
    grid_drag_larger_x = 16,
    grid_drag_smaller_y = 32,
    grid_drag_larger_y = 64,
};

class grid_layout_control : public control {
public:
    explicit grid_layout_control(grid_layout* layout);
    ~grid_layout_control() override;

    void add_pane(control* pane);
    void remove_pane(control* pane);
    control* pane_at(size_t i) const { return i < panes_.size() ? panes_[i] : nullptr; }
    size_t pane_count() const { return panes_.size(); }
    const std::vector<border_control*>& borders() const { return borders_; }

    int32_t border_size() const { return border_size_; }
    void set_border_size(int32_t size);
    color border_color() const { return border_color_; }
    void set_border_color(color c);

    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;
    void layout() override;
    // Region ids: 2 i for cell i's right boundary, 2 i + 1 for its bottom one; the cursor field
    // holds the drag direction bits.
    void collect_drag_areas(std::vector<drag_area>& areas) override;
    SP<drag_handler> begin_drag(int32_t area_id, const px_event& event) override;

    // The border rectangles of the current layout at the control's size.
    std::vector<int_rect> border_rects() const;

private:
    grid_layout* layout_;
    int32_t border_size_ = 0;
    color border_color_ = color(0xff000000);
    std::vector<control*> panes_;
    std::vector<border_control*> borders_;
};
