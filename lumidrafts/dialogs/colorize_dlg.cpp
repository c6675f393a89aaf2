/*
 * Runs the tint dialog around three sliders, which hold the real values: SyncFromSliders copies
 * them into m_hue, m_saturation and m_level and rewrites the number fields and the colour button.
 * Refresh syncs first and then builds the preview from those members. While a slider is dragged
 * just the numbers follow; the preview waits for the release. A colour picked on the button goes
 * the other way, into the sliders first. OnOK syncs once more, redoes a preview that no longer
 * matches, stores the values in the options and leaves the rest to CFilterDialog.
 */
#include "lumidrafts/dialogs/colorize_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/platform/dc.h"

#include <string>

namespace {

// 0x00RRGGBB to a window colour (red in the low byte) and back.
COLORREF PackedToColour(int rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
// A window colour of 0x000080FF has red 255, green 128 and blue 0, and comes out as 0xFF8000.
int ColourToPacked(COLORREF colour) { return GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour); }

}  // namespace

CColorizeDlg::CColorizeDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    // The rectangles in CreateControls are laid out for this size: the rightmost controls end at
    // 263 of 270 units and the lowest at 124 of 131.
    SetDialogUnitsSize(270, 131);
}

void CColorizeDlg::CreateControls() {
    const DWORD slider = DWORD(WS_VISIBLE) | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
    // Read-only, so the sliders stay the one place where a number can be changed and no typed text
    // has to be parsed.
    const DWORD number = DWORD(WS_VISIBLE) | ES_RIGHT | ES_READONLY;
    const DWORD label = DWORD(WS_VISIBLE) | SS_RIGHT;
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(213, 7, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(213, 27, 50, 14), this,
                    IDCANCEL);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(214, 55, 49, 14), this, kColourId);
    m_hueLabel.Create("", label, DialogUnitsRect(7, 14, 57, 18), this, kHueLabelId);
    m_hueSlider.Create(slider, DialogUnitsRect(67, 11, 103, 13), this, kHueSliderId);
    m_hueEdit.Create(number, DialogUnitsRect(176, 11, 23, 14), this, kHueEditId);
    m_saturationLabel.Create("", label, DialogUnitsRect(7, 38, 57, 18), this, kSaturationLabelId);
    m_saturationSlider.Create(slider, DialogUnitsRect(67, 35, 103, 14), this, kSaturationSliderId);
    m_saturationEdit.Create(number, DialogUnitsRect(176, 35, 23, 14), this, kSaturationEditId);
    m_levelLabel.Create("", label, DialogUnitsRect(7, 62, 57, 18), this, kLevelLabelId);
    m_levelSlider.Create(slider, DialogUnitsRect(67, 59, 103, 13), this, kLevelSliderId);
    m_levelEdit.Create(number, DialogUnitsRect(176, 59, 23, 14), this, kLevelEditId);
    m_comment.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(20, 84, 243, 28), this, kCommentId);
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(220, 114, 43, 10), this,
                          kPreviewCheckId);
}

BOOL CColorizeDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    // Without options the values from the class definition stay: hue 0, saturation 128, level 50.
    if (COptions* options = COptions::GetInstance(true)) {
        m_hue = options->colorizeHue;
        m_saturation = options->colorizeSat;
        m_level = options->colorizeBlend;
    }
    // Ranges come before positions. A position set first could be cut to the slider's earlier
    // range, and Refresh below would read the cut value back into the members.
    m_hueSlider.SetRange(0, 255, TRUE);
    m_saturationSlider.SetRange(0, 255, TRUE);
    m_levelSlider.SetRange(0, 100, TRUE);
    m_hueSlider.SetPos(m_hue);
    m_saturationSlider.SetPos(m_saturation);
    m_levelSlider.SetPos(m_level);
    SetWindowTextString(this, LangText("filter.colorize"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_hueLabel, LangText("color.title") + " (0-255)");
    SetWindowTextString(&m_saturationLabel, LangText("filter.saturation") + " (0-255)");
    SetWindowTextString(&m_levelLabel, LangText("level"));
    SetWindowTextString(&m_comment, LangText("filter.colorizecomment"));
    Refresh(false);
    MoveToStartPosition();
    return TRUE;
}

void CColorizeDlg::SyncFromSliders() {
    m_hue = m_hueSlider.GetPos();
    m_saturation = m_saturationSlider.GetPos();
    m_level = m_levelSlider.GetPos();
    // The button shows the tint at middle lightness, 128 of 255. Hue 170 with saturation 255 is
    // packed as 0xAAFF80 before the conversion.
    m_colourButton.SetColour(PackedToColour(HslToRgbPacked(m_hue << 16 | m_saturation << 8 | 128)));
    SetWindowTextString(&m_hueEdit, std::to_string(m_hue));
    SetWindowTextString(&m_saturationEdit, std::to_string(m_saturation));
    SetWindowTextString(&m_levelEdit, FormatString("%d%%", m_level));
}

void CColorizeDlg::Refresh(bool fromColour) {
    if (fromColour) {
        // The picked colour's lightness is dropped: the tint keeps each pixel's own.
        const int hsl = RgbToHslPacked(ColourToPacked(m_colourButton.GetColour()));
        // The sliders are set, not the members, because SyncFromSliders overwrites the members
        // from the sliders. It also repaints the button at lightness 128, so a dark or pale pick
        // turns into the middle shade of its hue.
        m_hueSlider.SetPos((hsl >> 16) & 0xFF);
        m_saturationSlider.SetPos((hsl >> 8) & 0xFF);
    }
    // Done before the canvas test, so the numbers and the button follow the sliders even without a
    // photo.
    SyncFromSliders();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    const int hue = m_hue, saturation = m_saturation;
    const float amount = float(m_level) / 100.0f;
    // Remembers what the preview was made with, for the comparison in OnOK. The starting -1 values
    // match no slider position, so they count as out of date.
    m_previewValues = {m_hue, m_saturation, m_level};
    // The effect's blend divides by 256, so level 0 would still darken a little: at 0 the preview
    // is the photo, as OK then applies nothing.
    PreviewOnUiThread([&](BitmapEx& image) {
        if (amount > 0) image.Colorize(hue, saturation, amount, false);
    });
}

void CColorizeDlg::OnOK() {
    // The keyboard moves a slider without a release: the values are the sliders' own, and the
    // preview handed over must be of those values.
    SyncFromSliders();
    // If an arrow key moved the hue from 40 to 41, m_previewValues still holds 40 and the preview
    // is made again. After a mouse release the values agree and the work is skipped.
    if (m_canvas != nullptr && m_previewValues != std::array<int, 3>{m_hue, m_saturation, m_level}) Refresh(false);
    if (COptions* options = COptions::GetInstance(true)) {
        options->colorizeHue = m_hue;
        options->colorizeSat = m_saturation;
        options->colorizeBlend = m_level;
    }
    CFilterDialog::OnOK();
}

BOOL CColorizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kPreviewCheckId && HIWORD(wParam) == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CColorizeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(wParam);
    if (header != nullptr && (id == kHueSliderId || id == kSaturationSliderId || id == kLevelSliderId)) {
        // Sent whenever the slider draws itself, so the numbers keep up with a drag without the
        // cost of a preview for each step.
        if (header->code == NM_CUSTOMDRAW) {
            SyncFromSliders();
            // Zero is the custom-draw answer that lets the control paint itself as usual.
            if (result != nullptr) *result = 0;
            return TRUE;
        }
        if (header->code == NM_RELEASEDCAPTURE) {
            Refresh(false);
            // The strip shows the hues at the new saturation.
            if (id == kSaturationSliderId) Invalidate(TRUE);
            if (result != nullptr) *result = 0;
            return TRUE;
        }
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

LRESULT CColorizeDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK && int(lParam) == kColourId) {
        Refresh(true);
        return 1;
    }
    return CFilterDialog::OnMessage(message, wParam, lParam);
}

void CColorizeDlg::OnPaint() {
    // Created before the early returns: painting has to be begun and ended even when nothing is
    // drawn, or the window stays marked as needing paint.
    CPaintDC dc(this);
    if (m_hueSlider.GetSafeHwnd() == nullptr) return;
    CRect rect;
    m_hueSlider.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Inset 10 pixels at each end, just above the slider.
    if (rect.Width() - 20 <= 0) return;
    // A slider from x 100 to 260 with its top at 20 gets a strip from 110 to 250, between y 15 and
    // 20. Lightness 128 matches the colour button.
    DrawHueStrip(dc, CRect(rect.left + 10, rect.top - 5, rect.right - 10, rect.top), m_saturation, 128);
}
