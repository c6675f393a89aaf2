#include "lumidrafts/browser/frame_favorite.h"

#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/list_ctrl_util.h"
#include "lumidrafts/effects/bkg_images.h"

#include <algorithm>

namespace {

CFrameFavorite* g_frameFavorites = nullptr;
CFrameCatalog* g_catalog = nullptr;

// Names can be checked only against a list that is there: a list always holds its "no frame"
// entry, so an empty catalog is a list that could not be had, and drops nothing.
bool CanCheckNames() { return g_catalog && g_catalog->GetCount() > 0; }

// A frame that vanished (or an unchecked name) shows its name rather than an empty row.
std::string TitleOf(const std::string& name) {
    std::string title = g_catalog ? g_catalog->GetTitleOf(name) : std::string();
    return title.empty() ? name : title;
}

}  // namespace

std::string CFrameCatalog::GetTitleOf(const std::string& name) {
    const int index = FindFrame(name);
    return index >= 1 ? GetTitle(index) : std::string();
}

void CFrameFavorite::SetFrameCatalog(CFrameCatalog* catalog) { g_catalog = catalog; }

CFrameCatalog* CFrameFavorite::GetFrameCatalog() { return g_catalog; }

CFrameFavorite* CFrameFavorite::GetInstance(bool create) {
    if (!g_frameFavorites && create) {
        new CFrameFavorite();
        g_frameFavorites->Load();
    }
    return g_frameFavorites;
}

CFrameFavorite::CFrameFavorite() : CCleanUp(kCleanUpPriority) {
    g_frameFavorites = this;
    Register(this);
}

CFrameFavorite::~CFrameFavorite() {
    if (g_frameFavorites == this) g_frameFavorites = nullptr;
}

std::string CFrameFavorite::GetFilePath() {
    std::string folder = GetAppDataFolder();
    return folder.empty() ? std::string() : JoinPath(folder, "framefavorite.lst");
}

bool CFrameFavorite::Load() { return LoadFrom(GetFilePath()); }

bool CFrameFavorite::LoadFrom(const std::string& path) {
    std::vector<std::string> names;
    if (!ReadFavoriteFile(path, names)) return false;
    // Names of frames that are no longer installed are dropped here, and so from the next save.
    if (CanCheckNames())
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const std::string& name) { return g_catalog->GetTitleOf(name).empty(); }),
                    names.end());
    m_favorites = std::move(names);
    return true;
}

bool CFrameFavorite::Save() const { return SaveTo(GetFilePath()); }

bool CFrameFavorite::SaveTo(const std::string& path) const { return WriteFavoriteFile(path, m_favorites); }

void CFrameFavorite::AppendFrameItems(CPopupMenu& menu, const std::string& currentName) const {
    menu.AppendItem(kEmptyId, LangText("frame.empty"), true, currentName == kEmptyName);
    if (!m_favorites.empty()) menu.AppendSeparator();
    for (size_t i = 0; i < m_favorites.size(); ++i)
        menu.AppendItem(kFirstFavoriteId + int(i), TitleOf(m_favorites[i]), true, m_favorites[i] == currentName);
}

std::string CFrameFavorite::GetFrameName(int id) {
    if (id == kEmptyId) return kEmptyName;
    if (id < kEmptyId || id >= kFirstFavoriteId + GetCount()) return std::string();
    const size_t index = size_t(id - kFirstFavoriteId);
    const std::string name = m_favorites[index];
    if (!CanCheckNames() || g_catalog->FindFrame(name) != 0) return name;
    if (AfxMessageBox(LangText("frame.notexist") + "\n\n" + name, MB_YESNO) == IDYES)
        m_favorites.erase(m_favorites.begin() + std::ptrdiff_t(index));
    return std::string();
}

void CFrameFavorite::BuildMenu(CPopupMenu& menu, const std::string& currentName) const {
    const bool isFavorite = std::find(m_favorites.begin(), m_favorites.end(), currentName) != m_favorites.end();
    menu.AppendItem(kAddId, LangText("frame.addtofavorites"),
                    !currentName.empty() && currentName != kEmptyName && !isFavorite);
    menu.AppendItem(kManageId, LangText("frame.managefavorites"));
    menu.AppendSeparator();
    AppendFrameItems(menu, currentName);
}

std::string CFrameFavorite::OnMenuCommand(int id, CWnd* owner, const std::string& currentName) {
    if (id == kAddId) {
        Add(currentName);
        AfxMessageBox(LangText("frame.addsuccess"), MB_OK);
        return std::string();
    }
    if (id == kManageId) {
        CFrameFavoriteDlg dialog(owner);
        dialog.DoModal();
        return std::string();
    }
    return GetFrameName(id);
}

std::string CFrameFavorite::ShowMenu(CWnd* owner, const std::string& currentName) {
    CPopupMenu menu;
    BuildMenu(menu, currentName);
    int id = menu.TrackAtCursor(owner, true);
    return OnMenuCommand(id, owner, currentName);
}

CFrameFavoriteDlg::CFrameFavoriteDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(440, 200); }

void CFrameFavoriteDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(440, 200));
    const int gap = 8, buttonWidth = 100, buttonHeight = 26, previewSide = 120;
    const int listWidth = (size.cx - previewSide - buttonWidth - 9 * gap) / 2;
    const int groupBottom = size.cy - gap;
    const int listTop = 3 * gap, listBottom = groupBottom - buttonHeight - 2 * gap;
    const DWORD listStyle = LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | WS_BORDER | WS_VISIBLE | WS_TABSTOP;
    const DWORD push = DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP;

    // All frames: the list with its add button below.
    int left = gap;
    m_allGroup.Create("", DWORD(BS_GROUPBOX) | WS_VISIBLE, CRect(left, gap, left + listWidth + 2 * gap, groupBottom),
                      this, kAllGroupId);
    m_allList.Create(listStyle, CRect(left + gap, listTop, left + gap + listWidth, listBottom), this, kAllListId);
    m_add.Create("", push, CRect(left + gap, listBottom + gap, left + gap + listWidth, listBottom + gap + buttonHeight),
                 this, kAddId);

    // The favourites: the list with a column of its buttons.
    left += listWidth + 3 * gap;
    m_favoriteGroup.Create("", DWORD(BS_GROUPBOX) | WS_VISIBLE,
                           CRect(left, gap, left + listWidth + buttonWidth + 3 * gap, groupBottom), this,
                           kFavoriteGroupId);
    m_favoriteList.Create(listStyle, CRect(left + gap, listTop, left + gap + listWidth, groupBottom - gap), this,
                          kFavoriteListId);
    const int column = left + 2 * gap + listWidth;
    int y = listTop;
    for (CButton* b : {&m_delete, &m_up, &m_down}) {
        const UINT id = b == &m_delete ? kDeleteId : b == &m_up ? kUpId : kDownId;
        b->Create("", push, CRect(column, y, column + buttonWidth, y + buttonHeight), this, id);
        y += buttonHeight + gap;
    }

    left += listWidth + buttonWidth + 4 * gap;
    m_preview.Create(BitmapExCtrl::kClassName, "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                     CRect(left, listTop, left + previewSide, listTop + previewSide), this, kPreviewId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP,
                CRect(left, groupBottom - 2 * buttonHeight - gap, left + previewSide, groupBottom - buttonHeight - gap),
                this, IDOK);
    m_cancel.Create("", push, CRect(left, groupBottom - buttonHeight, left + previewSide, groupBottom), this, IDCANCEL);
}

BOOL CFrameFavoriteDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (CListCtrl* list : {&m_allList, &m_favoriteList}) {
        CRect client;
        list->GetClientRect(&client);
        list->InsertColumn(0, "title", LVCFMT_LEFT, client.Width() - 30);
    }
    if (CFrameFavorite* favorites = CFrameFavorite::GetInstance(true)) favorites->GetFavorites(m_favoriteNames);
    for (const std::string& name : m_favoriteNames) ListCtrlAppendItem(m_favoriteList, TitleOf(name));
    RefillOthers();
    if (CBkgImages* patterns = CBkgImages::GetInstance(true)) m_preview.SetBackgroundBrush(patterns->GetBrush(0));

    SetWindowTextString(this, LangText("frame.favorites"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_add, LangText("addtofavorites"));
    SetWindowTextString(&m_delete, LangText("delete"));
    SetWindowTextString(&m_up, LangText("up"));
    SetWindowTextString(&m_down, LangText("down"));
    SetWindowTextString(&m_allGroup, LangText("frame.all"));
    SetWindowTextString(&m_favoriteGroup, LangText("favorites"));
    UpdateButtons();
    return TRUE;
}

void CFrameFavoriteDlg::RefillOthers() {
    m_otherNames.clear();
    if (g_catalog) {
        // Entry 0 is the "no frame" entry, never a favourite of its own.
        for (int i = 1; i < g_catalog->GetCount(); ++i) {
            std::string name = g_catalog->GetName(i);
            if (std::find(m_favoriteNames.begin(), m_favoriteNames.end(), name) == m_favoriteNames.end())
                m_otherNames.push_back(std::move(name));
        }
    }
    ListCtrlDeleteAll(m_allList);
    for (const std::string& name : m_otherNames) ListCtrlAppendItem(m_allList, TitleOf(name));
}

void CFrameFavoriteDlg::UpdateButtons() {
    IndexList selected;
    ListCtrlGetSelected(m_favoriteList, selected);
    const int rows = ListCtrlGetItemCount(m_favoriteList);
    m_up.EnableWindow(!selected.empty() && selected.front() >= 1);
    m_down.EnableWindow(!selected.empty() && selected.back() + 1 < rows);
    m_delete.EnableWindow(!selected.empty());
    m_add.EnableWindow(ListCtrlGetSelectedCount(m_allList) > 0);
}

void CFrameFavoriteDlg::ShowPreviewOf(CListCtrl& list, const std::vector<std::string>& names) {
    const int row = ListCtrlGetNextSelected(list, -1);
    const BitmapEx* thumbnail = nullptr;
    if (g_catalog && row >= 0 && size_t(row) < names.size())
        thumbnail = g_catalog->GetThumbnail(g_catalog->FindFrame(names[size_t(row)]));
    if (thumbnail == nullptr) {
        m_preview.SetImage(nullptr, false, false);
    } else {
        BitmapEx copy(*thumbnail);
        m_preview.SetImage(&copy, true, false);
    }
    m_preview.Invalidate(TRUE);
}

void CFrameFavoriteDlg::AddSelected() {
    IndexList selected;
    ListCtrlGetSelected(m_allList, selected);
    ListCtrlDeleteSelected(m_allList);
    StringList added;
    CollectStringsAt(m_otherNames, selected, added);
    EraseStringsAt(m_otherNames, selected);
    for (const std::string& name : added) {
        m_favoriteNames.push_back(name);
        ListCtrlAppendItem(m_favoriteList, TitleOf(name));
    }
    UpdateButtons();
    ShowPreviewOf(m_allList, m_otherNames);
    m_favoriteList.SetFocus();
}

void CFrameFavoriteDlg::DeleteSelected() {
    IndexList selected;
    ListCtrlGetSelected(m_favoriteList, selected);
    EraseStringsAt(m_favoriteNames, selected);
    ListCtrlDeleteSelected(m_favoriteList);
    // The frames go back to their places in the frame list, not to its end.
    RefillOthers();
    UpdateButtons();
    ShowPreviewOf(m_favoriteList, m_favoriteNames);
    m_favoriteList.SetFocus();
}

void CFrameFavoriteDlg::MoveUp() {
    IndexList selected;
    ListCtrlGetSelected(m_favoriteList, selected);
    MoveStringsUp(m_favoriteNames, selected);
    ListCtrlMoveSelectedUp(m_favoriteList);
    UpdateButtons();
    m_favoriteList.SetFocus();
}

void CFrameFavoriteDlg::MoveDown() {
    IndexList selected;
    ListCtrlGetSelected(m_favoriteList, selected);
    MoveStringsDown(m_favoriteNames, selected);
    ListCtrlMoveSelectedDown(m_favoriteList);
    UpdateButtons();
    m_favoriteList.SetFocus();
}

void CFrameFavoriteDlg::OnOK() {
    if (CFrameFavorite* favorites = CFrameFavorite::GetInstance(true)) favorites->SetFavorites(m_favoriteNames);
    CDialog::OnOK();
}

BOOL CFrameFavoriteDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAddId: AddSelected(); return TRUE;
        case kDeleteId: DeleteSelected(); return TRUE;
        case kUpId: MoveUp(); return TRUE;
        case kDownId: MoveDown(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CFrameFavoriteDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && header->code == LVN_ITEMCHANGED) {
        if (wParam == kAllListId) {
            UpdateButtons();
            ShowPreviewOf(m_allList, m_otherNames);
        } else if (wParam == kFavoriteListId) {
            UpdateButtons();
            ShowPreviewOf(m_favoriteList, m_favoriteNames);
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
