// The test window of the colour dialogs: an editing canvas with a generated photo, buttons that
// open the threshold, colour balance, colour cast and window panes dialogs over it, and the white
// balance panel along the bottom. OK hands the dialog's values and preview to the canvas
// operation, as the editor does; Ctrl+Z undoes on the canvas. It tells on its standard output:
//
//   ready XID THRESHOLD_X THRESHOLD_Y BALANCE_X BALANCE_Y CAST_X CAST_Y PANES_X PANES_Y PANEL_X PANEL_Y
//   dialog NAME XID ID X Y ... photo HASH 0   a dialog came up: the centres of its controls on the
//                                   screen (of a trackbar: its thumb), and the photo it shows
//   photo HASH                      the canvas photo changed (a preview, an apply, an undo)
//   applied NAME HASH | cancelled NAME HASH   the dialog closed, and the photo then
//   panel EVENT ARGUMENT            the white balance panel told its owner
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/balance_dlg.h"
#include "lumidrafts/dialogs/white_balance_panel.h"
#include "lumidrafts/dialogs/window_panes_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "demo_report.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct DialogReport {
    std::string name;
    CDialog* dialog;
    std::vector<int> ids;
    CPhotoEditCtrl* canvas;
};

// Tells the controls of the dialog once it is on the screen.
void ReportWhenShown(DialogReport* report) {
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
            auto* r = static_cast<DialogReport*>(data);
            const unsigned long xid = XidOf(r->dialog);
            if (xid == 0 || !PlacedAsRecorded(r->dialog)) return G_SOURCE_CONTINUE;
            std::string line = "dialog " + r->name + " " + std::to_string(xid);
            for (int id : r->ids) {
                const CPoint p = AimOnScreen(r->dialog->GetDlgItem(id));
                line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
            }
            // The photo the first preview shows, as one more triple.
            Tell(line + " photo " + std::to_string(PhotoHash(r->canvas->GetPhoto())) + " 0");
            delete r;
            return G_SOURCE_REMOVE;
        },
        report);
}

// A dialog that reports its controls when it comes up.
template <class Dialog>
class Reported : public Dialog {
public:
    Reported(const char* name, std::vector<int> ids, CPhotoEditCtrl* canvas, int x, int y)
        : Dialog(canvas, x, y), m_name(name), m_ids(std::move(ids)), m_canvas(canvas) {}
    BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        ReportWhenShown(new DialogReport{m_name, this, m_ids, m_canvas});
        return TRUE;
    }

private:
    std::string m_name;
    std::vector<int> m_ids;
    CPhotoEditCtrl* m_canvas;
};

BitmapEx MakePhoto() {
    BitmapEx photo;
    photo.CreateAndFill(360, 260, 0xFF304870);
    Gdiplus::Graphics g(photo.GetGdiplusBitmap(true));
    for (int i = 0; i < 6; ++i) {
        Gdiplus::SolidBrush band{Gdiplus::Color(0xFF000000u | uint32_t(40 + i * 40) << 16 |
                                                uint32_t(200 - i * 25) << 8 | uint32_t(60 + i * 30))};
        g.FillRectangle(&band, 0, 150 + i * 18, 360, 18);
    }
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFF0D040)};
    g.FillEllipse(&sun, 210, 30, 100, 100);
    Gdiplus::SolidBrush hill{Gdiplus::Color(0xFF206030)};
    g.FillEllipse(&hill, -60, 110, 260, 120);
    return photo;
}

class DemoWindow : public CWnd, public CActionListener {
public:
    enum : int { kCanvasId = 10, kThresholdId = 11, kBalanceId = 12, kCastId = 13, kPanesId = 14 };
    static constexpr int kWidth = 760, kHeight = 520, kBar = 40;

    bool Build() {
        if (!Create("tavix.BalanceDialogsDemo", "Colour dialogs", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Colour dialogs");
        const char* names[] = {"Threshold...", "Color balance...", "Color cast...", "Window..."};
        CButton* buttons[] = {&threshold, &balance, &cast, &panes};
        for (int i = 0; i < 4; ++i)
            buttons[i]->Create(names[i], DWORD(BS_PUSHBUTTON) | WS_VISIBLE, CRect(8 + i * 150, 6, 150 + i * 150, 34),
                               this, UINT(kThresholdId + i));
        const int panelHeight = CDialog::DialogUnitsToPixels(CSize(295, 57)).cy;
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE,
                           CRect(0, kBar, kWidth, kHeight - panelHeight), this, kCanvasId))
            return false;
        BitmapEx photo = MakePhoto();
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        canvas.Refresh(false);
        if (!panel.Create(this)) return false;
        panel.m_listener = this;
        panel.MoveWindow(0, kHeight - panelHeight, kWidth, panelHeight);
        return true;
    }

    void TellPhoto() {
        const uint64_t hash = PhotoHash(canvas.GetPhoto());
        if (hash == lastHash) return;
        lastHash = hash;
        Tell("photo " + std::to_string(hash));
    }

    void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
        Tell("panel " + event + " " + argument);
    }

    template <class Dialog, class Apply>
    void Open(const char* name, std::vector<int> ids, Apply apply) {
        CRect r;
        canvas.GetWindowRect(&r);
        Reported<Dialog> dialog(name, std::move(ids), &canvas, r.right - 40, r.top);
        inDialog = true;
        const bool ok = dialog.DoModal() == IDOK;
        inDialog = false;
        if (ok) apply(dialog);
        TellPhoto();
        Tell(std::string(ok ? "applied " : "cancelled ") + name + " " + std::to_string(lastHash));
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) != BN_CLICKED) return CWnd::OnCommand(wParam, lParam);
        switch (LOWORD(wParam)) {
        case kThresholdId:
            Open<CThresholdDlg>(
                "threshold", {CThresholdDlg::kLevelId, CThresholdDlg::kResetId, IDOK, IDCANCEL},
                [&](CThresholdDlg& d) { canvas.ApplyThreshold(d.m_level, d.GetColorArgb(), &d.GetPreview()); });
            return TRUE;
        case kBalanceId:
            Open<CRgbDlg>("balance", {CRgbDlg::kRedId, CRgbDlg::kGreenId, CRgbDlg::kBlueId, IDOK, IDCANCEL},
                          [&](CRgbDlg& d) {
                              if (!d.IsEffective()) return;
                              canvas.ApplyRgb(PercentToShift(d.m_red), PercentToShift(d.m_green),
                                              PercentToShift(d.m_blue), &d.GetPreview());
                          });
            return TRUE;
        case kCastId:
            Open<CRemoveColorCastDlg>("cast",
                                      {CRemoveColorCastDlg::kHueId, CRemoveColorCastDlg::kLevelId, IDOK, IDCANCEL},
                                      [&](CRemoveColorCastDlg& d) {
                                          if (!d.IsEffective()) return;
                                          canvas.ApplyColorize(d.GetColorizeHue(), d.m_saturation, d.GetColorizeBlend(),
                                                               true, &d.GetPreview());
                                      });
            return TRUE;
        case kPanesId:
            Open<CWindowDlg>("window", {CWindowDlg::kRowsId, CWindowDlg::kStyleId, IDOK, IDCANCEL}, [&](CWindowDlg& d) {
                canvas.ApplyWindowPanes(d.m_columns, d.m_rows, d.m_gap, d.m_radius, d.GetColorArgb(), d.m_style,
                                        nullptr);
            });
            return TRUE;
        default: return CWnd::OnCommand(wParam, lParam);
        }
    }

    CPhotoEditCtrl canvas;
    CButton threshold, balance, cast, panes;
    CWhiteBalanceDlg panel;
    uint64_t lastHash = 0;
    bool inDialog = false;
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("balance-dialogs-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "balance_dialogs_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (!window.Build()) {
            std::fprintf(stderr, "balance_dialogs_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WhenShown(&window, [this](unsigned long xid) {
            Tell(ReadyLine(xid, {&window.threshold, &window.balance, &window.cast, &window.panes,
                                 window.panel.GetDlgItem(CWhiteBalanceDlg::kCancelId)}));
            window.TellPhoto();
            // From now on every change of the photo is told: previews, applies and undos.
            Every(100, [this] { window.TellPhoto(); });
        });
        return TRUE;
    }

    // Ctrl+Z undoes on the canvas, as the editor's accelerator does.
    BOOL PreTranslateMessage(MSG* msg) override {
        GdkModifierType state{};
        const bool control = gtk_get_current_event_state(&state) && (state & GDK_CONTROL_MASK) != 0;
        if (msg->message == WM_KEYDOWN && msg->wParam == 'Z' && control && !window.inDialog &&
            window.canvas.CanUndo()) {
            window.canvas.Undo();
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(msg);
    }

    int ExitInstance() override {
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

DemoApp theApp;

}  // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
