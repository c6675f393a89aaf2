/*
 * Checks the text renderer apart from any canvas object: when it measures, which font style it
 * settles on, and where its text, outline and shadow land. Setters only mark the measurement stale
 * if they change something that affects the size, and Measure then does the work once. The drawing
 * tests paint on a transparent bitmap and compare the painted box with the measured one, while the
 * layout, blur and style rules are called directly as static functions.
 */
#include "lumidrafts/canvas/font_match.h"
#include "lumidrafts/canvas/graphics_text.h"
#include "lumidrafts/canvas/text_render.h"

#include <gtest/gtest.h>

#include <set>

using namespace Gdiplus;

namespace {

const char* const kMissingFace = "Qzx Missing Face";

struct Canvas {
    Bitmap image{300, 160, PixelFormat32bppARGB};
    Graphics g{&image};
    Canvas() { g.Clear(Color(0)); }
    ARGB At(int x, int y) {
        Color c;
        image.GetPixel(x, y, &c);
        return c.GetValue();
    }
    // The box around every pixel that is not transparent.
    Rect Ink() {
        int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 300; ++x)
                if (At(x, y) >> 24) l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        return r < 0 ? Rect() : Rect(l, t, r - l + 1, b - t + 1);
    }
    // Matches the exact colour, so smoothed edge pixels blended with a neighbour are left out.
    int Count(ARGB colour) {
        int n = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 300; ++x) n += At(x, y) == colour;
        return n;
    }
};

void Prepare(CTextRender& r, const std::string& text, const char* face, int height) {
    r.SetText(text);
    r.SetFaceName(face);
    r.SetFontHeight(height);
}

}  // namespace

TEST(TextRender, MeasuresOnlyAfterARealChange) {
    CTextRender r;
    Prepare(r, "Hello", "DejaVu Sans", 28);
    RectF a = r.Measure();
    EXPECT_GT(a.Width, 0);
    EXPECT_EQ(r.GetMeasureCount(), 1);
    // Setting equal values, or a shadow offset, which does not affect the measured size, must
    // leave the count at 1.
    r.SetFontHeight(28);
    r.SetText("Hello");
    r.SetShadowOffset(6, 6);
    EXPECT_FALSE(r.IsStale());
    r.Measure();
    EXPECT_EQ(r.GetMeasureCount(), 1);
    r.SetFontHeight(56);
    EXPECT_TRUE(r.IsStale());
    RectF b = r.Measure();
    EXPECT_EQ(r.GetMeasureCount(), 2);
    EXPECT_NEAR(b.Width, 2 * a.Width, a.Width * 0.1);
}

TEST(TextRender, NearestStyleOrder) {
    // Styles are bits: 1 bold, 2 italic, 4 underline. If the asked style is missing, one bit at a
    // time is flipped, 1 before 2, so 3 tries 2 and then 1. Asking for 4 when only 3 exists fails
    // with 5, 6 and 0, and ends at bold italic.
    struct Case {
        std::set<int> faces;
        int asked, got;
    } cases[] = {
        {{0, 1, 2, 3}, 3, 3},  // the style itself
        {{0}, 1, 0},           // bold flipped off: regular
        {{0, 2}, 3, 2},        // bold italic without bold italic: bit 1 flipped first
        {{1}, 3, 1},           // then bit 2
        {{4}, 0, 4},           // regular missing: underline added
        {{3}, 4, 3},           // nothing near: bold italic
        {{}, 5, 5},            // nothing at all: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTextRender::FindAvailableStyle(c.asked, [&](int s) { return c.faces.count(s) > 0; }), c.got)
            << c.asked;
    EXPECT_EQ(CTextRender::FindAvailableStyle("DejaVu Sans", 1), 1);
    // The core DejaVu Sans has bold and oblique faces but no bold-italic one.
    EXPECT_EQ(CTextRender::FindAvailableStyle("DejaVu Sans", 3), IsFontStyleInstalled("DejaVu Sans", 3) ? 3 : 2);
}

TEST(TextRender, FacePresenceIsTheFamilyItself) {
    EXPECT_TRUE(IsFontFamilyInstalled("DejaVu Sans"));
    EXPECT_TRUE(IsFontFamilyInstalled("dejavu sans"));
    // A lookup that accepted the system's substitute font would report this face as present.
    EXPECT_FALSE(IsFontFamilyInstalled(kMissingFace));
    EXPECT_FALSE(IsFontFamilyInstalled(""));
    EXPECT_TRUE(IsFontStyleInstalled("DejaVu Sans", 0));
    EXPECT_FALSE(IsFontStyleInstalled(kMissingFace, 0));
}

TEST(TextRender, MissingFaceMeasuresAndDrawsThroughGlyphOutlines) {
    CTextRender r;
    Prepare(r, "Ab\ncd", kMissingFace, 30);
    RectF m = r.Measure();
    QGraphicsText outlines;
    ASSERT_TRUE(outlines.SetFont(MakeOutlineLogFont(kMissingFace, 30, 0), nullptr, true));
    RectF expected;
    outlines.MeasureText("Ab\ncd", PointF(0, 0), &expected);
    // Exact equality holds because a missing face is measured through the same glyph outlines, so
    // both sides come from one calculation.
    EXPECT_EQ(m.Width, expected.Width);
    EXPECT_EQ(m.Height, expected.Height);
    Canvas c;
    r.SetTextColor(0xFF0000FF);
    r.Draw(&c.g, 20, 30, 1.0f);
    Rect ink = c.Ink();
    EXPECT_GT(ink.Width, 0);
    EXPECT_GE(ink.X, 19);
    EXPECT_GE(ink.Y, 29);
    EXPECT_LE(ink.X + ink.Width, 20 + m.Width + 2);
}

TEST(TextRender, LayoutAndBlurArithmetic) {
    // The layout is twice the box in both directions and is shifted to keep the aligned side in
    // place. Centred: 100 + 80 / 2 - 160 / 2 = 60. Right-aligned: 100 + 80 - 160 = 20. With the
    // last argument true the bottom edge is kept: 50 + 20 - 40 = 30.
    RectF r = CTextRender::LayoutRect(100, 50, 80, 20, 1, false);
    EXPECT_EQ(r.X, 60);
    EXPECT_EQ(r.Y, 50);
    EXPECT_EQ(r.Width, 160);
    EXPECT_EQ(r.Height, 40);
    EXPECT_EQ(CTextRender::LayoutRect(100, 50, 80, 20, 2, false).X, 20);
    EXPECT_EQ(CTextRender::LayoutRect(100, 50, 80, 20, 2, true).Y, 30);
    EXPECT_EQ(CTextRender::LayoutRect(100, 50, 80, 20, 0, false).X, 100);
    EXPECT_EQ(CTextRender::BlurRadius(false, 1, 50), 0);
    EXPECT_FLOAT_EQ(CTextRender::BlurRadius(false, 3, 50), 0.2f);
    EXPECT_EQ(CTextRender::BlurRadius(true, 5, 50), 0);
}

TEST(TextRender, CentredTextPaintsWithinItsBox) {
    for (int align : {0, 1, 2}) {
        CTextRender r;
        Prepare(r, "Text", "DejaVu Sans", 40);
        r.SetAlignment(align);
        RectF m = r.Measure();
        Canvas c;
        r.Draw(&c.g, 100, 50, 1.0f);
        Rect ink = c.Ink();
        ASSERT_GT(ink.Width, 0) << align;
        // The point given to Draw is the box's top left corner for each alignment, so ink may not
        // start left of it; one pixel is allowed for smoothing.
        EXPECT_GE(ink.X, 99) << align;
        EXPECT_GE(ink.Y, 49) << align;
        EXPECT_LE(ink.X + ink.Width, 100 + m.Width + 1) << align;
        EXPECT_LE(ink.Y + ink.Height, 50 + m.Height + 1) << align;
    }
}

TEST(TextRender, FillTypesShowTheirPartsOfTheOutline) {
    const ARGB text = 0xFF0000FF, outline = 0xFFFF0000;
    // These numbers differ from a symbol's fill types: here type 0 shows the text colour in the
    // centre and type 1 leaves it clear, while an outlined symbol does the reverse.
    struct Case {
        int fillType;
        bool centreIsText, centreIsClear;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, true}};
    for (const Case& k : cases) {
        CTextRender r;
        Prepare(r, "I", "DejaVu Sans", 120);
        r.SetTextColor(text);
        r.SetOutline(true);
        r.SetOutlineWidth(8);
        r.SetOutlineColor(outline);
        r.SetFillType(k.fillType);
        RectF m = r.Measure();
        Canvas c;
        r.Draw(&c.g, 20, 10, 1.0f);
        Rect ink = c.Ink();
        ASSERT_GT(ink.Width, 0);
        int cx = ink.X + ink.Width / 2, cy = ink.Y + ink.Height / 2;
        EXPECT_EQ(c.At(cx, cy) == text, k.centreIsText) << k.fillType;
        EXPECT_EQ((c.At(cx, cy) >> 24) == 0, k.centreIsClear) << k.fillType;
        EXPECT_GT(c.Count(outline), 0) << k.fillType;
        // Half of the 8 pixel outline, 4 pixels, may lie outside the glyph; the 10 leaves room for
        // that.
        EXPECT_LE(ink.X + ink.Width, 20 + m.Width + 10) << k.fillType;
    }
    // A thinner drawn outline at half zoom: fewer outline pixels.
    int full = 0, half = 0;
    // The scale applies to the outline width, 8 * 0.5 = 4, and not to the glyph, whose size comes
    // from the font height.
    for (float scale : {1.0f, 0.5f}) {
        CTextRender r;
        Prepare(r, "I", "DejaVu Sans", 120);
        r.SetOutline(true);
        r.SetOutlineWidth(8);
        r.SetOutlineColor(outline);
        r.SetFillType(1);
        Canvas c;
        r.Draw(&c.g, 20, 10, scale);
        (scale == 1.0f ? full : half) = c.Count(outline);
    }
    EXPECT_LT(half, full * 3 / 4);
}

TEST(TextRender, ShadowFollowsTheScaledOffset) {
    for (int blur : {0, 4}) {
        CTextRender r;
        Prepare(r, "I", "DejaVu Sans", 80);
        r.SetTextColor(0xFF0000FF);
        r.SetShadow(true);
        r.SetShadowColor(0xFF00FF00);
        r.SetShadowOffset(40, 0);
        r.SetShadowBlur(blur);
        Canvas c;
        r.Draw(&c.g, 20, 10, 0.5f);
        Rect ink = c.Ink();
        CTextRender plain;
        Prepare(plain, "I", "DejaVu Sans", 80);
        Canvas p;
        plain.Draw(&p.g, 20, 10, 1.0f);
        Rect alone = p.Ink();
        // The offset is scaled, 40 * 0.5 = 20, while the glyph keeps its size, so the plain text
        // at scale 1 serves as the reference. Blur spreads the shadow's edge and needs the wider
        // tolerance.
        EXPECT_NEAR(ink.X + ink.Width, alone.X + alone.Width + 20, blur ? 6 : 1) << blur;
        EXPECT_GT(c.Count(0xFF0000FF), 0) << blur;
    }
}
