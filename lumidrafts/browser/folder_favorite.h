// CFolderFavorite: the user's favourite folders (kept in "favorite.lst" in the data folder) and
// each tab's last folder, offered in one popup menu; CFolderFavoriteDlg edits the favourites.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_view.h"

#include <map>
#include <string>
#include <vector>

class CFolderFavorite : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;
    enum : int { kAddId = 1, kManageId = 2, kFirstFavoriteId = 3, kFirstTabId = 1000 };

    // The singleton; with create it is built (and the file read) on first use, else it may be null.
    static CFolderFavorite* GetInstance(bool create);

    // "favorite.lst" in the data folder; empty without a data folder.
    static std::string GetFilePath();
    // Replaces the favourites by the file's lines, trimmed, empty ones skipped; false (the
    // favourites unchanged) when the file cannot be read.
    bool Load();
    bool LoadFrom(const std::string& path);
    // Writes one path a line, replacing the file whole; false when it cannot be written.
    bool Save() const;
    bool SaveTo(const std::string& path) const;

    void Add(const std::string& path) { m_favorites.push_back(path); }
    void GetFavorites(std::vector<std::string>& out) const { out = m_favorites; }
    void SetFavorites(const std::vector<std::string>& favorites) { m_favorites = favorites; }
    // Registers the tab title once, in first-registration order, and sets its folder.
    void AddTabFolder(const std::string& title, const std::string& folder);
    const std::vector<std::string>& GetTabTitles() const { return m_tabTitles; }
    std::string GetTabFolder(const std::string& title) const;

    // Fills the menu: add, manage, the favourites (the current one ticked) and the tab sub-menu.
    void BuildMenu(CPopupMenu& menu, const std::string& currentFolder) const;
    // Carries out a chosen command id: the folder to go to, or empty.
    std::string OnMenuCommand(int id, CWnd* owner, const std::string& currentFolder);
    // Shows the menu at the cursor; the folder to go to, or empty.
    std::string ShowMenu(CWnd* owner, const std::string& currentFolder);

private:
    CFolderFavorite();
    ~CFolderFavorite() override;

    std::vector<std::string> m_favorites;
    std::vector<std::string> m_tabTitles;
    std::map<std::string, std::string> m_tabFolders;
};

// Splits file text into favourites: whole lines, trimmed of blanks, tabs, CR and LF, empty ones
// skipped.
std::vector<std::string> ParseFavoriteLines(const std::string& text);
// The favourites file whole: false (the lines unchanged) when it cannot be read, or written.
bool ReadFavoriteFile(const std::string& path, std::vector<std::string>& lines);
bool WriteFavoriteFile(const std::string& path, const std::vector<std::string>& lines);

class CFolderFavoriteDlg : public CDialog {
public:
    enum : UINT { IDD = 316 };
    enum : int { kListId = 1596, kUpId = 1343, kDownId = 1344, kDeleteId = 1308, kDeleteAllId = 1309 };

    explicit CFolderFavoriteDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    CListCtrl& GetList() { return m_list; }
    // Enables the buttons by the list's selection and rows.
    void UpdateButtons();
    // The button actions, also for tests.
    void MoveUp();
    void MoveDown();
    void DeleteSelected();
    void DeleteAll();

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CListCtrl m_list;
    CButton m_up, m_down, m_delete, m_deleteAll, m_ok, m_cancel;
};
