#include "lumidrafts/common/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

int RoundToInt(double x) {
    // A cast of a double beyond the int range is undefined; typed numbers can be anything.
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    int t = static_cast<int>(x);
    double d = x - t;
    if (d >= 0.5) return t + 1;
    if (d < -0.5) return t - 1;
    return t;
}

float DegToRad(float degrees) { return degrees * 3.14159265358979f / 180.0f; }

double PointDistanceD(int x1, int y1, int x2, int y2) {
    double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int RoundedDistance(int x1, int y1, int x2, int y2) {
    return static_cast<int>(std::floor(PointDistanceD(x1, y1, x2, y2) + 0.5));
}

void NormalizeRect(RECT& out, int x1, int y1, int x2, int y2) {
    out = RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void PointOnEllipseRad(double& x, double& y, double cx, double cy, double rx, double ry, double angle) {
    x = std::cos(angle) * rx + cx;
    y = cy - std::sin(angle) * ry;
}

POINT NegatePoint(int x, int y) { return POINT{-x, -y}; }

bool IsZeroPair(int a, int b) { return a == 0 && b == 0; }

POINT KeepInsideWorkArea(const RECT& work, int x, int y, int width, int height) {
    if (x + width > work.right) x = work.right - width - 1;
    if (y + height > work.bottom) y = work.bottom - height - 1;
    return POINT{x, y};
}

POINT FitIntoArea(const RECT& area, int x, int y, int width, int height) {
    if (x + width > area.right) x = area.right - width;
    if (y + height > area.bottom) y = area.bottom - height;
    x = std::max(x, static_cast<int>(area.left));
    y = std::max(y, static_cast<int>(area.top));
    return POINT{x, y};
}

void CAnchorItem::CalcRect(RECT& out, int dx, int dy) const {
    out.left = left + (leftMode == 2 ? dx : 0);
    out.top = top + (topMode == 2 ? dy : 0);
    out.right = rightMode == 1 ? right + out.left : right + (rightMode == 2 ? dx : 0);
    out.bottom = bottomMode == 1 ? bottom + out.top : bottom + (bottomMode == 2 ? dy : 0);
}

void LayoutCursor::Init(int sx, int sy, int hgap, int vgap, int itemsPerColumn, int itemsPerRow, bool isForward) {
    forward = isForward;
    startX = sx;
    startY = sy;
    gapX = hgap;
    gapY = vgap;
    perColumn = itemsPerColumn;
    perRow = itemsPerRow;
    column = row = 0;
    largest = 0;
    x = sx;
    y = sy;
}

void LayoutCursor::Next(RECT& out, int w, int h) {
    if (forward) out = RECT{x, y, x + w, y + h};
    else if (perColumn > 0) out = RECT{x - w, y, x, y + h};
    else out = RECT{x, y - h, x + w, y};

    if (perColumn > 0) {
        largest = std::max(largest, w);
        if (row + 1 == perColumn) {
            row = 0;
            ++column;
            x += forward ? largest + gapX : -(largest + gapX);
            y = startY;
            largest = 0;
        } else {
            ++row;
            y += h + gapY;
        }
    } else if (perRow > 0) {
        largest = std::max(largest, h);
        if (column + 1 == perRow) {
            column = 0;
            ++row;
            y += forward ? largest + gapY : -(largest + gapY);
            x = startX;
            largest = 0;
        } else {
            ++column;
            x += w + gapX;
        }
    }
}
