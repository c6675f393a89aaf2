#include "object_probe.h"

#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/common/clean_up.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CBoxObj MakeBox(const CRect& rect, int shape, bool filled, int lineWidth = 1, int alpha = 255) {
    return CBoxObj(rect, 0.0f, shape, 0x0000FF, lineWidth, 0, alpha, false, 0x00FF00, filled, 0, 5);
}

// Columns (or rows) holding a painted pixel along a line through the image.
std::vector<int> PaintedAlongRow(const BitmapEx& image, int y) {
    std::vector<int> xs;
    for (int x = 0; x < image.GetWidth(); ++x)
        if (AlphaAt(image, x, y) > 0) xs.push_back(x);
    return xs;
}
std::vector<int> PaintedAlongColumn(const BitmapEx& image, int x) {
    std::vector<int> ys;
    for (int y = 0; y < image.GetHeight(); ++y)
        if (AlphaAt(image, x, y) > 0) ys.push_back(y);
    return ys;
}

}  // namespace

class BoxObj : public TraceLogTest {
protected:
    void TearDown() override {
        CCleanUp::DeleteAll();
        TraceLogTest::TearDown();
    }
};

TEST_F(BoxObj, RecordRoundTripAndFieldCounts) {
    CBoxObj box(CRect(10, 20, 110, 70), 30.0f, CBoxObj::kStar, 0x123456, 3, 2, 200, true, 0xABCDEF, false, 12, 7);
    const std::string record = "10 20 110 70 100 50 30.000000 4 1193046 1 200 3 2 1 11259375 0 12 7";
    EXPECT_EQ(box.GetData(), record);
    EXPECT_EQ(box.GetType(), CPhoObj::kBox);

    CBoxObj other = MakeBox(CRect(0, 0, 5, 5), 0, true);
    other.SetData(record);
    EXPECT_EQ(other.GetData(), record);

    // 17 and 19 fields change nothing.
    const std::string before = other.GetData();
    other.SetData("1 2 3 4 5 6 0 1 2 3 4 5 6 7 8 9 10");
    other.SetData("1 2 3 4 5 6 0 1 2 3 4 5 6 7 8 9 10 11 12");
    EXPECT_EQ(other.GetData(), before);
    EXPECT_NE(TraceText().find("shape record refused: 17 fields"), std::string::npos);

    // Same rectangle: only the other fields change.
    other.SetData("10 20 110 70 100 50 0.000000 2 255 0 9 1 0 0 0 1 0 3");
    EXPECT_EQ(other.GetRect(), CRect(10, 20, 110, 70));
    EXPECT_EQ(other.GetShape(), CBoxObj::kEllipse);
    EXPECT_FALSE(other.GetAlphaOn());
}

TEST_F(BoxObj, UnfilledRectangleStaysInsideItsObject) {
    CBoxObj box = MakeBox(CRect(10, 10, 110, 60), CBoxObj::kRectangle, false);
    BitmapEx image = DrawObject(box, 130, 80);
    // The outline's two lines are 99 and 49 pixels apart and both on the object's pixels.
    const std::vector<int> xs = PaintedAlongRow(image, 30), ys = PaintedAlongColumn(image, 50);
    ASSERT_EQ(xs.size(), 2u);
    ASSERT_EQ(ys.size(), 2u);
    EXPECT_EQ(xs[1] - xs[0], 99);
    EXPECT_EQ(ys[1] - ys[0], 49);
    EXPECT_EQ(PaintedRect(image), CRect(10, 10, 110, 60));
}

TEST_F(BoxObj, FilledShapesCoverTheirRectangleAndIgnoreTheLine) {
    for (int shape : {CBoxObj::kRectangle, CBoxObj::kRoundRect, CBoxObj::kEllipse}) {
        CBoxObj box(CRect(10, 10, 60, 40), 0.0f, shape, 0x0000FF, 9, 3, 255, true, 0x00FF00, true, 8, 5);
        BitmapEx image = DrawObject(box, 80, 60);
        // Curved edges may shade the pixel next to them; the 9-pixel line would reach 4 more.
        const CRect painted = PaintedRect(image);
        EXPECT_GE(painted.left, 9) << shape;
        EXPECT_GE(painted.top, 9) << shape;
        EXPECT_LE(painted.right, 61) << shape;
        EXPECT_LE(painted.bottom, 41) << shape;
        EXPECT_EQ(image.GetPixelArgb(35, 25), 0xFFFF0000u) << shape;  // COLORREF red in the low byte
    }
}

TEST_F(BoxObj, AlphaOnlyWithItsFlag) {
    CBoxObj box = MakeBox(CRect(0, 0, 20, 20), CBoxObj::kRectangle, true, 1, 100);
    EXPECT_NEAR(AlphaAt(DrawObject(box, 20, 20), 10, 10), 100, 1);
    box.SetData("0 0 20 20 20 20 0.000000 0 255 0 100 1 0 0 0 1 0 5");
    EXPECT_EQ(AlphaAt(DrawObject(box, 20, 20), 10, 10), 255);
}

TEST_F(BoxObj, RoundedCornerRadiiFollowZoomAndSize) {
    // Roundness 30 on a 40 x 100 box: radii 20 (half the width) and 30; at half zoom 10 and 15.
    struct Case {
        float scale;
        CRect target;
        int rx, ry;
    } cases[] = {{1.0f, CRect(0, 0, 40, 100), 20, 30}, {0.5f, CRect(0, 0, 20, 50), 10, 15}};
    for (const Case& c : cases) {
        CBoxObj box(CRect(0, 0, 40, 100), 0.0f, CBoxObj::kRoundRect, 0x0000FF, 1, 0, 255, false, 0, true, 30, 5);
        BitmapEx image = DrawObject(box, 40, 100, c.scale, &c.target);
        // Along the corner's diagonal the arc of radii (rx, ry) passes (0.29 rx, 0.29 ry).
        const float k = 1.0f - 0.70711f;
        const int ix = int(k * c.rx + 2.5f), iy = int(k * c.ry + 2.5f);
        const int ox = int(k * c.rx - 2.5f), oy = int(k * c.ry - 2.5f);
        EXPECT_GT(AlphaAt(image, ix, iy), 200) << c.scale;
        EXPECT_LT(AlphaAt(image, ox, oy), 60) << c.scale;
        // The straight edges start at the radii.
        EXPECT_EQ(AlphaAt(image, c.rx + 1, 0), 255) << c.scale;
        EXPECT_EQ(AlphaAt(image, 0, c.ry + 1), 255) << c.scale;
        EXPECT_LT(AlphaAt(image, c.rx / 2, 0), 60) << c.scale;
        EXPECT_LT(AlphaAt(image, 0, c.ry / 2), 60) << c.scale;
    }
}

TEST_F(BoxObj, DashStyleWithoutPatternIsSolid) {
    CBoxObj solid(CRect(0, 0, 100, 20), 0.0f, 0, 0x0000FF, 2, 0, 255, false, 0, false, 0, 5);
    CBoxObj dashed(CRect(0, 0, 100, 20), 0.0f, 0, 0x0000FF, 2, 4, 255, false, 0, false, 0, 5);
    EXPECT_EQ(PaintedAlongRow(DrawObject(solid, 100, 20), 0).size(), 100u);
    EXPECT_LT(PaintedAlongRow(DrawObject(dashed, 100, 20), 0).size(), 90u);
}

TEST_F(BoxObj, PolygonsStarsAndUnknownShapes) {
    CBoxObj star(CRect(0, 0, 60, 60), 0.0f, CBoxObj::kStar, 0x0000FF, 1, 0, 255, false, 0, true, 0, 5);
    CBoxObj polygon(CRect(0, 0, 60, 60), 0.0f, CBoxObj::kPolygon, 0x0000FF, 1, 0, 255, false, 0, true, 0, 6);
    CBoxObj unknown(CRect(0, 0, 60, 60), 0.0f, 9, 0x0000FF, 1, 0, 255, false, 0, true, 0, 6);
    BitmapEx s = DrawObject(star, 60, 60), p = DrawObject(polygon, 60, 60), u = DrawObject(unknown, 60, 60);
    EXPECT_EQ(AlphaAt(s, 30, 30), 255);
    EXPECT_EQ(AlphaAt(p, 30, 30), 255);
    EXPECT_EQ(AlphaAt(s, 1, 1), 0);
    EXPECT_EQ(PaintedRect(u), CRect(0, 0, 0, 0));
    // A corner count from a record beyond whole-degree corners draws nothing rather than
    // building an outline of that many points.
    for (const char* record : {"0 0 60 60 60 60 0.000000 3 255 0 255 1 0 0 0 1 0 2000000000",
                               "0 0 60 60 60 60 0.000000 4 255 0 255 1 0 0 0 1 0 181"}) {
        polygon.SetData(record);
        BitmapEx image = DrawObject(polygon, 60, 60);
        EXPECT_EQ(PaintedRect(image), CRect(0, 0, 0, 0)) << record;
    }
}

TEST_F(BoxObj, CloneAndVisibleBoundsMargin) {
    CBoxObj box(CRect(0, 0, 100, 50), 0.0f, CBoxObj::kEllipse, 0x0000FF, 4, 0, 128, false, 0, false, 0, 5);
    box.SetData("0 0 100 50 100 50 0.000000 2 255 0 128 4 0 0 0 0 0 5");
    std::unique_ptr<CPhoObj> clone(box.Clone());
    EXPECT_EQ(clone->GetData(), "16 16 116 66 100 50 0.000000 2 255 0 128 4 0 0 0 0 0 5");
    // A 4-pixel line centred on the ellipse reaches 2 pixels past the rectangle at most.
    const CRect bounds = box.GetVisibleBounds();
    EXPECT_GE(bounds.left, -3);
    EXPECT_LE(bounds.right, 103);
    EXPECT_GT(bounds.Width(), 95);
}
