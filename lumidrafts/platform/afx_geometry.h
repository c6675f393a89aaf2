// The framework's geometry classes over the plain value types: CPoint, CSize and CRect.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <algorithm>

// Adds no data to POINT, so converting between the two loses nothing; CSize and CRect do the same
// for SIZE and RECT.
class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) {
        x = px;
        y = py;
    }
    CPoint(const POINT& p) : POINT(p) {}
    CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int w, int h) {
        cx = w;
        cy = h;
    }
    CSize(const SIZE& s) : SIZE(s) {}
};

// The right and bottom edges lie just outside the rectangle, so a width is right - left with no 1
// added. Constructors do not order the edges, and a reversed rectangle has a negative size.
class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    CRect(const RECT& r) : RECT(r) {}
    CRect(const POINT& p, const SIZE& s) : CRect(p.x, p.y, p.x + s.cx, p.y + s.cy) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction towards zero: edges 0 and 5 give 2, edges -3 and 0 give
    // -1.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // With edges 0 and 10, 9 is inside and 10 is not, so adjoining rectangles never share a point.
    bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { *this = CRect(); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Each side moves, so a width of 10 inflated by 2 becomes 14. Deflating it by 6 reverses the
    // edges to a width of -2.
    void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    bool IntersectRect(const RECT& a, const RECT& b) {
        // Computed in a local first, so a or b may be this rectangle itself. Rectangles that only
        // touch, such as 0 to 10 and 10 to 20, count as not meeting.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
        if (r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
};
