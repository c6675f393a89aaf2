#include "lumidrafts/browser/folder_favorite.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/list_ctrl_util.h"

#include <algorithm>

namespace {

CFolderFavorite* g_favorites = nullptr;

}  // namespace

std::vector<std::string> ParseFavoriteLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = TrimString(text.substr(start, end - start), " \t\r\n");
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool ReadFavoriteFile(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (path.empty() || !ReadWholeFile(path, text)) return false;
    lines = ParseFavoriteLines(text);
    return true;
}

bool WriteFavoriteFile(const std::string& path, const std::vector<std::string>& lines) {
    if (path.empty()) return false;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return WriteFileReplacing(path, text);
}

CFolderFavorite* CFolderFavorite::GetInstance(bool create) {
    if (!g_favorites && create) {
        new CFolderFavorite();
        g_favorites->Load();
    }
    return g_favorites;
}

CFolderFavorite::CFolderFavorite() : CCleanUp(kCleanUpPriority) {
    g_favorites = this;
    Register(this);
}

CFolderFavorite::~CFolderFavorite() {
    if (g_favorites == this) g_favorites = nullptr;
}

std::string CFolderFavorite::GetFilePath() {
    std::string folder = GetAppDataFolder();
    return folder.empty() ? std::string() : JoinPath(folder, "favorite.lst");
}

bool CFolderFavorite::Load() { return LoadFrom(GetFilePath()); }

bool CFolderFavorite::LoadFrom(const std::string& path) { return ReadFavoriteFile(path, m_favorites); }

bool CFolderFavorite::Save() const { return SaveTo(GetFilePath()); }

bool CFolderFavorite::SaveTo(const std::string& path) const { return WriteFavoriteFile(path, m_favorites); }

void CFolderFavorite::AddTabFolder(const std::string& title, const std::string& folder) {
    if (std::find(m_tabTitles.begin(), m_tabTitles.end(), title) == m_tabTitles.end()) m_tabTitles.push_back(title);
    m_tabFolders[title] = folder;
}

std::string CFolderFavorite::GetTabFolder(const std::string& title) const {
    auto it = m_tabFolders.find(title);
    return it == m_tabFolders.end() ? std::string() : it->second;
}

void CFolderFavorite::BuildMenu(CPopupMenu& menu, const std::string& currentFolder) const {
    // Paths compare by their bytes: folders differing only in case are different folders here.
    const bool isFavorite = std::find(m_favorites.begin(), m_favorites.end(), currentFolder) != m_favorites.end();
    menu.AppendItem(kAddId, LangText("folder.addtofavorites"), !currentFolder.empty() && !isFavorite);
    menu.AppendItem(kManageId, LangText("folder.managefavorites"), !m_favorites.empty());
    if (!m_favorites.empty()) menu.AppendSeparator();
    for (size_t i = 0; i < m_favorites.size(); ++i)
        menu.AppendItem(kFirstFavoriteId + int(i), GetFriendlyPath(m_favorites[i]), true,
                        m_favorites[i] == currentFolder);
    if (!m_tabTitles.empty()) {
        menu.AppendSeparator();
        menu.BeginSubMenu(LangText("folder.shortcut"), true);
        for (size_t j = 0; j < m_tabTitles.size(); ++j) menu.AppendItem(kFirstTabId + int(j), m_tabTitles[j]);
        menu.EndSubMenu();
    }
}

std::string CFolderFavorite::OnMenuCommand(int id, CWnd* owner, const std::string& currentFolder) {
    if (id == kAddId) {
        Add(currentFolder);
        AfxMessageBox(LangText("folder.addsuccess"), MB_OK);
        return std::string();
    }
    if (id == kManageId) {
        CFolderFavoriteDlg dialog(owner);
        dialog.DoModal();
        return std::string();
    }
    if (id >= kFirstTabId && size_t(id - kFirstTabId) < m_tabTitles.size())
        return GetTabFolder(m_tabTitles[size_t(id - kFirstTabId)]);
    if (id >= kFirstFavoriteId && id < kFirstTabId && size_t(id - kFirstFavoriteId) < m_favorites.size())
        return m_favorites[size_t(id - kFirstFavoriteId)];
    return std::string();
}

std::string CFolderFavorite::ShowMenu(CWnd* owner, const std::string& currentFolder) {
    CPopupMenu menu;
    BuildMenu(menu, currentFolder);
    int id = menu.TrackAtCursor(owner, true);
    return OnMenuCommand(id, owner, currentFolder);
}

CFolderFavoriteDlg::CFolderFavoriteDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(260, 160); }

void CFolderFavoriteDlg::CreateControls() {
    CSize size = DialogUnitsToPixels(CSize(260, 160));
    const int buttonWidth = 90, buttonHeight = 26, gap = 8;
    const int listRight = size.cx - buttonWidth - 2 * gap;
    m_list.Create(LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_VISIBLE | WS_TABSTOP,
                  CRect(gap, gap, listRight, size.cy - gap), this, kListId);
    const int x = listRight + gap;
    int y = gap;
    auto button = [&](CButton& b, UINT id, DWORD style) {
        b.Create("", WS_VISIBLE | WS_TABSTOP | style, CRect(x, y, x + buttonWidth, y + buttonHeight), this, id);
        y += buttonHeight + gap;
    };
    button(m_up, kUpId, BS_PUSHBUTTON);
    button(m_down, kDownId, BS_PUSHBUTTON);
    button(m_delete, kDeleteId, BS_PUSHBUTTON);
    button(m_deleteAll, kDeleteAllId, BS_PUSHBUTTON);
    y = size.cy - 2 * (buttonHeight + gap);
    button(m_ok, IDOK, BS_DEFPUSHBUTTON);
    button(m_cancel, IDCANCEL, BS_PUSHBUTTON);
}

BOOL CFolderFavoriteDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, "path", LVCFMT_LEFT, client.Width() - 30);
    if (CFolderFavorite* favorites = CFolderFavorite::GetInstance(true)) {
        std::vector<std::string> paths;
        favorites->GetFavorites(paths);
        for (const std::string& p : paths) ListCtrlAppendItem(m_list, p);
    }
    SetWindowTextString(this, LangText("folder.favorites"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_up, LangText("up"));
    SetWindowTextString(&m_down, LangText("down"));
    SetWindowTextString(&m_delete, LangText("delete"));
    SetWindowTextString(&m_deleteAll, LangText("deleteall"));
    UpdateButtons();
    return TRUE;
}

void CFolderFavoriteDlg::UpdateButtons() {
    IndexList selected;
    ListCtrlGetSelected(m_list, selected);
    const int rows = ListCtrlGetItemCount(m_list);
    m_up.EnableWindow(!selected.empty() && selected.front() >= 1);
    m_down.EnableWindow(!selected.empty() && selected.back() + 1 < rows);
    m_delete.EnableWindow(!selected.empty());
    m_deleteAll.EnableWindow(rows > 0);
}

void CFolderFavoriteDlg::MoveUp() {
    ListCtrlMoveSelectedUp(m_list);
    m_list.SetFocus();
    UpdateButtons();
}

void CFolderFavoriteDlg::MoveDown() {
    ListCtrlMoveSelectedDown(m_list);
    m_list.SetFocus();
    UpdateButtons();
}

void CFolderFavoriteDlg::DeleteSelected() {
    ListCtrlDeleteSelected(m_list);
    UpdateButtons();
}

void CFolderFavoriteDlg::DeleteAll() {
    if (AfxMessageBox(LangText("folder.queryclear"), MB_YESNOCANCEL) == IDYES) ListCtrlDeleteAll(m_list);
    UpdateButtons();
}

void CFolderFavoriteDlg::OnOK() {
    std::vector<std::string> paths;
    for (int i = 0; i < ListCtrlGetItemCount(m_list); ++i) paths.push_back(ListCtrlGetItemText(m_list, i, 0));
    if (CFolderFavorite* favorites = CFolderFavorite::GetInstance(true)) favorites->SetFavorites(paths);
    CDialog::OnOK();
}

BOOL CFolderFavoriteDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kUpId: MoveUp(); return TRUE;
        case kDownId: MoveDown(); return TRUE;
        case kDeleteId: DeleteSelected(); return TRUE;
        case kDeleteAllId: DeleteAll(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CFolderFavoriteDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (wParam == kListId && header && header->code == LVN_ITEMCHANGED) UpdateButtons();
    return CDialog::OnNotify(wParam, lParam, result);
}
