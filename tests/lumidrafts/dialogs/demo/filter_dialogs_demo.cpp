// The test window of the filter dialogs: the editing canvas with a generated photo and buttons
// that open the gamma, the motion blur, the noise, the fade style and the hue/saturation dialog
// over it. After OK the window
// applies the dialog's values and preview through the canvas operation, as the editor tab does;
// Ctrl+Z on the canvas undoes the last step. It tells on its standard output what happened and
// where the controls of each dialog lie on the screen, so that a script can drive it with real
// X input:
//
//   ready XID GAMMA_X GAMMA_Y BLUR_X BLUR_Y NOISE_X NOISE_Y FADE_X FADE_Y HSI_X HSI_Y CANVAS_X CANVAS_Y
//   photo HASH                        the photo as it opened
//   dialog NAME XID ID X Y ...        a dialog came up: centres of its controls (of a slider: its
//                                     thumb)
//   preview NAME HASH VALUE           the canvas shows a new preview of the dialog's value
//   applied NAME VALUE HASH undo=0/1  OK: the canvas operation ran; the photo, whether it can undo
//   unchanged NAME HASH               Cancel, or OK with nothing effective
//   undo HASH                         Ctrl+Z on the canvas
#include "lumidrafts/app/start_up.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/dialogs/fade_gamma_hsi_dlg.h"
#include "lumidrafts/dialogs/motion_blur_dlg.h"
#include "lumidrafts/dialogs/slider_filter_dlg.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/win_app.h"

#include "demo_report.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Hash(const BitmapEx& image) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            h ^= image.GetPixelArgb(x, y);
            h *= 1099511628211ull;
        }
    return FormatString("%016llx", static_cast<unsigned long long>(h));
}

bool IsReleased(LPARAM lParam) { return reinterpret_cast<NMHDR*>(lParam)->code == NM_RELEASEDCAPTURE; }

// A dialog that tells its controls once it shows and, after each release of a slider, the
// photo the canvas shows with the dialog's value.
template <class Dialog>
class Reported : public Dialog {
public:
    using Value = std::function<std::string(const Dialog&)>;
    Reported(const char* name, std::vector<int> ids, Value value, CPhotoEditCtrl* canvas, CPoint at)
        : Dialog(canvas, at.x, at.y, nullptr), m_name(name), m_ids(std::move(ids)), m_value(std::move(value)) {}
    BOOL OnInitDialog() override {
        Dialog::OnInitDialog();
        ReportWhenShown(new DialogReport{m_name, this, m_ids});
        return TRUE;
    }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const BOOL handled = Dialog::OnNotify(wParam, lParam, result);
        if (IsReleased(lParam))
            Tell("preview " + m_name + " " + Hash(this->m_canvas->GetPhoto()) + " " + m_value(*this));
        return handled;
    }

private:
    std::string m_name;
    std::vector<int> m_ids;
    Value m_value;
};

class DemoNoise : public CNoiseDlg {
public:
    using CNoiseDlg::CNoiseDlg;
    BOOL OnInitDialog() override {
        CNoiseDlg::OnInitDialog();
        ReportWhenShown(new DialogReport{"noise", this, {kSlider1Id, kEdit1Id, IDOK, IDCANCEL}});
        return TRUE;
    }

protected:
    // Every preview after the first, whether a drag or a typing pause asked for it.
    void Refresh() override {
        CNoiseDlg::Refresh();
        if (m_ready) Tell("preview noise " + Hash(m_canvas->GetPhoto()) + " " + std::to_string(m_value1));
    }
    void InitControls() override {
        CNoiseDlg::InitControls();
        m_ready = true;
    }

private:
    bool m_ready = false;
};

// The canvas with the editor's undo key.
class DemoCanvas : public CPhotoEditCtrl {
protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        GdkModifierType state = static_cast<GdkModifierType>(0);
        gtk_get_current_event_state(&state);
        if (key == 'Z' && (state & GDK_CONTROL_MASK) != 0) {
            Undo();
            Tell("undo " + Hash(GetPhoto()));
            return;
        }
        CPhotoEditCtrl::OnKeyDown(key, repeat, flags);
    }
};

// Soft bands of colour, so that every adjustment shows.
BitmapEx MakePhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF000000);
    Gdiplus::Graphics graphics(photo.GetGdiplusBitmap(true));
    for (int x = 0; x < width; x += 40) {
        const uint32_t r = 40 + x * 200 / width, g = 200 - x * 150 / width, b = (x / 40) % 2 ? 190 : 90;
        Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000u | r << 16 | g << 8 | b)};
        graphics.FillRectangle(&brush, x, 0, 40, height);
    }
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFFFE080)};
    graphics.FillEllipse(&sun, width / 2 - 70, height / 2 - 70, 140, 140);
    return photo;
}

class DemoWindow : public CWnd {
public:
    enum : int { kCanvasId = 10, kGammaId = 11, kBlurId = 12, kNoiseId = 13, kFadeId = 14, kHsiId = 15 };
    static constexpr int kWidth = 720, kHeight = 720, kBar = 44;

    bool Build() {
        if (!Create("tavix.FilterDialogsDemo", "Filter dialogs", WS_POPUP, CRect(20, 20, 20 + kWidth, 20 + kHeight),
                    nullptr, 0))
            return false;
        SetWindowText("Filter dialogs");
        const DWORD button = DWORD(BS_PUSHBUTTON) | WS_VISIBLE;
        gamma.Create("Gamma...", button, CRect(8, 8, 128, 36), this, kGammaId);
        blur.Create("Motion blur...", button, CRect(136, 8, 256, 36), this, kBlurId);
        noise.Create("Noise...", button, CRect(264, 8, 384, 36), this, kNoiseId);
        fade.Create("Fade style...", button, CRect(392, 8, 512, 36), this, kFadeId);
        hsi.Create("Hue/saturation...", button, CRect(520, 8, 660, 36), this, kHsiId);
        if (!canvas.Create(CPhotoEditCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, kBar, kWidth, kHeight), this,
                           kCanvasId))
            return false;
        BitmapEx photo = MakePhoto(480, 320);
        if (!canvas.LoadImage(photo)) return false;
        canvas.SetZoom(1.0f);
        return true;
    }

    // The dialog stands over the canvas below the photo, so that the preview shows whole.
    CPoint DialogPosition() {
        CRect r;
        canvas.GetWindowRect(&r);
        return CPoint(r.left + 40, r.top + 500);
    }

    void Finish(const std::string& name, bool applied, const std::string& value) {
        if (applied)
            Tell("applied " + name + " " + value + " " + Hash(canvas.GetPhoto()) +
                 " undo=" + (canvas.CanUndo() ? "1" : "0"));
        else Tell("unchanged " + name + " " + Hash(canvas.GetPhoto()));
    }

    void Gamma() {
        const CPoint at = DialogPosition();
        Reported<CGammaDlg> dialog(
            "gamma", {CGammaDlg::kGammaSliderId, CFilterDialog::kPreviewCheckId, IDOK, IDCANCEL},
            [](const CGammaDlg& d) { return FormatString("%.2f", d.m_gamma); }, &canvas, at);
        const bool apply = dialog.DoModal() == IDOK && dialog.IsEffective();
        if (apply) canvas.ApplyGamma(dialog.m_gamma, &dialog.GetPreview());
        Finish("gamma", apply, FormatString("%.2f", dialog.m_gamma));
    }
    void MotionBlur() {
        const CPoint at = DialogPosition();
        Reported<CMotionBlurDlg> dialog(
            "motionblur", {CMotionBlurDlg::kStepSliderId, CMotionBlurDlg::kDirectionListId, IDOK, IDCANCEL},
            [](const CMotionBlurDlg& d) { return std::to_string(d.m_step); }, &canvas, at);
        const bool apply = dialog.DoModal() == IDOK && dialog.IsEffective();
        if (apply) canvas.ApplyMotionBlur(dialog.m_step, dialog.m_rightward ? 1 : 0, &dialog.GetPreview());
        Finish("motionblur", apply, std::to_string(dialog.m_step));
    }
    void Noise() {
        const CPoint at = DialogPosition();
        DemoNoise dialog(&canvas, at.x, at.y, nullptr);
        const bool apply = dialog.DoModal() == IDOK && dialog.IsEffective();
        if (apply) canvas.ApplyNoise(dialog.m_value1, &dialog.GetPreview());
        Finish("noise", apply, std::to_string(dialog.m_value1));
    }

    void FadeStyle() {
        const CPoint at = DialogPosition();
        Reported<CFadeStyleDlg> dialog(
            "fade", {CFadeStyleDlg::kHueSliderId, CFadeStyleDlg::kLevelSliderId, IDOK, IDCANCEL},
            [](const CFadeStyleDlg& d) { return std::to_string(d.m_level); }, &canvas, at);
        const bool apply = dialog.DoModal() == IDOK && dialog.IsEffective();
        // The canvas takes the preview, which the dialog always hands over.
        if (apply) canvas.ApplyColorize(dialog.m_hue, 255, float(dialog.m_level) / 100.0f, false, &dialog.GetPreview());
        Finish("fade", apply, std::to_string(dialog.m_level));
    }
    void HueSaturation() {
        const CPoint at = DialogPosition();
        Reported<CHsiDlg> dialog(
            "hsi", {CHsiDlg::kHueSliderId, CHsiDlg::kSaturationSliderId, IDOK, IDCANCEL},
            [](const CHsiDlg& d) { return std::to_string(d.m_hue); }, &canvas, at);
        const bool apply = dialog.DoModal() == IDOK && dialog.IsEffective();
        if (apply) canvas.ApplyHsl(dialog.m_hue, dialog.m_saturation, dialog.m_brightness, &dialog.m_source);
        Finish("hsi", apply, std::to_string(dialog.m_hue));
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (LOWORD(wParam)) {
            case kGammaId: Gamma(); return TRUE;
            case kBlurId: MotionBlur(); return TRUE;
            case kNoiseId: Noise(); return TRUE;
            case kFadeId: FadeStyle(); return TRUE;
            case kHsiId: HueSaturation(); return TRUE;
            default: break;
            }
        }
        return CWnd::OnCommand(wParam, lParam);
    }

    DemoCanvas canvas;
    CButton gamma, blur, noise, fade, hsi;
};

class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("filter-dialogs-demo") {}
    DemoWindow window;

    BOOL InitInstance() override {
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "filter_dialogs_demo: no display\n");
            return FALSE;
        }
        InstallFrameworkSeams();
        InstallStartUpServices();
        CLangs::GetInstance(true);
        if (!window.Build()) {
            std::fprintf(stderr, "filter_dialogs_demo: the window could not be made\n");
            return FALSE;
        }
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        WhenShown(&window, [this](unsigned long xid) {
            Tell(ReadyLine(xid,
                           {&window.gamma, &window.blur, &window.noise, &window.fade, &window.hsi, &window.canvas}));
            Tell("photo " + Hash(window.canvas.GetPhoto()));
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
