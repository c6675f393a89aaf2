#include "lumidrafts/tools/screen_capture_dlg.h"

#include "lumidrafts/common/clean_up.h"

namespace {

CScreenCaptureDlg* g_tool = nullptr;

void DestroyScreenCaptureTool() {
    if (g_tool == nullptr) return;
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    g_tool = nullptr;
}

}  // namespace

CScreenCaptureDlg* ShowScreenCaptureTool() {
    if (g_tool == nullptr) {
        g_tool = new CScreenCaptureDlg();
        new CCleanUpFunctionAutoDelete(4, &DestroyScreenCaptureTool);
    }
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CScreenCaptureDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

CScreenCaptureDlg::CScreenCaptureDlg() : CDialog(IDD, nullptr) {}
CScreenCaptureDlg::~CScreenCaptureDlg() = default;
BOOL CScreenCaptureDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
BOOL CScreenCaptureDlg::DestroyWindow() { return CDialog::DestroyWindow(); }
void CScreenCaptureDlg::StartFullScreen() {}
bool CScreenCaptureDlg::StartWindowPick() { return false; }
bool CScreenCaptureDlg::StartRegion() { return false; }
void CScreenCaptureDlg::RepeatLast() {}
void CScreenCaptureDlg::SetOutput(int) {}
void CScreenCaptureDlg::Cancel() {}
void CScreenCaptureDlg::OnGrabEvent(const ScreenGrabEvent&) {}
void CScreenCaptureDlg::OnTimer(UINT_PTR) {}
void CScreenCaptureDlg::SetCaptureRect(const RECT&) {}
CWnd* CScreenCaptureDlg::GetControl(int) { return nullptr; }
void CScreenCaptureDlg::CreateControls() {}
BOOL CScreenCaptureDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
void CScreenCaptureDlg::OnCancel() { DestroyWindow(); }
