/*
 * Runs a desktop chooser as a modal dialog: a test hook answers first if set, otherwise RunChooser
 * shows it while the owner is disabled, and AcceptAnswer may turn an OK into a cancel.
 */
#include "lumidrafts/platform/common_dialog.h"

#include <gtk/gtk.h>

INT_PTR CCommonDialog::DoModal() {
    if (const auto& hook = afx::detail::DialogTestHook()) {
        int press = hook(*this);
        if (press != IDOK) return press;
        return AcceptAnswer() ? IDOK : IDCANCEL;
    }
    if (!AfxHasDisplay()) return IDCANCEL;
    CWnd* owner = m_pParentWnd != nullptr ? m_pParentWnd->GetTopLevelParent() : nullptr;
    GtkWidget* ownerWidget = owner != nullptr ? owner->GetTopLevelWidget() : nullptr;
    // The owner takes no input while the chooser runs, as with the framework's own dialogs.
    bool ownerWasEnabled = owner != nullptr && owner->IsWindowEnabled();
    // An owner that was already disabled is left so, since only a change made here is undone.
    if (ownerWasEnabled) owner->EnableWindow(FALSE);
    INT_PTR result = RunChooser(ownerWidget != nullptr ? GTK_WINDOW(ownerWidget) : nullptr);
    if (ownerWasEnabled) owner->EnableWindow(TRUE);
    if (result == IDOK && !AcceptAnswer()) result = IDCANCEL;
    return result;
}
