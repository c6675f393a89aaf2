#include "lumidrafts/common/window_util.h"

#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"

#include <algorithm>
#include <cstdlib>

namespace {

CWindowSystem* g_system = nullptr;

// The system when a window is given and a system is installed.
CWindowSystem* For(CWnd* window) { return window ? g_system : nullptr; }

}  // namespace

void SetWindowSystem(CWindowSystem* system) { g_system = system; }
CWindowSystem* GetWindowSystem() { return g_system; }

std::string GetWindowString(CWnd* window) {
    CWindowSystem* s = For(window);
    return s ? s->GetText(window) : std::string();
}

int GetWindowInt(CWnd* window) { return ParseLeadingInt(RemoveChars(GetWindowString(window), ",")); }

double GetWindowDouble(CWnd* window) { return TypedStringToDouble(GetWindowString(window).c_str()); }

bool SetWindowTextString(CWnd* window, const std::string& text) {
    CWindowSystem* s = For(window);
    if (!s) return false;
    s->SetText(window, text);
    return true;
}

bool SetWindowInt(CWnd* window, int value) { return SetWindowTextString(window, IntToString(value)); }

bool HasFocus(CWnd* window) {
    CWindowSystem* s = For(window);
    return s && s->GetFocus() == window;
}

void EnableWindows(CWnd* const* windows, bool enable) {
    if (!windows || !g_system) return;
    for (; *windows; ++windows) g_system->Enable(*windows, enable);
}

void DisableWindows(CWnd* const* windows) { EnableWindows(windows, false); }

int ShowMessage(const std::string& text) { return g_system ? g_system->ShowMessageBox(text) : 0; }

void SetCursorFromResource(int resourceId) {
    if (g_system) g_system->SetCursorFromResource(resourceId);
}

bool IsClipboardFormatOffered(unsigned format) { return g_system && g_system->IsClipboardFormatOffered(format); }

int GetWindowWidth(CWnd* window) {
    RECT r;
    CWindowSystem* s = For(window);
    return s && s->GetWindowRect(window, r) ? r.right - r.left : 0;
}

int GetWindowHeight(CWnd* window) {
    RECT r;
    CWindowSystem* s = For(window);
    return s && s->GetWindowRect(window, r) ? r.bottom - r.top : 0;
}

void SetWindowTopmost(CWnd* window, bool topmost) {
    if (CWindowSystem* s = For(window)) s->SetTopmost(window, topmost);
}

void ForceForegroundWindow(CWnd* window) {
    if (CWindowSystem* s = For(window)) {
        s->BringToFront(window);
        s->ShowWindow(window, SW_SHOW);
    }
}

bool MoveWindowInsideMonitor(CWnd* window, int x, int y) {
    CWindowSystem* s = For(window);
    RECT work, current;
    if (!s || !s->WorkAreaNearPoint(POINT{x, y}, work) || !s->GetWindowRect(window, current)) return false;
    int w = current.right - current.left, h = current.bottom - current.top;
    POINT at = KeepInsideWorkArea(work, x, y, w, h);
    s->MoveWindow(window, RECT{at.x, at.y, at.x + w, at.y + h});
    return true;
}

SIZE GetMaximizedFrameOffset(CWnd* window) {
    CWindowSystem* s = For(window);
    if (!s || !s->IsZoomed(window)) return SIZE{0, 0};
    RECT work, r;
    if (!s->WorkAreaOfWindow(window, work) || !s->GetWindowRect(window, r)) return SIZE{4, 4};
    return SIZE{work.left - r.left, work.top - r.top};
}

RECT GetVisibleWindowRect(CWnd* window) {
    if (!window) return g_system ? g_system->GetScreenRect() : RECT{};
    RECT r{};
    CWindowSystem* s = For(window);
    if (!s || !s->GetWindowRect(window, r)) return RECT{};
    if (s->IsZoomed(window)) {
        SIZE d = GetMaximizedFrameOffset(window);
        r = RECT{r.left + d.cx, r.top + d.cy, r.right - d.cx, r.bottom - d.cy};
    }
    return r;
}

bool GetWindowPlacementInfo(CWnd* window, POINT& pos, SIZE& size, bool& maximized) {
    CWindowSystem* s = For(window);
    RECT r{};
    if (s) s->GetWindowRect(window, r);
    maximized = s && s->IsZoomed(window);
    pos = POINT{r.left, r.top};
    // Stored as the corner RestoreWindowPlacement places, or every start would move the window
    // by the manager's frame.
    if (s && !maximized) s->GetPlacementCorner(window, pos);
    size = SIZE{r.right - r.left, r.bottom - r.top};
    if (maximized) {
        RECT work;
        if (s->WorkAreaOfWindow(window, work)) pos = POINT{work.left, work.top};
        else pos = POINT{pos.x + 4, pos.y + 4};
    }
    return true;
}

bool RestoreWindowPlacement(CWnd* window, int x, int y, int width, int height, bool maximized) {
    CWindowSystem* s = For(window);
    if (!s) return false;
    RECT area;
    if (maximized) {
        RECT current;
        if (!s->WorkAreaNearRect(RECT{x, y, x + width, y + height}, area) || !s->GetWindowRect(window, current))
            return false;
        width = current.right - current.left;
        height = current.bottom - current.top;
    } else {
        RECT a, b;
        if (!s->WorkAreaNearPoint(POINT{x, y}, a) || !s->WorkAreaNearPoint(POINT{x + width, y + height}, b))
            return false;
        area = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    }
    POINT at = FitIntoArea(area, x, y, width, height);
    s->MoveWindow(window, RECT{at.x, at.y, at.x + width, at.y + height});
    if (maximized) s->ShowWindow(window, SW_SHOWMAXIMIZED);
    return true;
}

bool MaximizeToWorkArea(CWnd* window) {
    CWindowSystem* s = For(window);
    if (!s) return true;
    RECT work;
    if (!s->WorkAreaOfWindow(window, work)) work = s->GetScreenRect();
    s->MoveWindow(window, work);
    s->ShowWindow(window, SW_SHOW);
    return true;
}

bool CSearchWindowUtil::BeginSearch(CWnd* own) {
    if (!m_searching) {
        m_searching = true;
        m_found = nullptr;
        UpdateFromCursor(own);
    }
    return true;
}

void CSearchWindowUtil::EndSearch(CWnd* own) {
    UpdateFromCursor(own);
    m_searching = false;
}

bool CSearchWindowUtil::UpdateFromCursor(CWnd* own) {
    if (!g_system) return false;
    CWnd* under = g_system->WindowUnderCursor();
    if (!under || !g_system->IsWindow(under) || under == m_found || under == own) return false;
    if (own && g_system->GetParent(under) == own) return false;
    m_found = under;
    return true;
}
