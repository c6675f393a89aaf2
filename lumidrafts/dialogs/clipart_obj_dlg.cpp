/*
 * Edits one picture's record through opacity, position and size controls. The constructor splits
 * the record text into members, the handlers change those members and call UpdatePreview, and
 * GetObjectData joins them into text again. What the anchor and offsets mean depends on
 * m_anchored: an anchored picture stores them in its record, while for a free one they are just a
 * way to enter a position, which PlaceFreePicture turns into corner coordinates. That conversion
 * therefore has to run before UpdatePreview whenever the anchor or an offset changes.
 */
#include "lumidrafts/dialogs/clipart_obj_dlg.h"

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/object_opacity.h"
#include "lumidrafts/dialogs/resize_dlg.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr DWORD kShown = WS_VISIBLE;

}  // namespace

CPictureDlg::CPictureDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CObjectPreviewDlg(IDD, kObjectKind, record, canvas, x, y, parent) {
    SetDialogUnitsSize(200, 176);
    const std::vector<std::string> f = SplitRecord(record);
    if (f.size() != 13 && f.size() != 14) return;
    auto number = [&](size_t i) { return StringToInt(f[i]); };
    m_left = number(0);
    m_top = number(1);
    m_right = number(2);
    m_bottom = number(3);
    m_naturalWidth = number(4);
    m_naturalHeight = number(5);
    m_angle = float(StringToDouble(f[6].c_str()));
    m_alpha = number(7);
    size_t i = 8;
    // The index moves past the mirror flag only in a 14-field record, because && skips number(i++)
    // otherwise. Visibility then comes from field 9 and the Y offset from field 13; in a 13-field
    // record they come from fields 8 and 12.
    m_mirror = f.size() == 14 && number(i++) != 0;
    m_visible = number(i++) != 0;
    m_anchored = number(i++) != 0;
    m_anchor = number(i++);
    m_dx = number(i++);
    m_dy = number(i);
}

std::string CPictureDlg::GetObjectData() const {
    // The order must match the one the constructor reads for 14 fields. The zeros for a free
    // picture go into the text only; the members keep the values that the controls show.
    return FormatString("%d %d %d %d %d %d %s %d %d %d %d %d %d %d", m_left, m_top, m_right, m_bottom, m_naturalWidth,
                        m_naturalHeight, FloatToString(m_angle).c_str(), m_alpha, m_mirror ? 1 : 0, m_visible ? 1 : 0,
                        m_anchored ? 1 : 0, m_anchored ? m_anchor : 0, m_anchored ? m_dx : 0, m_anchored ? m_dy : 0);
}

// Lays the controls out from top to bottom with y as a running position. The opacity box spans 10
// to 64 with its controls at 30, and y then moves to 74, which leaves a gap of 10 before the
// placement box. The dialog size used here has to agree with the one set in the constructor.
void CPictureDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(200, 176));
    const int gap = 10, row = 24, editWidth = 60, spinWidth = 18;
    const int inner = 2 * gap, right = size.cx - gap;
    int y = gap;
    m_opacityGroup.Create("", DWORD(BS_GROUPBOX) | kShown, CRect(gap, y, right, y + row + 3 * gap), this,
                          kOpacityGroupId);
    y += 2 * gap;
    m_opacitySlider.Create(kShown | WS_TABSTOP | TBS_NOTICKS, CRect(inner, y, right - editWidth - 2 * gap, y + row),
                           this, kOpacitySliderId);
    m_opacityEdit.Create(kShown | WS_TABSTOP | ES_NUMBER | ES_RIGHT,
                         CRect(right - editWidth - gap, y, right - gap, y + row), this, kOpacityId);
    y += row + 2 * gap;
    const int placementTop = y;
    y += 2 * gap;
    // A drop-down list needs more than an edit's height for its text.
    const int comboHeight = row + 8;
    m_anchorCombo.Create(kShown | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(inner, y, right - gap, y + comboHeight), this,
                         kAnchorId);
    y += comboHeight + gap / 2;
    m_xLabel.Create("X", kShown | SS_RIGHT, CRect(inner, y + 4, inner + 20, y + row), this, kXLabelId);
    m_xEdit.Create(kShown | WS_TABSTOP | ES_RIGHT, CRect(inner + 26, y, inner + 26 + editWidth + spinWidth, y + row),
                   this, kXId);
    const DWORD spin = kShown | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
    // UDS_AUTOBUDDY pairs a spin button with the control created just before it, so each spin must
    // directly follow its edit. The rectangle's position does not matter, as UDS_ALIGNRIGHT puts
    // the button at the edit's right edge; the edits are made spinWidth wider to leave room for
    // it.
    m_xSpin.Create(spin, CRect(0, 0, spinWidth, row), this, kXSpinId);
    const int yLeft = inner + 26 + editWidth + spinWidth + gap;
    m_yLabel.Create("Y", kShown | SS_RIGHT, CRect(yLeft, y + 4, yLeft + 20, y + row), this, kYLabelId);
    m_yEdit.Create(kShown | WS_TABSTOP | ES_RIGHT, CRect(yLeft + 26, y, yLeft + 26 + editWidth + spinWidth, y + row),
                   this, kYId);
    m_ySpin.Create(spin, CRect(0, 0, spinWidth, row), this, kYSpinId);
    y += row + gap / 2;
    m_hint.Create("", kShown | SS_LEFT, CRect(inner, y, right - gap, y + row), this, kHintId);
    y += row + gap / 2;
    // Created after the controls it surrounds, because its bottom edge is known only once y has
    // passed the last row.
    m_placementGroup.Create("", DWORD(BS_GROUPBOX) | kShown, CRect(gap, placementTop, right, y), this,
                            kPlacementGroupId);
    y += gap;
    m_resize.Create("", DWORD(BS_PUSHBUTTON) | kShown | WS_TABSTOP, CRect(gap, y, gap + 120, y + row + 2), this,
                    kResizeId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CPictureDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    InitObjectOpacity(m_opacitySlider, m_opacityEdit, m_alpha);
    m_xSpin.SetRange32(-32767, 32767);
    m_ySpin.SetRange32(-32767, 32767);
    std::vector<std::string> names;
    GetAnchorNames(names);
    for (const std::string& name : names) m_anchorCombo.AddString(name);
    CRect rect;
    // An anchored picture skips this and keeps the offsets from its record, as does a free one
    // when the canvas has no selected rectangle to give.
    if (!m_anchored && m_canvas != nullptr && m_canvas->GetSelectedObjectRect(&rect)) {
        // A free picture shows where it stands, measured from the anchor of its record.
        const CSize output = m_canvas->GetOutputSize();
        GetAnchorOffset(output.cx, output.cy, rect, m_anchor, m_dx, m_dy);
    }
    m_anchorCombo.SetCurSel(m_anchor);
    SetWindowInt(&m_xEdit, m_dx);
    SetWindowInt(&m_yEdit, m_dy);
    SetWindowTextString(this, LangText("photo"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_opacityGroup, LangText("opacity") + " (64-255)");
    SetWindowTextString(&m_placementGroup, LangText("object.anchor"));
    SetWindowTextString(&m_resize, LangText("resize"));
    SetWindowTextString(&m_hint, LangText("align.outofrange"));
    MoveWindowInsideMonitor(this, m_x, m_y);
    m_initialised = true;
    return TRUE;
}

// Recomputes the four corners from the anchor, the offsets and the canvas's output size. An
// anchored picture keeps its corners, since its anchor and offsets are saved instead.
void CPictureDlg::PlaceFreePicture() {
    if (m_anchored || m_canvas == nullptr) return;
    const CSize output = m_canvas->GetOutputSize();
    const CRect placed =
        GetAnchoredRect(output.cx, output.cy, CRect(m_left, m_top, m_right, m_bottom), m_anchor, m_dx, m_dy);
    m_left = placed.left;
    m_top = placed.top;
    m_right = placed.right;
    m_bottom = placed.bottom;
}

void CPictureDlg::Resize() {
    const CSize image =
        m_canvas != nullptr ? m_canvas->GetSelectedObjectImageSize() : CSize(m_naturalWidth, m_naturalHeight);
    // The corners may be stored in reverse order, so the current size is passed as absolute
    // differences: left 400 and right 100 give a width of 300.
    CResizeDlg dialog(image.cx, image.cy, std::abs(m_right - m_left), std::abs(m_bottom - m_top), m_x, m_y, nullptr);
    if (dialog.DoModal() != IDOK || !dialog.IsChanged()) return;
    const auto [width, height] = dialog.GetSize();
    // The top-left corner stays.
    m_right = m_left + width;
    m_bottom = m_top + height;
    // The natural size is set to the new size too, so both sizes in the record agree after a
    // resize.
    m_naturalWidth = width;
    m_naturalHeight = height;
    UpdatePreview();
}

BOOL CPictureDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && id == kResizeId) {
        Resize();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kAnchorId) {
        m_anchor = m_anchorCombo.GetCurSel();
        // A new anchor starts with no offset, so a free picture jumps straight to that anchor
        // instead of carrying over a distance measured from the old one.
        m_dx = m_dy = 0;
        SetWindowTextString(&m_xEdit, "0");
        SetWindowTextString(&m_yEdit, "0");
        PlaceFreePicture();
        UpdatePreview();
        return TRUE;
    }
    if (code == EN_CHANGE) {
        if (id == kOpacityId) {
            if (TakeTypedOpacity(m_opacityEdit, m_opacitySlider, m_alpha)) UpdatePreview();
            return TRUE;
        }
        // Only an edit that has the focus counts as user input. Text set by the program, as in
        // OnInitDialog, also raises EN_CHANGE and must not move the picture.
        if ((id == kXId && HasFocus(&m_xEdit)) || (id == kYId && HasFocus(&m_yEdit))) {
            (id == kXId ? m_dx : m_dy) = GetWindowInt(id == kXId ? &m_xEdit : &m_yEdit);
            PlaceFreePicture();
            UpdatePreview();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPictureDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (wParam == kOpacitySliderId &&
        TakeSliderOpacity(reinterpret_cast<const NMHDR*>(lParam), m_opacitySlider, m_opacityEdit, m_alpha))
        UpdatePreview();
    return CDialog::OnNotify(wParam, lParam, result);
}
