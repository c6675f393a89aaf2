/*
 * Drives a photo canvas through its object editing: resizing, moving, nudging, stacking, hit
 * tests, cursors, selection, rotation and the history steps these leave. DragCanvas sits between
 * the tests and TestCanvas. Some tests write press and mouse state straight into it and call one
 * calculation; others send real button and mouse messages and check the resulting rectangles,
 * operation code and history count. With its origin at (0, 0) and its default zoom of 1, view and
 * photo coordinates are the same, so expected values can be read straight from the inputs.
 * Selection changes must be followed by a bounds update before anything uses the selection
 * rectangle.
 */
#include "canvas_fixture.h"
#include "lumidrafts/common/clean_up.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A canvas whose press, mouse and handle state a test sets as the input handlers would.
class DragCanvas : public TestCanvas {
public:
    // The origin is set after the zoom and pinned to (0, 0), so a view point maps to a photo point
    // by dividing by the zoom alone. The 800 x 600 client is smaller than the default photo, which
    // is why the view's middle, (400, 300), differs from the photo's, (500, 400).
    DragCanvas(int photoWidth = 1000, int photoHeight = 800, float zoom = 1.0f) : TestCanvas(800, 600) {
        BitmapEx photo;
        photo.CreateAndFill(photoWidth, photoHeight, 0xFF808080);
        LoadImage(photo);
        SetZoomDirect(zoom);
        SetOrigin(CPoint(0, 0));
        // Drag writes the press fields without a button message, so the origin at the press has to
        // be made equal to the current one here. A difference between them would stand for a pan
        // since the press.
        m_pressFramedOrigin = m_framedOrigin;
    }
    // A press at view (x, y) on the handle with the saved selection rectangle, then the mouse at (x2, y2).
    void Drag(int handle, const CRect& saved, CPoint press, CPoint now, UINT flags = 0) {
        // This only stores state and moves nothing. The test calls ResizeRectByHandle,
        // ResizeObjectRect or MoveSelection afterwards to get the result. Points are in view
        // pixels, while the saved rectangle is in photo pixels.
        m_handle = handle;
        m_savedSelectionRect = saved;
        m_pressPoint = press;
        m_mousePoint = now;
        m_mouseFlags = flags;
    }
    void SetMode(int mode) { m_mode = mode; }
    void SetSelectionRect(const CRect& rect) { m_selectionRect = rect; }
    void SetSpaceHeld(bool held) { m_spaceHeld = held; }
    void SetBatch() { SetBatchMode(); }
    int CursorId() const { return m_cursorId; }
    void DoubleClick(CPoint point) { OnLButtonDblClk(0, point); }
    int Tracking() const { return m_tracking; }
    // The box is handed to the canvas and the tests do not delete it. The returned pointer is for
    // checks while the canvas lives.
    TestBoxObj* AddBox(const CRect& rect) {
        auto* box = new TestBoxObj(rect);
        AddTestObject(box);
        return box;
    }
    // SelectObject with false replaces the selection instead of toggling the object. The bounds
    // are refreshed here so that the handle tests and nudges that follow start from this object's
    // rectangle.
    void SelectOnly(CPhoObj* object) {
        SelectObject(object, false);
        UpdateSelectionBounds();
    }
};

// The rectangle comes in by value, so the caller's start rectangle stays as it was and can serve
// for several expectations.
CRect Moved(CRect rect, CPoint by) {
    rect.OffsetRect(by.x, by.y);
    return rect;
}

// A box that reports whatever type it is given and can refuse to turn. It lets the menu, rotation
// and double-click tests ask about each kind of object without building real ones.
class TypedBox : public TestBoxObj {
public:
    TypedBox(const CRect& rect, int type, bool rotates = true) : TestBoxObj(rect), m_type(type), m_rotates(rotates) {}
    int GetType() const override { return m_type; }
    bool CanRotate() const override { return m_rotates; }

private:
    int m_type;
    bool m_rotates;
};

// The selection frame loads its button images once and frees them with the program's clean-ups.
class CleanUpAtExit : public testing::Environment {
public:
    // Runs once after the last test has finished, when no canvas of a test is left that could
    // still draw with the shared images.
    void TearDown() override { CCleanUp::DeleteAll(); }
};
// The constant exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest owns the environment and deletes it, so nothing here may.
const testing::Environment* const kCleanUpAtExit = testing::AddGlobalTestEnvironment(new CleanUpAtExit);

}  // namespace

// Handles 0 to 3 are the corners, clockwise from the top left, and 4 to 7 are the top, right,
// bottom and left edges. A corner moves two sides and keeps the opposite corner as its anchor. An
// edge moves one side and ignores the ratio. The result is at least one pixel wide and high, so a
// drag past the anchor does not flip the rectangle.
TEST(CanvasObjects, ResizeByHandleTable) {
    const CRect saved(100, 100, 300, 200);  // 200 x 100
    struct Case {
        const char* what;
        int handle;
        int dx, dy;  // view pixels at zoom 1
        // The ratio counts when free is false, both numbers are above zero and a corner is
        // dragged. Any pair in proportion will do: 400 and 200 mean the same as 2 and 1.
        int ratioX, ratioY;
        // Clamping limits the result to the 1000 x 800 photo. With a ratio the other side is
        // worked out again afterwards: the right side stops at 1000, the width is 900, and the
        // height becomes 450, which puts the bottom at 550.
        bool free, clamp;
        CRect expect;
    } cases[] = {
        {"top-left free", 0, -10, -20, 0, 0, true, false, CRect(90, 80, 300, 200)},
        {"top-right free", 1, 15, 5, 0, 0, true, false, CRect(100, 105, 315, 200)},
        {"bottom-right free", 2, 7, 9, 0, 0, true, false, CRect(100, 100, 307, 209)},
        {"bottom-left free", 3, -4, 6, 0, 0, true, false, CRect(96, 100, 300, 206)},
        {"top edge moves only the top", 4, 50, -30, 2, 1, false, false, CRect(100, 70, 300, 200)},
        {"right edge keeps the ratio free", 5, 40, 40, 2, 1, false, false, CRect(100, 100, 340, 200)},
        {"bottom edge", 6, 0, 25, 2, 1, false, false, CRect(100, 100, 300, 225)},
        {"left edge", 7, 30, 0, 2, 1, false, false, CRect(130, 100, 300, 200)},
        {"top-left past the far corner leaves one pixel at the anchor", 0, 400, 300, 0, 0, true, false,
         CRect(299, 199, 300, 200)},
        {"bottom-right past the near corner", 2, -400, -300, 0, 0, true, false, CRect(100, 100, 101, 101)},
        // 400 x 200 natural size dragged to a 300 x 300 box: the width follows the height.
        {"ratio: width follows height", 2, 100, 200, 400, 200, false, false, CRect(100, 100, 700, 400)},
        // 400 x 150 box at 2:1: the implied width 300 is smaller, so the height follows the width.
        {"ratio: height follows width", 2, 200, 50, 2, 1, false, false, CRect(100, 100, 500, 300)},
        // Anchor bottom-right: the top and left move.
        {"ratio at the top-left corner", 0, -100, 0, 2, 1, false, false, CRect(0, 50, 300, 200)},
        {"ratio at the bottom-left corner", 3, 0, 100, 2, 1, false, false, CRect(-100, 100, 300, 300)},
        {"a zero side counts as free", 2, 50, 0, 0, 1, false, false, CRect(100, 100, 350, 200)},
        {"clamped to the photo", 2, 900, 900, 0, 0, true, true, CRect(100, 100, 1000, 800)},
        // The width reaches past the photo; held to 2 : 1 the height follows it, inside the photo.
        {"clamped ratio keeps the anchor", 2, 900, 100, 2, 1, false, true, CRect(100, 100, 1000, 550)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragCanvas canvas;
        // The press at (500, 500) is nowhere near the handle, because the handle number is given
        // and only the distance from press to mouse matters.
        canvas.Drag(c.handle, saved, CPoint(500, 500), CPoint(500 + c.dx, 500 + c.dy));
        EXPECT_EQ(canvas.ResizeRectByHandle(c.ratioX, c.ratioY, c.free, 0.0f, c.clamp), c.expect);
    }
}

TEST(CanvasObjects, ResizeFollowsZoomAndRotation) {
    {
        // At zoom 2 a 40-pixel view drag is 20 photo pixels.
        DragCanvas canvas(1000, 800, 2.0f);
        // The saved rectangle is in photo pixels and must not be scaled. Only the mouse distance
        // is divided by the zoom, taking the right side from 50 to 70.
        canvas.Drag(5, CRect(10, 10, 50, 50), CPoint(100, 60), CPoint(140, 60));
        EXPECT_EQ(canvas.ResizeRectByHandle(0, 0, true, 0.0f, false), CRect(10, 10, 70, 50));
    }
    {
        // Turned by 90 degrees the object's right edge faces down on the screen: a drag down widens it.
        DragCanvas canvas;
        // The box is 100 x 50 around (150, 125). A quarter turn about that centre carries the
        // middle of its right edge from (200, 125) to (150, 175), which is the press point below.
        auto* box = canvas.AddBox(CRect(100, 100, 200, 150));
        box->SetAngle(90.0f);
        canvas.SelectOnly(box);
        canvas.Drag(5, box->GetRect(), CPoint(150, 175), CPoint(150, 205));
        // The drag of 30 down the screen is turned back into the object's own axes, where it is 30
        // to the right. The answer is the unturned rectangle, so the right side goes from 200 to
        // 230 and the height stays 50.
        EXPECT_EQ(canvas.ResizeObjectRect(0, 0, true), CRect(100, 100, 230, 150));
    }
}

// Shift compares the distances without their signs: for (5, -12) the 12 wins and x drops to 0.
// When both are equal, as with (7, 7), neither axis is dropped.
TEST(CanvasObjects, MoveDragWithShiftKeepsTheLongerAxis) {
    struct Case {
        int dx, dy;
        UINT flags;
        CPoint moved;
    } cases[] = {
        {5, -12, MK_SHIFT, CPoint(0, -12)},
        {7, 7, MK_SHIFT, CPoint(7, 7)},
        {-20, 3, MK_SHIFT, CPoint(-20, 0)},
        {5, -12, 0, CPoint(5, -12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " flags " << c.flags);
        DragCanvas canvas;
        auto* a = canvas.AddBox(CRect(100, 100, 150, 150));
        auto* b = canvas.AddBox(CRect(300, 300, 320, 340));
        canvas.Select(a);
        canvas.Select(b);
        // Select leaves the bounds to the caller. The refreshed rectangle has to span both boxes,
        // as Drag takes it as the saved selection below.
        canvas.UpdateSelectionBounds();
        // Saving comes after both boxes are selected and before the move, so that both have a
        // start position and shift by the same offset.
        canvas.SaveSelectedRects();
        canvas.Drag(8, canvas.GetSelectionRect(), CPoint(400, 400), CPoint(400 + c.dx, 400 + c.dy), c.flags);
        // The union of the two boxes. MoveSelection returns this frame moved, while each box is
        // checked separately to have kept its place within it.
        CRect expect(100, 100, 320, 340);
        expect = Moved(expect, c.moved);
        EXPECT_EQ(canvas.MoveSelection(), expect);
        EXPECT_EQ(a->GetRect(), Moved(CRect(100, 100, 150, 150), c.moved));
        EXPECT_EQ(b->GetRect(), Moved(CRect(300, 300, 320, 340), c.moved));
    }
}

// A move is accepted while the moved rectangle still overlaps the limit by some area. It may stick
// out, but sharing just an edge counts as outside and the whole move is refused, not shortened.
TEST(CanvasObjects, MovesOutOfTheLimitAreRefused) {
    DragCanvas canvas;
    auto* box = canvas.AddBox(CRect(100, 100, 150, 150));
    canvas.SelectOnly(box);
    canvas.SaveSelectedRects();
    canvas.SetMoveLimitRect(CRect(0, 0, 200, 200));
    canvas.Drag(8, box->GetRect(), CPoint(120, 120), CPoint(170, 120));  // still overlapping
    // Moved by 50 the box covers 150 to 200 in x, which lies within the limit ending at 200.
    EXPECT_EQ(canvas.MoveSelection(), CRect(150, 100, 200, 150));
    canvas.Drag(8, CRect(100, 100, 150, 150), CPoint(120, 120), CPoint(220, 120));  // only touching: refused
    // Moved by 100 the left side would be 200, exactly on the limit's edge. The refused call
    // returns the saved rectangle, not the box's present place, so the return value and the box
    // differ here.
    EXPECT_EQ(canvas.MoveSelection(), CRect(100, 100, 150, 150));
    EXPECT_EQ(box->GetRect(), CRect(150, 100, 200, 150));  // as the last accepted move left it

    // A nudge starts from the selection rectangle, so that is first set to where the box really
    // stands.
    canvas.SetSelectionRect(box->GetRect());
    canvas.SetMoveLimitRect(CRect(0, 0, 151, 200));
    // One pixel to the right would put the left side at 151, on the limit's edge, so the frame
    // comes back unchanged. To the left it goes to 149 and still overlaps.
    EXPECT_EQ(canvas.NudgeSelection(VK_RIGHT), CRect(150, 100, 200, 150));  // would only touch
    EXPECT_EQ(canvas.NudgeSelection(VK_LEFT), CRect(149, 100, 199, 150));
}

// The step is one view pixel expressed in photo pixels: 1 / 0.25 gives 4 and 1 / 0.5 gives 2. At
// zoom 3 the quotient is below one, and the step is held at 1 so that a key press still moves the
// object.
TEST(CanvasObjects, KeyMovesStepOneViewPixel) {
    struct Case {
        float zoom;
        int step;
    } cases[] = {{0.25f, 4}, {0.5f, 2}, {1.0f, 1}, {3.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        DragCanvas canvas(1000, 800, c.zoom);
        auto* box = canvas.AddBox(CRect(100, 100, 150, 150));
        canvas.SelectOnly(box);
        const CRect start = canvas.GetSelectionRect();
        EXPECT_EQ(canvas.NudgeSelection(VK_UP), Moved(start, CPoint(0, -c.step)));
        EXPECT_EQ(box->GetRect(), Moved(start, CPoint(0, -c.step)));
        // NudgeSelection moves the object but works from the selection bounds. Without this
        // refresh the next nudge would not build on the last one.
        canvas.UpdateSelectionBounds();
        EXPECT_EQ(canvas.NudgeSelection(VK_RIGHT), Moved(start, CPoint(c.step, -c.step)));
        canvas.UpdateSelectionBounds();
        // A key that is no arrow returns the current frame, so a caller can use the result without
        // checking the key first.
        EXPECT_EQ(canvas.NudgeSelection(VK_RETURN), Moved(start, CPoint(c.step, -c.step)));  // not an arrow
    }
}

// The object list runs from the bottom to the top. Both commands jump past the overlapping objects
// in one go instead of swapping neighbours, and objects that do not overlap the selected one do
// not count.
TEST(CanvasObjects, SendBackwardAndBringForwardPastOverlaps) {
    // Objects 0-5; the one at 5 overlaps those at 1 and 3 only.
    auto make = [](DragCanvas& canvas, std::vector<CPhoObj*>& list) {
        const CRect rects[] = {CRect(0, 0, 10, 10),       CRect(100, 100, 160, 160), CRect(400, 400, 410, 410),
                               CRect(140, 140, 200, 200), CRect(600, 0, 610, 10),    CRect(150, 150, 180, 180)};
        // The list keeps the creation order, so list[5] still names the same object after the
        // canvas has reordered its own list.
        for (const CRect& r : rects) list.push_back(canvas.AddBox(r));
    };
    {
        DragCanvas canvas;
        std::vector<CPhoObj*> list;
        make(canvas, list);
        canvas.SelectOnly(list[5]);
        canvas.SendSelectedToBack();
        // The object goes below object 1, the lowest one it overlaps, and not merely below object
        // 3, the nearest. Object 0 stays beneath it, as the two do not meet.
        EXPECT_EQ(canvas.GetObjects(), (std::vector<CPhoObj*>{list[0], list[5], list[1], list[2], list[3], list[4]}));
        // Nothing below it overlaps now but object 0, which does not: no change.
        canvas.SendSelectedToBack();
        EXPECT_EQ(canvas.GetObjects()[1], list[5]);
        // Brought forward it ends just above the topmost object overlapping it (object 3).
        canvas.BringSelectedToFront();
        EXPECT_EQ(canvas.GetObjects(), (std::vector<CPhoObj*>{list[0], list[1], list[2], list[3], list[5], list[4]}));
        canvas.BringSelectedToFront();
        // Object 4 is still above it but does not overlap it, so a second call finds nothing to
        // pass.
        EXPECT_EQ(canvas.GetObjects()[4], list[5]);
    }
    {
        // Edges that only touch are no overlap.
        DragCanvas canvas;
        // The boxes share the line x = 50 and no area.
        auto* low = canvas.AddBox(CRect(0, 0, 50, 50));
        auto* high = canvas.AddBox(CRect(50, 0, 100, 50));
        canvas.SelectOnly(high);
        canvas.SendSelectedToBack();
        EXPECT_EQ(canvas.GetObjects(), (std::vector<CPhoObj*>{low, high}));
        // A turned object overlaps through its turned bounds.
        low->SetAngle(45.0f);
        // Turned by 45 degrees about (25, 25), the 50-pixel square reaches about 35 pixels from
        // its centre, to x = 60. That is past the other box's left side at 50, so the same command
        // now swaps the two.
        canvas.SendSelectedToBack();
        EXPECT_EQ(canvas.GetObjects(), (std::vector<CPhoObj*>{high, low}));
    }
}

// The answer is 0 to 7 for a frame handle, 8 for the inside and -1 for nothing. Which rectangle is
// tested depends on the mode: the selected object's frame in object mode, the selection rectangle
// in crop mode.
TEST(CanvasObjects, HandleHitTest) {
    DragCanvas canvas;
    auto* a = canvas.AddBox(CRect(100, 100, 300, 200));
    auto* b = canvas.AddBox(CRect(500, 300, 600, 400));
    canvas.SetMode(kModeObject);
    // The point lies on the first box, so -1 shows that an unselected object does not count.
    EXPECT_EQ(canvas.HitTestHandle(150, 150), -1);  // nothing selected

    canvas.SelectOnly(a);
    struct Case {
        int x, y, handle;
    } cases[] = {{100, 100, 0}, {300, 100, 1}, {300, 200, 2}, {100, 200, 3}, {200, 100, 4},
                 {300, 150, 5}, {200, 200, 6}, {100, 150, 7}, {200, 150, 8}, {700, 500, -1}};
    for (const Case& c : cases) EXPECT_EQ(canvas.HitTestHandle(c.x, c.y), c.handle) << c.x << ", " << c.y;

    // Two selected objects: only "over a selected object" or nothing, never a frame handle.
    canvas.Select(b);
    canvas.UpdateSelectionBounds();
    EXPECT_EQ(canvas.HitTestHandle(100, 100), 8);
    EXPECT_EQ(canvas.HitTestHandle(550, 350), 8);
    EXPECT_EQ(canvas.HitTestHandle(299, 199), 8);
    // This point lies inside the frame around both boxes but on neither of them, so the test goes
    // by the objects and not by their common frame.
    EXPECT_EQ(canvas.HitTestHandle(400, 250), -1);

    // The crop mode tests the crop rectangle's handles, and nothing without one.
    canvas.ClearSelection();
    canvas.SetMode(kModeCrop);
    EXPECT_EQ(canvas.HitTestHandle(100, 100), -1);
    canvas.SetSelectionRect(CRect(100, 100, 300, 200));
    EXPECT_EQ(canvas.HitTestHandle(300, 200), 2);
    EXPECT_EQ(canvas.HitTestHandle(200, 150), 8);
}

// The cases share one canvas and set mode, selection and space key afresh, so no case depends on
// the one before it. The space key and panning come before the tool's own cursor.
TEST(CanvasObjects, CursorFollowsStateAndHandle) {
    DragCanvas canvas;
    auto* box = canvas.AddBox(CRect(100, 100, 300, 200));
    struct Case {
        const char* what;
        int mode;
        bool selected, space;
        UINT flags;
        int x, y;
        int cursor;
    } cases[] = {
        {"mode 0 with a photo pans", kModeNone, false, false, 0, 10, 10, 2220},
        {"space pans in any mode", kModeLine, false, true, 0, 10, 10, 2220},
        {"corner handle", kModeObject, true, false, 0, 300, 200, 2225},
        {"top-right handle", kModeObject, true, false, 0, 300, 100, 2226},
        {"edge handle", kModeObject, true, false, 0, 200, 100, 2227},
        {"inside moves", kModeObject, true, false, 0, 200, 150, 2224},
        {"Shift ignores the handles", kModeObject, true, false, MK_SHIFT, 300, 200, 2223},
        {"nothing under the mouse", kModeObject, false, false, 0, 600, 500, 2223},
        {"drawing cross", kModeShape, false, false, 0, 10, 10, 2229},
        {"Ctrl picks a colour while drawing", kModeFreehand, false, false, MK_CONTROL, 10, 10, 2235},
        {"colour picker", kModeColourPicker, false, false, 0, 10, 10, 2235},
        {"other tools", kModeRedEye, false, false, 0, 10, 10, 2229},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvas.SetMode(c.mode);
        // Clearing comes first for every case, as only the cases marked selected choose the box
        // again.
        canvas.ClearSelection();
        if (c.selected) canvas.SelectOnly(box);
        canvas.SetSpaceHeld(c.space);
        canvas.UpdateCursor(c.flags, c.x, c.y);
        EXPECT_EQ(canvas.CursorId(), c.cursor);
    }
    // A canvas without a photo has nothing to pan. UpdateCursor must still cope with it, since the
    // mouse can cross an empty canvas.
    TestCanvas empty;
    empty.UpdateCursor(0, 10, 10);
    EXPECT_FALSE(empty.PanApplies());
}

// Inside includes shared edges, while overlapping needs common area. These static queries take the
// object by pointer, so a box on the stack that no canvas lists is enough.
TEST(CanvasObjects, ObjectTestsUseTheTurnedBounds) {
    TestBoxObj box(CRect(100, 100, 200, 200));
    EXPECT_TRUE(CPhotoEditCtrl::IsObjectInsideRect(&box, CRect(100, 100, 200, 200)));  // edges touch
    EXPECT_FALSE(CPhotoEditCtrl::IsObjectOverlappingRect(&box, CRect(200, 100, 300, 200)));
    EXPECT_TRUE(CPhotoEditCtrl::IsObjectHitAt(&box, 150, 150));
    EXPECT_TRUE(CPhotoEditCtrl::IsObjectOfType(&box, CPhoObj::kBox));
    box.SetAngle(45.0f);  // the turned square reaches about 21 pixels past each side
    EXPECT_FALSE(CPhotoEditCtrl::IsObjectInsideRect(&box, CRect(100, 100, 200, 200)));
    // Half the diagonal of the 100-pixel square is about 70.7, so the turned bounds run from about
    // 79 to 221 on both axes and fit between 70 and 230.
    EXPECT_TRUE(CPhotoEditCtrl::IsObjectInsideRect(&box, CRect(70, 70, 230, 230)));
    EXPECT_TRUE(CPhotoEditCtrl::IsObjectOverlappingRect(&box, CRect(200, 140, 300, 160)));
    // The point is inside the turned bounds but outside the turned shape: it is 48 away from the
    // centre on both axes, 96 together, and the diamond ends where the sum reaches about 70.7. The
    // hit test follows the shape, not its bounds.
    EXPECT_FALSE(CPhotoEditCtrl::IsObjectHitAt(&box, 102, 102));  // a corner of the unturned square
}

// The yes-or-no queries refuse without a photo even when an object is selected. The type query
// does not look at the photo, so callers cannot take a type above zero to mean that one is loaded.
TEST(CanvasObjects, MenuQueries) {
    TestCanvas noPhoto;
    auto* lone = new TypedBox(CRect(0, 0, 10, 10), CPhoObj::kText);
    noPhoto.AddTestObject(lone);
    noPhoto.Select(lone);
    EXPECT_FALSE(noPhoto.HasObjects());
    EXPECT_FALSE(noPhoto.HasSelection());
    EXPECT_FALSE(noPhoto.CanEditProperties());
    EXPECT_EQ(noPhoto.GetSelectedObjectType(), CPhoObj::kText);  // no photo condition

    DragCanvas canvas;
    auto* only = canvas.AddBox(CRect(0, 0, 10, 10));
    canvas.SelectOnly(only);
    EXPECT_TRUE(canvas.HasSingleSelection());
    // Moving in the stack needs a second object to pass, so both answers stay false until another
    // one is added.
    EXPECT_FALSE(canvas.CanBringForward());  // a single object, even selected
    EXPECT_FALSE(canvas.CanSendBackward());
    auto* top = canvas.AddBox(CRect(5, 5, 20, 20));
    EXPECT_TRUE(canvas.CanBringForward());
    EXPECT_FALSE(canvas.CanSendBackward());
    canvas.SelectOnly(top);
    EXPECT_FALSE(canvas.CanBringForward());
    EXPECT_TRUE(canvas.CanSendBackward());
    // With two objects selected, the queries about a single object answer false or 0, and the
    // stacking commands are off as well.
    canvas.Select(only);
    EXPECT_FALSE(canvas.HasSingleSelection());
    EXPECT_FALSE(canvas.CanSendBackward());
    // Filled with odd values beforehand, to show that a refused call leaves the caller's rectangle
    // untouched.
    CRect rect(1, 2, 3, 4);
    EXPECT_FALSE(canvas.GetSelectedObjectRect(&rect));
    EXPECT_EQ(rect, CRect(1, 2, 3, 4));
    EXPECT_EQ(canvas.GetSelectedObjectType(), 0);
    // Index 0 goes by the order of selection: the upper box was selected first and the lower one
    // added to it.
    EXPECT_EQ(canvas.GetSelectedObjectData(0), top->GetData());  // the first selected

    struct Case {
        int type;
        bool properties;
    } kinds[] = {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}, {7, false}, {8, true}};
    // The objects pile up on one canvas from row to row, so the order of the rows matters for
    // HasRichTextObject, which is expected to turn true at type 3 and stay so. The other queries
    // concern the object just selected.
    for (const Case& c : kinds) {
        auto* object = new TypedBox(CRect(0, 0, 10, 10), c.type, c.type != 6);
        canvas.AddTestObject(object);
        canvas.SelectOnly(object);
        EXPECT_EQ(canvas.CanEditProperties(), c.properties) << "type " << c.type;
        EXPECT_EQ(canvas.CanRotateSelection(), c.type != 6) << "type " << c.type;
        EXPECT_EQ(canvas.HasRichTextObject(), c.type >= 3) << "type " << c.type;
        EXPECT_TRUE(canvas.GetSelectedObjectRect(&rect));
        EXPECT_EQ(rect, CRect(0, 0, 10, 10));
    }
    EXPECT_FALSE(canvas.CanMirrorSelection());
    EXPECT_FALSE(canvas.CanAnchorSelected());  // the editor canvas
    EXPECT_FALSE(canvas.CanDeactivateSelection());
}

// SelectObject with true toggles and with false replaces, and unlike Select it refreshes the
// bounds by itself. An object outside the canvas's list cannot be selected, but the attempt still
// clears what was selected before.
TEST(CanvasObjects, SelectionServices) {
    DragCanvas canvas;
    auto* a = canvas.AddBox(CRect(0, 0, 10, 10));
    auto* b = canvas.AddBox(CRect(20, 20, 30, 40));
    canvas.SelectObject(a, false);
    canvas.SelectObject(b, true);
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(0, 0, 30, 40));
    canvas.SelectObject(a, true);  // toggled off
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{b});
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(20, 20, 30, 40));

    // It lives on the stack, so the canvas must neither list nor delete it.
    TestBoxObj stranger(CRect(0, 0, 5, 5));
    canvas.SelectObject(&stranger, false);  // not in the list: nothing selected
    EXPECT_TRUE(canvas.GetSelection().empty());
    EXPECT_TRUE(canvas.GetSelectionRect().IsRectEmpty());

    canvas.SelectObject(a, false);
    // The pointer to the removed box is not used after this call, as the canvas may no longer keep
    // the object.
    canvas.RemoveSelectedObjects();
    EXPECT_EQ(canvas.GetObjects(), std::vector<CPhoObj*>{b});
    EXPECT_TRUE(canvas.GetSelection().empty());

    // The client is 800 x 600 at zoom 1 from (0, 0): the middle is photo (400, 300).
    canvas.CentreObjectInView(b);
    // The 10 x 20 box keeps its size: 400 - 5 gives the left side and 300 - 10 the top.
    EXPECT_EQ(b->GetRect(), CRect(395, 290, 405, 310));

    auto* added = new TestBoxObj(CRect(1, 2, 3, 4));
    // Adding also selects the new object in place of the old selection and sets the bounds to it.
    canvas.AddObject(added);
    EXPECT_EQ(canvas.GetSelection(), std::vector<CPhoObj*>{added});
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(1, 2, 3, 4));
    canvas.ClearSelectionAndPending();
    EXPECT_TRUE(canvas.GetSelection().empty());
}

// Sends real button and mouse messages. The press picks the handle and the kind of tracking, the
// move changes the object, and the release records one history step for the whole drag, however
// many moves it had.
TEST(CanvasObjects, HandleDragResizesAndRecordsOneStep) {
    DragCanvas canvas;
    auto* box = new TestBoxObj(CRect(100, 100, 300, 200));  // natural size 200 x 100
    canvas.RecordObjectAdd(box);                            // recorded, so that an undo keeps it listed
    canvas.SetMode(kModeObject);
    canvas.SelectOnly(box);
    // Counted after the object's own step, so that the difference below is the drag alone.
    const int entries = canvas.GetHistory().GetCount();

    canvas.OnLButtonDown(0, CPoint(300, 200));  // the bottom-right handle
    // Tracking is 3 while a handle is dragged, 2 while the object is moved and 0 after the
    // release.
    EXPECT_EQ(canvas.Tracking(), 3);
    canvas.OnMouseMove(MK_LBUTTON, CPoint(400, 210));
    canvas.OnLButtonUp(0, CPoint(400, 210));
    // The corner keeps the natural 2 : 1 (the height 110 implies 220, smaller than 300).
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 400, 250));
    EXPECT_EQ(canvas.GetState().opCode, 90);
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries + 1);
    canvas.Undo();
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 300, 200));

    // A press inside moves it; a press on nothing clears the selection.
    canvas.OnLButtonDown(0, CPoint(200, 150));
    EXPECT_EQ(canvas.Tracking(), 2);
    canvas.OnMouseMove(MK_LBUTTON, CPoint(210, 130));
    canvas.OnLButtonUp(0, CPoint(210, 130));
    EXPECT_EQ(box->GetRect(), CRect(110, 80, 310, 180));
    EXPECT_EQ(canvas.GetState().opCode, 89);
    canvas.OnLButtonDown(0, CPoint(600, 100));  // clear of the navigator in the bottom-right corner
    canvas.OnLButtonUp(0, CPoint(600, 100));
    EXPECT_TRUE(canvas.GetSelection().empty());
}

// A pan adds the mouse distance to the origin held at the press: -100 - 50 and -100 - 40. The
// photo cannot be pulled further than 20 pixels into the view at its top left.
TEST(CanvasObjects, PanDragAndWheelZoom) {
    DragCanvas canvas(2000, 1600, 1.0f);
    canvas.SetMode(kModeNone);
    canvas.SetOrigin(CPoint(-100, -100));
    canvas.OnLButtonDown(0, CPoint(400, 300));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(350, 260));
    EXPECT_EQ(canvas.GetOrigin(), CPoint(-150, -140));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(900, 900));  // held by the margin of 20
    EXPECT_EQ(canvas.GetOrigin(), CPoint(20, 20));
    canvas.OnLButtonUp(0, CPoint(900, 900));
    EXPECT_EQ(canvas.Tracking(), 0);

    const float before = canvas.GetZoom();
    EXPECT_TRUE(canvas.ZoomByWheel(-120));
    EXPECT_LT(canvas.GetZoom(), before);
    EXPECT_TRUE(canvas.ZoomByWheel(120));
    // Compared exactly on purpose: one notch out and one notch in must lead back to the same zoom
    // without drift.
    EXPECT_EQ(canvas.GetZoom(), before);
    EXPECT_FALSE(canvas.ZoomByWheel(0));
    TestCanvas empty;
    EXPECT_FALSE(empty.ZoomByWheel(120));
}

// Snapping goes to the nearest quarter turn, with 45 rounding up to 90 and -50 going to -90,
// stored as 270. The picture is then scaled to cover the whole photo at its own proportions and
// centred in the view.
TEST(CanvasObjects, SnappedRotationCoversThePhotoAndUndoes) {
    struct Case {
        float angle;
        float snapped;
        CSize size;
    } cases[] = {
        {44.0f, 0.0f, CSize(1600, 800)},    // 2 : 1 onto 1000 x 800: the height decides (400 %)
        {45.0f, 90.0f, CSize(2000, 1000)},  // across, the box is 800 x 1000 (500 %)
        {-50.0f, 270.0f, CSize(2000, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // At 0 degrees the factors are 1000 / 400 = 2.5 and 800 / 200 = 4, and the larger one
        // covers both sides. Lying across, the width of 400 meets the photo's 800 and the height
        // of 200 its 1000, so the factor is 5.
        DragCanvas canvas;
        auto* picture = new TypedBox(CRect(10, 20, 410, 220), CPhoObj::kPicture);  // natural 400 x 200
        canvas.RecordObjectAdd(picture);
        canvas.SelectOnly(picture);
        canvas.RotateSelectedObject(c.angle, true);
        EXPECT_EQ(picture->GetAngle(), c.snapped);
        // The rectangle is stored unturned, so at 90 and 270 degrees it is still wider than high.
        EXPECT_EQ(picture->GetRect().Size(), c.size);
        // Centred on the view's middle, photo (400, 300).
        EXPECT_EQ(picture->GetRect().CenterPoint(), CPoint(400, 300));
        EXPECT_EQ(canvas.GetState().opCode, 91);
        // One undo brings back place, size and angle together.
        canvas.Undo();
        EXPECT_EQ(picture->GetRect(), CRect(10, 20, 410, 220));
        EXPECT_EQ(picture->GetAngle(), 0.0f);
    }
    // Without snapping only the angle changes; an object that cannot turn records nothing.
    DragCanvas canvas;
    auto* box = new TypedBox(CRect(10, 20, 410, 220), CPhoObj::kBox);
    auto* fixed = new TypedBox(CRect(0, 0, 5, 5), CPhoObj::kFreehand, false);
    canvas.RecordObjectAdd(box);
    canvas.RecordObjectAdd(fixed);
    canvas.SelectOnly(box);
    canvas.RotateSelectedObject(30.0f, false);
    EXPECT_EQ(box->GetAngle(), 30.0f);
    EXPECT_EQ(box->GetRect(), CRect(10, 20, 410, 220));
    // Taken after the first box has turned, so it can only be changed by the object that refuses
    // to.
    const int entries = canvas.GetHistory().GetCount();
    canvas.SelectOnly(fixed);
    canvas.RotateSelectedObject(30.0f, false);
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries);
    EXPECT_EQ(fixed->GetAngle(), 0.0f);
}

// A double click acts through the listener alone. In object mode it asks for the properties of a
// selected object that has any, and in crop mode for the crop once a rectangle exists.
TEST(CanvasObjects, DoubleClickAsksForPropertiesOrTheCrop) {
    struct Events : CActionListener {
        std::vector<std::string> told;
        void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
            told.push_back(event + "(" + argument + ")");
        }
    } events;
    DragCanvas canvas;
    canvas.DoubleClick(CPoint(5, 5));  // no listener: nothing to tell, nothing breaks
    // The canvas keeps a plain pointer. The listener is declared before the canvas and so outlives
    // it.
    canvas.m_actionListener = &events;
    auto* text = new TypedBox(CRect(0, 0, 50, 50), CPhoObj::kText);
    auto* line = new TypedBox(CRect(0, 0, 50, 50), CPhoObj::kLine);
    canvas.AddTestObject(text);
    // The line lies over the text at the clicked point, so the first event shows that the
    // selection decides and not the topmost object.
    canvas.AddTestObject(line);
    canvas.SetMode(kModeObject);
    canvas.SelectOnly(text);
    canvas.DoubleClick(CPoint(5, 5));
    canvas.SelectOnly(line);  // a line has no properties dialog
    canvas.DoubleClick(CPoint(5, 5));
    canvas.ClearSelection();
    canvas.SetMode(kModeCrop);
    canvas.DoubleClick(CPoint(5, 5));  // no crop rectangle yet
    canvas.SetSelectionRect(CRect(10, 10, 60, 60));
    canvas.DoubleClick(CPoint(5, 5));
    // Six double clicks give two events. The whole list is compared, so an extra event from one of
    // the silent cases would fail too.
    EXPECT_EQ(events.told, (std::vector<std::string>{"objprop()", "crop()"}));
}

// Passing true to RecordObjectMove lets a nudge join the latest move step, so a drag and the key
// presses after it are undone as one. This holds only while that step is the newest and nothing
// waits to be redone.
TEST(CanvasObjects, KeyMovesExtendTheOpenMoveStep) {
    DragCanvas canvas;
    auto* box = new TestBoxObj(CRect(100, 100, 200, 200));
    canvas.RecordObjectAdd(box);
    canvas.SetMode(kModeObject);
    canvas.SelectOnly(box);
    canvas.OnLButtonDown(0, CPoint(150, 150));
    canvas.OnMouseMove(MK_LBUTTON, CPoint(160, 150));
    canvas.OnLButtonUp(0, CPoint(160, 150));
    const int entries = canvas.GetHistory().GetCount();
    for (int i = 0; i < 2; ++i) {
        // Each nudge starts from the selection bounds, so they are refreshed before it and the
        // record follows it.
        canvas.UpdateSelectionBounds();
        canvas.NudgeSelection(VK_DOWN);
        canvas.RecordObjectMove(true);
    }
    EXPECT_EQ(canvas.GetHistory().GetCount(), entries);
    ASSERT_EQ(canvas.GetState().objectChanges.size(), 1u);
    // The step keeps the first state as before and takes over the newest as after. A stale after
    // would make a redo stop at the end of the drag.
    EXPECT_EQ(canvas.GetState().objectChanges[0].after, box->GetData());
    canvas.Undo();  // the drag and both nudges go at once
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 200, 200));

    // With a redo possible the nudge opens a step of its own.
    canvas.SelectOnly(box);
    // No button press has stored the state before the move, so it is saved by hand. The new step
    // needs it to undo to.
    canvas.SaveSelectedStates();
    canvas.NudgeSelection(VK_DOWN);
    canvas.RecordObjectMove(true);
    // Recording a new step drops the steps that could have been redone.
    EXPECT_FALSE(canvas.CanRedo());
    EXPECT_EQ(canvas.GetState().opCode, 89);
    canvas.Undo();
    EXPECT_EQ(box->GetRect(), CRect(100, 100, 200, 200));
}
