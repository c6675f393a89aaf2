/*
 * Keeps a tree of labelled items and draws it as a scrolling list of rows, with expansion,
 * selection, a drop highlight and label editing in place. The item map owns the items, while the
 * top list and each item's kids hold bare pointers in display order. Callers see handles, which
 * Find turns into items or null. Mouse and keys lead to DoSelect and DoExpand, which notify the
 * parent; its handler may delete items or the whole tree, so code after a notification checks
 * IsStill and looks its handles up again. VisibleRows flattens the open branches, and painting,
 * hit testing and scrolling all count in its rows.
 */
#include "lumidrafts/platform/tree_view.h"

#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Handles of every tree come from one count, so that none is given out twice.
uintptr_t s_nextHandle = 1;

// A spent label edit is destroyed once the input that ended it is over.
UINT reapMessage() {
    // Registered once, on first use; every tree then shares the same message number.
    static const UINT message = RegisterWindowMessage("TreeView.ReapLabelEdit");
    return message;
}

// These values name places for an insertion, not items, so Find must not look them up.
bool isSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT; }

}  // namespace

// The label's edit box; losing the focus applies the edit.
class CTreeLabelEdit : public CEdit {
public:
    explicit CTreeLabelEdit(CTreeCtrl* tree) : m_tree(tree) {}

protected:
    void OnKillFocus(CWnd*) override {
        // EndEdit clears m_editing before it hides the box, so the focus loss caused by hiding
        // stops here instead of ending the edit twice. A box already replaced is no longer m_edit
        // and is ignored too.
        if (m_tree->m_editing != nullptr && m_tree->m_edit.get() == this) m_tree->EndEdit(false);
    }
    // The box asks for all keys, so that a dialog does not use them for moving between controls.
    UINT OnGetDlgCode() override { return DLGC_WANTALLKEYS; }

private:
    CTreeCtrl* m_tree;
};

CTreeCtrl::CTreeCtrl() = default;

CTreeCtrl::~CTreeCtrl() {
    // The window goes while this is still a CTreeCtrl; from the base destructor, OnDestroy below
    // would no longer be called.
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysTreeView32", "", style | WS_CHILD, rect, parent, id);
}

void CTreeCtrl::OnDestroy() {
    // reset() empties m_edit before it deletes the box, so a focus loss during that does not match
    // m_edit and applies nothing.
    m_edit.reset();
    m_editing = nullptr;
    CNotifyCtrl::OnDestroy();
}

LRESULT CTreeCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A registered message number is known only at run time and so cannot be a case label.
    if (message == reapMessage()) {
        // Only an edit that has ended goes; a new one may have started since.
        if (m_editing == nullptr) m_edit.reset();
        return 0;
    }
    return CNotifyCtrl::OnMessage(message, wParam, lParam);
}

// --- items

CTreeCtrl::Item* CTreeCtrl::Find(HTREEITEM handle) const {
    // Every handle from outside passes through here. Handles are not given out twice, so one kept
    // after its item's deletion finds nothing rather than some newer item.
    if (handle == nullptr || isSpecial(handle)) return nullptr;
    auto it = m_items.find(reinterpret_cast<uintptr_t>(handle));
    return it != m_items.end() ? it->second.get() : nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* insert) {
    if (insert == nullptr || m_hWnd == nullptr) return nullptr;
    Item* parent = nullptr;
    if (insert->hParent != nullptr && insert->hParent != TVI_ROOT) {
        parent = Find(insert->hParent);
        // An unknown parent refuses the insertion; null and TVI_ROOT both mean the top level.
        if (parent == nullptr) return nullptr;
    }
    auto item = std::make_unique<Item>();
    const TVITEM& in = insert->item;
    // Only fields named in the mask are read, and the text is copied, so the caller's buffer need
    // not outlive the call.
    if ((in.mask & TVIF_TEXT) && in.pszText != nullptr) item->text = in.pszText;
    if (in.mask & TVIF_IMAGE) item->image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE) item->selectedImage = in.iSelectedImage;
    // A parent can declare children it has not inserted yet. The item then shows a button, and the
    // branch can be filled when it is first opened.
    if (in.mask & TVIF_CHILDREN) item->children = in.cChildren != 0 ? 1 : 0;
    if (in.mask & TVIF_PARAM) item->data = static_cast<uintptr_t>(in.lParam);
    // Selection and drop highlight are the tree's to give; an item starts collapsed.
    if (in.mask & TVIF_STATE) item->state = in.state & in.stateMask & TVIS_BOLD;
    item->parent = parent;
    item->handle = reinterpret_cast<HTREEITEM>(s_nextHandle++);
    std::vector<Item*>& kids = KidsOf(parent);
    // The end is the default place; it also serves when hInsertAfter names an item that is not
    // among these siblings.
    size_t at = kids.size();
    HTREEITEM after = insert->hInsertAfter;
    if (after == TVI_FIRST) at = 0;
    else if (after == TVI_SORT)
        at = static_cast<size_t>(std::upper_bound(kids.begin(), kids.end(), item->text,
                                                  [](const std::string& t, const Item* k) {
                                                      // Case is ignored. This is a binary search, so the
                                                      // siblings must already be in this order. Between
                                                      // "Apple" and "cherry", "Banana" gets index 1; a
                                                      // text equal to existing ones goes after them.
                                                      return strcasecmp(t.c_str(), k->text.c_str()) < 0;
                                                  }) -
                                 kids.begin());
    else if (after != nullptr && after != TVI_LAST) {
        auto it = std::find_if(kids.begin(), kids.end(), [&](const Item* k) { return k->handle == after; });
        if (it != kids.end()) at = static_cast<size_t>(it - kids.begin()) + 1;
    }
    // The handle is copied and the bare pointer listed before the move into the map leaves item
    // empty.
    HTREEITEM handle = item->handle;
    kids.insert(kids.begin() + static_cast<ptrdiff_t>(at), item.get());
    m_items.emplace(reinterpret_cast<uintptr_t>(handle), std::move(item));
    UpdateScrollBar();
    Invalidate();
    return handle;
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, const char* text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    // The cast only fits the struct's type; the insertion reads the text and does not write to it.
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = data;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    // The image and state zeros are placeholders; the mask names the text alone, so they are not
    // read.
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

void CTreeCtrl::Forget(Item* item) {
    // Removes a whole branch, children first, since erasing an item from the map destroys it and
    // its list of kids. The caller must already have taken the item out of its siblings' list and
    // dealt with the selection.
    for (Item* kid : item->kids) Forget(kid);
    if (m_dropHighlight == item->handle) m_dropHighlight = nullptr;
    if (m_hot == item->handle) m_hot = nullptr;
    if (m_editing == item->handle) {
        // The edited item went: the edit ends unheard.
        m_editing = nullptr;
        if (m_edit != nullptr) {
            // m_editing is null by now, so losing the focus here applies nothing. The box itself
            // is destroyed later, by the posted message, as it may be in the middle of its own
            // input.
            m_edit->ShowWindow(SW_HIDE);
            ::PostMessage(m_hWnd, reapMessage(), 0, 0);
        }
    }
    m_items.erase(reinterpret_cast<uintptr_t>(item->handle));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM handle) {
    if (m_hWnd == nullptr) return FALSE;
    if (handle == TVI_ROOT || handle == nullptr) {
        // Clears the whole tree. The list is copied and emptied first, so no shown list points at
        // items while they go. The selection is dropped without a TVN_SELCHANGED.
        std::vector<Item*> top = m_top;
        m_top.clear();
        for (Item* item : top) Forget(item);
        m_selected = nullptr;
        m_scrollY = 0;
        UpdateScrollBar();
        Invalidate();
        return TRUE;
    }
    Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    // The selection moves off a deleted branch: to the next sibling, the previous, or the parent.
    bool selectionGoes = false;
    // Walks up from the selected item; meeting the doomed item, or starting on it, means the
    // selection goes too.
    for (Item* s = Find(m_selected); s != nullptr; s = s->parent) selectionGoes = selectionGoes || s == item;
    Item* parent = item->parent;
    std::vector<Item*>& kids = KidsOf(parent);
    auto at = std::find(kids.begin(), kids.end(), item);
    Item* heir = nullptr;
    if (selectionGoes) {
        // With siblings A, B and C, deleting B hands the selection to C and deleting C hands it to
        // B. An only child hands it to its parent, and an only top-level item to nobody.
        if (at + 1 != kids.end()) heir = *(at + 1);
        else if (at != kids.begin()) heir = *(at - 1);
        else heir = parent;
    }
    // This ends the use of the iterator, so the heir had to be picked before it.
    kids.erase(at);
    // Cleared before the items are destroyed; the notification sent for the heir then carries no
    // old item.
    if (selectionGoes) m_selected = nullptr;
    Forget(item);
    UpdateScrollBar();
    Invalidate();
    // Last, because the handler may delete more items or the tree, and nothing after it touches
    // either.
    if (heir != nullptr) DoSelect(heir, TVC_UNKNOWN);
    return TRUE;
}

// --- walking

HTREEITEM CTreeCtrl::GetRootItem() const { return m_top.empty() ? nullptr : m_top.front()->handle; }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM handle) const {
    const Item* item = Find(handle);
    // Null and TVI_ROOT ask for the first top-level item, but a handle that is no longer known
    // gives null.
    if (item == nullptr && handle != TVI_ROOT && handle != nullptr) return nullptr;
    const std::vector<Item*>& kids = KidsOf(item);
    return kids.empty() ? nullptr : kids.front()->handle;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM handle) const {
    const Item* item = Find(handle);
    if (item == nullptr) return nullptr;
    const std::vector<Item*>& kids = KidsOf(item->parent);
    auto at = std::find(kids.begin(), kids.end(), item);
    // Siblings do not know their position, so each step searches the list from its start.
    return at != kids.end() && at + 1 != kids.end() ? (*(at + 1))->handle : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM handle) const {
    const Item* item = Find(handle);
    if (item == nullptr) return nullptr;
    const std::vector<Item*>& kids = KidsOf(item->parent);
    auto at = std::find(kids.begin(), kids.end(), item);
    return at != kids.end() && at != kids.begin() ? (*(at - 1))->handle : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM handle) const {
    const Item* item = Find(handle);
    return item != nullptr && item->parent != nullptr ? item->parent->handle : nullptr;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
    std::vector<Item*> rows = VisibleRows();
    // Whole rows scrolled past: at 45 pixels with rows of 18 this is row 2, which still shows its
    // lower half. The lower limit of 1 keeps the division from failing.
    size_t top = static_cast<size_t>(m_scrollY / std::max(1, RowHeight()));
    return top < rows.size() ? rows[top]->handle : nullptr;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM handle, UINT code) const {
    switch (code) {
    case TVGN_ROOT: return GetRootItem();
    case TVGN_NEXT: return GetNextSiblingItem(handle);
    case TVGN_PREVIOUS: return GetPrevSiblingItem(handle);
    case TVGN_PARENT: return GetParentItem(handle);
    case TVGN_CHILD: return GetChildItem(handle);
    case TVGN_CARET: return m_selected;
    case TVGN_DROPHILITE: return m_dropHighlight;
    case TVGN_FIRSTVISIBLE: return GetFirstVisibleItem();
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        std::vector<Item*> rows = VisibleRows();
        int row = RowOf(Find(handle));
        // An item inside a closed branch has no row, so it has no visible neighbours. Visible here
        // means that all its ancestors are open, not that it is scrolled into view.
        if (row < 0) return nullptr;
        row += code == TVGN_NEXTVISIBLE ? 1 : -1;
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)]->handle : nullptr;
    }
    default: return nullptr;
    }
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM handle) const {
    const Item* item = Find(handle);
    return item != nullptr && (!item->kids.empty() || item->children != 0) ? TRUE : FALSE;
}

// Either real children or the declared flag will do, so a branch not filled yet can still be
// opened.
bool CTreeCtrl::HasButton(const Item* item) const { return !item->kids.empty() || item->children != 0; }

// --- fields

void CTreeCtrl::FillTreeItem(const Item* item, TVITEM* out) const {
    // Describes an item for a notification. The text is left out of the mask; the label editing
    // code, which needs it, adds its own buffer.
    out->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    out->hItem = item->handle;
    out->state = item->state;
    out->stateMask = 0xFFFF;
    out->iImage = item->image;
    out->iSelectedImage = item->selectedImage;
    out->cChildren = HasButton(item) ? 1 : 0;
    out->lParam = static_cast<LPARAM>(item->data);
}

BOOL CTreeCtrl::GetItem(TVITEM* out) const {
    if (out == nullptr) return FALSE;
    const Item* item = Find(out->hItem);
    if (item == nullptr) return FALSE;
    if (out->mask & TVIF_TEXT) {
        // Without a usable buffer the call fails before any field is written.
        if (out->pszText == nullptr || out->cchTextMax <= 0) return FALSE;
        // One byte is kept for the terminator: "Folder" read into a buffer of 5 gives "Fold". The
        // cut counts bytes, not characters.
        size_t n = std::min(item->text.size(), static_cast<size_t>(out->cchTextMax - 1));
        std::memcpy(out->pszText, item->text.data(), n);
        out->pszText[n] = '\0';
    }
    if (out->mask & TVIF_IMAGE) out->iImage = item->image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = item->selectedImage;
    if (out->mask & TVIF_CHILDREN) out->cChildren = item->children;
    if (out->mask & TVIF_PARAM) out->lParam = static_cast<LPARAM>(item->data);
    // A state mask of 0 asks for all the state bits.
    if (out->mask & TVIF_STATE) out->state = item->state & (out->stateMask != 0 ? out->stateMask : 0xFFFFu);
    return TRUE;
}

BOOL CTreeCtrl::SetItem(const TVITEM* in) {
    if (in == nullptr) return FALSE;
    Item* item = Find(in->hItem);
    if (item == nullptr) return FALSE;
    if (in->mask & TVIF_TEXT) item->text = in->pszText != nullptr ? in->pszText : "";
    if (in->mask & TVIF_IMAGE) item->image = in->iImage;
    if (in->mask & TVIF_SELECTEDIMAGE) item->selectedImage = in->iSelectedImage;
    if (in->mask & TVIF_CHILDREN) item->children = in->cChildren != 0 ? 1 : 0;
    if (in->mask & TVIF_PARAM) item->data = static_cast<uintptr_t>(in->lParam);
    Invalidate();
    // State comes last, since selecting may notify the parent, whose handler may delete this item.
    if (in->mask & TVIF_STATE) return SetItemState(in->hItem, in->state, in->stateMask);
    return TRUE;
}

std::string CTreeCtrl::GetItemText(HTREEITEM handle) const {
    const Item* item = Find(handle);
    return item != nullptr ? item->text : std::string();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM handle, const char* text) {
    Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    // Null clears the label. Scroll range does not depend on text, so a repaint is enough.
    item->text = text != nullptr ? text : "";
    Invalidate();
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM handle, int& image, int& selectedImage) const {
    const Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    image = item->image;
    selectedImage = item->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM handle, int image, int selectedImage) {
    Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    item->image = image;
    item->selectedImage = selectedImage;
    Invalidate();
    return TRUE;
}

uintptr_t CTreeCtrl::GetItemData(HTREEITEM handle) const {
    const Item* item = Find(handle);
    return item != nullptr ? item->data : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM handle, uintptr_t data) {
    Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    item->data = data;
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM handle, UINT mask) const {
    const Item* item = Find(handle);
    return item != nullptr ? item->state & mask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM handle, UINT state, UINT mask) {
    Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    // Selection and drop highlight are single: they go through their own calls.
    if (mask & TVIS_SELECTED) {
        // Taking the selected bit away matters only on the item that has the selection; on another
        // item it changes nothing.
        if (state & TVIS_SELECTED) DoSelect(item, TVC_UNKNOWN);
        else if (m_selected == handle) DoSelect(nullptr, TVC_UNKNOWN);
    }
    if (mask & TVIS_DROPHILITED) SelectDropTarget((state & TVIS_DROPHILITED) ? handle : nullptr);
    // The selection's handler may have deleted the item, so the earlier pointer cannot be used any
    // more.
    item = Find(handle);
    if (item == nullptr) return FALSE;
    UINT plain = mask & (TVIS_BOLD | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    // Only bits named in the mask change: clearing bold on an open bold item leaves it open.
    // Expansion set this way sends no TVN_ITEMEXPANDING.
    item->state = (item->state & ~plain) | (state & plain);
    UpdateScrollBar();
    Invalidate();
    return TRUE;
}

BOOL CTreeCtrl::SortChildrenCB(const TVSORTCB* sort) {
    if (sort == nullptr || sort->lpfnCompare == nullptr) return FALSE;
    Item* parent = Find(sort->hParent);
    if (parent == nullptr && sort->hParent != TVI_ROOT && sort->hParent != nullptr) return FALSE;
    std::vector<Item*>& kids = KidsOf(parent);
    // Orders the direct children only, deeper levels keep theirs. The callback gets the items'
    // data values, not handles, and a negative answer puts the first before the second; items it
    // calls equal keep their order. It must not add or remove items here, as that would change the
    // list being sorted.
    std::stable_sort(kids.begin(), kids.end(), [&](const Item* a, const Item* b) {
        return sort->lpfnCompare(static_cast<LPARAM>(a->data), static_cast<LPARAM>(b->data), sort->lParam) < 0;
    });
    Invalidate();
    return TRUE;
}

// --- selection, expansion, view

bool CTreeCtrl::DoSelect(Item* item, UINT action) {
    // The single place that moves the selection and announces it. The result is false when the
    // tree did not survive the announcement, so callers can tell whether they may go on.
    HTREEITEM want = item != nullptr ? item->handle : nullptr;
    // Choosing the selected item again succeeds without a notification.
    if (want == m_selected) return true;
    NMTREEVIEW change;
    change.action = action;
    if (Item* old = Find(m_selected)) {
        old->state &= ~TVIS_SELECTED;
        FillTreeItem(old, &change.itemOld);
    }
    // The new selection is in place before the parent hears of it, so a handler that asks for it
    // gets the new item.
    m_selected = want;
    if (item != nullptr) {
        item->state |= TVIS_SELECTED;
        FillTreeItem(item, &change.itemNew);
    }
    Invalidate();
    // Copied beforehand, because the handler may destroy the window and IsStill needs the handle
    // it had.
    HWND self = m_hWnd;
    Notify(TVN_SELCHANGED, &change.hdr);
    return IsStill(self);
}

BOOL CTreeCtrl::SelectItem(HTREEITEM handle) {
    if (handle == nullptr) return DoSelect(nullptr, TVC_UNKNOWN) ? TRUE : FALSE;
    Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    // The way to it opens first, so that the selection's handler finds it shown.
    EnsureVisible(handle);
    // Opening the ancestors notifies the parent, so the item may be gone.
    item = Find(handle);
    return item != nullptr && DoSelect(item, TVC_UNKNOWN) ? TRUE : FALSE;
}

BOOL CTreeCtrl::Select(HTREEITEM handle, UINT code) {
    switch (code) {
    case TVGN_CARET: return SelectItem(handle);
    case TVGN_DROPHILITE: return SelectDropTarget(handle);
    case TVGN_FIRSTVISIBLE: {
        int row = RowOf(Find(handle));
        // An item hidden in a closed branch cannot be brought to the top; its ancestors are not
        // opened for it.
        if (row < 0) return FALSE;
        ScrollTo(row * RowHeight());
        return TRUE;
    }
    default: return FALSE;
    }
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM handle) {
    Item* item = Find(handle);
    // Null takes the highlight away. Any other handle must name an item, so TVI_ROOT is refused.
    if (handle != nullptr && item == nullptr) return FALSE;
    if (Item* old = Find(m_dropHighlight)) old->state &= ~TVIS_DROPHILITED;
    // The highlight is one item at most and is separate from the selection; nobody is notified.
    m_dropHighlight = handle;
    if (item != nullptr) item->state |= TVIS_DROPHILITED;
    Invalidate();
    return TRUE;
}

bool CTreeCtrl::DoExpand(Item* item, UINT code, bool user) {
    HTREEITEM handle = item->handle;
    // TVE_TOGGLE is the expand and collapse bits together, so the mask keeps the action and drops
    // extra flags such as TVE_COLLAPSERESET.
    UINT action = code & TVE_TOGGLE;
    bool expanded = (item->state & TVIS_EXPANDED) != 0;
    // A toggle is settled to one direction here, from the present state.
    if (action == TVE_TOGGLE) action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == TVE_EXPAND) {
        if (expanded) return true;
        if (!HasButton(item)) return false;
        // The first expansion asks the parent, who may fill the branch now; the user's always do.
        if (user || !(item->state & TVIS_EXPANDEDONCE)) {
            NMTREEVIEW expanding;
            expanding.action = TVE_EXPAND;
            FillTreeItem(item, &expanding.itemNew);
            HWND self = m_hWnd;
            LRESULT refused = Notify(TVN_ITEMEXPANDING, &expanding.hdr);
            // The order matters: the item is looked up only if the tree still stands, and a
            // refusal counts only if the item still exists. The lookup also renews the pointer for
            // the lines below.
            if (!IsStill(self) || (item = Find(handle)) == nullptr || refused != 0) return false;
        }
        // A branch that is still empty stays closed, its button kept, to be tried again.
        if (item->kids.empty()) {
            // The handler may have cleared the children flag, which takes the button away, so the
            // row is drawn again.
            Invalidate();
            return false;
        }
        // The second bit stays after a collapse, so a later Expand from code opens the branch
        // without asking. Collapsing with TVE_COLLAPSERESET clears it.
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else if (action == TVE_COLLAPSE) {
        // Closing a closed branch does nothing, unless the reset flag asks for its children to be
        // dropped as well.
        if (!expanded && !(code & TVE_COLLAPSERESET)) return false;
        // The parent can refuse the user's collapse; one ordered by code is not asked about.
        if (user && expanded) {
            NMTREEVIEW collapsing;
            collapsing.action = TVE_COLLAPSE;
            FillTreeItem(item, &collapsing.itemNew);
            HWND self = m_hWnd;
            LRESULT refused = Notify(TVN_ITEMEXPANDING, &collapsing.hdr);
            if (!IsStill(self) || (item = Find(handle)) == nullptr || refused != 0) return false;
        }
        item->state &= ~TVIS_EXPANDED;
        if (code & TVE_COLLAPSERESET) {
            item->state &= ~TVIS_EXPANDEDONCE;
            // Each deletion can move the selection and so notify the parent, hence the fresh
            // lookup every time. With children A, B and C and the selection in C, it goes to B,
            // then A, then this item.
            while (!item->kids.empty()) {
                DeleteItem(item->kids.back()->handle);
                if ((item = Find(handle)) == nullptr) return false;
            }
        }
        // A selection inside the closed branch moves up to it.
        bool inside = false;
        // The walk looks for an ancestor whose parent is this item, so a selection on the item
        // itself does not count.
        for (Item* s = Find(m_selected); s != nullptr && !inside; s = s->parent) inside = s->parent == item;
        if (inside) DoSelect(item, user ? TVC_BYMOUSE : TVC_UNKNOWN);
    } else {
        return false;
    }
    if (IsStill(m_hWnd)) {
        UpdateScrollBar();
        Invalidate();
    }
    return true;
}

BOOL CTreeCtrl::Expand(HTREEITEM handle, UINT code) {
    Item* item = Find(handle);
    return item != nullptr && DoExpand(item, code, false) ? TRUE : FALSE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM handle) {
    Item* item = Find(handle);
    if (item == nullptr) return FALSE;
    std::vector<HTREEITEM> parents;
    // Handles rather than pointers, since each expansion may run a handler that deletes items.
    // They are gathered from the inside out and opened from the outside in.
    for (Item* p = item->parent; p != nullptr; p = p->parent) parents.push_back(p->handle);
    for (auto it = parents.rbegin(); it != parents.rend(); ++it)
        if (Item* p = Find(*it)) DoExpand(p, TVE_EXPAND, false);
    int row = RowOf(Find(handle));
    // Still no row means that some branch on the way stayed closed, for instance because the
    // parent refused.
    if (row < 0) return FALSE;
    CRect client;
    GetClientRect(&client);
    int h = RowHeight();
    int top = row * h, shown = client.Height() - 2 * Inset();
    // Scrolls no further than needed. With rows of 18 and 100 pixels shown from 0, row 10 ends at
    // 198, so the view goes to 98; a row above the view is put at its top.
    if (top < m_scrollY) ScrollTo(top);
    else if (top + h > m_scrollY + shown) ScrollTo(top + h - shown);
    return TRUE;
}

std::vector<CTreeCtrl::Item*> CTreeCtrl::VisibleRows() const {
    // Lists the items whose ancestors are all open, from top to bottom. It is built anew on each
    // call, so no list has to be kept in step with changes.
    std::vector<Item*> rows;
    std::vector<Item*> stack(m_top.rbegin(), m_top.rend());
    while (!stack.empty()) {
        Item* item = stack.back();
        stack.pop_back();
        rows.push_back(item);
        // Children go on the stack in reverse, so the first comes off first. With A open over A1
        // and A2, and B after it, the rows are A, A1, A2, B.
        if (item->state & TVIS_EXPANDED) stack.insert(stack.end(), item->kids.rbegin(), item->kids.rend());
    }
    return rows;
}

int CTreeCtrl::RowOf(const Item* item) const {
    if (item == nullptr) return -1;
    std::vector<Item*> rows = VisibleRows();
    auto it = std::find(rows.begin(), rows.end(), item);
    // -1 stands for no item or one inside a closed branch.
    return it != rows.end() ? static_cast<int>(it - rows.begin()) : -1;
}

int CTreeCtrl::Level(const Item* item) const {
    int level = 0;
    for (const Item* p = item->parent; p != nullptr; p = p->parent) ++level;
    return level;
}

int CTreeCtrl::RowHeight() const {
    // All rows are equally high, which lets other code turn pixels into rows by division. A line
    // of 15 gives 19, and images 32 high raise that to 34.
    int h = std::max(LineHeight() + 4, 18);
    if (m_images != nullptr) h = std::max(h, static_cast<int>(m_images->GetImageSize().cy) + 2);
    return h;
}

CRect CTreeCtrl::LabelRect(const Item* item, int row) const {
    // Top-level items get a column of their own only if the style has lines or buttons to put in
    // it. OnPaint works this out the same way and the two must agree.
    bool rootColumn = (m_style & TVS_LINESATROOT) && (m_style & (TVS_HASLINES | TVS_HASBUTTONS));
    // With an indent of 19 and a root column, a level 1 item starts at 2 + 2 * 19 = 40; images 16
    // wide move its label to 59.
    int x = 2 + (Level(item) + (rootColumn ? 1 : 0)) * m_indent;
    if (m_images != nullptr) x += m_images->GetImageSize().cx + 3;
    int y = Inset() + row * RowHeight() - m_scrollY;
    // The extra 6 leaves 3 pixels on either side of the text, which OnPaint takes off again before
    // drawing it.
    return CRect(x, y, x + TextWidth(item->text) + 6, y + RowHeight());
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM handle, RECT* rect, BOOL textOnly) const {
    const Item* item = Find(handle);
    int row = RowOf(item);
    // A row of -1 also covers an unknown handle, so LabelRect below gets a real item. The
    // rectangle may still lie outside the client area when scrolled away.
    if (rect == nullptr || row < 0) return FALSE;
    CRect label = LabelRect(item, row);
    if (!textOnly) {
        CRect client;
        GetClientRect(&client);
        label.left = 0;
        label.right = client.right;
    }
    *rect = label;
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
    if (flags != nullptr) *flags = TVHT_NOWHERE;
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) return nullptr;
    std::vector<Item*> rows = VisibleRows();
    // From window to content coordinates: with an inset of 1, rows of 18 and the view at 36, a
    // point at 50 becomes 85 and falls in row 4.
    int at = point.y - Inset() + m_scrollY;
    int row = at / RowHeight();
    // The negative test is needed because division rounds towards zero: -5 / 18 would give row 0
    // for a point above the first row.
    if (at < 0 || row >= static_cast<int>(rows.size())) return nullptr;
    const Item* item = rows[static_cast<size_t>(row)];
    CRect label = LabelRect(item, row);
    // The same room that LabelRect leaves for the image, so the icon area ends where the label
    // begins.
    int iconLeft = label.left - (m_images != nullptr ? m_images->GetImageSize().cx + 3 : 0);
    UINT where = TVHT_ONITEMRIGHT;
    if (point.x >= label.left && point.x < label.right) where = TVHT_ONITEMLABEL;
    else if (point.x >= iconLeft && point.x < label.left) where = TVHT_ONITEMICON;
    else if (point.x < iconLeft) {
        // The button's column is the one indent just left of the icon. It counts as a button only
        // where OnPaint draws one; otherwise it is plain indent.
        bool buttonColumn = point.x >= iconLeft - m_indent;
        where = buttonColumn && (m_style & TVS_HASBUTTONS) && HasButton(item) &&
                        (item->parent != nullptr || (m_style & TVS_LINESATROOT))
                    ? TVHT_ONITEMBUTTON
                    : TVHT_ONITEMINDENT;
    }
    if (flags != nullptr) *flags = where;
    return item->handle;
}

void CTreeCtrl::UpdateScrollBar() {
    if (m_hWnd == nullptr) return;
    CRect client;
    GetClientRect(&client);
    int content = static_cast<int>(VisibleRows().size()) * RowHeight() + 2 * Inset();
    // Rows may have gone since the last call, so the position is first brought back into range.
    // Content of 500 in a client height of 200 allows 0 to 300.
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, content - client.Height()));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes its last value. With 499 and a page of 200 the thumb stops at 300, the
    // same limit as the clamp above.
    info.nMax = content - 1;
    info.nPage = static_cast<UINT>(std::max(1, client.Height()));
    info.nPos = m_scrollY;
    SetScrollInfo(SB_VERT, &info);
}

void CTreeCtrl::ScrollTo(int y) {
    CRect client;
    GetClientRect(&client);
    int content = static_cast<int>(VisibleRows().size()) * RowHeight() + 2 * Inset();
    // Any position may be asked for, even a negative one; callers leave the limits to this line.
    y = std::clamp(y, 0, std::max(0, content - client.Height()));
    // Nothing moved, so nothing is redrawn.
    if (y == m_scrollY) return;
    m_scrollY = y;
    UpdateScrollBar();
    Invalidate();
}

void CTreeCtrl::Relayout() { UpdateScrollBar(); }

CImageList* CTreeCtrl::SetImageList(CImageList* images, int which) {
    if (which != TVSIL_NORMAL) return nullptr;
    CImageList* old = m_images;
    // A bare pointer: the list is not deleted here and must outlive its use by the tree. Null
    // takes the images away.
    m_images = images;
    // The image size can change the row height and with it the length of the content.
    UpdateScrollBar();
    Invalidate();
    return old;
}

CImageList* CTreeCtrl::GetImageList(int which) const { return which == TVSIL_NORMAL ? m_images : nullptr; }

// --- label editing

CEdit* CTreeCtrl::EditLabel(HTREEITEM handle) {
    if (m_hWnd == nullptr || Find(handle) == nullptr) return nullptr;
    // An edit still running is applied, not cancelled.
    if (m_editing != nullptr) EndEdit(false);
    HWND self = m_hWnd;
    if (!IsStill(self) || Find(handle) == nullptr) return nullptr;
    EnsureVisible(handle);
    // Looked up after EnsureVisible, which may run expansion handlers. The label's place is right
    // only once the row is in view.
    Item* item = Find(handle);
    if (item == nullptr) return nullptr;
    CRect client;
    GetClientRect(&client);
    CRect box = LabelRect(item, RowOf(item));
    box.InflateRect(1, 2);
    // Leaves room for typing: 24 pixels more than the label and at least 80 in all, but not past
    // the client edge. A box from 39 to 71 grows to 119, or to 110 in a client that wide.
    box.right = std::min(static_cast<int>(client.right), std::max(static_cast<int>(box.right) + 24, box.left + 80));
    box.top = std::max(0, static_cast<int>(box.top));
    box.bottom = std::min(client.bottom, box.bottom);
    // Replaced only once the last one has gone: it may still be in its own input handling.
    if (m_edit != nullptr) {
        // Released before its window goes, so a focus loss during that no longer matches m_edit
        // and cannot end an edit.
        CEdit* spent = m_edit.release();
        spent->DestroyWindow();
        // The object itself is deleted from the idle loop, after the current event handling has
        // returned; G_SOURCE_REMOVE makes it run once.
        g_idle_add(
            +[](gpointer data) -> gboolean {
                delete static_cast<CEdit*>(data);
                return G_SOURCE_REMOVE;
            },
            spent);
    }
    m_edit = std::make_unique<CTreeLabelEdit>(this);
    // Created without WS_VISIBLE: the box stays hidden until the parent has agreed to the edit.
    if (!m_edit->Create(WS_CHILD, box, this, 1)) {
        m_edit.reset();
        return nullptr;
    }
    // The theme's entry is taller and wider than a row: the box keeps to the label's rectangle.
    GtkWidget* entry = m_edit->GetWidget();
    // Lowers the width the entry asks for, so that it does not outgrow a narrow box.
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    // One style provider, made at the first edit and shared by all later boxes of every tree.
    static GtkCssProvider* const compact = [] {
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "entry { min-height: 0; padding: 0 3px; border-radius: 0; }", -1, nullptr);
        return css;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(entry), GTK_STYLE_PROVIDER(compact),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    m_edit->SetWindowText(item->text);
    // Set before the notification, so the handler can reach the box through GetEditControl or end
    // the edit at once.
    m_editing = handle;
    NMTVDISPINFO begin;
    FillTreeItem(item, &begin.item);
    // The parent gets a copy with its size including the terminator: "Name" gives 5. Writing into
    // it does not change the item.
    std::string text = item->text;
    begin.item.mask |= TVIF_TEXT;
    begin.item.pszText = text.data();
    begin.item.cchTextMax = static_cast<int>(text.size()) + 1;
    LRESULT refused = Notify(TVN_BEGINLABELEDIT, &begin.hdr);
    if (!IsStill(self)) return nullptr;
    if (m_editing != handle || m_edit == nullptr) return nullptr;  // ended in the handler
    if (refused != 0) {
        // Cleared before the box is hidden, so that hiding it does not count as an edit applied.
        // No TVN_ENDLABELEDIT follows a refusal.
        m_editing = nullptr;
        m_edit->ShowWindow(SW_HIDE);
        ::PostMessage(m_hWnd, reapMessage(), 0, 0);
        return nullptr;
    }
    m_edit->ShowWindow(SW_SHOW);
    // The whole label is selected, so typing replaces it.
    m_edit->SetSel(0, -1);
    m_edit->SetFocus();
    return m_edit.get();
}

// A box whose edit has ended can linger until it is reaped; it is not given out.
CEdit* CTreeCtrl::GetEditControl() const { return m_editing != nullptr ? m_edit.get() : nullptr; }

BOOL CTreeCtrl::EndEditLabelNow(BOOL cancel) {
    // The answer tells whether an edit was running, not whether its text was accepted.
    if (m_editing == nullptr) return FALSE;
    EndEdit(cancel != FALSE);
    return TRUE;
}

void CTreeCtrl::EndEdit(bool cancel) {
    HTREEITEM handle = m_editing;
    if (handle == nullptr || m_edit == nullptr) return;
    // First of all, because hiding the box below can take its focus and lead back here; the second
    // call then finds nothing to do.
    m_editing = nullptr;
    std::string text = m_edit->GetWindowText();
    NMTVDISPINFO end;
    // The item may be gone. The parent is told all the same, with the handle set by the next line.
    if (Item* item = Find(handle)) FillTreeItem(item, &end.item);
    end.item.hItem = handle;
    end.item.mask |= TVIF_TEXT;
    // A null text tells the parent that the edit was cancelled. The buffer is local and lives
    // through the notification, so the handler may write into it.
    end.item.pszText = cancel ? nullptr : text.data();
    end.item.cchTextMax = cancel ? 0 : static_cast<int>(text.size()) + 1;
    HWND self = m_hWnd;
    // The box goes from view at once, and as a window once the input that ended it is over.
    bool boxFocused = GetFocus() == m_edit.get();
    m_edit->ShowWindow(SW_HIDE);
    // The tree takes the focus back only if the box still had it. After a click on another control
    // the focus stays there.
    if (boxFocused) SetFocus();
    ::PostMessage(self, reapMessage(), 0, 0);
    LRESULT keep = Notify(TVN_ENDLABELEDIT, &end.hdr);
    if (!IsStill(self)) return;
    // A non-zero answer accepts the text. On zero, or after a cancel, the item keeps its old
    // label.
    if (!cancel && keep != 0) {
        // The handler may have changed the text it was given.
        if (Item* item = Find(handle)) item->text = end.item.pszText != nullptr ? end.item.pszText : text;
    }
    Invalidate();
}

BOOL CTreeCtrl::PreTranslateMessage(MSG* msg) {
    // Enter and Escape in the label's box end the edit, before any dialog takes them.
    if (msg != nullptr && msg->message == WM_KEYDOWN && m_editing != nullptr && m_edit != nullptr &&
        msg->hwnd == m_edit->GetSafeHwnd() && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        // Escape cancels and Enter applies. TRUE uses the key up, so a dialog's default or cancel
        // button does not react as well.
        EndEdit(msg->wParam == VK_ESCAPE);
        return TRUE;
    }
    return CNotifyCtrl::PreTranslateMessage(msg);
}

// --- painting

void CTreeCtrl::OnPaint() {
    // Draws only the rows in view, each from back to front: lines, button, image, highlight, text,
    // focus frame.
    CPaintDC dc(this);
    AfxSelectDialogFont(dc);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    cairo_t* cr = dc.GetCairo();
    bool focused = GetFocus() == this;
    // Without the focus a selection is hidden unless the style keeps it; when kept, it gets the
    // paler button colour.
    bool showSelection = focused || (m_style & TVS_SHOWSELALWAYS) != 0;
    bool rootColumn = (m_style & TVS_LINESATROOT) && (m_style & (TVS_HASLINES | TVS_HASBUTTONS));
    std::vector<Item*> rows = VisibleRows();
    int h = RowHeight();
    COLORREF lineColour = GetSysColor(COLOR_BTNSHADOW);
    dc.SetBkMode(TRANSPARENT);
    // Starts at the row that crosses the top edge. At 45 pixels with rows of 18 that is row 2,
    // drawn from 9 pixels above the first row's usual place.
    for (size_t r = static_cast<size_t>(m_scrollY / h); r < rows.size(); ++r) {
        const Item* item = rows[r];
        int y = Inset() + static_cast<int>(r) * h - m_scrollY;
        if (y >= client.bottom) break;
        int level = Level(item);
        int mid = y + h / 2;
        // The middle of a level's indent column, where lines and buttons sit. With an indent of 19
        // and a root column, level 0 gives 2 + 19 - 9 = 12 and level 1 gives 31.
        auto columnX = [&](int l) { return 2 + (l + (rootColumn ? 1 : 0)) * m_indent - m_indent / 2; };
        if (m_style & TVS_HASLINES) {
            // Saved so that the dash pattern and line width do not carry over into the later
            // drawing.
            cairo_save(cr);
            double dash[] = {1.0, 1.0};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_line_width(cr, 1);
            cairo_set_source_rgb(cr, GetRValue(lineColour) / 255.0, GetGValue(lineColour) / 255.0,
                                 GetBValue(lineColour) / 255.0);
            // Through-lines of the ancestors that have later siblings, then the item's own elbow.
            int l = level - 1;
            // The level counts down together with the ancestor, so each line lands in that
            // ancestor's own column.
            for (const Item* a = item->parent; a != nullptr; a = a->parent, --l) {
                const std::vector<Item*>& siblings = KidsOf(a->parent);
                bool later = !siblings.empty() && siblings.back() != a;
                // The last of its siblings has nothing below to connect, so its column stays
                // empty. A top-level ancestor has a column only when there is a root column.
                if (later && (l > 0 || rootColumn)) {
                    // The half pixel puts a line one unit wide squarely on one pixel column
                    // instead of blurring it over two.
                    cairo_move_to(cr, columnX(l) + 0.5, y);
                    cairo_line_to(cr, columnX(l) + 0.5, y + h);
                }
            }
            if (level > 0 || rootColumn) {
                const std::vector<Item*>& siblings = KidsOf(item->parent);
                // Only the very first top-level item starts its line at the middle; the first
                // child of a parent joins up with the row above.
                bool first = siblings.front() == item && item->parent == nullptr;
                bool last = siblings.back() == item;
                int x = columnX(level);
                cairo_move_to(cr, x + 0.5, first ? mid : y);
                // The last sibling's line stops at the middle, which makes the corner.
                cairo_line_to(cr, x + 0.5, last ? mid : y + h);
                cairo_move_to(cr, x, mid + 0.5);
                cairo_line_to(cr, x + m_indent / 2 + 1, mid + 0.5);
            }
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        if ((m_style & TVS_HASBUTTONS) && HasButton(item) && (level > 0 || rootColumn)) {
            int x = columnX(level);
            CRect box(x - 4, mid - 4, x + 5, mid + 5);
            // The box, 9 pixels square, is filled first to cover the lines drawn beneath it.
            dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
            dc.Draw3dRect(&box, lineColour, lineColour);
            dc.FillSolidRect(x - 2, mid, 5, 1, GetSysColor(COLOR_WINDOWTEXT));
            // The upright stroke turns the minus into a plus while the branch is closed.
            if (!(item->state & TVIS_EXPANDED)) dc.FillSolidRect(x, mid - 2, 1, 5, GetSysColor(COLOR_WINDOWTEXT));
        }
        CRect label = LabelRect(item, static_cast<int>(r));
        bool selected = item->handle == m_selected;
        if (m_images != nullptr) {
            CSize size = m_images->GetImageSize();
            int image = selected ? item->selectedImage : item->image;
            // LabelRect set aside the image's width and 3 pixels more; 2 of them separate image
            // and label. In a row of 18 an image of 16 sits 1 pixel down.
            m_images->Draw(&dc, image, CPoint(label.left - size.cx - 2, y + (h - size.cy) / 2), ILD_NORMAL);
        }
        bool dropped = item->handle == m_dropHighlight;
        // While there is a drop target, it alone is highlighted and the selection waits.
        bool highlighted = dropped || (selected && showSelection && m_dropHighlight == nullptr);
        COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        if (highlighted) {
            // A drop target is drawn in full colour even without the focus, as the focus may be
            // elsewhere during a drag.
            bool strong = dropped || focused;
            dc.FillSolidRect(&label, strong ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
            if (strong) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (item->handle == m_hot && (m_style & TVS_TRACKSELECT)) {
            text = GetSysColor(COLOR_HOTLIGHT);
        }
        dc.SetTextColor(text);
        CRect textBox = label;
        textBox.DeflateRect(3, 0);
        dc.DrawText(item->text, &textBox, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (item->handle == m_hot && (m_style & TVS_TRACKSELECT) && !highlighted)
            dc.FillSolidRect(textBox.left, mid + LineHeight() / 2, textBox.Width(), 1, text);
        if (selected && focused && m_dropHighlight == nullptr) dc.DrawFocusRect(&label);
    }
    // Drawn last, over rows that reach the edge.
    if (m_style & WS_BORDER) dc.Draw3dRect(&client, lineColour, lineColour);
}

// --- input

void CTreeCtrl::OnLButtonDown(UINT, CPoint point) {
    UINT where = 0;
    HTREEITEM handle = HitTest(point, &where);
    Item* item = Find(handle);
    if (item == nullptr) return;
    if (where == TVHT_ONITEMBUTTON) {
        DoExpand(item, TVE_TOGGLE, true);
        // The handler may have deleted the item, so nothing more is done with it.
        return;
    }
    // A press on the indent or to the right of the label leaves the selection alone.
    if (where & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) DoSelect(item, TVC_BYMOUSE);
}

void CTreeCtrl::OnLButtonDblClk(UINT, CPoint point) {
    UINT where = 0;
    Item* item = Find(HitTest(point, &where));
    // A double click on the button is left out here; only label and icon toggle the branch this
    // way.
    if (item != nullptr && (where & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) DoExpand(item, TVE_TOGGLE, true);
}

void CTreeCtrl::OnMouseMove(UINT, CPoint point) {
    if (!(m_style & TVS_TRACKSELECT)) return;
    UINT where = 0;
    HTREEITEM handle = HitTest(point, &where);
    // Only the label itself lights up, not the icon or the rest of the row.
    if (!(where & TVHT_ONITEMLABEL)) handle = nullptr;
    // Most moves stay on the same label and cost no repaint.
    if (handle == m_hot) return;
    m_hot = handle;
    TRACKMOUSEEVENT track;
    // Asks for one leave message, which OnMouseLeave needs to put the light out. Such a request is
    // used up when it fires, so it is made again as the hot item changes.
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    TrackMouseEvent(&track);
    Invalidate();
}

void CTreeCtrl::OnMouseLeave() {
    if (m_hot == nullptr) return;
    m_hot = nullptr;
    Invalidate();
}

void CTreeCtrl::OnKeyDown(UINT key, UINT, UINT) {
    Item* item = Find(m_selected);
    std::vector<Item*> rows = VisibleRows();
    if (rows.empty()) return;
    // Without a selection this is -1, so both Up and Down go to the first row: Down takes row -1 +
    // 1 = 0.
    int row = RowOf(item);
    Item* target = nullptr;
    switch (key) {
    case VK_UP: target = row > 0 ? rows[static_cast<size_t>(row - 1)] : rows.front(); break;
    case VK_DOWN:
        target = row + 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row + 1)] : rows.back();
        break;
    case VK_HOME: target = rows.front(); break;
    case VK_END: target = rows.back(); break;
    case VK_LEFT:
        if (item == nullptr) return;
        // Left first closes an open branch; on a closed item it goes to the parent. A closed
        // top-level item has none, and nothing happens.
        if (item->state & TVIS_EXPANDED) {
            DoExpand(item, TVE_COLLAPSE, true);
            return;
        }
        target = item->parent;
        break;
    case VK_RIGHT:
        if (item == nullptr) return;
        // Right first opens a closed branch, and a second press then steps to its first child.
        if (!(item->state & TVIS_EXPANDED)) {
            if (HasButton(item)) DoExpand(item, TVE_EXPAND, true);
            return;
        }
        target = item->kids.empty() ? nullptr : item->kids.front();
        break;
    case VK_ADD:
        if (item != nullptr) DoExpand(item, TVE_EXPAND, true);
        return;
    case VK_SUBTRACT:
        if (item != nullptr) DoExpand(item, TVE_COLLAPSE, true);
        return;
    default: return;
    }
    if (target == nullptr) return;
    // Kept as a handle, since the selection's handler may delete the target.
    HTREEITEM handle = target->handle;
    HWND self = m_hWnd;
    // At either end of the list the target is the selected item itself. DoSelect then says
    // nothing, but the row is still scrolled back into view.
    if (DoSelect(target, TVC_BYKEYBOARD) && IsStill(self)) EnsureVisible(handle);
}

BOOL CTreeCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // Three rows for each message, whatever the size of delta; only its sign counts.
    ScrollTo(m_scrollY + (delta > 0 ? -3 : 3) * RowHeight());
    return TRUE;
}

void CTreeCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    CRect client;
    GetClientRect(&client);
    int y = m_scrollY;
    switch (code) {
    case SB_THUMBTRACK:
    // The scroll range is set in pixels, so the thumb's position is used as it comes.
    case SB_THUMBPOSITION: y = static_cast<int>(pos); break;
    case SB_LINEUP: y -= RowHeight(); break;
    case SB_LINEDOWN: y += RowHeight(); break;
    case SB_PAGEUP: y -= client.Height(); break;
    case SB_PAGEDOWN: y += client.Height(); break;
    default: return;
    }
    // The steps above may run past either end; ScrollTo brings them back into range.
    ScrollTo(y);
}

// The colour of the selection and the focus frame depend on the focus, so both gaining and losing
// it need a repaint.
void CTreeCtrl::OnSetFocus(CWnd*) { Invalidate(); }

void CTreeCtrl::OnKillFocus(CWnd*) { Invalidate(); }
