/*
 * Edits an 18-field shape record and previews the edits on the canvas. The constructor unpacks the
 * record into members, the handlers change members and call UpdatePreview, and GetObjectData packs
 * them again in the same order. Values without a control, such as the rectangle, angle and point
 * count, are only carried through so that the rebuilt record stays complete. UpdateControlStates
 * enables the controls by fill, outline and shape, and has to run after a change of those flags.
 */
#include "lumidrafts/dialogs/box_obj_dlg.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/object_opacity.h"

#include <vector>

namespace {

constexpr DWORD kShown = WS_VISIBLE;

}  // namespace

CBoxDlg::CBoxDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CObjectPreviewDlg(IDD, kObjectKind, record, canvas, x, y, parent) {
    SetDialogUnitsSize(210, 158);
    const std::vector<std::string> f = SplitRecord(record);
    // Tested before any field is read, so the indexes 0 to 17 below are valid and a record is
    // taken whole or not at all.
    if (f.size() != 18) return;
    auto number = [&](size_t i) { return StringToInt(f[i]); };
    m_left = number(0);
    m_top = number(1);
    m_right = number(2);
    m_bottom = number(3);
    m_naturalWidth = number(4);
    m_naturalHeight = number(5);
    m_angle = float(StringToDouble(f[6].c_str()));
    m_shape = number(7);
    // A COLORREF is 0x00bbggrr and so fits a signed int: pure red is read and written as 255, pure
    // blue as 16711680.
    m_colour = COLORREF(number(8));
    m_alphaOn = number(9) != 0;
    m_alpha = number(10);
    m_lineWidth = number(11);
    m_dashStyle = number(12);
    m_outlineOn = number(13) != 0;
    m_outlineColour = COLORREF(number(14));
    m_filled = number(15) != 0;
    m_roundness = number(16);
    m_pointCount = number(17);
}

// The order has to match the field indexes in the constructor: roundness is the 17th value here
// and f[16] there. A new field needs a specifier, an argument and a changed count in the
// constructor.
std::string CBoxDlg::GetObjectData() const {
    return FormatString("%d %d %d %d %d %d %s %d %d %d %d %d %d %d %d %d %d %d", m_left, m_top, m_right, m_bottom,
                        m_naturalWidth, m_naturalHeight, FloatToString(m_angle).c_str(), m_shape, int(m_colour),
                        m_alphaOn ? 1 : 0, m_alpha, m_lineWidth, m_dashStyle, m_outlineOn ? 1 : 0, int(m_outlineColour),
                        m_filled ? 1 : 0, m_roundness, m_pointCount);
}

void CBoxDlg::CreateControls() {
    // Only the dialog size is converted from dialog units; the positions below are pixels. The
    // three number rows start at y 10, 39 and 68, the colour row at 102.
    const CSize size = DialogUnitsToPixels(CSize(210, 158));
    const int gap = 10, row = 24, labelWidth = 130, editWidth = 56, spinWidth = 18;
    const int left = 2 * gap + labelWidth;
    const DWORD label = kShown | SS_RIGHT;
    // UDS_AUTOBUDDY ties a spin to the window created just before it, so each spin must be created
    // straight after its edit. UDS_ALIGNRIGHT moves it to the edit's right edge and takes its
    // width from the edit, which is why those edits are 56 + 18 pixels wide and the spin
    // rectangles start at 0, 0.
    const DWORD spin = kShown | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | UDS_ARROWKEYS;
    const DWORD digits = kShown | WS_TABSTOP | ES_NUMBER | ES_RIGHT;
    int y = gap;
    m_opacityLabel.Create("", label, CRect(gap, y + 4, gap + labelWidth, y + row), this, kOpacityLabelId);
    m_opacityEdit.Create(digits, CRect(left, y, left + editWidth, y + row), this, kOpacityId);
    m_opacitySlider.Create(kShown | WS_TABSTOP | TBS_NOTICKS,
                           CRect(left + editWidth + gap / 2, y, size.cx - gap, y + row), this, kOpacitySliderId);
    y += row + gap / 2;
    m_thicknessLabel.Create("", label, CRect(gap, y + 4, gap + labelWidth, y + row), this, kThicknessLabelId);
    m_thicknessEdit.Create(digits, CRect(left, y, left + editWidth + spinWidth, y + row), this, kThicknessId);
    m_thicknessSpin.Create(spin, CRect(0, 0, spinWidth, row), this, kThicknessSpinId);
    y += row + gap / 2;
    m_roundnessLabel.Create("", label, CRect(gap, y + 4, gap + labelWidth, y + row), this, kRoundnessLabelId);
    m_roundnessEdit.Create(digits, CRect(left, y, left + editWidth + spinWidth, y + row), this, kRoundnessId);
    m_roundnessSpin.Create(spin, CRect(0, 0, spinWidth, row), this, kRoundnessSpinId);
    y += row + gap;
    m_colourButton.Create("", kShown | WS_TABSTOP, CRect(gap, y, gap + 60, y + row), this, kColourId);
    m_filledBox.Create("", DWORD(BS_AUTOCHECKBOX) | kShown | WS_TABSTOP, CRect(gap + 70, y, size.cx - gap, y + row),
                       this, kFilledId);
    y += row + gap / 2;
    m_lineStyle.Create(kShown | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(gap, y, gap + 130, y + row + 2), this,
                       kLineStyleId);
    y += row + gap / 2;
    m_outlineColourButton.Create("", kShown | WS_TABSTOP, CRect(gap, y, gap + 60, y + row), this, kOutlineColourId);
    m_outlineBox.Create("", DWORD(BS_AUTOCHECKBOX) | kShown | WS_TABSTOP, CRect(gap + 70, y, size.cx - gap, y + row),
                        this, kOutlineId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CBoxDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_lineStyle.SetImageOnly(true);
    m_lineStyle.SetImageSize(LineTypes::GetPreviewWidth(), LineTypes::GetPreviewHeight());
    if (LineTypes* types = LineTypes::GetInstance(true)) {
        for (int i = 0; i < types->GetCount(); ++i)
            if (BitmapEx* preview = types->GetAt(i)) m_lineStyle.AddItem("", preview);
    }
    // The row number is the dash style itself; OnCommand stores GetCurSel straight into
    // m_dashStyle.
    m_lineStyle.SetCurSel(m_dashStyle);
    InitObjectOpacity(m_opacitySlider, m_opacityEdit, m_alpha);
    m_colourButton.SetColour(m_colour);
    m_filledBox.SetCheck(m_filled ? BST_CHECKED : BST_UNCHECKED);
    m_outlineBox.SetCheck(m_outlineOn ? BST_CHECKED : BST_UNCHECKED);
    m_outlineColourButton.SetColour(m_outlineColour);
    SetWindowInt(&m_thicknessEdit, m_lineWidth);
    SetWindowInt(&m_roundnessEdit, m_roundness);
    // These limits also appear in the label texts below and in the clamps of OnCommand; the three
    // places have to agree.
    m_thicknessSpin.SetRange32(1, 16);
    m_roundnessSpin.SetRange32(0, 40);
    SetWindowTextString(this, LangText("object.properties"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_opacityLabel, LangText("opacity") + " (64-255)");
    SetWindowTextString(&m_thicknessLabel, LangText("object.thickness") + " (1-16)");
    SetWindowTextString(&m_roundnessLabel, LangText("round") + " (0-40)");
    SetWindowTextString(&m_filledBox, LangText("object.fill"));
    SetWindowTextString(&m_outlineBox, LangText("object.outline"));
    MoveWindowInsideMonitor(this, m_x, m_y);
    m_initialised = true;
    UpdateControlStates();
    return TRUE;
}

// Works from the members, not from the check boxes, so the members must be updated first.
// Disabling changes no value: the line width, style and outline of a filled shape stay in the
// record and apply again when fill is switched off.
void CBoxDlg::UpdateControlStates() {
    const bool line = !m_filled;
    m_opacityLabel.EnableWindow(m_alphaOn);
    m_opacitySlider.EnableWindow(m_alphaOn);
    m_thicknessLabel.EnableWindow(line);
    m_thicknessEdit.EnableWindow(line);
    m_thicknessSpin.EnableWindow(line);
    m_outlineBox.EnableWindow(line);
    m_lineStyle.EnableWindow(line);
    const bool rounded = m_shape == 1;
    m_roundnessLabel.EnableWindow(rounded);
    m_roundnessEdit.EnableWindow(rounded);
    m_roundnessSpin.EnableWindow(rounded);
    // Needs both conditions: with fill on, the button is disabled even if the outline box is
    // ticked.
    m_outlineColourButton.EnableWindow(line && m_outlineOn);
}

LRESULT CBoxDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK) {
        // wParam carries the colour and lParam the button id. An unchanged colour causes no
        // preview.
        const COLORREF colour = COLORREF(wParam);
        if (int(lParam) == kColourId && colour != m_colour) {
            m_colour = colour;
            UpdatePreview();
        } else if (int(lParam) == kOutlineColourId && colour != m_outlineColour) {
            m_outlineColour = colour;
            UpdatePreview();
        }
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

BOOL CBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == kFilledId || id == kOutlineId)) {
        // Both boxes are read on a click of either; the one not clicked gives back the value it
        // had.
        m_filled = m_filledBox.GetCheck() == BST_CHECKED;
        m_outlineOn = m_outlineBox.GetCheck() == BST_CHECKED;
        UpdateControlStates();
        UpdatePreview();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kLineStyleId) {
        const int selection = m_lineStyle.GetCurSel();
        // -1 means that no row is selected and must not reach the record as a dash style.
        if (selection != -1) {
            m_dashStyle = selection;
            UpdatePreview();
        }
        return TRUE;
    }
    if (code == EN_CHANGE) {
        // The dialog's own texts arrive while the edit has no focus; the clamped values are not
        // written back, so the edit keeps what was typed.
        if (id == kThicknessId && HasFocus(&m_thicknessEdit)) {
            // A typed 40 is stored as 16 and a typed 0 as 1.
            m_lineWidth = ClampInt(GetWindowInt(&m_thicknessEdit), 1, 16);
            UpdatePreview();
            return TRUE;
        }
        if (id == kRoundnessId && HasFocus(&m_roundnessEdit)) {
            m_roundness = ClampInt(GetWindowInt(&m_roundnessEdit), 0, 40);
            UpdatePreview();
            return TRUE;
        }
        if (id == kOpacityId) {
            if (TakeTypedOpacity(m_opacityEdit, m_opacitySlider, m_alpha)) UpdatePreview();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBoxDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The id is tested first, so TakeSliderOpacity sees only notifications of the opacity slider;
    // its result decides whether a preview is sent.
    if (wParam == kOpacitySliderId &&
        TakeSliderOpacity(reinterpret_cast<const NMHDR*>(lParam), m_opacitySlider, m_opacityEdit, m_alpha))
        UpdatePreview();
    return CDialog::OnNotify(wParam, lParam, result);
}
