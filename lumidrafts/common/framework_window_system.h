// The window framework's implementation of the window-system seam of window_util.h (texts,
// message boxes, cursors, monitors, placement, the window under the cursor) and the program's
// cursors by resource id.
#pragma once

#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/wnd.h"

// The program's cursor resources stand as the desktop's named cursors: 2229 the small
// cross-hair, 2231 the pointing hand; any other id gives the arrow.
HCURSOR LoadResourceCursor(int resourceId);

class CFrameworkWindowSystem : public CWindowSystem {
public:
    std::string GetText(CWnd* window) override;
    void SetText(CWnd* window, const std::string& text) override;
    void Enable(CWnd* window, bool enable) override;
    CWnd* GetFocus() override;
    int ShowMessageBox(const std::string& text) override;
    void SetCursorFromResource(int resourceId) override;
    bool IsClipboardFormatOffered(unsigned format) override;
    bool GetWindowRect(CWnd* window, RECT& rect) override;
    bool GetPlacementCorner(CWnd* window, POINT& corner) override;
    void MoveWindow(CWnd* window, const RECT& rect) override;
    void SetTopmost(CWnd* window, bool topmost) override;
    bool IsZoomed(CWnd* window) override;
    void ShowWindow(CWnd* window, int show) override;
    void BringToFront(CWnd* window) override;
    bool WorkAreaNearPoint(const POINT& point, RECT& area) override;
    bool WorkAreaNearRect(const RECT& rect, RECT& area) override;
    bool WorkAreaOfWindow(CWnd* window, RECT& area) override;
    RECT GetScreenRect() override;
    // Only the program's own windows can be found; none without X11.
    CWnd* WindowUnderCursor() override;
    bool IsWindow(CWnd* window) override;
    CWnd* GetParent(CWnd* window) override;
};

// The process's one instance, made on first use.
CFrameworkWindowSystem& FrameworkWindowSystem();
