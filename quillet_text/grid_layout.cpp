#include "quillet_text/grid_layout.h"

#include <cmath>

#include "core/log.h"
#include "core/value_conversions.h"
#include "px/fill.h"
#include "px/render_context.h"
#include "ui/property.h"
#include "ui/split_pane.h"

namespace {

// The room each neighbouring cell keeps when a boundary is dragged.
constexpr double min_cell_pixels = 50;

bool read_numbers(const value& v, const char* key, std::vector<double>& out) {
    const value::array_t* items = nullptr;
    if (!v.get_array(key, items)) return false;
    std::vector<double> read;
    read.reserve(items->size());
    for (const value& item : *items) {
        if (!item.is_number()) return false;
        read.push_back(item.is_int() ? static_cast<double>(item.as_int()) : item.as_double());
    }
    out = std::move(read);
    return true;
}

bool strictly_ascending(const std::vector<double>& b) {
    if (b.size() < 2) return false;
    for (size_t i = 0; i < b.size(); ++i) {
        if (!std::isfinite(b[i])) return false;
        if (i && !(b[i - 1] < b[i])) return false;
    }
    return true;
}

bool last_col(const grid_layout& l, int32_t x) { return x == static_cast<int32_t>(l.cols.size()) - 1; }
bool last_row(const grid_layout& l, int32_t y) { return y == static_cast<int32_t>(l.rows.size()) - 1; }

}  // namespace

bool grid_layout::read_from_value(const value& v) {
    std::vector<double> new_rows, new_cols;
    if (!read_numbers(v, "rows", new_rows) || !read_numbers(v, "cols", new_cols)) return false;
    const value::array_t* items = nullptr;
    if (!v.get_array("cells", items)) return false;
    std::vector<grid_cell> new_cells;
    new_cells.reserve(items->size());
    for (const value& item : *items) {
        int_rect r;
        if (!item.is_array() || item.as_array().size() != 4 || !from_value(item, r)) return false;
        new_cells.push_back(grid_cell{r.x1, r.y1, r.x2, r.y2});
    }
    // Layouts come from plugins and sessions: a cell must lie inside the boundaries and cover
    // some area, and boundaries must ascend, or the panes would get reversed frames.
    const int32_t max_x = static_cast<int32_t>(new_cols.size()) - 1;
    const int32_t max_y = static_cast<int32_t>(new_rows.size()) - 1;
    for (const grid_cell& c : new_cells) {
        const bool inside = c.x1 >= 0 && c.x2 <= max_x && c.y1 >= 0 && c.y2 <= max_y;
        if (!inside || c.x1 >= c.x2 || c.y1 >= c.y2) {
            LOG << "invalid cell: (" << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << ")";
            return false;
        }
    }
    if (!strictly_ascending(new_rows)) {
        LOG << "invalid layout: rows";
        return false;
    }
    if (!strictly_ascending(new_cols)) {
        LOG << "invalid layout: cols";
        return false;
    }
    rows = std::move(new_rows);
    cols = std::move(new_cols);
    cells = std::move(new_cells);
    return true;
}

void grid_layout::write_to_value(value::object_t& out) const {
    value::array_t r, c, cs;
    for (double d : rows) r.emplace_back(d);
    for (double d : cols) c.emplace_back(d);
    for (const grid_cell& cell : cells)
        cs.emplace_back(value::array_t{value(cell.x1), value(cell.y1), value(cell.x2), value(cell.y2)});
    out["rows"] = value(std::move(r));
    out["cols"] = value(std::move(c));
    out["cells"] = value(std::move(cs));
}

int_rect grid_cell_rect(const grid_layout& l, const grid_cell& cell, const rect& area, int32_t b) {
    const double w = area.width(), h = area.height();
    const double e = std::floor(area.left + w * l.cols[cell.x1]);
    const double f = std::floor(area.top + h * l.rows[cell.y1]);
    const double g = std::floor(area.left + w * l.cols[cell.x2]);
    const double k = std::floor(area.top + h * l.rows[cell.y2]);
    const double t = b / 2.0;
    int_rect r;
    r.x1 = static_cast<int32_t>(cell.x1 != 0 ? std::floor(e + t) : e);
    r.y1 = static_cast<int32_t>(cell.y1 != 0 ? std::floor(f + t) : f);
    r.x2 = static_cast<int32_t>(!last_col(l, cell.x2) ? std::floor(g - t) : g);
    r.y2 = static_cast<int32_t>(!last_row(l, cell.y2) ? std::floor(k - t) : k);
    return r;
}

void border_control::paint(px_render_context* context, const rect&) {
    context->fill_rect(rect{0, 0, frame.width(), frame.height()}, px_fill(colour));
}

grid_layout_control::grid_layout_control(grid_layout* layout) : layout_(layout) {}

// The control tree releases the children (panes and strips) before this runs.
grid_layout_control::~grid_layout_control() = default;

const property_class& grid_layout_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        using self = grid_layout_control;
        add_property<self, int32_t, int32_t>(m, "border_size", &self::border_size, &self::set_border_size, 0);
        add_property<self, color, color>(m, "border_color", &self::border_color, &self::set_border_color,
                                         color(0xff000000));
        ::property_class::init(c, "grid_layout_control", m, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& grid_layout_control::property_class() const { return class_properties(); }

void grid_layout_control::set_border_size(int32_t size) {
    if (size == border_size_) return;
    border_size_ = size;
    control::set_needs_layout(this);
    control::invalidate(this);
}

void grid_layout_control::set_border_color(color c) {
    if (c == border_color_) return;
    border_color_ = c;
    control::invalidate(this);
}

void grid_layout_control::add_pane(control* pane) {
    control::add_child(this, pane);
    panes_.push_back(pane);
    const size_t i = panes_.size() - 1;
    if (i < layout_->cells.size()) {
        int_rect r =
            grid_cell_rect(*layout_, layout_->cells[i], rect{0, 0, frame.width(), frame.height()}, border_size_);
        control::set_frame(pane, rect{double(r.x1), double(r.y1), double(r.x2), double(r.y2)});
    }
}

void grid_layout_control::remove_pane(control* pane) {
    for (auto it = panes_.begin(); it != panes_.end(); ++it) {
        if (*it == pane) {
            panes_.erase(it);
            control::remove_child(this, pane);
            control::set_needs_layout(this);
            return;
        }
    }
}

std::vector<int_rect> grid_layout_control::border_rects() const {
    std::vector<int_rect> out;
    const int32_t b = border_size_;
    if (b < 1) return out;
    const rect area{0, 0, frame.width(), frame.height()};
    for (const grid_cell& cell : layout_->cells) {
        const int_rect r = grid_cell_rect(*layout_, cell, area, b);
        const bool inner_right = !last_col(*layout_, cell.x2), inner_bottom = !last_row(*layout_, cell.y2);
        if (inner_right) out.push_back(int_rect{r.x2, r.y1, r.x2 + b, inner_bottom ? r.y2 + b : r.y2});
        if (inner_bottom) out.push_back(int_rect{r.x1, r.y2, r.x2, r.y2 + b});
    }
    return out;
}

void grid_layout_control::layout() {
    const rect area{0, 0, frame.width(), frame.height()};
    for (size_t i = 0; i < panes_.size(); ++i) {
        if (i >= layout_->cells.size()) break;  // the window adjusts its groups to the cells
        const int_rect r = grid_cell_rect(*layout_, layout_->cells[i], area, border_size_);
        control::set_frame(panes_[i], rect{double(r.x1), double(r.y1), double(r.x2), double(r.y2)});
    }
    const std::vector<int_rect> rects = border_rects();
    if (rects.size() != borders_.size()) {
        for (border_control* b : borders_) control::remove_child(this, b);
        borders_.clear();
        for (const int_rect& r : rects) {
            SP<border_control> strip(new border_control(border_color_));
            control::set_frame(strip.get(), rect{double(r.x1), double(r.y1), double(r.x2), double(r.y2)});
            control::add_child(this, strip.get());
            borders_.push_back(strip.get());
        }
        return;
    }
    for (size_t i = 0; i < rects.size(); ++i) {
        const int_rect& r = rects[i];
        control::set_frame(borders_[i], rect{double(r.x1), double(r.y1), double(r.x2), double(r.y2)});
        if (borders_[i]->colour != border_color_) {
            borders_[i]->colour = border_color_;
            control::invalidate(borders_[i]);
        }
    }
}

void grid_layout_control::collect_drag_areas(std::vector<drag_area>& areas) {
    const double width = frame.width(), height = frame.height();
    // Without room the limits below would divide by zero.
    if (width <= 0 || height <= 0) return;
    const rect area{0, 0, width, height};
    const grid_layout& l = *layout_;
    for (size_t i = 0; i < l.cells.size(); ++i) {
        const grid_cell& c = l.cells[i];
        const int_rect r = grid_cell_rect(l, c, area, 0);
        if (!last_col(l, c.x2)) {
            const double p = l.cols[c.x2];
            const double min = l.cols[c.x1] + min_cell_pixels / width;
            const double max = l.cols[c.x2 + 1] - min_cell_pixels / width;
            if (!(p < min && p > max)) {
                drag_area a;
                a.area = rect{double(r.x2 - 2), double(r.y1 - 2), double(r.x2 + 2), double(r.y2 + 2)};
                a.cursor = (p > min ? grid_drag_smaller_x : 0) | (p < max ? grid_drag_larger_x : 0);
                a.owner = this;
                a.id = static_cast<int32_t>(2 * i);
                areas.push_back(a);
            }
        }
        if (!last_row(l, c.y2)) {
            const double p = l.rows[c.y2];
            const double min = l.rows[c.y1] + min_cell_pixels / height;
            const double max = l.rows[c.y2 + 1] - min_cell_pixels / height;
            if (!(p < min && p > max)) {
                drag_area a;
                a.area = rect{double(r.x1 - 2), double(r.y2 - 2), double(r.x2 + 2), double(r.y2 + 2)};
                a.cursor = (p > min ? grid_drag_smaller_y : 0) | (p < max ? grid_drag_larger_y : 0);
                a.owner = this;
                a.id = static_cast<int32_t>(2 * i + 1);
                areas.push_back(a);
            }
        }
    }
}

SP<drag_handler> grid_layout_control::begin_drag(int32_t area_id, const px_event& event) {
    const double width = frame.width(), height = frame.height();
    if (area_id < 0 || width <= 0 || height <= 0) return nullptr;
    grid_layout& l = *layout_;
    const bool column = area_id % 2 == 0;
    const size_t i = static_cast<size_t>(area_id / 2);
    if (i >= l.cells.size()) return nullptr;
    const grid_cell& c = l.cells[i];
    if (column) {
        if (last_col(l, c.x2)) return nullptr;
        const double snap = double(c.x2) / double(l.cols.size() - 1);
        return SP<drag_handler>(new drag_resizer(event, &l.cols[c.x2], this, true,
                                                 l.cols[c.x1] + min_cell_pixels / width,
                                                 l.cols[c.x2 + 1] - min_cell_pixels / width, 1.0 / width, snap));
    }
    if (last_row(l, c.y2)) return nullptr;
    const double snap = double(c.y2) / double(l.rows.size() - 1);
    return SP<drag_handler>(new drag_resizer(event, &l.rows[c.y2], this, false, l.rows[c.y1] + min_cell_pixels / height,
                                             l.rows[c.y2 + 1] - min_cell_pixels / height, 1.0 / height, snap));
}
