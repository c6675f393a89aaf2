#include "quillet_text/quick_panel_source.h"

#include <algorithm>
#include <utility>

#include "px/platform.h"
#include "ui/filter_label.h"
#include "ui/grid_container.h"
#include "ui/property.h"

// ---- entry_container

const property_class& entry_container::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "entry_container", nullptr, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& entry_container::property_class() const { return class_properties(); }

::size_hints entry_container::size_hints() {
    ::size_hints h;
    h.preferred = {width_, frame.height()};
    return h;
}

// ---- quick_panel_source

quick_panel_source::quick_panel_source(std::vector<fuzzy_candidate> items,
                                       std::vector<std::vector<std::string>> further_lines, bool monospace,
                                       const std::string& column_prefix, std::unique_ptr<arena> storage)
    : filter_source(std::move(items), column_prefix), first_line_class_(label_class()),
      further_line_class_(path_label_class()), further_lines_(std::move(further_lines)), monospace_(monospace),
      storage_(std::move(storage)) {}

SP<control> quick_panel_source::make_row(int32_t r) {
    if (r < 0 || r >= row_count()) return nullptr;
    const int32_t index = row_at(r).item;
    const double margin = 4 * px_dpi_scale();

    std::vector<SP<control>> labels;
    SP<filter_label_control> first = monospace_ ? new_monospace_filter_label() : new_filter_label();
    control::set_theme_class(first.get(), first_line_class_.c_str());
    first->set_text(item(index).text.str());
    first->set_matches(match_mask(r));
    const vec2 first_size = first->size_hints().preferred;
    if (size_t(index) < right_texts.size() && !right_texts[size_t(index)].empty()) {
        SP<filter_label_control> right = monospace_ ? new_monospace_filter_label() : new_filter_label();
        control::set_theme_class(right.get(), further_line_class_.c_str());
        right->set_text(right_texts[size_t(index)]);
        const vec2 right_size = right->size_hints().preferred;
        SP<grid_container_control> grid(new grid_container_control(1, 2));
        grid->column_weights = {1.0f, 0.0f};
        grid->row_weights = {1.0f};
        grid->margin_x = grid->margin_y = 0;
        grid->add_child_at(first.get(), 0, 0, grid_align_left);
        grid->add_child_at(right.get(), 0, 1, grid_align_right);
        const double width = first_size.x + grid->spacing + right_size.x;
        control::set_frame(grid.get(), {0, 0, width, std::max(first_size.y, right_size.y)});
        return grid;
    }
    control::set_frame(first.get(), {0, 0, first_size.x, first_size.y});
    labels.push_back(first);

    double right = first_size.x, bottom = first_size.y;
    for (const std::vector<std::string>& column : further_lines_) {
        SP<filter_label_control> line = monospace_ ? new_small_monospace_filter_label() : new_small_filter_label();
        control::set_theme_class(line.get(), further_line_class_.c_str());
        if (size_t(index) < column.size()) line->set_text(column[size_t(index)]);
        const vec2 size = line->size_hints().preferred;
        const double top = bottom + margin;
        control::set_frame(line.get(), {margin, top, margin + size.x, top + size.y});
        right = std::max(right, margin + size.x);
        bottom = top + size.y;
        labels.push_back(line);
    }
    if (!further_lines_.empty()) bottom += margin;

    const double width = right + margin;
    SP<entry_container> row(new entry_container(width));
    control::set_frame(row.get(), {0, 0, width, bottom});
    for (const SP<control>& label : labels) control::add_child(row.get(), label.get());
    return row;
}
