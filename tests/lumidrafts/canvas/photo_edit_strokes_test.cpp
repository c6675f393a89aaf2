// The stroke and brush tools on a headless canvas, driven through the entry points the mouse
// handlers call: free-hand strokes and their joining, lines, the clone stamp and the effect brush
// with their history steps.
#include "canvas_fixture.h"

#include "lumidrafts/canvas/freehand_obj.h"
#include "lumidrafts/canvas/line_obj.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Zoom 1 with the photo at the view's top-left corner: view points are photo points.
class StrokeCanvas : public TestCanvas {
public:
    explicit StrokeCanvas(int photoWidth = 200, int photoHeight = 150) : TestCanvas(800, 600) {
        BitmapEx photo = PatternPhoto(photoWidth, photoHeight);
        LoadImage(photo);
        SetZoomDirect(1.0f);
        SetOrigin(CPoint(0, 0));
    }
    int Tracking() const { return m_tracking; }
    int HistoryCount() const { return m_history.GetCount(); }
    const BitmapEx& PatchImage() const { return m_patchImage; }
    const BitmapEx& StrokeView() const { return m_strokeView; }
    // A brush stroke through the points: press at the first, a move to each other, release.
    void BrushStroke(const std::vector<CPoint>& points, UINT flags = 0) {
        if (GetMode() == kModeCloneStamp) {
            CloneStampPress(flags, points.front(), false);
        } else {
            BrushPress(flags, points.front());
        }
        for (size_t i = 1; i < points.size(); ++i) BrushMove(flags, points[i]);
        BrushRelease();
    }
    void Freehand(const std::vector<CPoint>& points, UINT flags = 0) {
        FreehandPress(flags, points.front());
        for (size_t i = 1; i < points.size(); ++i) FreehandMove(flags, points[i]);
        FreehandRelease(flags);
    }
};

class EditRecorder : public CPhotoEditListener {
public:
    void OnEditStateChanged(CPhotoEditCtrl*) override {}
    void OnEditApplied(CPhotoEditCtrl*) override { ++applied; }
    void OnDropFiles(CPhotoEditCtrl*, const std::vector<std::string>&) override {}
    int applied = 0;
};

class CanvasStrokes : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetUiClock([this] { return nowMs; });
    }
    void TearDown() override {
        AfxSetUiClock(nullptr);
        CCleanUp::DeleteAll();
    }
    int64_t nowMs = 1'000'000'000;
};

std::vector<CPoint> StrokeOf(CPhotoEditCtrl& canvas, const std::vector<CPoint>& added) {
    canvas.SetFreehandMode();
    canvas.FreehandPress(MK_SHIFT, added.front());  // Shift keeps the stroke when it is released
    for (size_t i = 1; i < added.size(); ++i) canvas.AddStrokePoint(added[i]);
    return canvas.GetStrokePoints();
}

TEST_F(CanvasStrokes, StrokePointsDropOnlyPointsThatKeepTheDirection) {
    struct Case {
        const char* name;
        std::vector<CPoint> added;
        std::vector<CPoint> kept;
    };
    const Case cases[] = {
        {"a straight diagonal collapses into its ends", {{10, 10}, {12, 12}, {14, 14}, {20, 20}}, {{10, 10}, {20, 20}}},
        {"a repeated point is ignored", {{10, 10}, {10, 10}, {15, 12}}, {{10, 10}, {15, 12}}},
        {"a turn back along the line keeps the turning point",
         {{10, 10}, {20, 10}, {30, 10}, {15, 10}},
         {{10, 10}, {30, 10}, {15, 10}}},
        {"a vertical run collapses downwards", {{5, 5}, {5, 9}, {5, 30}}, {{5, 5}, {5, 30}}},
        {"a vertical turn back keeps the turning point",
         {{5, 30}, {5, 20}, {5, 10}, {5, 25}},
         {{5, 30}, {5, 10}, {5, 25}}},
        {"a bend keeps its corner", {{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 0}, {10, 10}}},
        {"a diagonal reversed keeps its far end", {{0, 0}, {4, 4}, {8, 8}, {2, 2}}, {{0, 0}, {8, 8}, {2, 2}}},
    };
    for (const Case& c : cases) {
        StrokeCanvas canvas;
        EXPECT_EQ(StrokeOf(canvas, c.added), c.kept) << c.name;
    }
}

TEST_F(CanvasStrokes, ShiftLocksAFreehandStrokeToItsFirstAxis) {
    StrokeCanvas canvas;
    canvas.SetFreehandMode();
    canvas.FreehandPress(MK_SHIFT, CPoint(50, 50));
    canvas.FreehandMove(MK_SHIFT, CPoint(53, 53));  // equal distances decide nothing
    EXPECT_EQ(canvas.GetAxisLock(), 0);
    EXPECT_EQ(canvas.GetStrokePoints().size(), 1u);
    canvas.FreehandMove(MK_SHIFT, CPoint(60, 52));
    canvas.FreehandMove(MK_SHIFT, CPoint(70, 90));
    EXPECT_EQ(canvas.GetAxisLock(), 1);
    EXPECT_EQ(canvas.GetStrokePoints(), (std::vector<CPoint>{{50, 50}, {70, 50}}));

    canvas.FreehandPress(0, CPoint(50, 50));
    canvas.FreehandMove(MK_SHIFT, CPoint(51, 60));
    canvas.FreehandMove(MK_SHIFT, CPoint(90, 70));
    EXPECT_EQ(canvas.GetAxisLock(), 2);
    EXPECT_EQ(canvas.GetStrokePoints(), (std::vector<CPoint>{{50, 50}, {50, 70}}));
}

TEST_F(CanvasStrokes, FreehandStrokesSoonAfterTheLastJoinIt) {
    StrokeCanvas canvas;
    EditRecorder listener;
    canvas.m_editListener = &listener;
    canvas.SetFreehandMode();

    canvas.Freehand({{10, 10}, {40, 20}, {60, 50}});
    ASSERT_EQ(canvas.GetObjects().size(), 1u);
    auto* first = dynamic_cast<CFreehandObj*>(canvas.GetObjects()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(canvas.GetState().opCode, 84);
    EXPECT_TRUE(canvas.GetSelection().empty());
    EXPECT_TRUE(canvas.GetStrokePoints().empty());
    EXPECT_EQ(listener.applied, 1);
    const int steps = canvas.HistoryCount();

    nowMs += 1500;  // within two seconds: the same object gets a second stroke, no new step
    canvas.Freehand({{100, 100}, {120, 110}});
    ASSERT_EQ(canvas.GetObjects().size(), 1u);
    EXPECT_EQ(first->GetStrokeStarts(), (std::vector<int>{0, 3}));
    EXPECT_EQ(canvas.HistoryCount(), steps);

    nowMs += 3000;  // a longer pause starts a new object
    canvas.Freehand({{30, 100}, {60, 120}});
    EXPECT_EQ(canvas.GetObjects().size(), 2u);
    EXPECT_EQ(canvas.HistoryCount(), steps + 1);

    // A changed setting also starts a new object, however soon.
    canvas.SetLineWidth(5);
    canvas.Freehand({{30, 10}, {60, 20}});
    ASSERT_EQ(canvas.GetObjects().size(), 3u);
    EXPECT_EQ(dynamic_cast<CFreehandObj*>(canvas.GetObjects()[2])->GetStyle().width, 5);

    // After an undo the next stroke is an object of its own again.
    canvas.Undo();
    canvas.Freehand({{30, 40}, {60, 45}});
    EXPECT_EQ(canvas.GetObjects().size(), 3u);
    EXPECT_FALSE(canvas.CanRedo());
}

TEST_F(CanvasStrokes, ShiftJoinedSegmentsEndWhenShiftIsReleased) {
    StrokeCanvas canvas;
    canvas.SetFreehandMode();
    canvas.Freehand({{10, 10}, {30, 35}}, MK_SHIFT);
    canvas.Freehand({{50, 10}, {70, 40}}, MK_SHIFT);
    EXPECT_TRUE(canvas.GetObjects().empty());
    EXPECT_EQ(canvas.GetStrokePoints().size(), 4u);
    canvas.FreehandShiftReleased();
    ASSERT_EQ(canvas.GetObjects().size(), 1u);
    EXPECT_EQ(static_cast<CStrokeObj*>(canvas.GetObjects()[0])->GetPoints().size(), 4u);

    // A click that never moved adds nothing.
    canvas.Freehand({{80, 80}, {80, 80}});
    EXPECT_EQ(canvas.GetObjects().size(), 1u);
}

TEST_F(CanvasStrokes, TheLineToolAddsALineFromPressToRelease) {
    StrokeCanvas canvas;
    EditRecorder listener;
    canvas.m_editListener = &listener;
    canvas.SetLineMode();
    canvas.LinePress(CPoint(20, 30));
    EXPECT_EQ(canvas.Tracking(), 6);
    canvas.LineMove(0, CPoint(50, 90));
    canvas.LineMove(MK_SHIFT, CPoint(120, 40));  // mostly horizontal: made horizontal
    EXPECT_EQ(canvas.GetStrokePoints(), (std::vector<CPoint>{{20, 30}, {120, 30}}));
    canvas.LineRelease();
    ASSERT_EQ(canvas.GetObjects().size(), 1u);
    auto* line = dynamic_cast<CLineObj*>(canvas.GetObjects()[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPoints(), (std::vector<CPoint>{{20, 30}, {120, 30}}));
    EXPECT_EQ(canvas.GetState().opCode, 84);
    EXPECT_EQ(listener.applied, 1);
    EXPECT_TRUE(canvas.GetSelection().empty());

    canvas.Undo();
    EXPECT_TRUE(canvas.GetObjects().empty());
    canvas.Redo();
    EXPECT_EQ(canvas.GetObjects().size(), 1u);

    // Released where it started, or abandoned with the space bar: nothing.
    canvas.LinePress(CPoint(60, 60));
    canvas.LineMove(0, CPoint(80, 70));
    canvas.LineMove(0, CPoint(60, 60));
    canvas.LineRelease();
    canvas.LinePress(CPoint(10, 10));
    canvas.LineMove(0, CPoint(80, 70));
    canvas.AbandonLine();
    EXPECT_TRUE(canvas.GetStrokePoints().empty());
    canvas.LineRelease();
    EXPECT_EQ(canvas.GetObjects().size(), 1u);
    EXPECT_EQ(listener.applied, 1);
}

TEST_F(CanvasStrokes, TheCloneStampSetsItsSourceThenPaintsFromIt) {
    StrokeCanvas canvas;
    canvas.SetCloneStampMode(1);  // half side 10 at zoom 1
    const uint64_t original = ImageHash(canvas.GetPhoto());

    // The first press sets the source and paints nothing.
    canvas.BrushStroke({{40, 40}});
    EXPECT_TRUE(canvas.IsCloneSourceSet());
    EXPECT_EQ(canvas.GetCloneSource(), CPoint(40, 40));
    EXPECT_EQ(canvas.Tracking(), 0);
    EXPECT_FALSE(canvas.CanUndo());
    // A press on the source itself paints nothing and fixes no offset.
    canvas.BrushStroke({{40, 40}});
    EXPECT_EQ(canvas.GetCloneOffset(), CPoint(0, 0));
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    EXPECT_FALSE(canvas.CanUndo());

    // The next press fixes the offset and paints the source's pixels at the press.
    BitmapEx before(canvas.GetPhoto());
    canvas.CloneStampPress(0, CPoint(100, 90), false);
    EXPECT_EQ(canvas.Tracking(), 7);
    EXPECT_EQ(canvas.GetCloneOffset(), CPoint(60, 50));
    EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(100, 90), before.GetPixelArgb(40, 40));
    canvas.BrushRelease();
    EXPECT_EQ(canvas.GetState().opCode, 80);
    EXPECT_TRUE(canvas.CanUndo());

    // A later stroke keeps the offset.
    canvas.BrushStroke({{150, 60}});
    EXPECT_EQ(canvas.GetCloneOffset(), CPoint(60, 50));
    EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(150, 60), before.GetPixelArgb(90, 10));

    // A source outside the photo, or on its first row, paints nothing and records nothing.
    const int steps = canvas.HistoryCount();
    canvas.BrushStroke({{30, 40}, {60, 50}});
    EXPECT_EQ(canvas.HistoryCount(), steps);

    // Alt sets a new source; Escape forgets source and offset.
    canvas.CloneStampPress(0, CPoint(20, 20), true);
    EXPECT_EQ(canvas.GetCloneSource(), CPoint(20, 20));
    EXPECT_EQ(canvas.GetCloneOffset(), CPoint(0, 0));
    EXPECT_EQ(canvas.Tracking(), 0);
    canvas.ForgetCloneSource();
    EXPECT_FALSE(canvas.IsCloneSourceSet());
}

TEST_F(CanvasStrokes, TheCloneStampClipsBothBlocksToThePhoto) {
    StrokeCanvas canvas;
    canvas.SetCloneStampMode(3);  // a kernel of full strength within a few pixels of its centre
    const BitmapEx before(canvas.GetPhoto());
    // Painting at the photo's corner from well inside: the part inside the photo is painted.
    canvas.CloneStampPress(0, CPoint(60, 60), false);
    canvas.BrushStroke({{2, 3}});
    EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(0, 0), before.GetPixelArgb(58, 57));
    EXPECT_EQ(canvas.GetPhoto().GetPixelArgb(2, 3), before.GetPixelArgb(60, 60));

    // Painting from a source at the corner: pixels whose source lies outside stay as they were.
    StrokeCanvas second;
    second.SetCloneStampMode(3);
    second.CloneStampPress(0, CPoint(3, 3), false);
    second.BrushStroke({{100, 100}});
    EXPECT_EQ(second.GetPhoto().GetPixelArgb(100, 100), before.GetPixelArgb(3, 3));
    EXPECT_EQ(second.GetPhoto().GetPixelArgb(94, 94), before.GetPixelArgb(94, 94));
    EXPECT_EQ(second.GetPhoto().GetPixelArgb(97, 97), before.GetPixelArgb(0, 0));
}

TEST_F(CanvasStrokes, ABrushStrokeIsOneStepThatUndoAndRedoRebuild) {
    struct Case {
        const char* name;
        int kind;
    };
    const Case cases[] = {{"paint", 0}, {"grayscale", 1}, {"darken", 7}, {"blur", 13}, {"clone stamp", -1}};
    for (const Case& c : cases) {
        StrokeCanvas canvas;
        EditRecorder listener;
        canvas.m_editListener = &listener;
        if (c.kind < 0) {
            canvas.SetCloneStampMode(1);
            canvas.CloneStampPress(0, CPoint(30, 30), false);
        } else {
            canvas.SetBrushMode(c.kind, 2, 1);
            canvas.SetBrushColour(0xFF1040F0);
        }
        const uint64_t original = ImageHash(canvas.GetPhoto());
        canvas.BrushStroke({{60, 50}, {90, 70}, {130, 75}});
        const uint64_t painted = ImageHash(canvas.GetPhoto());
        EXPECT_NE(painted, original) << c.name;
        EXPECT_EQ(canvas.GetState().opCode, 80) << c.name;
        EXPECT_EQ(listener.applied, 1) << c.name;
        EXPECT_FALSE(canvas.IsDrawingStroke()) << c.name;
        // The step holds the changed block only: its bounds and pixels.
        int box[4] = {};
        ASSERT_EQ(std::sscanf(canvas.GetState().opParams.c_str(), "%d %d %d %d", &box[0], &box[1], &box[2], &box[3]), 4)
            << c.name;
        EXPECT_LT(box[0], 60) << c.name;
        EXPECT_GT(box[2], 130) << c.name;
        EXPECT_EQ(canvas.PatchImage().GetWidth(), box[2] - box[0] + 1) << c.name;
        EXPECT_EQ(canvas.PatchImage().GetHeight(), box[3] - box[1] + 1) << c.name;

        canvas.BrushStroke({{40, 120}, {150, 130}});
        const uint64_t twice = ImageHash(canvas.GetPhoto());
        canvas.Undo();
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), painted) << c.name;
        canvas.Undo();
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), original) << c.name;
        canvas.Redo();
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), painted) << c.name;
        canvas.Redo();
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), twice) << c.name;
    }
}

// The photo scaled whole to the view, as the view cache is made.
BitmapEx ScaledWhole(const BitmapEx& photo, CSize size) {
    BitmapEx scaled;
    scaled.CreateAndFill(size.cx, size.cy, 0xFFFFFFFF);
    Gdiplus::Graphics graphics(scaled.GetGdiplusBitmap(true));
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(const_cast<BitmapEx&>(photo).GetGdiplusBitmap(false), 0, 0, int(size.cx), int(size.cy));
    return scaled;
}

TEST_F(CanvasStrokes, TheViewDuringAStrokeMatchesTheWholePhotoScaled) {
    for (float zoom : {0.5f, 1.0f, 2.5f}) {
        StrokeCanvas canvas;
        canvas.SetZoomDirect(zoom);
        canvas.SetOrigin(CPoint(0, 0));
        canvas.SetBrushMode(13, -1, 1);  // blur: changes every pixel it reaches
        const auto view = [&](int x, int y) { return canvas.PhotoToView(x, y); };
        canvas.BrushPress(0, view(40, 40));
        canvas.BrushMove(0, view(90, 60));
        canvas.BrushMove(0, view(150, 120));
        ASSERT_TRUE(canvas.StrokeView().IsValid()) << zoom;
        EXPECT_EQ(ImageHash(canvas.StrokeView()),
                  ImageHash(ScaledWhole(canvas.GetPhoto(), canvas.GetZoomedDisplaySize())))
            << zoom;
        canvas.BrushRelease();
        EXPECT_FALSE(canvas.StrokeView().IsValid()) << zoom;
    }
}

TEST_F(CanvasStrokes, AStrokePassingAgainPaintsNoStronger) {
    StrokeCanvas once, again;
    for (StrokeCanvas* canvas : {&once, &again}) {
        canvas->SetPaintBrushMode(1);
        canvas->SetBrushColour(0xFFFFFFFF);
    }
    once.BrushStroke({{50, 50}, {100, 50}}, MK_SHIFT);
    again.BrushStroke({{50, 50}, {100, 50}, {50, 50}, {100, 50}}, MK_SHIFT);
    EXPECT_EQ(ImageHash(again.GetPhoto()), ImageHash(once.GetPhoto()));
}

TEST_F(CanvasStrokes, GentleBrushesAndShiftPaintWeaker) {
    // The red channel at the stroke's middle after one stroke of a brush, Shift held or not.
    const auto redAfter = [](int kind, int variant, UINT flags) {
        StrokeCanvas canvas;
        canvas.SetBrushMode(kind, variant, 2);
        canvas.SetBrushColour(0xFFFFFFFF);
        canvas.BrushStroke({{100, 60}, {156, 60}}, flags);
        return int((canvas.GetPhoto().GetPixelArgb(128, 60) >> 16) & 255);
    };
    const int before = int((PatternPhoto(200, 150).GetPixelArgb(128, 60) >> 16) & 255);
    struct Case {
        const char* name;
        int kind, variant;
    };
    const Case cases[] = {{"paint", 0, 0}, {"brighten", 3, 0}, {"strong brighten", 3, 2}, {"darken", 7, 0}};
    for (const Case& c : cases) {
        const int full = redAfter(c.kind, c.variant, 0), soft = redAfter(c.kind, c.variant, MK_SHIFT);
        EXPECT_NE(full, before) << c.name;
        EXPECT_LT(std::abs(soft - before), std::abs(full - before)) << c.name;
    }
    EXPECT_LT(std::abs(redAfter(3, 0, 0) - before), std::abs(redAfter(3, 2, 0) - before));
}

TEST_F(CanvasStrokes, StrokesThatPaintNothingOrAreCancelledRecordNothing) {
    StrokeCanvas canvas;
    canvas.SetPaintBrushMode(0);
    const uint64_t original = ImageHash(canvas.GetPhoto());
    canvas.BrushStroke({{-100, -100}, {-60, -100}});  // beside the photo
    EXPECT_FALSE(canvas.CanUndo());

    canvas.BrushPress(0, CPoint(50, 50));
    canvas.BrushMove(0, CPoint(90, 60));
    EXPECT_NE(ImageHash(canvas.GetPhoto()), original);
    canvas.CancelBrushStroke();
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    EXPECT_FALSE(canvas.IsDrawingStroke());
    canvas.BrushRelease();
    EXPECT_FALSE(canvas.CanUndo());

    // A new tool in the middle of a stroke leaves the photo as it was, too.
    canvas.BrushPress(0, CPoint(50, 50));
    canvas.SetLineMode();
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    EXPECT_FALSE(canvas.CanUndo());
}

}  // namespace
