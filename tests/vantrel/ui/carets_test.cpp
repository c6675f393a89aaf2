#include "vantrel/ui/carets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "px/platform.h"
#include "text_control_window_fixture.h"
#include "vantrel/text/view_style.h"

namespace {

constexpr double s0 = text_control_window_fixture::start_time;

struct opacity_case {
    int32_t style;
    double period;
    double after_start;
    int expected;
};

TEST(CaretOpacity, CurvesOfEachStyle) {
    const opacity_case cases[] = {
        // The blink square wave: on for the first half of each cycle, off for the second.
        {caret_blink, 1.0, 0.1, 255},
        {caret_blink, 1.0, 0.4, 255},
        {caret_blink, 1.0, 0.6, 0},
        {caret_blink, 1.0, 0.9, 0},
        {caret_blink, 1.0, 1.1, 255},
        {caret_blink, 1.0, 1.6, 0},
        {caret_blink, 1.0, -0.7, 255},  // before the start
        // "solid" and a period of 0 never blink.
        {caret_solid, 1.0, 0.6, 255},
        {caret_solid, 0.0, 0.6, 255},
        {caret_blink, 0.0, 0.6, 255},
        {caret_smooth, 0.0, 0.6, 255},
        // The curves start a quarter second late: 0.2 s in is still full.
        {caret_smooth, 1.0, 0.2, 255},
        {caret_phase, 1.0, 0.2, 255},
        // Halfway through the curve the smooth caret is far down, the phase one at zero.
        {caret_smooth, 1.0, 0.75, 0},
        {caret_phase, 1.0, 0.75, 0},
    };
    for (const opacity_case& c : cases)
        EXPECT_EQ(caret_opacity(s0 + c.after_start, s0, c.period, c.style), c.expected)
            << "style " << c.style << " period " << c.period << " at " << c.after_start;
}

TEST(CaretOpacity, MovesInSteppedTimeAndSixteenths) {
    for (int32_t style : {caret_smooth, caret_phase}) {
        for (int i = 0; i < 60; ++i) {
            const double t = s0 + i / 60.0;
            const int v = caret_opacity(t, s0, 1.0, style);
            EXPECT_TRUE(v == 255 || v % 16 == 0) << v;
            // A time between two thirtieths shows the nearer one.
            EXPECT_EQ(v, caret_opacity(s0 + std::floor(i / 2.0 + 0.5) / 30.0, s0, 1.0, style));
        }
    }
}

TEST(CaretOpacity, TheSmoothCurveJumpsFromAQuarterToThreeQuarters) {
    // Below g = 0.5 the curve is g squared (at most 0.25), above it 1 - (1 - g) squared (at least
    // 0.75): the opacity never lies strictly between 64 and 176, and it jumps across that gap
    // once down and once up again within a cycle.
    int down = 0, up = 0;
    int previous = caret_opacity(s0 + 0.25, s0, 1.0, caret_smooth);
    for (int i = 1; i <= 30; ++i) {
        const int v = caret_opacity(s0 + 0.25 + i / 30.0, s0, 1.0, caret_smooth);
        EXPECT_TRUE(v <= 64 || v >= 176) << v << " at step " << i;
        if (previous >= 176 && v <= 64) ++down;
        if (previous <= 64 && v >= 176) ++up;
        previous = v;
    }
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 1);
}

TEST(CaretOpacity, ChangeDelays) {
    EXPECT_NEAR(caret_opacity_change_delay(s0, s0, 1.0, caret_blink), 0.5, 1e-9);
    EXPECT_NEAR(caret_opacity_change_delay(s0 + 0.6, s0, 1.0, caret_blink), 0.4, 1e-9);
    // Before the start the wait reaches over it.
    EXPECT_NEAR(caret_opacity_change_delay(s0 - 1.0, s0, 1.0, caret_blink), 1.5, 1e-9);
    // What never changes gives no delay, however long the wait would be.
    EXPECT_EQ(caret_opacity_change_delay(s0, s0, 1.0, caret_solid), -1.0);
    EXPECT_EQ(caret_opacity_change_delay(s0, s0, 0.0, caret_blink), -1.0);
    EXPECT_LE(caret_opacity_change_delay(s0, s0, 1e12, caret_blink), 3600.0);
}

// Red strokes of three caret kinds in a plain parent, the line caret half behind the gutter edge.
TEST(CaretControl, PaintsItsStrokesRightOfTheGutterEdge) {
    px_headless_install();
    {
        default_window_factory factory;
        SP<::control> root(new ::control);
        root->frame = {0, 0, 100, 40};
        auto caret = [&](rect frame, int32_t kind, int32_t thickness) {
            SP<caret_control> c(new caret_control);
            c->colour = color::from_rgba(255, 0, 0, 255);
            c->gutter_edge = 21;
            c->kind = kind;
            c->thickness = thickness;
            ::control::set_frame(c.get(), frame);
            ::control::add_child(root.get(), c.get());
        };
        caret({20, 10, 22, 30}, caret_kind_line, 2);
        caret({40, 10, 50, 12}, caret_kind_overwrite_bar, 1);
        caret({60, 10, 70, 20}, caret_kind_block, 2);
        std::unique_ptr<window_impl> w(factory.create_window(nullptr, 100, 40, "carets", 0, root.get()));
        ASSERT_TRUE(w);
        px_window* pw = w->platform_window();
        px_show_window(pw);
        ASSERT_TRUE(px_headless_paint(pw));
        cairo_surface_t* surface = px_headless_surface(pw);
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        auto red = [&](int x, int y) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * stride)[x];
            return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 60;
        };
        EXPECT_FALSE(red(20, 15)) << "left of the gutter edge";
        EXPECT_TRUE(red(21, 15));
        EXPECT_TRUE(red(21, 29));
        EXPECT_FALSE(red(22, 15));
        EXPECT_TRUE(red(40, 10));
        EXPECT_TRUE(red(49, 10));
        EXPECT_FALSE(red(45, 11));
        EXPECT_TRUE(red(65, 19));
        EXPECT_TRUE(red(65, 18));
        EXPECT_FALSE(red(65, 17));
        EXPECT_FALSE(red(65, 12));
    }
    px_headless_uninstall();
    px_ui_work_queue()->clear();
}

// ---- carets of a text control

struct Carets : text_control_window_fixture {
    caret_control* only_caret() {
        EXPECT_EQ(control->carets().size(), 1u);
        return control->carets().empty() ? nullptr : control->carets()[0].control.get();
    }
    int opacity() {
        caret_control* c = only_caret();
        return c ? c->colour.a() : -1;
    }
    int caret_children() {
        int n = 0;
        for (::control* c = control->first_child; c; c = c->next_sibling)
            n += dynamic_cast<caret_control*>(c) != nullptr;
        return n;
    }
    double text_left() { return view()->text_area_rect(rect{0, 0, 200, 100}).left; }
};

TEST_F(Carets, TheBlinkTimerDrivesTheSquareWave) {
    use_settings({{"caret_style", value("blink")}, {"caret_blink_interval", value(1.0)}});
    set_text(U"abc", {Region(1, 1)});
    ::control::focus(control.get());
    EXPECT_EQ(opacity(), 255);
    EXPECT_TRUE(control->blink_timer_running());
    advance(0.4);
    EXPECT_EQ(opacity(), 255);
    advance(0.2);
    EXPECT_EQ(opacity(), 0);
    advance(0.5);
    EXPECT_EQ(opacity(), 255);
    // Moving the caret restarts the cycle at full opacity.
    advance(0.5);
    EXPECT_EQ(opacity(), 0);
    // A caret move is an edit of the selection.
    buffer->beginEdit("move");
    select({Region(2, 2)});
    buffer->endEdit(false);
    EXPECT_EQ(opacity(), 255);
    advance(0.4);
    EXPECT_EQ(opacity(), 255);
    advance(0.2);
    EXPECT_EQ(opacity(), 0);
}

TEST_F(Carets, SolidCaretsStartNoTimer) {
    use_settings({{"caret_style", value("solid")}, {"caret_blink_interval", value(1.0)}});
    set_text(U"abc", {Region(1, 1)});
    ::control::focus(control.get());
    EXPECT_FALSE(control->blink_timer_running());
    advance(0.6);
    EXPECT_EQ(opacity(), 255);
    EXPECT_FALSE(only_caret()->own_layer);
}

TEST_F(Carets, WithoutAnIntervalThePlatformsWholeCycleIsUsed) {
    // The platform gives 1.2 s for a whole on-and-off cycle: off after 0.6 s, not after 1.2 s.
    use_settings({{"caret_style", value("blink")}});
    set_text(U"abc", {Region(1, 1)});
    ::control::focus(control.get());
    EXPECT_TRUE(control->blink_timer_running());
    advance(0.5);
    EXPECT_EQ(opacity(), 255);
    advance(0.2);
    EXPECT_EQ(opacity(), 0);
    advance(0.6);
    EXPECT_EQ(opacity(), 255);
}

TEST_F(Carets, APlatformWithoutBlinkingStartsNoTimer) {
    TearDown();
    px_headless_options options;
    options.caret_blink_period = 0;
    open_window(options);
    use_settings({{"caret_style", value("blink")}});
    set_text(U"abc", {Region(1, 1)});
    ::control::focus(control.get());
    EXPECT_FALSE(control->blink_timer_running());
    advance(0.7);
    EXPECT_EQ(opacity(), 255);
}

TEST_F(Carets, LineCaretFramesAndWidths) {
    use_settings({{"caret_extra_top", value(2)}, {"caret_extra_bottom", value(3)}, {"wide_caret", value(true)}});
    set_text(U"ab\ncd", {Region(1, 1), Region(4, 4)});
    ::control::focus(control.get());
    ASSERT_EQ(control->carets().size(), 2u);
    const double h = view()->lineHeight();
    for (size_t i = 0; i < 2; ++i) {
        const caret_record& r = control->carets()[i];
        const vec2 at = view()->textToLayout(view()->sel()[i].b);
        EXPECT_EQ(r.index, int32_t(i));
        EXPECT_EQ(r.char_width, 10);
        EXPECT_EQ(r.control->kind, caret_kind_line);
        EXPECT_EQ(r.control->thickness, 2);  // the wide caret's extra pixel
        EXPECT_EQ(r.control->frame, (rect{at.x + text_left(), at.y - 2, at.x + text_left() + 2, at.y + h + 3}));
        EXPECT_EQ(r.control->gutter_edge, view()->gutterWidth());
        // Two carets blink in the text's tiles.
        EXPECT_FALSE(r.control->own_layer);
    }
    // The caret takes the scheme's caret colour under the blink's opacity.
    EXPECT_EQ(control->carets()[0].control->colour.rgba & 0xFFFFFFu,
              view()->style().globals.caret.to_color().rgba & 0xFFFFFFu);
    EXPECT_EQ(caret_children(), 2);

    // Carets are reused by region index: moving them keeps the controls.
    caret_control* first = control->carets()[0].control.get();
    select({Region(2, 2), Region(5, 5)});
    view()->selection()->notifyListeners();
    ASSERT_EQ(control->carets().size(), 2u);
    EXPECT_EQ(control->carets()[0].control.get(), first);
    EXPECT_EQ(caret_children(), 2);
    select({Region(0, 0)});
    view()->selection()->notifyListeners();
    EXPECT_EQ(caret_children(), 1);
    EXPECT_TRUE(only_caret()->own_layer);
}

TEST_F(Carets, BlockCaretsSitOnTheCharacterBeforeAForwardCaret) {
    set_text(U"a\tcdef", {Region(0, 3)});
    ::control::focus(control.get());
    const double h = view()->lineHeight();
    control->toggle_overwrite();
    // Forward over three characters: on the third, a tab measured as "x".
    const caret_record* r = &control->carets()[0];
    EXPECT_EQ(r->control->kind, caret_kind_overwrite_bar);
    EXPECT_EQ(r->char_width, 10);
    const vec2 third = view()->textToLayout(2);
    EXPECT_EQ(r->control->frame,
              (rect{third.x + text_left(), third.y + h - 1, third.x + text_left() + 11, third.y + h + 1}));
    // Backward: on the character at the caret.
    select({Region(3, 0)});
    view()->selection()->notifyListeners();
    r = &control->carets()[0];
    EXPECT_EQ(r->position.x, view()->textToLayout(0).x);
    // Toggling back gives the line caret again.
    control->toggle_overwrite();
    EXPECT_EQ(control->carets()[0].control->kind, caret_kind_line);

    // With the inverse caret state the block is the caret of insert mode: filled under an empty
    // region, outlined over a selection; neither blinks in a layer of its own when empty.
    use_settings({{"inverse_caret_state", value(true)}});
    select({Region(5, 5)});
    view()->selection()->notifyListeners();
    caret_control* block = only_caret();
    EXPECT_EQ(block->kind, caret_kind_block_empty);
    const vec2 at = view()->textToLayout(5);
    EXPECT_EQ(block->frame, (rect{at.x + text_left(), at.y, at.x + text_left() + 11, at.y + h}));
    EXPECT_FALSE(block->own_layer);
    select({Region(4, 6)});
    view()->selection()->notifyListeners();
    EXPECT_EQ(only_caret()->kind, caret_kind_block);
    EXPECT_TRUE(only_caret()->own_layer);
    // At the end of the text the block is a blank's width.
    EXPECT_EQ(control->carets()[0].char_width, 10);
}

TEST_F(Carets, ToggleOverwriteRestartsTheBlink) {
    use_settings({{"caret_style", value("blink")}, {"caret_blink_interval", value(1.0)}});
    set_text(U"abc", {Region(1, 1)});
    ::control::focus(control.get());
    advance(0.6);
    EXPECT_EQ(opacity(), 0);
    control->toggle_overwrite();
    EXPECT_EQ(opacity(), 255);
    EXPECT_EQ(only_caret()->kind, caret_kind_overwrite_bar);
}

TEST_F(Carets, OnlyAFocusedControlShowsCarets) {
    set_text(U"abc", {Region(1, 1)});
    EXPECT_TRUE(control->carets().empty());
    ::control::focus(control.get());
    EXPECT_EQ(caret_children(), 1);
    EXPECT_TRUE(control->blink_timer_running());
    ::control::focus(other.get());
    EXPECT_TRUE(control->carets().empty());
    EXPECT_EQ(caret_children(), 0);
    EXPECT_FALSE(control->blink_timer_running());
}

TEST_F(Carets, RegionsOutOfViewGetNoCaret) {
    std::u32string text;
    for (int i = 0; i < 2000; ++i) text += U"line\n";
    set_text(text, {Region(0, 0), Region(1900 * 5, 1900 * 5)});
    ::control::focus(control.get());
    ASSERT_EQ(control->carets().size(), 1u);
    EXPECT_EQ(control->carets()[0].index, 0);
    // Scrolled down, the second region shows and the first goes.
    view()->setViewportPositions(vec2{0, 18950}, vec2{0, 18950});
    control->refresh_carets();
    ASSERT_EQ(control->carets().size(), 1u);
    EXPECT_EQ(control->carets()[0].index, 1);
    EXPECT_EQ(caret_children(), 1);
}

// A find-all selection of many regions: a blink repaints the carets in view, and that paint
// looks up the lines of those regions only, not of every region of the buffer.
TEST_F(Carets, ABlinkWithManyRegionsLooksOnlyAtTheRegionsInView) {
    use_settings({{"caret_style", value("blink")}, {"caret_blink_interval", value(1.0)}, {"gutter", value(true)}});
    std::u32string text;
    std::vector<Region> found;
    for (int i = 0; i < 20000; ++i) {
        found.push_back(Region(int64_t(text.size()) + 5, int64_t(text.size()) + 11));
        text += U"line needle\n";
    }
    set_text(text, found);
    ::control::focus(control.get());
    ::control::invalidate(control.get());
    ASSERT_TRUE(px_headless_paint(pw));
    const size_t shown = control->carets().size();
    ASSERT_GT(shown, 0u);
    ASSERT_LT(shown, 1000u);
    const uint64_t before = buffer->storage().rowcolLookups();
    advance(0.6);  // the carets go dark
    ASSERT_TRUE(px_headless_paint(pw));
    EXPECT_LE(buffer->storage().rowcolLookups() - before, 4 * shown) << shown << " carets in view";
}

// In insert mode with the inverse caret state, the empty region's block is filled under the text
// in the selection background's colour; a block over a selection is only outlined.
TEST_F(Carets, InsertModeBlocksAreFilledUnderTheText) {
    styled_services.selection_background = ColorF{0, 0, 1, 1};
    use_settings({{"inverse_caret_state", value(true)}, {"caret_style", value("solid")}});
    set_text(U"abcdef", {Region(2, 2)});
    ::control::focus(control.get());
    caret_control* block = only_caret();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->kind, caret_kind_block_empty);
    auto paint = [&] {
        ::control::invalidate(control.get());
        ASSERT_TRUE(px_headless_paint(pw));
    };
    auto blue_at = [&](double x, double y) {
        cairo_surface_t* surface = px_headless_surface(pw);
        cairo_surface_flush(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const uint32_t p =
            reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + int(y) * stride)[int(x)];
        return (p & 0xFF) > 200 && (p >> 16 & 0xFF) < 60;
    };
    const rect f = block->frame;
    const double mid_y = (f.top + f.bottom) / 2;
    paint();
    EXPECT_TRUE(blue_at(f.left + 1, mid_y));
    EXPECT_TRUE(blue_at(f.right - 2, mid_y));
    EXPECT_FALSE(blue_at(f.right + 2, mid_y));
    // Over a selection the block is an outline: its inside is not filled.
    select({Region(1, 3)});
    view()->selection()->notifyListeners();
    ASSERT_EQ(only_caret()->kind, caret_kind_block);
    const rect g = only_caret()->frame;
    paint();
    EXPECT_FALSE(blue_at((g.left + g.right) / 2, (g.top + g.bottom) / 2));
}

}  // namespace
