#include "vantrel/ui/carets.h"

#include <cmath>

#include "core/clock.h"
#include "core/ui_queue.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "vantrel/text/region_drawing.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/text/view_style.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr double frame_time = 1.0 / 30.0;
constexpr double longest_wait = 3600.0;

double rounded(double v) { return std::floor(v + 0.5); }

// The style's period, or the platform's caret blink time when the style gives none.
double blink_period(const ViewStyle& style) {
    return style.caret_blink_interval != 0.0 ? style.caret_blink_interval : px_caret_blink_period();
}

// A blank stands for the text's end, "x" for a tab or a newline.
int32_t char_width_at(TextBuffer* b, const ViewStyle& style, int64_t offset) {
    uint32_t c = offset >= b->size() ? U' ' : b->charAt(offset);
    if (c == U'\t' || c == U'\n') c = U'x';
    return style.layout.font ? int32_t(rounded(style.layout.font->charWidth(c))) : 0;
}

double curve_base(double f) {
    const double pi = 3.14159265358979323846;
    return (std::exp(std::sin(pi * f)) - 1.0) / (std::exp(1.0) - 1.0);
}

}  // namespace

uint8_t caret_opacity(double now, double start, double period, int32_t style) {
    double d = std::floor(now / frame_time + 0.5) * frame_time - start;
    if (style == caret_smooth || style == caret_phase) d -= 0.25;
    double v = 1.0;
    if (!(d < 0.0 || period <= 0.0 || style == caret_solid)) {
        const double q = d / period;
        const double f = q - std::floor(q);
        double g = 0.0;
        switch (style) {
        case caret_smooth:
            g = curve_base(f);
            g = g < 0.5 ? g * g : 1.0 - (1.0 - g) * (1.0 - g);
            break;
        case caret_phase:
            g = curve_base(f);
            g = g * g;
            break;
        default: g = f < 0.5 ? 0.0 : 1.0; break;
        }
        v = 1.0 - g;
    }
    const int32_t a = int32_t(std::floor(v * 255.0 + 0.5));
    return a >= 255 ? 255 : uint8_t(a & ~15);
}

double caret_opacity_change_delay(double now, double start, double period, int32_t style) {
    if (period <= 0.0 || style == caret_solid) return -1.0;
    const uint8_t current = caret_opacity(now, start, period, style);
    // Enough steps to wait for the start (and the curves' offset) and one whole cycle.
    const double reach = std::fmax(0.0, start - now) + 0.25 + period;
    const int64_t steps = int64_t(std::ceil(std::fmin(reach, longest_wait) / frame_time)) + 2;
    for (int64_t i = 1; i <= steps; ++i) {
        const double added = double(i) * frame_time;
        if (caret_opacity(now + added, start, period, style) != current) return added;
    }
    return std::fmin(double(steps) * frame_time, longest_wait);
}

// ---- caret_control

const ::property_class& caret_control::class_properties() {
    static ::property_class descriptor = [] {
        ::property_class d;
        ::property_class::init(d, "caret_control", property_map::create(), &control::class_properties());
        return d;
    }();
    return descriptor;
}

const ::property_class& caret_control::property_class() const { return class_properties(); }

void caret_control::paint(px_render_context* context, const rect&) {
    if (!parent) return;
    const double left = gutter_edge - parent->frame.left - frame.left;
    const double right = parent->frame.right - parent->frame.left - frame.left;
    const double top = -frame.top, bottom = parent->frame.height() - frame.top;
    context->save();
    context->intersect_clip(rect{left, top, right, bottom});
    const double w = frame.width(), h = frame.height();
    for (int32_t i = 0; i < thickness; ++i) {
        switch (kind) {
        case caret_kind_line: context->draw_line({i + 0.5, 0.0}, {i + 0.5, h}, colour.rgba); break;
        case caret_kind_overwrite_bar: context->draw_line({0.0, i + 0.5}, {w + 1.0, i + 0.5}, colour.rgba); break;
        default: context->draw_line({0.0, h - 0.5 - i}, {w + 1.0, h - 0.5 - i}, colour.rgba); break;
        }
    }
    context->restore();
}

// ---- the text control's side

void vantrel_text_control::refresh_carets() {
    TextBufferView* view = view_.get();
    TextBuffer* b = view->buffer();
    const ViewStyle& style = view->style();

    // The carets to show.
    std::vector<caret_record> records;
    bool block = false;
    if (!b->isLoading()) {
        view->ensureRenderer();
        const rect area = view->text_area_rect(rect{0, 0, frame.width(), frame.height()});
        if (drop_hovering_) {
            const rect in_window = control::rect_in_window(this);
            const vec2 p{drop_point_.x - in_window.left - area.left, drop_point_.y - in_window.top};
            if (!view->isInSelection(p)) {
                const vec2 at = view->textToLayout(view->layoutToText(p));
                records.push_back(caret_record{0, 0, true, nullptr, vec2{rounded(at.x), rounded(at.y)}});
            }
        } else if (control::is_focused(this)) {
            block = view->overwrite != style.inverse_caret_state;
            const Region visible = view->visibleRegion();
            const RegionSet& sel = view->sel();
            const auto [first, last] = regions_meeting(visible, sel);
            for (size_t i = first; i < last; ++i) {
                const Region& r = sel[i];
                if (r.b < visible.begin() || r.b > visible.end()) continue;
                const int64_t e = block && !r.empty() && r.a < r.b ? r.b - 1 : r.b;
                const vec2 at = view->layoutAtX(e, r.x);
                records.push_back(caret_record{int32_t(i), char_width_at(b, style, e), r.empty(), nullptr,
                                               vec2{rounded(at.x), rounded(at.y)}});
            }
        }
    }

    // Carets of the same region keep their control, so that blinking and moving recreate none.
    size_t next = 0;
    for (caret_record& old : carets_) {
        while (next < records.size() && records[next].index < old.index) ++next;
        if (next < records.size() && records[next].index == old.index) records[next].control = std::move(old.control);
        else if (old.control) control::remove_child(this, old.control.get());
    }

    // Place them: a line, an overwrite bar or a block, in the caret colour at the blink's opacity.
    const double period = blink_period(style);
    const int32_t caret_style = style.caret_style;
    if (!records.empty()) {
        const float line = style.layout.font ? style.layout.font->lineHeight() : 0.0f;
        const double h = double(line) + std::min(0.0f, style.layout.line_padding_top) +
                         std::min(0.0f, style.layout.line_padding_bottom);
        const rect area = view->text_area_rect(rect{0, 0, frame.width(), frame.height()});
        const color c = style.globals.caret.to_color();
        const uint8_t o = caret_opacity(now_seconds(), caret_blink_start_, period, caret_style);
        const int32_t w = style.caret_extra_width + 1;
        const bool single = records.size() == 1 && caret_style != caret_solid;
        const double gutter = view->gutterWidth();
        for (caret_record& r : records) {
            const double x = r.position.x + area.left, y = r.position.y;
            int32_t kind = caret_kind_line;
            if (block)
                kind = !style.inverse_caret_state ? caret_kind_overwrite_bar
                       : r.empty                  ? caret_kind_block_empty
                                                  : caret_kind_block;
            rect f;
            switch (kind) {
            case caret_kind_line: f = {x, y - style.caret_extra_top, x + w, y + h + style.caret_extra_bottom}; break;
            case caret_kind_overwrite_bar: f = {x, y + h - 1, x + r.char_width + 1, y + h + 1}; break;
            default: f = {x, y, x + r.char_width + 1, y + h}; break;
            }
            if (!r.control) {
                r.control = SP<caret_control>(new caret_control);
                control::set_frame(r.control.get(), f);
                control::add_child(this, r.control.get());
            } else {
                control::set_frame(r.control.get(), f);
            }
            caret_control* cc = r.control.get();
            // The opacity byte is the blink's, so only the colour's other bytes are compared.
            if ((cc->colour.rgba & 0x00FFFFFFu) != (c.rgba & 0x00FFFFFFu)) {
                cc->colour = c;
                control::invalidate(cc);
            }
            if (cc->colour.a() != o) {
                cc->colour = color((cc->colour.rgba & 0x00FFFFFFu) | uint32_t(o) << 24);
                control::invalidate(cc);
            }
            cc->thickness = w;
            cc->gutter_edge = gutter;
            cc->kind = kind;
            const bool own = single && kind != caret_kind_block_empty;
            if (cc->own_layer && !own) cc->discard_layers();
            cc->own_layer = own;
        }
    }

    // The records become the shown carets.
    carets_ = std::move(records);

    // The timer runs only while a blinking caret shows.
    const bool should_blink = period > 0.0 && caret_style != caret_solid && !carets_.empty();
    if (should_blink && !blink_timer_)
        start_blink_timer(caret_opacity_change_delay(now_seconds(), caret_blink_start_, period, caret_style));
    else if (!should_blink && blink_timer_) stop_blink_timer();

    // The fold buttons follow the lines now in view.
    update_fold_buttons();
}

void vantrel_text_control::start_blink_timer(double delay_seconds) {
    if (blink_timer_) px_cancel_timeout(blink_timer_);
    blink_timer_ = nullptr;
    if (delay_seconds < 0.0) return;
    blink_timer_ = px_set_timeout([this] { blink_tick(); }, int32_t(std::ceil(delay_seconds * 1000.0)));
}

void vantrel_text_control::stop_blink_timer() {
    if (blink_timer_) px_cancel_timeout(blink_timer_);
    blink_timer_ = nullptr;
}

void vantrel_text_control::blink_tick() {
    const ViewStyle& style = view_->style();
    const double period = blink_period(style);
    const double now = now_seconds();
    const uint8_t o = caret_opacity(now, caret_blink_start_, period, style.caret_style);
    for (const caret_record& r : carets_) {
        caret_control* cc = r.control.get();
        if (!cc || cc->colour.a() == o) continue;
        cc->colour = color((cc->colour.rgba & 0x00FFFFFFu) | uint32_t(o) << 24);
        control::invalidate(cc);
    }
    // A period that dropped to 0 meanwhile ends the blinking as well.
    if (style.caret_style != caret_solid && period > 0.0)
        start_blink_timer(caret_opacity_change_delay(now, caret_blink_start_, period, style.caret_style));
    else stop_blink_timer();
}
