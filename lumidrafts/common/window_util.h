// Window text helpers over the window system interface the framework installs.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <string>

class CWnd;

// What the window functions need of the window framework, which installs its implementation
// with SetWindowSystem. Until then every function gives its result for a null window.
class CWindowSystem {
public:
    virtual ~CWindowSystem() = default;
    virtual std::string GetText(CWnd* window) = 0;
    virtual void SetText(CWnd* window, const std::string& text) = 0;
    virtual void Enable(CWnd* window, bool enable) = 0;
    virtual CWnd* GetFocus() = 0;
    virtual int ShowMessageBox(const std::string& text) = 0;
    virtual void SetCursorFromResource(int resourceId) = 0;
    virtual bool IsClipboardFormatOffered(unsigned format) = 0;
    virtual bool GetWindowRect(CWnd* window, RECT& rect) = 0;
    virtual void MoveWindow(CWnd* window, const RECT& rect) = 0;  // repaints
    // The corner MoveWindow places: where a window manager frames a top-level window, the
    // frame's corner, which lies above and left of the window rectangle's.
    virtual bool GetPlacementCorner(CWnd* window, POINT& corner) {
        RECT r;
        if (!GetWindowRect(window, r)) return false;
        corner = POINT{r.left, r.top};
        return true;
    }
    virtual void SetTopmost(CWnd* window, bool topmost) = 0;
    virtual bool IsZoomed(CWnd* window) = 0;
    virtual void ShowWindow(CWnd* window, int show) = 0;
    virtual void BringToFront(CWnd* window) = 0;  // raises and activates, across programs
    // Work area of the monitor nearest a point, a rectangle or a window; false when unknown.
    virtual bool WorkAreaNearPoint(const POINT& point, RECT& area) = 0;
    virtual bool WorkAreaNearRect(const RECT& rect, RECT& area) = 0;
    virtual bool WorkAreaOfWindow(CWnd* window, RECT& area) = 0;
    virtual RECT GetScreenRect() = 0;  // all monitors together
    virtual CWnd* WindowUnderCursor() = 0;
    virtual bool IsWindow(CWnd* window) = 0;
    virtual CWnd* GetParent(CWnd* window) = 0;
};

void SetWindowSystem(CWindowSystem* system);
CWindowSystem* GetWindowSystem();

std::string GetWindowString(CWnd* window);
// The text without "," read as a leading decimal number; 0 for a null window.
int GetWindowInt(CWnd* window);
// The text read as a typed number (TypedStringToDouble); 0 for a null window.
double GetWindowDouble(CWnd* window);
bool SetWindowTextString(CWnd* window, const std::string& text);
bool SetWindowInt(CWnd* window, int value);
bool HasFocus(CWnd* window);
// windows: an array ended by a null entry.
void EnableWindows(CWnd* const* windows, bool enable);
void DisableWindows(CWnd* const* windows);
int ShowMessage(const std::string& text);  // 0 without a window framework
void SetCursorFromResource(int resourceId);
bool IsClipboardFormatOffered(unsigned format);

int GetWindowWidth(CWnd* window);
int GetWindowHeight(CWnd* window);
void SetWindowTopmost(CWnd* window, bool topmost);
void ForceForegroundWindow(CWnd* window);
// Moves the window to (x, y), kept inside the nearest monitor's work area on the right and bottom.
bool MoveWindowInsideMonitor(CWnd* window, int x, int y);
SIZE GetMaximizedFrameOffset(CWnd* window);
RECT GetVisibleWindowRect(CWnd* window);
bool GetWindowPlacementInfo(CWnd* window, POINT& pos, SIZE& size, bool& maximized);
bool RestoreWindowPlacement(CWnd* window, int x, int y, int width, int height, bool maximized);
bool MaximizeToWorkArea(CWnd* window);

// Finds the window under the mouse while the user drags a pointer over the screen.
class CSearchWindowUtil {
public:
    CSearchWindowUtil() = default;
    virtual ~CSearchWindowUtil() = default;
    bool BeginSearch(CWnd* own);
    void Track(CWnd* own) { UpdateFromCursor(own); }
    void EndSearch(CWnd* own);
    // True exactly when the found window changed; the own window and its direct children are
    // never found.
    bool UpdateFromCursor(CWnd* own);
    bool IsSearching() const { return m_searching; }
    CWnd* GetFoundWindow() const { return m_found; }

private:
    bool m_searching = false;
    CWnd* m_found = nullptr;
};
