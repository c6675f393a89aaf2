// The recorded object steps: delete, duplicate and restack, each undone and redone through the
// history, and refused without a fitting selection.
#include "canvas_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ObjectStepCanvas : public TestCanvas {
public:
    ObjectStepCanvas() {
        BitmapEx photo = PatternPhoto(200, 150);
        LoadImage(photo);
    }
    // Added as a recorded step, as the add operations do.
    TestBoxObj* Add(const CRect& rect) {
        auto* box = new TestBoxObj(rect);
        RecordObjectAdd(box);
        return box;
    }
    void SelectOnly(CPhoObj* object) {
        SelectObject(object, false);
        UpdateSelectionBounds();
    }
    int Entries() const { return GetHistory().GetCount(); }
};

TEST(CanvasObjectSteps, DeleteDuplicateAndRestackUndoAndRedo) {
    ObjectStepCanvas canvas;
    TestBoxObj* a = canvas.Add(CRect(0, 0, 50, 50));
    TestBoxObj* b = canvas.Add(CRect(20, 20, 70, 70));
    TestBoxObj* c = canvas.Add(CRect(40, 40, 90, 90));
    using list = std::vector<CPhoObj*>;
    const list start{a, b, c};

    canvas.SelectOnly(c);
    canvas.SendSelectedBackward();  // below the lowest object it overlaps
    EXPECT_EQ(canvas.GetObjects(), (list{c, a, b}));
    EXPECT_EQ(canvas.GetState().opCode, 85);

    canvas.SelectOnly(b);
    canvas.DuplicateSelectedObject();
    ASSERT_EQ(canvas.GetObjects().size(), 4u);
    CPhoObj* copy = canvas.GetObjects().back();
    EXPECT_EQ(copy->GetRect(), CRect(36, 36, 86, 86));
    EXPECT_EQ(canvas.GetSelection(), (list{copy}));
    EXPECT_EQ(canvas.GetState().opCode, 84);

    canvas.SelectOnly(a);
    canvas.DeleteSelectedObjects();
    EXPECT_EQ(canvas.GetObjects(), (list{c, b, copy}));
    EXPECT_TRUE(canvas.GetSelection().empty());

    // Each undo shows the list as it was before the step; redo goes forward again.
    canvas.Undo();
    EXPECT_EQ(canvas.GetObjects(), (list{c, a, b, copy}));
    canvas.Undo();
    EXPECT_EQ(canvas.GetObjects(), (list{c, a, b}));
    canvas.Undo();
    EXPECT_EQ(canvas.GetObjects(), start);
    canvas.Redo();
    EXPECT_EQ(canvas.GetObjects(), (list{c, a, b}));
    canvas.Redo();
    canvas.Redo();
    EXPECT_EQ(canvas.GetObjects(), (list{c, b, copy}));
    EXPECT_FALSE(canvas.CanRedo());
}

TEST(CanvasObjectSteps, WithoutAFittingSelectionNothingIsRecorded) {
    ObjectStepCanvas canvas;
    TestBoxObj* a = canvas.Add(CRect(0, 0, 50, 50));
    TestBoxObj* b = canvas.Add(CRect(10, 10, 40, 40));
    canvas.ClearSelection();
    const int entries = canvas.Entries();
    const int revision = canvas.GetState().revision;
    // Nothing selected: no delete, duplicate or restack.
    canvas.DeleteSelectedObjects();
    canvas.DuplicateSelectedObject();
    canvas.BringSelectedForward();
    canvas.SendSelectedBackward();
    // Two selected: no duplicate.
    canvas.SelectOnly(a);
    canvas.SelectObject(b, true);
    canvas.DuplicateSelectedObject();
    EXPECT_EQ(canvas.Entries(), entries);
    EXPECT_EQ(canvas.GetState().revision, revision);
    EXPECT_EQ(canvas.GetObjects().size(), 2u);
}

TEST(CanvasObjectSteps, AnObjectAloneDoesNotMoveInTheDrawingOrder) {
    ObjectStepCanvas canvas;
    TestBoxObj* a = canvas.Add(CRect(0, 0, 50, 50));
    canvas.SelectOnly(a);
    const int entries = canvas.Entries();
    canvas.BringSelectedForward();
    canvas.SendSelectedBackward();
    EXPECT_EQ(canvas.Entries(), entries);
}

TEST(CanvasObjectSteps, NothingWithoutAPhoto) {
    TestCanvas canvas;
    auto* a = new TestBoxObj(CRect(0, 0, 10, 10));
    canvas.AddTestObject(a);
    canvas.Select(a);
    canvas.DeleteSelectedObjects();
    canvas.DuplicateSelectedObject();
    EXPECT_EQ(canvas.GetObjects().size(), 1u);
    EXPECT_FALSE(canvas.CanUndo());
}

}  // namespace
