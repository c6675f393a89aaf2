// The dialog's own key handling, before its controls see the keys.
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"

// Turns Escape or Enter, pressed in the dialog or a window inside it, into the BN_CLICKED command
// that OnCommand takes as a button press. TRUE means the key is used up; FALSE leaves it to the
// focused control. Escape is settled first, so a control that wants all keys cannot hold it back.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr || msg->message != WM_KEYDOWN || m_hWnd == nullptr || (m_style & WS_CHILD)) return FALSE;
    if (msg->wParam != VK_ESCAPE && msg->wParam != VK_RETURN) return FALSE;
    CWnd* target = FromHandle(msg->hwnd);
    bool inside = false;
    for (CWnd* w = target; w != nullptr && !inside; w = w->GetParent()) inside = w == this;
    if (!inside) return FALSE;
    if (msg->wParam == VK_ESCAPE) {
        CWnd* cancel = GetDlgItem(IDCANCEL);
        // A disabled Cancel button swallows the key without a command, while a dialog with no such
        // button still gets the command, with a null handle.
        if (cancel == nullptr || cancel->IsWindowEnabled())
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(cancel != nullptr ? cancel->GetSafeHwnd() : nullptr));
        return TRUE;
    }
    if (target != this && (target->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS)) return FALSE;
    // A focused push button is pressed by its own activation.
    if (auto* button = dynamic_cast<CButton*>(target);
        button != nullptr && (button->GetStyle() & BS_TYPEMASK) <= BS_DEFPUSHBUTTON)
        return FALSE;
    int id = IDOK;
    // The first direct child with the default style wins.
    for (CWnd* child : GetChildren()) {
        auto* button = dynamic_cast<CButton*>(child);
        if (button != nullptr && (button->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            id = button->GetDlgCtrlID();
            break;
        }
    }
    CWnd* pressed = GetDlgItem(id);
    if (pressed == nullptr || pressed->IsWindowEnabled())
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pressed != nullptr ? pressed->GetSafeHwnd() : nullptr));
    return TRUE;
}
