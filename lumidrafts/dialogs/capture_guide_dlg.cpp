/*
 * Outlines a window's screen rectangle with a coloured band, drawn by a single pop-up that is
 * created on demand. ShowCaptureGuide works out the rectangle of the window, compares it with
 * g_guideRect and, when the two differ, hides the pop-up and shows it at the new place. Show
 * creates the GTK window if there is none, moves it and cuts it down to the band. HideCaptureGuide
 * clears g_guideRect as well as destroying the window; without that, pointing at the same window
 * again would show nothing.
 */
#include "lumidrafts/dialogs/capture_guide_dlg.h"

#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/wnd.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace {

CCaptureGuideDlg* g_guide = nullptr;
CRect g_guideRect(0, 0, 0, 0);

bool OnX11() {
#ifdef GDK_WINDOWING_X11
    if (!AfxHasDisplay()) return false;
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_X11_DISPLAY(display);
#else
    return false;
#endif
}

gboolean PaintFrame(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, GetRValue(CCaptureGuideDlg::kFrameColour) / 255.0,
                         GetGValue(CCaptureGuideDlg::kFrameColour) / 255.0,
                         GetBValue(CCaptureGuideDlg::kFrameColour) / 255.0);
    cairo_paint(cr);
    // TRUE ends the draw signal here, so GTK's default drawing does not run after the colour is
    // laid down.
    return TRUE;
}

}  // namespace

CCaptureGuideDlg::CCaptureGuideDlg() : CCleanUp(kCleanUpPriority) {
    // GetInstance relies on this assignment: it creates the object without keeping the pointer and
    // then returns g_guide.
    g_guide = this;
    Register(this);
}

CCaptureGuideDlg::~CCaptureGuideDlg() {
    Destroy();
    if (g_guide == this) g_guide = nullptr;
}

CCaptureGuideDlg* CCaptureGuideDlg::GetInstance(bool create) {
    if (g_guide == nullptr && create) new CCaptureGuideDlg();
    return g_guide;
}

bool CCaptureGuideDlg::Create() {
    if (m_window != nullptr) return true;
    if (!OnX11()) return false;
    // A pop-up is placed by the program itself and never managed, so it takes no focus.
    m_window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_accept_focus(GTK_WINDOW(m_window), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(m_window), TRUE);
    gtk_widget_set_app_paintable(m_window, TRUE);
    g_signal_connect(m_window, "draw", G_CALLBACK(PaintFrame), nullptr);
    // Realizing creates the GdkWindow ahead of the first show, so Show can position and shape it
    // while it is still hidden.
    gtk_widget_realize(m_window);
    // The pointer passes through, so the window under the frame is the one that is found.
    cairo_region_t* none = cairo_region_create();
    gtk_widget_input_shape_combine_region(m_window, none);
    cairo_region_destroy(none);
    ++m_createCount;
    return true;
}

void CCaptureGuideDlg::Show(const RECT& r) {
    const CRect rect(r);
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        Hide();
        return;
    }
    if (!Create()) return;
    m_rect = rect;
    const int w = rect.Width(), h = rect.Height();
    gtk_window_move(GTK_WINDOW(m_window), rect.left, rect.top);
    gtk_window_resize(GTK_WINDOW(m_window), w, h);
    if (GdkWindow* window = gtk_widget_get_window(m_window)) gdk_window_move_resize(window, rect.left, rect.top, w, h);
    // The whole rectangle less its inside: a band kFrameWidth wide.
    const cairo_rectangle_int_t whole = {0, 0, w, h};
    cairo_region_t* frame = cairo_region_create_rectangle(&whole);
    // A 100 by 50 rectangle gets a hole of 92 by 42 starting at 4,4. If either side is 8 pixels or
    // less there is no room for a hole, and the shape stays solid.
    if (w > 2 * kFrameWidth && h > 2 * kFrameWidth) {
        const cairo_rectangle_int_t inside = {kFrameWidth, kFrameWidth, w - 2 * kFrameWidth, h - 2 * kFrameWidth};
        cairo_region_subtract_rectangle(frame, &inside);
    }
    gtk_widget_shape_combine_region(m_window, frame);
    cairo_region_destroy(frame);
    gtk_widget_show(m_window);
    ++m_showCount;
}

void CCaptureGuideDlg::Hide() {
    if (m_window == nullptr) return;
    gtk_widget_hide(m_window);
    ++m_hideCount;
}

void CCaptureGuideDlg::Destroy() {
    if (m_window == nullptr) return;
    gtk_widget_destroy(m_window);
    // Create tests this pointer, so clearing it is what lets a later Show build a new window.
    m_window = nullptr;
}

bool CCaptureGuideDlg::IsShown() const { return m_window != nullptr && gtk_widget_get_visible(m_window); }

void ShowCaptureGuideWindow(const RECT& rect) { CCaptureGuideDlg::GetInstance(true)->Show(rect); }

void HideCaptureGuideWindow() {
    if (CCaptureGuideDlg* guide = CCaptureGuideDlg::GetInstance(false)) guide->Hide();
}

void DestroyCaptureGuideWindow() {
    if (CCaptureGuideDlg* guide = CCaptureGuideDlg::GetInstance(false)) guide->Destroy();
}

void ShowCaptureGuide(CWnd* window) {
    const CRect target(GetVisibleWindowRect(window));
    if (target == g_guideRect) return;
    g_guideRect = target;
    HideCaptureGuideWindow();
    ShowCaptureGuideWindow(target);
}

void HideCaptureGuide() {
    g_guideRect = CRect(0, 0, 0, 0);
    DestroyCaptureGuideWindow();
}

CRect GetCaptureGuideRect() { return g_guideRect; }
