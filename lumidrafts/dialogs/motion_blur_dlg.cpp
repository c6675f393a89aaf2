/*
 * Lets the user set the step and direction of a motion blur and shows the result on the canvas.
 * The slider and the list are the source of the values: ReadStep and ReadDirection copy them into
 * m_step and m_rightward, and UpdatePreview does so before it renders. m_previewed remembers the
 * pair last rendered, which lets OnOK tell whether the canvas is up to date.
 */
#include "lumidrafts/dialogs/motion_blur_dlg.h"

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_dialog_rows.h"

namespace {
constexpr int kWidthDlu = 217, kHeightDlu = 64;
}

CMotionBlurDlg::CMotionBlurDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    // The 2 is the number of rows and must match the row indexes 0 and 1 used in CreateControls.
    SetDialogUnitsSize(kWidthDlu, filter_rows::DialogUnitsHeight(2, kHeightDlu));
}

void CMotionBlurDlg::CreateControls() {
    using namespace filter_rows;
    const CSize size = DialogUnitsToPixels(m_dluSize);
    m_stepLabel.Create("", WS_VISIBLE, Label(0), this, kStepLabelId);
    m_stepSlider.Create(WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH, Control(0, size.cx), this,
                        kStepSliderId);
    // Read-only, since the edit just displays the slider's position; no typed number has to be
    // checked.
    m_stepEdit.Create(WS_VISIBLE | WS_BORDER | ES_READONLY, Value(0, size.cx), this, kStepEditId);
    m_directionLabel.Create("", WS_VISIBLE, Label(1), this, kDirectionLabelId);
    // The rectangle holds the dropped list; the box shows its field only.
    CRect list = Control(1, size.cx);
    list.bottom += 80;
    m_directionList.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, list, this, kDirectionListId);
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, PreviewBox(size), this,
                          kPreviewCheckId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CMotionBlurDlg::OnInitDialog() {
    using filter_rows::Text;
    CFilterDialog::OnInitDialog();
    // The order matters: ReadDirection takes index 1 as rightward.
    m_directionList.AddString(Text("align.left"));
    m_directionList.AddString(Text("align.right"));
    m_directionList.SetCurSel(0);
    m_step = kDefaultStep;
    // The range comes before the position, because a slider limits a position to the range it has
    // at that moment.
    m_stepSlider.SetRange(kMinStep, kMaxStep, FALSE);
    m_stepSlider.SetPos(m_step);
    SetWindowTextString(&m_stepEdit, IntToString(m_step));
    SetWindowTextString(this, Text("filter.motionblur"));
    SetWindowTextString(&m_ok, Text("ok"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    SetWindowTextString(&m_previewCheck, Text("preview"));
    SetWindowTextString(&m_stepLabel, Text("filter.motionblurstep"));
    SetWindowTextString(&m_directionLabel, Text("direction"));
    // Reads the controls back, so it must follow the range, position and selection set above.
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

void CMotionBlurDlg::ReadStep() {
    m_step = m_stepSlider.GetPos();
    SetWindowTextString(&m_stepEdit, IntToString(m_step));
}

// Index 0 and no selection (-1) both count as leftward.
void CMotionBlurDlg::ReadDirection() { m_rightward = m_directionList.GetCurSel() == 1; }

void CMotionBlurDlg::UpdatePreview() {
    ReadStep();
    ReadDirection();
    // The members are already updated here, so the dialog gives valid values without a canvas too.
    if (m_canvas == nullptr) return;
    const int step = m_step;
    const bool rightward = m_rightward;
    PreviewOnUiThread([&](BitmapEx& image) { image.MotionBlur(step, rightward); });
    // Records the same copies the blur was given, not the members.
    m_previewed.Mark({step, rightward});
}

void CMotionBlurDlg::OnOK() {
    ReadStep();
    ReadDirection();
    // If 20 was previewed and arrow keys then moved the slider to 23, the pairs differ and the
    // blur is rendered once more; if they match, that work is saved.
    if (m_canvas != nullptr && !m_previewed.Matches({m_step, m_rightward})) UpdatePreview();
    CFilterDialog::OnOK();
}

BOOL CMotionBlurDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kPreviewCheckId && code == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    // The list has no drag phase, so each change of selection is previewed directly.
    if (id == kDirectionListId && code == CBN_SELCHANGE) {
        UpdatePreview();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CMotionBlurDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // For a notification wParam is the control's id and lParam points to the header. Everything is
    // still passed to the base class below.
    if (int(wParam) == kStepSliderId && header != nullptr) {
        // The release ends a mouse drag, so the blur is computed once per drag and not for every
        // position passed.
        if (header->code == NM_RELEASEDCAPTURE) UpdatePreview();
        // Keys move the thumb without a release: the text follows, the preview waits.
        else if (header->code == NM_CUSTOMDRAW && CWnd::GetFocus() == &m_stepSlider) ReadStep();
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}
