#include "lumidrafts/browser/dir_tree_ctrl.h"

#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/platform/ui_thread.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* const kFolderMenuTexts[][2] = {
    {"folderlist.menunew", "New folder"},
    {"folderlist.menudelete", "Delete folder"},
    {"folderlist.menurename", "Rename"},
    {"folderlist.menurefresh", "Refresh"},
};

// Whether a folder shows an expand button: it holds at least one listed sub-folder. Stops at
// the first one found.
bool HasSubFolders(const std::string& path) {
    std::error_code error;
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kindError;
        if (!name.empty() && name[0] != '.' && it->is_directory(kindError)) return true;
    }
    return false;
}

}  // namespace

void StoreFolderTreeDefaultTexts() {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    if (pool == nullptr) return;
    for (const auto& entry : kFolderMenuTexts)
        if (pool->Lookup(entry[0]).empty()) pool->SetText(entry[0], entry[1]);
}

CDirTreeCtrl::CDirTreeCtrl() { StoreFolderTreeDefaultTexts(); }

CDirTreeCtrl::~CDirTreeCtrl() {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

uintptr_t CDirTreeCtrl::Keep(ShellIdList list) {
    m_store.push_back(std::make_unique<ShellIdList>(std::move(list)));
    return uintptr_t(m_store.size());
}

void CDirTreeCtrl::InitTree() {
    if (!m_placesSet) m_places = DefaultShellPlaces();
    m_placesSet = true;
    SetRoot(nullptr, false);
}

void CDirTreeCtrl::SetRoot(const ShellIdList* root, bool includeFiles) {
    m_includeFiles = includeFiles;
    m_rootList = root != nullptr ? *root : ShellIdList();
    DeleteAllItems();
    m_store.clear();
    const std::string text = m_rootList.empty() ? ShellRootName() : m_rootList.back().displayName;
    m_rootItem = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN, text.c_str(), 4,
                            4, 0, 0, LPARAM(Keep(m_rootList)), TVI_ROOT, TVI_LAST);
    TVITEM item;
    item.mask = TVIF_CHILDREN;
    item.hItem = m_rootItem;
    item.cChildren = 1;
    SetItem(&item);
    RefreshBranch(m_rootItem);
    Expand(m_rootItem, TVE_EXPAND);
}

void CDirTreeCtrl::RefreshBranch(HTREEITEM item) {
    if (item == nullptr || (item != m_rootItem && !ItemHasChildren(item))) return;
    if (m_redrawSuspension++ == 0) SetRedraw(FALSE);
    while (HTREEITEM child = GetChildItem(item)) DeleteItem(child);
    PrepareFill(item);
    FillChildren(item);
    if (--m_redrawSuspension == 0) SetRedraw(TRUE);
}

void CDirTreeCtrl::PrepareFill(HTREEITEM item) { m_itemToFill = GetChildItem(item) != nullptr ? nullptr : item; }

void CDirTreeCtrl::FillChildren(HTREEITEM item) {
    if (m_itemToFill == nullptr || m_itemToFill != item) return;
    m_itemToFill = nullptr;
    const bool ok = EnumerateChildren(item);
    if (item == m_rootItem) return;
    TVITEM tv;
    tv.hItem = item;
    if (ok) {
        tv.mask = TVIF_CHILDREN;
        tv.cChildren = GetChildItem(item) != nullptr ? 1 : 0;
        SetItem(&tv);
    } else if (GetChildItem(item) == nullptr) {
        // Kept expandable, so a folder that could not be read can be tried again.
        SetItemState(item, 0, TVIS_EXPANDED);
    }
}

bool CDirTreeCtrl::EnumerateChildren(HTREEITEM item) {
    const ShellIdList* parent = GetItemIdList(item);
    if (parent == nullptr) return false;
    bool ok = true;
    const std::vector<ShellIdList> children = ListChildren(m_places, *parent, ok);
    if (!ok) return item != m_rootItem;  // an unreadable folder loses its expand button
    for (const ShellIdList& child : children) {
        const ShellItemId& last = child.back();
        const int kids = last.path.empty() ? 1 : HasSubFolders(last.path) ? 1 : 0;
        HTREEITEM inserted = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN,
                                        last.displayName.c_str(), 0, 1, 0, 0, LPARAM(Keep(child)), item, TVI_LAST);
        if (inserted == nullptr) continue;
        TVITEM tv;
        tv.mask = TVIF_CHILDREN;
        tv.hItem = inserted;
        tv.cChildren = kids;
        SetItem(&tv);
    }
    return !children.empty();
}

void CDirTreeCtrl::FillIfNeeded(HTREEITEM item) {
    PrepareFill(item);
    FillChildren(item);
}

const ShellIdList* CDirTreeCtrl::GetItemIdList(HTREEITEM item) const {
    if (item == nullptr) return nullptr;
    const uintptr_t data = GetItemData(item);
    if (data == 0 || data > m_store.size()) return nullptr;
    return m_store[data - 1].get();
}

std::string CDirTreeCtrl::GetItemPath(HTREEITEM item) const {
    const ShellIdList* list = GetItemIdList(item);
    return list != nullptr ? PathFromIdList(*list) : std::string();
}

std::string CDirTreeCtrl::GetItemDisplayPath(HTREEITEM item) const {
    const ShellIdList* list = GetItemIdList(item);
    return list != nullptr ? DisplayPathFromIdList(*list) : std::string();
}

HTREEITEM CDirTreeCtrl::SelectFolder(const std::string& path) {
    if (m_rootItem != nullptr) {
        const std::vector<std::string> parts = SplitDisplayPath(path);
        if (!parts.empty() && parts[0] == GetItemText(m_rootItem) && (path.empty() || path[0] != '/'))
            return SelectDisplayPath(path);
    }
    ShellIdList list;
    if (!IdListFromPath(m_places, path, list)) return nullptr;
    return SelectDisplayPath(DisplayPathFromIdList(list));
}

HTREEITEM CDirTreeCtrl::SelectDisplayPath(const std::string& displayPath) {
    std::vector<std::string> parts = SplitDisplayPath(displayPath);
    if (parts.empty() || m_rootItem == nullptr || parts[0] != GetItemText(m_rootItem)) return nullptr;
    HTREEITEM current = m_rootItem;
    FillIfNeeded(current);
    for (size_t k = 1; k < parts.size(); ++k) {
        HTREEITEM match = nullptr;
        for (HTREEITEM c = GetChildItem(current); c != nullptr; c = GetNextSiblingItem(c)) {
            const ShellIdList* list = GetItemIdList(c);
            if (list != nullptr && !list->empty() && list->back().displayName == parts[k]) {
                match = c;
                break;
            }
        }
        if (match == nullptr) return nullptr;
        current = match;
        if (k + 1 < parts.size()) FillIfNeeded(current);
    }
    SelectItem(current);
    Expand(current, TVE_EXPAND);
    EnsureVisible(current);
    return current;
}

HTREEITEM CDirTreeCtrl::SelectFileSystemPath(const std::string& path) {
    ShellIdList list;
    if (!IdListFromPath(m_places, path, list)) return nullptr;
    return SelectDisplayPath(DisplayPathFromIdList(list));
}

BOOL CDirTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header != nullptr && header->code == TVN_ITEMEXPANDING) {
            auto* tree = reinterpret_cast<NMTREEVIEW*>(lParam);
            if ((tree->action & TVE_EXPAND) && ItemHasChildren(tree->itemNew.hItem)) FillIfNeeded(tree->itemNew.hItem);
            return FALSE;  // the owner hears it too
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CDirTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
    UINT where = 0;
    HTREEITEM hit = HitTest(point, &where);
    CTreeCtrl::OnLButtonDown(flags, point);
    // A click on a label opens that folder too.
    if (hit != nullptr && (where & TVHT_ONITEMLABEL) && IsWindow(GetSafeHwnd())) Expand(hit, TVE_EXPAND);
}
