/*
 * Draws small figures through Graphics onto bitmaps and cairo surfaces, then reads single pixels
 * back and compares them with values worked out by hand. The tests share no state: each builds its
 * own target, and many run a table of cases through one drawing sequence. Bitmaps are read as
 * straight ARGB through Pixel, while cairo surfaces go through SurfacePixel, which undoes their
 * premultiplied alpha, so both can be held against the same expected colours. Where ink has no
 * exact expected shape, as with ellipses and text, Measure reduces the bitmap to a count, an area
 * and a bounding box. Blended results are compared per channel with a small tolerance, plain
 * copies and opaque fills exactly.
 */
#include "imaging_test_util.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace Gdiplus;
using imaging_test::Pixel;

namespace {

// The result is a signed int, so tests can subtract or compare alphas without unsigned
// wrap-around.
int Alpha(Bitmap& b, int x, int y) { return int(Pixel(b, x, y) >> 24); }

// Pixels whose alpha is above zero, and their alpha sum.
struct Coverage {
    // Pixels accepted by the predicate given to Measure.
    int count = 0;
    // Sum of alpha in units of one full pixel, so a pixel with alpha 128 adds about 0.5 and the
    // total approximates the drawn area.
    double alpha = 0;
    // The box starts inverted, so the first hit sets all four sides. With no hit it stays
    // inverted, with min far above max. Both ends are inclusive pixel indices.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Scans the whole bitmap and lets hit decide which pixels count. The predicate has to suit the
// background: AnyAlpha for ink on a transparent bitmap, Dark for ink on a white one.
Coverage Measure(Bitmap& b, bool (*hit)(ARGB)) {
    Coverage c;
    for (int y = 0; y < int(b.GetHeight()); ++y)
        for (int x = 0; x < int(b.GetWidth()); ++x) {
            ARGB p = Pixel(b, x, y);
            if (!hit(p)) continue;
            ++c.count;
            c.alpha += (p >> 24) / 255.0;
            c.minX = std::min(c.minX, x);
            c.minY = std::min(c.minY, y);
            c.maxX = std::max(c.maxX, x);
            c.maxY = std::max(c.maxY, y);
        }
    return c;
}

bool AnyAlpha(ARGB p) { return (p >> 24) != 0; }
// Looks at the red channel alone and ignores alpha. A fully transparent pixel of value 0 would
// count as dark, so this needs a bitmap cleared to a light opaque colour first.
bool Dark(ARGB p) { return ((p >> 16) & 0xFF) < 128; }

// Straight ARGB of a pixel of a cairo image surface, which holds premultiplied values.
ARGB SurfacePixel(cairo_surface_t* s, int x, int y) {
    // Cairo requires a flush before the pixel memory is read directly, or pending drawing may be
    // absent from it.
    cairo_surface_flush(s);
    uint32_t p;
    // An ARGB32 pixel is one 32-bit word in native byte order, so the shifts below hold on either
    // endianness. Rows are stride bytes apart, which may be more than width * 4.
    std::memcpy(&p, cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4, 4);
    uint32_t a = p >> 24;
    // Without alpha there is no colour to recover, and the division below would be by zero.
    if (a == 0) return 0;
    ARGB out = a << 24;
    // Divides each colour channel by alpha, rounding to nearest: a stored 64 under alpha 128 gives
    // (64 * 255 + 64) / 128 = 128. The cap keeps a channel larger than its alpha from spilling
    // into the next one.
    for (int sh = 0; sh < 24; sh += 8) out |= std::min<uint32_t>(255, (((p >> sh) & 0xFF) * 255 + a / 2) / a) << sh;
    return out;
}

}  // namespace

TEST(Graphics, FillsWithoutAntialiasingAreExact) {
    Bitmap b(20, 20);
    Graphics g(&b);
    SolidBrush red(Color(0xFFFF0000));
    // Covers columns 2 to 11 and rows 3 to 7, as the right and bottom edges are exclusive.
    ASSERT_EQ(g.FillRectangle(&red, 2, 3, 10, 5), Ok);
    struct Case {
        int x, y;
        ARGB expected;
    };
    // Two opposite corner pixels of the fill, then the pixels just past each of its four sides.
    const Case cases[] = {{2, 3, 0xFFFF0000}, {11, 7, 0xFFFF0000}, {12, 7, 0}, {11, 8, 0}, {1, 3, 0}, {2, 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(Pixel(b, c.x, c.y), c.expected) << c.x << "," << c.y;
}

// Drawing converts only what it touches; straight values elsewhere survive exactly, and copying a
// half-transparent colour stores exactly that colour.
TEST(Graphics, StraightAlphaSurvivesDrawing) {
    Bitmap b(16, 16);
    // Low alphas show up any round trip through premultiplied values: in 0x03010203 the channel 1
    // times 3/255 rounds to 0 and could not be brought back.
    const ARGB kept[] = {0x01FF0000, 0x40123456, 0x80FFFFFF, 0x03010203};
    for (int i = 0; i < 4; ++i) b.SetPixel(i, 15, Color(kept[i]));
    Graphics g(&b);
    SolidBrush green(Color(0xFF00FF00));
    // Stops at row 13, so row 15 with the kept colours is never touched, although it belongs to
    // the same bitmap.
    g.FillRectangle(&green, 0, 0, 16, 14);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(b, i, 15), kept[i]);
    // From here a fill replaces the pixel instead of blending, so the translucent colour must come
    // out bit for bit, even though opaque green was there before.
    g.SetCompositingMode(CompositingModeSourceCopy);
    SolidBrush translucent(Color(0x21ABCDEF));
    g.FillRectangle(&translucent, 4, 4, 4, 4);
    EXPECT_EQ(Pixel(b, 5, 5), 0x21ABCDEFu);
    // One column left of the copied square, so the green must be unchanged.
    EXPECT_EQ(Pixel(b, 3, 5), 0xFF00FF00u);
}

TEST(Graphics, SourceOverBlendsStraightColours) {
    struct Case {
        ARGB dst, src, expected;
    };
    // Result alpha is srcA + dstA * (1 - srcA), and the colours are weighted by their share of it.
    // In the last case that is 0.5 + 0.25 = 0.75, with white holding 0.5 / 0.75 = 2/3 of the
    // colour, which is 0xAA.
    const Case cases[] = {
        {0xFF0000FF, 0x80FF0000, 0xFF800080},  // half red over opaque blue
        {0x00000000, 0x80FF0000, 0x80FF0000},  // onto transparent: the colour itself
        {0x80000000, 0x80FFFFFF, 0xC0AAAAAA},  // two halves: alpha 3/4, colour weighted 2:1
    };
    for (const Case& c : cases) {
        Bitmap b(4, 4);
        b.SetPixel(1, 1, Color(c.dst));
        Graphics g(&b);
        SolidBrush brush{Color(c.src)};
        g.FillRectangle(&brush, 0, 0, 4, 4);
        ARGB got = Pixel(b, 1, 1);
        // Checks the four bytes one by one, since a rounding step in one channel would look like a
        // large difference in the whole word. In the first case blue works out at 127 against the
        // 128 listed.
        for (int s = 0; s < 32; s += 8)
            EXPECT_NEAR(int((got >> s) & 0xFF), int((c.expected >> s) & 0xFF), 2) << std::hex << c.src << " " << s;
    }
}

TEST(Graphics, AntialiasedEllipseCoversItsAreaSymmetrically) {
    Bitmap b(40, 40);
    Graphics g(&b);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // Puts whole coordinates on pixel edges instead of pixel centres. The ellipse then spans
    // exactly columns 5 to 34 and its centre line x = 20 falls between columns 19 and 20, which
    // the mirror check relies on.
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
    SolidBrush black(Color(0xFF000000));
    g.FillEllipse(&black, 5.0f, 5.0f, 30.0f, 30.0f);
    Coverage c = Measure(b, AnyAlpha);
    // The alpha sum should match the area of a circle of radius 15, about 706.9, to within 2
    // percent or some 14 pixels.
    EXPECT_NEAR(c.alpha, M_PI * 15 * 15, M_PI * 15 * 15 * 0.02);
    EXPECT_EQ(c.minX, 5);
    EXPECT_EQ(c.maxX, 34);
    EXPECT_EQ(Alpha(b, 20, 20), 255);
    // In the bounding box but outside the circle: the pixel centre (6.5, 6.5) lies about 19 from
    // the middle, beyond the radius of 15.
    EXPECT_EQ(Alpha(b, 6, 6), 0);
    // Some edge pixels are partly covered, and the shape mirrors about its centre.
    EXPECT_GT(Alpha(b, 5, 20), 0);
    EXPECT_LT(Alpha(b, 5, 20), 255);
    // Column x pairs with 39 - x about the centre line. The tolerance of 20 leaves room for
    // coverage being sampled slightly differently on the two sides.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_NEAR(Alpha(b, x, y), Alpha(b, 39 - x, y), 20) << x << "," << y;
}

TEST(Graphics, PensDrawWidthDashesAndCaps) {
    Bitmap b(30, 12);
    Graphics g(&b);
    Pen pen(Color(0xFF000000), 1);
    // A pen of width 1 on whole coordinates must fill row 2 alone, with rows 1 and 3 left empty.
    g.DrawLine(&pen, 2, 2, 20, 2);
    EXPECT_EQ(Alpha(b, 2, 2), 255);
    EXPECT_EQ(Alpha(b, 19, 2), 255);
    EXPECT_EQ(Alpha(b, 21, 2), 0);
    EXPECT_EQ(Alpha(b, 10, 1), 0);
    EXPECT_EQ(Alpha(b, 10, 3), 0);
    Pen dots(Color(0xFF000000), 1);
    dots.SetDashStyle(DashStyleDot);
    g.DrawLine(&dots, 2, 6, 20, 6);
    int on = 0;
    for (int x = 2; x < 20; ++x) on += Alpha(b, x, 6) > 128;
    // Dots and gaps are each one pen width long, so half of the 18 pixels from 2 to 19 are lit.
    EXPECT_EQ(on, 9);
    Pen round(Color(0xFF000000), 4);
    // The round cap has a radius of half the pen width, 2, so it reaches from x = 10 back to 8.
    round.SetLineCap(LineCapRound, LineCapFlat, DashCapFlat);
    g.DrawLine(&round, 10, 10, 20, 10);
    EXPECT_GT(Alpha(b, 8, 10), 0);   // the round start reaches back
    EXPECT_EQ(Alpha(b, 22, 10), 0);  // the flat end does not
}

TEST(Graphics, TransformsMoveAndTurnDrawing) {
    Bitmap b(20, 20);
    Graphics g(&b);
    g.TranslateTransform(10, 10);
    // Transforms are prepended by default, so a point is turned first and moved afterwards: (x, y)
    // goes to (10 - y, 10 + x). With the two steps swapped in effect, the shape would be swung
    // round the bitmap's origin and leave the bitmap.
    g.RotateTransform(90);
    SolidBrush brush(Color(0xFFFF0000));
    g.FillRectangle(&brush, 0, 0, 6, 2);  // turned clockwise: now runs downward from (10, 10)
    // The 6 by 2 rectangle now spans x 8 to 10 and y 10 to 16. The next probe, (14, 10), would be
    // covered if the turn had been lost.
    EXPECT_EQ(Alpha(b, 9, 14), 255);
    EXPECT_EQ(Alpha(b, 14, 10), 0);
    Matrix m;
    g.GetTransform(&m);
    PointF p(1, 0);
    m.TransformPoints(&p);
    // (1, 0) turns to (0, 1) and then moves to (10, 11), which shows that GetTransform returns the
    // combined matrix.
    EXPECT_NEAR(p.X, 10, 1e-5);
    EXPECT_NEAR(p.Y, 11, 1e-5);
}

TEST(Graphics, ClippingByRectangleRegionAndPath) {
    Bitmap b(20, 20);
    Graphics g(&b);
    g.SetClip(Rect(0, 0, 10, 20));
    GraphicsPath hole;
    hole.AddEllipse(2.0f, 2.0f, 6.0f, 6.0f);
    // Exclude subtracts from the clip already set, so what remains is the left half minus a circle
    // of radius 3 round (5, 5).
    g.SetClip(&hole, CombineModeExclude);
    SolidBrush brush(Color(0xFF0000FF));
    g.FillRectangle(&brush, 0, 0, 20, 20);
    EXPECT_EQ(Alpha(b, 1, 15), 255);
    EXPECT_EQ(Alpha(b, 15, 15), 0);  // outside the rectangle
    EXPECT_EQ(Alpha(b, 5, 5), 0);    // inside the excluded ellipse
    // IsVisible must answer from the same clip that limited the fill above.
    EXPECT_FALSE(g.IsVisible(15, 15));
    EXPECT_TRUE(g.IsVisible(1, 15));
    g.ResetClip();
    // This spot was refused while the clip was set, so ink here proves that the reset opened the
    // whole bitmap again.
    g.FillRectangle(&brush, 15, 15, 2, 2);
    EXPECT_EQ(Alpha(b, 15, 15), 255);
}

// Over opaque red, a colour drawn over the top rows (y < 12) through a clip round (5, 5, 10, 10): copy
// mode replaces the pixels inside both the clip and the drawn shape (alpha included), over mode
// blends there, and nothing else changes, whether the clip is a rectangle or an ellipse and whether
// a bitmap or a cairo surface is drawn on.
TEST(Graphics, CompositingModesThroughRectangleAndEllipseClips) {
    struct Case {
        bool ellipse;
        CompositingMode mode;
        ARGB colour, inside;
    };
    // Transparent black separates the two modes: copying it erases the red, blending it changes
    // nothing. Half-transparent blue over the red leaves 127 of red and 128 of blue at full alpha.
    const Case cases[] = {
        {false, CompositingModeSourceCopy, 0x00000000, 0x00000000},
        {true, CompositingModeSourceCopy, 0x00000000, 0x00000000},
        {false, CompositingModeSourceCopy, 0x800000FF, 0x800000FF},
        {true, CompositingModeSourceCopy, 0x800000FF, 0x800000FF},
        {false, CompositingModeSourceOver, 0x00000000, 0xFFFF0000},
        {true, CompositingModeSourceOver, 0x00000000, 0xFFFF0000},
        {false, CompositingModeSourceOver, 0x800000FF, 0xFF7F0080},
        {true, CompositingModeSourceOver, 0x800000FF, 0xFF7F0080},
    };
    enum Target { BitmapFill, BitmapImage, SurfaceFill };
    const char* const names[] = {"bitmap fill", "bitmap image", "surface fill"};
    const ARGB kRed = 0xFFFF0000;
    for (const Case& c : cases) {
        for (Target target : {BitmapFill, BitmapImage, SurfaceFill}) {
            SCOPED_TRACE(testing::Message() << (c.ellipse ? "ellipse " : "rectangle ")
                                            << (c.mode == CompositingModeSourceCopy ? "copy " : "over ") << std::hex
                                            << c.colour << " " << names[target]);
            Bitmap b(20, 20);
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
            cairo_t* cr = cairo_create(surface);
            {
                // The inner scope ends the Graphics before any pixel is read and before the cairo
                // context it may be drawing on is destroyed.
                std::unique_ptr<Graphics> g(target == SurfaceFill ? new Graphics(cr) : new Graphics(&b));
                SolidBrush red{Color(kRed)}, brush{Color(c.colour)};
                g->FillRectangle(&red, 0, 0, 20, 20);
                GraphicsPath round;
                round.AddEllipse(5.0f, 5.0f, 10.0f, 10.0f);
                if (c.ellipse) g->SetClip(&round);
                else g->SetClip(Rect(5, 5, 10, 10));
                g->SetCompositingMode(c.mode);
                // Has the size of the filled rectangle and one uniform colour, so drawing the
                // picture must give the same pixels as the fill and one probe table serves every
                // target.
                Bitmap picture(20, 12);
                for (int y = 0; y < 12; ++y)
                    for (int x = 0; x < 20; ++x) picture.SetPixel(x, y, Color(c.colour));
                EXPECT_EQ(target == BitmapImage ? g->DrawImage(&picture, 0, 0) : g->FillRectangle(&brush, 0, 0, 20, 12),
                          Ok);
            }
            struct Probe {
                int x, y;
                ARGB expected;
            };
            // The centre of pixel (5, 5) lies about 6.4 from the middle of the clip, beyond the
            // ellipse's radius of 5, so only the rectangle clip lets it change. Pixel (10, 13) is
            // inside both clips and tells whether copy mode also clears clipped pixels that the
            // shape does not cover.
            const Probe probes[] = {
                {10, 8, c.inside},                    // inside the clip and the drawn rows
                {5, 5, c.ellipse ? kRed : c.inside},  // a corner of the rectangle, outside the ellipse
                {10, 13, kRed},                       // inside the clip, below the drawn rows
                {1, 1, kRed},                         // outside the clip
            };
            for (const Probe& p : probes) {
                // The surface holds premultiplied values, so they are converted back before the
                // comparison with straight colours.
                ARGB got = target == SurfaceFill ? SurfacePixel(surface, p.x, p.y) : Pixel(b, p.x, p.y);
                for (int s = 0; s < 32; s += 8)
                    EXPECT_NEAR(int((got >> s) & 0xFF), int((p.expected >> s) & 0xFF), 2)
                        << p.x << "," << p.y << " got " << std::hex << got;
            }
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
        }
    }
}

// A context moved to a corner of its surface and clipped there, as a toolkit hands one to a part
// of a window, is the device of a Graphics made on it: every step lands where it lands on a bitmap
// of the part's size, shifted to the corner, and nothing outside the part changes.
TEST(Graphics, AMovedContextIsTheDevice) {
    enum Step { Fill, Image, ClippedCopy, Text };
    const char* const names[] = {"fill", "image", "clipped copy", "text"};
    // Draws one step in the part's own coordinates, so the same code runs on the plain bitmap and
    // on the moved context.
    const auto draw = [](Graphics& g, Step step) {
        SolidBrush blue{Color(0xFF2040C0)}, grey{Color(0xFF808080)};
        // Fills the whole 24 by 16 part with an opaque colour, so that no pixel of it depends on
        // what the target held before and blended text edges meet the same background on both.
        g.FillRectangle(&grey, 0, 0, 24, 16);
        Bitmap picture(10, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) picture.SetPixel(x, y, Color(x < 5 ? 0xFFE02020 : 0xFF20E020));
        GraphicsPath round;
        round.AddEllipse(4.0f, 2.0f, 14.0f, 12.0f);
        switch (step) {
        case Fill: g.FillRectangle(&blue, 3, 4, 9, 5); break;
        case Image: g.DrawImage(&picture, 7, 5); break;
        case ClippedCopy:
            // Set only now, after the grey fill, so grey shows round the ellipse. The copy then
            // asks for the whole part and only the clip holds it back.
            g.SetClip(&round);
            g.SetCompositingMode(CompositingModeSourceCopy);
            g.FillRectangle(&blue, 0, 0, 24, 16);
            break;
        case Text: {
            FontFamily family(L"DejaVu Sans");
            Font font(&family, 9, FontStyleRegular, UnitPixel);
            g.DrawString(L"Ab", -1, &font, PointF(2, 1), &blue);
            break;
        }
        }
    };
    const int dx = 9, dy = 6;
    const ARGB kMark = 0xFF112233;
    for (Step step : {Fill, Image, ClippedCopy, Text}) {
        SCOPED_TRACE(names[step]);
        // The reference: the same step drawn on a bitmap of just the part's size.
        Bitmap plain(24, 16);
        {
            Graphics g(&plain);
            draw(g, step);
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
        cairo_t* cr = cairo_create(surface);
        // Dividing by 255 makes the painted background come out as kMark, the value expected
        // everywhere outside the part.
        cairo_set_source_rgb(cr, 0x11 / 255.0, 0x22 / 255.0, 0x33 / 255.0);
        cairo_paint(cr);
        // The move comes before the rectangle, so the clip is given in moved coordinates and
        // covers device columns 9 to 32 and rows 6 to 21. A Graphics that ignored the move or
        // replaced the clip would mark pixels outside.
        cairo_translate(cr, dx, dy);
        cairo_rectangle(cr, 0, 0, 24, 16);
        cairo_clip(cr);
        {
            Graphics g(cr);
            draw(g, step);
        }
        // Only the context goes here. The surface has its own reference and has to live until its
        // pixels have been read.
        cairo_destroy(cr);
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                // Maps a device pixel back to the part. Inside, the bitmap's pixel at the shifted
                // position is wanted, outside, the untouched mark.
                const bool inside = x >= dx && x < dx + 24 && y >= dy && y < dy + 16;
                const ARGB want = inside ? Pixel(plain, x - dx, y - dy) : kMark;
                const ARGB got = SurfacePixel(surface, x, y);
                bool near = true;
                for (int s = 0; s < 32; s += 8)
                    near = near && std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) <= 2;
                // Counting gives one failure for each step instead of up to 1200, one for each
                // pixel of the surface.
                differing += !near;
            }
        EXPECT_EQ(differing, 0);
        cairo_surface_destroy(surface);
    }
}

TEST(Graphics, RegionCombinations) {
    // Expected membership at three points: in the first region alone, in the overlap, and in the
    // second region alone.
    struct Case {
        CombineMode mode;
        bool left, both, right;
    };
    // Exclude keeps the first region without the second, Complement the second without the first,
    // and Replace the second as it is.
    const Case cases[] = {
        {CombineModeUnion, true, true, true},        {CombineModeIntersect, false, true, false},
        {CombineModeXor, true, false, true},         {CombineModeExclude, true, false, false},
        {CombineModeComplement, false, false, true}, {CombineModeReplace, false, true, true},
    };
    for (const Case& c : cases) {
        // The regions span x 0 to 10 and 5 to 15, so the probes at 2, 7 and 12 each fall in a
        // different one of the three parts.
        Region r(RectF(0, 0, 10, 10));
        r.Combine(c.mode, Region(RectF(5, 0, 10, 10)));
        EXPECT_EQ(r.IsVisible(2, 5), c.left) << c.mode;
        EXPECT_EQ(r.IsVisible(7, 5), c.both) << c.mode;
        EXPECT_EQ(r.IsVisible(12, 5), c.right) << c.mode;
        // Filling agrees with the point test.
        Bitmap b(16, 10);
        Graphics g(&b);
        SolidBrush brush(Color(0xFF000000));
        g.FillRegion(&brush, &r);
        EXPECT_EQ(Alpha(b, 2, 5) == 255, c.left) << c.mode;
        EXPECT_EQ(Alpha(b, 7, 5) == 255, c.both) << c.mode;
        EXPECT_EQ(Alpha(b, 12, 5) == 255, c.right) << c.mode;
    }
}

TEST(Graphics, DrawImageCopiesScalesAndMirrors) {
    Bitmap src(4, 2);
    // Includes a fully transparent pixel and one of alpha 1, which would lose their exact value if
    // the unscaled copy blended or rounded.
    const ARGB px[8] = {0xFF000001, 0x80000002, 0x00000000, 0x01FFFFFF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x7F7F7F7F};
    for (int i = 0; i < 8; ++i) src.SetPixel(i % 4, i / 4, Color(px[i]));
    Bitmap dst(10, 10);
    Graphics g(&dst);
    // Needed for the exact comparison: the pixels are to be stored as they are, alpha included.
    g.SetCompositingMode(CompositingModeSourceCopy);
    ASSERT_EQ(g.DrawImage(&src, 3, 4, 4, 2), Ok);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel(dst, 3 + i % 4, 4 + i / 4), px[i]) << i;
    // Mirrored through a negative source width.
    Bitmap m(4, 2);
    Graphics gm(&m);
    gm.SetCompositingMode(CompositingModeSourceCopy);
    // The source starts at its right edge and runs 4 pixels leftward, so target column 0 takes
    // source column 3. px[7] at (3, 1) lands on (0, 1), and px[0] at (0, 0) on (3, 0).
    ASSERT_EQ(gm.DrawImage(&src, RectF(0, 0, 4, 2), 4, 0, -4, 2, UnitPixel), Ok);
    EXPECT_EQ(Pixel(m, 0, 1), px[7]);
    EXPECT_EQ(Pixel(m, 3, 0), px[0]);
    // A uniform picture stays uniform to its edges when halved with high quality.
    Bitmap big(64, 32);
    Graphics gb(&big);
    SolidBrush orange(Color(0xFFFF8000));
    gb.FillRectangle(&orange, 0, 0, 64, 32);
    Bitmap half(32, 16);
    Graphics gh(&half);
    // This filter reads neighbouring pixels, which at the border lie outside the picture. Were
    // those taken as transparent, the outer rows and columns would lose alpha and fail the exact
    // comparison.
    gh.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    ASSERT_EQ(gh.DrawImage(&big, 0, 0, 32, 16), Ok);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(half, x, y), 0xFFFF8000u) << x << "," << y;
}

TEST(Graphics, DrawImageOntoAParallelogram) {
    Bitmap src(10, 10);
    Graphics gs(&src);
    SolidBrush red(Color(0xFFFF0000));
    gs.FillRectangle(&red, 0, 0, 10, 10);
    Bitmap dst(30, 30);
    Graphics g(&dst);
    // The points are where the picture's upper left, upper right and lower left corners go. The
    // fourth follows as (20, 10) + (0, 10) - (10, 0) = (10, 20), which puts the middle at (10,
    // 10).
    PointF corners[3] = {PointF(10, 0), PointF(20, 10), PointF(0, 10)};  // a diamond
    ASSERT_EQ(g.DrawImage(&src, corners, 3), Ok);
    EXPECT_EQ(Alpha(dst, 10, 10), 255);
    EXPECT_EQ(Alpha(dst, 2, 2), 0);
    EXPECT_EQ(Alpha(dst, 18, 2), 0);
}

TEST(Graphics, ColourMatricesAndGamma) {
    Bitmap src(2, 1);
    src.SetPixel(0, 0, Color(0xFF336699));
    src.SetPixel(1, 0, Color(0x80FFFFFF));
    struct Case {
        const char* name;
        ColorMatrix m;
        ARGB first, second;
    };
    // Rows stand for the incoming red, green, blue, alpha and a constant 1, columns for the
    // results. The silhouette drops all colour, takes red from the constant row and halves alpha,
    // so 0x80 becomes 0x40. The negative computes 1 - c, turning 0x33 into 0xCC.
    const Case cases[] = {
        {"silhouette",
         {{{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0.5f, 0}, {1, 0, 0, 0, 1}}},
         0x80FF0000,
         0x40FF0000},
        {"negative",
         {{{-1, 0, 0, 0, 0}, {0, -1, 0, 0, 0}, {0, 0, -1, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 1, 0, 1}}},
         0xFFCC9966,
         0x80000000},
    };
    for (const Case& c : cases) {
        Bitmap dst(2, 1);
        Graphics g(&dst);
        g.SetCompositingMode(CompositingModeSourceCopy);
        ImageAttributes attrs;
        attrs.SetColorMatrix(&c.m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
        ASSERT_EQ(g.DrawImage(&src, Rect(0, 0, 2, 1), 0, 0, 2, 1, UnitPixel, &attrs), Ok);
        for (int x = 0; x < 2; ++x) {
            ARGB got = Pixel(dst, x, 0), want = x ? c.second : c.first;
            for (int s = 0; s < 32; s += 8)
                EXPECT_NEAR(int((got >> s) & 0xFF), int((want >> s) & 0xFF), 2) << c.name << x;
        }
    }
    Bitmap dst(2, 1);
    Graphics g(&dst);
    ImageAttributes gamma;
    gamma.SetGamma(2.0f, ColorAdjustTypeBitmap);
    g.DrawImage(&src, Rect(0, 0, 2, 1), 0, 0, 2, 1, UnitPixel, &gamma);
    // Gamma raises the channel to the power given: 0x33 is 0.2 of full, its square 0.04, and 255 *
    // 0.04 gives 10.
    EXPECT_NEAR(int((Pixel(dst, 0, 0) >> 16) & 0xFF), int(std::lround(255 * std::pow(0x33 / 255.0, 2))), 1);
}

TEST(Graphics, TextureAndGradientBrushes) {
    Bitmap tile(2, 2);
    tile.SetPixel(0, 0, Color(0xFF0000FF));
    tile.SetPixel(1, 1, Color(0xFF0000FF));
    tile.SetPixel(1, 0, Color(0xFFFFFF00));
    tile.SetPixel(0, 1, Color(0xFFFFFF00));
    TextureBrush texture(&tile, WrapModeTile);
    // Pixel (x, y) now shows tile pixel (x - 1, y), each taken modulo 2. So (1, 0) and (5, 4) show
    // the blue at (0, 0), while (0, 0) wraps round to the yellow at (1, 0).
    texture.TranslateTransform(1, 0);
    Bitmap b(8, 8);
    Graphics g(&b);
    g.FillRectangle(&texture, 0, 0, 8, 8);
    EXPECT_EQ(Pixel(b, 1, 0), 0xFF0000FFu);  // the tile starts one pixel to the right
    EXPECT_EQ(Pixel(b, 0, 0), 0xFFFFFF00u);
    EXPECT_EQ(Pixel(b, 5, 4), 0xFF0000FFu);

    LinearGradientBrush grad(PointF(0, 0), PointF(100, 0), Color(0xFF000000), Color(0xFFFFFFFF));
    Bitmap wide(100, 2);
    Graphics gw(&wide);
    gw.FillRectangle(&grad, 0, 0, 100, 2);
    // The gradient runs from black to white, so the blue byte alone gives the grey level. Column
    // 50 lies half way along and should be near 128.
    int left = int(Pixel(wide, 5, 0) & 0xFF), mid = int(Pixel(wide, 50, 0) & 0xFF),
        right = int(Pixel(wide, 95, 0) & 0xFF);
    EXPECT_LT(left, mid);
    EXPECT_LT(mid, right);
    EXPECT_NEAR(mid, 128, 8);

    HatchBrush hatch(HatchStyleDiagonalCross, Color(0xFF000000), Color(0xFFFFFFFF));
    // Both hatch colours are opaque, so they replace the gradient beneath. The two probes pin
    // where the pattern starts: foreground at the origin and background right beside it.
    gw.FillRectangle(&hatch, 0, 0, 8, 2);
    EXPECT_EQ(Pixel(wide, 0, 0), 0xFF000000u);
    EXPECT_EQ(Pixel(wide, 1, 0), 0xFFFFFFFFu);
}

TEST(Graphics, TextIsDrawnInsideItsMeasuredBounds) {
    Bitmap b(200, 60);
    Graphics g(&b);
    // Dark judges by the red channel, so the background has to be opaque white before the ink is
    // measured.
    g.Clear(Color(0xFFFFFFFF));
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    Font font(L"Tahoma", 20, FontStyleRegular, UnitPixel);
    ASSERT_EQ(font.GetLastStatus(), Ok);
    RectF shortBox, longBox;
    // Measured at the same point where the text is drawn later, so the box can be compared with
    // the ink directly.
    ASSERT_EQ(g.MeasureString(L"Hello", -1, &font, PointF(10, 10), &shortBox), Ok);
    ASSERT_EQ(g.MeasureString(L"Hello, world", -1, &font, PointF(10, 10), &longBox), Ok);
    EXPECT_GT(shortBox.Width, 20);
    EXPECT_GT(longBox.Width, shortBox.Width);
    EXPECT_GT(shortBox.Height, 15);
    SolidBrush black(Color(0xFF000000));
    ASSERT_EQ(g.DrawString(L"Hello", -1, &font, PointF(10, 10), &black), Ok);
    // The ink may pass the measured box by one pixel on each side, which allows for antialiased
    // edges and for cutting the box to whole pixels.
    Coverage c = Measure(b, Dark);
    ASSERT_GT(c.count, 30);
    EXPECT_GE(c.minX, int(shortBox.X) - 1);
    EXPECT_LE(c.maxX, int(shortBox.GetRight()) + 1);
    EXPECT_GE(c.minY, int(shortBox.Y) - 1);
    EXPECT_LE(c.maxY, int(shortBox.GetBottom()) + 1);
    // Centred in a box: the ink's middle lies near the box's middle.
    Bitmap centred(200, 60);
    Graphics gc(&centred);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    gc.DrawString(L"Mid", -1, &font, RectF(0, 0, 200, 60), &format, &black);
    // This bitmap was never cleared, so whatever has alpha is ink and AnyAlpha is the fitting
    // test.
    Coverage m = Measure(centred, AnyAlpha);
    EXPECT_NEAR((m.minX + m.maxX) / 2.0, 100, 4);
    // A line has room for descenders that this text lacks, so the middle of the ink may sit
    // somewhat off the middle of the box.
    EXPECT_NEAR((m.minY + m.maxY) / 2.0, 30, 6);
}

TEST(Graphics, PathsFromTextAndWidenedOutlines) {
    GraphicsPath text;
    FontFamily family(L"Sans");
    ASSERT_EQ(text.AddString(L"A", -1, &family, FontStyleRegular, 40, PointF(0, 0), nullptr), Ok);
    RectF tb;
    text.GetBounds(&tb);
    EXPECT_GT(tb.Width, 10);
    EXPECT_GT(tb.Height, 20);
    EXPECT_LT(tb.GetBottom(), 60);

    // Placed anywhere, in a layout box or vertical, the same outline moves along whole.
    StringFormat vertical(StringFormatFlagsDirectionVertical);
    struct Case {
        RectF layout;
        const StringFormat* format;
    } cases[] = {
        {RectF(0, 0, 200, 100), nullptr},         {RectF(10, 500, 200, 100), nullptr},
        {RectF(1500, 2000, 200, 100), nullptr},   {RectF(0, 0, 100, 200), &vertical},
        {RectF(1500, 2000, 100, 200), &vertical},
    };
    // One reference box for horizontal text and one for vertical, picked by whether the case has a
    // format.
    RectF first[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.Y);
        GraphicsPath placed;
        ASSERT_EQ(placed.AddString(L"Ab", -1, &family, FontStyleRegular, 40, c.layout, c.format), Ok);
        RectF b;
        placed.GetBounds(&b);
        ASSERT_GT(placed.GetPointCount(), 10);
        RectF& reference = first[c.format != nullptr];
        // A case with its layout at X = 0 sets the reference for its format, so it has to stand in
        // the table before the moved cases that are compared with it. The box is stored relative
        // to the layout's corner, and moved outlines are reduced the same way.
        if (c.layout.X == 0) reference = RectF(b.X - c.layout.X, b.Y - c.layout.Y, b.Width, b.Height);
        EXPECT_NEAR(b.X - c.layout.X, reference.X, 0.01);
        EXPECT_NEAR(b.Y - c.layout.Y, reference.Y, 0.01);
        EXPECT_NEAR(b.Width, reference.Width, 0.01);
        EXPECT_NEAR(b.Height, reference.Height, 0.01);
    }

    GraphicsPath line;
    line.AddLine(0.0f, 0.0f, 20.0f, 0.0f);
    Pen pen(Color(0xFF000000), 4);
    // Replaces the line by the outline of its stroke: a band 2 units to each side, from x = 0 to
    // 20, with flat ends. That is why y = 1.5 is inside while y = 2.5 and x = 21 are not.
    ASSERT_EQ(line.Widen(&pen), Ok);
    EXPECT_TRUE(line.IsVisible(10.0f, 1.5f));
    EXPECT_TRUE(line.IsVisible(10.0f, -1.5f));
    EXPECT_FALSE(line.IsVisible(10.0f, 2.5f));
    EXPECT_FALSE(line.IsVisible(21.0f, 0.0f));
    GraphicsPath corner;
    PointF pts[3] = {PointF(0, 0), PointF(10, 0), PointF(10, 10)};
    corner.AddLines(pts, 3);
    pen.SetLineJoin(LineJoinMiter);
    corner.Widen(&pen);
    // The mitre reaches out to (12, -2). A bevel would end at the line x - y = 12 and a round join
    // at distance 2 from (10, 0). This point has x - y = 13 and distance 2.12, so only a mitre
    // contains it.
    EXPECT_TRUE(corner.IsVisible(11.5f, -1.5f));  // the mitred outer corner
}

// A small scene: background, a bordered card with a rounded shape, a picture and a clipped stripe.
TEST(Graphics, SceneOnA24BitBitmap) {
    // The format stores no alpha, so each pixel reads back opaque and the half-transparent stripe
    // must be blended into the colour itself.
    Bitmap scene(64, 48, PixelFormat24bppRGB);
    Graphics g(&scene);
    g.Clear(Color(0xFF202020));
    SolidBrush white(Color(0xFFFFFFFF));
    g.FillRectangle(&white, 8, 8, 48, 32);
    Pen border(Color(0xFF0000FF), 2);
    g.DrawRectangle(&border, 8, 8, 47, 31);
    Bitmap picture(8, 8);
    Graphics gp(&picture);
    SolidBrush green(Color(0xFF00C000));
    gp.FillEllipse(&green, 0, 0, 8, 8);
    // The picture's corners were never painted. Its transparent pixel at (40, 16) must let the
    // white card show, while its middle at (44, 20) is green.
    g.DrawImage(&picture, 40, 16);
    // Limits the stripe to rows 30 to 33, although the fill asks for the whole scene.
    g.SetClip(Rect(0, 30, 64, 4));
    SolidBrush half(Color(0x80FF0000));
    g.FillRectangle(&half, 0, 0, 64, 48);
    struct Case {
        int x, y;
        ARGB expected;
        int tolerance;
    };
    // Pixels outside the stripe must match exactly. Inside it, half red over the background's 0x20
    // gives red 128 + 16 = 0x90 and leaves 0x10 in the other channels; over white it gives
    // 0xFF7F7F.
    const Case cases[] = {
        {2, 2, 0xFF202020, 0},   {20, 20, 0xFFFFFFFF, 0}, {8, 20, 0xFF0000FF, 0}, {44, 20, 0xFF00C000, 0},
        {40, 16, 0xFFFFFFFF, 0}, {20, 31, 0xFFFF7F7F, 2}, {2, 31, 0xFF901010, 2},
    };
    for (const Case& c : cases) {
        ARGB got = Pixel(scene, c.x, c.y);
        for (int s = 0; s < 32; s += 8)
            EXPECT_NEAR(int((got >> s) & 0xFF), int((c.expected >> s) & 0xFF), c.tolerance) << c.x << "," << c.y;
    }
}

TEST(Graphics, LockedOrEmptyTargetsRefuseDrawing) {
    Bitmap b(4, 4);
    BitmapData d;
    // The lock is held while the Graphics is made and used, so the fill has to report ObjectBusy
    // instead of writing to pixels that are lent out.
    b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d);
    Graphics g(&b);
    SolidBrush brush(Color(0xFF000000));
    EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 4, 4), ObjectBusy);
    b.UnlockBits(&d);
    Bitmap empty(L"");
    Graphics ge(&empty);
    // A constructor cannot return a status, so it is read from the object afterwards, and later
    // drawing calls must fail too.
    EXPECT_EQ(ge.GetLastStatus(), InvalidParameter);
    EXPECT_NE(ge.FillRectangle(&brush, 0, 0, 4, 4), Ok);
}
