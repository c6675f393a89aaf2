// Adjustment and filter commands: the one-click looks, the split buttons' presets and dialogs,
// the tone-curve, film and colour-balance dialogs, the effects that run on the image worker
// behind the processing window, the progress bar and the white point.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/balance_dlg.h"
#include "lumidrafts/dialogs/curve_dlg.h"
#include "lumidrafts/dialogs/film_style_dlg.h"
#include "lumidrafts/dialogs/reflection_sharpen_dlg.h"
#include "lumidrafts/dialogs/soft_glow_dlg.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

using namespace single_ids;

namespace {

// The worker's jobs the tab applies.
enum : int { kWorkerEngraving = 1, kWorkerSoftGlow = 4, kWorkerSharpen = 5, kWorkerNoiseReduction = 8 };

// The blend mode of the soft-glow presets.
constexpr int kSoftGlowPresetMode = 3;

// A dialog's result is taken only when it is an image of the photo's size.
const BitmapEx* ResultOfPhotoSize(const BitmapEx& result, const CPhotoEditCtrl& canvas) {
    // The returned pointer refers to the caller's image, so it must be used while the dialog that
    // owns the image still exists. Null makes the canvas work from the values alone, as in the
    // StartWorkerEffect fallback.
    const CSize photo = canvas.GetPhotoSize();
    if (!result.IsValid() || result.GetWidth() != photo.cx || result.GetHeight() != photo.cy) return nullptr;
    return &result;
}

// The index is the strength that FilmPreset returns, so the order must stay low, mid, high.
const char* const kStrengthKeys[3] = {"filter.low", "filter.mid", "filter.high"};

}  // namespace

// ---- presets

bool CSinglePhotoDlg::ContrastMaskPreset(int id, int& strength, bool& upperOnly) {
    // Ids 100 to 107 are the (+) entries with 25 to 200 percent, and 108 to 115 the (+/-) entries
    // with the same steps. Id 109 gives s = 250, hence strength 50 with upperOnly false, which is
    // what a plain press of the button uses. Other ids give false and leave the outputs alone.
    if (id < 100 || id > 115) return false;
    const int s = (id - 99) * 25;
    upperOnly = s <= 200;
    strength = s > 200 ? s - 200 : s;
    return true;
}

// Three strengths follow each other for each film. Id 8 gives index 7 / 3 = 2, so film 2, and
// strength 7 % 3 = 1, the middle one. The table must keep the order of the names in OnFilm.
bool CSinglePhotoDlg::FilmPreset(int id, int& film, int& strength) {
    if (id < 1 || id > 18) return false;
    static const int films[6] = {-1, 1, 2, 3, 4, 5};
    film = films[(id - 1) / 3];
    strength = (id - 1) % 3;
    return true;
}

// Ids 1 to 3 are auto level, 4 to 6 auto contrast, with the same three clip values. Id 5 gives
// clips[1] = 0.1 with contrast true; id 2 matches the plain press of the button.
bool CSinglePhotoDlg::AutoLevelPreset(int id, float& clip, bool& contrast) {
    if (id < 1 || id > 6) return false;
    static const float clips[3] = {0.0f, 0.1f, 0.5f};
    clip = clips[(id - 1) % 3];
    contrast = id > 3;
    return true;
}

// ---- one-click looks

void CSinglePhotoDlg::OnSepia() {
    {
        // The inner block ends the wait cursor before EndCommand runs. The other one-click looks
        // follow the same pattern.
        CWaitCursor wait;
        m_canvas.ApplySepia(5, 10);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnBandicoot() {
    {
        CWaitCursor wait;
        m_canvas.ApplyBandicoot();
    }
    EndCommand();
}

void CSinglePhotoDlg::OnGrayscale() {
    {
        CWaitCursor wait;
        m_canvas.ApplyGrayScale(5, 10);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnBlackWhite() {
    {
        CWaitCursor wait;
        m_canvas.ApplyBlackAndWhite();
    }
    EndCommand();
}

void CSinglePhotoDlg::OnNegative() {
    {
        CWaitCursor wait;
        m_canvas.ApplySimpleOperation(8);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnThreshold() {
    const CPoint at = GetDialogAnchor(false);
    CThresholdDlg dlg(&m_canvas, at.x, at.y);
    // A cancelled dialog skips the operation but still reaches EndCommand, as in the other dialog
    // commands.
    if (dlg.DoModal() == IDOK) {
        CWaitCursor wait;
        m_canvas.ApplyThreshold(dlg.m_level, dlg.GetColorArgb(), ResultOfPhotoSize(dlg.GetPreview(), m_canvas));
    }
    EndCommand();
}

// ---- split buttons

void CSinglePhotoDlg::OnContrastMasking() {
    // The values for a press on the button itself; the menu marks the same entry as the default.
    int strength = 50;
    bool upperOnly = false;
    if (FromDropDown(kBacklight)) {
        CPopupMenu menu;
        // The labels repeat the arithmetic of ContrastMaskPreset: id 100 reads 25%, id 107 reads
        // 200%. Changing the ids or the step means changing both places.
        for (int id = 100; id <= 107; ++id) menu.AppendItem(id, FormatString("(+) %d%%", (id - 99) * 25));
        menu.AppendSeparator();
        const std::string marked = " (" + LangText("default") + ")";
        for (int id = 108; id <= 115; ++id) {
            const int s = (id - 107) * 25;
            menu.AppendItem(id, FormatString("(+/-) %d%%%s", s, s == 50 ? marked.c_str() : ""));
        }
        const int choice = menu.TrackAtWindow(&m_coolButtons[kBacklight], this, true);
        m_coolButtons[kBacklight].ResetState();
        // A menu closed without a choice falls outside the id range, so the command ends with the
        // photo untouched.
        if (!ContrastMaskPreset(choice, strength, upperOnly)) {
            EndCommand();
            return;
        }
    }
    {
        CWaitCursor wait;
        m_canvas.ApplyBacklightCorrection(strength, upperOnly ? 1 : 0, nullptr);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnSharpen() {
    if (FromDropDown(kSharpen)) {
        CPopupMenu menu;
        // The count is the highest preset index: item n is preset n - 1.
        const int items = GetSharpenPresetCount() + 1;
        for (int n = 1; n <= items; ++n) menu.AppendItem(n, FormatString("%d", n));
        const int choice = menu.TrackAtWindow(&m_coolButtons[kSharpen], this, true);
        m_coolButtons[kSharpen].ResetState();
        // The worker path returns without EndCommand, because OnEffectThreadEnd calls it once the
        // result is in. Calling it here would finish the command while the worker is still
        // running.
        if (choice >= 1 && choice <= items && m_canvas.HasPhoto()) {
            StartWorkerEffect(kWorkerSharpen, float(GetSharpenPresetRadius(choice - 1)),
                              float(GetSharpenPresetAmount(choice - 1)), 0);
            return;
        }
        EndCommand();
        return;
    }
    const CPoint at = GetDialogAnchor(false);
    CSharpenDlg dlg(&m_canvas, at.x, at.y);
    if (dlg.DoModal() == IDOK) {
        CWaitCursor wait;
        m_canvas.ApplySharpen(dlg.GetRadius(), dlg.GetAmount(), ResultOfPhotoSize(dlg.GetPreview(), m_canvas));
    }
    EndCommand();
}

void CSinglePhotoDlg::OnFilm() {
    // ShowFilmDialog ends the command itself, so nothing more is due here.
    if (!FromDropDown(kFilm)) {
        ShowFilmDialog();
        return;
    }
    static const char* const films[6] = {"filter.filmcinema", "filter.filmcrossprocess", "filter.filmvelvia",
                                         "filter.filmprovia", "filter.filmportra",       "filter.filmagfa"};
    CPopupMenu menu;
    for (int group = 0; group < 6; ++group) {
        if (group > 0) menu.AppendSeparator();
        // The id is the inverse of FilmPreset: group 2 with strength 1 gives 2 * 3 + 1 + 1 = 8.
        for (int s = 0; s < 3; ++s)
            menu.AppendItem(group * 3 + s + 1, LangText(films[group]) + " - " + LangText(kStrengthKeys[s]));
    }
    const int choice = menu.TrackAtWindow(&m_coolButtons[kFilm], this, true);
    m_coolButtons[kFilm].ResetState();
    int film = 0, strength = 0;
    if (FilmPreset(choice, film, strength)) {
        CWaitCursor wait;
        m_canvas.ApplyFilmLook(strength, film, nullptr);
    }
    EndCommand();
}

void CSinglePhotoDlg::OnAutoLevel() {
    // A plain press of the button means auto level with the middle clip, the entry labelled as
    // default in the menu.
    float clip = 0.1f;
    bool contrast = false;
    if (FromDropDown(kAutoLevel)) {
        CPopupMenu menu;
        const char* const keys[3] = {"filter.low", "filter.middefault", "filter.high"};
        for (int i = 0; i < 3; ++i) menu.AppendItem(i + 1, LangText("filter.autolevel") + " - " + LangText(keys[i]));
        menu.AppendSeparator();
        for (int i = 0; i < 3; ++i)
            menu.AppendItem(i + 4, LangText("filter.autocontrast") + " - " + LangText(kStrengthKeys[i]));
        const int choice = menu.TrackAtWindow(&m_coolButtons[kAutoLevel], this, true);
        m_coolButtons[kAutoLevel].ResetState();
        if (!AutoLevelPreset(choice, clip, contrast)) {
            EndCommand();
            return;
        }
    }
    {
        CWaitCursor wait;
        if (contrast) {
            m_canvas.ApplyAutoContrast(clip);
        } else {
            m_canvas.ApplyAutoLevel(clip);
        }
    }
    EndCommand();
}

void CSinglePhotoDlg::OnSoftGlow() {
    if (!m_canvas.HasPhoto()) {
        // Without a photo no menu is shown, but the button must still be released from its pressed
        // look.
        if (FromDropDown(kSoftGlow)) m_coolButtons[kSoftGlow].ResetState();
        EndCommand();
        return;
    }
    if (FromDropDown(kSoftGlow)) {
        CPopupMenu menu;
        const char* const keys[3] = {"filter.low", "filter.middefault", "filter.high"};
        for (int i = 0; i < 3; ++i) menu.AppendItem(i + 1, LangText(keys[i]));
        const int choice = menu.TrackAtWindow(&m_coolButtons[kSoftGlow], this, true);
        m_coolButtons[kSoftGlow].ResetState();
        if (choice >= 1 && choice <= 3) {
            // Sharpen and soft glow share one start method, so the whole-number brightness travels
            // as a float and is turned back into an int there.
            StartWorkerEffect(kWorkerSoftGlow, float(GetSoftGlowPresetRadius(choice - 1)),
                              float(GetSoftGlowPresetBright()), GetSoftGlowPresetLevel(choice - 1));
            return;
        }
        EndCommand();
        return;
    }
    const CPoint at = GetDialogAnchor(true);
    CPpossasiiDlg dlg(&m_canvas, at.x, at.y);
    if (dlg.DoModal() == IDOK) {
        CWaitCursor wait;
        m_canvas.ApplySoftGlow(dlg.GetBlendMode(), dlg.GetLevel(), dlg.GetBlurRadius(), dlg.GetContrast(),
                               ResultOfPhotoSize(dlg.GetPreview(), m_canvas));
    }
    EndCommand();
}

// ---- dialogs

void CSinglePhotoDlg::ShowFilmDialog() {
    // The film style, curve and colour balance dialogs open only over a photo; without one the
    // command just ends. The shortcut keys call these methods directly, so the test has to be
    // here.
    if (m_canvas.HasPhoto()) {
        const CPoint at = GetDialogAnchor(true);
        CFilmStyleDlg dlg(&m_canvas, at.x, at.y);
        if (dlg.DoModal() == IDOK) {
            CWaitCursor wait;
            // Refused without a finished image: the photo stays as it was.
            m_canvas.ApplyGradientResult(dlg.GetPreview());
        }
    }
    EndCommand();
}

void CSinglePhotoDlg::ShowCurveDialog(int mode) {
    if (m_canvas.HasPhoto()) {
        const CPoint at = GetDialogAnchor(true);
        CCurveDlg dlg(mode, &m_canvas, at.x, at.y);
        if (dlg.DoModal() == IDOK) {
            CWaitCursor wait;
            // The curve dialog's image is the only input. No curve values are passed along from
            // which the canvas could compute the effect.
            m_canvas.ApplyCurvesResult(dlg.GetPreview());
        }
    }
    EndCommand();
}

void CSinglePhotoDlg::ShowRgbDialog() {
    if (m_canvas.HasPhoto()) {
        const CPoint at = GetDialogAnchor(false);
        CRgbDlg dlg(&m_canvas, at.x, at.y);
        // OK with settings that have no effect counts like a cancel, so the photo is not processed
        // for nothing.
        if (dlg.DoModal() == IDOK && dlg.IsEffective()) {
            CWaitCursor wait;
            m_canvas.ApplyRgb(PercentToShift(dlg.m_red), PercentToShift(dlg.m_green), PercentToShift(dlg.m_blue),
                              ResultOfPhotoSize(dlg.GetPreview(), m_canvas));
        }
    }
    EndCommand();
}

void CSinglePhotoDlg::ApplyColourTemperature(int kelvin, const BitmapEx& dialogResult) {
    if (m_canvas.HasPhoto() && kelvin > 0) {
        CWaitCursor wait;
        // The dialog's finished image is taken if it fits the photo. Otherwise the effect is
        // computed on a separate image, and a failed computation leaves the photo as it is. A
        // kelvin value of zero or less applies nothing.
        if (const BitmapEx* result = ResultOfPhotoSize(dialogResult, m_canvas)) {
            m_canvas.ApplyNoise(kelvin, result);
        } else {
            BitmapEx computed(m_canvas.GetPhoto());
            if (computed.ColorTemperature(kelvin)) m_canvas.ApplyNoise(kelvin, &computed);
        }
    }
    EndCommand();
}

void CSinglePhotoDlg::ApplyFadeStyle(int hue, int level, const BitmapEx& dialogResult) {
    if (m_canvas.HasPhoto() && level != 0) {
        CWaitCursor wait;
        // The level is a percentage: 50 becomes 0.5. Zero has already been turned away above,
        // while negative levels get through.
        const float amount = float(level) / 100.0f;
        if (const BitmapEx* result = ResultOfPhotoSize(dialogResult, m_canvas)) {
            m_canvas.ApplyColorize(hue, 0, amount, false, result);
        } else {
            BitmapEx computed(m_canvas.GetPhoto());
            // The hue is clamped before it is narrowed to a byte; a plain cast would turn 300 into
            // 44 instead of 255.
            if (computed.FadeStyle(uint8_t(ClampInt(hue, 0, 255)), level))
                m_canvas.ApplyColorize(hue, 0, amount, false, &computed);
        }
    }
    EndCommand();
}

// ---- white point

void CSinglePhotoDlg::ApplyWhitePoint(CPoint photoPoint) {
    // Valid coordinates run from 0 to the size minus one, so in a photo 800 wide x = 800 is
    // already outside. A refused point leaves the page open and asks nothing.
    const CSize photo = m_canvas.GetPhotoSize();
    if (!m_canvas.HasPhoto() || photoPoint.x < 0 || photoPoint.y < 0 || photoPoint.x >= photo.cx ||
        photoPoint.y >= photo.cy)
        return;
    Gdiplus::ARGB colour = 0;
    if (!m_canvas.GetPhotoPixel(photoPoint.x, photoPoint.y, colour)) return;
    BitmapEx backup, trial;
    {
        // The block ends the wait cursor before the question appears. The trial image is only
        // shown at this stage, not yet applied.
        CWaitCursor wait;
        backup = m_canvas.GetPhoto();
        trial = backup;
        trial.WhiteBalanceFromColour(&colour);
        m_canvas.ShowImage(trial);
    }
    const int answer = AfxMessageBox(LangText("queryapply"), MB_YESNOCANCEL);
    {
        CWaitCursor wait;
        // The untouched photo goes back first whatever the answer, so that the white balance is
        // applied to the real photo and not on top of the trial. Yes then hands over the finished
        // trial image.
        m_canvas.ShowImage(backup);
        backup.Clear();
        if (answer == IDYES) m_canvas.ApplyWhiteBalance(colour, &trial);
    }
    // No keeps the page for another click; Yes and Cancel leave it.
    if (answer != IDNO) ShowToolPage(-1);
    EndCommand();
}

// ---- the worker and the processing window

void CSinglePhotoDlg::BeginThreadedEffect(int) {
    // The order of the steps matters: the busy flag goes up before anything that could let another
    // command in. The wait cursor is a member because it must outlast this method, up to
    // OnEffectThreadEnd or AbandonThreadedEffect.
    m_workerBusy = true;
    if (!m_threadWait) m_threadWait = std::make_unique<CWaitCursor>();
    ShowProcessingWindow();
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->GetSafeHwnd() == nullptr) main = GetTopLevelParent();
    if (main != nullptr && main->GetSafeHwnd() != nullptr) {
        // The main window takes no input while the worker runs. It is remembered so that exactly
        // this window is enabled again, even if the main window is looked up differently later.
        main->EnableWindow(FALSE);
        m_disabledMain = main;
    }
}

void CSinglePhotoDlg::StartWorkerEffect(int operation, float radius, float amount, int level) {
    // There is one worker and one work image, so a second effect must wait until the first is
    // finished.
    if (m_workerBusy) return;
    BeginThreadedEffect(operation);
    // The worker receives the address of this member. It must therefore stay in place, and not be
    // cleared or replaced, until the run is over.
    m_workImage = m_canvas.GetPhoto();
    const HWND owner = GetSafeHwnd();
    const bool started = operation == kWorkerSharpen ? m_worker.StartSharpen(owner, &m_workImage, radius, amount, 2)
                                                     : m_worker.StartSoftGlow(owner, &m_workImage, kSoftGlowPresetMode,
                                                                              level, radius, int(amount));
    if (started) return;
    // No worker could start: the canvas computes the effect here instead.
    m_workImage.Clear();
    if (operation == kWorkerSharpen) {
        m_canvas.ApplySharpen(radius, amount, nullptr);
    } else {
        m_canvas.ApplySoftGlow(kSoftGlowPresetMode, level, radius, int(amount), nullptr);
    }
    // No end message will come from a worker that never started, so the clean-up is called
    // directly. The busy flag is still set, which lets the call through its first test.
    OnEffectThreadEnd();
}

void CSinglePhotoDlg::OnEffectThreadEnd() {
    // A late or repeated end message has nothing to apply.
    if (!m_workerBusy || m_worker.IsRunning()) return;
    // The run is over at this point, so the handle can be closed and the work image read without
    // competing with the worker.
    m_worker.CloseThreadHandle();
    if (m_workImage.IsValid()) {
        // A run that failed leaves no image, and the photo stays as it was.
        switch (m_worker.operation) {
        // The settings are zero because the finished pixels are in the image. In StartWorkerEffect
        // it is the other way round: real settings and a null image.
        case kWorkerSoftGlow: m_canvas.ApplySoftGlow(0, 0, 0.0f, 0, &m_workImage); break;
        case kWorkerSharpen: m_canvas.ApplySharpen(0.0f, 0.0f, &m_workImage); break;
        case kWorkerNoiseReduction: m_canvas.ApplyNoiseReduction(0, &m_workImage); break;
        case kWorkerEngraving: m_canvas.ApplyEngraving(&m_workImage); break;
        default: break;
        }
    }
    m_workerBusy = false;
    m_workImage.Clear();
    m_threadWait.reset();
    // The main window is enabled before the processing window is destroyed; otherwise Windows
    // could activate another program's window. The handle is tested because the window may have
    // gone in the meantime.
    if (m_disabledMain != nullptr && m_disabledMain->GetSafeHwnd() != nullptr) m_disabledMain->EnableWindow(TRUE);
    m_disabledMain = nullptr;
    EndCommand();
    CloseProcessingWindow();
}

void CSinglePhotoDlg::AbandonThreadedEffect() {
    // The worker holds the address of m_workImage, so the image may be cleared only after the
    // worker has stopped. The result is dropped and EndCommand is not called.
    if (m_worker.IsRunning()) AfxWaitServing([this] { return !m_worker.IsRunning(); }, -1);
    m_worker.CloseThreadHandle();
    // With the flag down, an end message that still arrives is ignored by the first test of
    // OnEffectThreadEnd.
    m_workerBusy = false;
    m_workImage.Clear();
    m_threadWait.reset();
    if (m_disabledMain != nullptr && m_disabledMain->GetSafeHwnd() != nullptr) m_disabledMain->EnableWindow(TRUE);
    m_disabledMain = nullptr;
    CloseProcessingWindow();
}

void CSinglePhotoDlg::ShowProcessingWindow() {
    // The window is created when needed and destroyed on closing. If it cannot be created, the
    // effect runs on without it and OnProgress uses the tab's own bar.
    if (m_processing.GetSafeHwnd() == nullptr && !m_processing.Create(CProcessingDlg::IDD, this)) return;
    CRect canvasRect, own;
    m_canvas.GetWindowRect(&canvasRect);
    m_processing.GetWindowRect(&own);
    // Centres the window over the canvas: with the canvas from 100 to 900 and a window 200 wide,
    // the left edge is (100 + 900 - 200) / 2 = 400.
    MoveWindowInsideMonitor(&m_processing, (canvasRect.left + canvasRect.right - own.Width()) / 2,
                            (canvasRect.top + canvasRect.bottom - own.Height()) / 2);
    m_processing.ShowWindow(SW_SHOW);
}

void CSinglePhotoDlg::CloseProcessingWindow() {
    if (m_processing.GetSafeHwnd() != nullptr) m_processing.DestroyWindow();
}

// The handle itself is the state, so there is no separate flag to keep in step with creation and
// destruction.
bool CSinglePhotoDlg::IsProcessingWindowOpen() const { return m_processing.GetSafeHwnd() != nullptr; }

void CSinglePhotoDlg::OnProgress(int total, int done) {
    // While the processing window is open it receives all progress, including the -1 signals, and
    // the tab's bar and menu stay as they are.
    if (IsProcessingWindowOpen()) {
        m_processing.SendMessage(WM_PROGRESS_NOTI, WPARAM(total), LPARAM(done));
        return;
    }
    // A total of -1 is a signal rather than a count: done 0 shows the bar and 1 hides it. Bar and
    // menu swap, so that one of them is visible at a time. The range is set again at each showing.
    if (total == -1 && (done == 0 || done == 1)) {
        m_progressShown = done == 0;
        m_progress.ShowWindow(m_progressShown ? SW_SHOW : SW_HIDE);
        if (CWnd* menu = GetControl(kMenu)) menu->ShowWindow(m_progressShown ? SW_HIDE : SW_SHOW);
        if (m_progressShown) m_progress.SetRange(0, 100);
        return;
    }
    m_progress.SetPos(ProgressNotiPosition(total, done, nullptr));
}
