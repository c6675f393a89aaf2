// The base of the dialogs the desktop provides (files, folders, colours, printing): each runs a
// GTK chooser modally over its owner, or is answered by the dialog test hook without showing.
#pragma once

#include "lumidrafts/platform/dialog.h"

typedef struct _GtkWindow GtkWindow;

class CCommonDialog : public CDialog {
public:
    explicit CCommonDialog(CWnd* parent = nullptr) : CDialog(0, parent) {}

    // IDOK when the user (or the test hook) chose, IDCANCEL otherwise. The hook sets the answer
    // through the dialog's own setters and returns IDOK; any other code is given back as it is.
    INT_PTR DoModal() override;

protected:
    // Shows the chooser over the owner's window (null for none) and gives IDOK or IDCANCEL.
    virtual INT_PTR RunChooser(GtkWindow* owner) = 0;
    // Checks the answer after an OK; false turns it into a cancel.
    virtual bool AcceptAnswer() { return true; }
};
