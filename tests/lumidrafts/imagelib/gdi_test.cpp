/*
 * Covers the ways a CDibImage meets GDI: bitmap handles, global memory handles holding a packed
 * DIB, and drawing into a device context. Round trips send an image out through MakeBitmap or
 * CopyToHandle and read it back into a second image. Handles are released by the test that
 * obtained them. Broken input must be refused while the target image keeps its old contents.
 */
#include "lumidrafts/imagelib/dib_image.h"

#include "lumidrafts/platform/dc.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using test_images::MaxDifference;
using test_images::Pattern;
using test_images::Rgb;
using test_images::Same;

TEST(BitmapHandle, RoundTripsThePixels) {
    CDibImage src = Pattern(13, 7);
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    // The argument decides the kind of bitmap: a null DC gives a bottom-up DIB section, a real one
    // a compatible bitmap that is not bottom-up. Reading back must give the same picture from
    // either row order.
    for (HDC dc : {HDC(nullptr), screen.GetSafeHdc()}) {
        SCOPED_TRACE(dc ? "compatible bitmap" : "DIB section");
        HBITMAP bitmap = src.MakeBitmap(dc);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->width, 13);
        EXPECT_EQ(bitmap->height, 7);
        EXPECT_EQ(bitmap->bottomUp, dc == nullptr);
        CDibImage back;
        ASSERT_TRUE(back.CreateFromHBITMAP(bitmap, nullptr));
        EXPECT_EQ(back.GetBpp(), 24u);
        EXPECT_EQ(MaxDifference(back, src), 0);
        DeleteObject(bitmap);
    }
    CDibImage indexed = Pattern(5, 5);
    ASSERT_TRUE(indexed.DecreaseBpp(8, false));
    HBITMAP bitmap = indexed.MakeBitmap(nullptr);
    CDibImage back;
    ASSERT_TRUE(back.CreateFromHBITMAP(bitmap));
    EXPECT_EQ(MaxDifference(back, indexed), 0);
    DeleteObject(bitmap);
}

TEST(BitmapHandle, DeadHandlesFailWithTheirText) {
    CDibImage im = Pattern(2, 2);
    EXPECT_FALSE(im.CreateFromHBITMAP(nullptr));
    EXPECT_STREQ(im.GetLastError(), "GetDIBits failed");
    // The handle is valid when made and dead after DeleteObject, which is a different case from
    // the null handle above. The 2 x 2 image must survive both.
    HBITMAP gone = im.MakeBitmap(nullptr);
    DeleteObject(gone);
    EXPECT_FALSE(im.CreateFromHBITMAP(gone));
    EXPECT_EQ(im.GetWidth(), 2u);
    CDibImage empty;
    EXPECT_EQ(empty.MakeBitmap(nullptr), nullptr);
}

TEST(DibHandle, RoundTripsThePixelsAndPalette) {
    for (uint32_t bits : {24u, 8u, 4u, 1u}) {
        SCOPED_TRACE(bits);
        CDibImage src = Pattern(11, 6);
        if (bits < 24) {
            ASSERT_TRUE(src.DecreaseBpp(bits, true));
        }
        HGLOBAL h = src.CopyToHandle();
        ASSERT_NE(h, nullptr);
        // The handle holds the whole packed DIB, header, palette and rows, with nothing added at
        // the end.
        EXPECT_EQ(GlobalSize(h), src.GetSize());
        CDibImage back;
        ASSERT_TRUE(back.CreateFromHANDLE(h)) << back.GetLastError();
        EXPECT_EQ(back.GetBpp(), bits);
        EXPECT_EQ(MaxDifference(back, src), 0);
        if (bits < 24) {
            // Equal pixels would not reveal a change in an entry that no pixel uses, so the
            // palette bytes are compared as well.
            EXPECT_EQ(std::memcmp(back.GetPalette(), src.GetPalette(), src.GetPaletteSize()), 0);
        }
        GlobalFree(h);
    }
}

TEST(DibHandle, ReadsTopDownAnd32BitDibs) {
    // Two rows of two 32-bit pixels, top-down: red green / blue white.
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + 16);
    BITMAPINFOHEADER head;
    head.biWidth = 2;
    // A negative height marks the rows as stored top first, so the reader has to turn them over to
    // keep pixel (0, 0) at the top left.
    head.biHeight = -2;
    head.biBitCount = 32;
    std::memcpy(dib.data(), &head, sizeof head);
    // Each pixel is blue, green, red and an unused byte, so 0, 0, 255, 0 is red. A row is 2 x 4 =
    // 8 bytes and needs no padding.
    const uint8_t px[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    std::memcpy(dib.data() + sizeof head, px, 16);
    HGLOBAL h = GlobalAlloc(GHND, dib.size());
    std::memcpy(GlobalLock(h), dib.data(), dib.size());
    GlobalUnlock(h);
    CDibImage im;
    ASSERT_TRUE(im.CreateFromHANDLE(h)) << im.GetLastError();
    EXPECT_TRUE(Same(im.GetPixelColor(0, 0), Rgb(255, 0, 0)));
    EXPECT_TRUE(Same(im.GetPixelColor(1, 0), Rgb(0, 255, 0)));
    EXPECT_TRUE(Same(im.GetPixelColor(0, 1), Rgb(0, 0, 255)));
    EXPECT_TRUE(Same(im.GetPixelColor(1, 1), Rgb(255, 255, 255)));
    GlobalFree(h);
}

TEST(DibHandle, BrokenHandlesFail) {
    CDibImage src = Pattern(8, 8);
    HGLOBAL whole = src.CopyToHandle();
    const size_t size = GlobalSize(whole);
    // Makes a block of the asked size from the good DIB, then lets the caller spoil its header.
    // Copying the smaller of the two sizes keeps the copy inside both blocks. The caller frees the
    // result.
    auto withHeader = [&](size_t bytes, auto change) {
        HGLOBAL h = GlobalAlloc(GHND, bytes);
        std::memcpy(GlobalLock(h), GlobalLock(whole), std::min(bytes, size));
        GlobalUnlock(whole);
        change(*static_cast<BITMAPINFOHEADER*>(GlobalLock(h)));
        GlobalUnlock(h);
        return h;
    };
    // The 20-byte block is shorter than the 40-byte header, so its callback must not touch any
    // field.
    auto same = [](BITMAPINFOHEADER&) {};
    // In order: one byte missing, less than a header, a width whose row size overflows 32 bits, a
    // height that cannot be negated in 32 bits, an unsupported depth, a compressed DIB, a header
    // size far past the block, and 300 colours where 8 bits can index 256.
    HGLOBAL cases[] = {
        withHeader(size - 1, same),
        withHeader(20, same),
        withHeader(size, [](BITMAPINFOHEADER& b) { b.biWidth = 0x7FFFFFFF; }),
        withHeader(size, [](BITMAPINFOHEADER& b) { b.biHeight = INT32_MIN; }),
        withHeader(size, [](BITMAPINFOHEADER& b) { b.biBitCount = 13; }),
        withHeader(size, [](BITMAPINFOHEADER& b) { b.biCompression = 1; }),
        withHeader(size, [](BITMAPINFOHEADER& b) { b.biSize = 0xFFFFFFF0u; }),
        withHeader(size, [](BITMAPINFOHEADER& b) { b.biBitCount = 8, b.biClrUsed = 300; }),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CDibImage im = Pattern(2, 2);
        EXPECT_FALSE(im.CreateFromHANDLE(cases[i])) << i;
        EXPECT_STRNE(im.GetLastError(), "") << i;
        EXPECT_EQ(im.GetWidth(), 2u) << i;
        GlobalFree(cases[i]);
    }
    CDibImage im;
    EXPECT_FALSE(im.CreateFromHANDLE(nullptr));
    GlobalFree(whole);
}

TEST(Draw, ScalesIntoTheDeviceContext) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 20, 20));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 0));
    CDibImage im;
    im.Create(2, 2, 24);
    im.SetPixelColor(0, 0, Rgb(255, 0, 0));
    im.SetPixelColor(1, 0, Rgb(0, 255, 0));
    im.SetPixelColor(0, 1, Rgb(0, 0, 255));
    im.SetPixelColor(1, 1, Rgb(255, 255, 255));
    // Each source pixel becomes a 4 x 4 square, so the picture covers 2 to 9 in both directions
    // and changes colour at 6. Points 3 and 8 therefore lie in different squares, and (10, 10) is
    // the first point past the corner.
    EXPECT_TRUE(im.Draw(dc, 2, 2, 8, 8, nullptr, false));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(8, 3), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(3, 8), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(9, 9), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 0)) << "nothing outside the rectangle";
    // Own size at (12, 12), clipped to one pixel.
    RECT clip{12, 12, 13, 13};
    EXPECT_TRUE(im.Draw(dc, 12, 12, -1, -1, &clip, true));
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(255, 0, 0));
    // The right and bottom of the clip are exclusive. Without the clip this pixel would be green,
    // the second pixel of the top row.
    EXPECT_EQ(dc.GetPixel(13, 12), RGB(0, 0, 0));
    CDibImage empty;
    EXPECT_FALSE(empty.Draw(dc, 0, 0));
    // The bitmap is declared after dc and so is destroyed first. Putting the old one back ensures
    // it is no longer selected at that moment.
    dc.SelectObject(old);
}
