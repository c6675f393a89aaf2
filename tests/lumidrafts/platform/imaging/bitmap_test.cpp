/*
 * Tests an in-memory bitmap through its pixel locks, palettes, turns, clones, property items and
 * caller-owned memory. Most checks write pixels through LockBits in one format, release the lock
 * with UnlockBits, and read back through another lock or through Pixel, so conversion and storage
 * are exercised together. WriteArgb and ReadArgb move whole pictures as packed ARGB, while IndexAt
 * and SetIndexAt reach palette indices inside locked rows. A lock has to be released before the
 * next one is taken.
 */
#include "imaging_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Gdiplus;
using imaging_test::Pixel;

namespace {

// Fills the whole bitmap from tightly packed rows; values must hold width times height entries.
// Rows are copied one by one because Stride may exceed the bytes a row needs. A failed ASSERT
// leaves just this helper, so the calling test runs on.
void WriteArgb(Bitmap& b, const std::vector<ARGB>& values) {
    BitmapData d;
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &d), Ok);
    for (uint32_t y = 0; y < d.Height; ++y)
        std::memcpy(static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride, values.data() + y * d.Width, d.Width * 4);
    ASSERT_EQ(b.UnlockBits(&d), Ok);
}

// Returns the pixels as packed rows, or an empty vector when the lock fails, so a caller should
// check the size before indexing.
std::vector<ARGB> ReadArgb(Bitmap& b) {
    BitmapData d;
    std::vector<ARGB> out;
    if (b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d) != Ok) return out;
    out.resize(size_t(d.Width) * d.Height);
    for (uint32_t y = 0; y < d.Height; ++y)
        std::memcpy(out.data() + y * d.Width, static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride, d.Width * 4);
    b.UnlockBits(&d);
    return out;
}

void SetPalette(Bitmap& b, const std::vector<ARGB>& entries) {
    // ColorPalette ends in its entry array, so the header and the entries have to share one block
    // of memory.
    std::vector<uint8_t> buf(sizeof(ColorPalette) + sizeof(ARGB) * entries.size());
    auto* pal = reinterpret_cast<ColorPalette*>(buf.data());
    pal->Flags = 0;
    pal->Count = uint32_t(entries.size());
    std::copy(entries.begin(), entries.end(), pal->Entries);
    ASSERT_EQ(b.SetPalette(pal), Ok);
}

// Palette indices of 1, 4 or 8 bits in locked data, the first pixel in the high bits of its byte.
int IndexAt(const BitmapData& d, int x, int y) {
    int bits = int(GetPixelFormatSize(d.PixelFormat));
    const uint8_t* row = static_cast<const uint8_t*>(d.Scan0) + y * d.Stride;
    return (row[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
}

// Clears the pixel's bits before setting them, so neighbours in the same byte survive. The index
// is not masked and must fit the depth: at 4 bits, x = 2 has shift 4, and index 3 puts 0x30 in the
// high half.
void SetIndexAt(BitmapData& d, int x, int y, int index) {
    int bits = int(GetPixelFormatSize(d.PixelFormat)), shift = 8 - bits - x * bits % 8;
    uint8_t& b = static_cast<uint8_t*>(d.Scan0)[y * d.Stride + x * bits / 8];
    b = uint8_t((b & ~(((1 << bits) - 1) << shift)) | index << shift);
}

}  // namespace

TEST(Bitmap, NewBitmapIsTransparentArgbWithFourByteRows) {
    Bitmap b(3, 2);
    ASSERT_EQ(b.GetLastStatus(), Ok);
    EXPECT_EQ(b.GetWidth(), 3u);
    EXPECT_EQ(b.GetHeight(), 2u);
    EXPECT_EQ(b.GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(Pixel(b, 2, 1), 0u);
    // Stored straight: a half-transparent value reads back unchanged, byte order B, G, R, A.
    ASSERT_EQ(b.SetPixel(1, 0, Color(0x80402010)), Ok);
    BitmapData d;
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d), Ok);
    // Four bytes per pixel, so this is the pixel at x = 1 of the first row.
    const uint8_t* p = static_cast<uint8_t*>(d.Scan0) + 4;
    EXPECT_EQ(p[0], 0x10);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x40);
    EXPECT_EQ(p[3], 0x80);
    EXPECT_EQ(d.Stride, 12);
    b.UnlockBits(&d);
}

TEST(Bitmap, BadSizesAndThePlaceholderFailHarmlessly) {
    Bitmap zero(0, 5);
    EXPECT_EQ(zero.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(zero.GetWidth(), 0u);
    Bitmap empty(L"");
    EXPECT_EQ(empty.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(empty.GetHeight(), 0u);
    BitmapData d;
    EXPECT_NE(empty.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &d), Ok);
    EXPECT_NE(empty.RotateFlip(Rotate90FlipNone), Ok);
    Color c;
    EXPECT_NE(empty.GetPixel(0, 0, &c), Ok);
    // The clone is used without a null check: even a bitmap that holds no image must yield an
    // object, of size 0.
    std::unique_ptr<Image> clone(empty.Clone());
    EXPECT_EQ(clone->GetWidth(), 0u);
}

// Values written through a 32-bit ARGB lock into a bitmap of each format, then read back. An indexed
// bitmap stores the nearest entry of its palette (alpha weighing most); with no palette given it
// has the grey ramp of its depth.
TEST(Bitmap, LockConvertsBetweenFormats) {
    struct Case {
        PixelFormat format;
        ARGB in;
        ARGB out;
        std::vector<ARGB> palette = {};
        int index = -1;  // the stored palette index, for indexed formats
    };
    const std::vector<ARGB> rgbClear = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
    // Some expected values worked out: RGB565 keeps 5 bits of blue, so 0x30 becomes 6, which
    // widens to 49 = 0x31. A mean of (255 + 128 + 64) / 3 = 149 gives grey 0x95. The 16 greys lie
    // 17 apart, so 0x102030 with mean 32 is nearest to entry 2, 0x22. Premultiplied storage loses
    // the colour at alpha 0, and one alpha bit turns 0x7F into 0.
    const Case cases[] = {
        {PixelFormat32bppARGB, 0x80FF8040, 0x80FF8040},
        {PixelFormat32bppARGB, 0x01020304, 0x01020304},
        {PixelFormat32bppPARGB, 0xFF102030, 0xFF102030},
        {PixelFormat32bppPARGB, 0x80FF8040, 0x80FF8040},
        {PixelFormat32bppPARGB, 0x00123456, 0x00000000},
        {PixelFormat24bppRGB, 0x80FF8040, 0xFFFF8040},
        {PixelFormat32bppRGB, 0x00123456, 0xFF123456},
        {PixelFormat16bppRGB565, 0xFF102030, 0xFF102031},
        {PixelFormat16bppRGB555, 0xFFFFFFFF, 0xFFFFFFFF},
        {PixelFormat16bppARGB1555, 0x7FFFFFFF, 0x00FFFFFF},
        {PixelFormat8bppIndexed, 0xFF808080, 0xFF808080, {}, 0x80},
        {PixelFormat8bppIndexed, 0xFFFF8040, 0xFF959595, {}, 0x95},  // the grey of the mean
        {PixelFormat8bppIndexed, 0xFFF01010, 0xFFFF0000, rgbClear, 1},
        {PixelFormat8bppIndexed, 0x00123456, 0x00000000, rgbClear, 4},
        {PixelFormat4bppIndexed, 0xFF102030, 0xFF222222, {}, 2},
        {PixelFormat4bppIndexed, 0xFF0000FF, 0xFF0000FF, rgbClear, 3},
        {PixelFormat4bppIndexed, 0x10FFFFFF, 0x00000000, rgbClear, 4},
        {PixelFormat1bppIndexed, 0xFF102030, 0xFF000000, {}, 0},
        {PixelFormat1bppIndexed, 0xFFC0C0C0, 0xFFFFFFFF, {}, 1},
        {PixelFormat1bppIndexed, 0xFF2000E0, 0xFF0000FF, {0xFFFF0000, 0xFF0000FF}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format << " " << c.in << " palette of " << c.palette.size());
        Bitmap b(5, 3, c.format);
        ASSERT_EQ(b.GetLastStatus(), Ok);
        if (!c.palette.empty()) SetPalette(b, c.palette);
        // 15 equal pixels fill the 5 x 3 bitmap, so whichever position is sampled must show the
        // converted value.
        WriteArgb(b, std::vector<ARGB>(15, c.in));
        std::vector<ARGB> back = ReadArgb(b);
        ASSERT_EQ(back.size(), 15u);
        EXPECT_EQ(back[7], c.out);
        // The last pixel is reached by the pixel getter, a second way in beside the lock; both
        // must agree.
        EXPECT_EQ(Pixel(b, 4, 2), c.out);
        if (c.index < 0) continue;
        BitmapData d;
        // Locking in the bitmap's own format shows the stored index itself, which a colour
        // readback could not tell from another entry of equal colour.
        ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, c.format, &d), Ok);
        EXPECT_EQ(IndexAt(d, 4, 2), c.index);
        b.UnlockBits(&d);
    }
}

TEST(Bitmap, LockInOwnFormatPointsIntoThePixelsWithTheirStride) {
    Bitmap b(5, 4, PixelFormat24bppRGB);
    WriteArgb(b, std::vector<ARGB>(20, 0xFF000000));
    BitmapData d;
    Rect r(1, 2, 3, 2);
    // The format matches the bitmap's, so Scan0 points at pixel (1, 2) itself, and Stride is that
    // of the full 5-pixel row, not of the 9 bytes the rectangle covers.
    ASSERT_EQ(b.LockBits(&r, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, &d), Ok);
    EXPECT_EQ(d.Stride, 16);  // 15 bytes rounded up to whole 32-bit words
    EXPECT_EQ(d.Width, 3u);
    EXPECT_EQ(d.Height, 2u);
    auto* p = static_cast<uint8_t*>(d.Scan0);
    p[0] = 0x11;                     // (1, 2) blue
    p[d.Stride + 2 * 3 + 2] = 0x99;  // (3, 3) red
    // A second lock while locked is refused.
    BitmapData other;
    EXPECT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &other), WrongState);
    // The writes above must show up after the unlock, while the pixel just left of the rectangle
    // stays black.
    ASSERT_EQ(b.UnlockBits(&d), Ok);
    EXPECT_EQ(Pixel(b, 1, 2), 0xFF000011u);
    EXPECT_EQ(Pixel(b, 3, 3), 0xFF990000u);
    EXPECT_EQ(Pixel(b, 0, 2), 0xFF000000u);
}

// A lock of packed indices in their own format that starts inside a byte is a copy; it shows and
// writes back the stored indices, also where palette entries share a colour.
TEST(Bitmap, OwnFormatLockOfPackedIndicesKeepsThem) {
    struct Case {
        PixelFormat format;
        std::vector<ARGB> palette;
    };
    const Case cases[] = {
        {PixelFormat1bppIndexed, {0xFFFFFFFF, 0xFFFFFFFF}},
        {PixelFormat4bppIndexed, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format);
        const int n = int(c.palette.size());
        // Neighbouring pixels get different indices, so a shift by one pixel shows. With 4 entries
        // the second row also differs from the first.
        auto original = [n](int x, int y) { return (x + 2 * y) % n; };
        Bitmap b(11, 2, c.format);
        SetPalette(b, c.palette);
        BitmapData d;
        ASSERT_EQ(b.LockBits(nullptr, ImageLockModeWrite, c.format, &d), Ok);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 11; ++x) SetIndexAt(d, x, y, original(x, y));
        ASSERT_EQ(b.UnlockBits(&d), Ok);

        // Column 3 is bit 3 of a byte at 1 bit per pixel and the low half of a byte at 4 bits, so
        // neither format can point straight at it.
        Rect r(3, 0, 6, 2);
        ASSERT_EQ(b.LockBits(&r, ImageLockModeRead | ImageLockModeWrite, c.format, &d), Ok);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_EQ(IndexAt(d, x, y), original(3 + x, y)) << x << "," << y;
        // Locked (1, 1) is bitmap (4, 1), which held (4 + 2) % n: 0 of 2 entries or 2 of 4. The
        // write therefore changes the index in both cases.
        SetIndexAt(d, 1, 1, n - 1);  // the last entry, whose colour an earlier one shares
        ASSERT_EQ(b.UnlockBits(&d), Ok);

        ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, c.format, &d), Ok);
        // Columns 0 to 2 and 9 to 10 share bytes with the rectangle's edges and must come through
        // the write-back untouched.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_EQ(IndexAt(d, x, y), x == 4 && y == 1 ? n - 1 : original(x, y)) << x << "," << y;
        b.UnlockBits(&d);
    }
}

TEST(Bitmap, LockRejectsRectanglesOutsideAndUsesCallerBuffers) {
    Bitmap b(4, 4);
    BitmapData d;
    // Columns 2 to 4 reach past the last column, 3; the rectangle is refused, not clipped.
    Rect outside(2, 2, 3, 1);
    EXPECT_EQ(b.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &d), InvalidParameter);
    Rect empty(0, 0, 0, 1);
    EXPECT_EQ(b.LockBits(&empty, ImageLockModeRead, PixelFormat32bppARGB, &d), InvalidParameter);

    std::vector<uint8_t> buffer(4 * 32, 0xAB);  // stride 32 for 3 pixels of 3 bytes
    // With the user buffer flag the caller supplies Scan0 and Stride before the lock. The buffer
    // must stay alive until UnlockBits, which is when its pixels are converted into the bitmap.
    d.Scan0 = buffer.data();
    d.Stride = 32;
    Rect r(1, 0, 3, 4);
    ASSERT_EQ(b.LockBits(&r, ImageLockModeWrite | ImageLockModeUserInputBuf, PixelFormat24bppRGB, &d), Ok);
    ASSERT_EQ(b.UnlockBits(&d), Ok);
    // The 24-bit source has no alpha, so the pixel becomes opaque; column 0 lies outside the
    // rectangle and keeps its zero.
    EXPECT_EQ(Pixel(b, 1, 3), 0xFFABABABu);
    EXPECT_EQ(Pixel(b, 0, 3), 0u);
}

// A 3 x 2 picture "a b c / d e f" turned every way; letters name the source pixel.
TEST(Bitmap, RotateFlipTable) {
    struct Case {
        RotateFlipType type;
        int width;
        const char* grid;
    };
    // The turn is clockwise and comes before the flip. Rotate90 reads "da eb fc" in rows of two;
    // flipping that in x gives "ad be cf".
    const Case cases[] = {
        {RotateNoneFlipNone, 3, "abcdef"}, {Rotate90FlipNone, 2, "daebfc"}, {Rotate180FlipNone, 3, "fedcba"},
        {Rotate270FlipNone, 2, "cfbead"},  {RotateNoneFlipX, 3, "cbafed"},  {Rotate90FlipX, 2, "adbecf"},
        {Rotate180FlipX, 3, "defabc"},     {Rotate270FlipX, 2, "fcebda"},
    };
    const PixelFormat formats[] = {PixelFormat32bppARGB, PixelFormat24bppRGB, PixelFormat4bppIndexed};
    for (PixelFormat format : formats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << format << std::dec << " type " << c.type);
            Bitmap b(3, 2, format);
            BitmapData d;
            ASSERT_EQ(b.LockBits(nullptr, ImageLockModeWrite, format, &d), Ok);
            auto* p = static_cast<uint8_t*>(d.Scan0);
            for (int i = 0; i < 6; ++i) {
                int x = i % 3, y = i / 3;
                uint8_t* row = p + y * d.Stride;
                if (format == PixelFormat4bppIndexed) {
                    // The even column takes the high half of the byte. The OR relies on the new
                    // bitmap's indices being zero; 1 to 6 then pick distinct greys of the default
                    // palette.
                    row[x / 2] |= uint8_t((i + 1) << ((x & 1) ? 0 : 4));
                } else {
                    size_t bpp = format == PixelFormat24bppRGB ? 3 : 4;
                    std::memset(row + x * bpp, 0, bpp);
                    // The first byte of a pixel is blue; steps of 40 from 40 to 240 make the six
                    // pixels distinct. A 32-bit pixel also needs its alpha set.
                    row[x * bpp] = uint8_t(40 * (i + 1));
                    if (bpp == 4) row[x * bpp + 3] = 255;
                }
            }
            ASSERT_EQ(b.UnlockBits(&d), Ok);
            // The turn happens in place, so the expected colours must be saved first.
            std::unique_ptr<Bitmap> source(b.Clone(0, 0, 3, 2, format));
            ASSERT_EQ(b.RotateFlip(c.type), Ok);
            ASSERT_EQ(int(b.GetWidth()), c.width);
            ASSERT_EQ(int(b.GetHeight()), 6 / c.width);
            for (int i = 0; i < 6; ++i) {
                // Letter e is 4, which names source pixel (4 % 3, 4 / 3) = (1, 1).
                int letter = c.grid[i] - 'a';
                EXPECT_EQ(Pixel(b, i % c.width, i / c.width), Pixel(*source, letter % 3, letter / 3)) << i;
            }
        }
    }
}

TEST(Bitmap, CloneCopiesARectangleInTheAskedFormat) {
    Bitmap b(4, 3);
    std::vector<ARGB> v(12);
    // The low byte holds the position y * 4 + x, so a wrong offset in a clone shows as a wrong
    // number.
    for (int i = 0; i < 12; ++i) v[size_t(i)] = 0x80000000u | uint32_t(i);
    WriteArgb(b, v);
    std::unique_ptr<Bitmap> same(b.Clone(1, 1, 2, 2, PixelFormat32bppARGB));
    ASSERT_EQ(same->GetWidth(), 2u);
    // Clone pixel (1, 1) is source (2, 2), number 2 * 4 + 2 = 10.
    EXPECT_EQ(Pixel(*same, 1, 1), 0x8000000Au);
    std::unique_ptr<Bitmap> rgb(b.Clone(Rect(0, 0, 4, 3), PixelFormat24bppRGB));
    EXPECT_EQ(rgb->GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(Pixel(*rgb, 3, 2), 0xFF00000Bu);
    // Columns 3 and 4 of a bitmap four wide: the call still returns an object, whose status
    // carries the failure.
    std::unique_ptr<Bitmap> bad(b.Clone(3, 0, 2, 1, PixelFormat32bppARGB));
    EXPECT_EQ(bad->GetLastStatus(), InvalidParameter);
    // The clone is independent of its source.
    b.SetPixel(1, 1, Color(0xFFFFFFFF));
    EXPECT_EQ(Pixel(*same, 0, 0), 0x80000005u);
}

TEST(Bitmap, PropertyItemsListAndReplace) {
    Bitmap b(1, 1);
    char model[] = "Camera";
    uint16_t orientation = 6;
    // The lengths count bytes: 7 for "Camera" with its closing zero, 2 for the 16-bit orientation.
    PropertyItem items[] = {{0x0110, 7, 2, model}, {0x0112, 2, 3, &orientation}};
    for (auto& it : items) ASSERT_EQ(b.SetPropertyItem(&it), Ok);
    // Setting an existing id replaces it.
    char model2[] = "Phone";
    PropertyItem again{0x0110, 6, 2, model2};
    ASSERT_EQ(b.SetPropertyItem(&again), Ok);
    uint32_t total = 0, count = 0;
    ASSERT_EQ(b.GetPropertySize(&total, &count), Ok);
    ASSERT_EQ(count, 2u);
    // The headers come first in the count, then the value bytes. The replaced model counts its new
    // 6 bytes instead of the old 7.
    ASSERT_EQ(total, 2 * sizeof(PropertyItem) + 6 + 2);
    std::vector<uint8_t> buf(total);
    auto* all = reinterpret_cast<PropertyItem*>(buf.data());
    ASSERT_EQ(b.GetAllPropertyItems(total, count, all), Ok);
    // A replaced item keeps its place in the list.
    EXPECT_EQ(all[0].id, 0x0110u);
    EXPECT_STREQ(static_cast<char*>(all[0].value), "Phone");
    EXPECT_EQ(*static_cast<uint16_t*>(all[1].value), 6);
    // Values lie inside the one buffer.
    EXPECT_GE(static_cast<uint8_t*>(all[1].value), buf.data());
    EXPECT_LT(static_cast<uint8_t*>(all[1].value), buf.data() + total);
    EXPECT_EQ(b.GetAllPropertyItems(total - 1, count, all), InvalidParameter);
    EXPECT_EQ(b.RemovePropertyItem(0x0110), Ok);
    EXPECT_EQ(b.RemovePropertyItem(0x0110), PropertyNotFound);
    EXPECT_EQ(b.GetPropertyCount(), 1u);
    // The size covers the PropertyItem header and its value together, so one buffer takes both.
    uint32_t size = b.GetPropertyItemSize(0x0112);
    std::vector<uint8_t> one(size);
    ASSERT_EQ(b.GetPropertyItem(0x0112, size, reinterpret_cast<PropertyItem*>(one.data())), Ok);
    EXPECT_EQ(reinterpret_cast<PropertyItem*>(one.data())->length, 2u);
}

TEST(Bitmap, ExternalMemoryIsUsedInPlace) {
    std::vector<uint32_t> mem(6, 0xFF0000FF);
    // The bitmap works on the vector's memory, which therefore has to outlive it. The stride is 3
    // * 4 = 12 bytes, so pixel (0, 1) is mem[3].
    Bitmap b(3, 2, 12, PixelFormat32bppARGB, reinterpret_cast<uint8_t*>(mem.data()));
    ASSERT_EQ(b.GetLastStatus(), Ok);
    EXPECT_EQ(Pixel(b, 2, 1), 0xFF0000FFu);
    b.SetPixel(0, 1, Color(0xFF00FF00));
    EXPECT_EQ(mem[3], 0xFF00FF00u);
    // A row of three 32-bit pixels needs 12 bytes; a stride of 8 would make rows overlap.
    Bitmap tooNarrow(3, 2, 8, PixelFormat32bppARGB, reinterpret_cast<uint8_t*>(mem.data()));
    EXPECT_EQ(tooNarrow.GetLastStatus(), InvalidParameter);
}
