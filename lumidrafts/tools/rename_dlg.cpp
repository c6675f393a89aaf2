/*
 * Keeps a list of files with a proposed new name for each, renames them on disk and can undo the
 * last run. Entry i in m_entries and row i of the list control always describe the same file, and
 * the new names are remade whenever a setting or the order of the list changes. Most settings go
 * from a control into COptions first and are read back from there by NameFor, so a handler has to
 * store a value before it calls RefreshNewNames. A conversion moves the renamed files out of the
 * list and into two parallel path lists, which Rollback walks to restore them. UpdateControls
 * derives the state of the buttons and the example line from all of this.
 */
#include "lumidrafts/tools/rename_dlg.h"

#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The single instance. The object outlives its window: closing destroys the window, while the
// object stays until the clean-up function deletes it.
CRenameDlg* g_tool = nullptr;

// The window goes before the object, and the pointer is reset so that a later ShowRenameTool would
// start afresh instead of using a deleted object.
void DestroyRenameTool() {
    if (g_tool == nullptr) return;
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    g_tool = nullptr;
}

}  // namespace

// Tries the kernel's atomic no-replace rename first. It is called through syscall, so it needs
// only the system call number at build time and not a C library wrapper.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // ENOSYS means the kernel lacks the call and EINVAL that the file system does not support the
    // flag, so those two go on to the hard link. Other errors, such as EEXIST for a taken name,
    // are final.
    if (errno != ENOSYS && errno != EINVAL) return false;
#endif
    // Without the no-replace rename: a hard link fails on an existing name, then the old one goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    // At this point the file has both names. If the old one cannot be removed, the new one is
    // taken away again, so a failure leaves the file under its old name.
    if (::unlink(from.c_str()) != 0) {
        // The unlink that undoes the link may overwrite errno, while the caller is promised the
        // error that made the rename fail.
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

CRenameDlg* ShowRenameTool() {
    if (g_tool == nullptr) {
        g_tool = new CRenameDlg();
        // Registered together with the creation of the object, so the clean-up is added once and
        // not at each showing.
        new CCleanUpFunctionAutoDelete(4, &DestroyRenameTool);
    }
    // True on first use and again after the window was closed. A new window is then made for the
    // same object, and OnInitDialog fills it again.
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CRenameDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

// ---- the window

CRenameDlg::CRenameDlg() : CDialog(IDD, nullptr) {}

CRenameDlg::~CRenameDlg() = default;

// Builds the controls at fixed positions. Most live in maps keyed by control id, which lets
// GetControl and the handlers reach them by the id a message carries.
void CRenameDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    SetWindowTextString(this, LangText("rename.title"));
    MoveWindow(0, 0, 560, 490);

    m_list.Create(shown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(8, 8, 372, 290), this,
                  kListId);
    struct ButtonRow {
        int id;
        const char* key;
        int y;
    } buttons[] = {{kAddId, "add", 8},
                   {kDeleteId, "delete", 36},
                   {kDeleteAllId, "deleteall", 64},
                   {kConvertId, "convert", 112},
                   {kRollbackId, "rename.rollback", 140}};
    for (const ButtonRow& b : buttons)
        m_buttons[b.id].Create(LangText(b.key).c_str(), shown | WS_TABSTOP | BS_PUSHBUTTON,
                               CRect(384, b.y, 544, b.y + 24), this, UINT(b.id));
    m_help.Create("", shown | WS_TABSTOP, CRect(520, 414, 540, 434), this, kHelpId);

    m_buttons[kNamingGroupId].Create(LangText("rename.naming").c_str(), shown | BS_GROUPBOX, CRect(8, 298, 372, 352),
                                     this, kNamingGroupId);
    // The rule list holds its longest rule ("Original File Name - Date - Time") whole.
    m_edits[kPrefixId].Create(shown | WS_TABSTOP | WS_BORDER, CRect(14, 316, 86, 342), this, kPrefixId);
    // The height of a combo box includes its dropped list, which is why this one spans 200 units
    // and overlaps the controls below it.
    m_combos[kRuleId].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(90, 314, 290, 514), this,
                             kRuleId);
    m_edits[kPostfixId].Create(shown | WS_TABSTOP | WS_BORDER, CRect(294, 316, 366, 342), this, kPostfixId);

    m_buttons[kSeparatorGroupId].Create(LangText("rename.separator").c_str(), shown | BS_GROUPBOX,
                                        CRect(384, 176, 544, 226), this, kSeparatorGroupId);
    m_combos[kSeparatorId].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(390, 190, 538, 390), this,
                                  kSeparatorId);
    m_buttons[kTodayId].Create(LangText("rename.todaydate").c_str(), shown | WS_TABSTOP | BS_AUTORADIOBUTTON,
                               CRect(384, 230, 544, 250), this, kTodayId);
    m_buttons[kFileDateId].Create(LangText("rename.filedate").c_str(), shown | WS_TABSTOP | BS_AUTORADIOBUTTON,
                                  CRect(384, 252, 544, 272), this, kFileDateId);
    m_buttons[kShotDateId].Create(LangText("rename.photographydate").c_str(), shown | WS_TABSTOP | BS_AUTORADIOBUTTON,
                                  CRect(384, 274, 544, 294), this, kShotDateId);
    // The three date buttons act as one group, so checking one clears the other two.
    JoinRadioGroup({&m_buttons[kTodayId], &m_buttons[kFileDateId], &m_buttons[kShotDateId]});
    m_buttons[kDateTimeGroupId].Create(LangText("rename.naming_datetime").c_str(), shown | BS_GROUPBOX,
                                       CRect(8, 356, 372, 410), this, kDateTimeGroupId);
    m_combos[kDateFormatId].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(14, 372, 186, 572), this,
                                   kDateFormatId);
    m_combos[kTimeFormatId].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(194, 372, 366, 572), this,
                                   kTimeFormatId);
    m_buttons[kNumberGroupId].Create(LangText("rename.startingnumber").c_str(), shown | BS_GROUPBOX,
                                     CRect(384, 298, 544, 410), this, kNumberGroupId);
    m_edits[kStartId].Create(shown | WS_TABSTOP | WS_BORDER | ES_NUMBER, CRect(390, 316, 450, 342), this, kStartId);
    m_startSpin.Create(shown, CRect(450, 316, 466, 342), this, kStartSpinId);
    m_combos[kDigitsId].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(390, 350, 538, 550), this,
                               kDigitsId);
    m_labels[kExampleId].Create("", shown | SS_LEFT, CRect(8, 414, 514, 434), this, kExampleId);
    m_labels[kCommentId].Create(LangText("rename.comment").c_str(), shown | SS_LEFT, CRect(8, 436, 544, 476), this,
                                kCommentId);
}

// Looks ids up with find and not with operator[], which would add a blank, uncreated control for
// an unknown id. Such an id gives nullptr, so callers have to test the result.
CWnd* CRenameDlg::GetControl(int id) {
    if (id == kListId) return &m_list;
    if (id == kHelpId) return &m_help;
    if (id == kStartSpinId) return &m_startSpin;
    for (auto* map : {&m_buttons}) {
        auto it = map->find(id);
        if (it != map->end()) return &it->second;
    }
    if (auto it = m_labels.find(id); it != m_labels.end()) return &it->second;
    if (auto it = m_edits.find(id); it != m_edits.end()) return &it->second;
    if (auto it = m_combos.find(id); it != m_combos.end()) return &it->second;
    return nullptr;
}

// Fills the lists before choosing from them, since a selection needs its row to exist. The stored
// options are row indexes, except for the number width, which is a count of digits. Without
// options the first rows and empty texts are used.
BOOL CRenameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    COptions* options = COptions::GetInstance(true);
    CRect client;
    m_list.GetClientRect(&client);
    // Both columns share the width equally after 30 units are set aside: a client width of 360
    // gives 165 each. The floor of 20 keeps them visible in a very narrow list.
    const int column = std::max((client.Width() - 30) / 2, 20);
    m_list.InsertColumn(0, LangText("rename.original").c_str(), LVCFMT_LEFT, column);
    m_list.InsertColumn(1, LangText("rename.newname").c_str(), LVCFMT_LEFT, column);
    m_list.EnableDropFiles(this);

    for (int i = 0; i < GetNamingRuleCount(); ++i) m_combos[kRuleId].AddString(GetNamingRuleName(i).c_str());
    for (int i = 0; i < GetSeparatorCount(); ++i) m_combos[kSeparatorId].AddString(GetSeparatorName(i).c_str());
    for (int i = 0; i < GetFormatCount(); ++i) {
        m_combos[kDateFormatId].AddString(GetDateFormatName(i).c_str());
        m_combos[kTimeFormatId].AddString(GetTimeFormatName(i).c_str());
    }
    m_combos[kRuleId].SetCurSel(options ? options->renameRule : 0);
    m_combos[kSeparatorId].SetCurSel(options ? options->renameSepType : 0);
    m_combos[kDateFormatId].SetCurSel(options ? options->renameDateFormat : 0);
    m_combos[kTimeFormatId].SetCurSel(options ? options->renameTimeFormat : 0);

    m_prefix = options ? options->renamePrefix : std::string();
    m_postfix = options ? options->renamePostfix : std::string();
    SetWindowTextString(&m_edits[kPrefixId], m_prefix);
    SetWindowTextString(&m_edits[kPostfixId], m_postfix);

    const int dateType = options ? options->renameDateType : 0;
    m_buttons[kTodayId].SetCheck(dateType == kDateToday ? 1 : 0);
    m_buttons[kFileDateId].SetCheck(dateType == kDateOfFile ? 1 : 0);
    m_buttons[kShotDateId].SetCheck(dateType == kDateOfShot ? 1 : 0);

    SetWindowTextString(&m_edits[kStartId], "1");
    m_startSpin.SetBuddy(&m_edits[kStartId]);
    m_startSpin.SetRange32(0, 32767);
    m_startSpin.SetPos32(1);
    for (int digits = 1; digits <= 4; ++digits)
        m_combos[kDigitsId].AddString(FormatString(LangFormat("rename.digits", "%d Digit(s)").c_str(), digits).c_str());
    // Turns a width of 1 to 4 into a row of 0 to 3, so a stored 3 selects row 2. The clamp keeps
    // an out-of-range stored value from selecting a row that does not exist.
    m_combos[kDigitsId].SetCurSel(std::clamp(options ? options->renameNoWidth : 1, 1, 4) - 1);

    m_help.SetType(2);
    m_help.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_help.SetBitmap(184, RGB(255, 0, 255));
    m_help.SetToolTipText(LangText("help.tooltip"));

    // Set last, because filling the edits above can send change notifications. Until this is true
    // OnCommand does not treat them as typing, and RefreshNewNames and UpdateControls return at
    // once.
    m_initialised = true;
    UpdateControls();
    return TRUE;
}

// Empties the list but keeps the paths of the last conversion in the object, so that it can still
// be rolled back when the window is shown again.
BOOL CRenameDlg::DestroyWindow() {
    m_entries.clear();
    if (m_list.GetSafeHwnd() != nullptr) m_list.DeleteAllItems();
    m_initialised = false;
    return CDialog::DestroyWindow();
}

// ---- naming

int CRenameDlg::StartNumber() {
    // Text that is not a number counts as 0 and large values stop at the spin button's upper
    // limit: an empty box gives 0 and "40000" gives 32767. The limit applies to the first number,
    // not to those counted up from it.
    CEdit& edit = m_edits[kStartId];
    if (edit.GetSafeHwnd() == nullptr) return 1;
    return std::clamp(std::atoi(GetWindowString(&edit).c_str()), 0, 32767);
}

// The inverse of the selection made in OnInitDialog: row 2 means three digits. With nothing
// selected GetCurSel is negative, and the result is 1.
int CRenameDlg::Digits() { return std::max(m_combos[kDigitsId].GetCurSel(), 0) + 1; }

// The one place where the pattern engine is called, so the list and the example line cannot
// disagree. The rule and digit count come from the combo boxes, the date, time and separator
// choices from the options, and the prefix and postfix from the members. An empty result means
// that no valid name could be made.
std::string CRenameDlg::NameFor(const RenameEntry& entry, int number) {
    COptions* options = COptions::GetInstance(true);
    return ExpandFileNamePattern(entry, kKeepExtension, true, m_combos[kRuleId].GetCurSel(),
                                 options ? options->renameDateType : 0, options ? options->renameSepType : 0,
                                 options ? options->renameDateFormat : 0, options ? options->renameTimeFormat : 0,
                                 m_prefix, m_postfix, number, Digits());
}

// Numbers follow list positions: with a start of 5 the third row gets 7. Any removal or change of
// setting therefore has to renumber the whole list. The call ends in UpdateControls, so callers
// need not add their own.
void CRenameDlg::RefreshNewNames() {
    if (!m_initialised) return;
    int number = StartNumber();
    for (int i = 0; i < GetEntryCount(); ++i) {
        RenameEntry& entry = *m_entries[size_t(i)];
        entry.newName = NameFor(entry, number++);
        m_list.SetItemText(i, 1, entry.newName.c_str());
    }
    UpdateControls();
}

// Needs at least one entry, a valid prefix and postfix, a setting that changes something and a
// name for every entry. Rule 0 does not count as a change by itself, so it needs a prefix or
// postfix with it.
bool CRenameDlg::CanConvert() const {
    auto rule = m_combos.find(kRuleId);
    const int selected = rule != m_combos.end() ? rule->second.GetCurSel() : 0;
    if (m_entries.empty() || !IsValidNamePart(m_prefix) || !IsValidNamePart(m_postfix)) return false;
    if (!(!m_prefix.empty() || !m_postfix.empty() || selected != 0)) return false;
    // A name the engine could not make cannot be given.
    return std::none_of(m_entries.begin(), m_entries.end(), [](const auto& e) { return e->newName.empty(); });
}

// Recomputes everything from the current state, so it can be called after any change and in any
// order. Inputs the selected rule does not use are switched off.
void CRenameDlg::UpdateControls() {
    if (!m_initialised) return;
    auto enable = [this](int id, bool on) {
        if (CWnd* w = GetControl(id)) w->EnableWindow(on ? TRUE : FALSE);
    };
    enable(kDeleteId, m_list.GetSelectedCount() > 0);
    enable(kDeleteAllId, m_list.GetItemCount() > 0);
    enable(kConvertId, CanConvert());
    enable(kRollbackId, CanRollback());
    const int rule = m_combos[kRuleId].GetCurSel();
    for (int id : {kStartId, kStartSpinId, kDigitsId}) enable(id, NamingRuleHasNumber(rule));
    for (int id : {kTodayId, kFileDateId, kShotDateId, kDateFormatId}) enable(id, NamingRuleHasDate(rule));
    enable(kTimeFormatId, NamingRuleHasTime(rule));
    enable(kSeparatorId, rule != 0 && rule != 4);

    // The example runs a made-up entry through NameFor with the first number, so it shows the
    // effect of the settings even while the list is empty. If no name comes back, the line
    // explains the problem instead.
    RenameEntry sample;
    sample.path = "test.jpg";
    const std::string example = NameFor(sample, StartNumber());
    const std::string text = example.empty()
                                 ? GetInvalidNameMessage()
                                 : FormatString(LangFormat("rename.example", "Ex) %s will change to %s").c_str(),
                                                "test.jpg", example.c_str());
    // This runs at each change of an item in the list, so the label is left alone when its text
    // would stay the same.
    if (GetWindowString(&m_labels[kExampleId]) != text) SetWindowTextString(&m_labels[kExampleId], text);
}

// ---- the list

bool CRenameDlg::AddEntry(const std::string& path) {
    // A missing file or a path already listed is refused. Paths are compared as plain text, so two
    // spellings of one path count as two files.
    if (!FileExists(path)) return false;
    for (const auto& entry : m_entries)
        if (entry->path == path) return false;
    auto entry = std::make_unique<RenameEntry>();
    entry->path = path;
    entry->newName = path;
    m_entries.push_back(std::move(entry));
    const int row = m_list.InsertItem(m_list.GetItemCount(), GetFileName(path).c_str());
    RenameEntry& added = *m_entries.back();
    // The entry is already in m_entries, hence the minus one: with a start of 1 and two earlier
    // entries the new one gets 1 + 3 - 1 = 3, the same number RefreshNewNames would give it.
    added.newName = NameFor(added, StartNumber() + GetEntryCount() - 1);
    m_list.SetItemText(row, 1, added.newName.c_str());
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_list.EnsureVisible(row, FALSE);
    return true;
}

void CRenameDlg::AddFiles(const std::vector<std::string>& paths) {
    CWaitCursor wait;
    // AddEntry selects each row it adds, so clearing the selection first leaves just the new files
    // selected.
    for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, 0, LVIS_SELECTED);
    for (const std::string& path : paths) {
        // A list that really gained a file starts a new job, and the last conversion can no longer
        // be rolled back. A call that adds nothing, for example with duplicates, keeps that
        // possibility.
        if (AddEntry(path)) {
            m_oldPaths.clear();
            m_newPaths.clear();
        }
    }
}

void CRenameDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) {
    AddFiles(paths);
    UpdateControls();
}

// Removes the entry and its row together, which keeps the two indexes in step. The index has to be
// valid. Names are not renumbered here, because Convert relies on the others keeping theirs.
void CRenameDlg::RemoveEntryAt(int index) {
    m_entries.erase(m_entries.begin() + index);
    m_list.DeleteItem(index);
}

void CRenameDlg::DeleteSelected() {
    // The rows are collected first, since deleting while walking the selection would shift the
    // rows still to be visited.
    std::vector<int> rows;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    std::sort(rows.begin(), rows.end());
    // From the highest row down, so that the remaining indexes stay right. With rows 1 and 3,
    // removing 1 first would turn 3 into 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) RemoveEntryAt(*it);
    RefreshNewNames();
}

void CRenameDlg::DeleteAll() {
    m_entries.clear();
    m_list.DeleteAllItems();
    UpdateControls();
}

void CRenameDlg::OnAdd() {
    CMainWindowStandIn scope(this);
    COptions* options = COptions::GetInstance(true);
    CPhotoAddDlg dialog(options ? options->renamePath : std::string(), options && options->photoAddMsDefaultOn, this);
    if (dialog.DoModal() == IDOK) AddFiles(dialog.GetResults());
    // The folder is remembered even if the dialog was cancelled.
    if (options) options->renamePath = dialog.GetFolder();
    UpdateControls();
}

// ---- converting

bool CRenameDlg::CheckCollisions() {
    std::vector<std::string> targets;
    for (const auto& entry : m_entries) {
        const std::string target = JoinPath(GetFileFolder(entry->path), entry->newName);
        // Two files of the list given one name would make the second fail half-way.
        const bool twice = std::find(targets.begin(), targets.end(), target) != targets.end();
        // The disk is judged as it is now: a name held by another listed file counts as taken,
        // even if that file is due to be renamed.
        if (twice || FileExists(target)) {
            AfxMessageBox(FormatString(LangFormat("rename.alreadyexist",
                                                  "The file name, %s, already exists.\nPlease use a new file name.")
                                           .c_str(),
                                       entry->newName.c_str()),
                          MB_OK | MB_ICONWARNING);
            return false;
        }
        targets.push_back(target);
    }
    return true;
}

// Renames the files one by one; those that fail stay in the list under the names they were given.
// The old rollback paths are dropped at the start, so just one conversion can be undone.
void CRenameDlg::Convert() {
    if (!CanConvert()) return;
    m_oldPaths.clear();
    m_newPaths.clear();
    const int steps = GetEntryCount();
    int position = 0;
    // A success removes the entry, so the next one moves into the same position; a failure steps
    // past it. With three files of which the second fails, the position runs 0, 0, 1 and one entry
    // is left. The step count gives each file one try.
    for (int step = 0; step < steps && position < GetEntryCount(); ++step) {
        const RenameEntry& entry = *m_entries[size_t(position)];
        // Source and target are copies, because RemoveEntryAt destroys the entry that the
        // reference points to.
        const std::string source = entry.path;
        const std::string target = JoinPath(GetFileFolder(source), entry.newName);
        // An unchanged name counts as a failure and stays in the list. The rename itself refuses a
        // taken name as well, which covers a file that appeared after CheckCollisions.
        if (source != target && RenameWithoutReplacing(source, target)) {
            m_oldPaths.push_back(source);
            m_newPaths.push_back(target);
            RemoveEntryAt(position);
        } else {
            ++position;
        }
    }
    if (GetEntryCount() > 0)
        AfxMessageBox(
            FormatString(LangFormat("rename.failed", "Failed to change %d files in list.").c_str(), GetEntryCount()),
            MB_OK | MB_ICONWARNING);
    else AfxMessageBox(LangText("rename.completed"), MB_OK | MB_ICONINFORMATION);
    UpdateControls();
}

// Walks the pairs and gives each file its old name back, unless something else has taken that name
// in the meantime.
void CRenameDlg::Rollback() {
    if (!CanRollback()) return;
    const int pairs = int(m_oldPaths.size());
    int failures = 0;
    const std::vector<std::string> oldPaths = m_oldPaths, newPaths = m_newPaths;
    for (int i = 0; i < pairs; ++i) {
        // Restored files return to the list with new names made from the current settings.
        // AddEntry is used directly because AddFiles would clear the rollback paths.
        if (RenameWithoutReplacing(newPaths[size_t(i)], oldPaths[size_t(i)])) AddEntry(oldPaths[size_t(i)]);
        else ++failures;
    }
    if (failures > 0)
        AfxMessageBox(
            FormatString(LangFormat("rename.rollbackfailed", "Of %d files, %d could not be restored.").c_str(), pairs,
                         failures),
            MB_OK | MB_ICONWARNING);
    else AfxMessageBox(LangText("rename.rollbackcompleted"), MB_OK | MB_ICONINFORMATION);
    // Cleared after failures too, so a rollback is offered once per conversion.
    m_oldPaths.clear();
    m_newPaths.clear();
    UpdateControls();
}

// The collisions are checked before the question, so the user is not asked to confirm a conversion
// that would be refused.
void CRenameDlg::OnConvertButton() {
    CMainWindowStandIn scope(this);
    if (!CheckCollisions()) return;
    if (AfxMessageBox(LangText("rename.query"), MB_YESNO | MB_ICONQUESTION) == IDYES) Convert();
}

void CRenameDlg::OnRollbackButton() {
    CMainWindowStandIn scope(this);
    if (AfxMessageBox(LangText("rename.queryrollback"), MB_YESNO | MB_ICONQUESTION) == IDYES) Rollback();
}

// ---- input

BOOL CRenameDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    COptions* options = COptions::GetInstance(true);
    if (code == EN_CHANGE && m_initialised) {
        if (id == kPrefixId) {
            std::string text = GetWindowString(&m_edits[kPrefixId]);
            // Drops leading white space from the prefix but leaves it in the edit box: "  ab " is
            // used as "ab ". A text of nothing but blanks has no first other character, so all of
            // it is erased.
            text.erase(0, text.find_first_not_of(" \t\r\n") == std::string::npos ? text.size()
                                                                                 : text.find_first_not_of(" \t\r\n"));
            m_prefix = text;
            if (options) options->renamePrefix = text;
        } else if (id == kPostfixId) {
            m_postfix = GetWindowString(&m_edits[kPostfixId]);
            if (options) options->renamePostfix = m_postfix;
        } else if (id != kStartId) {
            return CDialog::OnCommand(wParam, lParam);
        }
        RefreshNewNames();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && m_initialised && options) {
        const int selection = m_combos[id].GetCurSel();
        switch (id) {
        case kRuleId: options->renameRule = selection; break;
        case kSeparatorId: options->renameSepType = selection; break;
        case kDateFormatId: options->renameDateFormat = selection; break;
        case kTimeFormatId: options->renameTimeFormat = selection; break;
        // Stored as a width and not as a row, to match what OnInitDialog reads: row 2 is saved as
        // 3.
        case kDigitsId: options->renameNoWidth = selection + 1; break;
        default: return CDialog::OnCommand(wParam, lParam);
        }
        RefreshNewNames();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kAddId: OnAdd(); return TRUE;
        case kDeleteId: DeleteSelected(); return TRUE;
        case kDeleteAllId: DeleteAll(); return TRUE;
        case kConvertId: OnConvertButton(); return TRUE;
        case kRollbackId: OnRollbackButton(); return TRUE;
        case kHelpId:
            if (options) OpenInBrowserOrTell(options->GetHelpUrl("rename"));
            return TRUE;
        case kTodayId:
        case kFileDateId:
        case kShotDateId:
            if (options)
                options->renameDateType = id == kTodayId ? kDateToday : id == kFileDateId ? kDateOfFile : kDateOfShot;
            RefreshNewNames();
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRenameDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Item changes include selection changes, which decide whether the delete button is enabled.
    if (header != nullptr && header->idFrom == UINT_PTR(kListId) && header->code == LVN_ITEMCHANGED) {
        UpdateControls();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CRenameDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN) {
        const UINT key = UINT(msg->wParam);
        // Ctrl+A selects all files wherever the focus is in the window, including in an edit box,
        // and moves the focus to the list.
        if (key == 'A' && IsKeyHeld(VK_CONTROL)) {
            m_list.SetFocus();
            for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            UpdateControls();
            return TRUE;
        }
        // The Delete key is taken just when the list has the focus, so that it still deletes
        // characters in the edit boxes.
        if (key == VK_DELETE && CWnd::GetFocus() == &m_list) {
            DeleteSelected();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}
