#include "lumidrafts/dialogs/filter_dialog.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

CFilterDialog::CFilterDialog(CPhotoEditCtrl* canvas, int x, int y, UINT templateId, CWnd* parent)
    : CDialog(templateId, parent), m_x(x), m_y(y), m_canvas(canvas) {
    if (m_canvas != nullptr) m_source = m_canvas->GetPhoto();
}

CFilterDialog::~CFilterDialog() {
    // The run reports progress through the canvas to the processing window: it must end before
    // that window goes and the canvas gets its own progress window back.
    WaitForWorker();
    HideProcessing();
}

void CFilterDialog::WaitForWorker() {
    if (!m_worker.IsRunning()) return;
    m_worker.Stop();
    AfxWaitServing([this] { return !m_worker.IsRunning(); }, -1);
}

void CFilterDialog::RestoreCanvas() {
    if (m_canvas == nullptr) return;
    BitmapEx shown(m_canvas->GetPhoto());
    m_canvas->ReplacePhoto(m_source);
    m_source.TakeFrom(shown);
}

void CFilterDialog::OnPreviewToggle() {
    if (m_canvas == nullptr) return;
    auto* box = dynamic_cast<CButton*>(GetDlgItem(m_previewCheckId));
    const bool ticked = box != nullptr && box->GetCheck() == BST_CHECKED;
    // Before any preview there is nothing else to show than the photo.
    m_canvas->ReplacePhoto(ticked && m_preview.IsValid() ? m_preview : m_source);
}

void CFilterDialog::ShowProcessing() {
    if (m_canvas == nullptr) return;
    // The processing window takes the focus when it comes.
    RememberFocus();
    if (m_processing.GetSafeHwnd() == nullptr) {
        if (!m_processing.Create(CProcessingDlg::IDD, this)) return;
        m_savedProgressWnd = m_canvas->GetProgressWindow();
        m_canvas->SetProgressWindow(&m_processing);
    }
    CRect canvasRect, processingRect;
    m_canvas->GetWindowRect(&canvasRect);
    m_processing.GetWindowRect(&processingRect);
    const int left = (canvasRect.left + canvasRect.right - processingRect.Width()) / 2;
    const int top = (canvasRect.top + canvasRect.bottom - processingRect.Height()) / 2;
    MoveWindowInsideMonitor(&m_processing, left, top);
    m_processing.ShowWindow(SW_SHOW);
}

void CFilterDialog::HideProcessing() {
    if (m_canvas != nullptr && m_processing.GetSafeHwnd() != nullptr) {
        m_processing.DestroyWindow();
        // Written back even when it was none: the canvas must not keep the destroyed window.
        m_canvas->SetProgressWindow(m_savedProgressWnd);
        m_savedProgressWnd = nullptr;
        // The window going hands the focus on: back to where it was.
        if (IsWindowEnabled()) TakeBackKeyboardFocus();
    }
    m_focusKept = false;
    m_focusBeforeDisabled = nullptr;
}

bool CFilterDialog::EnableDialogTree(bool enable) {
    // Disabling takes the keyboard focus from the box being typed in; it goes back there after.
    if (!enable) RememberFocus();
    EnableWindow(enable);
    for (CWnd* child : GetChildren()) child->EnableWindow(enable);
    if (enable) TakeBackKeyboardFocus();
    return true;
}

void CFilterDialog::RememberFocus() {
    if (m_focusKept) return;
    m_focusKept = true;
    m_focusBeforeDisabled = IsOwnControl(GetFocus()) ? GetFocus() : nullptr;
}

bool CFilterDialog::IsOwnControl(CWnd* window) const {
    if (window == nullptr || window == this) return false;
    for (CWnd* child : GetChildren())
        if (child == window) return window->GetSafeHwnd() != nullptr;
    return false;
}

void CFilterDialog::TakeBackKeyboardFocus() {
    CWnd* before = m_focusBeforeDisabled;
    if (IsOwnControl(before) && before->IsWindowEnabled() && before->IsWindowVisible()) {
        before->SetFocus();
        return;
    }
    // A disabled control loses the keyboard focus, and a dialog that comes up disabled gets none:
    // without it Escape, Enter and Tab would do nothing until a click.
    GtkWidget* top = GetTopLevelWidget();
    if (top == nullptr || !GTK_IS_WINDOW(top) || gtk_window_get_focus(GTK_WINDOW(top)) != nullptr) return;
    CWnd* focus = GetFocus();
    if (focus != nullptr && focus != this && focus->GetTopLevelParent() == this && focus->IsWindowEnabled() &&
        focus->IsWindowVisible())
        focus->SetFocus();
    else SetFocus();
}

void CFilterDialog::OnPreviewDone() {
    if (m_canvas != nullptr) m_canvas->ReplacePhoto(m_preview);
    EnableDialogTree(true);
}

void CFilterDialog::TickPreviewCheck() {
    if (auto* box = dynamic_cast<CButton*>(GetDlgItem(m_previewCheckId))) box->SetCheck(BST_CHECKED);
}

void CFilterDialog::MoveToStartPosition() { MoveWindowInsideMonitor(this, m_x, m_y); }

void CFilterDialog::PreviewOnUiThread(const std::function<void(BitmapEx&)>& effect) {
    CWaitCursor wait;
    m_preview = m_source;
    effect(m_preview);
    if (m_canvas != nullptr) m_canvas->ReplacePhoto(m_preview);
    TickPreviewCheck();
}

CFilterDialog::PreviewStart CFilterDialog::PreviewOnWorker(const std::function<bool(HWND, BitmapEx*)>& start,
                                                           const std::function<void(BitmapEx&)>& fallback) {
    // A run still going keeps its image; the request is lost.
    if (m_worker.IsRunning()) return PreviewStart::kRefused;
    ShowProcessing();
    EnableDialogTree(false);
    m_preview = m_source;
    if (start(GetSafeHwnd(), &m_preview)) return PreviewStart::kStarted;
    // No thread could be made: rather than stand disabled behind the processing window, the
    // dialog computes the preview itself.
    EnableDialogTree(true);
    HideProcessing();
    PreviewOnUiThread(fallback);
    return PreviewStart::kComputedHere;
}

bool CFilterDialog::IsWorkerRunning() const { return m_worker.IsRunning(); }

void CFilterDialog::ComputeOnWorker(BitmapExThreadFunc& work) {
    if (m_worker.IsRunning()) return;
    ShowProcessing();
    EnableDialogTree(false);
    if (m_worker.StartFunc(GetSafeHwnd(), &work)) return;
    work.Run();
    OnPreviewDone();
    TickPreviewCheck();
    HideProcessing();
    OnWorkerPreviewShown();
}

LRESULT CFilterDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != 0 && message == WM_BITMAPEXTHREAD_END) {
        m_worker.CloseThreadHandle();
        OnPreviewDone();
        TickPreviewCheck();
        HideProcessing();
        OnWorkerPreviewShown();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CFilterDialog::OnDestroy() {
    // A run cut short by the window's end still writes the preview: the caller reads it only
    // after the run has ended.
    WaitForWorker();
    HideProcessing();
    CDialog::OnDestroy();
    RestoreCanvas();
}
