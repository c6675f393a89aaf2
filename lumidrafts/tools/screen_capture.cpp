#include "lumidrafts/tools/screen_capture.h"

RECT CaptureRectFromCorners(const POINT&, const POINT&) { return RECT{0, 0, 0, 0}; }
std::string CaptureFileName(const std::tm&) { return {}; }
std::string CaptureCoordinateText(const RECT&) { return {}; }
std::string CaptureSizeText(const RECT&) { return {}; }
RECT ClipCaptureRect(const RECT&, const RECT&) { return RECT{0, 0, 0, 0}; }
unsigned long FindCaptureWindowAt(const std::vector<CaptureWindowNode>&, const POINT&, unsigned long, RECT*) {
    return 0;
}
