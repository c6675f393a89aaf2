#include "lumidrafts/tools/ani_gif_dlg.h"

// Skeleton: the page compiles and links; its behaviour follows.

CDelayDlg::CDelayDlg(int delay, int mode, CWnd* parent) : CDialog(IDD, parent), m_delay(delay), m_mode(mode) {}
BOOL CDelayDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CDelayDlg::OnOK() { CDialog::OnOK(); }
int CDelayDlg::ParseDelay(const std::string&) { return -1; }
void CDelayDlg::CreateControls() {}

class CAniGifDlg::StripListener {};
void CAniGifDlg::StripDeleter::operator()(CAniGifCtrl*) const {}
void CAniGifDlg::StripListenerDeleter::operator()(StripListener* listener) const { delete listener; }

CAniGifDlg::CAniGifDlg(CWnd* parent) : CDialog(IDD, parent) {}
CAniGifDlg::~CAniGifDlg() = default;
BOOL CAniGifDlg::Create(CWnd* parent) {
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}
BOOL CAniGifDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CAniGifDlg::OnDropFiles(CWnd*, const std::vector<std::string>&) {}
void CAniGifDlg::OnTabShow() {}
void CAniGifDlg::OnTabHide() {}
bool CAniGifDlg::CanClose() { return true; }
void CAniGifDlg::OnClose() {}
void CAniGifDlg::OnMenuCommand(CWnd*, const std::string&, const std::string&) {}
void CAniGifDlg::OnAction(CWnd*, const std::string&, const std::string&) {}
BOOL CAniGifDlg::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }
void CAniGifDlg::AddPhotos(const std::vector<std::string>&, bool) {}
void CAniGifDlg::AddPhotoDialog(bool) {}
void CAniGifDlg::PasteClipboard(bool) {}
void CAniGifDlg::DeleteSelected() {}
bool CAniGifDlg::ClearAll() { return false; }
void CAniGifDlg::CopySelected() {}
bool CAniGifDlg::SaveGif() { return false; }
bool CAniGifDlg::BuildGif(const std::string&) { return false; }
bool CAniGifDlg::ShowWebPreview() { return false; }
void CAniGifDlg::ShowDelayDialog(bool) {}
void CAniGifDlg::ApplyDelay(int, bool) {}
void CAniGifDlg::ShowAddMenu() {}
void CAniGifDlg::ShowMenu() {}
void CAniGifDlg::ShowEffectMenu() {}
void CAniGifDlg::ShowPatternMenu() {}
void CAniGifDlg::ChoosePattern(int) {}
void CAniGifDlg::SetCanvasType(int) {}
void CAniGifDlg::SetRatio(int) {}
void CAniGifDlg::SetStretchType(int) {}
void CAniGifDlg::SetAlignType(int) {}
void CAniGifDlg::Play() {}
void CAniGifDlg::Stop() {}
void CAniGifDlg::AdvanceAnimation() {}
int CAniGifDlg::NextInterval(int) const { return 1; }
void CAniGifDlg::SyncPreviewToSelection() {}
void CAniGifDlg::UpdateControls() {}
void CAniGifDlg::LayoutControls() {}
void CAniGifDlg::RedrawPreview() {}
std::string CAniGifDlg::GetDefaultFolder() const { return {}; }
CWnd* CAniGifDlg::GetControl(int) { return nullptr; }
std::string CAniGifDlg::PreviewHtml(const std::string&) { return {}; }
std::string CAniGifDlg::DelayText(int) { return {}; }
void CAniGifDlg::CreateControls() {}
BOOL CAniGifDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
BOOL CAniGifDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CDialog::OnNotify(wParam, lParam, result);
}
LRESULT CAniGifDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CDialog::OnMessage(message, wParam, lParam);
}
void CAniGifDlg::OnSize(UINT type, int cx, int cy) { CDialog::OnSize(type, cx, cy); }
void CAniGifDlg::OnPaint() { CDialog::OnPaint(); }
void CAniGifDlg::OnTimer(UINT_PTR id) { CDialog::OnTimer(id); }
void CAniGifDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) { CDialog::OnHScroll(code, pos, bar); }
void CAniGifDlg::OnLButtonDown(UINT flags, CPoint point) { CDialog::OnLButtonDown(flags, point); }
void CAniGifDlg::SetUpControls() {}
void CAniGifDlg::PaintPreview(CDC&) {}
void CAniGifDlg::StartTimer(int) {}
void CAniGifDlg::StopTimer() {}
void CAniGifDlg::ResumeTimer() {}
void CAniGifDlg::OnEditChange(int) {}
void CAniGifDlg::OnSizeComboChange(int, bool) {}
void CAniGifDlg::SetText(int, const std::string&) {}
void CAniGifDlg::StoreLayout() {}
bool CAniGifDlg::IsRatioFocused() const { return false; }
void CAniGifDlg::RepaintAll() {}
