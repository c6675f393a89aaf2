// The test window of the tone curve, film effect and tilt-shift dialogs: an editing canvas with a
// generated photo and three buttons that open the dialogs over it. OK hands the dialog's result
// to the canvas operation, as the editor does. It tells on its standard output:
//
//   ready XID CURVES_X CURVES_Y FILM_X FILM_Y TILT_X TILT_Y
//   dialog NAME XID ID X Y ...     a dialog came up: the centres of its controls on the screen;
//                                  the film dialog adds "look K X Y" for its first thumbnails
//   photo HASH                     the canvas photo changed (a preview, an apply)
//   view HASH                      the tilt-shift dialog's own view shows another look
//   applied NAME HASH | cancelled NAME HASH   the dialog closed, and the photo then
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/dialogs/curve_dlg.h"
#include "lumidrafts/dialogs/film_style_dlg.h"
#include "lumidrafts/dialogs/tilt_shift_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "demo_report.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace {

BitmapEx MakePhoto() {
    BitmapEx photo;
    photo.CreateAndFill(360, 260, 0xFF5078A0);
    Gdiplus::Graphics g(photo.GetGdiplusBitmap(true));
    for (int i = 0; i < 8; ++i) {
        Gdiplus::SolidBrush band{Gdiplus::Color(0xFF000000u | uint32_t(30 * i) << 16 | uint32_t(120 + 15 * i) << 8 |
                                                uint32_t(200 - 20 * i))};
        g.FillRectangle(&band, 0, 140 + i * 15, 360, 15);
    }
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFF8E060)};
    g.FillEllipse(&sun, 40, 30, 90, 90);
    return photo;
}

// The dialog's controls once it is on the screen.
template <class Dialog>
void ReportWhenShown(Dialog* dialog, std::string name, std::vector<int> ids) {
    struct Report {
        Dialog* dialog;
        std::string name;
        std::vector<int> ids;
    };
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<Report*>(data);
            const unsigned long xid = XidOf(r->dialog);
            if (xid == 0 || !PlacedAsRecorded(r->dialog)) return G_SOURCE_CONTINUE;
            std::string line = "dialog " + r->name + " " + std::to_string(xid);
            for (int id : r->ids) {
                const CPoint p = AimOnScreen(r->dialog->GetDlgItem(id));
                line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            if constexpr (std::is_base_of_v<CFilmStyleDlg, Dialog>) {
                CThumbListCtrl& list = r->dialog->m_lookList;
                for (int k = 0; k < 4; ++k) {
                    CRect cell = list.GetGrid().ItemRect(k, list.GetScrollX(), list.GetScrollY());
                    list.ClientToScreen(&cell);
                    line += " look" + std::to_string(k) + " " + std::to_string((cell.left + cell.right) / 2) + " " +
                            std::to_string((cell.top + cell.bottom) / 2);
                }
            }
            Tell(line);
            delete r;
            return G_SOURCE_REMOVE;
        },
        new Report{dialog, std::move(name), std::move(ids)});
}

class ReportedCurves : public CCurveDlg {
public:
    ReportedCurves(CPhotoEditCtrl* canvas, int x, int y) : CCurveDlg(kModeRgb, canvas, x, y) {}
    BOOL OnInitDialog() override {
        CCurveDlg::OnInitDialog();
        ReportWhenShown(this, "curves", {kRgbCurveId, kUndoId, IDOK, IDCANCEL});
        return TRUE;
    }
};

class ReportedFilm : public CFilmStyleDlg {
public:
    using CFilmStyleDlg::CFilmStyleDlg;
    BOOL OnInitDialog() override {
        CFilmStyleDlg::OnInitDialog();
        ReportWhenShown(this, "film", {kHighId, IDOK, IDCANCEL});
        return TRUE;
    }
};

// Tells the look of its own view when the dialog opens and whenever a slider let go changes it.
class ReportedTiltShift : public CTiltShiftDlg {
public:
    using CTiltShiftDlg::CTiltShiftDlg;
    BOOL OnInitDialog() override {
        CTiltShiftDlg::OnInitDialog();
        TellView();
        ReportWhenShown(this, "tiltshift", {kBlurSliderId, kViewId, IDOK, IDCANCEL});
        return TRUE;
    }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const BOOL handled = CTiltShiftDlg::OnNotify(wParam, lParam, result);
        TellView();
        return handled;
    }

private:
    void TellView() {
        const uint64_t hash = PhotoHash(GetSmallResult());
        if (hash == m_viewHash) return;
        m_viewHash = hash;
        Tell("view " + std::to_string(hash));
    }
    uint64_t m_viewHash = 0;
};

class DemoWindow : public CWnd {
public:
    enum : int { kCanvasId = 10, kCurvesId = 11, kFilmId = 12, kTiltShiftId = 13 };
    static constexpr int kWidth = 720, kHeight = 460, kBar = 40;

    bool Build() {
        if (!Create("tavix.CurveFilmDemo", "Curves and film", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Curves, film and tilt-shift");
        curves.Create("Curves...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(8, 6, 150, 34), this, kCurvesId);
        film.Create("Film effect...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(158, 6, 300, 34), this, kFilmId);
        tiltShift.Create("Tilt-shift...", DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(308, 6, 450, 34), this,
                         kTiltShiftId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto();
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        canvas.Refresh(false);
        return true;
    }

    void TellPhoto() {
        const uint64_t hash = PhotoHash(canvas.GetPhoto());
        if (hash == lastHash) return;
        lastHash = hash;
        Tell("photo " + std::to_string(hash));
    }

    template <class Dialog, class Apply>
    void Open(const char* name, Apply apply) {
        CRect r;
        canvas.GetWindowRect(&r);
        Dialog dialog(&canvas, r.left + 380, r.top);
        const bool ok = dialog.DoModal() == IDOK;
        if (ok && dialog.IsEffective()) apply(dialog);
        TellPhoto();
        Tell(std::string(ok ? "applied " : "cancelled ") + name + " " + std::to_string(lastHash));
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) != BN_CLICKED) return CWnd::OnCommand(wParam, lParam);
        switch (LOWORD(wParam)) {
        case kCurvesId:
            Open<ReportedCurves>("curves", [&](CCurveDlg& d) {
                if (d.GetPreview().IsValid()) canvas.ApplyCurvesResult(d.GetPreview());
            });
            return TRUE;
        case kFilmId:
            Open<ReportedFilm>("film", [&](CFilmStyleDlg& d) {
                if (d.GetPreview().IsValid()) canvas.ApplyEffectResult(d.GetPreview());
            });
            return TRUE;
        case kTiltShiftId:
            Open<ReportedTiltShift>("tiltshift", [&](CTiltShiftDlg& d) {
                if (d.GetPreview().IsValid()) canvas.ApplyTiltShiftResult(d.GetPreview());
            });
            return TRUE;
        default: return CWnd::OnCommand(wParam, lParam);
        }
    }

    CPhotoEditCtrl canvas;
    CButton curves, film, tiltShift;
    uint64_t lastHash = 0;
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("curve-film-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "curve_film_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (!window.Build()) {
            std::fprintf(stderr, "curve_film_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WhenShown(&window, [this](unsigned long xid) {
            Tell(ReadyLine(xid, {&window.curves, &window.film, &window.tiltShift}));
            window.TellPhoto();
            // From now on every change of the photo is told: previews and applies.
            Every(100, [this] { window.TellPhoto(); });
        });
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
