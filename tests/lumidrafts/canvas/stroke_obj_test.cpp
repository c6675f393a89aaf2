/*
 * Checks CFreehandObj and CLineObj by their bounds, records, clones and painted pixels. Both take
 * a style record and a list of points: the points give the first rectangle, and a longer record
 * passed to SetData can move or stretch it. DrawObject and PaintedRect show what a drawing covers,
 * and TraceText shows why a record was refused. A style is seven fields for a freehand object and
 * eight for a line; a full record adds four for the rectangle and two for the natural size.
 */
#include "object_probe.h"

#include "lumidrafts/canvas/freehand_obj.h"
#include "lumidrafts/canvas/line_obj.h"
#include "lumidrafts/common/clean_up.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Colour 255 (red), width 1, solid, no outline, opaque.
const char* const kFreehandStyle = "255,1,0,0,0,0,255";
const char* const kLineStyle = "255,4,0,0,0,0,0,255";  // cap pair 0

std::vector<CPoint> TwoStrokePoints() { return {{10, 10}, {50, 10}, {50, 40}, {100, 100}, {110, 120}}; }

}  // namespace

class StrokeObj : public TraceLogTest {
protected:
    void TearDown() override {
        CCleanUp::DeleteAll();
        TraceLogTest::TearDown();
    }
};

TEST_F(StrokeObj, FreehandFitsTheBoundsOfAllItsStrokes) {
    CFreehandObj obj(kFreehandStyle, TwoStrokePoints(), {0, 3});
    // 10 ... 110 by 10 ... 120, grown by half the 1-pixel measuring pen.
    EXPECT_EQ(obj.GetRect(), CRect(9, 9, 110, 120));
    EXPECT_EQ(obj.GetNaturalSize(), CSize(101, 111));
    EXPECT_EQ(obj.GetData(), "255,1,0,0,0,0,255,9,9,110,120,101,111");
    EXPECT_EQ(obj.GetType(), CPhoObj::kFreehand);
    // Plain rectangle hit test; rotation ignored.
    EXPECT_TRUE(obj.HitTest(9, 9));
    // The right edge is exclusive: x = 110 equals the rectangle's right and already misses, while
    // the corner (9, 9) hits.
    EXPECT_FALSE(obj.HitTest(110, 50));
    obj.SetAngle(45.0f);
    EXPECT_EQ(obj.GetAngle(), 0.0f);
    EXPECT_FALSE(obj.CanRotate());
}

TEST_F(StrokeObj, FreehandCloneKeepsStrokesAndPlace) {
    CFreehandObj obj("65280,6,1,1,255,1,90", TwoStrokePoints(), {0, 3});
    // The rectangle is set to 202 by 222, twice the natural 101 by 111, so the clone has to keep
    // the stretched size as well as shift by 16.
    obj.SetData("65280,6,1,1,255,1,90,0,0,202,222,101,111");
    std::unique_ptr<CPhoObj> clone(obj.Clone());
    EXPECT_EQ(clone->GetData(), "65280,6,1,1,255,1,90,16,16,218,238,101,111");
    auto* copy = static_cast<CFreehandObj*>(clone.get());
    EXPECT_EQ(copy->GetStrokeStarts(), obj.GetStrokeStarts());
    EXPECT_EQ(copy->GetPoints(), obj.GetPoints());
}

TEST_F(StrokeObj, FreehandStretchesWithItsRectangle) {
    CFreehandObj obj(kFreehandStyle, {{0, 0}, {100, 0}, {100, 50}}, {0});
    const CRect natural = obj.GetRect();
    CRect wide = natural;
    // The points give a rectangle 101 wide, so this one is 202, which still fits the 260 pixels of
    // the image. The height is left alone to show that the two directions stretch separately.
    wide.right = wide.left + 2 * natural.Width();
    obj.SetRect(wide);
    BitmapEx image = DrawObject(obj, 260, 80);
    const CRect painted = PaintedRect(image);
    EXPECT_NEAR(painted.Width(), 2 * natural.Width(), 3);
    EXPECT_NEAR(painted.Height(), natural.Height(), 2);
}

TEST_F(StrokeObj, AddStrokeGrowsOrRefusesNothing) {
    CFreehandObj obj(kFreehandStyle, {{10, 10}, {20, 20}}, {0});
    const std::string before = obj.GetData();
    EXPECT_FALSE(obj.AddStroke({}));
    EXPECT_EQ(obj.GetData(), before);
    EXPECT_TRUE(obj.AddStroke({{200, 5}, {210, 50}}));
    // A start is the index of a stroke's first point: two points were there before, so the new
    // stroke begins at 2.
    EXPECT_EQ(obj.GetStrokeStarts(), (std::vector<int>{0, 2}));
    EXPECT_EQ(obj.GetRect(), CRect(9, 4, 210, 50));
}

TEST_F(StrokeObj, RecordsApplyStyleAndGeometryByFieldCount) {
    // Every case starts from an object at 9,9,20,20 with natural size 11 by 11, so those numbers
    // in want mean that the geometry was left alone. line picks the type, and with it the number
    // of fields needed: seven are enough for a freehand object and one short for a line.
    struct Case {
        bool line;
        const char* record;
        const char* want;
    } cases[] = {
        // Style only: the object stays where it is.
        {false, "65280,3,2,1,16711680,1,128", "65280,3,2,1,16711680,1,128,9,9,20,20,11,11"},
        {true, "65280,3,2,5,1,16711680,1,128", "65280,3,2,5,1,16711680,1,128,9,9,20,20,11,11"},
        // Full records also place it.
        {false, "255,1,0,0,0,0,255,100,100,150,130,12,12", "255,1,0,0,0,0,255,100,100,150,130,12,12"},
        {true, "255,4,0,3,0,0,0,255,0,0,60,20,12,12", "255,4,0,3,0,0,0,255,0,0,60,20,12,12"},
        // Too short: nothing.
        {false, "65280,3,2,1,16711680,1", "255,1,0,0,0,0,255,9,9,20,20,11,11"},
        {true, "65280,3,2,1,16711680,1,1", "255,1,0,0,0,0,0,255,9,9,20,20,11,11"},
        // Unreadable escapes: nothing.
        {false, "255,1,0,0,0,0,255\\", "255,1,0,0,0,0,255,9,9,20,20,11,11"},
    };
    const std::vector<CPoint> points = {{10, 10}, {20, 20}};
    for (const Case& c : cases) {
        std::unique_ptr<CPhoObj> obj;
        if (c.line) obj = std::make_unique<CLineObj>("255,1,0,0,0,0,0,255", points);
        else obj = std::make_unique<CFreehandObj>("255,1,0,0,0,0,255", points, std::vector<int>{0});
        obj->SetData(c.record);
        EXPECT_EQ(obj->GetData(), c.want) << c.record;
    }
    // The log is read once for all cases; the type and field count in the messages tell them
    // apart.
    const std::string log = TraceText();
    EXPECT_NE(log.find("freehand record refused: 6 fields"), std::string::npos);
    EXPECT_NE(log.find("line record refused: 7 fields"), std::string::npos);
    EXPECT_NE(log.find("freehand record refused: unreadable"), std::string::npos);
}

TEST_F(StrokeObj, ShortConstructorRecordIsLoggedNotShown) {
    // The object is still built from its points, and its cap pair reads as 0 although the record
    // did not reach that field.
    CLineObj line("255,2", {{0, 0}, {10, 0}});
    EXPECT_NE(TraceText().find("line record refused: 2 fields"), std::string::npos);
    EXPECT_EQ(line.GetCapPair(), 0);
    EXPECT_EQ(line.GetStartPoint(), CPoint(0, 0));
}

TEST_F(StrokeObj, LinePointsCapsAndClone) {
    CLineObj line(kLineStyle, {{20, 40}, {120, 40}, {130, 90}});
    EXPECT_EQ(line.GetType(), CPhoObj::kLine);
    EXPECT_TRUE(line.IsFreeResize());
    EXPECT_EQ(line.GetStartPoint(), CPoint(20, 40));
    // The end is the second point, not the last of the three given.
    EXPECT_EQ(line.GetEndPoint(), CPoint(120, 40));
    std::unique_ptr<CPhoObj> clone(line.Clone());
    CRect moved = line.GetRect();
    moved.OffsetRect(16, 16);
    EXPECT_EQ(clone->GetRect(), moved);
    EXPECT_EQ(static_cast<CLineObj*>(clone.get())->GetPoints(), line.GetPoints());
}

TEST_F(StrokeObj, CapPairsShapeTheLineEnds) {
    // A 4-pixel horizontal line from x 40 to x 140 at y 50, drawn where its points lie.
    auto draw = [](int pair) {
        CLineObj line(("255,4,0," + std::to_string(pair) + ",0,0,0,255").c_str(), {{40, 50}, {140, 50}});
        const CRect r = line.GetRect();
        // The measured bounds are one pixel tall; draw the path where it lies at its own size.
        BitmapEx image = DrawObject(line, 200, 100, 1.0f, &r);
        return PaintedRect(image);
    };
    const CRect flat = draw(0);
    EXPECT_NEAR(flat.left, 40, 1);
    EXPECT_NEAR(flat.right, 141, 1);
    EXPECT_NEAR(flat.Height(), 4, 1);
    // Pair 3: flat start, arrowhead end (2 pen widths long, 4 wide).
    const CRect arrow = draw(3);
    EXPECT_NEAR(arrow.left, 40, 1);
    // With a pen of 4 the arrowhead is 2 * 4 = 8 long beyond the line's end and 4 * 4 = 16 across.
    EXPECT_NEAR(arrow.right, 141 + 8, 2);
    EXPECT_NEAR(arrow.Height(), 16, 2);
    // Pair 9: squares at both ends reach out at the start too.
    const CRect squares = draw(9);
    EXPECT_LT(squares.left, 38);
    EXPECT_GT(squares.right, 143);
}

TEST_F(StrokeObj, OutlineWidensWhatIsPainted) {
    CFreehandObj plain("255,4,0,0,0,0,255", {{20, 20}, {80, 20}}, {0});
    CFreehandObj haloed("255,4,0,1,65280,0,255", {{20, 20}, {80, 20}}, {0});
    const CRect r = plain.GetRect();
    // Both are drawn into the plain object's rectangle, so a difference in height comes from the
    // outline and not from placement.
    BitmapEx a = DrawObject(plain, 100, 40, 1.0f, &r), b = DrawObject(haloed, 100, 40, 1.0f, &r);
    EXPECT_GT(PaintedRect(b).Height(), PaintedRect(a).Height());
}

TEST_F(StrokeObj, VisibleBoundsReachTheArrowheads) {
    // An 8-pixel line with arrowheads at both ends paints beyond its rectangle on every side;
    // the margin of twice the pen width plus 10 keeps all of it in the probe.
    CLineObj line("0,8,0,4,0,0,0,255", {{100, 100}, {200, 100}});
    const CRect rect = line.GetRect();
    const CRect bounds = line.GetVisibleBounds();
    // An arrowhead in the proportions seen with the pen of 4 would reach 16 past the end and 16 to
    // either side here; the limits of 8 and 12 ask for a good part of that.
    EXPECT_LT(bounds.left, rect.left - 8);
    EXPECT_GT(bounds.right, rect.right + 8);
    EXPECT_LT(bounds.top, rect.top - 12);
    EXPECT_GT(bounds.bottom, rect.bottom + 12);
}
