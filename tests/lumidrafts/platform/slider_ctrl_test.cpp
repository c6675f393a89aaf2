/*
 * Shows a slider in a top-level window, works it by pointer, by keys and from code, and checks its
 * position and the notices its parent records. Input is handled only when messages are pumped, so
 * the tests wait for a position, a paint or a notice before they go on. Paints are counted through
 * custom-draw notices, and a test that clears the recorded notices must also reset the paint count
 * that the fixture keeps.
 */
#include "control_input.h"

#include "lumidrafts/platform/slider_ctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace control_input;

// Set during static initialisation, before main runs a test, because GTK's accessibility bridge
// reads the variable when it starts. The constant exists only to make the call happen.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 400, 200)));
        ASSERT_TRUE(slider.Create(WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH, CRect(20, 20, 320, 50),
                                  &parent, kId));
        slider.SetRange(-300, 300);
        slider.SetPos(0);
        parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(Shown(parent));
        // Waiting for the first paint here keeps it from being taken for a repaint that a test
        // causes.
        ASSERT_TRUE(Painted());
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the window may not
        // exist yet.
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        Settle();
    }
    // Waits for the slider's next paint, as its custom-draw notice tells it.
    bool Painted() {
        // The count carries over between calls, so a paint that came after the last call also
        // satisfies this one. If the notices are cleared while draws keeps its old value, the new
        // count would first have to climb past it.
        size_t before = draws;
        return PumpUntil([&] {
            draws = parent.Count(NM_CUSTOMDRAW);
            return draws > before;
        });
    }
    static constexpr UINT kId = 1294;
    NotifyParent parent;
    CSliderCtrl slider;
    size_t draws = 0;
};

TEST_F(SliderTest, ARangeIsKeptInOrderAndThePositionWithinIt) {
    slider.SetRange(300, -300);
    EXPECT_EQ(slider.GetRangeMin(), -300);
    EXPECT_EQ(slider.GetRangeMax(), 300);
    slider.SetPos(1000);
    EXPECT_EQ(slider.GetPos(), 300);
    slider.SendMessage(TBM_SETPOS, FALSE, -1000);
    EXPECT_EQ(slider.GetPos(), -300);
    EXPECT_EQ(slider.SendMessage(TBM_GETPOS), -300);
    slider.SetRange(2, 60);
    EXPECT_EQ(slider.GetPos(), 2);
    // A page is a fifth of the range, rounded down: (60 - 2) / 5 = 11. The range of 600 set up by
    // the fixture gives 120.
    EXPECT_EQ(slider.GetPageSize(), 11);
}

TEST_F(SliderTest, ADragPaintsWithTheFocusAndEndsWithReleasedCapture) {
    CPoint thumb = slider.GetThumbRect().CenterPoint();
    MoveTo(slider, thumb);
    Settle();
    parent.notices.clear();
    draws = 0;
    Button(true);
    ASSERT_TRUE(Painted()) << "pressing the thumb repaints it";
    MoveTo(slider, CPoint(slider.PosToX(150), thumb.y));
    ASSERT_TRUE(PumpUntil([&] { return slider.GetPos() > 100; }));
    ASSERT_TRUE(Painted());
    Button(false);
    ASSERT_TRUE(PumpUntil([&] { return parent.Count(NM_RELEASEDCAPTURE) == 1; }));
    // The slider is 300 pixels wide for 600 positions, so one pixel is worth at least two of them.
    EXPECT_NEAR(slider.GetPos(), 150, 2);
    // Every paint during the drag came with the focus on the slider; the release came last of
    // the drag's notices, once.
    std::vector<UINT> codes = parent.Codes(kId);
    ASSERT_GE(codes.size(), 3u);
    size_t release = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == NM_RELEASEDCAPTURE) release = i;
        else EXPECT_EQ(codes[i], NM_CUSTOMDRAW);
    }
    // At least two paints, for the press and for the move, come before the release.
    EXPECT_GE(release, 2u);
    // Pairs codes with notices by index, which works because the list was cleared and the slider
    // is the only control here that sends them.
    for (size_t i = 0; i < release; ++i) EXPECT_TRUE(parent.notices[i].focused) << i;
    EXPECT_EQ(CWnd::GetFocus(), &slider);
}

TEST_F(SliderTest, KeysMoveByLinesPagesAndToTheEndsAndEachRepaints) {
    slider.SetFocus();
    ASSERT_TRUE(Painted());
    MoveTo(slider, CPoint(5, 5));
    struct Case {
        guint key;
        int expected;
    };
    // The steps build on one another from position 0, so their order matters. The second Right
    // comes at the maximum and must leave 300 in place.
    const Case cases[] = {
        {GDK_KEY_Right, 1}, {GDK_KEY_Left, 0},    {GDK_KEY_Page_Down, 120}, {GDK_KEY_Page_Up, 0},
        {GDK_KEY_End, 300}, {GDK_KEY_Right, 300}, {GDK_KEY_Home, -300},
    };
    for (const Case& c : cases) {
        Key(c.key);
        ASSERT_TRUE(PumpUntil([&] { return slider.GetPos() == c.expected; })) << c.key << " " << slider.GetPos();
        // Skips the paint check for that Right at the end of the range, since a key that moves
        // nothing need not repaint.
        if (c.expected != 300 || c.key == GDK_KEY_End) {
            ASSERT_TRUE(Painted()) << c.key;
            EXPECT_TRUE(parent.notices.back().focused);
        }
    }
    EXPECT_EQ(parent.Count(NM_RELEASEDCAPTURE), 0u);
}

TEST_F(SliderTest, APositionSetFromCodeRepaintsWithoutTheFocus) {
    parent.notices.clear();
    draws = 0;
    slider.SetPos(-120);
    ASSERT_TRUE(Painted());
    EXPECT_EQ(slider.GetPos(), -120);
    EXPECT_FALSE(parent.notices.back().focused) << "the handler tells code from the user by the focus";
    EXPECT_EQ(parent.Count(NM_RELEASEDCAPTURE), 0u);
    EXPECT_LT(slider.GetThumbRect().CenterPoint().x, slider.PosToX(0));
}

TEST_F(SliderTest, AClickBesideTheThumbMovesAPageThatWay) {
    MoveTo(slider, CPoint(slider.PosToX(250), 15));
    Settle();
    Button(true);
    Button(false);
    ASSERT_TRUE(PumpUntil([&] { return parent.Count(NM_RELEASEDCAPTURE) == 1; }));
    // The click lands at 250 but the thumb moves from 0 by one page, to 120, and does not jump to
    // the pointer.
    EXPECT_EQ(slider.GetPos(), slider.GetPageSize());
}

}  // namespace
