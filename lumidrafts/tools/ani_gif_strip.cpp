#include "lumidrafts/tools/ani_gif_strip.h"

CAniGifCtrl::CAniGifCtrl() {}
CAniGifCtrl::~CAniGifCtrl() {}
BOOL CAniGifCtrl::Create(const RECT&, CWnd*, UINT) { return FALSE; }
void CAniGifCtrl::SetCellSize(int, int) {}
AniGifFrame* CAniGifCtrl::GetFrame(int) const { return nullptr; }
void CAniGifCtrl::SetSelection(const std::vector<int>&) {}
bool CAniGifCtrl::AddFiles(const std::vector<std::string>&, bool) { return false; }
bool CAniGifCtrl::PasteClipboard(bool) { return false; }
bool CAniGifCtrl::AddImages(std::vector<CxImage>&, const std::vector<std::string>&, bool) { return false; }
void CAniGifCtrl::DeleteSelected() {}
void CAniGifCtrl::ClearAll(bool) {}
bool CAniGifCtrl::MoveSelectedLeft() { return false; }
bool CAniGifCtrl::MoveSelectedRight() { return false; }
bool CAniGifCtrl::MoveSelectedTo(int) { return false; }
void CAniGifCtrl::RotateSelectedRight() {}
void CAniGifCtrl::RotateSelectedLeft() {}
void CAniGifCtrl::SetSelectedDelay(int) {}
void CAniGifCtrl::SetAllDelays(int) {}
void CAniGifCtrl::SetEffect(int, bool) {}
bool CAniGifCtrl::CopyFirstSelected() { return false; }
void CAniGifCtrl::SetCanvasType(int) {}
std::string CAniGifCtrl::GetFramePath(int) const { return {}; }
bool CAniGifCtrl::ClipboardHasImage() { return false; }
bool CAniGifCtrl::CanInsertClipboard() const { return false; }
bool CAniGifCtrl::CanMoveLeft() const { return false; }
bool CAniGifCtrl::CanMoveRight() const { return false; }
bool CAniGifCtrl::IsSelected(int) const { return false; }
int CAniGifCtrl::FirstSelected() const { return -1; }
int CAniGifCtrl::FirstSelectedDelay() const { return 0; }
bool CAniGifCtrl::AllHaveEffect(int, bool) const { return false; }
bool CAniGifCtrl::SelectPrevious() { return false; }
bool CAniGifCtrl::SelectNext() { return false; }
bool CAniGifCtrl::SelectFirst() { return false; }
bool CAniGifCtrl::SelectLast() { return false; }
bool CAniGifCtrl::SelectAll() { return false; }
void CAniGifCtrl::ToggleSelection(int) {}
void CAniGifCtrl::MakeSelectionVisible() {}
void CAniGifCtrl::ShowContextMenu() {}
void CAniGifCtrl::ShowEffectMenu(CWnd*) {}
std::string CAniGifCtrl::MenuAction(int, bool, std::string*) { return {}; }
int CAniGifCtrl::GetFrameDelay(int) const { return 0; }
int CAniGifCtrl::GetFrameEffect(int) const { return 0; }
void CAniGifCtrl::PaintFrameStep(CDC&, int, int, int, int, int, int, int) {}
bool CAniGifCtrl::RenderOutputFrame(int, int, CxImage&) { return false; }
bool CAniGifCtrl::BuildAnimatedGif(const std::string&) { return false; }
bool CAniGifCtrl::ConfirmLargeCanvas() { return true; }
bool CAniGifCtrl::FitCanvasRect(int, int, RECT&) const { return false; }
int CAniGifCtrl::HitTimeLabel(CPoint) const { return -1; }
int CAniGifCtrl::HitThumbnail(CPoint) const { return -1; }
int CAniGifCtrl::BandSlot(int) const { return 0; }
std::vector<int> CAniGifCtrl::BandFrames(int, int) const { return {}; }
int CAniGifCtrl::DropIndexAt(CPoint) const { return -1; }
void CAniGifCtrl::Scroll(UINT, int) {}
void CAniGifCtrl::OnPaint() { CWnd::OnPaint(); }
void CAniGifCtrl::OnSize(UINT type, int cx, int cy) { CWnd::OnSize(type, cx, cy); }
void CAniGifCtrl::OnLButtonDown(UINT, CPoint) {}
void CAniGifCtrl::OnLButtonUp(UINT, CPoint) {}
void CAniGifCtrl::OnLButtonDblClk(UINT, CPoint) {}
void CAniGifCtrl::OnMouseMove(UINT, CPoint) {}
void CAniGifCtrl::OnTimer(UINT_PTR) {}
void CAniGifCtrl::OnKeyDown(UINT, UINT, UINT) {}
BOOL CAniGifCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    return CWnd::OnSetCursor(window, hitTest, message);
}
void CAniGifCtrl::OnContextMenu(CWnd*, CPoint) {}
void CAniGifCtrl::OnHScroll(UINT, UINT, CScrollBar*) {}
void CAniGifCtrl::OnDropFiles(HDROP) {}
UINT CAniGifCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode(); }
void CAniGifCtrl::Repaint() {}
void CAniGifCtrl::UpdateScrollBar() {}
void CAniGifCtrl::SetScrollX(int) {}
void CAniGifCtrl::RecomputeCanvas() {}
void CAniGifCtrl::SetCursorById(int) {}
void CAniGifCtrl::EndDrag(CPoint) {}
void CAniGifCtrl::EndBand() {}
void CAniGifCtrl::UpdateBand(CPoint) {}
void CAniGifCtrl::Notify() {}
void CAniGifCtrl::InsertFrames(std::vector<std::unique_ptr<AniGifFrame>>&, bool) {}
void CAniGifCtrl::SendAction(const std::string&, const std::string&) {}
int CAniGifCtrl::ClientWidth() const { return 0; }
