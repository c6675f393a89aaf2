// CThumbListCtrl: the window that shows a CThumbList as a grid of cells, each a thumbnail with
// its file name below, scrolling along one axis. The model's loader reaches it only through
// posted messages.
#pragma once

#include "lumidrafts/browser/thumb_grid.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/html_tooltip.h"
#include "lumidrafts/platform/wnd.h"

#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {
class Graphics;
}

// An owner-defined entry of the context menu.
struct ThumbMenuEntry {
    std::string caption;
    std::string eventName;
};

// The language keys of the list's context menu and file commands with their built-in texts,
// stored in the message pool for every key the language table left empty.
void StoreThumbListDefaultTexts();

class CThumbListCtrl : public CWnd, public CThumbListView {
public:
    static constexpr const char* kClassName = "tavix.ThumbListCtrl";

    CThumbListCtrl();
    ~CThumbListCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // CThumbListView.
    void SetModel(CThumbList* model) override;
    void ClearSelection() override;
    void ScrollToOrigin() override;
    void UpdateScrollBars() override;
    void Invalidate() override;
    void RedrawItems(int first, int count) override;
    void SelectItem(int index) override;
    HWND GetViewHandle() const override { return GetSafeHwnd(); }

    CThumbList* GetModel() const { return m_model; }
    void SetThumbSize(int width, int height);
    void SetHorizontal();
    void Layout();
    void EnsureVisible(int i, bool onlyIfHidden);
    bool IsItemVisible(int i) const;
    bool HasItems() const { return m_model != nullptr && m_model->GetCount() > 0; }
    int GetItemAtCursor() const;
    int HitTest(int contentX, int contentY) const;
    int HitTestCaption(int contentX, int contentY) const;
    const std::vector<int>& GetSelection() const { return m_selection; }
    const ThumbGrid& GetGrid() const { return m_grid; }
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    bool HasScrollBar(int bar) const;
    CPPToolTip& GetToolTip() { return m_toolTip; }
    // Every message passes the tool tip first.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Options, set by the owner after construction.
    int thumbWidth = 90, thumbHeight = 90;
    bool singleSelect = false;
    bool showCaptions = true;
    bool horizontal = false;
    bool showBorder = true;
    bool showToolTips = true;
    bool menuEdit = false;
    bool menuFull = false;
    bool allowDrag = false;
    bool contextMenuOn = true;
    bool hoverEvents = false;
    std::vector<ThumbMenuEntry> extraMenuEntries;
    CActionListener* listener = nullptr;
    CDropListener* dropListener = nullptr;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    UINT OnGetDlgCode() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Scroll(bool vertical, int code, int lines, int track);
    void DrawItem(Gdiplus::Graphics& g, CDC& dc, int i, int x, int y);
    bool IsSelected(int i) const;
    void Send(const char* event, const std::string& argument);

    CThumbList* m_model = nullptr;
    ThumbGrid m_grid;
    std::vector<int> m_selection;
    int m_scrollX = 0, m_scrollY = 0;
    CFont m_captionFont;
    CPPToolTip m_toolTip;
    CPoint m_pointer{-1, -1};  // the last pointer position the tip was given, client coordinates
    bool m_fullRepaint = true;
};
