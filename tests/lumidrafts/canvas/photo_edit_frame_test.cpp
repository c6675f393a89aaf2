#include "canvas_fixture.h"
#include "frame_fixture.h"

namespace {

// A canvas with a 1000 x 500 photo (large enough for the frame at full size) and a loaded frame that leaves 30 pixels
// left and right and 20 above and below the photo.
class CanvasFrame : public FrameFolderTest {
protected:
    void SetUp() override {
        FrameFolderTest::SetUp();
        ASSERT_TRUE(WriteImage("border.png", 300, 100));
        WriteFile("border.lmi", "version = 1.0\ntitle = Border\nframe_file = border.png\nframe_type = opaque\n"
                                "frame_corner = 100 30 100 30\nframe_blank = 30 20 30 20\n");
        ASSERT_TRUE(frame.LoadDefinition("border.lmi"));
        canvas = std::make_unique<TestCanvas>(800, 600);
        photo = PatternPhoto(1000, 500);
        BitmapEx copy = photo;
        canvas->LoadImage(copy);
    }
    void TearDown() override {
        canvas.reset();
        FrameFolderTest::TearDown();
    }
    CPhotoFrame frame;
    BitmapEx photo;
    std::unique_ptr<TestCanvas> canvas;
};

}  // namespace

TEST_F(CanvasFrame, SettingAFrameIsAStepThatUndoes) {
    canvas->SetFrame(&frame);
    ASSERT_EQ(canvas->GetFrame(), &frame);
    EXPECT_TRUE(canvas->HasFrame());
    EXPECT_EQ(canvas->GetFrameMargins(), CRect(30, 20, 30, 20));
    EXPECT_EQ(canvas->GetDisplaySize(), CSize(1060, 540));
    EXPECT_EQ(canvas->GetState().opCode, 2);
    EXPECT_EQ(canvas->GetHistory().GetCount(), 1);
    // The photo lies in the framed view at the zoomed frame offset.
    canvas->SetZoomDirect(0.5f);
    canvas->SetOrigin(CPoint(10, 10));
    EXPECT_EQ(canvas->GetFramedOrigin(), CPoint(25, 20));
    EXPECT_EQ(canvas->PhotoToView(0, 0), CPoint(25, 20));
    EXPECT_EQ(canvas->ViewToPhoto(25, 20), CPoint(0, 0));

    canvas->SetFrame(&frame);  // the same frame: nothing
    EXPECT_EQ(canvas->GetHistory().GetCount(), 1);

    canvas->SetFrameScale(50);
    EXPECT_EQ(canvas->GetFrameScale(), 50);
    EXPECT_EQ(canvas->GetFrameMargins(), CRect(15, 10, 15, 10));
    EXPECT_FALSE(canvas->GetHistory().GetEntry(1)->fullCopy.IsValid());  // frame after frame

    canvas->Undo();
    EXPECT_EQ(canvas->GetFrameScale(), 100);
    EXPECT_EQ(canvas->GetFrame(), &frame);
    canvas->Undo();
    EXPECT_EQ(canvas->GetFrame(), nullptr);
    EXPECT_EQ(canvas->GetDisplaySize(), CSize(1000, 500));
    EXPECT_EQ(ImageHash(canvas->GetPhoto()), ImageHash(photo));
    canvas->Redo();
    canvas->Redo();
    EXPECT_EQ(canvas->GetFrame(), &frame);
    EXPECT_EQ(canvas->GetFrameScale(), 50);

    canvas->SetFrame(nullptr);
    EXPECT_FALSE(canvas->HasFrame());
    EXPECT_EQ(canvas->GetFrameMargins(), CRect(0, 0, 0, 0));
}

TEST_F(CanvasFrame, AListedFrameIsLoadedAndAFailedOneIsNoFrame) {
    CPhotoFrame listed;
    listed.SetListed("border.lmi", BitmapEx());
    canvas->SetFrame(&listed);
    EXPECT_EQ(listed.GetState(), CPhotoFrame::kLoaded);
    EXPECT_EQ(canvas->GetFrame(), &listed);
    canvas->SetFrame(nullptr);

    CPhotoFrame broken;
    broken.SetListed("missing.lmi", BitmapEx());
    const int steps = canvas->GetHistory().GetCount();
    canvas->SetFrame(&broken);
    EXPECT_EQ(canvas->GetFrame(), nullptr);
    EXPECT_EQ(canvas->GetHistory().GetCount(), steps);  // no frame to no frame records nothing

    TestCanvas empty;
    empty.SetFrameScale(50);
    empty.SetFrame(&frame);
    EXPECT_EQ(empty.GetFrame(), nullptr);
    EXPECT_EQ(empty.GetHistory().GetCount(), 0);
}

TEST_F(CanvasFrame, TheFlattenedPictureHoldsThePhotoInItsFrame) {
    canvas->SetFrame(&frame);
    BitmapEx flat;
    ASSERT_TRUE(canvas->RenderToImage(flat, false, 0xFFFFFFFF));
    EXPECT_EQ(flat.GetWidth(), 1060);
    EXPECT_EQ(flat.GetHeight(), 540);
    EXPECT_EQ(flat.GetPixelArgb(30 + 17, 20 + 9), photo.GetPixelArgb(17, 9));
    EXPECT_NE(flat.GetPixelArgb(5, 5), photo.GetPixelArgb(0, 0));

    // An object over the photo's corner is drawn at the photo's place inside the frame.
    canvas->AddTestObject(new TestBoxObj(CRect(0, 0, 10, 10)));
    ASSERT_TRUE(canvas->RenderToImage(flat, true, 0xFFFFFFFF));
    EXPECT_EQ(flat.GetWidth(), 1060);  // it reaches no further than the frame
    EXPECT_EQ(flat.GetPixelArgb(35, 25), 0xFFFF0000u);
}
