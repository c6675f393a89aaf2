/*
 * Drives the print preview as a real child window: mouse presses, context menu messages and
 * painting into a memory image. The printable area of 1000 x 1000 pixels is shown at a scale of
 * 0.39, so a click is mapped back through the page rectangle to a cell. What the control reports
 * goes to a recorder as text, in order, and colours are read from the painted image. Three photos
 * in four places leave the lower right one free for the empty cases.
 */
#include "lumidrafts/tools/photo_print_ctrl.h"

#include "print_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <cairo.h>

namespace {

class ActionRecorder : public CActionListener {
public:
    std::vector<std::string> heard;
    void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
        // An event without an argument keeps the space after its name, as in "unselect ".
        heard.push_back(event + " " + argument);
    }
};

// A 400 x 400 preview of a square printable area in a 2 x 2 grid: the page is 390 pixels wide
// at (5, 5), each cell 195 pixels.
class PrintPreviewWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        settings = std::make_unique<PrintSettings>();
        pool = PrintFixture::MemoryPool();
        ctrl = std::make_unique<CPhotoPrintCtrl>();
        ctrl->SetPhotoPool(pool.get());
        ctrl->m_actionListener = &actions;
        ASSERT_TRUE(ctrl->Create(CPhotoPrintCtrl::kClassName, "", kVisible | WS_CHILD, CRect(0, 0, 400, 400), &top, 1));
        ctrl->SetPrinterMetrics(100, 100, 1000, 1000);
        ctrl->SetMode(CPhotoPrintCtrl::kModeThumbnail);
        ctrl->SetGrid(2, 2);
        ctrl->SetInterval(0);
        ctrl->SetStretchType(0);
        ASSERT_EQ(ctrl->AddFiles({"/p/a.png", "/p/b.png", "/p/c.png"}), 3);
    }
    void TearDown() override {
        // SetUp may have stopped before the control or its window existed. The window is destroyed
        // while the control, the pool and the parent are still there.
        if (ctrl && ctrl->GetSafeHwnd() != nullptr) ctrl->DestroyWindow();
        ctrl.reset();
        pool.reset();
        settings.reset();
        WindowFixture::TearDown();
    }
    void RightClick(int x, int y) {
        CPoint p(x, y);
        // WM_CONTEXTMENU carries screen coordinates, unlike the client coordinates the tests use.
        ctrl->ClientToScreen(&p);
        ctrl->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ctrl->GetSafeHwnd()), MAKELPARAM(p.x, p.y));
    }
    // The preview painted as on the screen, its pixel at (x, y) as 0xRRGGBB.
    uint32_t Painted(int x, int y) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 400);
        cairo_t* cr = cairo_create(surface);
        static_cast<CWnd*>(ctrl.get())->PaintInto(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        // The stride is in bytes, so it is added before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                            y * cairo_image_surface_get_stride(surface));
        // The top byte of an RGB24 pixel is undefined and is masked off. The value is copied out
        // because the data goes with the surface.
        const uint32_t pixel = row[x] & 0xFFFFFF;
        cairo_surface_destroy(surface);
        return pixel;
    }

    std::unique_ptr<PrintSettings> settings;
    std::unique_ptr<CPhotoPool> pool;
    std::unique_ptr<CPhotoPrintCtrl> ctrl;
    ActionRecorder actions;
};

TEST_F(PrintPreviewWindowTest, ClicksOnCellsAndBesideThem) {
    CRect page;
    float sx = 0, sy = 0;
    ASSERT_TRUE(ctrl->GetPageRect(page, sx, sy));
    EXPECT_EQ(page, CRect(5, 5, 395, 395));
    EXPECT_FLOAT_EQ(sx, 0.39f);
    // Cells meet at 5 + 195 = 200, so 199 still hits the first column and 201 the second. The free
    // position gives -1 just like a point beside the page.
    const struct {
        int x, y, hit;
    } cases[] = {{6, 6, 0}, {199, 199, 0}, {201, 6, 1}, {6, 201, 2}, {300, 300, -1}, {2, 2, -1}, {398, 100, -1}};
    for (const auto& c : cases) EXPECT_EQ(ctrl->HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;

    Press(*ctrl, 250, 100);
    Release(*ctrl, 250, 100);
    Press(*ctrl, 300, 300);  // the free position
    Release(*ctrl, 300, 300);
    Press(*ctrl, 2, 2);  // beside the page
    Release(*ctrl, 2, 2);
    RightClick(100, 250);
    RightClick(300, 300);  // nothing for a free position
    // Releases add nothing, and both presses that miss a photo clear the selection.
    EXPECT_EQ(actions.heard, (std::vector<std::string>{"select 1", "unselect ", "unselect ", "itemmenu 2"}));
}

TEST_F(PrintPreviewWindowTest, ThePagePaintsItsCellsTheSelectionAndTheFreePosition) {
    Realise(*ctrl);
    // The photos are (0, 90, 200); the free position is white inside its dotted outline.
    EXPECT_EQ(Painted(100, 100), 0x005AC8u);
    EXPECT_EQ(Painted(300, 300), 0xFFFFFFu);
    ctrl->SetSelectedCells({1});
    // This point lies in cell 1, the selected one; cell 0 has to keep its plain colour.
    const uint32_t tinted = Painted(300, 100);
    EXPECT_NE(tinted, 0x005AC8u);
    EXPECT_GT(tinted & 0xFF, 0xC8u);  // bluer
    EXPECT_EQ(Painted(100, 100), 0x005AC8u);
    // The next page is not shown: page 0 is the only page.
    EXPECT_EQ(ctrl->GetPageCount(), 1);
}

}  // namespace
