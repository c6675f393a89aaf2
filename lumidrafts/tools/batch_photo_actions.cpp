// The batch page's construction and end, adding photos, the menu of saved recipes, the two
// convert commands, the events of the preview canvas and the folder panel, the keyboard and the
// hand-over of a finished preview.
#include "lumidrafts/tools/batch_photo_dlg.h"

#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

using namespace batch_ids;

namespace {

// Two folders are the same without regard to case and to a trailing separator.
bool SameFolderLoosely(std::string a, std::string b) {
    while (a.size() > 1 && (a.back() == '/' || a.back() == '\\')) a.pop_back();
    while (b.size() > 1 && (b.back() == '/' || b.back() == '\\')) b.pop_back();
    // Equal lengths let the loop below index b with a's positions. "/Photos/" loses its separator
    // and matches "/photos", both 7 characters long; a lone "/" survives the trimming because the
    // loops above stop at one character.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Windows names no constants for letter and digit keys; their virtual key codes equal the
// upper-case ASCII characters.
constexpr UINT VK_A = 'A', VK_C = 'C', VK_0 = '0';

}  // namespace

// Decides from its arguments alone and touches no window. PreTranslateMessage reads the modifier
// keys and the focus, asks here, and then carries out the answer; kPass hands the key on to the
// base class.
BatchKey ClassifyBatchKey(UINT key, bool ctrl, bool alt, bool listFocus) {
    switch (key) {
    case VK_INSERT: return BatchKey::kAdd;
    case VK_DELETE:
        // With the focus elsewhere, for instance in a size edit, Delete has to reach that control
        // instead of removing photos.
        if (!listFocus) return BatchKey::kPass;
        return ctrl ? BatchKey::kClear : BatchKey::kDelete;
    case VK_A: return ctrl && listFocus ? BatchKey::kSelectAll : BatchKey::kPass;
    case VK_C: return ctrl ? BatchKey::kCopy : BatchKey::kPass;
    case VK_0:
    case VK_NUMPAD0:
        if (!ctrl) return BatchKey::kPass;
        // Ctrl+0 fits the photo to the window, Ctrl+Alt+0 shows it at 1:1. The number pad's zero
        // counts the same as the one in the digit row.
        return alt ? BatchKey::kActualSize : BatchKey::kFit;
    case VK_F5: return BatchKey::kReload;
    case VK_RETURN:
    // By dialog convention Enter and Escape mean OK and Cancel. This page is a tab with neither,
    // so the keys end here and do not reach the base class.
    case VK_ESCAPE: return BatchKey::kSwallow;
    default: return BatchKey::kPass;
    }
}

// The order matters at the end: FillLists makes the entries, LayoutControls measures them for the
// list widths, and SettingsToControls selects among them by index. UpdateControls comes last
// because it depends on the values and on which controls exist.
BOOL CBatchPhotoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    COptions* opts = COptions::GetInstance(true);
    // The canvas gets a metadata object separate from m_metadata, which the page clears and
    // refills for each photo it loads.
    m_canvas.SetMetadataObject(CreateImageMetadata());
    m_canvas.SetBatchMode();
    m_canvas.SetFitToWindow(opts->batchZoomFitOn);
    // The option holds -1 when pattern 0 is chosen (see OnBackgroundButton), so a negative value
    // is read back as pattern 0.
    m_backgroundPattern = opts->batchBkgIndex < 0 ? 0 : opts->batchBkgIndex;
    m_canvas.SetBackgroundPattern(m_backgroundPattern);
    m_canvas.SetEmptyText(LangText("drophere"));
    m_canvas.m_editListener = this;
    m_canvas.m_actionListener = this;
    m_photos.DragAcceptFiles(TRUE);

    // The insertion order gives the tab indices that m_settingTab and m_tabControls go by; keep
    // home, filter and object in this order.
    for (const char* key : {"home", "filter.title", "object"})
        m_settingTabs.InsertItem(m_settingTabs.GetItemCount(), LangText(key).c_str());
    m_settingTabs.SetCurSel(m_settingTab);
    // One slider step is 50 per cent of frame zoom: 1 to 4 stand for 50 to 200, and position 2 is
    // 100 per cent.
    m_frameZoom.SetRange(1, 4);
    m_frameZoom.SetPos(2);
    FillLists();
    LayoutControls();
    SettingsToControls();
    UpdateControls();
    return TRUE;
}

// The frame list and the last recipe are loaded when the tab is first shown, not when the page is
// made. The frame list is filled first because SettingsToControls picks the recipe's frame only
// once m_framesFilled is set, and the worker is ended because it reads the recipe that is about to
// be replaced.
void CBatchPhotoDlg::OnTabShow() {
    if (!m_settingLoaded) {
        FillFrameList();
        StopPreview(true);
        // A missing or unreadable file keeps the defaults.
        m_setting.LoadBatchSetting(CBatchSetting::GetLastSettingPath(), std::u16string());
        // Set after a failed load too. OnDestroy writes the recipe only when this is true, so a
        // session that never opened the tab leaves the stored file untouched.
        m_settingLoaded = true;
    }
    SettingsToControls();
    // With moving and sizing switched off and no window to insert after, this call only raises the
    // panel to the top of the stacking order.
    m_photoList.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!m_photoList.IsStarted()) m_photoList.OpenStartFolder();
    UpdateControls();
}

// The worker is not ended here: a render under way may finish and still deliver its result through
// OnPreviewReady.
void CBatchPhotoDlg::OnTabHide() {
    StopBusyAnimation();
    if (m_exif.IsOpen()) m_exif.ShowWindow(SW_HIDE);
}

void CBatchPhotoDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) {
    AddPhotos(paths);
    m_photos.SetFocus();
}

void CBatchPhotoDlg::OnDropFiles(CPhotoEditCtrl*, const std::vector<std::string>& paths) {
    // Without the cast, nullptr would fit both overloads equally well and the call would not
    // compile.
    OnDropFiles(static_cast<CWnd*>(nullptr), paths);
}

void CBatchPhotoDlg::AddPhotos(const std::vector<std::string>& paths) {
    // The run reads the list: it stays as it is until the run ends.
    if (m_runBusy || paths.empty()) return;
    std::vector<std::string> fresh;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        const bool listed = std::any_of(m_records.begin(), m_records.end(),
                                        [&](const BatchPhotoRecord& r) { return r.path == path; }) ||
                            std::find(fresh.begin(), fresh.end(), path) != fresh.end();
        if (!listed) fresh.push_back(path);
    }
    if (!fresh.empty()) m_canvas.SetEmptyText("");
    for (const std::string& path : fresh) {
        BatchPhotoRecord record;
        record.path = path;
        // The record goes in before its row, so that a list notification caused by the insertion
        // finds a record at that index.
        m_records.push_back(record);
        m_photos.InsertItem(m_photos.GetItemCount(), GetFileName(path).c_str());
    }
    // Searches the whole list, not just the new entries: dropping a photo that is already listed
    // selects its existing row.
    const auto first = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const BatchPhotoRecord& r) { return r.path == paths.front(); });
    if (first != m_records.end()) SelectPhoto(int(first - m_records.begin()));
    UpdateControls();
}

void CBatchPhotoDlg::OnAddCommand() {
    if (m_runBusy) return;
    COptions* opts = COptions::GetInstance(true);
    const std::string start = opts->photoAddMsDefaultOn ? m_photoList.GetCurrentFolder() : opts->batchPath;
    CPhotoAddDlg dialog(start, false, this);
    if (dialog.DoModal() == IDOK) AddPhotos(dialog.GetResults());
    // Kept on Cancel as well, so the next dialog opens in the folder last visited.
    opts->batchPath = dialog.GetFolder();
    m_photos.SetFocus();
    ControlsToSettings();
    UpdateControls();
}

// Recipe k has command 100 + k, so the third title is 102; the folder entry is 2. With no recipes,
// the disabled placeholder also uses 100, and the range test at the end rejects it because 100 is
// not below 100 + 0.
void CBatchPhotoDlg::ShowConfigMenu() {
    const std::vector<std::string> titles = CBatchSetting::ListNamedSettings();
    CPopupMenu menu;
    for (size_t k = 0; k < titles.size(); ++k)
        menu.AppendItem(100 + int(k), titles[k], true, titles[k] == m_settingName);
    if (titles.empty()) menu.AppendItem(100, LangText("batch.noconfigfile"), false);
    menu.AppendSeparator();
    menu.AppendItem(2, LangText("batch.explorerconfigfolder"), !titles.empty());
    const int chosen = menu.TrackAtWindow(GetControl(kConfigRead), this, true);
    if (chosen == 2) {
        const std::string folder = CBatchSetting::GetBatchSettingFolder();
        if (!FolderExists(folder)) CreateFolderPath(folder);
        OpenFolderOrTell(folder);
        return;
    }
    if (chosen >= 100 && chosen < 100 + int(titles.size())) LoadNamedSetting(titles[chosen - 100]);
}

bool CBatchPhotoDlg::LoadNamedSetting(const std::string& title) {
    const std::string path = CBatchSetting::GetNamedSettingPath(title);
    // A pending apply would copy the old control values over the loaded recipe, and a running
    // worker would read it while it changes. Both end before the load.
    KillTimer(kApplyTimer);
    m_applyPending = false;
    StopPreview(true);
    // A recipe that does not load leaves the name and the values as they were.
    if (path.empty() || !m_setting.LoadBatchSetting(path, std::u16string())) {
        const std::string text = (path.empty() ? title : path) + "\n" + LangText("batch.failtoread");
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONWARNING);
        return false;
    }
    m_settingName = title;
    SetWindowTextString(GetControl(kSettingName), m_settingName);
    SettingsToControls();
    // LoadPreviewPhoto does this only when there is a previewed photo; called here, the text slots
    // are tied to m_exifInfo without one too.
    ShowTextsExif();
    LoadPreviewPhoto();
    UpdateControls();
    return true;
}

// Unlike the overload with a flag, which only ends the worker, this one also drops an apply that
// is still waiting for its timer.
void CBatchPhotoDlg::StopPreview() {
    KillTimer(kApplyTimer);
    m_applyPending = false;
    StopPreview(true);
}

void CBatchPhotoDlg::ConvertPhotos(bool currentOnly) {
    if (m_runBusy || IsBatchRunning() || m_records.empty()) return;
    // A change still waiting for its apply, or a preview still rendering, would save a photo
    // that does not match the controls: write the recipe and render it now.
    const bool stale = m_applyPending || m_busy.load();
    // The flags were read first because this call clears both of them.
    StopPreview();
    ControlsToSettings();
    if (stale) {
        const int selected = GetSelectedPhoto();
        const std::string path = selected >= 0 ? m_records[selected].path : std::string();
        // For another photo this loads the source and starts a worker; the next line ends that
        // worker, and RenderPreviewNow does the same work on this thread so that the canvas is up
        // to date before the run starts.
        if (path != m_previewPath) LoadPreviewPhoto();
        StopPreview();
        RenderPreviewNow();
    }
    // While this is set, AddPhotos, OnAddCommand and a second ConvertPhotos return at once, should
    // the run let events through.
    m_runBusy = true;
    m_lastRun = RunBatchConversion(*this, currentOnly);
    m_runBusy = false;
    UpdateControls();
}

// Gives an index only when the canvas shows the finished render of the selected photo; while a
// render runs, or after the selection has moved on, the answer is -1.
int CBatchPhotoDlg::GetCurrentPhotoIndex() {
    const int selected = GetSelectedPhoto();
    if (selected < 0 || selected >= int(m_records.size()) || m_busy.load() || !m_canvas.HasPhoto()) return -1;
    return m_records[selected].path == m_previewPath ? selected : -1;
}

// The pointers refer to the page's own members. LoadPreviewPhoto replaces the property items and
// refills the rest, so they must not be kept beyond the next photo load.
BatchPreviewSources CBatchPhotoDlg::GetPreviewSources() {
    BatchPreviewSources sources;
    sources.photo = m_canvas.HasPhoto() ? &m_canvas.GetPhoto() : nullptr;
    sources.items = m_propertyItems.get();
    sources.exif = &m_exifInfo;
    sources.metadata = m_metadata;
    return sources;
}

void CBatchPhotoDlg::EnableMainWindow(bool enable) {
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
        main->EnableWindow(enable ? TRUE : FALSE);
}

// Runs on the window's thread, either for the worker's posted message or directly from
// RenderPreviewNow. A message that arrives after its result was already taken finds nothing valid
// and merely refreshes the controls.
void CBatchPhotoDlg::OnPreviewReady() {
    StopBusyAnimation();
    BitmapEx result;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        result = std::move(m_result);
        m_result.Clear();
    }
    if (result.IsValid()) {
        m_canvas.LoadImage(result);
        // The slot objects themselves go onto the canvas, not copies drawn into the photo; this is
        // what lets OnAction trace a selected object back to its slot by comparing pointers.
        m_canvas.AddObjects(m_setting.GetSlotObjects());
        m_canvas.SetObjectMode(false);
    }
    UpdateControls();
}

void CBatchPhotoDlg::OnAction(CWnd* source, const std::string& event, const std::string& argument) {
    if (source == &m_photoList) {
        if (event == "shrink" || event == "expand" || event == "splitter" || event == "splitterV") {
            if (event != "splitterV") {
                ShowWindow(SW_HIDE);
                LayoutControls();
                Invalidate();
                ShowWindow(SW_SHOW);
            }
            COptions* opts = COptions::GetInstance(true);
            m_photoList.GetLayout(opts->batchLeft, opts->batchTop, opts->batchExpandOn);
        } else if (event == "explorer") {
            COptions* opts = COptions::GetInstance(true);
            const int selected = GetSelectedPhoto();
            std::string output;
            // Type 2 is one fixed folder, type 1 depends on the photo and so uses the selected
            // one. With type 1 and no selection, or any other type, the first photo of the list
            // decides.
            if (opts->batchFolderType == 2) {
                output = opts->batchFolderLoc;
            } else if (opts->batchFolderType == 1 && selected >= 0) {
                output = GetBatchOutputFolder(std::string(), m_records[selected].path);
            } else if (!m_records.empty()) {
                output = GetBatchOutputFolder(std::string(), m_records.front().path);
            }
            // The choice is offered only when the output folder is known and differs from the
            // panel's; otherwise the panel's folder opens without a menu.
            int chosen = 1;
            if (!output.empty() && !SameFolderLoosely(output, m_photoList.GetCurrentFolder())) {
                CPopupMenu menu;
                menu.AppendItem(1, LangText("batch.currentfolder"));
                menu.AppendItem(2, LangText("batch.savefolder"));
                chosen = menu.TrackAtCursor(this, true);
            }
            if (chosen == 1) {
                m_photoList.OpenInExplorer();
            } else if (chosen == 2) {
                if (FolderExists(output)) OpenFolderOrTell(output);
                else
                    AfxMessageBox((LangText("batch.savefoldernotexist") + "\n" + output).c_str(),
                                  MB_OK | MB_ICONINFORMATION);
            }
        }
        return;
    }
    // The canvas: its selected objects are the recipe's own slot objects.
    std::vector<CPhoObj*> selection;
    m_canvas.GetSelection(selection);
    // Translates an object into its row on the object tab: pictures are rows 0 to 3, texts follow
    // from 4, so the second text is row 5. Added to kObjectCheck or kObjectProperties, the row
    // gives the control; -1 means the object is not from the recipe.
    auto slotOf = [this](const CPhoObj* object) {
        for (int i = 0; i < CBatchSetting::kSlotCount; ++i) {
            if (object == m_setting.GetPicture(i)) return i;
            if (object == m_setting.GetText(i)) return 4 + i;
        }
        return -1;
    };
    if (event == "objprop") {
        if (!selection.empty() && slotOf(selection.front()) >= 0) OnObjectProperties(slotOf(selection.front()));
    } else if (event == "objdeactivate") {
        for (CPhoObj* object : selection)
            if (int row = slotOf(object); row >= 0) SetCheck(kObjectCheck + row, false);
        // Hides the objects: it copies the boxes just cleared into their visibility.
        ControlsToSettings();
        UpdateControls();
        m_canvas.ClearSelection();
        m_canvas.Refresh(true);
    } else if (event.rfind("rotate", 0) == 0) {
        // "rotate <angle>": exactly two words.
        const std::string text = argument.empty() ? event : event + " " + argument;
        // The angle may come inside the event or as the argument; both end up as "rotate 90", read
        // from behind the space. A missing angle or a third word ends the handler without a turn.
        const size_t space = text.find(' ');
        if (space == std::string::npos || text.find(' ', space + 1) != std::string::npos) return;
        m_canvas.RotateSelectedObject(float(StringToDouble(text.c_str() + space + 1)), false);
        UpdateControls();
        m_canvas.Refresh(true);
    } else if (event.rfind("anchor", 0) == 0) {
        const std::string text = argument.empty() ? event : event + " " + argument;
        const size_t space = text.find(' ');
        if (space == std::string::npos) return;
        m_canvas.SetSelectedObjectAnchor(std::atoi(text.c_str() + space + 1));
        m_canvas.Refresh(true);
    } else if (event == "objmirror") {
        m_canvas.ToggleSelectedObjectMirror();
        UpdateControls();
        m_canvas.Refresh(true);
    }
}

BOOL CBatchPhotoDlg::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return CDialog::PreTranslateMessage(msg);
    const bool ctrl = IsKeyHeld(VK_CONTROL), alt = IsKeyHeld(VK_MENU);
    const bool listFocus = CWnd::GetFocus() == &m_photos;
    switch (ClassifyBatchKey(UINT(msg->wParam), ctrl, alt, listFocus)) {
    case BatchKey::kPass: return CDialog::PreTranslateMessage(msg);
    case BatchKey::kAdd: OnAddCommand(); return TRUE;
    case BatchKey::kDelete: OnDeletePhotos(); return TRUE;
    case BatchKey::kClear: OnClearPhotos(); return TRUE;
    case BatchKey::kSelectAll:
        for (int i = 0; i < m_photos.GetItemCount(); ++i) m_photos.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        return TRUE;
    case BatchKey::kCopy: CopyToClipboard(); return TRUE;
    case BatchKey::kFit: OnZoom(true); return TRUE;
    case BatchKey::kActualSize: OnZoom(false); return TRUE;
    case BatchKey::kReload: m_photoList.Refresh(ctrl); return TRUE;
    case BatchKey::kSwallow: return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CBatchPhotoDlg::OnDestroy() {
    // The timer and the worker end before the recipe is saved and the controls go, since both work
    // on them.
    KillTimer(kApplyTimer);
    m_applyPending = false;
    StopPreview(true);
    if (m_settingLoaded) m_setting.SaveBatchSetting(CBatchSetting::GetLastSettingPath(), std::u16string());
    m_records.clear();
    if (m_exif.IsOpen()) m_exif.DestroyWindow();
    CDialog::OnDestroy();
}
