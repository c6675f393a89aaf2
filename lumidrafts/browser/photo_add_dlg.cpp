/*
 * Lets the user pick photos, through a window with a folder tree beside a thumbnail list or
 * through the desktop's file chooser, and asks how many copies to add. DoModal takes one of the
 * two ways by the mode given at construction, and both leave the photos in m_results and the
 * folder in m_resultFolder. In the window a tree selection reaches OnFolderChanged, which loads
 * the folder into m_model; OK then turns the selected rows of m_list into paths of that model. The
 * copy count dialog stands apart and shares just the control styles.
 */
#include "lumidrafts/browser/photo_add_dlg.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/browser/shell_namespace.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/win_app.h"

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kFavoritesBitmap = 169;
constexpr const char* kImageFilter =
    "Select Image Type |*.jpg;*.jpeg;*.png;*.gif;*.bmp|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|GIF "
    "(*.gif)|*.gif|BMP (*.bmp)|*.bmp||";

}  // namespace

CPhotoAddDlg::CPhotoAddDlg(const std::string& startFolder, bool fileMode, CWnd* parent)
    : CDialog(IDD, parent), m_startFolder(startFolder), m_fileMode(fileMode) {
    SetDialogUnitsSize(440, 300);
}

// Covers a dialog that did not pass through OnDestroy, such as one run in file mode, which creates
// no picker window.
CPhotoAddDlg::~CPhotoAddDlg() { m_model.Stop(true); }

INT_PTR CPhotoAddDlg::DoModal() {
    if (!m_fileMode) return CDialog::DoModal();
    return RunFileChooser();
}

INT_PTR CPhotoAddDlg::RunFileChooser() {
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT, kImageFilter,
                       m_pParentWnd, 0, TRUE);
    // The chooser writes its answer into this buffer through a bare pointer, so the buffer must
    // outlive the GetNextPathName calls below. It starts zeroed because lpstrFile is read on entry
    // as the proposed file name, and an empty string proposes none.
    std::vector<char> buffer(kFileBufferSize, '\0');
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.m_ofn.lpstrInitialDir = m_startFolder.c_str();
    const INT_PTR result = dialog.DoModal();
    // Cleared on cancel too, so a second run does not report the photos of the first.
    m_results.clear();
    if (result == IDOK)
        for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
            m_results.push_back(dialog.GetNextPathName(pos));
    m_resultFolder = m_results.empty() ? m_startFolder : GetFileFolder(m_results.front());
    return result;
}

void CPhotoAddDlg::CreateControls() {
    // The size in dialog units must match the one given in the constructor, since controls are
    // placed from the right and bottom edges. With these widths OK spans size.cx - 196 to size.cx
    // - 106 and Cancel size.cx - 98 to size.cx - 8, which leaves one gap of 8 between them.
    const CSize size = DialogUnitsToPixels(CSize(440, 300));
    const int gap = 8, rowHeight = 24, treeWidth = 240, buttonWidth = 90;
    const int bottom = size.cy - gap - rowHeight;
    m_favorites.Create("", kShown | WS_TABSTOP, CRect(gap, gap, gap + rowHeight, gap + rowHeight), this, kFavoritesId);
    m_path.SetFormat(DT_LEFT | DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE);
    m_path.Create("", kShown, CRect(2 * gap + rowHeight, gap, size.cx - gap, gap + rowHeight), this, kPathId);
    const int top = 2 * gap + rowHeight;
    m_tree.Create(kShown | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                  CRect(gap, top, gap + treeWidth, bottom - gap), this, kTreeId);
    m_list.Create(kShown | WS_BORDER | WS_TABSTOP, CRect(2 * gap + treeWidth, top, size.cx - gap, bottom - gap), this,
                  kListId);
    m_slider.Create(kShown | WS_TABSTOP | TBS_NOTICKS, CRect(gap, bottom, gap + 120, bottom + rowHeight), this,
                    kSliderId);
    m_hint.Create("", kShown | SS_LEFT,
                  CRect(2 * gap + 120, bottom, size.cx - 2 * (buttonWidth + gap), bottom + rowHeight), this, kHintId);
    m_ok.Create("", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(size.cx - 2 * (buttonWidth + gap), bottom, size.cx - buttonWidth - 2 * gap, bottom + rowHeight),
                this, IDOK);
    m_cancel.Create("", kShown | WS_TABSTOP,
                    CRect(size.cx - buttonWidth - gap, bottom, size.cx - gap, bottom + rowHeight), this, IDCANCEL);
}

BOOL CPhotoAddDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CWaitCursor wait;
    COptions* options = COptions::GetInstance(true);
    SetUpBrowsingList(m_model, m_list, m_slider, options ? options->dialogThumbSize : kMaxThumbSize, this);
    m_list.singleSelect = m_singleSelection;
    if (m_singleSelection) m_hint.ShowWindow(SW_HIDE);

    m_tree.InitTree();
    m_tree.SelectFolder(m_startFolder.empty() ? GetSpecialFolderPath(CSIDL_MYPICTURES) : m_startFolder);

    m_favorites.SetBitmap(kFavoritesBitmap, kMagenta);
    m_favorites.SetType(2);
    m_favorites.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_favorites.SetToolTipText(LangText("folder.favoritestooltip"));

    SetWindowTextString(this, LangText("photo"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_hint, LangText("photolist.multiselection"));
    SetWindowTextString(&m_path, DisplayPathLabel(m_currentFolder));
    return TRUE;
}

void CPhotoAddDlg::OnFolderChanged() {
    const std::string display = m_tree.GetSelectedDisplayPath();
    const ShellIdList* list = m_tree.GetSelectedIdList();
    // A notification for the folder already shown stops here, so its thumbnails are not loaded
    // again. The test uses the display path; m_resultFolder, which the caller gets, holds the
    // file-system path.
    if (display.empty() || list == nullptr || display == m_currentFolder) return;
    m_currentFolder = display;
    m_resultFolder = m_tree.GetSelectedPath();
    SetWindowTextString(&m_path, DisplayPathLabel(display));
    COptions* options = COptions::GetInstance(true);
    m_model.LoadFolder(*list, options == nullptr || options->thumbCacheOn);
}

void CPhotoAddDlg::ApplySliderSize() {
    const int pos = m_slider.GetPos();
    // A position out of range changes neither the cells nor the stored size, yet the list still
    // gets the focus.
    if (pos >= kMinThumbSize && pos <= kMaxThumbSize) {
        m_list.SetThumbSize(pos, pos);
        if (COptions* options = COptions::GetInstance(true)) options->dialogThumbSize = pos;
    }
    m_list.SetFocus();
}

BOOL CPhotoAddDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr) {
        // Selection changes while the tree's redraw is suspended are passed over. Custom draw
        // arrives with repaints of the slider, so the cells can follow it during a drag; comparing
        // with thumbWidth keeps a repaint at an unchanged position from applying the size again.
        if (wParam == kTreeId && header->code == TVN_SELCHANGED && m_tree.GetRedrawSuspension() == 0) OnFolderChanged();
        else if (wParam == kSliderId && (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW) &&
                 m_list.GetSafeHwnd() != nullptr && m_slider.GetPos() != m_list.thumbWidth)
            ApplySliderSize();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CPhotoAddDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kFavoritesId) {
        if (CFolderFavorite* favorites = CFolderFavorite::GetInstance(true)) {
            const std::string folder = favorites->ShowMenu(this, m_currentFolder);
            if (!folder.empty()) m_tree.SelectFolder(folder);
        }
        SetWindowTextString(&m_path, DisplayPathLabel(m_currentFolder));
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPhotoAddDlg::OnAction(CWnd*, const std::string& event, const std::string&) {
    // A double click accepts the whole selection, not just the photo under the cursor, because
    // OnOK reads the list's selection.
    if (event == "dclick") {
        if (m_model.GetCount() > 0) OnOK();
    } else if (event == "prop") {
        ShowFilePropertiesDialog(&m_model, m_list.GetFirstSelected(), this);
    }
}

void CPhotoAddDlg::OnOK() {
    m_results.clear();
    // Row numbers of the list serve as indexes into the model, so both must still show the same
    // folder. An empty selection also ends with IDOK, so a caller goes by the size of GetResults.
    for (int i : m_list.GetSelection()) m_results.push_back(m_model.GetFilePath(i));
    EndDialog(IDOK);
}

void CPhotoAddDlg::OnDestroy() {
    m_model.Stop(true);
    CDialog::OnDestroy();
}

// ---- how many copies ----

CPhotoAddCountDlg::CPhotoAddCountDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(180, 66); }

void CPhotoAddCountDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(180, 66));
    const int gap = 10, rowHeight = 24, buttonWidth = 80;
    m_comment.Create("", kShown | SS_LEFT, CRect(gap, gap, size.cx - gap, gap + rowHeight), this, kCommentId);
    const int y = 2 * gap + rowHeight;
    m_edit.Create(kShown | WS_TABSTOP | ES_RIGHT, CRect(gap, y, gap + 100, y + rowHeight), this, kEditId);
    // UDS_AUTOBUDDY pairs the spin with the window created just before it, so m_edit has to come
    // directly ahead. UDS_SETBUDDYINT then writes the spin's position into that edit.
    m_spin.Create(kShown | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                  CRect(gap + 100, y, gap + 120, y + rowHeight), this, kSpinId);
    const int b = size.cy - gap - rowHeight;
    m_ok.Create("", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(size.cx - 2 * (buttonWidth + gap), b, size.cx - buttonWidth - 2 * gap, b + rowHeight), this,
                IDOK);
    m_cancel.Create("", kShown | WS_TABSTOP, CRect(size.cx - buttonWidth - gap, b, size.cx - gap, b + rowHeight), this,
                    IDCANCEL);
}

BOOL CPhotoAddCountDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_spin.SetRange32(kMinCount, kMaxCount);
    SetWindowTextString(&m_edit, "1");
    SetWindowTextString(this, LangText("howmanycopiesdlg.title"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_comment, LangText("howmanycopiesdlg.comment"));
    m_edit.SetFocus();
    // Selects the whole text, so the first digit typed replaces the 1.
    m_edit.SetSel(0, -1);
    return TRUE;
}

void CPhotoAddCountDlg::OnOK() {
    const int count = GetWindowInt(&m_edit);
    // The spin's range does not bind what is typed, so the number is checked here. 1 and 100 pass;
    // 0 or 101 brings the message and returns before EndDialog, with m_count unchanged.
    if (count < kMinCount || count > kMaxCount) {
        CLangs* langs = CLangs::GetInstance(true);
        const std::string format =
            langs ? langs->GetFormatText("howmanycopiesdlg.outofrange", "Enter a number between %d and %d.")
                  : std::string("Enter a number between %d and %d.");
        AfxMessageBox(FormatString(format.c_str(), kMinCount, kMaxCount), MB_OK | MB_ICONWARNING);
        return;
    }
    m_count = count;
    EndDialog(IDOK);
}
