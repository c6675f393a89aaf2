/*
 * Opens the pastel, pen and pencil dialogs modally over a test canvas and compares the hash of
 * what the canvas shows with the hash of the same filter called directly. Pastel, Pen and Pencil
 * build that direct call as a lambda, and Expected turns it into a hash to set against Shown or
 * against the dialog's preview. A hook set before DoModal works the controls while the dialog is
 * open, and the value it returns ends the dialog. What the dialog hands to its caller is therefore
 * checked after DoModal, through its members and GetPreview.
 */
#include "lumidrafts/dialogs/pastel_pen_dlg.h"

#include "filter_values_fixture.h"

#include <memory>

namespace {

using SketchDialogsTest = FilterValuesTest;

// Captures by value, because the lambda runs after this function has returned and its parameters
// are gone.
auto Pastel(int thickness, int stroke, int dx, int dy) {
    return [=](BitmapEx& image) { image.RandomStrokes(thickness, stroke, dx, dy); };
}
auto Pen(int stroke, int dx, int dy) {
    return [=](BitmapEx& image) { image.PenStrokes(stroke, dx, dy); };
}
// The last argument is fixed at 2, the value the pencil dialog is later found to hold in
// m_edgeSize; if one changes, the expected hashes no longer match.
auto Pencil(bool colour, int thickness, int deepen) {
    return [=](BitmapEx& image) { image.Pencil(colour, thickness, deepen, 2); };
}

// Row -1 is what a list without a selection reports. It must give the same (0, 1) as row 2, not a
// zero direction.
TEST(StrokeDirectionOfRowTest, RowsGiveDiagonalHorizontalAndVerticalWithNoRowAsVertical) {
    EXPECT_EQ(StrokeDirectionOfRow(0), std::make_pair(1, 1));
    EXPECT_EQ(StrokeDirectionOfRow(1), std::make_pair(1, 0));
    EXPECT_EQ(StrokeDirectionOfRow(2), std::make_pair(0, 1));
    EXPECT_EQ(StrokeDirectionOfRow(-1), std::make_pair(0, 1));
}

TEST_F(SketchDialogsTest, EachOpensWithItsRangesAndDefaultsAndShowsThatPreview) {
    {
        CPastelDlg dialog(&canvas, 20, 30);
        AfxSetDialogTestHook([&](CDialog&) {
            for (CSliderCtrl* slider : {&dialog.m_thicknessSlider, &dialog.m_strokeSlider}) {
                EXPECT_EQ(slider->GetRangeMin(), 1);
                EXPECT_EQ(slider->GetRangeMax(), 12);
                EXPECT_EQ(slider->GetPos(), 5);
            }
            EXPECT_EQ(dialog.m_thicknessEdit.GetWindowText(), "5");
            EXPECT_EQ(dialog.m_strokeEdit.GetWindowText(), "5");
            EXPECT_EQ(dialog.m_directionList.GetCount(), 3);
            EXPECT_EQ(dialog.m_directionList.GetCurSel(), 0);
            EXPECT_EQ(dialog.m_previewCheck.GetCheck(), BST_CHECKED);
            // Both sliders at 5 and row 0, which stands for (1, 1), so the first preview must
            // already use the opening values before any control is touched.
            EXPECT_EQ(Shown(), Expected(Pastel(5, 5, 1, 1)));
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    {
        CPenDlg dialog(&canvas, 20, 30);
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.m_strokeSlider.GetRangeMin(), 1);
            EXPECT_EQ(dialog.m_strokeSlider.GetRangeMax(), 12);
            EXPECT_EQ(dialog.m_strokeEdit.GetWindowText(), "5");
            EXPECT_EQ(dialog.m_directionList.GetCurSel(), 0);
            // The pastel's thickness id is looked up in the pen dialog on purpose: a null result
            // shows that the control was not created there.
            EXPECT_EQ(dialog.GetDlgItem(CPastelDlg::kThicknessSliderId), nullptr) << "the pen has one slider";
            EXPECT_EQ(Shown(), Expected(Pen(5, 1, 1)));
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    {
        CPencilDlg dialog(&canvas, 20, 30);
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.m_thicknessSlider.GetRangeMin(), 2);
            EXPECT_EQ(dialog.m_thicknessSlider.GetRangeMax(), 8);
            EXPECT_EQ(dialog.m_deepenSlider.GetRangeMin(), 1);
            EXPECT_EQ(dialog.m_deepenSlider.GetRangeMax(), 5);
            EXPECT_EQ(dialog.m_thicknessText.GetWindowText(), "3");
            EXPECT_EQ(dialog.m_deepenText.GetWindowText(), "4");
            EXPECT_EQ(dialog.m_colourCheck.GetCheck(), BST_UNCHECKED);
            EXPECT_EQ(Shown(), Expected(Pencil(false, 3, 4)));
            return IDCANCEL;
        });
        dialog.DoModal();
    }
    ExpectPhotoUntouched();
}

TEST_F(SketchDialogsTest, DirectionRowsSetTheStrokeDirectionOfThePreview) {
    struct Case {
        int row, dx, dy;
    };
    // A new dialog opens on row 0 for each case, so the first three cases really change the
    // direction, while the last picks the row that is already selected.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 0, 1}, Case{-1, 0, 1}, Case{0, 1, 1}}) {
        CPastelDlg dialog(&canvas, 20, 30);
        AfxSetDialogTestHook([&](CDialog&) {
            Choose(dialog, dialog.m_directionList, c.row, CBN_SELCHANGE);
            EXPECT_EQ(Shown(), Expected(Pastel(5, 5, c.dx, c.dy))) << c.row;
            return IDOK;
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // The direction is read after the dialog has closed, so the members must keep their values
        // beyond DoModal for the caller to use.
        EXPECT_EQ(std::make_pair(dialog.m_dx, dialog.m_dy), std::make_pair(c.dx, c.dy)) << c.row;
    }
    CPenDlg pen(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Choose(pen, pen.m_directionList, 1, CBN_SELCHANGE);
        // Changed after the direction, so the preview has to combine both: stroke 9 along (1, 0).
        // A handler that read only its own control would give another hash.
        Release(pen, pen.m_strokeSlider, 9);
        EXPECT_EQ(Shown(), Expected(Pen(9, 1, 0)));
        return IDOK;
    });
    ASSERT_EQ(pen.DoModal(), IDOK);
    EXPECT_EQ(ImageHash(pen.GetPreview()), Expected(Pen(9, 1, 0)));
}

// At stroke 1 the preview is still computed and DoModal still returns IDOK. Only IsEffective tells
// the caller that there is nothing to apply, so a caller has to ask it and not rely on the result
// code.
TEST_F(SketchDialogsTest, AStrokeOfOneIsPreviewedButOkAppliesNothing) {
    CPastelDlg pastel(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Release(pastel, pastel.m_strokeSlider, 1);
        EXPECT_EQ(pastel.m_strokeEdit.GetWindowText(), "1");
        EXPECT_EQ(Shown(), Expected(Pastel(5, 1, 1, 1)));
        return IDOK;
    });
    ASSERT_EQ(pastel.DoModal(), IDOK);
    EXPECT_FALSE(pastel.IsEffective());
    CPenDlg pen(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Release(pen, pen.m_strokeSlider, 1);
        EXPECT_EQ(Shown(), Expected(Pen(1, 1, 1)));
        return IDOK;
    });
    ASSERT_EQ(pen.DoModal(), IDOK);
    EXPECT_FALSE(pen.IsEffective());
    ExpectPhotoUntouched();
}

TEST_F(SketchDialogsTest, PencilApplyColourRecomputesWithThePhotosColoursAndBack) {
    CPencilDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        const uint64_t plain = Expected(Pencil(false, 3, 4));
        dialog.m_colourCheck.Click();
        EXPECT_TRUE(dialog.m_applyColour);
        EXPECT_EQ(Shown(), Expected(Pencil(true, 3, 4)));
        // Guards the test itself: if both modes gave the same image, the comparisons around it
        // would pass without showing that the box has an effect.
        EXPECT_NE(Shown(), plain);
        dialog.m_colourCheck.Click();
        EXPECT_FALSE(dialog.m_applyColour);
        EXPECT_EQ(Shown(), plain);
        // The sliders move while colour is off and the box is ticked last, so the final preview
        // must carry all three values: Pencil(true, 8, 1).
        Release(dialog, dialog.m_thicknessSlider, 8);
        Release(dialog, dialog.m_deepenSlider, 1);
        EXPECT_EQ(dialog.m_thicknessText.GetWindowText(), "8");
        EXPECT_EQ(dialog.m_deepenText.GetWindowText(), "1");
        dialog.m_colourCheck.Click();
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const uint64_t expected = Expected(Pencil(true, 8, 1));
    EXPECT_EQ(ImageHash(dialog.GetPreview()), expected);
    EXPECT_EQ(dialog.m_edgeSize, 2);
    // The caller hands the preview over; one undo step brings the photo back.
    canvas.ApplyPencilResult(dialog.GetPreview());
    EXPECT_EQ(Shown(), expected);
    canvas.Undo(true);
    EXPECT_EQ(Shown(), original);
}

TEST_F(SketchDialogsTest, KeyMovesUpdateTheTextsAndOkRecomputesTheStalePreview) {
    CPastelDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        // End takes the thickness from 5 to the range's top, 12, and Left takes the stroke one
        // step down, from 5 to 4.
        KeyMove(dialog, dialog.m_thicknessSlider, VK_END);
        KeyMove(dialog, dialog.m_strokeSlider, VK_LEFT);
        EXPECT_EQ(dialog.m_thicknessEdit.GetWindowText(), "12");
        EXPECT_EQ(dialog.m_strokeEdit.GetWindowText(), "4");
        EXPECT_EQ(Shown(), Expected(Pastel(5, 5, 1, 1))) << "the preview follows only a release";
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The preview still showed 5 and 5 when the hook returned. OK must compute it again with 12
    // and 4, or the caller would get an image that disagrees with m_thickness and m_stroke.
    const uint64_t expected = Expected(Pastel(12, 4, 1, 1));
    EXPECT_EQ(ImageHash(dialog.GetPreview()), expected);
    canvas.ApplyPastel(dialog.m_thickness, dialog.m_stroke, dialog.m_dx, dialog.m_dy, &dialog.GetPreview());
    EXPECT_EQ(Shown(), expected);
}

TEST_F(SketchDialogsTest, CancelAfterPreviewsLeavesThePhotoByteIdentical) {
    // Holds factories instead of dialogs, so each one is built only in its own turn and destroyed
    // before the next opens.
    std::vector<std::function<std::unique_ptr<CSketchFilterDlg>()>> makers = {
        [&] { return std::make_unique<CPastelDlg>(&canvas, 20, 30); },
        [&] { return std::make_unique<CPenDlg>(&canvas, 20, 30); },
        [&] { return std::make_unique<CPencilDlg>(&canvas, 20, 30); }};
    for (auto& make : makers) {
        auto dialog = make();
        AfxSetDialogTestHook([&](CDialog& d) {
            // Walks the child windows, so one hook serves dialogs with one slider or two, whatever
            // their members are called. The top of the range differs from the opening value on
            // each of them.
            for (CWnd* child : d.GetChildren())
                if (auto* slider = dynamic_cast<CSliderCtrl*>(child)) Release(d, *slider, slider->GetRangeMax());
            // Without this check the test would also pass if no preview had ever reached the
            // canvas, and cancelling would have had nothing to restore.
            EXPECT_NE(Shown(), original);
            return IDCANCEL;
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        ExpectPhotoUntouched();
    }
}

TEST_F(SketchDialogsTest, WithoutACanvasThePreviewBoxIsDisabledAndTheValuesStillRead) {
    // A null canvas is a supported case: the controls work and the values are read, but no image
    // is computed, so GetPreview stays invalid even after OK.
    CPastelDlg pastel(nullptr, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_FALSE(pastel.m_previewCheck.IsWindowEnabled());
        Release(pastel, pastel.m_strokeSlider, 8);
        Choose(pastel, pastel.m_directionList, 2, CBN_SELCHANGE);
        return IDOK;
    });
    ASSERT_EQ(pastel.DoModal(), IDOK);
    EXPECT_EQ(pastel.m_stroke, 8);
    EXPECT_EQ(std::make_pair(pastel.m_dx, pastel.m_dy), std::make_pair(0, 1));
    EXPECT_FALSE(pastel.GetPreview().IsValid());
    CPencilDlg pencil(nullptr, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_FALSE(pencil.m_previewCheck.IsWindowEnabled());
        pencil.m_colourCheck.Click();
        return IDOK;
    });
    ASSERT_EQ(pencil.DoModal(), IDOK);
    EXPECT_TRUE(pencil.m_applyColour);
    EXPECT_FALSE(pencil.GetPreview().IsValid());
    ExpectPhotoUntouched();
}

}  // namespace
