// Rounding, distance, rectangle, ellipse and on-screen placement helpers of the photo editor.
#pragma once

#include "lumidrafts/platform/win_types.h"

// Halves round up (toward plus infinity): 2.5 gives 3, -2.5 gives -2, -2.6 gives -3. Beyond the
// int range the result saturates at INT_MAX or INT_MIN; NaN gives 0.
int RoundToInt(double x);
float DegToRad(float degrees);
// The distance rounded half up.
int RoundedDistance(int x1, int y1, int x2, int y2);
double PointDistanceD(int x1, int y1, int x2, int y2);
void NormalizeRect(RECT& out, int x1, int y1, int x2, int y2);
// Counter-clockwise on the screen for growing angles.
void PointOnEllipseRad(double& x, double& y, double cx, double cy, double rx, double ry, double angle);
POINT NegatePoint(int x, int y);
bool IsZeroPair(int a, int b);

// Where a window of the given size opened at (x, y) goes so that it ends one pixel inside the
// work area's right and bottom edges; the left and top may stay outside.
POINT KeepInsideWorkArea(const RECT& work, int x, int y, int width, int height);
// Where a restored window goes: moved left and up to end inside the area, then held at its
// left and top edges (a window larger than the area sticks to the top-left corner).
POINT FitIntoArea(const RECT& area, int x, int y, int width, int height);

// One child control of a resizable dialog: its stored edges and how each follows the parent.
// Left and top: modes 0 and 1 keep the stored value, 2 adds the parent's size change. Right and
// bottom: 0 keeps it, 1 measures it as a width or height from the new left or top, 2 adds the
// size change.
struct CAnchorItem {
    int left = 0, top = 0, right = 0, bottom = 0;
    int leftMode = 0, topMode = 0, rightMode = 0, bottomMode = 0;
    void CalcRect(RECT& out, int dx, int dy) const;
};

// Places controls in columns (items per column set) or rows (items per row set), forward
// (right and down) or backward (left in column mode, up in row mode).
struct LayoutCursor {
    bool forward = true;
    int startX = 0, startY = 0;
    int gapX = 0, gapY = 0;
    int perColumn = 0, perRow = 0;
    int column = 0, row = 0;
    int x = 0, y = 0;
    int largest = 0;

    void Init(int sx, int sy, int hgap, int vgap, int itemsPerColumn, int itemsPerRow, bool isForward);
    // The next item's rectangle; a size of (0, 0) reserves an empty cell.
    void Next(RECT& out, int width, int height);
    POINT GetPos() const { return POINT{x, y}; }
};
