/*
 * Opens the batch output dialog for a photo path and checks how its controls and the stored
 * options follow each other. Each window test sets the options, calls Open with a function that
 * works on the live dialog and names the closing button, and then reads the options again.
 * Whatever a test wants to know about a control is copied into a local variable inside that
 * function, because the dialog is gone once Open returns. Several checks read the options while
 * the dialog is still open, since many settings are stored on change and not on Save.
 */
#include "lumidrafts/tools/batch_output_dlg.h"

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/tools/file_name_pattern.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Dlg = CBatchOutputDlg;

// The dialog answered by the test: act works on it once it is set up and gives the button.
class BatchOutputWindowTest : public DialogWindowTest {
protected:
    int Open(const std::function<int(Dlg&)>& act) {
        // The hook refers to act, and act to the caller's locals. It is therefore taken out again
        // before returning, so a dialog opened later cannot run it.
        AfxSetDialogTestHook([&](CDialog& dialog) {
            // Shown, so that what the dialog hides can be seen hidden.
            dialog.ShowWindow(SW_SHOW);
            return act(static_cast<Dlg&>(dialog));
        });
        Dlg dialog("/photos/trip/first.jpg");
        const int result = int(dialog.DoModal());
        AfxSetDialogTestHook(nullptr);
        return result;
    }
};

// Setting the selection from code sends no notification, so CBN_SELCHANGE is sent by hand. Without
// it the dialog would neither store the choice nor update the dependent controls.
void Select(Dlg& d, int id, int index) {
    static_cast<CComboBox*>(d.GetDlgItem(id))->SetCurSel(index);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
}

}  // namespace

TEST(BatchOutputTrimLeft, DropsOnlyLeadingCharactersOfTheSet) {
    EXPECT_EQ(TrimLeft("  a", " \t\r\n"), "a");
    EXPECT_EQ(TrimLeft("\t\r\n b c ", " \t\r\n"), "b c ");
    EXPECT_EQ(TrimLeft(" \t", " \t\r\n"), "");
    EXPECT_EQ(TrimLeft("", " "), "");
}

TEST_F(BatchOutputWindowTest, DpiListTakesTheStoredValueInOrderAndSaveStoresTheBox) {
    struct Case {
        // A stored 0 opens as 72 and is saved as 72. Values such as 250 and 1500 are kept, with an
        // entry of their own in the list.
        int stored;
        std::string selected;  // the entry shown on opening
        int after;             // "batch.dpi" after Save, DPI check box off
    } cases[] = {{250, "250 DPI", 250}, {0, "72 DPI", 72}, {300, "300 DPI", 300}, {1500, "1500 DPI", 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        options->batchDpi = c.stored;
        options->batchDpiOn = false;
        std::vector<int> list;
        std::string shown;
        // Starts as true so that the check for a hidden box fails if the function given to Open
        // did not run.
        bool visible = true;
        EXPECT_EQ(Open([&](Dlg& d) {
                      list = d.GetDpiList();
                      shown = GetWindowString(&d.GetDpiBox());
                      visible = d.GetDpiBox().IsWindowVisible() != FALSE;
                      return IDOK;
                  }),
                  IDOK);
        EXPECT_EQ(shown, c.selected);
        EXPECT_FALSE(visible) << "the box shows only with the check box";
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        EXPECT_EQ(options->batchDpi, c.after);
    }
    // 250 sits between 240 and 300.
    options->batchDpi = 250;
    std::vector<int> list;
    Open([&](Dlg& d) {
        list = d.GetDpiList();
        return IDCANCEL;
    });
    // The neighbours are read relative to the found entry, so the search has to succeed before
    // they are looked at.
    auto at = std::find(list.begin(), list.end(), 250);
    ASSERT_NE(at, list.end());
    EXPECT_EQ(at[-1], 240);
    EXPECT_EQ(at[1], 300);
}

TEST_F(BatchOutputWindowTest, TypedDpiAndTheCheckBoxAreStored) {
    options->batchDpiOn = false;
    bool shownAfterCheck = false;
    EXPECT_EQ(Open([&](Dlg& d) {
                  Click(d, Dlg::kDpiCheckId);
                  shownAfterCheck = d.GetDpiBox().IsWindowVisible() != FALSE;
                  // The box takes typed text as well as list entries, and a bare number without
                  // the "DPI" ending is understood.
                  SetWindowTextString(&d.GetDpiBox(), "333");
                  return IDOK;
              }),
              IDOK);
    EXPECT_TRUE(shownAfterCheck);
    EXPECT_TRUE(options->batchDpiOn);
    EXPECT_EQ(options->batchDpi, 333);
}

TEST_F(BatchOutputWindowTest, NamePartsAreStoredWhileTypedAndCheckedOnSave) {
    options->batchNameType = 1;
    options->batchNameRule = 1;
    options->batchExtType = 2;
    options->batchStartNo = 7;
    options->batchNoWidth = 3;
    options->batchSepType = 1;
    std::string example;
    EXPECT_EQ(Open([&](Dlg& d) {
                  // Leading blanks are dropped from the prefix but kept in the postfix, where they
                  // separate it from what comes before. The example is built as a + test + - + 007
                  // + " b" + .png, with start number 7 padded to the width of 3.
                  Type(d, Dlg::kPrefixId, "  a");
                  Type(d, Dlg::kPostfixId, " b");
                  example = Text(d, Dlg::kExampleId);
                  return IDOK;
              }),
              IDOK);
    EXPECT_EQ(options->batchNamePrefix, "a");
    EXPECT_EQ(options->batchNamePostfix, " b");
    EXPECT_EQ(example, "Ex) test.jpg will change to atest-007 b.png");
    EXPECT_TRUE(messages.empty());

    // A bad character keeps the dialog open with the message; the setting already holds it.
    struct Case {
        int edit;
        std::string text;
        std::string stored;
    } cases[] = {{Dlg::kPrefixId, " x:", "x:"}, {Dlg::kPostfixId, "a|b", "a|b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        messages.clear();
        std::string stored;
        EXPECT_EQ(Open([&](Dlg& d) {
                      Type(d, c.edit, c.text);
                      // Read before OnOK, which proves that typing alone stores the part, even one
                      // that Save will refuse.
                      stored = c.edit == Dlg::kPrefixId ? options->batchNamePrefix : options->batchNamePostfix;
                      example = Text(d, Dlg::kExampleId);
                      d.OnOK();
                      // Typing an empty text also clears the stored part. Otherwise the bad prefix
                      // of the first case would still be there in the second one, and its message
                      // would prove nothing about the postfix.
                      Type(d, c.edit, "");
                      return IDCANCEL;
                  }),
                  IDCANCEL)
            << "the bad part kept the dialog open";
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(messages, std::vector<std::string>{GetInvalidNameMessage()});
        EXPECT_EQ(example, GetInvalidNameMessage());
    }

    // With "same name" the parts are not checked.
    options->batchNameType = 0;
    options->batchNamePrefix = "x:";
    messages.clear();
    EXPECT_EQ(Open([](Dlg&) { return IDOK; }), IDOK);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BatchOutputWindowTest, ControlsFollowTheFormatTheRuleAndTheFolderChoice) {
    options->batchNameType = 0;
    options->batchNameRule = 0;
    options->batchExtType = 0;
    options->batchFolderType = 0;
    struct Seen {
        bool quality, rule, separator, number, date, time, firstPath, browse;
    };
    auto see = [](Dlg& d) {
        return Seen{Enabled(d, Dlg::kQualitySliderId), Enabled(d, Dlg::kRuleId),     Enabled(d, Dlg::kSeparatorId),
                    Enabled(d, Dlg::kStartNoId),       Enabled(d, Dlg::kDateFileId), Enabled(d, Dlg::kTimeFormatId),
                    Enabled(d, Dlg::kFirstPathId),     Enabled(d, Dlg::kBrowseId)};
    };
    // One snapshot per step, compared after the dialog has closed. The numbers in the comments
    // below are the places in this list.
    std::vector<Seen> seen;
    std::string firstPath;
    Open([&](Dlg& d) {
        firstPath = Text(d, Dlg::kFirstPathId);
        seen.push_back(see(d));  // 0: source format, same name, first folder
        Select(d, Dlg::kFormatId, 2);
        seen.push_back(see(d));  // 1: PNG
        Select(d, Dlg::kFormatId, 1);
        Click(d, Dlg::kNameNewId);
        seen.push_back(see(d));  // 2: JPG, new name, rule 0
        Select(d, Dlg::kRuleId, 7);
        // The two folder choices exclude each other: this one turns on the browse button and turns
        // off the path beside the first choice.
        Click(d, Dlg::kFolderChosenId);
        seen.push_back(see(d));  // 3: rule 7 (number, date, time), chosen folder
        Select(d, Dlg::kRuleId, 4);
        seen.push_back(see(d));  // 4: rule 4 (number only)
        return IDOK;
    });
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(firstPath, "/photos/trip/output");
    // Quality stays available while the source format is kept, and goes off for PNG.
    EXPECT_TRUE(seen[0].quality);
    EXPECT_FALSE(seen[0].rule || seen[0].separator || seen[0].number || seen[0].date || seen[0].time);
    EXPECT_TRUE(seen[0].firstPath);
    EXPECT_FALSE(seen[0].browse);
    EXPECT_FALSE(seen[1].quality) << "PNG has no quality";
    EXPECT_TRUE(seen[2].quality);
    EXPECT_TRUE(seen[2].rule);
    EXPECT_FALSE(seen[2].separator || seen[2].number || seen[2].date || seen[2].time) << "rule 0 is the title only";
    EXPECT_TRUE(seen[3].separator && seen[3].number && seen[3].date && seen[3].time);
    EXPECT_FALSE(seen[3].firstPath);
    EXPECT_TRUE(seen[3].browse);
    EXPECT_TRUE(seen[4].number);
    EXPECT_FALSE(seen[4].separator || seen[4].date || seen[4].time);
    // Each change was stored at once.
    EXPECT_EQ(options->batchExtType, 1);
    EXPECT_EQ(options->batchNameType, 1);
    EXPECT_EQ(options->batchNameRule, 4);
    EXPECT_EQ(options->batchFolderType, 2);
}

TEST_F(BatchOutputWindowTest, StartNumberIsClampedAndTheQualityTakenFromTheSlider) {
    options->batchNameType = 1;
    options->batchNameRule = 4;
    options->batchStartNo = 5;
    // Above the top of the slider, which opens at 100 instead. The typed start number is limited
    // in the same way, from 99999 to 32767.
    options->batchJpegQuality = 120;
    int sliderAtOpen = 0;
    Open([&](Dlg& d) {
        sliderAtOpen = d.GetQualitySlider().GetPos();
        Type(d, Dlg::kStartNoId, "99999");
        d.GetQualitySlider().SetPos(80);
        // SetPos moves the slider without telling the dialog, so the notice sent when the mouse is
        // released is made by hand. SendMessage returns after it has been handled, so a local
        // header lives long enough.
        NMHDR header{d.GetQualitySlider().GetSafeHwnd(), UINT_PTR(Dlg::kQualitySliderId), UINT(NM_RELEASEDCAPTURE)};
        d.SendMessage(WM_NOTIFY, Dlg::kQualitySliderId, reinterpret_cast<LPARAM>(&header));
        return IDOK;
    });
    EXPECT_EQ(sliderAtOpen, 100);
    EXPECT_EQ(options->batchStartNo, 32767);
    EXPECT_EQ(options->batchJpegQuality, 80);
}
