/*
 * Shows the buffer a second time through a view of its own at a larger zoom divisor, with a
 * translucent box over the part the main view shows. The main view leads: sync takes settings,
 * wrap width, zoom and scroll from it, and main_viewport_rect converts its viewport to minimap
 * coordinates for painting, clicks and drags. Clicks and drags scroll the main view, and the
 * minimap follows at the next sync. The constructor registers listeners under this control's
 * address, so tear_down has to run before the control goes.
 */
#include "vantrel/ui/minimap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/clock.h"
#include "core/settings.h"
#include "px/event.h"
#include "px/fill.h"
#include "px/keys.h"
#include "px/render_context.h"
#include "ui/window_impl.h"
#include "vantrel/text/every_load.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr int32_t kWidthRounds = 10;
constexpr double kMaxWidth = 150.0;
constexpr double kHoverDelay = 0.05;  // seconds
constexpr double kHeight = 0.001;     // layout heights this close count as equal

// Null when the control's window is of another type, so callers test the result.
window_impl* window_of(const control* c) { return dynamic_cast<window_impl*>(c->window_); }

// The box as painted: whole pixels on every side.
rect floored(const rect& r) {
    return rect{std::floor(r.left), std::floor(r.top), std::floor(r.right), std::floor(r.bottom)};
}

// The right and bottom edges are outside: from 0 to 10, 0 is in and 10 is not. An empty rect
// contains nothing.
bool inside(const rect& r, vec2 p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }

// Replaces the alpha byte and keeps the colour: alpha 96 at opacity 0.5 becomes 48. The clamp
// comes before the cast, which could not hold a value above 255.
color with_opacity(color c, double alpha, float opacity) {
    const uint8_t a = uint8_t(std::clamp(alpha * double(opacity), 0.0, 255.0));
    return color((c.rgba & 0x00FFFFFFu) | uint32_t(a) << 24);
}

// A value that is not a boolean counts as unset: the number 1 gives the fallback, not true.
bool setting_true(const TextBufferView& view, const char* key, bool fallback) {
    if (!view.viewSettings()) return fallback;
    const value* v = view.viewSettings()->get(key);
    return v && v->is_bool() ? v->as_bool() : fallback;
}

}  // namespace

// ---- construction

vantrel_minimap_control::vantrel_minimap_control(SP<TextBufferView> main_view, Canvas* canvas, ViewServices* services,
                                                 SP<settings> own_layer)
    : main_view_(std::move(main_view)), mini_settings_(new settings), own_layer_(std::move(own_layer)),
      canvas_(canvas) {
    control::set_theme_class(this, "minimap_control");
    TextBuffer* b = main_view_->buffer();
    addEveryLoadListener(*b, this, [this] { control::invalidate(this); });
    b->addModifiedListener(this, [this] { control::invalidate(this); });
    b->addUndoListener(this, [this] { control::invalidate(this); });

    mini_view_ = b->createView(canvas, services);
    // The buffer takes its settings from the views that edit it, not from the minimap's file.
    mini_view_->setAppliesBufferSettings(false);
    // The chain is filled before the view receives it, so the view starts from complete settings.
    stack_settings();
    mini_view_->setSettings(mini_settings_);
    mini_view_->shareSelection(main_view_.get());
    update_zoom();
    mini_view_->addRedrawListener(this, [this] { control::invalidate(this); });
    mini_view_->addLayoutListener(this, [this] { control::invalidate(this); });

    // Only the first minimap of a text control is entered there; a later one leaves the pointer
    // alone.
    if (vantrel_text_control* owner = main_view_->owner_control; owner && !owner->minimap) owner->minimap = this;
}

void vantrel_minimap_control::stack_settings() {
    // Kept only to be compared by address: sync uses it to notice that the main view has been
    // given another settings object.
    stacked_main_ = main_view_->viewSettings().get();
    mini_settings_->clear_parents();
    mini_settings_->add_parent(main_view_->viewSettings());
    mini_settings_->add_parent(own_layer_);
}

void vantrel_minimap_control::tear_down() {
    // destroy() and the destructor both come here, so the second call has to do nothing.
    if (torn_down_) return;
    torn_down_ = true;
    control::remove_animation(this, "hover_animation");
    // Clears the pointer only if it is this minimap's, as another one may be entered there.
    if (vantrel_text_control* owner = main_view_->owner_control; owner && owner->minimap == this)
        owner->minimap = nullptr;
    main_view_->buffer()->removeListener(this);
    mini_view_->removeListener(this);
    main_view_->removeListener(this);
    // The file's chain lives on: it must not keep telling a gone minimap.
    mini_settings_->clear_parents();
}

void vantrel_minimap_control::destroy() {
    tear_down();
    control::destroy();
}

vantrel_minimap_control::~vantrel_minimap_control() { tear_down(); }

// ---- properties

const ::property_class& vantrel_minimap_control::class_properties() {
    // Built by the lambda on the first call and shared afterwards. The leading :: is needed
    // because the member function property_class hides the type of that name inside the class.
    static ::property_class descriptor = [] {
        ::property_class d;
        property_map* map = property_map::create();
        add_property(map, "viewport_color", &vantrel_minimap_control::viewport_color,
                     &vantrel_minimap_control::set_viewport_color, color::from_rgba(68, 68, 68, 96));
        add_property(map, "viewport_opacity", &vantrel_minimap_control::viewport_opacity,
                     &vantrel_minimap_control::set_viewport_opacity, 1.0f);
        ::property_class::init(d, "vantrel_minimap_control", map, &control::class_properties());
        return d;
    }();
    return descriptor;
}

const ::property_class& vantrel_minimap_control::property_class() const { return class_properties(); }

void vantrel_minimap_control::set_viewport_color(color c) {
    if (c == viewport_color_) return;
    viewport_color_ = c;
    control::invalidate(this);
}

void vantrel_minimap_control::set_viewport_opacity(float opacity) {
    if (opacity == viewport_opacity_) return;
    viewport_opacity_ = opacity;
    control::invalidate(this);
}

// ---- geometry

float vantrel_minimap_control::zoom() const { return mini_view_->zoom(); }

void vantrel_minimap_control::update_zoom() {
    // With the same wrap width both views break lines at the same places, which main_viewport_rect
    // needs to scale positions from one to the other.
    mini_view_->setAutoWrapWidth(main_view_->autoWrapWidth());
    // Before the main view has a font its lines have no height; the zoom waits for one rather
    // than becoming 0, which every pixel conversion divides by.
    const float z = main_view_->lineHeight() * 0.5f;
    if (z > 0.0f) mini_view_->setZoom(z);
}

// e scales main view distances to the minimap's. With main zoom 1, minimap zoom 8, main scroll
// 400, minimap scroll 30 and a viewport 800 high, e is 0.125, the top is -30 + 50 = 20 and the
// bottom is 120.
rect vantrel_minimap_control::main_viewport_rect(vec2 origin) {
    const double e = double(main_view_->zoom()) / double(zoom());
    const vec2 mini = mini_view_->displayedPosition(), main = main_view_->displayedPosition();
    rect r;
    r.left = origin.x - mini.x + main.x * e;
    r.top = origin.y - mini.y + main.y * e;
    r.right = r.left + main_view_->viewport_size.x * e;
    r.bottom = r.top + main_view_->viewport_size.y * e;
    return r;
}

void vantrel_minimap_control::sync() {
    // Settings come first because they can change the line height that the zoom depends on, and
    // the zoom in turn is needed for the scroll below.
    if (main_view_->viewSettings().get() != stacked_main_) {
        stack_settings();
        mini_view_->applySettings();
    }
    update_zoom();
    const double main_height = main_view_->layoutExtent().y, main_viewport = main_view_->viewport_size.y;
    double scroll = 0.0;
    // Equal heights would divide by zero; the scroll then stays 0.
    if (std::fabs(main_height - main_viewport) > kHeight) {
        // A main view scrolled past its end keeps the minimap at its bottom, never beyond.
        const double fraction = std::clamp(main_view_->displayedPosition().y / (main_height - main_viewport), 0.0, 1.0);
        // The part of the minimap that does not fit its frame. A minimap 900 high in a frame of
        // 600 has 300 left over, so a main view scrolled halfway puts it at 150. One that fits
        // gives 0 and never scrolls.
        const double overflow = std::max(0.0, mini_view_->layoutExtent().y / zoom() - frame.height());
        scroll = std::floor(overflow * fraction);
    }
    mini_view_->setViewportPositions(vec2{0.0, scroll}, vec2{0.0, scroll});
    control::invalidate(this);
}

::size_hints vantrel_minimap_control::size_hints() {
    ::size_hints hints;
    // The width is shared out of the parent's, so without a parent there is nothing to compute.
    if (!parent) return hints;
    const double a = parent->frame.width() - main_view_->gutterWidth();
    const double z = zoom();
    double w = 0.0;
    // The minimap's width depends on the text's, which is what the minimap leaves over, so the
    // equation is solved by repetition. With a = 900 and z = 8 the rounds give 112, 98, 100, 100
    // and stay there. The fixed number of rounds ends it even if rounding makes two widths
    // alternate.
    for (int32_t i = 0; i < kWidthRounds; ++i) w = std::max(0.0, std::min(std::floor((a - w) / z), kMaxWidth));
    hints.preferred = vec2{w, 0.0};
    return hints;
}

void vantrel_minimap_control::layout() {
    mini_view_->viewport_size = vec2{double(float(frame.width())), double(float(frame.height()))};
    mini_view_->setAutoWrapWidth(main_view_->autoWrapWidth());
}

// ---- paint

void vantrel_minimap_control::paint(px_render_context* r, const rect& dirty) {
    mini_view_->setAutoWrapWidth(main_view_->autoWrapWidth());
    const ViewStyle& style = mini_view_->style();
    r->fill_rect(dirty, px_fill(style.globals.background.to_color()));
    // While the buffer loads, only the background is painted.
    if (main_view_->buffer()->isLoading()) return;

    const double width = frame.width();
    const double z = zoom();
    if (canvas_) {
        // Only a px_canvas has to be lent the render context; another Canvas draws without this
        // step.
        px_canvas* canvas = dynamic_cast<px_canvas*>(canvas_);
        if (canvas) {
            canvas->set_render_context(r);
            canvas->set_draw_scale(float(1.0 / z));
        }
        const vantrel_text_control* owner = main_view_->owner_control;
        r->save();
        // Shifts the drawing up by the minimap's scroll; the restore below undoes it, so the box
        // is painted in unshifted coordinates.
        r->translate(0.0, -mini_view_->displayedPosition().y);
        // Focus is that of the text control, not the minimap's; without an owner the text is drawn
        // as unfocused.
        mini_view_->draw(*canvas_, owner && control::is_focused(owner), {});
        r->restore();
        if (canvas) {
            // The context belongs to this paint call, so the canvas must not keep it, and the
            // scale goes back for the canvas's next user.
            canvas->set_render_context(nullptr);
            canvas->set_draw_scale(1.0f);
        }
    }

    if (viewport_opacity_ == 0.0f) return;
    const rect box = floored(main_viewport_rect(vec2{0.0, 0.0}));
    // One device pixel at scale 2, one unit otherwise.
    const double j = r->scale() == 2.0 ? 0.5 : 1.0;
    const px_fill fill(with_opacity(viewport_color_, viewport_color_.a(), viewport_opacity_));
    // Three strips leave out the corner pixels, which makes the box look slightly rounded. They do
    // not overlap, as the translucent colour would show twice where they did.
    r->fill_rect(rect{box.left + j, box.top, width - j, box.top + j}, fill);
    r->fill_rect(rect{box.left, box.top + j, width, box.bottom - j}, fill);
    r->fill_rect(rect{box.left + j, box.bottom - j, width - j, box.bottom}, fill);

    if (!style.draw_minimap_border) return;
    const color c = style.globals.minimap_border.to_color();
    const uint32_t border = with_opacity(c, c.a(), viewport_opacity_).rgba;
    // Unless the main view is scrolled sideways, the outline runs to the minimap's right edge,
    // like the fill. Scrolled sideways, it ends where the viewport does.
    const double right = main_view_->displayedPosition().x != 0.0 ? box.right - 1.0 : width - 1.0;
    // The added halves put the lines on pixel centres, so a line one unit wide fills one row or
    // column instead of touching two.
    const vec2 corners[] = {{box.left + 0.5, box.top + 0.5},
                            {right + 0.5, box.top + 0.5},
                            {right + 0.5, box.bottom - 0.5},
                            {box.left + 0.5, box.bottom - 0.5}};
    for (int32_t i = 0; i < 4; ++i) r->draw_line(corners[i], corners[(i + 1) % 4], border);
}

// ---- pointer

bool vantrel_minimap_control::on_key(const px_event& event) {
    if (event.type == px_event_move) {
        // Moves only drive the hover state; returning false leaves them to others.
        pointer_moved(event);
        return false;
    }
    // A click count of 0 is a release, which the drag handler uses to end a drag.
    if (event.type != px_event_button || event.button.button != px_button_left || event.button.clicks < 1) return false;
    const rect box = floored(main_viewport_rect(vec2{0.0, 0.0}));
    const rect own = control::rect_in_window(this);
    // Events come in window coordinates, while the box is computed from the minimap's own corner.
    const vec2 click{event.button.x - own.left, event.button.y - own.top};
    const bool to_text = setting_true(*main_view_, "minimap_scroll_to_clicked_text", true);
    // With the setting off, a click beside the box starts a drag too, and the handler then brings
    // the box to the pointer.
    if (inside(box, click) || !to_text) {
        if (window_impl* w = window_of(this)) w->start_drag(new minimap_drag_handler(this, click));
    } else {
        // The point looked up lies in the scrolled text: a click at 40 with the minimap scrolled
        // to 150 asks for 190.
        const vec2 target = mini_view_->viewportPosition();
        const int64_t offset = mini_view_->textAtPoint(vec2{target.x + click.x, target.y + click.y});
        show_point_at_center(main_view_.get(), offset, true);
    }
    return true;
}

void vantrel_minimap_control::pointer_moved(const px_event& event) {
    if (attributes & attribute_hover) return;
    const double vx = event.move.velocity_x, vy = event.move.velocity_y;
    const rect visible = control::visible_rect_in_window(this);
    // Looks ahead along the pointer's velocity: at x = 10 and velocity 50 it is expected at 15. A
    // pointer that will still be inside gets the hover look at once; one at rest or about to leave
    // waits for the animation, so passing across the edge does not flash.
    if ((vx != 0.0 || vy != 0.0) && inside(visible, vec2{event.move.x + vx * 0.1, event.move.y + vy * 0.1})) {
        control::add_theme_attributes(this, attribute_hover, true);
        return;
    }
    control::add_animation(this, new hover_animation(this, now_seconds()));
}

bool vantrel_minimap_control::mouse_leave() {
    control::remove_theme_attributes(this, attribute_hover, true);
    // A pending delay would otherwise set the hover attribute after the pointer has left.
    control::remove_animation(this, "hover_animation");
    return false;
}

bool hover_animation::step(double now) {
    // True keeps the animation going. Started at 10.00, it waits at 10.04 and sets the attribute
    // at 10.06, then ends.
    if (now - start_ <= kHoverDelay) return true;
    control::add_theme_attributes(control_, attribute_hover, true);
    return false;
}

// ---- the drag

minimap_drag_handler::minimap_drag_handler(vantrel_minimap_control* c, vec2 click)
    : control_(c), mini_view_(c->mini_view()), main_view_(c->main_view()),
      start_scroll_(main_view_->viewportPosition()) {
    // grab_ is the point of the box held under the pointer. Inside the box it is where the click
    // fell, so nothing jumps. Outside, it is half the box's height, and the box moves there at
    // once.
    const rect box = floored(c->main_viewport_rect(vec2{0.0, 0.0}));
    if (inside(box, click)) {
        grab_ = vec2{click.x - box.left, click.y - box.top};
        return;
    }
    grab_ = vec2{0.0, (box.bottom - box.top) * 0.5};
    const rect own = control::rect_in_window(c);
    // drag_to expects window coordinates, so the minimap's corner, taken off in on_key, is added
    // back.
    drag_to(vec2{click.x + own.left, click.y + own.top});
}

void minimap_drag_handler::drag_to(vec2 pointer) {
    const rect own = control::rect_in_window(control_.get());
    const rect box = floored(control_->main_viewport_rect(vec2{0.0, 0.0}));
    // Where the top of the box should be, measured from the minimap's top.
    const double y = pointer.y - grab_.y - own.top;
    const double shown = std::min(own.height(), mini_view_->layoutExtent().y / control_->zoom());
    // The distance the box can travel: 600 shown with a box of 100 leaves 500, so y = 250 is a
    // fraction of 0.5, and a largest scroll of 4000 gives 2000. The lower bound of 1 avoids
    // dividing by zero when the box covers all that is shown.
    const double range = std::max(1.0, shown - (box.bottom - box.top));
    // The box stops at the minimap's ends, and the main view at its largest scroll.
    const double fraction = std::clamp(y / range, 0.0, 1.0);
    const double largest = main_view_->maxViewportPositionNoPastEnd().y;
    // The horizontal position is set to 0, so a drag also brings the main view back to its left
    // edge.
    main_view_->setViewportPosition(vec2{0.0, std::floor(fraction * largest)}, false);
}

int32_t minimap_drag_handler::handle_event(const px_event& event) {
    switch (event.type) {
    case px_event_move: drag_to(vec2{event.move.x, event.move.y}); return goes_on;
    // Only the release of the left button ends the drag; other buttons are taken and ignored.
    case px_event_button: return event.button.button == px_button_left && event.button.clicks == 0 ? over : goes_on;
    case px_event_key:
        if (event.key.pressed && event.key.key_code == px_key_escape) {
            // Escape puts the main view back to the scroll position saved when the drag began.
            main_view_->setViewportPosition(start_scroll_, true);
            return over;
        }
        return not_used;
    default: return not_used;
    }
}
