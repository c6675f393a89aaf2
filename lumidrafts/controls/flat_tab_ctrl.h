// FlatTabCtrl: a row of flat tabs, each with a name, a title and an optional icon. Selection,
// dropped files and context-menu requests are reported to the action listener.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/wnd.h"

#include <memory>
#include <string>
#include <vector>

struct FlatTabItem {
    std::string name;
    int left = 0, top = 0, width = 0, height = 0;
    std::string title;
    std::string extraText;
    bool hasIcon = false;
    BitmapEx icon;
    BitmapEx secondImage;  // kept, never drawn
};

class FlatTabCtrl : public CWnd {
public:
    static constexpr int kTabHeight = 20;

    FlatTabCtrl();
    ~FlatTabCtrl() override;

    static bool RegisterWindowClass() { return true; }
    bool AddTab(const std::string& name, const BitmapEx* icon, const BitmapEx* secondImage, const std::string& title,
                const std::string& extraText);
    // Both give what was selected before and send no event.
    std::string SelectTabByName(const std::string& name);
    int SetSelectedIndex(int index);
    std::string GetSelectedName() const;
    int GetSelectedIndex() const { return m_selected; }
    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    const FlatTabItem& GetTab(int index) const { return *m_tabs[static_cast<size_t>(index)]; }
    void EnableContextMenu() { m_contextMenu = true; }
    void EnableFileDrop() { DragAcceptFiles(TRUE); }
    // Strictly inside a tab's rectangle; its border lines belong to no tab.
    int HitTest(int x, int y) const;
    void UpdateCursor();

    CActionListener* m_actionListener = nullptr;

    // The width of a title in the strip's font.
    static int MeasureTitle(const std::string& title, int* height = nullptr);

protected:
    int OnCreate(void* createStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnEnable(BOOL enable) override;
    void OnDropFiles(HDROP drop) override;
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;

private:
    void DrawTab(Gdiplus::Graphics& g, const FlatTabItem& tab, bool active, bool enabled);
    void Notify(const std::string& event, const std::string& argument);

    int m_selected = -1;
    int m_pressed = -1;
    int m_hot = -1;
    std::vector<std::unique_ptr<FlatTabItem>> m_tabs;
    bool m_contextMenu = false;
};
