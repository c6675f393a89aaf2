/*
 * Shows folders as a tree that is read from disk level by level and lets the user create, rename,
 * delete and drop into them. Each item's data is a number that leads to its id list in m_store,
 * and paths are derived from that list. Expanding an item reaches FillIfNeeded through
 * OnChildNotify, which lists the children just once. Changes on disk are followed by RefreshBranch
 * on the parent, which deletes and rebuilds the items below it, so item handles from before are
 * dead and the folder is found again by its path.
 */
#include "lumidrafts/browser/dir_tree_ctrl.h"

#include "lumidrafts/browser/file_transfer.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/folder_guard.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include <sys/stat.h>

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
    // A folder that may not be read counts as empty here, and any other failure ends the loop at
    // once; both give false.
    fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Kept apart from the loop's own error, so one entry whose kind cannot be read does not
        // end the search.
        std::error_code kindError;
        if (!name.empty() && name[0] != '.' && it->is_directory(kindError)) return true;
    }
    return false;
}

// Brings different spellings of a folder to one form for comparison: links, "." and ".." are
// resolved and closing slashes go, while "/" itself stays. If the disk cannot be asked, the path
// is tidied as text alone.
std::string NormalPath(const std::string& path) {
    std::error_code error;
    fs::path p = fs::weakly_canonical(fs::path(path), error);
    std::string out = (error ? fs::path(path).lexically_normal() : p).string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

constexpr UINT kVkF2 = 0x71;
constexpr UINT kVkF5 = VK_F5;

}  // namespace

// Takes absolute paths of existing folders only. Both sides of the comparison with the places are
// normalised, so a link that leads to a place is refused like the place itself.
bool CanDeleteFolder(const std::string& path, const std::vector<ShellPlace>& places) {
    if (path.empty() || path[0] != '/' || IsFolderDeletionRefused(path)) return false;
    const std::string p = NormalPath(path);
    if (!FolderExists(p)) return false;
    for (const ShellPlace& place : places)
        if (!place.path.empty() && NormalPath(place.path) == p) return false;
    return true;
}

void StoreFolderTreeDefaultTexts() {
    CMessagePool* pool = CMessagePool::GetInstance(true);
    if (pool == nullptr) return;
    // Fills gaps only, so a text that the pool already has, such as a translation, is kept.
    for (const auto& entry : kFolderMenuTexts)
        if (pool->Lookup(entry[0]).empty()) pool->SetText(entry[0], entry[1]);
}

CDirTreeCtrl::CDirTreeCtrl() { StoreFolderTreeDefaultTexts(); }

CDirTreeCtrl::~CDirTreeCtrl() {
    // Destroyed here, while the members that message handlers use still exist.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// Gives the list's position plus one, so that 0 can mean "no list": the first list gets 1 and lies
// at m_store[0]. The lists are held by pointer, so their addresses stay valid when the vector
// grows. Deleting an item leaves its list in the store until SetRoot clears it.
uintptr_t CDirTreeCtrl::Keep(ShellIdList list) {
    m_store.push_back(std::make_unique<ShellIdList>(std::move(list)));
    return uintptr_t(m_store.size());
}

void CDirTreeCtrl::InitTree() {
    // Places that were set beforehand are kept; the defaults come in only when there are none.
    if (!m_placesSet) m_places = DefaultShellPlaces();
    m_placesSet = true;
    SetRoot(nullptr, false);
    if (m_dropTarget.GetHandler() == nullptr && GetSafeHwnd() != nullptr) m_dropTarget.Register(this);
}

void CDirTreeCtrl::SetRoot(const ShellIdList* root, bool includeFiles) {
    m_includeFiles = includeFiles;
    // Copied before the store is cleared, as the pointer may come from GetItemIdList and point
    // into it.
    m_rootList = root != nullptr ? *root : ShellIdList();
    // The items go before the store, because their data are numbers into it.
    DeleteAllItems();
    m_store.clear();
    const std::string text = m_rootList.empty() ? ShellRootName() : m_rootList.back().displayName;
    m_rootItem = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN, text.c_str(), 4,
                            4, 0, 0, LPARAM(Keep(m_rootList)), TVI_ROOT, TVI_LAST);
    // InsertItem takes no child count, so it is set in a second step; the 1 gives the root its
    // expand button.
    TVITEM item;
    item.mask = TVIF_CHILDREN;
    item.hItem = m_rootItem;
    item.cChildren = 1;
    SetItem(&item);
    RefreshBranch(m_rootItem);
    Expand(m_rootItem, TVE_EXPAND);
}

void CDirTreeCtrl::RefreshBranch(HTREEITEM item) {
    // An item without an expand button is left alone, except the root. NewFolder sets the parent's
    // flag to 1, so a folder that was empty until then passes this test.
    if (item == nullptr || (item != m_rootItem && !ItemHasChildren(item))) return;
    // Counted, so that nested refreshes switch the drawing off once and on again only at the
    // outermost end.
    if (m_redrawSuspension++ == 0) SetRedraw(FALSE);
    while (HTREEITEM child = GetChildItem(item)) DeleteItem(child);
    // With the children gone, PrepareFill marks the item again, and FillChildren reads the folder
    // anew.
    PrepareFill(item);
    FillChildren(item);
    if (--m_redrawSuspension == 0) SetRedraw(TRUE);
}

// Marks the item for filling only while it has no children; otherwise FillChildren would add every
// folder a second time.
void CDirTreeCtrl::PrepareFill(HTREEITEM item) { m_itemToFill = GetChildItem(item) != nullptr ? nullptr : item; }

void CDirTreeCtrl::FillChildren(HTREEITEM item) {
    if (m_itemToFill == nullptr || m_itemToFill != item) return;
    // Cleared before the listing, so one mark leads to one filling even if messages arrive
    // meanwhile.
    m_itemToFill = nullptr;
    const bool ok = EnumerateChildren(item);
    // The root keeps its expand button whatever the listing found.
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

// Adds one item for each listed child. A false result tells FillChildren to leave the item's child
// flag as it is.
bool CDirTreeCtrl::EnumerateChildren(HTREEITEM item) {
    const ShellIdList* parent = GetItemIdList(item);
    if (parent == nullptr) return false;
    bool ok = true;
    const std::vector<ShellIdList> children = ListChildren(m_places, *parent, ok);
    if (!ok) return item != m_rootItem;  // an unreadable folder loses its expand button
    for (const ShellIdList& child : children) {
        const ShellItemId& last = child.back();
        // An entry without a path cannot be checked on disk and is taken as expandable. For the
        // others HasSubFolders looks one level further down, so listing a folder also opens each
        // of its sub-folders.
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
    // 0 is the data of the item NewFolder inserts, which has no list yet; its path therefore comes
    // out empty.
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

// Accepts a display path that begins with the root's text or a file system path. A leading "/"
// decides for the file system, even if the first part happens to equal the root's text.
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

// Walks down from the root one name at a time, filling each level before it is searched. Of
// siblings with the same name the first one wins. If a name is not found, the result is null and
// the selection stays as it was, though the levels filled on the way remain.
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
        // The last item is left to Expand below. With three parts, the item found at k = 1 is
        // filled because 2 < 3, and the one found at k = 2 is not.
        if (k + 1 < parts.size()) FillIfNeeded(current);
    }
    SelectItem(current);
    Expand(current, TVE_EXPAND);
    EnsureVisible(current);
    return current;
}

// Unlike SelectFolder, never tries the text as a display path first.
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
            // The notification comes before the item opens, so children inserted now appear with
            // it. Collapsing needs no filling.
            if ((tree->action & TVE_EXPAND) && ItemHasChildren(tree->itemNew.hItem)) FillIfNeeded(tree->itemNew.hItem);
            return FALSE;  // the owner hears it too
        }
        // A result other than 0 cancels the edit, so a refusal is handed back as 1.
        if (header != nullptr && header->code == TVN_BEGINLABELEDIT) {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
            *result = OnBeginLabelEdit(info->item.hItem) ? 0 : 1;
            return TRUE;
        }
        if (header != nullptr && header->code == TVN_ENDLABELEDIT) {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
            // The control never keeps the edited text itself: a refresh rebuilds the items.
            OnEndLabelEdit(info->item.hItem, info->item.pszText);
            *result = 0;
            return TRUE;
        }
    }
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CDirTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
    UINT where = 0;
    // Looked up before the base class acts, since the new selection can scroll the tree and run
    // the owner's code. For the same reason the window is tested again afterwards.
    HTREEITEM hit = HitTest(point, &where);
    CTreeCtrl::OnLButtonDown(flags, point);
    // A click on a label opens that folder too.
    if (hit != nullptr && (where & TVHT_ONITEMLABEL) && IsWindow(GetSafeHwnd())) Expand(hit, TVE_EXPAND);
}

BOOL CDirTreeCtrl::PreTranslateMessage(MSG* msg) {
    // While a label is being edited, Insert, Delete and F2 must not act on the folders, or Delete
    // in the edit box would ask to remove the folder.
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->hwnd == GetSafeHwnd() && keyboardCommandsOn &&
        (GetEditControl() == nullptr || !GetEditControl()->IsWindowVisible())) {
        switch (msg->wParam) {
        case VK_INSERT: NewFolder(); return TRUE;
        case VK_DELETE: DeleteSelectedFolder(); return TRUE;
        case kVkF2:
            if (HTREEITEM selected = GetSelectedItem()) EditLabel(selected);
            return TRUE;
        default: break;
        }
    }
    return CTreeCtrl::PreTranslateMessage(msg);
}

// Inserts an unnamed item and opens its label for editing; nothing is created on disk until
// OnEndLabelEdit has the name. The parent must have a real path, and a second call during such an
// edit does nothing.
void CDirTreeCtrl::NewFolder() {
    HTREEITEM parent = GetSelectedItem();
    if (parent == nullptr || GetItemPath(parent).empty() || m_newFolder) return;
    // The real sub-folders have to be listed before the new item goes in: PrepareFill skips an
    // item that already has a child, so they would otherwise stay missing.
    Expand(parent, TVE_EXPAND);
    HTREEITEM item = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, "", 5, 5, 0, 0, 0, parent, TVI_LAST);
    if (item == nullptr) return;
    // Set before EditLabel, because OnBeginLabelEdit allows the edit of this item only through
    // this flag.
    m_newFolder = true;
    TVITEM tv;
    tv.mask = TVIF_CHILDREN;
    tv.hItem = parent;
    GetItem(&tv);
    // Remembered so that an abandoned edit can give the parent its former flag back.
    m_savedChildren = tv.cChildren;
    tv.cChildren = 1;
    SetItem(&tv);
    // A parent that had no children could not open at the first call; now it has one.
    Expand(parent, TVE_EXPAND);
    EnsureVisible(item);
    if (EditLabel(item) == nullptr) {
        m_newFolder = false;
        DeleteItem(item);
    }
}

bool CDirTreeCtrl::DeleteSelectedFolder() {
    HTREEITEM item = GetSelectedItem();
    HTREEITEM parent = item != nullptr ? GetParentItem(item) : nullptr;
    const std::string path = GetItemPath(item);
    if (path.empty()) return false;
    // The length test refuses very short paths outright: "/ab" has 3 characters and is refused,
    // "/abc" goes on to CanDeleteFolder.
    if (parent == nullptr || path.size() <= 3 || !CanDeleteFolder(path, m_places)) {
        // Refused: the places the tree starts from and what the desktop or system stands on.
        const std::string name = item != nullptr ? GetItemText(item) : GetFileName(path);
        AfxMessageBox(FormatString(LangFormat("folder.cannotdelete",
                                              "This folder cannot be deleted: \"%s\". The folder list's places and "
                                              "the folders the system needs are kept.")
                                       .c_str(),
                                   name.c_str()),
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::string question = "Move the folder \"" + GetFileName(path) + "\" to the trash?";
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    CWnd* top = GetTopLevelParent();
    // Blocks input to the whole window while the folder is moved, and is undone whether or not the
    // move succeeds.
    if (top != nullptr) top->EnableWindow(FALSE);
    // Success is not taken on the operation's word alone: the folder must also be gone from disk
    // before the tree changes.
    const bool gone = RecycleFile(path, this) && !FolderExists(path);
    if (top != nullptr) top->EnableWindow(TRUE);
    if (gone) {
        // The parent is selected first, because the refresh deletes the item that is selected now.
        SelectItem(parent);
        RefreshBranch(parent);
    }
    return gone;
}

void CDirTreeCtrl::TellBadName(const std::string& name) {
    AfxMessageBox(FormatString(LangFormat("folder.badname", "Not a folder name: \"%s\". A name cannot be \".\" or "
                                                            "\"..\" or hold \"/\".")
                                   .c_str(),
                               name.c_str()),
                  MB_OK | MB_ICONWARNING);
}

bool CDirTreeCtrl::OnBeginLabelEdit(HTREEITEM item) {
    if (item == nullptr || item == m_rootItem) return false;
    // The new item has no id list and would fail the tests below.
    if (m_newFolder) return true;
    const ShellIdList* list = GetItemIdList(item);
    // Only real folders shown under their own names: never a place.
    return list != nullptr && list->size() > 1 && !list->back().path.empty() &&
           GetItemText(item) == GetFileName(list->back().path);
}

// Ends both kinds of edit: m_newFolder tells a folder to be created from one to be renamed. An
// edit that was cancelled arrives with a null text and is treated like an empty name.
void CDirTreeCtrl::OnEndLabelEdit(HTREEITEM item, const char* text) {
    HTREEITEM parent = GetParentItem(item);
    const std::string name = text != nullptr ? text : "";
    const std::string parentPath = GetItemPath(parent);
    if (m_newFolder) {
        m_newFolder = false;
        const std::string path = JoinPath(parentPath, name);
        // mkdir fails if the name is taken, so no separate check is needed before it. The
        // process's umask narrows the 0777.
        if (IsValidItemName(name) && !parentPath.empty() && ::mkdir(path.c_str(), 0777) == 0) {
            // This removes the temporary item along with its siblings, so it needs no DeleteItem
            // of its own.
            RefreshBranch(parent);
            SelectPathUnder(path, parent);
            return;
        }
        if (!name.empty() && !IsValidItemName(name)) TellBadName(name);
        else if (!name.empty() && fs::exists(path))
            AfxMessageBox(
                FormatString(LangFormat("folder.nameexists", "A file or folder named \"%s\" exists already.").c_str(),
                             name.c_str()),
                MB_OK | MB_ICONWARNING);
        // Nothing was created, so the parent gets back the child flag that NewFolder had replaced.
        TVITEM tv;
        tv.mask = TVIF_CHILDREN;
        tv.hItem = parent;
        tv.cChildren = m_savedChildren;
        SetItem(&tv);
        DeleteItem(item);
        return;
    }
    const std::string oldPath = GetItemPath(item);
    // An empty name ends the edit without a change.
    if (name.empty() || oldPath.empty() || parentPath.empty()) return;
    if (!IsValidItemName(name)) {
        TellBadName(name);
        return;
    }
    // The new name replaces the last part of the old path: "/home/a" with the name "b" gives
    // "/home/b".
    const std::string newPath = JoinPath(GetFileFolder(oldPath), name);
    if (newPath == oldPath) return;
    if (fs::exists(newPath)) {
        AfxMessageBox(
            FormatString(LangFormat("folder.nameexists", "A file or folder named \"%s\" exists already.").c_str(),
                         name.c_str()),
            MB_OK | MB_ICONWARNING);
        return;
    }
    if (!ShellFileOperation(oldPath, newPath, this, FO_RENAME)) return;
    // From here on the item handle is no longer valid; the renamed folder is found by its new
    // path.
    RefreshBranch(parent);
    SelectPathUnder(newPath, parent);
}

// Searches the direct children only and needs the exact path. Filling does nothing when a refresh
// has just listed them.
HTREEITEM CDirTreeCtrl::SelectPathUnder(const std::string& path, HTREEITEM parent) {
    FillIfNeeded(parent);
    for (HTREEITEM c = GetChildItem(parent); c != nullptr; c = GetNextSiblingItem(c)) {
        if (GetItemPath(c) == path) {
            SelectItem(c);
            Expand(c, TVE_EXPAND);
            return c;
        }
    }
    return nullptr;
}

void CDirTreeCtrl::OnRButtonUp(UINT flags, CPoint point) {
    CTreeCtrl::OnRButtonUp(flags, point);
    if (!contextMenuOn) return;
    UINT where = 0;
    HTREEITEM hit = HitTest(point, &where);
    if (hit != nullptr && (where & TVHT_ONITEMLABEL)) {
        // The menu's commands act on the selection, so the clicked folder has to become it. A
        // click beside the labels keeps the earlier selection.
        SelectItem(hit);
        Expand(hit, TVE_EXPAND);
    }
    const CMessagePool* pool = CMessagePool::GetInstance(true);
    // The part after the tab names the shortcut. Without a message pool the key itself is shown as
    // the text.
    auto text = [&](const char* key, const char* hint) { return (pool ? pool->GetText(key) : key) + hint; };
    CPopupMenu menu;
    menu.AppendItem(1, text("folderlist.menunew", "\tIns"));
    menu.AppendItem(2, text("folderlist.menudelete", "\tDel"));
    menu.AppendItem(3, text("folderlist.menurename", "\tF2"));
    menu.AppendItem(4, text("folderlist.menurefresh", "\tF5"));
    // Indexed by the menu item's number, so entry 0 is unused and the order must match the items
    // above.
    static const UINT kKeys[] = {0, VK_INSERT, VK_DELETE, kVkF2, kVkF5};
    const int chosen = menu.TrackAtCursor(this, true);
    // Posted as a key press, so the command runs after the menu is done and through
    // PreTranslateMessage, where keyboardCommandsOn must be set for Insert, Delete and F2 to work.
    if (chosen >= 1 && chosen <= 4 && IsWindow(GetSafeHwnd())) PostMessage(WM_KEYDOWN, kKeys[chosen], 0);
}

// Gives an item only when the point is on its label and it has a real path; a place without one
// cannot receive files.
HTREEITEM CDirTreeCtrl::DropFolderAt(CPoint point, std::string& folder) const {
    UINT where = 0;
    HTREEITEM hit = HitTest(point, &where);
    if (hit == nullptr || !(where & TVHT_ONITEMLABEL)) return nullptr;
    folder = GetItemPath(hit);
    return folder.empty() ? nullptr : hit;
}

// Answers both entering and moving: highlights the folder under the pointer if it can take the
// files, otherwise clears the highlight and refuses.
DROPEFFECT CDirTreeCtrl::DropEffect(COleDataObject* data, DWORD keyState, CPoint point) {
    std::string folder;
    HTREEITEM item = DropFolderAt(point, folder);
    std::vector<std::string> files;
    const DraggedFiles kind = item != nullptr ? ReadDraggedFiles(data, files) : DraggedFiles::None;
    // Files not known yet are checked again at the drop.
    const bool ok = kind == DraggedFiles::Unknown || (kind == DraggedFiles::Known && CanDropFilesInto(files, folder));
    SelectDropTarget(ok ? item : nullptr);
    return ok ? DropEffectForKeys(keyState) : DROPEFFECT_NONE;
}

DROPEFFECT CDirTreeCtrl::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
    return DropEffect(data, keyState, point);
}

DROPEFFECT CDirTreeCtrl::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    return DropEffect(data, keyState, point);
}

void CDirTreeCtrl::OnDragLeave() { SelectDropTarget(nullptr); }

BOOL CDirTreeCtrl::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    SelectDropTarget(nullptr);
    std::vector<std::string> files;
    if (ReadDraggedFiles(data, files) != DraggedFiles::Known) return FALSE;
    std::string folder;
    // TRUE reports the drop as dealt with although no file is moved; FALSE is kept for data that
    // gives no known files.
    if (DropFolderAt(point, folder) == nullptr || !CanDropFilesInto(files, folder)) return TRUE;
    if (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE) return TRUE;
    CWnd* main = AfxGetMainWnd();
    // Keeps the user from working in the main window while the files are being transferred.
    if (main != nullptr) main->EnableWindow(FALSE);
    TransferFilesInto(files, folder, effect == DROPEFFECT_COPY ? FO_COPY : FO_MOVE, this);
    if (main != nullptr) {
        // Enabled before it is brought to the front, as a disabled window cannot take the user's
        // input.
        main->EnableWindow(TRUE);
        ForceForegroundWindow(main);
    }
    return TRUE;
}
