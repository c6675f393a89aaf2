#include <gtest/gtest.h>

#include "px/headless/headless.h"
#include "px/render_context.h"
#include "support/px_recording_handler.h"

namespace {

class headless_windows : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install({1920, 1080, 1.0});
        window_ = px_create_window(new recording_handler(&events_), nullptr, 400, 300, "w", 0);
        ASSERT_TRUE(window_);
    }
    void TearDown() override { px_headless_uninstall(); }

    std::vector<px_event> events_;
    px_window* window_ = nullptr;
};

TEST(px_scale_round, rounds_halves_towards_zero) {
    struct row {
        double scale, length, expected;
    };
    const row rows[] = {
        {1.0, 0.5, 0}, {1.0, -0.5, 0}, {1.0, 1.5, 1},  {1.0, -1.5, -1}, {1.5, 3, 4},
        {1.5, 1, 1},   {1.0, 0.51, 1}, {2.0, 0.75, 1}, {1.25, 10, 12},  {1.0, -0.51, -1},
    };
    for (const row& r : rows) {
        px_set_dpi_scale(r.scale);
        EXPECT_EQ(px_scale_round(r.length), r.expected) << r.scale << " x " << r.length;
    }
    px_set_dpi_scale(1.0);
}

TEST_F(headless_windows, placement_text_round_trips) {
    px_set_window_frame(window_, {110, 120, 610, 520});
    std::string text = px_window_placement_string(window_);
    EXPECT_EQ(text, "0,0,1,0,0,0,0,520,110,120,610");

    struct row {
        const char* name;
        std::function<void(px_window*)> setup;
        const char* text;
    };
    const row rows[] = {
        {"normal", [](px_window*) {}, "0,0,1,0,0,0,0,520,110,120,610"},
        {"full screen keeps the rectangle before it", [](px_window* w) { px_set_full_screen(w, true); },
         "1,0,1,0,0,0,0,520,110,120,610"},
    };
    for (const row& r : rows) {
        r.setup(window_);
        std::string written = px_window_placement_string(window_);
        EXPECT_EQ(written, r.text) << r.name;
        std::vector<px_event> other_events;
        px_window* other = px_create_window(new recording_handler(&other_events), nullptr, 100, 100, "o", 0);
        px_restore_window_placement(other, written.c_str(), true);
        EXPECT_EQ(px_window_placement_string(other), written) << r.name;
        px_destroy_window(other);
    }
}

TEST_F(headless_windows, full_screen_is_entered_on_restore_only_when_allowed) {
    const char* text = "1,0,1,0,0,0,0,520,110,120,610";
    px_restore_window_placement(window_, text, false);
    EXPECT_FALSE(px_is_full_screen(window_));
    EXPECT_EQ(px_window_screen_rect(window_), (rect{110, 120, 610, 520}));
    px_restore_window_placement(window_, text, true);
    EXPECT_TRUE(px_is_full_screen(window_));
    EXPECT_EQ(px_window_screen_rect(window_), (rect{0, 0, 1920, 1080}));
    px_set_full_screen(window_, false);
    EXPECT_EQ(px_window_screen_rect(window_), (rect{110, 120, 610, 520}));
}

TEST_F(headless_windows, placement_texts_of_the_wrong_shape_are_ignored) {
    px_set_window_frame(window_, {10, 20, 30, 40});
    for (const char* bad : {"0,0,1,0,0,0,0,520,110,120", "0,0,1,0,0,0,0,520,110,120,610,1",
                            "0,0,1,0,0,0,0,520,x,120,610", "", "0,0,1,0,0,0,0,520,110,120,610,"}) {
        px_restore_window_placement(window_, bad, true);
        EXPECT_EQ(px_window_screen_rect(window_), (rect{10, 20, 30, 40})) << bad;
    }
}

TEST_F(headless_windows, a_placement_off_every_monitor_comes_back_into_the_nearest) {
    // The one monitor is 1920 x 1080 at the origin.
    struct row {
        const char* text;
        rect expected;
    };
    const row rows[] = {
        {"0,0,1,0,0,0,0,500,100,100,700", {100, 100, 700, 500}},         // on it: kept
        {"0,0,1,0,0,0,0,500,-650,100,50", {-650, 100, 50, 500}},         // partly on it: kept
        {"0,0,1,0,0,0,0,500,-3000,100,-2400", {0, 100, 600, 500}},       // left of it
        {"0,0,1,0,0,0,0,4400,2500,4000,3100", {1320, 680, 1920, 1080}},  // below and right of it
        {"0,0,1,0,0,0,0,-3000,-100,-5000,2500", {0, 0, 1920, 1080}},     // larger than it, above
    };
    for (const row& r : rows) {
        px_restore_window_placement(window_, r.text, false);
        EXPECT_EQ(px_window_screen_rect(window_), r.expected) << r.text;
    }
}

TEST_F(headless_windows, placement_numbers_no_screen_has_are_refused) {
    px_set_window_frame(window_, {10, 20, 310, 220});
    for (const char* bad : {"0,0,1,0,0,0,0,500,100,100,100000000000", "0,0,1,0,0,0,0,500,-100000000000,100,700",
                            "0,0,1,0,0,0,0,9223372036854775807,100,100,700", "0,0,1,0,0,0,0,40000,0,0,600"}) {
        px_restore_window_placement(window_, bad, true);
        EXPECT_EQ(px_window_screen_rect(window_), (rect{10, 20, 310, 220})) << bad;
    }
}

TEST_F(headless_windows, maximised_placement_keeps_the_normal_rectangle) {
    px_set_window_frame(window_, {10, 20, 310, 220});
    px_restore_window_placement(window_, "0,0,3,0,0,0,0,220,10,20,310", false);
    EXPECT_EQ(px_window_screen_rect(window_), (rect{0, 0, 1920, 1080}));
    EXPECT_EQ(px_window_placement_string(window_), "0,0,3,0,0,0,0,220,10,20,310");
    EXPECT_EQ(px_window_restored_client_size(window_), (vec2{300, 200}));
}

TEST_F(headless_windows, moving_with_keep_on_screen_keeps_the_top_edge_on_the_monitor) {
    px_move_window(window_, {50, -40}, true);
    EXPECT_EQ(px_window_screen_origin(window_), (vec2{50, 0}));
    px_move_window(window_, {50, -40}, false);
    EXPECT_EQ(px_window_screen_origin(window_), (vec2{50, -40}));
}

TEST_F(headless_windows, titles) {
    struct row {
        const char* name;
        const char* path;
        int32_t flags;
        const char* extra;
        const char* title;
    };
    const row rows[] = {
        {"a.txt", "/x/a.txt", px_title_modified, "admin", "a.txt \u2022 (admin) - Quillet Text"},
        {"a.txt", "/x/a.txt", px_title_show_path, nullptr, "/x/a.txt - Quillet Text"},
        {"", nullptr, 0, "only", "(only) - Quillet Text"},
        {"", nullptr, 0, nullptr, "Quillet Text"},
    };
    for (const row& r : rows) {
        px_set_window_title(window_, r.name, r.path, r.flags, r.extra);
        EXPECT_EQ(px_headless_title(window_), r.title);
    }
}

TEST_F(headless_windows, cursor_rectangles_combine) {
    struct row {
        std::vector<px_cursor_rect> rects;
        int32_t kind;
    };
    const row rows[] = {
        {{{{0, 0, 100, 100}, 8}, {{50, 0, 150, 100}, 32}}, 40},  // both sizing bits: the move cursor
        {{{{0, 0, 100, 100}, 1}, {{0, 0, 100, 100}, 3}}, 3},
        {{{{0, 0, 60, 60}, 3}}, 0},  // not under the point: the handler's answer
    };
    for (const row& r : rows) {
        px_set_cursor_rects(window_, r.rects.data(), int32_t(r.rects.size()));
        EXPECT_EQ(px_cursor_kind_at(window_, {60.5, 10.5}), r.kind);
    }
    px_set_cursor(window_, px_cursor_hand);
    EXPECT_EQ(px_cursor_kind_at(window_, {60.5, 10.5}), px_cursor_hand);
    EXPECT_EQ(px_headless_cursor(window_), px_cursor_hand);
}

TEST_F(headless_windows, layer_placements_keep_z_order_and_invalidate_old_and_new_areas) {
    std::vector<px_layer_placement*> nodes;
    for (int32_t z : {1, 5, 9}) nodes.push_back(px_place_layer(nullptr, nullptr, window_, {0, 0}, {0, 0}, {1, 1}, z));
    px_headless_paint(window_);
    px_layer_placement* n = px_place_layer(nullptr, nullptr, window_, {10, 10}, {0, 0}, {20, 20}, 5);
    EXPECT_EQ(nodes[1]->next, n);
    EXPECT_EQ(n->next, nodes[2]);
    EXPECT_EQ(nodes[2]->prev, n);
    px_headless_paint(window_);
    px_place_layer(n, nullptr, window_, {100, 100}, {0, 0}, {20, 20}, 0);
    EXPECT_EQ(px_headless_invalid_area(window_), (irect{10, 10, 120, 120}));
    EXPECT_EQ(px_layer_placement_origin(n), (ipoint{100, 100}));
    px_layer_placement* root = nodes[0]->parent;
    EXPECT_EQ(root->first, n);
    EXPECT_EQ(root->last, nodes[2]);
    px_remove_layer(n);
    for (px_layer_placement* p : nodes) px_remove_layer(p);
    EXPECT_EQ(root->first, nullptr);
    EXPECT_EQ(root->last, nullptr);
}

uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    return row[x];
}

TEST_F(headless_windows, a_layered_window_is_painted_whole_with_its_alpha) {
    std::vector<px_event> events;
    auto* handler = new recording_handler(&events);
    std::vector<rect> bounds;
    handler->on_paint = [&](px_render_context* c, const rect& b) {
        bounds.push_back(b);
        c->fill_rect({0, 0, 20, 20}, px_fill(color::from_rgba(255, 0, 0, 128)));
    };
    px_window* w = px_create_window(handler, nullptr, 40, 30, "layered", px_window_layered | px_window_popup);
    px_show_window(w);
    px_headless_paint(w);
    px_invalidate_window(w, 30, 20, 35.5, 25.2);
    px_headless_paint(w);
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[1], (rect{0, 0, 40, 30}));
    cairo_surface_t* s = px_headless_surface(w);
    // Premultiplied ARGB: half-transparent red, and fully transparent outside the fill.
    EXPECT_EQ(pixel(s, 5, 5), 0x80800000u);
    EXPECT_EQ(pixel(s, 30, 25), 0u);
    px_destroy_window(w);
}

TEST_F(headless_windows, an_ordinary_window_is_painted_in_its_invalid_area) {
    std::vector<px_event> events;
    auto* handler = new recording_handler(&events);
    std::vector<rect> bounds;
    handler->on_paint = [&](px_render_context*, const rect& b) { bounds.push_back(b); };
    px_window* w = px_create_window(handler, nullptr, 40, 30, "plain", 0);
    px_show_window(w);
    px_headless_paint(w);
    px_invalidate_window(w, 10.2, 5.5, 12.1, 8);
    px_headless_paint(w);
    EXPECT_FALSE(px_headless_paint(w));
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0], (rect{0, 0, 40, 30}));
    EXPECT_EQ(bounds[1], (rect{10, 5, 13, 8}));
    px_destroy_window(w);
}

TEST(px_without_back_end, windows_are_none_and_queries_answer_zero) {
    EXPECT_EQ(px_create_window(new dummy_px_window_event_handler, nullptr, 10, 10, "x", 0), nullptr);
    constexpr double hi = std::numeric_limits<double>::max(), lo = std::numeric_limits<double>::lowest();
    EXPECT_EQ(px_window_screen_rect(nullptr), (rect{hi, hi, lo, lo}));
    EXPECT_EQ(px_window_client_size(nullptr), vec2{});
    px_show_window(nullptr);
    EXPECT_EQ(px_window_placement_string(nullptr), "");
}

}  // namespace
