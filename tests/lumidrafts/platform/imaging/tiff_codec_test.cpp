#include "imaging_test_util.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>

using namespace Gdiplus;
using imaging_test::Pixel;

namespace {

// A little-endian TIFF of one directory laid out by hand: the header, the directory right after
// it, then every value that does not fit its entry, in entry order. Entries are written in the
// order given, sorted or not.
struct TiffEntry {
    uint16_t tag;
    uint16_t type;  // 1 byte, 2 ASCII, 3 short, 4 long
    std::vector<uint32_t> values;
    std::string text;  // ASCII values, written as given (a NUL only when it holds one)
};

constexpr uint16_t kByte = 1, kAscii = 2, kShort = 3, kLong = 4;

std::vector<uint8_t> BuildTiff(std::vector<TiffEntry> entries, const std::vector<uint8_t>& pixels) {
    auto size = [](const TiffEntry& e) {
        size_t unit = e.type == kShort ? 2 : e.type == kLong ? 4 : 1;
        return e.type == kAscii ? e.text.size() : e.values.size() * unit;
    };
    size_t ifdEnd = 8 + 2 + entries.size() * 12 + 4;
    size_t pixelsAt = ifdEnd;
    // Strip offsets point at the pixels, which follow the directory.
    for (TiffEntry& e : entries)
        if (e.tag == 273) e.values = {uint32_t(pixelsAt)};
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& b, uint32_t v) {
        put16(b, v & 0xFFFF);
        put16(b, v >> 16);
    };
    std::vector<uint8_t> tail = pixels;
    put16(out, uint32_t(entries.size()));
    for (const TiffEntry& e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, uint32_t(e.type == kAscii ? e.text.size() : e.values.size()));
        std::vector<uint8_t> data;
        if (e.type == kAscii) data.assign(e.text.begin(), e.text.end());
        for (uint32_t v : e.values) {
            if (e.type == kShort) put16(data, v);
            else if (e.type == kLong) put32(data, v);
            else data.push_back(uint8_t(v));
        }
        if (size(e) <= 4) {
            data.resize(4, 0);
            out.insert(out.end(), data.begin(), data.end());
        } else {
            put32(out, uint32_t(ifdEnd + tail.size()));
            tail.insert(tail.end(), data.begin(), data.end());
        }
    }
    put32(out, 0);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// A 3 x 2 image of 8-bit samples, uncompressed, in one strip.
std::vector<TiffEntry> Layout(uint16_t photometric, uint16_t samples, uint16_t orientation, size_t bytes) {
    std::vector<uint32_t> bits(samples, 8);
    return {{256, kShort, {3}, {}},           {257, kShort, {2}, {}},
            {258, kShort, bits, {}},          {259, kShort, {1}, {}},
            {262, kShort, {photometric}, {}}, {273, kLong, {0}, {}},
            {274, kShort, {orientation}, {}}, {277, kShort, {samples}, {}},
            {278, kShort, {2}, {}},           {279, kLong, {uint32_t(bytes)}, {}}};
}

const std::vector<uint8_t> kGrey = {10, 20, 30, 40, 50, 60};

std::vector<uint8_t> RgbOf(const std::vector<uint8_t>& grey) {
    std::vector<uint8_t> rgb;
    for (uint8_t g : grey) rgb.insert(rgb.end(), {g, g, g});
    return rgb;
}

std::unique_ptr<Bitmap> Load(const std::vector<uint8_t>& bytes) {
    MemoryStream s(bytes);
    return std::make_unique<Bitmap>(&s);
}

uint16_t OrientationOf(Bitmap& b) {
    uint32_t size = b.GetPropertyItemSize(PropertyTagOrientation);
    if (size == 0) return 0;
    std::vector<uint8_t> buf(size);
    auto* item = reinterpret_cast<PropertyItem*>(buf.data());
    if (b.GetPropertyItem(PropertyTagOrientation, size, item) != Ok || item->type != PropertyTagTypeShort) return 0;
    return *static_cast<uint16_t*>(item->value);
}

}  // namespace

// Pixels come in stored order whatever the layout; the orientation is left to the caller.
TEST(TiffCodec, OrientationIsAPropertyAndPixelsStayAsStored) {
    for (uint16_t orientation : {1, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        auto grey = Load(BuildTiff(Layout(1, 1, orientation, kGrey.size()), kGrey));
        auto rgb = Load(BuildTiff(Layout(2, 3, orientation, 18), RgbOf(kGrey)));
        ASSERT_EQ(grey->GetLastStatus(), Ok);
        ASSERT_EQ(rgb->GetLastStatus(), Ok);
        ASSERT_EQ(grey->GetWidth(), 3u);
        ASSERT_EQ(grey->GetHeight(), 2u);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                uint32_t g = kGrey[size_t(y * 3 + x)];
                EXPECT_EQ(Pixel(*grey, x, y), 0xFF000000u | g << 16 | g << 8 | g) << x << "," << y;
                EXPECT_EQ(Pixel(*rgb, x, y), Pixel(*grey, x, y));
            }
        EXPECT_EQ(OrientationOf(*grey), orientation);
        EXPECT_EQ(OrientationOf(*rgb), orientation);
    }
}

TEST(TiffCodec, DamagedPagesFail) {
    std::vector<uint32_t> map(768);
    for (size_t i = 0; i < 256; ++i) map[i] = map[256 + i] = map[512 + i] = uint32_t(i * 257);
    std::vector<TiffEntry> palette = Layout(3, 1, 1, kGrey.size());
    palette.push_back({320, kShort, map, {}});
    std::vector<uint8_t> whole = BuildTiff(palette, kGrey);
    ASSERT_EQ(Load(whole)->GetLastStatus(), Ok);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        // The colour map is cut: libtiff would read the indexes as grey levels.
        {"palette without its colour map", std::vector<uint8_t>(whole.begin(), whole.end() - 700)},
        {"palette cut inside the pixels", std::vector<uint8_t>(whole.begin(), whole.begin() + 8 + 2 + 11 * 12 + 4 + 3)},
        {"grey strip cut short",
         [] {
             std::vector<uint8_t> b = BuildTiff(Layout(1, 1, 1, kGrey.size()), kGrey);
             b.resize(b.size() - 2);
             return b;
         }()},
        {"rgb strip cut short",
         [] {
             std::vector<uint8_t> b = BuildTiff(Layout(2, 3, 1, 18), RgbOf(kGrey));
             b.resize(b.size() - 5);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        auto b = Load(c.bytes);
        EXPECT_NE(b->GetLastStatus(), Ok) << c.name;
        EXPECT_EQ(b->GetWidth(), 0u) << c.name;
    }
}

// Files from scanners and cameras carry private tags, unsorted tags and ASCII values without
// their NUL: libtiff warns about them, and they load.
TEST(TiffCodec, HarmlessWarningsStillLoad) {
    std::vector<TiffEntry> layout = Layout(1, 1, 1, kGrey.size());
    std::vector<TiffEntry> withPrivate = layout;
    withPrivate.push_back({65000, kAscii, {}, "private\0"});
    withPrivate.push_back({65001, kLong, {7, 8, 9}, {}});
    std::vector<TiffEntry> withoutNul = layout;
    withoutNul.insert(withoutNul.begin() + 6, TiffEntry{305, kAscii, {}, "scanner v1"});
    std::vector<TiffEntry> unsorted = layout;
    std::swap(unsorted[0], unsorted[3]);
    for (const auto& entries : {withPrivate, withoutNul, unsorted}) {
        auto b = Load(BuildTiff(entries, kGrey));
        ASSERT_EQ(b->GetLastStatus(), Ok);
        EXPECT_EQ(Pixel(*b, 2, 1), 0xFF3C3C3Cu);
    }
}

namespace {

// Three 64 x 64 RGB pages, page k filled with grey 40 * (k + 1); libtiff writes each page's
// strips before its directory, so a cut keeps whole pages in front of it.
std::vector<uint8_t> ThreePages(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t) return {};
    std::vector<uint8_t> line(64 * 3);
    for (int page = 0; page < 3; ++page) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 64u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 64u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8u);
        std::fill(line.begin(), line.end(), uint8_t(40 * (page + 1)));
        for (uint32_t y = 0; y < 64; ++y) TIFFWriteScanline(t, line.data(), y, 0);
        TIFFWriteDirectory(t);
    }
    TIFFClose(t);
    return imaging_test::ReadBytes(path);
}

}  // namespace

// A file cut between pages shows the pages that read, counts only those, and leaves a line naming
// the file and the loss; a whole file leaves none.
TEST(TiffCodec, ACutMultiPageFileKeepsItsWholePagesAndReportsTheRest) {
    support::temp_dir folder;
    std::vector<uint8_t> whole = ThreePages(folder / "whole.tif");
    ASSERT_GT(whole.size(), 3u * 64 * 64 * 3);
    struct Case {
        int percent;
        uint32_t pages;
    } cases[] = {{100, 3}, {80, 2}, {50, 1}};
    for (const Case& c : cases) {
        std::string name = folder / ("cut-" + std::to_string(c.percent) + ".tif");
        imaging_test::WriteBytes(name,
                                 std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * c.percent / 100));
        testing::internal::CaptureStderr();
        Bitmap b(name.c_str());
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_EQ(b.GetLastStatus(), Ok) << c.percent;
        ASSERT_EQ(b.GetFrameCount(&FrameDimensionPage), c.pages) << c.percent;
        for (uint32_t page = 0; page < c.pages; ++page) {
            ASSERT_EQ(b.SelectActiveFrame(&FrameDimensionPage, page), Ok);
            uint32_t grey = 40 * (page + 1);
            EXPECT_EQ(Pixel(b, 63, 63), 0xFF000000u | grey << 16 | grey << 8 | grey) << c.percent << " page " << page;
        }
        if (c.pages == 3) {
            EXPECT_EQ(log, "") << "a whole file is reported as cut";
        } else {
            EXPECT_NE(log.find(name), std::string::npos) << log;
            EXPECT_NE(log.find("first " + std::to_string(c.pages) + " page"), std::string::npos) << log;
        }
    }
}
