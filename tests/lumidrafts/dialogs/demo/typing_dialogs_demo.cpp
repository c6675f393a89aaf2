// The test window of the dialogs whose boxes hold decimal numbers: the editing canvas with a
// generated photo and buttons that open the sharpen, the Gaussian blur, the brightness and the
// gamma dialog over it. It tells on its standard output where the controls lie and what the boxes
// show, so that a script can type into them with real X input:
//
//   ready XID SHARPEN_X SHARPEN_Y BLUR_X BLUR_Y BRIGHT_X BRIGHT_Y GAMMA_X GAMMA_Y
//   dialog NAME XID ID X Y ...        a dialog came up: centres of its controls (of a slider: its
//                                     thumb)
//   preview NAME TEXT VALUE           a threaded preview ended and the dialog is enabled again:
//                                     the radius box's text and the radius the dialog holds
//   box NAME ID TEXT VALUE            a decimal box shows a new text; the value the dialog holds
//                                     for it, in the "C" locale
//   closed NAME                       the dialog is gone
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/bright_dlg.h"
#include "lumidrafts/dialogs/fade_gamma_hsi_dlg.h"
#include "lumidrafts/dialogs/reflection_sharpen_dlg.h"
#include "lumidrafts/dialogs/slider_filter_dlg.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/win_app.h"

#include "demo_report.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string CNumber(double value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// The dialog open now: the controls its "dialog" line tells, and its decimal boxes, each with the
// value the dialog holds for it. Lines about it wait until the dialog is on the screen.
struct Watched {
    std::string name;
    CDialog* dialog = nullptr;
    std::vector<int> ids;
    std::vector<std::pair<int, std::function<double()>>> boxes;
    bool shown = false;
    std::string placed;  // the last "dialog" line made, told once the window manager left it alone
    int still = 0;
    std::vector<std::string> pending;
    std::map<int, std::string> told;
};
Watched g_watched;

void Watch(std::string name, CDialog* dialog, std::vector<int> ids,
           std::vector<std::pair<int, std::function<double()>>> boxes) {
    g_watched = Watched{std::move(name), dialog, std::move(ids), std::move(boxes), false, {}, 0, {}, {}};
}

void Unwatch() {
    if (g_watched.dialog != nullptr) Tell("closed " + g_watched.name);
    g_watched = Watched{};
}

void TellAboutDialog(const std::string& line) {
    if (g_watched.shown) Tell(line);
    else g_watched.pending.push_back(line);
}

void TellChangedBoxes() {
    if (g_watched.dialog == nullptr || g_watched.dialog->GetSafeHwnd() == nullptr) return;
    if (!g_watched.shown) {
        const unsigned long xid = XidOf(g_watched.dialog);
        if (xid == 0 || !PlacedAsRecorded(g_watched.dialog)) return;
        std::string line = "dialog " + g_watched.name + " " + std::to_string(xid);
        for (int id : g_watched.ids) {
            const CPoint p = AimOnScreen(g_watched.dialog->GetDlgItem(id));
            line += " " + std::to_string(id) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        }
        // The window manager places the dialog after it maps: its controls are told once they
        // have stood still for a while.
        if (line != g_watched.placed) {
            g_watched.placed = line;
            g_watched.still = 0;
            return;
        }
        if (++g_watched.still < 4) return;
        Tell(line);
        g_watched.shown = true;
    }
    for (auto& [id, value] : g_watched.boxes) {
        CWnd* box = g_watched.dialog->GetDlgItem(id);
        if (box == nullptr) continue;
        const std::string text = GetWindowString(box);
        auto told = g_watched.told.find(id);
        if (told != g_watched.told.end() && told->second == text) continue;
        g_watched.told[id] = text;
        Tell("box " + g_watched.name + " " + std::to_string(id) + " " + (text.empty() ? "-" : text) + " " +
             CNumber(value()));
    }
    // A preview that ended before the dialog showed comes after what its boxes first showed.
    for (const std::string& pending : g_watched.pending) Tell(pending);
    g_watched.pending.clear();
}

// A threaded radius dialog that tells each preview once the dialog is enabled again.
template <class Dialog>
class Threaded : public Dialog {
public:
    Threaded(const char* name, CPhotoEditCtrl* canvas, CPoint at) : Dialog(canvas, at.x, at.y, nullptr), m_name(name) {}
    BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        Watch(m_name, this, {CSliderFilterDlg::kSlider1Id, CSliderFilterDlg::kEdit1Id, IDOK, IDCANCEL},
              {{CSliderFilterDlg::kEdit1Id, [this] { return Radius(); }}});
        return TRUE;
    }

protected:
    void OnWorkerPreviewShown() override {
        Dialog::OnWorkerPreviewShown();
        TellAboutDialog("preview " + m_name + " " + GetWindowString(&this->GetEdit(1)) + " " + CNumber(Radius()));
    }

private:
    double Radius() const { return double(this->m_value1) / 10.0; }
    std::string m_name;
};

class DemoBright : public CBrightDlg {
public:
    DemoBright(CPhotoEditCtrl* canvas, CPoint at) : CBrightDlg(canvas, at.x, at.y, nullptr) {}
    BOOL OnInitDialog() override {
        CBrightDlg::OnInitDialog();
        Watch("brightness", this,
              {Slider(kExposure).GetDlgCtrlID(), Edit(kExposure).GetDlgCtrlID(), Slider(kGamma).GetDlgCtrlID(),
               Edit(kGamma).GetDlgCtrlID(), IDOK, IDCANCEL},
              {{Edit(kExposure).GetDlgCtrlID(), [this] { return m_exposure; }},
               {Edit(kGamma).GetDlgCtrlID(), [this] { return m_gamma; }}});
        return TRUE;
    }
};

class DemoGamma : public CGammaDlg {
public:
    DemoGamma(CPhotoEditCtrl* canvas, CPoint at) : CGammaDlg(canvas, at.x, at.y, nullptr) {}
    BOOL OnInitDialog() override {
        CGammaDlg::OnInitDialog();
        Watch("gamma", this, {kGammaSliderId, kGammaEditId, IDOK, IDCANCEL},
              {{kGammaEditId, [this] { return m_gamma; }}});
        return TRUE;
    }
};

// Soft bands of colour, so that every adjustment shows; large enough that a blur takes a while.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF000000);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    for (int x = 0; x < width; x += 40) {
        const uint32_t r = 40 + x * 200 / width, g = 200 - x * 150 / width, b = (x / 40) % 2 ? 190 : 90;
        Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b)};
        graphics.FillRectangle(&brush, x, 0, 40, height);
    }
    return photo;
}

class DemoWindow : public CWnd {
public:
    enum : int { kCanvasId = 10, kSharpenId = 11, kBlurId = 12, kBrightId = 13, kGammaId = 14 };
    static constexpr int kWidth = 720, kHeight = 720, kBar = 44;

    bool Build() {
        if (!Create("tavix.TypingDialogsDemo", "Typing dialogs", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Typing dialogs");
        const DWORD button = DWORD(BS_PUSHBUTTON) | WS_VISIBLE;
        sharpen.Create("Sharpen...", button, CRect(8, 8, 128, 36), this, kSharpenId);
        blur.Create("Blur...", button, CRect(136, 8, 256, 36), this, kBlurId);
        bright.Create("Brightness...", button, CRect(264, 8, 384, 36), this, kBrightId);
        gamma.Create("Gamma...", button, CRect(392, 8, 512, 36), this, kGammaId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto(480, 320);
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        return true;
    }

    CPoint DialogPosition() {
        CRect r;
        canvas.GetWindowRect(&r);
        return CPoint(r.left + 40, r.top + 400);
    }

    template <class Dialog>
    void Run(Dialog& dialog) {
        dialog.DoModal();
        Unwatch();
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED) {
            const CPoint at = DialogPosition();
            switch (LOWORD(wParam)) {
            case kSharpenId: {
                Threaded<CSharpenDlg> dialog("sharpen", &canvas, at);
                Run(dialog);
                return TRUE;
            }
            case kBlurId: {
                Threaded<CGaussianBlurDlg> dialog("blur", &canvas, at);
                Run(dialog);
                return TRUE;
            }
            case kBrightId: {
                DemoBright dialog(&canvas, at);
                Run(dialog);
                return TRUE;
            }
            case kGammaId: {
                DemoGamma dialog(&canvas, at);
                Run(dialog);
                return TRUE;
            }
            default: break;
            }
        }
        return CWnd::OnCommand(wParam, lParam);
    }

    CPhotoEditCtrl canvas;
    CButton sharpen, blur, bright, gamma;
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("typing-dialogs-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "typing_dialogs_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (!window.Build()) {
            std::fprintf(stderr, "typing_dialogs_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WhenShown(&window, [this](unsigned long xid) {
            Tell(ReadyLine(xid, {&window.sharpen, &window.blur, &window.bright, &window.gamma}));
        });
        Every(50, TellChangedBoxes);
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
