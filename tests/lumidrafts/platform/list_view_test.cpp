/*
 * Checks the list view control: its rows and cells, selection and focus, pointer and key input,
 * scrolling and images. The parent passes notifications through DescribeChange and keeps the
 * resulting lines in a log, which the tests compare with the expected sequence. Changes made by
 * code can be compared straight after the call. Clicks and keys travel through the event loop, so
 * those tests first wait for the list to be shown and then for the log to grow. The log keeps
 * growing until cleared, so a test that sets up states first clears it before the step it checks.
 */
#include "notify_test_util.h"

#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Initialised before main, and so before a test can start GTK, which looks at the variable at that
// moment.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// A dash stands for neither state, so "2 ->SF" in a log reads as item 2 going from "-" to "SF",
// and "1 SF>-" as item 1 losing both.
std::string States(UINT s) {
    std::string t;
    if (s & LVIS_SELECTED) t += "S";
    if (s & LVIS_FOCUSED) t += "F";
    return t.empty() ? "-" : t;
}

// "item old>new" for each LVN_ITEMCHANGED.
std::string DescribeChange(NMHDR* header) {
    // A notification of another kind still leaves a line, so an unexpected one breaks the
    // comparison of logs. The cast below is valid only once the code is known.
    if (header->code != LVN_ITEMCHANGED) return "other";
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    EXPECT_EQ(LVIF_STATE, change->uChanged);
    return std::to_string(change->iItem) + " " + States(change->uOldState) + ">" + States(change->uNewState);
}

using Log = std::vector<std::string>;

// Fixtures named as window tests: they show windows and take the pointer and keys.
class ListViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.Make(CRect(40, 30, 440, 330)));
        parent.describe = DescribeChange;
    }
    void TearDown() override {
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
    }
    // Needs an empty list, as each insertion has to return its own index. The result of
    // SetItemText is not checked: the callers make only column 0, and setting a cell of a column
    // that does not exist returns FALSE.
    void Fill(CListCtrl& list, int rows) {
        for (int i = 0; i < rows; ++i) {
            std::string name = "row " + std::to_string(i);
            ASSERT_EQ(i, list.InsertItem(i, name.c_str()));
            list.SetItemText(i, 1, ("value " + std::to_string(i)).c_str());
        }
    }
    // Gives a point 4 pixels inside the label's left edge and halfway down the row, in the list's
    // own coordinates, for the pointer to aim at.
    CPoint RowPoint(CListCtrl& list, int item) {
        CRect r;
        EXPECT_TRUE(list.GetItemRect(item, &r, LVIR_LABEL));
        return CPoint(r.left + 4, (r.top + r.bottom) / 2);
    }
    // Use it only where the click changes something: the wait ends when the log grows, so a click
    // on a row that is already selected and focused would fail here.
    void Click(CListCtrl& list, CPoint point) {
        size_t before = parent.log.size();
        EXPECT_TRUE(MoveTo(list, point));
        Button(list, 1, true);
        Button(list, 1, false);
        // A click on a row changes at least one item's state.
        EXPECT_TRUE(PumpUntil([&] { return parent.log.size() > before; }));
        // The wait stops at the first new line; running what is still queued lets the rest of the
        // click finish before the next step.
        AfxPumpPending();
    }
    NotifyParent parent;
};

TEST_F(ListViewWindowTest, AReportKeepsItsRowsAndCellsByColumn) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_VISIBLE, CRect(10, 10, 310, 210),
                            &parent, 1596));
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(0, list.InsertColumn(0, "Tag", LVCFMT_LEFT, 110));
    // The second column takes what the first leaves of the client width, so the two fill the list
    // exactly.
    EXPECT_EQ(1, list.InsertColumn(1, "Value", LVCFMT_LEFT, client.Width() - 110));
    EXPECT_EQ(client.Width() - 110, list.GetColumnWidth(1));
    EXPECT_EQ(0, list.InsertItem(0, "b"));
    // Inserting at 0 again pushes "b" down to row 1.
    EXPECT_EQ(0, list.InsertItem(0, "a"));
    EXPECT_EQ(2, list.InsertItem(99, "c"));  // beyond the end: appended
    EXPECT_TRUE(list.SetItemText(2, 1, "third"));
    // Three rows end at index 2 and two columns at index 1, so row 3 here and column 2 below are
    // the first that do not exist.
    EXPECT_FALSE(list.SetItemText(3, 1, "none"));
    EXPECT_FALSE(list.SetItemText(0, 2, "no such column"));
    Log texts;
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(list.GetItemText(i, 0) + "|" + list.GetItemText(i, 1));
    EXPECT_EQ((Log{"a|", "b|", "c|third"}), texts);
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_FALSE(list.DeleteItem(5));
    // With row 1 deleted, "c" moves up from 2 to 1.
    EXPECT_EQ("c", list.GetItemText(1, 0));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(0, list.GetItemCount());
    // Rows are told of nothing but state changes.
    EXPECT_TRUE(parent.log.empty());
}

TEST_F(ListViewWindowTest, StatesSetFromCodeAreToldItemByItemWithTheirOldAndNewStates) {
    struct Case {
        const char* name;
        DWORD style;
        std::vector<int> selectFirst;  // selected and focused in turn before the change
        int item;
        // Only bits in mask are touched: those also in state are set, the others cleared.
        UINT state, mask;
        Log told;
        // The search begins after item 1, so item 1 itself is not found even when selected, and -1
        // means no later row is.
        int nextSelectedAfter1;
        UINT selectedCount;
    };
    // Take the second case: row 1 starts selected and focused, and row 3 is given the focus alone.
    // Only one row can hold the focus, so row 1 reports SF>S before row 3 reports ->F. Row 1 stays
    // selected, which makes the count 1, but nothing after it is, which makes the search -1. In
    // the case with item -1 the change is applied to every row, yet only row 2 had the selection
    // to lose, so there is one line.
    const Case cases[] = {
        {"select and focus in one call",
         LVS_REPORT,
         {},
         2,
         LVIS_SELECTED | LVIS_FOCUSED,
         LVIS_SELECTED | LVIS_FOCUSED,
         {"2 ->SF"},
         2,
         1},
        {"the focus moves off the focused item first",
         LVS_REPORT,
         {1},
         3,
         LVIS_FOCUSED,
         LVIS_FOCUSED,
         {"1 SF>S", "3 ->F"},
         -1,
         1},
        {"several rows stay selected",
         LVS_REPORT,
         {1},
         3,
         LVIS_SELECTED | LVIS_FOCUSED,
         LVIS_SELECTED | LVIS_FOCUSED,
         {"1 SF>S", "3 ->SF"},
         3,
         2},
        {"a single selection moves",
         LVS_REPORT | LVS_SINGLESEL,
         {1},
         3,
         LVIS_SELECTED | LVIS_FOCUSED,
         LVIS_SELECTED | LVIS_FOCUSED,
         {"1 SF>-", "3 ->SF"},
         3,
         1},
        {"selecting but not focusing keeps the focus",
         LVS_REPORT,
         {0},
         4,
         LVIS_SELECTED,
         LVIS_SELECTED | LVIS_FOCUSED,
         {"4 ->S"},
         4,
         2},
        {"every item, the focus left alone", LVS_LIST, {2}, -1, 0, LVIS_SELECTED, {"2 SF>F"}, -1, 0},
        {"a state it has already tells nothing", LVS_REPORT, {2}, 2, LVIS_SELECTED, LVIS_SELECTED, {}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case keeps states from carrying over.
        CListCtrl list;
        ASSERT_TRUE(list.Create(c.style | WS_VISIBLE, CRect(10, 10, 310, 210), &parent, 7));
        list.InsertColumn(0, "name", LVCFMT_LEFT, 200);
        Fill(list, 5);
        for (int i : c.selectFirst) list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Drops the lines logged while the starting states were set, leaving only those of the
        // change under test.
        parent.log.clear();
        EXPECT_TRUE(list.SetItemState(c.item, c.state, c.mask));
        EXPECT_EQ(c.told, parent.log);
        EXPECT_EQ(c.nextSelectedAfter1, list.GetNextItem(1, LVNI_SELECTED));
        EXPECT_EQ(c.selectedCount, list.GetSelectedCount());
    }
}

TEST_F(ListViewWindowTest, TheNextItemWithAStateIsSearchedAfterTheStart) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(10, 10, 310, 210), &parent, 7));
    list.InsertColumn(0, "name", LVCFMT_LEFT, 200);
    Fill(list, 6);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(5, LVIS_FOCUSED, LVIS_FOCUSED);
    // Moves the focus from 5 to 4. Row 2 stays selected because the list allows several
    // selections, so 2 and 4 are selected and 4 has the focus for the searches below.
    list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The start is excluded, and -1 begins at the first row. Combined flags must all hold: row 2
    // is selected but not focused, so the search goes on to 4. LVNI_ALL sets no condition, so 3
    // gives 4, while 9 lies past the last row and gives -1.
    const struct {
        int start, flags, found;
    } cases[] = {{-1, LVNI_SELECTED, 2},
                 {2, LVNI_SELECTED, 4},
                 {4, LVNI_SELECTED, -1},
                 {-1, LVNI_FOCUSED, 4},
                 {-1, LVNI_SELECTED | LVNI_FOCUSED, 4},
                 {-1, LVNI_ALL, 0},
                 {3, LVNI_ALL, 4},
                 {9, LVNI_ALL, -1}};
    for (const auto& c : cases) EXPECT_EQ(c.found, list.GetNextItem(c.start, c.flags)) << c.start << " " << c.flags;
    // The focus went from 5 to 4 in the last call.
    EXPECT_EQ(0u, list.GetItemState(5, LVIS_FOCUSED));
    EXPECT_EQ(2u, list.GetSelectedCount());
}

TEST_F(ListViewWindowTest, ClicksAndArrowKeysSelectAndFocusAsTheCodeDoes) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_VISIBLE, CRect(10, 10, 310, 210),
                            &parent, 1283));
    list.InsertColumn(0, "name", LVCFMT_LEFT, 200);
    Fill(list, 8);
    // Pointer and key events need a window that is on the screen.
    ASSERT_TRUE(WaitShown(list));
    Click(list, RowPoint(list, 2));
    Click(list, RowPoint(list, 4));
    // With a single selection the second click makes two lines, the old row losing its states
    // before the new one gains them.
    EXPECT_EQ((Log{"2 ->SF", "2 SF>-", "4 ->SF"}), parent.log);
    EXPECT_EQ(&list, CWnd::GetFocus());
    parent.log.clear();
    Tap(list, GDK_KEY_Down);
    // Each key should log two lines. Waiting for both before the next key keeps the steps apart,
    // so Home starts from row 5.
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 2; }));
    Tap(list, GDK_KEY_Home);
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 4; }));
    EXPECT_EQ((Log{"4 SF>-", "5 ->SF", "5 SF>-", "0 ->SF"}), parent.log);
    EXPECT_EQ(0, list.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED));
}

TEST_F(ListViewWindowTest, ControlClickAddsToASelectionOfSeveral) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(10, 10, 310, 210), &parent, 1596));
    list.InsertColumn(0, "path", LVCFMT_LEFT, 200);
    Fill(list, 5);
    ASSERT_TRUE(WaitShown(list));
    Click(list, RowPoint(list, 1));
    // Control has to stay down for the whole click; a plain click would replace the selection.
    Key(list, GDK_KEY_Control_L, true);
    Click(list, RowPoint(list, 3));
    Key(list, GDK_KEY_Control_L, false);
    AfxPumpPending();
    // Row 1 gives up only the focus, from SF to S, so both rows count as selected.
    EXPECT_EQ((Log{"1 ->SF", "1 SF>S", "3 ->SF"}), parent.log);
    EXPECT_EQ(2u, list.GetSelectedCount());
}

TEST_F(ListViewWindowTest, EnsureVisibleScrollsARowWhollyIntoView) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(10, 10, 210, 110), &parent, 3));
    list.InsertColumn(0, "name", LVCFMT_LEFT, 150);
    Fill(list, 40);
    CRect client, row;
    list.GetClientRect(&client);
    int header = 0;
    ASSERT_TRUE(list.GetItemRect(0, &row, LVIR_BOUNDS));
    // Before any scrolling, row 0 starts right below the column header, so its top is the upper
    // limit for a row that is wholly visible.
    header = row.top;
    EXPECT_EQ(0, list.GetTopIndex());
    // The order makes the list scroll down, reach its last row, come back up and end at the first,
    // so both directions are covered.
    for (int item : {30, 39, 5, 0}) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(list.EnsureVisible(item, FALSE));
        ASSERT_TRUE(list.GetItemRect(item, &row, LVIR_BOUNDS));
        EXPECT_GE(row.top, header);
        EXPECT_LE(row.bottom, client.bottom);
    }
    EXPECT_FALSE(list.EnsureVisible(40, FALSE));
    // A row partly shown is left where it is when that is enough.
    list.EnsureVisible(10, FALSE);
    int top = list.GetTopIndex();
    list.GetItemRect(top, &row, LVIR_BOUNDS);
    // TRUE accepts a row that is only partly visible, so asking for the top row must not scroll.
    EXPECT_TRUE(list.EnsureVisible(top, TRUE));
    EXPECT_EQ(top, list.GetTopIndex());
}

// A 28 x 28 picture of one colour, as the glyph list puts them.
void Swatch(CBitmap& bitmap, COLORREF colour) {
    // Four bytes a pixel in the order blue, green, red; the fourth stays at the zero the vector
    // starts with.
    std::vector<uint8_t> bits(28 * 28 * 4);
    for (size_t i = 0; i < bits.size(); i += 4) {
        bits[i] = GetBValue(colour);
        bits[i + 1] = GetGValue(colour);
        bits[i + 2] = GetRValue(colour);
    }
    ASSERT_TRUE(bitmap.CreateBitmap(28, 28, 1, 32, bits.data()));
}

TEST_F(ListViewWindowTest, AnIconViewShowsItsImagesAndStaysInItsRectangle) {
    CImageList images;
    ASSERT_TRUE(images.Create(28, 28, ILC_COLOR24, 0, 1));
    EXPECT_EQ(0, images.GetImageCount());
    // The list was created with no images, and Replace works only on places that exist, so three
    // are made first: 0 to 2 succeed and 3 is refused.
    ASSERT_TRUE(images.SetImageCount(3));
    const COLORREF colours[] = {RGB(200, 30, 30), RGB(30, 160, 30), RGB(30, 30, 200)};
    for (int i = 0; i < 3; ++i) {
        CBitmap bitmap;
        Swatch(bitmap, colours[i]);
        EXPECT_TRUE(images.Replace(i, &bitmap, nullptr));
    }
    CBitmap spare;
    Swatch(spare, 0);
    EXPECT_FALSE(images.Replace(3, &spare, nullptr));
    EXPECT_EQ(&images, CImageList::FromHandle(images.GetSafeHandle()));

    const CRect place(20, 20, 220, 140);
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_VISIBLE, place, &parent, 1285));
    // The call returns the image list it replaces, and there was none.
    EXPECT_EQ(nullptr, list.SetImageList(&images, LVSIL_NORMAL));
    // Far more items than the rectangle holds: the rest scroll, nothing draws outside.
    for (int i = 0; i < 30; ++i) list.InsertItem(i, "Glyphs", i % 3);
    // Row 1 is selected so that item 2, whose pixel is sampled below, shows its picture without a
    // selection.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(WaitShown(list));
    CRect icon;
    ASSERT_TRUE(list.GetItemRect(2, &icon, LVIR_ICON));
    GdkPixbuf* screen = nullptr;
    // The icon's rectangle is relative to the list, so the list's place in the parent is added to
    // reach the parent's picture. The 14 is half the image's 28 rows.
    CPoint centre(place.left + (icon.left + icon.right) / 2, place.top + icon.top + 2 + 14);
    // The first paint may still be on its way.
    ASSERT_TRUE(PumpUntil([&] {
        // Each try releases the picture of the one before, so only the last survives; it is used
        // below and released at the end.
        if (screen != nullptr) g_object_unref(screen);
        screen = ScreenOf(parent);
        return PixelAt(screen, centre.x, centre.y) == colours[2];
    }));
    CRect drawn = DrawnBox(screen, RGB(255, 0, 255));
    // Equality catches both errors: a larger box means items spilled out of the list, a smaller
    // one that part of it was not painted.
    EXPECT_EQ(place, drawn);
    g_object_unref(screen);
}

TEST_F(ListViewWindowTest, ARowHeightFollowsTheSmallImagesOfTheReport) {
    CImageList small;
    // The list gets no pictures at all; its image height of 30 is what the rows have to follow.
    ASSERT_TRUE(small.Create(16, 30, ILC_COLOR32 | ILC_MASK, 2, 2));
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(10, 10, 310, 210), &parent, 3));
    list.InsertColumn(0, "name", LVCFMT_LEFT, 150);
    Fill(list, 2);
    // The rows are already there, so the new height has to reach existing rows too.
    list.SetImageList(&small, LVSIL_SMALL);
    CRect first, second;
    list.GetItemRect(0, &first, LVIR_BOUNDS);
    list.GetItemRect(1, &second, LVIR_BOUNDS);
    EXPECT_GE(first.Height(), 30);
    EXPECT_EQ(first.bottom, second.top);
    EXPECT_EQ(1, list.HitTest(CPoint(20, (second.top + second.bottom) / 2)));
    // A point 200 pixels below the last row lies on no item.
    EXPECT_EQ(-1, list.HitTest(CPoint(20, second.bottom + 200)));
}

}  // namespace
