// The window panes effect: the picture seen through a window of panes separated by bars of one
// colour, with the panes' corners rounded in that colour (BitmapEx::WindowPanes).
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <vector>

struct WindowPanesParams {
    int columns = 1;
    int rows = 1;
    int gap = 0;     // bar width in pixels
    int radius = 0;  // corner radius in pixels
    Gdiplus::ARGB colour = 0xFFFFFFFF;
    int style = 0;  // 0 regular grid, 1 one large pane with a row and a column of small ones, 2 four panes
};

// Grid lines across size pixels for count panes: line i at i (size + gap) / count rounded half
// away from zero, the last one at size + gap - 1, so that the last pane ends at the edge and
// neighbours are gap pixels apart.
std::vector<int> WindowPaneGrid(int size, int gap, int count);
