/*
 * Drives the folder tree through label edits, key presses, its context menu and deletion, and
 * compares the tree's selection and items with the folders on disk. Message boxes and menus are
 * answered by test hooks, which also record what was asked, so nothing waits for a user. Folders
 * are made before the tree selects them, and an edit must be open before a name is typed into it.
 * Deletion has a test of its own outside the fixture, since it needs its own environment.
 */
#include "lumidrafts/browser/dir_tree_ctrl.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/menu.h"

#include "browser_test_util.h"
#include "support/child_run.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class DirTreeWindowTest : public WindowFixture {
protected:
    // Fills the tree with two places and creates it under the fixture's window. Places are set
    // before InitTree. A failed ASSERT here leaves only this helper, not the test that called it.
    void Show(CDirTreeCtrl& tree, const std::string& photos) {
        tree.SetPlaces({{"Photos", photos}, {"File System", "/"}});
        ASSERT_TRUE(tree.Create(kVisible | TVS_HASBUTTONS | TVS_EDITLABELS, CRect(0, 0, 300, 400), &top, 2));
        tree.InitTree();
    }
    // Types the name into the label's edit box and ends the edit with it.
    static void Finish(CDirTreeCtrl& tree, const std::string& name) {
        ASSERT_NE(tree.GetEditControl(), nullptr);
        tree.GetEditControl()->SetWindowText(name);
        // FALSE ends the edit by taking the typed text; the tests pass TRUE where they cancel.
        tree.EndEditLabelNow(FALSE);
    }
};

// Follows one folder through creation and renaming. Each name is typed into the label's edit box,
// and the result is read from the disk, the selection and the recorded messages.
TEST_F(DirTreeWindowTest, NewAndRenamedFoldersTakeOnlyPlainNames) {
    TempFolder temp;
    fs::create_directories(temp / "2026");
    fs::create_directories(temp / "2026/other");
    CDirTreeCtrl tree;
    Show(tree, temp.path());
    ASSERT_NE(tree.SelectFolder(temp / "2026"), nullptr);
    // A refused name is said, not dropped without a word.
    std::vector<std::string> told;
    // The hook writes to this test's local list, so it is taken out again at the end of the test.
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        told.push_back(text);
        return IDOK;
    });
    auto badName = [](const std::string& name) {
        return "Not a folder name: \"" + name + "\". A name cannot be \".\" or \"..\" or hold \"/\".";
    };

    tree.NewFolder();
    Finish(tree, "trip");
    EXPECT_TRUE(FolderExists(temp / "2026/trip"));
    EXPECT_EQ(tree.GetSelectedPath(), temp / "2026/trip");

    // One name for each way to be refused: empty, a parent reference and a path with a separator.
    // After each, the selection is back on the parent folder, and only the last two give a
    // message.
    for (const char* bad : {"", "..", "a/b"}) {
        told.clear();
        tree.SelectFolder(temp / "2026");
        tree.NewFolder();
        Finish(tree, bad);
        EXPECT_EQ(tree.GetSelectedPath(), temp / "2026") << bad;
        // An empty name is an edit given up.
        EXPECT_EQ(told, *bad ? std::vector<std::string>{badName(bad)} : std::vector<std::string>{}) << bad;
    }
    told.clear();
    // The selection is still "2026" after the loop, so these are its children as the tree shows
    // them.
    std::vector<std::string> names;
    for (HTREEITEM c = tree.GetChildItem(tree.GetSelectedItem()); c != nullptr; c = tree.GetNextSiblingItem(c))
        names.push_back(tree.GetItemText(c));
    EXPECT_EQ(names, (std::vector<std::string>{"other", "trip"}));  // the refused ones left no item
    EXPECT_FALSE(fs::exists(temp / "a"));

    // Renaming follows the same name rule as creation. A refused name must leave the folder under
    // its old name, which the next edits start from.
    HTREEITEM trip = tree.SelectFolder(temp / "2026/trip");
    ASSERT_NE(trip, nullptr);
    ASSERT_NE(tree.EditLabel(trip), nullptr);
    told.clear();
    Finish(tree, "../escape");
    EXPECT_TRUE(FolderExists(temp / "2026/trip"));
    EXPECT_EQ(told, std::vector<std::string>{badName("../escape")});
    told.clear();
    ASSERT_NE(tree.EditLabel(tree.GetSelectedItem()), nullptr);
    // "other" was made beside "trip" at the start, so this name is well formed but taken, and the
    // message differs from the one for a bad name.
    Finish(tree, "other");
    EXPECT_TRUE(FolderExists(temp / "2026/trip"));
    EXPECT_EQ(told, std::vector<std::string>{"A file or folder named \"other\" exists already."});
    ASSERT_NE(tree.EditLabel(tree.GetSelectedItem()), nullptr);
    Finish(tree, "summer");
    EXPECT_FALSE(fs::exists(temp / "2026/trip"));
    EXPECT_TRUE(FolderExists(temp / "2026/summer"));
    EXPECT_EQ(tree.GetSelectedPath(), temp / "2026/summer");

    // A place, shown under its own name rather than its folder's, is never renamed.
    HTREEITEM photos = tree.GetChildItem(tree.GetRootItem());
    EXPECT_EQ(tree.EditLabel(photos), nullptr);
    EXPECT_EQ(tree.EditLabel(tree.GetRootItem()), nullptr);
    AfxSetMessageBoxTestHook(nullptr);
}

// A key press as the keyboard sends it, handed to the tree's own window.
void PressKey(CWnd& control, guint keyval) {
    GdkEvent* e = NewControlEvent(control, GDK_KEY_PRESS);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(e->any.window));
    // A bare event carries no device, so the seat's keyboard is set on it, as on a real key press.
    gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
    e->key.keyval = keyval;
    control.HandleGdkEvent(e);
    gdk_event_free(e);
}

TEST_F(DirTreeWindowTest, InsertDeleteAndF2ActOnTheSelectedFolder) {
    TempFolder temp;
    fs::create_directories(temp / "2026");
    CDirTreeCtrl tree;
    Show(tree, temp.path());
    Realise(tree);
    HTREEITEM year = tree.SelectFolder(temp / "2026");
    ASSERT_NE(year, nullptr);
    std::vector<std::string> asked;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        asked.push_back(text);
        // Every question is answered with no, so Delete can be pressed without losing the folder;
        // the size of the list tells whether the tree asked at all.
        return IDNO;
    });

    PressKey(tree, GDK_KEY_F2);
    ASSERT_NE(tree.GetEditControl(), nullptr);
    EXPECT_TRUE(tree.GetEditControl()->IsWindowVisible());
    EXPECT_EQ(tree.GetEditControl()->GetWindowText(), "2026");
    PressKey(tree, GDK_KEY_Delete);  // the label is being edited: the key is not a command
    EXPECT_TRUE(asked.empty());
    tree.EndEditLabelNow(TRUE);

    PressKey(tree, GDK_KEY_Insert);
    ASSERT_NE(tree.GetEditControl(), nullptr);
    EXPECT_EQ(tree.GetEditControl()->GetWindowText(), "");
    tree.EndEditLabelNow(TRUE);  // cancelled: no folder, no item
    EXPECT_EQ(tree.GetChildItem(year), nullptr);
    EXPECT_TRUE(fs::is_empty(temp / "2026"));

    PressKey(tree, GDK_KEY_Delete);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(FolderExists(temp / "2026"));
    // With keyboard commands off the key asks nothing, so the count stays at 1 from the press
    // before.
    tree.keyboardCommandsOn = false;
    PressKey(tree, GDK_KEY_Delete);
    EXPECT_EQ(asked.size(), 1u);
    AfxSetMessageBoxTestHook(nullptr);
}

// The hook stands in for the user's choice: it is handed the menu, notes its item count and
// returns the command to run.
TEST_F(DirTreeWindowTest, TheFolderMenuPostsTheKeyOfItsCommand) {
    TempFolder temp;
    fs::create_directories(temp / "2026");
    CDirTreeCtrl tree;
    Show(tree, temp.path());
    Realise(tree);
    tree.SelectFolder(temp / "2026");
    HTREEITEM photos = tree.GetChildItem(tree.GetRootItem());
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(photos, &label, TRUE));
    std::vector<UINT> counts;
    UINT answer = 3;  // rename
    AfxSetMenuTestHook([&](HMENU menu) {
        counts.push_back(CMenu::FromHandle(menu)->GetMenuItemCount());
        return answer;
    });
    // A right click on the "2026" label selects it, and rename starts its label edit.
    HTREEITEM year = tree.GetChildItem(photos);
    // The rectangle is taken again for "2026", and the clicks land 4 pixels inside its top left
    // corner.
    ASSERT_TRUE(tree.GetItemRect(year, &label, TRUE));
    Button(tree, GDK_BUTTON_PRESS, 3, label.left + 4, label.top + 4);
    Button(tree, GDK_BUTTON_RELEASE, 3, label.left + 4, label.top + 4);
    // The chosen command arrives as a posted key, so the edit box opens only once pending messages
    // have been handled.
    AfxPumpPending();
    // One entry of value 4: the menu was shown once and had four items.
    EXPECT_EQ(counts, std::vector<UINT>{4});
    EXPECT_EQ(tree.GetSelectedItem(), year);
    ASSERT_NE(tree.GetEditControl(), nullptr);
    EXPECT_TRUE(tree.GetEditControl()->IsWindowVisible());
    tree.EndEditLabelNow(TRUE);
    tree.contextMenuOn = false;
    Button(tree, GDK_BUTTON_PRESS, 3, label.left + 4, label.top + 4);
    Button(tree, GDK_BUTTON_RELEASE, 3, label.left + 4, label.top + 4);
    AfxPumpPending();
    // With the menu off the hook is not called again, so there is still one entry.
    EXPECT_EQ(counts.size(), 1u);
    AfxSetMenuTestHook(nullptr);
}

// The trash is found through the environment, which the desktop libraries read once: this test
// runs in a fresh process with a home of its own, set before anything of GLib starts.
TEST(DirTreeWindowDeleteTest, DeletingRefusesProtectedFoldersAndMovesOthersToTheTrash) {
    if (support::run_test_in_child()) return;
    TempFolder temp;
    const std::string home = temp.path();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
    AfxInitUiThread();
    // The test makes its own parent window, because it does not use the fixture and the
    // environment has to be set first.
    CWnd top;
    ASSERT_TRUE(top.Create("tavix.TestTop", "tree", WS_POPUP, CRect(20, 20, 420, 520), nullptr, 0));
    top.ShowWindow(SW_SHOW);
    fs::create_directories(home + "/data");
    fs::create_directories(home + "/pics/old/inner");
    fs::create_directories(home + "/pics/keep");

    // Refused in turn: the home folder, the root, a system folder, a place itself and a path that
    // does not exist. The folder below the place is allowed, so being inside a place does not
    // protect it.
    for (const std::string& path : {home, std::string("/"), std::string("/usr"), home + "/pics", home + "/missing"})
        EXPECT_FALSE(CanDeleteFolder(path, {{"Photos", home + "/pics"}})) << path;
    EXPECT_TRUE(CanDeleteFolder(home + "/pics/old", {{"Photos", home + "/pics"}}));

    CDirTreeCtrl tree;
    tree.SetPlaces({{"Photos", home + "/pics"}, {"File System", "/"}});
    ASSERT_TRUE(tree.Create(kVisible | TVS_HASBUTTONS, CRect(0, 0, 300, 400), &top, 2));
    tree.InitTree();
    std::vector<std::string> asked;
    // The hook reads this variable by reference, so changing it to IDYES later changes the reply
    // without a new hook.
    int answer = IDNO;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        asked.push_back(text);
        return answer;
    });
    ASSERT_NE(tree.SelectFolder(home + "/pics"), nullptr);
    EXPECT_FALSE(tree.DeleteSelectedFolder());  // a place: refused, and said why
    EXPECT_EQ(asked, std::vector<std::string>{"This folder cannot be deleted: \"Photos\". The folder list's places "
                                              "and the folders the system needs are kept."});
    asked.clear();
    EXPECT_TRUE(FolderExists(home + "/pics"));
    HTREEITEM old = tree.SelectFolder(home + "/pics/old");
    ASSERT_NE(old, nullptr);
    // Here the single message is the question itself, and answering no leaves the folder on disk.
    EXPECT_FALSE(tree.DeleteSelectedFolder());  // declined
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(FolderExists(home + "/pics/old"));
    answer = IDYES;
    EXPECT_TRUE(tree.DeleteSelectedFolder());
    EXPECT_FALSE(fs::exists(home + "/pics/old"));
    // The trash lies under the data folder set through XDG_DATA_HOME, and the folder arrives there
    // whole, with "inner" still in it.
    EXPECT_TRUE(FolderExists(home + "/data/Trash/files/old/inner"));
    // The deleted item was the selected one; the selection moves up to its parent, whose remaining
    // child is listed next.
    EXPECT_EQ(tree.GetSelectedPath(), home + "/pics");
    std::vector<std::string> names;
    for (HTREEITEM c = tree.GetChildItem(tree.GetSelectedItem()); c != nullptr; c = tree.GetNextSiblingItem(c))
        names.push_back(tree.GetItemText(c));
    EXPECT_EQ(names, std::vector<std::string>{"keep"});
    AfxSetMessageBoxTestHook(nullptr);
    tree.DestroyWindow();
    top.DestroyWindow();
}

}  // namespace
