// The tool tip with HTML-ish text (bold, italic, underline, font colour and face, line breaks)
// shown over Pango markup: the owner relays its mouse messages, and after the initial delay is
// asked through WM_NOTIFY for the text and the place of the tip.
#pragma once

#include "lumidrafts/platform/tool_tip_ctrl.h"
#include "lumidrafts/platform/wnd.h"

#include <string>

// The notification code the owner gets before a tip shows.
enum : UINT { UDM_TOOLTIP_DISPLAY = WM_USER + 100 };

struct PPTOOLTIP_INFO {
    HWND hWnd = nullptr;   // the tool
    std::string sTooltip;  // the HTML-ish text; the owner may set it
};

struct NM_PPTOOLTIP_DISPLAY {
    NMHDR hdr;
    POINT* pt = nullptr;  // where the tip will show, in screen coordinates; the owner may move it
    PPTOOLTIP_INFO* ti = nullptr;
};

class CPPToolTip : public CWnd {
public:
    // A hidden popup owned by parent, which gets the notifications.
    BOOL Create(CWnd* parent);
    // The tool: a window whose whole area shows the text (or what the owner sets); a tip serves
    // one tool, so a second call replaces the first.
    void AddTool(CWnd* tool, const std::string& text = std::string());
    void SetDelayTime(DWORD which, UINT milliseconds);
    // The owner passes each message of its tool through here first.
    void RelayEvent(MSG* msg);
    void HideTooltip();
    bool IsTipShown() const { return m_shown; }
    // The Pango markup of the shown tip.
    const std::string& GetShownMarkup() const { return m_markup; }

    // Pango markup of the HTML-ish text: b, i, u, s, br, p and font (color, face, size) are
    // kept, the entities amp, lt, gt, quot and nbsp are read, and every other tag is dropped.
    // Text that would not parse as markup is shown escaped, as plain text.
    static std::string HtmlToMarkup(const std::string& html);

protected:
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;

private:
    enum : UINT_PTR { kShowTimer = 1, kHideTimer = 2 };
    void Show();
    CWnd* m_notified = nullptr;
    HWND m_tool = nullptr;
    std::string m_text;
    CPoint m_point;
    UINT m_initial = 500;
    UINT m_autopop = 5000;
    bool m_shown = false;
    std::string m_markup;
};
