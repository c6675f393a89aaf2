// The base of the drawn common controls (list view, tree): notifications to the parent as
// WM_NOTIFY, offered to the control's own reflected handler first.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <string>

class CNotifyCtrl : public CWnd {
protected:
    // Fills the header and sends the notification; the control's OnChildNotify sees it first
    // and, when it takes it, the parent never does. Gives the handler's result (0 unhandled).
    LRESULT Notify(UINT code, NMHDR* header);
    // The reflected notification of the control itself; true when taken, with its result.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // True while the window of the handle is still this object (a handler may destroy it).
    bool IsStill(HWND handle) const { return handle != nullptr && CWnd::FromHandle(handle) == this; }
    // The height of a line of text in the window's font, measured once, and a text's width.
    static int LineHeight();
    static int TextWidth(const std::string& text);
    // A new size lays the content out again (scroll bars included), through Relayout.
    void OnSize(UINT type, int cx, int cy) override;
    virtual void Relayout() {}
    // A control takes arrow keys for itself in a dialog.
    UINT OnGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

private:
    int m_relayoutDepth = 0;
};
