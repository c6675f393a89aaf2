/*
 * Checks the popups a text control shows at a text position: where they open, what hides them and
 * when the hide callback runs. The fixture puts the control and a second focus target in a window
 * on a fake monitor. A test makes a popup for an offset, or for -1 to use the first caret, hands
 * it to show_popup and places it again with place_popup after moving the window. The hidden
 * counter rises when the popup is finally let go, so a test that still holds a pointer sees it
 * rise only after dropping that pointer.
 */
#include "vantrel/ui/text_control_popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/headless/headless.h"
#include "px/platform.h"
#include "text_control_fixture.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

// A popup of a set size that counts its hide callbacks.
class sized_popup : public text_control_popup_window {
public:
    sized_popup(window_factory* factory, SP<TextBufferView> view, int64_t position, vec2 size, int* hidden)
        : text_control_popup_window(factory, std::move(view), position), size(size) {
        // Captures the pointer, not the count, so the counter must outlive the popup.
        hide_callback = [hidden] { ++*hidden; };
    }
    ::size_hints size_hints() override {
        ::size_hints h;
        // Equal minimum and preferred sizes fix the popup's size, so the tests can work out its
        // corner exactly.
        h.min = h.preferred = size;
        return h;
    }
    vec2 size;
};

// A 400 x 200 text control beside a control that takes the focus away, in a window on the fake
// 1920 x 1080 monitor; forty lines of text.
struct TextControlPopup : text_control_fixture, testing::Test {
    void SetUp() override {
        set_test_time_us(int64_t(710000000) * 1000000);
        px_headless_install();
        factory = std::make_unique<default_window_factory>();
        std::u32string text;
        for (int i = 0; i < 40; ++i) text += U"line " + utf8_to_utf32(std::to_string(i)) + U"\n";
        set_text(text);
        // Inside the fixture the plain name control means the inherited member, so the class has
        // to be written with the leading colons.
        root = SP<::control>(new ::control);
        other = SP<::control>(new ::control);
        control->frame = {0, 0, 400, 200};
        other->frame = {400, 0, 500, 200};
        ::control::add_child(root.get(), control.get());
        ::control::add_child(root.get(), other.get());
        window.reset(factory->create_window(nullptr, 500, 200, "popup", 0, root.get()));
        ASSERT_TRUE(window);
        pw = window->platform_window();
        px_move_window(pw, {100, 100}, false);
        ::control::focus(control.get());
    }
    void TearDown() override {
        // The popup goes while its window factory still exists, the window goes before the
        // controls it shows, and the platform goes after both.
        control->hide_popup();
        window.reset();
        root = other = nullptr;
        factory.reset();
        px_headless_uninstall();
        // Drops work that is still queued, so that it cannot run during a later test.
        px_ui_work_queue()->clear();
        clear_test_time();
    }

    SP<sized_popup> make_popup(int64_t position, vec2 size = {120, 60}) {
        return SP<sized_popup>(new sized_popup(factory.get(), control->view(), position, size, &hidden));
    }
    // The top-left corner of the popup's window on the screen.
    vec2 popup_origin(text_control_popup_window* p) {
        return px_window_screen_origin(p->popup_window_impl()->platform_window());
    }
    // Where the anchor of the offset lies on the screen: the text area's left edge, the
    // anchor's x less the offsets, its line's top and bottom.
    rect expected_anchor(int64_t offset, double horizontal_offset, double margin) {
        const vec2 origin = px_window_screen_origin(pw);
        // The control's frame is relative to the window, so the window's screen origin is added to
        // get screen coordinates.
        const rect r = ::control::rect_in_window(control.get());
        const rect area = control->view()->text_area_rect(
            {origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom});
        const vec2 at = control->view()->textToLayout(offset);
        const double top = area.top + at.y;
        // The right edge is where the popup's left edge belongs. Taking off the margin lines up
        // the popup's content, not its border: with the anchor 50 into the text area, an offset of
        // 3 and a margin of 1, it is 46 from the area's left.
        return {area.left, top, area.left + at.x - horizontal_offset - margin,
                top + std::round(control->view()->lineHeight())};
    }
    // A caret move the way commands make it: inside an edit.
    void move_caret(int64_t to) {
        buffer->beginEdit("move");
        select({Region(to, to)});
        buffer->endEdit();
    }

    std::unique_ptr<default_window_factory> factory;
    SP<::control> root, other;
    std::unique_ptr<window_impl> window;
    px_window* pw = nullptr;
    int hidden = 0;
};

TEST_F(TextControlPopup, OpensBelowTheAnchorThenAboveNearTheBottomAndKeepsThatSide) {
    const int64_t offset = 14;  // in line 2
    SP<sized_popup> p = make_popup(offset);
    p->horizontal_offset = 3;
    control->show_popup(p, 0);
    ASSERT_TRUE(control->isPopupVisible());
    rect anchor = expected_anchor(offset, 3, p->content_margin().left);
    EXPECT_EQ(p->anchor_rect(control.get()), anchor);
    EXPECT_EQ(p->last_kind(), popup_window::below_right);
    EXPECT_EQ(popup_origin(p.get()), (vec2{anchor.right, anchor.bottom}));

    // The owner near the monitor's bottom: no room below, so above the anchor.
    px_move_window(pw, {100, 1080 - 60}, false);
    control->place_popup();
    anchor = expected_anchor(offset, 3, p->content_margin().left);
    EXPECT_EQ(p->last_kind(), popup_window::above_right);
    // 60 is the popup's height, so its bottom edge meets the top of the line.
    EXPECT_EQ(popup_origin(p.get()), (vec2{anchor.right, anchor.top - 60}));

    // Back up where below would fit again: it stays above.
    px_move_window(pw, {100, 400}, false);
    control->place_popup();
    anchor = expected_anchor(offset, 3, p->content_margin().left);
    EXPECT_EQ(p->last_kind(), popup_window::above_right);
    EXPECT_EQ(popup_origin(p.get()), (vec2{anchor.right, anchor.top - 60}));
    EXPECT_EQ(hidden, 0);
}

TEST_F(TextControlPopup, AvoidingARectangleGoesLeftOfItOrRightAndKeepsTheSide) {
    struct Case {
        rect avoid;
        int32_t kind;
        // The popup is 120 wide. Left of 800 it starts at 680; left of 50 it would start at -70,
        // off the monitor, so it goes to the rectangle's right edge at 250.
        vec2 origin;
    } cases[] = {
        {{800, 300, 1000, 500}, popup_window::left, {680, 300}},  // room on the left
        {{50, 300, 250, 500}, popup_window::right, {250, 300}},   // none: right of it
    };
    for (const Case& c : cases) {
        // Each case needs a new popup, because a popup remembers the side it was last placed on.
        SP<sized_popup> p = make_popup(14);
        control->show_popup(p, 0);
        ASSERT_TRUE(p->place_avoiding(control.get(), c.avoid));
        EXPECT_EQ(p->last_kind(), c.kind);
        EXPECT_EQ(popup_origin(p.get()), c.origin);
    }
    // Once on the right, the right is tried first even where the left has room.
    SP<sized_popup> p = make_popup(14);
    control->show_popup(p, 0);
    ASSERT_TRUE(p->place_avoiding(control.get(), {50, 300, 250, 500}));
    ASSERT_TRUE(p->place_avoiding(control.get(), {800, 300, 1000, 500}));
    EXPECT_EQ(p->last_kind(), popup_window::right);
    EXPECT_EQ(popup_origin(p.get()), (vec2{1000, 300}));
}

TEST_F(TextControlPopup, FlagsChooseWhetherACaretMoveOrAFocusLossHidesIt) {
    struct Case {
        int32_t flags;
        bool hidden_by_caret_move;
        bool hidden_by_focus_loss;
    } cases[] = {
        {0, false, false},
        {popup_hide_on_focus_loss, false, true},
        {popup_hide_on_selection_change, true, false},
        {popup_hide_on_focus_loss | popup_hide_on_selection_change, true, true},
    };
    for (const Case& c : cases) {
        for (bool by_caret : {true, false}) {
            ::control::focus(control.get());
            // Set before the popup is shown, since position -1 takes the caret at that moment.
            select({Region(14, 14)});
            const int before = hidden;
            control->show_popup(make_popup(-1), c.flags);
            ASSERT_TRUE(control->isPopupVisible()) << c.flags;
            // The regions named "popup" hold the selection as it was when the popup was shown, and
            // they go when it is hidden.
            const NamedRegions* kept = control->view()->selection()->findNamedRegions("popup");
            ASSERT_TRUE(kept);
            ASSERT_EQ(kept->regions.size(), 1u);
            EXPECT_EQ(kept->regions[0].b, 14);

            if (by_caret) move_caret(15);
            else ::control::focus(other.get());
            const bool expected = by_caret ? c.hidden_by_caret_move : c.hidden_by_focus_loss;
            EXPECT_EQ(control->popup() == nullptr, expected) << c.flags << (by_caret ? " caret" : " focus");
            // The test keeps no pointer to this popup, so hiding it destroys it and the callback
            // has run by now.
            EXPECT_EQ(hidden - before, expected ? 1 : 0);
            EXPECT_EQ(control->view()->selection()->findNamedRegions("popup") == nullptr, expected);
            // Where the flags kept the popup, it is hidden here, so its callback counts before the
            // next pass reads the counter.
            control->hide_popup();
        }
    }
}

TEST_F(TextControlPopup, AnEditThatLeavesTheSelectionAsItWasKeepsIt) {
    select({Region(14, 14)});
    control->show_popup(make_popup(-1), popup_hide_on_selection_change);
    // The edit moves no caret, so its end alone must not count as a selection change.
    buffer->beginEdit("nothing");
    buffer->endEdit(false, true);
    EXPECT_TRUE(control->isPopupVisible());
}

TEST_F(TextControlPopup, ANegativePositionTakesTheFirstCaretWhenFirstPlacedAndTheAnchorStays) {
    select({Region(20, 21), Region(30, 30)});
    SP<sized_popup> p = make_popup(-1);
    control->show_popup(p, 0);
    // The end of the first region is taken, not its start at 20 or the second caret at 30.
    EXPECT_EQ(p->text_position(), 21);
    const vec2 anchor = p->anchor();
    EXPECT_EQ(anchor, control->view()->textToLayout(21));
    const vec2 first = popup_origin(p.get());
    // Shown, it keeps its anchor however the caret moves.
    move_caret(100);
    EXPECT_EQ(p->anchor(), anchor);
    EXPECT_EQ(popup_origin(p.get()), first);
}

TEST_F(TextControlPopup, IsHiddenWhenItsAnchorScrollsOutOfView) {
    SP<sized_popup> p = make_popup(14);
    control->show_popup(p, 0);
    const double line = control->view()->lineHeight();
    // Scrolled so that line 2 is the top line: still in view.
    ::control::set_position(control.get(), {0, -2 * line});
    control->viewport_changed({0, 2 * line, 400, 2 * line + 200}, {});
    EXPECT_TRUE(control->isPopupVisible());
    // One line further: gone, and told so.
    ::control::set_position(control.get(), {0, -4 * line});
    control->viewport_changed({0, 4 * line, 400, 4 * line + 200}, {});
    EXPECT_EQ(control->popup(), nullptr);
    EXPECT_EQ(p->popup_window_impl(), nullptr);
    p = nullptr;
    EXPECT_EQ(hidden, 1);
}

TEST_F(TextControlPopup, PlacementWaitsWhileSwitchedOffAndTheLastOneRunsWhenSwitchedOn) {
    SP<sized_popup> p = make_popup(14);
    p->set_placement_enabled(false);
    control->show_popup(p, 0);
    EXPECT_EQ(control->popup(), p.get());
    // The control already holds the popup, but it is not visible until a placement has run.
    EXPECT_FALSE(control->isPopupVisible());
    EXPECT_TRUE(p->has_deferred_placement());
    // A later placement replaces the waiting one.
    px_move_window(pw, {300, 500}, false);
    control->place_popup();
    p->set_placement_enabled(true);
    EXPECT_FALSE(p->has_deferred_placement());
    ASSERT_TRUE(control->isPopupVisible());
    const rect anchor = expected_anchor(14, 0, p->content_margin().left);
    // The expected corner is worked out from the window's new place at (300, 500), so a popup
    // placed by the first, replaced request would fail here.
    EXPECT_EQ(popup_origin(p.get()), (vec2{anchor.right, anchor.bottom}));
    EXPECT_EQ(p->last_kind(), popup_window::below_right);
}

TEST_F(TextControlPopup, ANewPopupHidesTheOldOneAndDestroyingTheControlHidesTheLast) {
    SP<sized_popup> first = make_popup(14);
    control->show_popup(first, 0);
    // Counted while the first popup is open. Showing the second closes one window and opens
    // another, so the number must not change.
    const size_t windows = px_windows().size();
    control->show_popup(make_popup(20), 0);
    EXPECT_EQ(hidden, 0);  // the test still holds the first
    EXPECT_EQ(first->popup_window_impl(), nullptr);
    first = nullptr;
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(px_windows().size(), windows);

    // The control goes: its popup closes and is let go.
    window.reset();
    root = nullptr;
    control = nullptr;
    EXPECT_EQ(hidden, 2);
    // TearDown calls hide_popup through the control, so there has to be one again.
    make_control();
}

}  // namespace
