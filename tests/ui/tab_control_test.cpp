/*
 * Checks a tab on its own and inside a tab set, in three fixtures. The first lays out a single tab
 * at falling widths and compares the frames; the second paints one tab into a pixel buffer while
 * its neighbours overlap it; the third sends pointer events through a headless window and reads
 * the outcome from the handler, the listener's log and the set's selection. In the last two the
 * tabs come from a named_tab_source and are addressed by index. Frames have to be set and laid out
 * before a test reads or paints them.
 */
#include "ui/tab_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "px/render_context.h"
#include "tab_test_support.h"
#include "ui/tab_set.h"
#include "window_fixture.h"

namespace {

// A tab of margins 10 around a 100 x 20 content with a 16 x 16 close button (preferred width 142).
class tab_layout_test : public ::testing::Test {
protected:
    // The preferred width of 142 is 10 + 100 + 6 + 16 + 10, where 6 is the gap between content and
    // close button. A trim of at most 8 leaves 2 of each margin.
    void SetUp() override {
        content = new sized_content("a", {100, 20});
        tab = new tab_control(nullptr, content.get());
        tab->set_content_margin({10, 10, 10, 10});
        tab->close_button()->set_min_size({16, 16});
        tab->set_max_margin_trim(8);
    }
    void lay_out(double width) {
        control::set_frame(tab.get(), {0, 0, width, 40});
        control::layout_if_needed(tab.get());
    }
    SP<sized_content> content;
    SP<tab_control> tab;
};

// One width with the places expected at it, in the tab's own coordinates. The button's top is not
// listed, as it has to equal the content's.
struct squeeze_case {
    double width;
    rect content;
    double close_x;
};

TEST_F(tab_layout_test, a_squeezed_tab_trims_its_margins_and_then_drops_its_close_button) {
    EXPECT_DOUBLE_EQ(tab->size_hints().preferred.x, 142);
    EXPECT_DOUBLE_EQ(tab->size_hints().preferred.y, 40);
    // At 130, margins of 4 put the content at 4 to 104 and the button at 104 + 6 = 110; it ends at
    // 126, 4 before the edge. At 35, margins of 2 leave 31, under the 34 that button, gap and 12
    // of text need, while 40 leaves 36.
    const squeeze_case cases[] = {
        {142, {10, 10, 110, 30}, 116},  // natural: full margins
        {130, {4, 10, 104, 30}, 110},   // 12 short: 6 off each side
        {40, {2, 10, 21, 30}, 22},      // the trim is capped at 8; the squeezed text runs 5 on
        {35, {2, 10, 35, 30}, 36},      // no room for button, 6 and 12 of text: hidden past the edge
    };
    for (const squeeze_case& c : cases) {
        lay_out(c.width);
        EXPECT_EQ(content->frame, c.content) << "width " << c.width;
        EXPECT_DOUBLE_EQ(tab->close_button()->frame.left, c.close_x) << "width " << c.width;
        EXPECT_DOUBLE_EQ(tab->close_button()->frame.top, c.content.top) << "width " << c.width;
    }
}

TEST_F(tab_layout_test, without_a_close_button_size_the_preferred_width_is_the_content_and_margins) {
    tab->close_button()->set_min_size({0, 0});
    // The gap of 6 goes away with the button: 10 + 100 + 10.
    EXPECT_DOUBLE_EQ(tab->size_hints().preferred.x, 120);
}

TEST(tab_fade, the_ramp_is_a_smoothstep_from_0_to_255) {
    EXPECT_DOUBLE_EQ(tab_fade_opacity(0, 6), 0);
    // Half way, t = 0.5 gives t x t x (3 - 2t) = 0.5, and so half of 255.
    EXPECT_DOUBLE_EQ(tab_fade_opacity(3, 6), 127.5);
    EXPECT_DOUBLE_EQ(tab_fade_opacity(6, 6), 255);
}

// Three 100-wide tabs of a tab set, moved by hand to overlap their neighbours by 50 (overlap 17).
class tab_paint_test : public ::testing::Test {
protected:
    void SetUp() override {
        source = new named_tab_source({"a", "b", "c"}, {100, 35});
        set = new tabset_control(&handler, source);
        control::set_frame(set.get(), {0, 0, 400, 35});
        // Lefts of 0, 50 and 100 make tabs 0 and 2 meet at x = 100, in the middle of tab 1, which
        // spans 50 to 150. The opaque red reads back as 0xffff0000, against 0 where nothing was
        // painted.
        for (int32_t i = 0; i < 3; ++i) {
            tab_control* t = set->tab(i);
            ASSERT_TRUE(t);
            control::set_frame(t, {50.0 * i, 0, 50.0 * i + 100, 35});
            control::layout_if_needed(t);
            static_cast<sized_content*>(t->content())->fill = color::from_rgba(255, 0, 0, 255);
        }
        pixels.assign(size_t(width * height), 0);
    }
    // Paints the middle tab alone at its place.
    void paint_middle() {
        px_pixel_record record{pixels.data(), width, height, width};
        cairo_render_context context(record, {0, 0, double(width), double(height)});
        // The neighbours are not painted, so a pixel missing from this tab was left out by the tab
        // itself and not painted over.
        tab_control* t = set->tab(1);
        rect all{0, 0, double(width), double(height)};
        context.save();
        context.translate(t->frame.left, t->frame.top);
        control::paint_tree(&context, t, {0, 0, t->frame.width(), t->frame.height()}, {t->frame.left, 0}, &all, 1);
        context.restore();
    }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y * width + x)]; }

    static constexpr int32_t width = 200, height = 35;
    recording_tab_handler handler;
    SP<named_tab_source> source;
    SP<tabset_control> set;
    std::vector<uint32_t> pixels;
};

TEST_F(tab_paint_test, neighbours_above_on_the_same_top_cover_the_tab) {
    double left = 0, right = 0;
    // The lower z-order lies on top: at 0 both neighbours are above the middle tab at 1.
    control::set_z_order(set->tab(0), 0);
    control::set_z_order(set->tab(1), 1);
    control::set_z_order(set->tab(2), 0);
    set->tab_cover(set->tab(1), left, right);
    // Each neighbour reaches 50 into the tab, of which the set's regular overlap does not count:
    // 50 - 17 = 33.
    EXPECT_DOUBLE_EQ(left, 33);
    EXPECT_DOUBLE_EQ(right, 33);
    // A neighbour below in z-order, or at another top, does not count.
    control::set_z_order(set->tab(2), 5);
    control::set_frame(set->tab(0), {0, 1, 100, 36});
    set->tab_cover(set->tab(1), left, right);
    EXPECT_DOUBLE_EQ(left, 0);
    EXPECT_DOUBLE_EQ(right, 0);
}

TEST_F(tab_paint_test, a_tab_covered_on_both_sides_is_not_drawn) {
    control::set_z_order(set->tab(1), 1);
    control::set_z_order(set->tab(0), 0);
    control::set_z_order(set->tab(2), 0);
    // The covers of 33 and 33 do not add up to the tab's 100, yet no pixel is painted: being
    // covered on both sides is enough.
    paint_middle();
    for (uint32_t p : pixels) ASSERT_EQ(p, 0u);
}

TEST_F(tab_paint_test, a_tab_covered_on_the_right_fades_into_the_band_at_its_top) {
    // At 5, tab 0 lies below the middle tab and does not count. That leaves tab 2 on the right,
    // and the band starts at 150 - 33 = 117.
    control::set_z_order(set->tab(0), 5);
    control::set_z_order(set->tab(1), 1);
    control::set_z_order(set->tab(2), 0);
    paint_middle();
    // The tab is at 50; covered by 33 on the right: the band runs from 117 to 123, 7 rows tall,
    // and the tab is clipped before 122.
    EXPECT_EQ(at(60, 0), 0xffff0000u);
    EXPECT_EQ(at(117, 0) >> 24, 0u);
    // Column 121 is 4 into the band of 6: t = 2/3 gives 20/27 of 255, about 189. The tolerance
    // takes up the rounding to whole alpha steps.
    const uint32_t alpha = at(121, 0) >> 24;
    EXPECT_NEAR(double(alpha), tab_fade_opacity(4, 6), 1.0);
    // Row 20 is below the band, so the tab is opaque there right up to the clip.
    EXPECT_EQ(at(121, 20), 0xffff0000u);
    EXPECT_EQ(at(122, 20), 0u);
    // A snapshot paints the whole tab.
    pixels.assign(pixels.size(), 0);
    // The flag lifts both the fade and the clip, so even column 149, the tab's last, is red.
    set->tab(1)->painting_snapshot = true;
    paint_middle();
    set->tab(1)->painting_snapshot = false;
    EXPECT_EQ(at(121, 0), 0xffff0000u);
    EXPECT_EQ(at(149, 20), 0xffff0000u);
}

// A tab set in a headless window: 300 x 35 at the top of a 400 x 100 window.
class tab_pointer_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        source = new named_tab_source({"a", "b", "c"});
        root = new control;
        set = new tabset_control(&handler, source);
        set->set_listener(std::make_unique<recording_tab_listener>(&log));
        control::add_child(root.get(), set.get());
        w = make_window(root.get(), nullptr, 400, 100);
        ASSERT_TRUE(w);
        pw = w->platform_window();
        control::set_frame(set.get(), {0, 0, 300, 35});
        control::layout_if_needed(root.get());
    }
    // tab_rect() is in the set's coordinates, which serve as window coordinates only because the
    // set sits at the window's top left corner. The centre also keeps clear of the overlaps with
    // the neighbours.
    vec2 centre(int32_t i) {
        rect r = set->tab_rect(i);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    recording_tab_handler handler;
    std::vector<std::string> log;
    SP<named_tab_source> source;
    SP<control> root;
    SP<tabset_control> set;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
};

TEST_F(tab_pointer_test, a_middle_click_closes_the_tab_on_release) {
    vec2 p = centre(1);
    w->handle_event(button_event(pw, p.x, p.y, px_button_middle, 1));
    // The press alone does not close the tab. The last argument of button_event() is 1 for a press
    // and 0 for a release.
    EXPECT_TRUE(handler.closed.empty());
    w->handle_event(button_event(pw, p.x, p.y, px_button_middle, 0));
    EXPECT_EQ(handler.closed, (std::vector<int32_t>{1}));
}

TEST_F(tab_pointer_test, the_close_button_asks_the_tab_set_to_close_its_tab) {
    tab_control* t = set->tab(2);
    t->close_button()->set_min_size({16, 16});
    control::layout_if_needed(root.get());
    rect b = control::rect_in_window(t->close_button());
    ASSERT_GT(b.width(), 0);
    // A squeezed tab places its button past its own right edge, where a click would miss it, so
    // the test first makes sure that the button starts inside the tab.
    ASSERT_LT(b.left, set->tab_rect(2).right);
    w->handle_event(button_event(pw, b.left + 4, b.top + 4, px_button_left, 1));
    w->handle_event(button_event(pw, b.left + 4, b.top + 4, px_button_left, 0));
    EXPECT_EQ(handler.closed, (std::vector<int32_t>{2}));
}

TEST_F(tab_pointer_test, a_left_press_selects_and_a_small_move_does_not_drag) {
    vec2 p = centre(2);
    w->handle_event(button_event(pw, p.x, p.y, px_button_left, 1));
    EXPECT_EQ(set->selected_index(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"selected 2"}));
    // The window counts as dragging from the press on, before a tab is dragged:
    // drag_source_index() is still -1 after the small moves.
    EXPECT_TRUE(w->is_dragging());
    w->handle_event(move_event(pw, p.x + 3, p.y));
    // Both positions stay near the press point, 3 away and then about 2.8; tab_drag_test starts a
    // real drag with a move of 10.
    w->handle_event(move_event(pw, p.x + 2, p.y + 2));
    EXPECT_EQ(set->drag_source_index(), -1);
    EXPECT_EQ(set->tab_count(), 3);
    w->handle_event(button_event(pw, p.x, p.y, px_button_left, 0));
    EXPECT_FALSE(w->is_dragging());
    // Pressing the selected tab again tells the listener again.
    w->handle_event(button_event(pw, p.x, p.y, px_button_left, 1));
    w->handle_event(button_event(pw, p.x, p.y, px_button_left, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"selected 2", "selected 2"}));
}

TEST_F(tab_pointer_test, a_press_with_ctrl_is_left_to_others) {
    vec2 p = centre(1);
    px_event e = button_event(pw, p.x, p.y, px_button_left, 1);
    e.button.state = px_mod_ctrl;
    w->handle_event(e);
    // With -1, no tab selected, the set is as it was before the press.
    EXPECT_EQ(set->selected_index(), -1);
}

TEST_F(tab_pointer_test, context_menu_without_arguments_opens_at_the_origin) {
    value args;
    EXPECT_TRUE(set->tab(1)->try_run_command("context_menu", args));
    value event;
    // The position sits in an object under "event". Whole and fractional numbers are both taken,
    // and the fraction is cut: 7.5 reaches the listener as 7.
    event.object_ref()["x"] = value(int64_t(12));
    event.object_ref()["y"] = value(7.5);
    value with;
    with.object_ref()["event"] = std::move(event);
    EXPECT_TRUE(set->tab(2)->try_run_command("context_menu", with));
    EXPECT_EQ(log, (std::vector<std::string>{"menu 0,0 tab 1", "menu 12,7 tab 2"}));
}

}  // namespace
