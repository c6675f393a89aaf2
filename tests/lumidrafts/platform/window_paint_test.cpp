// What a child window paints reaches the screen over its parent's background, however much of the
// parent it covers.
#include "fw_test_util.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/wnd.h"

#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

constexpr COLORREF kParentColour = RGB(200, 30, 30);
constexpr COLORREF kEraseColour = RGB(30, 30, 200);
constexpr COLORREF kPaintColour = RGB(30, 180, 60);
constexpr int kWidth = 160, kHeight = 120;

// Paints as double-buffered controls do: its whole client area drawn in a memory bitmap, then
// copied onto the window in one BitBlt. Erases with a colour of its own unless told not to.
class BufferedChild : public CWnd {
public:
    explicit BufferedChild(bool erases) : m_erases(erases) { SetBackgroundColor(kEraseColour); }
    int paints = 0;

protected:
    BOOL OnEraseBkgnd(CDC* dc) override { return m_erases ? CWnd::OnEraseBkgnd(dc) : TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc.GetSafeHdc(), client.Width(), client.Height());
        HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(bitmap));
        memory.FillSolidRect(&client, kPaintColour);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
        memory.DeleteDC();
        DeleteObject(bitmap);
        ++paints;
    }

private:
    bool m_erases;
};

// The screen's pixels where the toplevel lies.
GdkPixbuf* ScreenPicture(CWnd& top) {
    AfxPumpPending();
    GdkWindow* w = gtk_widget_get_window(top.GetWidget());
    gdk_display_sync(gdk_window_get_display(w));
    gint x = 0, y = 0;
    gdk_window_get_origin(w, &x, &y);
    return gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, kWidth, kHeight);
}

COLORREF Pixel(GdkPixbuf* picture, CPoint at) {
    const guchar* p = gdk_pixbuf_read_pixels(picture) + static_cast<size_t>(at.y) * gdk_pixbuf_get_rowstride(picture) +
                      static_cast<size_t>(at.x) * gdk_pixbuf_get_n_channels(picture);
    return RGB(p[0], p[1], p[2]);
}

std::string Hex(COLORREF c) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

struct ChildCase {
    const char* name;
    CRect rect;         // in the parent's client area
    bool erases;        // the child's own background erase
    bool nativeParent;  // the parent's X window asked for, as driving scripts and screenshots do
};

class WindowPaintTest : public ::testing::TestWithParam<ChildCase> {};

TEST_P(WindowPaintTest, TheChildsPictureShowsOverTheParentsBackground) {
    REQUIRE_DISPLAY();
    const ChildCase& c = GetParam();
    CWnd top;
    top.SetBackgroundColor(kParentColour);
    ASSERT_TRUE(top.Create("tavix.Top", "top", WS_POPUP, CRect(50, 40, 50 + kWidth, 40 + kHeight), nullptr, 0));
    BufferedChild child(c.erases);
    ASSERT_TRUE(child.Create("tavix.Child", "", WS_CHILD | WS_VISIBLE, c.rect, &top, 1));
    top.ShowWindow(SW_SHOW);
    if (c.nativeParent) {
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_window(top.GetWidget()) != nullptr; }));
        EXPECT_NE(GDK_WINDOW_XID(gtk_widget_get_window(top.GetWidget())), 0u);
    }
    ASSERT_TRUE(PumpUntil([&] { return child.paints > 0; }));

    // Each corner and the middle of the child show its picture, neither its erase nor the parent's.
    const CRect& r = c.rect;
    const CPoint inside[] = {r.CenterPoint(), CPoint(r.left, r.top), CPoint(r.right - 1, r.top),
                             CPoint(r.left, r.bottom - 1), CPoint(r.right - 1, r.bottom - 1)};
    GdkPixbuf* picture = nullptr;
    auto shown = [&] {
        for (CPoint at : inside)
            if (Pixel(picture, at) != kPaintColour) return false;
        return true;
    };
    // The screen catches up with the paint within the bound; a lost picture never does.
    const bool painted = PumpUntil([&] {
        if (picture != nullptr) g_object_unref(picture);
        picture = ScreenPicture(top);
        return picture != nullptr && shown();
    });
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(painted) << "the middle shows " << Hex(Pixel(picture, r.CenterPoint())) << ", not "
                         << Hex(kPaintColour);
    // Where the child leaves any of the parent, the parent's background.
    if (r.right < kWidth) {
        EXPECT_EQ(Hex(Pixel(picture, CPoint(kWidth - 1, kHeight - 1))), Hex(kParentColour));
    }
    g_object_unref(picture);
    top.DestroyWindow();
}

const CRect kWhole(0, 0, kWidth, kHeight);
const CRect kOnePixelLess(0, 0, kWidth - 1, kHeight - 1);
const CRect kInset(5, 5, kWidth - 5, kHeight - 5);

INSTANTIATE_TEST_SUITE_P(Children, WindowPaintTest,
                         ::testing::Values(ChildCase{"FillingWithErase", kWhole, true, true},
                                           ChildCase{"FillingWithoutErase", kWhole, false, true},
                                           ChildCase{"OnePixelSmaller", kOnePixelLess, true, true},
                                           ChildCase{"OnePixelSmallerWithoutErase", kOnePixelLess, false, true},
                                           ChildCase{"Inset", kInset, true, true},
                                           ChildCase{"FillingAClientSideParent", kWhole, true, false}),
                         [](const ::testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.name); });

}  // namespace
