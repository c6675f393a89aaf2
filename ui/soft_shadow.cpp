/*
 * Paints a horizontal colour ramp into locked 32-bit pixels. The request passes through the
 * context as the raw bytes of one struct, and the callback rebuilds it and locks the pixels. The
 * geometry is then scaled to device pixels and cut to the buffer, one source row is picked from
 * the ramp, and that row is blended over each line of the area. The blend relies on the ramp being
 * premultiplied already.
 */
#include "ui/soft_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "px/render_context.h"

namespace {

// c * a / 255 rounded as the pixel routines do, without a division.
uint32_t premultiply(uint32_t c, uint32_t a) { return (c * a * 257 + 257) >> 16; }

// Converting a double outside the int32_t range is undefined, so huge bounds are pinned first. The
// cast then drops the fraction towards zero: 7.9 gives 7 and -0.5 gives 0.
int32_t clamp_to_int(double v) { return int32_t(std::clamp(v, -2147483648.0, 2147483647.0)); }

}  // namespace

std::vector<uint32_t> soft_shadow_gradient(color first, color second, int32_t n) {
    std::vector<uint32_t> out;
    if (n <= 0) return out;
    out.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        // t runs from 1 down to 1/n, so the last entry stops short of second. With n = 4, b is 1,
        // 0.84375, 0.5 and 0.15625, and an alpha going from 255 to 0 gives 255, 215, 127 and 39.
        const double t = 1.0 - double(i) / double(n);
        const double b = t * t * (3.0 - 2.0 * t);
        auto mix = [b](uint8_t x, uint8_t y) { return uint32_t(b * x + (1.0 - b) * y); };
        const uint32_t a = mix(first.a(), second.a());
        const uint32_t r = premultiply(mix(first.r(), second.r()), a);
        const uint32_t g = premultiply(mix(first.g(), second.g()), a);
        const uint32_t bl = premultiply(mix(first.b(), second.b()), a);
        out.push_back(a << 24 | r << 16 | g << 8 | bl);
    }
    return out;
}

void composite_over(uint32_t* destination, int32_t stride, int32_t left, int32_t top, const uint32_t* source_row,
                    int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* row = destination + std::ptrdiff_t(top + y) * stride + left;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t s = source_row[x];
            // The part of the destination that shows through. For 0x80000000 over opaque white g
            // is 127, so each colour becomes 127 and alpha 128 + 127 = 255.
            const uint32_t g = 255 - (s >> 24);
            const uint32_t d = row[x];
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t channel = ((s >> shift) & 0xFF) + ((((d >> shift) & 0xFF) * g * 257 + 257) >> 16);
                out |= std::min<uint32_t>(channel, 255) << shift;  // a source that is not premultiplied
                                                                   // must not carry into the next channel
            }
            row[x] = out;
        }
    }
}

void draw_soft_shadow_pixels(const px_pixel_record& pixels, double scale, vec2 translation, const rect& clip,
                             const soft_shadow& shadow) {
    if (shadow.width > soft_shadow_max_width || shadow.width <= 0 || !pixels.pixels) return;
    // The negated test also turns away a NaN scale.
    if (!(scale >= 1.0)) return;
    const int32_t n = shadow.width * int32_t(std::floor(scale));
    const std::vector<uint32_t> gradient = soft_shadow_gradient(shadow.first, shadow.second, n);
    if (gradient.empty()) return;

    const irect clip_px{clamp_to_int(std::floor(clip.left * scale)), clamp_to_int(std::floor(clip.top * scale)),
                        clamp_to_int(std::ceil(clip.right * scale)), clamp_to_int(std::ceil(clip.bottom * scale))};
    const irect shadow_px{clamp_to_int((shadow.bounds.left + translation.x) * scale),
                          clamp_to_int((shadow.bounds.top + translation.y) * scale),
                          clamp_to_int((shadow.bounds.right + translation.x) * scale),
                          clamp_to_int((shadow.bounds.bottom + translation.y) * scale)};
    const irect buffer{0, 0, pixels.width, pixels.height};
    // Cutting to the shadow keeps the column index below from going negative; cutting to the
    // buffer meets what composite_over asks of its caller.
    const irect area = irect_intersection(irect_intersection(clip_px, shadow_px), buffer);
    if (area.empty()) return;

    // One source row for the whole area: each column's entry is its distance from the shadow's
    // left edge, the last entry beyond the gradient's end.
    std::vector<uint32_t> row(size_t(area.width()));
    for (int32_t x = area.left; x < area.right; ++x) {
        // 64 bits, because the left edge may be pinned at the lowest int32_t. A shadow 4 wide at
        // scale 1.5, starting at 0, covers 6 columns and takes entries 0, 1, 2, 3, 3, 3.
        const int64_t index = std::min<int64_t>(int64_t(x) - shadow_px.left, n - 1);
        row[size_t(x - area.left)] = gradient[size_t(index)];
    }
    composite_over(pixels.pixels, pixels.stride, area.left, area.top, row.data(), area.width(), area.height());
}

void draw_soft_shadow(px_render_context* context, const rect& bounds, color first, color second, int32_t width) {
    if (!context || width > soft_shadow_max_width) return;
    const soft_shadow shadow{bounds, first, second, width};
    // The lambda captures nothing, so all it needs must be in the struct, which has to stay
    // trivially copyable.
    context->draw_custom(bounds, reinterpret_cast<const uint8_t*>(&shadow), uint32_t(sizeof shadow), nullptr, 0,
                         [](px_render_context* c, const uint8_t* bytes, uint32_t length, const uint8_t*, uint32_t) {
                             soft_shadow s;
                             if (length != sizeof s) return;
                             std::memcpy(&s, bytes, sizeof s);  // the bytes may be a recording's copy
                             px_pixel_record pixels;
                             if (!c->lock_pixels(pixels)) return;
                             draw_soft_shadow_pixels(pixels, c->scale(), c->translation(), c->clip_rect(), s);
                         });
}
