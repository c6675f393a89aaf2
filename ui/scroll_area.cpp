/*
 * Scrolls a content control inside a viewport by placing its frame at the negated scroll position,
 * with optional edge controls and bars around it. Scroll requests end in apply_position, which
 * informs the target, moves the content and then notifies the target and the subscribers. Layout
 * goes the other way: it reads the position from the target, fits it to the new sizes and writes
 * it back if it changed. The range of a position comes from the viewport and content frames, so
 * these must be up to date before a position is clamped. A size change during layout asks for
 * another pass instead of starting a nested one. Overlay bars fade through an animation driven by
 * the time of the last activity.
 */
#include "ui/scroll_area.h"

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "px/event.h"
#include "ui/scroll_bar.h"
#include "ui/smooth_scroll.h"
#include "ui/window_impl.h"

namespace {

// Each axis has its own animation, found again by these names, so one axis can be retargeted or
// read while the other rests.
constexpr const char* scroll_x = "scrollx";
constexpr const char* scroll_y = "scrolly";

// Overlay bars stay for this long after the last activity, then fade over fade_seconds.
constexpr double overlay_hold_seconds = 0.45;
constexpr double fade_seconds = 0.15;

// A content whose size answers every layout with a new one could otherwise lay out forever.
constexpr int32_t max_layout_passes = 16;

// Only the pair {-1, -1} stands for no size; a single -1 still counts as a size.
bool has_size(vec2 s) { return !(s.x == -1 && s.y == -1); }

// Steps the overlay opacity.
class opacity_animation : public control_animation {
public:
    explicit opacity_animation(scroll_area_control* area) : area_(area) {}
    const char* property_name() const override { return "opacity"; }
    bool step(double now) override { return area_->update_overlay_opacity(now); }

private:
    scroll_area_control* area_;
};

}  // namespace

// ---- viewport

void viewport_control::child_size_hints_changed(control*) { area_->content_hints_changed(); }

// ---- construction

scroll_area_control::scroll_area_control(control* content, scroll_target* target)
    : viewport_(new viewport_control(this)), content_(content), target_(target) {
    // The content is a child of the viewport, so changes of its size hints arrive through
    // viewport_control at content_hints_changed, while those of the area's own children only ask
    // for a layout.
    control::add_child(this, viewport_.get());
    control::add_child(viewport_.get(), content_.get());
    target_->set_scroller(this);
    target_->set_scroll_position({0, 0});
}

scroll_area_control::~scroll_area_control() {
    target_->set_scroller(nullptr);
    // A bar someone else still holds must not reach back into this area.
    // A bar that is not a child was given the window directly; it leaves it here.
    for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
        if (!bar) continue;
        bar->forget_target();
        if (bar->parent != this) control::set_window(bar, nullptr);
    }
    vertical_bar_ = nullptr;
    horizontal_bar_ = nullptr;
    corner_ = nullptr;
    content_ = nullptr;
}

const property_class& scroll_area_control::class_properties() {
    // Built once, on the first call, and shared by all instances afterwards.
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_property<scroll_area_control, bool, bool>(m, "overlay", &scroll_area_control::overlay,
                                                      &scroll_area_control::set_overlay, false);
        ::property_class::init(c, "scroll_area_control", m, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& scroll_area_control::property_class() const { return class_properties(); }

void scroll_area_control::set_overlay(bool on) {
    if (on == overlay_) return;
    overlay_ = on;
    // A fade may have left the bars transparent, and update_overlay_opacity does nothing once
    // overlay is off, so full opacity is restored here.
    if (!on) {
        for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
            if (!bar) continue;
            bar->set_opacity(1);
            bar->puck()->set_opacity(1);
        }
    }
    control::set_needs_layout(this);
    // The preferred width depends on the mode: size_hints adds the vertical bar's width only when
    // the bars are not overlaid.
    if (parent) parent->child_size_hints_changed(this);
}

// Index 0 is the left edge, 1 the top, 2 the right and 3 the bottom, as layout_pass places them.
// Null empties the slot; an index outside 0..3 is ignored.
void scroll_area_control::set_edge(int32_t index, control* c) {
    if (index < 0 || index > 3 || edges_[index] == c) return;
    if (edges_[index]) control::remove_child(this, edges_[index]);
    edges_[index] = c;
    if (c) control::add_child(this, c);
    control::set_needs_layout(this);
}

// Overrides the size the content asks for; {-1, -1} gives the choice back to the content's own
// hints.
void scroll_area_control::set_target_size(vec2 size) {
    if (size == target_size_) return;
    target_size_ = size;
    content_hints_changed();
}

// ---- data source

void scroll_area_control::add_subscriber(subscriber* s) { subscribers_.push_back(s); }

void scroll_area_control::remove_subscriber(subscriber* s) {
    auto it = std::find(subscribers_.begin(), subscribers_.end(), s);
    if (it != subscribers_.end()) subscribers_.erase(it);
}

void scroll_area_control::scroll_to(vec2 position, bool animate) { scroll_to(position, animate, true); }

// With current false, an axis that is being animated reports where it will end instead of where it
// is. Relative scrolling builds on that, so steps add up: at 100 on the way to 160, another 60
// leads to 220.
vec2 scroll_area_control::scroll_position(bool current) {
    vec2 p{-content_->frame.left, -content_->frame.top};
    if (!current) {
        if (auto* a = static_cast<scroll_animation*>(control::find_animation(this, scroll_x))) p.x = a->target();
        if (auto* a = static_cast<scroll_animation*>(control::find_animation(this, scroll_y))) p.y = a->target();
    }
    return p;
}

// This is the size of the frame, which layout makes at least as large as the viewport;
// content_size_ holds the size wanted for the content, which can be smaller.
vec2 scroll_area_control::content_size() { return {content_->frame.width(), content_->frame.height()}; }

vec2 scroll_area_control::viewport_size() { return {viewport_->frame.width(), viewport_->frame.height()}; }

vec2 scroll_area_control::line_size() { return target_->line_size(); }

// ---- positions

vec2 scroll_area_control::clamp_position(vec2 p) {
    const vec2 content = content_size(), view = viewport_size();
    // A content of 500 in a view of 200 scrolls from 0 to 300. The inner max keeps the upper bound
    // from going below 0, since std::clamp needs ordered bounds. An axis the target does not
    // scroll stays at 0.
    p.x = target_->scrolls_horizontally() ? std::clamp(p.x, 0.0, std::max(0.0, content.x - view.x)) : 0;
    p.y = target_->scrolls_vertically() ? std::clamp(p.y, 0.0, std::max(0.0, content.y - view.y)) : 0;
    return p;
}

// The area that will be visible once running animations end; an axis without one keeps its value
// from p.
rect scroll_area_control::target_visible_rect(vec2 p) {
    vec2 t = p;
    if (auto* a = static_cast<scroll_animation*>(control::find_animation(this, scroll_x))) t.x = a->target();
    if (auto* a = static_cast<scroll_animation*>(control::find_animation(this, scroll_y))) t.y = a->target();
    const vec2 view = viewport_size();
    return {t.x, t.y, t.x + view.x, t.y + view.y};
}

void scroll_area_control::tell_target_and_subscribers(vec2 p) {
    const vec2 view = viewport_size();
    // The target comes before the subscribers and gets two rectangles: what is visible now and
    // what will be when the animations finish.
    target_->viewport_changed({p.x, p.y, p.x + view.x, p.y + view.y}, target_visible_rect(p));
    // A subscriber may unsubscribe while told.
    std::vector<subscriber*> list = subscribers_;
    for (subscriber* s : list)
        if (std::find(subscribers_.begin(), subscribers_.end(), s) != subscribers_.end()) s->changed();
}

void scroll_area_control::apply_position(vec2 p, bool clamp) {
    // NaN would pass the clamp and never compare equal to the frame, so it is dropped before it
    // reaches the target or the content.
    if (std::isnan(p.x) || std::isnan(p.y)) return;
    if (clamp) p = clamp_position(p);
    // The target is given the position even if the content already lies there; only the move and
    // the notifications are skipped then. That early return also ends a chain of listeners that
    // set the same position again.
    target_->set_scroll_position(p);
    if (content_->frame.left == -p.x && content_->frame.top == -p.y) return;
    control::set_position(content_.get(), {-p.x, -p.y});
    tell_target_and_subscribers(p);
}

void scroll_area_control::scroll_to(vec2 position, bool animate, bool clamp) {
    if (clamp) {
        // Clamped positions are also rounded down to whole pixels; unclamped ones pass through as
        // given.
        position = clamp_position(position);
        position = {std::floor(position.x), std::floor(position.y)};
    }
    // Distance and start are taken from where the content is now, not from where a running
    // animation was heading. Both axes get the same straight-line distance: 3 across and 4 down
    // give 5.
    const vec2 current = scroll_position(true);
    const double distance = std::hypot(position.x - current.x, position.y - current.y);
    if (animate && window_ && smooth_scrolling_enabled() && smooth_scrolling && distance > 0) {
        const bool round = false;  // the layer mode is off, so the content has no layer of its own
        for (int32_t axis = 0; axis < 2; ++axis) {
            const char* name = axis == 0 ? scroll_x : scroll_y;
            const double to = axis == 0 ? position.x : position.y;
            const double from = axis == 0 ? current.x : current.y;
            // A running animation is retargeted even when the new end equals the present position;
            // otherwise it would go on to its old end.
            if (auto* running = static_cast<scroll_animation*>(control::find_animation(this, name))) {
                running->retarget(to, distance, from);
            } else if (to != from) {
                control::add_animation(this, new scroll_animation(name, now_seconds(), to, distance, from, round,
                                                                  [this, axis, clamp](double v) {
                                                                      // Reads the position afresh at each step and
                                                                      // replaces only its own axis, so two animations
                                                                      // running together do not undo each other's
                                                                      // progress.
                                                                      vec2 p = scroll_position(true);
                                                                      (axis == 0 ? p.x : p.y) = v;
                                                                      apply_position(p, clamp);
                                                                  }));
            }
        }
    } else {
        // Both animations go before the jump, or their next step would pull the content back onto
        // the old path. A request for the present position also ends here, which stops a scroll in
        // progress.
        control::remove_animation(this, scroll_x);
        control::remove_animation(this, scroll_y);
        apply_position(position, clamp);
    }
    if (window_) activity();
}

void scroll_area_control::scroll_by(vec2 delta, bool animate) {
    const vec2 p = scroll_position(false);
    scroll_to({p.x + delta.x, p.y + delta.y}, animate, true);
}

void scroll_area_control::show_rect(const rect& r, bool animate) {
    // Starts from the end of any running scroll, so the rectangle is judged against the view that
    // is coming and not the one passing by.
    const vec2 p = scroll_position(false), s = viewport_size();
    vec2 next = p;
    // Moves each axis as little as possible: a view of 100 at 50 shows 50..150, so a rectangle at
    // 180..200 scrolls it to 100. A rectangle larger than the view is aligned by its left or top.
    if (p.x > r.left) next.x = r.left;
    else if (r.right > p.x + s.x) next.x = r.width() > s.x ? r.left : r.right - s.x;
    if (p.y > r.top) next.y = r.top;
    else if (r.bottom > p.y + s.y) next.y = r.height() > s.y ? r.top : r.bottom - s.y;
    scroll_to(next, animate, false);
}

// An empty rectangle: a point exactly on the far border of the view counts as visible and causes
// no move.
void scroll_area_control::show_point(vec2 point, bool animate) {
    show_rect({point.x, point.y, point.x, point.y}, animate);
}

// ---- size and layout

::size_hints scroll_area_control::size_hints() {
    ::size_hints h = content_->size_hints();
    if (has_size(target_size_)) h.preferred = target_size_;
    // Content taller than the maximum will need a vertical bar, so a bar that takes room is added
    // to the width. The bars are created here if need be, because their width is known only after
    // make_bars has given them a frame.
    if (h.preferred.y > max_size_.y) {
        h.preferred.y = max_size_.y;
        if (!overlay_) {
            make_bars();
            h.preferred.x += vertical_bar_->frame.width();
        }
    }
    // The minimum is applied last and therefore wins over the maximum when the two conflict.
    h.preferred.y = std::max(h.preferred.y, min_size_.y);
    h.preferred.x = std::max(std::min(h.preferred.x, max_size_.x), min_size_.x);
    return h;
}

void scroll_area_control::child_size_hints_changed(control*) { control::set_needs_layout(this); }

// A hidden bar is not a child of the area but is still held by it, so the window is handed to both
// bars directly.
void scroll_area_control::window_changed() {
    for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()})
        if (bar) control::set_window(bar, window_);
}

// Creates only what does not exist yet, so it can be called repeatedly; appearance and opacity are
// refreshed each time. Each new control gets its preferred size as a frame at once, because
// layout_pass and size_hints read the bar thickness from it.
void scroll_area_control::make_bars() {
    auto prepare = [this](control* c) {
        control::set_theme(c, theme_);
        const ::size_hints h = c->size_hints();
        control::set_frame(c, {0, 0, h.preferred.x, h.preferred.y});
        control::set_z_order(c, -1);
    };
    if (!vertical_bar_) {
        vertical_bar_ = new scroll_bar_control(this, 0);
        prepare(vertical_bar_.get());
    }
    if (!horizontal_bar_) {
        horizontal_bar_ = new scroll_bar_control(this, 1);
        prepare(horizontal_bar_.get());
    }
    // Overlay bars need no corner, so it is made on the first call after overlay is off.
    if (!overlay_ && !corner_) {
        corner_ = new scroll_corner_control();
        prepare(corner_.get());
    }
    apply_bar_appearance();
    if (corner_)
        control::set_frame(corner_.get(), {0, 0, vertical_bar_->frame.width(), horizontal_bar_->frame.height()});
    update_overlay_opacity(now_seconds());
}

void scroll_area_control::layout() {
    // The state is 0 outside layout, 1 during a pass, and 2 when content_hints_changed found a new
    // size during the pass and the result is out of date. After the last permitted pass the latest
    // result stands.
    layout_state_ = 1;
    for (int32_t pass = 0; pass < max_layout_passes; ++pass) {
        layout_pass();
        if (layout_state_ != 2) break;
        layout_state_ = 1;
    }
    layout_state_ = 0;
}

void scroll_area_control::layout_pass() {
    const double width = frame.width(), height = frame.height();
    // 1. Edges, then what remains is the viewport.
    rect view{0, 0, width, height};
    rect edge_rects[4];
    // The order decides who owns the corners: the left edge has the full height, the top runs from
    // there to the right border, the right edge starts below the top, and the bottom fits between
    // left and right.
    if (control* e = edges_[0]) {
        const double w = e->size_hints().preferred.x;
        edge_rects[0] = {0, 0, w, height};
        view.left = w;
    }
    if (control* e = edges_[1]) {
        const double h = e->size_hints().preferred.y;
        edge_rects[1] = {view.left, 0, width, h};
        view.top = h;
    }
    if (control* e = edges_[2]) {
        const double w = e->size_hints().preferred.x;
        edge_rects[2] = {width - w, view.top, width, height};
        view.right = width - w;
    }
    if (control* e = edges_[3]) {
        const double h = e->size_hints().preferred.y;
        edge_rects[3] = {view.left, height - h, view.right, height};
        view.bottom = height - h;
    }

    // 2. Content size.
    const vec2 content = has_size(target_size_) ? target_size_ : content_->size_hints().preferred;
    // Stored before any frame is set, so a hint change during the pass that yields this same size,
    // with the position kept, does not ask for another pass.
    content_size_ = content;

    // 3. Which bars are needed.
    auto need_vertical = [&](const rect& v) { return bar_needed(true, content, {v.width(), v.height()}); };
    auto need_horizontal = [&](const rect& v) { return bar_needed(false, content, {v.width(), v.height()}); };
    bool vertical = need_vertical(view), horizontal = need_horizontal(view);

    // 4. Bars.
    double bar_width = 0, bar_height = 0;
    if (vertical || horizontal) {
        make_bars();
        bar_width = vertical_bar_->frame.width();
        bar_height = horizontal_bar_->frame.height();
    }
    if ((vertical || horizontal) && !overlay_) {
        // Each bar narrows the viewport, which can make the other bar necessary.
        for (int32_t round = 0; round < 2; ++round) {
            // Bars are only switched on here, never off, so they cannot keep toggling each other.
            // With a view of 100 x 100, bars 10 thick and a content of 95 x 200, the vertical bar
            // leaves a width of 90, which then requires the horizontal one.
            rect narrowed = view;
            if (vertical) narrowed.right -= bar_width;
            if (horizontal) narrowed.bottom -= bar_height;
            vertical = vertical || need_vertical(narrowed);
            horizontal = horizontal || need_horizontal(narrowed);
        }
        const double dx = vertical ? bar_width : 0, dy = horizontal ? bar_height : 0;
        view.right -= dx;
        view.bottom -= dy;
        // The bars take the outer right and bottom borders, so those two edges move inwards. The
        // left and top edges stay, since the bars begin at view.left and view.top.
        edge_rects[2] = {edge_rects[2].left - dx, edge_rects[2].top, edge_rects[2].right - dx,
                         edge_rects[2].bottom - dy};
        edge_rects[3] = {edge_rects[3].left, edge_rects[3].top - dy, edge_rects[3].right - dx,
                         edge_rects[3].bottom - dy};
        if (vertical) control::set_frame(vertical_bar_.get(), {width - bar_width, view.top, width, view.bottom});
        if (horizontal) control::set_frame(horizontal_bar_.get(), {view.left, height - bar_height, view.right, height});
        if (vertical && horizontal)
            control::set_frame(corner_.get(), {width - bar_width, height - bar_height, width, height});
    } else if (vertical || horizontal) {
        // Overlay bars lie over the content, one pixel in from its top or left.
        if (vertical)
            control::set_frame(vertical_bar_.get(), {view.right - bar_width, view.top + 1, view.right,
                                                     view.bottom - (horizontal ? bar_height : 0)});
        if (horizontal)
            control::set_frame(horizontal_bar_.get(), {view.left + 1, view.bottom - bar_height,
                                                       view.right - (vertical ? bar_width : 0), view.bottom});
    }

    // 5. Children and frames.
    auto show = [this](control* c, bool shown) {
        // A bar that was never needed is still null. One no longer needed is only detached and
        // stays held for reuse, so having this area as parent is what marks a bar as shown.
        if (!c) return;
        if (shown && c->parent != this) control::add_child(this, c);
        else if (!shown && c->parent == this) control::remove_child(this, c);
    };
    show(vertical_bar_.get(), vertical);
    show(horizontal_bar_.get(), horizontal);
    show(corner_.get(), vertical && horizontal && !overlay_);
    for (int32_t i = 0; i < 4; ++i)
        if (edges_[i]) control::set_frame(edges_[i], edge_rects[i]);
    // Must come before the position is clamped, because clamp_position reads the viewport's frame.
    control::set_frame(viewport_.get(), view);

    // 6. Content frame.
    const vec2 own = target_->scroll_position();
    // This first clamp still sees the content's old frame; the one after place() sees the new
    // size. If the content shrinks from 500 to 300 in a view of 200, a position of 250 passes the
    // first and becomes 100 in the second.
    vec2 p = clamp_position(own);
    auto place = [&] {
        control::set_frame(content_.get(), {-p.x, -p.y, -p.x + std::max(view.width(), content.x),
                                            -p.y + std::max(view.height(), content.y)});
    };
    place();
    const vec2 again = clamp_position(p);
    if (!(again == p)) {
        p = again;
        place();
    }
    if (!(own == p)) target_->set_scroll_position(p);

    // 7. Tell the target and the bars.
    tell_target_and_subscribers(p);
}

// Keeps the view attached to the end it was resting on while the content changes size. The old
// content_size_ is needed to tell whether it was at an end, so it is replaced only after the new
// position is worked out.
void scroll_area_control::content_hints_changed() {
    const vec2 view = viewport_size();
    const vec2 preferred = content_->size_hints().preferred;
    const vec2 old = target_->scroll_position();
    const vec2 next_size = has_size(target_size_) ? target_size_ : preferred;
    vec2 p = old;
    // A view at the top stays there even if it is also at the bottom, as when the old content
    // fitted entirely. Otherwise a view at 800 of a content of 1000, with 200 visible, goes to 900
    // when the content grows to 1100.
    if (stick_to_top && p.y == 0) p.y = 0;
    else if (stick_to_bottom && p.y >= content_size_.y - view.y) p.y = next_size.y - view.y;
    if (stick_to_right && std::abs(p.x - (content_size_.x - view.x)) <= 1e-10) p.x = next_size.x - view.x;
    bool bars_change = false;
    if (!(next_size == content_size_) || !(p == old)) {
        content_size_ = next_size;
        // The frame is resized before the position is applied, since the clamp takes its range
        // from it; with the old frame, a view following the bottom would stop at the former end.
        control::set_frame(content_.get(), {content_->frame.left, content_->frame.top,
                                            content_->frame.left + std::max(view.x, next_size.x),
                                            content_->frame.top + std::max(view.y, next_size.y)});
        if (layout_state_ == 0) {
            control::set_needs_layout(this);
            if (parent) parent->child_size_hints_changed(this);
            bars_change = bars_would_change(next_size);
        } else {
            // Inside a pass only the repeat is requested; layout() runs it when the present pass
            // returns.
            layout_state_ = 2;
        }
    }
    // The clamp also turns the negative position that arises when the new content is smaller than
    // the view into 0.
    apply_position(p, true);
    // A bar that comes or goes changes the viewport: laid out at once, not when the loop is
    // next idle. A view that keeps growing meanwhile (results coming in) and wraps at the
    // viewport would by then be wrapped again over all its text.
    if (bars_change) layout();
}

bool scroll_area_control::bar_needed(bool vertical, vec2 content, vec2 view) {
    if (!bars_enabled) return false;
    // A content exactly as large as the view needs no bar. The always flags have no effect on
    // overlay bars, nor on a direction the target does not scroll.
    if (vertical) return target_->scrolls_vertically() && (content.y > view.y || (always_vertical && !overlay_));
    return target_->scrolls_horizontally() && (content.x > view.x || (always_horizontal && !overlay_));
}

bool scroll_area_control::bars_would_change(vec2 content) {
    // Overlay bars take no room; before its first layout the area has no viewport to narrow.
    if (overlay_ || !(frame.width() > 0 && frame.height() > 0)) return false;
    // This viewport is already narrowed by the bars now shown, so the test compares the present
    // state with the new content and does not work out the final arrangement; that is left to
    // layout_pass.
    const vec2 view = viewport_size();
    const bool vertical_shown = vertical_bar_ && vertical_bar_->parent == this;
    const bool horizontal_shown = horizontal_bar_ && horizontal_bar_->parent == this;
    return bar_needed(true, content, view) != vertical_shown || bar_needed(false, content, view) != horizontal_shown;
}

// ---- wheel and touch pad

bool scroll_area_control::on_key(const px_event& event) {
    if (event.type == px_event_scroll) {
        const px_scroll_payload& s = event.scroll;
        // Shift alone still scrolls. With Ctrl, Alt or Super held the event is declined, unless
        // the window is in the middle of a drag.
        const int32_t modifiers = s.state & (px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super);
        if ((modifiers & ~px_mod_shift) != 0) {
            auto* w = dynamic_cast<window_impl*>(window_);
            if (!w || !w->is_dragging()) return false;
        }
        double notches_x = s.notches_x, notches_y = s.notches_y, lines_x = s.lines_x, lines_y = s.lines_y;
        double pages_x = s.pages_x, pages_y = s.pages_y, pixels_x = s.pixels_x, pixels_y = s.pixels_y;
        // Turns a vertical wheel into a horizontal one. All units are swapped together, and only
        // if there are vertical notches and no horizontal ones, so input reporting no notches
        // keeps its axes.
        if ((modifiers == px_mod_shift || swap_wheel_axes) && notches_y != 0 && notches_x == 0) {
            std::swap(notches_x, notches_y);
            std::swap(lines_x, lines_y);
            std::swap(pages_x, pages_y);
            std::swap(pixels_x, pixels_y);
        }
        const vec2 line = target_->line_size(), view = viewport_size();
        // Lines, pixels and pages are added in pixels: 3 lines of 20 give 60, and one page is the
        // size of the viewport.
        const vec2 amount{line.x * lines_x + pixels_x + view.x * pages_x,
                          line.y * lines_y + pixels_y + view.y * pages_y};
        // Pixel amounts are applied directly; wheel steps without them may be smoothed.
        const bool animate = pixels_x == 0 && pixels_y == 0 && !s.no_animation;
        if (amount.x != 0 || amount.y != 0) {
            const vec2 p = scroll_position(false);
            scroll_to({p.x + amount.x, p.y + amount.y}, animate, true);
        }
        // Comes after the scroll, so at the end of a gesture the hold time starts from that
        // moment.
        if (s.phase == px_phase_begin) gesture(1);
        else if (s.phase == px_phase_end) gesture(-1);
        return true;
    }
    // Pointer movement prolongs overlay bars that are already visible but does not bring hidden
    // ones up.
    if (event.type == px_event_move && overlay_ && overlay_state_ != 0) activity();
    return control::on_key(event);
}

// ---- bar appearance and overlay bars

void scroll_area_control::target_appearance_changed() { apply_bar_appearance(); }

void scroll_area_control::apply_bar_appearance() {
    color tint = color::from_rgba(255, 255, 255, 255);
    target_->bar_tint(tint);
    const bool light = target_->light_content();
    for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
        if (!bar) continue;
        bar->set_tint(tint);
        bar->puck()->set_tint(tint);
        // The bar and its puck both carry the dark attribute unless the target reports light
        // content. It is removed as well as added, so the method can run again after the target
        // changes.
        for (control* c : {static_cast<control*>(bar), static_cast<control*>(bar->puck())}) {
            if (light) control::remove_theme_attributes(c, attribute_dark, false);
            else control::add_theme_attributes(c, attribute_dark, false);
        }
    }
    if (corner_) corner_->set_tint(tint);
}

void scroll_area_control::start_opacity_animation() { control::add_animation(this, new opacity_animation(this)); }

void scroll_area_control::show_overlay_bars() {
    if (overlay_state_ != 0) return;
    // State 0 is hidden, 1 shows only the pucks, and 2 also shows the body of the hovered bar.
    overlay_state_ = hovered_bars_ > 0 ? 2 : 1;
    start_opacity_animation();
}

void scroll_area_control::activity() {
    if (!overlay_) return;
    // During a gesture the bars are held at full opacity, and its end sets the time, so it is left
    // alone here. Otherwise the time must be set before the animation starts, because each step
    // measures from it.
    if (gesture_active_ == 0) last_activity_ = now_seconds();
    if (overlay_state_ == 0) show_overlay_bars();
    else start_opacity_animation();
}

void scroll_area_control::gesture(int32_t delta) {
    if (!overlay_) return;
    // The clamp makes this a flag: a repeated begin does not need a second end, and an end without
    // a begin leaves it at 0.
    gesture_active_ = std::clamp(gesture_active_ + delta, 0, 1);
    if (gesture_active_ == 0 && hovered_bars_ == 0) {
        last_activity_ = now_seconds();
        start_opacity_animation();
    }
    show_overlay_bars();
    update_overlay_opacity(now_seconds());
}

void scroll_area_control::bar_hover_changed(control* bar, bool entered) {
    // Counted even when overlay is off, so the number is right if it is switched on later; a leave
    // without an enter cannot take it below 0.
    hovered_bars_ = std::max(0, hovered_bars_ + (entered ? 1 : -1));
    // Set on leaving too, so the bar just left is the one that fades out together with its puck.
    hovered_vertical_ = bar == vertical_bar_.get();
    if (!overlay_) return;
    if (overlay_state_ != 0 && gesture_active_ == 0 && hovered_bars_ == 0) {
        last_activity_ = now_seconds();
        start_opacity_animation();
    }
    // State 2 remains after the pointer leaves, until the fade ends in state 0.
    if (hovered_bars_ > 0) overlay_state_ = 2;
    update_overlay_opacity(now_seconds());
}

// Sets the opacity for time t and returns whether the fade still needs steps. While a gesture or a
// hover holds the bars it returns false, which is why the end of either starts the animation
// again.
bool scroll_area_control::update_overlay_opacity(double t) {
    if (!overlay_) return false;
    double opacity = 0;
    bool go_on = false;
    if (overlay_state_ == 0) {
        opacity = 0;
    } else if (gesture_active_ > 0 || hovered_bars_ > 0) {
        opacity = 1;
    } else {
        // Negative during the hold, then the time spent fading. With the last activity at 10.0, t
        // = 10.3 gives full opacity, 10.525 is halfway and gives 0.5, and 10.7 hides the bars.
        const double d = t - last_activity_ - overlay_hold_seconds;
        if (d > fade_seconds) {
            overlay_state_ = 0;
            opacity = 0;
        } else if (d < 0) {
            opacity = 1;
        } else {
            const double u = 1 - d / fade_seconds;
            opacity = u * u * (3 - 2 * u);
        }
        // Also true during the hold, when nothing changes yet, so that the steps continue into the
        // fade.
        go_on = d <= fade_seconds;
    }
    for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
        if (!bar) continue;
        bar->puck()->set_opacity(float(opacity));
        const bool hovered_one = hovered_vertical_ ? bar == vertical_bar_.get() : bar == horizontal_bar_.get();
        bar->set_opacity(overlay_state_ == 2 && hovered_one ? float(opacity) : 0.0f);
    }
    return go_on;
}

// ---- target size animation

void scroll_area_control::animate_target_size(const std::vector<scroll_size_keyframe>& keyframes) {
    auto* a = new scroll_target_size_animation(this);
    // The times are points on the clock that step receives as now, not offsets from the start;
    // they may come in any order.
    for (const scroll_size_keyframe& k : keyframes) a->add_point(k.time, k.size);
    control::add_animation(this, a);
}

void scroll_area_control::cancel_target_size_animation() { control::remove_animation(this, "scroll_target_size"); }

void scroll_target_size_animation::add_point(double time, vec2 size) {
    // Keeps the points sorted by time, which step depends on; a second point at the same time
    // replaces the size of the first.
    auto it =
        std::lower_bound(points_.begin(), points_.end(), time, [](const point& p, double t) { return p.time < t; });
    if (it != points_.end() && it->time == time) it->size = size;
    else points_.insert(it, point{time, size});
}

bool scroll_target_size_animation::step(double now) {
    if (points_.empty()) return false;
    // At the last point the override is cleared instead of set to that point's size, so the
    // content's own hints decide again.
    if (now >= points_.back().time) {
        area_->set_target_size({-1, -1});
        return false;
    }
    // Before the first point the size is left as it is, and the animation waits.
    if (now < points_.front().time) return true;
    size_t i = 0;
    while (i + 1 < points_.size() && points_[i + 1].time <= now) ++i;
    // Here i is the last point already reached. For heights of 100 at time 0 and 200 at time 1,
    // now = 0.25 gives 125 with linear interpolation.
    const point& from = points_[i];
    const point& to = i + 1 < points_.size() ? points_[i + 1] : points_[i];
    double f = to.time == from.time ? 1.0 : (now - from.time) / (to.time - from.time);
    // Eases in and out: a quarter of the way becomes about 0.16, while the middle stays 0.5.
    if (interpolation_ == 1) f = f * f * (3 - 2 * f);
    // Equal ends return the exact value, so rounding cannot make set_target_size see a change
    // where there is none.
    auto mix = [f](double a, double b) { return a == b ? a : (1 - f) * a + f * b; };
    area_->set_target_size({mix(from.size.x, to.size.x), mix(from.size.y, to.size.y)});
    return true;
}
