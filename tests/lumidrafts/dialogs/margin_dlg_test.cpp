#include "lumidrafts/dialogs/margin_dlg.h"

#include "lumidrafts/common/options.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

namespace {

using M = CMarginDlgBase;
using R = CRoundDlg;

// The settings as the first use finds them; the test's changes are undone afterwards.
class MarginWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        options->marginColor = defaults.marginColor;
        options->marginSameOn = defaults.marginSameOn;
        options->marginMargin = defaults.marginMargin;
        options->marginTop = defaults.marginTop;
        options->marginBottom = defaults.marginBottom;
        options->marginLeft = defaults.marginLeft;
        options->marginRight = defaults.marginRight;
        SetRoundSettings(defaults);
        canvas.ReplacePhoto(PatternPhoto(40, 30));
        photoHash = ImageHash(canvas.GetPhoto());
    }
    void SetRoundSettings(const COptionsFields& from) {
        options->roundColor = from.roundColor;
        options->roundRadius = from.roundRadius;
        options->roundSameOn = from.roundSameOn;
        options->roundMargin = from.roundMargin;
        options->roundTop = from.roundTop;
        options->roundBottom = from.roundBottom;
        options->roundLeft = from.roundLeft;
        options->roundRight = from.roundRight;
        options->roundLineWidth = from.roundLineWidth;
        options->roundLineColor = from.roundLineColor;
    }
    CSize Shown() const { return CSize(canvas.GetPhoto().GetWidth(), canvas.GetPhoto().GetHeight()); }

    TestCanvas canvas;
    uint64_t photoHash = 0;
};

TEST_F(MarginWindowTest, PreviewsFollowEveryEditAndTheSettingsKeepThem) {
    CMarginDlg dialog(&canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        // First use: one margin of 10 on every side in dark red.
        EXPECT_EQ(Check(d, M::kSameId), BST_CHECKED);
        EXPECT_TRUE(Enabled(d, M::kMarginId));
        EXPECT_FALSE(Enabled(d, M::kTopId));
        EXPECT_EQ(Shown(), CSize(60, 50));
        EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(0, 0), 0xFF8B0000u);
        EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(10, 10), PatternPhoto(40, 30).GetPixelArgb(0, 0));

        Click(d, M::kSameId);
        EXPECT_FALSE(options->marginSameOn);
        EXPECT_FALSE(Enabled(d, M::kMarginId));
        for (int id : {M::kTopId, M::kBottomId, M::kLeftId, M::kRightId, M::kTopSpinId, M::kRightSpinId})
            EXPECT_TRUE(Enabled(d, id)) << id;
        EXPECT_EQ(Shown(), CSize(60, 80));  // left and right 10, top 10, bottom 40

        // Out of range: the member and the setting take the limit, the edit keeps the text.
        Type(d, M::kLeftId, "300");
        EXPECT_EQ(options->marginLeft, 255);
        EXPECT_EQ(Text(d, M::kLeftId), "300");
        EXPECT_EQ(Shown(), CSize(40 + 255 + 10, 80));
        Type(d, M::kBottomId, "");
        EXPECT_EQ(options->marginBottom, 0);

        auto& margin = static_cast<CMarginDlg&>(d);
        margin.GetColourButton().EndSelection(true, RGB(0, 0, 255));
        EXPECT_EQ(options->marginColor, RGB(0, 0, 255));
        EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(0, 0), 0xFF0000FFu);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The canvas shows the photo as before; the dialog keeps the last preview.
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
    EXPECT_EQ(dialog.m_source.GetWidth(), 40 + 255 + 10);
    EXPECT_EQ(dialog.GetMargins(), CRect(255, 10, 10, 0));
    // Cancel keeps the settings: the next dialog starts from them.
    CMarginDlg next(&canvas, 0, 0);
    EXPECT_FALSE(next.m_sameOn);
    EXPECT_EQ(next.m_left, 255);
    EXPECT_EQ(next.m_colour, RGB(0, 0, 255));
}

TEST_F(MarginWindowTest, RoundDialogAddsCornersAndFrameLine) {
    options->roundColor = RGB(0, 255, 0);
    CRoundDlg dialog(&canvas, 0, 0, true);
    AfxSetDialogTestHook([&](CDialog& d) {
        // Radius 32 and no margin: the photo keeps its size, its corners take the margin colour.
        EXPECT_EQ(Text(d, R::kRadiusId), "32");
        EXPECT_EQ(Shown(), CSize(40, 30));
        EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(0, 0), 0xFF00FF00u);
        Type(d, R::kRadiusId, "0");
        EXPECT_EQ(options->roundRadius, 0);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
        Type(d, R::kLineWidthId, "500");
        EXPECT_EQ(options->roundLineWidth, R::kMaxLineWidth);
        Type(d, R::kMarginId, "5");
        EXPECT_EQ(Shown(), CSize(50, 40));
        auto& round = static_cast<CRoundDlg&>(d);
        round.GetLineColourButton().EndSelection(true, RGB(1, 2, 3));
        EXPECT_EQ(options->roundLineColor, RGB(1, 2, 3));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), photoHash);
    EXPECT_EQ(dialog.m_source.GetWidth(), 50);
    EXPECT_EQ(dialog.m_radius, 0);
    EXPECT_EQ(dialog.m_lineWidth, R::kMaxLineWidth);
    EXPECT_EQ(dialog.m_lineColour, RGB(1, 2, 3));
}

TEST_F(MarginWindowTest, BatchRoundDialogEditsItsOwnValuesAndStoresNone) {
    const COptionsFields before = *options;
    CRoundDlg dialog(nullptr, 0, 0, false);
    dialog.SetValues(RGB(9, 8, 7), 12, false, 3, 4, 5, 6, 7, 20, RGB(1, 1, 1));
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(Check(d, M::kSameId), BST_UNCHECKED);
        EXPECT_EQ(Text(d, R::kRadiusId), "12");
        EXPECT_EQ(Text(d, M::kMarginId), "3");
        EXPECT_EQ(Text(d, M::kLeftId), "4");
        EXPECT_EQ(Text(d, M::kTopId), "5");
        EXPECT_EQ(Text(d, M::kRightId), "6");
        EXPECT_EQ(Text(d, M::kBottomId), "7");
        EXPECT_EQ(Text(d, R::kLineWidthId), "20");
        EXPECT_TRUE(Enabled(d, M::kTopId));
        Type(d, M::kTopId, "44");
        Type(d, R::kRadiusId, "256");
        Click(d, M::kSameId);
        static_cast<CRoundDlg&>(d).GetColourButton().EndSelection(true, RGB(100, 100, 100));
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    COLORREF colour, lineColour;
    int radius, margin, left, top, right, bottom, lineWidth;
    bool sameOn;
    dialog.GetValues(colour, radius, sameOn, margin, left, top, right, bottom, lineWidth, lineColour);
    EXPECT_EQ(colour, RGB(100, 100, 100));
    EXPECT_EQ(radius, R::kMaxRadius);
    EXPECT_TRUE(sameOn);
    EXPECT_EQ(top, 44);
    EXPECT_EQ(lineWidth, 20);
    EXPECT_FALSE(dialog.m_source.IsValid());
    // Nothing reached the settings.
    EXPECT_EQ(options->roundColor, before.roundColor);
    EXPECT_EQ(options->roundRadius, before.roundRadius);
    EXPECT_EQ(options->roundSameOn, before.roundSameOn);
    EXPECT_EQ(options->roundTop, before.roundTop);
}

}  // namespace
