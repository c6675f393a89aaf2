// The screen capture tool's rules that need no window system: the region two clicks mark, the
// name a capture is opened under, the rectangle's texts, and which window lies under the pointer
// in a tree of screen windows.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <ctime>
#include <string>
#include <vector>

// The rectangle of two corners given in either order: left <= right, top <= bottom.
RECT CaptureRectFromCorners(const POINT& anchor, const POINT& current);
// "capture-YYYYMMDD-HHMMSS.png" for the local time.
std::string CaptureFileName(const std::tm& local);
// "left,top ~ right,bottom" and "width x height"; empty for an empty rectangle.
std::string CaptureCoordinateText(const RECT& rect);
std::string CaptureSizeText(const RECT& rect);
// The part of the rectangle that lies on the screen; empty when none does.
RECT ClipCaptureRect(const RECT& rect, const RECT& screen);

// A window of the screen as the window system stacks it: its rectangle in screen pixels and its
// children, lowest first.
struct CaptureWindowNode {
    unsigned long id = 0;
    RECT rect{0, 0, 0, 0};
    bool viewable = true;
    std::vector<CaptureWindowNode> children;
};
// The deepest viewable window containing the point, searching the top-most first; 0 when there
// is none or when it is the own window or lies inside it. rect receives the found window's
// rectangle.
unsigned long FindCaptureWindowAt(const std::vector<CaptureWindowNode>& topLevels, const POINT& point,
                                  unsigned long own, RECT* rect);
