/*
 * Drives CCropDlg from inside a dialog test hook, which runs while DoModal has the dialog open.
 * The constructor takes the photo's width and height, the mode flag, the crop width, height, x and
 * y, then the two ratio parts. The tests type or click in the hook and read the dialog's public
 * members after DoModal has returned. Refused input shows up in the fixture's messages list.
 */
#include "lumidrafts/dialogs/crop_dlg.h"

#include "lumidrafts/dialogs/size_dlg_util.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

namespace {

using CropWindowTest = DialogWindowTest;
using C = CCropDlg;

// Width 0 rises to 1, height 5000 drops to the photo's 480, x -3 becomes 0, y 12 is kept, and
// ratio parts 0 and -1 both become 1.
TEST_F(CropWindowTest, ValuesAreCorrectedOnTheWayInAndShown) {
    CCropDlg dialog(640, 480, true, 0, 5000, -3, 12, 0, -1);
    EXPECT_EQ(dialog.m_cropX, 0);
    EXPECT_EQ(dialog.m_ratioX, 1);
    EXPECT_EQ(dialog.m_ratioY, 1);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(Text(d, C::kWidthId), "1");
        EXPECT_EQ(Text(d, C::kHeightId), "480");
        EXPECT_EQ(Text(d, C::kXId), "0");
        EXPECT_EQ(Text(d, C::kYId), "12");
        EXPECT_EQ(Text(d, C::kRatioXId), "1");
        EXPECT_EQ(Text(d, C::kMaxWidthId), DialogFormatInt("cropdlg.maxvalue", "(max. %d)", 640));
        // The line above takes its expected text from the same lookup as the dialog, so it holds
        // in whatever language is loaded. Searching for the number proves that the maximum really
        // was put into the text.
        EXPECT_NE(Text(d, C::kMaxWidthId).find("640"), std::string::npos);
        EXPECT_NE(Text(d, C::kMaxHeightId).find("480"), std::string::npos);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // A photo without pixels still gives a usable maximum.
    CCropDlg empty(0, -5, true, 10, 10, 0, 0, 1, 1);
    EXPECT_EQ(empty.m_maxWidth, 1);
    EXPECT_EQ(empty.m_maxHeight, 1);
    EXPECT_EQ(empty.m_width, 1);
}

TEST_F(CropWindowTest, TheBoxesSwitchGroups) {
    CCropDlg dialog(640, 480, true, 100, 100, 0, 0, 4, 3);
    const int sizeGroup[] = {C::kWidthLabelId, C::kWidthId,  C::kHeightLabelId, C::kHeightId, C::kMaxWidthId,
                             C::kMaxHeightId,  C::kXLabelId, C::kXId,           C::kYLabelId, C::kYId};
    const int ratioGroup[] = {C::kRatioLabelId, C::kRatioXId, C::kRatioColonId, C::kRatioYId};
    // Exactly one of the two boxes is ticked at a time, and the labels are enabled and disabled
    // together with their edit fields. The step name tells which click a failure belongs to.
    auto expectMode = [&](CDialog& d, bool sizeMode, const char* step) {
        EXPECT_EQ(Check(d, C::kSizeModeId), sizeMode ? BST_CHECKED : BST_UNCHECKED) << step;
        EXPECT_EQ(Check(d, C::kRatioModeId), sizeMode ? BST_UNCHECKED : BST_CHECKED) << step;
        for (int id : sizeGroup) EXPECT_EQ(Enabled(d, id), sizeMode) << step << " " << id;
        for (int id : ratioGroup) EXPECT_EQ(Enabled(d, id), !sizeMode) << step << " " << id;
    };
    AfxSetDialogTestHook([&](CDialog& d) {
        expectMode(d, true, "opened");
        // Unticking the active box must not leave both groups off: it hands over to the other
        // group, just as ticking the other box would.
        Click(d, C::kSizeModeId);  // the ticked box of the active group
        expectMode(d, false, "size box unticked");
        Click(d, C::kSizeModeId);
        expectMode(d, true, "size box ticked");
        Click(d, C::kRatioModeId);
        expectMode(d, false, "ratio box ticked");
        Click(d, C::kRatioModeId);
        expectMode(d, true, "ratio box unticked");
        // Leaves the dialog in ratio mode, so that OK has a mode to bring back that differs from
        // the one passed in.
        Click(d, C::kRatioModeId);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.m_sizeMode);
    EXPECT_EQ(dialog.m_ratioX, 4);
    EXPECT_EQ(dialog.m_ratioY, 3);
}

TEST_F(CropWindowTest, OkValidatesTheActiveGroup) {
    const std::string widthMessage =
        DialogFormatInt("cropdlg.outofwidthrange", "The width must be between 1 and %d.", 640);
    const std::string heightMessage =
        DialogFormatInt("cropdlg.outofheightrange", "The height must be between 1 and %d.", 480);
    const std::string ratioMessage = DialogText("cropdlg.invalidratio");
    // The fields are text because some rows type nothing at all. Several rows also hold bad values
    // in the inactive group, such as width 641 in ratio mode, to show that OK judges the active
    // group alone.
    struct Case {
        const char* name;
        bool sizeMode;
        const char *width, *height, *x, *y, *ratioX, *ratioY;
        std::string message;  // empty: accepted
    } cases[] = {
        {"width beyond the photo", true, "641", "100", "0", "0", "1", "1", widthMessage},
        {"width of the photo", true, "640", "480", "0", "0", "1", "1", ""},
        {"empty width", true, "", "100", "0", "0", "1", "1", widthMessage},
        {"height beyond the photo", true, "100", "481", "0", "0", "1", "1", heightMessage},
        {"zero height", true, "100", "0", "0", "0", "1", "1", heightMessage},
        // The crop tool deals with positions beyond the photo.
        {"position beyond the photo", true, "10", "10", "9000", "9000", "0", "0", ""},
        {"ratio with a zero part", false, "641", "0", "0", "0", "16", "0", ratioMessage},
        {"ratio with an empty part", false, "1", "1", "0", "0", "", "9", ratioMessage},
        // In ratio mode the size is not checked and comes back as typed.
        {"ratio", false, "700", "0", "5", "6", "16", "9", ""},
    };
    for (const Case& c : cases) {
        // The list belongs to the fixture and outlives one pass of the loop, so an earlier refusal
        // would otherwise be counted again.
        messages.clear();
        CCropDlg dialog(640, 480, c.sizeMode, 100, 100, 0, 0, 4, 3);
        bool stayed = false;
        AfxSetDialogTestHook([&](CDialog& d) {
            Type(d, C::kWidthId, c.width);
            Type(d, C::kHeightId, c.height);
            Type(d, C::kXId, c.x);
            Type(d, C::kYId, c.y);
            Type(d, C::kRatioXId, c.ratioX);
            Type(d, C::kRatioYId, c.ratioY);
            d.OnOK();
            // A refused OK leaves the window alive with a message recorded, and the hook's
            // IDCANCEL then ends the dialog. An accepted OK has already set the result, so DoModal
            // returns IDOK despite the hook's value.
            stayed = d.GetSafeHwnd() != nullptr && !messages.empty();
            return IDCANCEL;
        });
        const INT_PTR result = dialog.DoModal();
        if (c.message.empty()) {
            EXPECT_EQ(result, IDOK) << c.name;
            EXPECT_TRUE(messages.empty()) << c.name;
        } else {
            EXPECT_EQ(result, IDCANCEL) << c.name;
            EXPECT_TRUE(stayed) << c.name;
            // Has to be an ASSERT, since the next line reads messages[0].
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0], c.message) << c.name;
        }
        if (std::string(c.name) == "ratio") {
            EXPECT_EQ(dialog.m_width, 700);
            EXPECT_EQ(dialog.m_height, 0);
            EXPECT_EQ(dialog.m_cropX, 5);
            EXPECT_EQ(dialog.m_cropY, 6);
            EXPECT_EQ(dialog.m_ratioX, 16);
            EXPECT_EQ(dialog.m_ratioY, 9);
        }
    }
}

}  // namespace
