#include "lumidrafts/dialogs/new_photo_dlg.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/dialogs/size_dlg_util.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

namespace {

using B = CBlankNewDlg;

// Typed into the combo box's entry, as the keyboard does.
void TypeInCombo(CDialog& d, int id, const char* text) {
    auto* combo = static_cast<CComboBox*>(d.GetDlgItem(id));
    gtk_entry_set_text(GTK_ENTRY(combo->GetEntryWidget()), text);
}

class NewPhotoWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        options->blanknewWidth = defaults.blanknewWidth;
        options->blanknewHeight = defaults.blanknewHeight;
        options->blanknewColor = defaults.blanknewColor;
    }
};

TEST_F(NewPhotoWindowTest, OpensWithTheLastChoiceAndCancelStoresNothing) {
    {
        CBlankNewDlg dialog;
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, B::kWidthId), "640");
            EXPECT_EQ(Text(d, B::kHeightId), "480");
            EXPECT_EQ(static_cast<CBlankNewDlg&>(d).GetColourButton().GetColour(), RGB(255, 255, 255));
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(B::kWidthId))->GetCount(), 22);
            TypeInCombo(d, B::kWidthId, "800");
            // Choosing an item of the height list.
            auto* height = static_cast<CComboBox*>(d.GetDlgItem(B::kHeightId));
            height->SetCurSel(13);  // "600"
            d.SendMessage(WM_COMMAND, MAKEWPARAM(B::kHeightId, CBN_SELCHANGE), LPARAM(height->GetSafeHwnd()));
            static_cast<CBlankNewDlg&>(d).GetColourButton().EndSelection(true, RGB(0, 0, 0));
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_width, 800);
        EXPECT_EQ(dialog.m_height, 600);
        EXPECT_EQ(dialog.m_colour, RGB(0, 0, 0));
    }
    CBlankNewDlg next;
    EXPECT_EQ(next.m_width, 800);
    EXPECT_EQ(next.m_height, 600);
    EXPECT_EQ(next.m_colour, RGB(0, 0, 0));
    AfxSetDialogTestHook([&](CDialog& d) {
        TypeInCombo(d, B::kWidthId, "16");
        return IDCANCEL;
    });
    EXPECT_EQ(next.DoModal(), IDCANCEL);
    EXPECT_EQ(options->blanknewWidth, 800);
}

TEST_F(NewPhotoWindowTest, LargeAndBadSizesAreAskedOrRefused) {
    const std::string question = DialogText("editor.newphototoobig");
    struct Case {
        const char* name;
        const char *width, *height;
        int answer;            // to the large-photo question
        bool asked, accepted;  //
        const char* shownWidth;
        const char* shownHeight;
        int focused;  // the combo box that takes the focus when refused, 0 for none
    } cases[] = {
        {"2048 x 2048", "2048", "2048", IDYES, false, true, "2048", "2048", 0},
        {"2049 x 2048, yes", "2049", "2048", IDYES, true, true, "2049", "2048", 0},
        {"2049 x 2048, no", "2049", "2048", IDNO, true, false, "2049", "2048", 0},
        {"2049 x 2048, cancel", "2049", "2048", IDCANCEL, true, false, "2049", "2048", 0},
        {"no number", "abc", "100", IDYES, false, false, "0", "100", B::kWidthId},
        {"negative height", "100", "-5", IDYES, false, false, "100", "0", B::kHeightId},
        // Sides whose product wraps in 32 bits still ask: 65536 x 65536 is refused per side,
        // and the largest sides ask.
        {"sides beyond the limit", "65536", "65536", IDYES, false, false, "32768", "65536", B::kWidthId},
        {"largest sides", "32768", "32768", IDNO, true, false, "32768", "32768", 0},
        {"beyond 32 bits", "99999999999", "10", IDYES, false, false, "32768", "10", B::kWidthId},
    };
    for (const Case& c : cases) {
        messages.clear();
        messageAnswer = c.answer;
        CBlankNewDlg dialog;
        AfxSetDialogTestHook([&](CDialog& d) {
            TypeInCombo(d, B::kWidthId, c.width);
            TypeInCombo(d, B::kHeightId, c.height);
            d.OnOK();
            EXPECT_EQ(Text(d, B::kWidthId), c.shownWidth) << c.name;
            EXPECT_EQ(Text(d, B::kHeightId), c.shownHeight) << c.name;
            if (c.focused != 0) {
                EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(c.focused)) << c.name;
            }
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.name;
        EXPECT_EQ(messages.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked && !messages.empty()) {
            EXPECT_EQ(messages[0], question) << c.name;
        }
        EXPECT_EQ(options->blanknewWidth, c.accepted ? StringToInt(c.width) : 640) << c.name;
        options->blanknewWidth = 640;
        options->blanknewHeight = 480;
    }
}

TEST_F(NewPhotoWindowTest, RatioNeedsTwoPositiveParts) {
    const std::string restriction = DialogText("page.ratiovaluerestriction");
    struct Case {
        const char *x, *y;
        bool accepted;
    } cases[] = {{"16", "9", true}, {"0", "9", false}, {"16", "", false}, {"1", "1", true}};
    for (const Case& c : cases) {
        messages.clear();
        CXYRatioDlg dialog(1, 1);
        AfxSetDialogTestHook([&](CDialog& d) {
            EXPECT_EQ(Text(d, CXYRatioDlg::kRatioXId), "1");
            Type(d, CXYRatioDlg::kRatioXId, c.x);
            Type(d, CXYRatioDlg::kRatioYId, c.y);
            d.OnOK();
            return IDCANCEL;
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL) << c.x << ":" << c.y;
        if (c.accepted) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(dialog.m_ratioX, StringToInt(c.x));
            EXPECT_EQ(dialog.m_ratioY, StringToInt(c.y));
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], restriction);
        }
    }
}

}  // namespace
