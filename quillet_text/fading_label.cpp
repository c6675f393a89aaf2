#include "quillet_text/fading_label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "px/pixel_record.h"
#include "px/render_context.h"
#include "ui/property.h"

namespace {

// A translucent text colour made opaque over the background, weighted towards the text.
color opaque_text_colour(color text, color background) {
    if (text.a() == 255) return text;
    const int g = int(255.0 * std::pow(text.a() / 255.0, 5.0 / 9.0));
    auto mix = [g](uint8_t b, uint8_t t) { return uint8_t((b * (255 - g) + t * g) / 255); };
    return color::from_rgba(mix(background.r(), text.r()), mix(background.g(), text.g()), mix(background.b(), text.b()),
                            255);
}

// The fade's alpha at column i of n: a smoothstep from 96 to nearly 255.
uint32_t column_alpha(int32_t i, int32_t n) {
    const double t = double(i) / n;
    return uint32_t(96 + 159 * t * t * (3 - 2 * t));
}

}  // namespace

fading_label_control::fading_label_control(std::string text) : label_control(std::move(text)) {}

fading_label_control::~fading_label_control() = default;

const property_class& fading_label_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        using self = fading_label_control;
        add_property<self, color, color>(m, "fg", &self::text_color, &self::set_color, color(0xFF000000));
        add_property<self, bool, bool>(m, "fade", &self::fade, &self::set_fade, false);
        add_property<self, color, color>(m, "bg", &self::bg, &self::set_bg, color(0xFFFFFFFF));
        ::property_class::init(c, "fading_label_control", m, &label_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& fading_label_control::property_class() const { return class_properties(); }

double fading_label_control::fade_start(double width) {
    return std::max(width - fading_label_fade_width, fading_label_min_fade_start);
}

void fading_label_control::draw_text(px_render_context* context) {
    // The descriptor resolves and caches its font; asking for it changes nothing of the label.
    px_font* f = const_cast<font_descriptor&>(font()).font();
    if (shadow_offset() != vec2{} && shadow_color().a() == 255)
        context->draw_text(f, shadow_offset(), shadow_color().rgba, text());
    context->draw_text(f, {0, 0}, opaque_text_colour(text_color(), background_).rgba, text());
}

void fading_label_control::paint(px_render_context* context, const rect&) {
    const double w = frame.width();
    if (size_hints().preferred.x <= w) {
        draw_text(context);
        return;
    }

    // The fade in device pixels. Its columns keep their alphas when a clip cuts the rectangle,
    // so that a partial repaint matches the whole one.
    const double s = context->scale();
    const vec2 t = context->translation();
    const rect fade{fade_start(w) + t.x, t.y, w + t.x, frame.height() + t.y};
    const int32_t left = int32_t(std::ceil(fade.left) * s), right = int32_t(std::ceil(fade.right) * s);
    const int32_t top = int32_t(std::ceil(fade.top) * s), bottom = int32_t(std::ceil(fade.bottom) * s);
    const rect clip = context->clip_rect();
    px_pixel_record px;
    if (!context->lock_pixels(px)) {
        draw_text(context);
        return;
    }
    const int32_t x0 = std::max({left, int32_t(std::ceil(clip.left * s)), 0});
    const int32_t x1 = std::min({right, int32_t(std::floor(clip.right * s)), px.width});
    const int32_t y0 = std::max({top, int32_t(std::ceil(clip.top * s)), 0});
    const int32_t y1 = std::min({bottom, int32_t(std::floor(clip.bottom * s)), px.height});
    if (x0 >= x1 || y0 >= y1) {
        draw_text(context);
        return;
    }

    // The background under the fade, before the text, made translucent column by column.
    const int32_t cw = x1 - x0, ch = y1 - y0, n = right - left;
    std::vector<uint32_t> saved(size_t(cw) * size_t(ch));
    for (int32_t y = 0; y < ch; ++y) {
        const uint32_t* row = px.pixels + size_t(y0 + y) * size_t(px.stride) + size_t(x0);
        for (int32_t x = 0; x < cw; ++x) {
            const uint32_t a = column_alpha(x0 + x - left, n), p = row[x];
            const uint32_t r = ((p >> 16) & 0xff) * a / 255, g = ((p >> 8) & 0xff) * a / 255, b = (p & 0xff) * a / 255;
            saved[size_t(y) * size_t(cw) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    }

    draw_text(context);

    context->lock_pixels(px);  // flushes the text into the pixels
    for (int32_t y = 0; y < ch; ++y) {
        uint32_t* row = px.pixels + size_t(y0 + y) * size_t(px.stride) + size_t(x0);
        for (int32_t x = 0; x < cw; ++x) {
            const uint32_t src = saved[size_t(y) * size_t(cw) + size_t(x)], dst = row[x];
            const uint32_t keep = 255 - (src >> 24);
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t c = ((src >> shift) & 0xff) + ((dst >> shift) & 0xff) * keep / 255;
                out |= std::min(c, 255u) << shift;
            }
            row[x] = out;
        }
    }
    context->lock_pixels(px);  // marks the direct writes
}
