/*
 * Checks the canvas arithmetic: which zoom steps a photo gets, where it lies in the client area,
 * how view and photo coordinates convert, and where the navigator reacts. The tests give
 * TestCanvas a client size, load a plain grey photo through LoadBlank and compare exact numbers,
 * mostly from tables. Loading already picks a zoom and an origin, so tests that need their own
 * values set them afterwards.
 */
#include "canvas_fixture.h"

#include <gtest/gtest.h>

namespace {

void LoadBlank(TestCanvas& canvas, int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF808080);
    canvas.LoadImage(photo);
}

}  // namespace

// The fit zoom leaves 20 pixels of the client unused on both axes and takes the smaller ratio: (70
// - 20) / 4000 = 0.0125 against (60 - 20) / 3000 = 0.0133. It joins the fixed steps in ascending
// order, as 0.375 does in the last row. Limits compare zoom times pixel count, not zoom squared: 5
// x 600,000 = 3,000,000 stays in the third row. Step 1.0 stays even for 12,000,000 pixels.
TEST(CanvasZoom, StepsDependOnThePixelCount) {
    struct Case {
        int width, height, clientWidth, clientHeight;
        std::vector<float> steps;
    } cases[] = {
        // 12,000,000 pixels: 0.05 stays, 1.5 and above go; the fit zoom 0.0125 comes first.
        {4000, 3000, 70, 60, {0.0125f, 0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f}},
        // 900 pixels: 0.05 x 900 = 45 < 64 goes, 0.1 stays; the photo fits, so fit is above 1.
        {30, 30, 120, 80, {0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f}},  // fit 2
        // A fit equal to a step is listed once.
        {1000, 600, 520, 320, {0.05f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 5.0f}},
        // 5 x 800,000 is past 3,600,000.
        {1000, 800, 520, 320, {0.05f, 0.1f, 0.25f, 0.375f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TestCanvas canvas(c.clientWidth, c.clientHeight);
        LoadBlank(canvas, c.width, c.height);
        EXPECT_EQ(canvas.GetZoomSteps(), c.steps);
    }
}

TEST(CanvasZoom, ChoicesLabelTheWindowStep) {
    TestCanvas canvas(520, 320);
    // Filled beforehand to show that both lists are emptied even when the call returns false.
    std::vector<std::string> labels{"x"};
    std::vector<float> values{1};
    EXPECT_FALSE(canvas.GetZoomChoices(labels, values));
    EXPECT_TRUE(labels.empty() && values.empty());

    LoadBlank(canvas, 1000, 600);
    EXPECT_EQ(canvas.GetFitZoom(), 0.5f);
    EXPECT_EQ(canvas.GetZoom(), 0.5f);
    ASSERT_TRUE(canvas.GetZoomChoices(labels, values));
    EXPECT_EQ(labels, (std::vector<std::string>{"5%", "10%", "25%", "50% (Window)", "75%", "100%", "150%", "200%",
                                                "300%", "500%"}));
    // Labels and values run in parallel, so the index of a chosen label also finds its zoom.
    EXPECT_EQ(values, canvas.GetZoomSteps());
}

TEST(CanvasZoom, InOutAndLimits) {
    TestCanvas canvas(520, 320);
    EXPECT_FALSE(canvas.CanZoomIn());
    EXPECT_FALSE(canvas.CanZoomOut());
    canvas.SetZoom(2.0f);  // no photo: nothing
    EXPECT_EQ(canvas.GetZoom(), 1.0f);

    LoadBlank(canvas, 1000, 600);
    EXPECT_TRUE(canvas.IsZoomAtFit());
    EXPECT_FALSE(canvas.IsZoomAtActualSize());
    canvas.ZoomIn();
    // Zooming goes to the neighbouring step, here from the fit zoom 0.5 to 0.75.
    EXPECT_EQ(canvas.GetZoom(), 0.75f);
    canvas.ZoomActualSize();
    EXPECT_TRUE(canvas.IsZoomAtActualSize());
    canvas.ZoomOut();
    EXPECT_EQ(canvas.GetZoom(), 0.75f);
    while (canvas.CanZoomIn()) canvas.ZoomIn();
    EXPECT_EQ(canvas.GetZoom(), 5.0f);
    // At the last step a further ZoomIn does nothing, so callers need not ask CanZoomIn first.
    canvas.ZoomIn();
    EXPECT_EQ(canvas.GetZoom(), 5.0f);
    while (canvas.CanZoomOut()) canvas.ZoomOut();
    EXPECT_EQ(canvas.GetZoom(), 0.05f);
    canvas.ZoomToFit();
    EXPECT_TRUE(canvas.IsZoomAtFit());
    // At the fit zoom the photo takes 500 x 300 of the 520 x 320 client; at actual size 1000 x 600
    // no longer fits.
    EXPECT_TRUE(canvas.IsScrollable() == false);
    canvas.ZoomActualSize();
    EXPECT_TRUE(canvas.IsScrollable());
}

// The starting zoom is the fit zoom but not above 1, and a photo that fits the client unscaled
// gets 1. The last row shows the difference: 400 x 300 fills its client at zoom 1 and origin (0,
// 0), although the fit zoom is (300 - 20) / 300 = 0.933. The zoomed photo is centred with the half
// pixel dropped: 500 x 0.25 = 125, and (320 - 125) / 2 gives 97.
TEST(CanvasLayout, FitsLargePhotosAndCentresSmallOnes) {
    struct Case {
        int width, height, clientWidth, clientHeight;
        float zoom, fit;
        CPoint origin;
    } cases[] = {
        {100, 50, 400, 300, 1.0f, 3.8f, CPoint(150, 125)},
        {1000, 600, 520, 320, 0.5f, 0.5f, CPoint(10, 10)},
        {2000, 500, 520, 320, 0.25f, 0.25f, CPoint(10, 97)},
        {400, 300, 400, 300, 1.0f, 0.9333333f, CPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TestCanvas canvas(c.clientWidth, c.clientHeight);
        LoadBlank(canvas, c.width, c.height);
        EXPECT_FLOAT_EQ(canvas.GetZoom(), c.zoom);
        EXPECT_FLOAT_EQ(canvas.GetFitZoom(), c.fit);
        EXPECT_EQ(canvas.GetOrigin(), c.origin);
        // Without a frame both origins are the same.
        EXPECT_EQ(canvas.GetFramedOrigin(), c.origin);
    }
}

TEST(CanvasLayout, BatchModeLimitsTheFitOnResetButNotOnSize) {
    TestCanvas canvas(400, 300);
    canvas.SetBatchMode();
    LoadBlank(canvas, 100, 50);
    EXPECT_EQ(canvas.GetFitZoom(), 1.0f);
    canvas.OnSize(0, 400, 300);
    // A resize works out the plain fit (400 - 20) / 100 = 3.8 without the batch limit. The zoom in
    // use stays at 1.0, and SetFitToWindow applies the limit again.
    EXPECT_FLOAT_EQ(canvas.GetFitZoom(), 3.8f);
    EXPECT_EQ(canvas.GetZoom(), 1.0f);
    canvas.SetFitToWindow(true);
    EXPECT_EQ(canvas.GetZoom(), 1.0f);  // limited to 1.0
}

// With less than 40 pixels to spare the photo may be scrolled, but its edges come no further in
// than 20, or half the client if that is less. For client 400 and size 1000 the origin stays
// between 400 - 20 - 1000 = -620 and 20. For client 30 the upper end is 15.
TEST(CanvasGeometry, KeepOriginInBoundsTable) {
    struct Case {
        int client;  // both axes
        int size;    // the zoomed photo, both axes
        int origin;
        int result;
    } cases[] = {
        {400, 100, -500, 150},                     // 40 or more to spare: centred whatever the origin
        {400, 360, 0, 20},                         // just 40 to spare: centred at 20
        {400, 1000, 50, 20},                       // pushed right past the band
        {400, 1000, -700, -620},                   // the far edge no further in than 20
        {400, 1000, -300, -300}, {40, 100, 0, 0},  // small client: the middle line stays covered
        {40, 100, 30, 20},       {40, 100, -90, -80}, {30, 100, 20, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client << " " << c.size << " " << c.origin);
        TestCanvas canvas(c.client, c.client);
        LoadBlank(canvas, c.size, c.size);
        // Needed because loading picks a fit zoom for large photos, and then c.size would not be
        // the zoomed size. The origin is set last so that nothing replaces it before the check.
        canvas.SetZoomDirect(1.0f);
        canvas.SetOrigin(CPoint(c.origin, c.origin));
        // The result tells whether the origin had to move.
        EXPECT_EQ(canvas.KeepOriginInBounds(), c.origin != c.result);
        EXPECT_EQ(canvas.GetOrigin(), CPoint(c.result, c.result));
    }
}

// Points are taken relative to the origin (10, 20), lengths are just divided by the zoom and
// rounded to the nearest: 7 / 2 becomes 4. Going there and back need not return the same point: at
// zoom 3 view x = 14 is photo pixel 1, which starts at 10 + 3 = 13.
TEST(CanvasGeometry, ViewAndPhotoConversions) {
    struct Case {
        float zoom;
        CPoint view, photo;
        CPoint back;
        CSize length, photoLength;
    } cases[] = {
        {0.5f, CPoint(13, 23), CPoint(6, 6), CPoint(13, 23), CSize(3, 5), CSize(6, 10)},
        {3.0f, CPoint(14, 24), CPoint(1, 1), CPoint(13, 23), CSize(4, -4), CSize(1, -1)},
        {1.0f, CPoint(10, 20), CPoint(0, 0), CPoint(10, 20), CSize(7, 0), CSize(7, 0)},
        {2.0f, CPoint(4, 14), CPoint(-3, -3), CPoint(4, 14), CSize(-6, 7), CSize(-3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        TestCanvas canvas(100, 100);
        LoadBlank(canvas, 50, 50);
        canvas.SetZoomDirect(c.zoom);
        canvas.SetOrigin(CPoint(10, 20));
        EXPECT_EQ(canvas.ViewToPhoto(c.view.x, c.view.y), c.photo);
        EXPECT_EQ(canvas.PhotoToView(c.photo.x, c.photo.y), c.back);
        EXPECT_EQ(canvas.ViewLengthToPhoto(c.length.cx, c.length.cy), c.photoLength);
        EXPECT_EQ(canvas.ViewRectToPhoto(CRect(10, 20, c.view.x, c.view.y)), CRect(0, 0, c.photo.x, c.photo.y));
    }
}

// One client side above 256 is enough, but 256 itself is not. The photo must also be too large for
// the view, so a 300 x 200 photo in 800 x 600 shows none.
TEST(CanvasGeometry, NavigatorShowsOnlyForLargeClientsAndLargeViews) {
    struct Case {
        int clientWidth, clientHeight;
        bool shown;
    } cases[] = {{256, 256, false}, {257, 100, true}, {100, 257, true}, {200, 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << " x " << c.clientHeight);
        TestCanvas canvas(c.clientWidth, c.clientHeight);
        LoadBlank(canvas, 1000, 800);
        canvas.ZoomActualSize();
        EXPECT_EQ(canvas.NavigatorShown(), c.shown);
    }
    TestCanvas fits(800, 600);
    LoadBlank(fits, 300, 200);
    EXPECT_FALSE(fits.NavigatorShown());
    TestCanvas none(800, 600);
    EXPECT_FALSE(none.NavigatorShown());
}

TEST(CanvasGeometry, NavigatorHitAreas) {
    TestCanvas canvas(800, 600);
    LoadBlank(canvas, 2000, 1000);
    // The longer side becomes 128 and the other follows the proportions of 2000 x 1000.
    ASSERT_EQ(canvas.GetThumbSize(), CSize(128, 64));
    // Thumbnail centred in the 135-pixel box at the bottom right: (668, 500) to (796, 564).
    EXPECT_TRUE(canvas.HitNavigatorThumbnail(668, 500));
    // The last pixel inside; x = 796 and y = 564 are already outside.
    EXPECT_TRUE(canvas.HitNavigatorThumbnail(795, 563));
    EXPECT_FALSE(canvas.HitNavigatorThumbnail(667, 500));
    EXPECT_FALSE(canvas.HitNavigatorThumbnail(700, 564));
    EXPECT_TRUE(canvas.HitNavigatorHideButton(787, 587));
    EXPECT_FALSE(canvas.HitNavigatorHideButton(786, 587));
    EXPECT_FALSE(canvas.HitNavigatorShowButton(790, 590));
    // The two buttons share the corner: (790, 590) hits the hide button while the navigator is
    // open and the show button once it is hidden. The thumbnail then takes no hits.
    canvas.SetNavigatorHidden(true);
    EXPECT_FALSE(canvas.HitNavigatorThumbnail(700, 530));
    EXPECT_TRUE(canvas.HitNavigatorShowButton(790, 590));
    EXPECT_FALSE(canvas.HitNavigatorHideButton(790, 590));
}

// The answers of a canvas that has not loaded anything; callers can ask without checking for a
// photo first.
TEST(CanvasGeometry, FileKindAndResolution) {
    TestCanvas canvas;
    EXPECT_FALSE(canvas.IsCurrentFileJpeg());
    EXPECT_EQ(canvas.GetResolution(), -1);
    EXPECT_FALSE(canvas.SetResolution(300));
    EXPECT_FALSE(canvas.HasFrame());
    EXPECT_EQ(canvas.GetFrameMargins(), CRect(0, 0, 0, 0));
}
