// The tool tip control: a small popup owned by a window, showing the text of the tool under the
// resting pointer. Tools are rectangles of a window or whole windows; the tip sees their mouse
// messages itself (TTF_SUBCLASS) or is given them (RelayEvent).
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <string>
#include <utility>
#include <vector>

enum : DWORD { TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };
enum : UINT { TTF_IDISHWND = 0x1, TTF_SUBCLASS = 0x10 };
enum : UINT {
    TTM_ACTIVATE = WM_USER + 1,
    TTM_SETDELAYTIME = WM_USER + 3,
    TTM_RELAYEVENT = WM_USER + 7,
    TTM_GETTOOLCOUNT = WM_USER + 13,
    TTM_GETDELAYTIME = WM_USER + 21,
    TTM_SETMAXTIPWIDTH = WM_USER + 24,
    TTM_GETMAXTIPWIDTH = WM_USER + 25,
    TTM_POP = WM_USER + 28,
};

class CToolTipCtrl : public CWnd {
public:
    struct Tool {
        HWND owner;
        UINT_PTR id;
        CRect rect;  // in the owner's client coordinates; unused for a whole window
        std::string text;
        UINT flags;
    };

    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    // A hidden popup owned by owner; active from the start.
    BOOL Create(CWnd* owner, DWORD style = 0);
    // An inactive tip shows nothing and hides what it shows.
    void Activate(BOOL activate);
    bool IsActive() const { return m_active; }
    // Texts wider than this wrap; 0 or less, they never do. Gives the width before.
    int SetMaxTipWidth(int width);
    int GetMaxTipWidth() const { return m_maxWidth; }
    // TTDT_AUTOMATIC sets all three from the initial delay.
    void SetDelayTime(DWORD which, int milliseconds);
    int GetDelayTime(DWORD which) const;

    // With no rectangle and id 0 the tool is the whole window (its id its handle); otherwise the
    // rectangle of window's client area under id. A tool of the same window and id is replaced.
    BOOL AddTool(CWnd* window, const char* text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* window, UINT_PTR id = 0);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    void UpdateTipText(const char* text, CWnd* window, UINT_PTR id = 0);
    void SetToolRect(CWnd* window, UINT_PTR id, const RECT* rect);
    const std::vector<Tool>& GetTools() const { return m_tools; }
    // The text of owner's tool under the point (client coordinates); null when none.
    const std::string* TextAt(const CWnd* owner, CPoint point) const;

    // A mouse message of a tool's window, point in its client coordinates.
    void RelayEvent(MSG* msg);
    // Hides the tip now.
    void Pop();
    bool IsTipShown() const { return m_shown; }
    const std::string& GetShownText() const { return m_shownText; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    void OnDestroy() override;

private:
    enum : UINT_PTR { kShowTimer = 1, kHideTimer = 2 };
    const Tool* ToolAt(HWND owner, CPoint point) const;
    Tool* Find(HWND owner, UINT_PTR id);
    UINT_PTR ResolveId(HWND owner, UINT_PTR id);
    void Watch(CWnd* window);
    void Unwatch();
    void Show();
    bool m_active = true;
    int m_maxWidth = -1;
    int m_initial = 500;
    int m_autopop = 5000;
    int m_reshow = 100;
    std::vector<Tool> m_tools;
    std::vector<std::pair<HWND, std::vector<unsigned long>>> m_watched;  // windows and their handlers
    // The tool the pointer rests over, and where, in its owner's client coordinates.
    HWND m_hotOwner = nullptr;
    UINT_PTR m_hotId = 0;
    CPoint m_point;
    bool m_suppressed = false;  // a click hid the tip: nothing until the pointer leaves the tool
    bool m_shown = false;
    std::string m_shownText;
};
