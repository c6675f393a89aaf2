/*
 * Saves a bitmap with more colours than one GIF palette holds and a translucent last row, then
 * examines the encoded stream in two ways. giflib decodes it first, so that raw palette indices
 * can be compared with the transparent index; the imaging library then loads the same stream and
 * its alpha is sampled. Reader keeps the read position between giflib's calls.
 */
#include "imaging_test_util.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace Gdiplus;
using imaging_test::EncoderFor;

namespace {

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

// giflib's read callback: hands out at most what is left and returns that count. At the end of the
// data it returns less than n, which giflib takes as a failed read.
int ReadFromVector(GifFileType* gif, GifByteType* b, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    size_t k = std::min(size_t(n), r->bytes->size() - r->pos);
    std::memcpy(b, r->bytes->data() + r->pos, k);
    r->pos += k;
    return int(k);
}

// A picture whose first rows hold more colours than a palette, its last row translucent.
std::unique_ptr<Bitmap> ManyColoursThenTranslucent() {
    auto b = std::make_unique<Bitmap>(20, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            int i = y * 20 + x;  // 300 distinct opaque colours in rows 0 to 14
            uint8_t alpha = y < 15 ? 255 : x < 10 ? 0 : 100;
            // Red and green together carry the index: 255 gives (255, 0) and 256 gives (0, 90), so
            // no two pixels of rows 0 to 14 match.
            b->SetPixel(x, y, Color(alpha, uint8_t(i), uint8_t(i >> 8) * 90, uint8_t(255 - i / 2)));
        }
    return b;
}

}  // namespace

// Read back by giflib itself: every translucent pixel carries the transparent index.
TEST(GifCodec, TranslucentPixelsAfterAFullPaletteStayTransparent) {
    auto pic = ManyColoursThenTranslucent();
    CLSID gif;
    ASSERT_TRUE(EncoderFor(L"image/gif", &gif));
    MemoryStream s;
    ASSERT_EQ(pic->Save(&s, &gif), Ok);

    Reader reader{&s.Data()};
    int err = 0;
    GifFileType* file = DGifOpen(&reader, ReadFromVector, &err);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK);
    ASSERT_EQ(file->ImageCount, 1);
    GraphicsControlBlock gcb{};
    ASSERT_EQ(DGifSavedExtensionToGCB(file, 0, &gcb), GIF_OK);
    ASSERT_NE(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
    const SavedImage& image = file->SavedImages[0];
    ASSERT_EQ(image.ImageDesc.Width, 20);
    int translucent = 0, opaqueMarked = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            bool clear = image.RasterBits[y * 20 + x] == gcb.TransparentColor;
            // Alpha 0 and alpha 100 both have to land on the transparent index, hence 20 hits in
            // row 15.
            if (y == 15) translucent += clear;
            else opaqueMarked += clear;
        }
    EXPECT_EQ(translucent, 20);
    EXPECT_EQ(opaqueMarked, 0);
    DGifCloseFile(file, &err);

    s.Seek(0, STREAM_SEEK_SET);
    Bitmap back(&s);
    ASSERT_EQ(back.GetLastStatus(), Ok);
    EXPECT_EQ(imaging_test::Pixel(back, 3, 15) >> 24, 0u);
    EXPECT_EQ(imaging_test::Pixel(back, 3, 14) >> 24, 255u);
}
