/*
 * Tests the list of favourite frames: its file, the command ids and menu made from it, and the
 * dialog that edits it. A table-driven catalog supplies the frames, and a temporary data folder
 * holds framefavorite.lst. The favourites live in a singleton that reads this file when it is
 * created, so a test writes the file before it first asks for the instance. Message boxes and
 * dialogs are answered by hooks; a dialog hook does its checks while the dialog is open and
 * returns the button that closes it. The window tests need a display and are skipped without one.
 */
#include "lumidrafts/browser/frame_favorite.h"

#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/controls/list_ctrl_util.h"
#include "lumidrafts/platform/dialog.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <cstdlib>

namespace {

// Frames as a table: entry 0 is the "no frame" entry; each frame has a thumbnail of its own
// colour so that the preview shows which one it is.
class TableCatalog : public CFrameCatalog {
public:
    struct Frame {
        std::string name, title;
        Gdiplus::ARGB colour;
    };
    // The "no frame" entry goes in front of the given frames, so the first of them has index 1.
    // Thumbnails are made after that insertion, which gives both vectors the same indexes.
    explicit TableCatalog(std::vector<Frame> frames) : m_frames(std::move(frames)) {
        m_frames.insert(m_frames.begin(), Frame{"", "", 0xFFC4C4C4});
        for (const Frame& f : m_frames) {
            m_thumbs.emplace_back();
            m_thumbs.back().CreateAndFill(40, 40, f.colour);
        }
    }
    ~TableCatalog() = default;
    int GetCount() override { return int(m_frames.size()); }
    std::string GetName(int i) override { return m_frames[size_t(i)].name; }
    std::string GetTitle(int i) override { return m_frames[size_t(i)].title; }
    // An unknown name gives 0, the index of the "no frame" entry, just as the empty name does.
    int FindFrame(const std::string& name) override {
        for (size_t i = 0; i < m_frames.size(); ++i)
            if (m_frames[i].name == name) return int(i);
        return 0;
    }
    const BitmapEx* GetThumbnail(int i) override { return &m_thumbs[size_t(i)]; }
    // Remove("") erases the "no frame" entry, since FindFrame gives 0 for it. Any other name has
    // to be in the table, or that same entry would go instead.
    void Remove(const std::string& name) { m_frames.erase(m_frames.begin() + FindFrame(name)); }

private:
    std::vector<Frame> m_frames;
    std::vector<BitmapEx> m_thumbs;
};

// 304 characters in all, to show that a long line comes through load, save and the dialog in one
// piece.
const std::string kLongName = std::string(300, 'w') + ".lmi";

class FrameFavoritesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is copied into a string at once, because the setenv below may invalidate
        // the pointer that getenv returned. The flag tells a variable that was unset from one that
        // was set but empty.
        if (const char* old = std::getenv(kDataFolderEnv)) previous = old, hadPrevious = true;
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        // Instances left by an earlier test go after the folder is switched, so the next
        // GetInstance(true) starts from this test's folder.
        CCleanUp::DeleteAll();
        CFrameFavorite::SetFrameCatalog(&catalog);
    }
    void TearDown() override {
        CCleanUp::DeleteAll();
        // The catalog is a member of the fixture and the pointer to it is static, so it has to be
        // cleared before the fixture is destroyed. The hooks below are global too and hold
        // references to locals of the finished test.
        CFrameFavorite::SetFrameCatalog(nullptr);
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        if (hadPrevious) setenv(kDataFolderEnv, previous.c_str(), 1);
        else unsetenv(kDataFolderEnv);
    }
    // The first call in a test may be the one that creates the instance and so loads the file;
    // later calls return the list as it is in memory.
    std::vector<std::string> Favorites() {
        std::vector<std::string> list;
        CFrameFavorite::GetInstance(true)->GetFavorites(list);
        return list;
    }
    TempFolder data;
    // These frames take indexes 1 to 5, the order in which the dialog lists them. The one without
    // a title is dropped when the file is loaded, but the dialog still offers it under its file
    // name.
    TableCatalog catalog{{{"gold.lmi", "Gold", 0xFFD0A020},
                          {"oak.lmi", "Oak", 0xFF806040},
                          {"silver.lmi", "Silver", 0xFFC0C0C8},
                          {"untitled.lmi", "", 0xFF000000},
                          {kLongName, "Wide", 0xFF2040A0}}};
    std::string previous;
    bool hadPrevious = false;
};

struct MenuRow {
    UINT id;
    UINT flags;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR as the menu holds them
};

// Reads the menu back by position. A separator is given id 0, whatever the menu reports for it,
// and the mask drops all other state bits so that rows can be compared exactly.
std::vector<MenuRow> Rows(CMenu& menu) {
    std::vector<MenuRow> rows;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
        UINT flags = menu.GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED | MF_SEPARATOR);
        rows.push_back({(flags & MF_SEPARATOR) ? 0u : menu.GetMenuItemID(int(i)), flags});
    }
    return rows;
}

// The comparison and the printer below sit in the namespace of MenuRow so that the vector
// comparison and the test library find them by argument lookup.
bool operator==(const MenuRow& a, const MenuRow& b) { return a.id == b.id && a.flags == b.flags; }
std::ostream& operator<<(std::ostream& os, const MenuRow& r) { return os << "{" << r.id << "," << r.flags << "}"; }

// Of the eight lines, four survive. Spaces, tabs and the carriage return around a name are
// trimmed; the blank line, the unknown "retired.lmi", the untitled frame and the word "empty" are
// dropped. The second oak.lmi stays although it is a duplicate and has no line end.
TEST_F(FrameFavoritesTest, LoadKeepsWholeLinesOfKnownTitledFramesOnly) {
    WriteText(data / "framefavorite.lst",
              "  oak.lmi \r\n\nretired.lmi\n" + kLongName + "\nuntitled.lmi\nempty\n\tgold.lmi\t\noak.lmi");
    EXPECT_EQ(Favorites(), (std::vector<std::string>{"oak.lmi", kLongName, "gold.lmi", "oak.lmi"}));
    // The dropped names are gone from the next save.
    ASSERT_TRUE(CFrameFavorite::GetInstance(false)->Save());
    // Saving writes one trimmed name per line and ends the last one with a newline too.
    EXPECT_EQ(support::temp_dir::read(data / "framefavorite.lst"), "oak.lmi\n" + kLongName + "\ngold.lmi\noak.lmi\n");

    // A missing file keeps the list; a file that cannot be written is reported.
    std::filesystem::remove(data / "framefavorite.lst");
    // Load reports the missing file by returning false, and the four names read earlier are still
    // there.
    EXPECT_FALSE(CFrameFavorite::GetInstance(false)->Load());
    EXPECT_EQ(CFrameFavorite::GetInstance(false)->GetCount(), 4);
    EXPECT_FALSE(CFrameFavorite::GetInstance(false)->SaveTo(data / "no/such/folder/framefavorite.lst"));

    // Without a catalog, or without a list behind it, nothing can be checked, so nothing is
    // dropped (and nothing is lost at the next save).
    WriteText(data / "framefavorite.lst", "retired.lmi\n");
    TableCatalog absent{{}};
    // The constructor puts in the "no frame" entry even for an empty table, so it has to be taken
    // out to get a catalog whose count is 0.
    absent.Remove("");
    for (CFrameCatalog* unchecked : std::initializer_list<CFrameCatalog*>{nullptr, &absent}) {
        CFrameFavorite::SetFrameCatalog(unchecked);
        EXPECT_TRUE(CFrameFavorite::GetInstance(false)->Load());
        EXPECT_EQ(Favorites(), (std::vector<std::string>{"retired.lmi"}));
        // With nothing to check against, the name is also returned for its command id rather than
        // treated as a frame that went away.
        EXPECT_EQ(CFrameFavorite::GetInstance(false)->GetFrameName(2301), "retired.lmi");
    }
}

// Id 2300 stands for "empty", and favourite i has id 2301 + i. With three favourites, 2303 is
// index 2, gold.lmi, while 2304 is one past the end and gives an empty name, as do ids below 2300.
TEST_F(FrameFavoritesTest, FrameNamesOfCommands) {
    CFrameFavorite* favorites = CFrameFavorite::GetInstance(true);
    EXPECT_EQ(favorites->GetFrameName(2300), "empty");
    EXPECT_EQ(favorites->GetFrameName(2301), "");  // no favourites
    favorites->SetFavorites({"silver.lmi", "oak.lmi", "gold.lmi"});
    struct Case {
        int id;
        std::string name;
    } cases[] = {{2299, ""}, {0, ""}, {2301, "silver.lmi"}, {2303, "gold.lmi"}, {2304, ""}};
    for (const Case& c : cases) EXPECT_EQ(favorites->GetFrameName(c.id), c.name) << c.id;

    // A favourite whose frame went away is offered for removal: No keeps it, Yes removes it.
    catalog.Remove("oak.lmi");
    std::string asked;
    // The hook captures this by reference, so changing it later changes the reply without
    // installing another hook.
    int answer = IDNO;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT type) {
        asked = text;
        // Only the Yes/No bits are compared, which leaves room for icon or default-button bits in
        // the type.
        EXPECT_EQ(type & MB_YESNO, UINT(MB_YESNO));
        return answer;
    });
    EXPECT_EQ(favorites->GetFrameName(2302), "");
    // The question names the frame after a blank line.
    EXPECT_NE(asked.find("\n\noak.lmi"), std::string::npos) << asked;
    EXPECT_EQ(favorites->GetCount(), 3);
    answer = IDYES;
    // A menu command takes the same path as GetFrameName: the question is asked, Yes removes the
    // entry, and the result is empty because there is no frame to apply.
    EXPECT_EQ(favorites->OnMenuCommand(2302, nullptr, ""), "");
    EXPECT_EQ(Favorites(), (std::vector<std::string>{"silver.lmi", "gold.lmi"}));
}

TEST_F(FrameFavoritesTest, MenuStates) {
    CFrameFavorite* favorites = CFrameFavorite::GetInstance(true);
    {
        CPopupMenu menu;
        favorites->BuildMenu(menu, "gold.lmi");
        // With no favourites the menu ends after 2300, without a second separator. Id 1 is enabled
        // because gold.lmi is not yet a favourite.
        EXPECT_EQ(Rows(menu.GetRoot()), (std::vector<MenuRow>{{1, 0}, {2, 0}, {0, MF_SEPARATOR}, {2300, 0}}));
    }
    favorites->SetFavorites({"oak.lmi", "gold.lmi"});
    // The expected flags of the four rows that vary with the current frame. Id 1 is greyed when
    // there is nothing to add: no frame, "empty", or a frame that is already in the list.
    struct Case {
        std::string current;
        UINT add, empty, oak, gold;
    } cases[] = {
        {"empty", MF_GRAYED, MF_CHECKED, 0, 0},
        {"", MF_GRAYED, 0, 0, 0},
        {"gold.lmi", MF_GRAYED, 0, 0, MF_CHECKED},
        {"Gold.lmi", 0, 0, 0, 0},  // names compare exactly
        {"silver.lmi", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CPopupMenu menu;
        favorites->BuildMenu(menu, c.current);
        EXPECT_EQ(Rows(menu.GetRoot()), (std::vector<MenuRow>{{1, c.add},
                                                              {2, 0},
                                                              {0, MF_SEPARATOR},
                                                              {2300, c.empty},
                                                              {0, MF_SEPARATOR},
                                                              {2301, c.oak},
                                                              {2302, c.gold}}))
            << c.current;
    }

    std::string told;
    AfxSetMessageBoxTestHook([&](const std::string& text, UINT) {
        told = text;
        return IDOK;
    });
    // Id 1 appends the current frame, tells the user so and returns an empty name, since adding
    // does not choose a frame.
    EXPECT_EQ(favorites->OnMenuCommand(1, nullptr, "silver.lmi"), "");
    EXPECT_FALSE(told.empty());
    EXPECT_EQ(Favorites(), (std::vector<std::string>{"oak.lmi", "gold.lmi", "silver.lmi"}));
    // The new favourite is third, index 2, so its id is 2301 + 2 = 2303.
    EXPECT_EQ(favorites->OnMenuCommand(2303, nullptr, ""), "silver.lmi");
}

// The base set-up runs before the display check, because TearDown also runs for a skipped test and
// restores what the base has saved. The UI thread is initialised only when there is a display.
class FrameFavoritesWindowTest : public FrameFavoritesTest {
protected:
    void SetUp() override {
        FrameFavoritesTest::SetUp();
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
    }
};

std::vector<std::string> RowTexts(CListCtrl& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < ListCtrlGetItemCount(list); ++i) texts.push_back(ListCtrlGetItemText(list, i, 0));
    return texts;
}

// Clears the old selection first, so the given rows are the whole selection and an empty vector
// selects nothing. The state changes also make the dialog update its buttons and preview.
void Select(CListCtrl& list, std::vector<int> rows) {
    ListCtrlDeselectAll(list);
    for (int row : rows) list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

TEST_F(FrameFavoritesWindowTest, DialogAddsDeletesMovesAndAppliesOnlyOnOk) {
    using Dlg = CFrameFavoriteDlg;
    // The function pointer takes lambdas without captures, so each one works on the dialog alone.
    // The expected names are those of the favourites after the dialog has closed.
    struct Case {
        const char* name;
        void (*act)(Dlg&);
        int button;
        std::vector<std::string> expected;
    } cases[] = {
        {"add two",
         [](Dlg& d) {
             // Oak is missing here because it is already a favourite, and the "no frame" entry is
             // not offered.
             EXPECT_EQ(RowTexts(d.GetAllList()), (std::vector<std::string>{"Gold", "Silver", "untitled.lmi", "Wide"}));
             EXPECT_FALSE(Enabled(d, Dlg::kAddId));
             Select(d.GetAllList(), {0, 3});
             EXPECT_TRUE(Enabled(d, Dlg::kAddId));
             d.AddSelected();
             EXPECT_EQ(RowTexts(d.GetAllList()), (std::vector<std::string>{"Silver", "untitled.lmi"}));
             EXPECT_EQ(RowTexts(d.GetFavoriteList()), (std::vector<std::string>{"Oak", "Gold", "Wide"}));
             // The added rows have left this list, so nothing is selected and the button is
             // disabled again.
             EXPECT_FALSE(Enabled(d, Dlg::kAddId));
         },
         IDOK,
         {"oak.lmi", "gold.lmi", kLongName}},
        {"only favourite cannot move",
         [](Dlg& d) {
             Select(d.GetFavoriteList(), {0});
             EXPECT_FALSE(Enabled(d, Dlg::kUpId));
             EXPECT_FALSE(Enabled(d, Dlg::kDownId));
             EXPECT_TRUE(Enabled(d, Dlg::kDeleteId));
         },
         IDOK,
         {"oak.lmi"}},
        {"delete puts back in frame-list order",
         [](Dlg& d) {
             Select(d.GetAllList(), {3});  // Wide, the last frame
             d.AddSelected();
             Select(d.GetFavoriteList(), {0});  // Oak, between Gold and Silver
             d.DeleteSelected();
             EXPECT_EQ(RowTexts(d.GetAllList()), (std::vector<std::string>{"Gold", "Oak", "Silver", "untitled.lmi"}));
             // GetOtherNames runs parallel to the rows, so the file name has to return to the same
             // index as its title.
             EXPECT_EQ(d.GetOtherNames()[1], "oak.lmi");
             EXPECT_EQ(RowTexts(d.GetFavoriteList()), (std::vector<std::string>{"Wide"}));
         },
         IDOK,
         {kLongName}},
        {"move names with rows",
         [](Dlg& d) {
             Select(d.GetAllList(), {0, 1});
             d.AddSelected();  // Oak, Gold, Silver
             // Row 2 is Silver. Moving it up gives Oak, Silver, Gold; moving Oak down from row 0
             // then gives Silver, Oak, Gold. The expected file names show that they moved along
             // with the titles.
             Select(d.GetFavoriteList(), {2});
             d.MoveUp();
             EXPECT_EQ(RowTexts(d.GetFavoriteList()), (std::vector<std::string>{"Oak", "Silver", "Gold"}));
             Select(d.GetFavoriteList(), {0});
             d.MoveDown();
             EXPECT_EQ(RowTexts(d.GetFavoriteList()), (std::vector<std::string>{"Silver", "Oak", "Gold"}));
         },
         IDOK,
         {"silver.lmi", "oak.lmi", "gold.lmi"}},
        {"cancel",
         [](Dlg& d) {
             Select(d.GetAllList(), {0});
             // The row moves inside the dialog, but Cancel leaves the stored favourites at
             // oak.lmi.
             d.AddSelected();
         },
         IDCANCEL,
         {"oak.lmi"}},
    };
    for (const Case& c : cases) {
        // Every case starts from Oak alone, whatever the case before it stored.
        CFrameFavorite::GetInstance(true)->SetFavorites({"oak.lmi"});
        AfxSetDialogTestHook([&](CDialog& dialog) {
            c.act(static_cast<Dlg&>(dialog));
            return c.button;
        });
        Dlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.button) << c.name;
        EXPECT_EQ(Favorites(), c.expected) << c.name;
    }
}

TEST_F(FrameFavoritesWindowTest, PreviewShowsFirstSelectedFrame) {
    CFrameFavorite::GetInstance(true)->SetFavorites({"oak.lmi"});
    AfxSetDialogTestHook([&](CDialog& dialog) {
        auto& d = static_cast<CFrameFavoriteDlg&>(dialog);
        EXPECT_FALSE(d.GetPreview().GetImage().IsValid());
        // With Oak a favourite, the rows are Gold, Silver, untitled.lmi and Wide, so 1 and 2
        // select Silver and the black untitled frame.
        Select(d.GetAllList(), {1, 2});  // Silver first
        d.ShowPreviewOf(d.GetAllList(), d.GetOtherNames());
        EXPECT_TRUE(d.GetPreview().GetImage().IsValid());
        // Thumbnails are 40 by 40 in one solid colour, so the middle pixel is enough to tell which
        // frame is shown.
        EXPECT_EQ(d.GetPreview().GetImage().GetPixelArgb(20, 20), 0xFFC0C0C8u);
        Select(d.GetFavoriteList(), {0});
        d.ShowPreviewOf(d.GetFavoriteList(), d.GetFavoriteNames());
        EXPECT_EQ(d.GetPreview().GetImage().GetPixelArgb(20, 20), 0xFF806040u);
        // An empty selection clears the preview instead of leaving the last frame in it.
        Select(d.GetFavoriteList(), {});
        d.ShowPreviewOf(d.GetFavoriteList(), d.GetFavoriteNames());
        EXPECT_FALSE(d.GetPreview().GetImage().IsValid());
        // A deleted favourite leaves no stale preview behind.
        Select(d.GetFavoriteList(), {0});
        EXPECT_TRUE(d.GetPreview().GetImage().IsValid());
        d.DeleteSelected();
        EXPECT_FALSE(d.GetPreview().GetImage().IsValid());
        return IDCANCEL;
    });
    CFrameFavoriteDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
