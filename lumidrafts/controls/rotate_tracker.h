// The selection frame the canvases draw around the selected object: its outline (optionally
// rotated), resize handles, a rotate handle and small image buttons, and which of them lies
// under a point.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

class CRotateTracker {
public:
    enum Style : unsigned {
        kHandles = 0x10,
        kRotate = 0x40,
        kDelete = 0x80,
        kAdd = 0x100,
        kArrows = 0x800,
        kLargeZones = 0x1000,
        kNoOutline = 0x2000,
        kNoLeft = 0x4000,
        kNoTop = 0x8000,
        kNoRight = 0x10000,
        kNoBottom = 0x20000,
        kNoTopLeft = 0x40000,
        kNoTopRight = 0x80000,
        kNoBottomLeft = 0x100000,
        kNoBottomRight = 0x200000,
        kNoMove = 0x400000,
    };
    enum Hit : int {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
        hitRotate = 9,
        hitAdd = 12,
        hitDelete = 14,
    };
    enum Shape : int { kRectangle = 0, kEllipse = 1, kPolygon = 2, kStar = 3 };

    CRotateTracker(int x, int y, int width, int height, unsigned style, float angle);
    CRotateTracker(const RECT& rect, unsigned style, float angle);
    virtual ~CRotateTracker() = default;

    // Once per process; the images are emptied at exit.
    static void LoadHandleImages();
    int HitTest(int x, int y) const;
    void Draw(Gdiplus::Graphics* graphics) const;
    void Draw(CDC* dc) const;

    int m_shape = kRectangle;
    int m_sides = 5;

private:
    bool Suppressed(unsigned bit) const { return (m_style & bit) != 0; }
    int m_x, m_y, m_width, m_height;
    unsigned m_style;
    float m_angle;
};
