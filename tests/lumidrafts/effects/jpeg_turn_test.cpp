// The viewer's turn of a JPEG on disk at camera sizes: whether or not the picture's sides are a
// whole number of blocks, the turned file keeps the photo's quality, its size and its Exif.
#include "lumidrafts/effects/image_io.h"

#include "support/image_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

using namespace Gdiplus;
using support::temp_dir;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A photo-like picture: smooth shading, edges and a fine grain, different in every channel.
uint8_t Sample(int x, int y, int channel, uint32_t grain) {
    static const std::array<double, 3> kFreq = {0.011, 0.017, 0.007};
    const double wave = 90 * std::sin(x * kFreq[size_t(channel)] + y * 0.013 * (channel + 1));
    const int edge = ((x / 97 + y / 131) & 1) ? 30 : -30;
    return uint8_t(std::clamp(128.0 + wave + edge + int(grain % 9) - 4, 0.0, 255.0));
}

// What a camera writes: quality 90, 2 x 2 chroma sampling, Huffman tables made for the data.
// Each pixel shows the scene at (x, y) times step, so that a thumbnail shows what the photo does.
Bytes CameraJpeg(int w, int h, int step = 1) {
    std::vector<uint8_t> samples(size_t(w) * size_t(h) * 3);
    uint32_t grain = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k) {
                grain = grain * 1664525u + 1013904223u;
                samples[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)] =
                    Sample(x * step, y * step, k, grain >> 24);
            }
    const std::string jpeg = support::encode_jpeg(uint32_t(w), uint32_t(h), 3, samples, false, 90, true);
    return Bytes(jpeg.begin(), jpeg.end());
}

// The quantisation tables of a file as its DQT segments hold them (zigzag order), by table id.
std::map<int, std::vector<int>> QuantTables(const Bytes& f) {
    std::map<int, std::vector<int>> tables;
    size_t p = 2;
    while (p + 4 <= f.size() && f[p] == 0xFF && f[p + 1] != 0xDA) {
        const size_t len = size_t(f[p + 2]) << 8 | f[p + 3];
        if (f[p + 1] == 0xDB) {
            for (size_t q = p + 4; q < p + 2 + len;) {
                const bool wide = f[q] >> 4;
                std::vector<int>& t = tables[f[q] & 15];
                t.clear();
                ++q;
                for (int i = 0; i < 64; ++i, q += wide ? 2 : 1) t.push_back(wide ? f[q] << 8 | f[q + 1] : f[q]);
            }
        }
        p += 2 + len;
    }
    return tables;
}

// A table read for a picture turned a quarter: rows and columns of the frequencies exchanged.
std::vector<int> Transposed(const std::vector<int>& zigzag) {
    static const int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    int natural[64], out[64];
    for (int i = 0; i < 64; ++i) natural[kZigzag[i]] = zigzag[size_t(i)];
    std::vector<int> t(64);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) out[r * 8 + c] = natural[c * 8 + r];
    for (int i = 0; i < 64; ++i) t[size_t(i)] = out[kZigzag[i]];
    return t;
}

std::unique_ptr<Exiv2::Image> OpenMetadata(const std::string& path) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    return image;
}

// The camera's Exif: turned sideways, the picture's size, and a thumbnail of the photo.
void AddCameraExif(const std::string& path, int w, int h) {
    const Bytes thumb = CameraJpeg(160, 160 * h / w, w / 160);
    auto image = OpenMetadata(path);
    Exiv2::ExifData& exif = image->exifData();
    exif["Exif.Image.Orientation"] = uint16_t(6);
    exif["Exif.Photo.PixelXDimension"] = uint32_t(w);
    exif["Exif.Photo.PixelYDimension"] = uint32_t(h);
    Exiv2::ExifThumb(exif).setJpegThumbnail(thumb.data(), thumb.size());
    image->writeMetadata();
}

struct Pixels {
    uint32_t w = 0, h = 0;
    Bytes rgb;
};

Pixels Decode(const Bytes& file) {
    MemoryStream stream;
    stream.Write(file.data(), file.size());
    stream.Seek(0, STREAM_SEEK_SET);
    Bitmap b(&stream);
    Pixels p;
    if (b.GetLastStatus() != Ok) return p;
    p.w = b.GetWidth();
    p.h = b.GetHeight();
    Rect all(0, 0, int(p.w), int(p.h));
    BitmapData data;
    if (b.LockBits(&all, ImageLockModeRead, PixelFormat24bppRGB, &data) != Ok) return p;
    p.rgb.resize(size_t(p.w) * p.h * 3);
    for (uint32_t y = 0; y < p.h; ++y)
        std::memcpy(p.rgb.data() + size_t(y) * p.w * 3, static_cast<uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride,
                    size_t(p.w) * 3);
    b.UnlockBits(&data);
    return p;
}

double Psnr(const Pixels& a, const Pixels& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = double(a.rgb[i]) - double(b.rgb[i]);
        sum += d * d;
    }
    if (sum == 0) return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(a.rgb.size())));
}

}  // namespace

TEST(JpegTurn, CameraPhotosTurnedFourTimesKeepTheirQualitySizeAndExif) {
    struct Case {
        int w, h;
        bool lossless;  // both sides a whole number of the 16 x 16 blocks
    };
    for (const Case c : {Case{4000, 3000, false}, Case{4000, 3008, true}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        temp_dir dir;
        const std::string path = dir / "IMG_0001.jpg";
        {
            const Bytes shot = CameraJpeg(c.w, c.h);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(shot.data()), std::streamsize(shot.size()));
        }
        AddCameraExif(path, c.w, c.h);
        const Bytes original = ReadFile(path);
        const auto tables = QuantTables(original);
        ASSERT_EQ(tables.size(), 2u);
        const Pixels before = Decode(original);
        ASSERT_EQ(before.w, uint32_t(c.w));

        for (int turn = 1; turn <= 4; ++turn) {
            SCOPED_TRACE(testing::Message() << "turn " << turn);
            ASSERT_TRUE(TransformImageFile(path, EncoderValueTransformRotate90, false));
            const Bytes turned = ReadFile(path);
            EXPECT_NEAR(double(turned.size()) / double(original.size()), 1.0, 0.05)
                << turned.size() << " bytes from " << original.size();
            // A quarter turn reads each table with its rows and columns exchanged.
            auto expected = tables;
            if (turn % 2)
                for (auto& [id, t] : expected) t = Transposed(t);
            EXPECT_EQ(QuantTables(turned), expected);

            auto meta = OpenMetadata(path);
            Exiv2::ExifData& exif = meta->exifData();
            ASSERT_NE(exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")), exif.end());
            EXPECT_EQ(exif["Exif.Image.Orientation"].toLong(), 1);
            const int64_t wide = turn % 2 ? c.h : c.w, high = turn % 2 ? c.w : c.h;
            EXPECT_EQ(exif["Exif.Photo.PixelXDimension"].toLong(), wide);
            EXPECT_EQ(exif["Exif.Photo.PixelYDimension"].toLong(), high);
            Exiv2::DataBuf thumb = Exiv2::ExifThumbC(exif).copy();
            ASSERT_GT(thumb.size_, 0);
            const Pixels small = Decode(Bytes(thumb.pData_, thumb.pData_ + thumb.size_));
            EXPECT_EQ(small.w, uint32_t(turn % 2 ? 120 : 160));
            EXPECT_EQ(small.h, uint32_t(turn % 2 ? 160 : 120));
        }
        const Pixels after = Decode(ReadFile(path));
        ASSERT_EQ(after.w, before.w);
        ASSERT_EQ(after.h, before.h);
        const double psnr = Psnr(before, after);
        if (c.lossless) EXPECT_EQ(psnr, INFINITY);
        else EXPECT_GE(psnr, 40.0);
    }
}
