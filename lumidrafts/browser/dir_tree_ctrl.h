// CDirTreeCtrl: the folder tree of the browsing pages over our own namespace (places, then real
// folders), each branch filled when first opened. Items carry their absolute item lists; the owner
// hears TVN_SELCHANGED and asks for the selected folder as a list, a file-system path or a
// display path. Photos dropped on a folder's label are moved there (copied with Ctrl).
#pragma once

#include "lumidrafts/browser/shell_namespace.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/platform/tree_view.h"

#include <memory>
#include <string>
#include <vector>

// The folder menu's language keys with their built-in texts, stored in the message pool for
// every key the language table left empty.
void StoreFolderTreeDefaultTexts();

// Whether the folder may go to the trash from the tree: an existing folder that is not one of
// the places and that the common guard does not refuse (folder_guard.h).
bool CanDeleteFolder(const std::string& path, const std::vector<ShellPlace>& places);

class CDirTreeCtrl : public CTreeCtrl, public CTavixDropTargetHandler {
public:
    CDirTreeCtrl();
    ~CDirTreeCtrl() override;

    // The places shown below the root; DefaultShellPlaces() unless a caller sets its own before
    // InitTree.
    void SetPlaces(std::vector<ShellPlace> places) {
        m_places = std::move(places);
        m_placesSet = true;
    }
    const std::vector<ShellPlace>& GetPlaces() const { return m_places; }

    void InitTree();
    void SetRoot(const ShellIdList* root, bool includeFiles);
    void RefreshBranch(HTREEITEM item);
    int GetRedrawSuspension() const { return m_redrawSuspension; }

    const ShellIdList* GetItemIdList(HTREEITEM item) const;
    const ShellIdList* GetSelectedIdList() const { return GetItemIdList(GetSelectedItem()); }
    std::string GetItemPath(HTREEITEM item) const;
    std::string GetSelectedPath() const { return GetItemPath(GetSelectedItem()); }
    std::string GetItemDisplayPath(HTREEITEM item) const;
    std::string GetSelectedDisplayPath() const { return GetItemDisplayPath(GetSelectedItem()); }

    // A display path (first component the root's name) or a file-system path; the item
    // selected, or null.
    HTREEITEM SelectFolder(const std::string& path);
    HTREEITEM SelectDisplayPath(const std::string& displayPath);
    HTREEITEM SelectFileSystemPath(const std::string& path);

    // A child of the selected folder whose label is edited at once; the edit's end makes it.
    void NewFolder();
    // After our own confirmation the selected folder goes to the trash; true when it is gone.
    bool DeleteSelectedFolder();
    // Insert, Delete and F2 act on folders unless the label's edit box has the focus.
    BOOL PreTranslateMessage(MSG* msg) override;

    // CTavixDropTargetHandler: photos from other folders onto a folder's label.
    CWnd* GetDropWindow() override { return this; }
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave() override;

    bool contextMenuOn = true;
    bool keyboardCommandsOn = true;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnBeginLabelEdit(HTREEITEM item);
    void OnEndLabelEdit(HTREEITEM item, const char* text);
    // Says why a typed name was refused.
    void TellBadName(const std::string& name);
    HTREEITEM SelectPathUnder(const std::string& path, HTREEITEM parent);
    void OnLButtonDown(UINT flags, CPoint point) override;
    // The folder menu: its commands post the keys that do them (F5 for the owner to refresh).
    void OnRButtonUp(UINT flags, CPoint point) override;

private:
    void PrepareFill(HTREEITEM item);
    void FillChildren(HTREEITEM item);
    bool EnumerateChildren(HTREEITEM item);
    void FillIfNeeded(HTREEITEM item);
    uintptr_t Keep(ShellIdList list);
    // The item whose label is under the point when it stands for a real folder; its path too.
    HTREEITEM DropFolderAt(CPoint point, std::string& folder) const;
    DROPEFFECT DropEffect(COleDataObject* data, DWORD keyState, CPoint point);

    CTavixDropTarget m_dropTarget;

    std::vector<ShellPlace> m_places;
    bool m_placesSet = false;
    HTREEITEM m_itemToFill = nullptr;
    bool m_newFolder = false;
    int m_savedChildren = 0;
    int m_redrawSuspension = 0;
    std::vector<std::unique_ptr<ShellIdList>> m_store;  // item data is an index + 1 into this
    HTREEITEM m_rootItem = nullptr;
    bool m_includeFiles = false;
    ShellIdList m_rootList;
};
