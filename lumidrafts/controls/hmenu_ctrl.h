// HmenuCtrl: the home page's row of picture slots, each with a hover picture, a title shown
// above the row while hovered and a tool tip; a slot's alternatives take turns, scrolling up.
// A click reports the name of the item shown at release.
#pragma once

#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/wnd.h"

#include <memory>
#include <string>
#include <vector>

struct HmenuItem {
    std::string name;  // empty for a decoration
    std::string title;
    BitmapEx picture;
    BitmapEx hoverPicture;
};

class Hmenu {
public:
    virtual ~Hmenu() = default;
    bool HitTest(int x, int y) const;
    std::string GetCurrentName() const { return items[static_cast<size_t>(current)]->name; }
    void Advance() { current = (current + 1) % static_cast<int>(items.size()); }
    // The first item's picture size centred on the slot's centre, with integer halves.
    RECT GetRect() const;
    void Draw(Gdiplus::Graphics& g, bool hovered, int rightLimit, int offset);

    int x = 0, y = 0;
    int width = 0;
    int height = 0;
    int current = 0;
    std::vector<std::unique_ptr<HmenuItem>> items;
};

class HmenuCtrl : public CWnd {
public:
    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT_PTR kAnimationTimer = 2;

    HmenuCtrl();
    ~HmenuCtrl() override;

    static bool RegisterWindowClass() { return true; }
    bool AddItem(const std::string& name, int width, int height, BitmapEx* picture, BitmapEx* hoverPicture,
                 const std::string& title, const std::string& toolTip);
    void AddImage(int width, int height, BitmapEx* picture);
    bool AddAlternative(const std::string& name, BitmapEx* picture, BitmapEx* hoverPicture, const std::string& title);
    void CenterItems();
    void SetAnimation(int start, int end, int hold);
    void StartAnimation();
    void StopAnimation();
    bool IsAnimating() const { return m_animation; }
    int HitTest(int x, int y) const;
    void RemoveAllTools() { m_tools.clear(); }

    int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
    const Hmenu& GetSlot(int index) const { return *m_slots[static_cast<size_t>(index)]; }
    const std::vector<ControlTool>& GetTools() const { return m_tools; }
    int GetTick() const { return m_tick; }
    // The vertical offset a slot is drawn with at the current tick.
    int GetScrollOffset(int slot) const;
    bool IsHovered() const { return m_hover; }
    bool IsHoverTimerRunning() const { return m_hoverTimer; }
    int GetCursorId() const { return m_cursorId; }
    // Left edge of a title tw wide over a slot centred at x, kept within 0 .. rightLimit.
    static int TitleLeft(int x, int tw, int rightLimit);

    CActionListener* m_actionListener = nullptr;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnTimer(UINT_PTR id) override;

private:
    Hmenu* AppendSlot(int width, int height);
    // Which slots the pointer is on, as the paint sees it; starts the hover timer.
    std::vector<bool> UpdateHover();
    void UpdateCursor();

    std::vector<std::unique_ptr<Hmenu>> m_slots;
    std::vector<ControlTool> m_tools;
    COLORREF m_background = 0xFFFFFF;
    int m_pressed = -1;
    int m_cursorId = 0;
    bool m_hover = false;
    bool m_hoverTimer = false;
    bool m_animation = false;
    int m_tick = 0, m_start = 40, m_end = 44, m_hold = 1;
};
