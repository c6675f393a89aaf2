/*
 * Shows a scroll position as a puck on a track and turns presses and drags into scroll requests.
 * The bar subscribes to its scroll_data_source, and each change notice runs layout_puck(), which
 * derives the puck's length and offset from the viewport, content and heading position. A press
 * beside the puck pages or jumps through scroll_to(), while a press on it starts a drag handler
 * that converts pixels with units_per_pixel(). None of these moves the puck directly: the target
 * scrolls first, then its notice brings the puck along. The target is not owned and may be dropped
 * early, so most uses test it for null.
 */
#include "ui/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "px/event.h"
#include "px/keys.h"
#include "ui/window_impl.h"

namespace {

// The parent's address is handed on, so it must refer to a long-lived object. The function-local
// statics below meet that, and calling the parent's class_properties() in the argument builds the
// parent first.
property_class descriptor(const char* name, const property_class& parent) {
    property_class d;
    property_class::init(d, name, nullptr, &parent);
    return d;
}

window_impl* window_of(const control* c) { return dynamic_cast<window_impl*>(c->window_); }

}  // namespace

// ---- puck

puck_control::puck_control(int32_t axis) : axis_(axis) {
    if (axis == 1) control::add_theme_attributes(this, attribute_horizontal, false);
}

const property_class& puck_control::class_properties() {
    static const ::property_class d = descriptor("puck_control", button_control::class_properties());
    return d;
}

const property_class& puck_control::property_class() const { return class_properties(); }

// Null while the puck has no parent or sits in some other control, which is why callers test the
// result.
scroll_bar_control* puck_control::bar() const { return dynamic_cast<scroll_bar_control*>(parent); }

bool puck_control::on_key(const px_event& event) {
    if (event.type != px_event_button) return false;
    if (event.button.clicks > 0) {
        window_impl* w = window_of(this);
        scroll_bar_control* b = bar();
        // Without a target there is nothing to scroll and no drag starts, yet the press still
        // counts as handled.
        if (w && b && b->target()) w->start_drag(new puck_drag_handler(b, {event.button.x, event.button.y}));
    }
    return true;
}

bool puck_control::mouse_enter() {
    button_control::mouse_enter();
    // Hover is reported with the bar, not the puck, as the control, so the target sees track and
    // thumb as one bar.
    if (scroll_bar_control* b = bar())
        if (b->target()) b->target()->bar_hover_changed(b, true);
    return false;
}

bool puck_control::mouse_leave() {
    button_control::mouse_leave();
    if (scroll_bar_control* b = bar())
        if (b->target()) b->target()->bar_hover_changed(b, false);
    return false;
}

// ---- bar

scroll_bar_control::scroll_bar_control(scroll_data_source* target, int32_t axis)
    : axis_(axis), target_(target), puck_(new puck_control(axis)) {
    // Set before subscribing, because changed() dereferences bar without a test.
    subscriber_.bar = this;
    if (target_) target_->add_subscriber(&subscriber_);
    control::size_to_minimum(puck_.get());
    control::add_child(this, puck_.get());
    if (axis == 1) control::add_theme_attributes(this, attribute_horizontal, false);
}

scroll_bar_control::~scroll_bar_control() { forget_target(); }

// The target holds the address of subscriber_, a member of this bar, so it must be removed before
// the bar dies. Clearing target_ makes a second call, such as the destructor's, do nothing.
void scroll_bar_control::forget_target() {
    if (target_) target_->remove_subscriber(&subscriber_);
    target_ = nullptr;
}

const property_class& scroll_bar_control::class_properties() {
    static const ::property_class d = descriptor("scroll_bar_control", themed_control::class_properties());
    return d;
}

const property_class& scroll_bar_control::property_class() const { return class_properties(); }

::size_hints scroll_bar_control::size_hints() {
    ::size_hints h = puck_->size_hints();
    const rect m = content_margin();
    const double dx = m.left + m.right, dy = m.top + m.bottom;
    h.min = {h.min.x + dx, h.min.y + dy};
    h.preferred = {h.preferred.x + dx, h.preferred.y + dy};
    h.max = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    return h;
}

void scroll_bar_control::child_size_hints_changed(control* child) {
    // The bar's own hints are built from the puck's, so a change there has to travel on to whoever
    // lays out the bar.
    if (child == puck_.get() && parent) parent->child_size_hints_changed(this);
}

float scroll_bar_control::shown_opacity() const { return std::max(opacity(), puck_->opacity()); }

bool scroll_bar_control::hit_test(vec2 point) {
    if (shown_opacity() == 0) return false;
    return themed_control::hit_test(point);
}

bool scroll_bar_control::mouse_enter() {
    themed_control::mouse_enter();
    if (target_) target_->bar_hover_changed(this, true);
    return true;
}

bool scroll_bar_control::mouse_leave() {
    themed_control::mouse_leave();
    if (target_) target_->bar_hover_changed(this, false);
    return true;
}

void scroll_bar_control::layout() {
    themed_control::layout();
    layout_puck();
}

// Uses target_ without a test, so callers check it first. Content smaller than the viewport gives
// 0, not a negative range.
double scroll_bar_control::range() {
    return std::max(0.0, along(target_->content_size()) - along(target_->viewport_size()));
}

void scroll_bar_control::layout_puck() {
    if (!target_) return;
    const double viewport = along(target_->viewport_size()), content = along(target_->content_size());
    const double position = along(target_->scroll_position(false));
    const double scroll_range = std::max(0.0, content - viewport);
    const double track = axis_ == 1 ? frame.width() : frame.height();
    // The puck takes the share of the track that the viewport takes of the content: viewport 200,
    // content 1000 and track 200 give 200 / 1000 * 200 = 40 pixels. Empty content would divide by
    // zero, hence the test.
    double length = content > 0 ? viewport / content * track : 0;
    // Overscroll shortens the puck in proportion.
    if (viewport > 0) {
        // At position -50 with viewport 200, a 40 pixel puck loses a quarter of its length and
        // becomes 30.
        if (position < 0) length -= (-position / viewport) * length;
        else if (position > content) length -= ((position - content) / viewport) * length;
    }
    const rect pm = puck_->content_margin();
    const double minimum = axis_ == 1 ? pm.left + pm.right : pm.top + pm.bottom;
    // The margins set the smallest puck, but the track has the last word, so the puck never
    // outgrows it even when the track is shorter than the margins.
    length = std::min(std::max(length, minimum), track);
    // Maps the scroll range onto the free part of the track: position 400 of range 800, with track
    // 200 and puck 40, gives 400 / 800 * 160 = 80. The clamp keeps the puck on the track during
    // overscroll.
    const double offset =
        scroll_range > 0 ? std::clamp(position, 0.0, scroll_range) / scroll_range * (track - length) : 0;
    if (axis_ == 1) control::set_frame(puck_.get(), {offset, 0, offset + length, frame.height()});
    else control::set_frame(puck_.get(), {0, offset, frame.width(), offset + length});
}

double scroll_bar_control::units_per_pixel() {
    if (!target_) return 0;
    const double track = axis_ == 1 ? frame.width() : frame.height();
    if (track == 0) return 0;
    const double viewport = along(target_->viewport_size()), content = along(target_->content_size());
    double length = content > 0 ? viewport / content * track : 0;
    const rect pm = puck_->content_margin();
    const double minimum = axis_ == 1 ? pm.left + pm.right : pm.top + pm.bottom;
    length = std::min(std::max(length, minimum), track);
    // A puck filling the track cannot travel, and the division below would be by zero. Otherwise,
    // with content 1000, viewport 200, track 200 and puck 40, one pixel is worth 800 / 160 = 5
    // units.
    if (length == track) return 0;
    return range() / (track - length);
}

bool scroll_bar_control::on_key(const px_event& event) {
    if (event.type != px_event_button || event.button.button != px_button_left) return false;
    const bool shown = shown_opacity() > 0;
    if (event.button.clicks > 0 && shown && target_) {
        const rect in_window = control::rect_in_window(this);
        const double press = axis_ == 1 ? event.button.x - in_window.left : event.button.y - in_window.top;
        const double puck_start = axis_ == 1 ? puck_->frame.left : puck_->frame.top;
        const double puck_end = axis_ == 1 ? puck_->frame.right : puck_->frame.bottom;
        // A press on the puck is left unhandled here, since dragging is the puck's business. The
        // end is exclusive, so a press exactly at puck_end pages forward.
        if (press >= puck_start && press < puck_end) return false;
        const double viewport = along(target_->viewport_size());
        // Starts from where a smooth scroll is heading, so quick presses add up: with viewport
        // 200, a second press during the first animation aims at 400, not at a little over 200.
        vec2 heading = target_->scroll_position(false);
        double next;
        // A plain press moves one viewport towards the pointer. With Alt the press point picks the
        // position: at 5 units per pixel and viewport 200, pixel 100 gives 500 - 100 = 400.
        if (!(event.button.state & px_mod_alt)) next = along(heading) + (press < puck_start ? -viewport : viewport);
        else next = units_per_pixel() * std::floor(press) - viewport / 2;
        next = std::clamp(next, 0.0, range());
        (axis_ == 1 ? heading.x : heading.y) = next;
        target_->scroll_to(heading, true);
        return true;
    }
    // A visible bar swallows left button events it has no use for, such as releases; a fully faded
    // one lets them pass.
    return shown;
}

// ---- drag

puck_drag_handler::puck_drag_handler(scroll_bar_control* bar, vec2 press_point)
    : bar_(bar), start_position_(bar->target() ? bar->target()->scroll_position(false) : vec2{}),
      press_point_(press_point), axis_(bar->axis()) {}

// The target is fetched anew for each event because the bar may forget it in mid-drag; bar_ itself
// is kept alive by the handler's reference.
int32_t puck_drag_handler::handle_event(const px_event& event) {
    scroll_data_source* target = bar_->target();
    switch (event.type) {
    case px_event_button: return event.button.clicks == 0 ? over : goes_on;
    case px_event_move: {
        if (!target) return goes_on;
        const double moved = axis_ == 1 ? event.move.x - press_point_.x : event.move.y - press_point_.y;
        const double range = std::max(0.0, axis_ == 1 ? target->content_size().x - target->viewport_size().x
                                                      : target->content_size().y - target->viewport_size().y);
        const double start = axis_ == 1 ? start_position_.x : start_position_.y;
        // Computed from the start of the drag instead of the last move, so clamping and rounding
        // do not build up: start 100 and 30 pixels at 5 units each give 250, and returning to the
        // press point gives 100 again.
        const double next = std::clamp(start + bar_->units_per_pixel() * moved, 0.0, range);
        // Carries over the other axis's heading, so that dragging one bar does not stop a smooth
        // scroll along the other.
        vec2 heading = target->scroll_position(false);
        (axis_ == 1 ? heading.x : heading.y) = next;
        target->scroll_to(heading, false);
        return goes_on;
    }
    case px_event_key:
        if (event.key.pressed && event.key.key_code == px_key_escape) {
            if (target) target->scroll_to(start_position_, true);
            return over;
        }
        return not_used;
    default: return not_used;
    }
}

// ---- corner

const property_class& scroll_corner_control::class_properties() {
    static const ::property_class d = descriptor("scroll_corner_control", themed_control::class_properties());
    return d;
}

const property_class& scroll_corner_control::property_class() const { return class_properties(); }
