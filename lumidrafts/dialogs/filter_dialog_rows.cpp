/*
 * Computes pixel rectangles for stacked rows from the shared gap, pitch and width constants, and
 * the dialog height that holds them.
 */
#include "lumidrafts/dialogs/filter_dialog_rows.h"

#include "lumidrafts/common/langs.h"

#include <algorithm>

namespace filter_rows {

namespace {
constexpr int kButtonHeight = 26;  // as CreateOkCancelButtons makes them
}

int DialogUnitsHeight(int rows, int atLeast) {
    // For 3 rows: 10 + 90 + 26 + 10 = 136 pixels, and (1088 + 12) / 13 gives 84 units.
    const int pixels = kGap + rows * kPitch + kButtonHeight + kGap;
    // The inverse of the dialog's conversion (13 pixels to 8 units), rounded up.
    return std::max(atLeast, (pixels * 8 + 12) / 13);
}

CRect Band(int row, int left, int right) {
    const int top = kGap + row * kPitch;
    return CRect(left, top, right, top + kRowHeight);
}

CRect TextBand(int row, int left, int right) {
    CRect r = Band(row, left, right);
    // Only the top moves, so the band is 20 pixels high instead of 24.
    r.top += 4;
    return r;
}

CRect Label(int row) { return TextBand(row, kGap, kGap + kLabelWidth); }

CRect Control(int row, int clientWidth) {
    // At client width 400 the control spans 120 to 330 and the value 340 to 390, one gap apart.
    return Band(row, 2 * kGap + kLabelWidth, clientWidth - 2 * kGap - kValueWidth);
}

CRect Value(int row, int clientWidth) { return Band(row, clientWidth - kGap - kValueWidth, clientWidth - kGap); }

CRect PreviewBox(CSize client) {
    const int top = client.cy - kGap - kButtonHeight;
    return CRect(kGap, top, kGap + 110, top + kButtonHeight);
}

std::string Text(const std::string& key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : key;
}

}  // namespace filter_rows
