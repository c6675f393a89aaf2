/*
 * Checks the free drawing helpers: point and angle geometry, path builders, shape fills, outlined
 * strokes and text, image tinting and pen caps. The geometry tests compare numbers directly, while
 * the drawing tests paint on a small in-memory canvas and read single pixels. Samples are taken
 * well inside or outside a shape, since smoothed edges have no predictable colour. Angles come in
 * two conventions, a compass one for ellipse points and one starting at the positive x axis for
 * angles between points.
 */
#include "lumidrafts/effects/draw_helpers.h"

#include "effects_test_util.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Gdiplus;

namespace {

// A bitmap with a Graphics on it. The bitmap is declared first so that it is destroyed last, since
// the Graphics draws into it.
struct Canvas {
    Bitmap bitmap;
    std::unique_ptr<Graphics> g;
    Canvas(int w, int h, ARGB background = 0xFFFFFFFF) : bitmap(w, h) {
        g = std::make_unique<Graphics>(&bitmap);
        g->Clear(Color(background));
    }
    // Reads a pixel with the Graphics released, so that finished drawing is in the bitmap and
    // nothing else holds it. A new Graphics follows, so pointers taken from g earlier are dead and
    // its settings are back to defaults.
    ARGB At(int x, int y) {
        g.reset();
        Color c;
        bitmap.GetPixel(x, y, &c);
        g = std::make_unique<Graphics>(&bitmap);
        return c.GetValue();
    }
};

TEST(DrawHelpersGeometry, EllipsePointsByCompassAngle) {
    struct Case {
        float rx;
        int angle;
        float x, y;
    } cases[] = {{50, 0, 100, 80},   {50, 90, 150, 100}, {50, 180, 100, 120},
                 {50, 270, 50, 100}, {50, 360, 100, 80}, {0, 45, 100, 100}};
    for (const Case& c : cases) {
        // Compass angles start at the top and run clockwise: 90 gives x = 100 + 50 at the height
        // of the centre. With a radius of 0 the result is the centre itself, even though the other
        // radius is 20.
        PointF p = EllipsePointAtAngle(100, 100, c.rx, 20, c.angle);
        EXPECT_NEAR(p.X, c.x, 1e-3) << c.angle;
        EXPECT_NEAR(p.Y, c.y, 1e-3) << c.angle;
    }
}

TEST(DrawHelpersGeometry, AnglesBetweenPoints) {
    EXPECT_FLOAT_EQ(AngleBetweenPoints(0, 0, -1, 0), 180);
    // Angles start at the positive x axis and run clockwise on the screen, because y grows
    // downward. They stay in 0 to 360, so a point straight above gives 270 and not -90.
    EXPECT_FLOAT_EQ(AngleBetweenPoints(0, 0, 0, 5), 90);
    EXPECT_FLOAT_EQ(AngleBetweenPoints(0, 0, 0, -5), 270);
    // Coinciding points have no direction, and 0 is the agreed answer.
    EXPECT_FLOAT_EQ(AngleBetweenPoints(3, 3, 3, 3), 0);
    EXPECT_NEAR(AngleBetweenPoints(0, 0, 1, 1), 45, 1e-4);
    EXPECT_NEAR(AngleBetweenPoints(0, 0, -1, -1), 225, 1e-4);
}

TEST(DrawHelpersGeometry, RotatedRectanglesAndPoints) {
    RECT r{0, 0, 100, 20};  // centre (50, 10)
    // Turned by 90 degrees about (50, 10), the rectangle covers x 40 to 60 and y -40 to 60. So
    // (50, -30) is hit and (90, 10), which the unturned rectangle contains, is missed.
    EXPECT_TRUE(HitTestRotatedRect(&r, 50, 10 - 40, 90));
    EXPECT_FALSE(HitTestRotatedRect(&r, 50 + 40, 10, 90));
    EXPECT_TRUE(HitTestRotatedRect(&r, 90, 10, 0));
    EXPECT_FALSE(HitTestRotatedRect(nullptr, 0, 0, 0));

    PointF p = RotatePoint(10, 0, 0, 0, 3.14159265f / 2);  // clockwise on the screen
    EXPECT_NEAR(p.X, 0, 1e-4);
    EXPECT_NEAR(p.Y, 10, 1e-4);

    RectF b = RotatedBounds(RectF(0, 0, 100, 20), 90);
    EXPECT_NEAR(b.X, 40, 1e-3);
    EXPECT_NEAR(b.Y, -40, 1e-3);
    EXPECT_NEAR(b.Width, 20, 1e-3);
    EXPECT_NEAR(b.Height, 100, 1e-3);
    EXPECT_TRUE(RotatedBounds(RectF(1, 2, 3, 4), 0).Equals(RectF(1, 2, 3, 4)));
    // Position and size are rounded separately. The bottom edge at 2.1 would round to 2, but -2 +
    // 5 puts it at 3.
    EXPECT_TRUE(RectFToRect(RectF(1.5f, -2.5f, 3.4f, 4.6f)).Equals(Rect(2, -2, 3, 5)));

    // The numbers are distances from the two points, not weights: one part of four away from (10,
    // 0) gives 10 - 10 / 4 = 7.5.
    PointF between = PointBetween(PointF(10, 0), 1, PointF(0, 0), 3);
    EXPECT_FLOAT_EQ(between.X, 7.5f);
    EXPECT_FLOAT_EQ(PointDistance(0, 0, 3, 4), 5);
}

TEST(DrawHelpersShapes, PolygonStepAndStarRadii) {
    std::unique_ptr<GraphicsPath> polygon(CreatePolygonPath(Rect(0, 0, 200, 200), 7));
    // Seven corners and the first one repeated to close the outline. The caller owns the path,
    // hence the unique_ptr.
    ASSERT_EQ(polygon->GetPointCount(), 8);
    std::vector<PointF> pts(8);
    polygon->GetPathPoints(pts.data(), 8);
    // The step is 360 / 7 truncated to 51 whole degrees, so the second corner stands at 51 and not
    // at 51.43.
    PointF second = EllipsePointAtAngle(100, 100, 100, 100, 51);
    EXPECT_NEAR(pts[1].X, second.X, 1e-3);
    EXPECT_NEAR(pts[7].X, pts[0].X, 1e-4);
    float side = PointDistanceF(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
    float last = PointDistanceF(pts[6].X, pts[6].Y, pts[7].X, pts[7].Y);
    EXPECT_GT(last, side);  // 360 - 6 x 51 = 54 degrees

    std::unique_ptr<GraphicsPath> star(CreateStarPath(Rect(0, 0, 200, 100), 6));
    // Six tips and six inner points alternate every 30 degrees, and the first is repeated. Index 3
    // is therefore an inner point at 90 degrees, on an ellipse 1.8 times smaller than the outer
    // one.
    ASSERT_EQ(star->GetPointCount(), 13);
    std::vector<PointF> s(13);
    star->GetPathPoints(s.data(), 13);
    EXPECT_NEAR(s[0].X, 100, 1e-3);
    EXPECT_NEAR(s[0].Y, 0, 1e-3);
    // The inner point at compass 90 lies on the inner ellipse's right end.
    EXPECT_NEAR(s[3].X, 100 + 100 / 1.8f, 1e-2);
    EXPECT_NEAR(s[3].Y, 50, 1e-2);
}

TEST(DrawHelpersShapes, RoundedCornersStayClearAndTheInsideIsFilled) {
    Canvas c(40, 40);
    SolidBrush blue{Color(0xFF0000FF)};
    FillRoundRect(c.g.get(), &blue, Rect(0, 0, 40, 40), 12, 12, 4);
    EXPECT_EQ(c.At(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(39, 39), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(20, 20), 0xFF0000FFu);
    // The middles of the edges must be filled up to the outermost pixel, so the rounding may not
    // shrink the straight sides.
    EXPECT_EQ(c.At(20, 0), 0xFF0000FFu);
    EXPECT_EQ(c.At(0, 20), 0xFF0000FFu);
    EXPECT_EQ(c.At(39, 20), 0xFF0000FFu);

    Canvas plain(10, 10);
    // Radii of 0 must fill the plain rectangle, corners included.
    FillRoundRect(plain.g.get(), &blue, Rect(0, 0, 10, 10), 0, 0, 4);
    EXPECT_EQ(plain.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(plain.At(9, 9), 0xFF0000FFu);
}

TEST(DrawHelpersShapes, FillOutsideRoundRectPaintsOnlyTheCorners) {
    Canvas c(40, 40, 0xFF00FF00);
    FillOutsideRoundRect(c.g.get(), 0xFFFF0000, Rect(0, 0, 40, 40), 12, 12);
    EXPECT_EQ(c.At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(c.At(39, 0), 0xFFFF0000u);
    EXPECT_EQ(c.At(0, 39), 0xFFFF0000u);
    EXPECT_EQ(c.At(20, 20), 0xFF00FF00u);
    // Close to the edge but between the corners, where the rounded outline runs along the
    // rectangle and nothing may be painted.
    EXPECT_EQ(c.At(20, 1), 0xFF00FF00u);
    EXPECT_EQ(c.g->GetSmoothingMode(), SmoothingModeNone);  // restored to the canvas' own
}

TEST(DrawHelpersShapes, StarIsFilledAtItsCentreNotBetweenPoints) {
    Canvas c(100, 100);
    SolidBrush red{Color(0xFFFF0000)};
    FillStar(c.g.get(), &red, Rect(0, 0, 100, 100), 5);
    EXPECT_EQ(c.At(50, 50), 0xFFFF0000u);
    EXPECT_EQ(c.At(50, 3), 0xFFFF0000u);   // the top point
    EXPECT_EQ(c.At(80, 10), 0xFFFFFFFFu);  // between two points
}

TEST(DrawHelpersShapes, HaloSurroundsTheStroke) {
    Canvas c(40, 40);
    Pen pen{Color(0xFF000000), 3};
    GraphicsPath path;
    path.AddLine(5.f, 20.f, 35.f, 20.f);
    DrawPathWithOutline(c.g.get(), &pen, &path, true, 0xFFFFFF00);
    EXPECT_EQ(c.At(20, 20), 0xFF000000u);
    ARGB beside = c.At(20, 17);
    EXPECT_EQ(beside & 0x00FFFF00, 0x00FFFF00u) << std::hex << beside;
    EXPECT_EQ(c.At(20, 10), 0xFFFFFFFFu);

    Canvas plain(40, 40);
    // The pen of width 3 covers about rows 19 to 21, so row 17 stays white when no halo is asked
    // for.
    DrawPathWithOutline(plain.g.get(), &pen, &path, false, 0xFFFFFF00);
    EXPECT_EQ(plain.At(20, 17), 0xFFFFFFFFu);
}

TEST(DrawHelpersImages, SilhouetteTakesTheColourAndKeepsAlpha) {
    Bitmap image(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) image.SetPixel(x, y, Color(x < 5 ? 0xFF00FF00 : 0x00000000));
    Canvas c(10, 10);
    // A COLORREF keeps red in its lowest byte, while the pixels read back have it in bits 16 to
    // 23, so 0x0000FF must arrive as 0xFFFF0000.
    DrawImageSilhouette(c.g.get(), 0, 0, 10, 10, &image, 255, 0x0000FF);  // COLORREF red
    EXPECT_EQ(c.At(2, 5), 0xFFFF0000u);
    EXPECT_EQ(c.At(8, 5), 0xFFFFFFFFu);

    Canvas half(10, 10, 0xFF000000);
    DrawImageWithAlpha(half.g.get(), 0, 0, 10, 10, &image, 128);
    ARGB p = half.At(2, 2);
    // Alpha 128 over black leaves 255 x 128 / 255 = 128 of green, and the tolerance covers
    // rounding in the blend.
    EXPECT_NEAR(int((p >> 8) & 0xFF), 128, 2);
}

TEST(DrawHelpersText, OutlinedTextLeavesTheLayoutWhereItWas) {
    Canvas c(80, 30);
    Font font(L"DejaVu Sans", 14, FontStyleBold, UnitPixel);
    RectF layout(5, 5, 70, 20);
    DrawStringWithOutline(c.g.get(), "Hi", &font, layout, nullptr, 0xFF000000, 0xFFFFFF00);
    EXPECT_TRUE(layout.Equals(RectF(5, 5, 70, 20)));
    bool black = false, yellow = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            ARGB p = c.At(x, y);
            // Smoothed glyph edges mix the colours, so the search is for at least one pixel of
            // each pure colour.
            black |= p == 0xFF000000;
            yellow |= p == 0xFFFFFF00;
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(yellow);
}

TEST(DrawHelpersPens, LineEndTypes) {
    Pen pen{Color(0xFF000000), 2};
    SetPenStartCapType(&pen, 1);
    EXPECT_EQ(pen.GetStartCap(), LineCapRound);
    SetPenEndCapType(&pen, 2);
    ASSERT_NE(pen.GetCustomEndCap(), nullptr);
    // The arrow-like end is a custom cap whose filled outline has three points, a triangle.
    EXPECT_EQ(pen.GetCustomEndCap()->FillPath().GetPointCount(), 3);
    LineCap before = pen.GetStartCap();
    SetPenStartCapType(&pen, 7);
    // An unknown type must leave the pen as it was, with the round cap set earlier and no custom
    // cap.
    EXPECT_EQ(pen.GetStartCap(), before);
    EXPECT_EQ(pen.GetCustomStartCap(), nullptr);
}

}  // namespace
