/*
 * Exercises the box dialog on a real CBoxObj that is selected on a test canvas. A test takes the
 * object's space-separated record, opens a dialog on it and lets a hook play the user, then
 * compares the controls, the dialog's members and the object. Edits are previewed on the object
 * while the window is open and undone when it ends, so the lasting result is in the members and in
 * GetObjectData(). Window tests are skipped when there is no display.
 */
#include "lumidrafts/dialogs/box_obj_dlg.h"

#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BoxDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
    }
    // The hooks capture locals of the test body by reference, so none may stay installed after it.
    void TearDown() override { AfxSetDialogTestHook(nullptr); }

    // A canvas whose one selected object is the shape.
    CBoxObj* AddShape(int shape, bool filled, bool outline, int roundness = 12) {
        // The tests count on these numbers: angle 12.5, line width 3, dash style 2, opacity 180,
        // five points and, by default, roundness 12.
        auto* box = new CBoxObj(CRect(10, 20, 110, 80), 12.5f, shape, RGB(200, 10, 10), 3, 2, 180, outline,
                                RGB(0, 0, 255), filled, roundness, 5);
        canvas.AddTestObject(box);
        // The dialog is given the canvas and not the box, so the box has to be selected for the
        // previews to reach it.
        canvas.Select(box);
        return box;
    }
    TestCanvas canvas;
};

bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
std::string Text(CDialog& d, int id) { return d.GetDlgItem(id)->GetWindowText(); }
// The focus is set first because the dialog ignores text that arrives in an edit without it; the
// end of TypedNumbersAreClampedOrIgnored shows this.
void Type(CDialog& d, int id, const char* text) {
    d.GetDlgItem(id)->SetFocus();
    d.GetDlgItem(id)->SetWindowText(text);
}
void Click(CDialog& d, int id) { static_cast<CButton*>(d.GetDlgItem(id))->Click(); }
int SliderPos(CDialog& d) { return static_cast<CSliderCtrl*>(d.GetDlgItem(CBoxDlg::kOpacitySliderId))->GetPos(); }

// Reading a record and writing it again must give the identical string, because callers and
// IsChanged() depend on an unedited dialog leaving no difference.
TEST_F(BoxDialogWindowTest, ReadsTheRecordAndWritesItBackExactly) {
    CBoxObj* box = AddShape(CBoxObj::kStar, false, true);
    const std::string record = box->GetData();
    CBoxDlg dialog(record, &canvas, 0, 0);
    EXPECT_EQ(dialog.m_shape, CBoxObj::kStar);
    EXPECT_EQ(dialog.m_alpha, 180);
    EXPECT_EQ(dialog.m_lineWidth, 3);
    EXPECT_EQ(dialog.m_dashStyle, 2);
    EXPECT_EQ(dialog.m_pointCount, 5);
    EXPECT_FLOAT_EQ(dialog.m_angle, 12.5f);
    EXPECT_EQ(dialog.GetObjectData(), record);
    // The angle is written with six decimals, so 12.5 appears as 12.500000 between two spaces.
    EXPECT_NE(record.find(" 12.500000 "), std::string::npos) << record;
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(Text(d, CBoxDlg::kOpacityId), "180");
        EXPECT_EQ(SliderPos(d), 180);
        EXPECT_EQ(Text(d, CBoxDlg::kThicknessId), "3");
        EXPECT_EQ(Text(d, CBoxDlg::kRoundnessId), "12");
        auto& combo = *static_cast<BitmapExComboBox*>(d.GetDlgItem(CBoxDlg::kLineStyleId));
        EXPECT_EQ(combo.GetCount(), 7);
        EXPECT_EQ(combo.GetCurSel(), 2);
        EXPECT_EQ(dialog.GetColourButton().GetColour(), RGB(200, 10, 10));
        EXPECT_EQ(dialog.GetOutlineColourButton().GetColour(), RGB(0, 0, 255));
        EXPECT_EQ(d.GetWindowText(), CLangs::GetInstance(true)->GetText("object.properties"));
        EXPECT_EQ(Text(d, CBoxDlg::kThicknessLabelId),
                  CLangs::GetInstance(true)->GetText("object.thickness") + " (1-16)");
        // Nothing was previewed by the opening.
        EXPECT_EQ(box->GetData(), record);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsChanged()) << "OK without a change";
    EXPECT_EQ(box->GetData(), record);
}

// The record is taken once, before the loop. The Cancel pass therefore also depends on the OK pass
// having put the object back.
TEST_F(BoxDialogWindowTest, EditsPreviewAtOnceAndTheWindowsEndPutsTheRecordBack) {
    CBoxObj* box = AddShape(CBoxObj::kRoundRect, false, true);
    const std::string record = box->GetData();
    for (int button : {IDOK, IDCANCEL}) {
        CBoxDlg dialog(record, &canvas, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            Type(d, CBoxDlg::kOpacityId, "100");
            EXPECT_EQ(SliderPos(d), 100);
            EXPECT_EQ(box->GetAlpha(), 100) << "previewed at once";
            Type(d, CBoxDlg::kThicknessId, "7");
            EXPECT_EQ(box->GetLineWidth(), 7);
            Type(d, CBoxDlg::kRoundnessId, "30");
            dialog.GetColourButton().EndSelection(true, RGB(0, 128, 0));
            EXPECT_EQ(box->GetColour(), RGB(0, 128, 0));
            dialog.GetOutlineColourButton().EndSelection(true, RGB(255, 255, 0));
            auto& combo = *static_cast<BitmapExComboBox*>(d.GetDlgItem(CBoxDlg::kLineStyleId));
            combo.SetCurSel(4);
            // Selecting an entry from code sends no notification, so the message a user's choice
            // would cause is sent by hand.
            d.SendMessage(WM_COMMAND, MAKEWPARAM(CBoxDlg::kLineStyleId, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
            // With all edits made, the previewed object and the dialog must describe the same
            // shape.
            EXPECT_EQ(box->GetData(), dialog.GetObjectData());
            return button;
        });
        EXPECT_EQ(dialog.DoModal(), button);
        // IsChanged() is true after Cancel as well, since it reflects the edits and not the
        // button. DoModal's result tells the two apart.
        EXPECT_TRUE(dialog.IsChanged());
        EXPECT_EQ(dialog.m_alpha, 100);
        EXPECT_EQ(dialog.m_lineWidth, 7);
        EXPECT_EQ(dialog.m_roundness, 30);
        EXPECT_EQ(dialog.m_dashStyle, 4);
        EXPECT_EQ(dialog.m_outlineColour, RGB(255, 255, 0));
        // OK or Cancel: the object is as it was; the caller records the change.
        EXPECT_EQ(box->GetData(), record) << button;
    }
}

TEST_F(BoxDialogWindowTest, TypedNumbersAreClampedOrIgnored) {
    CBoxObj* box = AddShape(CBoxObj::kRoundRect, false, false);
    // Opacity outside its range is ignored: 300 and 20 both leave 180, while 64 is taken and moves
    // the slider. Thickness is clamped to 1-16, so 0 and the unreadable "x" give 1 and 99 gives
    // 16. Roundness is clamped to at most 40, and 0 is a valid value there.
    struct Case {
        int field;
        const char* typed;
        int alpha, lineWidth, roundness, slider;
    } cases[] = {
        {CBoxDlg::kOpacityId, "300", 180, 3, 12, 180},  {CBoxDlg::kOpacityId, "20", 180, 3, 12, 180},
        {CBoxDlg::kOpacityId, "64", 64, 3, 12, 64},     {CBoxDlg::kThicknessId, "0", 180, 1, 12, 180},
        {CBoxDlg::kThicknessId, "x", 180, 1, 12, 180},  {CBoxDlg::kThicknessId, "99", 180, 16, 12, 180},
        {CBoxDlg::kRoundnessId, "41", 180, 3, 40, 180}, {CBoxDlg::kRoundnessId, "0", 180, 3, 0, 180},
    };
    for (const Case& c : cases) {
        // The object is restored after every window, so each case starts again from 180, 3 and 12.
        CBoxDlg dialog(box->GetData(), &canvas, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            Type(d, c.field, c.typed);
            // The edit keeps what was typed.
            EXPECT_EQ(Text(d, c.field), c.typed);
            EXPECT_EQ(SliderPos(d), c.slider) << c.typed;
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_alpha, c.alpha) << c.typed;
        EXPECT_EQ(dialog.m_lineWidth, c.lineWidth) << c.typed;
        EXPECT_EQ(dialog.m_roundness, c.roundness) << c.typed;
    }
    // Texts set while the edit has no focus change nothing.
    CBoxDlg dialog(box->GetData(), &canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        // Focus is what tells typing from text set by code. With it on the OK button the 9 is not
        // taken over, and the width stays 3.
        d.GetDlgItem(IDOK)->SetFocus();
        d.GetDlgItem(CBoxDlg::kThicknessId)->SetWindowText("9");
        return IDOK;
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.m_lineWidth, 3);
}

TEST_F(BoxDialogWindowTest, ControlsFollowTheFillTheOutlineAndTheShape) {
    struct Case {
        const char* name;
        int shape;
        bool filled, outline;
    } cases[] = {
        {"filled rounded", CBoxObj::kRoundRect, true, true},
        {"line rounded", CBoxObj::kRoundRect, false, true},
        {"line without outline", CBoxObj::kRectangle, false, false},
        {"ellipse", CBoxObj::kEllipse, false, true},
        {"polygon", CBoxObj::kPolygon, true, false},
        {"star", CBoxObj::kStar, false, false},
    };
    // States the enabling rules in one place. Line controls need an unfilled shape, roundness
    // needs a rounded rectangle, and the outline colour needs both no fill and the outline
    // switched on.
    auto check = [](CDialog& d, const Case& c, bool filled, bool outline, const std::string& when) {
        for (int id : {CBoxDlg::kThicknessLabelId, CBoxDlg::kThicknessId, CBoxDlg::kThicknessSpinId,
                       CBoxDlg::kOutlineId, CBoxDlg::kLineStyleId})
            EXPECT_EQ(Enabled(d, id), !filled) << c.name << when << " control " << id;
        for (int id : {CBoxDlg::kRoundnessLabelId, CBoxDlg::kRoundnessId, CBoxDlg::kRoundnessSpinId})
            EXPECT_EQ(Enabled(d, id), c.shape == CBoxObj::kRoundRect) << c.name << when << " control " << id;
        EXPECT_EQ(Enabled(d, CBoxDlg::kOutlineColourId), !filled && outline) << c.name << when;
        EXPECT_TRUE(Enabled(d, CBoxDlg::kOpacityId)) << c.name;
        EXPECT_TRUE(Enabled(d, CBoxDlg::kOpacitySliderId)) << c.name << " alpha flag on";
    };
    for (const Case& c : cases) {
        // Boxes of earlier cases stay on the canvas, so the selection is cleared to leave the new
        // box as the one being edited.
        canvas.ClearSelection();
        CBoxObj* box = AddShape(c.shape, c.filled, c.outline);
        const std::string record = box->GetData();
        CBoxDlg dialog(record, &canvas, 0, 0);
        AfxSetDialogTestHook([&](CDialog& d) {
            check(d, c, c.filled, c.outline, "");
            Click(d, CBoxDlg::kFilledId);
            check(d, c, !c.filled, c.outline, ", fill turned over");
            EXPECT_EQ(box->IsFilled(), !c.filled) << "previewed";
            // For shapes that began filled the fill is now off, so this click shows: the rounded
            // one loses its outline colour button and the polygon gains it. For shapes that began
            // unfilled the fill is now on, and the button stays disabled whatever the outline is.
            Click(d, CBoxDlg::kOutlineId);
            check(d, c, !c.filled, !c.outline, ", outline turned over");
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The roundness goes back unchanged, whatever the shape.
        EXPECT_EQ(dialog.m_roundness, 12) << c.name;
        EXPECT_EQ(dialog.m_filled, !c.filled);
        EXPECT_EQ(box->GetData(), record);
    }
}

// The flag disables the slider and the label but not the edit. It must also come back as 0 in the
// output record.
TEST_F(BoxDialogWindowTest, TheOpacityTrackbarIsOffWithoutTheAlphaFlag) {
    CBoxObj* box = AddShape(CBoxObj::kRectangle, true, false);
    std::string record = box->GetData();
    // The alpha flag is the tenth field.
    std::vector<std::string> f;
    SplitString(record, f, " ");
    f[9] = "0";
    record.clear();
    // Joins the fields with single spaces and none in front, so the result can be compared with
    // GetObjectData() as a string.
    for (const std::string& s : f) record += (record.empty() ? "" : " ") + s;
    CBoxDlg dialog(record, &canvas, 0, 0);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_FALSE(Enabled(d, CBoxDlg::kOpacitySliderId));
        EXPECT_FALSE(Enabled(d, CBoxDlg::kOpacityLabelId));
        EXPECT_TRUE(Enabled(d, CBoxDlg::kOpacityId));
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.GetObjectData(), record);
}

TEST_F(BoxDialogWindowTest, WithoutACanvasOrWithAnotherRecord) {
    // Three fields are too few for a record, and none of them is used: the output below begins
    // with 0 0 0 and not 1 2 3. The null canvas means there is no object to preview on, yet edits
    // still reach the members.
    CBoxDlg loose("1 2 3", nullptr, 0, 0);
    EXPECT_EQ(loose.m_alpha, 0);
    EXPECT_FALSE(loose.m_filled);
    AfxSetDialogTestHook([&](CDialog& d) {
        Type(d, CBoxDlg::kThicknessId, "5");
        return IDOK;
    });
    EXPECT_EQ(loose.DoModal(), IDOK);
    EXPECT_EQ(loose.m_lineWidth, 5);
    // The line width is the twelfth field, the only one that typing changed. The seventh is the
    // angle, written with its six decimals even when it is zero.
    EXPECT_EQ(loose.GetObjectData(), "0 0 0 0 0 0 0.000000 0 0 0 0 5 0 0 0 0 0 0");
    EXPECT_TRUE(loose.IsChanged());
}

}  // namespace
