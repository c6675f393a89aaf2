#include "lumidrafts/dialogs/merge_objs_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

namespace {

class MergeObjsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
    }
    void TearDown() override { AfxSetDialogTestHook(nullptr); }
};

bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
int Check(CDialog& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id))->GetCheck(); }

TEST_F(MergeObjsWindowTest, ControlsFollowTheCaseAndOkGivesTheChoice) {
    const COLORREF start = RGB(10, 20, 30), picked = RGB(200, 100, 50);
    struct Case {
        const char* name;
        bool outside, colourEnabled;
        int click;   // radio button clicked by the user, 0 for none
        bool pick;   // a colour chosen in the colour button
        int button;  // IDOK or IDCANCEL
        bool enlarge;
        COLORREF colour;
    } cases[] = {
        {"outside, beyond the margins", true, true, 0, true, IDOK, true, picked},
        // Within the frame's margins: no colour to choose.
        {"outside, within the margins", true, false, 0, false, IDOK, true, start},
        {"merged as they lie", true, true, CMergeObjsDlg::kInsideId, true, IDOK, false, picked},
        {"back to enlarging", true, false, CMergeObjsDlg::kOutsideId, false, IDOK, true, start},
        {"nothing outside", false, false, 0, false, IDOK, false, start},
        {"cancelled", true, true, CMergeObjsDlg::kInsideId, false, IDCANCEL, false, start},
    };
    for (const Case& c : cases) {
        CMergeObjsDlg dialog(c.outside, c.colourEnabled, start);
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& merge = static_cast<CMergeObjsDlg&>(d);
            EXPECT_EQ(Enabled(d, CMergeObjsDlg::kOutsideId), c.outside) << c.name;
            EXPECT_TRUE(Enabled(d, CMergeObjsDlg::kInsideId)) << c.name;
            EXPECT_EQ(Check(d, CMergeObjsDlg::kOutsideId), c.outside ? BST_CHECKED : BST_UNCHECKED) << c.name;
            EXPECT_EQ(Check(d, CMergeObjsDlg::kInsideId), c.outside ? BST_UNCHECKED : BST_CHECKED) << c.name;
            EXPECT_EQ(Enabled(d, CMergeObjsDlg::kColourId), c.colourEnabled) << c.name;
            EXPECT_EQ(Enabled(d, CMergeObjsDlg::kColourLabelId), c.colourEnabled) << c.name;
            EXPECT_EQ(merge.GetColourButton().GetColour(), start) << c.name;
            if (c.click != 0) {
                static_cast<CButton*>(d.GetDlgItem(c.click))->Click();
                const int other =
                    c.click == CMergeObjsDlg::kInsideId ? CMergeObjsDlg::kOutsideId : CMergeObjsDlg::kInsideId;
                EXPECT_EQ(Check(d, c.click), BST_CHECKED) << c.name;
                EXPECT_EQ(Check(d, other), BST_UNCHECKED) << c.name;
                // The colour does not follow the radio buttons.
                EXPECT_EQ(Enabled(d, CMergeObjsDlg::kColourId), c.colourEnabled) << c.name;
            }
            if (c.pick) merge.GetColourButton().EndSelection(true, picked);
            return c.button;
        });
        EXPECT_EQ(dialog.DoModal(), c.button) << c.name;
        if (c.button == IDOK) {
            EXPECT_EQ(dialog.m_enlarge, c.enlarge) << c.name;
            EXPECT_EQ(dialog.m_colour, c.colour) << c.name;
        }
    }
}

}  // namespace
