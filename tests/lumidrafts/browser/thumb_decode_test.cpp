// Thumbnails made from JPEGs decoded at a reduced scale match those of the whole picture, and the
// tool tips and the cache keep the whole picture's size.
#include "lumidrafts/browser/thumb_list.h"

#include "browser_test_util.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/effects/image_io.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace Gdiplus;
namespace fs = std::filesystem;

ShellIdList FolderList(const std::string& path) { return {{"Here", path}}; }

// Photo-like content: gradients, soft rings, a sharp edge and a fine pattern, with noise.
bool WritePhotoJpeg(const std::string& path, int w, int h, int orientation, uint32_t seed, bool detailed = false) {
    Bitmap b(w, h, PixelFormat32bppARGB);
    Rect all(0, 0, w, h);
    BitmapData d;
    if (b.LockBits(&all, ImageLockModeWrite, PixelFormat32bppARGB, &d) != Ok) return false;
    uint32_t noise = seed * 2654435761u + 7;
    const int cx = w / 3, cy = h / 2;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<ARGB*>(static_cast<uint8_t*>(d.Scan0) + ptrdiff_t(y) * d.Stride);
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double r2 = double(x - cx) * (x - cx) + double(y - cy) * (y - cy);
            // Detailed: a zone plate, hard rings whose period narrows to four pixels at the edges,
            // with strong noise.
            const int ring = detailed ? ((int64_t(x) * x + int64_t(y) * y) / (4 * int64_t(w)) % 2 ? 90 : -90) +
                                            int(noise >> 28) * 3 - 22
                                      : int(60 * std::sin(std::sqrt(r2) / (w / 25.0)));
            const int edge = x > 2 * w / 3 ? 70 : 0;
            const int fine = ((x / 3 + y / 3) & 1) ? 20 : -20;
            const int red = std::clamp(x * 200 / w + ring + 30 + int(noise >> 29), 0, 255);
            const int green = std::clamp(y * 200 / h + fine + 20 + int((noise >> 26) & 7), 0, 255);
            const int blue = std::clamp(128 - ring + edge + int((noise >> 23) & 7), 0, 255);
            row[x] = 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
        }
    }
    b.UnlockBits(&d);
    if (orientation != 1) {
        uint16_t value = uint16_t(orientation);
        PropertyItem item{PropertyTagOrientation, 2, PropertyTagTypeShort, &value};
        if (b.SetPropertyItem(&item) != Ok) return false;
    }
    CLSID jpeg;
    if (!GetEncoderClsid(L"image/jpeg", &jpeg)) return false;
    uint32_t quality = 90;
    EncoderParameters p;
    p.Count = 1;
    p.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
    return b.Save(path.c_str(), &jpeg, &p) == Ok;
}

// Per channel (blue, green, red, alpha), over the whole thumbnail.
struct Difference {
    double mean[4] = {};
    int max[4] = {};
};

Difference Compare(BitmapEx& a, BitmapEx& b) {
    Difference out;
    Bitmap* pa = a.GetGdiplusBitmap(false);
    Bitmap* pb = b.GetGdiplusBitmap(false);
    double sum[4] = {};
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            Color ca, cb;
            pa->GetPixel(x, y, &ca);
            pb->GetPixel(x, y, &cb);
            for (int c = 0; c < 4; ++c) {
                const int diff =
                    std::abs(int((ca.GetValue() >> (8 * c)) & 0xFF) - int((cb.GetValue() >> (8 * c)) & 0xFF));
                sum[c] += diff;
                out.max[c] = std::max(out.max[c], diff);
            }
        }
    const double n = std::max(1, a.GetWidth() * a.GetHeight());
    for (int c = 0; c < 4; ++c) out.mean[c] = sum[c] / n;
    return out;
}

// The picture averaged over the source pixels each target pixel covers.
bool AreaAverage(BitmapEx& source, int w, int h, BitmapEx& out) {
    if (!out.CreateAndFill(w, h, 0xFF000000)) return false;
    Bitmap* from = source.GetGdiplusBitmap(false);
    Bitmap* to = out.GetGdiplusBitmap(false);
    Rect all(0, 0, source.GetWidth(), source.GetHeight());
    BitmapData d;
    if (from->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &d) != Ok) return false;
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            const int x0 = tx * source.GetWidth() / w, x1 = (tx + 1) * source.GetWidth() / w;
            const int y0 = ty * source.GetHeight() / h, y1 = (ty + 1) * source.GetHeight() / h;
            double sum[3] = {};
            for (int y = y0; y < y1; ++y) {
                const auto* row =
                    reinterpret_cast<const ARGB*>(static_cast<const uint8_t*>(d.Scan0) + ptrdiff_t(y) * d.Stride);
                for (int x = x0; x < x1; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += (row[x] >> (8 * c)) & 0xFF;
            }
            const double n = double(std::max(1, (x1 - x0) * (y1 - y0)));
            ARGB v = 0xFF000000;
            for (int c = 0; c < 3; ++c) v |= ARGB(std::lround(sum[c] / n)) << (8 * c);
            to->SetPixel(tx, ty, Color(v));
        }
    from->UnlockBits(&d);
    return true;
}

struct Photo {
    const char* name;
    int w, h, orientation;
    int uprightW, uprightH;  // the size the tool tip and the cache give
};

// Sizes that decode at an eighth, a quarter, three eighths, a half and whole, in every turn.
const Photo kPhotos[] = {
    {"wide.jpg", 1600, 1200, 1, 1600, 1200},    {"tall.jpg", 900, 1600, 1, 900, 1600},
    {"turned6.jpg", 1600, 1200, 6, 1200, 1600}, {"turned8.jpg", 1600, 1200, 8, 1200, 1600},
    {"upside3.jpg", 1600, 1200, 3, 1600, 1200}, {"mirror5.jpg", 700, 500, 5, 500, 700},
    {"panorama.jpg", 2400, 520, 1, 2400, 520},  {"eighth.jpg", 1520, 1480, 1, 1520, 1480},
    {"small.jpg", 170, 120, 6, 120, 170},       {"half.jpg", 400, 380, 2, 400, 380},
};

// The thumbnail of the whole picture, as every thumbnail was made before.
bool FullDecodeThumbnail(const std::string& path, int box, BitmapEx& thumb) {
    BitmapEx picture;
    return picture.LoadFile(path, nullptr) && picture.MakeThumbnail(box, box, &thumb);
}

std::map<std::string, std::pair<int, int>> CachedSizes(const std::string& db) {
    std::map<std::string, std::pair<int, int>> out;
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(c, "SELECT fname, width, height FROM thumb;", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = {sqlite3_column_int(s, 1),
                                                                                 sqlite3_column_int(s, 2)};
        sqlite3_finalize(s);
    }
    sqlite3_close(c);
    return out;
}

std::string SizeLine(const std::string& tip) {
    const size_t a = tip.find('\n');
    const size_t b = a == std::string::npos ? a : tip.find('\n', a + 1);
    return a == std::string::npos ? std::string() : tip.substr(a + 1, b - a - 1);
}

// What a thumbnail made from a reduced decode may differ from the whole picture's, in each
// channel of 0..255: on average over the thumbnail, and at any one pixel. (Measured on this
// fixture at most 1.3 and 8 into a box of 90, 2.7 and 29 into a box of 40.)
constexpr double kMeanBound = 3.0;
constexpr int kMaxBound = 36;
// Fine detail: what a thumbnail may differ from the area average of the whole picture. (Measured
// at most 2.2 and 31; the whole picture's own thumbnails reach 1.9 and 28.)
constexpr double kDetailMeanBound = 3.0;
constexpr int kDetailMaxBound = 48;

}  // namespace

TEST(ThumbDecode, ReducedDecodesMakeTheThumbnailsOfTheWholePictureWithItsSize) {
    TempFolder temp;
    uint32_t seed = 1;
    for (const Photo& p : kPhotos) ASSERT_TRUE(WritePhotoJpeg(temp / p.name, p.w, p.h, p.orientation, seed++));
    for (int box : {90, 40}) {
        SCOPED_TRACE(testing::Message() << "box " << box);
        // The decoder the loader uses, watched: reduced pictures never fall below twice the box.
        std::map<std::string, std::pair<int, int>> decoded;
        std::mutex decodedMutex;
        ThumbDecoder inner = DefaultThumbDecoder();
        CThumbList list;
        list.SetThumbSize(box, box);
        list.SetDecoder(
            [&](const std::string& path, int boxWidth, int boxHeight, BitmapEx& image, int& width, int& height) {
                const bool ok = inner(path, boxWidth, boxHeight, image, width, height);
                std::lock_guard<std::mutex> lock(decodedMutex);
                decoded[GetFileName(path)] = {image.GetWidth(), image.GetHeight()};
                return ok;
            });
        list.LoadFolder(FolderList(temp.path()), false);
        list.Stop(false);
        ASSERT_EQ(list.GetCount(), int(std::size(kPhotos)));
        for (const Photo& p : kPhotos) {
            SCOPED_TRACE(p.name);
            const int i = list.IndexOf(temp / p.name);
            ASSERT_GE(i, 0);
            EXPECT_EQ(SizeLine(list.GetTipText(i)), std::to_string(p.uprightW) + " x " + std::to_string(p.uprightH));
            const auto [dw, dh] = decoded[p.name];
            EXPECT_GE(std::min(dw, dh), std::min(2 * box, std::min(p.w, p.h)));
            if (std::min(p.w, p.h) >= 16 * box) {
                EXPECT_LT(dw, p.uprightW);  // reduced indeed
            }
            BitmapEx expected;
            ASSERT_TRUE(FullDecodeThumbnail(temp / p.name, box, expected));
            auto thumb = list.GetThumb(i);
            ASSERT_NE(thumb, nullptr);
            ASSERT_EQ(thumb->GetWidth(), expected.GetWidth());
            ASSERT_EQ(thumb->GetHeight(), expected.GetHeight());
            const Difference d = Compare(*thumb, expected);
            for (int c = 0; c < 4; ++c) {
                EXPECT_LE(d.mean[c], kMeanBound) << "channel " << c;
                EXPECT_LE(d.max[c], kMaxBound) << "channel " << c;
            }
        }
    }
}

TEST(ThumbDecode, TheCacheKeepsTheWholePictureSizeAndOtherFormatsDecodeWhole) {
    TempFolder temp;
    uint32_t seed = 11;
    for (const Photo& p : kPhotos) ASSERT_TRUE(WritePhotoJpeg(temp / p.name, p.w, p.h, p.orientation, seed++));
    // A PNG is decoded whole, as before: its thumbnail is the full decode's, byte for byte.
    {
        BitmapEx picture;
        ASSERT_TRUE(picture.LoadFile(temp / "wide.jpg", nullptr));
        ASSERT_TRUE(picture.Save(temp / "copy.png", false, 90, nullptr));
    }
    for (int pass = 0; pass < 2; ++pass) {  // decoded, then from the cache
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        CountingDecoder counting;
        CThumbList list;
        list.SetDecoder(counting.decoder());
        list.LoadFolder(FolderList(temp.path()), true);
        list.Stop(false);
        EXPECT_EQ(*counting.count, pass == 0 ? int(std::size(kPhotos)) + 1 : 1);  // PNGs are never stored
        for (const Photo& p : kPhotos) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(SizeLine(list.GetTipText(list.IndexOf(temp / p.name))),
                      std::to_string(p.uprightW) + " x " + std::to_string(p.uprightH));
        }
        const auto rows = CachedSizes(temp / CThumbDB::kFileName);
        EXPECT_EQ(rows.size(), std::size(kPhotos));
        for (const Photo& p : kPhotos) {
            SCOPED_TRACE(p.name);
            ASSERT_EQ(rows.count(p.name), 1u);
            EXPECT_EQ(rows.at(p.name), std::make_pair(p.uprightW, p.uprightH));
        }
        const int png = list.IndexOf(temp / "copy.png");
        EXPECT_EQ(SizeLine(list.GetTipText(png)), "1600 x 1200");
        BitmapEx expected;
        ASSERT_TRUE(FullDecodeThumbnail(temp / "copy.png", 90, expected));
        auto thumb = list.GetThumb(png);
        ASSERT_NE(thumb, nullptr);
        const Difference d = Compare(*thumb, expected);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(d.max[c], 0) << "channel " << c;
    }
}

TEST(ThumbDecode, FineDetailStaysNearTheAreaAverage) {
    // Detail far finer than a thumbnail shows, which its pixels should average.
    TempFolder temp;
    struct Detailed {
        const char* name;
        int w, h, orientation;
    };
    const Detailed photos[] = {{"rings.jpg", 1600, 1200, 1}, {"rings6.jpg", 1440, 1440, 6}};
    for (const Detailed& p : photos) {
        SCOPED_TRACE(p.name);
        const std::string path = temp / p.name;
        ASSERT_TRUE(WritePhotoJpeg(path, p.w, p.h, p.orientation, 5, true));
        CThumbList list;
        list.LoadFolder(FolderList(temp.path()), false);
        list.Stop(false);
        auto thumb = list.GetThumb(list.IndexOf(path));
        ASSERT_NE(thumb, nullptr);
        BitmapEx whole, average;
        ASSERT_TRUE(whole.LoadFile(path, nullptr));
        ASSERT_TRUE(AreaAverage(whole, thumb->GetWidth(), thumb->GetHeight(), average));
        const Difference d = Compare(*thumb, average);
        for (int c = 0; c < 4; ++c) {
            EXPECT_LE(d.mean[c], kDetailMeanBound) << "channel " << c;
            EXPECT_LE(d.max[c], kDetailMaxBound) << "channel " << c;
        }
        fs::remove(path);
    }
}
