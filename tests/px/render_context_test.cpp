#include "px/render_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "px/font.h"
#include "px/texture.h"

namespace {

// A small buffer of premultiplied ARGB words with a context over it.
struct canvas {
    canvas(int32_t w, int32_t h, uint32_t background = 0, double scale = 1.0)
        : width(w), height(h), pixels(size_t(w) * size_t(h), background),
          context(px_pixel_record{pixels.data(), w, h, w}, rect{0, 0, w / scale, h / scale}, scale) {}

    uint32_t at(int32_t x, int32_t y) {
        px_pixel_record p;
        context.lock_pixels(p);  // cairo's own drawing is flushed first
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    // The pixels that differ from the background, as a bounding box (empty when none).
    irect ink(uint32_t background) {
        irect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (at(x, y) != background) box = box.include_point({x, y});
        return box;
    }
    int32_t count(uint32_t value) {
        int32_t n = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) n += at(x, y) == value;
        return n;
    }

    int32_t width, height;
    std::vector<uint32_t> pixels;
    cairo_render_context context;
};

constexpr uint32_t white = 0xFFFFFFFF;

TEST(render_context, solid_fills_on_whole_units_write_exact_pixels) {
    struct fill_case {
        const char* what;
        rect r;
        color colour;
        rect clip;  // intersected first
        uint32_t inside;
        int32_t pixels_changed;
    } cases[] = {
        // The colour is 0xAABBGGRR, the pixel 0xAARRGGBB: red and blue swap.
        {"opaque", {2, 3, 6, 5}, color::from_rgba(0x11, 0x22, 0x33), {0, 0, 10, 10}, 0xFF112233, 8},
        {"clip that excludes everything", {2, 3, 6, 5}, color::from_rgba(0x11, 0x22, 0x33), {7, 7, 7, 9}, 0, 0},
        {"rect outside the clip", {0, 0, 3, 3}, color::from_rgba(1, 2, 3), {5, 5, 10, 10}, 0, 0},
        {"half alpha premultiplied", {2, 3, 6, 5}, color::from_rgba(0xFF, 0, 0, 0x80), {0, 0, 10, 10}, 0x80800000, 8},
        {"clipped to the clip", {0, 0, 10, 10}, color::from_rgba(0, 0, 0xFF), {1, 1, 3, 2}, 0xFF0000FF, 2},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas k(10, 10);
        k.context.intersect_clip(c.clip);
        k.context.fill_rect(c.r, px_fill(c.colour));
        EXPECT_EQ(k.count(0), 100 - c.pixels_changed);
        if (c.pixels_changed) {
            EXPECT_EQ(k.count(c.inside), c.pixels_changed);
        }
    }
}

TEST(render_context, half_alpha_blends_over_what_is_there) {
    canvas k(4, 4, white);
    k.context.fill_rect({0, 0, 4, 4}, px_fill(color::from_rgba(0, 0, 0, 0x80)));
    const uint32_t p = k.at(1, 1);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(double(p & 0xFF), 127, 1);
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
}

TEST(render_context, fractional_opaque_fills_have_soft_edges) {
    canvas k(10, 4);
    k.context.fill_rect({2.5, 0, 6, 4}, px_fill(color::from_rgba(0, 0, 0)));
    EXPECT_EQ(k.at(3, 1), 0xFF000000u);
    EXPECT_EQ(k.at(1, 1), 0u);
    const uint32_t edge = k.at(2, 1) >> 24;
    EXPECT_GT(edge, 0x60u);
    EXPECT_LT(edge, 0xA0u);
}

TEST(render_context, scale_two_fills_device_pixels_and_stays_inside_the_buffer) {
    canvas k(8, 8, 0, 2.0);
    EXPECT_EQ(k.context.clip_rect(), (rect{0, 0, 4, 4}));
    k.context.fill_rect({1, 1, 2, 3}, px_fill(color::from_rgba(0, 0xFF, 0)));
    EXPECT_EQ(k.ink(0), (irect{2, 2, 3, 5}));  // inclusive corners: 2 x 4 device pixels
    EXPECT_EQ(k.count(0xFF00FF00), 8);
    // Far beyond the buffer on every side, opaque and not: the clip and the buffer hold it.
    k.context.fill_rect({-1e12, -1e12, 1e12, 1e12}, px_fill(color::from_rgba(1, 2, 3)));
    EXPECT_EQ(k.count(0xFF010203), 64);
    k.context.fill_rect({-1e12, -1e12, 1e12, 1e12}, px_fill(color::from_rgba(1, 2, 3, 9)));
}

TEST(render_context, translation_clip_save_and_restore) {
    canvas k(20, 20);
    k.context.restore();  // nothing saved: nothing changes
    EXPECT_EQ(k.context.clip_rect(), (rect{0, 0, 20, 20}));
    EXPECT_EQ(k.context.translation(), (vec2{0, 0}));

    k.context.save();
    k.context.translate(5, 6);
    k.context.intersect_clip({0, 0, 4, 4});  // in the translated coordinates
    EXPECT_EQ(k.context.clip_rect(), (rect{5, 6, 9, 10}));
    EXPECT_EQ(k.context.translation(), (vec2{5, 6}));
    k.context.fill_rect({-10, -10, 100, 100}, px_fill(color::from_rgba(0, 0, 0)));
    EXPECT_EQ(k.ink(0), (irect{5, 6, 8, 9}));
    k.context.restore();
    EXPECT_EQ(k.context.clip_rect(), (rect{0, 0, 20, 20}));
    EXPECT_EQ(k.context.translation(), (vec2{0, 0}));
    k.context.fill_rect({19, 19, 20, 20}, px_fill(color::from_rgba(0, 0, 0)));
    EXPECT_EQ(k.at(19, 19), 0xFF000000u);
}

TEST(render_context, lines_are_one_unit_wide) {
    canvas k(12, 12);
    k.context.translate(1, 0);
    k.context.draw_line({1, 4.5}, {9, 4.5}, color::from_rgba(0, 0, 0xFF).rgba);
    EXPECT_EQ(k.ink(0), (irect{2, 4, 9, 4}));
    EXPECT_EQ(k.at(5, 4), 0xFF0000FFu);
    canvas v(12, 12);
    v.context.draw_line({3.5, 2}, {3.5, 10}, color::from_rgba(0, 0, 0).rgba);
    EXPECT_EQ(v.ink(0), (irect{3, 2, 3, 9}));
}

TEST(render_context, text_sits_below_its_point_and_advances_as_measured) {
    px_font* font = px_create_font("Segoe UI", 20, 0);
    const px_font_metrics_value m = px_font_metrics(font);
    canvas k(200, 60, white);
    k.context.draw_text(font, {10, 15}, 0x00000000 /* a flags byte of 0 still draws */, "HHHH");
    const irect ink = k.ink(white);
    ASSERT_FALSE(ink.left > ink.right);
    // Capital letters stand on the baseline, one ascent below the top of the line box.
    const double baseline = 15 + m.ascent;
    EXPECT_NEAR(ink.bottom + 1, baseline, 2.0);
    EXPECT_GE(ink.top, 15);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.left, 14);
    EXPECT_NEAR(ink.right + 1, 10 + px_measure_text(font, "HHHH"), 4.0);
    EXPECT_EQ(k.at(ink.left + 1, (ink.top + ink.bottom) / 2), 0xFF000000u);  // in a stem

    // Nothing outside the clip.
    canvas c(200, 60, white);
    c.context.intersect_clip({0, 0, 200, 20});
    c.context.draw_text(font, {10, 15}, 0, "HHHH");
    EXPECT_LE(c.ink(white).bottom, 19);
    px_font_release(font);
}

TEST(render_context, text_at_scale_two_is_twice_the_size) {
    px_font* font = px_create_font("Arial", 12, 0);
    canvas one(120, 40, white), two(240, 80, white, 2.0);
    one.context.draw_text(font, {2, 2}, 0, "Hx");
    two.context.draw_text(font, {2, 2}, 0, "Hx");
    const irect a = one.ink(white), b = two.ink(white);
    EXPECT_NEAR(b.height(), 2 * a.height(), 3);
    EXPECT_NEAR(b.width(), 2 * a.width(), 3);
    px_font_release(font);
}

TEST(render_context, custom_drawing_gets_the_context_and_both_ranges) {
    canvas k(4, 4);
    static std::string seen;
    static px_render_context* seen_context;
    seen.clear();
    const uint8_t a[] = {'a', 'b'}, b[] = {'c'};
    k.context.draw_custom({0, 0, 1, 1}, a, 2, b, 1,
                          [](px_render_context* c, const uint8_t* x, uint32_t n, const uint8_t* y, uint32_t m) {
                              seen_context = c;
                              seen.assign(reinterpret_cast<const char*>(x), n);
                              seen.append(reinterpret_cast<const char*>(y), m);
                          });
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(seen_context, &k.context);
    px_pixel_record p;
    ASSERT_TRUE(k.context.lock_pixels(p));
    EXPECT_EQ(p.pixels, k.pixels.data());
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.stride, 4);
}

// A 2 x 2 texture: red, green / blue, half-transparent white.
struct small_texture {
    small_texture() : id(px_texture_create(2, 2, true)) {
        px_pixel_record p = px_texture_pixels(id, px_texture_1x);
        const uint32_t words[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80808080};
        for (int i = 0; i < 4; ++i) p.pixels[(i / 2) * p.stride + i % 2] = words[i];
        px_texture_pixels_changed(id);
    }
    ~small_texture() { px_release_texture(id); }
    int32_t id;
};

TEST(render_context, texture_fills_stretch_tile_and_tint) {
    small_texture t;
    {
        canvas k(4, 4);
        k.context.fill_rect({1, 1, 3, 3}, px_fill(t.id, 0, {2, 2}));
        EXPECT_EQ(k.at(1, 1), 0xFFFF0000u);
        EXPECT_EQ(k.at(2, 1), 0xFF00FF00u);
        EXPECT_EQ(k.at(1, 2), 0xFF0000FFu);
        EXPECT_EQ(k.at(2, 2), 0x80808080u);
        EXPECT_EQ(k.at(0, 0), 0u);
    }
    {
        canvas k(5, 3);
        k.context.fill_rect({0, 0, 5, 3}, px_fill(t.id, 1, {2, 2}));
        const uint32_t expected_row0[] = {0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000};
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(k.at(x, 0), expected_row0[x]) << x;
            EXPECT_EQ(k.at(x, 2), expected_row0[x]) << x;
        }
        EXPECT_EQ(k.at(2, 1), 0xFF0000FFu);
    }
    {
        // Tinted by red only: green and blue go.
        canvas k(2, 2);
        px_fill f(t.id, 0, {2, 2});
        f.colour = color::from_rgba(0xFF, 0, 0).rgba;
        k.context.fill_rect({0, 0, 2, 2}, f);
        EXPECT_EQ(k.at(0, 0), 0xFFFF0000u);
        EXPECT_EQ(k.at(1, 0), 0xFF000000u);
        EXPECT_EQ(k.at(1, 1), 0x80800000u);
    }
    {
        // White at half alpha: untinted, half opacity.
        canvas k(2, 2);
        px_fill f(t.id, 0, {2, 2});
        f.colour = 0x80FFFFFF;
        k.context.fill_rect({0, 0, 2, 2}, f);
        const uint32_t p = k.at(0, 0);
        EXPECT_NEAR(double(p >> 24), 128, 1);
        EXPECT_NEAR(double(p >> 16 & 0xFF), 128, 1);
        EXPECT_EQ(p & 0xFFFF, 0u);
    }
    {
        // Outside the clip nothing is drawn, textures too; an unknown id draws nothing.
        canvas k(4, 4);
        k.context.intersect_clip({3, 3, 4, 4});
        k.context.fill_rect({0, 0, 2, 2}, px_fill(t.id, 0, {2, 2}));
        k.context.fill_rect({0, 0, 4, 4}, px_fill(987654, 0, {2, 2}));
        EXPECT_EQ(k.count(0), 16);
    }
}

TEST(texture_render_context, copies_its_surface_into_the_texture) {
    const int32_t id = px_texture_create(8, 4, true);
    px_texture_pixels(id, px_texture_1x).pixels[0] = 0x12345678;
    {
        std::unique_ptr<px_render_context> c(texture_render_context_new(id, 2.0));
        ASSERT_TRUE(c);
        EXPECT_EQ(c->clip_rect(), (rect{0, 0, 4, 2}));
        EXPECT_EQ(c->scale(), 2.0);
        // Filled whole, and far beyond: the buffer holds it.
        c->fill_rect({-1e9, -1e9, 1e9, 1e9}, px_fill(color::from_rgba(0, 0, 0xFF, 0x80)));
        c->fill_rect({1, 0, 1e9, 1e9}, px_fill(color::from_rgba(0xFF, 0, 0)));
    }
    const px_pixel_record p = px_texture_pixels(id, px_texture_1x);
    EXPECT_EQ(p.pixels[0], 0x80000080u);  // premultiplied
    EXPECT_EQ(p.pixels[2], 0xFFFF0000u);
    EXPECT_EQ(p.pixels[3 * p.stride + 7], 0xFFFF0000u);
    {
        // One that draws nothing still overwrites the texture with its empty surface.
        std::unique_ptr<px_render_context> c(texture_render_context_new(id, 1.0));
    }
    EXPECT_EQ(px_texture_pixels(id, px_texture_1x).pixels[2], 0u);
    px_release_texture(id);
    EXPECT_EQ(texture_render_context_new(id, 1.0), nullptr);
}

}  // namespace
