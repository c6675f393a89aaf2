/*
 * Builds two input dialogs in code, one for a blank photo's sides and colour and one for a ratio.
 * Both take the same path: the constructor sets starting values and the dialog size,
 * CreateControls places the children, OnInitDialog fills them, and OnOK either leaves the dialog
 * open or ends it with IDOK. The blank photo dialog follows its controls through notifications, so
 * its members are current before OK is pressed, while the ratio dialog reads its edits only in
 * OnOK. Accepted blank photo values are written to the COptions instance that the constructor
 * reads.
 */
#include "lumidrafts/dialogs/new_photo_dlg.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/size_dlg_util.h"

#include <algorithm>

namespace {

constexpr int kBlankDluWidth = 170, kBlankDluHeight = 112;
constexpr int kRatioDluWidth = 170, kRatioDluHeight = 60;
constexpr int kGap = 10, kRow = 26;

// Suggestions for both combos, not a limit: CBS_DROPDOWN lets other numbers be typed.
const char* const kSizeItems[] = {"16",  "32",  "64",  "100", "128", "144", "200", "240", "300",  "320",  "400",
                                  "480", "500", "600", "640", "700", "800", "900", "960", "1000", "1024", "1200"};

}  // namespace

// ---- new photo

CBlankNewDlg::CBlankNewDlg(CWnd* parent) : CDialog(IDD, parent) {
    const COptions& options = *COptions::GetInstance(true);
    m_width = options.blanknewWidth;
    m_height = options.blanknewHeight;
    m_colour = options.blanknewColor;
    SetDialogUnitsSize(kBlankDluWidth, kBlankDluHeight);
}

void CBlankNewDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kBlankDluWidth, kBlankDluHeight));
    const int labelWidth = 80, fieldX = kGap + labelWidth + 8, fieldWidth = 110;
    const DWORD combo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | DWORD(CBS_DROPDOWN);
    int y = kGap;
    CreateRowLabel(this, m_widthLabel, kWidthLabelId, kGap, y, labelWidth, kRow);
    m_widthCombo.Create(combo, CRect(fieldX, y, fieldX + fieldWidth, y + 240), this, kWidthId);
    y += kRow + 12;
    CreateRowLabel(this, m_heightLabel, kHeightLabelId, kGap, y, labelWidth, kRow);
    m_heightCombo.Create(combo, CRect(fieldX, y, fieldX + fieldWidth, y + 240), this, kHeightId);
    y += kRow + 12;
    CreateRowLabel(this, m_colourLabel, kColourLabelId, kGap, y, labelWidth, kRow);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP, CRect(fieldX, y, fieldX + 60, y + kRow - 2), this, kColourId);
    for (const char* item : kSizeItems) {
        m_widthCombo.AddString(item);
        m_heightCombo.AddString(item);
    }
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CBlankNewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The sides are kept aside and put back after the combos are filled, so a change notification
    // raised by the filling cannot alter the starting values through OnCommand.
    const int width = m_width, height = m_height;
    SetWindowInt(&m_widthCombo, width);
    SetWindowInt(&m_heightCombo, height);
    m_width = width;
    m_height = height;
    m_colourButton.SetColour(m_colour);
    SetWindowTextString(this, DialogText("editor.newphoto"));
    SetWindowTextString(&m_ok, DialogText("ok"));
    SetWindowTextString(&m_cancel, DialogText("cancel"));
    SetWindowTextString(&m_widthLabel, DialogText("width"));
    SetWindowTextString(&m_heightLabel, DialogText("height"));
    SetWindowTextString(&m_colourLabel, DialogText("color.title"));
    return TRUE;
}

BOOL CBlankNewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The parsed number is stored without a range check, because a value being typed passes
    // through others: 1200 starts as 1. RefuseSide checks the range on OK.
    if ((id == kWidthId || id == kHeightId) && (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)) {
        CComboBox& combo = id == kWidthId ? m_widthCombo : m_heightCombo;
        std::string text = GetWindowString(&combo);
        // During CBN_SELCHANGE the edit field can still hold the old text, so the picked item is
        // read from the list.
        if (code == CBN_SELCHANGE && combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
        (id == kWidthId ? m_width : m_height) = StringToInt(text);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CBlankNewDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK && int(lParam) == kColourId) m_colour = m_colourButton.GetColour();
    return CDialog::OnMessage(message, wParam, lParam);
}

// Typing 40000 stores and shows 32768, which the next OK accepts. A side below 1, such as -5,
// becomes 0, which the next OK refuses again until another number is entered.
bool CBlankNewDlg::RefuseSide(int& side, CComboBox& combo) {
    if (side >= 1 && side <= kMaxSide) return false;
    side = side < 1 ? 0 : kMaxSide;
    SetWindowInt(&combo, side);
    combo.SetFocus();
    return true;
}

// The width is tested first, and a refused width skips the height test, so the focus stays on the
// width. Exactly 2048 x 2048 pixels pass without the question, while 2048 x 2049 ask. Any answer
// but Yes returns to the open dialog with the settings unwritten.
void CBlankNewDlg::OnOK() {
    if (RefuseSide(m_width, m_widthCombo) || RefuseSide(m_height, m_heightCombo)) return;
    // Both sides are bounded, so the product cannot overflow and the question is never skipped.
    if (int64_t(m_width) * int64_t(m_height) > kLargePixels &&
        AfxMessageBox(DialogText("editor.newphototoobig"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
        return;
    COptions& options = *COptions::GetInstance(true);
    options.blanknewWidth = m_width;
    options.blanknewHeight = m_height;
    options.blanknewColor = m_colour;
    EndDialog(IDOK);
}

// ---- ratio

CXYRatioDlg::CXYRatioDlg(int ratioX, int ratioY, CWnd* parent)
    : CDialog(IDD, parent), m_ratioX(ratioX), m_ratioY(ratioY) {
    SetDialogUnitsSize(kRatioDluWidth, kRatioDluHeight);
}

void CXYRatioDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kRatioDluWidth, kRatioDluHeight));
    // ES_NUMBER limits typing to digits, but zero is made of digits too, so OnOK still has to test
    // the values.
    const DWORD digits = WS_VISIBLE | WS_TABSTOP | DWORD(ES_NUMBER) | ES_RIGHT | ES_AUTOHSCROLL;
    // With x = 10 + 110 + 8 = 128, the first edit spans 128 to 178, the colon 178 to 194 and the
    // second edit 194 to 244.
    const int labelWidth = 110, partWidth = 50, x = kGap + labelWidth + 8;
    m_label.Create("", WS_VISIBLE | DWORD(SS_RIGHT), CRect(kGap, kGap + 4, kGap + labelWidth, kGap + kRow), this,
                   kLabelId);
    m_ratioXEdit.Create(digits, CRect(x, kGap, x + partWidth, kGap + kRow - 2), this, kRatioXId);
    m_colon.Create(":", WS_VISIBLE | DWORD(SS_CENTER), CRect(x + partWidth, kGap + 4, x + partWidth + 16, kGap + kRow),
                   this);
    m_ratioYEdit.Create(digits, CRect(x + partWidth + 16, kGap, x + 2 * partWidth + 16, kGap + kRow - 2), this,
                        kRatioYId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CXYRatioDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowInt(&m_ratioXEdit, m_ratioX);
    SetWindowInt(&m_ratioYEdit, m_ratioY);
    SetWindowTextString(this, DialogText("page.assignratio"));
    SetWindowTextString(&m_ok, DialogText("ok"));
    SetWindowTextString(&m_cancel, DialogText("cancel"));
    SetWindowTextString(&m_label, DialogText("width") + " : " + DialogText("height"));
    return TRUE;
}

void CXYRatioDlg::OnOK() {
    // The members are overwritten before the test, so a refused attempt leaves its values in them;
    // callers should use them only after IDOK. The pair is not reduced: 4 : 2 stays 4 : 2.
    m_ratioX = GetWindowInt(&m_ratioXEdit);
    m_ratioY = GetWindowInt(&m_ratioYEdit);
    if (m_ratioX < 1 || m_ratioY < 1) {
        AfxMessageBox(DialogText("page.ratiovaluerestriction"), MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}
