/*
 * Runs three slider dialogs that compute an adjustment of the whole photo and put the result on
 * the canvas. Custom-draw notices only refresh the numbers beside the sliders; the heavier
 * computation waits for the mouse release. Each computation starts again from m_source, so
 * successive previews do not pile up, and then marks the values it used. OnOK compares those marks
 * with the sliders and recomputes when they differ. The fade and gamma dialogs leave their result
 * in m_preview, while the hue dialog keeps none of its own and fetches it back from the canvas in
 * OnDestroy.
 */
#include "lumidrafts/dialogs/fade_gamma_hsi_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_dialog_rows.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/win_app.h"

namespace {

constexpr DWORD kSliderStyle = WS_VISIBLE | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS;
// The value boxes are output only; the sliders are the one place where a value is chosen.
constexpr DWORD kReadOnlyEdit = DWORD(WS_VISIBLE) | ES_READONLY | ES_AUTOHSCROLL;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP;

void CreateButtons(CWnd* dialog, CButton& ok, CButton& cancel, const CRect& okRect, const CRect& cancelRect) {
    ok.Create("", DWORD(BS_DEFPUSHBUTTON) | kButton, okRect, dialog, IDOK);
    cancel.Create("", DWORD(BS_PUSHBUTTON) | kButton, cancelRect, dialog, IDCANCEL);
}

// The lParam of WM_NOTIFY points to an NMHDR; the callers test it for null before reading the
// code.
const NMHDR* SliderNotice(LPARAM lParam) { return reinterpret_cast<const NMHDR*>(lParam); }

}  // namespace

// ---- fade style

CFadeStyleDlg::CFadeStyleDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(246, 88);
}

void CFadeStyleDlg::CreateControls() {
    // The hue strip is painted in the room above the colour slider.
    m_hueLabel.Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, 17, 36, 8), this, kHueLabelId);
    m_hueSlider.Create(kSliderStyle, DialogUnitsRect(46, 14, 98, 13), this, kHueSliderId);
    m_hueEdit.Create(kReadOnlyEdit, DialogUnitsRect(148, 14, 36, 14), this, kHueEditId);
    m_levelLabel.Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, 43, 36, 8), this, kLevelLabelId);
    m_levelSlider.Create(kSliderStyle, DialogUnitsRect(46, 40, 98, 13), this, kLevelSliderId);
    m_levelEdit.Create(kReadOnlyEdit, DialogUnitsRect(148, 40, 36, 14), this, kLevelEditId);
    CreateButtons(this, m_ok, m_cancel, DialogUnitsRect(189, 5, 50, 14), DialogUnitsRect(189, 23, 50, 14));
    m_defaultButton.Create("", DWORD(BS_PUSHBUTTON) | kButton, DialogUnitsRect(189, 41, 50, 14), this, kDefaultId);
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | kButton, DialogUnitsRect(189, 70, 50, 10), this,
                          kPreviewCheckId);
}

BOOL CFadeStyleDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    // Without an options object the members keep their defaults, hue 175 and level 50.
    if (COptions* options = COptions::GetInstance(true)) {
        m_hue = options->fadeStyleHue;
        m_level = options->fadeStyleBlend;
    }
    // The range goes before the position because a trackbar limits its position to its range; hue
    // 175 would not fit the usual initial range of 0 to 100.
    m_hueSlider.SetRange(0, 255, TRUE);
    m_hueSlider.SetPos(m_hue);
    m_levelSlider.SetRange(0, 100, TRUE);
    m_levelSlider.SetPos(m_level);
    SetWindowTextString(this, filter_rows::Text("filter.fadestyle"));
    SetWindowTextString(&m_ok, filter_rows::Text("ok"));
    SetWindowTextString(&m_cancel, filter_rows::Text("cancel"));
    SetWindowTextString(&m_previewCheck, filter_rows::Text("preview"));
    SetWindowTextString(&m_defaultButton, filter_rows::Text("default"));
    SetWindowTextString(&m_hueLabel, filter_rows::Text("color.title"));
    SetWindowTextString(&m_levelLabel, filter_rows::Text("level"));
    // Reads the sliders back, so it must follow the SetPos calls. It also fills the two value
    // boxes, which are still empty here.
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

// Brings members and value boxes in line with the sliders but leaves the photo alone. Until the
// next ComputePreview, m_hue and m_level can therefore differ from the marked pair, which is what
// IsPreviewCurrent detects.
void CFadeStyleDlg::ReadSliders() {
    m_hue = m_hueSlider.GetPos();
    m_level = m_levelSlider.GetPos();
    SetWindowTextString(&m_hueEdit, IntToString(m_hue));
    SetWindowTextString(&m_levelEdit, FormatString("%d%%", m_level));
}

// Works from the members, not the sliders, so they must be read first. It does not touch the
// canvas, which lets OnOK use it just to bring m_preview up to date.
void CFadeStyleDlg::ComputePreview() {
    CWaitCursor wait;
    m_preview = m_source;
    // Level 0 applies nothing, so it previews nothing either (the effect itself would still
    // tint at its lowest strength).
    if (m_level != 0) m_preview.FadeStyle(uint8_t(m_hue), m_level);
    // Marked at level 0 too, where m_preview is the plain source: that is the right result for the
    // pair, and OnOK need not compute it again.
    m_previewed.Mark({m_hue, m_level});
}

// Without a canvas the numbers still follow the sliders, but nothing is computed and the preview
// box is disabled.
void CFadeStyleDlg::UpdatePreview() {
    ReadSliders();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    ComputePreview();
    m_canvas->ReplacePhoto(m_preview);
    TickPreviewCheck();
}

BOOL CFadeStyleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPreviewCheckId) {
        OnPreviewToggle();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kDefaultId) {
        // Setting a position from code brings no release notice, so the preview has to be
        // requested here.
        m_hueSlider.SetPos(kDefaultHue);
        m_levelSlider.SetPos(kDefaultLevel);
        UpdatePreview();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CFadeStyleDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* header = SliderNotice(lParam);
    const int id = int(wParam);
    if (header != nullptr && (id == kHueSliderId || id == kLevelSliderId)) {
        // The release notice comes once at the end of a mouse drag, so the full photo is computed
        // once and not at every step. Custom draw comes with each repaint of the slider, which
        // keeps the numbers moving with the thumb; here only the focused slider's repaints count.
        if (header->code == NM_RELEASEDCAPTURE) UpdatePreview();
        else if (header->code == NM_CUSTOMDRAW && CWnd::GetFocus() == GetDlgItem(id)) ReadSliders();
        // For a custom-draw notice 0 is CDRF_DODEFAULT: the trackbar goes on to draw itself.
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

void CFadeStyleDlg::OnPaint() {
    // Constructed before the early return below, because it is BeginPaint that validates the
    // window; without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect slider;
    m_hueSlider.GetWindowRect(&slider);
    // The window rectangle is in screen coordinates, while the paint DC draws in client
    // coordinates.
    ScreenToClient(&slider);
    // The strip is inset 10 pixels at both ends of the slider. A slider 196 pixels wide gives 176
    // columns.
    const int n = slider.Width() - 20;
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
        uint8_t red, green, blue;
        // Only the first value varies along the strip. With 176 columns, column 0 gives 0 and the
        // last one, 175, gives 253.6, which MulDiv rounds to 254.
        HslToRgb(uint8_t(MulDiv(i, 255, n)), 255, 200, &red, &green, &blue);
        dc.FillSolidRect(slider.left + 10 + i, slider.top - 5, 1, 5, RGB(red, green, blue));
    }
}

// Reads the sliders once more, recomputes m_preview if it belongs to other values, stores the
// values and only then lets the base class close the dialog.
void CFadeStyleDlg::OnOK() {
    m_hue = m_hueSlider.GetPos();
    m_level = m_levelSlider.GetPos();
    // Keyboard moves change the values without a preview.
    if (m_canvas != nullptr && m_source.IsValid() && !IsPreviewCurrent()) ComputePreview();
    // Stored on OK and not while the sliders move, so trying out values leaves the options as they
    // were.
    if (COptions* options = COptions::GetInstance(true)) {
        options->fadeStyleHue = m_hue;
        options->fadeStyleBlend = m_level;
    }
    CFilterDialog::OnOK();
}

// ---- gamma

CGammaDlg::CGammaDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(187, 78);
}

// Two straight scales that meet at position 20. Position 2 gives 0.1, 10 gives 0.5 and 19 gives
// 0.95; above the middle, 21 gives 1.25 and 36 gives 5.0. Position 20 yields exactly 1.0, on which
// the exact comparison in IsEffective relies.
double CGammaDlg::GammaFromPosition(int position) {
    return position > kNeutralPosition ? (position - kNeutralPosition) * 0.25 + 1.0 : position / 20.0;
}

void CGammaDlg::CreateControls() {
    // The template's own texts, whatever the interface language.
    m_label.Create("감마값", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 9, 36, 10), this);
    m_gammaEdit.Create(kReadOnlyEdit, DialogUnitsRect(46, 7, 34, 14), this, kGammaEditId);
    m_gammaSlider.Create(kSliderStyle, DialogUnitsRect(7, 25, 114, 13), this, kGammaSliderId);
    m_note.Create("감마값이 1보다 작으면 어두워지고, 1보다 크면 밝아집니다.", DWORD(WS_VISIBLE) | SS_LEFT,
                  DialogUnitsRect(7, 42, 173, 20), this);
    m_previewCheck.Create("미리보기", DWORD(BS_AUTOCHECKBOX) | kButton, DialogUnitsRect(7, 64, 60, 10), this,
                          kPreviewCheckId);
    CreateButtons(this, m_ok, m_cancel, DialogUnitsRect(130, 5, 50, 14), DialogUnitsRect(130, 23, 50, 14));
    // CreateButtons leaves both captions empty, so they are set afterwards.
    SetWindowTextString(&m_ok, "확인");
    SetWindowTextString(&m_cancel, "취소");
}

BOOL CGammaDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    SetWindowTextString(this, "감마보정");
    // Each opening starts at the neutral gamma; unlike the fade style, no earlier value is read
    // from the options.
    m_gamma = 1.0;
    m_position = kNeutralPosition;
    m_gammaSlider.SetRange(kMinPosition, kMaxPosition, TRUE);
    m_gammaSlider.SetPos(kNeutralPosition);
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

// The box shows the gamma, not the slider position: position 21 appears as 1.25.
void CGammaDlg::ReadSlider() {
    m_position = m_gammaSlider.GetPos();
    m_gamma = GammaFromPosition(m_position);
    SetWindowTextString(&m_gammaEdit, FormatString("%1.2f", m_gamma));
}

void CGammaDlg::ComputePreview() {
    CWaitCursor wait;
    m_preview = m_source;
    m_preview.Gamma(float(m_gamma));
    // The mark is the integer position rather than the gamma, so checking whether the preview is
    // current needs no floating-point comparison.
    m_previewed.Mark(m_position);
}

void CGammaDlg::UpdatePreview() {
    // Comes before the canvas test so that the number is right even when there is nothing to
    // preview on.
    ReadSlider();
    if (m_canvas == nullptr) return;
    ComputePreview();
    m_canvas->ReplacePhoto(m_preview);
    TickPreviewCheck();
}

BOOL CGammaDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPreviewCheckId) {
        OnPreviewToggle();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CGammaDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* header = SliderNotice(lParam);
    if (header != nullptr && int(wParam) == kGammaSliderId) {
        // Same division of work as in the fade dialog, but with a single slider there is no focus
        // test: any repaint refreshes the number.
        if (header->code == NM_RELEASEDCAPTURE) UpdatePreview();
        else if (header->code == NM_CUSTOMDRAW) ReadSlider();
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

void CGammaDlg::OnOK() {
    // Both members are needed below: IsPreviewCurrent compares the position, ComputePreview uses
    // the gamma.
    m_position = m_gammaSlider.GetPos();
    m_gamma = GammaFromPosition(m_position);
    if (m_canvas != nullptr && m_source.IsValid() && !IsPreviewCurrent()) ComputePreview();
    CFilterDialog::OnOK();
}

// ---- hue, saturation and brightness

CHsiDlg::CHsiDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_x(x), m_y(y), m_canvas(canvas) {
    SetDialogUnitsSize(239, 170);
    // Taken before the first preview replaces the canvas photo. It is the base of every adjustment
    // and the image OnDestroy puts back.
    if (m_canvas != nullptr) m_source = m_canvas->GetPhoto();
}

void CHsiDlg::CreateControls() {
    struct Row {
        CStatic& label;
        const char* text;
        CSliderCtrl& slider;
        int sliderId;
        CEdit& edit;
        int editId;
    } rows[] = {
        {m_hueLabel, "색조 (-255 - 255)", m_hueSlider, kHueSliderId, m_hueEdit, kHueEditId},
        {m_saturationLabel, "채도 (-255 - 255)", m_saturationSlider, kSaturationSliderId, m_saturationEdit,
         kSaturationEditId},
        {m_brightnessLabel, "밝기 (-255 - 255)", m_brightnessSlider, kBrightnessSliderId, m_brightnessEdit,
         kBrightnessEditId},
    };
    // Rows are 29 units apart, with labels at 7, 36 and 65. A fourth would start at 94, where the
    // note begins, so adding one means moving the note and what lies below it.
    int top = 7;
    // The rows hold references, so Create acts on the dialog's own members and the table can go
    // when the method ends.
    for (Row& row : rows) {
        // Taller than the template's 8 units: the platform's font needs the room.
        row.label.Create(row.text, DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, top, 160, 11), this);
        row.slider.Create(kSliderStyle, DialogUnitsRect(7, top + 12, 160, 13), this, row.sliderId);
        row.edit.Create(kReadOnlyEdit, DialogUnitsRect(172, top + 12, 36, 14), this, row.editId);
        top += 29;
    }
    m_note.Create("색조,채도,밝기를 더하고 빼는 기능을 합니다.\n색조(색상)은 빛의 파장에 따른 고유한 각각의 색을 "
                  "나타냅니다.\n채도는 색의 맑고 탁한 정도를 나타냅니다.\n밝기는 색의 밝고 어두운 정도를 "
                  "나타냅니다.",
                  DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 94, 225, 52), this);
    CreateButtons(this, m_ok, m_cancel, DialogUnitsRect(126, 150, 50, 14), DialogUnitsRect(182, 150, 50, 14));
    SetWindowTextString(&m_ok, "확인");
    SetWindowTextString(&m_cancel, "취소");
}

// An id that is neither hue nor saturation yields the brightness slider; there is no result for an
// unknown id. GetEdit follows the same rule.
CSliderCtrl& CHsiDlg::GetSlider(int id) {
    return id == kHueSliderId ? m_hueSlider : id == kSaturationSliderId ? m_saturationSlider : m_brightnessSlider;
}

CEdit& CHsiDlg::GetEdit(int id) {
    return id == kHueEditId ? m_hueEdit : id == kSaturationEditId ? m_saturationEdit : m_brightnessEdit;
}

BOOL CHsiDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(this, "색조/채도");
    m_hue = m_saturation = m_brightness = 0;
    for (CSliderCtrl* slider : {&m_hueSlider, &m_saturationSlider, &m_brightnessSlider}) {
        slider->SetRange(-255, 255, TRUE);
        slider->SetPos(0);
    }
    for (CEdit* edit : {&m_hueEdit, &m_saturationEdit, &m_brightnessEdit}) SetWindowTextString(edit, "0");
    // Marks 0, 0, 0 as shown, so pressing OK without moving a slider computes nothing more.
    UpdatePreview();
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

void CHsiDlg::ReadSliders() {
    m_hue = m_hueSlider.GetPos();
    m_saturation = m_saturationSlider.GetPos();
    m_brightness = m_brightnessSlider.GetPos();
    SetWindowTextString(&m_hueEdit, IntToString(m_hue));
    SetWindowTextString(&m_saturationEdit, IntToString(m_saturation));
    SetWindowTextString(&m_brightnessEdit, IntToString(m_brightness));
}

void CHsiDlg::UpdatePreview() {
    ReadSliders();
    if (m_canvas == nullptr) return;
    CWaitCursor wait;
    // A fresh copy of the source for each preview. It is local: once it is handed over, the canvas
    // is where the result lives.
    BitmapEx adjusted(m_source);
    adjusted.AdjustHsl(m_hue, m_saturation, m_brightness, 0, 0);
    m_canvas->ReplacePhoto(adjusted);
    // Marked after the replacement, since m_shown stands for what the canvas holds. With no canvas
    // it stays unmarked.
    m_shown.Mark({m_hue, m_saturation, m_brightness});
}

BOOL CHsiDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* header = SliderNotice(lParam);
    const int id = int(wParam);
    if (header != nullptr && (id == kHueSliderId || id == kSaturationSliderId || id == kBrightnessSliderId)) {
        // Mouse releases recompute, repaints only refresh the three numbers. Moves that end
        // without a release are caught by the comparison in OnOK.
        if (header->code == NM_RELEASEDCAPTURE) UpdatePreview();
        else if (header->code == NM_CUSTOMDRAW) ReadSliders();
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CHsiDlg::OnOK() {
    ReadSliders();
    // The caller applies what the canvas shows when the dialog closes.
    if (m_canvas != nullptr && !m_shown.Matches({m_hue, m_saturation, m_brightness})) UpdatePreview();
    // Must come after the preview is up to date, because closing leads to OnDestroy, which takes
    // the result from the canvas.
    CDialog::OnOK();
}

// Exchanges the two images: the canvas gets the unadjusted photo back and m_source receives the
// last preview. This does not depend on how the dialog was closed, so after Cancel too m_source
// holds the preview, and the caller has to go by the dialog's result.
void CHsiDlg::OnDestroy() {
    CDialog::OnDestroy();
    if (m_canvas == nullptr) return;
    // Saved before ReplacePhoto, which would otherwise discard the only copy of the adjusted
    // image.
    BitmapEx shown(m_canvas->GetPhoto());
    m_canvas->ReplacePhoto(m_source);
    // Last, because m_source must still be the unadjusted photo when the canvas is restored. From
    // here on it can no longer serve as the base of a preview.
    m_source.TakeFrom(shown);
}
