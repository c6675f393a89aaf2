#include "lumidrafts/tools/version_check.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/tools/intro_web.h"

CUpdateDlg::CUpdateDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(220, 90); }

void CUpdateDlg::CreateControls() {
    constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;
    m_message.Create("", WS_VISIBLE, CRect(14, 14, 316, 70), this, kMessageId);
    m_skip.Create("", kShown | BS_AUTOCHECKBOX, CRect(14, 82, 316, 104), this, kSkipId);
    m_ok.Create("", kShown | BS_DEFPUSHBUTTON, CRect(126, 118, 216, 144), this, IDOK);
    m_no.Create("", kShown | BS_PUSHBUTTON, CRect(226, 118, 316, 144), this, kNoId);
}

BOOL CUpdateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(this, LangText("update.title"));
    SetWindowTextString(&m_ok, LangText("yes"));
    SetWindowTextString(&m_no, LangText("no"));
    SetWindowTextString(&m_message, LangText("update.message"));
    SetWindowTextString(&m_skip, LangText("update.skip"));
    return TRUE;
}

BOOL CUpdateDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kSkipId:
        // With the box set only "no" (or the keyboard's Enter) is left.
        m_ok.EnableWindow(IsSkipChecked() ? FALSE : TRUE);
        return TRUE;
    case kNoId:
        if (IsSkipChecked()) BlockForAWeek();
        EndDialog(IDCANCEL);
        return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CUpdateDlg::OnOK() {
    if (!IsSkipChecked()) {
        CDialog::OnOK();
        return;
    }
    BlockForAWeek();
    EndDialog(IDCANCEL);
}

void CUpdateDlg::BlockForAWeek() {
    if (COptions* opts = COptions::GetInstance(true)) opts->updateBlockTime = IntroClockNow() + kUpdateBlockSeconds;
}
