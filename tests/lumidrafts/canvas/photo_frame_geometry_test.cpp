/*
 * Checks the arithmetic that places a photo and its frame, and then the pixels that come out of
 * it. The PhotoFrameGeometry tests share one definition with known piece and blank sizes, so the
 * expected numbers can be worked out by hand. The drawing test asks the frame for its own scale
 * and window and samples the canvas there. The PhotoFrameTurn test writes a definition for each
 * case and reads two corners to see which way the image was turned. The outer flag tells whether a
 * given size is the photo's own or that of photo and frame together.
 */
#include "lumidrafts/canvas/photo_frame.h"

#include "frame_fixture.h"
#include "lumidrafts/common/string_format.h"

namespace {

// A loaded corner frame whose widest piece row is 300 pixels, with blank widths 20 left and right.
class PhotoFrameGeometry : public FrameFolderTest {
protected:
    void SetUp() override {
        FrameFolderTest::SetUp();
        // The image has to exist before LoadDefinition, which fails when it cannot load it. A
        // failed ASSERT in SetUp makes gtest skip the test body, so no test measures a frame that
        // did not load.
        ASSERT_TRUE(WriteImage("wide.png", 300, 100));
        // On the 300 x 100 image these corners leave middle pieces 300 - 100 - 100 = 100 wide and
        // side pieces 100 - 30 - 30 = 40 high.
        WriteFile("wide.lmi", "version = 1.0\ntitle = Wide\nframe_file = wide.png\nframe_type = opaque\n"
                              "frame_corner = 100 30 100 30\nframe_blank = 20 15 20 15\n");
        ASSERT_TRUE(frame.LoadDefinition("wide.lmi"));
    }
    CPhotoFrame frame;
};

}  // namespace

TEST_F(PhotoFrameGeometry, ScaleShrinksUntilThePiecesFit) {
    // A width or height of -1 leaves that side out of the fit. With outer false the scaled blanks
    // are added to the given size before it is compared with the scaled pieces; with outer true
    // the size is compared as it stands.
    struct Case {
        int width, height;
        bool outer;
        int percent, scale;
    } cases[] = {
        {100, -1, false, 100, 38},                               // 100 + 8 + 8 >= 114, while 39 needs 117
        {100, -1, true, 100, 33},                                // 100 >= 99
        {1000, -1, false, 100, 100}, {1000, -1, false, 60, 60},  // never beyond the percent asked
        {1, 1, false, 100, 10},                                  // never below 10
        {100, -1, false, 8, 8},                                  // a percent of 10 or less stays
        {-1, 40, true, 100, 40},                                 // heights: the columns are 30 + 40 + 30 high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " outer " << c.outer << " at " << c.percent);
        EXPECT_EQ(frame.GetScale(c.width, c.height, c.outer, c.percent), c.scale);
    }
    EXPECT_EQ(frame.GetScaleForWidth(100, false, 100), 38);
    EXPECT_EQ(frame.GetScaleForHeight(40, true, 100), 40);
}

TEST_F(PhotoFrameGeometry, OuterSizeAndPhotoWindow) {
    const Gdiplus::Size outer = frame.GetOuterSize(1000, 800, false, 100);
    EXPECT_EQ(outer.Width, 1040);
    EXPECT_EQ(outer.Height, 830);
    // With outer false the window keeps the photo's full size and is only moved by the left and
    // top blanks. With outer true the blanks come off inside: 1000 - 20 = 980 and 800 - 15 = 785.
    EXPECT_EQ(frame.GetPhotoRect(1000, 800, false, 100), (RECT{20, 15, 1020, 815}));
    EXPECT_EQ(frame.GetPhotoRect(1000, 800, true, 100), (RECT{20, 15, 980, 785}));
    EXPECT_EQ(frame.GetBlankRect(1000, 800, false, 50), (RECT{10, 8, 10, 8}));
    EXPECT_EQ(frame.GetBlankOffset(1000, 800, false, 50).X, 10);
    EXPECT_EQ(frame.GetMarginSums(50).X, 20);
    // Each side is rounded before the sum: half of 15 becomes 8, so the total is 8 + 8 = 16 and
    // not half of 30.
    EXPECT_EQ(frame.GetMarginSums(50).Y, 16);
}

TEST_F(PhotoFrameGeometry, FittingAPhotoToAnOuterSize) {
    // Without the frame the photo takes the target itself.
    Gdiplus::Size plain = frame.FitPhotoToOuterWidth(400, 300, 200, false, 100);
    EXPECT_EQ(plain.Width, 200);
    EXPECT_EQ(plain.Height, 150);
    // With it, photo and frame together make the target.
    for (int target : {500, 1040, 333}) {
        SCOPED_TRACE(target);
        // For target 500 the blanks leave 500 - 20 - 20 = 460 for the photo, and its height
        // follows as MulDiv(800, 460, 1000) = 368.
        const Gdiplus::Size photo = frame.FitPhotoToOuterWidth(1000, 800, target, true, 100);
        EXPECT_EQ(frame.GetOuterSize(photo.Width, photo.Height, false, 100).Width, target);
        EXPECT_EQ(photo.Height, MulDiv(800, photo.Width, 1000));
    }
    // The same by height: 830 - 15 - 15 = 800, and the width becomes 800 * 800 / 1000 = 640.
    const Gdiplus::Size tall = frame.FitPhotoToOuterHeight(800, 1000, 830, true, 100);
    EXPECT_EQ(tall.Height, 800);
    EXPECT_EQ(tall.Width, 640);
}

TEST_F(PhotoFrameGeometry, DrawingPutsThePhotoInItsWindowAndTheFrameAround) {
    BitmapEx photo;
    ASSERT_TRUE(photo.CreateAndFill(100, 80, 0xFF00FF00));
    BitmapEx canvas;
    ASSERT_TRUE(canvas.CreateAndFill(240, 200, 0xFFFFFFFF));
    {
        // The inner block ends the Graphics before any pixel of the canvas is read.
        Gdiplus::Graphics graphics(canvas.GetGdiplusBitmap());
        frame.Draw(200, 160, true, &graphics, 20, 20, &photo, 100, nullptr);
    }
    // The 300 pixel rows must go into 200: 66 percent gives 198, while 67 would give 201.
    const int s = frame.GetScale(200, 160, true, 100);
    const RECT window = frame.GetPhotoRect(200, 160, true, s);
    EXPECT_EQ(canvas.GetPixelArgb(20 + (window.left + window.right) / 2, 20 + (window.top + window.bottom) / 2),
              0xFF00FF00u);
    EXPECT_EQ(canvas.GetPixelArgb(21, 21), 0xFF8040C0u);                  // the corner piece
    EXPECT_EQ(canvas.GetPixelArgb(20 + 100, 20 + 1), 0xFF8040C0u);        // the top edge
    EXPECT_EQ(canvas.GetPixelArgb(5, 5), 0xFFFFFFFFu);                    // outside the outer size
    EXPECT_EQ(canvas.GetPixelArgb(20 + 200 + 5, 20 + 100), 0xFFFFFFFFu);  // beyond the right edge
}

TEST_F(PhotoFrameGeometry, ThumbnailIsTheBoxSize) {
    ASSERT_TRUE(WriteImage("big.png", 600, 400, 0xFF102030));
    WriteFile("big.lmi", "version = 1.0\ntitle = Big\nframe_file = big.png\nframe_type = transparent_tile\n");
    CPhotoFrame whole;
    ASSERT_TRUE(whole.LoadDefinition("big.lmi"));
    BitmapEx sample;
    ASSERT_TRUE(sample.CreateAndFill(40, 40, 0xFFC4C4C4));
    whole.RenderThumbnail(40, 40, &sample);
    ASSERT_TRUE(whole.GetThumbnail().IsValid());
    EXPECT_EQ(whole.GetThumbnail().GetWidth(), 40);
    EXPECT_EQ(whole.GetThumbnail().GetHeight(), 40);
    // The tiled image covers the photo.
    EXPECT_EQ(whole.GetThumbnail().GetPixelArgb(20, 20) & 0xFFFFFF, 0x102030u);
}

using PhotoFrameTurn = FrameFolderTest;

// A turning whole-image frame is turned to the orientation of the area it covers.
TEST_F(PhotoFrameTurn, RotatingFrameFollowsTheOrientation) {
    BitmapEx image;
    ASSERT_TRUE(image.CreateAndFill(60, 40, 0xFF0000FF));
    {
        Gdiplus::Graphics graphics(image.GetGdiplusBitmap());
        // Red on the left and blue on the right make the direction of a turn visible in the
        // corners.
        Gdiplus::SolidBrush red(Gdiplus::Color(0xFFFF0000));
        graphics.FillRectangle(&red, 0, 0, 30, 40);
    }
    ASSERT_TRUE(image.Save(PathOf("half.png"), false, 90, nullptr));
    struct Case {
        const char* rotate;
        int width, height;
        Gdiplus::ARGB topLeft, bottomRight;
    } cases[] = {
        {"off", 40, 60, 0xFFFF0000, 0xFF0000FF},  // stretched as it is
        {"on", 40, 60, 0xFFFF0000, 0xFF0000FF},   // clockwise: the left half goes to the top
        {"cc", 40, 60, 0xFF0000FF, 0xFFFF0000},   // counter-clockwise: to the bottom
        {"on", 90, 60, 0xFFFF0000, 0xFF0000FF},   // same orientation: not turned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotate << " " << c.width << "x" << c.height);
        WriteFile("turn.lmi", std::string("version = 1.0\ntitle = Turn\nframe_file = half.png\n"
                                          "frame_type = transparent_resize\nframe_rotate = ") +
                                  c.rotate + "\n");
        CPhotoFrame frame;
        ASSERT_TRUE(frame.LoadDefinition("turn.lmi"));
        BitmapEx canvas;
        ASSERT_TRUE(canvas.CreateAndFill(c.width, c.height, 0xFFFFFFFF));
        {
            Gdiplus::Graphics graphics(canvas.GetGdiplusBitmap());
            // No photo is passed, so the sampled pixels come from the frame image alone.
            frame.Draw(c.width, c.height, false, &graphics, 0, 0, nullptr, 100, nullptr);
        }
        EXPECT_EQ(canvas.GetPixelArgb(2, 2), c.topLeft);
        EXPECT_EQ(canvas.GetPixelArgb(c.width - 3, c.height - 3), c.bottomRight);
    }
}
