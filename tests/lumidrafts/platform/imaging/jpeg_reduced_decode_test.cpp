#include "imaging_test_util.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Gdiplus;
using imaging_test::EncoderFor;
using imaging_test::Pixel;

namespace {

// Left half red, right half blue, saved as a JPEG.
std::string WriteHalves(const support::temp_dir& dir, int w, int h) {
    Bitmap b(w, h, PixelFormat32bppARGB);
    Rect all(0, 0, w, h);
    BitmapData d;
    EXPECT_EQ(b.LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &d), Ok);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<ARGB*>(static_cast<uint8_t*>(d.Scan0) + ptrdiff_t(y) * d.Stride);
        for (int x = 0; x < w; ++x) row[x] = x < w / 2 ? 0xFFE01010 : 0xFF1010E0;
    }
    b.UnlockBits(&d);
    CLSID jpeg;
    EXPECT_TRUE(EncoderFor(L"image/jpeg", &jpeg));
    const std::string path = dir / (std::to_string(w) + "x" + std::to_string(h) + ".jpg");
    EXPECT_EQ(b.Save(path.c_str(), &jpeg), Ok);
    return path;
}

}  // namespace

TEST(JpegReducedDecode, TakesTheSmallestScaleThatLeavesTheSizeAskedFor) {
    support::temp_dir dir;
    struct Case {
        int w, h, least;
        int decodedW, decodedH;
    };
    const Case cases[] = {
        {1440, 1080, 180, 360, 270},    // an eighth is too low by its height: a quarter
        {1441, 1441, 180, 181, 181},    // an eighth rounds up to just enough
        {1001, 777, 180, 251, 195},     // sizes that are no multiple of a block round up
        {2000, 500, 180, 750, 188},     // a long picture: three eighths for its height
        {720, 181, 180, 720, 181},      // no smaller scale leaves enough: the whole picture
        {150, 100, 180, 150, 100},      // smaller than asked for: the whole picture
        {1440, 1080, 0, 1440, 1080},    // nothing asked: the whole picture
        {1440, 1080, 1200, 1440, 1080}  // more than the picture asked: the whole picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at least " << c.least);
        const std::string path = WriteHalves(dir, c.w, c.h);
        SizeWanted wanted{c.least, c.least};
        std::unique_ptr<Bitmap> b(Bitmap::FromFileAtLeast(path.c_str(), wanted));
        ASSERT_EQ(b->GetLastStatus(), Ok);
        EXPECT_EQ(int(b->GetWidth()), c.decodedW);
        EXPECT_EQ(int(b->GetHeight()), c.decodedH);
        EXPECT_EQ(wanted.fullWidth, c.w);
        EXPECT_EQ(wanted.fullHeight, c.h);
        // The same picture, only smaller.
        const ARGB left = Pixel(*b, c.decodedW / 4, c.decodedH / 2),
                   right = Pixel(*b, 3 * c.decodedW / 4, c.decodedH / 2);
        EXPECT_GT((left >> 16) & 0xFF, 200u);
        EXPECT_LT(left & 0xFF, 60u);
        EXPECT_GT(right & 0xFF, 200u);
        EXPECT_LT((right >> 16) & 0xFF, 60u);
    }
}

TEST(JpegReducedDecode, OtherFormatsAndFailuresKeepTheirWays) {
    support::temp_dir dir;
    Bitmap png(400, 300, PixelFormat32bppARGB);
    CLSID clsid;
    ASSERT_TRUE(EncoderFor(L"image/png", &clsid));
    const std::string path = dir / "whole.png";
    ASSERT_EQ(png.Save(path.c_str(), &clsid), Ok);
    SizeWanted wanted{20, 20};
    std::unique_ptr<Bitmap> b(Bitmap::FromFileAtLeast(path.c_str(), wanted));
    EXPECT_EQ(b->GetWidth(), 400u);
    EXPECT_EQ(wanted.fullWidth, 400);
    EXPECT_EQ(wanted.fullHeight, 300);

    for (const std::string& bad : {std::string(), dir / "missing.jpg"}) {
        SizeWanted none{20, 20};
        std::unique_ptr<Bitmap> failed(Bitmap::FromFileAtLeast(bad.c_str(), none));
        EXPECT_NE(failed->GetLastStatus(), Ok);
        EXPECT_EQ(failed->GetWidth(), 0u);
        EXPECT_EQ(none.fullWidth, 0);
    }
}

TEST(JpegReducedDecode, ALosslessTurnOfAReducedPictureTurnsTheReducedPixels) {
    support::temp_dir dir;
    const std::string path = WriteHalves(dir, 1600, 1200);
    SizeWanted wanted{180, 180};
    std::unique_ptr<Bitmap> b(Bitmap::FromFileAtLeast(path.c_str(), wanted));
    ASSERT_EQ(b->GetWidth(), 400u);
    CLSID jpeg;
    ASSERT_TRUE(EncoderFor(L"image/jpeg", &jpeg));
    uint32_t code = EncoderValueTransformRotate90;
    EncoderParameters p;
    p.Count = 1;
    p.Parameter[0] = {EncoderTransformation, 1, EncoderParameterValueTypeLong, &code};
    MemoryStream turned;
    ASSERT_EQ(b->Save(&turned, &jpeg, &p), Ok);
    turned.Seek(0, STREAM_SEEK_SET);
    Bitmap result(&turned);
    // The compressed data of the whole file would come back as 1200 x 1600.
    EXPECT_EQ(result.GetWidth(), 300u);
    EXPECT_EQ(result.GetHeight(), 400u);
}
