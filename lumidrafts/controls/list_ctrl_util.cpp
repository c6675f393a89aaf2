/*
 * Gives list controls, and the string lists that go with them, matching operations for selecting,
 * deleting and moving rows by index. Functions that take an IndexList expect ascending indices
 * without duplicates, which is how ListCtrlGetSelected delivers them. Moves and deletions choose
 * their direction so that a change never shifts an index still to be used.
 */
#include "lumidrafts/controls/list_ctrl_util.h"

#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/list_view.h"

#include <utility>

// LVIS_FOCUSED is in the mask but not in the state, so the row is selected and loses the focus
// mark. Other selected rows stay selected.
void ListCtrlSelectItem(CListCtrl& list, int row) {
    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
}

int ListCtrlSelectAll(CListCtrl& list) {
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED | LVIS_FOCUSED);
    return -1;
}

int ListCtrlDeselectAll(CListCtrl& list) {
    // Going on from i is enough, as deselecting a row does not renumber the rest.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i != -1; i = list.GetNextItem(i, LVNI_SELECTED))
        list.SetItemState(i, 0, LVIS_SELECTED);
    return -1;
}

// The search begins after start, so -1 includes the first row.
int ListCtrlGetNextSelected(CListCtrl& list, int start) { return list.GetNextItem(start, LVNI_SELECTED); }

int ListCtrlGetSelectedCount(CListCtrl& list) { return static_cast<int>(list.GetSelectedCount()); }

int ListCtrlGetItemCount(CListCtrl& list) { return list.GetItemCount(); }

int ListCtrlAppendItem(CListCtrl& list, const std::string& text) {
    return list.InsertItem(list.GetItemCount(), text.c_str());
}

int ListCtrlInsertItem(CListCtrl& list, int row, const std::string& text) { return list.InsertItem(row, text.c_str()); }

void ListCtrlSetItemText(CListCtrl& list, int row, int column, const std::string& text) {
    // Row -1 means the last row; in an empty list it stays -1 and nothing is written.
    if (row == -1) row = list.GetItemCount() - 1;
    if (row >= 0) list.SetItemText(row, column, text.c_str());
}

std::string ListCtrlGetItemText(CListCtrl& list, int row, int column) { return list.GetItemText(row, column); }

void ListCtrlDeleteItem(CListCtrl& list, int row) { list.DeleteItem(row); }

int ListCtrlDeleteSelected(CListCtrl& list) {
    int count = 0;
    // Starts from the top each time because deletion renumbers the rows: with 2 and 3 selected,
    // removing 2 turns 3 into 2.
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i != -1; i = list.GetNextItem(-1, LVNI_SELECTED)) {
        if (!list.DeleteItem(i)) break;  // a row that will not go would be found again forever
        ++count;
    }
    return count;
}

void ListCtrlDeleteAll(CListCtrl& list) { list.DeleteAllItems(); }

int ListCtrlGetSelected(CListCtrl& list, IndexList& indices) {
    indices.clear();
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i != -1; i = list.GetNextItem(i, LVNI_SELECTED))
        indices.push_back(i);
    return static_cast<int>(indices.size());
}

// A row that has the focus but is not selected does not count.
int ListCtrlGetFocusedOrFirstSelected(CListCtrl& list) {
    int both = list.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    return both != -1 ? both : list.GetNextItem(-1, LVNI_SELECTED);
}

namespace {

// Carries over the text of column 0 only. The target index applies after the removal: moving row 0
// of A, B, C to 1 leaves B, C and then gives B, A, C.
void MoveRow(CListCtrl& list, int from, int to) {
    std::string text = list.GetItemText(from, 0);
    list.DeleteItem(from);
    int row = list.InsertItem(to, text.c_str());
    ListCtrlSelectItem(list, row);
}

bool IndicesInside(const IndexList& indices, size_t count) {
    for (int32_t i : indices)
        if (i < 0 || static_cast<size_t>(i) >= count) return false;
    return true;
}

}  // namespace

// Refuses the whole move if the top row is selected. Going upwards through the indices keeps a
// block together: rows 1 and 2 of A, B, C give B, A, C and then B, C, A.
bool ListCtrlMoveSelectedUp(CListCtrl& list) {
    IndexList selected;
    if (ListCtrlGetSelected(list, selected) == 0 || selected.front() == 0) return false;
    for (int32_t i : selected) MoveRow(list, i, i - 1);
    return true;
}

bool ListCtrlMoveSelectedDown(CListCtrl& list) {
    IndexList selected;
    if (ListCtrlGetSelected(list, selected) == 0 || selected.back() + 1 >= list.GetItemCount()) return false;
    // Runs from the bottom, since a row moved down first would push the next selected row out of
    // its recorded place.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) MoveRow(list, *it, *it + 1);
    return true;
}

void ComboSetCurSel(CComboBox& combo, int index) { combo.SetCurSel(index); }

bool MoveStringsUp(StringList& texts, const IndexList& indices) {
    // Checking the first index against 1 covers the rest when they ascend, so the subtraction
    // below cannot go under 0.
    if (indices.empty() || indices.front() < 1 || !IndicesInside(indices, texts.size())) return false;
    for (int32_t i : indices) std::swap(texts[static_cast<size_t>(i)], texts[static_cast<size_t>(i) - 1]);
    return true;
}

bool MoveStringsDown(StringList& texts, const IndexList& indices) {
    if (indices.empty() || !IndicesInside(indices, texts.size()) ||
        static_cast<size_t>(indices.back()) + 1 >= texts.size())
        return false;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        std::swap(texts[static_cast<size_t>(*it)], texts[static_cast<size_t>(*it) + 1]);
    return true;
}

// Erases from the back so that the remaining indices stay valid. Indices out of range are skipped
// but still counted in the result.
int EraseStringsAt(StringList& texts, const IndexList& indices) {
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it >= 0 && static_cast<size_t>(*it) < texts.size()) texts.erase(texts.begin() + *it);
    return static_cast<int>(indices.size());
}

int CollectStringsAt(const StringList& source, const IndexList& indices, StringList& target) {
    // Happens before source is read, so target must be a different list.
    target.clear();
    for (int32_t i : indices)
        if (i >= 0 && static_cast<size_t>(i) < source.size()) target.push_back(source[static_cast<size_t>(i)]);
    return static_cast<int>(indices.size());
}

void AppendString(StringList& texts, const std::string& text) { texts.push_back(text); }
