/*
 * Checks how a canvas object is placed, hit, saved and measured, with TestBoxObj as a plain
 * painted box. The anchor tests first run the free functions on bare numbers, then the same
 * arithmetic through an object on a TestCanvas: UpdateAnchorOffset records where the object lies,
 * and ApplyAnchor moves it after the picture size has changed. The later tests need no canvas and
 * cover rotation, saved state, cloning and painted bounds.
 */
#include "canvas_fixture.h"

#include "lumidrafts/common/message_pool.h"

#include <gtest/gtest.h>

// Anchors 0 to 8 run row by row over a 3 x 3 grid: anchor % 3 picks left, centre or right, anchor
// / 3 picks top, middle or bottom. The offset is the object's distance from the spot where it
// would sit flush or centred. For anchor 5 the box (600, 100, 620, 140) gives 620 - 640 = -20
// across and 100 - (480 - 40) / 2 = -120 down.
TEST(PhoObjAnchor, OffsetAndPlacementTables) {
    struct Case {
        int width, height;
        CRect rect;
        int anchor;
        int dx, dy;
    } cases[] = {
        {640, 480, CRect(600, 10, 640, 50), 2, 0, 10},
        {640, 480, CRect(10, 20, 50, 60), 0, 10, 20},
        {640, 480, CRect(300, 220, 340, 260), 4, 0, 0},
        {640, 480, CRect(0, 0, 640, 480), 4, 0, 0},
        {640, 480, CRect(5, 400, 105, 470), 6, 5, -10},
        {640, 480, CRect(500, 300, 600, 400), 8, -40, -80},
        {640, 480, CRect(0, 100, 40, 140), 3, 0, -120},
        {640, 480, CRect(600, 100, 620, 140), 5, -20, -120},
        // q = (100 - 101) / 2 truncates toward zero.
        {100, 100, CRect(0, 0, 101, 10), 1, 0, 0},
        {100, 100, CRect(-3, 0, 98, 10), 1, -3, 0},
        {100, 100, CRect(0, 0, 10, 103), 7, -45, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.anchor << " " << c.rect.left << "," << c.rect.top);
        // No row expects 99, so an output left unwritten fails.
        int dx = 99, dy = 99;
        GetAnchorOffset(c.width, c.height, c.rect, c.anchor, dx, dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
        // Placement has to undo the offset exactly, so both functions must round alike. For (-3,
        // 0, 98, 10) the centred left edge is 0 both times, and 0 - 3 restores the old edge.
        EXPECT_EQ(GetAnchoredRect(c.width, c.height, c.rect, c.anchor, dx, dy), c.rect);
    }
    // The 640 x 480 top-right object keeps its distance on an 800 x 600 picture.
    EXPECT_EQ(GetAnchoredRect(800, 600, CRect(600, 10, 640, 50), 2, 0, 10), CRect(760, 10, 800, 50));
}

TEST(PhoObjAnchor, AnchorOutsideTheNineLeavesEverything) {
    // The values next to either end of 0..8 and one far off. The outputs keep what the caller put
    // in, so a caller has to initialise them.
    for (int anchor : {-1, 9, 100}) {
        int dx = 7, dy = 8;
        GetAnchorOffset(640, 480, CRect(1, 2, 3, 4), anchor, dx, dy);
        EXPECT_EQ(dx, 7);
        EXPECT_EQ(dy, 8);
        EXPECT_EQ(GetAnchoredRect(640, 480, CRect(1, 2, 3, 4), anchor, 50, 50), CRect(1, 2, 3, 4));
    }
}

TEST(PhoObjAnchor, AnchoredObjectFollowsThePictureSize) {
    TestCanvas canvas;
    BitmapEx photo;
    photo.CreateAndFill(200, 100, 0xFF808080);
    canvas.LoadImage(photo);
    TestBoxObj box(CRect(0, 0, 200, 100));
    box.SetAnchored(true);
    box.SetAnchor(4);
    // Must run while the 200 x 100 photo is still loaded, as the offset is relative to the current
    // picture. On the wider photo the same offset 0 gives a left edge of (210 - 200) / 2 = 5.
    box.UpdateAnchorOffset(&canvas);
    EXPECT_EQ(box.GetAnchorShift(), CPoint(0, 0));

    BitmapEx wider;
    wider.CreateAndFill(210, 100, 0xFF808080);
    canvas.LoadImage(wider);
    box.ApplyAnchor(&canvas);
    EXPECT_EQ(box.GetRect(), CRect(5, 0, 205, 100));

    // PlaceAtAnchor moves without storing anchor or offset.
    box.PlaceAtAnchor(&canvas, 8, -10, -10);
    // The right edge is 210 - 10 and the bottom edge 100 - 10. The size is kept, so the top ends
    // up at -10: placing does not clamp to the photo.
    EXPECT_EQ(box.GetRect(), CRect(0, -10, 200, 90));
    EXPECT_EQ(box.GetAnchor(), 4);
    EXPECT_EQ(box.GetAnchorShift(), CPoint(0, 0));
}

TEST(PhoObjAnchor, NothingWithoutCanvasPhotoOrAnchor) {
    TestCanvas empty;
    TestBoxObj box(CRect(10, 10, 20, 20));
    box.SetAnchored(true);
    box.SetAnchor(8);
    box.ApplyAnchor(&empty);
    box.ApplyAnchor(nullptr);
    box.PlaceAtAnchor(&empty, 0, 0, 0);
    box.PlaceAtAnchor(nullptr, 0, 0, 0);
    box.UpdateAnchorOffset(&empty);
    EXPECT_EQ(box.GetRect(), CRect(10, 10, 20, 20));
    EXPECT_EQ(box.GetAnchorShift(), CPoint(0, 0));

    TestCanvas canvas;
    BitmapEx photo;
    photo.CreateAndFill(50, 50, 0xFF808080);
    canvas.LoadImage(photo);
    // This box has an anchor number but was not switched on with SetAnchored, so it stays put even
    // with a photo loaded.
    TestBoxObj loose(CRect(10, 10, 20, 20));
    loose.SetAnchor(8);
    loose.UpdateAnchorOffset(&canvas);
    loose.ApplyAnchor(&canvas);
    EXPECT_EQ(loose.GetRect(), CRect(10, 10, 20, 20));
}

TEST(PhoObjAnchor, NamesComeFromTheTextPool) {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    ASSERT_NE(pool, nullptr);
    pool->SetText("photoedit.menutopleft", "Top left");
    pool->SetText("photoedit.menubottomright", "Bottom right");
    // The old entry must be replaced; appending would give ten names. The index of a name is its
    // anchor number.
    std::vector<std::string> names{"stale"};
    GetAnchorNames(names);
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], "Top left");
    EXPECT_EQ(names[8], "Bottom right");
}

// Left and top edges belong to the box, right and bottom do not: (99, 19) hits, x = 100 and y = 20
// miss. Rotation is about the centre (50, 10), so at 90 degrees the box spans about x 40 to 60 and
// y -40 to 60. That makes (50, -30) a hit outside the unrotated rect and (90, 10) a miss inside
// it.
TEST(PhoObj, RotatedHitTest) {
    struct Case {
        CRect rect;
        float angle;
        int x, y;
        bool hit;
    } cases[] = {
        {CRect(0, 0, 100, 20), 0, 0, 0, true},     {CRect(0, 0, 100, 20), 0, 99, 19, true},
        {CRect(0, 0, 100, 20), 0, 100, 10, false}, {CRect(0, 0, 100, 20), 0, 50, 20, false},
        {CRect(0, 0, 100, 20), 90, 50, 40, true},  {CRect(0, 0, 100, 20), 90, 90, 10, false},
        {CRect(0, 0, 100, 20), 90, 50, -30, true}, {CRect(0, 0, 100, 20), 45, 50, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " (" << c.x << ", " << c.y << ")");
        TestBoxObj box(c.rect);
        box.SetAngle(c.angle);
        EXPECT_EQ(box.HitTest(c.x, c.y), c.hit);
    }
}

TEST(PhoObj, RectSavedStateCloneAndOwnRecord) {
    TestBoxObj box(CRect(0, 0, 100, 50));
    // The result tells whether the rect changed, so setting the same one again gives false.
    EXPECT_FALSE(box.SetRect(CRect(0, 0, 100, 50)));
    box.SaveRect();
    box.SaveState();
    EXPECT_TRUE(box.SetRect(CRect(1, 2, 101, 52)));
    EXPECT_EQ(box.GetSavedRect(), CRect(0, 0, 100, 50));
    EXPECT_EQ(box.GetSavedState(), "0 0 100 50 0.000000 1 0 0");
    box.SetData(box.GetSavedState());
    EXPECT_EQ(box.GetRect(), CRect(0, 0, 100, 50));

    // A record equal to the object's current one is not applied again, which the unchanged counter
    // shows.
    const int applied = box.m_setDataCount;
    box.SetData(box.GetData());
    EXPECT_EQ(box.m_setDataCount, applied);

    std::unique_ptr<CPhoObj> clone(box.Clone());
    // A clone is shifted by 16 pixels both ways, so it does not hide the object it came from.
    EXPECT_EQ(clone->GetRect(), CRect(16, 16, 116, 66));
    EXPECT_EQ(clone->GetNaturalSize(), box.GetNaturalSize());

    box.SetRect(CRect(0, 0, 30, 40));
    box.UpdateNaturalSize();
    EXPECT_EQ(box.GetNaturalSize(), CSize(30, 40));
}

TEST(PhoObj, VisibleBoundsCoverWhatIsPainted) {
    struct Case {
        CRect rect;
        int margin;
        float angle;
        CRect bounds;
    } cases[] = {
        {CRect(10, 20, 50, 40), 0, 0, CRect(10, 20, 50, 40)},
        {CRect(10, 20, 50, 40), 5, 0, CRect(5, 15, 55, 45)},
        // A quarter turn about the centre (30, 30): 20 wide, 40 high.
        {CRect(10, 20, 50, 40), 0, 90, CRect(20, 10, 40, 50)},
        {CRect(-20, -10, 0, 10), 0, 0, CRect(-20, -10, 0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.margin << " " << c.angle);
        TestBoxObj box(c.rect, c.margin);
        box.SetAngle(c.angle);
        const CRect bounds = box.GetVisibleBounds();
        // One pixel of play, since turned edges need not fall on whole pixels.
        EXPECT_NEAR(bounds.left, c.bounds.left, 1);
        EXPECT_NEAR(bounds.top, c.bounds.top, 1);
        EXPECT_NEAR(bounds.right, c.bounds.right, 1);
        EXPECT_NEAR(bounds.bottom, c.bounds.bottom, 1);
    }
    // The bounds follow what is painted: a fully transparent box gives an empty rect at the
    // origin, not its own 10 x 10.
    TestBoxObj clear(CRect(0, 0, 10, 10), 0, 0x00000000);
    EXPECT_EQ(clear.GetVisibleBounds(), CRect(0, 0, 0, 0));
}
