// Every control draws inside the rectangle it is given, however small for the desktop's theme:
// read back from the window's pixels on the X server.
#include "control_input.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/progress_ctrl.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/platform/tab_ctrl.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace control_input;

// Runs while the globals are initialised, before main and so before a test can start GTK, which
// would otherwise load its accessibility bridge. The constant exists just to make the call happen.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// A pixel of exactly this colour counts as untouched parent, so a control shows up in the counts
// through its other colours.
constexpr COLORREF kBackground = RGB(255, 0, 255);
constexpr int kWidth = 360, kHeight = 300;

// One control to draw: the rectangle is in the parent's client coordinates, and make returns a
// control the caller owns. The name also becomes the test's name once spaces and punctuation are
// dropped, so names must still differ then.
struct Case {
    const char* name;
    CRect rect;
    std::function<std::unique_ptr<CWnd>(CWnd* parent, const CRect& rect)> make;
};

// Hands a control over as its base class. Callers store the result of Create in a variable first:
// written as Made(std::move(b), b->Create(...)), the pointer could already be moved from when
// Create is evaluated, as the order of arguments is unspecified. A failed creation is recorded but
// the control is still returned.
template <typename T>
std::unique_ptr<CWnd> Made(std::unique_ptr<T> control, BOOL created) {
    EXPECT_TRUE(created);
    return control;
}

std::unique_ptr<CWnd> Button(DWORD style, const char* text, CWnd* parent, const CRect& r) {
    auto b = std::make_unique<CButton>();
    BOOL ok = b->Create(text, style | WS_VISIBLE, r, parent, 10);
    return Made(std::move(b), ok);
}

std::unique_ptr<CWnd> Combo(DWORD style, CWnd* parent, const CRect& r) {
    auto c = std::make_unique<CComboBox>();
    BOOL ok = c->Create(style | WS_VISIBLE, r, parent, 11);
    // Far wider than the 40 to 115 pixels the cases allow. Selecting it puts it in the closed box,
    // where a combo sized by its content would spill to the right.
    c->AddString("a very long item that would widen the box");
    c->SetCurSel(0);
    return Made(std::move(c), ok);
}

// The rectangles start at (30, 30) and end by x = 150 and y = 230, so the 360 by 300 parent leaves
// a margin on each side where spilled pixels can be counted.
const Case kCases[] = {
    {"push button", CRect(30, 30, 70, 50), [](CWnd* p, const CRect& r) { return Button(BS_PUSHBUTTON, "OK", p, r); }},
    {"check box", CRect(30, 30, 90, 46),
     [](CWnd* p, const CRect& r) { return Button(BS_AUTOCHECKBOX, "Outline width", p, r); }},
    {"group box", CRect(30, 30, 150, 110), [](CWnd* p, const CRect& r) { return Button(BS_GROUPBOX, "Size", p, r); }},
    {"right-aligned static", CRect(30, 30, 90, 46),
     [](CWnd* p, const CRect& r) {
         auto s = std::make_unique<CStatic>();
         // Text that is too long and aligned to the right edge would run out on the left, a side
         // the other cases hardly strain.
         BOOL ok = s->Create("A label longer than its box", DWORD{WS_VISIBLE} | SS_RIGHT, r, p);
         return Made(std::move(s), ok);
     }},
    {"edit", CRect(30, 30, 80, 50),
     [](CWnd* p, const CRect& r) {
         auto e = std::make_unique<CEdit>();
         BOOL ok = e->Create(DWORD{WS_VISIBLE} | ES_RIGHT, r, p, 12);
         e->SetWindowText("1234567890");
         return Made(std::move(e), ok);
     }},
    {"drop-down list", CRect(30, 30, 145, 230), [](CWnd* p, const CRect& r) { return Combo(CBS_DROPDOWNLIST, p, r); }},
    {"narrow drop-down list", CRect(30, 30, 70, 130),
     [](CWnd* p, const CRect& r) { return Combo(CBS_DROPDOWNLIST, p, r); }},
    {"editable combo", CRect(30, 30, 90, 180), [](CWnd* p, const CRect& r) { return Combo(CBS_DROPDOWN, p, r); }},
    {"list box", CRect(30, 30, 130, 90),
     [](CWnd* p, const CRect& r) {
         auto l = std::make_unique<CListBox>();
         BOOL ok = l->Create(WS_VISIBLE, r, p, 13);
         // Ten rows in 60 pixels of height, each wider than the box, overfill it in both
         // directions.
         for (int i = 0; i < 10; ++i) l->AddString("row number " + std::to_string(i) + " with a long text");
         return Made(std::move(l), ok);
     }},
    {"slider", CRect(30, 30, 120, 50),
     [](CWnd* p, const CRect& r) {
         auto s = std::make_unique<CSliderCtrl>();
         BOOL ok = s->Create(DWORD{WS_VISIBLE} | TBS_NOTICKS | TBS_BOTH, r, p, 14);
         return Made(std::move(s), ok);
     }},
    {"spin", CRect(30, 30, 46, 50),
     [](CWnd* p, const CRect& r) {
         auto s = std::make_unique<CSpinButtonCtrl>();
         BOOL ok = s->Create(WS_VISIBLE, r, p, 15);
         return Made(std::move(s), ok);
     }},
    {"progress bar", CRect(30, 30, 130, 42),
     [](CWnd* p, const CRect& r) {
         auto b = std::make_unique<CProgressCtrl>();
         BOOL ok = b->Create(WS_VISIBLE, r, p, 16);
         b->SetPos(60);
         return Made(std::move(b), ok);
     }},
    {"tab control", CRect(30, 30, 130, 100),
     [](CWnd* p, const CRect& r) {
         auto t = std::make_unique<CTabCtrl>();
         BOOL ok = t->Create(WS_VISIBLE, r, p, 17);
         // The current count serves as the index, so the tabs are appended at 0, 1 and 2.
         for (const char* text : {"General", "Batch", "Rename"}) t->InsertItem(t->GetItemCount(), text);
         return Made(std::move(t), ok);
     }},
};

class ControlGeometryTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        parent.SetBackgroundColor(kBackground);
        ASSERT_TRUE(parent.CreateTop(CRect(40, 40, 40 + kWidth, 40 + kHeight)));
        parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(Shown(parent));
    }
    void TearDown() override {
        // Runs even when an assertion in SetUp failed, so the window may not exist. The control
        // under test belongs to the test body and is already gone.
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        Settle();
    }
    // The parent's pixels as the X server shows them; null until they can be read.
    GdkPixbuf* Grab() {
        // Pixel (x, y) of the grab is the parent's client point (x, y), which lets the test
        // compare it with the case's rectangle directly. The caller must unref the result.
        GdkWindow* w = gtk_widget_get_window(parent.GetWidget());
        return w != nullptr ? gdk_pixbuf_get_from_window(w, 0, 0, kWidth, kHeight) : nullptr;
    }
    static bool IsBackground(const guchar* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }
    NotifyParent parent;
};

TEST_P(ControlGeometryTest, DrawsInsideItsRectangleOnly) {
    const Case& c = GetParam();
    std::unique_ptr<CWnd> control = c.make(&parent, c.rect);
    ASSERT_NE(control, nullptr);
    CRect placed;
    control->GetWindowRect(&placed);
    // With the parent at (40, 40), the push button is at (70, 70) to (110, 90) on the screen and
    // comes back as (30, 30) to (70, 50).
    parent.ScreenToClient(&placed);
    EXPECT_EQ(placed, c.rect) << "the window keeps the rectangle it was given";
    // Drawn once something of the control shows inside its rectangle, and the frame after.
    int outside = -1, inside = 0;
    // Each round grabs and counts afresh, so a stray early frame is forgiven if a later one is
    // right. Requiring inside > 0 keeps a control that has not drawn yet from passing. If no grab
    // succeeds, the message reports -1 outside.
    ASSERT_TRUE(PumpUntil([&] {
        GdkPixbuf* shot = Grab();
        if (shot == nullptr) return false;
        // Rows may be padded and a pixel may have three or four bytes, so both steps come from the
        // pixbuf.
        int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
        const guchar* pixels = gdk_pixbuf_read_pixels(shot);
        outside = inside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool background = IsBackground(pixels + y * stride + x * channels);
                // PtInRect leaves out the right and bottom edges: for a rectangle from 30 to 70, x
                // = 69 is inside and x = 70 is outside.
                if (c.rect.PtInRect(CPoint(x, y))) inside += !background;
                else outside += !background;
            }
        g_object_unref(shot);
        return inside > 0 && outside == 0;
    })) << c.name
        << ": " << outside << " pixels drawn outside, " << inside << " inside";
}

INSTANTIATE_TEST_SUITE_P(EachControl, ControlGeometryTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "drop-down list" becomes "dropdownlist".
                             std::string name;
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
