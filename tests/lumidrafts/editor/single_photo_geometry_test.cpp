/*
 * Runs the photo tab's geometry commands by calling its handlers directly, or through a split
 * button's arrow, and checks what reaches the canvas: size, single pixels or a hash, the code of
 * the last edit and the number of steps. Menus and dialogs are answered by callbacks, which a test
 * registers before the command that opens them. Several callbacks capture locals by reference, so
 * changing the local changes the next answer. Photo sides and sampled points are picked so that a
 * wrong direction or a swapped axis gives a different result.
 */
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/dialogs/crop_dlg.h"
#include "lumidrafts/dialogs/margin_dlg.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/dialogs/rotate_dlg.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/editor/single_photo_command_fixture.h"

#include <functional>

namespace {

using namespace single_ids;
using Tab = CSinglePhotoDlg;

class EditorTabGeometryTest : public EditorTabCommandTest {
protected:
    // The command a split button's arrow part sends: the tab's own dispatch may run it as the
    // drop-down posts it; otherwise the handler runs here with the drop-down pressed.
    // The arrow's command reaches the tab through its message map.
    void FromArrow(int id) {
        PressArrow(id);
        AfxPumpPending();
        // The button must be released again once the pending messages have run. The cast is
        // unchecked, so the id has to belong to a CCoolButton.
        EXPECT_FALSE(static_cast<CCoolButton*>(tab.GetControl(id))->IsDropDownPushed());
    }
    CComboBox& RatioList() { return *static_cast<CComboBox*>(tab.GetControl(kCropRatioList)); }
};

TEST_F(EditorTabGeometryTest, TurnsAndFlipsMovePixelsAndUndoAndRedoThem) {
    struct Case {
        const char* name;
        void (Tab::*command)();
        int code;
        bool turned;
        // Where the pixel now at (x, y) came from, for a W x H original.
        std::function<CPoint(int x, int y, int w, int h)> source;
    };
    // Sources are worked out backwards, from the new position to the old one. For 12 x 7 turned
    // left, the new (0, 0) comes from (11, 0), the old top right corner; turned right, it comes
    // from (0, 6), the old bottom left.
    const Case cases[] = {
        {"left", &Tab::OnRotateLeft, 3, true, [](int x, int y, int w, int) { return CPoint(w - 1 - y, x); }},
        {"right", &Tab::OnRotateRight, 4, true, [](int x, int y, int, int h) { return CPoint(y, h - 1 - x); }},
        {"mirror", &Tab::OnMirror, 5, false, [](int x, int y, int w, int) { return CPoint(w - 1 - x, y); }},
        {"flip", &Tab::OnFlip, 6, false, [](int x, int y, int, int h) { return CPoint(x, h - 1 - y); }},
    };
    // Unequal sides make a turn visible in the size, 7 x 12 instead of 12 x 7.
    const int w = 12, h = 7;
    const BitmapEx original = PatternPhoto(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening again for each case restarts the history, so the count of one step and the
        // single undo below belong to this command alone.
        Open(w, h);
        const uint64_t before = PhotoHash();
        (tab.*c.command)();
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(Steps(), 1);
        EXPECT_EQ(PhotoSize(), c.turned ? CSize(h, w) : CSize(w, h));
        // The points must lie inside both 12 x 7 and 7 x 12. The last is the far corner of the
        // photo as it is now: (6, 11) after a left turn, which comes from (0, 6).
        for (CPoint at : {CPoint(0, 0), CPoint(3, 1), CPoint(int(PhotoSize().cx) - 1, int(PhotoSize().cy) - 1)}) {
            const CPoint from = c.source(at.x, at.y, w, h);
            EXPECT_EQ(Pixel(at.x, at.y), original.GetPixelArgb(from.x, from.y)) << at.x << "," << at.y;
        }
        const uint64_t after = PhotoHash();
        // The command leaves the keyboard focus on the canvas.
        EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&Canvas()));
        tab.OnUndo();
        EXPECT_EQ(PhotoHash(), before);
        EXPECT_FALSE(Canvas().CanUndo());
        tab.OnRedo();
        EXPECT_EQ(PhotoHash(), after);
        // Nothing more to redo: the photo stays.
        tab.OnRedo();
        EXPECT_EQ(PhotoHash(), after);
    }
}

TEST_F(EditorTabGeometryTest, WithoutAPhotoTheCommandsRecordNothing) {
    // The commands share one tab without reopening, so a step recorded by one of them would also
    // show up in the checks after the next.
    for (void (Tab::*command)() : {&Tab::OnRotateLeft, &Tab::OnFlip, &Tab::OnCrop, &Tab::OnMergeFrame, &Tab::OnUndo,
                                   &Tab::OnRedo, &Tab::OnRevert}) {
        (tab.*command)();
        EXPECT_FALSE(Canvas().HasPhoto());
        EXPECT_FALSE(Canvas().CanUndo());
    }
}

TEST_F(EditorTabGeometryTest, RevertUndoesEveryEditAndUndoWithNothingLeftChangesNothing) {
    Open(10, 6);
    const uint64_t opened = PhotoHash();
    tab.OnUndo();
    EXPECT_EQ(PhotoHash(), opened);
    // Together these edits equal one left turn: mirror plus flip is a half turn, and the two right
    // turns are another. The photo ends as 6 x 10, so the revert below has a real difference to
    // undo.
    for (void (Tab::*command)() :
         {&Tab::OnRotateLeft, &Tab::OnMirror, &Tab::OnFlip, &Tab::OnRotateRight, &Tab::OnRotateRight})
        (tab.*command)();
    ASSERT_EQ(Steps(), 5);
    tab.OnRevert();
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(PhotoHash(), opened);
    // Revert steps back through the history without discarding it: the step count is 0, yet redo
    // is still possible.
    EXPECT_TRUE(Canvas().CanRedo());
}

TEST_F(EditorTabGeometryTest, MergeFrameWithoutAFrameRecordsNothing) {
    Open(10, 6);
    tab.OnMergeFrame();
    EXPECT_FALSE(Canvas().CanUndo());
}

TEST_F(EditorTabGeometryTest, ResizeMenuEnablesThePresetsBelowTheLongerSideAndResizesByThem) {
    OpenPlain(4000, 3000);
    int chosen = 0;
    AnswerMenus([&](const std::vector<TrackedMenuItem>& items) {
        for (const TrackedMenuItem& item : items) {
            const int size = GetPresetSize(item.id);
            if (size > 0) {
                // The limit is the longer side and the comparison is strict, so a preset equal to
                // 4000 would have to be disabled.
                EXPECT_EQ(item.enabled, size < 4000) << size;
            }
            if (size == 1600) chosen = item.id;
        }
        return chosen;
    });
    FromArrow(kResize);
    // Stops the test here if no menu was recorded, because the first entry is read next.
    ASSERT_EQ(shownMenus.size(), 1u);
    // The presets, then the three one-side sizes and the three turns.
    std::vector<int> tail;
    for (const TrackedMenuItem& item : shownMenus[0])
        if (GetPresetSize(item.id) == 0) tail.push_back(item.id);
    EXPECT_EQ(tail, (std::vector<int>{Tab::kResizeByLonger, Tab::kResizeByWidth, Tab::kResizeByHeight,
                                      Tab::kResizeRotateFree, Tab::kResizeRotateRight, Tab::kResizeRotateLeft}));
    // The longer side becomes 1600 and the other follows the ratio: 3000 * 1600 / 4000 = 1200.
    EXPECT_EQ(PhotoSize(), CSize(1600, 1200));
    EXPECT_EQ(LastCode(), 83);
    EXPECT_EQ(dialogsShown, 0);
}

TEST_F(EditorTabGeometryTest, OneSideResizeKeepsTheRatioAndBoundsItsDialog) {
    struct Case {
        int w, h, choice;
        std::string typed;
        int mode, value, maximum;
        CSize result;
    };
    // The dialog starts at the present length of the chosen side. Its maximum is 5012 unless that
    // side is already longer: the 6000 high photo raises it to 6000. Typing 1000 for the height of
    // 3000 x 2000 gives a width of 3000 * 1000 / 2000 = 1500.
    const Case cases[] = {
        {3000, 2000, Tab::kResizeByHeight, "1000", CWidthDlg::kHeight, 2000, 5012, CSize(1500, 1000)},
        {3000, 2000, Tab::kResizeByWidth, "600", CWidthDlg::kWidth, 3000, 5012, CSize(600, 400)},
        {400, 300, Tab::kResizeByLonger, "200", CWidthDlg::kLonger, 400, 5012, CSize(200, 150)},
        {300, 6000, Tab::kResizeByLonger, "3000", CWidthDlg::kLonger, 6000, 6000, CSize(150, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenPlain(c.w, c.h);
        AnswerMenus([&](const std::vector<TrackedMenuItem>&) { return c.choice; });
        AnswerDialogs([&](CDialog& d) {
            auto* side = dynamic_cast<CWidthDlg*>(&d);
            // Any other dialog is cancelled, so the size check below fails instead of a null
            // pointer being used.
            if (side == nullptr) return int(IDCANCEL);
            EXPECT_EQ(side->m_mode, c.mode);
            EXPECT_EQ(side->m_initialValue, c.value);
            EXPECT_EQ(side->m_minimum, 1);
            EXPECT_EQ(side->m_maximum, c.maximum);
            Type(d, CWidthDlg::kValueId, c.typed);
            return int(IDOK);
        });
        FromArrow(kResize);
        EXPECT_EQ(PhotoSize(), c.result);
        EXPECT_EQ(LastCode(), 83);
    }
}

TEST_F(EditorTabGeometryTest, ResizeDialogResizesOnlyOnAChange) {
    OpenPlain(300, 200);
    std::string typed = "300";
    // One answer serves both calls, since it reads the typed text when the dialog opens. 300 gives
    // back 300 x 200, which must record nothing; 150 gives 150 x 100.
    AnswerDialogs([&](CDialog& d) {
        auto& resize = dynamic_cast<CResizeDlg&>(d);
        EXPECT_EQ(resize.m_sourceWidth, 300);
        EXPECT_EQ(resize.m_width, 300);
        // The width keeps the ratio; the dialog reads what is typed.
        resize.m_width = std::stoi(typed);
        resize.m_height = resize.m_width * 2 / 3;
        return int(IDOK);
    });
    tab.OnResize();
    EXPECT_FALSE(Canvas().CanUndo());
    typed = "150";
    tab.OnResize();
    EXPECT_EQ(PhotoSize(), CSize(150, 100));
    EXPECT_EQ(LastCode(), 83);
}

TEST_F(EditorTabGeometryTest, CropRatioRowsStartTheCropToolAndTheDialogRowPlacesAFixedSize) {
    OpenPlain(4000, 3000);
    tab.ShowToolPage(Tab::kPageCrop);
    EXPECT_EQ(Canvas().GetMode(), kModeCrop);
    // Size mode 800 x 600 at (3900, 10): pulled back inside the photo.
    AnswerDialogs([&](CDialog& d) {
        static_cast<CButton*>(d.GetDlgItem(CCropDlg::kSizeModeId))->SetCheck(BST_CHECKED);
        static_cast<CButton*>(d.GetDlgItem(CCropDlg::kRatioModeId))->SetCheck(BST_UNCHECKED);
        Type(d, CCropDlg::kWidthId, "800");
        Type(d, CCropDlg::kHeightId, "600");
        Type(d, CCropDlg::kXId, "3900");
        Type(d, CCropDlg::kYId, "10");
        return int(IDOK);
    });
    RatioList().SetCurSel(1);
    // SetCurSel sends no change notification, so the handler has to be called by hand.
    tab.OnCropRatioChange();
    EXPECT_TRUE(tab.IsCropSizeMode());
    // 3900 + 800 would reach 4700, past the right edge, so the left side moves to 4000 - 800 =
    // 3200. Vertically 10 + 600 = 610 fits, and the top stays at 10.
    EXPECT_EQ(Canvas().GetSelectionRect(), CRect(3200, 10, 4000, 610));
    tab.OnCrop();
    EXPECT_EQ(PhotoSize(), CSize(800, 600));
    EXPECT_EQ(LastCode(), 81);
    // The step stores the crop as left, top, right and bottom, not as a position and size.
    EXPECT_EQ(Canvas().GetState().opParams, "3200 10 4000 610");
}

TEST_F(EditorTabGeometryTest, ACancelledCropDialogSelectsThePreviousRowAgain) {
    OpenPlain(300, 200);
    tab.ShowToolPage(Tab::kPageCrop);
    // Row 5 is the row to return to. It opens no dialog itself, which is why the count below is 1.
    RatioList().SetCurSel(5);
    tab.OnCropRatioChange();
    AnswerDialogs([](CDialog&) { return int(IDCANCEL); });
    RatioList().SetCurSel(1);
    tab.OnCropRatioChange();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(RatioList().GetCurSel(), 5);
    EXPECT_FALSE(tab.IsCropSizeMode());
}

TEST_F(EditorTabGeometryTest, TheOriginalRatioRowTakesThePhotosSidesAndTheCircleBoxCropsAnEllipse) {
    OpenPlain(300, 200, 0xFF2040C0u);
    tab.ShowToolPage(Tab::kPageCrop);
    RatioList().SetCurSel(2);
    tab.OnCropRatioChange();
    EXPECT_FALSE(tab.IsCropSizeMode());
    // The sides are kept as they are, not reduced to 3 x 2.
    EXPECT_EQ(tab.GetCropCustomRatio(), CSize(300, 200));
    EXPECT_EQ(dialogsShown, 0);
    // A round crop of a region: the corners take the crop colour, the middle keeps the photo.
    static_cast<CButton*>(tab.GetControl(kCircleCrop))->SetCheck(BST_CHECKED);
    tab.OnCircleCrop();
    // The ellipse in this box is centred on (50, 30) with radii 50 and 30, so (1, 1) lies well
    // outside it.
    Canvas().SetRegionRect(CRect(0, 0, 100, 60));
    tab.OnCrop();
    EXPECT_EQ(PhotoSize(), CSize(100, 60));
    EXPECT_EQ(Pixel(50, 30), 0xFF2040C0u);
    EXPECT_NE(Pixel(1, 1), 0xFF2040C0u);
}

TEST_F(EditorTabGeometryTest, MarginsGrowThePhotoAndNoMarginDoesNothing) {
    OpenPlain(40, 30);
    AnswerDialogs([](CDialog& d) {
        auto& margin = dynamic_cast<CMarginDlg&>(d);
        margin.m_sameOn = true;
        margin.m_margin = 0;
        return int(IDOK);
    });
    tab.OnMargin();
    EXPECT_FALSE(Canvas().CanUndo());
    AnswerDialogs([](CDialog& d) {
        auto& margin = dynamic_cast<CMarginDlg&>(d);
        // With separate margins the size becomes 40 + 5 + 3 = 48 by 30 + 0 + 2 = 32. Column 1
        // falls in the left margin, while column 20 is still photo.
        margin.m_sameOn = false;
        margin.m_left = 5;
        margin.m_top = 0;
        margin.m_right = 3;
        margin.m_bottom = 2;
        margin.m_colour = RGB(255, 0, 0);
        return int(IDOK);
    });
    tab.OnMargin();
    EXPECT_EQ(PhotoSize(), CSize(48, 32));
    EXPECT_EQ(LastCode(), 67);
    // RGB stores red in the low byte, whereas pixels are read as ARGB, so the same red appears
    // here as 0xFFFF0000.
    EXPECT_EQ(Pixel(1, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 10), 0xFF808080u);
}

TEST_F(EditorTabGeometryTest, FreeRotationTurnsByTheRotatePageAndAZeroAngleDoesNothing) {
    OpenPlain(40, 30);
    float angle = 0.0f;
    AnswerDialogs([&](CDialog& d) {
        auto& rotate = dynamic_cast<CRotateWrapperDlg&>(d);
        rotate.m_page = 0;
        rotate.m_rotatePage.m_angle = angle;
        return int(IDOK);
    });
    tab.OnFreeRotate();
    EXPECT_FALSE(Canvas().CanUndo());
    angle = 90.0f;
    tab.OnFreeRotate();
    EXPECT_EQ(LastCode(), 76);
    // A count of one confirms that the earlier zero angle added no step.
    EXPECT_EQ(Steps(), 1);
}

TEST_F(EditorTabGeometryTest, OldPhotoTexturesTurnOnlyAgainstTheOtherOrientation) {
    struct Case {
        CSize photo, texture;
        int turn;
    };
    // A turn is wanted only when one is upright and the other lies flat. A square photo or texture
    // gives 0, and so do equal orientations of different sizes.
    const Case cases[] = {
        {{20, 40}, {40, 20}, 1}, {{40, 20}, {20, 40}, -1}, {{40, 20}, {60, 30}, 0},
        {{20, 40}, {30, 60}, 0}, {{30, 30}, {40, 20}, 0},  {{40, 20}, {25, 25}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tab::OldPhotoTextureTurn(c.photo, c.texture), c.turn) << c.photo.cx << "x" << c.photo.cy;

    // A landscape texture, red on the left, over an upright photo: turned clockwise, the red
    // half lies at the top.
    BitmapEx texture;
    ASSERT_TRUE(texture.CreateAndFill(40, 20, 0xFF0000FFu));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) texture.GetGdiplusBitmap(true)->SetPixel(x, y, Gdiplus::Color(0xFFFF0000u));
    // PNG is lossless, so the exact colour comparisons below survive saving and loading.
    const std::string path = (folder / "scratch.png").string();
    ASSERT_TRUE(texture.Save(path, false, 95, nullptr));
    OpenPlain(20, 40);
    tab.ApplyOldPhotoTexture(path);
    EXPECT_EQ(LastCode(), 45);
    EXPECT_EQ(PhotoSize(), CSize(20, 40));
    // Once turned, the 40 x 20 texture measures 20 x 40 like the photo. Its left half fills rows 0
    // to 19 and its right half rows 20 to 39; a turn the other way would swap the two colours.
    EXPECT_EQ(Pixel(10, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(10, 35), 0xFF0000FFu);
    // A file that does not load leaves the copy unchanged, still as one step.
    tab.ApplyOldPhotoTexture((folder / "missing.png").string());
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(Pixel(10, 5), 0xFFFF0000u);
}

}  // namespace
