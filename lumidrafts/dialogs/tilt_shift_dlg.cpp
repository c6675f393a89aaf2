/*
 * Computes a miniature-like look, sharp near a focus line and blurred away from it, first on a
 * reduced copy and on OK for the whole photo. ApplyEffect turns the style and the two sliders into
 * parameters, and Derive makes three images from them: toned, glowing and blurred. ComposeBand
 * then mixes these around the focus point. The three images are kept, so moving the point only
 * repeats the mixing. OnOK starts the full run on a worker and sets m_computing; the dialog ends
 * when OnWorkerPreviewShown is called.
 */
#include "lumidrafts/dialogs/tilt_shift_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_view.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cmath>

namespace {

// The name identifies the tab to the control; the key looks up its translated title.
struct StyleTab {
    const char* name;
    const char* titleKey;
};
// Tab i is style i.
const StyleTab kStyleTabs[3] = {
    {"none", "filter.normalmode"}, {"screen", "filter.brightmode"}, {"overlay", "filter.deepmode"}};

// Lifts the shadows and the mid tones a little: part of the toy-like look.
const char* const kVividCurve = "0 0 57 81 101 114 255 255";

// Menu commands start at 1, so preset i has command i + 1 and 0 stays free for no choice.
constexpr int kPresetCommandBase = 1;

}  // namespace

int InterpolateInt(int low, int middle, int high, float x) {
    const float value = x >= 0 ? float(middle) + x * float(high - middle) : float(middle) + x * float(middle - low);
    return std::clamp(int(std::trunc(value)), low, high);
}

// The same two lines as InterpolateInt, without the rounding.
float InterpolateFloat(float low, float middle, float high, float x) {
    const float value = x >= 0 ? middle + x * (high - middle) : middle + x * (middle - low);
    return std::clamp(value, low, high);
}

// Blur and contrast are slider values from -100 to 100. Both at 0 give the middle values, such as
// a self blend of 40 and a glow radius of 6, before the style changes some of them.
TiltShiftParams ComputeTiltShiftParams(int style, int blur, int contrast, long long pixels) {
    const float xb = float(blur) / 100.0f, xc = float(contrast) / 100.0f;
    TiltShiftParams p;
    p.selfBlend = InterpolateInt(0, 40, 100, xc);
    p.contrast = InterpolateInt(0, 10, 40, xc);
    p.glowLevel = InterpolateInt(40, 80, 100, xb);
    p.glowRadius = int(std::trunc(InterpolateFloat(2, 6, 8, xb)));
    p.glowContrast = InterpolateInt(0, 20, 70, xc);
    // Larger photos need a wider blur to look the same; 1280 x 1024 gives 1.6.
    const float baseRadius = ClampFloat(float(double(pixels > 0 ? pixels : 1) * 1.6 / 1310720.0), 0.1f, 8.0f);
    // The radius follows the pixel count, not the side length: 2560 x 2048 has four times the
    // pixels of 1280 x 1024 and gets 6.4. At 4000 x 3000 the base already reaches the limit of 8,
    // so raising the blur slider above 0 no longer widens it.
    p.blurRadius = InterpolateFloat(0.1f, baseRadius, 8.0f, xb);
    switch (style) {
    case 0:
        // Applied after the limit, so this style can reach a radius of 12.
        p.blurRadius *= 1.5f;
        p.glowContrast = 0;
        p.glowLevel = 0;
        p.blendMode = 3;
        break;
    case 1: p.blendMode = 3; break;
    // Style 2, and also the fallback for an unknown number.
    default:
        p.glowContrast = 0;
        p.blendMode = 4;
        break;
    }
    return p;
}

// Values are slider positions. The size of 6 is repeated in ShowPresetMenu, so both must change
// together.
const CTiltShiftDlg::Preset CTiltShiftDlg::kPresets[6] = {
    {"{filter.lighter}++", -80, -80}, {"{filter.lighter}+", -60, -60},
    {"{filter.lighter}", -40, -40},   {"{default}", 0, 0},
    {"{filter.stronger}", 20, 20},    {"{filter.stronger}+", 40, 40},
};

CTiltShiftDlg::CTiltShiftDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(367, 322);
}

CTiltShiftDlg::~CTiltShiftDlg() {
    // The run works on this object's members.
    WaitForWorker();
}

void CTiltShiftDlg::CreateControls() {
    m_view.Create("tavix.BitmapExCtrl", "", WS_VISIBLE | WS_CHILD | WS_BORDER, DialogUnitsRect(7, 7, 250, 250), this,
                  kViewId);
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(7, 280, 120, 10), this,
                          kPreviewCheckId);
    m_note.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 293, 250, 20), this, kNoteId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(264, 7, 80, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(264, 25, 80, 14), this,
                    IDCANCEL);
    m_helpButton.Create("", DWORD(BS_OWNERDRAW) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(349, 7, 11, 12), this,
                        kHelpId);
    m_styleTabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_VISIBLE, DialogUnitsRect(7, 262, 250, 13), this,
                       kStyleTabsId);
    const DWORD slider = DWORD(WS_VISIBLE) | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
    const DWORD label = DWORD(WS_VISIBLE) | SS_LEFT, right = DWORD(WS_VISIBLE) | SS_RIGHT;
    // Holds references to the member controls, so one loop can lay out both rows; top is in dialog
    // units.
    struct Row {
        CStatic& label;
        int labelId;
        CSliderCtrl& slider;
        int sliderId;
        CStatic& text;
        int textId;
        int top;
    } rows[] = {
        {m_blurLabel, kBlurLabelId, m_blurSlider, kBlurSliderId, m_blurText, kBlurTextId, 50},
        {m_contrastLabel, kContrastLabelId, m_contrastSlider, kContrastSliderId, m_contrastText, kContrastTextId, 78},
    };
    for (Row& row : rows) {
        row.label.Create("", label, DialogUnitsRect(264, row.top, 96, 8), this, row.labelId);
        row.slider.Create(slider, DialogUnitsRect(264, row.top + 10, 70, 13), this, row.sliderId);
        row.text.Create("", right, DialogUnitsRect(334, row.top + 12, 26, 8), this, row.textId);
    }
    m_defaultButton.Create("", DWORD(BS_OWNERDRAW) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(264, 108, 80, 14), this,
                           kDefaultId);
    m_hint.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(264, 132, 96, 60), this, kHintId);
}

BOOL CTiltShiftDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    COptions* options = COptions::GetInstance(true);
    // The stored style may be out of range and is used as a tab index, so it is limited first.
    // Without options style 2 is used.
    m_style = std::clamp(options ? options->tiltShiftType : 2, 0, 2);
    m_styleTabs.m_actionListener = this;
    for (const StyleTab& tab : kStyleTabs) m_styleTabs.AddTab(tab.name, nullptr, nullptr, LangText(tab.titleKey), "");
    // m_style is set already, so an action raised by this selection finds the same index and
    // OnAction ignores it.
    m_styleTabs.SetSelectedIndex(m_style);
    SetUpFilterView(m_view, m_source, m_small);
    m_view.m_listener = this;
    // The focus point is kept as fractions of the image, 0.5 being the middle, so the same values
    // fit the reduced copy and the full photo.
    m_centerX = m_centerY = 0.5f;
    m_view.SetMarkedPoint(m_centerX, m_centerY);
    m_view.ShowMarkedPoint();
    m_blur = m_contrastLevel = 0;
    for (CSliderCtrl* s : {&m_blurSlider, &m_contrastSlider}) {
        s->SetRange(-100, 100, TRUE);
        s->SetPos(0);
    }
    m_defaultButton.SetCommand(kDefaultId, kDefaultId);
    m_helpButton.SetType(2);
    m_helpButton.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_helpButton.SetToolTipText(LangText("help.tooltip"));
    m_helpButton.SetBitmap(184, RGB(255, 0, 255));
    SetWindowTextString(this, LangText("filter.faketiltshift"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_defaultButton, LangText("default"));
    SetWindowTextString(&m_blurLabel, LangText("filter.blur"));
    SetWindowTextString(&m_contrastLabel, LangText("filter.contrast"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_hint, LangText("filter.faketiltshiftcomment"));
    SetWindowTextString(&m_note, LangText("filter.previewnotreal"));
    // Makes the first preview and fills the percentage texts, so the sliders have to be set up
    // before it.
    ApplyEffect(false);
    MoveToStartPosition();
    return TRUE;
}

// The sliders are the source of both values; m_blur and m_contrastLevel are only their last
// reading.
void CTiltShiftDlg::ReadSliders() {
    m_blur = m_blurSlider.GetPos();
    m_contrastLevel = m_contrastSlider.GetPos();
    SetWindowTextString(&m_blurText, FormatString("%3d%%", m_blur));
    SetWindowTextString(&m_contrastText, FormatString("%3d%%", m_contrastLevel));
}

// Each image builds on the one before, so the blurred one contains the glow and the toning too.
// Only the radii are scaled, as the other settings don't depend on the image size.
void CTiltShiftDlg::Derive(const BitmapEx& plain, const TiltShiftParams& params, float scale, BitmapEx& base,
                           BitmapEx& glow, BitmapEx& blurred) {
    base = plain;
    base.BlendSelf(4, params.selfBlend, false);
    base.BrightnessContrast(0, params.contrast);
    base.ApplyCurveString(kVividCurve, 1.0);
    glow = base;
    glow.SoftGlow(params.blendMode, params.glowLevel, float(params.glowRadius) * scale, params.glowContrast);
    blurred = glow;
    // Takes the radius from the member, not from params, so ApplyEffect must store it before the
    // call.
    blurred.GaussianBlur(m_blurRadius * scale, false);
}

void CTiltShiftDlg::ApplyEffect(bool fullSize) {
    // Comes before the canvas test, so the texts are right even when there is no photo.
    ReadSliders();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    const TiltShiftParams params = ComputeTiltShiftParams(
        m_style, m_blur, m_contrastLevel, (long long)(m_source.GetWidth()) * (long long)(m_source.GetHeight()));
    m_blurRadius = params.blurRadius;
    if (fullSize) {
        Derive(m_source, params, 1.0f, m_fullBase, m_fullGlow, m_fullBlurred);
    } else {
        // The preview is reduced: so are the radii, so that it looks like the full result.
        const float scale = float(std::max(m_small.GetWidth(), 1)) / float(std::max(m_source.GetWidth(), 1));
        Derive(m_small, params, scale, m_smallBase, m_smallGlow, m_smallBlurred);
    }
    ComposeBand(fullSize);
}

// Needs the three images of the same size from an earlier ApplyEffect, and leaves them unchanged
// for the next focus point.
void CTiltShiftDlg::ComposeBand(bool fullSize) {
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    BitmapEx& output = fullSize ? m_preview : m_smallResult;
    output = fullSize ? m_fullBase : m_smallBase;
    // A wide band fades the glow in, a narrow one the blur: sharp only near the focus line.
    output.BlendWithMask(fullSize ? m_fullGlow : m_smallGlow, 7, m_centerX, m_centerY, 0.9f, 1.0f);
    // Goes on last, so that outside the narrow band the blur covers the glow.
    output.BlendWithMask(fullSize ? m_fullBlurred : m_smallBlurred, 7, m_centerX, m_centerY, 0.3f, 1.0f);
    // The full result stays in m_preview and does not touch the view or the check box.
    if (fullSize) return;
    ShowInView(m_smallResult);
    // The view now shows the effect, even if the user had switched to the plain image before.
    m_previewCheck.SetCheck(BST_CHECKED);
}

void CTiltShiftDlg::ShowInView(const BitmapEx& image) {
    // SetImage takes a non-const pointer, so it gets a copy and the kept images stay usable for
    // the check box.
    BitmapEx copy(image);
    m_view.SetImage(&copy, true, true);
}

void CTiltShiftDlg::SetValues(int blur, int contrast) {
    blur = std::clamp(blur, -100, 100);
    contrast = std::clamp(contrast, -100, 100);
    // Compares with the last reading and saves a costly run when nothing would change.
    if (blur == m_blur && contrast == m_contrastLevel) return;
    // The members are not set here: ApplyEffect reads them back from the sliders, so the sliders
    // must move first.
    m_blurSlider.SetPos(blur);
    m_contrastSlider.SetPos(contrast);
    ApplyEffect(false);
}

void CTiltShiftDlg::ShowPresetMenu() {
    CPopupMenu menu;
    CLangs* langs = CLangs::GetInstance(true);
    for (int i = 0; i < 6; ++i) {
        const Preset& p = kPresets[i];
        const std::string title = langs ? langs->ExpandText(p.titleTemplate) : p.titleTemplate;
        // A preset is ticked only if both values match, so sliders at -40 and 0 tick none.
        menu.AppendItem(kPresetCommandBase + i, title, true, p.blur == m_blur && p.contrast == m_contrastLevel);
    }
    const int chosen = menu.TrackAtWindow(&m_defaultButton, this, true);
    m_defaultButton.ResetState();
    if (chosen >= kPresetCommandBase && chosen < kPresetCommandBase + 6) {
        const Preset& p = kPresets[chosen - kPresetCommandBase];
        SetValues(p.blur, p.contrast);
    }
}

void CTiltShiftDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    // The worker uses the same members, so clicks are ignored while it runs.
    if (m_computing) return;
    if (source == &m_view) {
        if (event != "clickpos") return;
        m_centerX = m_view.GetMarkedX();
        m_centerY = m_view.GetMarkedY();
        // The point has no part in the three derived images, so mixing them again is enough; a new
        // style needs ApplyEffect.
        ComposeBand(false);
    } else if (source == &m_styleTabs) {
        const int i = m_styleTabs.GetSelectedIndex();
        if (i < 0 || i > 2 || i == m_style) return;
        m_style = i;
        ApplyEffect(false);
        // Kept even when the dialog is cancelled.
        if (COptions* options = COptions::GetInstance(true)) options->tiltShiftType = m_style;
    }
}

BOOL CTiltShiftDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Tested before the BN_CLICKED filter, so this button is handled whatever its notification
    // code. Its arrow opens the presets, the rest of it resets both sliders to 0.
    if (id == kDefaultId) {
        if (m_defaultButton.IsDropDownPushed()) ShowPresetMenu();
        else SetValues(0, 0);
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED) return CFilterDialog::OnCommand(wParam, lParam);
    if (id == kHelpId) {
        if (COptions* options = COptions::GetInstance(true)) OpenInBrowserOrTell(options->GetHelpUrl("tiltshift"));
        return TRUE;
    }
    if (id == kPreviewCheckId) {
        // Switches between two finished images without computing anything.
        if (m_canvas != nullptr) ShowInView(m_previewCheck.GetCheck() == BST_CHECKED ? m_smallResult : m_small);
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CTiltShiftDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(wParam);
    if (header != nullptr && (id == kBlurSliderId || id == kContrastSliderId) &&
        (header->code == NM_CUSTOMDRAW || header->code == NM_RELEASEDCAPTURE)) {
        // During a drag only the numbers follow; the image is computed once, on release.
        if (header->code == NM_RELEASEDCAPTURE) ApplyEffect(false);
        else ReadSliders();
        // For NM_CUSTOMDRAW a result of 0 lets the slider draw itself as usual.
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

void CTiltShiftDlg::OnOK() {
    // A second OK during the run must not start another one.
    if (m_computing) return;
    // The values of the sliders as they stand, also those moved by the keyboard.
    ReadSliders();
    // Set before the worker starts, so no click can change the values in between.
    m_computing = true;
    ComputeOnWorker(*this);
}

// Second half of OnOK: only now does the base class finish the dialog.
void CTiltShiftDlg::OnWorkerPreviewShown() {
    m_computing = false;
    CFilterDialog::OnOK();
}
