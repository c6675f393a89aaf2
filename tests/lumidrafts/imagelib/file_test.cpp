/*
 * Sends images through Save, Load, Decode and LoadResource and compares what comes back with the
 * source. The happy path writes to a temporary folder and reads the file with and without naming
 * its format. The failure tests look at two things: the text left by GetLastError, and whether an
 * image that failed to load still holds its former picture.
 */
#include "lumidrafts/imagelib/dib_image.h"

#include "support/temp_dir.h"
#include "test_images.h"

#include <gtest/gtest.h>

#include <string>

using test_images::MaxDifference;
using test_images::Pattern;

namespace {

struct Format {
    uint32_t id;
    const char* name;
    double tolerance;  // mean channel difference: JPEG is lossy
};
const Format kFormats[] = {{DIBIMAGE_FORMAT_BMP, "a.bmp", 0},
                           {DIBIMAGE_FORMAT_GIF, "a.gif", 0},
                           {DIBIMAGE_FORMAT_JPG, "a.jpg", 4},
                           {DIBIMAGE_FORMAT_PNG, "a.png", 0},
                           {DIBIMAGE_FORMAT_TIF, "a.tif", 0}};

// Blocks of 16 x 16 in few colours, so that a GIF holds them exactly and JPEG nearly so.
CDibImage Blocks() {
    CDibImage im;
    im.Create(48, 32, 24);
    // This gives six flat colours, one per block: x picks red and blue, y picks green. The edges
    // fall on multiples of 16, where JPEG's own blocks also meet, so no block has an edge inside
    // it.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            im.SetPixelColor(x, y, test_images::Rgb(x < 16 ? 255 : 0, y < 16 ? 255 : 0, x >= 32 ? 255 : 40));
    return im;
}

}  // namespace

TEST(SaveLoad, EachFormatRoundTrips) {
    support::temp_dir dir;
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        CDibImage src = Blocks();
        std::string path = dir / f.name;
        ASSERT_TRUE(src.Save(path.c_str(), f.id)) << src.GetLastError();
        // Each file is read twice, once under its own id and once as unknown, where the format has
        // to be found from the data. GetType must name the real format both times.
        for (uint32_t asked : {f.id, uint32_t(DIBIMAGE_FORMAT_UNKNOWN)}) {
            CDibImage back;
            ASSERT_TRUE(back.Load(path.c_str(), asked)) << back.GetLastError();
            EXPECT_EQ(back.GetType(), f.id);
            EXPECT_EQ(back.GetNumFrames(), 1);
            double diff = test_images::MeanDifference(back, src);
            // The lower bound matters because a negative result would slip through the upper one.
            EXPECT_GE(diff, 0);
            EXPECT_LE(diff, f.tolerance);
            if (f.tolerance == 0) {
                EXPECT_EQ(MaxDifference(back, src), 0);
            }
        }
    }
}

TEST(SaveLoad, IndexedImagesSaveTheirColours) {
    support::temp_dir dir;
    CDibImage src = Pattern(9, 9);
    ASSERT_TRUE(src.DecreaseBpp(4, false));
    for (uint32_t id : {uint32_t(DIBIMAGE_FORMAT_PNG), uint32_t(DIBIMAGE_FORMAT_GIF)}) {
        // The file name has no extension and Load is given no format, so the contents must settle
        // which decoder runs.
        std::string path = dir / ("i" + std::to_string(id));
        ASSERT_TRUE(src.Save(path.c_str(), id));
        CDibImage back;
        ASSERT_TRUE(back.Load(path.c_str()));
        EXPECT_EQ(MaxDifference(back, src), 0) << id;
    }
}

TEST(SaveLoad, OtherFormatIdsFailWithTheLastErrorText) {
    support::temp_dir dir;
    CDibImage src = Blocks();
    std::string bmp = dir / "a.bmp";
    ASSERT_TRUE(src.Save(bmp.c_str(), DIBIMAGE_FORMAT_BMP));
    // The file handed to Load is a good BMP, so the failure can come from the id alone. Save and
    // Load must refuse the same ids with the same text.
    for (uint32_t id : {5u, 7u, 8u, 9u, 10u, 11u, 99u}) {
        SCOPED_TRACE(id);
        CDibImage im;
        std::string path = dir / ("x" + std::to_string(id));
        EXPECT_FALSE(src.Save(path.c_str(), id));
        EXPECT_STREQ(src.GetLastError(), "format not supported");
        EXPECT_FALSE(im.Load(bmp.c_str(), id));
        EXPECT_STREQ(im.GetLastError(), "format not supported");
    }
    CDibImage im;
    // PNG is a supported id, so this gets past the id check and fails on the contents, with a text
    // of its own.
    EXPECT_FALSE(im.Load(bmp.c_str(), DIBIMAGE_FORMAT_PNG)) << "a BMP is not a PNG";
    EXPECT_STREQ(im.GetLastError(), "unknown or wrong format");
    EXPECT_FALSE(im.Load((dir / "missing.png").c_str()));
    EXPECT_STREQ(im.GetLastError(), "error opening file");
    // The parent folder does not exist. BMP and GIF are both tried, and the text is read after the
    // GIF attempt.
    EXPECT_FALSE(src.Save((dir / "no/such/folder.bmp").c_str(), DIBIMAGE_FORMAT_BMP));
    EXPECT_FALSE(src.Save((dir / "no/such/folder.gif").c_str(), DIBIMAGE_FORMAT_GIF));
    EXPECT_STREQ(src.GetLastError(), "error opening file");
}

TEST(SaveLoad, TruncatedAndCorruptFilesFailCleanly) {
    support::temp_dir dir;
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        CDibImage src = Pattern(40, 30);
        std::string path = dir / f.name;
        ASSERT_TRUE(src.Save(path.c_str(), f.id));
        const std::string bytes = support::temp_dir::read(path);
        std::string damaged[] = {
            bytes.substr(0, 8),
            bytes.substr(0, bytes.size() / 3),
            // Header kept, everything after it scrambled.
            [&] {
                std::string s = bytes;
                // Each byte from offset 24 on really changes: the difference, 30 x s + 7, is odd
                // and so cannot be 0 modulo 256. A zero byte becomes 7, for example.
                for (size_t i = 24; i < s.size(); ++i) s[i] = char(s[i] * 31 + 7);
                return s;
            }(),
        };
        for (size_t k = 0; k < std::size(damaged); ++k) {
            // The 3 x 3 image differs in size from the 40 x 30 source, so a width of 3 after a
            // failure shows that the old picture survived.
            CDibImage im = Pattern(3, 3);
            // No format is named, so damaged bytes also go through the detection step. Either
            // outcome is accepted, as long as a failure leaves a text and the old image, and a
            // success leaves a picture with some width.
            bool ok = im.Decode(reinterpret_cast<const uint8_t*>(damaged[k].data()), damaged[k].size());
            if (!ok) {
                EXPECT_STRNE(im.GetLastError(), "") << k;
                EXPECT_EQ(im.GetWidth(), 3u) << "a failed load leaves the image as it was";
            } else {
                // Some decoders recover what they can of a damaged file; the result is whole.
                EXPECT_GT(im.GetWidth(), 0u);
            }
        }
    }
    CDibImage im;
    EXPECT_FALSE(im.Decode(nullptr, 0));
    // Six bytes are enough to be recognised as a GIF but hold no screen description, so decoding
    // has to stop there.
    EXPECT_FALSE(im.Decode(reinterpret_cast<const uint8_t*>("GIF89a"), 6));
}

TEST(LoadResource, TheClockBitmap) {
    CDibImage icon;
    ASSERT_TRUE(icon.LoadResource(232, DIBIMAGE_FORMAT_BMP)) << icon.GetLastError();
    EXPECT_EQ(icon.GetWidth(), 16u);
    EXPECT_EQ(icon.GetHeight(), 16u);
    CDibImage other;
    EXPECT_FALSE(other.LoadResource(231, DIBIMAGE_FORMAT_BMP));
    EXPECT_STREQ(other.GetLastError(), "resource not found");
    // The resource exists, as the load above shows, so here it is the requested format that makes
    // the call fail.
    EXPECT_FALSE(other.LoadResource(232, DIBIMAGE_FORMAT_PNG));
}
