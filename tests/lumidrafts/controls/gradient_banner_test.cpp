/*
 * Checks gradient values and painting, the timing and clicks of a scrolling banner, and the test
 * for web page addresses. Controls are painted into an off-screen cairo surface, from which single
 * pixels are read. The banner is driven by timer messages sent straight to it, and pages it would
 * open are collected in a list instead, so neither real time nor a browser is involved. Its tests
 * paint before they ask for the text rectangle, which also gives the point to press.
 */
#include "lumidrafts/controls/gradient_ctrl.h"
#include "lumidrafts/controls/scroll_banner.h"
#include "lumidrafts/controls/web_address.h"
#include "lumidrafts/effects/colour_space.h"
#include "window_fixture.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace {

// Paints a control once, on construction, into an image the size of its client area and keeps that
// image until destroyed. Later changes to the control need a new Surface.
struct Surface {
    cairo_surface_t* surface;
    explicit Surface(CWnd& w) {
        CRect r;
        w.GetClientRect(&r);
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.Width(), r.Height());
        cairo_t* cr = cairo_create(surface);
        w.PaintInto(cr);
        cairo_destroy(cr);
        // Pending drawing must reach the image memory before Pixel reads it directly.
        cairo_surface_flush(surface);
    }
    ~Surface() { cairo_surface_destroy(surface); }
    uint32_t Pixel(int x, int y) const {
        // Rows are a stride apart, which may be more than width x 4 bytes. The mask drops alpha,
        // so a pixel that was never painted reads as 0, the same as black.
        auto* data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4) &
               0xFFFFFF;
    }
};

void PaintOnce(CWnd& w) { Surface painted(w); }

// Line i of n takes the share i / n of the way. The last of 256 lines gets 255 x 255 / 256 =
// 254.004, so 254, while 200 - 100 x 255 / 256 = 100.4 rounds to 100, equal to its end value. With
// a single line the share is 0 and the start colour remains.
TEST(GradientValues, TheEndColourIsNeverReached) {
    CGradientCtrl gradient;
    gradient.SetColors(0, 10, 200, 255, 10, 100);
    uint8_t c[3];
    gradient.LineComponents(0, 256, c);
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2]}), (std::vector<int>{0, 10, 200}));
    gradient.LineComponents(255, 256, c);
    EXPECT_EQ((std::vector<int>{c[0], c[1], c[2]}), (std::vector<int>{254, 10, 100}));
    gradient.LineComponents(0, 1, c);
    EXPECT_EQ(c[0], 0);
}

using GradientWindowTest = WindowFixture;

TEST_F(GradientWindowTest, PaintsOneColourPerLineInEitherMode) {
    CGradientCtrl gradient;
    ASSERT_TRUE(gradient.Create(CGradientCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 256, 4), &top, 1));
    // The control is 256 pixels wide, so column x is line x. Column 128 gives 255 x 128 / 256 =
    // 127.5, rounded up to 0x80.
    gradient.SetColors(0, 0, 0, 255, 0, 0);
    {
        Surface s(gradient);
        EXPECT_EQ(s.Pixel(0, 2), 0x000000u);
        EXPECT_EQ(s.Pixel(128, 2), 0x800000u);
        EXPECT_EQ(s.Pixel(255, 0), 0xFE0000u);
    }
    // Hue, saturation, lightness: each line converted on its own.
    gradient.SetMode(1);
    gradient.SetColors(0, 255, 128, 170, 255, 128);
    {
        Surface s(gradient);
        for (int x : {0, 100, 255}) {
            uint8_t hsl[3], r, g, b;
            // The expected colour interpolates the three components first and converts afterwards.
            // Blending the two converted end colours would give other values in between.
            gradient.LineComponents(x, 256, hsl);
            HslToRgb(hsl[0], hsl[1], hsl[2], &r, &g, &b);
            EXPECT_EQ(s.Pixel(x, 1), uint32_t(r) << 16 | uint32_t(g) << 8 | b) << x;
        }
        EXPECT_NE(s.Pixel(0, 1), s.Pixel(255, 1));
    }
    gradient.SetMode(0);
    // Lines now run down the 4-pixel height, so the last row has the share 3 / 4.
    gradient.SetVertical(true);
    gradient.SetColors(0, 0, 0, 0, 0, 255);
    Surface s(gradient);
    EXPECT_EQ(s.Pixel(0, 0), s.Pixel(200, 0));  // rows are single colours
    EXPECT_EQ(s.Pixel(0, 3), 0x0000BFu);        // 255 x 3 / 4 rounded
}

struct TimingCase {
    int hold, end, gap;
    int expectHold, expectEnd, expectGap;
};

// The gap is cut to end - hold - 1, so 9 becomes 50 - 45 - 1 = 4. An end of 40 below the hold of
// 45 is raised to 46, which leaves no room for a gap. From zeros, hold and end both come out as 1,
// and a negative gap becomes 0.
TEST(BannerTiming, ValuesAreKeptInOrder) {
    const TimingCase cases[] = {
        {45, 50, 9, 45, 50, 4},
        {45, 40, 1, 45, 46, 0},
        {45, 50, 1, 45, 50, 1},
        {0, 0, -3, 1, 1, 0},
    };
    for (const TimingCase& c : cases) {
        CScrollBannerCtrl banner;
        banner.SetTiming(c.hold, c.end, c.gap);
        EXPECT_EQ(banner.GetHold(), c.expectHold);
        EXPECT_EQ(banner.GetEnd(), c.expectEnd);
        EXPECT_EQ(banner.GetGap(), c.expectGap) << c.hold << " " << c.end << " " << c.gap;
    }
}

class BannerTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        // Records the address instead of opening it; returning true tells the caller that the page
        // was opened.
        SetWebPageOpener([this](const std::string& a) {
            opened.push_back(a);
            return true;
        });
        ASSERT_TRUE(
            banner.Create(CScrollBannerCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 24), &top, 2));
        banner.m_listener = &actions;
        banner.SetTiming(45, 50, 1);
    }
    void TearDown() override {
        // The opener captures this fixture, so it must be gone before the fixture is destroyed.
        SetWebPageOpener(nullptr);
        WindowFixture::TearDown();
    }
    void Tick(int n) {
        // SendMessage returns after the timer message is handled, so after Tick(n) the banner has
        // advanced by n steps.
        for (int i = 0; i < n; ++i) banner.SendMessage(WM_TIMER, CScrollBannerCtrl::kTimerId, 0);
    }
    CPoint Centre() const {
        CRect r = banner.GetTextRect();
        return r.CenterPoint();
    }
    CScrollBannerCtrl banner;
    RecordingActions actions;
    std::vector<std::string> opened;
};

TEST_F(BannerTest, HoldsThenScrollsAndMovesToTheNextItemPastTheEnd) {
    banner.AddItem("First news", "", "a");
    banner.AddItem("Second news", "", "b");
    banner.Start(true);
    PaintOnce(banner);
    CRect still = banner.GetTextRect();
    EXPECT_GT(still.Width(), 10);
    // Still inside the hold of 45 ticks, so the text must not have moved.
    Tick(44);
    PaintOnce(banner);
    EXPECT_EQ(banner.GetTextRect(), still);
    Tick(3);  // tick 47: scrolling up
    PaintOnce(banner);
    EXPECT_LT(banner.GetTextRect().top, still.top);
    EXPECT_EQ(banner.GetIndex(), 0);
    Tick(3);  // tick 50: still the first item
    EXPECT_EQ(banner.GetIndex(), 0);
    // Tick 51 passes the end of 50: the index moves on and the tick count starts again at 0.
    Tick(1);  // past the end
    EXPECT_EQ(banner.GetIndex(), 1);
    EXPECT_EQ(banner.GetTick(), 0);
    banner.Stop();
    EXPECT_FALSE(banner.IsRunning());
}

TEST_F(BannerTest, ClickOpensOnlyWebPagesAndReportsTheAction) {
    banner.AddItem("Open me", "https://lumidrafts.example/news", "news");
    banner.Start(true);
    PaintOnce(banner);
    Press(banner, Centre().x, Centre().y);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://lumidrafts.example/news"}));
    EXPECT_EQ(actions.heard, (std::vector<HeardAction>{{&banner, "click", "news"}}));
    EXPECT_EQ(banner.GetCursorId(), 2231);

    banner.Clear();
    // An address that is no web page and an empty action leave the press without effect. The lists
    // are not cleared in between, so both must still hold the one entry from before.
    banner.AddItem("Not a page", "file:///etc/passwd", "");
    banner.Start(true);
    PaintOnce(banner);
    Press(banner, Centre().x, Centre().y);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(actions.heard.size(), 1u);
}

TEST_F(BannerTest, AnItemWithNeitherAddressNorActionIsNoTarget) {
    banner.AddItem("Just text", "", "");
    banner.Start(true);
    PaintOnce(banner);
    Move(banner, Centre().x, Centre().y, false);
    EXPECT_EQ(banner.GetCursorId(), 0);
    Press(banner, Centre().x, Centre().y);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(actions.heard.empty());
}

TEST(WebPageAddress, OnlyHttpAndHttpsSchemes) {
    EXPECT_TRUE(IsWebPageAddress("HTTPS://x.example/"));
    EXPECT_TRUE(IsWebPageAddress("http://x.example/"));
    // Another scheme is refused, and so is a plain path with none; the upper-case HTTPS above
    // shows that case does not matter.
    EXPECT_FALSE(IsWebPageAddress("javascript:alert(1)"));
    EXPECT_FALSE(IsWebPageAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsWebPageAddress("/usr/bin/xterm"));
    EXPECT_FALSE(OpenWebPageAddress("ftp://x.example/"));
}

}  // namespace
