// The list view: rows of cell texts shown as a report with columns, a list or icons, item
// states with LVN_ITEMCHANGED to the parent, an image list per view, drawn by the control.
#pragma once

#include "lumidrafts/platform/image_list.h"
#include "lumidrafts/platform/notify_ctrl.h"

#include <string>
#include <vector>

// Styles; plain numbers, so that they combine with the window styles.
constexpr DWORD LVS_ICON = 0x0;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SMALLICON = 0x2;
constexpr DWORD LVS_LIST = 0x3;
constexpr DWORD LVS_TYPEMASK = 0x3;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
// Item states, and the flags of GetNextItem.
enum : UINT { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2 };
enum : int { LVNI_ALL = 0x0, LVNI_FOCUSED = 0x1, LVNI_SELECTED = 0x2 };
// Item and column fields.
enum : UINT { LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8 };
enum : UINT { LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8 };
enum : int { LVCFMT_LEFT = 0x0, LVCFMT_RIGHT = 0x1, LVCFMT_CENTER = 0x2 };
// Image lists and item rectangles.
enum : int { LVSIL_NORMAL = 0, LVSIL_SMALL = 1 };
enum : UINT { LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2 };
enum : UINT { LVHT_NOWHERE = 0x1, LVHT_ONITEMICON = 0x2, LVHT_ONITEMLABEL = 0x4 };
// Notifications.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    const char* pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
};

struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    const char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};

// LVN_ITEMCHANGED: the item, its states before and after, and LVIF_STATE in uChanged.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction{0, 0};
    LPARAM lParam = 0;
};
typedef NMLISTVIEW* LPNMLISTVIEW;

class CListCtrl : public CNotifyCtrl {
public:
    ~CListCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Columns (report view). A width of -1 is the heading's width; the column's text of each
    // row is kept whatever the view.
    int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertColumn(int column, const LVCOLUMN* info);
    BOOL DeleteColumn(int column);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    std::string GetColumnHeading(int column) const {
        return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<size_t>(column)].heading
                                                        : std::string();
    }

    // Rows: inserted at an index (the end when beyond it), their cells by column.
    int InsertItem(int item, const char* text);
    int InsertItem(int item, const char* text, int image);
    int InsertItem(const LVITEM* info);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL SetItemText(int item, int subItem, const char* text);
    std::string GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, uintptr_t data);
    uintptr_t GetItemData(int item) const;
    BOOL SetItem(const LVITEM* info);
    BOOL GetItem(LVITEM* info) const;

    // States: the masked bits set in one change, each item that changes told to the parent
    // with its old and new states; item -1 is every item.
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    // The next item after start (-1: from the first) that has every state of the flags.
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    // Scrolls until the item is wholly in view (partly is enough when partialOk).
    BOOL EnsureVisible(int item, BOOL partialOk);
    BOOL GetItemRect(int item, RECT* rect, UINT code) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int GetTopIndex() const;

    CImageList* SetImageList(CImageList* images, int which);
    CImageList* GetImageList(int which) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void Relayout() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;

private:
    struct Column {
        std::string heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct Row {
        std::vector<std::string> texts;  // by column; missing ones are empty
        int image = -1;
        uintptr_t data = 0;
        UINT state = 0;
    };
    int View() const { return static_cast<int>(m_style & LVS_TYPEMASK); }
    int HeaderHeight() const;
    int RowHeight() const;
    CSize CellSize() const;            // of a list or icon cell
    int PerLine() const;               // cells in a column (list) or a row (icon)
    CRect ItemBounds(int item) const;  // unscrolled, in content coordinates
    CSize ContentSize() const;
    CRect ContentArea() const;  // the client area less the header
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    // Changes one item's states; the parent hears of it when they differ. False when the
    // control went in the handler.
    bool ChangeState(int item, UINT state, UINT mask);
    // Selects (and focuses) only the item, as a plain click or arrow key does.
    void SelectOnly(int item);
    void SelectRange(int from, int to, int focus);
    void MoveFocus(int item, UINT keyFlags);
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    CImageList* m_images[2] = {nullptr, nullptr};
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_anchor = -1;               // where a shift-click range starts
    mutable int m_widestLabel = -1;  // of the rows' first texts, -1 when to be measured
};
