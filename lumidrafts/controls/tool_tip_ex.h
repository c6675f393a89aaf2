// The tool tip of the custom controls: rectangular tools of an owner window, each with a text,
// shown by the desktop's tool tip when the pointer rests over the rectangle.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <string>
#include <vector>

class CToolTipExCtrl {
public:
    static constexpr int kMaxTipWidth = 400;

    CToolTipExCtrl() = default;
    virtual ~CToolTipExCtrl();
    CToolTipExCtrl(const CToolTipExCtrl&) = delete;
    CToolTipExCtrl& operator=(const CToolTipExCtrl&) = delete;

    // Replaces a tool of the same owner and id. rect is in the owner's client coordinates.
    void AddToolRect(CWnd* owner, const char* text, const RECT* rect, UINT_PTR id);
    void RemoveTool(CWnd* owner, UINT_PTR id);
    // Made on first use; the tools live while it does.
    bool Create(CWnd* owner);
    bool Exists() const { return m_owner != nullptr; }

    struct Tool {
        HWND owner;
        UINT_PTR id;
        CRect rect;
        std::string text;
    };
    const std::vector<Tool>& GetTools() const { return m_tools; }
    // The text of the tool of the owner under the point; null when none.
    const std::string* TextAt(const CWnd* owner, CPoint point) const;
    int GetMaxTipWidth() const { return m_maxWidth; }

private:
    void Watch(CWnd* owner);
    CWnd* m_owner = nullptr;
    std::vector<Tool> m_tools;
    std::vector<std::pair<HWND, unsigned long>> m_watched;  // owner and its signal handler
    int m_maxWidth = 0;
};
