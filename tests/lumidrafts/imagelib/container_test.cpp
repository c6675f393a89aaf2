/*
 * Checks the raw container of CDibImage: one packed block of header, palette and pixel rows, with
 * the bottom row first. Each size and depth is built with Create and compared with layout figures
 * worked out by hand. The other tests cover the state an image is left in, both when Create
 * refuses a request and when Transfer hands the contents over.
 */
#include "lumidrafts/imagelib/dib_image.h"

#include "test_images.h"

#include <gtest/gtest.h>

#include <cstring>

using test_images::Pattern;

TEST(Container, PackedDibLayout) {
    struct Case {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, so the stride is 16, and
        // 33 pixels of 1 bit take 5 bytes, so it is 8.
        uint32_t w, h, bpp, stride, colours;
    } cases[] = {{5, 3, 24, 16, 0}, {5, 3, 8, 8, 256}, {9, 2, 4, 8, 16}, {33, 1, 1, 8, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        CDibImage im;
        ASSERT_NE(im.Create(c.w, c.h, c.bpp), nullptr);
        const auto* head = static_cast<const BITMAPINFOHEADER*>(im.GetDIB());
        EXPECT_EQ(head->biSize, 40u);
        EXPECT_EQ(head->biWidth, int32_t(c.w));
        EXPECT_EQ(head->biHeight, int32_t(c.h)) << "bottom-up";
        EXPECT_EQ(head->biBitCount, c.bpp);
        EXPECT_EQ(head->biClrUsed, c.colours);
        EXPECT_EQ(im.GetEffWidth(), c.stride);
        EXPECT_EQ(im.GetSize(), 40 + c.colours * 4 + c.stride * c.h);
        EXPECT_EQ(im.GetBits(0), static_cast<uint8_t*>(im.GetDIB()) + 40 + c.colours * 4);
    }
    // The bottom row is stored first.
    CDibImage im;
    im.Create(2, 2, 24);
    // With a height of 2, y = 1 is the bottom row, so it lands in row 0 of the bits. Bytes run
    // blue, green, red, hence 3 comes first.
    im.SetPixelColor(0, 1, test_images::Rgb(1, 2, 3));
    EXPECT_EQ(im.GetBits(0)[0], 3);
    EXPECT_EQ(im.GetBits(0)[2], 1);
}

TEST(Container, RefusedSizesAndDepths) {
    // The last two cases are about size: 65536 x 4096 at 24 bits needs 805306368 bytes, and
    // 0x80000000 does not fit the signed biWidth.
    struct Case {
        uint32_t w, h, bpp;
    } cases[] = {{0, 5, 24}, {5, 0, 24}, {5, 5, 2}, {5, 5, 32}, {1u << 16, 1u << 12, 24}, {0x80000000u, 1, 8}};
    for (const Case& c : cases) {
        CDibImage im = Pattern(2, 2);
        EXPECT_EQ(im.Create(c.w, c.h, c.bpp), nullptr) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_STRNE(im.GetLastError(), "");
        EXPECT_EQ(im.GetWidth(), 2u) << "a refused size leaves the image";
    }
}

TEST(Container, TransferMovesAndEmptiesTheSource) {
    CDibImage src = Pattern(4, 3);
    src.SetFrameDelay(12);
    // The copy is taken before the transfer, because src has no pixels to compare with afterwards.
    CDibImage copy(src), dst = Pattern(1, 1);
    ASSERT_TRUE(dst.Transfer(src));
    EXPECT_FALSE(src.IsValid());
    EXPECT_EQ(src.GetDIB(), nullptr);
    EXPECT_EQ(src.GetFrameDelay(), 0u);
    EXPECT_EQ(dst.GetFrameDelay(), 12u);
    EXPECT_EQ(test_images::MaxDifference(dst, copy), 0);
    ASSERT_TRUE(dst.Destroy());
    EXPECT_FALSE(dst.IsValid());
    EXPECT_EQ(dst.GetWidth(), 0u);
}
