/*
 * Shows the progress of work that occupies the UI thread itself. The owner calls SetRange at the
 * start, then SetPos and PumpMessages between its steps; a click on cancel is handled inside the
 * pumping, which then returns true. Without regular pumping the window would neither repaint nor
 * notice the click.
 */
#include "lumidrafts/app/progress_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/ui_thread.h"

CProgressDlg::CProgressDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(203, 82); }

void CProgressDlg::CreateControls() {
    CSize size = DialogUnitsToPixels(CSize(203, 82));
    const int w = size.cx, h = size.cy;
    constexpr DWORD kShown = WS_VISIBLE;
    m_message.Create("", kShown | SS_CENTER, CRect(10, 10, w - 10, 40), this, kMessageId);
    m_progress.Create(WS_VISIBLE, CRect(10, 46, w - 10, 66), this, kProgressId);
    m_secondText.Create("", kShown | SS_LEFT, CRect(10, 72, w - 10, 92), this, kSecondTextId);
    // Centred, 90 wide and 26 high, with 10 left below it.
    m_cancel.Create("", kShown | WS_TABSTOP | BS_PUSHBUTTON, CRect(w / 2 - 45, h - 36, w / 2 + 45, h - 10), this,
                    IDCANCEL);
}

BOOL CProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(&m_message, "");
    SetWindowTextString(&m_secondText, "");
    CLangs* langs = CLangs::GetInstance(true);
    SetWindowTextString(&m_cancel, langs ? langs->GetText("cancel") : std::string());
    // The only control that takes keys: with the focus there Escape reaches the dialog.
    m_cancel.SetFocus();
    return TRUE;
}

void CProgressDlg::SetRange(int maximum) {
    m_cancelled = false;
    m_progress.SetRange(0, static_cast<short>(maximum));
}

void CProgressDlg::SetPos(int position) { m_progress.SetPos(position); }

void CProgressDlg::SetMessage(const std::string& text) { SetWindowTextString(&m_message, text); }

bool CProgressDlg::PumpMessages() {
    AfxPumpPending();
    return m_cancelled;
}

void CProgressDlg::OnCancel() {
    // The base class is not called, so the dialog does not end here. The flag is set before the
    // listener is told, so it already reads as cancelled there.
    m_cancel.EnableWindow(FALSE);
    m_cancelled = true;
    if (m_listener) m_listener->OnAction(this, "abort", "");
}
