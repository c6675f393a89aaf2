#include "lumidrafts/app/about_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(243, 71); }

void CAboutDlg::CreateControls() {
    CSize size = DialogUnitsToPixels(CSize(243, 71));
    const int w = size.cx, h = size.cy;
    constexpr DWORD kShown = WS_VISIBLE;
    // The notice takes the width; the link and OK share the bottom row.
    m_text.Create("", kShown | SS_LEFT, CRect(16, 8, w - 16, h - 32), this, kTextId);
    m_link.Create("", kShown | WS_TABSTOP | BS_PUSHBUTTON, CRect(12, h - 30, w - 110, h - 6), this, kLinkId);
    m_ok.Create("", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(w - 96, h - 32, w - 16, h - 6), this, IDOK);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CLangs* langs = CLangs::GetInstance(true);
    if (langs) {
        SetWindowTextString(this, langs->GetText("lumidrafts"));
        SetWindowTextString(&m_text, langs->GetProductTitle() + "\n\n" + CLangs::GetCopyright());
        SetWindowTextString(&m_ok, langs->GetText("ok"));
    }
    m_link.SetType(FooButton::kLinkType);
    m_link.SetTextStyle(FooButton::TEXT_ONLY);
    SetWindowTextString(&m_link, CLangs::GetWebSiteUrl());
    return TRUE;
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kLinkId) {
        OnLink();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CAboutDlg::OnLink() {
    if (!OpenUrl(CLangs::GetWebSiteUrl(), SW_SHOWNORMAL)) TellNoBrowser();
}
