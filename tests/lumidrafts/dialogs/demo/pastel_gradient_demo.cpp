// The test window of the motion blur, pastel, pen, pencil, linear gradient and perspective
// dialogs: a row of buttons that open them over an editing canvas, which shows their previews.
// OK applies the dialog's result through the canvas operation (as the editor tab does); Ctrl+Z
// undoes it. It tells a driving script on its standard output:
//
//   ready XID HASH BUTTON_X BUTTON_Y ...           the window, the photo's hash, the six buttons
//   dialog NAME XID ID X Y ...                     a dialog came up: centres of its controls in
//                                                  its client area
//   slider ID MIN MAX MIN_X MIN_Y MAX_X MAX_Y      where a slider's ends lie in the dialog
//   shown HASH                                     the canvas shows another picture
//   applied NAME HASH | cancelled NAME HASH        the dialog closed; the photo after it
//   undo HASH                                      Ctrl+Z was handled
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/dialogs/gradient_perspective_dlg.h"
#include "lumidrafts/dialogs/motion_blur_dlg.h"
#include "lumidrafts/dialogs/pastel_pen_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "../../canvas/canvas_fixture.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 760, kHeight = 560, kBar = 40;
constexpr int kCanvasId = 1, kFirstButtonId = 21;
const char* const kNames[] = {"motionblur", "pastel", "pen", "pencil", "gradient", "perspective"};
const char* const kCaptions[] = {"Motion blur", "Pastel", "Pen", "Pencil", "Gradient", "Perspective"};

void Tell(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

CPoint CentreOnScreen(CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

unsigned long XidOf(CWnd* window) {
    GtkWidget* top = window->GetTopLevelWidget();
    GdkWindow* w = top != nullptr ? gtk_widget_get_window(top) : nullptr;
    if (w == nullptr || !gdk_window_is_viewable(w)) return 0;
    gdk_display_sync(gdk_window_get_display(w));
    return static_cast<unsigned long>(GDK_WINDOW_XID(w));
}

// Tiles of changing colour and a sun, so that every effect shows.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF204060);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    constexpr int tile = 60;
    for (int y = 0; y < height; y += tile) {
        for (int x = 0; x < width; x += tile) {
            const uint32_t r = 60 + (x * 180) / width, g = 60 + (y * 180) / height, b = ((x + y) / tile % 2) ? 200 : 90;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b)};
            graphics.FillRectangle(&brush, x + 3, y + 3, tile - 6, tile - 6);
        }
    }
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFFFD040)};
    graphics.FillEllipse(&sun, width / 2 - 70, height / 2 - 70, 140, 140);
    return photo;
}

// Tells the dialog's controls once it is on the screen, after the canvas's picture (its first
// preview), so that the script reads every change in order.
struct DialogReport {
    std::string name;
    CDialog* dialog;
    std::function<void()> tellShown;
};

// Controls are told in the dialog's client coordinates: the window manager places the dialog,
// and the script asks the X server where it put it.
CPoint InDialog(CWnd* dialog, CPoint screen) {
    CRect known;
    dialog->GetWindowRect(&known);
    return CPoint(screen.x - known.left, screen.y - known.top);
}

void ReportWhenShown(DialogReport* report) {
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<DialogReport*>(data);
            const unsigned long xid = XidOf(r->dialog);
            if (xid == 0) return G_SOURCE_CONTINUE;
            auto inDialog = [&](CPoint p) {
                p = InDialog(r->dialog, p);
                return std::to_string(p.x) + " " + std::to_string(p.y);
            };
            std::string line = "dialog " + r->name + " " + std::to_string(xid);
            std::vector<std::string> sliders;
            for (CWnd* control : r->dialog->GetChildren()) {
                line += " " + std::to_string(control->GetDlgCtrlID()) + " " + inDialog(CentreOnScreen(control));
                if (auto* slider = dynamic_cast<CSliderCtrl*>(control)) {
                    CPoint low(slider->PosToX(slider->GetRangeMin()), slider->GetThumbRect().CenterPoint().y);
                    CPoint high(slider->PosToX(slider->GetRangeMax()), low.y);
                    slider->ClientToScreen(&low);
                    slider->ClientToScreen(&high);
                    sliders.push_back("slider " + std::to_string(slider->GetDlgCtrlID()) + " " +
                                      std::to_string(slider->GetRangeMin()) + " " +
                                      std::to_string(slider->GetRangeMax()) + " " + inDialog(low) + " " +
                                      inDialog(high));
                }
            }
            r->tellShown();
            for (const std::string& s : sliders) Tell(s);
            Tell(line);
            delete r;
            return G_SOURCE_REMOVE;
        },
        report);
}

std::string HashText(const BitmapEx& image) { return std::to_string(ImageHash(image)); }

class DemoWindow : public CWnd {
public:
    bool Build() {
        if (!Create("tavix.PastelGradientDemo", "Filter dialogs", WS_POPUP, CRect(0, 0, kWidth, kHeight), nullptr, 0))
            return false;
        SetWindowText("Filter dialogs");
        for (int i = 0; i < 6; ++i)
            buttons[i].Create(kCaptions[i], DWORD(BS_PUSHBUTTON) | WS_VISIBLE,
                              CRect(4 + i * 118, 4, 4 + i * 118 + 112, kBar - 4), this, UINT(kFirstButtonId + i));
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto(480, 320);
        if (!canvas.LoadImage(photo)) return false;
        canvas.ZoomToFit();
        return true;
    }

    // The canvas's picture, told whenever it changes.
    void TellShown() {
        const std::string hash = HashText(canvas.GetPhoto());
        if (hash == lastShown) return;
        lastShown = hash;
        Tell("shown " + hash);
    }

    void RunDialog(int kind) {
        CRect r;
        GetWindowRect(&r);
        const int x = r.right + 10, y = r.top + 60;
        std::unique_ptr<CFilterDialog> dialog;
        switch (kind) {
        case 0: dialog = std::make_unique<CMotionBlurDlg>(&canvas, x, y, this); break;
        case 1: dialog = std::make_unique<CPastelDlg>(&canvas, x, y, this); break;
        case 2: dialog = std::make_unique<CPenDlg>(&canvas, x, y, this); break;
        case 3: dialog = std::make_unique<CPencilDlg>(&canvas, x, y, this); break;
        case 4: dialog = std::make_unique<CLinearGradientDlg>(&canvas, x, y, this); break;
        default: dialog = std::make_unique<CPerspectiveDlg>(&canvas, x, y, this); break;
        }
        ReportWhenShown(new DialogReport{kNames[kind], dialog.get(), [this] { TellShown(); }});
        const bool ok = dialog->DoModal() == IDOK && dialog->IsEffective();
        if (ok) Apply(kind, *dialog);
        TellShown();
        Tell(std::string(ok ? "applied " : "cancelled ") + kNames[kind] + " " + HashText(canvas.GetPhoto()));
        canvas.SetFocus();
    }

    // What the editor tab hands to the canvas for each dialog.
    void Apply(int kind, CFilterDialog& dialog) {
        const BitmapEx* preview = &dialog.GetPreview();
        if (auto* d = dynamic_cast<CMotionBlurDlg*>(&dialog))
            canvas.ApplyMotionBlur(d->m_step, d->m_rightward, preview);
        else if (auto* d = dynamic_cast<CPastelDlg*>(&dialog))
            canvas.ApplyPastel(d->m_thickness, d->m_stroke, d->m_dx, d->m_dy, preview);
        else if (auto* d = dynamic_cast<CPenDlg*>(&dialog))
            canvas.ApplyPenStrokes(d->m_stroke, d->m_dx, d->m_dy, preview);
        else if (kind == 3) canvas.ApplyPencilResult(*preview);
        else if (auto* d = dynamic_cast<CLinearGradientDlg*>(&dialog))
            canvas.ApplyLinearGradient(d->m_side, d->GetColourArgb(), d->m_range, d->m_margin, preview);
        else if (auto* d = dynamic_cast<CPerspectiveDlg*>(&dialog))
            canvas.ApplyPerspectiveTurn(d->GetAxis(), d->GetAmount(), int(d->GetColourArgb()), preview);
    }

    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN && msg->wParam == 'Z') {
            GdkModifierType state = static_cast<GdkModifierType>(0);
            gtk_get_current_event_state(&state);
            if ((state & GDK_CONTROL_MASK) != 0 && canvas.CanUndo()) {
                canvas.Undo();
                TellShown();
                Tell("undo " + HashText(canvas.GetPhoto()));
                return TRUE;
            }
        }
        return CWnd::PreTranslateMessage(msg);
    }

    CButton buttons[6];
    CPhotoEditCtrl canvas;
    std::string lastShown;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED && id >= kFirstButtonId && id < kFirstButtonId + 6) {
            RunDialog(id - kFirstButtonId);
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("pastel-gradient-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "pastel_gradient_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        CLangs::GetInstance(true);
        COptions::GetInstance(true);
        if (!window.Build()) {
            std::fprintf(stderr, "pastel_gradient_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoWindow*>(data);
                const unsigned long xid = XidOf(self);
                if (xid == 0) return G_SOURCE_CONTINUE;
                std::string line = "ready " + std::to_string(xid) + " " + HashText(self->canvas.GetPhoto());
                for (CButton& b : self->buttons) {
                    const CPoint p = CentreOnScreen(&b);
                    line += " " + std::to_string(p.x) + " " + std::to_string(p.y);
                }
                // The fit follows the canvas's size on the screen.
                self->canvas.ZoomToFit();
                self->lastShown = HashText(self->canvas.GetPhoto());
                Tell(line);
                // From now on every change of the canvas's picture is told.
                g_timeout_add(
                    50,
                    +[](gpointer data) -> gboolean {
                        static_cast<DemoWindow*>(data)->TellShown();
                        return G_SOURCE_CONTINUE;
                    },
                    self);
                return G_SOURCE_REMOVE;
            },
            &window);
        return TRUE;
    }
    int ExitInstance() override {
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
