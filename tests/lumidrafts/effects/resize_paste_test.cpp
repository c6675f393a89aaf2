/*
 * Exercises the resizing, thumbnail, filling and clipboard paste operations of BitmapEx through
 * their visible effects: size, packed pixels and whether an effect area is set. Resize calls are
 * built with one request helper, where a null destination means the image itself is replaced.
 * Tests of refusals take a pixel snapshot first and compare it after the failing calls, so a
 * failure that damages the picture shows up. The paste tests run on a UI thread fixture and share
 * the system clipboard, so they must close it on every path they take.
 */
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/global_memory.h"
#include "lumidrafts/platform/ui_thread.h"

#include "effects_test_util.h"
#include "ui_thread_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using effects_test::Fill;
using effects_test::Pattern;
using effects_test::Pixels;

// setenv runs while the namespace variables are initialised, before a test body starts, so code
// that reads NO_AT_BRIDGE during a test already finds 1. The last argument overwrites a value
// inherited from the shell.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// The defaults describe a resize in place at quality 2 in a single pass. Other fields of
// ResizeRequest, if read, keep the values its own initialisation gives them.
ResizeRequest Request(int width, int height, BitmapEx* destination = nullptr, int quality = 2, bool stepwise = false) {
    ResizeRequest r;
    r.width = width;
    r.height = height;
    r.destination = destination;
    r.quality = quality;
    r.stepwise = stepwise;
    return r;
}

// The exponent counts intermediate sizes, each a doubling of the target that is still below the
// source: 1000 to 300 passes 600, while 1200 is too large, so it is 1. For 1000 to 100 the
// expected value is 2, although 800 would also be below 1000. Both sides must allow a doubling:
// 500 to 200 permits only 400, which limits the 1000 to 10 side as well.
TEST(ResizeSteps, HalvingsBeforeTheTargetSize) {
    struct Case {
        int sw, sh, w, h;
        bool stepwise;
        int exponent;
    } cases[] = {
        {1000, 1000, 100, 100, true, 2},   // through 400 and 200
        {1000, 1000, 300, 300, true, 1},   // through 600
        {1000, 1000, 250, 250, true, 1},   // 1000 is not below the source
        {1000, 1000, 600, 600, true, 0},   // 1200 is not below
        {1000, 1000, 100, 100, false, 0},  // without the flag
        {1000, 100, 100, 200, true, 0},    // taller than the source
        {100, 100, 300, 300, true, 0},     // enlarging
        {1000, 500, 10, 200, true, 1},     // the height decides
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizeStepExponent(c.sw, c.sh, c.w, c.h, c.stepwise), c.exponent)
            << c.sw << "x" << c.sh << " to " << c.w << "x" << c.h;
}

// A uniform opaque picture makes edge errors visible: a border pixel that mixed in anything from
// outside would differ from 0xFF336699. By the table above this shrink runs through 400 and 200,
// so an error could enter at several passes.
TEST(Resize, StepwiseShrinkReachesTheTargetAndClearsTheArea) {
    BitmapEx image(1000, 1000);
    Fill(image, 0xFF336699);
    // This area would also fit inside the 100 x 100 result, so finding it unset shows that the
    // resize dropped it and not that it fell outside the picture.
    image.SetArea(RECT{10, 10, 50, 50});
    ASSERT_TRUE(image.Resize(Request(100, 100, nullptr, 2, true)));
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetHeight(), 100);
    EXPECT_FALSE(image.IsAreaSet());
    // Edges are sampled from mirrored neighbours, not from transparency.
    for (uint32_t p : Pixels(image.GetGdiplusBitmap(false))) ASSERT_EQ(p, 0xFF336699u);
}

// Alpha must survive exactly at each quality, while red may be off by one. Rounding through
// premultiplied values explains such a step: 51 x 128 / 255 = 25.6 is stored as 26, which converts
// back to 51.8.
TEST(Resize, TranslucentPixelsKeepTheirAlpha) {
    for (int quality : {0, 1, 2, 3}) {
        BitmapEx image(40, 30);
        Fill(image, 0x80336699);
        ASSERT_TRUE(image.Resize(Request(17, 11, nullptr, quality))) << quality;
        for (uint32_t p : Pixels(image.GetGdiplusBitmap(false))) {
            ASSERT_EQ(p >> 24, 0x80u) << "quality " << quality;
            ASSERT_NEAR(int((p >> 16) & 255), 0x33, 1) << "quality " << quality;
        }
    }
}

// In place, an equal size succeeds without touching pixels or the effect area. With a destination
// the same request is a real copy, and the destination loses its own area.
TEST(Resize, SameSizeCopiesOnlyIntoADestination) {
    BitmapEx image = Pattern(12, 9);
    image.SetArea(RECT{1, 1, 5, 5});
    const auto before = Pixels(image.GetGdiplusBitmap(false));
    ASSERT_TRUE(image.Resize(Request(12, 9)));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
    EXPECT_TRUE(image.IsAreaSet());

    // The destination starts with another size and with an area, so both have to be replaced for
    // the comparison to hold.
    BitmapEx destination(3, 3);
    destination.SetArea(RECT{0, 0, 2, 2});
    ASSERT_TRUE(image.Resize(Request(12, 9, &destination)));
    EXPECT_EQ(Pixels(destination.GetGdiplusBitmap(false)), before);
    EXPECT_FALSE(destination.IsAreaSet());
    EXPECT_TRUE(image.IsAreaSet());
}

TEST(Resize, DestinationReceivesTheResultAndTheSourceStays) {
    BitmapEx image = Pattern(64, 48);
    const auto before = Pixels(image.GetGdiplusBitmap(false));
    BitmapEx destination(5, 5);
    destination.SetArea(RECT{0, 0, 2, 2});
    // By the doubling rule this goes through 32 x 24, so there is an intermediate picture that
    // must not end up in the source.
    ASSERT_TRUE(image.Resize(Request(16, 12, &destination, 2, true)));
    EXPECT_EQ(destination.GetWidth(), 16);
    EXPECT_EQ(destination.GetHeight(), 12);
    EXPECT_FALSE(destination.IsAreaSet());
    EXPECT_EQ(image.GetWidth(), 64);
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
}

// Quality 6 must match ResampleArea pixel for pixel even with the stepwise flag set. An
// intermediate pass at 14 x 10 would average twice and round differently.
TEST(Resize, QualitySixAveragesAreas) {
    BitmapEx image = Pattern(30, 20), expected = Pattern(30, 20);
    ASSERT_TRUE(expected.ResampleArea(7, 5));
    ASSERT_TRUE(image.Resize(Request(7, 5, nullptr, 6, true)));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), Pixels(expected.GetGdiplusBitmap(false)));
}

TEST(Resize, RefusedRequestsKeepTheImage) {
    BitmapEx image = Pattern(10, 10);
    const auto before = Pixels(image.GetGdiplusBitmap(false));
    EXPECT_FALSE(image.Resize(Request(0, 5)));
    EXPECT_FALSE(image.Resize(Request(5, -1)));
    // Each side fits an int, but the product of 40,000,000,000 pixels does not fit 32 bits, so the
    // size check needs wider arithmetic.
    EXPECT_FALSE(image.Resize(Request(200000, 200000)));  // beyond the pixel cap
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
    BitmapEx empty;
    EXPECT_FALSE(empty.Resize(Request(5, 5)));
    // Quality 6 takes the area averaging route, so the refusal of an empty image is checked there
    // as well.
    EXPECT_FALSE(empty.Resize(Request(5, 5, nullptr, 6)));
}

// The smaller of the two side ratios sets the scale, and the other side is truncated: 170 x 100
// into 160 x 120 gives 100 x 160 / 170 = 94.1, so 94. For 2000 x 1 the height would be 0.08 and is
// raised to 1.
TEST(ResizeToFit, ShrinksIntoTheBoxKeepingTheAspect) {
    struct Case {
        int w, h, mw, mh, rw, rh;
    } cases[] = {
        {400, 300, 160, 120, 160, 120},  // the same aspect
        {100, 50, 160, 120, 100, 50},    // never enlarged
        {300, 1000, 160, 120, 36, 120},  // tall: the height decides
        {1000, 300, 160, 120, 160, 48},  // wide: the width decides
        {2000, 1, 160, 120, 160, 1},     // a height truncated to 0 becomes 1
        {170, 100, 160, 120, 160, 94},
    };
    for (const Case& c : cases) {
        BitmapEx image = Pattern(c.w, c.h), destination;
        ASSERT_TRUE(image.ResizeToFit(c.mw, c.mh, &destination)) << c.w << "x" << c.h;
        EXPECT_EQ(destination.GetWidth(), c.rw) << c.w << "x" << c.h;
        EXPECT_EQ(destination.GetHeight(), c.rh) << c.w << "x" << c.h;
        EXPECT_EQ(image.GetWidth(), c.w);
    }
    // The two refused boxes must leave this image usable, because the same object is then resized
    // in place.
    BitmapEx image = Pattern(400, 300);
    EXPECT_FALSE(image.ResizeToFit(0, 120));
    EXPECT_FALSE(image.ResizeToFit(160, 0));
    ASSERT_TRUE(image.ResizeToFit(160, 120));
    EXPECT_EQ(image.GetWidth(), 160);
    BitmapEx empty;
    EXPECT_FALSE(empty.ResizeToFit(160, 120));
}

// For 400 x 300 in a 90 x 90 box the width decides, and 300 x 90 / 400 = 67.5 is truncated to 67.
TEST(MakeThumbnail, FitsTheBoxIntoATargetOrInPlace) {
    BitmapEx photo = Pattern(400, 300), thumb;
    ASSERT_TRUE(photo.MakeThumbnail(90, 90, &thumb));
    EXPECT_EQ(thumb.GetWidth(), 90);
    EXPECT_EQ(thumb.GetHeight(), 67);
    EXPECT_EQ(photo.GetWidth(), 400);  // the source stays with a target
    BitmapEx small = Pattern(60, 40);
    ASSERT_TRUE(small.MakeThumbnail(120, 120));
    EXPECT_EQ(small.GetWidth(), 60);  // never enlarged
    EXPECT_EQ(small.GetHeight(), 40);
    ASSERT_TRUE(photo.MakeThumbnail(90, 90));
    EXPECT_EQ(photo.GetWidth(), 90);
    BitmapEx empty;
    EXPECT_FALSE(empty.MakeThumbnail(90, 90, &thumb));
    EXPECT_FALSE(photo.MakeThumbnail(0, 90));
}

// A half transparent colour shows that the value is stored as straight ARGB: premultiplying it
// would turn the red of 0xFF into about 0x80.
TEST(CreateAndFill, FillsWithTheColourAsGiven) {
    BitmapEx image = Pattern(4, 4);
    image.SetArea(RECT{0, 0, 2, 2});
    ASSERT_TRUE(image.CreateFilled(3, 2, 0x80FF0000));
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_FALSE(image.IsAreaSet());
    for (uint32_t p : Pixels(image.GetGdiplusBitmap(false))) EXPECT_EQ(p, 0x80FF0000u);
    ASSERT_TRUE(image.CreateAndFill(2, 2, 0xFF00FF00));
    for (uint32_t p : Pixels(image.GetGdiplusBitmap(false))) EXPECT_EQ(p, 0xFF00FF00u);
}

TEST(CreateAndFill, FailureKeepsThePicture) {
    BitmapEx image = Pattern(4, 4);
    const auto before = Pixels(image.GetGdiplusBitmap(false));
    EXPECT_FALSE(image.CreateAndFill(0, 4, 0xFF000000));
    EXPECT_FALSE(image.CreateAndFill(4, -2, 0xFF000000));
    // The product is 2 to the power 40, which wraps to 0 in 32 bits and would then look like a
    // tiny request.
    EXPECT_FALSE(image.CreateAndFill(1 << 20, 1 << 20, 0xFF000000));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
}

TEST(FromEnhMetaFile, NoMetafilesOnThisPlatform) {
    BitmapEx image = Pattern(4, 4);
    EXPECT_FALSE(image.FromEnhMetaFile(nullptr));
    EXPECT_EQ(image.GetWidth(), 4);
}

// The name matches the X_WINDOWS pattern: these share the display's clipboard one at a time.
class PasteClipboardTest : public effects_test::UiThreadTest {};

TEST_F(PasteClipboardTest, PastesACopiedImageAndClosesTheClipboard) {
    BitmapEx copied(6, 5);
    Fill(copied, 0xFF102030);
    ASSERT_TRUE(copied.CopyToClipboard(nullptr));
    BitmapEx image(2, 2);
    ASSERT_TRUE(image.PasteFromClipboard(nullptr));
    // Converting first lets the pixel check work whatever format the pasted bitmap arrived in.
    ASSERT_TRUE(image.EnsureArgb32());
    EXPECT_EQ(image.GetWidth(), 6);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_EQ(image.GetPixelArgb(3, 2), 0xFF102030u);
    // Opening succeeds only if both the copy and the paste have released the clipboard.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(PasteClipboardTest, WithoutAnImageItFailsAndKeepsThePicture) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    // GHND gives movable, zeroed memory, and clipboard data has to be movable. Six bytes hold the
    // five letters and the terminating null.
    HGLOBAL text = GlobalAlloc(GHND, 6);
    std::memcpy(GlobalLock(text), "words", 6);
    GlobalUnlock(text);
    // After a successful call the clipboard owns the handle, so the test must not free it.
    ASSERT_NE(SetClipboardData(CF_TEXT, text), nullptr);
    ASSERT_TRUE(CloseClipboard());

    BitmapEx image = Pattern(4, 3);
    const auto before = Pixels(image.GetGdiplusBitmap(false));
    EXPECT_FALSE(image.PasteFromClipboard(nullptr));
    EXPECT_EQ(Pixels(image.GetGdiplusBitmap(false)), before);
    ASSERT_TRUE(OpenClipboard(nullptr));              // closed again after the failed paste
    EXPECT_FALSE(image.PasteFromClipboard(nullptr));  // the clipboard is held
    EXPECT_TRUE(CloseClipboard());
}

}  // namespace
