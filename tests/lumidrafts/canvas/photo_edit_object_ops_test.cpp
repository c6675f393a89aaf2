// The recorded object steps: adding objects of each kind (directly or as the pending object of
// a dialog), delete, duplicate, restack and merge, each undone and redone through the history,
// and refused without a fitting selection or a usable record.
#include "balloon_fixture.h"
#include "canvas_fixture.h"
#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/rtf_obj.h"
#include "lumidrafts/canvas/symbol_obj.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/shell_folders.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// A canvas with its own data and balloon folders (one 60 x 40 balloon shape), so that the
// objects' defaults and shapes come from nowhere else.
class ObjectAdds : public ::testing::Test {
protected:
    void SetUp() override {
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
        const std::string balloons = dir / "balloon";
        std::filesystem::create_directory(balloons);
        ASSERT_TRUE(WriteBalloonPicture(balloons + "/b.png", 60, 40));
        ASSERT_TRUE(WriteBalloonDefinition(balloons + "/b.lmb", "b", "b.png", "center 30 20"));
        setenv(kBalloonFolderEnv, balloons.c_str(), 1);
        canvas = std::make_unique<ObjectStepCanvas>();
    }
    void TearDown() override {
        canvas.reset();
        CCleanUp::DeleteAll();
        unsetenv(kBalloonFolderEnv);
        unsetenv(kDataFolderEnv);
    }
    // The rectangle CentreObjectInView gives an object of this size.
    CRect CentredInView(CSize size) {
        TestBoxObj probe(CRect(CPoint(0, 0), size));
        canvas->CentreObjectInView(&probe);
        return probe.GetRect();
    }
    // The step added exactly one object, on top, selected; undo takes it away and redo brings
    // the same object back.
    void ExpectOneAddStep(const std::function<void()>& add, int type) {
        const std::vector<CPhoObj*> before = canvas->GetObjects();
        const int revision = canvas->GetState().revision;
        add();
        ASSERT_EQ(canvas->GetObjects().size(), before.size() + 1);
        CPhoObj* added = canvas->GetObjects().back();
        EXPECT_EQ(added->GetType(), type);
        EXPECT_EQ(canvas->GetState().opCode, 84);
        EXPECT_NE(canvas->GetState().revision, revision);
        EXPECT_EQ(canvas->GetSelection(), std::vector<CPhoObj*>{added});
        canvas->Undo();
        EXPECT_EQ(canvas->GetState().revision, revision);  // one step back is the state before
        EXPECT_EQ(canvas->GetObjects(), before);
        EXPECT_TRUE(canvas->GetSelection().empty());
        canvas->Redo();
        ASSERT_EQ(canvas->GetObjects().size(), before.size() + 1);
        EXPECT_EQ(canvas->GetObjects().back(), added);
    }
    support::temp_dir dir;
    std::unique_ptr<ObjectStepCanvas> canvas;
};

const char* const kTextRecord = "Text,DejaVu Sans,28,0,0,255,0,1,255,1,0,0,0,0,0,2,8421504,0,0,0,3,3,128,0,0.000000";
const char* const kSymbolRecord = "125,D050000L,7451452,255,0,6,8421504,0,0.000000";
const char* const kBalloonRecord = "0,0,0,65280,255,Hi,DejaVu Sans,24,1,0,0,0,1,255,0.000000";

BitmapEx Picture(int width, int height) {
    BitmapEx image;
    image.CreateAndFill(width, height, 0xFF3366CC);
    return image;
}

// Without a rectangle a picture keeps its size unless it is larger than the photo; then it is
// scaled to fit 10 pixels inside the edges; either way centred in the view.
TEST_F(ObjectAdds, PicturesFitThePhotoAndAreCentredInTheView) {
    struct Case {
        const char* what;
        CSize photo, picture, expect;
    } cases[] = {
        {"larger than the photo: 50 per cent", CSize(1020, 820), CSize(2000, 1600), CSize(1000, 800)},
        {"smaller: its own size", CSize(1020, 820), CSize(300, 200), CSize(300, 200)},
        // The height decides (130 / 300: 43 per cent); the narrow side counts as 32 for the width.
        {"only higher", CSize(200, 150), CSize(10, 300), CSize(4, 129)},
        {"on a tiny photo the room is at least 32", CSize(30, 30), CSize(64, 64), CSize(32, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapEx photo = PatternPhoto(c.photo.cx, c.photo.cy);
        canvas->LoadImage(photo);
        ExpectOneAddStep([&] { EXPECT_TRUE(canvas->AddPictureObject(Picture(c.picture.cx, c.picture.cy), nullptr)); },
                         CPhoObj::kPicture);
        EXPECT_EQ(canvas->GetObjects().back()->GetRect(), CentredInView(c.expect));
    }
    // A given rectangle is taken as it is.
    const CRect place(5, 6, 55, 26);
    ExpectOneAddStep([&] { EXPECT_TRUE(canvas->AddPictureObject(Picture(10, 10), &place)); }, CPhoObj::kPicture);
    EXPECT_EQ(canvas->GetObjects().back()->GetRect(), place);
}

TEST_F(ObjectAdds, UnusablePicturesAddNothing) {
    const int entries = canvas->Entries();
    EXPECT_FALSE(canvas->AddPictureObject(BitmapEx(), nullptr));
    EXPECT_FALSE(canvas->AddPictureFromFile(dir / "missing.png", nullptr));
    const std::string notAnImage = dir / "text.png";
    { std::ofstream(notAnImage) << "not an image"; }
    EXPECT_FALSE(canvas->AddPictureFromFile(notAnImage, nullptr));
    EXPECT_EQ(canvas->Entries(), entries);
    EXPECT_TRUE(canvas->GetObjects().empty());

    // A picture file that decodes is added like an image.
    const std::string file = dir / "pic.png";
    ASSERT_TRUE(Picture(30, 20).Save(file, false, 90, nullptr));
    ExpectOneAddStep([&] { EXPECT_TRUE(canvas->AddPictureFromFile(file, nullptr)); }, CPhoObj::kPicture);
    EXPECT_EQ(canvas->GetObjects().back()->GetRect().Size(), CSize(30, 20));

    TestCanvas noPhoto;
    EXPECT_FALSE(noPhoto.AddPictureObject(Picture(10, 10), nullptr));
    EXPECT_TRUE(noPhoto.GetObjects().empty());
}

// A shape fills the tool rectangle in the current style; the rectangle is used up.
TEST_F(ObjectAdds, ShapeTakesTheToolRectangleAndStyle) {
    canvas->SetShapeMode(CBoxObj::kEllipse);
    canvas->SetDrawingColour(0x0000FF);
    canvas->SetLineWidth(7);
    canvas->SetRegionRect(CRect(10, 20, 90, 70));
    const int entries = canvas->Entries();
    canvas->AddBoxObject();
    ASSERT_EQ(canvas->GetObjects().size(), 1u);
    auto* box = dynamic_cast<CBoxObj*>(canvas->GetObjects().back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRect(), CRect(10, 20, 90, 70));
    EXPECT_EQ(box->GetShape(), CBoxObj::kEllipse);
    EXPECT_EQ(box->GetColour(), COLORREF(0x0000FF));
    EXPECT_EQ(box->GetLineWidth(), 7);
    EXPECT_EQ(canvas->GetState().opCode, 84);
    EXPECT_EQ(canvas->Entries(), entries + 1);
    EXPECT_TRUE(canvas->GetSelection().empty());
    EXPECT_TRUE(canvas->GetRegionRect().IsRectEmpty());
    // Nothing to fill: nothing added.
    canvas->AddBoxObject();
    EXPECT_EQ(canvas->GetObjects().size(), 1u);
    canvas->Undo();
    EXPECT_TRUE(canvas->GetObjects().empty());
    canvas->Redo();
    EXPECT_EQ(canvas->GetObjects().back(), box);
}

// Made from the record, centred in the view, when no dialog's object is pending.
TEST_F(ObjectAdds, TextRichTextAndSymbolsFromTheirRecords) {
    ExpectOneAddStep([&] { canvas->AddTextObject(kTextRecord); }, CPhoObj::kText);
    ExpectOneAddStep([&] { canvas->AddSymbolObject(kSymbolRecord); }, CPhoObj::kSymbol);
    ExpectOneAddStep([&] { canvas->AddRichTextObject(MakeNewRtfRecord()); }, CPhoObj::kRichText);
    for (CPhoObj* object : canvas->GetObjects()) {
        SCOPED_TRACE(object->GetType());
        EXPECT_EQ(object->GetRect(), CentredInView(object->GetRect().Size()));
    }
    // Refused records add nothing and record nothing.
    const int entries = canvas->Entries();
    canvas->AddTextObject("too,short");
    canvas->AddSymbolObject("1,2");
    EXPECT_EQ(canvas->Entries(), entries);
    EXPECT_EQ(canvas->GetObjects().size(), 3u);
}

// A dialog's object is pending while the dialog runs: selected and drawn but not listed; on OK
// the add takes it (the record it is given is ignored), on Cancel it goes.
TEST_F(ObjectAdds, PendingObjectsAreAddedOrDropped) {
    struct Case {
        const char* what;
        std::function<void(ObjectStepCanvas&)> begin, add;
        int type;
    } cases[] = {
        {"text", [](ObjectStepCanvas& c) { c.BeginTextObject(kTextRecord); },
         [](ObjectStepCanvas& c) { c.AddTextObject("ignored"); }, CPhoObj::kText},
        {"balloon, added as text", [](ObjectStepCanvas& c) { c.BeginBalloonObject(kBalloonRecord); },
         [](ObjectStepCanvas& c) { c.AddTextObject("ignored"); }, CPhoObj::kBalloon},
        {"symbol", [](ObjectStepCanvas& c) { c.BeginSymbolObject(kSymbolRecord); },
         [](ObjectStepCanvas& c) { c.AddSymbolObject("ignored"); }, CPhoObj::kSymbol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int revision = canvas->GetState().revision;
        c.begin(*canvas);
        ASSERT_EQ(canvas->GetSelection().size(), 1u);
        CPhoObj* pending = canvas->GetSelection().front();
        EXPECT_EQ(pending->GetType(), c.type);
        EXPECT_EQ(pending->GetRect(), CentredInView(pending->GetRect().Size()));
        EXPECT_EQ(canvas->GetState().revision, revision);
        const size_t listed = canvas->GetObjects().size();
        ExpectOneAddStep([&] { c.add(*canvas); }, c.type);
        EXPECT_EQ(canvas->GetObjects().back(), pending);

        // Cancelled: nothing listed, nothing recorded.
        const int added = canvas->GetState().revision;
        c.begin(*canvas);
        canvas->ClearSelectionAndPending();
        EXPECT_EQ(canvas->GetObjects().size(), listed + 1);
        EXPECT_EQ(canvas->GetState().revision, added);
        EXPECT_TRUE(canvas->GetSelection().empty());
    }
    // A begin with a refused record leaves nothing pending.
    canvas->BeginTextObject("too,short");
    EXPECT_TRUE(canvas->GetSelection().empty());
}

// Grown for their reach, the photo takes the objects at their place in the grown photo.
TEST_F(ObjectAdds, MergeGrowsThePhotoOnEverySideObjectsReach) {
    struct Case {
        const char* what;
        CRect object;
        CSize size;
        CPoint inkAt;  // a pixel of the object in the grown photo
        CPoint marginAt;
    } cases[] = {
        {"left", CRect(-30, 10, 10, 20), CSize(230, 150), CPoint(2, 15), CPoint(2, 40)},
        {"top", CRect(10, -20, 30, 5), CSize(200, 170), CPoint(15, 2), CPoint(50, 5)},
        {"right", CRect(190, 10, 215, 20), CSize(215, 150), CPoint(212, 15), CPoint(212, 40)},
        {"bottom and right", CRect(180, 140, 210, 160), CSize(210, 160), CPoint(205, 155), CPoint(5, 155)},
        {"inside: no growth", CRect(10, 10, 20, 20), CSize(200, 150), CPoint(15, 15), CPoint(-1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BitmapEx photo = PatternPhoto(200, 150);
        canvas->LoadImage(photo);
        const uint64_t before = ImageHash(canvas->GetPhoto());
        canvas->Add(c.object);
        canvas->MergeObjects(true, 0xFF00FF00);
        EXPECT_EQ(canvas->GetState().opCode, 88);
        EXPECT_EQ(canvas->GetPhotoSize(), c.size);
        EXPECT_TRUE(canvas->GetObjects().empty());
        EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(c.inkAt.x, c.inkAt.y), 0xFFFF0000u);
        if (c.marginAt.x >= 0) {
            EXPECT_EQ(canvas->GetPhoto().GetPixelArgb(c.marginAt.x, c.marginAt.y), 0xFF00FF00u);
        }
        canvas->Undo();
        EXPECT_EQ(ImageHash(canvas->GetPhoto()), before);
        EXPECT_EQ(canvas->GetObjects().size(), 1u);
        canvas->Redo();
        EXPECT_EQ(canvas->GetPhotoSize(), c.size);
    }
    // No objects: nothing happens.
    BitmapEx photo = PatternPhoto(200, 150);
    canvas->LoadImage(photo);
    const int entries = canvas->Entries();
    canvas->MergeObjects(true, 0xFF00FF00);
    EXPECT_EQ(canvas->Entries(), entries);
}

}  // namespace
