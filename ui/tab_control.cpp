/*
 * Lays out one tab, softens its covered edge while painting, and turns presses on it into
 * selection, closing and drags. Painting spans two calls that share state: paint asks the tab set
 * how far the neighbours cover the tab, narrows the clip and copies the pixels under a small band,
 * then the children draw, and paint_after_children mixes the band with that copy and restores the
 * context. Selection, closing, the menu and the start of a drag are passed on to the tab set,
 * which may be gone before the tab, so its pointer is tested before each use.
 */
#include "ui/tab_control.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/value.h"
#include "px/event.h"
#include "px/keys.h"
#include "px/pixel_record.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "ui/tab_set.h"
#include "ui/window_impl.h"

namespace {

// A missing member counts as 0, so an event without coordinates gives the point (0, 0). Integers
// are widened here because the value keeps them apart from doubles.
double number_member(const value& object, const char* key) {
    const value* v = nullptr;
    if (!object.get_member(key, v)) return 0;
    return v->is_int() ? double(v->as_int()) : v->as_double();
}

int32_t clamp_to_int(double v) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here. Converting a double outside the range of int32_t is undefined, and the clip edges of
    // plus or minus 1e9 can pass that range once scaled.
    if (!(v > -2e9)) return -2'000'000'000;
    if (v > 2e9) return 2'000'000'000;
    return int32_t(v);
}

// Blends every pixel of the locked band from its colour before the tab painted (before) toward
// its colour after (the buffer) by the column's opacity: the same as drawing the tab's pixels
// with their colour and alpha scaled by the opacity over what lay under them.
void blend_band(const px_pixel_record& pixels, const irect& area, int32_t band_left, int32_t band_width, bool rising,
                const std::vector<uint32_t>& before) {
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            double o = tab_fade_opacity(x - band_left, band_width);
            if (!rising) o = 255 - o;
            const uint32_t a = uint32_t(std::lround(std::clamp(o, 0.0, 255.0)));
            // The stride is counted in pixels, not bytes, while the copy in before has tightly
            // packed rows that start at the area's own corner.
            uint32_t& after = pixels.pixels[size_t(y) * size_t(pixels.stride) + size_t(x)];
            const uint32_t under = before[size_t(y - area.top) * size_t(area.width()) + size_t(x - area.left)];
            uint32_t out = 0;
            for (int32_t shift = 0; shift < 32; shift += 8) {
                const uint32_t p = (after >> shift) & 0xff, q = (under >> shift) & 0xff;
                // Adding 127 before the division rounds to nearest: p = 200, q = 100 and a = 128
                // give (25600 + 12700 + 127) / 255 = 150. The result stays within 0 to 255, so no
                // channel spills into its neighbour.
                out |= ((p * a + q * (255 - a) + 127) / 255) << shift;
            }
            after = out;
        }
}

// The band's pixels in the locked buffer: device pixels after translation and scale, clipped
// to the context's clip and the buffer.
irect band_pixels(px_render_context* context, const px_pixel_record& pixels, const rect& band) {
    // The clip rectangle is only scaled, as it already includes the translation, while the band is
    // in the tab's coordinates and needs both. Rounding outward keeps partly covered pixels in the
    // area.
    const double s = context->scale();
    const vec2 t = context->translation();
    const rect clip = context->clip_rect();
    const irect clip_px{clamp_to_int(std::floor(clip.left * s)), clamp_to_int(std::floor(clip.top * s)),
                        clamp_to_int(std::ceil(clip.right * s)), clamp_to_int(std::ceil(clip.bottom * s))};
    const irect band_px{clamp_to_int(std::floor((band.left + t.x) * s)), clamp_to_int(std::floor((band.top + t.y) * s)),
                        clamp_to_int(std::ceil((band.right + t.x) * s)),
                        clamp_to_int(std::ceil((band.bottom + t.y) * s))};
    return irect_intersection(irect_intersection(clip_px, band_px), irect{0, 0, pixels.width, pixels.height});
}

// Not clipped, unlike band_pixels: when the clip cuts off the first columns, the remaining ones
// must still take their opacity from their place in the whole band.
int32_t band_left_pixel(px_render_context* context, const rect& band) {
    return clamp_to_int(std::floor((band.left + context->translation().x) * context->scale()));
}

// At least one pixel, as the width is the divisor of the opacity ramp.
int32_t band_width_pixels(px_render_context* context, const rect& band) {
    return std::max(1, clamp_to_int(std::ceil(band.width() * context->scale())));
}

}  // namespace

// An empty band counts as opaque. With n = 6, column 2 has t = 1/3 and gives 255 * 7/27, about 66,
// and column 3 gives 127.5.
double tab_fade_opacity(int32_t i, int32_t n) {
    if (n <= 0) return 255;
    const double t = std::clamp(double(i) / double(n), 0.0, 1.0);
    return 255 * (3 - 2 * t) * t * t;
}

tab_control::tab_control(tabset_control* tab_set, control* content) : tab_set_(tab_set), content_(content) {
    if (content_) control::add_child(this, content_.get());
    close_button_ = new button_control;
    control::set_theme_class(close_button_.get(), "tab_close_button");
    close_button_->set_on_click([this] {
        // Closing may drop the last other reference to this tab while its button's click handler
        // is still running.
        SP<tab_control> hold(this);
        if (tab_set_) tab_set_->close_tab(this);
    });
    control::add_child(this, close_button_.get());
}

tab_control::~tab_control() {
    // The click handler holds a plain pointer to this tab, so it is cleared in case someone else
    // still holds the button.
    if (close_button_) close_button_->set_on_click(nullptr);
}

const property_class& tab_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_property<tab_control, double, double>(m, "max_margin_trim", &tab_control::max_margin_trim,
                                                  &tab_control::set_max_margin_trim, 0.0);
        ::property_class::init(c, "tab_control", m, &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& tab_control::property_class() const { return class_properties(); }

void tab_control::set_max_margin_trim(double trim) {
    // Compared after scaling, so a new logical value that rounds to the same pixels causes no new
    // layout. Going the other way, the getter returns pixels, and passing its result back in would
    // scale it twice.
    const double scaled = px_scale_round(trim);
    if (scaled == max_margin_trim_) return;
    max_margin_trim_ = scaled;
    if (parent) parent->child_size_hints_changed(this);
}

vec2 tab_control::close_size() const {
    if (!close_button_) return {};
    // A themed button without a caption has only its minimum size.
    const ::size_hints h = close_button_->size_hints();
    return {std::max(h.preferred.x, h.min.x), std::max(h.preferred.y, h.min.y)};
}

::size_hints tab_control::size_hints() {
    ::size_hints h;
    const rect m = content_margin();
    const vec2 content = content_ ? content_->size_hints().preferred : vec2{};
    h.preferred.x = m.left + m.right + content.x;
    const double close = close_size().x;
    // The gap counts only when there is a button. At scale 1, margins of 10 and 10, content of 80
    // and a button of 16 give 20 + 80 + 16 + 6 = 122.
    if (close > 0) h.preferred.x += close + px_scale_round(6);
    h.preferred.y = m.top + m.bottom + content.y;
    return h;
}

void tab_control::child_size_hints_changed(control*) {
    set_needs_layout(this);
    if (parent) parent->child_size_hints_changed(this);
}

void tab_control::layout() {
    const rect m = content_margin();
    double left = m.left, right = m.right;
    const double width = frame.width(), height = frame.height();
    // A tab narrower than it prefers first takes space from both margins, each by half the
    // shortage but no more than max_margin_trim_. Preferring 122 in a width of 100 with a limit of
    // 8 gives min(11, 8) = 8, so margins of 10 shrink to 2.
    const double excess = size_hints().preferred.x - width;
    if (excess > 0) {
        const double trim = std::min(excess / 2, max_margin_trim_);
        left = std::max(0.0, left - std::ceil(trim));
        right = std::max(0.0, right - trim);
    }
    const vec2 content = content_ ? content_->size_hints().preferred : vec2{};
    const vec2 close = close_size();
    const double gap = px_scale_round(6);
    const double inner_width = width - left - right;
    // The button stays only while at least 12 pixels of content fit beside it, or the whole
    // content if that is narrower.
    const bool show_close = close.x > 0 && inner_width >= close.x + gap + std::min(content.x, 12.0);
    // Without room the button is parked just past the right edge instead of being hidden, so it
    // keeps its size and returns at the next wider layout.
    const double close_x = show_close ? width - right - close.x : std::ceil(width) + 1;

    double content_right = show_close ? close_x - gap : width - right;
    // Content that doesn't fit may run a little into the gap or the right margin, so less of it is
    // cut off.
    if (content.x > content_right - left) content_right = std::ceil(content_right + px_scale_round(show_close ? 5 : 2));
    const double inner_height = height - m.top - m.bottom;
    // Centred between the margins, but content taller than the tab starts at the top margin and
    // overflows downward.
    const double top = std::max(m.top, std::floor(m.top + (inner_height - content.y) / 2));
    if (content_) set_frame(content_.get(), {left, top, content_right, top + content.y});
    if (close_button_) set_frame(close_button_.get(), {close_x, top, close_x + close.x, top + close.y});
    themed_control::layout();
}

tab_control::fade tab_control::fade_kind(double& left_cover, double& right_cover) {
    left_cover = right_cover = 0;
    // The picture of a dragged tab must show it whole, whatever covered it in the strip.
    if (painting_snapshot || !tab_set_) return fade::none;
    tab_set_->tab_cover(this, left_cover, right_cover);
    const bool left = std::fabs(left_cover) > 1e-10, right = std::fabs(right_cover) > 1e-10;
    if (left && right) return fade::hidden;
    if (right) return fade::right;
    if (left) return fade::left;
    return fade::none;
}

void tab_control::paint(px_render_context* context, const rect& dirty) {
    double left_cover = 0, right_cover = 0;
    // Kept in a member because paint_after_children needs the same decision after the children
    // have drawn. The two resets below clear what an unfinished earlier pass may have left.
    painting_fade_ = fade_kind(left_cover, right_cover);
    clip_saved_ = false;
    band_before_.clear();
    if (painting_fade_ == fade::none) {
        themed_control::paint(context, dirty);
        return;
    }
    // The save stays open past the end of this method, so that the clip also holds for the
    // children. paint_after_children does the matching restore, and clip_saved_ tells it to.
    context->save();
    clip_saved_ = true;
    if (painting_fade_ == fade::hidden) {
        // Covered on both sides: neither the tab nor its children are drawn.
        context->intersect_clip(rect{0, 0, 0, 0});
        return;
    }
    const double band_width = px_scale_round(6);
    // Only the top fifth of the edge is blended; below it the clip alone cuts the tab.
    const double band_height = 0.2 * frame.height();
    if (painting_fade_ == fade::right) {
        // The band begins where the cover begins: at scale 1, a width of 180 with 20 covered gives
        // a band from 160 to 166 and a clip that ends at 165.
        const double start = frame.width() - right_cover;
        band_ = {start, 0, start + band_width, band_height};
        context->intersect_clip({-1e9, -1e9, band_.right - 1, 1e9});
    } else {
        band_ = {left_cover - band_width, 0, left_cover, band_height};
        context->intersect_clip({band_.left + 1, -1e9, 1e9, 1e9});
    }
    px_pixel_record pixels;
    // The copy must be taken before anything of the tab is drawn. If the buffer can't be locked,
    // band_before_ stays empty and the tab is drawn with the clip but without blending.
    if (context->lock_pixels(pixels) && pixels.pixels) {
        const irect area = band_pixels(context, pixels, band_);
        if (!area.empty()) {
            band_before_.resize(size_t(area.width()) * size_t(area.height()));
            for (int32_t y = area.top; y < area.bottom; ++y)
                std::memcpy(&band_before_[size_t(y - area.top) * size_t(area.width())],
                            &pixels.pixels[size_t(y) * size_t(pixels.stride) + size_t(area.left)],
                            size_t(area.width()) * sizeof(uint32_t));
        }
    }
    themed_control::paint(context, dirty);
}

void tab_control::paint_after_children(px_render_context* context, const rect& dirty) {
    themed_control::paint_after_children(context, dirty);
    if (!clip_saved_) return;
    if (!band_before_.empty()) {
        px_pixel_record pixels;
        if (context->lock_pixels(pixels) && pixels.pixels) {
            // Computed again under the same clip, so this has to come before the restore. A
            // differing pixel count means the copy no longer fits the area, and the blend is left
            // out.
            const irect area = band_pixels(context, pixels, band_);
            if (size_t(area.width()) * size_t(area.height()) == band_before_.size())
                blend_band(pixels, area, band_left_pixel(context, band_), band_width_pixels(context, band_),
                           painting_fade_ == fade::right, band_before_);
        }
    }
    band_before_.clear();
    clip_saved_ = false;
    context->restore();
}

bool tab_control::on_key(const px_event& event) {
    if (event.type != px_event_button) return false;
    // Selecting or closing the tab can run listeners that remove it, and this method still uses
    // its members afterwards.
    SP<tab_control> hold(this);
    // A click count of 0 is a release, so this branch takes presses only. The middle button below
    // acts on release instead.
    if (event.button.button == px_button_left && event.button.clicks != 0 &&
        !(event.button.state & (px_mod_ctrl | px_mod_alt | px_mod_super))) {
        // Renotifying tells the listener of a press even when the tab is already selected.
        if (tab_set_) tab_set_->select_tab(this, tabset_control::select_renotify);
        if (auto* w = dynamic_cast<window_impl*>(window_)) {
            SP<tab_drag_handler> handler(new tab_drag_handler(this, {event.button.x, event.button.y}));
            w->start_drag(handler.get());
        }
        return true;
    }
    if (event.button.button == px_button_middle && event.button.clicks == 0) {
        if (tab_set_) tab_set_->close_tab(this);
        return true;
    }
    return false;
}

void tab_control::add_commands(std::vector<command*>& commands) {
    commands.push_back(new tab_context_menu_command(this));
}

void tab_context_menu_command::run(const value& args) {
    const value* event = nullptr;
    vec2 point;
    if (args.get_member("event", event) && event->is_object())
        point = {number_member(*event, "x"), number_member(*event, "y")};
    // The menu may lead to the tab being closed, and with it this command.
    SP<tab_control> hold(tab_);
    if (tabset_control* set = tab_->tab_set()) set->show_tab_context_menu(tab_, point);
}

// ---- tab_drag_handler

tab_drag_handler::tab_drag_handler(tab_control* tab, vec2 press_point) : tab_(tab), press_point_(press_point) {
    const rect r = control::rect_in_window(tab);
    // Where inside the tab it was grabbed, so that the dragged tab keeps its place under the
    // pointer.
    press_offset_ = {press_point.x - r.left, press_point.y - r.top};
}

int32_t tab_drag_handler::handle_event(const px_event& event) {
    switch (event.type) {
    case px_event_move: {
        const double dx = event.move.x - press_point_.x, dy = event.move.y - press_point_.y;
        // Squared distances avoid a root: a move by (2, 2) gives 8 and is still a click, (3, 1)
        // gives 10 and starts the drag. Later moves get here too, but start_tab_drag returns at
        // once while a preview exists.
        if (dx * dx + dy * dy > 9)
            if (tabset_control* set = tab_->tab_set())
                set->start_tab_drag(tab_.get(), {event.move.x, event.move.y}, press_offset_);
        return goes_on;
    }
    // The release of the left button or a press of Escape ends the handler.
    case px_event_button: return event.button.button == px_button_left && event.button.clicks == 0 ? over : not_used;
    case px_event_key: return event.key.pressed && event.key.key_code == px_key_escape ? over : not_used;
    default: return not_used;
    }
}
