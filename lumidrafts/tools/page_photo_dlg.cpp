#include "lumidrafts/tools/page_photo_dlg.h"

CPagePhotoDlg::CPagePhotoDlg(CWnd* parent) : CDialog(IDD, parent) {}

CPagePhotoDlg::~CPagePhotoDlg() = default;

BOOL CPagePhotoDlg::Create(CWnd* parent) {
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

BOOL CPagePhotoDlg::OnInitDialog() { return CDialog::OnInitDialog(); }

void CPagePhotoDlg::OnDropFiles(CWnd*, const std::vector<std::string>&) {}
void CPagePhotoDlg::OnTabShow() {}
void CPagePhotoDlg::OnAction(CWnd*, const std::string&, const std::string&) {}
BOOL CPagePhotoDlg::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }

void CPagePhotoDlg::SelectTemplate(int) {}
bool CPagePhotoDlg::SavePageImage() { return false; }
bool CPagePhotoDlg::OpenPageFile() { return false; }
bool CPagePhotoDlg::SavePageAsFile() { return false; }
void CPagePhotoDlg::CopyPage() {}
void CPagePhotoDlg::ShowFullScreen() {}
void CPagePhotoDlg::EditPage() {}
void CPagePhotoDlg::ShowPageMenu() {}
void CPagePhotoDlg::RunPageMenuCommand(int) {}
void CPagePhotoDlg::ShowSizeMenu() {}
void CPagePhotoDlg::RunSizeMenuCommand(int) {}
void CPagePhotoDlg::ShowZoomMenu() {}
void CPagePhotoDlg::SetZoom(int) {}
void CPagePhotoDlg::ChooseBackgroundPattern(int) {}
void CPagePhotoDlg::UpdateControls() {}
void CPagePhotoDlg::WriteSizeTexts() {}
void CPagePhotoDlg::LayoutControls() {}
std::string CPagePhotoDlg::GetDefaultFolder() const { return {}; }
std::vector<int> CPagePhotoDlg::ScaleChoices(int) { return {}; }
std::vector<int> CPagePhotoDlg::ZoomChoices(int) { return {}; }
CWnd* CPagePhotoDlg::GetControl(int) { return nullptr; }

void CPagePhotoDlg::CreateControls() {}
BOOL CPagePhotoDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
BOOL CPagePhotoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CDialog::OnNotify(wParam, lParam, result);
}
LRESULT CPagePhotoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::OnMessage(message, wParam, lParam);
}
void CPagePhotoDlg::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }
void CPagePhotoDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { CDialog::OnHScroll(code, pos, bar); }
void CPagePhotoDlg::OnLButtonDown(UINT flags, CPoint point) { CDialog::OnLButtonDown(flags, point); }

void CPagePhotoDlg::SetUpControls() {}
void CPagePhotoDlg::FillTemplateList() {}
void CPagePhotoDlg::OnSizeComboChosen(int) {}
void CPagePhotoDlg::OnSizeComboTyped(int) {}
void CPagePhotoDlg::OnNumberEditChange(int) {}
void CPagePhotoDlg::OnNumberEditLeft(int) {}
void CPagePhotoDlg::SetText(int, const std::string&) {}
void CPagePhotoDlg::StorePageSettings() {}
bool CPagePhotoDlg::IsFocused(int) const { return false; }
std::string CPagePhotoDlg::PageFileFolder() const { return {}; }

CPageSizeDlg::CPageSizeDlg(int templateWidth, int templateHeight, int pageWidth, int pageHeight, int inner,
                           CWnd* parent)
    : CDialog(IDD, parent), m_width(pageWidth), m_height(pageHeight), m_templateWidth(templateWidth),
      m_templateHeight(templateHeight), m_inner(inner) {}

BOOL CPageSizeDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CPageSizeDlg::OnOK() { CDialog::OnOK(); }
int CPageSizeDlg::ProposedHeight(int, int) { return -1; }
void CPageSizeDlg::ShowPresetMenu() {}
void CPageSizeDlg::ShowRatioMenu() {}
void CPageSizeDlg::CreateControls() {}
BOOL CPageSizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
void CPageSizeDlg::PutHeight(int) {}
