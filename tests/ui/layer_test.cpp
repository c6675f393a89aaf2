#include "ui/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "px/headless/headless.h"
#include "px/layer.h"
#include "px/platform.h"
#include "support/px_recording_handler.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFF;

// The pixel of content band k (rows 10k..10k+9): blue k * 16 + 8, opaque.
uint32_t band_pixel(int32_t k) { return 0xFF000000u | uint32_t(k * 16 + 8); }

// Paints the content a layer asks for: bands of ten rows, each in its own colour. Returns how
// many bands were issued, or -1 when there was no context.
int32_t paint_bands(layer& l, int32_t width = 10) {
    const irect dirty = l.dirty_rect();
    std::unique_ptr<px_render_context> c = l.begin_paint();
    if (!c) return -1;
    int32_t bands = 0;
    for (int32_t k = std::max(0, dirty.top / 10); k * 10 < dirty.bottom; ++k, ++bands)
        c->fill_rect({0, double(k * 10), double(width), double(k * 10 + 10)},
                     px_fill(color::from_rgba(0, 0, uint8_t(k * 16 + 8))));
    return bands;
}

class layers : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install({1920, 1080, 1.0});
        auto* handler = new recording_handler(&events_);
        handler->on_paint = [](px_render_context* c, const rect& b) { c->fill_rect(b, px_fill(color(white))); };
        window_ = px_create_window(handler, nullptr, 40, 30, "w", 0);
        ASSERT_TRUE(window_);
        px_show_window(window_);
        px_headless_paint(window_);
    }
    void TearDown() override { px_headless_uninstall(); }

    uint32_t window_pixel(int32_t x, int32_t y) {
        px_headless_paint(window_);
        cairo_surface_t* s = px_headless_surface(window_);
        cairo_surface_flush(s);
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    }

    std::vector<px_event> events_;
    px_window* window_ = nullptr;
};

TEST_F(layers, basic_layer_first_paint_covers_the_whole_layer_and_shows_at_its_place) {
    basic_layer l(window_, {9.5, 20}, 0, true);
    EXPECT_EQ(l.width(), 10);
    EXPECT_EQ(l.begin_paint(), nullptr);  // not placed yet
    ASSERT_TRUE(l.place(nullptr, {5, 2}, {9.5, 20}, {5, 2, 14.5, 22}));
    EXPECT_TRUE(l.needs_paint());
    l.invalidate({1, 1, 2, 2});
    EXPECT_EQ(l.dirty_rect(), (irect{0, 0, 10, 20}));
    EXPECT_EQ(paint_bands(l), 2);
    EXPECT_TRUE(l.has_content());
    EXPECT_FALSE(l.needs_paint());
    EXPECT_EQ(window_pixel(5, 2), band_pixel(0));
    EXPECT_EQ(window_pixel(13, 21), band_pixel(1));
    EXPECT_EQ(window_pixel(14, 2), white);  // the ninth column is the last one shown
    EXPECT_EQ(window_pixel(4, 2), white);
}

TEST_F(layers, basic_layer_moved_keeps_its_pixels_and_another_size_does_not_fit) {
    basic_layer l(window_, {10, 20}, 0, true);
    ASSERT_TRUE(l.place(nullptr, {0, 0}, {10, 20}, {0, 0, 10, 20}));
    paint_bands(l);
    px_layer_pixels(l.platform_layer()).pixels[0] = 0xFF123456;  // would be overwritten by a paint
    ASSERT_TRUE(l.place(nullptr, {20, 5}, {10, 20}, {20, 5, 30, 25}));
    EXPECT_FALSE(l.needs_paint());
    EXPECT_EQ(px_layer_placement_origin(l.placement()), (ipoint{20, 5}));
    EXPECT_EQ(window_pixel(20, 5), 0xFF123456u);
    EXPECT_EQ(window_pixel(0, 0), white);
    // The same place again changes nothing.
    px_layer_placement* before = l.placement();
    EXPECT_TRUE(l.place(nullptr, {20, 5}, {10, 20}, {20, 5, 30, 25}));
    EXPECT_EQ(l.placement(), before);
    EXPECT_FALSE(l.place(nullptr, {20, 5}, {10, 21}, {20, 5, 30, 26}));
    EXPECT_EQ(px_layer_placement_origin(l.placement()), (ipoint{20, 5}));
}

TEST_F(layers, basic_layer_shows_a_new_part_by_painting_it) {
    basic_layer l(window_, {10, 40}, 0, true);
    ASSERT_TRUE(l.place(nullptr, {0, 0}, {10, 40}, {0, 0, 10, 20}));
    paint_bands(l);
    // Scrolled by 15.5 rows: the visible part starts at layer row 15.
    ASSERT_TRUE(l.place(nullptr, {0, -15.5}, {10, 40}, {0, 0, 10, 20}));
    EXPECT_TRUE(l.needs_paint());
    EXPECT_EQ(l.dirty_rect(), (irect{0, 15, 10, 35}));
    EXPECT_EQ(window_pixel(0, 0), band_pixel(1));  // layer row 15
    EXPECT_EQ(window_pixel(0, 5), band_pixel(2));
}

TEST_F(layers, basic_layer_invalidation_rounds_out_and_discard_starts_over) {
    basic_layer l(window_, {10, 20}, 0, true);
    ASSERT_TRUE(l.place(nullptr, {0, 0}, {10, 20}, {0, 0, 10, 20}));
    paint_bands(l);
    EXPECT_TRUE(l.dirty_rect().empty());
    l.invalidate({1.5, 2.25, 3.5, 4});
    l.invalidate({6, 11, 7, 12.1});
    EXPECT_TRUE(l.needs_paint());
    EXPECT_EQ(l.dirty_rect(), (irect{1, 2, 7, 13}));
    EXPECT_EQ(paint_bands(l), 2);
    l.discard();
    EXPECT_FALSE(l.has_content());
    EXPECT_EQ(px_layer_pixels(l.platform_layer()).pixels, nullptr);
    EXPECT_EQ(l.dirty_rect(), (irect{0, 0, 10, 20}));
    EXPECT_EQ(paint_bands(l), 2);
    EXPECT_EQ(window_pixel(9, 19), band_pixel(1));
}

TEST_F(layers, basic_layer_under_an_owner_is_stacked_in_the_owner_placement) {
    basic_layer parent(window_, {40, 30}, 0, true);
    ASSERT_TRUE(parent.place(nullptr, {0, 0}, {40, 30}, {0, 0, 40, 30}));
    paint_bands(parent, 40);
    {
        basic_layer child(window_, {10, 10}, 1, true);
        ASSERT_TRUE(child.place(&parent, {20, 10}, {10, 10}, {20, 10, 30, 20}));
        EXPECT_EQ(child.owner(), &parent);
        std::unique_ptr<px_render_context> c = child.begin_paint();
        ASSERT_TRUE(c);
        c->fill_rect({0, 0, 10, 10}, px_fill(color::from_rgba(0xFF, 0, 0)));
        c.reset();
        EXPECT_EQ(window_pixel(25, 15), 0xFFFF0000u);
        EXPECT_EQ(window_pixel(15, 15), band_pixel(1));
    }
    // Gone with its layer.
    EXPECT_EQ(window_pixel(25, 15), band_pixel(1));
}

// A tiled layer of four rows of 10 x 10 tiles over content 10 wide and 200 tall, shown 20 rows
// high at the window's top left and scrolled by `scroll` rows.
struct tiled_view {
    tiled_layer layer;
    explicit tiled_view(px_window* w) : layer(w, {10, 10}, {1, 4}, 0) {}
    bool scroll_to(double scroll) { return layer.place(nullptr, {0, -scroll}, {10, 200}, {0, 0, 10, 20}); }
    // Which tile holds the content at row y, -1 for none placed.
    int32_t tile_at(int32_t y) const {
        const auto& tiles = layer.tiles();
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].placement && tiles[i].content_origin == ipoint{0, y}) return int32_t(i);
        return -1;
    }
    uint32_t atlas_pixel(int32_t tile) const {
        return px_layer_pixels(layer.atlas()).pixels[size_t(layer.tiles()[size_t(tile)].atlas_origin.y) * 10];
    }
};

TEST_F(layers, tiled_layer_first_paint_covers_every_visible_tile) {
    tiled_view v(window_);
    EXPECT_EQ(v.layer.begin_paint(), nullptr);
    ASSERT_TRUE(v.scroll_to(5));  // rows 5..25: tiles at 0, 10 and 20
    EXPECT_EQ(v.layer.visible_tile_area(), (irect{0, 0, 10, 30}));
    v.layer.invalidate({0, 12, 1, 13});
    EXPECT_EQ(v.layer.dirty_rect(), (irect{0, 0, 10, 30}));
    EXPECT_EQ(paint_bands(v.layer), 3);
    for (int32_t y : {0, 10, 20}) {
        ASSERT_GE(v.tile_at(y), 0) << y;
        EXPECT_EQ(v.atlas_pixel(v.tile_at(y)), band_pixel(y / 10)) << y;
    }
    EXPECT_EQ(window_pixel(3, 0), band_pixel(0));  // content row 5
    EXPECT_EQ(window_pixel(3, 5), band_pixel(1));
    EXPECT_EQ(window_pixel(3, 19), band_pixel(2));
    EXPECT_EQ(window_pixel(3, 20), white);
    EXPECT_FALSE(v.layer.needs_paint());
}

TEST_F(layers, tiled_layer_scrolling_reuses_tiles_and_evicts_the_farthest) {
    tiled_view v(window_);
    ASSERT_TRUE(v.scroll_to(0));
    paint_bands(v.layer);
    const int32_t at10 = v.tile_at(10);
    // Down by one tile: the tile of rows 10..19 stays, only the new row is painted.
    ASSERT_TRUE(v.scroll_to(10));
    EXPECT_EQ(v.tile_at(10), at10);
    EXPECT_TRUE(v.layer.needs_paint());
    EXPECT_EQ(v.layer.dirty_rect(), (irect{0, 20, 10, 30}));
    EXPECT_EQ(paint_bands(v.layer), 1);
    EXPECT_EQ(window_pixel(0, 0), band_pixel(1));
    EXPECT_EQ(window_pixel(0, 10), band_pixel(2));
    for (double s : {20, 30, 40}) {
        ASSERT_TRUE(v.scroll_to(s));
        paint_bands(v.layer);
    }
    // Rows 40..59 shown; the free tiles hold 20 and 30, the farthest one (10) was evicted for 50.
    EXPECT_EQ(v.tile_at(20), -1);
    std::vector<int32_t> held;
    for (const auto& t : v.layer.tiles()) held.push_back(t.content_origin.y);
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (std::vector<int32_t>{20, 30, 40, 50}));
    // Back up: both are found again with their pixels and nothing is painted.
    ASSERT_TRUE(v.scroll_to(20));
    EXPECT_FALSE(v.layer.needs_paint());
    EXPECT_EQ(window_pixel(0, 0), band_pixel(2));
    EXPECT_EQ(window_pixel(0, 10), band_pixel(3));
}

TEST_F(layers, tiled_layer_repaints_a_tile_invalidated_while_free_when_it_returns) {
    tiled_view v(window_);
    for (double s : {0, 10, 20}) {
        ASSERT_TRUE(v.scroll_to(s));
        paint_bands(v.layer);
    }
    // Rows 20..39 shown; the tile of rows 10..19 is free. Its content changes.
    v.layer.invalidate({0, 12, 10, 13});
    EXPECT_EQ(paint_bands(v.layer), 0);  // nothing of it is shown
    for (const auto& t : v.layer.tiles()) {
        if (t.content_origin.y == 10) {
            EXPECT_TRUE(t.stale);
        }
        if (t.placement) {
            EXPECT_FALSE(t.stale) << t.content_origin.y;
        }
    }
    ASSERT_TRUE(v.scroll_to(10));
    EXPECT_TRUE(v.layer.needs_paint());
    EXPECT_EQ(v.layer.dirty_rect(), (irect{0, 10, 10, 20}));
}

TEST_F(layers, tiled_layer_releases_every_tile_on_a_horizontal_scroll) {
    tiled_layer l(window_, {10, 10}, {1, 4}, 0);
    ASSERT_TRUE(l.place(nullptr, {0, 0}, {30, 200}, {0, 0, 10, 20}));
    paint_bands(l);
    ASSERT_TRUE(l.place(nullptr, {-3, 0}, {30, 200}, {0, 0, 10, 20}));
    EXPECT_TRUE(l.needs_paint());
    EXPECT_EQ(l.dirty_rect(), (irect{3, 0, 13, 20}));
    for (const auto& t : l.tiles()) {
        if (t.placement) {
            EXPECT_EQ(t.content_origin.x, 3);
        }
    }
}

TEST_F(layers, tiled_layer_does_not_fit_a_view_larger_than_its_grid) {
    tiled_layer l(window_, {10, 10}, {2, 2}, 0);
    EXPECT_TRUE(l.place(nullptr, {0, 0}, {20, 200}, {0, 0, 20, 20}));
    EXPECT_FALSE(l.place(nullptr, {0, 0}, {21, 200}, {0, 0, 21, 20}));
    EXPECT_FALSE(l.place(nullptr, {0, -5}, {20, 200}, {0, 0, 20, 20}));  // rows 5..25 need three tiles
}

TEST_F(layers, tiled_layer_leaves_pixels_alone_for_the_same_commands_until_discarded) {
    tiled_view v(window_);
    ASSERT_TRUE(v.scroll_to(0));
    paint_bands(v.layer);
    const int32_t first = v.tile_at(0);
    uint32_t* pixel =
        &px_layer_pixels(v.layer.atlas()).pixels[size_t(v.layer.tiles()[size_t(first)].atlas_origin.y) * 10];
    *pixel = 0xFF123456;  // a paint of the tile would overwrite it
    v.layer.invalidate({0, 0, 10, 20});
    EXPECT_EQ(paint_bands(v.layer), 2);
    EXPECT_EQ(*pixel, 0xFF123456u);
    // Different commands for the tile reach its pixels.
    v.layer.invalidate({0, 0, 10, 20});
    {
        std::unique_ptr<px_render_context> c = v.layer.begin_paint();
        c->fill_rect({0, 0, 10, 10}, px_fill(color::from_rgba(0, 0xFF, 0)));
        c->fill_rect({0, 10, 10, 20}, px_fill(color::from_rgba(0, 0, 24)));
    }
    EXPECT_EQ(v.atlas_pixel(first), 0xFF00FF00u);
    v.layer.discard();
    EXPECT_FALSE(v.layer.has_content());
    EXPECT_EQ(v.layer.dirty_rect(), (irect{0, 0, 10, 20}));
    EXPECT_EQ(paint_bands(v.layer), 2);
    EXPECT_EQ(v.atlas_pixel(v.tile_at(0)), band_pixel(0));
    EXPECT_EQ(v.atlas_pixel(v.tile_at(10)), band_pixel(1));
}

}  // namespace
