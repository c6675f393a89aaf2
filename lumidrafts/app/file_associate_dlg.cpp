#include "lumidrafts/app/file_associate_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/win_app.h"

#include <string>

namespace {

std::string Text(const char* key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : std::string();
}

}  // namespace

CFileAssociateDlg::CFileAssociateDlg(CWnd* parent, AssociationDesktop& desktop)
    : CDialog(IDD, parent), m_desktop(desktop) {
    SetDialogUnitsSize(240, 120);
}

void CFileAssociateDlg::CreateControls() {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    m_comment.Create("", WS_VISIBLE, CRect(12, 12, 348, 34), this, kCommentId);
    for (int i = 0; i < kBoxCount; ++i) {
        const AssociationBox& box = AssociationBoxes()[i];
        m_boxes[i].Create(box.label, kShown | BS_AUTOCHECKBOX, CRect(24, 44 + 26 * i, 348, 66 + 26 * i), this,
                          UINT(box.id));
    }
    m_ok.Create("", kShown | BS_DEFPUSHBUTTON, CRect(160, 158, 250, 184), this, IDOK);
    m_cancel.Create("", kShown | BS_PUSHBUTTON, CRect(258, 158, 348, 184), this, IDCANCEL);
}

BOOL CFileAssociateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::array<AssociationBoxState, kBoxCount> states = AssociationBoxStatesAtStart();
    for (int i = 0; i < kBoxCount; ++i) {
        m_boxes[i].SetCheck(states[i].checked ? BST_CHECKED : BST_UNCHECKED);
        m_boxes[i].EnableWindow(states[i].enabled ? TRUE : FALSE);
    }
    SetWindowTextString(this, Text("association.title"));
    SetWindowTextString(&m_ok, Text("ok"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    SetWindowTextString(&m_comment, Text("association.comment"));
    return TRUE;
}

void CFileAssociateDlg::OnOK() {
    {
        CWaitCursor wait;
        std::array<bool, kBoxCount> checked;
        for (int i = 0; i < kBoxCount; ++i) checked[i] = m_boxes[i].GetCheck() == BST_CHECKED;
        WriteCheckedAssociations(checked, GetModulePath(), m_desktop);
    }
    CDialog::OnOK();
}
