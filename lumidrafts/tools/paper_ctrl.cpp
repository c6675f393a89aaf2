#include "lumidrafts/tools/paper_ctrl.h"

#include "lumidrafts/tools/photo_print_info.h"

CPaperCtrl::MyPaperResource::MyPaperResource() = default;
CPaperCtrl::MyPaperResource::~MyPaperResource() = default;
void CPaperCtrl::MyPaperResource::SetPageSize(float width, float height) {
    m_width = width;
    m_height = height;
}
void CPaperCtrl::MyPaperResource::SetColorSet(int) {}
void CPaperCtrl::MyPaperResource::SetLineStyle(int) {}
void CPaperCtrl::MyPaperResource::SetLineWidths(float, float) {}
void CPaperCtrl::MyPaperResource::RebuildPens() {}

CPaperCtrl::CPaperCtrl() = default;
CPaperCtrl::~CPaperCtrl() = default;
void CPaperCtrl::SetKind(int) {}
void CPaperCtrl::SetPage(int, int, int, int) {}
void CPaperCtrl::SetZoom(int) {}
int CPaperCtrl::GetFitZoom() { return 100; }
bool CPaperCtrl::Print(CPhotoPrintInfo&, int) { return false; }
void CPaperCtrl::DrawPage(Gdiplus::Graphics*) {}
void CPaperCtrl::Orient(Gdiplus::Graphics*) {}
void CPaperCtrl::RenderPage(Gdiplus::Graphics*) {}
void CPaperCtrl::ScrollHorz(int, int, int) {}
void CPaperCtrl::ScrollVert(int, int, int) {}
void CPaperCtrl::CenterPage() {}
void CPaperCtrl::ClampScroll() {}
void CPaperCtrl::UpdateScrollBars() {}
void CPaperCtrl::OnPaint() { CWnd::OnPaint(); }
void CPaperCtrl::OnSize(UINT type, int cx, int cy) { CWnd::OnSize(type, cx, cy); }
UINT CPaperCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode(); }
void CPaperCtrl::OnLButtonDown(UINT, CPoint) {}
void CPaperCtrl::OnLButtonUp(UINT, CPoint) {}
void CPaperCtrl::OnMouseMove(UINT, CPoint) {}
BOOL CPaperCtrl::OnMouseWheel(UINT, short, CPoint) { return TRUE; }
void CPaperCtrl::OnHScroll(UINT, UINT, CScrollBar*) {}
void CPaperCtrl::OnVScroll(UINT, UINT, CScrollBar*) {}
BOOL CPaperCtrl::OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }
void CPaperCtrl::OnKeyDown(UINT, UINT, UINT) {}
void CPaperCtrl::OnDropFiles(HDROP) {}
bool CPaperCtrl::ViewSize(int&, int&) { return false; }
int CPaperCtrl::Margin(int) const { return 1; }
void CPaperCtrl::EndDrag() {}
void CPaperCtrl::Repaint() {}
