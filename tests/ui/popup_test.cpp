#include "ui/popup.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/theme.h"
#include "window_fixture.h"

namespace {

// A popup of a set preferred size.
class sized_popup : public popup_window {
public:
    explicit sized_popup(vec2 size) : popup_window(nullptr, nullptr), size(size) {}
    sized_popup(vec2 size, window_factory* factory) : popup_window(nullptr, factory), size(size) {}
    ::size_hints size_hints() override {
        ::size_hints h;
        h.min = h.preferred = size;
        return h;
    }
    vec2 size;
};

// A 200 x 100 owner window on the fake 1920 x 1080 monitor.
class popup_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        owner_root = new control;
        owner = make_window(owner_root.get());
        ASSERT_TRUE(owner);
    }
    SP<control> owner_root;
    window_impl* owner = nullptr;
};

TEST_F(popup_test, each_kind_places_the_corner_around_the_anchor) {
    const rect anchor{100, 200, 140, 220};
    const vec2 size{30, 10};
    struct row {
        int32_t kind;
        vec2 expected;
    };
    const row rows[] = {
        {0, {100, 220}}, {1, {140, 220}}, {2, {140, 200}}, {3, {140, 190}}, {4, {100, 190}},
        {5, {70, 190}},  {6, {70, 200}},  {7, {70, 220}},  {9, {70, 200}},  {-1, {70, 200}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(popup_window::place(size, anchor, r.kind, false), r.expected) << "kind " << r.kind;
        // Well inside the monitor, keeping it there moves nothing.
        EXPECT_EQ(popup_window::place(size, anchor, r.kind, true), r.expected) << "kind " << r.kind;
    }
}

TEST_F(popup_test, keeping_on_the_monitor_moves_each_edge_inside) {
    const vec2 size{100, 50};
    struct row {
        rect anchor;
        int32_t kind;
        vec2 expected;
    };
    const row rows[] = {
        {{1900, 500, 1910, 510}, 0, {1820, 510}},     // past the right edge
        {{1900, 1070, 1910, 1075}, 0, {1820, 1030}},  // past the bottom right corner
        {{10, 20, 30, 40}, 5, {0, 0}},                // off the left and the top
        {{-500, -500, -400, -400}, 0, {0, 0}},        // on no monitor: the first one
    };
    for (const row& r : rows) EXPECT_EQ(popup_window::place(size, r.anchor, r.kind, true), r.expected);
}

TEST_F(popup_test, the_kind_that_moves_least_without_covering_the_anchor_wins) {
    const vec2 size{100, 50};
    struct row {
        rect anchor;
        std::vector<int32_t> kinds;
        int32_t expected;
    };
    const row rows[] = {
        // Below would have to move up onto the anchor near the bottom: above instead.
        {{500, 1050, 510, 1070}, {0, 4}, 4},
        // Room below: the first kind, unmoved.
        {{500, 500, 510, 520}, {0, 4}, 0},
        // Kinds 1 and 3 both move 100 left at the right edge and only touch the anchor: the earlier.
        {{1800, 500, 1920, 520}, {1, 3}, 1},
        {{1800, 500, 1920, 520}, {3, 1}, 3},
        // A move smaller than another's wins even when listed later.
        {{1850, 500, 1860, 520}, {1, 0}, 0},
        // Every kind covers an anchor as large as the monitor: the first kind.
        {{0, 0, 1920, 1080}, {4, 0}, 4},
        // A caret of no width still counts as covered.
        {{1900, 500, 1900, 520}, {2, 6}, 6},
        // No kinds at all.
        {{500, 500, 510, 520}, {}, 0},
    };
    for (const row& r : rows) {
        SP<sized_popup> popup(new sized_popup(size));
        EXPECT_EQ(popup->show_at(owner, r.anchor, r.kinds), r.expected)
            << r.anchor.left << "," << r.anchor.top << " kinds " << r.kinds.size();
    }
}

TEST_F(popup_test, the_first_show_creates_a_window_later_shows_move_it_and_close_ends_it) {
    SP<sized_popup> popup(new sized_popup({100, 50}, factory_.get()));
    SP<control> child(new control);
    control::add_child(popup.get(), child.get());
    const size_t windows_before = px_windows().size();

    // Near the bottom: above the anchor, on the monitor.
    EXPECT_EQ(popup->show_at(owner, {500, 1050, 510, 1070}, {0, 4}), 4);
    window_impl* w = popup->popup_window_impl();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->root(), popup.get());
    px_window* pw = w->platform_window();
    EXPECT_EQ(px_windows().size(), windows_before + 1);
    EXPECT_TRUE(px_window_visible(pw));
    EXPECT_FALSE(px_window_has_focus(pw));
    EXPECT_EQ(px_window_screen_origin(pw), (vec2{500, 1000}));
    EXPECT_EQ(px_window_client_size(pw), (vec2{100, 50}));
    EXPECT_EQ(popup->frame, (rect{0, 0, 100, 50}));

    // Shown again, larger, elsewhere: the same window, moved and resized.
    popup->size = {120, 60};
    EXPECT_EQ(popup->show_at(owner, {300, 300, 310, 320}, {0, 4}), 0);
    EXPECT_EQ(popup->popup_window_impl(), w);
    EXPECT_EQ(px_windows().size(), windows_before + 1);
    EXPECT_EQ(px_window_screen_origin(pw), (vec2{300, 320}));
    EXPECT_EQ(px_window_client_size(pw), (vec2{120, 60}));

    popup->close();
    EXPECT_EQ(popup->popup_window_impl(), nullptr);
    EXPECT_EQ(popup->first_child, nullptr);
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(px_windows().size(), windows_before);
    EXPECT_EQ(popup->window_, nullptr);
}

}  // namespace
