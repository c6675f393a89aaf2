#include "imaging_test_util.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Gdiplus;
using imaging_test::Pixel;

namespace {

// Small files made once by other encoders; beside each, its stored pixels as ARGB in hex.
const std::string kFolder = support::test_data_dir() + "/lumidrafts_imaging/other_encoders/";

struct Expected {
    int width = 0, height = 0;
    std::vector<ARGB> pixels;
};

Expected ReadExpected(const std::string& name) {
    Expected e;
    std::ifstream in(kFolder + name + ".expected");
    in >> e.width >> e.height;
    std::string word;
    while (in >> word) e.pixels.push_back(ARGB(std::stoul(word, nullptr, 16)));
    return e;
}

struct Fixture {
    const char* file;
    const char* expected;
    int tolerance;  // per channel
};

const Fixture kFixtures[] = {
    // 16 bits without gAMA: the stored samples scaled to 8, not converted by any gamma.
    {"png16_rgb.png", "png16_rgb", 1},
    {"png16_rgba.png", "png16_rgba", 1},
    // gAMA 1.0 and 0.8 are ignored: the pixels are the stored ones.
    {"png8_gamma10.png", "png8_gamma10", 1},
    {"png8_gamma08.png", "png8_gamma08", 1},
    {"png8_gamma08_rgba.png", "png8_gamma08_rgba", 1},
    {"gif.gif", "gif", 0},
    {"bmp24.bmp", "bmp24", 0},
    {"tiff_rgba_lzw.tif", "tiff_rgba_lzw", 0},
    {"tiff_grey_zip.tif", "tiff_grey_zip", 0},
    // Decoders of the same standard may round their transforms differently.
    {"jpeg.jpg", "jpeg", 3},
};

}  // namespace

TEST(OtherEncoders, FilesDecodeToTheirStoredPixels) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        Expected e = ReadExpected(f.expected);
        ASSERT_EQ(e.pixels.size(), size_t(e.width * e.height));
        Bitmap b((kFolder + f.file).c_str());
        ASSERT_EQ(b.GetLastStatus(), Ok);
        ASSERT_EQ(int(b.GetWidth()), e.width);
        ASSERT_EQ(int(b.GetHeight()), e.height);
        int worst = 0;
        for (int y = 0; y < e.height; ++y)
            for (int x = 0; x < e.width; ++x) {
                ARGB got = Pixel(b, x, y), want = e.pixels[size_t(y * e.width + x)];
                for (int s = 0; s < 32; s += 8)
                    worst = std::max(worst, std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)));
                if (worst > f.tolerance) {
                    ADD_FAILURE() << std::hex << "pixel " << x << "," << y << ": " << got << " for " << want;
                    return;
                }
            }
    }
}
