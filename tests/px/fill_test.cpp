/*
 * Checks colour and fill values with no window or back end: the trip from RGB to HSV and back,
 * brightness and blending of packed colours, and the fields that each fill constructor leaves. The
 * tests share no state.
 */
#include "px/fill.h"

#include <gtest/gtest.h>

namespace {

TEST(px_fill, hsv_of_pure_colours_and_greys) {
    struct row {
        px_color_f rgb;
        px_hsv hsv;
    };
    // Hue is a fraction of a full turn, so magenta at 300 of 360 degrees is 5/6. Greys have no hue
    // and report 0.
    const row rows[] = {
        {{1, 0, 0, 0.5f}, {0, 1, 1, 1}},     {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f, 1}},
        {{0, 1, 0, 1}, {1.0f / 3, 1, 1, 1}}, {{0, 0, 1, 1}, {2.0f / 3, 1, 1, 1}},
        {{1, 0, 1, 1}, {5.0f / 6, 1, 1, 1}}, {{0, 0, 0, 1}, {0, 0, 0, 1}},
    };
    for (const row& r : rows) {
        px_hsv h = rgb_to_hsv(r.rgb);
        EXPECT_FLOAT_EQ(h.h, r.hsv.h);
        EXPECT_FLOAT_EQ(h.s, r.hsv.s);
        EXPECT_FLOAT_EQ(h.v, r.hsv.v);
        // The first row goes in with alpha 0.5 and still comes out with 1.
        EXPECT_FLOAT_EQ(h.a, 1);
        px_color_f back = hsv_to_rgb(h);
        EXPECT_NEAR(back.r, r.rgb.r, 1e-6);
        EXPECT_NEAR(back.g, r.rgb.g, 1e-6);
        EXPECT_NEAR(back.b, r.rgb.b, 1e-6);
    }
    // A negative hue gives opaque black; it does not wrap round.
    EXPECT_EQ(hsv_to_rgb({-0.5f, 1, 1, 1}), (px_color_f{0, 0, 0, 1}));
}

TEST(px_fill, brightness_and_blending) {
    EXPECT_EQ(scale_brightness(color::from_rgba(200, 100, 50, 128), 0.5f), color::from_rgba(100, 50, 25, 255));
    color a = color::from_rgba(10, 20, 30, 40), b = color::from_rgba(200, 100, 0, 255);
    // The weight belongs to the second argument. Half of 255 is 127.5, which rounds up to 128, in
    // alpha as well.
    EXPECT_EQ(blend_colours(1, a, b), a);
    EXPECT_EQ(blend_colours(0, a, b), b);
    EXPECT_EQ(blend_colours(0.5f, color::from_rgba(0, 0, 0, 0), color::from_rgba(255, 255, 255, 255)),
              color::from_rgba(128, 128, 128, 128));
}

TEST(px_fill, solid_and_texture_fills) {
    px_fill solid(color(0x80112233));
    EXPECT_EQ(solid.colour, 0x80112233u);
    EXPECT_EQ(solid.texture, 0);
    EXPECT_EQ(solid.size, vec2{});
    px_fill textured(7, 2, {16, 8});
    EXPECT_EQ(textured.colour, 0xFFFFFFFFu);
    EXPECT_EQ(textured.texture, 7);
    EXPECT_EQ(textured.mode, 2);
    EXPECT_EQ(textured.size, (vec2{16, 8}));
}

}  // namespace
