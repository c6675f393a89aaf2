// The tree view: items with a text, images, a children flag and item data under parents,
// expanded lazily through TVN_ITEMEXPANDING, selected with TVN_SELCHANGED, labels edited in an
// edit box with TVN_BEGINLABELEDIT and TVN_ENDLABELEDIT; drawn by the control.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/image_list.h"
#include "lumidrafts/platform/notify_ctrl.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// An item handle: a number never given out again, so a deleted item's handle finds nothing.
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;
#define TVI_ROOT reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000))
#define TVI_FIRST reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF))
#define TVI_LAST reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE))
#define TVI_SORT reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD))

// Styles; plain numbers, so that they combine with the window styles.
constexpr DWORD TVS_HASBUTTONS = 0x1;
constexpr DWORD TVS_HASLINES = 0x2;
constexpr DWORD TVS_LINESATROOT = 0x4;
constexpr DWORD TVS_EDITLABELS = 0x8;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x10;
constexpr DWORD TVS_SHOWSELALWAYS = 0x20;
constexpr DWORD TVS_TRACKSELECT = 0x200;
enum : UINT {
    TVIF_TEXT = 0x1,
    TVIF_IMAGE = 0x2,
    TVIF_PARAM = 0x4,
    TVIF_STATE = 0x8,
    TVIF_HANDLE = 0x10,
    TVIF_SELECTEDIMAGE = 0x20,
    TVIF_CHILDREN = 0x40,
};
enum : UINT {
    TVIS_SELECTED = 0x2,
    TVIS_DROPHILITED = 0x8,
    TVIS_BOLD = 0x10,
    TVIS_EXPANDED = 0x20,
    TVIS_EXPANDEDONCE = 0x40,
};
// Expand actions; a collapse with TVE_COLLAPSERESET also removes the children.
enum : UINT { TVE_COLLAPSE = 0x1, TVE_EXPAND = 0x2, TVE_TOGGLE = 0x3, TVE_COLLAPSERESET = 0x8000 };
enum : UINT {
    TVGN_ROOT = 0x0,
    TVGN_NEXT = 0x1,
    TVGN_PREVIOUS = 0x2,
    TVGN_PARENT = 0x3,
    TVGN_CHILD = 0x4,
    TVGN_FIRSTVISIBLE = 0x5,
    TVGN_NEXTVISIBLE = 0x6,
    TVGN_PREVIOUSVISIBLE = 0x7,
    TVGN_DROPHILITE = 0x8,
    TVGN_CARET = 0x9,
};
enum : UINT {
    TVHT_NOWHERE = 0x1,
    TVHT_ONITEMICON = 0x2,
    TVHT_ONITEMLABEL = 0x4,
    TVHT_ONITEMINDENT = 0x8,
    TVHT_ONITEMBUTTON = 0x10,
    TVHT_ONITEMRIGHT = 0x20,
    TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL,
};
// How a selection changed: from code, by the mouse or by a key.
enum : UINT { TVC_UNKNOWN = 0x0, TVC_BYMOUSE = 0x1, TVC_BYKEYBOARD = 0x2 };
enum : int { TVSIL_NORMAL = 0 };
constexpr int I_CHILDRENCALLBACK = -1;

constexpr UINT TVN_FIRST = 0u - 400u;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 10;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 11;

struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    char* pszText = nullptr;  // read: the caller's buffer of cchTextMax; notifications: the text
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};
typedef TVITEM* LPTVITEM;

struct TVINSERTSTRUCT {
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEM item;
};
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;

typedef int (*PFNTVCOMPARE)(LPARAM first, LPARAM second, LPARAM sortParam);
struct TVSORTCB {
    HTREEITEM hParent = nullptr;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};
typedef TVSORTCB* LPTVSORTCB;

// TVN_SELCHANGED (itemOld, itemNew, action: how) and TVN_ITEMEXPANDING (itemNew, action:
// TVE_EXPAND or TVE_COLLAPSE; a non-zero answer keeps the item as it is).
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{0, 0};
};
typedef NMTREEVIEW* LPNMTREEVIEW;

// TVN_BEGINLABELEDIT (a non-zero answer refuses the edit) and TVN_ENDLABELEDIT (pszText the
// edited text, null when cancelled; a non-zero answer gives the item that text).
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
typedef NMTVDISPINFO* LPNMTVDISPINFO;

class CTreeCtrl : public CNotifyCtrl {
public:
    CTreeCtrl();
    ~CTreeCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Inserts under a parent (TVI_ROOT or null for the top level) after an item, first, last
    // or in sorted place; null for a bad parent.
    HTREEITEM InsertItem(const TVINSERTSTRUCT* insert);
    HTREEITEM InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM data, HTREEITEM parent, HTREEITEM after);
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // Deletes the item with its children; TVI_ROOT deletes every item.
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    UINT GetCount() const { return static_cast<UINT>(m_items.size()); }

    // Walking.
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetSelectedItem() const { return m_selected; }
    HTREEITEM GetDropHilightItem() const { return m_dropHighlight; }
    HTREEITEM GetFirstVisibleItem() const;
    // True when the item has children or its children flag says it will.
    BOOL ItemHasChildren(HTREEITEM item) const;

    // Fields.
    BOOL GetItem(TVITEM* item) const;
    BOOL SetItem(const TVITEM* item);
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    uintptr_t GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, uintptr_t data);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);

    // Sorts a parent's children (TVI_ROOT: the top level) by the callback over their data.
    BOOL SortChildrenCB(const TVSORTCB* sort);

    // Selects the item (null: none); the parent hears TVN_SELCHANGED when it changes. Its
    // parents are expanded so that it shows.
    BOOL SelectItem(HTREEITEM item);
    BOOL Select(HTREEITEM item, UINT code);
    // The item shown as the target of a drag (null: none).
    BOOL SelectDropTarget(HTREEITEM item);
    // Expands, collapses or toggles; TVN_ITEMEXPANDING goes first on the first expansion and
    // whenever the user does it. False for an item that has nothing to expand.
    BOOL Expand(HTREEITEM item, UINT code);
    // Expands the item's parents and scrolls it into view.
    BOOL EnsureVisible(HTREEITEM item);
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // The item's row, or with textOnly its label, in client coordinates; false when hidden.
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;

    CImageList* SetImageList(CImageList* images, int which);
    CImageList* GetImageList(int which) const;
    UINT GetIndent() const { return static_cast<UINT>(m_indent); }

    // Label editing: an edit box over the label, Enter applies and Escape cancels; the parent
    // hears TVN_BEGINLABELEDIT first and TVN_ENDLABELEDIT at the end. Null when refused.
    CEdit* EditLabel(HTREEITEM item);
    CEdit* GetEditControl() const;
    // Ends the edit in progress: cancelled, or applied as TVN_ENDLABELEDIT decides.
    BOOL EndEditLabelNow(BOOL cancel);
    // Enter and Escape in the label's edit box end the edit (Escape cancelling) and go no further.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void Relayout() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnSetFocus(CWnd* old) override;
    void OnKillFocus(CWnd* next) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CTreeLabelEdit;
    struct Item {
        HTREEITEM handle = nullptr;
        std::string text;
        int image = 0;
        int selectedImage = 0;
        int children = 0;  // the children flag: 1 shows a button before any child exists
        uintptr_t data = 0;
        UINT state = 0;
        Item* parent = nullptr;
        std::vector<Item*> kids;
    };
    Item* Find(HTREEITEM handle) const;
    std::vector<Item*>& KidsOf(Item* parent) { return parent != nullptr ? parent->kids : m_top; }
    const std::vector<Item*>& KidsOf(const Item* parent) const { return parent != nullptr ? parent->kids : m_top; }
    void Forget(Item* item);  // drops the item and its children from the index
    bool HasButton(const Item* item) const;
    // Sends TVN_ITEMEXPANDING and carries out the action; the user's actions always ask.
    bool DoExpand(Item* item, UINT code, bool user);
    bool DoSelect(Item* item, UINT action);
    void FillTreeItem(const Item* item, TVITEM* out) const;
    // The rows shown, top to bottom: items whose parents are all expanded.
    std::vector<Item*> VisibleRows() const;
    int RowOf(const Item* item) const;
    int Level(const Item* item) const;
    int RowHeight() const;
    int Inset() const { return (m_style & WS_BORDER) ? 1 : 0; }  // the border's width
    CRect LabelRect(const Item* item, int row) const;
    void UpdateScrollBar();
    void ScrollTo(int y);
    void EndEdit(bool cancel);
    std::unordered_map<uintptr_t, std::unique_ptr<Item>> m_items;
    std::vector<Item*> m_top;
    HTREEITEM m_selected = nullptr;
    HTREEITEM m_dropHighlight = nullptr;
    HTREEITEM m_hot = nullptr;
    HTREEITEM m_editing = nullptr;
    CImageList* m_images = nullptr;
    std::unique_ptr<CEdit> m_edit;
    int m_indent = 19;
    int m_scrollY = 0;
};
