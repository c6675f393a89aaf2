/*
 * Tests the image view through simulated mouse input and through painting, then reads back its
 * state, the actions its listener heard and single pixels. The fixture creates a 300 x 300 view
 * and replaces the web page opener with a function that only records addresses. Many tests show a
 * 1000 x 500 picture: the width limits it to a scale of 0.3, so it is drawn 300 x 150 with (300 -
 * 150) / 2 = 75 pixels free above and below. The mouse and pixel coordinates follow from that.
 */
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/web_address.h"
#include "window_fixture.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace {

class ImageViewTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        SetWebPageOpener([this](const std::string& a) {
            opened.push_back(a);
            return true;
        });
        ASSERT_TRUE(view.Create(BitmapExCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &top, 1));
        view.m_listener = &actions;
    }
    void TearDown() override {
        // The opener captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        SetWebPageOpener(nullptr);
        WindowFixture::TearDown();
    }
    void Show(int width, int height, bool fit, uint32_t argb = 0xFF3060C0) {
        BitmapEx picture;
        ASSERT_TRUE(picture.CreateAndFill(width, height, argb));
        view.SetImage(&picture, false, fit);
        EXPECT_EQ(picture.GetWidth(), width);  // copied, not taken
    }
    // Paints the view into an image of its own size and returns one pixel as 0xRRGGBB. A pixel is
    // a 32-bit word at y * stride + x * 4, and the mask drops its alpha byte.
    uint32_t PaintedPixel(int x, int y) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 300);
        cairo_t* cr = cairo_create(s);
        view.PaintInto(cr);
        cairo_destroy(cr);
        // Cairo asks for a flush before the pixel memory is read directly.
        cairo_surface_flush(s);
        uint32_t p = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                  y * cairo_image_surface_get_stride(s) + x * 4) &
                     0xFFFFFF;
        cairo_surface_destroy(s);
        return p;
    }
    BitmapExCtrl view;
    RecordingActions actions;
    std::vector<std::string> opened;
};

TEST_F(ImageViewTest, FitLayoutResamplesTheImageToTheDrawnSize) {
    Show(1000, 500, true);
    EXPECT_EQ(view.GetPictureRect(), CRect(0, 75, 300, 225));
    EXPECT_EQ(view.GetImage().GetWidth(), 300);
    EXPECT_EQ(view.GetImage().GetHeight(), 150);
    EXPECT_EQ(PaintedPixel(150, 150), 0x3060C0u);
    EXPECT_EQ(PaintedPixel(150, 10), 0xFFFFFFu);  // background
}

TEST_F(ImageViewTest, NaturalLayoutShrinksOnlyTheDrawing) {
    Show(1000, 500, false);
    EXPECT_EQ(view.GetPictureRect(), CRect(0, 75, 300, 225));
    EXPECT_EQ(view.GetImage().GetWidth(), 1000);
    EXPECT_EQ(view.GetImage().GetHeight(), 500);
}

TEST_F(ImageViewTest, SmallPictureStaysItsSizeUntilEnlargingIsAllowed) {
    Show(100, 50, true);
    EXPECT_EQ(view.GetPictureRect(), CRect(100, 125, 200, 175));
    // Once enlarging is allowed, the smaller of 300 / 100 = 3 and 300 / 50 = 6 applies, which
    // gives 300 x 150.
    view.m_noEnlarge = false;
    Show(100, 50, true);
    EXPECT_EQ(view.GetPictureRect(), CRect(0, 75, 300, 225));
}

TEST_F(ImageViewTest, TakingOverLeavesTheGivenImageEmpty) {
    BitmapEx picture;
    ASSERT_TRUE(picture.CreateAndFill(40, 20, 0xFF000000));
    view.SetImage(&picture, true, false);
    EXPECT_FALSE(picture.IsValid());
    // A 40 x 20 picture is centred: (300 - 40) / 2 = 130 and (300 - 20) / 2 = 140.
    EXPECT_EQ(view.GetPictureRect(), CRect(130, 140, 170, 160));
}

TEST_F(ImageViewTest, MarkerIsClampedToThePictureWhileDragging) {
    Show(1000, 500, true);
    view.SetMarkedPoint(0.25f, 0.75f);
    Press(view, 150, 10);  // above the picture: the top edge
    EXPECT_TRUE(view.IsDragging());
    // The mark is a fraction of the picture, not a pixel position: 150 / 300 = 0.5.
    EXPECT_FLOAT_EQ(view.GetMarkedX(), 0.5f);
    EXPECT_FLOAT_EQ(view.GetMarkedY(), 0.0f);
    EXPECT_EQ(view.GetCursorId(), 0);  // outside the picture
    Move(view, 600, 290, true);
    EXPECT_FLOAT_EQ(view.GetMarkedX(), 1.0f);
    EXPECT_FLOAT_EQ(view.GetMarkedY(), 1.0f);
    // Back inside the picture: 75 / 300 = 0.25 across and (150 - 75) / 150 = 0.5 down.
    Move(view, 75, 150, true);
    EXPECT_FLOAT_EQ(view.GetMarkedX(), 0.25f);
    EXPECT_FLOAT_EQ(view.GetMarkedY(), 0.5f);
    EXPECT_EQ(view.GetCursorId(), 2229);
    // Dragging alone reports nothing; the single action comes with the release.
    EXPECT_TRUE(actions.heard.empty());
    Release(view, 75, 150);
    EXPECT_EQ(actions.heard, (std::vector<HeardAction>{{&view, "clickpos", ""}}));
    // The marker: opaque orange bars around the point, the point itself left clear.
    EXPECT_EQ(PaintedPixel(75, 150 - 6), 0xFFA500u);
    EXPECT_EQ(PaintedPixel(75 + 6, 150), 0xFFA500u);
}

TEST_F(ImageViewTest, ClickModeReportsClicksOnThePictureEdgesIncluded) {
    Show(1000, 500, true);
    view.SetClickMode();
    Press(view, 299, 225);  // the bottom edge
    Release(view, 299, 225);
    EXPECT_EQ(view.GetCursorId(), 0);  // the cursor rule leaves the edges out
    Press(view, 150, 20);              // outside
    // Button 3 is the right button in GDK; the press is enough to report, as no release is sent.
    Button(view, GDK_BUTTON_PRESS, 3, 10, 100);
    Button(view, GDK_2BUTTON_PRESS, 1, 10, 100);
    std::vector<HeardAction> expected = {{&view, "click", ""}, {&view, "rclick", ""}, {&view, "dblclick", ""}};
    // A double click arrives after its first press.
    ASSERT_GE(actions.heard.size(), 3u);
    EXPECT_EQ(actions.heard[0], expected[0]);
    EXPECT_EQ(actions.heard[1], expected[1]);
    // Takes the last entry instead of the third, so an extra click reported before the double
    // click does not matter.
    EXPECT_EQ(actions.heard.back(), expected[2]);
}

TEST_F(ImageViewTest, ClickModeWithTheMarkerShownDoesNotMoveIt) {
    Show(1000, 500, true);
    view.SetClickMode();
    view.ShowMarkedPoint();
    Press(view, 30, 100);
    Release(view, 30, 100);
    EXPECT_EQ(actions.heard, (std::vector<HeardAction>{{&view, "click", ""}}));
    // The press at x = 30 would have moved the mark to 30 / 300 = 0.1.
    EXPECT_FLOAT_EQ(view.GetMarkedX(), 0.5f);
    EXPECT_EQ(PaintedPixel(150, 150 - 6), 0xFFA500u);  // still drawn
}

TEST_F(ImageViewTest, LinkOpensOnlyWebPagesAndAnEmptyTextKeepsTheTip) {
    Show(1000, 500, true);
    view.SetLinkText("https://lumidrafts.example/photo");
    ASSERT_EQ(view.GetToolTip().GetTools().size(), 1u);
    EXPECT_EQ(view.GetToolTip().GetTools()[0].rect, CRect(0, 75, 300, 225));
    Press(view, 150, 150);
    EXPECT_EQ(view.GetCursorId(), 2231);
    view.SetLinkText("file:///etc/passwd");
    Press(view, 150, 150);
    view.SetLinkText("");
    Press(view, 150, 150);
    // Three presses leave one entry: neither the file address nor the empty text opens anything.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://lumidrafts.example/photo"}));
    EXPECT_EQ(view.GetToolTip().GetTools().size(), 1u);
}

TEST_F(ImageViewTest, DisabledControlPaintsOnlyItsBackground) {
    Show(1000, 500, true);
    view.m_backgroundColor = RGB(10, 200, 30);
    view.ShowMarkedPoint();
    view.EnableWindow(FALSE);
    // RGB(10, 200, 30) is 0A, C8 and 1E in hex, and the painted pixel has red in its high byte.
    EXPECT_EQ(PaintedPixel(150, 150), 0x0AC81Eu);
    // This point is 6 pixels above the centre, where the marker's bar would be if it were drawn.
    EXPECT_EQ(PaintedPixel(150, 144), 0x0AC81Eu);
}

TEST_F(ImageViewTest, GridLinesEvery48Pixels) {
    // A black picture as large as the view leaves no background visible, so a pixel that is not
    // black comes from the grid.
    Show(300, 300, true, 0xFF000000);
    view.SetGridVisible(true);
    // The light line at 48 lightens black; the pixel between lines stays black.
    EXPECT_NE(PaintedPixel(0, 48), 0u);
    EXPECT_EQ(PaintedPixel(10, 30), 0u);
}

}  // namespace
