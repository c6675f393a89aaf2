/*
 * Lets the user pick a picture, either from a dialog of clip art sorted by category or through a
 * menu that also offers photo files and the clipboard. In the dialog, choosing a category runs
 * LoadCategory, which loads that category's folder into m_list, and m_listCtrl shows the result as
 * thumbnails. The last category and selected index are static, so the next dialog opens where the
 * previous one ended. ChoosePictureSource runs the menu and the chosen dialog, and hands back one
 * string that stays empty when nothing was picked.
 */
#include "lumidrafts/dialogs/clipart_picker.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/browser/shell_namespace.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/win_app.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr COLORREF kPickerBackground = RGB(196, 196, 196);

// A text the table holds; empty for a key it does not know.
std::string KnownText(const std::string& key) {
    // The table is searched first so that a missing key gives an empty string, which OnInitDialog
    // replaces with the plain category name.
    CLangs* langs = CLangs::GetInstance(true);
    if (langs == nullptr) return std::string();
    const auto found = langs->GetTable().find(key);
    return found != langs->GetTable().end() ? langs->GetText(key) : std::string();
}

std::string& IconRoot() {
    // An empty root makes GetCategoryFolder use the "icon" folder beside the program.
    static std::string root;
    return root;
}

}  // namespace

int CClipartAddDlg::s_category = 0;
// -1 means that no picture is remembered. The index belongs to the folder of s_category, so the
// two have to change together.
int CClipartAddDlg::s_selectedIndex = -1;

CClipartAddDlg::CClipartAddDlg(CWnd* parent) : CDialog(IDD, parent), m_parent(parent) { SetDialogUnitsSize(330, 220); }

// OnDestroy stops the list as well; this call covers a dialog that is deleted without its window
// having been destroyed first.
CClipartAddDlg::~CClipartAddDlg() { m_list.Stop(true); }

const char* CClipartAddDlg::GetCategoryName(int index) {
    // Each name serves both as the folder name under the icon root and as the ending of an
    // "icons." text key. The order fixes the row in the category list and the meaning of
    // s_category. An index outside the table gives an empty name.
    static const char* const kNames[kCategoryCount] = {
        "cartoon", "face", "makeup", "heart",  "office",    "pencil", "realpicture", "stamp",
        "effect",  "sign", "number", "illust", "christmas", "logo",   "travel",      "etc",
    };
    return index >= 0 && index < kCategoryCount ? kNames[index] : "";
}

std::string CClipartAddDlg::GetCategoryFolder(int index) {
    const std::string root = IconRoot().empty() ? JoinPath(GetModuleFolder(), "icon") : IconRoot();
    return JoinPath(root, GetCategoryName(index));
}

void CClipartAddDlg::SetIconRoot(const std::string& folder) { IconRoot() = folder; }

void CClipartAddDlg::ForgetRemembered() {
    s_category = 0;
    s_selectedIndex = -1;
}

// Only stores the colour. OnInitDialog passes it to the list, so this has to be called before
// DoModal.
void CClipartAddDlg::SetBackgroundColour(COLORREF colour) {
    m_hasBackgroundColour = true;
    m_backgroundColour = colour;
}

void CClipartAddDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(330, 220));
    const int gap = 10, row = 24, listWidth = 140;
    const int bottom = size.cy - 2 * gap - row;
    m_categories.Create(kShown | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, CRect(gap, gap, gap + listWidth, bottom), this,
                        kCategoryListId);
    m_listCtrl.Create(kShown | WS_BORDER | WS_TABSTOP, CRect(2 * gap + listWidth, gap, size.cx - gap, bottom), this,
                      kThumbListId);
    m_slider.Create(kShown | WS_TABSTOP | TBS_NOTICKS, CRect(gap, bottom + gap, gap + 140, bottom + gap + row), this,
                    kSizeSliderId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CClipartAddDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CWaitCursor wait;
    COptions* options = COptions::GetInstance(true);
    const int size = ClampInt(options ? options->dialogThumbSize : kMaxThumbSize, kMinThumbSize, kMaxThumbSize);
    // The list works at the largest size whatever the view shows, so moving the slider changes
    // only m_listCtrl and does not reload the folder.
    m_list.SetThumbSize(kMaxThumbSize, kMaxThumbSize);
    m_listCtrl.SetThumbSize(size, size);
    // Dragged out as a copy only: the program's clip art is never moved away.
    m_listCtrl.EnableOleDrop(true, false);
    m_listCtrl.allowDrag = true;
    m_listCtrl.menuFull = true;
    m_listCtrl.singleSelect = true;
    m_listCtrl.listener = this;
    m_list.AddView(&m_listCtrl);
    if (m_hasBackgroundColour) m_list.SetBackground(m_backgroundColour);
    for (int i = 0; i < kCategoryCount; ++i) {
        const std::string text = KnownText(std::string("icons.") + GetCategoryName(i));
        m_categories.AddString(text.empty() ? GetCategoryName(i) : text);
    }
    // The selection must be set before LoadCategory, which reads the category from the list box.
    m_categories.SetCurSel(s_category);
    LoadCategory();
    m_slider.SetRange(kMinThumbSize, kMaxThumbSize);
    m_slider.SetPos(size);
    SetWindowTextString(this, LangText("icons.title"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    return TRUE;
}

void CClipartAddDlg::LoadCategory() {
    const int index = m_categories.GetCurSel();
    if (index < 0 || index >= kCategoryCount) return;
    s_category = index;
    const std::string folder = GetCategoryFolder(index);
    ShellIdList idList;
    // When the path cannot be turned into an id list, a single-item list is built from the
    // category name and folder path, so LoadFolder still gets a target.
    if (!IdListFromPath(DefaultShellPlaces(), folder, idList)) idList = {ShellItemId{GetCategoryName(index), folder}};
    COptions* options = COptions::GetInstance(true);
    m_list.LoadFolder(idList, options == nullptr || options->thumbCacheOn);
    // The folder may hold fewer files than when the index was saved. With 10 files, a remembered
    // index of 12 is ignored.
    if (s_selectedIndex >= 0 && s_selectedIndex < m_list.GetCount()) {
        m_listCtrl.SelectOnly(s_selectedIndex);
        m_listCtrl.EnsureVisible(s_selectedIndex, true);
    }
}

// Runs both while the slider is painted and when it is released. Painting resizes the thumbnails
// during a drag; a release goes on even if the position is unchanged, so that the focus returns to
// the thumbnails. An accepted size is written to the options for the next dialog.
void CClipartAddDlg::ApplySliderSize(bool released) {
    const int pos = m_slider.GetPos();
    // Painting alone changes nothing unless the thumb moved.
    if (!released && pos == m_listCtrl.thumbWidth) return;
    if (pos >= kMinThumbSize && pos <= kMaxThumbSize) {
        m_listCtrl.SetThumbSize(pos, pos);
        if (COptions* options = COptions::GetInstance(true)) options->dialogThumbSize = pos;
    }
    m_listCtrl.SetFocus();
}

BOOL CClipartAddDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == kCategoryListId) {
        // Choosing the current category again neither reloads the folder nor loses the selection.
        // For a different one the index is cleared first, otherwise LoadCategory would select the
        // picture with the old number in the new folder.
        if (m_categories.GetCurSel() != s_category) {
            s_selectedIndex = -1;
            LoadCategory();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CClipartAddDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The slider's notifications are ignored until the thumbnail list has a window, because
    // ApplySliderSize resizes it and gives it the focus.
    if (header != nullptr && wParam == kSizeSliderId && m_listCtrl.GetSafeHwnd() != nullptr &&
        (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW))
        ApplySliderSize(header->code == NM_RELEASEDCAPTURE);
    return CDialog::OnNotify(wParam, lParam, result);
}

void CClipartAddDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    if (source != &m_listCtrl) return;
    if (event == "dclick") {
        if (m_listCtrl.GetSelectedCount() > 0) OnOK();
    } else if (event == "prop") {
        ShowFilePropertiesDialog(&m_list, m_listCtrl.GetFirstSelected(), this);
    }
}

// Closes with IDOK even when nothing is selected, leaving m_paths empty, so callers have to check
// its size. The remembered index changes only when there is a selection, whereas s_category was
// already updated when the folder was loaded.
void CClipartAddDlg::OnOK() {
    m_paths.clear();
    for (int i : m_listCtrl.GetSelection()) m_paths.push_back(m_list.GetFilePath(i));
    if (!m_listCtrl.GetSelection().empty()) s_selectedIndex = m_listCtrl.GetSelection().front();
    EndDialog(IDOK);
}

void CClipartAddDlg::OnDestroy() {
    CDialog::OnDestroy();
    // The loader's posted redraws are still served while it is waited for.
    m_list.Stop(true);
}

// ---- the source menu

void ChoosePictureSource(std::string& result, bool allowClipboard, bool allowIcons, CWnd* window, CWnd* owner) {
    result.clear();
    // Checked once, before the menu opens; the same answer decides whether the item is enabled and
    // whether the command is accepted afterwards.
    const bool clipboardImage = IsClipboardImageAvailable();
    CPopupMenu menu;
    menu.AppendItem(kPictureSourcePhoto, LangText("photo") + "...", true);
    if (allowClipboard) menu.AppendItem(kPictureSourceClipboard, LangText("clipboardphoto"), clipboardImage);
    if (allowIcons) menu.AppendItem(kPictureSourceIcons, LangText("icons.title") + "...", true);
    const int command = menu.TrackAtWindow(window, owner, true);
    if (command == kPictureSourcePhoto) {
        COptions* options = COptions::GetInstance(true);
        CPhotoAddDlg dialog(options ? options->clipartPath : std::string(), options && options->photoAddMsDefaultOn);
        const INT_PTR answer = dialog.DoModal();
        // Remembered however the dialog ended.
        if (options != nullptr) options->clipartPath = dialog.GetFolder();
        // Only a single picture counts. Cancelling, or confirming with none or several, leaves the
        // result empty.
        if (answer == IDOK && dialog.GetResults().size() == 1) result = dialog.GetResults().front();
    } else if (command == kPictureSourceClipboard && allowClipboard && clipboardImage) {
        // This is a fixed word, not a path, so the caller has to test for it before treating the
        // result as a file.
        result = "clipboard";
    } else if (command == kPictureSourceIcons && allowIcons) {
        CClipartAddDlg dialog(nullptr);
        dialog.SetBackgroundColour(kPickerBackground);
        if (dialog.DoModal() == IDOK && dialog.m_paths.size() == 1) result = dialog.m_paths.front();
    }
}
