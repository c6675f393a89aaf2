/*
 * Tests the curve control by pointer input and by settings files. CurveWindowTest shows a real
 * control, turns graph values into client positions with At, sends clicks and drags, then compares
 * the channel's points and the events the listener heard. CurveSettingsTest needs no window: it
 * edits bare controls, writes small text files and loads them back. Both rely on the same rules,
 * that a channel holds at most one point per input, sorted by input, and that edits and loads
 * become undo steps.
 */
#include "controls_test_util.h"

#include "lumidrafts/controls/curve_ctrl.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

typedef CCurveCtrl::Points Points;
// The state of a fresh channel: two end points, with output equal to input between them.
const Points kIdentity{{0, 0}, {255, 255}};

// A 280 x 280 control: a 256 x 256 graph, so that value v sits at x = v + 12, y = 268 - v.
class CurveWindowTest : public ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(curve.Create("tavix.CurveCtrl", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 285, 285), &top, 9));
        curve.m_actionListener = &listener;
        Show(curve);
        PaintOnce(curve);
        // 280 less a margin of 12 on both sides leaves 256. At depends on this, so another size
        // stops the test here and not with puzzling point values later.
        ASSERT_EQ(curve.GetGraphWidth(), 256);
        ASSERT_EQ(curve.GetGraphHeight(), 256);
    }
    // Client y grows downwards while output grows upwards, hence the subtraction: At(100, 150) is
    // (112, 118).
    static CPoint At(int input, int output) { return CPoint(input + 12, 268 - output); }
    const Points& PointsOf(int channel) const { return curve.GetChannel(channel).points; }

    CCurveCtrl curve;
    RecordingActions listener;
};

TEST_F(CurveWindowTest, AClickOnEmptyGraphAddsAPointToEveryActiveChannel) {
    curve.SetChannelCount(3);
    curve.DeactivateChannel(2);
    Click(curve, At(100, 150).x, At(100, 150).y);
    const Points added{{0, 0}, {100, 150}, {255, 255}};
    EXPECT_EQ(PointsOf(0), added);
    EXPECT_EQ(PointsOf(1), added);
    EXPECT_EQ(PointsOf(2), kIdentity);
    // One event for the whole click, although two channels changed; setting the channel count and
    // switching a channel off were not reported.
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], (HeardAction{&curve, "change", ""}));
    EXPECT_TRUE(curve.IsModified());
    // One output per input value. The table passes exactly through the curve's points, and channel
    // 2, switched off during the click, still maps 100 to 100.
    uint8_t table[256];
    curve.GetChannelTable(table, 0);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[100], 150);
    EXPECT_EQ(table[255], 255);
    curve.GetChannelTable(table, 2);
    EXPECT_EQ(table[100], 100);
}

TEST_F(CurveWindowTest, EndPointsMoveButAreNeverRemovedOrOverwritten) {
    // Grabbed within 11 pixels, the end point follows the pointer both ways.
    Drag(curve, CPoint(At(0, 0).x + 6, At(0, 0).y - 6), At(20, 30));
    // The press was 6 pixels off on both axes, about 8.5 away. That offset isn't kept: the point
    // lands exactly where the pointer ends.
    EXPECT_EQ(PointsOf(0), (Points{{20, 30}, {255, 255}}));

    // A right click on an end point does nothing.
    listener.heard.clear();
    Button(curve, GDK_BUTTON_PRESS, 3, At(255, 255).x, At(255, 255).y);
    EXPECT_EQ(PointsOf(0), (Points{{20, 30}, {255, 255}}));
    EXPECT_TRUE(listener.heard.empty());

    // An inner point dragged onto input 255 while the end point is there vanishes, and is lost
    // when released there.
    curve.SetPoint(0, 128, 100);
    // Press, moves and release are sent one by one here, because the points in the middle of a
    // drag are what matters.
    Button(curve, GDK_BUTTON_PRESS, 1, At(128, 100).x, At(128, 100).y);
    Move(curve, At(255, 200).x, At(255, 200).y, true);
    EXPECT_EQ(PointsOf(0), (Points{{20, 30}, {255, 255}}));
    Move(curve, At(200, 200).x, At(200, 200).y, true);
    // The end point at 255 wins while both share that input, but the dragged point is still held,
    // so moving back to 200 brings it out again. Only the release makes the loss final.
    EXPECT_EQ(PointsOf(0), (Points{{20, 30}, {200, 200}, {255, 255}}));
    Move(curve, At(255, 200).x, At(255, 200).y, true);
    Button(curve, GDK_BUTTON_RELEASE, 1, At(255, 200).x, At(255, 200).y);
    EXPECT_EQ(PointsOf(0), (Points{{20, 30}, {255, 255}}));
}

TEST_F(CurveWindowTest, RightClickRemovesAnInnerPointAndDraggingOntoAnotherReplacesIt) {
    curve.SetPoint(0, 64, 64);
    curve.SetPoint(0, 192, 192);
    // The moved point takes over input 192, so the old (192, 192) is gone and no two points share
    // an input.
    Drag(curve, At(64, 64), At(192, 150));
    EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {192, 150}, {255, 255}}));
    // Three pixels beside the point is still close enough to pick it.
    Button(curve, GDK_BUTTON_PRESS, 3, At(192, 150).x + 3, At(192, 150).y);
    EXPECT_EQ(PointsOf(0), kIdentity);
    // One event for the drag and one for the right click; the SetPoint calls from code are silent.
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].event, "change");
}

TEST_F(CurveWindowTest, CoincidingPointsOfTwoActiveChannelsMoveTogether) {
    curve.SetChannelCount(2);
    curve.SetPoint(0, 100, 100);
    curve.SetPoint(1, 101, 99);
    // The press picks the points of both channels, though they differ by one in input and output.
    // The difference is lost, as both end at (90, 140).
    Drag(curve, At(100, 100), At(90, 140));
    EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {90, 140}, {255, 255}}));
    EXPECT_EQ(PointsOf(1), (Points{{0, 0}, {90, 140}, {255, 255}}));
}

TEST_F(CurveWindowTest, UndoAndRedoWalkTheEditsAndANewEditDropsTheRedoBranch) {
    EXPECT_FALSE(curve.CanUndo());
    EXPECT_FALSE(curve.Undo());
    // The press on empty graph adds a point at (100, 100) and the same drag moves it to (100,
    // 160). Together they form one undo step: a single Undo below goes from here to the identity.
    Drag(curve, At(100, 100), At(100, 160));
    const Points first{{0, 0}, {100, 160}, {255, 255}};
    ASSERT_EQ(PointsOf(0), first);
    Drag(curve, At(200, 200), At(200, 180));
    const Points second{{0, 0}, {100, 160}, {200, 180}, {255, 255}};
    ASSERT_EQ(PointsOf(0), second);

    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(PointsOf(0), first);
    EXPECT_TRUE(curve.CanRedo());
    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(PointsOf(0), kIdentity);
    // At the oldest state Undo returns false, and Redo does the same at the newest.
    EXPECT_FALSE(curve.Undo());
    EXPECT_TRUE(curve.Redo());
    EXPECT_EQ(PointsOf(0), first);
    EXPECT_TRUE(curve.Redo());
    EXPECT_EQ(PointsOf(0), second);
    EXPECT_FALSE(curve.Redo());

    // Two undos leave two states to redo. The new edit drops both, so afterwards the history holds
    // just the identity and the third curve.
    ASSERT_TRUE(curve.Undo());
    ASSERT_TRUE(curve.Undo());
    Drag(curve, At(50, 50), At(50, 90));  // a new edit from the identity
    const Points third{{0, 0}, {50, 90}, {255, 255}};
    EXPECT_EQ(PointsOf(0), third);
    EXPECT_FALSE(curve.CanRedo());
    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(PointsOf(0), kIdentity);
    EXPECT_TRUE(curve.Redo());
    EXPECT_EQ(PointsOf(0), third);
    EXPECT_FALSE(curve.Redo());
}

TEST_F(CurveWindowTest, AResetWithoutFullIsAnUndoStepAndAFullResetForgetsTheHistory) {
    Drag(curve, At(100, 100), At(100, 160));
    // The control counts as unmodified after this, yet the state before the reset stays in the
    // history and Undo brings it back.
    curve.Reset(false);
    EXPECT_FALSE(curve.IsModified());
    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {100, 160}, {255, 255}}));
    curve.Reset(true);
    EXPECT_FALSE(curve.CanUndo());
    EXPECT_FALSE(curve.CanRedo());
    EXPECT_EQ(curve.GetChannel(0).colour, 0xFF808080u);
}

// Derives from the plain test class since nothing here creates a window, so these tests also run
// without a display.
class CurveSettingsTest : public ::testing::Test {
protected:
    // The counter gives each text its own file, curve1.txt, curve2.txt and so on, so a test can
    // write several.
    std::string Write(const std::string& text) {
        std::string path = dir / ("curve" + std::to_string(++files) + ".txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test loads it.
        std::ofstream(path) << text;
        return path;
    }
    support::temp_dir dir;
    int files = 0;
};

TEST_F(CurveSettingsTest, TextHoldsCountRangeAndOneDataLinePerChannel) {
    CCurveCtrl curve;
    EXPECT_FALSE(curve.IsModified());
    curve.SetChannelCount(2);
    curve.SetPoint(1, 64, 80);
    // A data line starts with the channel index, followed by pairs of input and output: "1 0 0 64
    // 80 255 255" is channel 1 with three points.
    EXPECT_EQ(curve.GetSettingsText(), "channel.cnt = 2\nchannel.valueRange = 256\nchannel.data = 0 0 0 255 255\n"
                                       "channel.data = 1 0 0 64 80 255 255\n");
    std::string path = dir / "saved.txt";
    ASSERT_TRUE(curve.SaveSettings(path));
    CCurveCtrl other;
    other.SetChannelCount(2);
    ASSERT_TRUE(other.LoadSettings(path, ""));
    EXPECT_EQ(other.GetChannel(1).points, (Points{{0, 0}, {64, 80}, {255, 255}}));
    EXPECT_FALSE(curve.SaveSettings(dir / "missing/saved.txt"));
}

TEST_F(CurveSettingsTest, AChannelWithAPointAtEveryInputLoadsAsItSaved) {
    CCurveCtrl curve;
    curve.SetChannelCount(1);
    for (int x = 0; x <= 255; ++x) curve.SetPoint(0, x, 255 - x);
    // 256 pairs make a data line of some 1,800 characters; this keeps the case long enough to show
    // that such a line isn't cut on loading.
    ASSERT_GT(curve.GetSettingsText().size(), 1024u);
    const std::string path = dir / "long.txt";
    ASSERT_TRUE(curve.SaveSettings(path));
    CCurveCtrl other;
    other.SetChannelCount(1);
    ASSERT_TRUE(other.LoadSettings(path, ""));
    EXPECT_EQ(other.GetChannel(0).points, curve.GetChannel(0).points);
}

TEST_F(CurveSettingsTest, LoadRefusesMalformedFilesAndChangesNothing) {
    const std::string head = "channel.cnt = 3\nchannel.valueRange = 256\n";
    // Each row breaks one rule. Entries holding just an index are valid, so they serve as short
    // filler; an even number of pieces means an input without its output.
    const struct {
        const char* why;
        std::string text;
        std::string section;
    } refused[] = {
        {"count 2 in a 3-channel control",
         "channel.cnt = 2\nchannel.valueRange = 256\nchannel.data = 0 0 0\n"
         "channel.data = 1 0 0\n",
         ""},
        {"range other than 256",
         "channel.cnt = 3\nchannel.valueRange = 255\nchannel.data = 0\nchannel.data = 1\n"
         "channel.data = 2\n",
         ""},
        {"no range", "channel.cnt = 1\nchannel.data = 0 0 0 255 255\n", ""},
        {"too few data entries", head + "channel.data = 0 0 0\nchannel.data = 1 0 0\n", ""},
        {"too many data entries", head + "channel.data = 0\nchannel.data = 1\nchannel.data = 2\nchannel.data = 3\n",
         ""},
        {"even number of pieces", head + "channel.data = 0 0 0\nchannel.data = 1 0\nchannel.data = 2 0 0\n", ""},
        {"wrong index", head + "channel.data = 0 0 0\nchannel.data = 2 0 0\nchannel.data = 1 0 0\n", ""},
        {"missing section", "[rgb]\n" + head + "channel.data = 0\nchannel.data = 1\nchannel.data = 2\n", "sat"},
    };
    // A new control for each row keeps the cases apart. The point (10, 20) would be lost by a
    // partial load, and CanUndo shows that a refused load leaves no undo step either.
    for (const auto& c : refused) {
        CCurveCtrl curve;
        curve.SetChannelCount(3);
        curve.SetPoint(0, 10, 20);
        EXPECT_FALSE(curve.LoadSettings(Write(c.text), c.section)) << c.why;
        EXPECT_EQ(curve.GetChannel(0).points, (Points{{0, 0}, {10, 20}, {255, 255}})) << c.why;
        EXPECT_FALSE(curve.CanUndo()) << c.why;
    }
    CCurveCtrl curve;
    EXPECT_FALSE(curve.LoadSettings(dir / "absent.txt", ""));
}

TEST_F(CurveSettingsTest, LoadFillsChannelsFromTheirEntriesOrAllFromASingleOne) {
    CCurveCtrl curve;
    curve.SetChannelCount(3);
    // One entry for every channel; values clamped, a later pair of the same input wins.
    ASSERT_TRUE(curve.LoadSettings(
        Write("channel.cnt = 1\nchannel.valueRange = 256\nchannel.data = 0 0 -5 300 999 128 10 128 40\n"), ""));
    // From the text: (0, -5) becomes (0, 0), (300, 999) becomes (255, 255), and (128, 40) replaces
    // (128, 10).
    for (int c = 0; c < 3; ++c) EXPECT_EQ(curve.GetChannel(c).points, (Points{{0, 0}, {128, 40}, {255, 255}}));
    // The load is one undo step across all channels, so a single Undo restores channel 2 too.
    EXPECT_TRUE(curve.Undo());
    EXPECT_EQ(curve.GetChannel(2).points, kIdentity);

    // The section's entries only; an entry holding just its index leaves its channel without points.
    std::string path = Write("[rgb]\nchannel.cnt = 3\nchannel.valueRange = 256\nchannel.data = 0 0 0 255 255\n"
                             "channel.data = 1\nchannel.data = 2 0 0 255 255\n"
                             "[sat]\nchannel.cnt = 1\nchannel.valueRange = 256\nchannel.data = 0 0 50 255 255\n");
    ASSERT_TRUE(curve.LoadSettings(path, "rgb"));
    EXPECT_EQ(curve.GetChannel(0).points, kIdentity);
    EXPECT_TRUE(curve.GetChannel(1).points.empty());
    // This section has a count of 1, so its single entry also refills channel 1, which the load
    // before had left empty.
    ASSERT_TRUE(curve.LoadSettings(path, "sat"));
    EXPECT_EQ(curve.GetChannel(1).points, (Points{{0, 50}, {255, 255}}));

    ASSERT_TRUE(curve.LoadSettings(Write("channel.cnt = 3\nchannel.valueRange = 256\nchannel.data = 0 0 0 255 255\n"
                                         "channel.data = 1 0 0 255 255\nchannel.data = 2 0 0 255 255\n"),
                                   ""));
    // Being modified depends on the points, not on the history: several loads came before, but the
    // curves are the identity again.
    EXPECT_FALSE(curve.IsModified());
}

}  // namespace
