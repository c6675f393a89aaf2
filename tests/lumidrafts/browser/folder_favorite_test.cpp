/*
 * Tests the list of favourite folders from its text file through the menu to the dialog that edits
 * it. CFolderFavorite is a singleton that loads from the data folder on first use, so the fixture
 * points the environment at a temporary folder and deletes the singletons before a test touches
 * it. The menu tests compare item ids and states and then pass ids back as commands. The dialog
 * tests act inside a hook during DoModal and read the outcome from the singleton.
 */
#include "lumidrafts/browser/folder_favorite.h"

#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/controls/list_ctrl_util.h"
#include "lumidrafts/platform/dialog.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <cstdlib>

namespace {

// The data folder inside the test's temporary folder; the singleton is gone again afterwards.
class FavoritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string at once, because setenv may make the pointer from
        // getenv invalid.
        if (const char* old = std::getenv(kDataFolderEnv)) previous = old, hadPrevious = true;
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        // An instance left by an earlier test would keep its old list; without it the next
        // GetInstance(true) loads from the new folder.
        CCleanUp::DeleteAll();
    }
    void TearDown() override {
        // The singletons go first, while the variable still names the test's folder and that
        // folder still exists.
        CCleanUp::DeleteAll();
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        if (hadPrevious) setenv(kDataFolderEnv, previous.c_str(), 1);
        else unsetenv(kDataFolderEnv);
    }
    TempFolder data;
    std::string previous;
    // Tells a variable that was unset from one set to an empty text, so TearDown can restore
    // either.
    bool hadPrevious = false;
};

// One menu line in comparable form. Separators and submenus have no command of their own and are
// recorded with id 0.
struct MenuRow {
    UINT id;
    UINT flags;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP as the menu holds them
};

std::vector<MenuRow> Rows(CMenu& menu) {
    std::vector<MenuRow> rows;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        // Keeps only the four states the tests compare; other bits in the result would make equal
        // rows differ.
        UINT flags = menu.GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
        rows.push_back({(flags & (MF_SEPARATOR | MF_POPUP)) ? 0u : menu.GetMenuItemID(int(i)), flags});
    }
    return rows;
}

// EXPECT_EQ on vectors of rows needs this comparison, and the output operator below makes a
// failure readable.
bool operator==(const MenuRow& a, const MenuRow& b) { return a.id == b.id && a.flags == b.flags; }
std::ostream& operator<<(std::ostream& os, const MenuRow& r) { return os << "{" << r.id << "," << r.flags << "}"; }

TEST(FavoriteLines, WholeLinesTrimmedAndEmptyOnesSkipped) {
    const std::string longPath = "/" + std::string(299, 'p');
    // Trimming covers blanks, tabs and carriage returns at both ends of a line, while blanks
    // inside a path stay. In the first case the second line is empty and yields no entry.
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"  /Photos \t\r\n\n", {"/Photos"}},
        {longPath + "\n", {longPath}},           // no cut at any length
        {"/a\r\n/b\r\n/a", {"/a", "/b", "/a"}},  // duplicates stay, no final line feed needed
        {" \t \n\r\n", {}},
        {"", {}},
        {"/with inner  blanks/x \n", {"/with inner  blanks/x"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFavoriteLines(c.text), c.expected) << c.text;
}

TEST_F(FavoritesTest, LoadedOnFirstUseAndSavedWhole) {
    // The file has to be there before GetInstance(true), which loads it on first use.
    WriteText(data / "favorite.lst", "  /photos/2026  \n\n/photos/trips\r\n");
    CFolderFavorite* favorites = CFolderFavorite::GetInstance(true);
    ASSERT_NE(favorites, nullptr);
    EXPECT_EQ(CFolderFavorite::GetInstance(false), favorites);
    // The old entry shows that GetFavorites replaces the content of the vector and does not append
    // to it.
    std::vector<std::string> list{"stale"};
    favorites->GetFavorites(list);
    EXPECT_EQ(list, (std::vector<std::string>{"/photos/2026", "/photos/trips"}));

    favorites->Add("/photos/new");
    ASSERT_TRUE(favorites->Save());
    // The file is rewritten from the list, so the blanks, the empty line and the carriage return
    // of the original are gone and each path ends in one line feed.
    EXPECT_EQ(support::temp_dir::read(data / "favorite.lst"), "/photos/2026\n/photos/trips\n/photos/new\n");

    // A missing file leaves the list as it was.
    std::filesystem::remove(data / "favorite.lst");
    EXPECT_FALSE(favorites->Load());
    favorites->GetFavorites(list);
    EXPECT_EQ(list.size(), 3u);
    // A file that cannot be written is reported.
    EXPECT_FALSE(favorites->SaveTo(data / "no/such/folder/favorite.lst"));

    CCleanUp::DeleteAll();
    // With false the call only looks up an instance; null shows that DeleteAll really removed it.
    EXPECT_EQ(CFolderFavorite::GetInstance(false), nullptr);
    favorites = CFolderFavorite::GetInstance(true);  // no file now: empty
    favorites->GetFavorites(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(FavoritesTest, MenuStatesAndChoices) {
    CFolderFavorite* favorites = CFolderFavorite::GetInstance(true);
    favorites->SetFavorites({"/photos/a", "/photos/B"});
    favorites->AddTabFolder("viewer", "/v1");
    favorites->AddTabFolder("editor", "/e");
    // The title exists already, so only its folder changes. "viewer" stays first and therefore
    // answers to id 1000 below, now with "/v2".
    favorites->AddTabFolder("viewer", "/v2");  // keeps its place, takes the new folder
    EXPECT_EQ(favorites->GetTabTitles(), (std::vector<std::string>{"viewer", "editor"}));

    const UINT kSep = MF_SEPARATOR, kPopup = MF_POPUP;
    // Item 1 adds the current folder and is greyed when that folder is empty or already listed.
    // Favourites take ids from 3 on, in list order, and the one equal to the current folder is
    // checked.
    struct Case {
        std::string current;
        std::vector<MenuRow> rows;
    } cases[] = {
        {"/photos/a", {{1, MF_GRAYED}, {2, 0}, {0, kSep}, {3, MF_CHECKED}, {4, 0}, {0, kSep}, {0, kPopup}}},
        {"", {{1, MF_GRAYED}, {2, 0}, {0, kSep}, {3, 0}, {4, 0}, {0, kSep}, {0, kPopup}}},
        // Differing only in case is another folder.
        {"/photos/b", {{1, 0}, {2, 0}, {0, kSep}, {3, 0}, {4, 0}, {0, kSep}, {0, kPopup}}},
    };
    for (const Case& c : cases) {
        CPopupMenu menu;
        favorites->BuildMenu(menu, c.current);
        EXPECT_EQ(Rows(menu.GetRoot()), c.rows) << c.current;
    }
    // Id 4 is 3 plus index 1, the second favourite. Tab folders count from 1000 in the same way,
    // and ids past the end of either group give an empty path.
    EXPECT_EQ(favorites->OnMenuCommand(4, nullptr, ""), "/photos/B");
    EXPECT_EQ(favorites->OnMenuCommand(1000, nullptr, ""), "/v2");
    EXPECT_EQ(favorites->OnMenuCommand(1001, nullptr, ""), "/e");
    EXPECT_EQ(favorites->OnMenuCommand(1002, nullptr, ""), "");
    EXPECT_EQ(favorites->OnMenuCommand(5, nullptr, ""), "");
    EXPECT_EQ(favorites->OnMenuCommand(0, nullptr, ""), "");

    std::string told;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        told = text;
        return IDOK;
    });
    // Adding gives no folder to change to, so the result is empty; the user gets a message and the
    // path goes to the end of the list.
    EXPECT_EQ(favorites->OnMenuCommand(1, nullptr, "/photos/c"), "");
    EXPECT_FALSE(told.empty());
    std::vector<std::string> list;
    favorites->GetFavorites(list);
    EXPECT_EQ(list.back(), "/photos/c");
}

TEST_F(FavoritesTest, MenuWithoutFavorites) {
    CFolderFavorite* favorites = CFolderFavorite::GetInstance(true);
    favorites->AddTabFolder("viewer", "/v");
    CPopupMenu menu;
    favorites->BuildMenu(menu, "/x");
    // Without favourites item 2 is greyed, and their group disappears together with its separator,
    // so two separators never meet.
    EXPECT_EQ(Rows(menu.GetRoot()), (std::vector<MenuRow>{{1, 0}, {2, MF_GRAYED}, {0, MF_SEPARATOR}, {0, MF_POPUP}}));
}

class FavoritesWindowTest : public FavoritesTest {
protected:
    void SetUp() override {
        FavoritesTest::SetUp();
        // The skip leaves SetUp here, so the UI thread is not started without a display. The test
        // body is not run, but TearDown still restores the environment.
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
    }
};

TEST_F(FavoritesWindowTest, DialogMovesDeletesAndAppliesOnlyOnOk) {
    CFolderFavorite* favorites = CFolderFavorite::GetInstance(true);
    const std::vector<std::string> start = {"/a", "/b", "/c", "/d"};
    // One run of the dialog: rows to select, the action, the answer to the clear question, the
    // closing button and the list expected afterwards. The action is a plain function pointer, so
    // its lambdas cannot capture anything.
    struct Case {
        const char* name;
        std::vector<int> select;
        void (*act)(CFolderFavoriteDlg&);
        int answerToClear;
        int button;
        std::vector<std::string> expected;
    } cases[] = {
        {"up", {2, 3}, [](CFolderFavoriteDlg& d) { d.MoveUp(); }, IDNO, IDOK, {"/a", "/c", "/d", "/b"}},
        {"down", {0}, [](CFolderFavoriteDlg& d) { d.MoveDown(); }, IDNO, IDOK, {"/b", "/a", "/c", "/d"}},
        {"delete", {1, 3}, [](CFolderFavoriteDlg& d) { d.DeleteSelected(); }, IDNO, IDOK, {"/a", "/c"}},
        {"cancelled", {1}, [](CFolderFavoriteDlg& d) { d.DeleteSelected(); }, IDNO, IDCANCEL, start},
        {"clear refused", {}, [](CFolderFavoriteDlg& d) { d.DeleteAll(); }, IDCANCEL, IDOK, start},
        {"clear", {}, [](CFolderFavoriteDlg& d) { d.DeleteAll(); }, IDYES, IDOK, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from the same four folders, since an accepted dialog changes the shared
        // list.
        favorites->SetFavorites(start);
        AfxSetMessageBoxTestHook([&](const std::string&, UINT) { return c.answerToClear; });
        AfxSetDialogTestHook([&](CDialog& dialog) {
            auto& d = static_cast<CFolderFavoriteDlg&>(dialog);
            EXPECT_EQ(ListCtrlGetItemCount(d.GetList()), 4) << c.name;
            EXPECT_FALSE(d.GetDlgItem(CFolderFavoriteDlg::kDeleteId)->IsWindowEnabled()) << c.name;
            EXPECT_TRUE(d.GetDlgItem(CFolderFavoriteDlg::kDeleteAllId)->IsWindowEnabled()) << c.name;
            for (int row : c.select) d.GetList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            if (!c.select.empty()) {
                EXPECT_TRUE(d.GetDlgItem(CFolderFavoriteDlg::kDeleteId)->IsWindowEnabled()) << c.name;
                // Up needs a free row above the first selected one and Down a row below the last,
                // so select must be in ascending order. For {2, 3} Up is enabled, and Down is not
                // because 3 + 1 is 4. Moving up then carries "/c" and "/d" together past "/b".
                EXPECT_EQ(d.GetDlgItem(CFolderFavoriteDlg::kUpId)->IsWindowEnabled(), c.select.front() >= 1) << c.name;
                EXPECT_EQ(d.GetDlgItem(CFolderFavoriteDlg::kDownId)->IsWindowEnabled(), c.select.back() + 1 < 4)
                    << c.name;
            }
            c.act(d);
            return c.button;
        });
        CFolderFavoriteDlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.button) << c.name;
        std::vector<std::string> list;
        // Read from the singleton after the dialog has closed: a deletion followed by Cancel must
        // leave the starting list there.
        favorites->GetFavorites(list);
        EXPECT_EQ(list, c.expected) << c.name;
    }
}

}  // namespace
