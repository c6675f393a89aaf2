/*
 * Tests the frame chooser over a folder of three generated frames, with favourites and cache kept
 * in a temporary directory. Environment variables point the program there before the process-wide
 * frame list is created, so the order of the fixture's members and of the steps in SetUp matters.
 * Run installs a hook that acts on the open dialog and then ends it with a button. A choice made
 * in the combo box, in the favourites menu or by name goes to a listener, and Recorder keeps these
 * reports for comparison.
 */
#include "lumidrafts/dialogs/frame_select_dlg.h"

#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/dialogs/photo_frame_catalog.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/ui_thread.h"

#include "frame_folder_fixture.h"
#include "support/temp_dir.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets an environment variable for the test's life and puts the old value back.
class ScopedEnv {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive this object. The old
    // value is copied before setenv, which may invalidate what getenv returned.
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // An empty m_old means the variable was not set, which differs from set to an empty
        // string, so it is removed again.
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

struct Heard {
    CWnd* source;
    std::string event, argument;
};

class Recorder : public CActionListener {
public:
    std::vector<Heard> heard;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override {
        heard.push_back({source, event, argument});
    }
    // Also checks the event name of each report. A wrong one fails the test but the list is still
    // returned complete.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) {
            EXPECT_EQ(h.event, "frameChange");
            out.push_back(h.argument);
        }
        return out;
    }
};

// The frame list over a fixture frame folder, the favourites in the test's data folder; both
// process-wide objects are gone again afterwards.
class FrameSelectWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        // An instance left from earlier would still hold its own frames. It has to go, and the
        // folder has to be written, before GetInstance(true) builds the list.
        CCleanUp::DeleteAll();
        ASSERT_TRUE(WriteFrameFolder(temp / "frame"));
        list = CPhotoFrameList::GetInstance(true);
        ASSERT_NE(list, nullptr);
        // Three fixture frames plus the "no frame" entry. The order is 0 no frame, 1 gold (Frame
        // 2), 2 blue (Frame 10), 3 oak.
        ASSERT_EQ(list->GetCount(), 4);
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        AfxSetMenuTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        // TearDown runs before the members are destroyed, so the temporary folder and the
        // environment variables are still in place during this clean-up.
        CCleanUp::DeleteAll();
        CFrameFavorite::SetFrameCatalog(nullptr);
    }
    // Runs the dialog with the hook acting on it, then presses the button.
    INT_PTR Run(CFrameSelectDlg& dialog, std::function<void(CFrameSelectDlg&)> act, int button = IDOK) {
        AfxSetDialogTestHook([&](CDialog& d) {
            act(static_cast<CFrameSelectDlg&>(d));
            return button;
        });
        return dialog.DoModal();
    }
    // A user's pick in the combo box: the selection, then the notification the parent gets.
    static void Pick(CFrameSelectDlg& d, int index) {
        // SetCurSel sends no CBN_SELCHANGE, so without the message below the dialog would not
        // learn of the new choice.
        d.GetCombo().SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CFrameSelectDlg::kComboId, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(d.GetCombo().GetSafeHwnd()));
    }

    // Must be declared first: the variables below take their values from it, and they are put back
    // before the directory object is destroyed.
    support::temp_dir temp;
    ScopedEnv frames{kFrameFolderEnv, temp / "frame"};
    ScopedEnv data{kDataFolderEnv, temp.path()};
    ScopedEnv cache{"XDG_CACHE_HOME", temp / "cache"};
    // Not owned here; the pointer is no longer valid after DeleteAll in TearDown.
    CPhotoFrameList* list = nullptr;
};

TEST_F(FrameSelectWindowTest, OpensOnTheCurrentFrameWithItsFileName) {
    struct Case {
        const char* name;
        int current;  // -1: no frame object at all
        int selected;
        std::string fileName;
    } cases[] = {
        {"null", -1, 0, ""},
        {"no frame entry", 0, 0, ""},
        {"gold", 1, 1, "gold.lmi"},  // "Frame 2" sorts before "Frame 10"
        {"oak", 3, 3, "oak.lmi"},
    };
    for (const Case& c : cases) {
        CFrameSelectDlg dialog(c.current < 0 ? nullptr : list->GetFrame(c.current));
        Run(dialog, [&](CFrameSelectDlg& d) {
            // A failed ASSERT only leaves this lambda; the dialog still closes and the loop goes
            // on with the next case.
            ASSERT_EQ(d.GetCombo().GetCount(), 4) << c.name;
            EXPECT_EQ(d.GetCombo().GetCurSel(), c.selected) << c.name;
            EXPECT_EQ(d.GetFileNameText(), c.fileName) << c.name;
            std::string text;
            d.GetCombo().GetLBText(2, text);
            EXPECT_EQ(text, "Frame 10") << c.name;
            // Compares addresses: the combo box points at the list's own thumbnail, so the frame
            // list must outlive the dialog.
            EXPECT_EQ(d.GetCombo().GetItemImage(2), &list->GetFrame(2)->GetThumbnail()) << c.name;
            EXPECT_EQ(d.GetFavoritesButton().GetType(), 2);
            EXPECT_EQ(d.GetFavoritesButton().GetTextStyle(), FooButton::TEXT_BITMAP_ONLY);
            EXPECT_TRUE(d.GetFavoritesButton().IsToolTipActive());
            EXPECT_FALSE(d.GetFavoritesButton().GetToolTip().empty());
        });
        // Entry 0 has a frame object in the list, yet the dialog gives null for it, the same as
        // when it was opened without a frame.
        EXPECT_EQ(dialog.GetSelectedFrame(), c.current >= 1 ? list->GetFrame(c.current) : nullptr) << c.name;
    }
}

TEST_F(FrameSelectWindowTest, EveryChangeOfChoiceIsReported) {
    Recorder recorder;
    CFrameSelectDlg dialog(list->GetFrame(0));
    dialog.m_listener = &recorder;
    EXPECT_EQ(Run(dialog,
                  [&](CFrameSelectDlg& d) {
                      Pick(d, 2);
                      EXPECT_EQ(d.GetFileNameText(), "blue.lmi");
                      Pick(d, 3);
                      Pick(d, 0);  // back to the first choice
                      EXPECT_EQ(d.GetFileNameText(), "");
                      Pick(d, 1);
                      // Valid indexes run from 0 to 3. Neither call may change the choice or send
                      // a report, which is why only four reports are expected.
                      d.SelectFrameIndex(4);  // outside the list: nothing
                      d.SelectFrameIndex(-1);
                  }),
              IDOK);
    // The argument is the index in the frame list as text, not the file name.
    EXPECT_EQ(recorder.Arguments(), (std::vector<std::string>{"2", "3", "0", "1"}));
    for (const Heard& h : recorder.heard) EXPECT_EQ(h.source, &dialog);
    EXPECT_EQ(dialog.GetSelectedFrame(), list->GetFrame(1));

    // Cancel is not reported, and the choice made stays readable to the caller who restores.
    recorder.heard.clear();
    CFrameSelectDlg cancelled(list->GetFrame(3));
    cancelled.m_listener = &recorder;
    // The single report comes from the pick. Cancel adds none, so a caller that follows the
    // reports has to restore the old frame itself.
    EXPECT_EQ(Run(
                  cancelled, [&](CFrameSelectDlg& d) { Pick(d, 0); }, IDCANCEL),
              IDCANCEL);
    EXPECT_EQ(recorder.Arguments(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(cancelled.GetSelectedFrame(), nullptr);

    // Without a listener the dialog works the same.
    CFrameSelectDlg quiet(nullptr);
    Run(quiet, [&](CFrameSelectDlg& d) { Pick(d, 3); });
    EXPECT_EQ(quiet.GetSelectedFrame(), list->GetFrame(3));
}

TEST_F(FrameSelectWindowTest, FavouritesMenuChoosesAddsAndFallsBackToNoFrame) {
    // Has to be in place before the favourites are first read. No frame in the folder is called
    // gone.lmi.
    support::temp_dir::write(temp / "framefavorite.lst", "oak.lmi\ngone.lmi\nblue.lmi\n");
    Recorder recorder;
    CFrameSelectDlg dialog(list->GetFrame(1));
    dialog.m_listener = &recorder;
    std::vector<UINT> answers;
    // Each menu takes the first answer from the queue. It must not be empty at that point, so
    // answers is filled before every OnFavorites call.
    AfxSetMenuTestHook([&](HMENU) {
        UINT id = answers.front();
        answers.erase(answers.begin());
        return id;
    });
    // Answers any message box at once, so that the test does not wait for a user.
    AfxSetMessageBoxTestHook([](const std::string&, UINT) { return IDOK; });
    Run(dialog, [&](CFrameSelectDlg& d) {
        // With 2300 for no frame, the favourites count from 2301: oak is 2301 and blue 2302. Blue
        // is entry 2 of the combo box.
        answers = {2302};  // the second favourite: blue (gone.lmi was dropped on reading)
        d.OnFavorites();
        EXPECT_EQ(d.GetCombo().GetCurSel(), 2);
        answers = {2300};  // no frame
        d.OnFavorites();
        EXPECT_EQ(d.GetCombo().GetCurSel(), 0);
        answers = {0};  // dismissed: nothing changes
        d.OnFavorites();
        // Adding takes the frame chosen at that moment, so gold is picked first.
        Pick(d, 1);
        answers = {CFrameFavorite::kAddId};  // gold joins the favourites
        d.OnFavorites();
        // A favourite name that no frame has selects the "no frame" entry.
        d.ChooseFrameByName("gone.lmi");
        EXPECT_EQ(d.GetCombo().GetCurSel(), 0);
        EXPECT_EQ(d.GetFileNameText(), "");
    });
    // In order: blue from the menu, no frame from the menu, the pick of gold, and the unknown
    // name. Dismissing the menu and adding a favourite report nothing.
    EXPECT_EQ(recorder.Arguments(), (std::vector<std::string>{"2", "0", "1", "0"}));
    std::vector<std::string> names;
    CFrameFavorite::GetInstance(false)->GetFavorites(names);
    // The new favourite goes to the end, and the others keep the order of the file.
    EXPECT_EQ(names, (std::vector<std::string>{"oak.lmi", "blue.lmi", "gold.lmi"}));
    // Written at exit, the dropped name is gone from the file.
    ASSERT_TRUE(CFrameFavorite::GetInstance(false)->Save());
    EXPECT_EQ(support::temp_dir::read(temp / "framefavorite.lst"), "oak.lmi\nblue.lmi\ngold.lmi\n");
}

TEST_F(FrameSelectWindowTest, CatalogFollowsTheFrameList) {
    CPhotoFrameCatalog catalog;
    ASSERT_EQ(catalog.GetCount(), 4);
    // The "no frame" entry and an index past the end both give an empty name, so the name alone
    // does not tell them apart.
    EXPECT_EQ(catalog.GetName(0), "");
    EXPECT_EQ(catalog.GetName(2), "blue.lmi");
    EXPECT_EQ(catalog.GetTitleOf("oak.lmi"), "Oak");
    EXPECT_EQ(catalog.GetTitleOf("gone.lmi"), "");
    EXPECT_EQ(catalog.FindFrame("gold.lmi"), 1);
    EXPECT_EQ(catalog.GetName(4), "");
    ASSERT_NE(catalog.GetThumbnail(3), nullptr);
    EXPECT_EQ(catalog.GetThumbnail(3)->GetWidth(), CPhotoFrameList::kThumbSize);
    // An index outside the list gives null, so callers must check before using the bitmap.
    EXPECT_EQ(catalog.GetThumbnail(9), nullptr);
}

}  // namespace
