/*
 * Shows a data source as a table that has row controls only for a window of rows, live_rows_,
 * beginning at window_first_; a row's place is its index times one shared row height. Scrolling
 * comes in through viewport_changed, which moves first_visible_ and has build_window keep, drop
 * and make rows. Source changes come in between begin_update and end_update: the rows_ calls
 * correct the stored indices and set dirty flags, and the outermost end_update works these off in
 * a fixed order, sliding or placing the rows. Clicks, commands and finished drags change the
 * selection through select_row, which keeps an anchor for extending it.
 */
#include "ui/table.h"

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/command.h"
#include "core/ui_post.h"
#include "px/event.h"
#include "px/keys.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "ui/animation_settings.h"
#include "ui/control_animation.h"
#include "ui/index_gap.h"
#include "ui/property.h"
#include "ui/window_impl.h"

namespace {

// A row slides no more than this far in pixels before a press counts as a drag.
constexpr double drag_threshold = 3;

// Both methods read the unit from "by"; an unknown unit does nothing in run and counts as disabled
// in is_enabled. For example, "by" as "pages" with "forward" false ends in move_by_page(false).
class table_move_command : public command {
public:
    explicit table_move_command(table_control* t) : table_(t) {}
    const char* name() const override { return "move"; }
    void run(const value& args) override {
        const value* by;
        bool forward;
        if (!args.get_member("by", by) || !by->is_string() || !args.get_bool("forward", forward)) return;
        const std::string& unit = by->as_string();
        if (unit == "lines") {
            table_->move_by_line(forward);
        } else if (unit == "pages") {
            table_->move_by_page(forward);
        } else if (unit == "characters") {
            if (forward) table_->move_right();
            else table_->move_left();
        }
    }
    bool is_enabled(const value& args) override {
        const value* by;
        if (!args.get_member("by", by) || !by->is_string()) return false;
        const std::string& unit = by->as_string();
        if (unit == "lines") return table_->can_move_by_lines();
        if (unit == "pages") return table_->can_move_by_pages();
        if (unit == "characters") return table_->can_move_by_characters();
        return false;
    }

private:
    table_control* table_;
};

// A table has no text lines to move within, so the line targets and the file targets come to the
// same: "bol" and "bof" go to the first acceptable row, "eol" and "eof" to the last.
class table_move_to_command : public command {
public:
    explicit table_move_to_command(table_control* t) : table_(t) {}
    const char* name() const override { return "move_to"; }
    void run(const value& args) override {
        if (!args.is_object()) return;
        const value* to;
        if (!args.get_member("to", to) || !to->is_string()) return;
        const std::string& where = to->as_string();
        if (where == "bol" || where == "hardbol" || where == "bof") table_->move_to_first();
        else if (where == "eol" || where == "hardeol" || where == "eof") table_->move_to_last();
    }
    bool is_enabled(const value&) override { return true; }

private:
    table_control* table_;
};

// A row sliding along one axis, eased with smoothstep, after a wait.
class row_slide : public control_animation {
public:
    row_slide(control* c, bool vertical, double from, double to, double start, double duration)
        : control_(c), vertical_(vertical), from_(from), to_(to), start_(start), duration_(duration) {}
    // The name is the key by which find_animation and remove_animation reach a slide, so slides
    // along x and y are found and ended separately.
    const char* property_name() const override { return vertical_ ? "position.y" : "position.x"; }
    bool step(double now) override {
        // Before start_ the time clamps to 0, so the row waits at from_; a duration of 0 or less
        // goes straight to the end. From 0 to 100, a quarter of the way through the time, the row
        // is at 100 * 0.0625 * 2.5 = 15.625.
        double t = duration_ > 0 ? std::clamp((now - start_) / duration_, 0.0, 1.0) : 1.0;
        double v = from_ + (to_ - from_) * t * t * (3 - 2 * t);
        // Only one axis is replaced and the other is read from the current frame, so a move along
        // the other axis is not undone.
        vec2 p{control_->frame.left, control_->frame.top};
        (vertical_ ? p.y : p.x) = v;
        control::set_position(control_, p);
        return t < 1;
    }
    double to() const { return to_; }
    // Moves both ends by the same amount, which keeps the slide's length and timing while the
    // ground under it moves.
    void shift(double d) {
        from_ += d;
        to_ += d;
    }

private:
    control* control_;
    bool vertical_;
    double from_, to_, start_, duration_;
};

// Takes a row that slid out away from its table once the slide is over.
class row_removal : public control_animation {
public:
    row_removal(control* row, double end) : row_(row), end_(end) {}
    const char* property_name() const override { return "_remove"; }
    bool step(double now) override {
        if (now < end_) return true;
        // The captured reference keeps the row alive until the posted function has run. Posting
        // lets this step return before the row leaves its parent, and the parent is looked up only
        // then, because the row may have been removed in the meantime.
        SP<control> row(row_);
        px_post_function(
            [row] {
                if (row->parent) control::remove_child(row->parent, row.get());
            },
            0);
        return false;
    }

private:
    control* row_;
    double end_;
};

// Starts from where the row is now, not from its slot, so a row caught in the middle of a slide
// goes on without a jump. The start may lie in the future.
void slide(control* c, bool vertical, double to, double start, double duration) {
    double from = vertical ? c->frame.top : c->frame.left;
    control::add_animation(c, new row_slide(c, vertical, from, to, start, duration));
}

}  // namespace

// ---- table_row

table_row::table_row(table_control* table, const SP<control>& content) : table(table), content(content) {
    if (content) control::add_child(this, content.get());
}

const property_class& table_row::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "table_row", property_map::create(), &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& table_row::property_class() const { return class_properties(); }

// A button event goes whole to the table, which finds the row by the pointer's place and decides
// about selection and dragging. Without a table the row handles it like any other control.
bool table_row::on_key(const px_event& event) {
    if (event.type == px_event_button && table) {
        table->row_clicked(this, event);
        return true;
    }
    return themed_control::on_key(event);
}

void table_row::paint(px_render_context* context, const rect& dirty) {
    // The line stays in force just as long as the vertical slide runs; 0 means no line.
    if (reveal_line != 0 && !control::find_animation(this, "position.y")) reveal_line = 0;
    if (reveal_line != 0) {
        // The clip holds for the content too: children paint inside this row's saved state.
        const double top = reveal_line - frame.top;
        context->intersect_clip({0, top, frame.width(), std::max(top, frame.height())});
    }
    themed_control::paint(context, dirty);
}

::size_hints table_row::size_hints() {
    ::size_hints h;
    if (!content) return h;
    ::size_hints c = content->size_hints();
    // Content that states no preferred size counts with the size it has now, so a plain control
    // with a fixed frame still gives the row a height.
    vec2 p = c.preferred;
    if (p.x == 0) p.x = content->frame.width();
    if (p.y == 0) p.y = content->frame.height();
    rect pad = table ? table->row_padding() : rect{};
    h.preferred = {p.x + pad.left + pad.right, p.y + pad.top + pad.bottom};
    h.min = {c.min.x + pad.left + pad.right, c.min.y + pad.top + pad.bottom};
    return h;
}

void table_row::layout() {
    if (!content) return;
    rect pad = table ? table->row_padding() : rect{};
    // The content keeps its own size unless the table fits widths; then it fills the row less the
    // padding, and never gets a negative width in a row narrower than its padding.
    double w = content->frame.width(), h = content->frame.height();
    if (table && table->fit_width) w = std::max(0.0, frame.width() - pad.left - pad.right);
    control::set_frame(content.get(), {pad.left, pad.top, pad.left + w, pad.top + h});
}

// ---- table_control

table_control::table_control(const SP<table_data_source>& source, const char* theme_class, const char* row_class,
                             bool defer)
    : source_(source), row_class_(row_class) {
    // The source holds a plain pointer to this table, which the destructor has to take back. With
    // defer set no rows are made here, and the first viewport_changed builds the window instead.
    source_->set_subscriber(this);
    if (theme_class) control::set_theme_class(this, theme_class);
    if (!defer) build_window();
}

table_control::~table_control() {
    // The source is shared and can outlive the table, so it must stop reporting to it before the
    // members go.
    source_->set_subscriber(nullptr);
    dragged_ = nullptr;
}

const property_class& table_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_property<table_control, rect, rect>(m, "row_padding", &table_control::row_padding,
                                                &table_control::set_row_padding, rect{1, 1, 1, 1});
        add_property<table_control, double, double>(m, "indent_offset", &table_control::indent_offset,
                                                    &table_control::set_indent_offset, 0.0);
        add_property<table_control, bool, bool>(m, "dark_content", &table_control::dark_content,
                                                &table_control::set_dark_content, false);
        ::property_class::init(c, "table_control", m, &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& table_control::property_class() const { return class_properties(); }

void table_control::set_row_padding(rect p) {
    // The comparison is made on the rounded values, so a change that rounding swallows costs no
    // new layout.
    const rect pixels{px_scale_round(p.left), px_scale_round(p.top), px_scale_round(p.right), px_scale_round(p.bottom)};
    if (pixels == row_padding_) return;
    row_padding_ = pixels;
    for (live& e : live_rows_)
        if (e.row) control::set_needs_layout(e.row.get());
    // Padding is part of the shared row height, so a change moves every slot; the indent below
    // affects only what is inside a row and needs no measuring.
    measure_row_height();
}

void table_control::set_indent_offset(double offset) {
    double pixels = px_scale_round(offset);
    if (pixels == indent_offset_) return;
    indent_offset_ = pixels;
    for (live& e : live_rows_)
        if (e.row) control::set_needs_layout(e.row.get());
}

// A slot follows from the index alone: at a height of 20, row 3 spans 60 to 80. This lets rows
// without a control be scrolled to and dropped on.
rect table_control::slot(int32_t row) const {
    double w = fit_width ? visible_.width() : frame.width();
    return {0, row * row_height_, w, (row + 1) * row_height_};
}

// With no known height a single row is enough, because make_missing_rows takes the height from the
// first row that has one.
int32_t table_control::window_count() {
    int32_t n = source_->row_count();
    if (n <= 0) return 0;
    // A row height of 0 (not measured, or a theme without height) divides nothing.
    if (row_height_ <= 0) return 1;
    // The extra row covers a view that starts inside a row. A view 100 high with rows of 30 gives
    // ceil(3.33) + 1 = 5; scrolled to 25 it spans 25 to 125 and does touch rows 0 to 4.
    double live = std::ceil(visible_.height() / row_height_) + 1;
    return int32_t(std::clamp(live, 0.0, double(n)));
}

// Null for a row outside the window, and also for one inside it whose control has not been made
// yet.
table_row* table_control::live_row(int32_t row) const {
    int32_t i = row - window_first_;
    if (i < 0 || i >= int32_t(live_rows_.size())) return nullptr;
    return live_rows_[size_t(i)].row.get();
}

// Empties the entry but leaves it in live_rows_, so the caller chooses between erasing it and
// having make_missing_rows fill it again. A dragged row is let go here too, after which
// move_row_drag does nothing.
void table_control::drop_live_row(live& entry) {
    if (entry.row && entry.row->parent == this) control::remove_child(this, entry.row.get());
    if (entry.row == dragged_) dragged_ = nullptr;
    entry.row = nullptr;
    entry.fresh = false;
}

void table_control::build_window() {
    int32_t count = window_count();
    // Even an unchanged window can hold emptied entries, so the missing rows are made in this case
    // as well.
    if (window_first_ == first_visible_ && count == int32_t(live_rows_.size())) {
        make_missing_rows();
        return;
    }
    std::vector<live> next(size_t(std::max(0, count)));
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        // Controls still in the window move to their new entry instead of being made again. With
        // window_first_ 10, five rows and first_visible_ 12, k runs from -2 to 2: the first two
        // rows are dropped, three are kept, and entries 3 and 4 stay empty for make_missing_rows.
        int32_t k = window_first_ + int32_t(i) - first_visible_;
        if (k >= 0 && k < count) next[size_t(k)] = std::move(live_rows_[i]);
        else drop_live_row(live_rows_[i]);
    }
    live_rows_ = std::move(next);
    window_first_ = first_visible_;
    make_missing_rows();
}

SP<table_row> table_control::make_row_control(int32_t, const SP<control>& content) {
    SP<table_row> row = new table_row(this, content);
    if (row_class_) control::set_theme_class(row.get(), row_class_);
    return row;
}

void table_control::make_missing_rows() {
    int32_t n = source_->row_count();
    // A height found on the way is kept apart until the loop is done, so that row_height_ changes
    // once for all rows. It is only taken while no height is known; later rows do not alter it.
    double measured = row_height_;
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        live& e = live_rows_[i];
        int32_t r = window_first_ + int32_t(i);
        if (e.row || r >= n) continue;
        const bool fresh = e.fresh;
        SP<control> content = source_->make_row(r);
        // A source may return no content; the entry then stays empty and is asked for again on the
        // next pass.
        if (!content) continue;
        SP<table_row> row = make_row_control(r, content);
        row->selected = selection_.contains(r);
        if (row->selected) control::add_theme_attributes(row.get(), attribute_selected, false);
        if (theme_) control::set_theme(row.get(), theme_);
        e.row = row;
        e.fresh = false;
        ::size_hints h = row->size_hints();
        if (measured <= 0 && h.preferred.y > 0) measured = h.preferred.y;
        if (h.preferred.x > widest_) {
            widest_ = h.preferred.x;
            widest_row_ = r;
            dirty_content_size_ = true;
        }
        control::add_child(this, row.get());
        const rect s = slot(r);
        control::set_frame(row.get(), s);
        if (fresh && animating() && measured > 0) {
            if (moving_) {
                // Slides down from under the row the block opens below, by the block's height.
                control::set_position(row.get(), {s.left, s.top - std::max(1, inserted_block_) * measured});
                // The line is the lower edge of move_row_. With move_row_ 4, a height of 20 and a
                // block of 3, the row for slot 5 starts at 40, slides to 100 and shows only below
                // 100.
                row->reveal_line = (move_row_ + 1) * measured;
                slide(row.get(), true, s.top, update_time_, 0.15);
            } else {
                // Comes in from the right edge after 0.1 seconds, the time the rows below take to
                // make room.
                control::set_position(row.get(), {frame.width(), s.top});
                slide(row.get(), false, s.left, update_time_ + 0.1, 0.1);
            }
        } else if (old_window_size_ >= 0 && int32_t(i) >= old_window_size_ && animating() && measured > 0) {
            // Enters from below after an animated rebuild: stacked under the old window's end,
            // it moves along with the rows above it.
            control::set_position(row.get(), {s.left, old_window_end_ + (int32_t(i) - old_window_size_) * measured});
            if (moving_) slide(row.get(), true, s.top, update_time_, 0.15);
            else slide(row.get(), true, s.top, update_time_ + 0.1, 0.1);
        }
    }
    if (measured != row_height_) {
        // The height must be set first, since slots, window size and content size are all computed
        // from it. build_window calls this method again, but by then the height is known and
        // measured no longer changes, so the nesting ends.
        row_height_ = measured;
        place_rows();
        build_window();
        tell_size_changed();
    }
}

void table_control::measure_row_height() {
    if (source_->row_count() <= 0) return;
    double h = 0;
    // A live row 0 reports its height with the padding included. Otherwise the source makes a
    // sample that is only measured and then released; it is bare content, so the padding is added
    // by hand.
    if (window_first_ == 0 && !live_rows_.empty() && live_rows_[0].row) {
        h = live_rows_[0].row->size_hints().preferred.y;
    } else if (SP<control> sample = source_->make_row(0)) {
        double content = sample->size_hints().preferred.y;
        if (content == 0) content = sample->frame.height();
        h = content + row_padding_.top + row_padding_.bottom;
    }
    if (h == row_height_) return;
    row_height_ = h;
    place_rows();
    build_window();
    tell_size_changed();
}

void table_control::place_rows() {
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        table_row* row = live_rows_[i].row.get();
        int32_t r = window_first_ + int32_t(i);
        if (!row || r == drag_row_) continue;
        // A slide left running would overwrite the frame at its next step, so both are ended
        // first. The dragged row is left out because it follows the pointer.
        control::remove_animation(row, "position.x");
        control::remove_animation(row, "position.y");
        control::set_frame(row, slot(r));
    }
}

// Touches the right edge only and leaves left and top alone, so running slides go on while the
// view is scrolled or resized.
void table_control::set_row_widths() {
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        table_row* row = live_rows_[i].row.get();
        if (!row || window_first_ + int32_t(i) == drag_row_) continue;
        rect s = slot(window_first_ + int32_t(i));
        control::set_frame(row, {row->frame.left, row->frame.top, row->frame.left + s.width(), row->frame.bottom});
    }
}

// True only when a change in this update asked for animation, the table and the settings allow it,
// and the table is in a window; end_update clears the request.
bool table_control::animating() const {
    return animate_update_ && animate_rows && row_animations_enabled() && control::window_;
}

void table_control::slide_rows_to_slots() {
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        table_row* row = live_rows_[i].row.get();
        const int32_t r = window_first_ + int32_t(i);
        if (!row || r == drag_row_ || live_rows_[i].fresh) continue;
        const rect s = slot(r);
        control::set_frame(row,
                           {row->frame.left, row->frame.top, row->frame.left + s.width(), row->frame.top + s.height()});
        if (row->frame.top == s.top) continue;
        // A gap closes after a wait of 0.1 seconds, once the removed rows have left sideways,
        // while room is made at once for rows that come in later. For a block opening or closing
        // under a row, both run together with the block for 0.15 seconds.
        if (row->frame.top > s.top)  // closes a gap
            slide(row, true, s.top, moving_ ? update_time_ : update_time_ + 0.1, moving_ ? 0.15 : 0.1);
        else  // makes room
            slide(row, true, s.top, update_time_, moving_ ? 0.15 : 0.1);
    }
}

void table_control::refresh_selected_looks() {
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        table_row* row = live_rows_[i].row.get();
        if (!row) continue;
        bool selected = selection_.contains(window_first_ + int32_t(i));
        // The flag on the row remembers which look it has, so theme attributes are added or
        // removed only where the selection really changed.
        if (selected == row->selected) continue;
        row->selected = selected;
        if (selected) control::add_theme_attributes(row, attribute_selected, false);
        else control::remove_theme_attributes(row, attribute_selected, false);
    }
}

// Only rows with a live control can be measured, so the widest row is the widest in the window,
// not in the whole source.
void table_control::recompute_widest() {
    widest_ = 0;
    widest_row_ = -1;
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        if (!live_rows_[i].row) continue;
        double w = live_rows_[i].row->size_hints().preferred.x;
        if (w > widest_) {
            widest_ = w;
            widest_row_ = window_first_ + int32_t(i);
        }
    }
    dirty_widest_ = false;
}

void table_control::slide_leaving_rows() {
    if (leaving_.empty()) return;
    double top = leaving_.front()->frame.top;
    for (const SP<table_row>& row : leaving_) top = std::min(top, row->frame.top);
    // Down by the distance from the topmost to just below the window, then gone.
    const double below = (window_first_ + int32_t(live_rows_.size())) * row_height_;
    // All leaving rows go the same distance, which keeps their spacing. If the window ends at 200
    // and rows lie at 160 and 180, the distance is 40 and they end at 200 and 220. They are out of
    // live_rows_ already and remain children only until their row_removal ends.
    const double distance = std::max(0.0, below - top);
    const double duration = moving_ ? 0.15 : 0.1;
    for (const SP<table_row>& row : leaving_) {
        slide(row.get(), true, row->frame.top + distance, update_time_, duration);
        control::add_animation(row.get(), new row_removal(row.get(), update_time_ + duration));
    }
    leaving_.clear();
}

void table_control::remove_sliding_out_rows() {
    // The rows are collected first because removing a child changes the sibling chain being
    // walked; the references keep them alive while their animations are taken off.
    std::vector<SP<control>> gone;
    for (control* c = first_child; c; c = c->next_sibling)
        if (control::find_animation(c, "_remove")) gone.push_back(c);
    for (const SP<control>& c : gone) {
        control::remove_animation(c.get(), "_remove");
        control::remove_animation(c.get(), "position.x");
        control::remove_animation(c.get(), "position.y");
        control::remove_child(this, c.get());
    }
}

void table_control::tell_size_changed() {
    if (scroller_) scroller_->cancel_target_size_animation();
    if (parent) parent->child_size_hints_changed(this);
}

::size_hints table_control::size_hints() {
    ::size_hints h;
    // The height comes from the row count, so 1000 rows of 20 give 20000 without a control for
    // each; the width is the widest row seen so far.
    h.preferred = {widest_, source_->row_count() * row_height_};
    return h;
}

void table_control::layout() {
    themed_control::layout();
    if (row_height_ <= 0) measure_row_height();
    place_rows();
    if (pending_scroll_row_ >= 0) {
        // A scroll asked for before the table had a height or a big enough view is made up for
        // here. The request is cleared before scrolling, so it runs once even if scrolling leads
        // to another layout, and it lapses if the row is gone.
        int32_t row = std::exchange(pending_scroll_row_, -1);
        if (scroller_ && row_height_ > 0 && row < source_->row_count())
            scroller_->show_rect({visible_.left, row * row_height_, visible_.right, (row + 1) * row_height_}, false);
    }
}

void scolling_table_control::layout() {
    table_control::layout();
    int32_t row = current_row();
    if (row >= 0) scroll_to_row(row, true);
}

// ---- scroll_target

void table_control::viewport_changed(const rect& visible, const rect&) {
    visible_ = visible;
    if (row_height_ > 0) {
        // With a top of 50 and rows of 20 the first visible row is 2 and the offset 10. A negative
        // top, as when scrolled past the start, keeps row 0 and gives a negative offset.
        first_visible_ = std::max(0, int32_t(visible.top / row_height_));
        first_visible_offset_ = visible.top - first_visible_ * row_height_;
    }
    build_window();
    // Has to follow build_window, so that kept rows also take the new view width when widths are
    // fitted.
    set_row_widths();
}

void table_control::set_scroll_position(vec2 p) {
    if (row_height_ > 0) {
        // The position is stored as a row and an offset, so it stays with its row when others come
        // or go above. At a height of 20, 130 becomes row 6 and offset 10; after two rows are
        // inserted above, scroll_position gives 8 * 20 + 10 = 170.
        position_row_ = int32_t(p.y / row_height_);
        position_ = {p.x, p.y - position_row_ * row_height_};
        position_in_pixels_ = false;
    } else {
        position_row_ = -1;
        position_ = p;
        position_in_pixels_ = true;
    }
}

vec2 table_control::scroll_position() {
    if (position_in_pixels_) return position_;
    return {position_.x, position_.y + position_row_ * row_height_};
}

// ---- subscriber

void table_control::begin_update() {
    // Updates nest, and only the outermost one resets the state. All slides of an update are timed
    // from update_time_, so they run in step.
    if (update_depth_++ == 0) {
        animate_update_ = false;
        inserted_block_ = 0;
        update_time_ = now_seconds();
    }
}

void table_control::end_update() {
    // An end without a begin is ignored, and an inner end leaves the work to the outermost. The
    // steps below depend on their order: making rows can find a new widest row and mark the
    // content size dirty, so the size comes last.
    if (update_depth_ <= 0) return;
    if (--update_depth_ > 0) return;
    slide_leaving_rows();
    if (y_shift_ != 0) {
        // Rows inserted or removed above the window move every live row by the same amount at
        // once, running slides included, so only rows whose slot really changed slide.
        for (live& entry : live_rows_) {
            table_row* row = entry.row.get();
            if (!row || row == dragged_.get()) continue;
            control::set_position(row, {row->frame.left, row->frame.top + y_shift_});
            // Without this the slide's next step would put the row back where it was heading
            // before the shift.
            if (auto* s = dynamic_cast<row_slide*>(control::find_animation(row, "position.y"))) s->shift(y_shift_);
        }
        y_shift_ = 0;
        dirty_positions_ = true;
    }
    if (dirty_widest_) recompute_widest();
    if (dirty_positions_) {
        dirty_positions_ = false;
        if (animating()) slide_rows_to_slots();
        else place_rows();
    }
    if (dirty_window_) {
        dirty_window_ = false;
        // Rows still sliding out belong to the old place of the window, so they are taken away at
        // once when the window moves.
        if (window_first_ != first_visible_) remove_sliding_out_rows();
        if (animating()) {
            // make_missing_rows uses the old size and end to tell which entries are new at the
            // bottom and where they enter from. The last row's real frame is preferred to its
            // slot, as it may be sliding. The size goes back to -1 afterwards, which turns this
            // entrance off.
            old_window_size_ = int32_t(live_rows_.size());
            old_window_end_ = (window_first_ + old_window_size_) * row_height_;
            if (!live_rows_.empty() && live_rows_.back().row) old_window_end_ = live_rows_.back().row->frame.bottom;
        }
        build_window();
        old_window_size_ = -1;
    }
    if (dirty_missing_) {
        dirty_missing_ = false;
        make_missing_rows();
    }
    if (dirty_widths_) {
        dirty_widths_ = false;
        set_row_widths();
    }
    if (dirty_content_size_) {
        dirty_content_size_ = false;
        ::size_hints h = size_hints();
        const vec2 size{frame.width(), frame.height()};
        if (h.preferred != size) {
            // A block opening or closing under a row grows or shrinks the content with its rows.
            if (moving_ && animating() && scroller_)
                scroller_->animate_target_size({{update_time_, size}, {update_time_ + 0.15, h.preferred}});
            else tell_size_changed();
        }
    }
    animate_update_ = false;
    moving_ = false;
    inserted_block_ = 0;
}

void table_control::rows_inserted(int32_t first, int32_t count, bool animate) {
    if (count <= 0) return;
    if (animate) animate_update_ = true;
    if (moving_) inserted_block_ += count;
    int32_t window_end = window_first_ + int32_t(live_rows_.size());
    // Only an insertion strictly inside the window opens a gap in it; one at or before its first
    // row moves the whole window down instead. For a window from 10, three rows inserted at 4 or
    // at 10 make it start at 13, with y_shift_ grown by three heights.
    if (first > window_first_ && first < window_end) {
        size_t size = live_rows_.size();
        live_rows_.insert(live_rows_.begin() + (first - window_first_), size_t(count), live{animate, nullptr});
        // The window keeps its length here. Holding rows 10 to 14, with two inserted at 12, it
        // gets two empty entries, the old row 12 becomes 14, and the old rows 13 and 14 are pushed
        // out.
        while (live_rows_.size() > size) {
            live& pushed = live_rows_.back();
            // Pushed past the window's end: slides away at the update's end.
            if (animate && animating() && pushed.row && pushed.row != dragged_) leaving_.push_back(pushed.row);
            else drop_live_row(pushed);
            live_rows_.pop_back();
        }
        dirty_missing_ = true;
        dirty_positions_ = true;
    } else if (window_first_ >= first) {
        window_first_ += count;
        y_shift_ += count * row_height_;
    }
    if (!position_in_pixels_ && position_row_ >= first) position_row_ += count;
    if (widest_row_ >= first) widest_row_ += count;
    open_index_gap(selection_, first, count);
    if (anchor_ >= first) anchor_ += count;
    if (extension_end_ >= first) extension_end_ += count;
    if (drag_row_ >= first) drag_row_ += count;
    dirty_content_size_ = true;
    // The window may also grow with the rows (it is never longer than the row count).
    dirty_window_ = true;
}

void table_control::rows_removed(int32_t first, int32_t count, bool animate) {
    if (count <= 0) return;
    if (animate) animate_update_ = true;
    const int32_t last = first + count;
    // Taken before any index changes, because it is needed when the row the position hangs on is
    // itself removed.
    const vec2 pixel_position = scroll_position();
    int32_t window_end = window_first_ + int32_t(live_rows_.size());
    // The part of the removed range that lies in the window. For a window of rows 10 to 14 and
    // rows 8 to 11 removed, entries 10 and 11 go, the window then starts at 8, and the old rows 12
    // to 14 become 8 to 10.
    int32_t from = std::max(first, window_first_), to = std::min(last, window_end);
    if (from < to) {
        for (int32_t r = from; r < to; ++r) {
            live& e = live_rows_[size_t(r - window_first_)];
            if (animate && animating() && e.row && e.row != dragged_) {
                // Slides away and goes when the slide ends.
                table_row* row = e.row.get();
                const double duration = moving_ ? 0.15 : 0.1;
                if (moving_) {
                    // Goes in under the row the block closes below.
                    row->reveal_line = (move_row_ + 1) * row_height_;
                    slide(row, true, row->frame.top - move_count_ * row_height_, update_time_, duration);
                } else {
                    slide(row, false, row->frame.left + frame.width(), update_time_, duration);
                }
                control::add_animation(row, new row_removal(row, update_time_ + duration));
                // The row stays a child of the table until row_removal takes it out; emptying the
                // entry keeps drop_live_row from removing it now.
                e.row = nullptr;
            }
            drop_live_row(e);
        }
        live_rows_.erase(live_rows_.begin() + (from - window_first_), live_rows_.begin() + (to - window_first_));
    }
    if (window_first_ >= last) {
        window_first_ -= count;
        y_shift_ -= count * row_height_;
    } else if (window_first_ >= first) {
        window_first_ = first;
    }
    if (!position_in_pixels_) {
        if (position_row_ >= last) {
            position_row_ -= count;
        } else if (position_row_ >= first) {
            // The row that carried the position is gone, so the position falls back to the pixels
            // it stood for before the removal.
            position_ = pixel_position;
            position_row_ = -1;
            position_in_pixels_ = true;
        }
    }
    if (widest_row_ >= last) widest_row_ -= count;
    else if (widest_row_ >= first) dirty_widest_ = true;
    selection_.erase_and_shift(first, count);
    for (int32_t* r : {&anchor_, &extension_end_}) {
        if (*r >= last) *r -= count;
        else if (*r >= first) *r = -1;
        // Checked after the selection has been shifted, so the new index is compared with new
        // ranges; an anchor that is no longer selected is given up.
        if (*r >= 0 && !selection_.contains(*r)) *r = -1;
    }
    if (drag_row_ >= last) drag_row_ -= count;
    else if (drag_row_ >= first) drag_row_ = -1;
    dirty_content_size_ = true;
    dirty_window_ = true;
    dirty_missing_ = true;
    dirty_positions_ = true;
}

void table_control::rows_changed(int32_t first, int32_t count) {
    // The entries are emptied in place and filled from the source again, without sliding in, since
    // they are not marked fresh. Rows outside the window need nothing, because they are made when
    // they come into view.
    for (int32_t r = std::max(first, window_first_); r < first + count; ++r) {
        int32_t i = r - window_first_;
        if (i >= int32_t(live_rows_.size())) break;
        drop_live_row(live_rows_[size_t(i)]);
    }
    // Sources may tell of a changed row outside an update.
    if (update_depth_ == 0) make_missing_rows();
    else dirty_missing_ = true;
}

// ---- selection

void table_control::select_row(int32_t row, int32_t flags) {
    if (handler && !handler->is_selectable(row)) return;
    if (flags & select_clear) selection_.clear();
    const bool animate = !(flags & select_no_animation);
    // After select_clear the row is no longer contained, so this shortcut only takes a plain
    // repeat without clearing; the handler is not told, as nothing changed.
    if (selection_.contains(row) && !(flags & (select_remove | select_extend))) {
        if (flags & select_show) scroll_to_row(row, animate);
        return;
    }
    if (row >= 0 && row < source_->row_count()) {
        // There is nothing to extend from without an anchor, so only the clearing takes effect,
        // and the handler hears of an empty selection.
        if ((flags & select_extend) && anchor_ < 0) {
            refresh_selected_looks();
            if ((flags & select_clear) && handler) handler->selection_changed(-1);
            return;
        }
        int32_t from = row, to = row + 1;
        if (flags & select_extend) {
            // The range includes both ends and is stored half open: anchor 5 and row 2 give 2 to
            // 6.
            from = std::min(anchor_, row);
            to = std::max(anchor_, row) + 1;
        }
        if (flags & select_remove) {
            selection_.remove(from, to);
        } else {
            // The earlier extension is taken back first, so that a range can shrink. With anchor
            // 5, an old end of 9 and a new row 7, rows 5 to 9 are removed and 5 to 7 added.
            if ((flags & select_extend) && extension_end_ >= 0)
                selection_.remove(std::min(anchor_, extension_end_), std::max(anchor_, extension_end_) + 1);
            selection_.add(from, to);
        }
    }
    refresh_selected_looks();
    if (flags & select_extend) {
        extension_end_ = row;
    } else if (!(flags & select_keep_anchor)) {
        extension_end_ = -1;
        anchor_ = (flags & select_remove) ? -1 : row;
    }
    if (flags & select_show) scroll_to_row(row, animate);
    if (!(flags & select_quiet) && handler) handler->selection_changed(item_for_row(current_row()));
    // Comes after the handler, which may have changed the selection, so the row is looked up again
    // before it becomes the anchor.
    if ((flags & select_anchor) && selection_.contains(row)) anchor_ = row;
}

void table_control::clear_selection() {
    selection_.clear();
    anchor_ = extension_end_ = -1;
    refresh_selected_looks();
}

int32_t table_control::current_row() {
    int32_t row = -1;
    // The anchor goes first and the first selected row stands in for it; -1 means none, and an
    // empty source gives -1 too.
    if (anchor_ >= 0) row = anchor_;
    else if (!selection_.empty()) row = selection_.ranges().front().begin;
    return std::min(row, source_->row_count() - 1);
}

void table_control::scroll_to_row(int32_t row, bool animate) {
    // Without a height, or with a view lower than one row, the place to scroll to is not settled
    // yet; the row is then kept for the next layout.
    if (row_height_ > 0 && visible_.height() >= row_height_) {
        if (row < 0 || row >= source_->row_count()) return;
        if (scroller_)
            scroller_->show_rect({visible_.left, row * row_height_, visible_.right, (row + 1) * row_height_}, animate);
        return;
    }
    pending_scroll_row_ = row;
}

int32_t table_control::row_at(double y) {
    if (row_height_ <= 0 || y < 0) return -1;
    double r = y / row_height_;
    // Compared before the cast, so a point just below the last row is not taken for a row. At a
    // height of 20, 45 gives row 2.
    if (r >= source_->row_count()) return -1;
    return int32_t(r);
}

// ---- pointer and keys

void table_control::row_clicked(table_row* control, const px_event& event) {
    const px_button_payload& b = event.button;
    int32_t row = row_at(b.y - control::rect_in_window(this).top);
    // A click count of 0 marks a release, which the drag handler started by the press takes care
    // of.
    if (b.clicks == 0 || row < 0) return;
    const bool was_selected = is_selected(row);
    // A right press on a selected row leaves the selection as it is. A plain press clears and sets
    // the anchor, shift clears and extends from the anchor, and ctrl on a selected row removes
    // just that row.
    const bool clear_applies = b.button == px_button_right ? !was_selected : true;
    const bool shift = b.state & px_mod_shift, ctrl = b.state & px_mod_ctrl;
    const bool add = shift || !ctrl || !was_selected;
    int32_t flags = add ? 0 : select_remove;
    if (clear_applies && !ctrl) flags |= select_clear;
    if (shift) flags |= select_extend;
    else if (add) flags |= select_anchor;
    const int32_t item = item_for_row(row);
    if (!handler || handler->pre_select(item, event)) select_row(row, flags);
    // Unless the handler takes the event, each press starts a drag handler; no row moves until the
    // pointer has gone past the threshold, so a simple click passes through it too.
    if (!(handler && handler->row_event(item, event)))
        if (auto* w = dynamic_cast<window_impl*>(control::window_))
            w->start_drag(new table_row_drag_handler(this, row, control, {b.x, b.y}, b.button));
    // was_selected was read before select_row, so it takes a second single click on a row to move
    // the focus.
    if (b.button == px_button_left && b.clicks == 1 && was_selected && focus_on_click) control::focus(this);
}

bool table_control::on_key(const px_event& event) {
    if (event.type == px_event_button && event.button.clicks > 0 && event.button.button == px_button_left) {
        // Only the empty space below the last row ends here; presses on a row reach the table
        // through row_clicked.
        double y = event.button.y - control::rect_in_window(this).top;
        if (row_at(y) < 0) {
            if (focus_on_click) control::focus(this);
            return true;
        }
    }
    if (handler && handler->key_event(item_for_row(current_row()), event)) return true;
    return themed_control::on_key(event);
}

void table_control::add_commands(std::vector<command*>& commands) {
    themed_control::add_commands(commands);
    commands.push_back(new table_move_command(this));
    commands.push_back(new table_move_to_command(this));
}

void table_control::move_by_line(bool forward) {
    const int32_t n = source_->row_count();
    int32_t row = current_row();
    // With no current row the index is -1, so moving forward begins at row 0 and moving back has
    // nowhere to go. Rows that are not acceptable are skipped, and reaching either end leaves the
    // selection alone.
    if (row < 0 && !forward) return;
    do {
        row += forward ? 1 : -1;
        if (row < 0 || row >= n) return;
    } while (!acceptable(row));
    select_row(row, select_clear | select_no_animation | select_show | select_anchor);
}

void table_control::move_by_page(bool forward) {
    const int32_t n = source_->row_count();
    if (n <= 0 || row_height_ <= 0) return;
    // Whole rows only: a view of 110 with rows of 20 makes a page of 5, so row 3 leads to row 8,
    // limited to the rows there are.
    const int32_t page = int32_t(visible_.height() / row_height_);
    int32_t target = std::clamp(current_row() + (forward ? page : -page), 0, n - 1);
    int32_t steps = 0;
    while (!acceptable(target)) {
        if (++target >= n || ++steps > n) return;
    }
    // Scrolling by the same page keeps the new row at about the same height in the view;
    // select_row then brings it fully in if needed.
    if (scroller_) scroller_->scroll_by({0, (forward ? page : -page) * row_height_}, true);
    select_row(target, select_clear | select_show | select_anchor);
}

void table_control::move_to_first() {
    const int32_t n = source_->row_count();
    for (int32_t r = 0; r < n; ++r)
        if (acceptable(r)) return select_row(r, select_clear | select_show | select_anchor);
}

void table_control::move_to_last() {
    for (int32_t r = source_->row_count() - 1; r >= 0; --r)
        if (acceptable(r)) return select_row(r, select_clear | select_show | select_anchor);
}

// ---- row drag and drop

bool table_control::start_row_drag(int32_t row, table_row* control, vec2 grab_offset) {
    // One drag at a time, and the source may refuse. drop_row_ begins as the row itself, so the
    // others stay put until the pointer reaches a new place.
    if (drag_row_ >= 0 || !source_->can_drag(row, grab_offset)) return false;
    dragged_ = control;
    drag_row_ = row;
    drop_row_ = row;
    grab_offset_ = grab_offset;
    control::set_z_order(control, 1);
    return true;
}

void table_control::move_row_drag(double pointer_y) {
    if (drag_row_ < 0 || !dragged_ || row_height_ <= 0) return;
    rect f = dragged_->frame;
    control::set_frame(dragged_.get(),
                       {f.left, pointer_y - grab_offset_.y, f.right, pointer_y - grab_offset_.y + f.height()});
    // The middle of the dragged row picks the place, not the pointer: at a height of 20 a middle
    // of 70 means row 3. Above the table the result is -1, no drop; below the last row it is the
    // last row.
    double at = (pointer_y - grab_offset_.y + f.height() / 2) / row_height_;
    int32_t drop = at < 0 ? -1 : std::min(int32_t(at), source_->row_count() - 1);
    if (drop == drop_row_) return;
    drop_row_ = drop;
    // The other rows leave a gap where the dragged row would land.
    for (size_t i = 0; i < live_rows_.size(); ++i) {
        table_row* row = live_rows_[i].row.get();
        int32_t r = window_first_ + int32_t(i);
        if (!row || r == drag_row_) continue;
        // First the gap left by the dragged row is closed, then one is opened at the drop place.
        // Dragging row 2 to 4 puts row 3 at 2 and row 4 at 3, while row 5 goes to 4 and back to 5,
        // which leaves 4 free.
        int32_t place = r > drag_row_ ? r - 1 : r;
        if (drop >= 0 && (drag_row_ < drop ? r > drop : r >= drop)) ++place;
        slide_row_to(row, slot(place).top, 0.12);
    }
}

void table_control::slide_row_to(table_row* row, double y, double duration) {
    if (!animate_rows || !row_animations_enabled() || !control::window_) {
        control::remove_animation(row, "position.y");
        control::set_position(row, {row->frame.left, y});
        return;
    }
    // Being at y is not enough to do nothing: a running slide may just be passing through and has
    // to be given the new target.
    if (row->frame.top == y && !control::find_animation(row, "position.y")) return;
    slide(row, true, y, now_seconds(), duration);
}

void table_control::return_rows_to_slots() {
    for (size_t i = 0; i < live_rows_.size(); ++i)
        if (table_row* row = live_rows_[i].row.get()) slide_row_to(row, slot(window_first_ + int32_t(i)).top, 0.12);
}

void table_control::end_row_drag(bool drop) {
    if (drag_row_ < 0) return;
    const int32_t from = drag_row_, to = drop_row_;
    // The place of release is noted while the row is still held, and the drag state is cleared
    // before the source is called. Updates that move_row brings about then place this row like the
    // others, and a second end finds nothing to do.
    const double let_go = dragged_ ? dragged_->frame.top : slot(from).top;
    if (dragged_) control::set_z_order(dragged_.get(), 0);
    dragged_ = nullptr;
    drag_row_ = drop_row_ = -1;
    bool moved = false;
    if (drop && to >= 0 && to != from) {
        const bool was_selected = is_selected(from);
        moved = source_->move_row(from, to, parent_for_drop(to));
        // The move does not have to carry the selection along, so a row selected before is
        // selected again at its new index.
        if (moved && was_selected) select_row(to, select_clear | select_anchor | select_no_animation);
    }
    if (moved) {
        // The row now at the drop place lands from where it was let go.
        if (table_row* landed = live_row(to)) {
            control::remove_animation(landed, "position.y");
            control::set_position(landed, {landed->frame.left, let_go});
        }
    }
    // Also runs when nothing was moved, so a cancelled or refused drop slides the rows back and
    // closes the gap.
    return_rows_to_slots();
}

table_row_drag_handler::table_row_drag_handler(table_control* table, int32_t row, table_row* control, vec2 press_point,
                                               int32_t button)
    : table_(table), row_(row), control_(control), press_point_(press_point), button_(button) {}

// A handler destroyed in the middle of a drag still gives the row back; after a finished drag the
// flag is clear and cancel does nothing.
table_row_drag_handler::~table_row_drag_handler() { cancel(); }

void table_row_drag_handler::cancel() {
    if (!dragging_) return;
    dragging_ = false;
    table_->end_row_drag(false);
}

int32_t table_row_drag_handler::handle_event(const px_event& event) {
    if (!table_->window_) return over_pass_on;
    const double table_top = control::rect_in_window(table_.get()).top;
    if (event.type == px_event_move && button_ == px_button_left) {
        vec2 p{event.move.x, event.move.y};
        // The distance is measured from the press in a straight line: 2 across and 2 down is 2.83
        // and still a click, 3 across and 1 down is 3.16 and starts the drag.
        if (!dragging_ && std::hypot(p.x - press_point_.x, p.y - press_point_.y) >= drag_threshold) {
            rect r = control::rect_in_window(control_.get());
            // The offset is taken from the press point rather than the current one, so the row
            // keeps its place under the pointer when the drag starts. If the start is refused, the
            // flag stays false and the next move asks again.
            dragging_ = table_->start_row_drag(row_, control_.get(), {press_point_.x - r.left, press_point_.y - r.top});
        }
        if (dragging_) table_->move_row_drag(p.y - table_top);
        return goes_on;
    }
    if (event.type == px_event_button && event.button.clicks == 0 && event.button.button == button_) {
        if (dragging_) {
            dragging_ = false;
            table_->end_row_drag(true);
        } else if (table_->row_at(event.button.y - table_top) == row_ && table_->live_row(row_) == control_.get()) {
            // A release without a drag is reported only if the pointer is still over the pressed
            // row and the same control still shows it, since rows may have shifted or been remade
            // since the press.
            if (table_->handler) table_->handler->row_event(table_->item_for_row(row_), event);
        }
        return over;
    }
    if (event.type == px_event_key) {
        if (event.key.pressed && event.key.key_code == px_key_escape) {
            cancel();
            return over;
        }
        return goes_on;
    }
    return not_used;
}
