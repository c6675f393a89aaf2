/*
 * Checks how CFormattedTextDraw measures and draws RTF, mostly by comparing one result with
 * another, since exact pixel sizes depend on the font. Height and Width return a measurement,
 * while Drawn paints into a cairo surface and scans its pixels for ink. A host has to go through
 * Create before it lays out text, and text set earlier is kept until then. The extent test needs
 * no Create, because the extent comes from the numbers it stored.
 */
#include "lumidrafts/canvas/rtf_host.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

const std::string kLong =
    "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 The quick brown fox jumps over the lazy dog, again and again "
    "and again until the line has to wrap\\par}";

// The body goes inside the outer group, so its own braces have to balance. The space after \f0
// ends that control word, which lets a body begin with plain text.
std::string Rtf(const std::string& body) { return "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 " + body + "}"; }

int Height(CFormattedTextDraw& host, int width) {
    int height = -1;
    EXPECT_EQ(host.GetNaturalHeight(width, &height), CFormattedTextDraw::kOk);
    return height;
}

int Width(CFormattedTextDraw& host, const std::string& rtf) {
    EXPECT_EQ(host.SetRtfText(rtf), CFormattedTextDraw::kOk);
    int width = -1;
    EXPECT_EQ(host.GetNaturalWidth(100, &width), CFormattedTextDraw::kOk);
    return width;
}

// The host's drawing of rect into a transparent image surface.
struct Drawn {
    // A new cairo image surface starts out transparent, so alpha above zero is something the host
    // painted. The loops in Ink and HasRed repeat 300 and 200 and have to change together with
    // this size.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 200);
    Drawn(CFormattedTextDraw& host, const RECT& rect) {
        cairo_t* cr = cairo_create(surface);
        host.Draw(cr, rect);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ~Drawn() { cairo_surface_destroy(surface); }
    uint32_t At(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
    }
    // The ink's box as (left, top, right, bottom), exclusive; all -1 without ink.
    RECT Ink() const {
        RECT box{-1, -1, -1, -1};
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                if ((At(x, y) >> 24) > 0) {
                    // Rows are visited from top to bottom, so the first hit fixes top and the last
                    // one sets bottom, but columns need a minimum and a maximum. A single inked
                    // pixel at (5, 3) gives (5, 3, 6, 4).
                    if (box.left < 0 || x < box.left) box.left = x;
                    if (box.top < 0) box.top = y;
                    box.right = std::max<int32_t>(box.right, x + 1);
                    box.bottom = y + 1;
                }
        return box;
    }
    bool HasRed() const {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const uint32_t p = At(x, y);
                // Pixels hold alpha, red, green and blue from the top byte down: 0xFFFF0000
                // matches, while opaque black, 0xFF000000, fails on its red byte.
                if ((p >> 24) > 200 && ((p >> 16) & 0xFF) > 200 && (p & 0xFFFF) == 0) return true;
            }
        return false;
    }
};

}  // namespace

TEST(RtfHost, WithoutTextServicesTheTextIsKeptAndNothingIsLaidOut) {
    CFormattedTextDraw host;
    EXPECT_FALSE(host.HasTextServices());
    EXPECT_EQ(host.SetRtfText(kLong), CFormattedTextDraw::kFalse);
    EXPECT_EQ(host.GetRtfText(), kLong);
    // -7 is no size, so finding it again below shows that the outputs were left alone.
    int height = -7, width = -7;
    EXPECT_EQ(host.GetNaturalHeight(200, &height), CFormattedTextDraw::kFalse);
    EXPECT_EQ(host.GetNaturalWidth(200, &width), CFormattedTextDraw::kFalse);
    EXPECT_EQ(height, -7);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(Drawn(host, RECT{0, 0, 300, 200}).Ink().left, -1);

    // The text stored before is what the text services then lay out.
    ASSERT_EQ(host.Create(), CFormattedTextDraw::kOk);
    EXPECT_GT(Height(host, 200), 0);
    EXPECT_EQ(host.GetRtfText(), kLong);
}

TEST(RtfHost, NaturalHeightGrowsAsTheWidthShrinks) {
    CFormattedTextDraw host;
    ASSERT_EQ(host.Create(), CFormattedTextDraw::kOk);
    ASSERT_EQ(host.SetRtfText(kLong), CFormattedTextDraw::kOk);
    const int oneLine = Height(host, 10000);
    int previous = oneLine;
    for (int width : {600, 300, 150, 80, 40}) {
        const int height = Height(host, width);
        EXPECT_GE(height, previous) << width;
        previous = height;
    }
    EXPECT_GE(Height(host, 150), 3 * oneLine);
    // Asking again at an earlier width gives the same answer.
    EXPECT_EQ(Height(host, 10000), oneLine);

    // Paragraphs stack, an empty one included; a bigger size is taller.
    ASSERT_EQ(host.SetRtfText(Rtf("\\fs24 a\\par\\par b\\par")), CFormattedTextDraw::kOk);
    const int threeLines = Height(host, 400);
    ASSERT_EQ(host.SetRtfText(Rtf("\\fs24 a\\par")), CFormattedTextDraw::kOk);
    EXPECT_NEAR(threeLines, 3 * Height(host, 400), 3);
    ASSERT_EQ(host.SetRtfText(Rtf("\\fs72 a\\par")), CFormattedTextDraw::kOk);
    // Two thirds of three lines is two lines at \fs24; at three times that size, one line has to
    // be taller.
    EXPECT_GT(Height(host, 400), 2 * threeLines / 3);
}

TEST(RtfHost, NaturalWidthIsTheWidestLineAndFollowsTheFormat) {
    CFormattedTextDraw host;
    ASSERT_EQ(host.Create(), CFormattedTextDraw::kOk);
    const int longer = Width(host, Rtf("a much longer line of text"));
    EXPECT_GT(longer, 50);
    EXPECT_EQ(Width(host, Rtf("short\\par a much longer line of text\\par tiny")), longer);
    // Right alignment must not add the empty space before the line to its width.
    EXPECT_EQ(Width(host, Rtf("\\qr a much longer line of text")), longer);
    EXPECT_GT(Width(host, Rtf("\\b a much longer line of text")), longer);
    EXPECT_GT(Width(host, Rtf("\\fs48 a much longer line of text")), longer * 3 / 2);
}

TEST(RtfHost, ExtentOnlyWithAZoomExtent) {
    CFormattedTextDraw host;
    long width = -1, height = -1;
    EXPECT_EQ(host.GetExtent(&width, &height), CFormattedTextDraw::kNotImplemented);
    host.SetZoomExtent(2.0, 700, 350);
    ASSERT_EQ(host.GetExtent(&width, &height), CFormattedTextDraw::kOk);
    // 700 * 96 / 7 is 9600 and 350 * 96 / 7 is 4800; the zoom of 2.0 does not enter the result.
    EXPECT_EQ(width, 700 * 96 / 7);
    EXPECT_EQ(height, 350 * 96 / 7);
    host.ClearZoomExtent();
    EXPECT_EQ(host.GetExtent(&width, &height), CFormattedTextDraw::kNotImplemented);
}

TEST(RtfHost, DrawsInsideTheRectangleInTheRunsColoursAndAlignment) {
    CFormattedTextDraw host;
    ASSERT_EQ(host.Create(), CFormattedTextDraw::kOk);
    // Entry 0 of the colour table is the empty one before the first semicolon, so \cf1 picks red
    // and the word before it keeps the default colour.
    ASSERT_EQ(host.SetRtfText(Rtf("{\\colortbl ;\\red255\\green0\\blue0;}\\fs28 plain \\cf1 red\\par")),
              CFormattedTextDraw::kOk);
    Drawn left(host, RECT{20, 30, 220, 130});
    const RECT ink = left.Ink();
    ASSERT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 30);
    EXPECT_LT(ink.left, 30);
    EXPECT_TRUE(left.HasRed());

    ASSERT_EQ(host.SetRtfText(Rtf("\\qr\\fs28 plain red\\par")), CFormattedTextDraw::kOk);
    // The temporary Drawn lives to the end of this statement, and Ink returns its box by value, so
    // the box outlasts the surface.
    const RECT right = Drawn(host, RECT{20, 30, 220, 130}).Ink();
    EXPECT_LE(right.right, 220);
    EXPECT_GT(right.right, 210);
    EXPECT_FALSE(Drawn(host, RECT{20, 30, 220, 130}).HasRed());

    // Lines below the rectangle are cut off.
    ASSERT_EQ(host.SetRtfText(kLong), CFormattedTextDraw::kOk);
    EXPECT_LE(Drawn(host, RECT{0, 0, 100, 20}).Ink().bottom, 20);
}

TEST(RtfHost, ThousandsOfParagraphsAreAllLaidOut) {
    CFormattedTextDraw host;
    ASSERT_EQ(host.Create(), CFormattedTextDraw::kOk);
    std::string hundred;
    // The space ends \par; without it the next x would be read as part of the control word.
    for (int i = 0; i < 100; ++i) hundred += "x\\par ";
    ASSERT_EQ(host.SetRtfText(Rtf("\\fs24 " + hundred)), CFormattedTextDraw::kOk);
    const int height = Height(host, 300);
    std::string many;
    for (int i = 0; i < 30; ++i) many += hundred;
    ASSERT_EQ(host.SetRtfText(Rtf("\\fs24 " + many)), CFormattedTextDraw::kOk);
    // 3000 paragraphs against 100: the tolerance allows one pixel of rounding for each block of a
    // hundred.
    EXPECT_NEAR(Height(host, 300), 30 * height, 30);
}
