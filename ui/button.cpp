/*
 * Sizes and centres a button's child, builds its tip text and turns a left press into a drag
 * gesture. The press starts a button_drag_handler, which from then on receives the window's events
 * and frame ticks, keeps the button alive and reads its callbacks directly. The theme attributes
 * for pressed, hover and clicked are set and cleared by that handler. A gesture ends in a click,
 * in a hold that suppresses the click, or in a cancel by Escape.
 */
#include "ui/button.h"

#include <cmath>
#include <vector>

#include "core/clock.h"
#include "px/event.h"
#include "px/keys.h"
#include "px/platform.h"
#include "ui/key_binding.h"
#include "ui/label.h"
#include "ui/tooltip.h"
#include "ui/window_impl.h"

namespace {

constexpr int32_t modifier_bits = px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super;

// The left and top edges belong to the rectangle, the right and bottom ones do not, so neighbours
// sharing an edge never both contain a point. From left 5 to right 15, x = 5 is inside and x = 15
// is not.
bool contains(const rect& r, vec2 p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

button_control::button_control() = default;

button_control::~button_control() = default;

const property_class& button_control::class_properties() {
    // Built on the first call and kept for the life of the process, so later calls return the same
    // object.
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_property<button_control, vec2, vec2>(m, "min_size", &button_control::min_size,
                                                 &button_control::set_min_size, vec2{});
        ::property_class::init(c, "button_control", m, &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& button_control::property_class() const { return class_properties(); }

void button_control::set_on_click(std::function<void()> fn) {
    // An empty function must be stored as empty. Wrapped in the lambda below it would look like a
    // set callback, and a click would then throw.
    if (!fn) {
        on_click_ = nullptr;
        return;
    }
    on_click_ = [fn = std::move(fn)](int32_t) { fn(); };
}

void button_control::set_label(const std::string& text) {
    if (!first_child) {
        SP<label_control> label(new label_control(text));
        control::add_child(this, label.get());
        if (parent) parent->child_size_hints_changed(this);
        return;
    }
    // A child that is not a label is left alone and the text is dropped.
    if (auto* label = dynamic_cast<label_control*>(first_child)) label->set_text(text);
}

void button_control::set_min_size(vec2 size) {
    vec2 pixels{px_scale_round(size.x), px_scale_round(size.y)};
    // Compared after scaling and rounding, so a logical size that lands on the same pixels causes
    // no new layout.
    if (pixels == min_size_) return;
    min_size_ = pixels;
    if (parent) parent->child_size_hints_changed(this);
}

bool button_control::has_tooltip() { return !tooltip_text_.empty() || !tooltip_command_.empty(); }

SP<control> button_control::tooltip() { return make_tool_tip_control(theme_, tip_text()); }

// With the text "Save" and a bound command the result is "Save (keys)"; with no text it is the
// keys alone. Without a window that has bindings, or without a binding for the command, the plain
// text is returned.
std::string button_control::tip_text() {
    auto* w = dynamic_cast<window_impl*>(window_);
    binding_map* bindings = w ? w->binding_source() : nullptr;
    if (tooltip_command_.empty() || !bindings) return tooltip_text_;
    const key_binding* b = bindings->binding_for_command(tooltip_command_.c_str());
    if (!b) return tooltip_text_;
    std::string keys = px_key_chords_text(std::vector<key_chord>(b->keys, b->keys + b->key_count));
    return tooltip_text_.empty() ? keys : tooltip_text_ + " (" + keys + ")";
}

::size_hints button_control::size_hints() {
    ::size_hints h;
    if (first_child) h = first_child->size_hints();
    // The minimum size applies to the content, before the margins. A child of 40 by 16 with a
    // minimum of 60 by 20 and margins of 8 on the sides and 4 above and below gives 76 by 28.
    h.min.x = std::max(h.min.x, min_size_.x);
    h.min.y = std::max(h.min.y, min_size_.y);
    rect m = content_margin();
    double across = m.left + m.right, down = m.top + m.bottom;
    h.min = {h.min.x + across, h.min.y + down};
    h.max = {h.max.x + across, h.max.y + down};
    h.preferred = {h.preferred.x + across, h.preferred.y + down};
    // The height is pinned to its minimum so that a layout cannot stretch the button downwards;
    // the width may still grow.
    h.max.y = h.min.y;
    if (h.min.x > h.max.x) h.max.x = h.min.x;
    return h;
}

void button_control::layout() {
    if (first_child) {
        rect m = content_margin();
        vec2 size = first_child->size_hints().preferred;
        double inner_w = frame.width() - m.left - m.right, inner_h = frame.height() - m.top - m.bottom;
        // Rounded down to keep the child on whole pixels: 101 wide inside with a child of 40 gives
        // 30, not 30.5. A child larger than the space gets a negative offset and sticks out on
        // both sides.
        double x = m.left + std::floor((inner_w - size.x) / 2), y = m.top + std::floor((inner_h - size.y) / 2);
        set_frame(first_child, {x, y, x + size.x, y + size.y});
    }
    themed_control::layout();
}

void button_control::child_size_hints_changed(control*) {
    if (parent) parent->child_size_hints_changed(this);
    // Needed even when the parent keeps this button's frame, since the child must be centred again
    // for its new size.
    set_needs_layout(this);
}

bool button_control::on_key(const px_event& event) {
    if (event.type != px_event_button || event.button.button != px_button_left) return false;
    // A click count of zero marks a release. It is still consumed, but only a press starts a
    // gesture.
    if (event.button.clicks != 0)
        if (auto* w = dynamic_cast<window_impl*>(window_)) {
            SP<button_drag_handler> handler(new button_drag_handler(this));
            w->start_drag(handler.get());
        }
    return true;
}

// ---- button_drag_handler

button_drag_handler::button_drag_handler(button_control* button) : button_(button), last_hold_time_(now_seconds()) {
    control::add_theme_attributes(button, attribute_pressed, true);
}

button_drag_handler::~button_drag_handler() {
    control::remove_theme_attributes(button_.get(), attribute_pressed, true);
}

// The point is in window coordinates; it is made relative to the button before its own hit test,
// which can refuse parts of the rectangle.
bool button_drag_handler::point_inside(vec2 point) const {
    rect r = control::rect_in_window(button_.get());
    return contains(r, point) && button_->hit_test({point.x - r.left, point.y - r.top});
}

int32_t button_drag_handler::handle_event(const px_event& event) {
    switch (event.type) {
    case px_event_key: return event.key.pressed && event.key.key_code == px_key_escape ? over : not_used;
    case px_event_move:
        // The button may have been taken out of its window during the gesture, and then it has no
        // place to test against.
        if (button_->window_) {
            inside_ = point_inside({event.move.x, event.move.y});
            if (inside_) control::add_theme_attributes(button_.get(), attribute_hover, true);
            else control::remove_theme_attributes(button_.get(), attribute_hover, true);
        }
        return goes_on;
    case px_event_button: {
        if (event.button.button != px_button_left || event.button.clicks != 0) return not_used;
        // A click callback may end the drag and release this handler along with its reference, so
        // a local one keeps the button alive to the end of the case.
        SP<button_control> button = button_;
        if (button->window_ && point_inside({event.button.x, event.button.y})) {
            // Pulsed, so that theme rules can react to the click.
            control::add_theme_attributes(button.get(), attribute_clicked, true);
            control::remove_theme_attributes(button.get(), attribute_clicked, true);
            if (!held_ && button->on_click_) {
                // Called through a copy, because the callback may replace the button's own
                // function while it is running.
                auto click = button->on_click_;
                click(event.button.state & modifier_bits);
            }
        }
        return over;
    }
    default: return not_used;
    }
}

void button_drag_handler::tick(double now) {
    if (!button_->on_hold_ || !inside_) return;
    auto hold = button_->on_hold_;
    hold(now - last_hold_time_);
    last_hold_time_ = now;
    held_ = true;
}
