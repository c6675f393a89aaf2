/*
 * Opens the outline dialog over a patterned photo and checks three things together: what the
 * controls show, what gets stored in the options and which line is drawn on the canvas. The hook
 * edits the controls the way a user would, with the notifications that the dialog listens for.
 * Drawn builds the expected picture separately, from a fresh pattern and explicit values, so a
 * hash match means that exactly one line with those values is on the photo.
 */
#include "lumidrafts/dialogs/frame_line_dlg.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/options.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

namespace {

using O = COutlineDlg;

class FrameLineWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before going on.
        if (IsSkipped()) return;
        // The dialog writes edits straight into these six settings, and the numbers expected below
        // rest on their defaults, so each test starts by putting them back.
        options->outlineWidth = defaults.outlineWidth;
        options->outlinePos = defaults.outlinePos;
        options->outlineRadius = defaults.outlineRadius;
        options->outlineAlpha = defaults.outlineAlpha;
        options->outlineColor = defaults.outlineColor;
        options->outlineType = defaults.outlineType;
        canvas.ReplacePhoto(PatternPhoto(80, 60));
        photoHash = ImageHash(canvas.GetPhoto());
    }
    // The photo with the line as the stored settings draw it.
    uint64_t Drawn(int width, int margin, int radius, Gdiplus::ARGB colour, int style) const {
        // Must be the same pattern and size as the photo given to the canvas in SetUp, or no hash
        // would match.
        BitmapEx photo = PatternPhoto(80, 60);
        LineTypes* styles = LineTypes::GetInstance(true);
        photo.DrawOutline(width, margin, radius, radius, colour, styles->GetDashPattern(style),
                          styles->GetDashCount(style));
        return ImageHash(photo);
    }
    static void ReleaseSlider(CDialog& d, int position) {
        auto* slider = static_cast<CSliderCtrl*>(d.GetDlgItem(O::kOpacityId));
        // Setting the position does not tell the parent, so the notification of a mouse release is
        // sent by hand afterwards.
        slider->SetPos(position);
        NMHDR header;
        header.hwndFrom = slider->GetSafeHwnd();
        header.idFrom = O::kOpacityId;
        header.code = NM_RELEASEDCAPTURE;
        d.SendMessage(WM_NOTIFY, O::kOpacityId, reinterpret_cast<LPARAM>(&header));
    }

    TestCanvas canvas;
    uint64_t photoHash = 0;
};

// Here red sits above green and blue, while RGB() puts red in the lowest byte. The colour button's
// value is therefore compared with RGB(57, 136, 83), not with this constant.
constexpr Gdiplus::ARGB kDefaultColour = 0xFF398853;  // (57, 136, 83), opaque

TEST_F(FrameLineWindowTest, OkWithoutChangesKeepsTheLineShownAtOpening) {
    COutlineDlg dialog(&canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(Text(d, O::kWidthId), "1");
        EXPECT_EQ(Text(d, O::kMarginId), "8");
        EXPECT_EQ(Text(d, O::kRadiusId), "18");
        EXPECT_EQ(dialog.GetOpacitySlider().GetPos(), 255);
        EXPECT_EQ(dialog.GetColourButton().GetColour(), RGB(57, 136, 83));
        EXPECT_EQ(dialog.GetStyleCombo().GetCount(), LineTypes::GetInstance(true)->GetCount());
        EXPECT_EQ(dialog.GetStyleCombo().GetCurSel(), 2);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Drawn(1, 8, 18, kDefaultColour, 2));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Even after OK the canvas gets its plain photo back; the line is handed over in the result
    // image.
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
    EXPECT_EQ(ImageHash(dialog.GetResultImage()), Drawn(1, 8, 18, kDefaultColour, 2));
    EXPECT_EQ(dialog.GetDashCount(), LineTypes::GetInstance(true)->GetDashCount(2));
    EXPECT_EQ(dialog.GetLineColour(), kDefaultColour);
}

TEST_F(FrameLineWindowTest, EditsAreClampedStoredAndPreviewedOnAFreshCopy) {
    COutlineDlg dialog(&canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        // An empty width counts as 1 and 40 is cut to 32; margin and radius stop at 255, and a
        // margin of 0 is allowed. The last row for each field leaves 3, 0 and 4, which the final
        // drawing check uses.
        const struct {
            int id;
            const char* text;
            int* setting;
            int value;
        } cases[] = {
            {O::kWidthId, "", &options->outlineWidth, 1},    {O::kWidthId, "40", &options->outlineWidth, 32},
            {O::kWidthId, "3", &options->outlineWidth, 3},   {O::kMarginId, "300", &options->outlinePos, 255},
            {O::kMarginId, "0", &options->outlinePos, 0},    {O::kRadiusId, "999", &options->outlineRadius, 255},
            {O::kRadiusId, "4", &options->outlineRadius, 4},
        };
        for (const auto& c : cases) {
            Type(d, c.id, c.text);
            EXPECT_EQ(*c.setting, c.value) << c.id << " " << c.text;
            EXPECT_EQ(Text(d, c.id), c.text);  // the edit keeps what was typed
        }
        // Position 10 ends up stored as 64, which is 0x40, the alpha byte of the colour 0x40FF0000
        // expected below.
        ReleaseSlider(d, 10);
        EXPECT_EQ(options->outlineAlpha, 64);
        dialog.GetColourButton().EndSelection(true, RGB(255, 0, 0));
        EXPECT_EQ(options->outlineColor, RGB(255, 0, 0));
        auto& styles = dialog.GetStyleCombo();
        styles.SetCurSel(0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(O::kStyleId, CBN_SELCHANGE), LPARAM(styles.GetSafeHwnd()));
        EXPECT_EQ(options->outlineType, 0);
        // Only the last values show: earlier lines never pile up.
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Drawn(3, 0, 4, 0x40FF0000u, 0));
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancel restores the photo but keeps the settings for the next frame line.
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
    EXPECT_EQ(options->outlineWidth, 3);
    // This dialog is never run: the constructor alone takes over the stored settings.
    COutlineDlg next(&canvas, 0, 0);
    EXPECT_EQ(next.m_width, 3);
    EXPECT_EQ(next.m_opacity, 64);
    EXPECT_EQ(next.m_colour, RGB(255, 0, 0));
}

TEST_F(FrameLineWindowTest, WithoutACanvasEditsTheSettingsOnly) {
    COutlineDlg dialog(nullptr, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        Type(d, O::kWidthId, "5");
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(options->outlineWidth, 5);
    // With no photo to draw on there is no result image even after OK, so a caller has to test it
    // with IsValid.
    EXPECT_FALSE(dialog.GetResultImage().IsValid());
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
}

}  // namespace
