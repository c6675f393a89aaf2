/*
 * Runs the options dialog modally and checks how its check boxes, the stored settings and the
 * actions sent to the home page depend on each other. The hook given to AfxSetDialogTestHook plays
 * the user: it clicks inside the running dialog and returns the id to end it with, and the checks
 * after DoModal look at what was stored and sent. Settings are shared state behind
 * COptions::GetInstance, so a dialog sees what an earlier one in the same test stored. The fixture
 * must install the page lookup first, as the fake home page is reached through it.
 */
#include "lumidrafts/app/options_dlg.h"

#include "lumidrafts/app/page_lookup.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Initialised before main, so the variable is already in the environment when the first SetUp
// touches the toolkit.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// The home page as the options dialog sees it: a page window that listens to actions.
class FakeHomePage : public CWnd, public CActionListener {
public:
    struct Action {
        CWnd* source;
        std::string event;
        std::string argument;
    };
    std::vector<Action> actions;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override {
        actions.push_back({source, event, argument});
    }
};

// Index i here and index i in kSettings mean the same option; a box added or moved in one table
// must be moved in the other, or the comparisons pair the wrong values.
constexpr int kBoxIds[COptionsDlg::kBoxCount] = {COptionsDlg::kViewerDoubleClickId, COptionsDlg::kMultiResizeId,
                                                 COptionsDlg::kFileOpenDialogId, COptionsDlg::kThumbnailCacheId,
                                                 COptionsDlg::kCircularMenuId};

bool COptionsFields::*const kSettings[COptionsDlg::kBoxCount] = {
    &COptionsFields::viewerFullScreenOn, &COptionsFields::resizeMultiOn, &COptionsFields::photoAddMsDefaultOn,
    &COptionsFields::thumbCacheOn, &COptionsFields::introCircularMenuOn};

CButton& Box(CDialog& d, int id) {
    auto* button = dynamic_cast<CButton*>(d.GetDlgItem(id));
    EXPECT_NE(button, nullptr) << id;
    return *button;
}

// Reads in kSettings order, so the result can be compared as a whole with Boxes(), which reads in
// kBoxIds order.
std::vector<bool> Settings() {
    COptions* o = COptions::GetInstance(true);
    std::vector<bool> values;
    for (auto setting : kSettings) values.push_back(o->*setting);
    return values;
}

std::vector<bool> Boxes(CDialog& d) {
    std::vector<bool> values;
    for (int id : kBoxIds) values.push_back(Box(d, id).GetCheck() == BST_CHECKED);
    return values;
}

class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but gtest still calls TearDown, which then undoes
        // things that were never installed.
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();  // the dialog's texts go through it
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);  // the association dialog's registry store
        // The lambda reads pageName at each lookup and not now, so a test can still rename the
        // page after SetUp. It holds this, which is why TearDown has to take it out again.
        SetPageWindowLookup([this](const std::string& name) -> CWnd* { return name == pageName ? &home : nullptr; });
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference, and those are gone by now.
        AfxSetDialogTestHook(nullptr);
        SetPageWindowLookup(nullptr);
        SetWindowSystem(nullptr);
        // Done while the folder variables are still set, so that whatever the clean-up may write
        // stays in the temporary folder.
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
        unsetenv("XDG_CONFIG_HOME");
    }
    support::temp_dir dir;
    FakeHomePage home;
    std::string pageName = "intro";
};

TEST_F(OptionsDialogTest, OnlyACircularMenuChangeSendsOneRefreshToTheHomePage) {
    for (int changed = 0; changed < COptionsDlg::kBoxCount; ++changed) {
        SCOPED_TRACE(kBoxIds[changed]);
        home.actions.clear();
        // The rounds build on each other: each OK stores one inverted setting and nothing resets
        // it, so the expectation starts from the current settings and not from the defaults.
        std::vector<bool> expected = Settings();
        expected[changed] = !expected[changed];
        COptionsDlg dialog;
        AfxSetDialogTestHook([&](CDialog& d) {
            // Only EXPECT works in these hooks: ASSERT returns without a value, and the lambda has
            // to return the dialog's result.
            EXPECT_EQ(d.GetTemplateId(), 348u);
            EXPECT_EQ(Boxes(d), Settings()) << "the boxes start from the settings";
            Box(d, kBoxIds[changed]).Click();
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(Settings(), expected);
        if (kBoxIds[changed] == COptionsDlg::kCircularMenuId) {
            // Fatal on purpose, because the lines below index the first action.
            ASSERT_EQ(home.actions.size(), 1u);
            EXPECT_EQ(home.actions[0].source, &dialog);
            EXPECT_EQ(home.actions[0].event, "omenurefresh");
            EXPECT_EQ(home.actions[0].argument, "");
        } else {
            EXPECT_TRUE(home.actions.empty());
        }
    }
}

TEST_F(OptionsDialogTest, SwitchingTheCircularMenuTwiceSendsNothing) {
    COptionsDlg dialog;
    const std::vector<bool> before = Settings();
    AfxSetDialogTestHook([&](CDialog& d) {
        Box(d, COptionsDlg::kCircularMenuId).Click();
        // The second click brings the box back to its starting state, so OK finds no difference
        // from the stored value. This shows that the refresh depends on the final state and not on
        // the clicks.
        Box(d, COptionsDlg::kCircularMenuId).Click();
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Settings(), before);
    EXPECT_TRUE(home.actions.empty());
}

TEST_F(OptionsDialogTest, DefaultSetsOnlyTheBoxesUntilOk) {
    COptions* o = COptions::GetInstance(true);
    // Inverting alone would not guarantee a difference from the defaults, so the next two lines
    // pin resizeMultiOn to true and introCircularMenuOn to false, the opposites of entries 1 and 4
    // in the defaults below.
    for (auto setting : kSettings) o->*setting = !(o->*setting);
    o->resizeMultiOn = true;
    o->introCircularMenuOn = false;
    const std::vector<bool> changed = Settings();
    const std::vector<bool> defaults = {true, false, true, true, true};

    // Cancel has to come first: it stores nothing, so the OK round still starts from the changed
    // values. The other way round, OK would store the defaults and the second round's check
    // against the changed values would fail.
    for (int press : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(press);
        home.actions.clear();
        COptionsDlg dialog;
        AfxSetDialogTestHook([&](CDialog& d) {
            Box(d, COptionsDlg::kDefaultId).Click();
            EXPECT_EQ(Boxes(d), defaults);
            EXPECT_EQ(Settings(), changed) << "nothing stored before OK";
            return press;
        });
        EXPECT_EQ(dialog.DoModal(), press);
        EXPECT_EQ(Settings(), press == IDOK ? defaults : changed);
        EXPECT_EQ(home.actions.size(), press == IDOK ? 1u : 0u);  // the circular menu went on
    }
}

TEST_F(OptionsDialogTest, WithoutAHomePageOkStoresAndSendsNothing) {
    // With this name the lookup answers null for "intro", so the dialog finds no page to tell.
    pageName = "viewer";
    const bool before = COptions::GetInstance(true)->introCircularMenuOn;
    COptionsDlg dialog;
    AfxSetDialogTestHook([&](CDialog& d) {
        Box(d, COptionsDlg::kCircularMenuId).Click();
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(COptions::GetInstance(false)->introCircularMenuOn, !before);
    EXPECT_TRUE(home.actions.empty());

    // Nor when no main window installed a lookup.
    SetPageWindowLookup(nullptr);
    EXPECT_EQ(FindPageWindow("intro"), nullptr);
    // This dialog starts from the inverted value stored by the first, so one click leads back to
    // the value the test began with.
    COptionsDlg again;
    AfxSetDialogTestHook([&](CDialog& d) {
        Box(d, COptionsDlg::kCircularMenuId).Click();
        return IDOK;
    });
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(COptions::GetInstance(false)->introCircularMenuOn, before);
}

TEST_F(OptionsDialogTest, TheAssociationButtonDiscardsTheChangedBoxes) {
    const std::vector<bool> before = Settings();
    COptionsDlg dialog;
    AfxSetDialogTestHook([&](CDialog& d) {
        // The same hook also runs for the association dialog that the button opens, and the
        // template id tells the two apart. Cancelling at once lets the click in the outer call
        // return.
        if (d.GetTemplateId() != COptionsDlg::IDD) return IDCANCEL;  // the association dialog
        for (int id : kBoxIds) Box(d, id).Click();
        Box(d, COptionsDlg::kAssociationId).Click();
        return IDOK;  // too late: the dialog has ended
    });
    // The button has already ended the dialog with cancel, so the IDOK returned by the hook does
    // not count and the five clicked boxes are dropped.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Settings(), before);
    EXPECT_TRUE(home.actions.empty());
}

TEST_F(OptionsDialogTest, TheTextsComeFromTheLanguageTableAndHelpIsAFlatButton) {
    COptionsDlg dialog;
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* help = dynamic_cast<FooButton*>(d.GetDlgItem(COptionsDlg::kHelpId));
        EXPECT_NE(help, nullptr);
        // A failed EXPECT does not stop the hook, so the null case must be kept away from the
        // calls below.
        if (help) {
            EXPECT_EQ(help->GetType(), 2);
            EXPECT_EQ(help->GetTextStyle(), 0);
            EXPECT_TRUE(help->IsToolTipActive());
            EXPECT_EQ(help->GetToolTip(), "Help");
        }
        EXPECT_EQ(d.GetWindowText(), "Options");
        EXPECT_EQ(d.GetDlgItem(COptionsDlg::kCircularMenuId)->GetWindowText(), "Circular menu");
        EXPECT_EQ(d.GetDlgItem(COptionsDlg::kDefaultId)->GetWindowText(), "Default");
        EXPECT_EQ(d.GetDlgItem(COptionsDlg::kAssociationId)->GetWindowText(), "Association");
        EXPECT_EQ(d.GetDlgItem(IDOK)->GetWindowText(), "OK");
        EXPECT_EQ(d.GetDlgItem(IDCANCEL)->GetWindowText(), "Cancel");
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
