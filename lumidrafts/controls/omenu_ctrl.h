// OmenuCtrl: the home page's launcher, picture buttons with hover pictures and titles laid out
// on an ellipse or in a grid over a background picture; a click reports the button's name, or
// "bgclick" for the marked area of the background.
#pragma once

#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/wnd.h"

#include <memory>
#include <string>
#include <vector>

struct OmenuItem {
    std::string name;
    int x = 0, y = 0;
    std::string title;
    std::string toolTip;
    BitmapEx picture;
    BitmapEx hoverPicture;

    RECT GetRect() const;
    int OuterRadius() const;
};

class OmenuCtrl : public CWnd {
public:
    struct Area {
        int left = 0, top = 0, width = 0, height = 0;
    };

    OmenuCtrl();
    ~OmenuCtrl() override;

    static bool RegisterWindowClass() { return true; }
    bool AddItem(const std::string& name, int x, int y, BitmapEx* picture, BitmapEx* hoverPicture,
                 const std::string& title, const std::string& toolTip);
    void SetBackground(const BitmapEx* picture, const Area& area);
    void SetBackgroundOpacity(int percent);
    int GetBackgroundOpacity() const { return m_opacity; }
    void SetConnectLines(bool connect);
    void LayoutCircle(double angleOffset);
    // Cells of no width or height lay nothing out; a cell wider than the control makes one column.
    void LayoutGrid(int cellWidth, int cellHeight);
    // A button's index, the button count for the background's click area, else -1.
    int HitTest(int x, int y) const;
    bool IsOnBackgroundArea(POINT point) const;
    void RemoveAllTools() { m_tools.clear(); }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const OmenuItem& GetItem(int index) const { return *m_items[static_cast<size_t>(index)]; }
    const std::vector<ControlTool>& GetTools() const { return m_tools; }
    int GetCursorId() const { return m_cursorId; }

    CActionListener* m_actionListener = nullptr;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    void AddTool(const OmenuItem& item);
    void UpdateCursor();
    void Refresh();
    CSize WindowSize() const;

    std::vector<std::unique_ptr<OmenuItem>> m_items;
    std::vector<ControlTool> m_tools;
    int m_nextToolId = 0;
    bool m_connectLines = true;
    COLORREF m_background = 0xFFFFFF;
    BitmapEx m_backgroundPicture;
    Area m_area;
    int m_opacity = 100;  // the owner sets it before the first paint
    int m_pressed = -1;
    int m_cursorId = 0;
};
