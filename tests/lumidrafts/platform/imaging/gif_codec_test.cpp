#include "imaging_test_util.h"

#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

using namespace Gdiplus;
using imaging_test::EncoderFor;

namespace {

struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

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

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* b, int n) {
    auto* v = static_cast<std::vector<uint8_t>*>(gif->UserData);
    v->insert(v->end(), b, b + n);
    return n;
}

// An animation of one-pixel frames (colour index frame % 4) on a screen of the given size.
std::vector<uint8_t> TinyFrames(int screenW, int screenH, int frames, int frameSize = 1) {
    std::vector<uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteToVector, &err);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, 2, 0, map);
    std::vector<GifPixelType> line(static_cast<size_t>(frameSize));
    for (int f = 0; f < frames; ++f) {
        uint8_t gce[4] = {0, 5, 0, 0};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
        EGifPutImageDesc(gif, f % 2, 0, frameSize, frameSize, false, nullptr);
        std::fill(line.begin(), line.end(), GifPixelType(f % 4));
        for (int y = 0; y < frameSize; ++y) EGifPutLine(gif, line.data(), frameSize);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

}  // namespace

// Each frame holds a whole screen, so the frames together are held to the pixel cap.
TEST(GifCodec, FramesTogetherStayWithinThePixelBudget) {
    std::vector<uint8_t> bomb = TinyFrames(8192, 8192, 16);
    EXPECT_LT(bomb.size(), 400u);
    MemoryStream s(bomb);
    Bitmap b(&s);
    EXPECT_EQ(b.GetLastStatus(), OutOfMemory);
    EXPECT_EQ(b.GetWidth(), 0u);

    MemoryStream real(TinyFrames(96, 64, 40, 8));
    Bitmap animation(&real);
    ASSERT_EQ(animation.GetLastStatus(), Ok);
    ASSERT_EQ(animation.GetFrameCount(&FrameDimensionTime), 40u);
    ASSERT_EQ(animation.SelectActiveFrame(&FrameDimensionTime, 39), Ok);
    EXPECT_EQ(imaging_test::Pixel(animation, 2, 2), 0xFF090909u);
    EXPECT_EQ(imaging_test::Pixel(animation, 0, 0), 0xFF0000FFu) << "frame 38 below it";
}

namespace {

// The highest resident size this process has reached so far, in megabytes.
long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

// The refusal comes before anything of screen size is made: loading a folder of such files by
// name, as a thumbnail pass does, keeps the process small. In a fresh process, so that the peak
// measured is this test's own.
TEST(GifCodec, AHugeScreenOfTinyFramesIsRefusedBeforeItCostsMemory) {
    if (support::run_test_in_child()) return;
    support::temp_dir folder;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"sixteen.gif", TinyFrames(8192, 8192, 16)},
        {"two-hundred.gif", TinyFrames(8192, 8192, 200)},
        {"small.gif", TinyFrames(96, 64, 3, 8)},
    };
    for (const Case& c : cases) support::temp_dir::write(folder / c.name, std::string(c.bytes.begin(), c.bytes.end()));
    EXPECT_LT(cases[1].bytes.size(), 5000u);

    long before = PeakMegabytes();
    int loaded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        Bitmap b(entry.path().c_str());
        Status s = b.GetLastStatus();
        if (entry.path().filename() == "small.gif") {
            ASSERT_EQ(s, Ok);
            EXPECT_EQ(b.GetFrameCount(&FrameDimensionTime), 3u);
            ++loaded;
        } else {
            EXPECT_EQ(s, OutOfMemory) << entry.path();
        }
    }
    EXPECT_EQ(loaded, 1);
    EXPECT_LT(PeakMegabytes() - before, 16) << "megabytes reached while refusing";
}
