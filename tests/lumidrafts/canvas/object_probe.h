// Draws a canvas object into a transparent image and reads back what it painted.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

// An image of width x height with the object drawn at its rectangle (photo pixels at zoom 1),
// or at the given target; no smoothing, so that lines cover whole pixels.
inline BitmapEx DrawObject(CPhoObj& obj, int width, int height, float scale = 1.0f, const CRect* target = nullptr) {
    BitmapEx image;
    image.CreateArgb(width, height);
    Gdiplus::Graphics graphics(image.GetGdiplusBitmap(true));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
    const CRect r = target ? *target : obj.GetRect();
    obj.Draw(&graphics, r.left, r.top, r.Width(), r.Height(), scale);
    return image;
}

// The painted pixels' bounds as a rectangle (right and bottom exclusive).
inline CRect PaintedRect(BitmapEx& image) {
    const Gdiplus::Rect b = image.GetOpaqueBounds();
    return CRect(b.X, b.Y, b.X + b.Width, b.Y + b.Height);
}

inline int AlphaAt(const BitmapEx& image, int x, int y) { return int(image.GetPixelArgb(x, y) >> 24); }

// A trace log in a temporary folder for the test's lifetime.
class TraceLogTest : public ::testing::Test {
protected:
    void SetUp() override { SetTraceLogPath(dir / "trace.log", u""); }
    void TearDown() override { SetTraceLogPath("", u""); }
    std::string TraceText() const { return support::temp_dir::read(dir / "trace.log"); }

    support::temp_dir dir;
};
