/*
 * Checks helper functions for list controls and the matching functions for plain string lists. The
 * window tests fill a two-column report list with numbered rows, select some of them, call one
 * helper and compare the texts, the selection and the return value. The string tests do the same
 * on lists of letters, and one test runs both kinds on the same indices to show that they stay in
 * step. A move is all or nothing: if one index cannot move, none does.
 */
#include "lumidrafts/controls/list_ctrl_util.h"

#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/list_view.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ListCtrlUtilWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(list.Create(kVisible | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 90), &top, 1700));
        list.InsertColumn(0, "name", LVCFMT_LEFT, 150);
        list.InsertColumn(1, "value", LVCFMT_LEFT, 100);
    }
    // Row i gets "ri" and "vi", so a text shows where its row started. Appending must return i,
    // which holds only when the list is empty before.
    void Fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            ASSERT_EQ(ListCtrlAppendItem(list, "r" + std::to_string(i)), i);
            ListCtrlSetItemText(list, i, 1, "v" + std::to_string(i));
        }
    }
    // Replaces the selection: rows selected earlier would otherwise join the new ones.
    void Select(std::initializer_list<int> rows) {
        ListCtrlDeselectAll(list);
        for (int r : rows) ListCtrlSelectItem(list, r);
    }
    std::vector<std::string> Column(int column) {
        std::vector<std::string> texts;
        for (int i = 0; i < ListCtrlGetItemCount(list); ++i) texts.push_back(ListCtrlGetItemText(list, i, column));
        return texts;
    }
    IndexList Selected() {
        // If the helper appended instead of replacing, the 99 would show up in the result.
        IndexList s{99};  // emptied first
        ListCtrlGetSelected(list, s);
        return s;
    }
    CListCtrl list;
};

}  // namespace

TEST_F(ListCtrlUtilWindowTest, MovesUpAndDownKeepSelectionAndOnlyColumnZero) {
    Fill(6);
    Select({2, 3});
    ASSERT_TRUE(ListCtrlMoveSelectedUp(list));
    // The row above the selected pair, r1, ends up below it, and the selection follows the moved
    // rows from 2 and 3 to 1 and 2.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"r0", "r2", "r3", "r1", "r4", "r5"}));
    EXPECT_EQ(Selected(), (IndexList{1, 2}));
    EXPECT_EQ(ListCtrlGetItemText(list, 1, 1), "") << "other columns do not move with the row";
    EXPECT_EQ(ListCtrlGetItemText(list, 3, 1), "v1") << "the row moved aside keeps its columns";

    // Row 0 selected: no move at all, whatever else is selected.
    Select({0, 4});
    EXPECT_FALSE(ListCtrlMoveSelectedUp(list));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"r0", "r2", "r3", "r1", "r4", "r5"}));

    // Rows 3 and 4 are now r1 and r4; r5 passes above them. They end on the last row, so the same
    // call again is refused.
    Select({3, 4});
    ASSERT_TRUE(ListCtrlMoveSelectedDown(list));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"r0", "r2", "r3", "r5", "r1", "r4"}));
    EXPECT_EQ(Selected(), (IndexList{4, 5}));
    EXPECT_FALSE(ListCtrlMoveSelectedDown(list)) << "the last row is selected";

    // With nothing selected, a move reports false instead of an empty success.
    ListCtrlDeselectAll(list);
    EXPECT_FALSE(ListCtrlMoveSelectedUp(list));
    EXPECT_FALSE(ListCtrlMoveSelectedDown(list));
    EXPECT_EQ(ListCtrlGetSelectedCount(list), 0);
}

TEST_F(ListCtrlUtilWindowTest, SelectionQueriesAndDeletion) {
    Fill(6);
    EXPECT_EQ(ListCtrlSelectAll(list), -1);
    EXPECT_EQ(ListCtrlGetSelectedCount(list), 6);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1) << "selecting clears the focus";
    EXPECT_EQ(ListCtrlDeselectAll(list), -1);
    EXPECT_EQ(ListCtrlGetNextSelected(list, -1), -1);

    // A focused row that is not selected does not count.
    list.SetItemState(5, LVIS_FOCUSED, LVIS_FOCUSED | LVIS_SELECTED);
    ListCtrlSelectItem(list, 2);
    EXPECT_EQ(ListCtrlGetFocusedOrFirstSelected(list), 2);
    // Once row 5 is also selected, its focus puts it before row 2, although row 2 comes first in
    // the list.
    list.SetItemState(5, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    EXPECT_EQ(ListCtrlGetFocusedOrFirstSelected(list), 5);
    EXPECT_EQ(ListCtrlGetNextSelected(list, 2), 5);

    Select({1, 3, 4});
    // Rows below a deleted one shift up, so the remaining texts show that 1, 3 and 4 were taken as
    // positions before the deletion.
    EXPECT_EQ(ListCtrlDeleteSelected(list), 3);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"r0", "r2", "r5"}));
    EXPECT_EQ(ListCtrlGetFocusedOrFirstSelected(list), -1);

    EXPECT_EQ(ListCtrlInsertItem(list, 1, "new"), 1);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"r0", "new", "r2", "r5"}));
    // Row -1 stands for the last row, here index 3.
    ListCtrlSetItemText(list, -1, 1, "last");
    EXPECT_EQ(ListCtrlGetItemText(list, 3, 1), "last");
    ListCtrlDeleteItem(list, 0);
    EXPECT_EQ(ListCtrlGetItemCount(list), 3);
    ListCtrlDeleteAll(list);
    EXPECT_EQ(ListCtrlGetItemCount(list), 0);
    ListCtrlSetItemText(list, -1, 0, "nowhere");  // no last row: nothing happens
    EXPECT_EQ(ListCtrlGetItemCount(list), 0);
    EXPECT_EQ(ListCtrlDeleteSelected(list), 0);
}

TEST_F(ListCtrlUtilWindowTest, RowsAndTextsMoveInStep) {
    Fill(5);
    StringList texts{"t0", "t1", "t2", "t3", "t4"};
    Select({1, 2, 4});
    // Taken before any move, because a successful move shifts the selection and the string list
    // needs the old indices.
    IndexList picked = Selected();
    // Row 4 is the last of five, so both kinds refuse, and the list must be unchanged for the move
    // up that follows.
    EXPECT_FALSE(ListCtrlMoveSelectedDown(list));
    EXPECT_FALSE(MoveStringsDown(texts, picked));
    ASSERT_TRUE(ListCtrlMoveSelectedUp(list));
    ASSERT_TRUE(MoveStringsUp(texts, picked));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"r1", "r2", "r0", "r4", "r3"}));
    EXPECT_EQ(texts, (StringList{"t1", "t2", "t0", "t4", "t3"}));
}

TEST_F(ListCtrlUtilWindowTest, ComboSetCurSelSelectsByIndex) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(kVisible | CBS_DROPDOWNLIST, CRect(0, 100, 200, 130), &top, 1701));
    combo.AddString("a");
    combo.AddString("b");
    ComboSetCurSel(combo, 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
}

// The order of the steps matters when neighbours move. Up with {1, 2} takes b first, giving b a c
// d, then c, giving b c a d. Down has to begin with the highest index: c first gives a b d c, then
// b gives a d b c; beginning with b would end in a c d b.
TEST(StringListMoves, Table) {
    struct Case {
        const char* name;
        bool up;
        IndexList indices;
        bool moved;
        StringList after;
    } cases[] = {
        {"up one", true, {2}, true, {"a", "c", "b", "d"}},
        {"up two in order", true, {1, 2}, true, {"b", "c", "a", "d"}},
        {"up from the top", true, {0, 2}, false, {"a", "b", "c", "d"}},
        {"up nothing", true, {}, false, {"a", "b", "c", "d"}},
        {"up beyond the list", true, {2, 9}, false, {"a", "b", "c", "d"}},
        {"down two", false, {1, 2}, true, {"a", "d", "b", "c"}},
        {"down at the end", false, {3}, false, {"a", "b", "c", "d"}},
        {"down negative", false, {-1, 1}, false, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        StringList texts{"a", "b", "c", "d"};
        EXPECT_EQ(c.up ? MoveStringsUp(texts, c.indices) : MoveStringsDown(texts, c.indices), c.moved) << c.name;
        EXPECT_EQ(texts, c.after) << c.name;
    }
}

TEST(StringListMoves, EraseCollectAndAppend) {
    StringList texts{"a", "b", "c", "d", "e"};
    StringList picked{"old"};
    // The result is the number of indices passed, 4, although 7 lies outside the list and three
    // strings are collected. They come in the order of the indices, and the old content is
    // dropped.
    EXPECT_EQ(CollectStringsAt(texts, {4, 0, 2, 7}, picked), 4);
    EXPECT_EQ(picked, (StringList{"e", "a", "c"}));
    // Again the count includes the index outside the list. Both valid indices refer to the list
    // before erasing: removing b first and then index 3 of the shortened list would take e instead
    // of d.
    EXPECT_EQ(EraseStringsAt(texts, {1, 3, 9}), 3);
    EXPECT_EQ(texts, (StringList{"a", "c", "e"}));
    AppendString(texts, "f");
    EXPECT_EQ(texts.back(), "f");
}
