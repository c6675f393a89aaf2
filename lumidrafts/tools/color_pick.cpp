#include "lumidrafts/tools/color_pick.h"

RECT ColorPickArea(const POINT&, int, int) { return RECT{0, 0, 0, 0}; }
std::string ColorHexText(COLORREF) { return {}; }
void PushColorHistory(COLORREF[3], COLORREF) {}
