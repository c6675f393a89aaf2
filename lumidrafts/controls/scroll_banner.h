// The home page's one-line news banner: one text at a time, centred and held, then scrolled up
// while the next rises from below; a click opens the text's web page and reports its action.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/wnd.h"

#include <string>
#include <vector>

class CScrollBannerCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.ScrollBannerCtrl";
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTickMs = 50;

    CScrollBannerCtrl() = default;
    ~CScrollBannerCtrl() override;

    void AddItem(const std::string& text, const std::string& address, const std::string& action);
    void Clear();
    void SetTiming(int hold, int end, int gap);
    void Start(bool restart);
    void Stop();
    void SetCursorId(int id);

    bool IsRunning() const { return m_running; }
    int GetIndex() const { return m_index; }
    int GetTick() const { return m_tick; }
    int GetHold() const { return m_hold; }
    int GetEnd() const { return m_end; }
    int GetGap() const { return m_gap; }
    int GetCursorId() const { return m_cursorId; }
    CRect GetTextRect() const { return m_textRect; }
    // Draws the banner on the device context as a paint does.
    void DrawBanner(CDC* dc);

    CActionListener* m_listener = nullptr;
    COLORREF m_textColor = 0x282828;

protected:
    void OnTimer(UINT_PTR id) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnDestroy() override;

private:
    bool HitsCurrentItem(CPoint point) const;
    void UpdateCursor(CPoint point);

    std::vector<std::string> m_texts, m_addresses, m_actions;
    bool m_running = false;
    int m_index = 0;
    int m_tick = 0;
    int m_bannerWidth = 0, m_bannerHeight = 0;
    int m_hold = 40, m_end = 44, m_gap = 1;
    CRect m_textRect;
    int m_cursorId = 0;
};
