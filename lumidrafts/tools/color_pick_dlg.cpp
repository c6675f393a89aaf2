#include "lumidrafts/tools/color_pick_dlg.h"

#include "lumidrafts/common/clean_up.h"

namespace {

CColorPickDlg* g_tool = nullptr;

void DestroyColorPickTool() {
    if (g_tool == nullptr) return;
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    g_tool = nullptr;
}

}  // namespace

CColorPickDlg* ShowColorPickTool() {
    if (g_tool == nullptr) {
        g_tool = new CColorPickDlg();
        new CCleanUpFunctionAutoDelete(4, &DestroyColorPickTool);
    }
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CColorPickDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

CColorPickDlg::CColorPickDlg() : CDialog(IDD, nullptr) {}
CColorPickDlg::~CColorPickDlg() = default;
BOOL CColorPickDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
BOOL CColorPickDlg::DestroyWindow() { return CDialog::DestroyWindow(); }
bool CColorPickDlg::BeginDrag(const POINT&) { return false; }
void CColorPickDlg::EndDrag() {}
void CColorPickDlg::LookAt(const POINT&) {}
void CColorPickDlg::PickCurrent() {}
bool CColorPickDlg::CopyColourText(int) { return false; }
void CColorPickDlg::OnGrabEvent(const ScreenGrabEvent&) {}
void CColorPickDlg::OnTimer(UINT_PTR) {}
RECT CColorPickDlg::GetCaptureArea() const { return RECT{0, 0, 0, 0}; }
CWnd* CColorPickDlg::GetControl(int) { return nullptr; }
void CColorPickDlg::CreateControls() {}
BOOL CColorPickDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
void CColorPickDlg::OnCancel() { DestroyWindow(); }
void CColorPickDlg::OnPaint() { CDialog::OnPaint(); }
void CColorPickDlg::OnLButtonDown(UINT flags, CPoint point) { CDialog::OnLButtonDown(flags, point); }
void CColorPickDlg::OnMouseMove(UINT flags, CPoint point) { CDialog::OnMouseMove(flags, point); }
BOOL CColorPickDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    return CDialog::OnSetCursor(window, hitTest, message);
}
