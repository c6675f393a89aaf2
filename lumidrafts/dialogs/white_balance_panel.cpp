/*
 * Runs a small child panel with a hint and a cancel button, and passes a click on that button to
 * m_listener; OnSize lays both controls out again whenever the panel changes size.
 */
#include "lumidrafts/dialogs/white_balance_panel.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/listeners.h"

#include <algorithm>

CWhiteBalanceDlg::CWhiteBalanceDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(295, 57); }

BOOL CWhiteBalanceDlg::Create(CWnd* parent) {
    // Set before the window is created, since these styles make it a visible child of the parent
    // instead of a window of its own.
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

void CWhiteBalanceDlg::CreateControls() {
    // These rectangles are provisional; OnSize replaces them.
    m_cancel.Create("", WS_VISIBLE | WS_TABSTOP,
                    CRect(kMargin, kMargin, kMargin + kButtonWidth, kMargin + kButtonHeight), this, kCancelId);
    m_hint.Create("", DWORD(WS_VISIBLE) | SS_LEFT, CRect(kHintLeft, kMargin, kHintLeft + 200, kMargin + 60), this,
                  kHintId);
}

BOOL CWhiteBalanceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_hint, LangText("filter.whitebalancecomment"));
    return TRUE;
}

BOOL CWhiteBalanceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kCancelId && HIWORD(wParam) == BN_CLICKED) {
        // With no listener set the click has no effect, but it still counts as handled.
        if (m_listener != nullptr) m_listener->OnAction(this, "filterCancel", "whitebalance");
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CWhiteBalanceDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive before the controls exist, and there is nothing to move then.
    if (m_cancel.GetSafeHwnd() == nullptr) return;
    m_cancel.MoveWindow(kMargin, kMargin, kButtonWidth, kButtonHeight);
    // The hint fills the rest beside the button, inside the panel's margin on the right too; a
    // narrow panel leaves it a width and height of 1.
    m_hint.MoveWindow(kHintLeft, kMargin, std::max(cx - kHintLeft - kMargin, 1), std::max(cy - 2 * kMargin, 1));
}
