/*
 * Runs the single steps of a batch on small synthetic photos and checks the resulting pixels. Each
 * ApplyBatch step changes the bitmap in place and returns false when the setting leaves it off;
 * true means the step was switched on, even if it could not change the photo. The vignetting and
 * scratch steps also share a BatchStepCache across photos, and its load counters show whether an
 * image was fetched again. Frames must be loaded before they are put into the setting.
 */
#include "lumidrafts/tools/batch_steps.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/tools/batch_setting.h"
#include "tests/lumidrafts/tools/batch_model_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class BatchStepsTest : public BatchModelTest {
protected:
    // Uses EXPECT_TRUE because gtest's ASSERT macros return without a value and so do not compile
    // in a function that returns a bitmap.
    static BitmapEx Filled(int width, int height, Gdiplus::ARGB colour) {
        BitmapEx photo;
        EXPECT_TRUE(photo.CreateAndFill(width, height, colour));
        return photo;
    }
    static bool SamePixels(const BitmapEx& a, const BitmapEx& b) {
        // Comparing sizes first keeps the pixel loop within both images.
        if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.GetPixelArgb(x, y) != b.GetPixelArgb(x, y)) return false;
        return true;
    }
    // Dark grey left, light grey right: an edge that sharpening steepens without clipping.
    static BitmapEx Edge() {
        BitmapEx photo = Filled(16, 8, 0xFF606060);
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x) photo.GetGdiplusBitmap()->SetPixel(x, y, Gdiplus::Color(0xFFA0A0A0));
        return photo;
    }
};

// Two corners are enough to tell all eight orientations apart; the top-left alone cannot, since a
// mirror and a half turn with a flip could not be told from other moves that land it in the same
// place.
struct OrientationCase {
    int rotation;
    bool mirror, flip;
    int width, height;  // of the 3 x 2 photo afterwards
    int tlX, tlY;       // where the photo's top-left pixel went
    int trX, trY;       // and its top-right pixel
};

TEST_F(BatchStepsTest, OrientationTable) {
    // Rotation counts anticlockwise quarter turns and wraps at four, so 4 acts as 0 and 5 as 1.
    // The last row fixes the order, mirror before turn: the top-left pixel goes to (2, 0) and then
    // to (0, 0). Turning first would put it at (1, 2).
    const OrientationCase cases[] = {
        {0, false, false, 3, 2, 0, 0, 2, 0}, {0, true, false, 3, 2, 2, 0, 0, 0},  {0, false, true, 3, 2, 0, 1, 2, 1},
        {0, true, true, 3, 2, 2, 1, 0, 1},   {1, false, false, 2, 3, 0, 2, 0, 0}, {2, false, false, 3, 2, 2, 1, 0, 1},
        {3, false, false, 2, 3, 1, 0, 1, 2}, {4, false, false, 3, 2, 0, 0, 2, 0}, {5, true, true, 2, 3, 1, 0, 1, 2},
        {1, true, false, 2, 3, 0, 0, 0, 2},
    };
    const Gdiplus::ARGB tl = 0xFFFF0000, tr = 0xFF00FF00;
    for (const OrientationCase& c : cases) {
        BitmapEx photo = Filled(3, 2, 0xFF808080);
        photo.GetGdiplusBitmap()->SetPixel(0, 0, Gdiplus::Color(tl));
        photo.GetGdiplusBitmap()->SetPixel(2, 0, Gdiplus::Color(tr));
        BatchPhotoRecord record{"x.jpg", c.rotation, c.mirror, c.flip};
        ApplyPhotoOrientation(&record, photo);
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " mirror " << c.mirror << " flip " << c.flip);
        ASSERT_EQ(photo.GetWidth(), c.width);
        ASSERT_EQ(photo.GetHeight(), c.height);
        EXPECT_EQ(photo.GetPixelArgb(c.tlX, c.tlY), tl);
        EXPECT_EQ(photo.GetPixelArgb(c.trX, c.trY), tr);
    }
    // A null record means no change, and an invalid bitmap must stay invalid instead of being
    // turned.
    BitmapEx photo = Filled(3, 2, tl), empty;
    ApplyPhotoOrientation(nullptr, photo);
    EXPECT_EQ(photo.GetWidth(), 3);
    BatchPhotoRecord turn{"x.jpg", 1, false, false};
    ApplyPhotoOrientation(&turn, empty);
    EXPECT_FALSE(empty.IsValid());
}

// Preset 13 is the last, so 14 must give the same pixels as 13. The comparison with preset 1 shows
// that this match does not come from all presets looking alike.
TEST_F(BatchStepsTest, SharpenHoldsThePresetToTheLastOne) {
    CBatchSetting s;
    BitmapEx plain = Edge();
    EXPECT_FALSE(ApplyBatchSharpen(s, plain));
    EXPECT_TRUE(SamePixels(plain, Edge()));
    BitmapEx last = Edge(), beyond = Edge(), first = Edge();
    s.sharpen = 13;
    EXPECT_TRUE(ApplyBatchSharpen(s, last));
    s.sharpen = 14;
    EXPECT_TRUE(ApplyBatchSharpen(s, beyond));
    s.sharpen = 1;
    EXPECT_TRUE(ApplyBatchSharpen(s, first));
    EXPECT_FALSE(SamePixels(last, Edge()));
    EXPECT_TRUE(SamePixels(last, beyond));
    EXPECT_FALSE(SamePixels(last, first));
}

TEST_F(BatchStepsTest, BrightnessContrastAndSaturation) {
    CBatchSetting s;
    BitmapEx grey = Filled(4, 4, 0xFF808080);
    EXPECT_FALSE(ApplyBatchBrightnessContrast(s, grey));
    EXPECT_FALSE(ApplyBatchSaturation(s, grey));
    EXPECT_EQ(grey.GetPixelArgb(1, 1), 0xFF808080u);
    s.bright = 5;
    EXPECT_TRUE(ApplyBatchBrightnessContrast(s, grey));
    // The mask picks the blue channel, which is enough because the photo starts as an even grey.
    EXPECT_GT(grey.GetPixelArgb(1, 1) & 0xFF, 0x80u);

    // Grey has no saturation to remove, so this half needs a coloured photo.
    BitmapEx red = Filled(4, 4, 0xFFFF0000);
    s.saturation = -10;
    EXPECT_TRUE(ApplyBatchSaturation(s, red));
    const uint32_t p = red.GetPixelArgb(2, 2);
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    EXPECT_GT(g, 0);  // towards grey
    EXPECT_EQ(g, b);
    EXPECT_GT(r, g);  // still reddish
}

TEST_F(BatchStepsTest, VignettingLoadsEachOverlayOnce) {
    CBatchSetting s;
    BatchStepCache cache;
    BitmapEx photo = Filled(40, 30, 0xFFFFFFFF);
    EXPECT_FALSE(ApplyBatchVignetting(s, photo, cache));
    s.vignetting = 1;
    // The first use loads the overlay into the cache. The second photo must come out identical
    // while the counter stays at 1.
    EXPECT_TRUE(ApplyBatchVignetting(s, photo, cache));
    EXPECT_LT(photo.GetPixelArgb(0, 0) & 0xFF, photo.GetPixelArgb(20, 15) & 0xFF);  // darker corner
    BitmapEx second = Filled(40, 30, 0xFFFFFFFF);
    EXPECT_TRUE(ApplyBatchVignetting(s, second, cache));
    EXPECT_TRUE(SamePixels(photo, second));
    EXPECT_EQ(cache.vignettingLoads, 1);

    s.vignetting = 11;  // no such overlay
    BitmapEx untouched = Filled(40, 30, 0xFFFFFFFF);
    EXPECT_TRUE(ApplyBatchVignetting(s, untouched, cache));
    // A failed load is remembered too: two calls with 11 add one attempt, taking the counter from
    // 1 to 2, and the photo stays white.
    EXPECT_TRUE(ApplyBatchVignetting(s, untouched, cache));
    EXPECT_TRUE(SamePixels(untouched, Filled(40, 30, 0xFFFFFFFF)));
    EXPECT_EQ(cache.vignettingLoads, 2);
}

TEST_F(BatchStepsTest, ScratchTextureFromTheFolderListingOnly) {
    ASSERT_TRUE(Filled(20, 10, 0xFF0000FF).Save(dir / "scratch/dust.png", false, 90, nullptr));
    // Lies one level above the scratch folder, exactly where "../outside" would lead if the name
    // were simply joined to the path. Red would then appear in the photo.
    ASSERT_TRUE(Filled(20, 10, 0xFFFF0000).Save(dir / "outside.png", false, 90, nullptr));
    CBatchSetting s;
    BatchStepCache cache;
    BitmapEx photo = Filled(40, 20, 0xFFFFFFFF);
    EXPECT_FALSE(ApplyBatchScratch(s, photo, cache));

    s.scratch = "dust";
    EXPECT_TRUE(ApplyBatchScratch(s, photo, cache));
    EXPECT_EQ(photo.GetPixelArgb(5, 5), 0xFF0000FFu);
    BitmapEx portrait = Filled(20, 40, 0xFFFFFFFF);
    EXPECT_TRUE(ApplyBatchScratch(s, portrait, cache));
    // The opaque texture must also cover the lower part of an upright photo, so a point well down
    // the image is checked.
    EXPECT_EQ(portrait.GetPixelArgb(10, 30), 0xFF0000FFu);
    // The 20 x 10 texture is now 10 x 20. The turn reuses the cached copy, so the load counter
    // stays at 1.
    EXPECT_EQ(cache.scratchTexture.GetWidth(), 10);  // turned to the last photo's orientation
    EXPECT_EQ(cache.scratchLoads, 1);

    for (const char* name : {"missing", "../outside"}) {
        s.scratch = name;
        BitmapEx white = Filled(40, 20, 0xFFFFFFFF);
        EXPECT_TRUE(ApplyBatchScratch(s, white, cache)) << name;
        EXPECT_TRUE(ApplyBatchScratch(s, white, cache)) << name;
        EXPECT_EQ(white.GetPixelArgb(5, 5), 0xFFFFFFFFu) << name;
    }
    // One load for "dust" plus one attempt for each of the two bad names, although each bad name
    // was applied twice.
    EXPECT_EQ(cache.scratchLoads, 3);  // each name tried once
}

TEST_F(BatchStepsTest, FrameAroundThePhotoOverWhite) {
    // A frame whose image is wholly transparent: everything outside the photo shows the white.
    BitmapEx clear;
    ASSERT_TRUE(clear.CreateAndFill(60, 60, 0x00000000));
    ASSERT_TRUE(clear.Save(dir / "frame/clear.png", false, 90, nullptr));
    // The frame's files are written before the list is fetched, so that FindFrame can find
    // clear.lmi in it.
    std::ofstream(dir / "frame/clear.lmi") << "version = 1.0\ntitle = Clear\nframe_file = clear.png\n"
                                              "frame_type = transparent\nframe_corner = 12 12 12 12\n"
                                              "frame_blank = 12 12 12 12\n";
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(list, nullptr);

    CBatchSetting s;
    BitmapEx photo = Filled(100, 80, 0xFFFF0000);
    EXPECT_FALSE(ApplyBatchFrame(s, photo));
    s.SetFrame(list->GetFrame(0));
    EXPECT_FALSE(ApplyBatchFrame(s, photo));  // the no-frame entry draws nothing
    EXPECT_EQ(photo.GetWidth(), 100);

    for (const char* name : {"clear.lmi", "oak.lmi"}) {
        CPhotoFrame* frame = list->GetFrame(list->FindFrame(name));
        // SetFrame drops a frame that is not loaded, and the step would then return false.
        ASSERT_TRUE(frame->EnsureLoaded()) << name;
        s.SetFrame(frame);
        BitmapEx framed = Filled(100, 80, 0xFFFF0000);
        ASSERT_TRUE(ApplyBatchFrame(s, framed)) << name;
        const Gdiplus::Size outer = frame->GetOuterSize(100, 80, false, s.frameZoom);
        ASSERT_EQ(framed.GetWidth(), outer.Width) << name;
        ASSERT_EQ(framed.GetHeight(), outer.Height) << name;
        ASSERT_GT(outer.Width, 100) << name;
        // The frame reports where the photo sits inside the outer size. The right and bottom edges
        // are exclusive, as usual for a RECT.
        const RECT inside = frame->GetPhotoRect(100, 80, false, s.frameZoom);
        EXPECT_EQ(framed.GetPixelArgb((inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2), 0xFFFF0000u)
            << name;
        const uint32_t corner = framed.GetPixelArgb(1, 1);
        if (std::string(name) == "clear.lmi") {
            for (int y = 0; y < framed.GetHeight(); ++y)
                for (int x = 0; x < framed.GetWidth(); ++x) {
                    const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                    if (!in) {
                        // ASSERT stops at the first wrong pixel instead of reporting every one.
                        // Without white underneath, the transparent frame would leave these pixels
                        // see-through.
                        ASSERT_EQ(framed.GetPixelArgb(x, y), 0xFFFFFFFFu) << x << "," << y;
                    }
                }
        } else {
            EXPECT_EQ(corner, 0xFF806040u);  // the oak frame's colour
        }
    }
}

TEST_F(BatchStepsTest, MarginSameOrPerSide) {
    CBatchSetting s;
    BitmapEx photo = Filled(10, 10, 0xFF0000FF);
    EXPECT_FALSE(ApplyBatchMargin(s, photo));
    s.marginOn = true;
    s.marginRadius = 0;
    s.marginMargin = 5;
    s.marginColor = RGB(255, 0, 0);
    // The same margin applies on all sides unless marginSameOn is cleared: 5 + 10 + 5 gives 20,
    // and the photo covers 5 to 14 in both directions, so (10, 10) is still blue.
    EXPECT_TRUE(ApplyBatchMargin(s, photo));
    EXPECT_EQ(photo.GetWidth(), 20);
    EXPECT_EQ(photo.GetPixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(photo.GetPixelArgb(10, 10), 0xFF0000FFu);

    s.marginSameOn = false;
    s.marginLeft = 1;
    s.marginTop = 2;
    s.marginRight = 3;
    s.marginBottom = 4;
    s.marginColor = RGB(0, 255, 0);
    BitmapEx sides = Filled(10, 10, 0xFF0000FF);
    EXPECT_TRUE(ApplyBatchMargin(s, sides));
    // Per side, the width is 1 + 10 + 3 and the height 2 + 10 + 4; marginMargin no longer counts.
    // The photo's first pixel therefore lands at (1, 2), and (0, 15) is the margin's bottom-left
    // corner.
    EXPECT_EQ(sides.GetWidth(), 14);
    EXPECT_EQ(sides.GetHeight(), 16);
    EXPECT_EQ(sides.GetPixelArgb(0, 15), 0xFF00FF00u);
    EXPECT_EQ(sides.GetPixelArgb(1, 2), 0xFF0000FFu);

    s.marginLeft = -1;  // refused, but the step ran
    BitmapEx refused = Filled(10, 10, 0xFF0000FF);
    EXPECT_TRUE(ApplyBatchMargin(s, refused));
    EXPECT_EQ(refused.GetWidth(), 10);
}

}  // namespace
