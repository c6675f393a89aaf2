/*
 * Checks QGraphicsText by turning strings into GDI+ path outlines and comparing their bounds with
 * the advances, kerning pairs and metrics that the same font reports. Expected positions are
 * worked out from the font's own figures, so the tests hold no table of glyph sizes. OutlineText
 * loads the font and measures a string drawn at a point, and most tests build on it. The others
 * cover byte decoding and an object that never got a font.
 */
#include "lumidrafts/canvas/graphics_text.h"

#include <gtest/gtest.h>

using namespace Gdiplus;

namespace {

struct OutlineText {
    QGraphicsText text;
    explicit OutlineText(int height = 100, int style = 0) {
        EXPECT_TRUE(text.SetFont(MakeOutlineLogFont("DejaVu Sans", height, style), nullptr, true));
    }
    // Each call starts a new path, so the bounds hold this string alone and nothing adds up
    // between calls.
    RectF Bounds(const std::string& s, float x = 0, float y = 0) {
        GraphicsPath path;
        text.AddString(&path, s, x, y);
        RectF b;
        path.GetBounds(&b);
        return b;
    }
};

// A pair the font does not list gives 0, so the kerning test's ASSERT_LT also stops on a font that
// has no A-V pair.
int KernAmount(const QGraphicsText& t, unsigned first, unsigned second) {
    for (const KERNINGPAIR& p : t.GetKerningPairs())
        if (p.wFirst == first && p.wSecond == second) return p.iKernAmount;
    return 0;
}

}  // namespace

TEST(GraphicsText, AThenVStartsVAtTheKernedAdvance) {
    OutlineText t;
    int kern = KernAmount(t.text, 'A', 'V');
    ASSERT_LT(kern, 0);
    int plain = t.text.GetAdvance('A', 0);
    ASSERT_GT(plain, 0);
    // The second argument is the character that follows, 0 for none. The kern is negative, so the
    // A before a V advances less than the A alone.
    EXPECT_EQ(t.text.GetAdvance('A', 'V'), plain + kern);

    // The V sets the right edge of "AV", so that edge must match a lone V drawn at the kerned
    // advance.
    RectF av = t.Bounds("AV");
    RectF v = t.Bounds("V", static_cast<float>(plain + kern));
    EXPECT_NEAR(av.X + av.Width, v.X + v.Width, 0.01);
    RectF apart = t.Bounds("A V");
    EXPECT_GT(apart.Width, av.Width);
}

TEST(GraphicsText, BlankAdvancesWithoutOutline) {
    OutlineText t;
    GraphicsPath path;
    t.text.AddString(&path, " ", 0, 0);
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_GT(t.text.GetAdvance(' ', 0), 0);
    RectF dot = t.Bounds(".");
    // A blank paints nothing, so it shows only as the shift of the dot after it.
    RectF spaced = t.Bounds(" .");
    EXPECT_NEAR(spaced.X - dot.X, t.text.GetAdvance(' ', '.'), 0.01);
}

// The literal "a\xFF" "b" is split because a hex escape takes in each hex digit that follows, and
// b is one.
TEST(GraphicsText, CharacterCodes) {
    struct Case {
        std::string text;
        std::vector<unsigned> codes;
    } cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xE9", {233}},             // a lone byte is its own code
        {"\xC3\xA9", {233}},         // one character of two bytes, not two codes
        {"\xE2\x82\xAC", {0x20AC}},  // three bytes
        {"a\xFF"
         "b",
         {'a', 255, 'b'}},
        {"\xE2\x82", {0xE2, 0x82}},  // a cut sequence falls back to bytes
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(QGraphicsText::DecodeCharacters(c.text), c.codes) << c.text;
}

TEST(GraphicsText, GlyphsGrowDownFromTheTopWithTheYDownFlag) {
    OutlineText t;
    RectF a = t.Bounds("A", 10, 20);
    const TEXTMETRIC& m = t.text.GetMetrics();
    // With the flag, y is the top of the text cell and the baseline lies tmAscent below it. A has
    // no descender, so its bottom edge marks the baseline.
    EXPECT_NEAR(a.Y + a.Height, 20 + m.tmAscent, 1.0) << "A sits on the baseline";
    EXPECT_GT(a.Y, 20);
    EXPECT_GE(a.X, 10);
    QGraphicsText up;
    ASSERT_TRUE(up.SetFont(MakeOutlineLogFont("DejaVu Sans", 100, 0), nullptr, false));
    GraphicsPath path;
    up.AddString(&path, "A", 10, 20);
    RectF b;
    path.GetBounds(&b);
    // Here the outline rises towards greater y, so the smallest y of its bounds is the baseline.
    EXPECT_NEAR(b.Y, 20 - m.tmAscent, 1.0) << "without the flag the glyph stands on y - ascent";
}

TEST(GraphicsText, MeasuringLinesAndAlignment) {
    OutlineText t(40);
    const TEXTMETRIC& m = t.text.GetMetrics();
    RectF r;
    t.text.MeasureText("", PointF(5, 6), &r);
    EXPECT_EQ(r.Width, 0);
    EXPECT_EQ(r.Height, 0);
    t.text.MeasureText("Ab", PointF(5, 6), &r);
    EXPECT_EQ(r.X, 5);
    EXPECT_EQ(r.Height, m.tmHeight);
    RectF trailing;
    t.text.MeasureText("Ab\n", PointF(0, 0), &trailing);
    // The final newline opens an empty second line: two line heights and one leading between them,
    // with the width unchanged.
    EXPECT_EQ(trailing.Height, 2 * m.tmHeight + m.tmExternalLeading);
    EXPECT_EQ(trailing.Width, r.Width);
    RectF two;
    t.text.MeasureText("Ab\nWide line", PointF(0, 0), &two);
    EXPECT_GT(two.Width, r.Width);

    RectF line;
    t.text.MeasureLine("Ab", &line);
    EXPECT_LE(line.X, 0) << "the box includes the origin";
    EXPECT_LE(line.Y, 0);
    // Distance from the text origin to the right edge. For example, 50 in the 300 wide box would
    // start centred text at 125 and far text at 250.
    float right = line.X + line.Width;
    struct Case {
        StringAlignment align;
        float start;
    } cases[] = {
        {StringAlignmentNear, 0},
        {StringAlignmentCenter, 150 - right / 2},
        {StringAlignmentFar, 300 - right},
    };
    // Filled by the near case, which must stay first in the table. Comparing with it cancels the
    // glyph's own offset from the origin.
    RectF nearBounds;
    for (const Case& c : cases) {
        StringFormat format;
        format.SetAlignment(c.align);
        GraphicsPath path;
        t.text.AddTextBlock(&path, "Ab", RectF(0, 0, 300, 100), &format);
        RectF b;
        path.GetBounds(&b);
        if (c.align == StringAlignmentNear) nearBounds = b;
        EXPECT_NEAR(b.X - nearBounds.X, c.start, 0.01) << c.align;
    }
    GraphicsPath none;
    // Without a format the block lines up as in the near case, and a second equal line adds
    // exactly one line step to the height.
    t.text.AddTextBlock(&none, "Ab\nAb", RectF(0, 0, 300, 100), nullptr);
    RectF nb;
    none.GetBounds(&nb);
    EXPECT_NEAR(nb.X, nearBounds.X, 0.01);
    EXPECT_NEAR(nb.Height, nearBounds.Height + m.tmHeight + m.tmExternalLeading, 0.01);
}

TEST(GraphicsText, FontlessTextAddsNothing) {
    QGraphicsText t;
    GraphicsPath path;
    t.AddString(&path, "A", 0, 0);
    EXPECT_EQ(path.GetPointCount(), 0);
    EXPECT_EQ(t.GetAdvance('A', 0), -1);
    EXPECT_EQ(t.AddGlyph(&path, 'A', 0, 0, MAT2()), QGraphicsText::kNoDeviceContext);
}
