/*
 * Runs small modal dialogs that keep their answers in members for the caller to use once the
 * dialog has ended. Each builds its controls in CreateControls and takes its texts from the
 * language table in OnInitDialog. The dialog-unit size is given twice, in the constructor and in
 * CreateControls, and the two must agree because the buttons are placed from the bottom right
 * corner. The file properties dialog also acts on the disk: its OnOK renames the file before it
 * reports IDOK, and ShowFilePropertiesDialog changes the list entry only after that.
 */
#include "lumidrafts/browser/file_dialogs.h"

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr DWORD kShown = WS_VISIBLE;

}  // namespace

// ---- file name ----

CFnameDlg::CFnameDlg(const std::string& folder, const std::string& name, const std::string& extension, CWnd* parent)
    : CDialog(IDD, parent), m_folder(folder), m_name(name), m_extension(extension) {
    SetDialogUnitsSize(200, 62);
}

void CFnameDlg::SetTitle(const std::string& title) {
    m_title = title;
    // Before the window exists the title is only stored, and OnInitDialog applies it.
    if (GetSafeHwnd() != nullptr) SetWindowTextString(this, title);
}

void CFnameDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(200, 62));
    const int gap = 10, rowHeight = 26, buttonWidth = 90;
    m_label.Create("", kShown | SS_LEFT, CRect(gap, gap, 80, gap + rowHeight), this, kLabelId);
    m_edit.Create(WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(84, gap, size.cx - gap, gap + rowHeight), this,
                  kEditId);
    const int y = size.cy - gap - rowHeight;
    // Buttons are measured from the right edge: OK starts 200 pixels from it (two times 90 + 10)
    // and Cancel 100, which leaves a gap of 10 after each.
    m_ok.Create("", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(size.cx - 2 * (buttonWidth + gap), y, size.cx - buttonWidth - 2 * gap, y + rowHeight), this,
                IDOK);
    m_cancel.Create("", WS_VISIBLE | WS_TABSTOP, CRect(size.cx - buttonWidth - gap, y, size.cx - gap, y + rowHeight),
                    this, IDCANCEL);
}

BOOL CFnameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(this, m_title.empty() ? LangText("file.enter") : m_title);
    SetWindowTextString(&m_edit, m_name);
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_label, LangText("file.name"));
    m_edit.SetFocus();
    return TRUE;
}

void CFnameDlg::OnOK() {
    const std::string name = GetWindowString(&m_edit);
    // An empty name keeps the dialog open without a message.
    if (name.empty()) return;
    if (!IsValidFileName(name)) {
        AfxMessageBox(FormatString(LangFormat("rename.invalid", "You cannot use %s as a file name.").c_str(),
                                   GetInvalidFileNameChars().c_str()),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // The user types only the name; the caller's extension is appended, so "beach" with "jpg" in
    // /photos gives /photos/beach.jpg. The member is set before the overwrite question, so it
    // counts as the answer only when the dialog ends with IDOK.
    m_path = JoinPath(m_folder, name + "." + m_extension);
    if (askOverwrite && FileExists(m_path)) {
        // Yes goes on to IDOK, No returns to the edit box for another name, and Cancel or a closed
        // box gives up the whole dialog. Nothing is written here; the caller does that.
        switch (AfxMessageBox(LangText("file.queryoverwrite"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: break;
        case IDNO: return;
        default: EndDialog(IDCANCEL); return;
        }
    }
    EndDialog(IDOK);
}

// ---- file properties ----

std::string FormatFileTime(time_t time) {
    // The English names are fixed here so that the text does not change with the locale. Time 0 in
    // a UTC zone gives "Thu Jan 01 00:00:00 1970" and a line break.
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm local {};
    // The conversion fails for a year that does not fit, and the weekday and month are
    // range-checked because they index the tables below. The result is then a bare line break.
    if (localtime_r(&time, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11)
        return "\n";
    char text[64];
    // tm_year counts from 1900, so 124 is printed as 2024.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[local.tm_wday], kMonths[local.tm_mon],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return text;
}

// Renames only when the new name is free. On failure it returns false with the reason in errno,
// which CFilePropDlg::OnOK reads to tell a taken name from other errors.
bool RenameFileNoReplace(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) {
        errno = ENOENT;
        return false;
    }
    // The kernel tests for the name and renames in one step, so a file that appears at the last
    // moment is not overwritten, as it could be with a separate existence check.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL is what a file system without the flag returns, and ENOSYS a kernel without the call.
    // Any other error, such as EEXIST, is the final answer and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a second link fails on an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    // For a moment the file has both names. If the old one cannot be removed, the new one is taken
    // back so that a failed rename does not leave two.
    if (::unlink(from.c_str()) != 0) {
        // The second unlink may change errno, so the first error is saved and put back for the
        // caller.
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

CFilePropDlg::CFilePropDlg(const std::string& path, CWnd* parent) : CDialog(IDD, parent), m_path(path) {
    SetDialogUnitsSize(220, 136);
    struct stat st;
    // The facts are read once, at construction, so the dialog shows the file as it was then.
    // Without a successful stat the size and time fields stay blank in OnInitDialog.
    if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
        m_readable = true;
        // Larger sizes are capped instead of wrapping to a wrong or negative number: a file of
        // 3,000,000,000 bytes is held as 2,147,483,647.
        m_size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
        m_created = static_cast<time_t>(GetFileCreationTime(path));
        m_modified = st.st_mtim.tv_sec;
        m_accessed = st.st_atim.tv_sec;
    }
}

std::string CFilePropDlg::GetSizeText() const {
    return FormatByteSize(m_size) + " (" + FormatThousands(m_size) + " Bytes)";
}

std::string CFilePropDlg::GetShownText(int id) {
    // An id without a control yields an empty string.
    CWnd* control = GetDlgItem(id);
    return control != nullptr ? GetWindowString(control) : std::string();
}

void CFilePropDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(220, 136));
    const int gap = 10, rowHeight = 24, labelWidth = 90, buttonWidth = 90;
    int y = gap;
    // Places a label and its value side by side, then moves y down by 28 pixels (24 + 4), so the
    // order of the calls below is the order on screen: rows start at 10, 38, 66 and so on. The
    // edit flag must match the real class of the value control, because the casts are not checked.
    auto row = [&](CStatic& label, UINT labelId, CWnd& value, UINT valueId, bool edit) {
        label.Create("", kShown | SS_LEFT, CRect(gap, y, gap + labelWidth, y + rowHeight), this, labelId);
        const CRect box(gap + labelWidth + 4, y, size.cx - gap, y + rowHeight);
        if (edit) static_cast<CEdit&>(value).Create(WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, box, this, valueId);
        else static_cast<CStatic&>(value).Create("", kShown | SS_LEFT, box, this, valueId);
        y += rowHeight + 4;
    };
    row(m_nameLabel, kNameLabelId, m_name, kNameId, true);
    row(m_extLabel, kExtLabelId, m_ext, kExtId, false);
    row(m_sizeLabel, kSizeLabelId, m_sizeText, kSizeId, false);
    row(m_createdLabel, kCreatedLabelId, m_createdText, kCreatedId, false);
    row(m_modifiedLabel, kModifiedLabelId, m_modifiedText, kModifiedId, false);
    row(m_accessedLabel, kAccessedLabelId, m_accessedText, kAccessedId, false);
    // From here y is the top of the button row, measured from the bottom edge and not from the
    // last row.
    y = size.cy - gap - 26;
    m_ok.Create("", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(size.cx - 2 * (buttonWidth + gap), y, size.cx - buttonWidth - 2 * gap, y + 26), this, IDOK);
    m_cancel.Create("", WS_VISIBLE | WS_TABSTOP, CRect(size.cx - buttonWidth - gap, y, size.cx - gap, y + 26), this,
                    IDCANCEL);
}

BOOL CFilePropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Name and extension are shown apart, and only the name is an edit box; OnOK joins them again.
    SetWindowTextString(&m_name, GetFileTitle(m_path));
    SetWindowTextString(&m_ext, GetFileExt(m_path));
    if (m_readable) {
        SetWindowTextString(&m_sizeText, GetSizeText());
        SetWindowTextString(&m_createdText, FormatFileTime(m_created));
        SetWindowTextString(&m_modifiedText, FormatFileTime(m_modified));
        SetWindowTextString(&m_accessedText, FormatFileTime(m_accessed));
    }
    SetWindowTextString(this, LangText("rename.title"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_nameLabel, LangText("file.name"));
    SetWindowTextString(&m_extLabel, LangText("file.ext"));
    SetWindowTextString(&m_sizeLabel, LangText("file.size"));
    SetWindowTextString(&m_createdLabel, LangText("file.ctime"));
    SetWindowTextString(&m_modifiedLabel, LangText("file.mtime"));
    SetWindowTextString(&m_accessedLabel, LangText("file.atime"));
    m_name.SetFocus();
    // Selects the whole name, so typing replaces it.
    m_name.SetSel(0, -1);
    return TRUE;
}

void CFilePropDlg::OnOK() {
    const std::string text = GetWindowString(&m_name);
    if (text.empty()) return;
    const std::string folder = GetFileFolder(m_path);
    const std::string target = JoinPath(folder, text + "." + GetFileExt(m_path));
    // A typed separator would turn the rename into a move: "sub/a" for a file in /photos gives the
    // folder /photos/sub. That is refused by ending as Cancel, before the disk is touched.
    if (GetFileFolder(target) != folder) {
        EndDialog(IDCANCEL);
        return;
    }
    // An unchanged name counts as success without a rename, since RenameFileNoReplace would find
    // the file's own name taken and fail with EEXIST.
    if (target == m_path) {
        m_newPath = target;
        EndDialog(IDOK);
        return;
    }
    if (!RenameFileNoReplace(m_path, target)) {
        // Read errno before any other call can change it. Only a taken name gets a message, but
        // each failure ends as Cancel, so the caller's list keeps the old path.
        if (errno == EEXIST)
            AfxMessageBox(FormatString(LangFormat("rename.alreadyexist",
                                                  "The file name, %s, already exists.\nPlease use a new file name.")
                                           .c_str(),
                                       GetFileName(target).c_str()),
                          MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return;
    }
    m_newPath = target;
    EndDialog(IDOK);
}

void ShowFilePropertiesDialog(CThumbList* list, int index, CWnd* parent) {
    // A missing list or an index outside it is ignored without a message.
    if (list == nullptr || index < 0 || index >= list->GetCount()) return;
    CFilePropDlg dialog(list->GetFilePath(index), parent);
    // The constructor has already tried the file, so an unreadable one is reported before a window
    // appears.
    if (!dialog.IsReadable()) {
        AfxMessageBox(LangText("file.propreadfail"), MB_OK | MB_ICONWARNING);
        return;
    }
    // On IDOK the file already has its new name on disk, so the list entry must follow.
    if (dialog.DoModal() == IDOK) list->SetFilePath(index, dialog.GetPath());
}

// ---- overwrite question ----

COverwriteDlg::COverwriteDlg(const std::string& fileName, CWnd* parent) : CDialog(IDD, parent), m_fileName(fileName) {
    SetDialogUnitsSize(220, 100);
}

void COverwriteDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(220, 100));
    const int gap = 10, rowHeight = 24, buttonWidth = 96;
    m_name.Create("", kShown | SS_LEFT, CRect(gap, gap, size.cx - gap, gap + rowHeight), this, kNameId);
    // The question takes two lines at this width.
    const int commentTop = gap + rowHeight + 4, commentBottom = commentTop + 2 * rowHeight;
    m_comment.Create("", kShown | SS_LEFT, CRect(gap, commentTop, size.cx - gap, commentBottom), this, kCommentId);
    m_applyAll.Create("", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
                      CRect(gap, commentBottom + 4, size.cx - gap, commentBottom + 4 + rowHeight), this, kApplyAllId);
    const int y = size.cy - gap - 26;
    // Three buttons of 96 + 10 pixels need 318, so the row starts that far from the right edge and
    // the last button ends 10 short of it.
    int x = size.cx - 3 * (buttonWidth + gap);
    // The first pair names its type so that the other two can be plain braces. The stop button
    // carries IDCANCEL, which OnCommand leaves to the base class, so it shares the path of a
    // cancelled dialog.
    for (auto [button, id] : {std::pair<CButton*, UINT>{&m_yes, kYesId}, {&m_no, kNoId}, {&m_stop, IDCANCEL}}) {
        button->Create("", kShown | WS_TABSTOP | (id == UINT(kYesId) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                       CRect(x, y, x + buttonWidth, y + 26), this, id);
        x += buttonWidth + gap;
    }
}

BOOL COverwriteDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(&m_name, m_fileName);
    SetWindowTextString(this, LangText("overwritedlg.title"));
    SetWindowTextString(&m_yes, LangText("overwritedlg.yes"));
    SetWindowTextString(&m_no, LangText("overwritedlg.no"));
    SetWindowTextString(&m_stop, LangText("overwritedlg.stop"));
    SetWindowTextString(&m_comment, LangText("overwritedlg.comment"));
    SetWindowTextString(&m_applyAll, LangText("overwritedlg.applyall"));
    return TRUE;
}

void COverwriteDlg::Answer(bool overwrite) {
    // Yes and No both end with IDOK; the caller tells them apart by m_overwrite, and IDCANCEL is
    // left to mean stop. The check box is read before the dialog ends, while the control still
    // exists.
    m_overwrite = overwrite;
    m_applyToAll = m_applyAll.GetCheck() == BST_CHECKED;
    EndDialog(IDOK);
}

void COverwriteDlg::OnCancel() {
    // Stopping also counts as not overwriting, so an earlier value cannot remain as a yes.
    m_overwrite = false;
    m_applyToAll = m_applyAll.GetCheck() == BST_CHECKED;
    EndDialog(IDCANCEL);
}

BOOL COverwriteDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kYesId: Answer(true); return TRUE;
        case kNoId: Answer(false); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// ---- expand query ----

CExpandQueryDlg::CExpandQueryDlg(COLORREF colour, CWnd* parent) : CDialog(IDD, parent), m_colour(colour) {
    SetDialogUnitsSize(220, 84);
}

void CExpandQueryDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(220, 84));
    const int gap = 10, rowHeight = 24, buttonWidth = 96;
    m_comment.Create("", kShown | SS_LEFT, CRect(gap, gap, size.cx - gap, gap + 2 * rowHeight), this, kCommentId);
    const int y = gap + 2 * rowHeight + 4;
    m_colourLabel.Create("", kShown | SS_LEFT, CRect(gap, y, size.cx / 2, y + rowHeight), this, kColourLabelId);
    m_colourButton.Create("", kShown | WS_TABSTOP, CRect(size.cx / 2, y, size.cx / 2 + 60, y + rowHeight), this,
                          kColourId);
    const int b = size.cy - gap - 26;
    int x = size.cx - 3 * (buttonWidth + gap);
    for (auto [button, id] : {std::pair<CButton*, UINT>{&m_yes, kYesId}, {&m_no, kNoId}, {&m_cancel, IDCANCEL}}) {
        button->Create("", kShown | WS_TABSTOP | (id == UINT(kYesId) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                       CRect(x, b, x + buttonWidth, b + 26), this, id);
        x += buttonWidth + gap;
    }
}

BOOL CExpandQueryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The button starts with the caller's colour, which stays the answer if the user picks no
    // other.
    m_colourButton.SetColour(m_colour);
    SetWindowTextString(this, LangText("expandsize.title"));
    SetWindowTextString(&m_yes, LangText("yes"));
    SetWindowTextString(&m_no, LangText("no"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_comment, LangText("expandsize.comment"));
    SetWindowTextString(&m_colourLabel, LangText("expandsize.expandcolor"));
    return TRUE;
}

BOOL CExpandQueryDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kYesId || LOWORD(wParam) == kNoId)) {
        // As in the overwrite question, No is an answer and ends with IDOK; only Cancel ends with
        // IDCANCEL.
        m_expand = LOWORD(wParam) == kYesId;
        EndDialog(IDOK);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CExpandQueryDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The colour is copied as soon as it is picked, so m_colour is current whichever button closes
    // the dialog, Cancel included. Notifications from other controls go to the base class.
    if (message == CPN_SELENDOK && lParam == kColourId) {
        m_colour = m_colourButton.GetColour();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}
