#include "quillet_text/quick_panel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "px/platform.h"
#include "ui/filter_label.h"
#include "ui/property.h"
#include "ui/themed_control.h"

namespace {

// Above this many rows the widest row is estimated from byte lengths instead of measured.
constexpr int32_t measured_rows_limit = 99;

double estimate_row_width(filter_source& source, bool monospace) {
    SP<filter_label_control> label = monospace ? new_monospace_filter_label() : new_filter_label();
    const int32_t rows = source.row_count();
    double width = 0;
    if (rows > measured_rows_limit) {
        size_t longest = 0;
        for (int32_t r = 0; r < rows; ++r) longest = std::max(longest, source.item(source.row_at(r).item).text.size());
        label->set_text("n");
        width = double(longest) * label->size_hints().preferred.x;
    } else {
        for (int32_t r = 0; r < rows; ++r) {
            label->set_text(source.item(source.row_at(r).item).text.str());
            width = std::max(width, label->size_hints().preferred.x);
        }
    }
    return width;
}

}  // namespace

quick_panel_overlay::quick_panel_overlay() {
    container_ = new themed_container_control();
    control::set_theme_class(container_.get(), "overlay_control");
    control::add_child(this, container_.get());
}

quick_panel_overlay::~quick_panel_overlay() { drop_window(); }

const property_class& quick_panel_overlay::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "quick_panel_overlay", nullptr, &overlay_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& quick_panel_overlay::property_class() const { return class_properties(); }

void quick_panel_overlay::show(filter_window::handler* handler, const SP<filter_source>& source,
                               filter_window_state* state, const filter_input_settings& input, int32_t initial_row,
                               bool compact, int32_t flags, done_callback on_done) {
    // A showing still open ends here, so that its caller hears of it once.
    if (done_callback previous = std::exchange(on_done_, nullptr)) previous(-1);
    drop_window();

    own_state_ = filter_window_state();
    flags_ = flags;
    row_width_ = estimate_row_width(*source, (flags & quick_panel_monospace) != 0);

    int32_t window_flags = 0;
    if (flags & quick_panel_last_filter) window_flags |= filter_window_last_filter;
    if (compact) window_flags |= filter_window_compact_rows;
    window_ = new filter_window(handler, state ? state : &own_state_, source, input, window_flags,
                                [this](filter_window* w, int32_t item) { done(w, item); });
    window_->on_changed = [this] { place(); };

    on_done_ = std::move(on_done);
    control::add_child(container_.get(), window_.get());
    control::focus(window_.get(), this);
    if (initial_row >= 0 && !(flags & quick_panel_last_filter) && initial_row < source->row_count()) {
        window_->table()->select_row(initial_row, select_clear | select_no_animation | select_show);
        // The table reports the new selection to the filter window, which tells the handler.
    }
    place();
    control::set_needs_layout(this);
}

void quick_panel_overlay::show(sheet*, const value&) {
    control::focus(this);
    place();
    control::set_needs_layout(this);
}

void quick_panel_overlay::done(filter_window* w, int32_t item) {
    if (w != window_.get()) return;
    SP<quick_panel_overlay> hold(this);
    if (done_callback callback = std::exchange(on_done_, nullptr)) callback(item);
    if (overlay_handler) overlay_handler->hide_overlay();
}

void quick_panel_overlay::hidden() {
    SP<quick_panel_overlay> hold(this);
    if (done_callback callback = std::exchange(on_done_, nullptr)) callback(-1);
    drop_window();
}

void quick_panel_overlay::drop_window() {
    SP<filter_window> w = std::move(window_);
    if (!w) return;
    w->forget_handler();
    w->on_changed = nullptr;
    control::remove_child(container_.get(), w.get());
}

void quick_panel_overlay::focus_lost() {
    if (!(flags_ & quick_panel_keep_open) && overlay_handler) overlay_handler->hide_overlay();
}

::size_hints quick_panel_overlay::size_hints() { return container_->size_hints(); }

void quick_panel_overlay::layout() { control::set_frame(container_.get(), {0, 0, frame.width(), frame.height()}); }

void quick_panel_overlay::child_size_hints_changed(control*) { place(); }

void quick_panel_overlay::place() {
    if (!parent) return;
    const double scale = px_dpi_scale();
    const double parent_width = parent->frame.width(), parent_height = parent->frame.height();
    double width = std::max(16 * scale + row_width_, 400 * scale);
    width = std::min(width, std::round(parent_width * 0.8));
    double height = size_hints().preferred.y;
    height = std::min(height, std::round(std::min(parent_height * 0.8, 400 * scale)));
    const double left = std::round((parent_width - width) * 0.5);
    control::set_frame(this, {left, frame.top, left + width, frame.top + height});
}
