/*
 * Builds bitmaps byte by byte in memory and checks the palette that CQuantizer derives from them.
 * ProcessImage sorts the colours into the leaves of a tree, and GetColorTable then turns the
 * leaves into averaged entries, merging neighbours when there are too many. The first constructor
 * argument limits the entries, the second sets how many top bits of a channel tell colours apart.
 */
#include "lumidrafts/effects/quantizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// A packed bottom-up DIB of 24 or 8 bits.
std::vector<uint8_t> Dib24(int width, const std::vector<Rgb>& pixels) {
    int height = int(pixels.size()) / width;
    // Rows are padded to a multiple of 4 bytes: 3 pixels are 72 bits, and (72 + 31) / 32 * 4 gives
    // 12 bytes for 9 bytes of colour.
    int row = ((width * 24 + 31) / 32) * 4;
    std::vector<uint8_t> dib(40 + size_t(row) * height, 0);
    BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 24;
    std::memcpy(dib.data(), &h, 40);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = dib.data() + 40 + size_t(y) * row + x * 3;
            const Rgb& c = pixels[size_t(y) * width + x];
            // A DIB stores blue first.
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return dib;
}

TEST(Quantizer, TenColoursGiveTenEntriesEachTheAverageOfItsGroup) {
    std::vector<Rgb> pixels;
    for (int i = 0; i < 10; ++i) {
        // Every base is a multiple of 8, so adding 2 leaves the top 6 bits alone. The pair
        // averages to base + 1, and 40 with 42 to 41.
        uint8_t base = uint8_t(i * 24);
        pixels.push_back({base, uint8_t(255 - base), 40});
        pixels.push_back({uint8_t(base + 2), uint8_t(255 - base), 42});  // same top 6 bits
    }
    auto dib = Dib24(4, pixels);
    CQuantizer q(256, 6);
    ASSERT_TRUE(q.ProcessImage(dib.data(), dib.size()));
    RGBQUAD table[256] = {};
    ASSERT_EQ(q.GetColorTable(table), 10);
    for (int i = 0; i < 10; ++i) {
        uint8_t base = uint8_t(i * 24);
        bool found = false;
        for (int k = 0; k < 10; ++k)
            found |= table[k].rgbRed == base + 1 && table[k].rgbGreen == 255 - base && table[k].rgbBlue == 41;
        EXPECT_TRUE(found) << i;
    }
    // Depth-first order: red bit weighted 4, so darker reds come first here.
    EXPECT_LT(table[0].rgbRed, table[9].rgbRed);
}

TEST(Quantizer, NearColoursShareALeafWithTheirWeightedAverage) {
    // The row ends in 3 bytes of padding. Read as a fourth, black pixel they would lower the
    // average to 6 / 4 = 1.
    auto dib = Dib24(3, {{0, 0, 0}, {3, 3, 3}, {3, 3, 3}});
    CQuantizer q(256, 6);
    ASSERT_TRUE(q.ProcessImage(dib.data(), dib.size()));
    RGBQUAD table[256] = {};
    ASSERT_EQ(q.GetColorTable(table), 1);
    EXPECT_EQ(table[0].rgbRed, 2);  // (0 + 3 + 3) / 3
}

TEST(Quantizer, FewerOutputColoursAverageNeighbouringLeaves) {
    std::vector<Rgb> pixels;
    for (int i = 0; i < 16; ++i) pixels.push_back({uint8_t(i * 16), 0, 0});
    auto dib = Dib24(16, pixels);
    // All 8 bits count here, so the 16 reds stay in separate leaves until the table is made.
    CQuantizer q(8, 8);
    ASSERT_TRUE(q.ProcessImage(dib.data(), dib.size()));
    EXPECT_EQ(q.GetLeafCount(), 16);
    RGBQUAD table[8] = {};
    ASSERT_EQ(q.GetColorTable(table), 8);
    // Entry j joins the leaves 32j and 32j + 16: for j = 1, 32 and 48 give 40.
    for (int j = 0; j < 8; ++j) EXPECT_EQ(table[j].rgbRed, (j * 32 + j * 32 + 16) / 2) << j;
}

TEST(Quantizer, IndexedPixelsUseTheirPalette) {
    // 4 bits: two pixels, indices 1 and 2 of a three-entry palette.
    std::vector<uint8_t> dib(40 + 3 * 4 + 4, 0);
    BITMAPINFOHEADER h;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biBitCount = 4;
    h.biClrUsed = 3;
    std::memcpy(dib.data(), &h, 40);
    const uint8_t palette[12] = {0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};  // black, red, blue
    std::memcpy(dib.data() + 40, palette, 12);
    // The pixels start after the 40-byte header and 12 bytes of palette; the high half of the byte
    // is the left pixel.
    dib[52] = 0x12;
    CQuantizer q(256, 6);
    ASSERT_TRUE(q.ProcessImage(dib.data(), dib.size()));
    RGBQUAD table[256] = {};
    ASSERT_EQ(q.GetColorTable(table), 2);
    EXPECT_EQ(table[0].rgbBlue, 255);  // blue's leaf (child 1) before red's (child 4)
    EXPECT_EQ(table[1].rgbRed, 255);

    dib[52] = 0x17;  // index 7 lies beyond the palette: skipped, never read
    CQuantizer skip(256, 6);
    ASSERT_TRUE(skip.ProcessImage(dib.data(), dib.size()));
    // The red pixel with index 1 still counts.
    EXPECT_EQ(skip.GetLeafCount(), 1);
}

TEST(Quantizer, RefusesOtherDepthsAndShortBuffers) {
    for (int bits : {16, 32}) {
        // The buffer has room for 2 by 2 pixels at either depth, so the depth alone causes the
        // refusal.
        std::vector<uint8_t> dib(40 + 64, 0);
        BITMAPINFOHEADER h;
        h.biWidth = 2;
        h.biHeight = 2;
        h.biBitCount = WORD(bits);
        std::memcpy(dib.data(), &h, 40);
        CQuantizer q(256, 6);
        EXPECT_FALSE(q.ProcessImage(dib.data(), dib.size())) << bits;
    }
    auto dib = Dib24(4, std::vector<Rgb>(16, Rgb{1, 2, 3}));
    CQuantizer q(256, 6);
    EXPECT_FALSE(q.ProcessImage(dib.data(), dib.size() - 1));
    EXPECT_FALSE(q.ProcessImage(dib.data(), 20));
    // The refused calls must not have counted any colour.
    EXPECT_EQ(q.GetLeafCount(), 0);
    // A palette count that runs past the end.
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), 40);
    h.biBitCount = 8;
    // Four bytes for each of these entries do not fit in 32 bits, so a size worked out in 32 bits
    // would wrap around.
    h.biClrUsed = 0xFFFFFFFF;
    std::memcpy(dib.data(), &h, 40);
    EXPECT_FALSE(q.ProcessImage(dib.data(), dib.size()));
}

}  // namespace
