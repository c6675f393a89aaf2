/*
 * Draws plain-coloured images into a target rectangle with DrawBitmapFitted and reads single
 * pixels back to see where they landed, then checks the shared set of background brushes. The
 * stretch type picks the scale, the alignment picks the place, and auto-rotate may turn the image
 * first. The returned rectangle and the painted area are checked apart, because they differ when
 * the alignment is not centred. Each canvas is drawn inside a block of its own, so the Graphics is
 * gone before the pixels are read.
 */
#include "lumidrafts/effects/fitted_draw.h"

#include "lumidrafts/effects/bkg_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Gdiplus;

namespace {

// The caller owns the bitmap; the tests put it straight into a unique_ptr.
Bitmap* Solid(int w, int h, ARGB colour) {
    auto* b = new Bitmap(w, h);
    Graphics g(b);
    g.Clear(Color(colour));
    return b;
}

struct FitCase {
    int iw, ih;
    Rect target;
    int type, alignment;
    bool autoRotate;
    // The rectangle the call returns is the centred one whatever the alignment, so it can't be
    // used to find an image drawn at a side or corner. The two points below show where the image
    // really went.
    Rect returned;
    Point inside, outside;  // a pixel the image covers and one it leaves white
};

TEST(FittedDraw, RectanglesByStretchTypeAndAlignment) {
    const FitCase cases[] = {
        // stretch fills the target
        {400, 300, Rect(10, 10, 200, 200), 0, 4, false, Rect(10, 10, 200, 200), Point(15, 205), Point(5, 5)},
        // inside: 200 x 150, centred
        {400, 300, Rect(0, 0, 200, 200), 2, 4, false, Rect(0, 25, 200, 150), Point(100, 30), Point(100, 20)},
        // inside, aligned top-left and bottom-right
        {400, 300, Rect(0, 0, 200, 200), 2, 0, false, Rect(0, 25, 200, 150), Point(100, 2), Point(100, 160)},
        {400, 300, Rect(0, 0, 200, 200), 2, 8, false, Rect(0, 25, 200, 150), Point(100, 198), Point(100, 40)},
        {400, 300, Rect(0, 0, 200, 200), 2, 9, false, Rect(0, 25, 200, 150), Point(100, 198), Point(100, 40)},
        // smallside keeps a small image's size
        {100, 50, Rect(0, 0, 400, 400), 3, 4, false, Rect(150, 175, 100, 50), Point(200, 200), Point(200, 170)},
        {100, 50, Rect(0, 0, 400, 400), 3, 2, false, Rect(150, 175, 100, 50), Point(350, 10), Point(250, 10)},
        // flood covers the target and returns it
        {400, 300, Rect(0, 0, 200, 200), 1, 4, false, Rect(0, 0, 200, 200), Point(199, 199), Point(205, 100)},
        // inside with alignment 5 (middle-right) on a portrait target
        {300, 300, Rect(0, 0, 200, 100), 2, 5, false, Rect(50, 0, 100, 100), Point(150, 50), Point(50, 50)},
        // auto-rotate: a portrait image in a landscape target turns; inside fits 400 x 300
        {300, 400, Rect(0, 0, 400, 300), 2, 4, true, Rect(0, 0, 400, 300), Point(390, 150), Point(-1, -1)},
        // dpi: 96 dpi on 96 dpi draws at its size, centred and clipped to the target
        {50, 40, Rect(0, 0, 100, 100), 4, 4, false, Rect(25, 30, 50, 40), Point(30, 35), Point(20, 35)},
    };
    // Example for type 2: 400 x 300 in 200 x 200 is scaled by 0.5 to 200 x 150, and centring gives
    // y = (200 - 150) / 2 = 25. With alignment 0 the same rectangle comes back, yet (100, 2) is
    // painted and (100, 160) is white, so the image sits at the top.
    for (const FitCase& c : cases) {
        std::unique_ptr<Bitmap> image(Solid(c.iw, c.ih, 0xFF0000FF));
        Bitmap canvas(420, 420);
        Rect got;
        {
            Graphics g(&canvas);
            g.Clear(Color(0xFFFFFFFF));
            // The 96 is compared with the image's resolution for type 4: equal values keep 50 x
            // 40, placed at (100 - 50) / 2 = 25 and (100 - 40) / 2 = 30.
            got = DrawBitmapFitted(&g, image.get(), c.target, c.type, c.alignment, c.autoRotate, nullptr, 96, 1, 1);
        }
        EXPECT_TRUE(got.Equals(c.returned)) << "type " << c.type << " align " << c.alignment << ": " << got.X << ","
                                            << got.Y << " " << got.Width << "x" << got.Height;
        Color p;
        canvas.GetPixel(c.inside.X, c.inside.Y, &p);
        EXPECT_EQ(p.GetValue(), 0xFF0000FFu) << "type " << c.type << " align " << c.alignment;
        // A negative x marks a case where the image fills its target and no white point is
        // checked.
        if (c.outside.X >= 0) {
            canvas.GetPixel(c.outside.X, c.outside.Y, &p);
            EXPECT_EQ(p.GetValue(), 0xFFFFFFFFu) << "type " << c.type << " align " << c.alignment;
        }
    }
}

// The target is three cells of 50 pixels each way and the image is exactly one cell, so each
// alignment should fill one cell and leave the other eight white.
TEST(FittedDraw, EveryAlignmentPlacesTheImage) {
    std::unique_ptr<Bitmap> image(Solid(50, 50, 0xFF0000FF));
    for (int alignment = 0; alignment <= 9; ++alignment) {
        Bitmap canvas(160, 160);
        Rect got;
        {
            Graphics g(&canvas);
            g.Clear(Color(0xFFFFFFFF));
            got = DrawBitmapFitted(&g, image.get(), Rect(5, 5, 150, 150), 3, alignment, false, nullptr, -1, 1, 1);
        }
        // The middle cell is returned for all ten alignments, although the image is painted in the
        // cell worked out below.
        EXPECT_TRUE(got.Equals(Rect(55, 55, 50, 50))) << alignment;
        // Alignments run row by row, column a % 3 and row a / 3, and 9 acts as 8. Alignment 5 is
        // column 2, row 1, with its centre at x = 5 + 100 + 25 = 130 and y = 5 + 50 + 25 = 80.
        int a = alignment > 8 ? 8 : alignment;
        int x = 5 + (a % 3) * 50 + 25, y = 5 + (a / 3) * 50 + 25;
        for (int cell = 0; cell < 9; ++cell) {
            Color p;
            canvas.GetPixel(5 + (cell % 3) * 50 + 25, 5 + (cell / 3) * 50 + 25, &p);
            bool here = 5 + (cell % 3) * 50 + 25 == x && 5 + (cell / 3) * 50 + 25 == y;
            EXPECT_EQ(p.GetValue(), here ? 0xFF0000FFu : 0xFFFFFFFFu) << alignment << " cell " << cell;
        }
    }
}

TEST(FittedDraw, FloodIsClippedToTheTarget) {
    std::unique_ptr<Bitmap> image(Solid(400, 300, 0xFF0000FF));
    Bitmap canvas(300, 300);
    {
        Graphics g(&canvas);
        g.Clear(Color(0xFFFFFFFF));
        DrawBitmapFitted(&g, image.get(), Rect(50, 50, 200, 200), 1, 4, false, nullptr, -1, 1, 1);
    }
    Color p;
    // To cover 200 x 200 the image is scaled by 200 / 300 to about 267 x 200 and overhangs the
    // target by some 33 pixels on both sides. Without the clip it would start near x = 17 and
    // colour this pixel.
    canvas.GetPixel(45, 150, &p);
    EXPECT_EQ(p.GetValue(), 0xFFFFFFFFu);
    canvas.GetPixel(51, 150, &p);
    EXPECT_EQ(p.GetValue(), 0xFF0000FFu);
}

TEST(FittedDraw, AutoRotateTurnsSquaresAndPortraits) {
    // The top-left red pixel of the image shows where the turn took it.
    std::unique_ptr<Bitmap> image(Solid(30, 40, 0xFF0000FF));
    // A block of 4 x 4 rather than one pixel, so that smoothing at its border can't change the
    // pixel read below. Turned, the image is exactly 40 x 30, so the block lands at x 0..3, y
    // 26..29.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image->SetPixel(x, y, Color(0xFFFF0000));
    Bitmap canvas(40, 30);
    {
        Graphics g(&canvas);
        DrawBitmapFitted(&g, image.get(), Rect(0, 0, 40, 30), 0, 4, true, nullptr, -1, 1, 1);
    }
    Color p;
    canvas.GetPixel(1, 28, &p);  // turned by 270 degrees: top-left goes to the bottom-left
    EXPECT_EQ(p.GetValue(), 0xFFFF0000u);

    std::unique_ptr<Bitmap> square(Solid(10, 10, 0xFF00FF00));
    // Just the returned rectangles are looked at from here on, so a canvas of one pixel is enough.
    Bitmap none(1, 1);
    Graphics g(&none);
    // Type 2 also enlarges: 10 x 10 becomes 20 x 20, where type 3 keeps a small image at its size.
    // A null image gives an empty rectangle.
    EXPECT_TRUE(DrawBitmapFitted(&g, square.get(), Rect(0, 0, 20, 20), 2, 4, true, nullptr, -1, 1, 1)
                    .Equals(Rect(0, 0, 20, 20)));
    EXPECT_TRUE(DrawBitmapFitted(&g, nullptr, Rect(0, 0, 20, 20), 2, 4, true, nullptr, -1, 1, 1).Equals(Rect()));
}

TEST(BackgroundPatterns, FourPatternsByAbsoluteIndex) {
    // True creates the shared set when there is none; false just returns what exists, which is how
    // the end of the test sees that it is gone.
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(CBkgImages::GetInstance(false), patterns);
    ASSERT_EQ(patterns->GetCount(), 4);
    // The index is made positive and then taken modulo 4: -5 becomes 5 and then 1, and 6 becomes
    // 2.
    EXPECT_EQ(patterns->GetBrush(-5), patterns->GetBrush(1));
    EXPECT_EQ(patterns->GetBrush(6), patterns->GetBrush(2));
    EXPECT_NE(patterns->GetBrush(0), patterns->GetBrush(1));
    Bitmap canvas(32, 32);
    {
        Graphics g(&canvas);
        g.FillRectangle(patterns->GetBrush(0), 0, 0, 32, 32);
    }
    Color a, b;
    canvas.GetPixel(0, 0, &a);
    canvas.GetPixel(8, 0, &b);
    EXPECT_NE(a.GetValue(), b.GetValue());
    // Deleted by hand here, so the clean-up registry forgets it first.
    auto& list = CCleanUp::GetList();
    // The list holds base-class pointers. The cast makes the comparison use the base address,
    // which need not equal the address of the whole object. An entry left behind would point at
    // freed memory.
    list.erase(std::remove(list.begin(), list.end(), static_cast<CCleanUp*>(patterns)), list.end());
    delete patterns;
    // Deleting the set also clears the shared pointer, so the next call does not get a dangling
    // one.
    EXPECT_EQ(CBkgImages::GetInstance(false), nullptr);
}

}  // namespace
