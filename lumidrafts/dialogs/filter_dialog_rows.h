// Layout of the small filter dialogs: rows of label, control and value from the top, the preview
// box beside OK and Cancel at the bottom.
#pragma once

#include "lumidrafts/platform/afx_geometry.h"

#include <string>

namespace filter_rows {

constexpr int kGap = 10, kPitch = 30, kRowHeight = 24, kLabelWidth = 100, kValueWidth = 50;

// The dialog's height in dialog units: at least the given one, and enough for the rows above
// the button row (the platform's font is taller than the units were made for).
int DialogUnitsHeight(int rows, int atLeast);
// The row's band between left and right (client x), and the same for a text, which stands a
// little lower so that it lines up with the controls beside it.
CRect Band(int row, int left, int right);
CRect TextBand(int row, int left, int right);
// The label, the control and the value of a row across a client width.
CRect Label(int row);
CRect Control(int row, int clientWidth);
CRect Value(int row, int clientWidth);
// The preview box, left of the OK and Cancel buttons.
CRect PreviewBox(CSize client);

// The text of a language key; the key itself without a language table.
std::string Text(const std::string& key);

}  // namespace filter_rows
