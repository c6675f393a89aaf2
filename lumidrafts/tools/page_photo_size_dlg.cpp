// CPageSizeDlg: the page size in pixels, with the width presets and heights proposed from ratios.
#include "lumidrafts/tools/page_photo_dlg.h"

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/new_photo_dlg.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/dialogs/size_dlg_util.h"
#include "lumidrafts/tools/photo_page_ctrl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int kDluWidth = 190, kDluHeight = 80;
constexpr int kGap = 10, kRow = 28;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The ratio menu's items width:height; the halves are taken in tenths (3.5:5 is 35:50).
constexpr struct {
    const char* text;
    int first, second;
} kRatios[] = {{"1:1", 1, 1},     {"1:2", 1, 2},     {"3:4", 3, 4},     {"3:5", 3, 5},   {"3.5:5", 35, 50},
               {"4:6", 4, 6},     {"5:7", 5, 7},     {"8:10", 8, 10},   {"9:16", 9, 16}, {"10:14", 10, 14},
               {"10:15", 10, 15}, {"11:14", 11, 14}, {"12:17", 12, 17}, {"2:1", 2, 1},   {"4:3", 4, 3},
               {"5:3", 5, 3},     {"5:3.5", 50, 35}, {"6:4", 6, 4},     {"7:5", 7, 5},   {"10:8", 10, 8},
               {"14:10", 14, 10}, {"14:11", 14, 11}, {"15:10", 15, 10}, {"16:9", 16, 9}, {"17:12", 17, 12}};

// Selects the whole text as well as focusing, so the next key typed replaces the number in the
// field.
void SelectAndFocus(CEdit& edit) {
    edit.SetSel(0, -1);
    edit.SetFocus();
}

}  // namespace

// The template sides are raised to at least 1 because ProposedHeight divides by the width, and a
// negative inner becomes 0. The page size is taken as given; OnOK does the range check.
CPageSizeDlg::CPageSizeDlg(int templateWidth, int templateHeight, int pageWidth, int pageHeight, int inner,
                           CWnd* parent)
    : CDialog(IDD, parent), m_width(pageWidth), m_height(pageHeight), m_templateWidth(std::max(1, templateWidth)),
      m_templateHeight(std::max(1, templateHeight)), m_inner(std::max(0, inner)) {
    SetDialogUnitsSize(kDluWidth, kDluHeight);
}

// The labels stay empty here; OnInitDialog gives them their text. Creation order is also the tab
// order: width, its preset button, height, its ratio button, then OK and Cancel.
void CPageSizeDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kDluWidth, kDluHeight));
    const DWORD digits = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    // The label spans 10 to 140, so the edits start at x = 148 and end at 228, and the small
    // buttons take 232 to 254.
    const int labelWidth = 130, x = kGap + labelWidth + 8, editWidth = 80;
    int y = kGap;
    m_widthLabel.Create("", WS_VISIBLE | DWORD(SS_RIGHT), CRect(kGap, y + 4, kGap + labelWidth, y + kRow), this,
                        kWidthLabel);
    m_widthEdit.Create(digits, CRect(x, y, x + editWidth, y + kRow - 4), this, kWidth);
    m_presetButton.Create("", WS_VISIBLE | WS_TABSTOP, CRect(x + editWidth + 4, y, x + editWidth + 26, y + 22), this,
                          kPreset);
    y += kRow + 6;
    m_heightLabel.Create("", WS_VISIBLE | DWORD(SS_RIGHT), CRect(kGap, y + 4, kGap + labelWidth, y + kRow), this,
                         kHeightLabel);
    m_heightEdit.Create(digits, CRect(x, y, x + editWidth, y + kRow - 4), this, kHeight);
    m_ratioButton.Create("", WS_VISIBLE | WS_TABSTOP, CRect(x + editWidth + 4, y, x + editWidth + 26, y + 22), this,
                         kRatio);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CPageSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(this, DialogText("page.assignsize"));
    SetWindowTextString(&m_ok, DialogText("ok"));
    SetWindowTextString(&m_cancel, DialogText("cancel"));
    const std::string unit = " (" + DialogText("pixel") + ")";
    SetWindowTextString(&m_widthLabel, DialogText("width") + unit);
    SetWindowTextString(&m_heightLabel, DialogText("height") + unit);
    SetWindowInt(&m_widthEdit, m_width);
    SetWindowInt(&m_heightEdit, m_height);
    const struct {
        FooButton& button;
        UINT bitmap;
        const char* tip;
    } buttons[] = {{m_presetButton, 153, "page.assignsize"}, {m_ratioButton, 154, "page.assignratio"}};
    for (const auto& b : buttons) {
        b.button.SetType(2);
        b.button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        b.button.SetToolTipText(DialogText(b.tip));
        b.button.SetBitmap(b.bitmap, kMagenta);
    }
    SelectAndFocus(m_widthEdit);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its own choice.
    return FALSE;
}

// Returns the height for a width, or -1 when there is nothing to propose: an unknown command, a
// cancelled ratio dialog or a ratio part below 1. PutHeight relies on that sign.
int CPageSizeDlg::ProposedHeight(int command, int width) {
    // Menu commands are the table index plus one, which leaves 0 free for no choice. The two
    // special commands must stay outside 1 to the table size, or this branch would take them.
    if (command >= 1 && command <= int(std::size(kRatios))) {
        const auto& r = kRatios[command - 1];
        // Multiplying before dividing in double keeps the precision: width 600 gives 800 for 3:4,
        // and 857 for 3.5:5 (600 * 50 / 35 = 857.14).
        return int(std::lround(double(width) * r.second / r.first));
    }
    if (command == kRatioOriginal) {
        const int m = m_inner;
        // Only the part without the inner amount follows the template's ratio. With m = 10, a 600
        // x 800 template and width 320, 300 scales to 400 and the result is 420. The max keeps the
        // scaled part positive for very small widths.
        return int(std::trunc(double(std::max(1, width - 2 * m)) / m_templateWidth * m_templateHeight + 2 * m));
    }
    if (command == kRatioAssign) {
        CXYRatioDlg dialog(1, 1, this);
        if (dialog.DoModal() != IDOK || dialog.m_ratioX < 1 || dialog.m_ratioY < 1) return -1;
        return int(std::lround(double(width) * dialog.m_ratioY / dialog.m_ratioX));
    }
    return -1;
}

void CPageSizeDlg::PutHeight(int height) {
    // Leaves the typed height alone when no proposal was made. Zero still passes, as for width 1
    // at a ratio of 10:1, and OnOK then refuses it.
    if (height < 0) return;
    SetWindowInt(&m_heightEdit, height);
    SelectAndFocus(m_heightEdit);
}

// Only the width changes; the height keeps its value until a ratio is chosen or a number typed.
void CPageSizeDlg::ShowPresetMenu() {
    int size = 0;
    if (!ChooseWidthPreset(size, &m_presetButton, this)) return;
    SetWindowInt(&m_widthEdit, size);
    SelectAndFocus(m_widthEdit);
}

void CPageSizeDlg::ShowRatioMenu() {
    // Reads the field and not m_width, so a width typed but not yet confirmed counts.
    const int width = GetWindowInt(&m_widthEdit);
    if (width < 1) {
        AfxMessageBox(DialogText("resize.widthnotvalid"), MB_OK | MB_ICONWARNING);
        SelectAndFocus(m_widthEdit);
        return;
    }
    CPopupMenu menu;
    menu.AppendItem(kRatioAssign, DialogText("page.assignratio"));
    menu.AppendItem(kRatioOriginal, DialogText("page.originalratio"));
    menu.AppendSeparator();
    for (int i = 0; i < int(std::size(kRatios)); ++i) menu.AppendItem(i + 1, kRatios[i].text);
    const int command = menu.TrackAtWindow(&m_ratioButton, this, true);
    if (command > 0) PutHeight(ProposedHeight(command, width));
}

// Checks the width before the height and stops at the first side out of range, with the dialog
// still open and that field selected. Both limits are accepted values.
void CPageSizeDlg::OnOK() {
    const int low = m_inner + 1, high = m_inner + CPhotoPageCtrl::kMaxPageContent;
    const int width = GetWindowInt(&m_widthEdit), height = GetWindowInt(&m_heightEdit);
    const struct {
        int value;
        const char* key;
        CEdit& edit;
    } sides[] = {{width, "resize.outofwidthrange", m_widthEdit}, {height, "resize.outofheightrange", m_heightEdit}};
    for (const auto& side : sides) {
        if (side.value >= low && side.value <= high) continue;
        AfxMessageBox(DialogText(side.key) + FormatString(" (%d - %d)", low, high), MB_OK | MB_ICONWARNING);
        SelectAndFocus(side.edit);
        return;
    }
    // The members are written only once both sides have passed, so a refused entry or Cancel
    // leaves the size given to the constructor.
    m_width = width;
    m_height = height;
    EndDialog(IDOK);
}

BOOL CPageSizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == kPreset) {
            ShowPresetMenu();
            return TRUE;
        }
        if (LOWORD(wParam) == kRatio) {
            ShowRatioMenu();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
