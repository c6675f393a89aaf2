/*
 * Collects a custom crop, either as a size with a position or as a ratio, with m_sizeMode telling
 * which of the two counts. The constructor brings the given values into range, OnInitDialog writes
 * them into the fields, and ShowMode ticks the boxes and enables the matching group. OnOK reads
 * all fields back into the members and checks the active group before it lets the dialog close.
 */
#include "lumidrafts/dialogs/crop_dlg.h"

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/size_dlg_util.h"

#include <algorithm>

namespace {

// Shared by the constructor, which sizes the dialog, and CreateControls, which converts the same
// size to pixels to place the right edges and the OK and Cancel buttons.
constexpr int kDluWidth = 200, kDluHeight = 190;

}  // namespace

// Members are initialised in the order the class declares them, so m_maxWidth and m_maxHeight must
// stay declared before m_width and m_height, which are clamped against them. A width of 5000 with
// a maximum of 4000 becomes 4000; a maximum of 0 becomes 1, so the clamp range is never empty.
CCropDlg::CCropDlg(int maxWidth, int maxHeight, bool sizeMode, int width, int height, int x, int y, int ratioX,
                   int ratioY, CWnd* parent)
    : CDialog(IDD, parent), m_maxWidth(std::max(maxWidth, 1)), m_maxHeight(std::max(maxHeight, 1)),
      m_sizeMode(sizeMode), m_width(ClampInt(width, 1, m_maxWidth)), m_height(ClampInt(height, 1, m_maxHeight)),
      m_cropX(std::max(x, 0)), m_cropY(std::max(y, 0)), m_ratioX(std::max(ratioX, 1)), m_ratioY(std::max(ratioY, 1)) {
    SetDialogUnitsSize(kDluWidth, kDluHeight);
}

void CCropDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kDluWidth, kDluHeight));
    const int gap = 10, row = 26, labelWidth = 70, editWidth = 80;
    // Gives 10 + 20 + 70 + 8 = 108 pixels, so the size fields span 108 to 188 and the maximum
    // texts start at 196.
    const int editX = gap + 20 + labelWidth + 8;
    const DWORD box = DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP;
    // ES_NUMBER keeps letters and a minus sign from being typed, but a zero or a number that is
    // too large still gets through to the checks in OnOK.
    const DWORD digits = WS_VISIBLE | WS_TABSTOP | DWORD(ES_NUMBER) | ES_AUTOHSCROLL;
    int y = gap;
    m_sizeBox.Create("", box, CRect(gap, y, size.cx - gap, y + row), this, kSizeModeId);
    y += row + 4;
    // Captures y by reference, so each call uses the row reached so far; the caller moves y on
    // afterwards. The width row stands at 40, the height row at 70.
    auto sizeRow = [&](CStatic& label, int labelId, CEdit& edit, int editId) {
        CreateRowLabel(this, label, labelId, gap + 20, y, labelWidth, row);
        edit.Create(digits, CRect(editX, y, editX + editWidth, y + row - 2), this, UINT(editId));
    };
    sizeRow(m_widthLabel, kWidthLabelId, m_widthEdit, kWidthId);
    m_maxWidthText.Create("", WS_VISIBLE, CRect(editX + editWidth + 8, y + 4, size.cx - gap, y + row), this,
                          kMaxWidthId);
    y += row + 4;
    sizeRow(m_heightLabel, kHeightLabelId, m_heightEdit, kHeightId);
    m_maxHeightText.Create("", WS_VISIBLE, CRect(editX + editWidth + 8, y + 4, size.cx - gap, y + row), this,
                           kMaxHeightId);
    y += row + 4;
    sizeRow(m_xLabel, kXLabelId, m_xEdit, kXId);
    y += row + 4;
    sizeRow(m_yLabel, kYLabelId, m_yEdit, kYId);
    y += row + gap;
    m_ratioBox.Create("", box, CRect(gap, y, size.cx - gap, y + row), this, kRatioModeId);
    y += row + 4;
    CreateRowLabel(this, m_ratioLabel, kRatioLabelId, gap + 20, y, labelWidth, row);
    const int partWidth = 50;
    m_ratioXEdit.Create(digits, CRect(editX, y, editX + partWidth, y + row - 2), this, kRatioXId);
    m_ratioColon.Create(":", WS_VISIBLE | DWORD(SS_CENTER),
                        CRect(editX + partWidth, y + 4, editX + partWidth + 16, y + row), this, kRatioColonId);
    m_ratioYEdit.Create(digits, CRect(editX + partWidth + 16, y, editX + 2 * partWidth + 16, y + row - 2), this,
                        kRatioYId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CCropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowInt(&m_widthEdit, m_width);
    SetWindowInt(&m_heightEdit, m_height);
    SetWindowInt(&m_ratioXEdit, m_ratioX);
    SetWindowInt(&m_ratioYEdit, m_ratioY);
    SetWindowInt(&m_xEdit, m_cropX);
    SetWindowInt(&m_yEdit, m_cropY);
    SetWindowTextString(&m_maxWidthText, DialogFormatInt("cropdlg.maxvalue", "(max. %d)", m_maxWidth));
    SetWindowTextString(&m_maxHeightText, DialogFormatInt("cropdlg.maxvalue", "(max. %d)", m_maxHeight));
    SetWindowTextString(this, DialogText("crop"));
    SetWindowTextString(&m_sizeBox, DialogText("cropdlg.sizesetting"));
    SetWindowTextString(&m_ratioBox, DialogText("cropdlg.ratiosetting"));
    SetWindowTextString(&m_widthLabel, DialogText("cropdlg.width"));
    SetWindowTextString(&m_heightLabel, DialogText("cropdlg.height"));
    SetWindowTextString(&m_xLabel, DialogText("cropdlg.x"));
    SetWindowTextString(&m_yLabel, DialogText("cropdlg.y"));
    SetWindowTextString(&m_ratioLabel, DialogText("cropdlg.ratio"));
    SetWindowTextString(&m_ok, DialogText("ok"));
    SetWindowTextString(&m_cancel, DialogText("cancel"));
    // Also needed for the result: OnOK takes the mode from the box that is ticked here.
    ShowMode();
    return TRUE;
}

// Keeps exactly one box ticked and one group enabled. The fields of the disabled group keep their
// text, so switching back and forth loses no entry.
void CCropDlg::ShowMode() {
    m_sizeBox.SetCheck(m_sizeMode ? BST_CHECKED : BST_UNCHECKED);
    m_ratioBox.SetCheck(m_sizeMode ? BST_UNCHECKED : BST_CHECKED);
    // The closing nullptr marks the end of the list, as no count is passed to EnableWindows.
    CWnd* const sizeGroup[] = {&m_widthLabel,   &m_widthEdit,     &m_heightLabel, &m_heightEdit,
                               &m_maxWidthText, &m_maxHeightText, &m_xLabel,      &m_xEdit,
                               &m_yLabel,       &m_yEdit,         nullptr};
    CWnd* const ratioGroup[] = {&m_ratioLabel, &m_ratioXEdit, &m_ratioColon, &m_ratioYEdit, nullptr};
    EnableWindows(sizeGroup, m_sizeMode);
    EnableWindows(ratioGroup, !m_sizeMode);
}

BOOL CCropDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        // Each box switches to its own group; a click on the active group's box switches away.
        if (LOWORD(wParam) == kSizeModeId) {
            // An automatic check box has already changed its tick when the click arrives. Clicking
            // the ticked size box therefore reads as unticked, m_sizeMode becomes false and
            // ShowMode ticks the ratio box.
            m_sizeMode = m_sizeBox.GetCheck() == BST_CHECKED;
            ShowMode();
            return TRUE;
        }
        if (LOWORD(wParam) == kRatioModeId) {
            m_sizeMode = m_ratioBox.GetCheck() != BST_CHECKED;
            ShowMode();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The members take the field values before any check, so after a refused OK they hold the refused
// entries. The inactive group is read as well but not checked.
void CCropDlg::OnOK() {
    m_sizeMode = m_sizeBox.GetCheck() == BST_CHECKED;
    m_width = GetWindowInt(&m_widthEdit);
    m_height = GetWindowInt(&m_heightEdit);
    m_cropX = GetWindowInt(&m_xEdit);
    m_cropY = GetWindowInt(&m_yEdit);
    m_ratioX = GetWindowInt(&m_ratioXEdit);
    m_ratioY = GetWindowInt(&m_ratioYEdit);
    if (m_sizeMode) {
        // Both ends are allowed: with a maximum of 4000, 1 and 4000 pass while 0 and 4001 are
        // refused. Returning without the base call keeps the dialog open for a correction.
        if (m_width < 1 || m_width > m_maxWidth) {
            AfxMessageBox(DialogFormatInt("cropdlg.outofwidthrange", "The width must be between 1 and %d.", m_maxWidth),
                          MB_OK | MB_ICONWARNING);
            return;
        }
        if (m_height < 1 || m_height > m_maxHeight) {
            AfxMessageBox(
                DialogFormatInt("cropdlg.outofheightrange", "The height must be between 1 and %d.", m_maxHeight),
                MB_OK | MB_ICONWARNING);
            return;
        }
    } else if (m_ratioX <= 0 || m_ratioY <= 0) {
        // Reached in ratio mode alone; 0:3 ends here, 1:1 passes.
        AfxMessageBox(DialogText("cropdlg.invalidratio"), MB_OK | MB_ICONWARNING);
        return;
    }
    CDialog::OnOK();
}
