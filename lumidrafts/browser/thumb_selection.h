// The selection rules of a thumbnail list window apart from any window: Shift ranges, the keys'
// walk over the grid, the rubber band's items and the insertion point of a drag inside the list.
// Selections are item indices in selection order; the first is the anchor.
#pragma once

#include "lumidrafts/browser/thumb_grid.h"

#include <vector>

// The anchor stays and the rest is dropped; then the items from i up to the anchor (i below it)
// or from the anchor on to i are appended in index order. An empty selection takes i alone.
void ThumbSelectRange(std::vector<int>& selection, int i);

// The item a navigation key (VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT,
// VK_DOWN) moves to from item last; last itself where the walk finds no item.
int ThumbKeyTarget(const ThumbGrid& grid, unsigned key, int last);

// The selection after a navigation key with a non-empty selection: the target alone, or with
// Shift (not singleSelect) every item from the old anchor to the target in walking order.
std::vector<int> ThumbKeySelection(const ThumbGrid& grid, unsigned key, const std::vector<int>& selection, bool shift,
                                   bool singleSelect);

// The items a rubber band over the content rectangle catches, row by row from the top, each row
// from the left: those whose thumbnail the band reaches past its outer tenth along both axes.
std::vector<int> ThumbItemsInRect(const ThumbGrid& grid, int left, int top, int right, int bottom);

// The band's selection from the one it started with: Ctrl toggles the caught items, Shift adds
// them, neither keeps only them.
std::vector<int> ThumbBandSelection(const std::vector<int>& base, const std::vector<int>& caught, bool ctrl,
                                    bool shift);

// Where the selection would be inserted for a content point during a drag inside the list: the
// index, with the insertion column and row, or -1 (col and row -1 too) where a drop would move
// nothing.
int ThumbDropPosition(const ThumbGrid& grid, const std::vector<int>& selection, int x, int y, int& col, int& row);
