// Row operations shared by the dialogs with report-style list views, a parallel list of texts
// kept in step with moved rows, and the combo box selection helper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CComboBox;
class CListCtrl;

using StringList = std::vector<std::string>;
using IndexList = std::vector<int32_t>;

// Selecting a row sets its selected state and clears its focused state in one call.
void ListCtrlSelectItem(CListCtrl& list, int row);  // and scrolls it fully into view
int ListCtrlSelectAll(CListCtrl& list);             // -1
int ListCtrlDeselectAll(CListCtrl& list);           // -1
// The next selected row after start (-1: from the top); -1 when none.
int ListCtrlGetNextSelected(CListCtrl& list, int start);
int ListCtrlGetSelectedCount(CListCtrl& list);
int ListCtrlGetItemCount(CListCtrl& list);
int ListCtrlAppendItem(CListCtrl& list, const std::string& text);
int ListCtrlInsertItem(CListCtrl& list, int row, const std::string& text);
// Row -1 is the last row (none in an empty list).
void ListCtrlSetItemText(CListCtrl& list, int row, int column, const std::string& text);
std::string ListCtrlGetItemText(CListCtrl& list, int row, int column);
void ListCtrlDeleteItem(CListCtrl& list, int row);
// Deletes the first selected row until none is left; how many went.
int ListCtrlDeleteSelected(CListCtrl& list);
void ListCtrlDeleteAll(CListCtrl& list);
// Empties the indices, then appends every selected row in ascending order; the count.
int ListCtrlGetSelected(CListCtrl& list, IndexList& indices);
// The first row both selected and focused, else the first selected one; -1 when none.
int ListCtrlGetFocusedOrFirstSelected(CListCtrl& list);
// Move every selected row one up (down), selected again; false without a move when a selected
// row is already at the top (bottom) or none is selected. Only column 0 moves with a row.
bool ListCtrlMoveSelectedUp(CListCtrl& list);
bool ListCtrlMoveSelectedDown(CListCtrl& list);

void ComboSetCurSel(CComboBox& combo, int index);

// The text list's twins of the row moves, given the same ascending indices; false without a
// change for an empty list, a first index below 1 (a last index at the end), or an index that
// is not a text of the list.
bool MoveStringsUp(StringList& texts, const IndexList& indices);
bool MoveStringsDown(StringList& texts, const IndexList& indices);
// Erases the texts at the indices from the last listed to the first (indices beyond the list are
// skipped); the number of indices.
int EraseStringsAt(StringList& texts, const IndexList& indices);
// Empties the target, then appends the source's texts at the indices in list order (indices
// beyond the source are skipped); the number of indices.
int CollectStringsAt(const StringList& source, const IndexList& indices, StringList& target);
void AppendString(StringList& texts, const std::string& text);
