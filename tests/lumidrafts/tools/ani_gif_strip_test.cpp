/*
 * Drives the frame strip through its public calls, then through mouse and key messages in a real
 * window, and compares frame order, selection and settings with expected values. Fill builds a
 * strip whose image widths encode the starting positions, and Order turns the widths back into
 * those positions, so a reordering reads as a plain list of integers. Expectations are mostly
 * tables of cases, many of which build a fresh strip so that no case depends on the one before.
 * The option fields are shared by the whole process, so both fixtures copy them before a test and
 * put them back afterwards.
 */
#include "lumidrafts/tools/ani_gif_strip.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/imagelib/dib_image_gif.h"

#include "support/temp_dir.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Frame i is an image i + 10 pixels wide, so the order shows in the widths.
CDibImage Sized(int w, int h) {
    CDibImage image;
    image.Create(uint32_t(w), uint32_t(h), 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetPixelColor(x, y, RGBQUAD{200, 100, 50, 0});
    return image;
}

// Adding images leaves the new frames selected, so the selection is cleared at the end to give the
// tests a neutral start. A failing ASSERT_TRUE returns from this helper only; the calling test
// records the failure but carries on.
void Fill(CAniGifCtrl& strip, int count) {
    std::vector<CDibImage> images;
    for (int i = 0; i < count; ++i) images.push_back(Sized(10 + i, 20));
    ASSERT_TRUE(strip.AddImages(images, std::vector<std::string>(size_t(count)), true));
    strip.SetSelection({});
}

// Subtracting 10 undoes the width coding of Fill: widths 11, 10, 12 come back as {1, 0, 2},
// meaning that the first two frames have changed places. It works only for strips whose images
// follow that coding.
std::vector<int> Order(const CAniGifCtrl& strip) {
    std::vector<int> order;
    for (int i = 0; i < strip.GetFrameCount(); ++i) order.push_back(int(strip.GetFrame(i)->image.GetWidth()) - 10);
    return order;
}

class AniGifStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        options = COptions::GetInstance(true);
        saved = *options;
    }
    // The cast assigns just the COptionsFields part of the singleton, which is the part that SetUp
    // copied into saved. Without it, a change to the options in one test would reach the next.
    void TearDown() override { static_cast<COptionsFields&>(*options) = saved; }
    COptions* options = nullptr;
    COptionsFields saved;
};

// The target counts positions in the order before the move, so 5, the frame count, means the end
// and 6 is refused. For {0, 4} to 2, the rest is 1, 2, 3; only frame 1 stood before position 2, so
// the result is 1, 0, 4, 2, 3 and the moved frames are now at {1, 2}. Frames travel in strip
// order: {3, 1} still arrives as 1, 3. An empty selection and a selection of all frames are
// refused, and a refusal leaves both order and selection alone.
TEST_F(AniGifStripTest, MovingTheSelectionToAnIndexKeepsItsOrder) {
    struct Case {
        std::vector<int> selection;
        int to;
        bool moved;
        std::vector<int> order, after;
    } cases[] = {
        {{1, 3}, 5, true, {0, 2, 4, 1, 3}, {3, 4}}, {{3, 1}, 0, true, {1, 3, 0, 2, 4}, {0, 1}},
        {{4}, 0, true, {4, 0, 1, 2, 3}, {0}},       {{0, 4}, 2, true, {1, 0, 4, 2, 3}, {1, 2}},
        {{1}, 6, false, {0, 1, 2, 3, 4}, {1}},      {{1}, -1, false, {0, 1, 2, 3, 4}, {1}},
        {{}, 2, false, {0, 1, 2, 3, 4}, {}},        {{0, 1, 2, 3, 4}, 1, false, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        CAniGifCtrl strip;
        Fill(strip, 5);
        strip.SetSelection(c.selection);
        EXPECT_EQ(strip.MoveSelectedTo(c.to), c.moved);
        EXPECT_EQ(Order(strip), c.order);
        EXPECT_EQ(strip.GetSelection(), c.after);
    }
}

// Each selected frame passes one unselected neighbour, so a run moves as a block: {1, 2} to the
// right lets frame 3 jump in front of both. One frame at the edge stops the whole move, which is
// why {0, 2} cannot go left although frame 2 has room. The Can query must give the same answer as
// the move itself, and it is asked first because the move changes the selection.
TEST_F(AniGifStripTest, MovingLeftAndRightSwapsWithTheNeighbour) {
    struct Case {
        std::vector<int> selection;
        bool right, moved;
        std::vector<int> order, after;
    } cases[] = {
        {{1, 3}, false, true, {1, 0, 3, 2, 4}, {0, 2}},  {{1, 2}, true, true, {0, 3, 1, 2, 4}, {2, 3}},
        {{0, 2}, false, false, {0, 1, 2, 3, 4}, {0, 2}}, {{4}, true, false, {0, 1, 2, 3, 4}, {4}},
        {{}, true, false, {0, 1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        CAniGifCtrl strip;
        Fill(strip, 5);
        strip.SetSelection(c.selection);
        EXPECT_EQ(c.right ? strip.CanMoveRight() : strip.CanMoveLeft(), c.moved);
        EXPECT_EQ(c.right ? strip.MoveSelectedRight() : strip.MoveSelectedLeft(), c.moved);
        EXPECT_EQ(Order(strip), c.order);
        EXPECT_EQ(strip.GetSelection(), c.after);
    }
}

// A step from several frames leaves one selected: {3, 1} goes on to 4, and {2, 0} goes back to 1.
// With nothing selected, both directions choose frame 0. The result tells whether the selection
// differs afterwards, not whether a step was possible: a lone frame wraps onto itself and gives
// false, while {0, 2} to the first frame gives true because frame 2 drops out.
TEST_F(AniGifStripTest, SelectionMovesWrapAndReportChanges) {
    enum Move { kPrevious, kNext, kFirst, kLast, kAll };
    struct Case {
        int count;
        std::vector<int> selection;
        Move move;
        bool changed;
        std::vector<int> after;
    } cases[] = {
        {5, {0}, kPrevious, true, {4}}, {5, {4}, kNext, true, {0}},    {5, {}, kNext, true, {0}},
        {5, {}, kPrevious, true, {0}},  {5, {3, 1}, kNext, true, {4}}, {5, {2, 0}, kPrevious, true, {1}},
        {1, {0}, kNext, false, {0}},    {5, {0}, kFirst, false, {0}},  {5, {0, 2}, kFirst, true, {0}},
        {5, {4}, kLast, false, {4}},    {5, {1}, kLast, true, {4}},    {3, {1}, kAll, true, {0, 1, 2}},
        {0, {}, kNext, false, {}},      {0, {}, kAll, false, {}},
    };
    for (const Case& c : cases) {
        // Puts the move and the frame count into one number for the failure message; 105 is kNext
        // on five frames.
        SCOPED_TRACE(int(c.move) * 100 + c.count);
        CAniGifCtrl strip;
        if (c.count > 0) Fill(strip, c.count);
        strip.SetSelection(c.selection);
        bool changed = false;
        switch (c.move) {
        case kPrevious: changed = strip.SelectPrevious(); break;
        case kNext: changed = strip.SelectNext(); break;
        case kFirst: changed = strip.SelectFirst(); break;
        case kLast: changed = strip.SelectLast(); break;
        case kAll: changed = strip.SelectAll(); break;
        }
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(strip.GetSelection(), c.after);
    }
}

// In these cases x falls into slot x / pitch, and anything past the last frame is held at the
// frame count, so 20 * pitch gives 5. For the run {1, 2}, slots 1 and 2 lie inside it and slot 3
// directly behind it, so dropping there would leave the order as it is and gives -1. Listing the
// run as {2, 1} makes no difference.
TEST_F(AniGifStripTest, DropIndexRefusesPlacesThatChangeNothing) {
    CAniGifCtrl strip;
    Fill(strip, 5);
    const int pitch = strip.GetPitch();
    struct Case {
        std::vector<int> selection;
        int x, want;
    } cases[] = {
        {{1, 2}, pitch + 10, -1},
        {{1, 2}, 2 * pitch + 10, -1},
        {{1, 2}, 3 * pitch + 10, -1},
        {{1, 2}, 10, 0},
        {{1, 2}, 4 * pitch + 10, 4},
        {{1, 2}, 20 * pitch, 5},
        {{2, 1}, 3 * pitch + 1, -1},
        {{1, 3}, 3 * pitch + 1, 3},
        {{1, 3}, 2 * pitch + 1, -1},
        {{1, 3}, 5 * pitch + 1, 5},
        {{}, 10, -1},
    };
    for (const Case& c : cases) {
        strip.SetSelection(c.selection);
        EXPECT_EQ(strip.DropIndexAt(CPoint(c.x, 20)), c.want) << c.x;
    }
}

TEST_F(AniGifStripTest, BandsCoverTheFramesWhoseMiddleTheyReach) {
    CAniGifCtrl strip;
    Fill(strip, 5);
    const int pitch = strip.GetPitch();  // 108: gap 6, cell 96, gap 6; the middle is 15 ... 92
    struct Case {
        int x1, x2;
        std::vector<int> frames;
    } cases[] = {
        {2, 50, {0}},                       // from a gap into frame 0's middle
        {2, 10, {}},                        // within the gap and frame 0's edge
        {50, 2 * pitch + 50, {0, 1, 2}},    // rightwards
        {2 * pitch + 50, 50, {2, 1, 0}},    // leftwards, in that order
        {pitch + 100, 3 * pitch + 2, {2}},  // from frame 1's right edge to before frame 3
        {0, 20 * pitch, {0, 1, 2, 3, 4}},   // past the end
    };
    // With pitch 108, the fifth case runs from 208 to 326. That is 100 within frame 1, beyond its
    // middle's end at 92, and 2 within frame 3, short of its start at 15, so only frame 2 remains.
    for (const Case& c : cases) EXPECT_EQ(strip.BandFrames(c.x1, c.x2), c.frames) << c.x1 << " " << c.x2;
}

TEST_F(AniGifStripTest, HitsNeedTheFittedCanvasOrTheTimeLabel) {
    CAniGifCtrl strip;
    Fill(strip, 2);
    // A 100 x 50 canvas in a 96 x 96 cell: 96 x 48 at (6, 30).
    strip.GetSettings().SetCanvasType(AniGifSettings::kUser);
    strip.GetSettings().SetUserSize(100, 50);
    RECT fitted;
    // The rectangle is relative to the cell, not to the strip: 100 x 50 shrinks by 0.96 to 96 x
    // 48, and half of the 48 spare rows go above it, giving top 24 and bottom 72. The hit tests
    // below add the gap of 6 to both axes.
    ASSERT_TRUE(strip.FitCanvasRect(96, 96, fitted));
    EXPECT_EQ(fitted.left, 0);
    EXPECT_EQ(fitted.top, 24);
    EXPECT_EQ(fitted.right, 96);
    EXPECT_EQ(fitted.bottom, 72);
    EXPECT_FALSE(strip.FitCanvasRect(0, 96, fitted));
    const int pitch = strip.GetPitch();
    struct Case {
        int x, y, thumb, label;
    } cases[] = {
        {10, 40, 0, -1},
        {10, 20, -1, -1},
        {pitch + 50, 70, 1, -1},
        {2 * pitch + 50, 50, -1, -1},
        {8, 96 + 20, -1, 0},
        {pitch + 17, 96 + 27, -1, 1},
        {pitch + 18, 96 + 20, -1, -1},
        {3, 40, -1, -1},
    };
    // Each point is put to both tests, so a point that belongs to one must miss the other. (10,
    // 20) lies in frame 0's cell but above the fitted canvas, which starts at y 30. The label ends
    // at x 17 within a frame's pitch, so 18 misses. The fourth point lies where a third frame
    // would be, and there are only two.
    for (const Case& c : cases) {
        EXPECT_EQ(strip.HitThumbnail(CPoint(c.x, c.y)), c.thumb) << c.x << "," << c.y;
        EXPECT_EQ(strip.HitTimeLabel(CPoint(c.x, c.y)), c.label) << c.x << "," << c.y;
    }
}

// Width and height are chosen separately, so the result need not be the size of any one frame: the
// biggest is 60 x 50, with the width of the second image and the height of the first. The
// smallest, 30 x 20, mixes the same two the other way round.
TEST_F(AniGifStripTest, CanvasSizeFollowsTheRuleOverAllFrames) {
    CAniGifCtrl strip;
    std::vector<CDibImage> images;
    images.push_back(Sized(30, 50));
    images.push_back(Sized(60, 20));
    images.push_back(Sized(40, 40));
    ASSERT_TRUE(strip.AddImages(images, {"", "", ""}, true));
    struct Case {
        int type, w, h;
    } cases[] = {{AniGifSettings::kFirst, 30, 50},
                 {AniGifSettings::kBiggest, 60, 50},
                 {AniGifSettings::kSmallest, 30, 20},
                 {AniGifSettings::kUser, 77, 33}};
    for (const Case& c : cases) {
        strip.SetCanvasType(c.type);
        // The tab gives the user size again when that rule is chosen; the strip keeps it.
        if (c.type == AniGifSettings::kUser) strip.GetSettings().SetUserSize(77, 33);
        EXPECT_EQ(strip.GetSettings().GetWidth(), c.w) << c.type;
        EXPECT_EQ(strip.GetSettings().GetHeight(), c.h) << c.type;
    }
    strip.SetCanvasType(AniGifSettings::kFirst);
    // Adding left all three images selected, so the selection is narrowed before the delete. The
    // 60 x 20 image then comes first and supplies the new width.
    strip.SetSelection({0});
    strip.DeleteSelected();
    EXPECT_EQ(strip.GetSettings().GetWidth(), 60) << "recomputed after a removal";
    EXPECT_TRUE(strip.GetSelection().empty());
}

TEST_F(AniGifStripTest, DelaysEffectsAndQueries) {
    CAniGifCtrl strip;
    // An empty strip has no frame to look up, so the delay falls back to the one in the settings
    // and the effect to 0. Effect 0 is still not reported as shared by all, because there are no
    // frames to share it.
    EXPECT_EQ(strip.GetFrameDelay(3), strip.GetSettings().delay);
    EXPECT_EQ(strip.GetFrameEffect(3), 0);
    EXPECT_FALSE(strip.AllHaveEffect(0, false));
    Fill(strip, 3);
    strip.SetAllDelays(40);
    strip.SetSelection({2});
    strip.SetSelectedDelay(15);
    // Index -1 becomes 1 modulo 3 and reads frame 1 with 40; it does not mean the last frame,
    // which has 15. Index 5 becomes 2 and reaches that last frame.
    EXPECT_EQ(strip.GetFrameDelay(-1), 40) << "the absolute value, modulo the count";
    EXPECT_EQ(strip.GetFrameDelay(5), 15);
    EXPECT_EQ(strip.FirstSelectedDelay(), 15);
    // The flag limits the call to the selected frames: with true only frame 2 changes, so the
    // query over all frames fails until the later call with false sets every frame.
    strip.SetEffect(kAniGifEffectBlack, true);
    EXPECT_TRUE(strip.AllHaveEffect(kAniGifEffectBlack, true));
    EXPECT_FALSE(strip.AllHaveEffect(kAniGifEffectBlack, false));
    strip.SetEffect(kAniGifEffectUp, false);
    EXPECT_TRUE(strip.AllHaveEffect(kAniGifEffectUp, false));
    EXPECT_EQ(strip.GetFrameEffect(4), kAniGifEffectUp);
    strip.SetSelection({});
    // All frames have this effect by now, yet the answer is false, because an empty selection does
    // not count as agreeing.
    EXPECT_FALSE(strip.AllHaveEffect(kAniGifEffectUp, true));
    EXPECT_EQ(strip.FirstSelected(), -1);
}

// The same id means different things in the two menus: 1 is the delay in the frame menu and
// nothing in the effect menu. Ids from 100 carry the effect number as their offset, so 104 sends
// "4" and 107 sends "7", while 108 is past the end. The effect menu sends the variant for all
// frames.
TEST_F(AniGifStripTest, MenuItemsSendTheirActions) {
    struct Case {
        int id;
        bool effectMenu;
        const char* action;
        const char* argument;
    } cases[] = {
        {1, false, "delay", ""},
        {2, false, "remove", ""},
        {3, false, "clear", ""},
        {4, false, "left", ""},
        {5, false, "right", ""},
        {6, false, "copyToClipboard", ""},
        {7, false, "append", ""},
        {8, false, "appendClipboard", ""},
        {9, false, "insert", ""},
        {10, false, "insertClipboard", ""},
        {11, false, "rotate90", ""},
        {12, false, "rotate270", ""},
        {104, false, "transition", "4"},
        {107, true, "transitionAll", "7"},
        {100, true, "transitionAll", "0"},
        {1, true, "", ""},
        {0, false, "", ""},
        {108, false, "", ""},
    };
    for (const Case& c : cases) {
        // Starts with a value no case expects, which shows that the argument is overwritten even
        // when the id has no action.
        std::string argument = "x";
        EXPECT_EQ(CAniGifCtrl::MenuAction(c.id, c.effectMenu, &argument), c.action) << c.id;
        EXPECT_EQ(argument, c.argument) << c.id;
    }
}

TEST_F(AniGifStripTest, AFileOfThreeFramesInsertedBeforeFrameTwoGivesThreeSelectedFrames) {
    support::temp_dir dir;
    const std::string path = dir / "three.gif";
    {
        CDibImage frames[3];
        CDibImage* list[3];
        for (int i = 0; i < 3; ++i) {
            frames[i] = Sized(20 + i, 10);
            // GIF frames hold at most 256 colours, so the 24-bit images are brought down to 8 bits
            // before encoding.
            frames[i].DecreaseBpp(8, false);
            frames[i].SetFrameDelay(uint32_t(12 + i));
            // The list holds plain pointers into the frames array, so both have to stay alive
            // until Encode returns.
            list[i] = &frames[i];
        }
        CDibImageGIF gif;
        FILE* file = std::fopen(path.c_str(), "w+b");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(gif.Encode(file, list, 3));
        // Closing flushes the buffered data; the strip opens the file by its path later and needs
        // it complete on disk.
        std::fclose(file);
    }
    CAniGifCtrl strip;
    Fill(strip, 4);
    EXPECT_FALSE(strip.AddFiles({path}, false)) << "inserting needs a selection";
    strip.SetSelection({2});
    // A file that cannot be loaded is passed over as long as another one yields frames. The three
    // frames go in before the selected frame 2 and become the selection. A list with only the
    // missing file fails, as the check near the end shows.
    ASSERT_TRUE(strip.AddFiles({dir / "missing.png", path}, false));
    EXPECT_EQ(strip.GetFrameCount(), 7);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{2, 3, 4}));
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(strip.GetFramePath(i), path);
        EXPECT_EQ(strip.GetFrame(i)->delay, 12 + i - 2);
    }
    EXPECT_EQ(strip.GetFrame(5)->image.GetWidth(), 12u) << "frame 2 moved behind them";
    EXPECT_FALSE(strip.AddFiles({dir / "missing.png"}, true));
    EXPECT_EQ(strip.GetFramePath(99), "");
}

// The strip in a window, driven by mouse and key messages as the window system delivers them.
class AniGifStripWindowTest : public WindowFixture, public CAniGifListener, public CMenuListener {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The base fixture can skip the test, and there is then no window to create the strip in.
        // TearDown still runs after a skip, which is why it checks the handle first.
        if (IsSkipped()) return;
        saved = *COptions::GetInstance(true);
        // Five frames need 546 pixels, so at a width of 560 the strip is not scrolled and the
        // mouse positions in the tests equal strip positions.
        ASSERT_TRUE(strip.Create(CRect(0, 0, 560, 140), &top, 1522));
        Realise(strip);
        // Listening starts before Fill, so a test that expects one change also shows that filling
        // the strip and calling SetSelection report nothing.
        strip.SetSelectionListener(this);
        strip.SetMenuListener(this);
        Fill(strip, 5);
    }
    void TearDown() override {
        // The strip is a child of top, so it goes before the base fixture takes down its own
        // windows.
        if (strip.GetSafeHwnd() != nullptr) strip.DestroyWindow();
        static_cast<COptionsFields&>(*COptions::GetInstance(true)) = saved;
        WindowFixture::TearDown();
    }
    void OnAniGifSelChange(CAniGifCtrl*) override { ++changes; }
    void OnMenuCommand(CWnd*, const std::string& command, const std::string&) override { actions.push_back(command); }
    void Mouse(UINT message, int x, int y, UINT flags = 0) { strip.SendMessage(message, flags, MAKELPARAM(x, y)); }
    // The middle of frame i's thumbnail.
    int CellX(int i) const { return i * strip.GetPitch() + 6 + 48; }
    COptionsFields saved;
    CAniGifCtrl strip;
    int changes = 0;
    std::vector<std::string> actions;
};

TEST_F(AniGifStripWindowTest, DraggingAFrameMovesItWhereItIsDropped) {
    // The press alone selects the frame and starts the drag. The drop at 3 * 108 + 10 = 334 falls
    // into slot 3; with frame 0 taken out, the place before frame 3 is index 2, which is where the
    // selection ends up. Press and drop together report a single change.
    Press(strip, CellX(0), 50);
    EXPECT_TRUE(strip.IsDragging());
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{0});
    Move(strip, CellX(0) + 20, 50, true);
    EXPECT_EQ(strip.GetDropIndex(), -1) << "over itself";
    EXPECT_EQ(strip.GetCursorId(), CAniGifCtrl::kCursorNoDrop);
    Move(strip, 3 * strip.GetPitch() + 10, 50, true);
    EXPECT_EQ(strip.GetDropIndex(), 3);
    EXPECT_EQ(strip.GetCursorId(), CAniGifCtrl::kCursorDrop);
    Release(strip, 3 * strip.GetPitch() + 10, 50);
    EXPECT_FALSE(strip.IsDragging());
    EXPECT_EQ(Order(strip), (std::vector<int>{1, 2, 0, 3, 4}));
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{2});
    EXPECT_EQ(changes, 1);

    // Escape ends a drag without moving.
    Mouse(WM_LBUTTONDOWN, CellX(4), 50, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 10, 50, MK_LBUTTON);
    EXPECT_EQ(strip.GetDropIndex(), 0);
    strip.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(strip.IsDragging());
    // The button is still down after Escape, so its release arrives later and must not carry out
    // the cancelled move.
    Mouse(WM_LBUTTONUP, 10, 50);
    EXPECT_EQ(Order(strip), (std::vector<int>{1, 2, 0, 3, 4}));
}

TEST_F(AniGifStripWindowTest, ClicksSelectWithCtrlAndShiftAndAnUnmovedPressSelectsOne) {
    strip.SetSelection({1, 3});
    // A press on a selected frame has to keep the whole selection, as it may begin a drag of all
    // of it. Only the release without movement shows that it was a click, and then the selection
    // shrinks to that frame.
    Mouse(WM_LBUTTONDOWN, CellX(3), 50, MK_LBUTTON);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{1, 3})) << "a selected frame starts a drag of all";
    Mouse(WM_LBUTTONUP, CellX(3), 50);
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{3});
    Mouse(WM_LBUTTONDOWN, CellX(1), 50, MK_LBUTTON | MK_CONTROL);
    Mouse(WM_LBUTTONUP, CellX(1), 50, MK_CONTROL);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{3, 1}));
    // Ctrl toggles on the press, without waiting for the release: frame 3 leaves the selection at
    // once. Added frames go to the end, hence {3, 1} just before.
    Mouse(WM_LBUTTONDOWN, CellX(3), 50, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{1});
    Mouse(WM_LBUTTONDOWN, CellX(4), 50, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{1, 2, 3, 4}));
    strip.SetSelection({3});
    // Shift fills the range between the selected frame and the clicked one. Frame 3 keeps its
    // place at the front and the new frames follow in ascending order, whichever side was clicked.
    Mouse(WM_LBUTTONDOWN, CellX(0), 50, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_FALSE(strip.IsDragging());
}

TEST_F(AniGifStripWindowTest, ABandSelectsTheFramesItCrossesAndEscapeRestores) {
    strip.SetSelection({4});
    // At y 130 the press lies below the thumbnails and time labels, so it opens a band instead of
    // a drag.
    Mouse(WM_LBUTTONDOWN, 2, 130, MK_LBUTTON);
    EXPECT_TRUE(strip.IsBanding());
    Mouse(WM_MOUSEMOVE, CellX(1), 130, MK_LBUTTON);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{0, 1}));
    // Each move works out the band afresh on top of the selection held at the press. Shift or Ctrl
    // keeps that selection, {4}, in front, and moving back from frame 2 to frame 1 drops frame 2
    // again.
    Mouse(WM_MOUSEMOVE, CellX(2), 130, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{4, 0, 1, 2}));
    Mouse(WM_MOUSEMOVE, CellX(1), 130, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{4, 0, 1}));
    strip.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(strip.IsBanding());
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{4});

    Mouse(WM_LBUTTONDOWN, CellX(3), 130, MK_LBUTTON);
    // There is no move message in between, so the release position itself must count. The band
    // runs leftwards, which gives the order 3, 2, 1. The single change counted belongs to this
    // band; the one ended by Escape reports none.
    Mouse(WM_LBUTTONUP, CellX(1), 130);
    EXPECT_EQ(strip.GetSelection(), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(changes, 1);
}

// Both double clicks hit frame 2; only the number of selected frames differs, so the one recorded
// action comes from the first.
TEST_F(AniGifStripWindowTest, DoubleClickAsksForTheDelayOfOneFrameOnly) {
    strip.SetSelection({2});
    Mouse(WM_LBUTTONDBLCLK, CellX(2), 50, MK_LBUTTON);
    strip.SetSelection({1, 2});
    Mouse(WM_LBUTTONDBLCLK, CellX(2), 50, MK_LBUTTON);
    EXPECT_EQ(actions, std::vector<std::string>{"delay"});
}

TEST_F(AniGifStripWindowTest, CopyTakesTheFirstSelectedFrameOnlyAndPasteAddsItBack) {
    // First means first in the selection list, not lowest in the strip: frame 3 is copied, and the
    // pasted frame is 13 wide. It has no path, since it did not come from a file.
    strip.SetSelection({3, 1, 2});
    ASSERT_TRUE(strip.CopyFirstSelected());
    ASSERT_TRUE(CAniGifCtrl::ClipboardHasImage());
    EXPECT_TRUE(strip.CanInsertClipboard());
    ASSERT_TRUE(strip.PasteClipboard(true));
    ASSERT_EQ(strip.GetFrameCount(), 6);
    EXPECT_EQ(strip.GetFrame(5)->image.GetWidth(), 13u);
    EXPECT_EQ(strip.GetFramePath(5), "");
    EXPECT_EQ(strip.GetSelection(), std::vector<int>{5});
    strip.SetSelection({});
    EXPECT_FALSE(strip.PasteClipboard(false)) << "inserting needs a selection";
}

TEST_F(AniGifStripWindowTest, TheSelectionIsScrolledIntoView) {
    // Content 6 + 5 x 108 = 546 in a narrower client: the last frame's cell pulls the view.
    strip.MoveWindow(0, 0, 300, 140);
    strip.SelectLast();
    const int client = 300;
    // The last cell ends at 5 * 108 = 540, so bringing it into view takes 540 - 300 = 240. That is
    // 6 short of the furthest scroll position, 246, which SB_RIGHT reaches below.
    EXPECT_EQ(strip.GetScrollX(), 4 * strip.GetPitch() + strip.GetPitch() - client);
    strip.SelectFirst();
    EXPECT_EQ(strip.GetScrollX(), 0);
    strip.Scroll(SB_RIGHT, 0);
    EXPECT_EQ(strip.GetScrollX(), strip.GetContentWidth() - client);
    strip.Scroll(SB_LINELEFT, 0);
    EXPECT_EQ(strip.GetScrollX(), strip.GetContentWidth() - client - strip.GetPitch());
    // One line left of 246 is 138, and a page is more than that, so the position stops at 0
    // instead of going negative.
    strip.Scroll(SB_PAGELEFT, 0);
    EXPECT_EQ(strip.GetScrollX(), 0);
}

TEST_F(AniGifStripWindowTest, PaintingShowsSelectedCellsTimesAndTheDropBar) {
    strip.SetSelection({1});
    strip.GetSettings().SetCanvasType(AniGifSettings::kUser);
    strip.GetSettings().SetUserSize(96, 48);
    DoubleBuffer buffer;
    ASSERT_TRUE(buffer.CreateForWindow(nullptr, 560, 140));
    strip.PaintStrip(buffer.GetDC(), 560, 140);
    CDibImage shot;
    HBITMAP bitmap = static_cast<HBITMAP>(buffer.GetDC().GetCurrentObject(GdiObject::kBitmap));
    ASSERT_TRUE(shot.CreateFromHBITMAP(bitmap));
    // Reads a pixel as a COLORREF so that it can be compared directly with RGB values.
    auto colour = [&](int x, int y) {
        const RGBQUAD c = shot.GetPixelColor(x, y);
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    };
    const int pitch = strip.GetPitch();
    // The canvas is 96 x 48 at y 30 in each cell; the selected one has a border of 3 around it.
    EXPECT_EQ(colour(pitch + 6 - 2, 50), RGB(128, 128, 192));
    EXPECT_NE(colour(6 - 2, 50), RGB(128, 128, 192));
    // Both samples are the same spot within their cells, and frames 0 and 1 are filled with the
    // same colour, so a difference comes from the selection.
    const COLORREF plain = colour(6 + 48, 50), tinted = colour(pitch + 6 + 48, 50);
    EXPECT_NE(plain, tinted) << "the selection tints the thumbnail";
    // The time line under the cells has dark text.
    int dark = 0;
    // The area is the time line of frame 0, starting right of the label's hit area. Only red is
    // tested; the images' own red of 200 would not count as dark.
    for (int y = 96 + 14; y < 96 + 28; ++y)
        for (int x = 24; x < 90; ++x)
            if (GetRValue(colour(x, y)) < 160) ++dark;
    EXPECT_GT(dark, 10);
}

}  // namespace
