// CFrameFavorite: the user's short list of photo frames (kept in "framefavorite.lst" in the data
// folder) and the menu items that offer them; CFrameFavoriteDlg edits the list beside all frames.
// The frame list lies above this library: it is reached through the CFrameCatalog the program
// installs.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_view.h"

#include <string>
#include <vector>

// The frames as the favourites see them: entry 0 is the "no frame" entry, then every frame in
// list order. A frame's name is the file name of its definition file.
class CFrameCatalog {
public:
    virtual int GetCount() = 0;
    virtual std::string GetName(int index) = 0;
    virtual std::string GetTitle(int index) = 0;
    // The first entry of that name; 0 (the "no frame" entry) when none has it.
    virtual int FindFrame(const std::string& name) = 0;
    // The entry's thumbnail, or null.
    virtual const BitmapEx* GetThumbnail(int index) = 0;

    // The title of the named frame; empty when no frame (beyond entry 0) has that name.
    std::string GetTitleOf(const std::string& name);

protected:
    ~CFrameCatalog() = default;
};

class CFrameFavorite : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;
    enum : int { kAddId = 1, kManageId = 2, kEmptyId = 2300, kFirstFavoriteId = 2301 };
    // The name that stands for no frame at all.
    static constexpr const char* kEmptyName = "empty";

    // The frames the favourites check names against; the catalog stays the caller's. Without
    // one, or with one that has no entries (no list could be had), no name can be checked, so
    // every name is kept.
    static void SetFrameCatalog(CFrameCatalog* catalog);
    static CFrameCatalog* GetFrameCatalog();

    // The singleton; with create it is built (and the file read) on first use, else it may be null.
    static CFrameFavorite* GetInstance(bool create);

    // "framefavorite.lst" in the data folder; empty without a data folder.
    static std::string GetFilePath();
    // Replaces the list by the file's lines (whole lines, trimmed, empty ones skipped), keeping
    // only names of frames the catalog knows with a title; false (the list unchanged) when the
    // file cannot be read.
    bool Load();
    bool LoadFrom(const std::string& path);
    // Writes one name a line, replacing the file whole; false when it cannot be written.
    bool Save() const;
    bool SaveTo(const std::string& path) const;

    int GetCount() const { return int(m_favorites.size()); }
    void Add(const std::string& name) { m_favorites.push_back(name); }
    void GetFavorites(std::vector<std::string>& out) const { out = m_favorites; }
    void SetFavorites(const std::vector<std::string>& favorites) { m_favorites = favorites; }

    // "No frame", a separator when there are favourites, then the favourites by title; the
    // current one ticked.
    void AppendFrameItems(CPopupMenu& menu, const std::string& currentName) const;
    // The frame name of a command of the frame items ("empty" for no frame), or empty. A
    // favourite whose frame is gone is offered for removal.
    std::string GetFrameName(int id);
    // Add, manage, a separator and the frame items.
    void BuildMenu(CPopupMenu& menu, const std::string& currentName) const;
    // Carries out a chosen command id: the frame name chosen, or empty.
    std::string OnMenuCommand(int id, CWnd* owner, const std::string& currentName);
    // Shows the menu at the cursor; the frame name chosen, or empty.
    std::string ShowMenu(CWnd* owner, const std::string& currentName);

private:
    CFrameFavorite();
    ~CFrameFavorite() override;

    std::vector<std::string> m_favorites;
};

class CFrameFavoriteDlg : public CDialog {
public:
    enum : UINT { IDD = 376 };
    enum : int {
        kAllGroupId = 1904,
        kAllListId = 1597,
        kAddId = 1307,
        kFavoriteGroupId = 1905,
        kFavoriteListId = 1596,
        kDeleteId = 1308,
        kUpId = 1343,
        kDownId = 1344,
        kPreviewId = 1783,
    };

    explicit CFrameFavoriteDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CListCtrl& GetAllList() { return m_allList; }
    CListCtrl& GetFavoriteList() { return m_favoriteList; }
    BitmapExCtrl& GetPreview() { return m_preview; }
    const std::vector<std::string>& GetFavoriteNames() const { return m_favoriteNames; }
    const std::vector<std::string>& GetOtherNames() const { return m_otherNames; }

    // Enables the buttons by the lists' selections.
    void UpdateButtons();
    // The preview shows the first selected frame of the list, or nothing.
    void ShowPreviewOf(CListCtrl& list, const std::vector<std::string>& names);
    // The button actions, also for tests.
    void AddSelected();
    void DeleteSelected();
    void MoveUp();
    void MoveDown();

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The frames of the catalog that are not favourites, in catalog order, and their rows.
    void RefillOthers();

    CButton m_allGroup, m_favoriteGroup;
    CListCtrl m_allList, m_favoriteList;
    CButton m_add, m_delete, m_up, m_down, m_ok, m_cancel;
    BitmapExCtrl m_preview;
    std::vector<std::string> m_favoriteNames;
    std::vector<std::string> m_otherNames;
};
