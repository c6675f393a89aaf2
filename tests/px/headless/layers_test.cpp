/*
 * Checks layers, pixel buffers drawn separately and then composited over a window's own paint. A
 * test creates a layer, draws through the context from px_layer_begin_paint, places a part of the
 * layer in the window, and lets px_headless_paint combine the two. The results are read back as
 * raw pixels, from the layer or from the window's surface.
 */
#include "px/layer.h"

#include <gtest/gtest.h>

#include <memory>

#include "px/headless/headless.h"
#include "px/render_context.h"
#include "support/px_recording_handler.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFF;

class headless_layers : public ::testing::Test {
protected:
    void SetUp() override {
        // A scale of 1 makes layer units, window units and pixels the same, so the tests can use
        // exact pixel positions.
        px_headless_install({1920, 1080, 1.0});
        auto* handler = new recording_handler(&events_);
        // The window paints white where it is asked to.
        handler->on_paint = [](px_render_context* c, const rect& b) { c->fill_rect(b, px_fill(color(white))); };
        window_ = px_create_window(handler, nullptr, 40, 30, "w", 0);
        ASSERT_TRUE(window_);
        px_show_window(window_);
        px_headless_paint(window_);
    }
    void TearDown() override { px_headless_uninstall(); }

    // Reads one pixel of the window's cairo surface. The flush finishes pending drawing first. The
    // stride is in bytes, so the row offset is added before the cast to 32-bit pixels. x and y
    // must lie inside the surface.
    uint32_t window_pixel(int32_t x, int32_t y) {
        cairo_surface_t* s = px_headless_surface(window_);
        cairo_surface_flush(s);
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    }

    std::vector<px_event> events_;
    px_window* window_ = nullptr;
};

TEST_F(headless_layers, not_supported_and_scale_one) {
    EXPECT_FALSE(px_layers_supported());
    px_layer* layer = px_layer_create(window_, 4, 4, true);
    EXPECT_EQ(px_layer_scale(layer), 1.0);
    EXPECT_EQ(px_layer_pixels(layer).pixels, nullptr);  // nothing until the first paint
    px_layer_destroy(layer);
}

// The region is clipped to the layer and handed back; the shown part is invalidated before
// drawing; a transparent layer is cleared in the region, an opaque one keeps its pixels.
TEST_F(headless_layers, begin_paint_clips_invalidates_and_clears) {
    for (bool opaque : {false, true}) {
        SCOPED_TRACE(opaque);
        px_layer* layer = px_layer_create(window_, 10, 8, opaque);
        // Shows layer columns 2 to 7, all 8 rows, with their top left corner at (20, 10) in the
        // window.
        px_layer_placement* p = px_layer_place(nullptr, nullptr, layer, {20, 10}, {2, 0}, {6, 8}, 0);
        // Uses up the area that placing the layer made invalid, so the check below sees only what
        // begin_paint adds.
        px_headless_paint(window_);
        irect region{-5, -5, 4, 4};
        std::unique_ptr<px_render_context> c(px_layer_begin_paint(layer, p, region));
        ASSERT_TRUE(c);
        EXPECT_EQ(region, (irect{0, 0, 4, 4}));
        EXPECT_EQ(px_headless_invalid_area(window_), (irect{20, 10, 22, 14}));  // columns 2..3 shown at 20
        EXPECT_EQ(c->clip_rect(), (rect{0, 0, 4, 4}));
        c->fill_rect({0, 0, 100, 100}, px_fill(color::from_rgba(0xFF, 0, 0)));
        // Ends the drawing before the pixels are written directly.
        c.reset();
        px_layer_pixels(layer).pixels[5] = 0x12345678;  // outside the next region
        irect again{0, 0, 2, 2};
        c.reset(px_layer_begin_paint(layer, p, again));
        const px_pixel_record pixels = px_layer_pixels(layer);
        // Pixel 0 is in the second region, so it is cleared unless the layer is opaque. Pixels 3
        // and 5 are outside and keep their values either way.
        EXPECT_EQ(pixels.pixels[0], opaque ? 0xFFFF0000u : 0u);
        EXPECT_EQ(pixels.pixels[3], 0xFFFF0000u);
        EXPECT_EQ(pixels.pixels[5], 0x12345678u);
        c.reset();
        px_layer_remove_placement(p);
        px_layer_destroy(layer);
    }
}

TEST_F(headless_layers, placements_composite_over_the_window_paint) {
    px_layer* layer = px_layer_create(window_, 4, 4, true);
    irect all{0, 0, 4, 4};
    {
        // Without a placement the layer can still be drawn, before it is shown anywhere.
        std::unique_ptr<px_render_context> c(px_layer_begin_paint(layer, nullptr, all));
        c->fill_rect({0, 0, 4, 4}, px_fill(color::from_rgba(0, 0, 0xFF)));
        c->fill_rect({2, 0, 4, 4}, px_fill(color::from_rgba(0, 0xFF, 0)));
    }
    // Columns 2..3 of the layer at (10, 5), 2 x 3 pixels.
    px_layer_placement* p = px_layer_place(nullptr, nullptr, layer, {10, 5}, {2, 0}, {2, 3}, 0);
    EXPECT_EQ(px_layer_placement_origin(p), (ipoint{10, 5}));
    ASSERT_TRUE(px_headless_paint(window_));
    // Both pixels are inside the 2 by 3 area; the three after them lie just past its right, bottom
    // and left edges.
    EXPECT_EQ(window_pixel(10, 5), 0xFF00FF00u);
    EXPECT_EQ(window_pixel(11, 7), 0xFF00FF00u);
    EXPECT_EQ(window_pixel(12, 5), white);
    EXPECT_EQ(window_pixel(10, 8), white);
    EXPECT_EQ(window_pixel(9, 5), white);
    // Moved: the old area is repainted without it.
    p = px_layer_place(p, nullptr, layer, {0, 0}, {0, 0}, {4, 4}, 0);
    ASSERT_TRUE(px_headless_paint(window_));
    // Blue, since the layer is now shown from column 0.
    EXPECT_EQ(window_pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(window_pixel(10, 5), white);
    px_layer_remove_placement(p);
    px_layer_destroy(layer);
}

}  // namespace
