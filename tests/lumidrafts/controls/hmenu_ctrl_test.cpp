/*
 * Checks a horizontal strip whose slots hold one or more items that scroll in turn. The fixture
 * builds three slots and replaces the UI clock with a counter, so animation and hover timers fire
 * when a test advances the counter and pumps pending messages. Geometry is compared with sums of
 * half widths, scrolling with offsets per tick, and clicks with what the recording listener heard.
 * The bounds of the animation settings are tested on separate strips that get their timer messages
 * directly.
 */
#include "controls_test_util.h"

#include "lumidrafts/controls/hmenu_ctrl.h"

#include <gtest/gtest.h>

namespace {

BitmapEx FilledPicture(int w, int h) {
    BitmapEx b(w, h);
    b.FillColor(0xFF3060A0);
    return b;
}

// A 460 x 56 strip: slot "a" (40 x 38), a 15-pixel gap, slot "b" with an alternative "c".
class HmenuWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(strip.Create("tavix.HmenuCtrl", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 470, 66), &top, 3));
        strip.m_actionListener = &listener;
        BitmapEx a = FilledPicture(40, 38), aHover = FilledPicture(40, 38), gap, b = FilledPicture(40, 38),
                 c = FilledPicture(40, 38);
        ASSERT_TRUE(strip.AddItem("a", 43, 38, &a, &aHover, "Languages", "Choose the language"));
        EXPECT_FALSE(a.IsValid());  // taken over
        // An empty picture still takes up a slot, so the gap has index 1 and "b" index 2.
        strip.AddImage(15, 30, &gap);
        ASSERT_TRUE(strip.AddItem("b", 43, 38, &b, nullptr, "Options", "Settings"));
        // The alternative joins the slot added last, so this must directly follow the call that
        // adds "b".
        ASSERT_TRUE(strip.AddAlternative("c", &c, nullptr, "Collage"));
        Show(strip);
        clock = 0;
        AfxSetUiClock([this] { return clock; });
    }
    // Lets the animation timer fire once.
    void Tick() {
        // Moving the clock makes the timer due; pumping is what delivers it.
        clock += 50;
        AfxPumpPending();
    }
    // A slot's x and y are its centre, not its corner, so they serve as the click point unchanged.
    CPoint Centre(int slot) const { return CPoint(strip.GetSlot(slot).x, strip.GetSlot(slot).y); }

    HmenuCtrl strip;
    RecordingActions listener;
    int64_t clock = 0;
};

TEST_F(HmenuWindowTest, SlotsFollowEachOtherAndCentringMovesThemWithTheirTools) {
    // Centres follow from halves rounded down: 43 / 2 = 21 and 15 / 2 = 7, giving 21, then 21 + 21
    // + 7 = 49, then 49 + 7 + 21 = 77.
    EXPECT_EQ(strip.GetSlot(0).x, 21);
    EXPECT_EQ(strip.GetSlot(0).y, 35);
    EXPECT_EQ(strip.GetSlot(1).x, 21 + 21 + 7);
    EXPECT_EQ(strip.GetSlot(2).x, 49 + 7 + 21);
    ASSERT_EQ(strip.GetTools().size(), 2u);  // decorations get no tool
    int firstId = strip.GetTools()[0].id;
    EXPECT_EQ(strip.GetTools()[1].id, firstId + 1);
    strip.CenterItems();
    // (460 + 21 - 21 - 21 - 77) / 2 = 181
    EXPECT_EQ(strip.GetSlot(0).x, 21 + 181);
    EXPECT_EQ(strip.GetSlot(2).x, 77 + 181);
    // The tool covers the 40-pixel picture, 20 to either side of the centre, not the 43 pixels the
    // slot takes up. It has to move along with the slot.
    EXPECT_EQ(strip.GetTools()[1].rect.left, 77 + 181 - 20);
    EXPECT_EQ(strip.GetTools()[1].rect.right, 77 + 181 + 20);
    // An empty strip has no slot that an alternative could join.
    EXPECT_FALSE(HmenuCtrl().AddAlternative("x", nullptr, nullptr, ""));
}

TEST_F(HmenuWindowTest, OffsetsScrollByTickAndTheNextItemBecomesCurrentAfterTheEnd) {
    strip.SetAnimation(40, 44, 0);
    strip.StartAnimation();
    const int h = strip.GetSlot(2).height;
    ASSERT_EQ(h, 38);
    // Ticks below the start of 40 leave the offset at 0.
    for (int t = 1; t < 40; ++t) Tick();
    ASSERT_EQ(strip.GetTick(), 39);
    EXPECT_EQ(strip.GetScrollOffset(2), 0);
    const int expected[] = {0, -10, -19, -29, -38};  // MulDiv(38, k, 4) rounds halves away from zero
    for (int k = 0; k <= 4; ++k) {
        Tick();
        ASSERT_EQ(strip.GetTick(), 40 + k);
        EXPECT_EQ(strip.GetScrollOffset(2), expected[k]) << k;
    }
    // At tick 44 the slot has scrolled by its full height, yet "b" is still current. The change to
    // "c" comes with the next tick, together with the reset to 0.
    EXPECT_EQ(strip.GetSlot(2).GetCurrentName(), "b");
    Tick();
    EXPECT_EQ(strip.GetTick(), 0);
    EXPECT_EQ(strip.GetSlot(2).GetCurrentName(), "c");
    EXPECT_EQ(strip.GetSlot(0).GetCurrentName(), "a");  // one item: always the same
    PaintOnce(strip);
}

TEST_F(HmenuWindowTest, SetAnimationKeepsItsBounds) {
    // The offset is -38 x (tick - start) / (end - start - hold). The cap on hold keeps the divisor
    // at 1 or more. In the second case it is 4 - 2 - 1 = 1, so tick 3 gives -38 and tick 4 gives
    // -76. The last entry of each row is the tick that resets the count and makes "q" current.
    const struct {
        int start, end, hold;
        std::vector<int> offsets;  // from tick 1 on, for the 38-pixel slot
    } cases[] = {
        {0, 0, -3, {0, -38, 0}},         // start 1, end 2, hold 0
        {2, 4, 5, {0, 0, -38, -76, 0}},  // hold at most end - start - 1 = 1
        {3, 1, 0, {0, 0, 0, -38, 0}},    // end at least start + 1
    };
    for (const auto& c : cases) {
        HmenuCtrl s;
        ASSERT_TRUE(s.Create("tavix.HmenuCtrl", "", WS_CHILD, CRect(0, 60, 460, 116), &top, 8));
        BitmapEx p = FilledPicture(40, 38), q = FilledPicture(40, 38);
        s.AddItem("p", 43, 38, &p, nullptr, "", "");
        s.AddAlternative("q", &q, nullptr, "");
        s.SetAnimation(c.start, c.end, c.hold);
        for (size_t k = 0; k < c.offsets.size(); ++k) {
            // Sent directly, so this strip needs neither StartAnimation nor the test clock.
            s.SendMessage(WM_TIMER, HmenuCtrl::kAnimationTimer);
            EXPECT_EQ(s.GetScrollOffset(0), c.offsets[k]) << c.start << " tick " << k + 1;
        }
        EXPECT_EQ(s.GetSlot(0).GetCurrentName(), "q");
    }
}

TEST_F(HmenuWindowTest, AClickReportsTheCurrentItemOnlyWhenPressedAndReleasedOnOneSlot) {
    Click(strip, Centre(2).x, Centre(2).y);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], (HeardAction{&strip, "b", ""}));
    EXPECT_EQ(strip.GetCursorId(), kHandCursor);

    listener.heard.clear();
    // Press and release hit different slots, so neither slot's item is reported.
    Button(strip, GDK_BUTTON_PRESS, 1, Centre(0).x, Centre(0).y);
    Move(strip, Centre(2).x, Centre(2).y, true);
    Button(strip, GDK_BUTTON_RELEASE, 1, Centre(2).x, Centre(2).y);
    Click(strip, Centre(1).x, Centre(1).y);  // the decoration
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(strip.GetCursorId(), 0);
}

TEST_F(HmenuWindowTest, HoverNeedsTheApplicationActive) {
    CWnd other;
    ASSERT_TRUE(other.Create("tavix.Other", "other", WS_POPUP, CRect(600, 40, 700, 140), nullptr, 0));
    // With the focus in another top-level window, the same move that hovers further down has no
    // effect.
    other.SetFocus();
    Move(strip, Centre(0).x, Centre(0).y);
    EXPECT_FALSE(strip.IsHovered());
    EXPECT_EQ(strip.GetCursorId(), 0);
    strip.SetFocus();
    Move(strip, Centre(0).x, Centre(0).y);
    EXPECT_TRUE(strip.IsHovered());
    EXPECT_TRUE(strip.IsHoverTimerRunning());
    EXPECT_EQ(strip.GetCursorId(), kHandCursor);
    // The hover timer looks again once the pointer has left every slot.
    Move(strip, 200, 50);
    clock += 300;
    AfxPumpPending();
    EXPECT_FALSE(strip.IsHovered());
    other.DestroyWindow();
}

// The arguments are centre, title width and last pixel. 200 - 30 = 170 fits; 10 - 30 would be
// negative and becomes 0; 440 - 30 = 410 would run over and is held at 459 - 60 = 399.
TEST(HmenuTitle, TitlesStayInsideTheStrip) {
    EXPECT_EQ(HmenuCtrl::TitleLeft(200, 60, 459), 170);
    EXPECT_EQ(HmenuCtrl::TitleLeft(10, 60, 459), 0);
    EXPECT_EQ(HmenuCtrl::TitleLeft(440, 60, 459), 399);
}

}  // namespace
