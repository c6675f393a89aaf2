// CThumbListCtrl: the window that shows a CThumbList as a grid of cells, each a thumbnail with
// its file name below, scrolling along one axis; its selection, keys, mouse, context menu and
// drag and drop. The model's loader reaches it only through posted messages.
#pragma once

#include "lumidrafts/browser/thumb_grid.h"
#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/controls/drop_targets.h"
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

class CThumbListCtrl : public CWnd, public CThumbListView, public CTavixDropTargetHandler {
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

    // The selection, in selection order: the first is the anchor, the last the latest added.
    const std::vector<int>& GetSelection() const { return m_selection; }
    int GetSelection(std::vector<int>& out) const;
    int GetSelectionSorted(std::vector<int>& out) const;
    int GetFirstSelected() const { return m_selection.empty() ? -1 : m_selection.front(); }
    int GetSelectedCount() const { return int(m_selection.size()); }
    bool IsSelected(int i) const;
    void AddToSelection(int i);
    void Deselect(int i);
    bool ToggleItemSelection(int i);
    void SelectOnly(int i);
    void SelectRange(int i);
    void ClearSelectionAndUpdate();
    void ResetView();
    bool SelectPrevious();
    bool SelectNext();
    bool MoveSelectionUp();
    bool MoveSelectionDown();

    // The context menu over the selection; clicked is the item right-clicked.
    void ShowContextMenu(const std::vector<int>& selection, int clicked, CWnd* owner);

    // Drag and drop: dropped files copy or move into the model's folder, and dragging takes the
    // selected files out (instead of reordering the list).
    void EnableOleDrop(bool allowCopy, bool allowMove);
    bool IsOleDropEnabled() const { return m_oleDropRegistered; }
    // What a drag of the selection out of the list may do at its target.
    DWORD GetDragOutEffects() const {
        return (m_allowMove ? DWORD(DROPEFFECT_MOVE) : 0u) | (m_allowCopy ? DWORD(DROPEFFECT_COPY) : 0u);
    }
    void BeginInternalDrag();
    void CancelInternalDrag();
    bool IsInternalDragging() const { return m_internalDrag; }
    bool IsRubberBanding() const { return m_rubberBand; }
    int DropPosition(int x, int y, int& col, int& row) const;
    bool DropAt(int x, int y);
    int GetMovedFrom(std::vector<int>& out) const;
    // Where the last internal drag dropped its entries, counted before the move.
    int GetLastDropIndex() const { return m_lastDropIndex; }
    void DragOut();
    bool CheckSelectionGone();
    bool CanAcceptDrop(COleDataObject* data);
    uint32_t GetDragStamp() const { return m_dragStamp; }
    // CTavixDropTargetHandler.
    CWnd* GetDropWindow() override { return this; }
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave() override {}
    const ThumbGrid& GetGrid() const { return m_grid; }
    // The font the names under the thumbnails draw in.
    CFont& GetCaptionFont() { return m_captionFont; }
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
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void OnDropFiles(HDROP drop) override;
    UINT OnGetDlgCode() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Scroll(bool vertical, int code, int lines, int track);
    void DrawItem(Gdiplus::Graphics& g, CDC& dc, int i, int x, int y);
    void DrawInteraction(Gdiplus::Graphics& g);
    void Send(const char* event, const std::string& argument = std::string());
    void KeyNavigate(UINT key, bool shift);
    bool SelectStep(bool forward);
    void UpdateRubberBand(int x, int y, UINT flags);
    void EndRubberBand(bool keep, CPoint point, UINT flags);
    void EndInternalDrag(CPoint point);
    void StartDrag();
    void RunMenuCommand(int command, const std::vector<int>& selection, int clicked);

    CThumbList* m_model = nullptr;
    ThumbGrid m_grid;
    std::vector<int> m_selection;
    int m_scrollX = 0, m_scrollY = 0;
    CFont m_captionFont;
    CPPToolTip m_toolTip;
    CPoint m_pointer{-1, -1};  // the last pointer position the tip was given, client coordinates
    bool m_fullRepaint = true;
    CPoint m_press{0, 0};  // content coordinates of the last left press; the band's anchor
    // Drag and drop.
    CTavixDropTarget m_dropTarget;
    bool m_oleDropRegistered = false;
    bool m_allowCopy = false, m_allowMove = false;
    uint32_t m_dragStamp = 0;
    bool m_internalDrag = false, m_dragMoved = false;
    bool m_dragPending = false;  // a press that starts a drag-out once the pointer moves
    int m_insertCol = -1, m_insertRow = -1;
    int m_lastDropIndex = -1;
    std::vector<int> m_movedFrom;
    // Rubber band.
    bool m_rubberBand = false;
    CPoint m_band{0, 0};  // the moving corner, content coordinates
    std::vector<int> m_bandBase;
};
