#include "lumidrafts/tools/paper_dlg.h"

#include "lumidrafts/common/clean_up.h"

namespace {

CPaperDlg* g_tool = nullptr;

void DestroyPaperTool() {
    if (g_tool == nullptr) return;
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    g_tool = nullptr;
}

}  // namespace

CPaperDlg* ShowPaperTool() {
    if (g_tool == nullptr) {
        g_tool = new CPaperDlg();
        new CCleanUpFunctionAutoDelete(4, &DestroyPaperTool);
    }
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CPaperDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

CPaperDlg::CPaperDlg() : CDialog(IDD, nullptr) {}
CPaperDlg::~CPaperDlg() = default;
BOOL CPaperDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CPaperDlg::OnAction(CWnd*, const std::string&, const std::string&) {}
void CPaperDlg::Refresh() {}
void CPaperDlg::ChooseListItem(int) {}
void CPaperDlg::OnPrint() {}
void CPaperDlg::OnPrintSetup() {}
CWnd* CPaperDlg::GetControl(int) { return nullptr; }
void CPaperDlg::CreateControls() {}
BOOL CPaperDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
BOOL CPaperDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CDialog::OnNotify(wParam, lParam, result);
}
void CPaperDlg::FillKindList() {}
void CPaperDlg::FillOptionLists() {}
void CPaperDlg::OnOptionChanged(int) {}
void CPaperDlg::TakeFitZoom() {}
