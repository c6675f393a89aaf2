/*
 * Runs two filter dialogs that keep their numbers as whole steps: a reflection with size, level,
 * perspective and colour, and a sharpening built on the radius blur dialog. In the first, every
 * preview reads the sliders, so typed and default numbers must be moved onto them before Preview
 * runs. Typing is taken after a pause kept by a timer, a slider when it is let go, and OK settles
 * whatever is still outstanding before it stores the settings. The second adds an amount row,
 * presets and settings of its own to what its base class does.
 */
#include "lumidrafts/dialogs/reflection_sharpen_dlg.h"

#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_dialog_rows.h"
#include "lumidrafts/effects/tone_curve.h"

#include <algorithm>

namespace {

// Per cent steps of a typed number: rounded, then clamped.
int PercentOf(CEdit& edit, int minimum, int maximum) {
    return ClampInt(RoundToInt(GetWindowDouble(&edit)), minimum, maximum);
}

}  // namespace

CReflectionDlg::CReflectionDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(295, 90);
    // The preview is always on the canvas: there is no box.
    SetPreviewCheckId(0);
}

Gdiplus::ARGB CReflectionDlg::GetColorArgb() const {
    return 0xFF000000u | (Gdiplus::ARGB(GetRValue(m_color)) << 16) | (Gdiplus::ARGB(GetGValue(m_color)) << 8) |
           Gdiplus::ARGB(GetBValue(m_color));
}

// A row points at the dialog's own controls and value, so writing through its value pointer
// changes the dialog. Any index other than 0 and 1 gives the perspective row.
CReflectionDlg::Row CReflectionDlg::RowOf(int index) {
    switch (index) {
    case 0: return {&m_sizeSlider, &m_sizeEdit, &m_sizePercent, 10, 100};
    case 1: return {&m_levelSlider, &m_levelEdit, &m_slope, 100, 200};
    default: return {&m_perspectiveSlider, &m_perspectiveEdit, &m_perspective, -50, 50};
    }
}

void CReflectionDlg::CreateControls() {
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | button, DialogUnitsRect(238, 7, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | button, DialogUnitsRect(238, 25, 50, 14), this, IDCANCEL);
    m_defaultButton.Create("", DWORD(BS_PUSHBUTTON) | button, DialogUnitsRect(238, 69, 50, 14), this, kDefaultId);
    const DWORD slider = WS_VISIBLE | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS;
    const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    struct Layout {
        CStatic& label;
        int labelId, sliderId, editId, top;
    } rows[] = {{m_sizeLabel, kSizeLabelId, kSizeSliderId, kSizeEditId, 7},
                {m_levelLabel, kLevelLabelId, kLevelSliderId, kLevelEditId, 25},
                {m_perspectiveLabel, kPerspectiveLabelId, kPerspectiveSliderId, kPerspectiveEditId, 43}};
    // The layout table and RowOf are matched by position alone, so both must keep the order size,
    // level, perspective.
    for (int i = 0; i < 3; ++i) {
        const Row row = RowOf(i);
        rows[i].label.Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, rows[i].top + 3, 105, 8), this,
                             rows[i].labelId);
        row.slider->Create(slider, DialogUnitsRect(114, rows[i].top, 84, 13), this, rows[i].sliderId);
        row.edit->Create(edit, DialogUnitsRect(199, rows[i].top, 34, 14), this, rows[i].editId);
    }
    m_colourButton.Create("", button, DialogUnitsRect(114, 65, 50, 14), this, kColourId);
}

BOOL CReflectionDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    m_timerPending = false;
    COptions* options = COptions::GetInstance(true);
    const float stored[3] = {options ? options->reflectionSize : 0.5f, options ? options->reflectionSlope : 1.2f,
                             options ? options->reflectionPerspective : 0.0f};
    m_color = options ? options->reflectionColor : RGB(255, 255, 255);
    // Settings hold fractions and rows whole per cents: 1.2 becomes 120, and a stored slope of 3.0
    // would be held to 200. The range precedes the position because a trackbar starts with 0 to
    // 100 and would cut 120 to 100.
    for (int i = 0; i < 3; ++i) {
        const Row row = RowOf(i);
        *row.value = ClampInt(RoundToInt(double(stored[i]) * 100.0), row.minimum, row.maximum);
        row.slider->SetRange(row.minimum, row.maximum, TRUE);
        row.slider->SetPos(*row.value);
    }
    m_colourButton.SetColour(m_color);
    SetWindowTextString(this, filter_rows::Text("filter.reflection"));
    SetWindowTextString(&m_ok, filter_rows::Text("ok"));
    SetWindowTextString(&m_cancel, filter_rows::Text("cancel"));
    SetWindowTextString(&m_defaultButton, filter_rows::Text("default"));
    SetWindowTextString(&m_sizeLabel, filter_rows::Text("size") + " (10% - 100%)");
    SetWindowTextString(&m_levelLabel, filter_rows::Text("level") + " (100% - 200%)");
    SetWindowTextString(&m_perspectiveLabel, filter_rows::Text("filter.perspective") + " (-50% - 50%)");
    Preview();
    MoveToStartPosition();
    return TRUE;
}

void CReflectionDlg::ReadSliders() {
    for (int i = 0; i < 3; ++i) {
        const Row row = RowOf(i);
        *row.value = row.slider->GetPos();
        // A box being typed in keeps its text.
        if (CWnd::GetFocus() != row.edit) SetWindowTextString(row.edit, FormatString("%2d%%", *row.value));
    }
}

// The sliders are read even without a canvas, so the numbers shown stay right; in that case
// nothing is marked as previewed.
void CReflectionDlg::Preview() {
    ReadSliders();
    if (m_canvas == nullptr) return;
    PreviewOnUiThread([this](BitmapEx& image) {
        ReflectionParams params;
        params.heightFraction = GetSize();
        params.fadeFraction = GetSlope();
        params.turnAmount = GetPerspective();
        params.colour = GetColorArgb();
        image.Reflection(params);
    });
    m_previewed.Mark(Values());
}

void CReflectionDlg::SetValues(int sizePercent, int slope, int perspective, COLORREF colour) {
    sizePercent = ClampInt(sizePercent, 10, 100);
    slope = ClampInt(slope, 100, 200);
    perspective = ClampInt(perspective, -50, 50);
    // Compared after clamping, so a request for size 5 while the size is 10 changes nothing if the
    // rest agrees too.
    if (Values() == std::make_tuple(sizePercent, slope, perspective, colour)) return;
    // The sliders are moved rather than the row values, as Preview reads them back from there; the
    // colour has no slider and is set directly.
    m_sizeSlider.SetPos(sizePercent);
    m_levelSlider.SetPos(slope);
    m_perspectiveSlider.SetPos(perspective);
    m_colourButton.SetColour(colour);
    m_color = colour;
    Preview();
}

// Takes all three boxes, whichever was typed in, and tells whether a value changed. The slider
// moves along, since the next ReadSliders would otherwise bring the old number back.
bool CReflectionDlg::TakeTypedValues() {
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        const Row row = RowOf(i);
        const int typed = PercentOf(*row.edit, row.minimum, row.maximum);
        if (typed == *row.value) continue;
        *row.value = typed;
        row.slider->SetPos(typed);
        changed = true;
    }
    return changed;
}

BOOL CReflectionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kDefaultId && code == BN_CLICKED) {
        SetValues(50, 120, 0, RGB(255, 255, 255));
        return TRUE;
    }
    if (code == EN_CHANGE) {
        for (int i = 0; i < 3; ++i) {
            const Row row = RowOf(i);
            if (id != row.edit->GetDlgCtrlID()) continue;
            // Texts the program sets do not count.
            if (CWnd::GetFocus() != row.edit) return TRUE;
            if (PercentOf(*row.edit, row.minimum, row.maximum) == *row.value) return TRUE;
            // A further change restarts the pause: a 7 on the way to 75 in the size box would
            // count as 10, and the wait keeps that from being previewed while typing goes on.
            if (m_timerPending) KillTimer(kTypingTimerId);
            SetTimer(kTypingTimerId, kTypingPauseMs);
            m_timerPending = true;
            return TRUE;
        }
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

void CReflectionDlg::OnTimer(UINT_PTR id) {
    if (id != kTypingTimerId) return CFilterDialog::OnTimer(id);
    // A window timer fires again and again until it is killed, and one reading per pause is
    // enough.
    KillTimer(kTypingTimerId);
    m_timerPending = false;
    if (TakeTypedValues()) Preview();
}

// Repaints only refresh the values and numbers; the effect runs once, when the slider is let go.
BOOL CReflectionDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(wParam);
    if (header != nullptr && (id == kSizeSliderId || id == kLevelSliderId || id == kPerspectiveSliderId) &&
        (header->code == NM_CUSTOMDRAW || header->code == NM_RELEASEDCAPTURE)) {
        if (header->code == NM_RELEASEDCAPTURE) Preview();
        else ReadSliders();
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

LRESULT CReflectionDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK && int(lParam) == kColourId) {
        const COLORREF colour = m_colourButton.GetColour();
        if (colour != m_color) {
            m_color = colour;
            Preview();
        }
        return 0;
    }
    return CFilterDialog::OnMessage(message, wParam, lParam);
}

void CReflectionDlg::OnOK() {
    // A number typed but not yet taken is what the user chose.
    if (m_timerPending) {
        // Moves the typed numbers onto the sliders. Without this step the loop below would put the
        // old slider positions in their place.
        KillTimer(kTypingTimerId);
        m_timerPending = false;
        TakeTypedValues();
    }
    // Slider moves by keys may not have painted yet.
    for (int i = 0; i < 3; ++i) *RowOf(i).value = RowOf(i).slider->GetPos();
    // Recomputes only if keys or typing have moved the values away from those last shown.
    if (m_canvas != nullptr && !m_previewed.Matches(Values())) Preview();
    if (COptions* options = COptions::GetInstance(true)) {
        options->reflectionSize = GetSize();
        options->reflectionSlope = GetSlope();
        options->reflectionPerspective = GetPerspective();
        options->reflectionColor = m_color;
    }
    CFilterDialog::OnOK();
}

void CReflectionDlg::OnDestroy() {
    KillTimer(kTypingTimerId);
    m_timerPending = false;
    CFilterDialog::OnDestroy();
}

CSharpenDlg::CSharpenDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CRadiusBlurDlg(canvas, x, y, parent) {
    SetDialogUnitsSize(303, 93);
}

int CSharpenDlg::PresetCount() { return GetSharpenPresetCount() + 1; }
// Whole tenths let the menu compare a preset with the dialog's values exactly: a radius of 1.5 is
// 15.
int CSharpenDlg::PresetRadiusTenths(int index) { return RoundToInt(GetSharpenPresetRadius(index) * 10.0); }
int CSharpenDlg::PresetAmountTenths(int index) { return RoundToInt(GetSharpenPresetAmount(index) * 10.0); }

void CSharpenDlg::CreateControls() {
    CRadiusBlurDlg::CreateControls();
    m_hint.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 46, 226, 40), this, kHintId);
}

void CSharpenDlg::InitControls() {
    COptions* options = COptions::GetInstance(true);
    const float amount = options != nullptr ? options->sharpenDepth : 0.7f;
    ShowRow2();
    // A per cent sign may stand in the box.
    m_edit2.ModifyStyle(ES_NUMBER, 0);
    // The amount row counts steps of ten per cent, so 1 to 50 stand for 10% to 500%. The fallback
    // 0.7 is a float slightly below 7/10, so the product is rounded to 7 where cutting off would
    // give 6.
    SetupRow(2, filter_rows::Text("amount") + " (10% - 500%)", 1, 50,
             ClampInt(RoundToInt(double(amount) * 10.0), 1, 50));
    SetWindowTextString(&m_hint, filter_rows::Text("filter.sharpencomment"));
    InitRadiusRow("filter.sharpen", options != nullptr ? options->sharpenRadius : 1.5f);
}

void CSharpenDlg::StoreSettings() {
    if (COptions* options = COptions::GetInstance(true)) {
        options->sharpenRadius = GetRadius();
        options->sharpenDepth = GetAmount();
    }
}

std::string CSharpenDlg::FormatValue2() const { return FormatString("%2d%%", m_value2 * 10); }

// The inverse of FormatValue2: step 7 is shown as 70%, and 70 read back gives 7. A typed 73 falls
// on step 7 too.
int CSharpenDlg::ReadEdit2() { return RoundToInt(GetWindowDouble(&m_edit2) / 100.0 * 10.0); }

// The radius is held to 1 to 80 tenths and the amount to 1 to 50. Values equal to the present ones
// return without a refresh.
void CSharpenDlg::SetValues(int radiusTenths, int amountTenths) {
    if (radiusTenths == m_value1 && amountTenths == m_value2) return;
    MoveSlider(1, ClampInt(radiusTenths, 1, 80));
    MoveSlider(2, ClampInt(amountTenths, 1, 50));
    Refresh();
}

void CSharpenDlg::ShowPresetMenu() {
    CPopupMenu menu;
    // Item ids are the index plus one, so preset 0 has id 1, and a result outside 1 to
    // PresetCount() leaves the values alone. An entry is marked only if radius and amount both
    // match.
    for (int i = 0; i < PresetCount(); ++i)
        menu.AppendItem(i + 1, IntToString(i + 1), true,
                        PresetRadiusTenths(i) == m_value1 && PresetAmountTenths(i) == m_value2);
    const int chosen = menu.TrackAtWindow(&m_defaultButton, this, true);
    if (chosen >= 1 && chosen <= PresetCount())
        SetValues(PresetRadiusTenths(chosen - 1), PresetAmountTenths(chosen - 1));
}
