/*
 * Checks how a recipe turns into a resize plan and how that plan changes a picture.
 * PlanBatchResize gets the recipe, the photo's size and the multi-step flag and returns a kind, a
 * target size, a quality and, for crops, a source rectangle; all tests but the last look at this
 * plan alone. The last one runs ApplyBatchResize on real pixels, where false means that the
 * picture was left as it was.
 */
#include "lumidrafts/tools/batch_resize.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/tools/batch_setting.h"
#include "tests/lumidrafts/tools/batch_model_fixture.h"

#include <gtest/gtest.h>

namespace {

// One row: a mode with its target, the photo's size and the plan expected from them. Rows with
// kNone leave the size at 0, because the loop stops comparing after the kind, and source counts
// only in crop rows.
struct ResizeCase {
    const char* what;
    int mode;
    int target;  // width, height, long or short as the mode reads it; stretch and crop: W = H
    int photoWidth, photoHeight;
    int kind;
    int width, height;
    RECT source;
};

constexpr int kNone = BatchResizePlan::kNone;
constexpr int kResample = BatchResizePlan::kResample;
constexpr int kCrop = BatchResizePlan::kCropResample;

// Sizes in proportion are rounded to the nearest pixel: 3000 x 2000 with the longer side 1000
// gives 2000 * 1000 / 3000 = 666.7, so 667. Targets below 1 are raised to 1 before the other side
// is worked out: height -5 becomes 1, and 300 * 1 / 200 = 1.5 gives width 2. A square crop of 4000
// x 3000 takes the full height and drops (4000 - 3000) / 2 = 500 columns on each side.
const ResizeCase kCases[] = {
    {"original size", kResizeNo, 100, 300, 200, kNone, 0, 0, {}},
    {"width", kResizeWidth, 150, 300, 200, kResample, 150, 100, {}},
    {"height", kResizeHeight, 50, 300, 200, kResample, 75, 50, {}},
    {"longer of landscape", kResizeLong, 1000, 3000, 2000, kResample, 1000, 667, {}},
    {"longer of portrait", kResizeLong, 1000, 2000, 3000, kResample, 667, 1000, {}},
    {"longer of square by width", kResizeLong, 100, 500, 500, kResample, 100, 100, {}},
    {"shorter of landscape", kResizeShort, 500, 3000, 2000, kResample, 750, 500, {}},
    {"shorter of portrait", kResizeShort, 500, 2000, 3000, kResample, 500, 750, {}},
    {"reduce width", kResizeWidthShorten, 100, 300, 200, kResample, 100, 67, {}},
    {"reduce width, equal", kResizeWidthShorten, 300, 300, 200, kNone, 0, 0, {}},
    {"reduce width, wider target", kResizeWidthShorten, 400, 300, 200, kNone, 0, 0, {}},
    {"reduce height, equal", kResizeHeightShorten, 200, 300, 200, kNone, 0, 0, {}},
    {"reduce height", kResizeHeightShorten, 100, 300, 200, kResample, 150, 100, {}},
    {"reduce longer, larger target", kResizeLongShorten, 4000, 3000, 2000, kNone, 0, 0, {}},
    {"reduce longer", kResizeLongShorten, 1500, 3000, 2000, kResample, 1500, 1000, {}},
    {"reduce shorter, equal", kResizeShortShorten, 300, 400, 300, kNone, 0, 0, {}},
    {"reduce shorter of portrait", kResizeShortShorten, 200, 300, 400, kResample, 200, 267, {}},
    {"stretch", kResizeStretch, 64, 300, 200, kResample, 64, 64, {}},
    {"stretch to nothing is one pixel", kResizeStretch, 0, 300, 200, kResample, 1, 1, {}},
    {"width of 0 is one pixel", kResizeWidth, 0, 300, 200, kResample, 1, 1, {}},
    {"negative height is one pixel", kResizeHeight, -5, 300, 200, kResample, 2, 1, {}},
    {"crop wider photo", kResizeCrop, 1000, 4000, 3000, kCrop, 1000, 1000, {500, 0, 3500, 3000}},
    {"crop taller photo", kResizeCrop, 1000, 3000, 4000, kCrop, 1000, 1000, {0, 500, 3000, 3500}},
    {"crop to nothing", kResizeCrop, 0, 30, 20, kCrop, 1, 1, {5, 0, 25, 20}},
    {"mode out of range", 11, 100, 300, 200, kNone, 0, 0, {}},
};

class BatchResizeTest : public BatchModelTest {};

TEST_F(BatchResizeTest, PlansOfTheTable) {
    for (const ResizeCase& c : kCases) {
        CBatchSetting s;
        s.resize = c.mode;
        s.width = s.height = s.longSide = s.shortSide = c.target;
        const BatchResizePlan plan = PlanBatchResize(s, c.photoWidth, c.photoHeight, false);
        EXPECT_EQ(plan.kind, c.kind) << c.what;
        if (plan.kind == kNone) continue;
        EXPECT_EQ(plan.width, c.width) << c.what;
        EXPECT_EQ(plan.height, c.height) << c.what;
        if (plan.kind == kCrop) {
            EXPECT_EQ(plan.source.left, c.source.left) << c.what;
            EXPECT_EQ(plan.source.top, c.source.top) << c.what;
            EXPECT_EQ(plan.source.right, c.source.right) << c.what;
            EXPECT_EQ(plan.source.bottom, c.source.bottom) << c.what;
        }
    }
}

TEST_F(BatchResizeTest, CropInTheTargetAspectTakesTheWholePhoto) {
    CBatchSetting s;
    s.resize = kResizeCrop;
    s.width = 400;
    s.height = 300;
    // 400 / 300 equals 4000 / 3000, so centring the crop cuts nothing off.
    const BatchResizePlan plan = PlanBatchResize(s, 4000, 3000, true);
    EXPECT_EQ(plan.kind, kCrop);
    EXPECT_EQ(plan.source.right, 4000);
    EXPECT_EQ(plan.source.bottom, 3000);
    EXPECT_FALSE(plan.stepwise);  // the crop does not use the multi-step flag
}

TEST_F(BatchResizeTest, PortraitSetOnlyForPhotosTallerThanWide) {
    CBatchSetting s;
    s.resize = kResizeWidth;
    s.width = 100;
    s.portraitResizeOn = true;
    // The portrait set has its own mode, so a result of 30 x 40 can come only from it; the other
    // set would give width 100.
    s.portraitResize = kResizeStretch;
    s.portraitWidth = 30;
    s.portraitHeight = 40;
    EXPECT_EQ(PlanBatchResize(s, 200, 300, false).width, 30);
    EXPECT_EQ(PlanBatchResize(s, 200, 300, false).height, 40);
    EXPECT_EQ(PlanBatchResize(s, 300, 200, false).width, 100);
    const BatchResizePlan square = PlanBatchResize(s, 200, 200, false);  // a square is never portrait
    EXPECT_EQ(square.width, 100);
    EXPECT_EQ(square.height, 100);
    s.portraitResizeOn = false;
    EXPECT_EQ(PlanBatchResize(s, 200, 300, false).width, 100);
    // Portrait sizes are not raised to 1.
    s.portraitResizeOn = true;
    s.portraitResize = kResizeWidth;
    s.portraitWidth = 0;
    EXPECT_EQ(PlanBatchResize(s, 200, 300, false).width, 1);
}

TEST_F(BatchResizeTest, InterpolationAndMultiStepPassThrough) {
    // Pairs of recipe value and expected quality. Values outside the three named ones, here 7 and
    // -1, get the same quality as kBicubic.
    const int quality[][2] = {{kNearestNeighbor, 3}, {kBilinear, 4}, {kBicubic, 5}, {7, 5}, {-1, 5}};
    for (const auto& q : quality) {
        CBatchSetting s;
        s.resize = kResizeWidth;
        s.interpolation = q[0];
        const BatchResizePlan plan = PlanBatchResize(s, 800, 600, true);
        EXPECT_EQ(plan.quality, q[1]) << q[0];
        EXPECT_TRUE(plan.stepwise);
    }
    EXPECT_STREQ(GetResizeModeLabelKey(kResizeShortShorten), "resize.reduceshorter");
    EXPECT_EQ(GetResizeModeLabelKey(kResizeModeCount), nullptr);
    EXPECT_STREQ(GetInterpolationLabelKey(kBicubic), "resize.bicubicbest");
}

TEST_F(BatchResizeTest, FrameBordersComeOffTheTargetSize) {
    CBatchSetting s;
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(list, nullptr);
    CPhotoFrame* frame = list->GetFrame(list->FindFrame("oak.lmi"));
    ASSERT_TRUE(frame->EnsureLoaded());
    s.SetFrame(frame);
    // Makes sure the plans below have borders to subtract; with no drawn frame, nothing would come
    // off the 400.
    ASSERT_EQ(s.GetDrawnFrame(), frame);

    for (int zoom : {50, 100, 200}) {
        s.frameZoom = zoom;
        s.resize = kResizeStretch;
        s.width = 400;
        s.height = 300;
        const BatchResizePlan stretch = PlanBatchResize(s, 1000, 800, false);
        // The check runs the other way round: the frame is put around the planned photo size, and
        // the outer size has to come back to 400 x 300 at each zoom.
        const Gdiplus::Size outer = frame->GetOuterSize(stretch.width, stretch.height, false, zoom);
        EXPECT_LT(stretch.width, 400) << zoom;
        EXPECT_EQ(outer.Width, 400) << zoom;
        EXPECT_EQ(outer.Height, 300) << zoom;

        s.resize = kResizeWidth;
        // In the width mode only the outer width is fixed; the height follows from the photo, so
        // it is not compared.
        const BatchResizePlan fit = PlanBatchResize(s, 1000, 800, false);
        EXPECT_LT(fit.width, 400) << zoom;
        EXPECT_EQ(frame->GetOuterSize(fit.width, fit.height, false, zoom).Width, 400) << zoom;
    }
    // Borders as wide as the target (the frame's smallest scale) leave one pixel.
    s.frameZoom = 200;
    s.resize = kResizeStretch;
    s.width = 2;
    s.height = 2;
    const BatchResizePlan tiny = PlanBatchResize(s, 1000, 800, false);
    EXPECT_EQ(tiny.width, 1);
    EXPECT_EQ(tiny.height, 1);
}

TEST_F(BatchResizeTest, ApplyResamplesAndCropsThePhoto) {
    COptions::GetInstance(true);
    BitmapEx photo;
    ASSERT_TRUE(photo.CreateAndFill(40, 10, 0xFFFF0000));
    // Three vertical bands: red in columns 0 to 14, green in 15 to 24, blue in 25 to 39. A square
    // crop takes the 10 x 10 middle, from column (40 - 10) / 2 = 15 up to 25, which is exactly the
    // green band.
    for (int y = 0; y < 10; ++y)
        for (int x = 15; x < 40; ++x)
            photo.GetGdiplusBitmap()->SetPixel(x, y, Gdiplus::Color(x < 25 ? 0xFF00FF00 : 0xFF0000FF));
    CBatchSetting s;
    s.resize = kResizeCrop;
    s.width = s.height = 5;
    BitmapEx cropped(photo);
    ASSERT_TRUE(ApplyBatchResize(s, cropped));
    ASSERT_EQ(cropped.GetWidth(), 5);
    ASSERT_EQ(cropped.GetHeight(), 5);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(cropped.GetPixelArgb(x, 2), 0xFF00FF00u) << x;  // the green middle

    s.resize = kResizeLong;
    s.longSide = 20;
    // Starts again from the 40 x 10 photo: half the longer side gives 20 x 5, whereas the cropped
    // square would give 20 x 20.
    BitmapEx resized(photo);
    ASSERT_TRUE(ApplyBatchResize(s, resized));
    EXPECT_EQ(resized.GetWidth(), 20);
    EXPECT_EQ(resized.GetHeight(), 5);

    s.resize = kResizeNo;
    BitmapEx same(photo);
    EXPECT_FALSE(ApplyBatchResize(s, same));
    EXPECT_EQ(same.GetWidth(), 40);
    s.resize = kResizeWidthShorten;
    s.width = 40;
    // The target equals the present width, so there is nothing to reduce and the picture keeps its
    // pixels.
    EXPECT_FALSE(ApplyBatchResize(s, same));
    EXPECT_EQ(same.GetPixelArgb(0, 0), 0xFFFF0000u);
}

}  // namespace
