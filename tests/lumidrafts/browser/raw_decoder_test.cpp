#include "lumidrafts/browser/raw_decoder.h"

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/imaging/image.h"

#include "browser_test_util.h"
#include "dng_file.h"

#include <array>
#include <memory>

namespace {

TEST(RawDecoder, IdentifiesASyntheticDng) {
    TempFolder dir;
    const std::string path = dir / "shot.dng";
    ASSERT_TRUE(dng_file::WriteDng(path, 40, 30));
    struct Case {
        bool half;
        int width, height;
    } cases[] = {{false, 40, 30}, {true, 20, 15}};
    for (const Case& c : cases) {
        RawImageInfo info;
        ASSERT_TRUE(RawIdentifyFile(path, info, c.half)) << c.half;
        EXPECT_EQ(info.width, c.width) << c.half;
        EXPECT_EQ(info.height, c.height) << c.half;
        EXPECT_EQ(info.make, "TestMaker");
        EXPECT_NE(info.model.find("Synthetic"), std::string::npos) << info.model;
        EXPECT_GE(info.colours, 3);
    }
    char make[65] = {}, model[65] = {};
    int w = 0, h = 0, colours = 0;
    EXPECT_EQ(RawIdentify(false, path.c_str(), make, model, &w, &h, &colours), 0);
    EXPECT_STREQ(make, "TestMaker");

    // Not raw files: a JPEG, a missing file, nothing.
    const std::string jpeg = dir / "photo.jpg";
    ASSERT_TRUE(WritePhoto(jpeg, 16, 16));
    RawImageInfo untouched;
    untouched.width = 7;
    for (const std::string& bad : {jpeg, dir / "missing.dng"}) {
        EXPECT_EQ(RawIdentify(false, bad.c_str(), make, model, &w, &h, &colours), -1) << bad;
        EXPECT_FALSE(RawIdentifyFile(bad, untouched, false)) << bad;
        EXPECT_EQ(untouched.width, 7);
    }
}

TEST(RawDecoder, DecodesUprightAndHalfSizeHalvesIt) {
    TempFolder dir;
    const std::string path = dir / "shot.dng", portrait = dir / "portrait.dng";
    ASSERT_TRUE(dng_file::WriteDng(path, 40, 30));
    ASSERT_TRUE(dng_file::WriteDng(portrait, 40, 30, 6));
    struct Case {
        std::string path;
        bool half, interpolate;
        int width, height;
    } cases[] = {
        {path, false, true, 40, 30},
        {path, true, true, 20, 15},
        {path, false, false, 40, 30},
        {portrait, false, true, 30, 40},  // turned upright: taller than wide
    };
    for (const Case& c : cases) {
        BitmapEx image;
        ASSERT_TRUE(RawDecodeToBitmapEx(c.path, image, c.interpolate, false, true, c.half)) << c.path << c.half;
        ASSERT_EQ(image.GetWidth(), c.width);
        ASSERT_EQ(image.GetHeight(), c.height);
        RawImageInfo info;
        ASSERT_TRUE(RawIdentifyFile(c.path, info, c.half));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        if (!c.interpolate || c.path == portrait) continue;
        // The lit left half comes out red, the right half grey, all opaque.
        const uint32_t left = image.GetPixelArgb(c.width / 8, c.height / 2);
        const uint32_t right = image.GetPixelArgb(c.width * 7 / 8, c.height / 2);
        EXPECT_EQ(left >> 24, 0xFFu);
        EXPECT_GT(int((left >> 16) & 0xFF), int(left & 0xFF) + 40) << std::hex << left;
        EXPECT_LT(std::abs(int((right >> 16) & 0xFF) - int(right & 0xFF)), 40) << std::hex << right;
    }
    // The portrait's lit half is at the top or the bottom now, not at a side.
    BitmapEx turned;
    ASSERT_TRUE(RawDecodeToBitmapEx(portrait, turned, true, false, true, false));
    auto redness = [&](int x, int y) {
        uint32_t p = turned.GetPixelArgb(x, y);
        return int((p >> 16) & 0xFF) - int(p & 0xFF);
    };
    EXPECT_GT(std::abs(redness(15, 4) - redness(15, 35)), 40);
    EXPECT_LT(std::abs(redness(3, 20) - redness(26, 20)), 40);

    // An odd number of rows: whatever the decoder makes of it, identification says the same.
    const std::string odd = dir / "odd.dng";
    ASSERT_TRUE(dng_file::WriteDng(odd, 40, 31));
    for (bool half : {false, true}) {
        RawImageInfo info;
        BitmapEx image;
        ASSERT_TRUE(RawIdentifyFile(odd, info, half));
        ASSERT_TRUE(RawDecodeToBitmapEx(odd, image, true, false, true, half));
        EXPECT_EQ(image.GetWidth(), info.width) << half;
        EXPECT_EQ(image.GetHeight(), info.height) << half;
    }

    // A failed decode hands out nothing and keeps the old picture.
    BitmapEx kept;
    ASSERT_TRUE(kept.CreateAndFill(3, 3, 0xFF00FF00u));
    EXPECT_FALSE(RawDecodeToBitmapEx(dir / "missing.dng", kept, true, false, true, false));
    EXPECT_EQ(kept.GetWidth(), 3);
    Gdiplus::Bitmap* none = nullptr;
    EXPECT_FALSE(RawDecodeToBitmap(dir / "missing.dng", &none, true, false, true, false));
    EXPECT_EQ(none, nullptr);
}

TEST(RawDecoder, AbortStopsTheDecode) {
    TempFolder dir;
    const std::string path = dir / "shot.dng";
    ASSERT_TRUE(dng_file::WriteDng(path, 40, 30));
    // An abort left from before is cleared when a decode starts.
    RawAbort();
    Gdiplus::Bitmap* bitmap = nullptr;
    ASSERT_TRUE(RawDecodeToBitmap(path, &bitmap, true, false, true, false));
    delete bitmap;
    bitmap = nullptr;

    // An abort during the decode stops it at the next stage.
    int stages = 0;
    SetRawStageListener([&] {
        if (++stages == 2) RawAbort();
    });
    EXPECT_FALSE(RawDecodeToBitmap(path, &bitmap, true, false, true, false));
    EXPECT_EQ(bitmap, nullptr);
    const int stagesWhenAborted = stages;
    SetRawStageListener(nullptr);
    std::vector<uint8_t> pixels(40 * 30 * 4);
    EXPECT_EQ(RawDecode(path.c_str(), pixels.data(), 40 * 4, 0, false, true, false), 0);

    // The abort came before the last stage: an unhindered decode passes more of them.
    int all = 0;
    SetRawStageListener([&] { ++all; });
    EXPECT_EQ(RawDecode(path.c_str(), pixels.data(), 40 * 4, 0, false, true, false), 0);
    SetRawStageListener(nullptr);
    EXPECT_GT(all, stagesWhenAborted);
}

TEST(RawDecoder, WhiteLevelFromTheBrightestPercent) {
    // 100 x 100 pixels: 99 % dark, the brightest 1 % plus one in bin 4000.
    std::vector<std::array<uint16_t, 4>> pixels(10000, {80, 80, 80, 0});
    for (int i = 0; i < 101; ++i) pixels[size_t(i)] = {4000 * 8, 4000 * 8, 4000 * 8, 0};
    RawOutputImage image;
    image.pixels = reinterpret_cast<const uint16_t(*)[4]>(pixels.data());
    image.width = 100;
    image.height = 100;
    image.colours = 3;
    EXPECT_EQ(RawWhiteLevel(image), 4000);
    std::vector<uint8_t> out(100 * 100 * 4, 0);
    WriteRawOutput(image, out.data(), 100 * 4);
    EXPECT_EQ(out[0], 255);  // the brightest come out at full brightness
    EXPECT_EQ(out[3], 255);
    EXPECT_LT(out[200 * 4], 40);  // a dark pixel stays dark
    EXPECT_EQ(out[200 * 4 + 3], 255);

    // Without automatic brightening the white level is the top.
    image.autoBright = false;
    EXPECT_EQ(RawWhiteLevel(image), 8192);
    image.autoBright = true;
    image.highlight = 1;
    EXPECT_EQ(RawWhiteLevel(image), 8192);
    // Too few bright pixels: the search stops at bin 32.
    image.highlight = 0;
    std::vector<std::array<uint16_t, 4>> dark(10000, {0, 0, 0, 0});
    image.pixels = reinterpret_cast<const uint16_t(*)[4]>(dark.data());
    EXPECT_EQ(RawWhiteLevel(image), 32);
}

TEST(RawDecoder, OutputChannelsAndOrientation) {
    // A 2 x 1 picture: left pixel channel values 1..4 scaled, right pixel zero.
    std::vector<std::array<uint16_t, 4>> pixels = {{8000, 16000, 24000, 32000}, {0, 0, 0, 0}};
    RawOutputImage image;
    image.pixels = reinterpret_cast<const uint16_t(*)[4]>(pixels.data());
    image.width = 2;
    image.height = 1;
    image.autoBright = false;
    struct Case {
        int colours, flip;
        int outWidth;
        size_t litPixel;  // where the non-zero source pixel lands
    } cases[] = {{3, 0, 2, 0}, {3, 1, 2, 1}, {1, 0, 2, 0}, {4, 0, 2, 0}, {3, 4, 1, 0}, {3, 5, 1, 1}, {3, 6, 1, 0}};
    for (const Case& c : cases) {
        image.colours = c.colours;
        image.flip = c.flip;
        std::vector<uint8_t> out(2 * 4 * 2, 0);
        const int stride = c.outWidth * 4 + 2;  // rounded down to a multiple of 4
        WriteRawOutput(image, out.data(), stride);
        const uint8_t* lit = out.data() + (c.flip & 4 ? c.litPixel * size_t(stride & ~3) : c.litPixel * 4);
        EXPECT_EQ(lit[3], 255) << c.colours << " " << c.flip;
        if (c.colours == 1) {
            EXPECT_EQ(lit[0], lit[2]);
            EXPECT_EQ(lit[1], lit[2]);
        } else if (c.colours == 3) {
            EXPECT_LT(lit[2], lit[1]) << c.flip;  // red from the first channel, the lowest
            EXPECT_LT(lit[1], lit[0]) << c.flip;
        } else {
            EXPECT_LT(lit[2], lit[1]);  // red from the second channel
            EXPECT_LT(lit[1], lit[0]);
        }
    }
}

}  // namespace
