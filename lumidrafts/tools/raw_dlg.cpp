#include "lumidrafts/tools/raw_dlg.h"

#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/tools/batch_progress_dlg.h"

CRawDlg::CRawDlg() = default;
CRawDlg::~CRawDlg() = default;

BOOL CRawDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
BOOL CRawDlg::DestroyWindow() { return CDialog::DestroyWindow(); }
void CRawDlg::OnDropFiles(CWnd*, const std::vector<std::string>&) {}
void CRawDlg::OnAction(CWnd*, const std::string&, const std::string&) {}
BOOL CRawDlg::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }
bool CRawDlg::AddFile(const std::string&) { return false; }
void CRawDlg::AddFiles(const std::vector<std::string>&) {}
void CRawDlg::DeleteSelected() {}
void CRawDlg::DeleteAll() {}
void CRawDlg::UpdateControls() {}
void CRawDlg::OnConvertButton() {}
bool CRawDlg::StartConvert() { return false; }
void CRawDlg::OnPreviewButton() {}
bool CRawDlg::StartPreview() { return false; }
void CRawDlg::OnSavePreview() {}
void CRawDlg::OnCopyPreview() {}
void CRawDlg::OnEditPreview() {}
void CRawDlg::OnExplorer() {}
CWnd* CRawDlg::GetControl(int id) { return GetDlgItem(id); }
void CRawDlg::CreateControls() {}
BOOL CRawDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
BOOL CRawDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CDialog::OnNotify(wParam, lParam, result);
}
LRESULT CRawDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::OnMessage(message, wParam, lParam);
}
void CRawDlg::OnTimer(UINT_PTR id) { CDialog::OnTimer(id); }
void CRawDlg::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }
void CRawDlg::OnCancel() { CDialog::OnCancel(); }
void CRawDlg::Run() {}

CRawDlg* ShowRawConverter() { return nullptr; }
CRawDlg* ShowRawConverterWithFiles(CWnd*, const std::vector<std::string>&) { return nullptr; }
