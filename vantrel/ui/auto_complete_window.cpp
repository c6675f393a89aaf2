/*
 * Wraps the completion table in a scroll area and keeps the popup around it sized and placed. The
 * constructor builds the control tree; show() measures rows while the popup is hidden, puts the
 * result on the scroll area as size limits and then places the popup. size_hints() adds the
 * content margin to the scroll area's hints and layout() takes the same margin off the frame, so
 * the two have to change together.
 */
#include "vantrel/ui/auto_complete_window.h"

#include <algorithm>

#include "ui/scroll_area.h"
#include "ui/table.h"
#include "ui/theme.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

auto_complete_window::auto_complete_window(const SP<table_control>& table, SP<TextBufferView> view,
                                           void* application_context, int64_t anchor_offset)
    : text_control_popup_window(static_cast<window_factory*>(application_context), std::move(view), anchor_offset),
      source_(table->source()), table_(table), anchor_offset_(anchor_offset) {
    scroll_area_ = new scroll_area_control(table_.get(), table_.get());
    control::add_child(this, scroll_area_.get());
    control::focus(table_.get(), this);
    table_->focus_on_click = false;
}

auto_complete_window::~auto_complete_window() = default;

bool auto_complete_window::show() {
    // Read before place(), so that sizing and scrolling below both go by the state the call
    // started with.
    const bool shown = is_shown();
    const rect margins = table_->content_margin();
    if (!shown) {
        double width = min_width;
        const int32_t rows = std::min(source_->row_count(), measured_rows);
        // These rows are built to be measured, and a wider row past the first 50 does not widen
        // the popup. A widest row of 1,500 is cut to 1,200 below; one of 200 leaves the 300 that
        // width starts from.
        for (int32_t r = 0; r < rows; ++r) {
            SP<control> content = source_->make_row(r);
            if (!content) continue;
            SP<table_row> row = table_->make_row_control(r, content);
            control::set_theme(row.get(), table_->theme_);
            width = std::max(width, row->size_hints().preferred.x);
        }
        scroll_area_->set_max_size(
            {margins.left + margins.right + std::min(width, max_width), table_->row_height() * shown_rows});
        scroll_area_->set_min_size({min_width, 0});
        control::set_needs_layout(this);
    }
    horizontal_offset = margins.left + 1;
    vantrel_text_control* c = view()->owner_control;
    if (!place(c)) return false;
    if (!shown && table_->current_row() >= 0) table_->scroll_to_row(table_->current_row(), false);
    return true;
}

::size_hints auto_complete_window::size_hints() {
    ::size_hints h = scroll_area_->size_hints();
    const rect m = content_margin();
    const double dx = m.left + m.right, dy = m.top + m.bottom;
    h.min = {h.min.x + dx, h.min.y + dy};
    h.max = {h.max.x + dx, h.max.y + dy};
    h.preferred = {h.preferred.x + dx, h.preferred.y + dy};
    return h;
}

void auto_complete_window::layout() {
    popup_window::layout();
    const rect m = content_margin();
    control::set_frame(scroll_area_.get(), {m.left, m.top, frame.width() - m.right, frame.height() - m.bottom});
}

void auto_complete_window::child_size_hints_changed(control*) { control::set_needs_layout(this); }
