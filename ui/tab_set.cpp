/*
 * Keeps a row of overlapping tabs in step with a table source, places them through strip_ and
 * animates the changes. Row notices edit tabs_ inside a begin_update and end_update batch; when
 * the outermost batch ends, missing tabs are made, then tabs are placed, then the new width is
 * reported and the selection scrolled into view. During a drag source_ is a preview in front of
 * owner_source_, and end_preview puts the owner back before a dropped row is accepted, so that its
 * notices reach this control directly. Slots from strip_ start at 0, and the tab rectangles add
 * the content margin.
 */
#include "ui/tab_set.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/clock.h"
#include "px/event.h"
#include "px/platform.h"
#include "ui/drag_operation.h"
#include "ui/drag_source_table.h"
#include "ui/tab_control.h"
#include "ui/window_impl.h"

namespace {

constexpr double move_seconds = 0.2;
constexpr double remove_seconds = 0.15;
// Both are counted from the start of the batch: a new tab waits until 0.2 s while its neighbours
// make room, then slides in until 0.35 s.
constexpr double enter_hold_seconds = 0.2, enter_seconds = 0.35;

// Maps 0 to 1 onto itself with a slow start and end: 0.25 becomes 0.0625 * 2.5 = 0.156.
double smoothstep(double e) { return e * e * (3 - 2 * e); }

// The value of key frames at a time: the first before they start, the last after they end.
double keyed_value(const std::vector<std::pair<double, double>>& keys, double now, bool smooth, bool& finished) {
    // Needs at least one key, which the step methods check first. At or past the last key the
    // exact end value is returned, so no rounding error remains in the final frame.
    finished = now >= keys.back().first;
    if (finished) return keys.back().second;
    if (now < keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& [t0, v0] = keys[i - 1];
        const auto& [t1, v1] = keys[i];
        if (now > t1) continue;
        // Two keys at the same time would divide by zero, so the later one applies at once.
        double e = t1 > t0 ? (now - t0) / (t1 - t0) : 1.0;
        if (smooth) e = smoothstep(e);
        return (1 - e) * v0 + e * v1;
    }
    return keys.back().second;
}

bool differs(double a, double b) { return std::fabs(a - b) > 1e-10; }

}  // namespace

// ---- animations

size_animation::size_animation(control* c, int32_t axis, int32_t interpolation,
                               std::vector<std::pair<double, double>> keys)
    : control_(c), axis_(axis), interpolation_(interpolation), keys_(std::move(keys)) {}

const char* size_animation::property_name() const { return axis_ == 0 ? "size.width" : "size.height"; }

bool size_animation::step(double now) {
    if (keys_.empty()) return false;
    // Before its first key the animation leaves the frame alone, whereas position_animation
    // already applies its first value.
    if (now < keys_.front().first) return true;
    bool finished = false;
    const double v = keyed_value(keys_, now, interpolation_ == 1, finished);
    // Starts from the current frame and changes one edge, so a position animation can run on the
    // same control at the same time.
    rect r = control_->frame;
    if (axis_ == 0) r.right = r.left + v;
    else r.bottom = r.top + v;
    control::set_frame(control_, r);
    return !finished;
}

position_animation::position_animation(control* c, int32_t axis, std::vector<std::pair<double, double>> keys)
    : control_(c), axis_(axis), keys_(std::move(keys)) {}

const char* position_animation::property_name() const { return axis_ == 0 ? "position.x" : "position.y"; }

bool position_animation::step(double now) {
    if (keys_.empty()) return false;
    bool finished = false;
    const double v = keyed_value(keys_, now, true, finished);
    // The other coordinate is read afresh at each step, so movements along x and y can overlap
    // without undoing each other.
    vec2 p{control_->frame.left, control_->frame.top};
    if (axis_ == 0) p.x = v;
    else p.y = v;
    control::set_position(control_, p);
    return !finished;
}

bool removal_animation::step(double now) {
    if (now < time_) return true;
    // The parent's reference may be the last one, and the control is still in use during the
    // removal.
    SP<control> hold(control_);
    if (control_->parent) control::remove_child(control_->parent, control_);
    return false;
}

// ---- tabset_control

tabset_control::tabset_control(tabset_control_handler* handler, const SP<table_data_source>& source,
                               bool populate_later)
    : handler_(handler), source_(source), owner_source_(source) {
    // These are the defaults of the properties below, scaled to pixels here because the setters
    // don't run for them.
    tab_width_ = px_scale_round(180);
    tab_min_width_ = px_scale_round(48);
    tab_height_ = px_scale_round(35);
    strip_.set_tab_width(int32_t(tab_width_));
    strip_.set_tab_min_width(int32_t(tab_min_width_));
    strip_.set_overlap(px_scale_round(17));
    if (!source_) return;
    source_->set_subscriber(this);
    // Existing rows come in as one batch without animation. With populate_later the rows wait
    // until the source reports them.
    if (!populate_later && source_->row_count() > 0) {
        begin_update();
        rows_inserted(0, source_->row_count(), false);
        end_update();
    }
}

tabset_control::~tabset_control() {
    // The preview goes first, because it stands between this control and the owner's source; after
    // that the owner must not keep a pointer to this control.
    preview_ = nullptr;
    if (owner_source_) owner_source_->set_subscriber(nullptr);
    for (entry& e : tabs_)
        if (e.tab) e.tab->forget_tab_set();
    // Tabs that are sliding out have left tabs_ but are still children, so the children are gone
    // through as well. Someone else may hold such a tab longer than this control lives.
    for (control* c = first_child; c; c = c->next_sibling)
        if (auto* t = dynamic_cast<tab_control*>(c)) t->forget_tab_set();
}

const property_class& tabset_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_property<tabset_control, double, double>(m, "tab_width", &tabset_control::tab_width,
                                                     &tabset_control::set_tab_width, 180.0);
        add_property<tabset_control, double, double>(m, "tab_min_width", &tabset_control::tab_min_width,
                                                     &tabset_control::set_tab_min_width, 48.0);
        add_property<tabset_control, double, double>(m, "tab_height", &tabset_control::tab_height,
                                                     &tabset_control::set_tab_height, 35.0);
        add_property<tabset_control, double, double>(m, "tab_overlap", &tabset_control::tab_overlap,
                                                     &tabset_control::set_tab_overlap, 17.0);
        add_property<tabset_control, bool, bool>(m, "mouse_wheel_switch", &tabset_control::mouse_wheel_switch,
                                                 &tabset_control::set_mouse_wheel_switch, false);
        ::property_class::init(c, "tabset_control", m, &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& tabset_control::property_class() const { return class_properties(); }

void tabset_control::set_tab_width(double width) {
    const double v = px_scale_round(width);
    if (v == tab_width_) return;
    tab_width_ = v;
    strip_.set_tab_width(int32_t(v));
    layout_needed_ = true;
    set_needs_layout(this);
    if (parent) parent->child_size_hints_changed(this);
}

void tabset_control::set_tab_min_width(double width) {
    const double v = px_scale_round(width);
    if (v == tab_min_width_) return;
    tab_min_width_ = v;
    strip_.set_tab_min_width(int32_t(v));
    inputs_dirty_ = true;
    if (parent) parent->child_size_hints_changed(this);
}

void tabset_control::set_tab_height(double height) {
    const double v = px_scale_round(height);
    if (v == tab_height_) return;
    tab_height_ = v;
    // Height has no part in the strip's slots, so the frames can be set at once without a new
    // placement.
    for (int32_t i = 0; i < tab_count(); ++i)
        if (tab_control* t = tabs_[size_t(i)].tab.get()) set_frame(t, tab_rect(i));
    if (parent) parent->child_size_hints_changed(this);
}

void tabset_control::set_tab_overlap(double overlap) {
    const double v = px_scale_round(overlap);
    if (v == strip_.overlap()) return;
    strip_.set_overlap(v);
    layout_needed_ = true;
    set_needs_layout(this);
    if (parent) parent->child_size_hints_changed(this);
}

::size_hints tabset_control::size_hints() {
    ::size_hints h;
    const rect m = content_margin();
    // The width may be asked for before any layout has run, so stale inputs are rebuilt here
    // instead of waiting for one.
    if (inputs_dirty_ || strip_.count() != tab_count()) rebuild_layout_inputs();
    h.preferred = {strip_.total_width(), m.top + tab_height_ + m.bottom};
    return h;
}

double tabset_control::strip_width() const {
    const rect m = content_margin();
    return frame.width() - m.left - m.right;
}

void tabset_control::layout() {
    themed_control::layout();
    // Placing tabs is otherwise done when an update ends or the viewport moves; a pass here
    // would stop the animations those started.
    if (!layout_needed_ || update_depth_ > 0) return;
    // Cleared before the work, so that a request made while the tabs are being placed survives for
    // the next pass.
    layout_needed_ = false;
    rebuild_layout_inputs();
    place_tabs(false);
}

void tabset_control::child_size_hints_changed(control*) {
    // A tab's preferred width feeds the strip, so the cached inputs are stale as well as the
    // placement.
    inputs_dirty_ = true;
    layout_needed_ = true;
    set_needs_layout(this);
    if (parent) parent->child_size_hints_changed(this);
}

vec2 tabset_control::line_size() { return {px_scale_round(15), 0}; }

void tabset_control::set_scroller(scroller* s) {
    scroller_ = s;
    if (s) {
        if (parent) parent->child_size_hints_changed(this);
        return;
    }
    constexpr double big = std::numeric_limits<double>::max();
    // An inverted rectangle stands for no viewport: its width is negative, so viewport_changed
    // clears the strip's visible range and the tabs are no longer stacked at the edges.
    const rect none{big, big, -big, -big};
    viewport_changed(none, none);
}

void tabset_control::viewport_changed(const rect& visible, const rect& target_visible) {
    // Stored ahead of the early return, because the target of a scroll can change while the
    // visible part stays the same.
    target_visible_ = target_visible;
    if (visible.nearly_equal(visible_)) return;
    visible_ = visible;
    // The strip's x offsets start at the content margin, so the visible range is given in the
    // strip's own coordinates: tabs then stay inside the margins of the visible part.
    const rect m = content_margin();
    if (visible.right - visible.left > 0) strip_.set_visible_range(visible.left, visible.right - m.left - m.right);
    else strip_.set_visible_range(0, 0);
    rebuild_layout_inputs();
    place_tabs(false);
    // Overflowing the range (or no longer) changes the width the strip needs.
    if (!(preview_ && drag_source_index_ >= 0)) report_width(false);
    reveal_selected();
}

void tabset_control::scroll_strip_by(double dx) {
    if (scroller_) scroller_->scroll_by({dx, 0}, true);
}

void tabset_control::show_tab(int32_t index) {
    // Nothing to scroll while the whole strip fits the viewport.
    if (!scroller_ || index < 0 || index >= tab_count() || !(strip_.total_width() > visible_.width())) return;
    scroller_->show_rect(reveal_rect(index), true);
}

tab_control* tabset_control::tab(int32_t index) const {
    if (index < 0 || index >= tab_count()) return nullptr;
    return tabs_[size_t(index)].tab.get();
}

int32_t tabset_control::index_of(const tab_control* tab) const {
    if (!tab) return -1;
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].tab.get() == tab) return int32_t(i);
    return -1;
}

rect tabset_control::natural_tab_rect(int32_t index) {
    if (inputs_dirty_ || strip_.count() != tab_count()) rebuild_layout_inputs();
    if (index < 0 || index >= strip_.count()) return {};
    // The natural slot is the tab's place in the full strip, before tabs are stacked at the edges
    // of the visible range; tab_rect gives the place it is drawn at.
    const tab_slot s = strip_.natural_slot(index);
    const rect m = content_margin();
    return {m.left + s.x, m.top, m.left + s.x + s.width, m.top + tab_height_};
}

rect tabset_control::reveal_rect(int32_t index) {
    rect r = natural_tab_rect(index);
    if (r.width() <= 0) return r;
    // Widened by the room the stacks need, so that a tab scrolled to the edge isn't left
    // underneath them.
    r.left -= strip_.clearance_before(index);
    r.right += strip_.clearance_after(index);
    return r;
}

void tabset_control::reveal_selected() {
    // show_rect can come back here through viewport_changed, and revealing_ stops that recursion.
    // reveal_index_ remains set until the tab is really in view, so later viewport changes try
    // again.
    if (reveal_index_ < 0 || revealing_ || moving_out_ || !scroller_) return;
    // The selection has moved on or its row has gone, so the request is dropped.
    if (reveal_index_ >= tab_count() || reveal_index_ != selected_) {
        reveal_index_ = -1;
        return;
    }
    if (!(visible_.width() > 0)) return;  // no viewport yet
    const rect r = reveal_rect(reveal_index_);
    auto shown = [&] {
        // A tab wider than the viewport can never fit, so for it only the left edge has to be in
        // view. The half pixel allows for rounding in the scroll position.
        return !strip_.has_visible_range() || strip_.natural_width() <= visible_.width() + 1e-9 ||
               (r.left >= visible_.left - 0.5 && (r.right <= visible_.right + 0.5 || r.width() > visible_.width()));
    };
    if (!shown()) {
        revealing_ = true;
        scroller_->show_rect(r, true);
        revealing_ = false;
    } else if (const double end = strip_.total_width(), w = target_visible_.width();
               w > 0 && target_visible_.left > 0.5 && target_visible_.right > end + 0.5) {
        // The scroll toward the tab was aimed for a narrower viewport (a window that grew to its
        // restored size while it ran) and would end past the strip's end, beside empty strip:
        // the strip's end stays at the viewport's, with as many tabs before the tab as fit.
        revealing_ = true;
        // With the strip ending at 1000 and a viewport of 400 aimed at 700 to 1100, this asks for
        // 600 to 1000.
        scroller_->show_rect({std::max(0.0, end - w), r.top, end, r.bottom}, true);
        revealing_ = false;
    }
    // Shown where the strip (the scroll area's content, as wide as the area lets it be now)
    // reaches: a place beyond it would be taken back as the area lays out.
    if (shown() && visible_.right <= frame.width() + 0.5) reveal_index_ = -1;
}

rect tabset_control::tab_rect(int32_t index) {
    if (inputs_dirty_ || strip_.count() != tab_count()) rebuild_layout_inputs();
    const tab_slot* s = strip_.slot(index);
    if (!s) return {};
    const rect m = content_margin();
    return {m.left + s->x, m.top, m.left + s->x + s->width, m.top + tab_height_};
}

void tabset_control::rebuild_layout_inputs() {
    inputs_dirty_ = false;
    std::vector<int32_t> widths, trims;
    widths.reserve(tabs_.size());
    for (const entry& e : tabs_) {
        double preferred = e.tab ? e.tab->size_hints().preferred.x : 0;
        // Whole pixels and never below the minimum: with a minimum of 48, a preferred width of
        // 122.7 gives 122 and one of 30 gives 48. A row whose tab isn't made yet also counts with
        // the minimum, so the widths always match the rows in number.
        widths.push_back(int32_t(std::max(tab_min_width_, std::trunc(preferred))));
        if (e.tab) trims.push_back(int32_t(e.tab->max_margin_trim()));
    }
    strip_.set_widths(widths);
    // Trims are given only when every row has a tab, as a shorter list would no longer line up
    // with the widths. During a preview none are used.
    if (!preview_ && trims.size() == tabs_.size()) strip_.set_margin_trims(trims);
    else strip_.set_margin_trims({});
    strip_.set_fallback_width(std::max(0.0, strip_width()));
}

int32_t tabset_control::z_order_of(int32_t index) {
    const tab_slot* s = strip_.slot(index);
    if (!s) return index;
    // Lower numbers lie in front, as tab_cover reads them. The selected tab comes forward unless
    // it is part of a stack, where it keeps the order of its slot.
    if (index == selected_ && !s->stacked) return -1;
    return s->z_order;
}

void tabset_control::renumber_tabs() {
    for (size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i].tab) tabs_[i].tab->index_hint = int32_t(i);
}

void tabset_control::place_tabs(bool animate) {
    for (int32_t i = 0; i < tab_count(); ++i) {
        tab_control* t = tabs_[size_t(i)].tab.get();
        if (!t) continue;
        const rect target = tab_rect(i);
        const tab_slot* s = strip_.slot(i);
        set_z_order(t, z_order_of(i));
        // The selected tab stays visible even where its slot is hidden, and so does a tab that has
        // no slot.
        set_visible(t, i == selected_ || !s || s->visible);
        if (i == selected_) add_theme_attributes(t, attribute_selected, animate);
        else remove_theme_attributes(t, attribute_selected, animate);
        const bool placed = t->frame.left != -1;
        if (animate && placed) {
            auto* px = dynamic_cast<position_animation*>(find_animation(t, "position.x"));
            auto* sw = dynamic_cast<size_animation*>(find_animation(t, "size.width"));
            // Compared with where a running animation will end, not with where the tab is now. A
            // placement that changes nothing for this tab therefore leaves its animation running
            // instead of starting it anew.
            const double left_end = px ? px->end_value() : t->frame.left;
            const double width_end = sw ? sw->end_value() : t->frame.width();
            if (differs(left_end, target.left)) {
                // A tab still sliding in vertically is put at its final height before it moves
                // sideways.
                if (auto* py = dynamic_cast<position_animation*>(find_animation(t, "position.y"))) {
                    set_position(t, {t->frame.left, py->end_value()});
                    remove_animation(t, "position.y");
                }
                add_animation(
                    t, new position_animation(
                           t, 0, {{animation_start_, t->frame.left}, {animation_start_ + move_seconds, target.left}}));
            }
            if (differs(width_end, target.width()))
                add_animation(t, new size_animation(t, 0, 1,
                                                    {{animation_start_, t->frame.width()},
                                                     {animation_start_ + move_seconds, target.width()}}));
            continue;
        }
        if (differs(t->frame.left, target.left) || differs(t->frame.width(), target.width()) ||
            differs(t->frame.top, target.top) || differs(t->frame.bottom, target.bottom)) {
            // A running animation would overwrite the new frame at its next step, so it is removed
            // before the frame is set.
            remove_animation(t, "position.x");
            remove_animation(t, "size.width");
            set_frame(t, target);
        }
    }
}

void tabset_control::make_missing_tabs() {
    // Cleared first, so that a change reported while rows are being made asks for another pass.
    tabs_to_make_ = false;
    const rect m = content_margin();
    for (int32_t i = 0; i < tab_count(); ++i) {
        entry& e = tabs_[size_t(i)];
        // Only rows without a tab are made, so existing tabs keep their state when rows are
        // inserted around them.
        if (e.tab) continue;
        SP<control> content = source_ ? source_->make_row(i) : nullptr;
        SP<tab_control> t = make_tab(content.get());
        if (!t) continue;
        e.tab = t;
        t->index_hint = i;
        // A left of -1 marks a tab never placed: its first placement is not animated.
        set_frame(t.get(), {-1, m.top, -1, m.top + tab_height_});
        // While something is dragged over the strip, the tab made at the drop position becomes the
        // selected one; nobody is notified.
        if (i == drop_index_) selected_ = i;
        if (e.animate_in && animating()) {
            const double height = frame.height();
            // The first two keys hold the same value, which keeps the tab one strip height below
            // its place during the wait.
            add_animation(t.get(), new position_animation(t.get(), 1,
                                                          {{animation_start_, m.top + height},
                                                           {animation_start_ + enter_hold_seconds, m.top + height},
                                                           {animation_start_ + enter_seconds, m.top}}));
        }
        e.animate_in = false;
        add_child(this, t.get());
    }
    inputs_dirty_ = true;
}

SP<tab_control> tabset_control::make_tab(control* content) { return SP<tab_control>(new tab_control(this, content)); }

void tabset_control::begin_update() {
    // Only the outermost call takes the time, so all animations of a batch share one start and
    // move together.
    if (update_depth_++ > 0) return;
    animation_start_ = now_seconds();
    animate_ = false;
}

void tabset_control::end_update() {
    // A call without a matching begin_update is ignored, and inner calls only count down.
    if (update_depth_ <= 0 || --update_depth_ > 0) return;
    // Tabs are made before placement because their preferred widths decide the slots.
    if (tabs_to_make_) make_missing_tabs();
    if (layout_needed_) {
        layout_needed_ = false;
        rebuild_layout_inputs();
        place_tabs(animate_ && animating());
    }
    if (preview_ && drag_source_index_ >= 0) return;  // a tab is being dragged
    report_width(animating());
    reveal_selected();
}

void tabset_control::report_width(bool animate) {
    const double total = strip_.total_width();
    // shown_width_ is the width last reported, so a batch that leaves the total unchanged doesn't
    // disturb the parent.
    if (!differs(total, shown_width_)) return;
    const double old = shown_width_;
    shown_width_ = total;
    // With a scroller the content's size grows along with the tabs, using the same start and
    // duration as their movement; otherwise the parent lays out again at once.
    if (animate && scroller_) {
        const double h = size_hints().preferred.y;
        scroller_->animate_target_size({{animation_start_, {old, h}}, {animation_start_ + move_seconds, {total, h}}});
    } else if (parent) {
        parent->child_size_hints_changed(this);
    }
}

void tabset_control::rows_inserted(int32_t first, int32_t count, bool animate) {
    if (count <= 0) return;
    // Sources may tell of a change outside an update (the sheet list's adds do): it is a batch
    // of its own, so that its tabs are made and placed now rather than at some later batch.
    if (update_depth_ == 0) {
        begin_update();
        rows_inserted(first, count, animate);
        end_update();
        return;
    }
    // A position outside the rows is moved to the nearest end.
    first = std::clamp(first, 0, tab_count());
    std::vector<entry> fresh(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        fresh[size_t(k)].row = first + k;
        fresh[size_t(k)].animate_in = animate;
    }
    tabs_.insert(tabs_.begin() + first, fresh.begin(), fresh.end());
    for (size_t i = 0; i < tabs_.size(); ++i) tabs_[i].row = int32_t(i);
    // The selection follows its row: with row 2 selected, inserting 3 rows at 1 makes it 5. The
    // listener isn't told, as the same tab is still selected.
    if (selected_ >= first) selected_ += count;
    renumber_tabs();
    tabs_to_make_ = layout_needed_ = inputs_dirty_ = true;
    // The last change in a batch decides whether the whole placement is animated.
    animate_ = animate;
    set_needs_layout(this);
}

void tabset_control::take_out(const SP<tab_control>& tab, bool animate) {
    if (!tab) return;
    tab->index_hint = -1;
    // A tab that slides out stays a child until removal_animation takes it away, although it has
    // already left tabs_ and index_of no longer finds it.
    if (!animate || !animating()) {
        if (tab->parent == this) remove_child(this, tab.get());
        return;
    }
    // Its sideways movement stops, so that it drops straight down from where it is.
    remove_animation(tab.get(), "position.x");
    const double top = tab->frame.top;
    add_animation(tab.get(), new position_animation(
                                 tab.get(), 1,
                                 {{animation_start_, top}, {animation_start_ + remove_seconds, top + frame.height()}}));
    add_animation(tab.get(), new removal_animation(tab.get(), animation_start_ + remove_seconds));
}

void tabset_control::rows_removed(int32_t first, int32_t count, bool animate) {
    first = std::max(first, 0);
    count = std::min(count, tab_count() - first);
    if (count <= 0) return;
    if (update_depth_ == 0) {
        begin_update();
        rows_removed(first, count, animate);
        end_update();
        return;
    }
    for (int32_t i = first; i < first + count; ++i) {
        SP<tab_control> t = tabs_[size_t(i)].tab;
        // The selected tab never slides out.
        take_out(t, animate && i != selected_);
    }
    tabs_.erase(tabs_.begin() + first, tabs_.begin() + first + count);
    for (size_t i = 0; i < tabs_.size(); ++i) tabs_[i].row = int32_t(i);
    // A selection behind the removed rows moves up, one among them is lost. Removing 2 rows at 1
    // turns a selection of 5 into 3 and one of 2 into -1, without a call to the listener.
    if (selected_ >= first + count) selected_ -= count;
    else if (selected_ >= first) selected_ = -1;
    renumber_tabs();
    layout_needed_ = inputs_dirty_ = true;
    animate_ = animate;
    set_needs_layout(this);
}

void tabset_control::rows_changed(int32_t first, int32_t count) {
    // A changed row's tab is made again; outside an update nothing else would make it.
    if (update_depth_ == 0) {
        begin_update();
        rows_changed(first, count);
        end_update();
        return;
    }
    for (int32_t i = std::max(first, 0); i < std::min(first + count, tab_count()); ++i) {
        // Moving the tab out leaves the entry empty, which is what make_missing_tabs looks for at
        // the end of the batch. The entry itself stays, so row numbers and the selection don't
        // change.
        SP<tab_control> t = std::move(tabs_[size_t(i)].tab);
        take_out(t, false);
        tabs_to_make_ = true;
    }
    layout_needed_ = inputs_dirty_ = true;
    set_needs_layout(this);
}

void tabset_control::select(int32_t index, int32_t flags) {
    // The listener called at the end may release this control.
    SP<control> hold(this);
    const int32_t count = tab_count();
    // What an earlier selection asked to show gives way to this one.
    reveal_index_ = -1;
    if (!moving_out_ && scroller_ && index >= 0 && index < count) {
        // A tab stacked at an edge is only partly shown: its place in the whole strip is shown,
        // clear of the stacks.
        show_tab(index);
        reveal_index_ = index;
    }
    // The scrolling above happens even for the tab already selected, so selecting it again brings
    // it back into view.
    if (index == selected_ && !(listener_ && (flags & select_renotify))) return;
    const int32_t old = selected_;
    // An index out of range clears the selection. It is set before the old tab is restacked,
    // because z_order_of looks at selected_ and would otherwise still bring the old tab forward.
    selected_ = index >= 0 && index < count ? index : -1;
    if (tab_control* t = tab(old)) {
        remove_theme_attributes(t, attribute_selected, true);
        set_z_order(t, z_order_of(old));
    }
    if (tab_control* t = tab(selected_)) {
        add_theme_attributes(t, attribute_selected, true);
        set_z_order(t, z_order_of(selected_));
        set_visible(t, true);
    }
    if (listener_ && !(flags & select_quietly)) listener_->selection_changed(this, selected_);
}

void tabset_control::select_tab(tab_control* tab, int32_t flags) {
    const int32_t i = index_of(tab);
    if (i >= 0) select(i, flags);
}

void tabset_control::close_tab(tab_control* tab) {
    const int32_t i = index_of(tab);
    // Only asks: the tab stays until the source reports its row as removed.
    if (i >= 0 && handler_) handler_->close_tab(this, i);
}

void tabset_control::show_tab_context_menu(tab_control* tab, vec2 point) {
    const int32_t i = index_of(tab);
    if (i >= 0 && listener_) listener_->context_menu(point, i);
}

void tabset_control::tab_cover(const tab_control* tab, double& left, double& right) const {
    left = right = 0;
    const int32_t i = index_of(tab);
    if (i < 0) return;
    const rect& me = tab->frame;
    // Counts a neighbour only at the same height, so a tab sliding in or out vertically causes no
    // fading.
    auto above = [&](const tab_control* n) {
        return n && n->parent == this && !differs(n->frame.top, me.top) && n->frame.left < me.right &&
               n->frame.right > me.left && n->z_order < tab->z_order;
    };
    const double o = strip_.overlap();
    // The normal overlap isn't a cover: with an overlap of 17, a neighbour that ends at 190 over a
    // tab that starts at 160 covers 30 - 17 = 13.
    if (const tab_control* l = this->tab(i - 1); above(l)) left = std::max(0.0, l->frame.right - me.left - o);
    if (const tab_control* r = this->tab(i + 1); above(r)) right = std::max(0.0, me.right - r->frame.left - o);
}

bool tabset_control::on_key(const px_event& event) {
    if (event.type == px_event_scroll) {
        const int32_t count = source_ ? source_->row_count() : 0;
        if (!mouse_wheel_switch_ || count < 1) return false;
        // Horizontal notches are used only when there is no whole vertical one.
        int32_t steps = int32_t(event.scroll.notches_y);
        if (steps == 0) steps = int32_t(event.scroll.notches_x);
        // Wraps with a non-negative modulo, also from no selection (-1).
        const int64_t target = ((int64_t(selected_) + steps) % count + count) % count;
        select(int32_t(target), 0);
        return true;
    }
    if (event.type == px_event_button && event.button.button == px_button_left && event.button.clicks == 2) {
        if (listener_) listener_->double_clicked(this);
        return false;
    }
    return false;
}

// ---- drags of tabs

void tabset_control::start_tab_drag(tab_control* tab, vec2 point, vec2 offset) {
    SP<control> hold(this);
    // The tab is taken out of the strip below, yet its picture and its state are needed until the
    // drag has started.
    SP<tab_control> held(tab);
    auto* w = dynamic_cast<window_impl*>(window_);
    const int32_t row = index_of(tab);
    // A preview means that a drag is already under way, so repeated calls from the tab's drag
    // handler end here.
    if (row < 0 || !w || !factory || !source_ || preview_) return;
    SP<drag_data> data = source_->make_drag_data(row);
    if (!data) return;
    preview_ = new drag_data_source(owner_source_, row);
    preview_->set_subscriber(this);
    source_ = preview_;
    drag_source_index_ = row;
    // Taken before the tab leaves the strip; update_drop_index compares edges with this size.
    dragged_size_ = {tab->frame.width(), tab->frame.height()};
    begin_update();
    // The preview hides the dragged row, so its tab has to go too for tabs_ to match the rows of
    // source_.
    rows_removed(row, 1, false);
    end_update();
    tab->painting_snapshot = true;
    start_drag_operation(w, tab, factory, this, data.get(), point, offset);
    tab->painting_snapshot = false;
    if (preview_ && preview_->insertion_row() >= 0) update_drop_index();
}

void tabset_control::end_preview() {
    if (!preview_) return;
    // Moved out of the member first, so that preview_ is already null when the batch below ends
    // and the strip's width is reported again.
    SP<drag_data_source> preview = std::move(preview_);
    // The item shown at the drop position goes first, so that the tabs mirror the owner's rows.
    if (const int32_t shown = preview->insertion_row(); shown >= 0 && shown < tab_count()) {
        begin_update();
        rows_removed(shown, 1, false);
        end_update();
    }
    preview->set_subscriber(nullptr);
    preview = nullptr;  // lets go of the owner's source's subscription
    source_ = owner_source_;
    // The notices came through the preview until now; from here on they come straight from the
    // owner.
    if (source_) source_->set_subscriber(this);
    accepted_ = nullptr;
}

void tabset_control::dragged_away() {
    // Read before end_preview lets the preview go. Without a preview the row noted at the start of
    // the drag is used.
    const int32_t hidden = preview_ ? preview_->hidden_row() : drag_source_index_;
    // Keeps select and reveal_selected from scrolling while the owner removes the row.
    moving_out_ = true;
    if (owner_source_) {
        // The dragged row's tab left tabs_ when the drag began. A notice about its removal would
        // take out the tab that now stands at that index, so the owner has no subscriber during
        // the call.
        owner_source_->set_subscriber(nullptr);
        if (hidden >= 0) owner_source_->drag_moved_out(hidden);
        owner_source_->set_subscriber(preview_ ? static_cast<table_data_source::subscriber*>(preview_.get()) : this);
    }
    moving_out_ = false;
    end_preview();
    drag_source_index_ = -1;
}

void tabset_control::drag_cancelled() {
    const int32_t hidden = preview_ ? preview_->hidden_row() : drag_source_index_;
    end_preview();
    drag_source_index_ = -1;
    if (hidden < 0) return;
    begin_update();
    // The row never left the owner, so its tab is only put back where it was and selected again.
    rows_inserted(hidden, 1, false);
    end_update();
    select(hidden, 0);
}

void tabset_control::drag_dropped_outside(vec2 point, drag_data* data) {
    SP<drag_data> hold(data);
    // With nobody to take the item, a drop outside counts as a cancelled drag and the tab returns.
    if (!listener_) {
        drag_cancelled();
        return;
    }
    dragged_away();
    if (listener_) listener_->drop_outside(point, data);
}

void tabset_control::show_item_at(int32_t index) {
    if (!preview_) return;
    // A fresh stand-in each time: the previous one may still sit in a tab sliding out.
    preview_->set_placeholder(SP<control>(new control));
    preview_->set_insertion_row(index);
}

bool tabset_control::drag_enter(vec2 point, drag_data* data, vec2 grab_offset) {
    if (!owner_source_) return false;
    SP<drag_data> accepted = owner_source_->drop_data_for(data);
    if (!accepted) return false;
    const rect r = rect_in_window(this);
    drag_grab_offset_ = grab_offset;
    dragged_position_ = {point.x - r.left - grab_offset.x, point.y - r.top - grab_offset.y};
    // For a tab from elsewhere the size isn't known, so the strip's own tab size is assumed.
    if (drag_source_index_ < 0) dragged_size_ = {tab_width_, tab_height_};
    accepted_ = accepted;
    // Cleared quietly, because the tab at the drop position is shown as selected while the drag
    // lasts.
    select(-1, select_quietly);
    // A drag that began in this strip already has its preview, with the dragged row hidden, and
    // goes on using it.
    if (!preview_) {
        preview_ = new drag_data_source(owner_source_, -1);
        preview_->set_subscriber(this);
        source_ = preview_;
    }
    // Set before the item is shown, because make_missing_tabs compares it with the row it is
    // making.
    drop_index_ = 0;
    show_item_at(0);
    return true;
}

bool tabset_control::drag_move(vec2 point, drag_data*) {
    if (!preview_) return false;
    const rect r = rect_in_window(this);
    dragged_position_ = {point.x - r.left - drag_grab_offset_.x, point.y - r.top - drag_grab_offset_.y};
    update_drop_index();
    return true;
}

void tabset_control::update_drop_index() {
    const double x = dragged_position_.x, w = dragged_size_.x;
    const double centre = x + w / 2;
    const double visible_centre =
        visible_.right - visible_.left > 0 ? (visible_.left + visible_.right) / 2 : frame.width() / 2;
    // In the right half right edges are compared, in the left half left edges, so the tab drops
    // where its leading edge toward that side lines up.
    const bool right_side = centre > visible_centre;
    int32_t best = -1;
    double best_distance = 0;
    for (int32_t i = 0; i < tab_count(); ++i) {
        rect t = tab_rect(i);
        // A tab wider than the dragged one counts only with a part of the dragged width: the left
        // part before the current drop position, the right part from there on. Otherwise the
        // result could jump back and forth between two positions.
        if (drop_index_ >= 0 && w < t.width()) {
            if (i < drop_index_) t.right = t.left + w;
            else t.left = t.right - w;
        }
        const double distance = right_side ? std::fabs((x + w) - t.right) : std::fabs(x - t.left);
        // Once distances grow again by more than 10, the remaining tabs are further away. With
        // tabs at 0, 100 and 200 and the dragged left edge at 130, the distances are 130, 30 and
        // 70, so the search stops at the third and picks index 1.
        if (best >= 0 && distance > best_distance + 10) break;
        if (best < 0 || distance <= best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    drop_index_ = best;
    show_item_at(drop_index_);
}

bool tabset_control::drag_leave(vec2, drag_data*) {
    if (preview_) show_item_at(-1);
    drop_index_ = -1;
    // A foreign item takes its preview along. For one of the strip's own tabs the preview stays,
    // as the row must remain hidden until the drag ends.
    if (drag_source_index_ < 0) end_preview();
    return true;
}

bool tabset_control::drop(drag_operation* operation) {
    SP<control> hold(this);
    SP<drag_data> item = accepted_ ? accepted_ : (operation ? operation->data : nullptr);
    const int32_t at = drop_index_;
    end_preview();
    if (owner_source_ && item && at >= 0) owner_source_->accept_drop(at, item.get());
    // Reset only after accept_drop, so that a row inserted at the drop position during that call
    // becomes the selected tab.
    drop_index_ = -1;
    drag_source_index_ = -1;
    inputs_dirty_ = true;
    rebuild_layout_inputs();
    place_tabs(animating());
    return true;
}

bool tabset_control::drag_autoscroll(double seconds) {
    if (!preview_ || preview_->insertion_row() < 0 || !scroller_) return true;
    // 400 units a second whatever the call rate: at scale 1, a call after 0.05 s scrolls by 20.
    const double step = px_scale_round(400) * seconds;
    const tab_slot* s = strip_.slot(preview_->insertion_row());
    const double h = s ? s->width / 2 : 0;
    const double d = dragged_position_.x;
    // Scrolling left starts when the dragged tab's left edge is within half a slot of the visible
    // left edge, scrolling right when its middle passes the visible right edge.
    if (visible_.left >= d - h) scroller_->scroll_by({-step, 0}, false);
    else if (visible_.right <= d + h) scroller_->scroll_by({step, 0}, false);
    else return true;
    if (dragged_position_.x != 0 || dragged_position_.y != 0) update_drop_index();
    return true;
}
