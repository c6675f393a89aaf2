#include "lumidrafts/dialogs/gradient_perspective_dlg.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "support/temp_dir.h"

#include "filter_values_fixture.h"

#include <cstdlib>

namespace {

// Fresh settings over a data folder of the test's own, and a clock the test moves.
class SettingsDialogsTest : public FilterValuesTest {
protected:
    void SetUp() override {
        FilterValuesTest::SetUp();
        if (IsSkipped()) return;
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        AfxSetUiClock([this] { return now; });
    }
    void TearDown() override {
        AfxSetUiClock(nullptr);
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
        FilterValuesTest::TearDown();
    }
    // Time passes and what fell due runs.
    void Advance(int64_t ms) {
        now += ms;
        AfxPumpPending();
    }
    // The user types into an edit that has the focus: each keystroke changes its text.
    static void Type(CEdit& edit, const std::string& text) {
        edit.SetFocus();
        edit.SetWindowText(text);
    }

    support::temp_dir data;
    COptions* options = nullptr;
    int64_t now = 1000000;
};

auto Fade(int side, Gdiplus::ARGB colour, float range, int margin) {
    return [=](BitmapEx& image) { image.FadeEdge(side, colour, range, margin); };
}
auto Turn(int axis, int amount, Gdiplus::ARGB colour) {
    return [=](BitmapEx& image) { image.PerspectiveTurn(axis, float(amount) / 100.0f, colour); };
}

// --- linear gradient

using LinearGradientDlgTest = SettingsDialogsTest;

TEST_F(LinearGradientDlgTest, OpensOnTheRightSideWithTopListedFirst) {
    CLinearGradientDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        std::vector<std::string> rows(4);
        for (int i = 0; i < 4; ++i) dialog.m_sideList.GetText(i, rows[size_t(i)]);
        EXPECT_EQ(rows, (std::vector<std::string>{"Top", "Left", "Right", "Bottom"}));
        EXPECT_EQ(dialog.m_sideList.GetCurSel(), 2);
        EXPECT_EQ(dialog.m_side, 2);
        EXPECT_EQ(dialog.m_rangeSlider.GetRangeMin(), 5);
        EXPECT_EQ(dialog.m_rangeSlider.GetRangeMax(), 180);
        EXPECT_EQ(dialog.m_rangeSlider.GetPos(), 30);
        EXPECT_EQ(dialog.m_rangeText.GetWindowText(), "30%");
        EXPECT_EQ(dialog.m_colourButton.GetColour(), RGB(255, 255, 255));
        EXPECT_EQ(dialog.m_marginEdit.GetWindowText(), "0");
        int low = -1, high = -1;
        dialog.m_marginSpin.GetRange32(low, high);
        EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 1024));
        EXPECT_EQ(dialog.GetDlgItem(CLinearGradientDlg::kMarginLabelId)->GetWindowText(), "Margin (0 - 1024)");
        EXPECT_EQ(dialog.m_previewCheck.GetCheck(), BST_CHECKED);
        EXPECT_EQ(Shown(), Expected(Fade(2, 0xFFFFFFFF, 0.3f, 0)));
        return IDCANCEL;
    });
    dialog.DoModal();
    ExpectPhotoUntouched();
}

TEST_F(LinearGradientDlgTest, StoredValuesAreClampedAsTheyOpen) {
    struct Case {
        int storedSide;
        float storedLength;
        int side, row, pos;
        const char* text;
    };
    for (const Case& c : {Case{0, 3.0f, 0, 1, 180, "180%"}, Case{7, 0.01f, 2, 2, 5, "5%"},
                          Case{-1, 0.3f, 2, 2, 30, "30%"}, Case{3, 1.0f, 3, 3, 100, "100%"}}) {
        options->linearGradientType = c.storedSide;
        options->linearGradientLength = c.storedLength;
        options->linearGradientColor = RGB(0, 0, 255);
        CLinearGradientDlg dialog(&canvas, 20, 30);
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.m_side, c.side) << c.storedSide;
            EXPECT_EQ(dialog.m_sideList.GetCurSel(), c.row) << c.storedSide;
            EXPECT_EQ(dialog.m_rangeSlider.GetPos(), c.pos) << c.storedLength;
            EXPECT_EQ(dialog.m_rangeText.GetWindowText(), c.text) << c.storedLength;
            EXPECT_EQ(dialog.GetColourArgb(), 0xFF0000FFu);
            EXPECT_EQ(Shown(), Expected(Fade(c.side, 0xFF0000FF, float(c.pos) / 100.0f, 0)));
            return IDCANCEL;
        });
        dialog.DoModal();
    }
}

TEST_F(LinearGradientDlgTest, SideColourAndRangeArePreviewedStoredAndHandedOver) {
    CLinearGradientDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Choose(dialog, dialog.m_sideList, 0, LBN_SELCHANGE);
        EXPECT_EQ(dialog.m_side, 1) << "the top row is side 1";
        EXPECT_EQ(options->linearGradientType, 1);
        EXPECT_EQ(Shown(), Expected(Fade(1, 0xFFFFFFFF, 0.3f, 0)));
        dialog.m_colourButton.EndSelection(true, RGB(255, 0, 0));
        EXPECT_EQ(options->linearGradientColor, RGB(255, 0, 0));
        EXPECT_EQ(Shown(), Expected(Fade(1, 0xFFFF0000, 0.3f, 0)));
        Release(dialog, dialog.m_rangeSlider, 120);
        EXPECT_EQ(dialog.m_rangeText.GetWindowText(), "120%");
        EXPECT_FLOAT_EQ(options->linearGradientLength, 1.2f);
        Choose(dialog, dialog.m_sideList, 3, LBN_SELCHANGE);
        EXPECT_EQ(Shown(), Expected(Fade(3, 0xFFFF0000, 1.2f, 0)));
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Shown(), original);
    const uint64_t expected = Expected(Fade(3, 0xFFFF0000, 1.2f, 0));
    EXPECT_EQ(ImageHash(dialog.GetPreview()), expected);
    canvas.ApplyLinearGradient(dialog.m_side, dialog.GetColourArgb(), dialog.m_range, dialog.m_margin,
                               &dialog.GetPreview());
    EXPECT_EQ(Shown(), expected);
    canvas.Undo(true);
    EXPECT_EQ(Shown(), original);
}

TEST_F(LinearGradientDlgTest, TypedMarginsCountOnlyFromTheUserAndStopAt1024) {
    CLinearGradientDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Type(dialog.m_marginEdit, "4");
        Type(dialog.m_marginEdit, "40");
        EXPECT_EQ(dialog.m_margin, 40);
        EXPECT_EQ(Shown(), Expected(Fade(2, 0xFFFFFFFF, 0.3f, 40)));
        Type(dialog.m_marginEdit, "5000");
        EXPECT_EQ(dialog.m_margin, 1024);
        EXPECT_EQ(dialog.m_marginEdit.GetWindowText(), "5000") << "the edit keeps what was typed";
        EXPECT_EQ(Shown(), Expected(Fade(2, 0xFFFFFFFF, 0.3f, 1024)));
        // The program's own text, without the focus, is no choice.
        dialog.m_rangeSlider.SetFocus();
        dialog.m_marginEdit.SetWindowText("7");
        EXPECT_EQ(dialog.m_margin, 1024);
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_margin, 1024);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Expected(Fade(2, 0xFFFFFFFF, 0.3f, 1024)));
}

TEST_F(LinearGradientDlgTest, KeyMovesUpdateTheTextAndOkAppliesAndStoresTheRangeShown) {
    CLinearGradientDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        KeyMove(dialog, dialog.m_rangeSlider, VK_END);
        EXPECT_EQ(dialog.m_rangeText.GetWindowText(), "180%");
        EXPECT_EQ(Shown(), Expected(Fade(2, 0xFFFFFFFF, 0.3f, 0)));
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(dialog.m_range, 1.8f);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Expected(Fade(2, 0xFFFFFFFF, 1.8f, 0)));
    EXPECT_FLOAT_EQ(options->linearGradientLength, 1.8f);
}

// --- perspective

using PerspectiveDlgTest = SettingsDialogsTest;

TEST_F(PerspectiveDlgTest, OpensFromTheSettingsWithTheAmountClamped) {
    struct Case {
        int type;
        float size;
        int axis, amount;
        const char* text;
    };
    for (const Case& c : {Case{0, 0.5f, 0, 50, "50%"}, Case{1, 3.0f, 1, 99, "99%"}, Case{1, -2.0f, 1, -99, "-99%"},
                          Case{0, 0.05f, 0, 5, " 5%"}}) {
        options->perspectiveType = c.type;
        options->perspectiveSize = c.size;
        CPerspectiveDlg dialog(&canvas, 20, 30);
        AfxSetDialogTestHook([&](CDialog&) {
            EXPECT_EQ(dialog.m_axisList.GetCount(), 2);
            EXPECT_EQ(dialog.m_axisList.GetCurSel(), c.axis) << c.type;
            EXPECT_EQ(dialog.m_amountSlider.GetRangeMin(), -99);
            EXPECT_EQ(dialog.m_amountSlider.GetRangeMax(), 99);
            EXPECT_EQ(dialog.m_amountSlider.GetPos(), c.amount) << c.size;
            EXPECT_EQ(dialog.m_amountEdit.GetWindowText(), c.text) << c.size;
            EXPECT_EQ(dialog.GetDlgItem(CPerspectiveDlg::kAmountLabelId)->GetWindowText(), "Perspective (-99% - 99%)");
            EXPECT_EQ(dialog.GetDlgItem(CFilterDialog::kPreviewCheckId), nullptr);
            EXPECT_EQ(Shown(), Expected(Turn(c.axis, c.amount, 0xFFFFFFFF))) << c.size;
            return IDCANCEL;
        });
        dialog.DoModal();
        ExpectPhotoUntouched();
    }
}

TEST_F(PerspectiveDlgTest, ATypedAmountAppliesEightHundredMillisecondsAfterTheLastKey) {
    CPerspectiveDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        const uint64_t atFifty = Expected(Turn(0, 50, 0xFFFFFFFF));
        Type(dialog.m_amountEdit, "4");
        Advance(500);
        Type(dialog.m_amountEdit, "45");
        EXPECT_TRUE(dialog.IsEditPending());
        Advance(799);
        EXPECT_EQ(dialog.m_amount, 50) << "each key starts the wait again";
        EXPECT_EQ(Shown(), atFifty);
        Advance(1);
        EXPECT_FALSE(dialog.IsEditPending());
        EXPECT_EQ(dialog.m_amount, 45);
        EXPECT_EQ(dialog.m_amountSlider.GetPos(), 45);
        EXPECT_EQ(Shown(), Expected(Turn(0, 45, 0xFFFFFFFF)));
        // Beyond the range, and text that is no number.
        Type(dialog.m_amountEdit, "150");
        Advance(800);
        EXPECT_EQ(dialog.m_amount, 99);
        Type(dialog.m_amountEdit, "-1e9");
        Advance(800);
        EXPECT_EQ(dialog.m_amount, -99);
        Type(dialog.m_amountEdit, "abc");
        Advance(800);
        EXPECT_EQ(dialog.m_amount, 0);
        EXPECT_EQ(Shown(), original) << "at 0 the preview is the unchanged photo";
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsEffective());
}

TEST_F(PerspectiveDlgTest, OkRightAfterTypingTakesTheTypedAmountAndStoresTheChoices) {
    CPerspectiveDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Choose(dialog, dialog.m_axisList, 1, LBN_SELCHANGE);
        EXPECT_EQ(Shown(), Expected(Turn(1, 50, 0xFFFFFFFF)));
        dialog.m_colourButton.EndSelection(true, RGB(0, 128, 0));
        EXPECT_EQ(Shown(), Expected(Turn(1, 50, 0xFF008000)));
        EXPECT_NE(options->perspectiveColor, RGB(0, 128, 0)) << "stored at OK only";
        Type(dialog.m_amountEdit, "-45");
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsEditPending());
    EXPECT_TRUE(dialog.IsEffective());
    EXPECT_EQ(dialog.GetAxis(), 1);
    EXPECT_FLOAT_EQ(dialog.GetAmount(), -0.45f);
    EXPECT_EQ(dialog.GetColourArgb(), 0xFF008000u);
    const uint64_t expected = Expected(Turn(1, -45, 0xFF008000));
    EXPECT_EQ(ImageHash(dialog.GetPreview()), expected);
    EXPECT_EQ(options->perspectiveType, 1);
    EXPECT_FLOAT_EQ(options->perspectiveSize, -0.45f);
    EXPECT_EQ(options->perspectiveColor, RGB(0, 128, 0));
    EXPECT_EQ(Shown(), original);
    canvas.ApplyPerspectiveTurn(dialog.GetAxis(), dialog.GetAmount(), int(dialog.GetColourArgb()),
                                &dialog.GetPreview());
    EXPECT_EQ(Shown(), expected);
    canvas.Undo(true);
    EXPECT_EQ(Shown(), original);
}

TEST_F(PerspectiveDlgTest, TheSliderTextFollowsEveryPaintAndOkRecomputesAStalePreview) {
    CPerspectiveDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        dialog.m_amountSlider.SetPos(7);
        Notify(dialog, dialog.m_amountSlider, NM_CUSTOMDRAW);
        EXPECT_EQ(dialog.m_amountEdit.GetWindowText(), " 7%");
        Release(dialog, dialog.m_amountSlider, -30);
        EXPECT_EQ(Shown(), Expected(Turn(0, -30, 0xFFFFFFFF)));
        KeyMove(dialog, dialog.m_amountSlider, VK_HOME);
        EXPECT_EQ(dialog.m_amount, -99);
        EXPECT_EQ(Shown(), Expected(Turn(0, -30, 0xFFFFFFFF)));
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Expected(Turn(0, -99, 0xFFFFFFFF)));
    EXPECT_FLOAT_EQ(options->perspectiveSize, -0.99f);
}

TEST_F(PerspectiveDlgTest, ClosingWhileATypedAmountWaitsStopsTheTimer) {
    CPerspectiveDlg dialog(&canvas, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Type(dialog.m_amountEdit, "12");
        return IDCANCEL;
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    Advance(2000);
    EXPECT_EQ(dialog.m_amount, 50);
    EXPECT_FLOAT_EQ(options->perspectiveSize, 0.5f) << "Cancel stores nothing";
    ExpectPhotoUntouched();
}

TEST_F(SettingsDialogsTest, WithoutACanvasNothingIsComputed) {
    CLinearGradientDlg gradient(nullptr, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        EXPECT_FALSE(gradient.m_previewCheck.IsWindowEnabled());
        Choose(gradient, gradient.m_sideList, 1, LBN_SELCHANGE);
        return IDOK;
    });
    ASSERT_EQ(gradient.DoModal(), IDOK);
    EXPECT_EQ(gradient.m_side, 0);
    EXPECT_FALSE(gradient.GetPreview().IsValid());
    CPerspectiveDlg perspective(nullptr, 20, 30);
    AfxSetDialogTestHook([&](CDialog&) {
        Release(perspective, perspective.m_amountSlider, 20);
        return IDOK;
    });
    ASSERT_EQ(perspective.DoModal(), IDOK);
    EXPECT_EQ(perspective.m_amount, 20);
    EXPECT_FALSE(perspective.GetPreview().IsValid());
    ExpectPhotoUntouched();
}

TEST(PerspectiveAmountTest, NumbersRoundAndStayWithinNinetyNine) {
    struct Case {
        double x;
        int want;
    };
    for (const Case& c : {Case{45.0, 45}, Case{44.5, 45}, Case{-44.5, -44}, Case{150.0, 99}, Case{-150.0, -99},
                          Case{1e12, 99}, Case{-1e12, -99}, Case{0.0, 0}})
        EXPECT_EQ(CPerspectiveDlg::AmountOf(c.x), c.want) << c.x;
}

}  // namespace
