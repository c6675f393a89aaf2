/*
 * Checks the picture object from three sides: the text record it writes and reads back, the pixels
 * it paints and the copies it makes. Most tests start from a one-colour picture, apply a record or
 * a setter, then read the result through GetData, the getters or an image painted by DrawObject.
 * Refused records are checked twice, by the unchanged record and by the reason left in the trace
 * text.
 */
#include "object_probe.h"

#include "lumidrafts/canvas/clipart_obj.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The constructor empties the image it is given, so a local one is filled here and handed over;
// the picture starts at (0, 0) in the image's own size.
std::unique_ptr<CClipartObj> MakePicture(int width, int height, bool anchored = false,
                                         Gdiplus::ARGB colour = 0xFF2080C0) {
    BitmapEx image;
    image.CreateAndFill(width, height, colour);
    return std::make_unique<CClipartObj>(anchored, image);
}

}  // namespace

class ClipartObj : public TraceLogTest {};

TEST_F(ClipartObj, NewPictureRecordAndTakeOver) {
    BitmapEx image;
    ASSERT_TRUE(image.CreateAndFill(320, 200, 0xFF102030));
    CClipartObj picture(false, image);
    EXPECT_EQ(image.GetWidth(), 0);  // taken over
    EXPECT_EQ(picture.GetType(), CPhoObj::kPicture);
    // Rectangle, natural size, angle, opacity, mirror, visible and anchored flags, then three
    // anchor numbers: 14 fields.
    EXPECT_EQ(picture.GetData(), "0 0 320 200 320 200 0.000000 255 0 1 0 0 0 0");
    EXPECT_EQ(picture.GetRect(), CRect(0, 0, 320, 200));
    EXPECT_TRUE(picture.IsDrawable());
    EXPECT_TRUE(picture.CanMirror());
}

TEST_F(ClipartObj, RecordsApplyByFieldCount) {
    struct Case {
        const char* record;
        const char* want;  // GetData afterwards
    } cases[] = {
        // 13 fields: no mirror field.
        {"10 20 110 120 100 100 0.000000 128 1 0 0 0 0", "10 20 110 120 100 100 0.000000 128 0 1 0 0 0 0"},
        {"5 6 7 8 9 10 12.500000 64 1 0 1 4 -3 7", "5 6 7 8 9 10 12.500000 64 1 0 1 4 -3 7"},
        // Any run of blanks, tabs and line breaks separates; non-zero flags are on.
        {"1\t2  3\r\n4 5 6 0 200 7 1 2 3 4 5", "1 2 3 4 5 6 0.000000 200 1 1 1 3 4 5"},
        // 12 and 15 fields change nothing.
        {"1 2 3 4 5 6 0 200 1 1 1 3", "0 0 40 30 40 30 0.000000 255 0 1 0 0 0 0"},
        {"1 2 3 4 5 6 0 200 1 1 1 3 4 5 6", "0 0 40 30 40 30 0.000000 255 0 1 0 0 0 0"},
    };
    // Each case gets a new picture, so a refused record must show the starting values and not
    // those of the case before.
    for (const Case& c : cases) {
        auto picture = MakePicture(40, 30);
        picture->SetData(c.record);
        EXPECT_EQ(picture->GetData(), c.want) << c.record;
    }
    EXPECT_NE(TraceText().find("picture record refused: 12 fields"), std::string::npos);
    EXPECT_NE(TraceText().find("picture record refused: 15 fields"), std::string::npos);
}

// A rectangle no canvas could hold leaves the picture as it was; one as large as the largest
// image is taken.
TEST_F(ClipartObj, RecordsBeyondWhatACanvasHoldsAreRefused) {
    // The records carry opacity 128 where the new picture has 255, so a refusal that still applied
    // part of the record would show.
    const char* const kept = "0 0 40 30 40 30 0.000000 255 0 1 0 0 0 0";
    struct Case {
        const char* record;
        bool taken;
    } cases[] = {
        {"0 0 100000000 100000000 40 30 0.000000 128 0 1 0 0 0 0", false},
        {"-100000000 -100000000 100000000 100000000 40 30 0.000000 128 0 1 0 0 0 0", false},
        {"0 0 16384 8193 40 30 0.000000 128 0 1 0 0 0 0", false},
        {"0 0 2147483647 1 40 30 0.000000 128 0 1 0 0 0 0", false},
        {"-2147483647 0 -2147483646 1 40 30 0.000000 128 0 1 0 0 0 0", false},
        {"0 0 16384 8192 40 30 0.000000 128 0 1 0 0 0 0", true},
        {"-20 -10 12000 9000 40 30 0.000000 128 0 1 0 0 0 0", true},
    };
    // 16384 x 8192 is 134217728 pixels and is taken; one more row is refused. The rectangle ending
    // at -2147483646 is just 1 x 1, so position is limited as well as area.
    for (const Case& c : cases) {
        auto picture = MakePicture(40, 30);
        picture->SetData(c.record);
        EXPECT_EQ(picture->GetData(), c.taken ? c.record : kept) << c.record;
    }
    EXPECT_NE(TraceText().find("picture record refused: rectangle 0 0 100000000 100000000"), std::string::npos);
}

TEST_F(ClipartObj, OnlyARectangleChangeGoesThroughSetRect) {
    auto picture = MakePicture(40, 30);
    picture->SetData("0 0 40 30 40 30 0.000000 99 0 1 0 0 0 0");
    EXPECT_EQ(picture->GetAlpha(), 99);
    EXPECT_EQ(picture->GetRect(), CRect(0, 0, 40, 30));
    // Moved by (3, 4) with the size still 40 x 30.
    picture->SetData("3 4 43 34 40 30 0.000000 99 0 1 0 0 0 0");
    EXPECT_EQ(picture->GetRect(), CRect(3, 4, 43, 34));
}

TEST_F(ClipartObj, HiddenPictureIsNeitherDrawnHitRotatedNorMirrored) {
    auto picture = MakePicture(40, 30);
    EXPECT_TRUE(picture->HitTest(10, 10));
    picture->SetVisible(false);
    EXPECT_FALSE(picture->IsDrawable());
    EXPECT_FALSE(picture->HitTest(10, 10));
    EXPECT_FALSE(picture->CanRotate());
    EXPECT_FALSE(picture->CanMirror());
    // An empty image is no drawable picture either.
    BitmapEx none;
    CClipartObj empty(false, none);
    EXPECT_FALSE(empty.IsDrawable());
}

TEST_F(ClipartObj, ScaledCopyIsBuiltOncePerDrawnSize) {
    auto picture = MakePicture(80, 40);
    DrawObject(*picture, 80, 40);
    EXPECT_EQ(picture->GetScaledImage().GetWidth(), 0);  // own size: no copy

    // Scale 0.5 turns 80 x 40 into 40 x 20, which needs a scaled copy.
    const CRect half(0, 0, 40, 20);
    BitmapEx drawn = DrawObject(*picture, 80, 40, 0.5f, &half);
    ASSERT_EQ(picture->GetScaledImage().GetWidth(), 40);
    EXPECT_EQ(picture->GetScaledImage().GetHeight(), 20);
    EXPECT_EQ(PaintedRect(drawn), half);
    // The bitmap's address stands for the copy's identity: a second draw at the same size must
    // find the same one, not an equal one built again.
    const Gdiplus::Bitmap* copy = picture->GetScaledImage().GetGdiplusBitmap();
    DrawObject(*picture, 80, 40, 0.5f, &half);
    EXPECT_EQ(picture->GetScaledImage().GetGdiplusBitmap(), copy);

    BitmapEx other;
    other.CreateAndFill(10, 10, 0xFF000000);
    // A new image makes the old scaled copy stale, so it must go; the rectangle stays 80 x 40
    // although the new image is 10 x 10.
    picture->SetImage(other, true);
    EXPECT_EQ(picture->GetScaledImage().GetWidth(), 0);
    EXPECT_EQ(picture->GetRect(), CRect(0, 0, 80, 40));
}

TEST_F(ClipartObj, MirrorAndAlphaReachThePixels) {
    BitmapEx image;
    ASSERT_TRUE(image.CreateAndFill(20, 10, 0xFF0000FF));
    {
        // The inner block ends the Graphics before the picture takes the bitmap over.
        Gdiplus::Graphics g(image.GetGdiplusBitmap(true));
        Gdiplus::SolidBrush red{Gdiplus::Color(0xFFFF0000)};
        g.FillRectangle(&red, 0, 0, 5, 10);  // red on the left
    }
    CClipartObj picture(false, image);
    BitmapEx plain = DrawObject(picture, 20, 10);
    EXPECT_EQ(plain.GetPixelArgb(1, 5), 0xFFFF0000u);
    picture.SetMirror(true);
    BitmapEx mirrored = DrawObject(picture, 20, 10);
    // Mirroring 20 columns sends column x to 19 - x: red moves from 0..4 to 15..19, so columns 1
    // and 18 swap colours.
    EXPECT_EQ(mirrored.GetPixelArgb(1, 5), 0xFF0000FFu);
    EXPECT_EQ(mirrored.GetPixelArgb(18, 5), 0xFFFF0000u);
    picture.SetAlpha(128);
    BitmapEx faint = DrawObject(picture, 20, 10);
    // The tolerance of 2 leaves room for rounding in the blending.
    EXPECT_NEAR(AlphaAt(faint, 10, 5), 128, 2);
}

TEST_F(ClipartObj, CloneCopiesImageAndRecordMovedBySixteen) {
    auto picture = MakePicture(40, 30, true);
    // The 100 x 50 rectangle differs from the 40 x 30 image, so the width check below shows that
    // the clone holds the source image and not a scaled one.
    picture->SetData("0 0 100 50 40 30 15.000000 77 1 1 1 8 -2 -3");
    std::unique_ptr<CPhoObj> clone(picture->Clone());
    EXPECT_EQ(clone->GetData(), "16 16 116 66 40 30 15.000000 77 1 1 1 8 -2 -3");
    auto* copy = static_cast<CClipartObj*>(clone.get());
    EXPECT_EQ(copy->GetImage().GetWidth(), 40);
    // Different bitmaps: the clone must not share its pixels with the original.
    EXPECT_NE(copy->GetImage().GetGdiplusBitmap(), picture->GetImage().GetGdiplusBitmap());
}
