// The test window of the crop and rotate dialogs: a photo canvas with a button that opens the
// crop dialog and one that opens the rotate dialog over it; OK in the rotate dialog turns the
// canvas's photo. It tells on its standard output what happened and where the controls of each
// dialog lie on the screen, so that a script can drive it with real X input:
//
//   ready XID CROP_X CROP_Y ROTATE_X ROTATE_Y     the window and its two buttons
//   dialog NAME XID ID X Y ...                    a dialog came up: the centres of its controls
//                                                 (the rotate dialog's tabs as ids 9000 and 9001)
//   angle PAGE DEGREES TRACKBAR                   a page's angle changed
//   crop size W H X Y | crop ratio A B | crop cancelled
//   rotated PAGE DEGREES changed=0|1 | rotate cancelled
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/dialogs/crop_dlg.h"
#include "lumidrafts/dialogs/rotate_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "demo_report.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The controls of a dialog by the id the script knows them by, told once it is on the screen.
struct DialogReport {
    // The word after "dialog" in the told line: "crop" or "rotate".
    std::string name;
    CDialog* dialog;
    // Works out the id and screen point of each control. It is a plain function pointer because
    // the two dialogs are built differently: the crop controls lie on the dialog itself, the
    // rotate ones partly on a page and a tab strip.
    std::vector<std::pair<int, CPoint>> (*where)(CDialog*);
};

// Takes over a report made with new and polls every 50 ms. Since it is called from OnInitDialog,
// before the dialog is on the screen, the points are not worked out here but on the first tick
// that finds it standing where it records it stands.
void ReportWhenShown(DialogReport* report) {
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<DialogReport*>(data);
            const unsigned long xid = XidOf(r->dialog);
            // Both tests are needed: a viewable window can still have a stale record of its place,
            // and ClientToScreen would then give points beside the controls.
            if (xid == 0 || !PlacedAsRecorded(r->dialog)) return G_SOURCE_CONTINUE;
            std::string line = "dialog " + r->name + " " + std::to_string(xid);
            for (const auto& [id, p] : r->where(r->dialog))
                line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            Tell(line);
            // The timer holds the report's last pointer, so it is freed on the same tick that
            // removes the timer.
            delete r;
            return G_SOURCE_REMOVE;
        },
        report);
}

std::vector<std::pair<int, CPoint>> CropControls(CDialog* d) {
    std::vector<std::pair<int, CPoint>> out;
    // The casts give the list one element type; enumerators of different enums in one braced list
    // would not compile here.
    for (int id :
         {int(CCropDlg::kSizeModeId), int(CCropDlg::kRatioModeId), int(CCropDlg::kWidthId), int(CCropDlg::kHeightId),
          int(CCropDlg::kRatioXId), int(CCropDlg::kRatioYId), int(IDOK), int(IDCANCEL)})
        out.emplace_back(id, CentreOnScreen(d->GetDlgItem(id)));
    return out;
}

constexpr int kTabReportId = 9000;

std::vector<std::pair<int, CPoint>> RotateControls(CDialog* d) {
    // The cast is unchecked, so this function may only be paired with a CRotateWrapperDlg, as
    // DemoRotate does.
    auto* wrapper = static_cast<CRotateWrapperDlg*>(d);
    std::vector<std::pair<int, CPoint>> out;
    for (int i = 0; i < wrapper->m_tabs.GetTabCount(); ++i) {
        const FlatTabItem& tab = wrapper->m_tabs.GetTab(i);
        // A tab is an item of the strip, not a control GetDlgItem could find, so its centre comes
        // from its own rectangle: left 10 and width 60 give x = 40, still relative to the strip
        // until ClientToScreen converts it.
        CPoint p(tab.left + tab.width / 2, tab.top + tab.height / 2);
        wrapper->m_tabs.ClientToScreen(&p);
        out.emplace_back(kTabReportId + i, p);
    }
    // The angle controls are children of the rotate page and must be looked up there, whereas OK
    // belongs to the wrapper around it.
    CRotateDlg& page = wrapper->m_rotatePage;
    for (int id : {int(CRotateDlg::kAngleId), int(CRotateDlg::kTrackbarId), int(CRotateDlg::kOverflowId)})
        out.emplace_back(id, CentreOnScreen(page.GetDlgItem(id)));
    out.emplace_back(IDOK, CentreOnScreen(d->GetDlgItem(IDOK)));
    return out;
}

// Points to the dialog on Rotate's stack, and is null whenever that dialog is not running, so the
// timer in WatchAngles knows when it may read the pages.
CRotateWrapperDlg* g_rotate = nullptr;

// Tells each change of a page's angle while the rotate dialog is open.
void WatchAngles() {
    g_timeout_add(
        50,
        +[](gpointer) -> gboolean {
            // Each dialog starts from 0 degrees.
            static float last[2] = {0, 0};
            if (g_rotate == nullptr) {
                // Without this reset, a second dialog set to the same angle as the one before
                // would tell nothing.
                last[0] = last[1] = 0;
                return G_SOURCE_CONTINUE;
            }
            CRotatePageBase* pages[2] = {&g_rotate->m_rotatePage, &g_rotate->m_levelPage};
            for (int i = 0; i < 2; ++i) {
                // An exact float comparison is right here, because last holds a copy of the value
                // itself. Several changes between two ticks are told as one line with the latest
                // angle.
                if (pages[i]->m_angle == last[i]) continue;
                last[i] = pages[i]->m_angle;
                Tell("angle " + std::to_string(i) + " " + FormatAngle(last[i]) + " " +
                     std::to_string(pages[i]->GetTrackbar().GetPos()));
            }
            return G_SOURCE_CONTINUE;
        },
        nullptr);
}

class DemoCrop : public CCropDlg {
public:
    using CCropDlg::CCropDlg;
    BOOL OnInitDialog() override {
        // The base class goes first, so that its set-up is done before the report is queued.
        CCropDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"crop", this, CropControls});
        return TRUE;
    }
};

class DemoRotate : public CRotateWrapperDlg {
public:
    using CRotateWrapperDlg::CRotateWrapperDlg;
    BOOL OnInitDialog() override {
        CRotateWrapperDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"rotate", this, RotateControls});
        return TRUE;
    }
};

// A photo whose turn shows: bands of colour with a dark diagonal.
BitmapEx DemoPhoto() {
    BitmapEx photo;
    photo.CreateAndFill(480, 320, 0xFFF0E0C0);
    Gdiplus::Graphics g(photo.GetGdiplusBitmap());
    const Gdiplus::ARGB bands[] = {0xFFD04030, 0xFFE0A030, 0xFF40A050, 0xFF3070C0};
    // Four bands of 80 rows fill the 320 rows exactly. They show a half turn, which maps the
    // corner-to-corner diagonal onto itself but puts the last band on top.
    for (int i = 0; i < 4; ++i) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(bands[i])};
        g.FillRectangle(&brush, 0, i * 80, 480, 80);
    }
    Gdiplus::Pen pen{Gdiplus::Color(0xFF202020), 12.0f};
    g.DrawLine(&pen, 0, 0, 480, 320);
    return photo;
}

class DemoWindow : public CWnd {
public:
    enum : int { kCanvasId = 10, kCropButtonId = 11, kRotateButtonId = 12, kStatusId = 13 };
    static constexpr int kWidth = 900, kHeight = 600, kSide = 180;

    bool Build() {
        if (!Create("tavix.CropRotateDemo", "Crop and rotate", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Crop and rotate");
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth - kSide, kHeight),
                           this, kCanvasId))
            return false;
        BitmapEx photo = DemoPhoto();
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        canvas.Refresh(false);
        // The column right of the canvas starts at 720; with margins of 12 the controls run from
        // 732 to 888.
        const int x = kWidth - kSide + 12;
        cropButton.Create("Crop...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(x, 16, kWidth - 12, 48), this,
                          kCropButtonId);
        rotateButton.Create("Rotate...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(x, 60, kWidth - 12, 92), this,
                            kRotateButtonId);
        status.Create("", WS_VISIBLE, CRect(x, 110, kWidth - 12, 300), this, kStatusId);
        return true;
    }

    void Crop() {
        const CSize photo(canvas.GetPhoto().GetWidth(), canvas.GetPhoto().GetHeight());
        // Opens with the values of the last OK, so the choices carry over from one dialog to the
        // next. The canvas is not cropped; the result is only told.
        DemoCrop dialog(photo.cx, photo.cy, cropSize, cropWidth, cropHeight, 0, 0, ratioX, ratioY, this);
        if (dialog.DoModal() != IDOK) {
            Tell("crop cancelled");
            return;
        }
        cropSize = dialog.m_sizeMode;
        std::string line;
        // Only the chosen mode's pair is stored. After an OK with ratio 16:9 the next dialog opens
        // in ratio mode, with the size still at 200 by 150.
        if (cropSize) {
            cropWidth = dialog.m_width;
            cropHeight = dialog.m_height;
            line = "crop size " + std::to_string(cropWidth) + " " + std::to_string(cropHeight) + " " +
                   std::to_string(dialog.m_cropX) + " " + std::to_string(dialog.m_cropY);
        } else {
            ratioX = dialog.m_ratioX;
            ratioY = dialog.m_ratioY;
            line = "crop ratio " + std::to_string(ratioX) + " " + std::to_string(ratioY);
        }
        status.SetWindowText(line.c_str());
        Tell(line);
    }

    void Rotate() {
        CRect r;
        GetWindowRect(&r);
        DemoRotate dialog(&canvas, r.left + 260, r.top + 60, this);
        // Set before DoModal, which returns only once the dialog has closed, and cleared right
        // after it, so the timer sees the dialog just while it runs.
        g_rotate = &dialog;
        // Taken before the dialog opens, as the state to compare with after ApplyTo.
        const BitmapEx before = canvas.GetPhoto();
        const INT_PTR answer = dialog.DoModal();
        g_rotate = nullptr;
        if (answer != IDOK) {
            Tell("rotate cancelled");
            return;
        }
        dialog.ApplyTo(canvas);
        const BitmapEx& after = canvas.GetPhoto();
        bool changed = after.GetWidth() != before.GetWidth() || after.GetHeight() != before.GetHeight();
        // Samples every seventh pixel in both directions, at most 69 by 46 points for the 480 by
        // 320 photo, and stops at the first difference. If the sizes differ, changed is already
        // true and the loops do not run, so before is not read outside its bounds.
        for (int y = 0; y < after.GetHeight() && !changed; y += 7)
            for (int x = 0; x < after.GetWidth() && !changed; x += 7)
                changed = after.GetPixelArgb(x, y) != before.GetPixelArgb(x, y);
        // Page 0 is the rotate page and the other the level page, the same numbering as in the
        // "angle" lines.
        const float angle = dialog.m_page == 0 ? dialog.m_rotatePage.m_angle : dialog.m_levelPage.m_angle;
        const std::string line =
            "rotated " + std::to_string(dialog.m_page) + " " + FormatAngle(angle) + " changed=" + (changed ? "1" : "0");
        status.SetWindowText(line.c_str());
        Tell(line);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kCropButtonId) {
            // Runs the modal dialog inside the command handler, which returns only after the
            // dialog has closed and its outcome is told.
            Crop();
            return TRUE;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kRotateButtonId) {
            Rotate();
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }

    CPhotoEditCtrl canvas;
    CButton cropButton, rotateButton;
    CStatic status;
    // True for a crop by size, false for one by ratio; it decides which pair of numbers below Crop
    // updates.
    bool cropSize = true;
    int cropWidth = 200, cropHeight = 150, ratioX = 4, ratioY = 3;
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("crop-rotate-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        // Checked before any window is made; returning FALSE ends the program without entering the
        // message loop.
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "crop_rotate_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (!window.Build()) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WatchAngles();
        g_timeout_add(
            50,
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<DemoApp*>(data);
                const unsigned long xid = XidOf(&self->window);
                if (xid == 0 || !PlacedAsRecorded(&self->window)) return G_SOURCE_CONTINUE;
                // With the window at (20, 20), the crop button's client centre (810, 32) is told
                // as 830 52, and the rotate button's (810, 76) as 830 96.
                CPoint c = CentreOnScreen(&self->window.cropButton), r = CentreOnScreen(&self->window.rotateButton);
                Tell("ready " + std::to_string(xid) + " " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
                     std::to_string(r.x) + " " + std::to_string(r.y));
                return G_SOURCE_REMOVE;
            },
            this);
        return TRUE;
    }
    int ExitInstance() override {
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

// Must be a global: constructing it registers the application object that AfxWinMain runs, before
// main starts.
DemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
