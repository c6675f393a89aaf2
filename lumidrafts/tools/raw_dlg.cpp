/*
 * A modeless window that lists raw files, previews one of them and converts them all to JPEG.
 * StartPreview and StartConvert copy the paths and options into m_work and m_workOptions, set
 * m_busy and start the worker thread, whose body is Run. The worker leaves the controls alone: it
 * sends notes that OnMessage turns into a preview, progress text or an overwrite question, and
 * waits for each to be served. The thread's end message leads to OnThreadEnd, which clears m_busy
 * and gives the disabled windows back. While m_busy is set, AddFiles and the delete methods do
 * nothing.
 */
#include "lumidrafts/tools/raw_dlg.h"

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/raw_decoder.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/list_ctrl_util.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/batch_progress_dlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 400;
// At 400 ms a tick the bar walks from 0 to 40 in 16 seconds and then starts over. It shows that
// work goes on, not how much is left.
constexpr int kBarRange = 40;
// Pairs of label and patterns separated by bars, with a double bar at the end. The first entry
// holds the same extensions as kRawExtensions in raw_convert.cpp, so a new format has to be added
// in both places.
constexpr const char* kRawFilter =
    "All Raw Formats|*.dng; *.crw; *.cr2; *.raf; *.dcr; *.k25; *.kdc; *.mrw; *.raw; *.rw2; *.pef; *.nef; *.orf; "
    "*.arw; *.sr2; *.srf; *.srw; *.x3f; *.tif; *.tiff;|Adobe DNG File (DNG)|*.dng;|Canon Raw File (CRW, CR2)|*.crw; "
    "*.cr2;|Fuji Raw File (RAF)|*.raf;|Kodak Raw File (DCR, K25, KDC)|*.dcr; *.k25; *.kdc;|Minolta Raw File "
    "(MRW)|*.mrw;|Panasonic Raw File (RAW, RW2)|*.raw; *.rw2;|Pentax Raw File (PEF)|*.pef;|Nikon Raw File "
    "(NEF)|*.nef;|Olympus Raw File (ORF)|*.orf;|Samsung Raw File (SRW)|*.srw;|Sony Raw File (ARW, SR2, SRF)|*.arw; "
    "*.sr2; *.srf;|Zigma Raw File (X3F)|*.x3f;|Tiff|*.tif; *.tiff;||";
constexpr size_t kFileBufferSize = 12000;

// What the worker hands the window; sent, so the worker waits while the UI thread serves it.
UINT WorkerMessage() {
    // The worker and the UI thread both come through here; a local static is initialised once even
    // if they arrive together, and both get the same number.
    static const UINT message = RegisterWindowMessage("LUMIDRAFTS_RAW_WORKER");
    return message;
}
enum : WPARAM { kNotePreview = 1, kNoteInfo = 2, kNoteOverwrite = 3 };

// Both pointers refer to objects of the worker and hold only until SendMessage returns, so the
// receiver must take over or copy what it wants to keep.
struct PreviewNote {
    BitmapEx* picture;
    const std::string* path;
};
struct InfoNote {
    std::string from, to, counter;
};
// Carries the question out in output and the answers back in the same object. If the message finds
// no window, answered stays false and the conversion stops instead of overwriting.
struct OverwriteNote {
    std::string output;
    bool overwrite = false, applyToAll = false, answered = false;
};

// The single dialog object, reused for each request. Its window can be gone while the object lives
// on, so the code tests the handle apart from the pointer.
CRawDlg* g_converter = nullptr;

// The window goes first, because DestroyWindow asks a running worker to stop; the delete then
// waits for the thread in the destructor. Clearing the pointer lets ShowRawConverter build a new
// object.
void DestroyRawConverter() {
    if (g_converter == nullptr) return;
    if (g_converter->GetSafeHwnd() != nullptr) g_converter->DestroyWindow();
    delete g_converter;
    g_converter = nullptr;
}

COptions* Options() { return COptions::GetInstance(true); }

}  // namespace

CRawDlg* ShowRawConverter() {
    if (g_converter == nullptr) {
        g_converter = new CRawDlg();
        // Tied to the creation of the object, so the clean-up is set up once for it and not again
        // on each showing.
        new CCleanUpFunctionAutoDelete(4, &DestroyRawConverter);
    }
    if (g_converter->GetSafeHwnd() == nullptr) g_converter->Create(CRawDlg::IDD, nullptr);
    g_converter->ShowWindow(SW_SHOW);
    // Asked for again it may stand behind the main window: raised, or the request seems lost.
    ForceForegroundWindow(g_converter);
    g_converter->SetFocus();
    return g_converter;
}

// The files take the same way as a drop on the window, so they are ignored while a job is running.
CRawDlg* ShowRawConverterWithFiles(CWnd* source, const std::vector<std::string>& paths) {
    CRawDlg* converter = ShowRawConverter();
    if (converter != nullptr) converter->OnDropFiles(source, paths);
    return converter;
}

// ---- the window

CRawDlg::CRawDlg() : CDialog(IDD, nullptr) {}

CRawDlg::~CRawDlg() {
    // The worker reads this object; it ends before the object goes, however long it takes.
    StopAndWait();
}

// The controls start in a 10 by 10 placeholder rectangle; LayoutControls gives them their places
// and OnInitDialog their captions. Indexing a map with an id creates its entry, which GetControl
// finds later.
void CRawDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    const CRect none(0, 0, 10, 10);
    SetWindowTextString(this, LangText("rawconverter.title"));
    MoveWindow(0, 0, 760, 520);
    m_list.Create(shown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, none, this, kListId);
    for (int id : {kAddId, kDeleteId, kDeleteAllId})
        m_buttons[id].Create("", shown | WS_TABSTOP | BS_PUSHBUTTON, none, this, UINT(id));
    for (int id : {kOptionsGroupId, kPreviewGroupId})
        m_buttons[id].Create("", shown | BS_GROUPBOX, none, this, UINT(id));
    for (int id : {kHalfSizeId, kAutoWbId, kCameraWbId})
        m_buttons[id].Create("", shown | WS_TABSTOP | BS_AUTOCHECKBOX, none, this, UINT(id));
    for (int id : {kConvertId, kPreviewId, kSaveId, kCopyId, kEditId})
        m_tavixButtons[id].Create("", shown | WS_TABSTOP | BS_PUSHBUTTON, none, this, UINT(id));
    for (int id : {kHelpId, kExplorerId}) m_fooButtons[id].Create("", shown | WS_TABSTOP, none, this, UINT(id));
    m_view.Create(BitmapExCtrl::kClassName, "", shown | WS_BORDER, none, this, kPreviewViewId);
    m_bar.Create(shown, none, this, kProgressId);
    m_labels[kCommentId].Create("", shown | SS_LEFT, none, this, kCommentId);
}

// Searches the maps with find and not with an index, so an unknown id gives nullptr instead of
// adding an empty control. UpdateControls uses the result without a test, so its ids must be among
// those made in CreateControls.
CWnd* CRawDlg::GetControl(int id) {
    switch (id) {
    case kListId: return &m_list;
    case kPreviewViewId: return &m_view;
    case kProgressId: return &m_bar;
    default: break;
    }
    if (auto it = m_buttons.find(id); it != m_buttons.end()) return &it->second;
    if (auto it = m_tavixButtons.find(id); it != m_tavixButtons.end()) return &it->second;
    if (auto it = m_fooButtons.find(id); it != m_fooButtons.end()) return &it->second;
    if (auto it = m_labels.find(id); it != m_labels.end()) return &it->second;
    return nullptr;
}

BOOL CRawDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Comes before the columns, because the first one is sized from the list's client width: 430
    // gives it 300, leaving 100 for the size column and 30 to spare.
    LayoutControls();
    CRect client;
    m_list.GetClientRect(&client);
    // Wide enough for the sizes of today's cameras ("12000x8000").
    m_list.InsertColumn(0, LangText("filename").c_str(), LVCFMT_LEFT, std::max(int(client.Width()) - 130, 60));
    m_list.InsertColumn(1, LangText("size").c_str(), LVCFMT_LEFT, 100);
    m_list.EnableDropFiles(this);
    m_bar.SetRange32(0, kBarRange);
    m_view.m_fit = true;
    COptions* o = Options();
    m_buttons[kHalfSizeId].SetCheck(o->rawHalfsizeOn ? BST_CHECKED : BST_UNCHECKED);
    m_buttons[kAutoWbId].SetCheck(o->rawAutoWBOn ? BST_CHECKED : BST_UNCHECKED);
    // If the stored options have both white balances on, the automatic one wins, so the two boxes
    // do not start ticked together.
    m_buttons[kCameraWbId].SetCheck(o->rawCameraWBOn && !o->rawAutoWBOn ? BST_CHECKED : BST_UNCHECKED);
    const struct {
        int id;
        const char* key;
    } texts[] = {{kAddId, "add"},
                 {kDeleteId, "delete"},
                 {kDeleteAllId, "deleteall"},
                 {kConvertId, "convert"},
                 {kOptionsGroupId, "rawconverter.options"},
                 {kHalfSizeId, "rawconverter.halfsize"},
                 {kAutoWbId, "rawconverter.autowb"},
                 {kCameraWbId, "rawconverter.camerawb"},
                 {kPreviewGroupId, "preview"},
                 {kPreviewId, "preview"},
                 {kSaveId, "save"},
                 {kCopyId, "copy"},
                 {kEditId, "photoedit"},
                 {kCommentId, "rawconverter.comment"}};
    for (const auto& t : texts) SetWindowTextString(GetControl(t.id), LangText(t.key));
    const struct {
        int id;
        const char* tip;
    } tips[] = {{kConvertId, "rawconverter.converttooltip"},
                {kPreviewId, "rawconverter.previewtooltip"},
                {kSaveId, "rawconverter.previewsavetooltip"},
                {kCopyId, "rawconverter.previewcopytooltip"},
                {kEditId, "rawconverter.previewedittooltip"}};
    for (const auto& t : tips) m_tavixButtons[t.id].SetToolTipText(LangText(t.tip).c_str(), true);
    const struct {
        int id, bitmap;
        const char* tip;
    } icons[] = {{kHelpId, 184, "help.tooltip"}, {kExplorerId, 183, "explorertooltip"}};
    for (const auto& b : icons) {
        FooButton& button = m_fooButtons[b.id];
        button.SetType(2);
        button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        button.SetBitmap(UINT(b.bitmap), RGB(255, 0, 255));
        button.SetToolTipText(LangText(b.tip));
    }
    UpdateControls();
    return TRUE;
}

// The timer and the progress window depend on this window, so they go while its handle still
// exists; the base class call, which ends the handle, comes last. The wait for the thread is left
// to the destructor.
BOOL CRawDlg::DestroyWindow() {
    if (IsRunning()) Stop();
    CloseThreadHandle();
    KillTimer(kTickTimer);
    if (m_progress && m_progress->GetSafeHwnd() != nullptr) m_progress->DestroyWindow();
    m_progress.reset();
    m_metadata.reset();
    // A run cut short gives the main window back.
    m_standIn.EndAll();
    return CDialog::DestroyWindow();
}

void CRawDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a size of zero, and laying out for that would shrink the controls
    // to nothing useful.
    if (cx > 0 && cy > 0) LayoutControls();
}

void CRawDlg::LayoutControls() {
    // A resize can arrive before the list exists, for instance from the MoveWindow in
    // CreateControls.
    if (m_list.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    // Sizes below 1 are raised to 1, so a small window cannot give a control a negative width or
    // height. A control without a window is passed over.
    auto place = [](CWnd* w, int x, int y, int cw, int ch) {
        if (w != nullptr && w->GetSafeHwnd() != nullptr) w->MoveWindow(x, y, std::max(cw, 1), std::max(ch, 1));
    };
    // The left column takes what the 300 wide side column and three gaps leave, but at least 200.
    // Heights are worked out from the bottom up: a client area of 760 by 520 gives leftW 436,
    // bottom 476, optionsTop 346 and rowY 310, so the list is 294 high.
    const int gap = 8, sideW = 300, leftW = std::max(W - sideW - 3 * gap, 200);
    const int commentH = 36, bottom = H - gap - commentH;
    const int optionsH = 86, optionsTop = bottom - 36 - gap - optionsH;
    const int rowY = optionsTop - gap - 28;
    place(&m_list, gap, gap, leftW, rowY - 2 * gap);
    place(GetControl(kAddId), gap, rowY, 90, 28);
    place(GetControl(kDeleteId), gap + 96, rowY, 90, 28);
    place(GetControl(kDeleteAllId), gap + 192, rowY, 100, 28);
    place(GetControl(kExplorerId), gap + leftW - 48, rowY + 4, 20, 20);
    place(GetControl(kHelpId), gap + leftW - 22, rowY + 4, 20, 20);
    place(GetControl(kOptionsGroupId), gap, optionsTop, leftW, optionsH);
    place(GetControl(kHalfSizeId), 2 * gap, optionsTop + 20, leftW / 2 - gap, 24);
    place(GetControl(kAutoWbId), 2 * gap, optionsTop + 50, leftW / 2 - gap, 24);
    place(GetControl(kCameraWbId), gap + leftW / 2, optionsTop + 20, leftW / 2 - 2 * gap, 48);
    place(GetControl(kConvertId), gap, bottom - 36, leftW, 34);
    const int sideX = W - sideW - gap;
    place(GetControl(kPreviewGroupId), sideX, gap, sideW, bottom - gap);
    const int buttonsY = bottom - 44;
    place(&m_view, sideX + gap, gap + 22, sideW - 2 * gap, buttonsY - gap - 30);
    // Five gaps, one at each end and three between the buttons: (300 - 40) / 4 gives 65. The
    // fourth button then starts at 227 and ends at 292, 8 short of the group's right edge.
    const int bw = (sideW - 5 * gap) / 4;
    for (int i = 0; i < 4; ++i)
        place(GetControl(std::array{kPreviewId, kSaveId, kCopyId, kEditId}[size_t(i)]), sideX + gap + i * (bw + gap),
              buttonsY, bw, 30);
    // The bar stands in the place of the buttons but the preview's own, which stops it.
    place(&m_bar, sideX + 2 * gap + bw, buttonsY + 6, sideW - 3 * gap - bw, 18);
    place(GetControl(kCommentId), gap, bottom + 4, W - 2 * gap, commentH - 4);
}

// Derives the state of the controls afresh from m_busy, m_convertMode, the list and m_picture, so
// a change to one of these shows only after the next call. A conversion does not count as
// previewing here, because StartConvert disables the whole window instead.
void CRawDlg::UpdateControls() {
    if (m_list.GetSafeHwnd() == nullptr) return;
    const bool previewing = m_busy && !m_convertMode;
    const int selected = int(m_list.GetSelectedCount());
    const int count = m_list.GetItemCount();
    for (int id : {kAddId, kHalfSizeId, kAutoWbId, kCameraWbId}) GetControl(id)->EnableWindow(!previewing);
    m_list.EnableWindow(!previewing);
    GetControl(kDeleteId)->EnableWindow(!previewing && selected > 0);
    GetControl(kDeleteAllId)->EnableWindow(!previewing && count > 0);
    GetControl(kConvertId)->EnableWindow(!previewing && count > 0);
    GetControl(kExplorerId)->EnableWindow(count > 0);
    // Does not depend on previewing, because during a preview this same button is the one that
    // stops it.
    GetControl(kPreviewId)->EnableWindow(selected > 0);
    SetWindowTextString(GetControl(kPreviewId), LangText(previewing ? "rawconverter.stop" : "preview"));
    const bool picture = !previewing && m_picture.IsValid();
    for (int id : {kSaveId, kCopyId, kEditId}) {
        GetControl(id)->EnableWindow(picture);
        GetControl(id)->ShowWindow(previewing ? SW_HIDE : SW_SHOW);
    }
    m_bar.ShowWindow(previewing ? SW_SHOW : SW_HIDE);
}

// ---- the list

bool CRawDlg::AddFile(const std::string& path) {
    // Paths are compared as exact text. A duplicate, anything but a regular file, and a file the
    // decoder cannot identify all give false and leave the list unchanged.
    if (std::find(m_files.begin(), m_files.end(), path) != m_files.end()) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // The list shows the full size whatever the half-size choice.
    RawImageInfo raw;
    if (!RawIdentifyFile(path, raw, false)) return false;
    // The path and its row are added together: row i of the list must stay m_files[i], since
    // preview, deletion and the folder command use the row as an index.
    m_files.push_back(path);
    const int row = ListCtrlAppendItem(m_list, GetFileName(path));
    ListCtrlSetItemText(m_list, row, 1, FormatString("%dx%d", raw.width, raw.height));
    ListCtrlSelectItem(m_list, row);
    return true;
}

void CRawDlg::AddFiles(const std::vector<std::string>& paths) {
    // Identification shares the decoder with the worker.
    if (m_busy) return;
    CWaitCursor wait;
    // AddFile selects each row it adds, so clearing the old selection first leaves exactly the new
    // files selected.
    ListCtrlDeselectAll(m_list);
    for (const std::string& path : paths) AddFile(path);
}

void CRawDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) {
    AddFiles(paths);
    UpdateControls();
}

void CRawDlg::DeleteSelected() {
    if (m_busy) return;
    IndexList rows;
    ListCtrlGetSelected(m_list, rows);
    // Goes from the highest row down, because each erase moves the later entries: with rows 1 and
    // 3 chosen, erasing 1 first would make index 3 point at the former 4. This relies on the rows
    // being listed in ascending order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it >= 0 && *it < int(m_files.size())) m_files.erase(m_files.begin() + *it);
    // Comes after the rows were read and erased from m_files, as the selection is gone once the
    // control has dropped them.
    ListCtrlDeleteSelected(m_list);
    UpdateControls();
}

void CRawDlg::DeleteAll() {
    if (m_busy) return;
    if (!m_files.empty()) {
        m_files.clear();
        m_list.DeleteAllItems();
    }
    UpdateControls();
}

void CRawDlg::OnAdd() {
    m_standIn.Begin(this);
    COptions* o = Options();
    CFileDialog dialog(TRUE, nullptr, nullptr,
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_ENABLESIZING | OFN_OVERWRITEPROMPT, kRawFilter,
                       this, 0, TRUE);
    // The dialog reads this buffer as the initial file name and writes the chosen names into it,
    // so it starts with a zero byte and must outlive both DoModal and the GetNextPathName loop.
    std::vector<char> buffer(kFileBufferSize, '\0');
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    // A named copy, because lpstrInitialDir holds a bare pointer into it while the dialog is open.
    const std::string start = o->rawPath;
    dialog.m_ofn.lpstrInitialDir = start.c_str();
    std::vector<std::string> chosen;
    if (dialog.DoModal() == IDOK)
        for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;) chosen.push_back(dialog.GetNextPathName(pos));
    if (!chosen.empty()) AddFiles(chosen);
    // A cancelled dialog stores the starting folder again; otherwise the folder of the first
    // chosen file becomes the next start.
    o->rawPath = chosen.empty() ? start : GetFileFolder(chosen.front());
    UpdateControls();
    m_standIn.End();
}

void CRawDlg::OnOptionClicked(int id) {
    COptions* o = Options();
    const bool ticked = m_buttons[id].GetCheck() == BST_CHECKED;
    if (id == kHalfSizeId) {
        o->rawHalfsizeOn = ticked;
        return;
    }
    // The two white balances never hold together.
    if (ticked) m_buttons[id == kAutoWbId ? kCameraWbId : kAutoWbId].SetCheck(BST_UNCHECKED);
    // One click can change both boxes, so both are stored: ticking the camera box while the
    // automatic one is set stores false and true. SetCheck sends no BN_CLICKED, so clearing the
    // other box does not call this method again.
    o->rawAutoWBOn = m_buttons[kAutoWbId].GetCheck() == BST_CHECKED;
    o->rawCameraWBOn = m_buttons[kCameraWbId].GetCheck() == BST_CHECKED;
}

// Called on the UI thread before the worker starts; the worker then reads the copy in
// m_workOptions and not the boxes.
RawDecodeOptions CRawDlg::CurrentOptions() {
    RawDecodeOptions options;
    options.halfSize = m_buttons[kHalfSizeId].GetCheck() == BST_CHECKED;
    options.autoWhiteBalance = m_buttons[kAutoWbId].GetCheck() == BST_CHECKED;
    options.cameraWhiteBalance = m_buttons[kCameraWbId].GetCheck() == BST_CHECKED;
    return options;
}

// ---- the modal state

// ---- preview and conversion

void CRawDlg::OnConvertButton() {
    if (m_busy || m_files.empty()) return;
    m_standIn.Begin(this);
    const int answer = AfxMessageBox(LangText("rawconverter.queryconvert"), MB_YESNO | MB_ICONQUESTION);
    m_standIn.End();
    // The message box ran a message loop of its own, so StartConvert tests m_busy and the list
    // again.
    if (answer == IDYES) StartConvert();
}

// Converts the whole list, whatever is selected. The mode, the paths, the options and the counters
// are set before Start, because from then on the worker reads or writes them. False means that no
// worker was started.
bool CRawDlg::StartConvert() {
    if (m_busy || m_files.empty()) return false;
    m_convertMode = true;
    m_work = m_files;
    m_workOptions = CurrentOptions();
    m_cancelled = false;
    m_current = 0;
    m_converted = 0;
    m_progress = std::make_unique<CBatchProgressDlg>(this);
    if (!m_progress->Create(CBatchProgressDlg::IDD, this)) {
        m_progress.reset();
        return false;
    }
    m_progress->ShowWindow(SW_SHOW);
    m_progress->SetRanges(kBarRange, int(m_work.size()));
    m_progress->SetPositions(0, 1);
    m_progress->SetListener(this);
    CloseThreadHandle();
    // Set before Start, so the window already counts as busy when the first note arrives. If Start
    // fails it is cleared here, as there is no worker whose end could lead to OnThreadEnd.
    m_busy = true;
    if (!Start(GetSafeHwnd(), WM_THREAD_END, 0, 0)) {
        m_busy = false;
        m_progress->DestroyWindow();
        m_progress.reset();
        return false;
    }
    // Done only after a successful start, because OnThreadEnd is what enables the window again and
    // ends m_standIn.
    m_standIn.Begin(this);
    EnableWindow(FALSE);
    UpdateControls();
    m_ticks = 0;
    SetTimer(kTickTimer, kTickMs, nullptr);
    return true;
}

void CRawDlg::OnPreviewButton() {
    if (m_busy) {
        // This only asks the decoder to give up; the preview is over when OnThreadEnd runs. The
        // button stays disabled until UpdateControls is called there, so the request is not
        // repeated.
        RawAbort();
        GetControl(kPreviewId)->EnableWindow(FALSE);
        return;
    }
    StartPreview();
}

// Decodes the first selected row only, so m_work holds a single path. Returns false if a job is
// running, nothing is selected or the thread does not start.
bool CRawDlg::StartPreview() {
    if (m_busy) return false;
    const int row = ListCtrlGetNextSelected(m_list, -1);
    if (row < 0 || row >= int(m_files.size())) return false;
    m_convertMode = false;
    m_work = {m_files[size_t(row)]};
    m_workOptions = CurrentOptions();
    CloseThreadHandle();
    m_busy = true;
    if (!Start(GetSafeHwnd(), WM_THREAD_END, 0, 0)) {
        m_busy = false;
        return false;
    }
    CWinApp* app = AfxGetApp();
    // Remembered only if it is enabled now and disabled here, so OnThreadEnd does not enable a
    // window that something else had disabled. It stays null if this dialog is the main window,
    // which has to remain usable for the stop button.
    m_previewMain = app != nullptr ? app->m_pMainWnd : nullptr;
    if (m_previewMain == this) m_previewMain = nullptr;
    if (m_previewMain != nullptr && m_previewMain->GetSafeHwnd() != nullptr && m_previewMain->IsWindowEnabled())
        m_previewMain->EnableWindow(FALSE);
    else m_previewMain = nullptr;
    UpdateControls();
    m_ticks = 0;
    SetTimer(kTickTimer, kTickMs, nullptr);
    return true;
}

// Body of the worker thread. It sends notes instead of touching controls, so the view, m_picture
// and the progress window are changed on the UI thread alone.
void CRawDlg::Run() {
    const HWND window = GetSafeHwnd();
    auto preview = [window](BitmapEx& picture, const std::string& path) {
        PreviewNote note{&picture, &path};
        ::SendMessage(window, WorkerMessage(), kNotePreview, reinterpret_cast<LPARAM>(&note));
    };
    // In preview mode a failed or aborted decode sends no note, so the picture shown before stays.
    if (!m_convertMode) {
        BitmapEx picture;
        if (!m_work.empty() && DecodeRawPicture(m_work.front(), m_workOptions, picture))
            preview(picture, m_work.front());
        return;
    }
    RawConvertHooks hooks;
    hooks.cancelled = [this] { return m_cancelled.load(); };
    hooks.starting = [this, window](int index, const std::string& from, const std::string& to) {
        // OnTimer reads this on the UI thread to show which file is being worked on.
        m_current = index;
        InfoNote note{GetFileName(from), GetFileName(to), FormatString("%d/%d", index + 1, int(m_work.size()))};
        ::SendMessage(window, WorkerMessage(), kNoteInfo, reinterpret_cast<LPARAM>(&note));
    };
    hooks.askOverwrite = [window](const std::string& output, bool& overwrite, bool& applyToAll) {
        OverwriteNote note;
        note.output = output;
        ::SendMessage(window, WorkerMessage(), kNoteOverwrite, reinterpret_cast<LPARAM>(&note));
        overwrite = note.overwrite;
        applyToAll = note.applyToAll;
        return note.answered;
    };
    hooks.decoded = preview;
    const RawConvertResult result = ConvertRawFiles(m_work, m_workOptions, hooks);
    // Stored before Run returns, so OnThreadEnd finds the final count.
    m_converted = result.converted;
}

// Both steps are needed: the flag ends the loop before its next file, and RawAbort is for the
// decode under way, which would otherwise have to finish first.
bool CRawDlg::RequestStop() {
    m_cancelled = true;
    RawAbort();
    return true;
}

// Runs on the UI thread while the worker waits in SendMessage, so the two do not use picture at
// once. The view gets it before TakeFrom takes it away from the worker. In a conversion each
// decoded file passes through here, and the last one remains as the preview.
void CRawDlg::TakePreview(BitmapEx& picture, const std::string& path) {
    m_view.SetImage(&picture, false, true);
    m_picture.TakeFrom(picture);
    m_previewedPath = path;
    m_metadata.reset(ReadImageMetadata(path));
}

// The timer rests while the question is open, so the bar stands still as long as the worker waits.
// The progress window is the preferred owner because this dialog is disabled during a conversion.
// Any ending other than IDOK returns false, which stops the whole conversion.
bool CRawDlg::AskOverwrite(const std::string& output, bool& overwrite, bool& applyToAll) {
    KillTimer(kTickTimer);
    CWnd* owner = m_progress && m_progress->GetSafeHwnd() != nullptr ? static_cast<CWnd*>(m_progress.get()) : this;
    COverwriteDlg question(GetFileName(output), owner);
    const bool answered = question.DoModal() == IDOK;
    overwrite = question.GetOverwrite();
    applyToAll = question.GetApplyToAll();
    SetTimer(kTickTimer, kTickMs, nullptr);
    return answered;
}

// Ends both kinds of job, finished or aborted. m_busy is cleared before UpdateControls, which
// would otherwise put the controls back into their busy state.
void CRawDlg::OnThreadEnd() {
    CloseThreadHandle();
    KillTimer(kTickTimer);
    m_bar.SetPos(0);
    m_busy = false;
    UpdateControls();
    if (!m_convertMode) {
        if (m_previewMain != nullptr && m_previewMain->GetSafeHwnd() != nullptr) m_previewMain->EnableWindow(TRUE);
        m_previewMain = nullptr;
        return;
    }
    // Enabled before the progress window is destroyed; with its owner still disabled, Windows
    // could activate another program's window instead.
    EnableWindow(TRUE);
    if (m_progress) {
        if (m_progress->GetSafeHwnd() != nullptr) m_progress->DestroyWindow();
        m_progress.reset();
    }
    // Skipped and failed files count in the first number only: 12 files with two existing outputs
    // left alone give 12 and 10.
    const std::string format = LangFormat("rawconverter.result", "Of %d files, %d were converted.");
    AfxMessageBox(FormatString(format.c_str(), m_list.GetItemCount(), m_converted.load()), MB_OK | MB_ICONINFORMATION);
    m_standIn.End();
}

void CRawDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    // m_progress may be empty, and the test for a null source keeps that from passing as a match.
    if (event != "abort" || source == nullptr || source != m_progress.get()) return;
    m_cancelled = true;
    RawAbort();
}

void CRawDlg::OnTimer(UINT_PTR id) {
    if (id == kTickTimer) {
        // The position is taken modulo 41, so tick 40 shows a full bar and tick 41 an empty one.
        // m_current counts from 0, while the progress window is given 1 for the first file.
        if (m_convertMode) {
            if (m_progress && m_progress->GetSafeHwnd() != nullptr)
                m_progress->SetPositions(++m_ticks % (kBarRange + 1), m_current + 1);
        } else if (m_busy) {
            m_bar.SetPos(++m_ticks % (kBarRange + 1));
        } else {
            m_bar.SetPos(0);
        }
    }
    CDialog::OnTimer(id);
}

// ---- the preview's commands

void CRawDlg::OnSavePreview() {
    if (m_busy) return;
    m_standIn.Begin(this);
    if (m_picture.IsValid() && !m_previewedPath.empty()) {
        // Proposes the name a conversion would use: a.cr2 gives a.jpg in the same folder.
        std::string path = RawOutputPath(m_previewedPath);
        if (AskSavePath(path, m_picture.GetGdiplusBitmap(), nullptr)) {
            bool saved;
            {
                // The inner block ends the wait cursor before a message box can appear.
                CWaitCursor wait;
                saved = m_picture.Save(path, false, Options()->jpegQuality, nullptr);
                // The metadata is written into the file that Save has just made, so it has to
                // follow a successful save. Its own result does not decide whether the warning
                // appears.
                if (saved && m_metadata) m_metadata->WriteFile(path, false);
            }
            if (!saved) AfxMessageBox(LangText("save.failtosavereadonly"), MB_OK | MB_ICONWARNING);
        }
    }
    m_standIn.End();
}

void CRawDlg::OnCopyPreview() {
    CWaitCursor wait;
    m_picture.CopyToClipboard(nullptr);
}

void CRawDlg::OnEditPreview() {
    BitmapExEditorInterface* editor = GetBitmapExEditor();
    if (m_busy || !m_picture.IsValid() || editor == nullptr) return;
    // The editor is given a copy, so m_picture stays with the dialog. m_busy was tested above
    // because OnCancel refuses to close during a job, and the editor would then open over a window
    // still at work.
    BitmapEx copy(m_picture);
    OnCancel();
    editor->OpenImage(copy, std::string());
}

void CRawDlg::OnExplorer() {
    if (m_files.empty()) return;
    int row = ListCtrlGetNextSelected(m_list, -1);
    // Without a selection the first file's folder is used; the list is not empty here, so row 0
    // exists.
    if (row < 0 || row >= int(m_files.size())) row = 0;
    const std::string folder = GetFileFolder(m_files[size_t(row)]);
    if (FolderExists(folder)) OpenFolderOrTell(folder);
}

void CRawDlg::OnCancel() {
    // A running job keeps the window open, because the worker sends its notes to this handle.
    if (m_busy) return;
    CDialog::OnCancel();
}

// ---- input

LRESULT CRawDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // A failed registration gives 0, which is also WM_NULL; without the first test such a message
    // would be read as a note and its lParam as a pointer.
    if (message != 0 && message == WorkerMessage()) {
        if (wParam == kNotePreview) {
            auto* note = reinterpret_cast<PreviewNote*>(lParam);
            TakePreview(*note->picture, *note->path);
        } else if (wParam == kNoteInfo) {
            auto* note = reinterpret_cast<InfoNote*>(lParam);
            if (m_progress && m_progress->GetSafeHwnd() != nullptr)
                m_progress->SetInfo(note->from, note->to, note->counter);
        } else if (wParam == kNoteOverwrite) {
            auto* note = reinterpret_cast<OverwriteNote*>(lParam);
            note->answered = AskOverwrite(note->output, note->overwrite, note->applyToAll);
        }
        // Returning releases the worker from SendMessage, so the answers must be in the note by
        // now.
        return 0;
    }
    if (message != 0 && message == WM_THREAD_END) {
        OnThreadEnd();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

BOOL CRawDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // BN_CLICKED is 0, the same code that comes with the IDCANCEL of the Escape key, so ids not
    // listed here must go on to the base class.
    if (code == BN_CLICKED) {
        switch (id) {
        case kAddId: OnAdd(); return TRUE;
        case kDeleteId: DeleteSelected(); return TRUE;
        case kDeleteAllId: DeleteAll(); return TRUE;
        case kConvertId: OnConvertButton(); return TRUE;
        case kPreviewId: OnPreviewButton(); return TRUE;
        case kSaveId: OnSavePreview(); return TRUE;
        case kCopyId: OnCopyPreview(); return TRUE;
        case kEditId: OnEditPreview(); return TRUE;
        case kExplorerId: OnExplorer(); return TRUE;
        case kHelpId: OpenInBrowserOrTell(Options()->GetHelpUrl("raw")); return TRUE;
        case kHalfSizeId:
        case kAutoWbId:
        case kCameraWbId: OnOptionClicked(id); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRawDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Comes for each row whose state changes, by mouse, keyboard or code, so the buttons follow
    // the selection.
    if (header != nullptr && header->idFrom == UINT_PTR(kListId) && header->code == LVN_ITEMCHANGED) {
        UpdateControls();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CRawDlg::PreTranslateMessage(MSG* msg) {
    // During a job neither shortcut applies and the keys go straight to the base class.
    if (msg->message == WM_KEYDOWN && !m_busy) {
        const UINT key = UINT(msg->wParam);
        // Delete counts only with the focus in the list, so pressing it on another control removes
        // no files.
        if (key == VK_DELETE && CWnd::GetFocus() == &m_list) {
            DeleteSelected();
            return TRUE;
        }
        // Works from any control of the window. The focus moves to the list, so that Delete can
        // follow directly.
        if (key == 'A' && IsKeyHeld(VK_CONTROL)) {
            m_list.SetFocus();
            ListCtrlSelectAll(m_list);
            UpdateControls();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}
