/*
 * Checks the GDI layer by drawing and reading back single pixels, raw bitmap bytes, sizes and
 * return values. The drawing tests work on memory bitmaps, many of them through MemoryCanvas, and
 * need no window; only the last test opens one and so needs an X display. Objects follow the GDI
 * rule throughout: whatever is selected into a context is swapped back for the old object before
 * it is deleted. Expected colours are compared exactly, so blended or shifted edges fail.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/bitmap_bridge.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A memory context with its own bitmap, filled with one colour.
struct MemoryCanvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    MemoryCanvas(int w, int h, COLORREF fill) {
        dc.CreateCompatibleDC(nullptr);
        // Made from a context that has no bitmap selected yet; the tests still read full colours
        // back from it.
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    // The bitmap member is destroyed after this body runs, and a bitmap that is still selected
    // cannot be deleted.
    ~MemoryCanvas() { dc.SelectObject(old); }
};

TEST(Gdi, BitBltCombinesMemoryBitmapsByItsRasterOperation) {
    struct Case {
        DWORD rop;
        COLORREF want;
    };
    // Chosen so that every operation gives a different colour: AND gives 30 0C 55, XOR gives CC 33
    // AA and OR gives FC 3F FF, in hexadecimal.
    const COLORREF src = RGB(0xF0, 0x0F, 0x55), dst = RGB(0x3C, 0x3C, 0xFF);
    const Case cases[] = {
        {SRCCOPY, src},
        {SRCAND, RGB(0xF0 & 0x3C, 0x0F & 0x3C, 0x55 & 0xFF)},
        {SRCINVERT, RGB(0xF0 ^ 0x3C, 0x0F ^ 0x3C, 0x55 ^ 0xFF)},
        {SRCPAINT, RGB(0xF0 | 0x3C, 0x0F | 0x3C, 0x55 | 0xFF)},
    };
    for (const Case& c : cases) {
        MemoryCanvas source(4, 4, src), dest(6, 6, dst);
        // The block covers 1 to 4 on both axes, so (0,0) and (5,5) of the 6 by 6 destination lie
        // just outside its corners.
        ASSERT_TRUE(dest.dc.BitBlt(1, 1, 4, 4, &source.dc, 0, 0, c.rop)) << std::hex << c.rop;
        EXPECT_EQ(dest.dc.GetPixel(2, 2), c.want) << std::hex << c.rop;
        EXPECT_EQ(dest.dc.GetPixel(0, 0), dst) << "outside the block";
        EXPECT_EQ(dest.dc.GetPixel(5, 5), dst) << "outside the block";
    }
}

TEST(Gdi, StretchBltScalesBySampling) {
    // Each source pixel becomes a block of 2 by 2. Columns 1 and 2 are the neighbours across the
    // colour change, where interpolation would give a mix of red and blue.
    MemoryCanvas source(2, 1, RGB(255, 0, 0)), dest(4, 2, 0);
    source.dc.SetPixel(1, 0, RGB(0, 0, 255));
    ASSERT_TRUE(dest.dc.StretchBlt(0, 0, 4, 2, &source.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dest.dc.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(dest.dc.GetPixel(2, 0), RGB(0, 0, 255));
}

TEST(Gdi, ABottomUpDibSectionKeepsItsRowsBottomUpForItsCaller) {
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2;  // bottom-up
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = dc.SelectObject(dib);
        dc.FillSolidRect(0, 0, 3, 1, RGB(255, 0, 0));  // the picture's top row
        dc.FillSolidRect(0, 1, 3, 1, RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
        // Deselected so that DeleteObject at the end of the test can succeed.
        dc.SelectObject(old);
    }
    // A pixel is stored as blue, green, red and a fourth byte, and a row takes 3 * 4 = 12 bytes.
    // Index 2 is therefore the red of the first stored pixel, and 12 + 2 the red of the second
    // row's first. The memory belongs to the bitmap and is valid only until that is deleted.
    const auto* rows = static_cast<const uint8_t*>(bits);
    EXPECT_EQ(rows[2], 0) << "the first stored row is the bottom one";
    EXPECT_EQ(rows[0], 255);
    EXPECT_EQ(rows[12 + 2], 255) << "the last stored row is the top one";

    // Read back as 24 bits top-down: rows padded to four bytes.
    BITMAPINFO out{};
    out.bmiHeader.biWidth = 3;
    // A negative height asks for the rows top-down.
    out.bmiHeader.biHeight = -2;
    out.bmiHeader.biBitCount = 24;
    // A row has 3 * 3 = 9 colour bytes and is padded to 12. The 0xEE fill shows whether bytes 9 to
    // 11 were touched.
    std::vector<uint8_t> pixels(12 * 2, 0xEE);
    EXPECT_EQ(GetDIBits(nullptr, dib, 0, 2, pixels.data(), &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[2], 255);   // top row red
    EXPECT_EQ(pixels[12], 255);  // bottom row blue
    EXPECT_EQ(pixels[9], 0xEE) << "padding is not written";
    out.bmiHeader.biWidth = 4;
    EXPECT_EQ(GetDIBits(nullptr, dib, 0, 2, pixels.data(), &out, DIB_RGB_COLORS), 0) << "a width that differs";
    out.bmiHeader.biWidth = 3;
    // A depth of 16 bits is refused with 0 lines, even though the size matches again.
    out.bmiHeader.biBitCount = 16;
    EXPECT_EQ(GetDIBits(nullptr, dib, 0, 2, pixels.data(), &out, DIB_RGB_COLORS), 0);
    EXPECT_TRUE(DeleteObject(dib));
}

TEST(Gdi, OutsideSizesAreCheckedBeforeAnythingIsAllocated) {
    BITMAPINFO info{};
    info.bmiHeader.biBitCount = 32;
    // A zero width, a negative width, an overlong side, an area of 900 million pixels, and a
    // height whose negation does not fit in an int.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 1}, {-5, 5}, {40000, 1}, {30000, 30000}, {1, INT32_MIN}}) {
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        // Starts out non-null, so the check below proves that a failed call clears the caller's
        // pointer.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << w << "x" << h;
        EXPECT_EQ(bits, nullptr);
    }
    info.bmiHeader.biWidth = info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 8;
    // The size is fine here, so the depth of 8 bits is what gets refused, and the null bits
    // pointer must be tolerated on the way.
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(Gdi, ASelectedBitmapIsNotDeletedAndADeletedObjectIsNoLongerKnown) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HBITMAP b = CreateCompatibleBitmap(nullptr, 2, 2);
    HGDIOBJ old = dc.SelectObject(b);
    // Refused while selected, and the bitmap stays usable; the same call succeeds once the old one
    // is back.
    EXPECT_FALSE(DeleteObject(b));
    dc.SelectObject(old);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_FALSE(IsGdiObject(b));
    // A stale handle must be recognised as unknown and refused, here and in the selection that
    // follows.
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_EQ(dc.SelectObject(static_cast<HGDIOBJ>(b)), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH))) << "stock objects ignore deletion";
    EXPECT_TRUE(IsGdiObject(GetStockObject(WHITE_BRUSH)));
}

TEST(Gdi, PatInvertOnAMemoryBitmapTwiceRestoresIt) {
    MemoryCanvas c(4, 4, RGB(10, 200, 30));
    CBrush brush(RGB(255, 255, 255));
    CBrush* old = c.dc.SelectObject(&brush);
    c.dc.PatBlt(1, 1, 2, 2, PATINVERT);
    // XOR with white turns each channel v into 255 - v: 10, 200, 30 becomes 245, 55, 225.
    EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(245, 55, 225));
    EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(10, 200, 30));
    c.dc.PatBlt(1, 1, 2, 2, PATINVERT);
    EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(10, 200, 30));
    c.dc.SelectObject(old);
}

TEST(Gdi, ShapesFollowGdiPixelRules) {
    MemoryCanvas c(10, 10, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    CPen* oldPen = c.dc.SelectObject(&pen);
    CBrush* oldBrush = c.dc.SelectObject(&brush);
    c.dc.Rectangle(1, 1, 6, 6);  // outline on 1..5, fill inside
    EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(5, 5), RGB(0, 0, 0));
    // The right and bottom bounds are exclusive, so (6,6) keeps the background.
    EXPECT_EQ(c.dc.GetPixel(6, 6), RGB(255, 255, 255));
    EXPECT_EQ(c.dc.GetPixel(3, 3), RGB(0, 255, 0));
    c.dc.MoveTo(0, 8);
    c.dc.LineTo(5, 8);  // the end point is not drawn
    EXPECT_EQ(c.dc.GetPixel(0, 8), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(4, 8), RGB(0, 0, 0));
    EXPECT_EQ(c.dc.GetPixel(5, 8), RGB(255, 255, 255));
    // The line is one pixel wide and must not spill into the row below.
    EXPECT_EQ(c.dc.GetPixel(0, 9), RGB(255, 255, 255));
    c.dc.SelectObject(oldPen);
    c.dc.SelectObject(oldBrush);
}

// A drawing through the same cairo context (text, say) may leave a current point; a shape
// starts its own outline and never joins a line to it.
TEST(Gdi, AShapeIsNotJoinedToWhatWasDrawnBeforeIt) {
    MemoryCanvas c(60, 60, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = c.dc.SelectObject(&pen);
    HGDIOBJ oldBrush = c.dc.SelectStockObject(HOLLOW_BRUSH);
    // Plants a current point far to the left. Cairo joins an arc to the current point with a line,
    // so an outline that did not start a new path would draw across the empty columns.
    cairo_move_to(c.dc.GetCairo(), 2, 2);
    c.dc.Ellipse(30, 30, 50, 50);
    cairo_move_to(c.dc.GetCairo(), 2, 58);
    c.dc.RoundRect(30, 4, 50, 24, 6, 6);
    int stray = 0;
    // Both shapes begin at x = 30, so anything not white in columns 0 to 28 is a joining line.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 29; ++x) stray += c.dc.GetPixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
    EXPECT_EQ(stray, 0);
    // Proves that the ellipse was drawn at all; otherwise a count of zero stray pixels would mean
    // nothing.
    EXPECT_EQ(c.dc.GetPixel(30, 40), RGB(0, 0, 0)) << "the ellipse's left edge";
    c.dc.SelectObject(oldPen);
    c.dc.SelectObject(oldBrush);
}

TEST(Gdi, TextIsMeasuredAndDrawnInTheSelectedFont) {
    MemoryCanvas c(200, 40, RGB(255, 255, 255));
    CFont small, large;
    // Sizes are in tenths of a point, so these fonts are 8 and 20 points.
    small.CreatePointFont(80, "DejaVu Sans");
    large.CreatePointFont(200, "DejaVu Sans");
    CFont* old = c.dc.SelectObject(&small);
    CSize s = c.dc.GetTextExtent("Hello");
    c.dc.SelectObject(&large);
    CSize l = c.dc.GetTextExtent("Hello");
    EXPECT_GT(s.cx, 0);
    EXPECT_GT(l.cx, s.cx);
    CRect calc(0, 0, 0, 0);
    // DT_CALCRECT only measures into the rectangle. The large font is still selected, so the width
    // must match l, measured without the ampersand.
    c.dc.DrawText("&Hello", &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(calc.Width(), l.cx) << "the prefix character is not drawn";
    c.dc.SetTextColor(RGB(0, 0, 0));
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(2, 2, "Hello");
    // One pixel that is not white is enough, as the exact glyph shapes depend on the font
    // rendering.
    bool inked = false;
    for (int x = 0; x < l.cx && !inked; ++x)
        for (int y = 0; y < l.cy && !inked; ++y) inked = c.dc.GetPixel(2 + x, 2 + y) != RGB(255, 255, 255);
    EXPECT_TRUE(inked);
    // The fonts are destroyed before the canvas, so neither may still be selected at the end.
    c.dc.SelectObject(old);
}

TEST(Gdi, ImagingBitmapsGoToGdiBitmapsAndBack) {
    Gdiplus::Bitmap image(3, 2, Gdiplus::PixelFormat32bppARGB);
    image.SetPixel(0, 0, Gdiplus::Color(255, 10, 20, 30));
    image.SetPixel(1, 0, Gdiplus::Color(0, 10, 20, 30));  // transparent: the background shows
    HBITMAP gdi = nullptr;
    // The GDI bitmap handed out belongs to the caller, who deletes it below.
    ASSERT_EQ(image.GetHBITMAP(Gdiplus::Color(255, 200, 100, 50), &gdi), Gdiplus::Ok);
    ASSERT_NE(gdi, nullptr);
    std::unique_ptr<Gdiplus::Bitmap> back(Gdiplus::Bitmap::FromHBITMAP(gdi, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetWidth(), 3u);
    Gdiplus::Color c;
    back->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color(255, 10, 20, 30).GetValue());
    back->GetPixel(1, 0, &c);
    // The fully transparent pixel took the background colour and comes back opaque.
    EXPECT_EQ(c.GetValue(), Gdiplus::Color(255, 200, 100, 50).GetValue());
    EXPECT_TRUE(DeleteObject(gdi));
    EXPECT_EQ(Gdiplus::Bitmap::FromHBITMAP(gdi, nullptr), nullptr) << "a deleted handle";

    GdkPixbuf* pixbuf = CreatePixbuf(image);
    ASSERT_NE(pixbuf, nullptr);
    std::unique_ptr<Gdiplus::Bitmap> again(BitmapFromPixbuf(pixbuf));
    // Released before the pixel is read, so the new bitmap must not depend on the test's reference
    // to the pixbuf.
    g_object_unref(pixbuf);
    ASSERT_NE(again, nullptr);
    again->GetPixel(0, 0, &c);
    EXPECT_EQ(c.GetValue(), Gdiplus::Color(255, 10, 20, 30).GetValue());
}

TEST(Gdi, GlobalMemoryIsSizedLockedAndFreedOnce) {
    HGLOBAL m = GlobalAlloc(GHND, 10);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GlobalSize(m), 10u);
    auto* p = static_cast<unsigned char*>(GlobalLock(m));
    ASSERT_NE(p, nullptr);
    // GHND memory starts zeroed; index 9 is the last of the ten bytes.
    EXPECT_EQ(p[9], 0);
    EXPECT_FALSE(GlobalUnlock(m));  // the last lock is gone
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(m), nullptr);
    EXPECT_EQ(GlobalFree(m), m) << "a second free is refused";
    EXPECT_EQ(GlobalSize(m), 0u);
    EXPECT_EQ(GlobalAlloc(GHND, 0), nullptr);
    // One byte over the limit is refused, as is a size of zero.
    EXPECT_EQ(GlobalAlloc(GHND, kMaxGlobalAlloc + 1), nullptr);
}

TEST(Gdi, SystemColoursAndMetricsComeFromTheFixedTable) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    // An index outside the table gives colour 0, and a null brush from GetSysColorBrush.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE)->colour, GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
}

TEST(GdiWindow, PatInvertOnAWindowIsAnOverlayThatASecondInvertRemoves) {
    REQUIRE_DISPLAY();
    CWnd top;
    ASSERT_TRUE(top.Create("tavix.Top", "", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    {
        CClientDC dc(&top);
        dc.SelectStockObject(WHITE_BRUSH);
        dc.PatBlt(5, 5, 10, 10, PATINVERT);
        // On a window the inversion is kept as an entry in the window's overlay list. Origin 5,5
        // with size 10 by 10 is recorded as the rectangle 5,5 to 15,15.
        ASSERT_EQ(top.GetOverlays().size(), 1u);
        EXPECT_EQ(top.GetOverlays()[0].first, CRect(5, 5, 15, 15));
        // The same rectangle again cancels the entry instead of adding a second one.
        dc.PatBlt(5, 5, 10, 10, PATINVERT);
    }
    EXPECT_TRUE(top.GetOverlays().empty());
}

}  // namespace
