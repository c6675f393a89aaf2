#include "lumidrafts/tools/intro_dlg.h"

IntroLayout ComputeIntroLayout(int, int, int) { return {}; }

IntroDropAction IntroDropActionFor(const std::string&) { return {}; }

CIntroDlg::CIntroDlg(CWnd*) {}

CIntroDlg::~CIntroDlg() = default;

BOOL CIntroDlg::Create(CWnd* parent) {
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

BOOL CIntroDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CIntroDlg::OnTabShow() {}
void CIntroDlg::OnTabHide() {}
void CIntroDlg::OnDropFiles(CWnd*, const std::vector<std::string>&) {}
void CIntroDlg::OnAction(CWnd*, const std::string& event, const std::string&) { OnIntroAction(event); }
void CIntroDlg::OnIntroAction(const std::string&) {}
void CIntroDlg::ArrangeLauncher() {}
void CIntroDlg::UpdatePhotoControls() {}
void CIntroDlg::RecalcLayout(int, int, int) {}
void CIntroDlg::HandleDrop(const std::vector<std::string>&) {}
void CIntroDlg::OnRefreshButton() {}
void CIntroDlg::OnShowHideButton() {}
void CIntroDlg::ShowLanguageMenu() {}
void CIntroDlg::ChooseLanguage(const std::string&) {}
void CIntroDlg::StartVersionCheck() {}
void CIntroDlg::RequestIntroPhoto() {}
LRESULT CIntroDlg::OnThreadEnd(WPARAM) { return 0; }
void CIntroDlg::ApplyIntroPhotoLinks(const std::string&) {}
void CIntroDlg::ApplyBannerItems(const std::string&) {}
void CIntroDlg::CheckNewVersion(const std::string&) {}
void CIntroDlg::OnIntroImageReceived() {}
void CIntroDlg::CreateControls() {}
BOOL CIntroDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
void CIntroDlg::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }
void CIntroDlg::OnDestroy() { CDialog::OnDestroy(); }
BOOL CIntroDlg::OnEraseBkgnd(CDC* dc) { return CDialog::OnEraseBkgnd(dc); }
void CIntroDlg::OnLButtonDown(UINT flags, CPoint point) { CDialog::OnLButtonDown(flags, point); }
void CIntroDlg::OnRButtonDown(UINT flags, CPoint point) { CDialog::OnRButtonDown(flags, point); }
void CIntroDlg::OnDropFiles(HDROP drop) { CDialog::OnDropFiles(drop); }
BOOL CIntroDlg::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }
LRESULT CIntroDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::OnMessage(message, wParam, lParam);
}
void CIntroDlg::BuildLauncherBackground() {}
void CIntroDlg::SetShowHideImage() {}
void CIntroDlg::LoadStoredIntroPhoto() {}
