// The test window of the resize and shape dialogs: the editing canvas with a 640 x 480 photo and
// one shape object, a button that opens the resize dialog over the photo's size and one that
// opens the shape dialog over the selected shape. OK applies what was chosen, as the editor tab
// does: the photo is resized, the shape's final record becomes one undoable step. It tells on
// its standard output what happened and where the controls of a dialog lie on the screen:
//
//   ready XID RESIZE_X RESIZE_Y SHAPE_X SHAPE_Y    the window and its two buttons
//   dialog NAME XID ID X Y ...                     a dialog came up: centres of its controls
//   fields WIDTH HEIGHT                            the resize dialog's two sides after an edit
//   photo WIDTH HEIGHT                             the canvas's photo after the resize dialog
//   resize failed                                  the canvas kept its size although asked
//   resize unchanged | resize cancelled
//   shape filled=0|1 alpha=N                       the selected shape after each preview
//   shape applied filled=0|1 | shape unchanged | shape cancelled
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/dialogs/box_obj_dlg.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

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

struct DialogReport {
    std::string name;
    CDialog* dialog;
    std::vector<int> ids;
};

// Tells the controls of a dialog once it is on the screen.
void ReportWhenShown(DialogReport* report) {
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<DialogReport*>(data);
            const unsigned long xid = XidOf(r->dialog);
            if (xid == 0) return G_SOURCE_CONTINUE;
            std::string line = "dialog " + r->name + " " + std::to_string(xid);
            for (int id : r->ids) {
                const CPoint p = CentreOnScreen(r->dialog->GetDlgItem(id));
                line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            Tell(line);
            delete r;
            return G_SOURCE_REMOVE;
        },
        report);
}

class DemoResize : public CResizeDlg {
public:
    using CResizeDlg::CResizeDlg;
    BOOL OnInitDialog() override {
        CResizeDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"resize", this, {kWidthId, kHeightId, kKeepRatioId, IDOK, IDCANCEL}});
        return TRUE;
    }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const BOOL handled = CResizeDlg::OnCommand(wParam, lParam);
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == EN_CHANGE && (id == kWidthId || id == kHeightId))
            Tell("fields " + GetDlgItem(kWidthId)->GetWindowText() + " " + GetDlgItem(kHeightId)->GetWindowText());
        return handled;
    }
};

class DemoShape : public CBoxDlg {
public:
    using CBoxDlg::CBoxDlg;
    BOOL OnInitDialog() override {
        CBoxDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"shape", this, {kFilledId, kOpacityId, kThicknessId, IDOK, IDCANCEL}});
        return TRUE;
    }
};

// Tiles of changing colour, so that a resize shows.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF204060);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    constexpr int tile = 80;
    for (int y = 0; y < height; y += tile) {
        for (int x = 0; x < width; x += tile) {
            const uint32_t r = 60 + (x * 180) / width, g = 60 + (y * 180) / height, b = ((x + y) / tile % 2) ? 200 : 90;
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b)};
            graphics.FillRectangle(&brush, x + 3, y + 3, tile - 6, tile - 6);
        }
    }
    return photo;
}

class DemoWindow : public CWnd {
public:
    enum : int { kCanvasId = 10, kResizeButtonId = 11, kShapeButtonId = 12, kStatusId = 13 };
    static constexpr int kWidth = 900, kHeight = 620, kBar = 44;

    bool Build() {
        if (!Create("tavix.ResizeDialogsDemo", "Resize dialogs", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Resize dialogs");
        resizeButton.Create("Resize...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(8, 6, 128, kBar - 6), this,
                            kResizeButtonId);
        shapeButton.Create("Shape...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(136, 6, 256, kBar - 6), this,
                           kShapeButtonId);
        status.Create("", WS_VISIBLE, CRect(270, 12, kWidth - 8, kBar - 6), this, kStatusId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto(640, 480);
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        shape = new CBoxObj(CRect(60, 60, 260, 180), 0.0f, CBoxObj::kRoundRect, RGB(230, 40, 40), 6, 0, 200, false,
                            RGB(0, 0, 0), false, 16, 5);
        canvas.AddObject(shape);
        canvas.Refresh(false);
        ShowStatus();
        return true;
    }

    void ShowStatus() {
        const CSize size = canvas.GetPhotoSize();
        status.SetWindowText(("Photo " + std::to_string(size.cx) + " x " + std::to_string(size.cy)).c_str());
    }

    void Resize() {
        const CSize size = canvas.GetPhotoSize();
        CRect r;
        resizeButton.GetWindowRect(&r);
        DemoResize dialog(size.cx, size.cy, size.cx, size.cy, r.left, r.bottom, this);
        if (dialog.DoModal() != IDOK) {
            Tell("resize cancelled");
            return;
        }
        if (!dialog.IsChanged()) {
            Tell("resize unchanged");
            return;
        }
        const auto [width, height] = dialog.GetSize();
        canvas.ResizeTo(width, height, false);
        const CSize after = canvas.GetPhotoSize();
        // The canvas gives no answer of its own: a photo that kept its size was not resized.
        if (after.cx != width || after.cy != height) {
            Tell("resize failed");
            AfxMessageBox("The photo could not be resized to " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels.",
                          MB_OK | MB_ICONWARNING);
        }
        Tell("photo " + std::to_string(after.cx) + " " + std::to_string(after.cy));
        ShowStatus();
    }

    void EditShape() {
        CRect r;
        shapeButton.GetWindowRect(&r);
        canvas.SelectObject(shape, false);
        DemoShape dialog(canvas.GetSelectedObjectData(CBoxDlg::kObjectKind), &canvas, r.left, r.bottom);
        watchedShape = true;
        const INT_PTR answer = dialog.DoModal();
        watchedShape = false;
        if (answer != IDOK) {
            Tell("shape cancelled");
        } else if (!dialog.IsChanged()) {
            Tell("shape unchanged");
        } else {
            CWaitCursor wait;
            canvas.ApplySelectedObjectData(dialog.GetObjectData());
            Tell(std::string("shape applied filled=") + (shape->IsFilled() ? "1" : "0"));
        }
    }

    // Tells the shape's state whenever a preview changed it.
    void WatchShape() {
        if (!watchedShape) return;
        const std::string state = std::string("shape filled=") + (shape->IsFilled() ? "1" : "0") +
                                  " alpha=" + std::to_string(shape->GetAlpha());
        if (state != lastShape) Tell(state);
        lastShape = state;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kResizeButtonId) {
            Resize();
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kShapeButtonId) {
            EditShape();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }

    CPhotoEditCtrl canvas;
    CButton resizeButton, shapeButton;
    CStatic status;
    CBoxObj* shape = nullptr;
    bool watchedShape = false;
    std::string lastShape;
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("resize-dialogs-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "resize_dialogs_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (!window.Build()) {
            std::fprintf(stderr, "resize_dialogs_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                static_cast<DemoWindow*>(data)->WatchShape();
                return G_SOURCE_CONTINUE;
            },
            &window);
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoWindow*>(data);
                const unsigned long xid = XidOf(self);
                if (xid == 0) return G_SOURCE_CONTINUE;
                const CPoint r = CentreOnScreen(&self->resizeButton), s = CentreOnScreen(&self->shapeButton);
                Tell("ready " + std::to_string(xid) + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                     std::to_string(s.x) + " " + std::to_string(s.y));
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
