#include "lumidrafts/dialogs/motion_blur_dlg.h"

#include "filter_values_fixture.h"

namespace {

using MotionBlurDlgTest = FilterValuesTest;

auto Blur(int step, bool rightward) {
    return [=](BitmapEx& image) { image.MotionBlur(step, rightward); };
}

TEST_F(MotionBlurDlgTest, OpensAtStepTwentyLeftwardWithThePreviewShown) {
    CMotionBlurDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_EQ(dialog.m_stepSlider.GetRangeMin(), 2);
        EXPECT_EQ(dialog.m_stepSlider.GetRangeMax(), 40);
        EXPECT_EQ(dialog.m_stepSlider.GetPos(), 20);
        EXPECT_EQ(dialog.m_stepEdit.GetWindowText(), "20");
        EXPECT_EQ(dialog.m_directionList.GetCount(), 2);
        EXPECT_EQ(dialog.m_directionList.GetCurSel(), 0);
        EXPECT_EQ(dialog.m_previewCheck.GetCheck(), BST_CHECKED);
        EXPECT_EQ(Shown(), Expected(Blur(20, false)));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(MotionBlurDlgTest, ReleasesAndDirectionChangesPreviewAndOkHandsTheValuesOver) {
    CMotionBlurDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Release(dialog, dialog.m_stepSlider, 7);
        EXPECT_EQ(dialog.m_stepEdit.GetWindowText(), "7");
        EXPECT_EQ(Shown(), Expected(Blur(7, false)));
        // Switching the direction recomputes at once.
        Choose(dialog, dialog.m_directionList, 1, CBN_SELCHANGE);
        EXPECT_TRUE(dialog.m_rightward);
        EXPECT_EQ(Shown(), Expected(Blur(7, true)));
        // A release beyond the range stops at its end.
        Release(dialog, dialog.m_stepSlider, 999);
        EXPECT_EQ(dialog.m_step, 40);
        EXPECT_EQ(Shown(), Expected(Blur(40, true)));
        Release(dialog, dialog.m_stepSlider, 12);
        return IDOK;
    });
    const uint64_t expected = Expected(Blur(12, true));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.IsEffective());
    EXPECT_EQ(dialog.m_step, 12);
    EXPECT_TRUE(dialog.m_rightward);
    EXPECT_EQ(Shown(), original) << "the canvas shows the unchanged photo until the caller applies";
    EXPECT_EQ(ImageHash(dialog.GetPreview()), expected);
    EXPECT_FALSE(canvas.CanUndo());

    // The caller's step: the preview becomes the photo, one undo step brings the original back.
    canvas.ApplyMotionBlur(dialog.m_step, dialog.m_rightward ? 1 : 0, &dialog.GetPreview());
    EXPECT_EQ(Shown(), expected);
    ASSERT_TRUE(canvas.CanUndo());
    canvas.Undo(true);
    EXPECT_EQ(Shown(), original);
}

TEST_F(MotionBlurDlgTest, KeyMovesUpdateTheTextAndOkRecomputesTheStalePreview) {
    CMotionBlurDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Release(dialog, dialog.m_stepSlider, 10);
        KeyMove(dialog, dialog.m_stepSlider, VK_RIGHT);
        KeyMove(dialog, dialog.m_stepSlider, VK_RIGHT);
        EXPECT_EQ(dialog.m_step, 12);
        EXPECT_EQ(dialog.m_stepEdit.GetWindowText(), "12");
        EXPECT_EQ(Shown(), Expected(Blur(10, false))) << "the preview follows only a release";
        // A repaint without the focus leaves the values alone.
        dialog.m_previewCheck.SetFocus();
        dialog.m_stepSlider.SetPos(30);
        Notify(dialog, dialog.m_stepSlider, NM_CUSTOMDRAW);
        EXPECT_EQ(dialog.m_stepEdit.GetWindowText(), "12");
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // OK takes the slider as it stands.
    EXPECT_EQ(dialog.m_step, 30);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Expected(Blur(30, false)));
    EXPECT_EQ(Shown(), original);
}

TEST_F(MotionBlurDlgTest, CancelAfterSeveralPreviewsLeavesThePhotoByteIdentical) {
    CMotionBlurDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        for (int step : {3, 25, 40}) Release(dialog, dialog.m_stepSlider, step);
        Choose(dialog, dialog.m_directionList, 1, CBN_SELCHANGE);
        dialog.m_previewCheck.Click();
        EXPECT_EQ(Shown(), original) << "unticked, the canvas shows the photo";
        dialog.m_previewCheck.Click();
        EXPECT_EQ(Shown(), Expected(Blur(40, true)));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ExpectPhotoUntouched();
}

TEST_F(MotionBlurDlgTest, WithoutACanvasTheControlsWorkAndThePreviewBoxStaysEnabled) {
    CMotionBlurDlg dialog(nullptr, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_TRUE(dialog.m_previewCheck.IsWindowEnabled());
        Release(dialog, dialog.m_stepSlider, 5);
        Choose(dialog, dialog.m_directionList, 1, CBN_SELCHANGE);
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_step, 5);
    EXPECT_TRUE(dialog.m_rightward);
    EXPECT_FALSE(dialog.GetPreview().IsValid());
    EXPECT_EQ(Shown(), original);
}

}  // namespace
