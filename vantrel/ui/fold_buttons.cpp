/*
 * Keeps one button beside each foldable line in view and fades the buttons with the pointer's
 * presence in the gutter. Pointer events move fold_button_state_ and its start time,
 * update_fold_buttons matches the buttons to the visible lines, and fold_fade_step turns state and
 * time into opacity. An animation repeats that step while a delay or a fade is running. A click
 * folds or unfolds through the view's selection.
 */
#include "vantrel/ui/fold_buttons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/clock.h"
#include "px/platform.h"
#include "vantrel/text/canvas.h"
#include "vantrel/text/gutter_drawing.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr double show_delay = 1.0 / 30.0;
constexpr double fade_time = 0.18;
// Pointer speeds (pixels per second) below this show the buttons at once; faster sweeps wait.
constexpr double resting_speed = 75.0;

}  // namespace

double fold_buttons_opacity(int32_t state, double state_time, double t) {
    switch (state) {
    case fold_buttons_shown: return 1.0;
    case fold_buttons_fading: {
        // f runs from 1 down to 0 and is held there once the fade is over. At 0.09 s it is 0.5 and
        // the opacity 0.5; at 0.045 s it is 0.75 and the opacity about 0.84.
        const double f = std::max(0.0, 1.0 - (t - state_time) / fade_time);
        return f * f * (3.0 - 2.0 * f);
    }
    default: return 0.0;
    }
}

// The descriptor is built once, on the first call. The leading :: is needed because the member
// function property_class hides the type's name inside the class.
const ::property_class& fold_button_control::class_properties() {
    static ::property_class descriptor = [] {
        ::property_class d;
        ::property_class::init(d, "fold_button_control", property_map::create(), &button_control::class_properties());
        return d;
    }();
    return descriptor;
}

const ::property_class& fold_button_control::property_class() const { return class_properties(); }

void fold_button_clicked(TextBufferView* view, const fold_button_control& button) {
    TextBuffer* b = view->buffer();
    if (button.offset < 0 || button.offset > b->size()) return;
    if (button.attributes & attribute_expanded) {
        const Region block = indentation_block_at(view, button.offset);
        if (block.empty() || block.a < 1) return;
        // Both ends move back by one: a block from 10 to 30 folds 9 to 29, taking in the header
        // line's newline. A block starting at 0 has no such newline and was turned away above.
        view->selection()->fold(Region(block.a - 1, block.b - 1));
    } else {
        view->selection()->unfold(full_line_region(b, button.offset));
    }
}

bool fold_button_animation::step(double now) { return control_->fold_fade_step(now); }

// ---- the text control's side

void vantrel_text_control::update_fold_buttons() {
    TextBufferView* view = view_.get();
    const ViewStyle& style = view->style();
    std::vector<FoldButtonLine> lines;
    view->ensureRenderer();
    TokenRenderer* renderer = view->renderer();
    // With fading on, the hidden state leaves lines empty, and the loop below then removes the
    // buttons that are left.
    if (style.gutter && style.fold_buttons && (fold_button_state_ != fold_buttons_hidden || !style.fade_fold_buttons)) {
        const vec2 p = view->displayedPosition();
        const double zoom = view->zoom();
        fold_button_lines(*renderer,
                          LayoutRect{p.x * zoom, p.y * zoom, (p.x + view->viewport_size.x) * zoom,
                                     (p.y + view->viewport_size.y) * zoom},
                          lines);
    }
    const double scale = style.canvas ? style.canvas->scale() : 1.0;
    const double x = double(line_number_width(*renderer, style.line_numbers, scale)) + px_scale_round(0) -
                     px_scale_round(4) - frame.left;
    const double h = view->lineHeight();

    // Buttons whose line is still in view stay with it; the others go.
    std::vector<SP<fold_button_control>> by_line(lines.size());
    // One pass over two lists, so fold_buttons_ must run from top to bottom as lines does; by_line
    // is filled in line order and keeps it so. A button is matched by its height alone, which is
    // why its offset and expanded state are set again.
    size_t next = 0;
    for (const SP<fold_button_control>& button : fold_buttons_) {
        const double m = std::floor((h - button->frame.height()) * 0.5);
        while (next < lines.size() && lines[next].y + m < button->frame.top) ++next;
        if (next == lines.size() || lines[next].y + m != button->frame.top) {
            // The reference in fold_buttons_ keeps the button alive until the list is replaced
            // after the loops.
            control::remove_child(this, button.get());
            continue;
        }
        const FoldButtonLine& line = lines[next];
        if (line.folded) control::remove_theme_attributes(button.get(), attribute_expanded, false);
        else control::add_theme_attributes(button.get(), attribute_expanded, false);
        button->offset = line.offset;
        control::set_position(button.get(), {x, m + line.y});
        by_line[next++] = button;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (by_line[i]) continue;
        SP<fold_button_control> button(new fold_button_control);
        if (!lines[i].folded) button->attributes |= attribute_expanded;
        button->offset = lines[i].offset;
        // The callback captures this raw pointer because a counted one, stored in the button
        // itself, would keep the button alive.
        fold_button_control* raw = button.get();
        // A button whose control let it go (or is gone) while it was held clicks nothing.
        button->set_on_click([this, raw] {
            if (raw->parent == this) fold_button_clicked(view_.get(), *raw);
        });
        control::set_theme(raw, theme_);
        control::apply_theme(raw, false);
        // The size must be settled before the position, which centres the button by its frame
        // height.
        control::size_to_minimum(raw);
        control::set_position(raw, {x, std::floor((h - raw->frame.height()) * 0.5) + lines[i].y});
        control::add_child(this, raw);
        by_line[i] = std::move(button);
    }
    fold_buttons_ = std::move(by_line);
    fold_fade_step(now_seconds());
}

bool vantrel_text_control::fold_fade_step(double t) {
    if (fold_button_state_ == fold_buttons_about_to_show && t > fold_button_state_time_ + show_delay)
        fold_button_state_ = fold_buttons_shown;
    const bool fade = view_->style().fade_fold_buttons;
    const double opacity = fade ? fold_buttons_opacity(fold_button_state_, fold_button_state_time_, t) : 1.0;
    for (const SP<fold_button_control>& button : fold_buttons_) button->set_opacity(float(opacity));
    if (!fade) return false;
    // The waiting state also has opacity 0 and must be left out, or the first step would hide the
    // buttons before their delay ran out.
    if (opacity == 0.0 && fold_button_state_ != fold_buttons_about_to_show) fold_button_state_ = fold_buttons_hidden;
    return fold_button_state_ == fold_buttons_about_to_show || fold_button_state_ == fold_buttons_fading;
}

void vantrel_text_control::fold_pointer_moved(const px_event& event) {
    // The gutter stays at the left edge of what shows while the text scrolls sideways.
    const double gx = control::rect_in_window(this).left + view_->displayedPosition().x;
    const double x = event.move.x;
    if (gx <= x && x < gx + view_->gutterWidth()) {
        if (fold_button_state_ != fold_buttons_shown) {
            // A speed of exactly 0 does not count as slow and goes through the delay.
            const double speed = std::hypot(event.move.velocity_x, event.move.velocity_y);
            if (speed != 0.0 && speed < resting_speed) {
                fold_button_state_ = fold_buttons_shown;
            } else if (fold_button_state_ == fold_buttons_about_to_show) {
                // Each further fast move restarts the delay, so a sweep shows nothing until it
                // pauses. The animation added on entering this state reads the new time, so no
                // second one is needed.
                fold_button_state_time_ = now_seconds();
            } else {
                fold_button_state_ = fold_buttons_about_to_show;
                fold_button_state_time_ = now_seconds();
                control::add_animation(this, new fold_button_animation(this));
            }
        }
        // Comes after the state change, since in the hidden state no lines would be collected.
        update_fold_buttons();
        return;
    }
    if (fold_button_state_ == fold_buttons_about_to_show) {
        // Nothing was visible yet, so there is nothing to fade; the running animation ends at its
        // next step.
        fold_button_state_ = fold_buttons_hidden;
    } else if (fold_button_state_ == fold_buttons_shown) {
        fold_button_state_ = fold_buttons_fading;
        fold_button_state_time_ = now_seconds();
        control::add_animation(this, new fold_button_animation(this));
    }
}

bool vantrel_text_control::mouse_leave() {
    // Leaving the control makes the same transitions as leaving the gutter, for a pointer that
    // sends no further move.
    if (fold_button_state_ == fold_buttons_shown) {
        fold_button_state_ = fold_buttons_fading;
        fold_button_state_time_ = now_seconds();
        control::add_animation(this, new fold_button_animation(this));
    } else if (fold_button_state_ == fold_buttons_about_to_show) {
        fold_button_state_ = fold_buttons_hidden;
    }
    return false;
}
