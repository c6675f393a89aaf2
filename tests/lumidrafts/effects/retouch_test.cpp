#include "effects_test_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Gdiplus;
using effects_test::Fill;
using effects_test::Pattern;
using effects_test::PixelsOf;

namespace {

// The mosaic of packed pixels with blocks of bw x bh starting at (ax, ay) of an aw x ah area.
std::vector<uint32_t> ExpectedMosaic(std::vector<uint32_t> px, int width, int ax, int ay, int aw, int ah, int bw,
                                     int bh) {
    for (int top = 0; top < ah; top += bh)
        for (int left = 0; left < aw; left += bw) {
            const int bottom = std::min(top + bh, ah), right = std::min(left + bw, aw);
            long long sum[3] = {0, 0, 0}, n = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += (px[(ay + y) * width + ax + x] >> (8 * c)) & 255;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    uint32_t& p = px[(ay + y) * width + ax + x];
                    p = (p & 0xFF000000u) | uint32_t(sum[2] / n) << 16 | uint32_t(sum[1] / n) << 8 |
                        uint32_t(sum[0] / n);
                }
        }
    return px;
}

TEST(Mosaic, BlockSizeDefaultsAndPartialBlocks) {
    struct Case {
        int asked_w, asked_h, bw, bh;
        RECT area;  // an empty one means the whole image
    };
    const Case cases[] = {
        {0, 0, 20, 20, {0, 0, 0, 0}},   {5, 0, 20, 20, {0, 0, 0, 0}},  {30, 0, 30, 30, {0, 0, 0, 0}},
        {4, 6, 4, 6, {0, 0, 0, 0}},     {0, 30, 30, 30, {0, 0, 0, 0}}, {-3, -3, 20, 20, {0, 0, 0, 0}},
        {0, 0, 20, 20, {7, 3, 32, 28}},  // 25 x 25: blocks of 20 x 20, 5 x 20, 20 x 5 and 5 x 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked_w << " x " << c.asked_h);
        BitmapEx image = Pattern(45, 37);
        const bool area = c.area.right > c.area.left;
        const int ax = area ? c.area.left : 0, ay = area ? c.area.top : 0;
        const int aw = area ? c.area.right - c.area.left : 45, ah = area ? c.area.bottom - c.area.top : 37;
        const std::vector<uint32_t> expected = ExpectedMosaic(PixelsOf(image), 45, ax, ay, aw, ah, c.bw, c.bh);
        if (area) image.SetArea(c.area);
        ASSERT_TRUE(image.Mosaic(c.asked_w, c.asked_h));
        EXPECT_EQ(PixelsOf(image), expected);
    }
    BitmapEx empty;
    EXPECT_FALSE(empty.Mosaic(5, 5));
    // An empty effect area falls back to the whole image.
    BitmapEx image = Pattern(10, 10);
    const std::vector<uint32_t> expected = ExpectedMosaic(PixelsOf(image), 10, 0, 0, 10, 10, 4, 4);
    image.SetArea(RECT{3, 3, 3, 8});
    ASSERT_TRUE(image.Mosaic(4, 4));
    EXPECT_EQ(PixelsOf(image), expected);
}

TEST(RemoveRedEye, RedPixelsLoseRedAndGreyStays) {
    BitmapEx grey(6, 6);
    Fill(grey, 0xFF808080);
    ASSERT_TRUE(grey.RemoveRedEye(50));
    for (uint32_t p : PixelsOf(grey)) EXPECT_EQ(p, 0xFF808080u);

    BitmapEx eye(6, 6);
    Fill(eye, 0x80E02010);  // red 224, green 32, blue 16
    eye.SetArea(RECT{1, 1, 4, 4});
    ASSERT_TRUE(eye.RemoveRedEye(50));
    // q = trunc(0.1933 x 16) = 3, red = trunc((3 + 32) / 1.0267) = 34.
    EXPECT_EQ(eye.GetPixelArgb(2, 2), 0x80222010u);
    EXPECT_EQ(eye.GetPixelArgb(0, 0), 0x80E02010u);  // outside the area
    EXPECT_EQ(eye.GetPixelArgb(4, 4), 0x80E02010u);

    BitmapEx empty, outside = Pattern(6, 6);
    EXPECT_FALSE(empty.RemoveRedEye(50));
    outside.SetArea(RECT{2, 2, 2, 5});
    EXPECT_FALSE(outside.RemoveRedEye(50));
    EXPECT_FALSE(outside.RemoveMole(true));
}

TEST(RemoveMole, UniformRegionsStayAndDarkSpotsTakeTheSkin) {
    BitmapEx flat(20, 20);
    Fill(flat, 0xFF907060);
    ASSERT_TRUE(flat.RemoveMole(true));
    ASSERT_TRUE(flat.RemoveMole(false));
    for (uint32_t p : PixelsOf(flat)) EXPECT_EQ(p, 0xFF907060u);

    // Skin of luma 156, a mid band of luma 103 along the top and a mole of luma 20: the skin
    // colour is the mean of the mid band (luma from (20 + 156) / 2 up to (88 + 156) / 2).
    for (bool hard : {true, false}) {
        SCOPED_TRACE(hard);
        BitmapEx skin(20, 20);
        Fill(skin, 0xFFC09080);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 20; ++x) skin.GetGdiplusBitmap()->SetPixel(x, y, Color(0xFF806050));
        for (int y = 8; y < 12; ++y)
            for (int x = 8; x < 12; ++x) skin.GetGdiplusBitmap()->SetPixel(x, y, Color(0xFF201010));
        ASSERT_TRUE(skin.RemoveMole(hard));
        // Soft: weight 255 near the centre, (255 x skin) >> 8.
        EXPECT_EQ(skin.GetPixelArgb(9, 9), hard ? 0xFF806050u : 0xFF7F5F4Fu);
        EXPECT_EQ(skin.GetPixelArgb(0, 0), 0xFF806050u);
        EXPECT_EQ(skin.GetPixelArgb(19, 19), 0xFFC09080u);
    }
}

}  // namespace
