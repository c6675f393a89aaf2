// CTabbedDialog: what every tab page of the main window speaks.
#pragma once

#include "lumidrafts/controls/listeners.h"

#include <string>

class CWnd;

// Slot 0 is CDropListener::OnDropFiles: files dropped on the page's tab, or the file of the
// command line. Pages are members of the main window and never deleted through this interface.
class CTabbedDialog : public CDropListener {
public:
    virtual std::string GetTabName() = 0;  // the main window finds pages by it
    virtual CWnd* GetWindow() = 0;
    virtual void OnTabShow() = 0;  // about to be shown
    virtual void OnTabHide() = 0;  // being left for another page
    // False keeps the program running (the editor may first ask to save, switching to its tab).
    virtual bool CanClose() = 0;
    virtual void OnClose() = 0;  // the program is closing

protected:
    ~CTabbedDialog() = default;
};
