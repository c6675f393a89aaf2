/*
 * Shows five settings as check boxes and copies them back on OK. The table kOptionBoxes ties each
 * box to its control id, text key and setting, and creation, filling, storing and the defaults all
 * run over the same index, so the order of the table is the order on screen. Until OnOK the
 * changes live in the boxes alone; leaving by Cancel or by way of the file associations drops
 * them.
 */
#include "lumidrafts/app/options_dlg.h"

#include "lumidrafts/app/file_associate_dlg.h"
#include "lumidrafts/app/page_lookup.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/system_info.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/listeners.h"

#include <string>

namespace {

// The setting is a pointer to a member, so one loop can read or write any of the flags through
// options->*setting. A new row also needs a larger kBoxCount and a value in OnDefault.
struct OptionBox {
    int id;
    const char* labelKey;
    bool COptionsFields::*setting;
};

// In the order the dialog shows them.
const std::array<OptionBox, COptionsDlg::kBoxCount> kOptionBoxes = {{
    {COptionsDlg::kViewerDoubleClickId, "options.viewerdblclick", &COptionsFields::viewerFullScreenOn},
    {COptionsDlg::kMultiResizeId, "options.multiresize", &COptionsFields::resizeMultiOn},
    {COptionsDlg::kFileOpenDialogId, "options.windowsfileopen", &COptionsFields::photoAddMsDefaultOn},
    {COptionsDlg::kThumbnailCacheId, "options.thumbnailcache", &COptionsFields::thumbCacheOn},
    {COptionsDlg::kCircularMenuId, "options.circularmenu", &COptionsFields::introCircularMenuOn},
}};

constexpr UINT kHelpBitmapId = 184;
constexpr COLORREF kHelpBitmapKey = 0xFF00FF;

std::string Text(const char* key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : std::string();
}

}  // namespace

COptionsDlg::COptionsDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(280, 140); }

void COptionsDlg::CreateControls() {
    // Visible from the start, as a dialog's own controls are.
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    // Rows are 26 apart and 22 high: box 0 spans 12 to 34, box 4 spans 116 to 138, which leaves 10
    // above the buttons at 148.
    for (int i = 0; i < kBoxCount; ++i)
        m_boxes[i].Create("", kShown | BS_AUTOCHECKBOX, CRect(12, 12 + 26 * i, 408, 34 + 26 * i), this,
                          UINT(kOptionBoxes[i].id));
    m_default.Create("", kShown | BS_PUSHBUTTON, CRect(12, 148, 132, 174), this, kDefaultId);
    m_association.Create("", kShown | BS_PUSHBUTTON, CRect(140, 148, 320, 174), this, kAssociationId);
    m_help.Create("", kShown | BS_PUSHBUTTON, CRect(12, 186, 38, 212), this, kHelpId);
    m_ok.Create("", kShown | BS_DEFPUSHBUTTON, CRect(220, 186, 310, 212), this, IDOK);
    m_cancel.Create("", kShown | BS_PUSHBUTTON, CRect(318, 186, 408, 212), this, IDCANCEL);
}

BOOL COptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_help.SetType(2);
    m_help.SetTextStyle(0);
    m_help.SetToolTipText(Text("help.tooltip"), TRUE);
    m_help.SetBitmap(kHelpBitmapId, kHelpBitmapKey);

    COptions* options = COptions::GetInstance(true);
    // Without an options object the boxes start unchecked, and OnOK then stores nothing.
    for (int i = 0; i < kBoxCount; ++i)
        m_boxes[i].SetCheck(options && options->*kOptionBoxes[i].setting ? BST_CHECKED : BST_UNCHECKED);

    SetWindowTextString(this, Text("options.title"));
    for (int i = 0; i < kBoxCount; ++i) SetWindowTextString(&m_boxes[i], Text(kOptionBoxes[i].labelKey));
    SetWindowTextString(&m_default, Text("default"));
    SetWindowTextString(&m_association, Text("association.title"));
    SetWindowTextString(&m_ok, Text("ok"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    return TRUE;
}

BOOL COptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kDefaultId: OnDefault(); return TRUE;
        case kAssociationId: OnFileAssociation(); return TRUE;
        case kHelpId: OnHelp(); return TRUE;
        default: break;
        }
    }
    // OK and Cancel have no case above, so they take the base class's way.
    return CDialog::OnCommand(wParam, lParam);
}

void COptionsDlg::OnOK() {
    COptions* options = COptions::GetInstance(true);
    if (options) {
        // Read before the loop overwrites it; afterwards the old value could not be compared.
        const bool circularBefore = options->introCircularMenuOn;
        for (int i = 0; i < kBoxCount; ++i) options->*kOptionBoxes[i].setting = m_boxes[i].GetCheck() == BST_CHECKED;
        if (options->introCircularMenuOn != circularBefore) {
            // The home page arranges its menu anew from the setting.
            if (auto* home = dynamic_cast<CActionListener*>(FindPageWindow("intro")))
                home->OnAction(this, "omenurefresh", "");
        }
    }
    CDialog::OnOK();
}

void COptionsDlg::OnDefault() {
    // In the order of kOptionBoxes: with the version test false, the first, fourth and fifth boxes
    // are checked and the second and third are not.
    const bool checked[kBoxCount] = {true, false, IsWindowsAboveVersion5(), true, true};
    for (int i = 0; i < kBoxCount; ++i) m_boxes[i].SetCheck(checked[i] ? BST_CHECKED : BST_UNCHECKED);
}

void COptionsDlg::OnFileAssociation() {
    // Ending comes first, but the object lives on until its own DoModal returns, so the window can
    // still be hidden here. The association dialog gets no parent, as this one is already ended.
    OnCancel();
    // Ended, it would otherwise stay on screen behind the association dialog until it returns.
    ShowWindow(SW_HIDE);
    CFileAssociateDlg association(nullptr);
    association.DoModal();
}

void COptionsDlg::OnHelp() {
    COptions* options = COptions::GetInstance(true);
    if (options) OpenInBrowserOrTell(options->GetHelpUrl("options"));
}

void ShowOptionsDialog() {
    COptionsDlg dialog(nullptr);
    dialog.DoModal();
}
