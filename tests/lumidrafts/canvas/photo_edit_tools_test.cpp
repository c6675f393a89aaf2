/*
 * Drives the canvas's editing tools without real mouse input and checks the rectangles, tool
 * settings and brush masks that come out. Most tests put tool state straight into the canvas's
 * protected fields, call one calculation or setter, and compare the result with a table, using a
 * fresh canvas for each row. Later tests check the pixels of a crop cut, the colour picker's
 * messages, and wheel turns sent to a real window. Order matters in the helpers: photo and zoom
 * come first, then mode and drag state, then the call under test.
 */
#include "canvas_fixture.h"
#include "frame_fixture.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// A canvas whose tool state a test sets as the input handlers would.
class ToolCanvas : public TestCanvas {
public:
    // The default photo, 1000 x 800, is larger than the 800 x 600 client area. Expected rectangles
    // in the tables are clamped to the photo's size and not to the view's, so changing these
    // defaults invalidates many of them.
    ToolCanvas(int photoWidth = 1000, int photoHeight = 800, int clientWidth = 800, int clientHeight = 600)
        : TestCanvas(clientWidth, clientHeight) {
        BitmapEx photo;
        photo.CreateAndFill(photoWidth, photoHeight, 0xFF808080);
        LoadImage(photo);
        AtZoom(1.0f);
    }
    void AtZoom(float zoom) {
        SetZoomDirect(zoom);
        SetOrigin(CPoint(0, 0));
        // Makes the origin remembered for a press equal to the current one, so a drag set up
        // afterwards starts with no scroll between press and mouse. Set the zoom before calling
        // Drag.
        m_pressFramedOrigin = m_framedOrigin;
    }
    void SetModeDirect(int mode) { m_mode = mode; }
    void SetCropRatio(int x, int y) {
        m_cropRatioX = x;
        m_cropRatioY = y;
    }
    std::pair<int, int> CropRatio() const { return {m_cropRatioX, m_cropRatioY}; }
    // Replaces the whole flag word, so a false argument clears other held buttons and keys too.
    void SetShift(bool held) { m_mouseFlags = held ? UINT(MK_SHIFT) : 0u; }
    // A press at view point press on the saved rectangle, the mouse now at view point now.
    void Drag(int handle, const CRect& saved, CPoint press, CPoint now) {
        // Only stores the state of a drag in progress. Nothing is calculated until the test calls
        // MoveRect or ResizeRect, which read these fields. The tests use handle 8 for moving the
        // whole rectangle and handle 2 for its bottom right corner.
        m_handle = handle;
        m_savedSelectionRect = saved;
        m_pressPoint = press;
        m_mousePoint = now;
    }
    void SetSelectionRect(const CRect& rect) { m_selectionRect = rect; }
    void SetTracking(int tracking) { m_tracking = tracking; }
    // Sets both flags at once, and Panning() reports either of them. A false result after a mode
    // change therefore proves that both were cleared.
    void SetPanning() { m_panning = m_navigatorDrag = true; }
    void SetStrokeTime(int64_t time) { m_strokeTime = time; }
    int64_t StrokeTime() const { return m_strokeTime; }
    int Tracking() const { return m_tracking; }
    bool Panning() const { return m_panning || m_navigatorDrag; }
    int ToolStyle() const { return m_toolStyle; }
    int CropShape() const { return m_cropShape; }
    bool CropRound() const { return m_cropRound; }
    int MoleVariant() const { return m_rectParam2; }
    int MosaicLevel() const { return m_rectParam3; }
    int BrushKind() const { return m_brushKind; }
    int BrushSubKind() const { return m_brushSubKind; }
    int BrushSize() const { return m_brushSize; }
    int BrushSide() const { return m_brushSide; }
    // Returned as a mutable reference so that a test can plant a marker byte and see whether a
    // later call rebuilt the mask or kept it.
    std::vector<uint8_t>& Kernel() { return m_brushKernel; }
    int LineStyle() const { return m_lineStyle; }
    int LineCap() const { return m_lineCap; }
    bool CloneSourceSet() const { return m_cloneSourceSet; }
    void SetCloneSource() { m_cloneSourceSet = true; }
    void SetFilledDirect(bool on) { m_filled = on; }
    void SetOutlineDirect(bool on) { m_outline = on; }
    void SetShapeTypeDirect(int type) { m_shapeType = type; }
};

// Keeps the actions in order of arrival, so one comparison with the expected list also catches a
// missing, extra or misplaced message.
class ActionRecorder : public CActionListener {
public:
    void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
        actions.emplace_back(event, argument);
    }
    std::vector<std::pair<std::string, std::string>> actions;
};

// The painted view uses process-wide patterns and frame images; each test frees them.
class CanvasTools : public ::testing::Test {
protected:
    void TearDown() override { CCleanUp::DeleteAll(); }
};

}  // namespace

// With a ratio, the side that is longer in ratio terms decides and the other follows. At 4:3 a 400
// x 100 drag becomes 400 x 300, because 400 * 3 / 4 exceeds 100. A 100 x 300 drag becomes 400 x
// 300, or 225 x 300 once auto-orientation has turned the ratio to 3:4. When the photo's edge cuts
// the leading side, the other is worked out again: from x 700 a width of 400 is cut to 300, and
// the height drops to 225.
TEST_F(CanvasTools, DragRectanglesFollowTheRatioRules) {
    struct Case {
        const char* name;
        int mode;
        int ratioX, ratioY;
        // The first two are stored in the canvas before the call, while clamp is passed as an
        // argument of ConstrainRect.
        bool autoOrient, shift, clamp;
        CPoint press, now;
        CRect expected;
        std::pair<int, int> ratioAfter;
    };
    // The photo is 1000 x 800.
    const Case cases[] = {
        {"4:3 turned by a tall drag", kModeCrop, 4, 3, true, false, true, {0, 0}, {100, 300}, {0, 0, 225, 300}, {3, 4}},
        {"4:3 kept without auto-orientation",
         kModeCrop,
         4,
         3,
         false,
         false,
         true,
         {0, 0},
         {100, 300},
         {0, 0, 400, 300},
         {4, 3}},
        {"4:3 wide drag stays", kModeCrop, 4, 3, true, false, true, {0, 0}, {400, 100}, {0, 0, 400, 300}, {4, 3}},
        {"4:3 past the right edge: width cut, height from it",
         kModeCrop,
         4,
         3,
         false,
         false,
         true,
         {700, 0},
         {800, 300},
         {700, 0, 1000, 225},
         {4, 3}},
        {"4:3 grows up and left, away from the press",
         kModeCrop,
         4,
         3,
         false,
         false,
         true,
         {300, 300},
         {200, 290},
         {200, 225, 300, 300},
         {4, 3}},
        {"free ratio orders the corners",
         kModeCrop,
         0,
         0,
         true,
         false,
         true,
         {50, 60},
         {10, 20},
         {10, 20, 50, 60},
         {0, 0}},
        {"a zero side is free", kModeCrop, 4, 0, false, false, true, {10, 10}, {50, 30}, {10, 10, 50, 30}, {4, 0}},
        {"corners clamped to the photo",
         kModeCrop,
         0,
         0,
         false,
         false,
         true,
         {-10, -10},
         {1200, 40},
         {0, 0, 1000, 40},
         {0, 0}},
        {"unclamped corners stay",
         kModeShape,
         0,
         0,
         false,
         false,
         false,
         {-10, -10},
         {50, 40},
         {-10, -10, 50, 40},
         {0, 0}},
        {"Shift squares the red-eye band",
         kModeRedEye,
         0,
         0,
         false,
         true,
         true,
         {10, 10},
         {50, 30},
         {10, 10, 50, 50},
         {0, 0}},
        {"Shift squares over a crop ratio and stores nothing",
         kModeCrop,
         4,
         3,
         true,
         true,
         true,
         {10, 10},
         {50, 130},
         {10, 10, 130, 130},
         {4, 3}},
        {"Shift squares the shape band away from the press",
         kModeShape,
         0,
         0,
         false,
         true,
         false,
         {100, 100},
         {40, 80},
         {40, 40, 100, 100},
         {0, 0}},
        {"Shift square past the bottom: height cut, width from it",
         kModeRedEye,
         0,
         0,
         false,
         true,
         true,
         {0, 700},
         {300, 790},
         {0, 700, 100, 800},
         {0, 0}},
        {"no square in the object mode",
         kModeObject,
         0,
         0,
         false,
         true,
         false,
         {10, 10},
         {50, 30},
         {10, 10, 50, 30},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCanvas canvas;
        canvas.SetModeDirect(c.mode);
        canvas.SetCropRatio(c.ratioX, c.ratioY);
        canvas.SetCropAutoOrient(c.autoOrient);
        canvas.SetShift(c.shift);
        // The press comes first and the mouse second, and swapping them would change results: the
        // press corner stays fixed while the rectangle grows towards the mouse. For example, a
        // press at (300, 300) with the mouse at (200, 290) gives a top of 300 - 75 = 225.
        EXPECT_EQ(canvas.ConstrainRect(c.press.x, c.press.y, c.now.x, c.now.y, c.clamp), c.expected);
        // Checked after the call because ConstrainRect can itself swap the stored ratio. The tall
        // 4:3 drag leaves 3:4 behind, whereas the drag squared by Shift leaves 4:3 alone even with
        // auto-orientation on.
        EXPECT_EQ(canvas.CropRatio(), c.ratioAfter);
    }
}

// A move keeps the rectangle's size and limits its position. The saved rectangle is 200 x 100, so
// a drag by (2000, 2000) stops with its left at 1000 - 200 = 800 and its top at 800 - 100 = 700.
// With Shift only the longer part of the drag counts: (30, 10) moves by 30 across and not at all
// down.
TEST_F(CanvasTools, CropAndRegionMovesStayInsideThePhoto) {
    struct Case {
        const char* name;
        float zoom;
        bool shift;
        CPoint by;  // view pixels
        CRect expected;
    };
    const CRect saved(100, 100, 300, 200);
    const Case cases[] = {
        {"plain move", 1.0f, false, {50, 20}, {150, 120, 350, 220}},
        {"held at the left edge", 1.0f, false, {-500, 0}, {0, 100, 200, 200}},
        {"held at the right and bottom edges", 1.0f, false, {2000, 2000}, {800, 700, 1000, 800}},
        {"held at the top edge", 1.0f, false, {5, -300}, {105, 0, 305, 100}},
        {"Shift keeps the longer axis", 1.0f, true, {30, 10}, {130, 100, 330, 200}},
        {"Shift keeps the longer axis, vertical", 1.0f, true, {-10, -40}, {100, 60, 300, 160}},
        {"zoomed in, view pixels count half", 2.0f, false, {100, 40}, {150, 120, 350, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCanvas canvas;
        canvas.AtZoom(c.zoom);
        canvas.SetShift(c.shift);
        // The press is the middle of the saved rectangle, converted to view points for the case's
        // zoom. The offset is then added in view pixels, so at zoom 2 a drag of (100, 40) moves
        // the rectangle by (50, 20) in the photo.
        const CPoint press = canvas.PhotoToView(200, 150);
        canvas.Drag(8, saved, press, CPoint(press.x + c.by.x, press.y + c.by.y));
        EXPECT_EQ(canvas.MoveRect(), c.expected);
    }

    // A rectangle wider than the photo does not slide on that axis.
    ToolCanvas small(100, 80);
    small.Drag(8, CRect(-10, 0, 150, 40), CPoint(10, 10), CPoint(30, 20));
    // The rectangle is 160 wide on a photo 100 wide, so the 20 pixels across are dropped. Its
    // height of 40 fits into 80, so the 10 pixels down still apply.
    EXPECT_EQ(small.MoveRect(), CRect(-10, 10, 150, 50));
}

// Dragging the corner sideways by 200 makes the width 600, and 4:3 then asks for a height of 450,
// which puts the bottom at 550. Dragging by 800 would put the right edge at 1300; it is held at
// 1000, and the height follows the clamped width: 900 * 3 / 4 = 675, so the bottom is 775. A ratio
// with one zero side counts as no ratio.
TEST_F(CanvasTools, CropResizesFollowTheRatioAndThePhoto) {
    struct Case {
        const char* name;
        int ratioX, ratioY;
        CPoint by;
        CRect expected;
    };
    // Handle 2 (bottom right) of (100, 100, 500, 400) on the 1000 x 800 photo.
    const Case cases[] = {
        {"free", 0, 0, {200, 0}, {100, 100, 700, 400}},
        {"a zero side is free", 4, 0, {200, 0}, {100, 100, 700, 400}},
        {"4:3 heightens", 4, 3, {200, 0}, {100, 100, 700, 550}},
        {"4:3 clamped at the right edge", 4, 3, {800, 0}, {100, 100, 1000, 775}},
        {"free clamped at the bottom", 0, 0, {0, 900}, {100, 100, 500, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCanvas canvas;
        canvas.SetModeDirect(kModeCrop);
        canvas.SetCropRatio(c.ratioX, c.ratioY);
        // The press lies exactly on the saved corner, so the offset of the mouse is the distance
        // the corner travels.
        canvas.Drag(2, CRect(100, 100, 500, 400), CPoint(500, 400), CPoint(500 + c.by.x, 400 + c.by.y));
        EXPECT_EQ(canvas.ResizeRect(), c.expected);
    }
}

TEST_F(CanvasTools, ModeChangesClearTheToolState) {
    ToolCanvas canvas;
    // With the third argument false the two numbers are stored as a ratio and no rectangle is
    // placed; with true they are a size in pixels, as the fixed crop test shows.
    canvas.SetCropMode(4, 3, false, 0, 0);
    EXPECT_EQ(canvas.GetMode(), kModeCrop);
    EXPECT_EQ(canvas.CropRatio(), std::make_pair(4, 3));
    canvas.SetSelectionRect(CRect(10, 10, 50, 50));
    canvas.SetCropShape(1);
    EXPECT_TRUE(canvas.CropRound());
    canvas.SetTracking(4);
    canvas.SetPanning();

    canvas.SetMode(kModeMosaic, false, false);
    EXPECT_EQ(canvas.CropRatio(), std::make_pair(0, 0));
    EXPECT_EQ(canvas.Tracking(), 0);
    EXPECT_FALSE(canvas.Panning());
    EXPECT_EQ(canvas.CropShape(), 0);
    EXPECT_FALSE(canvas.CropRound());
    EXPECT_EQ(canvas.GetSelectionRect(), CRect(10, 10, 50, 50));  // not asked to clear
    canvas.SetRedEyeMode();
    EXPECT_EQ(canvas.GetMode(), kModeRedEye);
    EXPECT_TRUE(canvas.GetSelectionRect().IsRectEmpty());

    // Parameters: -1 keeps the stored one.
    canvas.SetMoleMode(1);
    canvas.SetMoleMode(-1);
    EXPECT_EQ(canvas.MoleVariant(), 1);
    canvas.SetMosaicMode(3);
    canvas.SetMosaicMode(-1);
    EXPECT_EQ(canvas.MosaicLevel(), 3);
    EXPECT_EQ(canvas.GetMode(), kModeMosaic);

    // The shape's band outline: ellipse 1, polygon 2, star 3, the rest a rectangle.
    const int styles[] = {0, 0, 1, 2, 3};
    // Shapes 0 and 1 share style 0, so the rounded rectangle can be told from the plain one only
    // through IsRoundedRectMode.
    for (int shape = 0; shape < 5; ++shape) {
        canvas.SetShapeMode(shape);
        EXPECT_EQ(canvas.ToolStyle(), styles[shape]) << shape;
        EXPECT_EQ(canvas.IsRoundedRectMode(), shape == 1) << shape;
    }
    canvas.SetLineMode();
    // The loop ended on shape 4 with style 3, so a zero here shows that entering the line mode
    // resets the style.
    EXPECT_EQ(canvas.ToolStyle(), 0);
    canvas.ResetTool();
    EXPECT_EQ(canvas.GetMode(), kModeNone);
}

// The size is limited first, to between 1 x 1 and the photo, and the position is then shifted so
// that the result fits. A 200 x 100 crop at (900, -5) moves to (800, 0), and an empty one at (-3,
// 900) becomes the single pixel at (0, 799).
TEST_F(CanvasTools, FixedCropsArePlacedInsideThePhoto) {
    struct Case {
        int width, height, x, y;
        CRect expected;
    };
    const Case cases[] = {
        {5000, 5000, 10, 10, {0, 0, 1000, 800}},
        {200, 100, 900, -5, {800, 0, 1000, 100}},
        {200, 100, 30, 40, {30, 40, 230, 140}},
        {0, 0, -3, 900, {0, 799, 1, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ToolCanvas canvas;
        canvas.SetCropMode(c.width, c.height, true, c.x, c.y);
        EXPECT_EQ(canvas.GetSelectionRect(), c.expected);
        // The ratio comes from the limited size and not from the request: asking for 5000 x 5000
        // stores 1000 and 800.
        EXPECT_EQ(canvas.CropRatio(), std::make_pair(int(c.expected.Width()), int(c.expected.Height())));
    }
}

TEST_F(CanvasTools, BrushSettersChooseKindSubKindAndSize) {
    using Setter = void (CPhotoEditCtrl::*)(int);
    struct Case {
        Setter setter;
        int kind, subKind;  // -1: the sub-kind is left as it was
    };
    const Case cases[] = {
        {&CPhotoEditCtrl::SetPaintBrushMode, 0, -1},         {&CPhotoEditCtrl::SetGrayscaleBrushMode, 1, -1},
        {&CPhotoEditCtrl::SetSepiaBrushMode, 2, -1},         {&CPhotoEditCtrl::SetBrightenBrushMode, 3, 0},
        {&CPhotoEditCtrl::SetStrongBrightenBrushMode, 3, 2}, {&CPhotoEditCtrl::SetDeepenBrushMode, 4, 0},
        {&CPhotoEditCtrl::SetStrongDeepenBrushMode, 4, 2},   {&CPhotoEditCtrl::SetDarkenBrushMode, 7, 0},
        {&CPhotoEditCtrl::SetStrongDarkenBrushMode, 7, 2},   {&CPhotoEditCtrl::SetNegativeBrushMode, 8, -1},
        {&CPhotoEditCtrl::SetMosaicBrushMode, 9, -1},        {&CPhotoEditCtrl::SetJitterBrushMode, 10, -1},
        {&CPhotoEditCtrl::SetCrystallizeBrushMode, 11, -1},  {&CPhotoEditCtrl::SetLowBlurBrushMode, 12, -1},
        {&CPhotoEditCtrl::SetBlurBrushMode, 13, -1},         {&CPhotoEditCtrl::SetHighBlurBrushMode, 14, -1},
        {&CPhotoEditCtrl::SetSmartBlurBrushMode, 15, -1},    {&CPhotoEditCtrl::SetHighSmartBlurBrushMode, 16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Two starting sub-kinds are needed to tell a setter that writes 0 from one that leaves
        // the value alone. Starting from 0 alone, both would look the same.
        for (int before : {0, 2}) {
            ToolCanvas canvas;
            // Kind 5 is not in the table, so each setter has to change the kind to pass. Size 1 is
            // the value that the following -1 must keep.
            canvas.SetBrushMode(5, before, 1);
            (canvas.*c.setter)(-1);
            EXPECT_EQ(canvas.GetMode(), kModeBrush);
            EXPECT_EQ(canvas.BrushKind(), c.kind);
            EXPECT_EQ(canvas.BrushSubKind(), c.subKind == -1 ? before : c.subKind);
            EXPECT_EQ(canvas.BrushSize(), 1);
            EXPECT_GT(canvas.BrushSide(), 0);  // the mask is built
            (canvas.*c.setter)(3);
            EXPECT_EQ(canvas.BrushSize(), 3);
            (canvas.*c.setter)(4);  // outside the table
            EXPECT_EQ(canvas.BrushSize(), 3);
        }
    }

    ToolCanvas canvas;
    canvas.SetCloneSource();
    canvas.SetCloneStampMode(0);
    EXPECT_EQ(canvas.GetMode(), kModeCloneStamp);
    EXPECT_FALSE(canvas.CloneSourceSet());
    // The side is twice the radius plus the centre, so at zoom 1 size 0 has radius 5 and gives 11.
    EXPECT_EQ(canvas.BrushSide(), 11);
    canvas.SetBrushSize(3);  // the clone stamp's radius 30
    EXPECT_EQ(canvas.BrushSide(), 61);
    canvas.SetBrushSize(9);
    EXPECT_EQ(canvas.BrushSize(), 3);
    canvas.SetLineMode();
    canvas.SetBrushSize(0);
    EXPECT_EQ(canvas.BrushSize(), 0);
    EXPECT_EQ(canvas.BrushSide(), 61);  // no brush shown: rebuilt when a brush mode starts
}

// A stroke time of zero means there is no recent stroke to join, so the next free-hand stroke
// becomes an object of its own. Without the reset, a stroke drawn soon after a change of colour or
// width would be added to the object that has the old settings.
TEST_F(CanvasTools, DrawingSettersStartANewStrokeObject) {
    using Apply = void (*)(ToolCanvas&);
    const Apply setters[] = {
        [](ToolCanvas& c) { c.SetDrawingColour(0x0000FF); },
        [](ToolCanvas& c) { c.SetAlphaOn(true); },
        [](ToolCanvas& c) { c.SetAlphaValue(40); },
        [](ToolCanvas& c) { c.SetLineWidth(5); },
        [](ToolCanvas& c) { c.SetRoundness(3); },
        [](ToolCanvas& c) { c.SetFilled(false); },
        [](ToolCanvas& c) { c.SetOutline(false); },
        [](ToolCanvas& c) { c.SetOutlineColour(0xFF); },
        [](ToolCanvas& c) { c.SetPolygonPoints(7); },
        [](ToolCanvas& c) { c.SetLineStyle(2); },
        [](ToolCanvas& c) { c.SetLineCap(5); },
    };
    for (Apply apply : setters) {
        ToolCanvas canvas;
        canvas.SetStrokeTime(1234);
        apply(canvas);
        EXPECT_EQ(canvas.StrokeTime(), 0);
    }

    // Indexes outside the style and cap tables change nothing.
    ToolCanvas canvas;
    canvas.SetStrokeTime(99);
    canvas.SetLineStyle(7);
    canvas.SetLineStyle(-1);
    // The return value is 11 both for the refused index 11 and for the accepted index 10 below, so
    // it does not tell whether the cap was taken. Only the stored cap shows that.
    EXPECT_EQ(canvas.SetLineCap(11), 11);
    EXPECT_EQ(canvas.LineStyle(), 0);
    EXPECT_EQ(canvas.LineCap(), 3);
    // A refused index also leaves the stroke time alone, so it does not break the joining of
    // strokes.
    EXPECT_EQ(canvas.StrokeTime(), 99);
    EXPECT_EQ(canvas.SetLineCap(10), 11);
    EXPECT_EQ(canvas.LineCap(), 10);
}

// In the shape mode a fill switches both groups off, even when the outline flag is set. Without a
// fill the line settings apply and the outline follows its flag. Free-hand and line modes use the
// line settings even when the fill flag is on, and the brush uses neither group.
TEST_F(CanvasTools, LineAndOutlineSettingsApplyByMode) {
    struct Case {
        int mode;
        bool filled, outline;
        bool line, outlineUsed;
    };
    const Case cases[] = {
        {kModeFreehand, true, true, true, true}, {kModeLine, true, false, true, false},
        {kModeShape, true, true, false, false},  {kModeShape, false, true, true, true},
        {kModeShape, false, false, true, false}, {kModeBrush, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ToolCanvas canvas;
        canvas.SetModeDirect(c.mode);
        canvas.SetFilledDirect(c.filled);
        canvas.SetOutlineDirect(c.outline);
        EXPECT_EQ(canvas.UsesLineSettings(), c.line);
        EXPECT_EQ(canvas.UsesOutlineSettings(), c.outlineUsed);
        // The expectation is a range, so it depends on the free-hand, line and shape modes being
        // neighbours in the mode numbering. Another mode placed between them would have to count
        // as a drawing mode too.
        EXPECT_EQ(canvas.IsDrawingMode(), c.mode >= kModeFreehand && c.mode <= kModeShape);
    }
}

// The half side is the brush's radius in view pixels divided by the zoom, so the brush keeps its
// size on screen. Radius 30 at zoom 0.25 covers 120 photo pixels to each side, and radius 5 at
// zoom 50 would round to 0 and is raised to 1. The radius depends on the kind as well as the size:
// size 3 gives 21 for kind 0 and 39 for kind 13.
TEST_F(CanvasTools, BrushMaskSizesFollowTheZoom) {
    struct Case {
        int mode, kind, size;
        float zoom;
        int half;
    };
    const Case cases[] = {
        {kModeBrush, 0, 2, 0.5f, 30},        {kModeBrush, 0, 2, 2.0f, 8},  // 7.5 rounds away from zero
        {kModeBrush, 0, 0, 1.0f, 3},         {kModeBrush, 0, 3, 1.0f, 21},      {kModeBrush, 4, 0, 1.0f, 7},
        {kModeBrush, 13, 3, 1.0f, 39},       {kModeBrush, 1, 2, 4.0f, 6},       {kModeCloneStamp, 0, 1, 1.0f, 10},
        {kModeCloneStamp, 0, 3, 0.25f, 120}, {kModeCloneStamp, 0, 0, 50.0f, 1},  // never below 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " kind " << c.kind << " size " << c.size << " zoom " << c.zoom);
        ToolCanvas canvas;
        canvas.AtZoom(c.zoom);
        if (c.mode == kModeBrush) {
            canvas.SetBrushMode(c.kind, 0, c.size);
        } else {
            canvas.SetCloneStampMode(c.size);
        }
        EXPECT_EQ(canvas.BrushSide(), 2 * c.half + 1);
        EXPECT_EQ(canvas.Kernel().size(), size_t(canvas.BrushSide()) * size_t(canvas.BrushSide()));
        // The return value is the half side, not the side, and calling again with nothing changed
        // gives the same answer.
        EXPECT_EQ(canvas.ComputeBrushKernel(), c.half);
    }

    // An unchanged side keeps the mask; a new zoom rebuilds it.
    ToolCanvas canvas;
    canvas.SetPaintBrushMode(2);
    // Marks the corner cell, which a fresh mask of this brush leaves at 0. The marker survives the
    // next call because the side is still the same, and the rebuild after the zoom change wipes
    // it.
    canvas.Kernel()[0] = 77;
    canvas.ComputeBrushKernel();
    EXPECT_EQ(canvas.Kernel()[0], 77);
    canvas.AtZoom(0.5f);
    EXPECT_EQ(canvas.ComputeBrushKernel(), 30);
    EXPECT_EQ(canvas.Kernel()[0], 0);
}

TEST_F(CanvasTools, BrushMaskValuesFallFromTheCentre) {
    // Side 3: the centre, its four neighbours at the two-thirds distance (127.5 rounds up), the
    // corners beyond it.
    ToolCanvas tiny;
    tiny.AtZoom(5.0f);
    tiny.SetCloneStampMode(0);
    // Radius 5 at zoom 5 gives a half side of 1, the smallest mask there is.
    ASSERT_EQ(tiny.BrushSide(), 3);
    EXPECT_EQ(tiny.Kernel(), (std::vector<uint8_t>{4, 128, 4, 128, 255, 128, 4, 128, 4}));

    ToolCanvas canvas;
    canvas.AtZoom(0.5f);
    canvas.SetPaintBrushMode(2);
    const int side = canvas.BrushSide(), h = side / 2;
    ASSERT_EQ(side, 61);
    const std::vector<uint8_t>& mask = canvas.Kernel();
    auto at = [&](int column, int row) { return int(mask[size_t(row) * size_t(side) + size_t(column)]); };
    EXPECT_EQ(at(h, h), 255);
    EXPECT_EQ(at(0, h), 2);  // at the radius
    EXPECT_EQ(at(0, 0), 0);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            // The mask must be the same when transposed and when mirrored either way. Segment
            // stamping depends on this, because it flips the finished mask for some directions and
            // the kernel's pattern is flipped with it.
            ASSERT_EQ(at(i, j), at(j, i));
            ASSERT_EQ(at(i, j), at(side - 1 - i, j));
            ASSERT_EQ(at(i, j), at(i, side - 1 - j));
        }
        // Walks the middle row from the edge to the centre, where the value may stay level but
        // must not drop.
        if (i > 0 && i <= h) {
            EXPECT_GE(at(i, h), at(i - 1, h)) << i;
        }
    }
}

TEST_F(CanvasTools, SegmentMasksCoverTheSegmentInItsDirection) {
    // A small kernel with a marked top-left cell, so that a mirror shows.
    const int side = 3;
    const std::vector<uint8_t> kernel = {200, 100, 100, 100, 255, 100, 100, 100, 100};
    const StrokeMask forward = CPhotoEditCtrl::StampSegmentMask(10, 10, 50, 30, side, kernel);
    // The mask spans the distance between the ends plus one kernel side: 50 - 10 + 3 = 43 wide and
    // 30 - 10 + 3 = 23 high. Its top left is the smaller coordinate less the half side, 10 - 1 =
    // 9, so the end point (50, 30) falls on cell (41, 21).
    ASSERT_EQ(forward.width, 43);
    ASSERT_EQ(forward.height, 23);
    EXPECT_EQ(forward.left, 9);
    EXPECT_EQ(forward.top, 9);
    auto at = [](const StrokeMask& m, int x, int y) { return int(m.bytes[size_t(y) * size_t(m.width) + size_t(x)]); };
    EXPECT_EQ(at(forward, 0, 0), 200);
    EXPECT_EQ(at(forward, 1, 1), 255);
    EXPECT_EQ(at(forward, 41, 21), 255);
    EXPECT_EQ(at(forward, 42, 0), 0);
    // Every step of the segment is stamped: each column holds the centre value.
    for (int x = 1; x <= 41; ++x) {
        bool centre = false;
        for (int y = 0; y < forward.height; ++y) centre = centre || at(forward, x, y) == 255;
        EXPECT_TRUE(centre) << x;
    }

    struct Case {
        const char* name;
        CPoint from, to;
        bool mirrorX, mirrorY;
    };
    const Case cases[] = {
        {"leftward mirrors left to right", {50, 10}, {10, 30}, true, false},
        {"upward mirrors top to bottom", {10, 30}, {50, 10}, false, true},
        {"both back is the same segment", {50, 30}, {10, 10}, false, false},
    };
    // The position is the same for each direction, and only the bytes are flipped. For the
    // leftward segment the marked 200 moves from cell (0, 0) to cell (42, 0), which a symmetrical
    // kernel would not reveal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StrokeMask mask = CPhotoEditCtrl::StampSegmentMask(c.from.x, c.from.y, c.to.x, c.to.y, side, kernel);
        ASSERT_EQ(mask.width, forward.width);
        ASSERT_EQ(mask.height, forward.height);
        EXPECT_EQ(mask.left, 9);
        EXPECT_EQ(mask.top, 9);
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x)
                ASSERT_EQ(at(mask, x, y),
                          at(forward, c.mirrorX ? mask.width - 1 - x : x, c.mirrorY ? mask.height - 1 - y : y))
                    << x << "," << y;
    }

    // One point is one stamp; a steep segment steps along y.
    const StrokeMask dot = CPhotoEditCtrl::StampSegmentMask(5, 5, 5, 5, side, kernel);
    EXPECT_EQ(dot.bytes, kernel);
    const StrokeMask steep = CPhotoEditCtrl::StampSegmentMask(0, 0, 2, 20, side, kernel);
    // This segment is 20 tall and 2 wide, so stepping along x would leave gaps between the stamps.
    // Rows 1 to 21 are those that the centre passes through.
    for (int y = 1; y <= 21; ++y) {
        bool centre = false;
        for (int x = 0; x < steep.width; ++x) centre = centre || at(steep, x, y) == 255;
        EXPECT_TRUE(centre) << y;
    }
    // A kernel of the wrong size builds nothing.
    EXPECT_EQ(CPhotoEditCtrl::StampSegmentMask(0, 0, 9, 9, 5, kernel).width, 0);
}

TEST_F(CanvasTools, StampsKeepTheLargerByteAndSkipWhatDoesNotFit) {
    StrokeMask mask;
    mask.width = 5;
    mask.height = 4;
    mask.bytes.assign(20, 50);
    const std::vector<uint8_t> brush = {10, 90, 10, 90, 200, 90, 10, 90, 10};
    // The centre at column 2, row 1 covers columns 1 to 3 and rows 0 to 2. The 90s and the 200
    // replace the 50s, while the corner 10s lose to them. Taking the larger byte instead of adding
    // keeps overlapping stamps within one stroke from building up.
    mask.Stamp(2, 1, 3, brush);
    EXPECT_EQ(mask.bytes,
              (std::vector<uint8_t>{50, 50, 90, 50, 50, 50, 90, 200, 90, 50, 50, 50, 90, 50, 50, 50, 50, 50, 50, 50}));
    const std::vector<uint8_t> before = mask.bytes;
    // A stamp that sticks out is skipped as a whole and not clipped: the 200 at its centre would
    // fit inside the mask and still leaves no trace.
    mask.Stamp(0, 1, 3, brush);  // one column outside
    mask.Stamp(4, 3, 3, brush);  // past the bottom right
    EXPECT_EQ(mask.bytes, before);
}

TEST_F(CanvasTools, SelectionQueriesAndTheCropCut) {
    TestCanvas canvas(400, 300);
    BitmapEx photo = PatternPhoto(60, 40);
    // Copied before loading and before the box is added, so the cut is compared with untouched
    // photo pixels.
    const BitmapEx original = photo;
    canvas.LoadImage(photo);
    BitmapEx out;
    EXPECT_FALSE(canvas.HasSelectionRect());
    CSize size;
    EXPECT_FALSE(canvas.GetSelectionSize(size));
    EXPECT_FALSE(canvas.CropInto(out));

    // The cut holds the photo with its objects.
    canvas.AddTestObject(new TestBoxObj(CRect(20, 10, 25, 15), 0, 0xFF0000FF));
    // The right and bottom edges are exclusive: the cut is 20 x 20 and its last pixel (19, 19) is
    // photo pixel (29, 24). Cut pixel (12, 7) is photo pixel (22, 12), which lies in the blue box.
    canvas.SetRegionRect(CRect(10, 5, 30, 25));
    EXPECT_TRUE(canvas.HasSelectionRect());
    ASSERT_TRUE(canvas.GetSelectionSize(size));
    EXPECT_EQ(size, CSize(20, 20));
    ASSERT_TRUE(canvas.CropInto(out));
    ASSERT_EQ(out.GetWidth(), 20);
    ASSERT_EQ(out.GetHeight(), 20);
    EXPECT_EQ(out.GetPixelArgb(0, 0), original.GetPixelArgb(10, 5));
    EXPECT_EQ(out.GetPixelArgb(19, 19), original.GetPixelArgb(29, 24));
    EXPECT_EQ(out.GetPixelArgb(12, 7), 0xFF0000FFu);

    // An ellipse: outside it the background made opaque, inside the photo.
    canvas.SetCropShape(1);
    // The background is a COLORREF with red in its low byte and no alpha, so the cut has to
    // reorder the channels and add full alpha to arrive at 0xFFFF0000.
    canvas.SetCropBackground(RGB(255, 0, 0));
    ASSERT_TRUE(canvas.CropInto(out));
    EXPECT_EQ(out.GetPixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(out.GetPixelArgb(8, 12), original.GetPixelArgb(18, 17));

    // No photo, no selection.
    TestCanvas empty;
    EXPECT_FALSE(empty.HasSelectionRect());
}

TEST_F(CanvasTools, ThePickerSendsTheShownColour) {
    ToolCanvas canvas(100, 80, 300, 200);
    BitmapEx red;
    red.CreateAndFill(100, 80, 0xFFFF0000);
    canvas.LoadImage(red);
    canvas.AddTestObject(new TestBoxObj(CRect(60, 40, 80, 60), 0, 0xFF0000FF));
    ActionRecorder recorder;
    // The second point is the middle of the blue box. Getting blue there and not the photo's red
    // shows that objects are included in what is picked.
    const CPoint photoPoint = canvas.PhotoToView(20, 20), objectPoint = canvas.PhotoToView(70, 50);

    canvas.SetColourPickerMode();
    EXPECT_FALSE(canvas.PickColour(photoPoint.x, photoPoint.y));  // no listener
    canvas.m_actionListener = &recorder;
    EXPECT_TRUE(canvas.PickColour(photoPoint.x, photoPoint.y));
    EXPECT_TRUE(canvas.PickColour(objectPoint.x, objectPoint.y));
    EXPECT_FALSE(canvas.PickColour(-1, 5));
    using Action = std::pair<std::string, std::string>;
    // The argument lists alpha, red, green and blue in decimal, so opaque blue is "255 0 0 255".
    // The two entries also show that neither the call without a listener nor the point outside the
    // view sent an action.
    EXPECT_EQ(recorder.actions, (std::vector<Action>{{"colorpick", "255 255 0 0"}, {"colorpick", "255 0 0 255"}}));

    // Only the drawing, brush and picker modes pick.
    struct Case {
        int mode;
        bool picks;
    };
    const Case cases[] = {{kModeNone, false},    {kModeCrop, false}, {kModeObject, false}, {kModeCloneStamp, false},
                          {kModeFreehand, true}, {kModeLine, true},  {kModeShape, true},   {kModeBrush, true}};
    for (const Case& c : cases) {
        canvas.SetModeDirect(c.mode);
        EXPECT_EQ(canvas.PickColour(photoPoint.x, photoPoint.y), c.picks) << c.mode;
    }
}

namespace {

// A canvas window that notes the keys it receives.
class KeyCanvas : public CPhotoEditCtrl {
public:
    std::vector<UINT> keys;

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        keys.push_back(key);
        // Passes the key on after noting it, so the canvas still handles it as usual.
        CPhotoEditCtrl::OnKeyDown(key, repeat, flags);
    }
};

// Shown on the shared X server with the other canvas windows.
class CanvasWindowTools : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        setenv("NO_AT_BRIDGE", "1", 1);
        AfxInitUiThread();
        // The parent window has to exist first, because the canvas is created as its child. A
        // failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(top.Create("tavix.Top", "tools", WS_POPUP, CRect(30, 40, 430, 340), nullptr, 0));
        ASSERT_TRUE(
            canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &top, 694717));
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, so either window may be missing. The
        // child is destroyed before its parent.
        if (canvas.GetSafeHwnd() != nullptr) canvas.DestroyWindow();
        if (top.GetSafeHwnd() != nullptr) top.DestroyWindow();
        CCleanUp::DeleteAll();
    }
    // The posted keys arrive on a later turn of the loop.
    void Wheel(short delta) {
        // The high word carries the signed wheel distance, and the zero low word means that no
        // button or key is held.
        canvas.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(50, 50));
        for (int i = 0; i < 100; ++i) AfxPumpPending();
    }
    CWnd top;
    KeyCanvas canvas;
};

}  // namespace

TEST_F(CanvasWindowTools, TheWheelSizesTheBrushThroughTheArrowKeys) {
    BitmapEx photo;
    photo.CreateAndFill(200, 100, 0xFF808080);
    canvas.LoadImage(photo);
    Wheel(120);  // no brush: the wheel is not a key
    EXPECT_TRUE(canvas.keys.empty());

    canvas.SetBlurBrushMode(1);
    Wheel(120);
    Wheel(-120);
    canvas.SetCloneStampMode(1);
    Wheel(-240);
    // One wheel message gives one key press whatever its distance: -240, two notches, adds a
    // single VK_DOWN. The direction alone chooses the key.
    EXPECT_EQ(canvas.keys, (std::vector<UINT>{VK_UP, VK_DOWN, VK_DOWN}));
}

namespace {

// A 30 by 20 pixel frame around the photo.
class CanvasFramedTools : public FrameFolderTest {};

}  // namespace

TEST_F(CanvasFramedTools, TheCropCutIsTakenFromThePhotoInsideItsFrame) {
    // The image and the definition that names it must both be on disk before LoadDefinition is
    // called.
    ASSERT_TRUE(WriteImage("border.png", 300, 100, 0xFF00FF00));
    WriteFile("border.lmi", "version = 1.0\ntitle = Border\nframe_file = border.png\nframe_type = opaque\n"
                            "frame_corner = 100 30 100 30\nframe_blank = 30 20 30 20\n");
    CPhotoFrame frame;
    ASSERT_TRUE(frame.LoadDefinition("border.lmi"));
    {
        // The inner scope destroys the canvas before the frame, since the canvas was handed a
        // pointer to it.
        TestCanvas canvas(1200, 700);
        BitmapEx photo = PatternPhoto(300, 200);
        const BitmapEx original = photo;
        canvas.LoadImage(photo);
        canvas.SetFrame(&frame);
        ASSERT_EQ(canvas.GetFrameMargins(), CRect(30, 20, 30, 20));
        // The region is given in photo coordinates without the frame's margins. If the margin of
        // (30, 20) were wrongly added, cut pixel (39, 29) would come from photo pixel (69, 49); if
        // it were ignored when the framed picture is cut, the corner would show the frame.
        canvas.SetRegionRect(CRect(0, 0, 40, 30));
        BitmapEx out;
        ASSERT_TRUE(canvas.CropInto(out));
        ASSERT_EQ(out.GetWidth(), 40);
        ASSERT_EQ(out.GetHeight(), 30);
        EXPECT_EQ(out.GetPixelArgb(0, 0), original.GetPixelArgb(0, 0));
        EXPECT_EQ(out.GetPixelArgb(39, 29), original.GetPixelArgb(39, 29));
    }
}
