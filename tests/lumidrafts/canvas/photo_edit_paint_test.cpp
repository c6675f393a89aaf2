#include "canvas_fixture.h"
#include "frame_fixture.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/effects/bkg_images.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A canvas whose paint a test runs into a buffer of its own.
class PaintCanvas : public TestCanvas {
public:
    using TestCanvas::TestCanvas;
    void SetModeDirect(int mode) { m_mode = mode; }
    void SetTrackingDirect(int tracking) { m_tracking = tracking; }
    void SetSelectionRectDirect(const CRect& rect) { m_selectionRect = rect; }

    // The paint as the window gets it, into a fresh buffer of the client size.
    std::unique_ptr<DoubleBuffer> Paint() {
        const CSize client = GetClientSize();
        auto buffer = std::make_unique<DoubleBuffer>();
        if (!buffer->CreateForWindow(nullptr, client.cx, client.cy)) return nullptr;
        Gdiplus::Graphics graphics(buffer->GetCairo());
        PaintInto(&graphics, &buffer->GetDC(), client.cx, client.cy);
        return buffer;
    }
};

COLORREF AsColorRef(Gdiplus::ARGB argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Four solid quarters, so that a zoomed paint shows each at a known place.
BitmapEx QuarterPhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF2040C0);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    Gdiplus::SolidBrush red{Gdiplus::Color(0xFFE01010)}, green{Gdiplus::Color(0xFF10C030)},
        yellow{Gdiplus::Color(0xFFF0E020)};
    graphics.FillRectangle(&red, width / 2, 0, width - width / 2, height / 2);
    graphics.FillRectangle(&green, 0, height / 2, width / 2, height - height / 2);
    graphics.FillRectangle(&yellow, width / 2, height / 2, width - width / 2, height - height / 2);
    return photo;
}

void Load(TestCanvas& canvas, BitmapEx photo) { canvas.LoadImage(photo); }

bool SameArea(DoubleBuffer& a, DoubleBuffer& b, const CRect& area) {
    for (int y = area.top; y < area.bottom; y += 3)
        for (int x = area.left; x < area.right; x += 3)
            if (a.GetDC().GetPixel(x, y) != b.GetDC().GetPixel(x, y)) return false;
    return true;
}

// The patterns and the selection frame's images are process-wide; each test frees them.
class CanvasPaint : public ::testing::Test {
protected:
    void TearDown() override { CCleanUp::DeleteAll(); }
};
class CanvasNavigator : public CanvasPaint {};

}  // namespace

TEST_F(CanvasPaint, AnEmptyCanvasShowsTheBackgroundAndItsHint) {
    PaintCanvas canvas(300, 200);
    auto empty = canvas.Paint();
    ASSERT_TRUE(empty);

    // Nothing but the pattern: the same as filling with its brush.
    DoubleBuffer pattern;
    ASSERT_TRUE(pattern.CreateForWindow(nullptr, 300, 200));
    {
        Gdiplus::Graphics graphics(pattern.GetCairo());
        Gdiplus::TextureBrush* brush = CBkgImages::GetInstance(true)->GetBrush(0);
        ASSERT_NE(brush, nullptr);
        graphics.FillRectangle(brush, 0, 0, 300, 200);
    }
    EXPECT_TRUE(SameArea(*empty, pattern, CRect(0, 0, 300, 200)));

    // The hint sits in the middle and leaves the edges alone.
    canvas.SetEmptyText("Drop photos here");
    auto hinted = canvas.Paint();
    EXPECT_FALSE(SameArea(*hinted, pattern, CRect(100, 85, 200, 115)));
    EXPECT_TRUE(SameArea(*hinted, pattern, CRect(0, 0, 300, 60)));
    EXPECT_TRUE(SameArea(*hinted, pattern, CRect(0, 140, 300, 200)));

    // A photo hides the hint.
    Load(canvas, QuarterPhoto(40, 20));
    canvas.SetEmptyText("Drop photos here");
    auto withPhoto = canvas.Paint();
    const CPoint at = canvas.PhotoToView(0, 0);
    EXPECT_TRUE(SameArea(*withPhoto, pattern, CRect(0, 0, at.x, 200)));
}

TEST_F(CanvasPaint, ThePhotoIsPaintedAtTheOriginAndTheZoom) {
    struct Case {
        float zoom;
    } cases[] = {{1.0f}, {2.0f}, {0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        PaintCanvas canvas(400, 300);
        Load(canvas, QuarterPhoto(200, 100));
        canvas.SetZoom(c.zoom);
        ASSERT_EQ(canvas.GetZoom(), c.zoom);
        auto painted = canvas.Paint();
        ASSERT_TRUE(painted);
        CDC& dc = painted->GetDC();
        // The middle of each quarter, in photo pixels, through the view conversion.
        const struct {
            int x, y;
            Gdiplus::ARGB colour;
        } probes[] = {{50, 25, 0xFF2040C0}, {150, 25, 0xFFE01010}, {50, 75, 0xFF10C030}, {150, 75, 0xFFF0E020}};
        for (const auto& p : probes) {
            const CPoint view = canvas.PhotoToView(p.x, p.y);
            if (view.x < 0 || view.y < 0 || view.x >= 400 || view.y >= 300) continue;
            EXPECT_EQ(dc.GetPixel(view.x, view.y), AsColorRef(p.colour)) << p.x << ", " << p.y;
        }
        // The first quarter starts at the origin.
        const CPoint origin = canvas.GetOrigin();
        if (origin.x >= 0 && origin.y >= 0) {
            EXPECT_EQ(dc.GetPixel(origin.x, origin.y), AsColorRef(0xFF2040C0));
        }
    }
}

TEST_F(CanvasPaint, ObjectsArePaintedInViewSpaceAndNotClipped) {
    PaintCanvas canvas(400, 300);
    Load(canvas, QuarterPhoto(200, 100));
    ASSERT_EQ(canvas.GetZoom(), 1.0f);
    auto* inside = new TestBoxObj(CRect(10, 10, 30, 30), 0, 0xFF000000);
    auto* beyond = new TestBoxObj(CRect(-30, 40, 10, 60), 0, 0xFFFF00FF);
    auto* hidden = new TestBoxObj(CRect(100, 40, 120, 60), 0, 0xFF000000);
    hidden->SetVisible(false);
    canvas.AddTestObject(inside);
    canvas.AddTestObject(beyond);
    canvas.AddTestObject(hidden);
    auto painted = canvas.Paint();
    CDC& dc = painted->GetDC();
    const CPoint a = canvas.PhotoToView(20, 20), b = canvas.PhotoToView(-20, 50), c = canvas.PhotoToView(110, 45);
    EXPECT_EQ(dc.GetPixel(a.x, a.y), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(b.x, b.y), RGB(255, 0, 255));  // over the background, left of the photo
    EXPECT_EQ(dc.GetPixel(c.x, c.y), AsColorRef(0xFFE01010));
    EXPECT_EQ(hidden->m_drawCount, 0);

    // Zoomed, the object scales with the photo from the photo's origin.
    canvas.SetZoom(2.0f);
    painted = canvas.Paint();
    const CPoint d = canvas.PhotoToView(29, 29), e = canvas.PhotoToView(31, 31);
    EXPECT_EQ(painted->GetDC().GetPixel(d.x, d.y), RGB(0, 0, 0));
    EXPECT_EQ(painted->GetDC().GetPixel(e.x, e.y), AsColorRef(0xFF2040C0));
}

TEST_F(CanvasPaint, ASelectedObjectGetsAFrame) {
    PaintCanvas canvas(400, 300);
    Load(canvas, QuarterPhoto(200, 100));
    auto* object = new TestBoxObj(CRect(40, 20, 80, 60), 0, 0xFF000000);
    canvas.AddTestObject(object);
    auto plain = canvas.Paint();
    canvas.SetModeDirect(kModeObject);
    canvas.Select(object);
    canvas.SetSelectionRectDirect(object->GetRect());
    auto framed = canvas.Paint();
    const CRect view = canvas.PhotoRectToView(object->GetRect());
    // The frame and its handles lie on the object's outline; far away nothing changes.
    EXPECT_FALSE(SameArea(*plain, *framed, CRect(view.left - 6, view.top - 6, view.right + 6, view.top + 6)));
    EXPECT_TRUE(SameArea(*plain, *framed, CRect(view.right + 40, 0, 400, 300)));
}

TEST_F(CanvasNavigator, ThumbnailSizes) {
    struct Case {
        int width, height;
        CSize thumb;
    } cases[] = {
        {4000, 3000, {128, 96}},
        {1000, 1000, {128, 128}},
        {3000, 4000, {96, 128}},
        {4000, 10, {128, 1}},  // never thinner than a pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TestCanvas canvas(800, 600);
        BitmapEx photo;
        ASSERT_TRUE(photo.CreateAndFill(c.width, c.height, 0xFF808080));
        canvas.LoadImage(photo);
        EXPECT_EQ(canvas.GetThumbSize(), c.thumb);
    }
    TestCanvas empty;
    empty.UpdateNavigatorThumb();
    EXPECT_EQ(empty.GetThumbSize(), CSize(0, 0));
}

TEST_F(CanvasNavigator, ShowsThePhotoItsObjectsAndTheVisiblePart) {
    PaintCanvas canvas(800, 600);
    Load(canvas, QuarterPhoto(4000, 3000));
    // A large object over the blue quarter shows in the thumbnail too.
    canvas.AddTestObject(new TestBoxObj(CRect(500, 500, 1500, 1000), 0, 0xFF000000));
    canvas.SetZoom(1.0f);
    ASSERT_TRUE(canvas.NavigatorShown());
    ASSERT_EQ(canvas.GetThumbSize(), CSize(128, 96));
    canvas.SetOrigin(CPoint(0, 0));  // the top-left corner in view
    auto painted = canvas.Paint();
    CDC& dc = painted->GetDC();
    // The thumbnail is centred in the 135 x 135 box at the bottom right: (672 - 3, 465 + 19).
    const int left = 800 - 135 + (135 - 128) / 2, top = 600 - 135 + (135 - 96) / 2;
    // The visible 800 x 600 of 4000 x 3000 is the thumbnail's top-left 26 x 19: unshaded.
    EXPECT_EQ(dc.GetPixel(left + 2, top + 2), AsColorRef(0xFF2040C0));
    // Outside it the thumbnail is shaded, so no longer the photo's colours.
    const COLORREF shadedRed = dc.GetPixel(left + 100, top + 20);
    EXPECT_NE(shadedRed, AsColorRef(0xFFE01010));
    EXPECT_GT(GetRValue(shadedRed), GetGValue(shadedRed));  // still the red quarter beneath
    // A black line one pixel outside the thumbnail.
    EXPECT_EQ(dc.GetPixel(left - 1, top + 50), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(left + 60, top + 96), RGB(0, 0, 0));

    // Scrolled to photo (800, 600), the unshaded part follows: the object shows there, at
    // thumbnail (16, 16) to (48, 32), and the top-left corner is shaded.
    canvas.SetOrigin(CPoint(-800, -600));
    painted = canvas.Paint();
    EXPECT_EQ(painted->GetDC().GetPixel(left + 30, top + 24), RGB(0, 0, 0));
    EXPECT_NE(painted->GetDC().GetPixel(left + 2, top + 2), AsColorRef(0xFF2040C0));

    // Folded: the thumbnail goes, only the bar in the corner stays.
    canvas.SetNavigatorHidden(true);
    auto folded = canvas.Paint();
    EXPECT_NE(folded->GetDC().GetPixel(left + 60, top + 96), RGB(0, 0, 0));
    EXPECT_NE(folded->GetDC().GetPixel(700, 590), painted->GetDC().GetPixel(700, 590));
}

TEST_F(CanvasNavigator, APhotoThatFitsShowsNone) {
    PaintCanvas canvas(800, 600);
    Load(canvas, QuarterPhoto(4000, 3000));
    ASSERT_FALSE(canvas.NavigatorShown());  // loaded at the fit zoom
    auto open = canvas.Paint();
    canvas.SetNavigatorHidden(true);
    auto folded = canvas.Paint();
    // Neither the thumbnail nor the folded bar: the corner is the same either way.
    EXPECT_TRUE(SameArea(*open, *folded, CRect(800 - 135, 600 - 135, 800, 600)));
}

namespace {

// The 30-pixel frame of the frame tests around a 1000 x 500 photo.
class CanvasFramedPaint : public FrameFolderTest {
protected:
    void SetUp() override {
        FrameFolderTest::SetUp();
        ASSERT_TRUE(WriteImage("border.png", 300, 100));
        WriteFile("border.lmi", "version = 1.0\ntitle = Border\nframe_file = border.png\nframe_type = opaque\n"
                                "frame_corner = 100 30 100 30\nframe_blank = 30 20 30 20\n");
        ASSERT_TRUE(frame.LoadDefinition("border.lmi"));
        canvas = std::make_unique<PaintCanvas>(1200, 700);
        Load(*canvas, QuarterPhoto(1000, 500));
        canvas->SetFrame(&frame);
        ASSERT_EQ(canvas->GetFrameMargins(), CRect(30, 20, 30, 20));
    }
    void TearDown() override {
        canvas.reset();
        FrameFolderTest::TearDown();
    }
    CPhotoFrame frame;
    std::unique_ptr<PaintCanvas> canvas;
};

}  // namespace

TEST_F(CanvasFramedPaint, FlatteningGrowsOnlyPastTheFrame) {
    // 50 pixels out on the left past a 30-pixel margin: 20 more on the left only.
    canvas->AddTestObject(new TestBoxObj(CRect(-50, 100, 10, 140), 0, 0xFF000000));
    BitmapEx flat;
    ASSERT_TRUE(canvas->RenderToImage(flat, true, 0xFFFFFFFF));
    EXPECT_EQ(flat.GetWidth(), 1060 + 20);
    EXPECT_EQ(flat.GetHeight(), 540);
    // The photo's objects are drawn from x 50: the object starts at the left edge.
    EXPECT_EQ(flat.GetPixelArgb(1, 20 + 120), 0xFF000000u);
    EXPECT_EQ(flat.GetPixelArgb(0, 20 + 300), 0xFFFFFFFFu);              // the added margin
    EXPECT_EQ(flat.GetPixelArgb(50 + 500 + 10, 20 + 100), 0xFFE01010u);  // the photo inside its frame
}

TEST_F(CanvasFramedPaint, ThePhotoIsPaintedInsideItsFrame) {
    auto painted = canvas->Paint();
    CDC& dc = painted->GetDC();
    const CPoint photo = canvas->PhotoToView(50, 50);
    EXPECT_EQ(dc.GetPixel(photo.x, photo.y), AsColorRef(0xFF2040C0));
    const CPoint origin = canvas->GetOrigin();
    // The frame's corner is the frame image's colour, not the photo's.
    EXPECT_NE(dc.GetPixel(origin.x + 2, origin.y + 2), AsColorRef(0xFF2040C0));
    // An object at the photo's corner is drawn at the zoomed frame offset.
    canvas->AddTestObject(new TestBoxObj(CRect(0, 0, 40, 40), 0, 0xFF000000));
    painted = canvas->Paint();
    const CPoint corner = canvas->PhotoToView(5, 5);
    EXPECT_EQ(painted->GetDC().GetPixel(corner.x, corner.y), RGB(0, 0, 0));
    EXPECT_EQ(canvas->GetFramedOrigin().x - origin.x, int(30 * canvas->GetZoom() + 0.5f));
}
