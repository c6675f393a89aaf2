/*
 * Cuts photos into tiles: a window holds the photo list, a preview and the grid settings, a modal
 * dialog picks folder and format, and a worker thread does the cutting. The Split button leads
 * through the output dialog to StartSplit, which copies the list and settings for the run, starts
 * the thread and disables the window. Run posts its progress and sends its overwrite questions, so
 * windows are only touched on the UI thread. The thread's end message leads to EndSplit, which
 * undoes the set-up and tells about failures. Photo paths and list rows share their indexes, so
 * adding and deleting must change both.
 */
#include "lumidrafts/tools/splitter_dlg.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/batch_progress_dlg.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// The index is the row in the format box. Row 0 keeps each photo's own format and so has no name
// here; its text comes from the language file. The limits 4 and 5 used with this table in the
// output dialog must follow any change of its length.
const char* const kFormats[] = {nullptr, "JPG", "PNG", "BMP", "GIF"};

// Registered on the first call and kept. RegisterWindowMessage gives 0 when it fails, which is why
// OnMessage tests for 0 before it compares.
UINT ProgressMessage() {
    static const UINT message = RegisterWindowMessage("LUMIDRAFTS_SPLITTER_PROGRESS");
    return message;
}

// Sent by the worker, which waits while the UI thread asks.
UINT ReplaceMessage() {
    static const UINT message = RegisterWindowMessage("LUMIDRAFTS_SPLITTER_REPLACE");
    return message;
}
// Lives on the worker's stack in AskReplace for as long as the sent message takes. The answer
// starts as Stop, so a question that nobody handles ends the split and overwrites nothing.
struct ReplaceNote {
    std::string path;
    CSplitterCtrl::TileReplace answer = CSplitterCtrl::TileReplace::Stop;
};

// The one tool object, created on first use. It can exist without a window, and ShowSplitterTool
// then creates the window again.
CSplitterDlg* g_tool = nullptr;

// The window goes while its object is still whole, then the object, whose destructor waits for the
// worker. The pointer is cleared so that a second call does nothing.
void DestroySplitterTool() {
    if (g_tool == nullptr) return;
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    g_tool = nullptr;
}

// Text without a leading number counts as 0 and is then clamped: with the range 1 to 100 an empty
// box gives 1 and "250" gives 100.
int NumberOf(CWnd* edit, int low, int high) { return std::clamp(std::atoi(GetWindowString(edit).c_str()), low, high); }

}  // namespace

// The clean-up function is registered together with the object and not with the window, so opening
// the window again does not register it twice.
CSplitterDlg* ShowSplitterTool() {
    if (g_tool == nullptr) {
        g_tool = new CSplitterDlg();
        new CCleanUpFunctionAutoDelete(4, &DestroySplitterTool);
    }
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CSplitterDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

// ---- the output dialog

int CSplitterOutputDlg::destination = 0;
// A row of kFormats. Like destination it is static and written as soon as the user changes it, so
// the next dialog opens with the last choice even when this one was cancelled.
int CSplitterOutputDlg::formatIndex = 0;

CSplitterOutputDlg::CSplitterOutputDlg(const std::string& firstPhoto, CWnd* parent)
    : CDialog(IDD, parent), m_firstPhoto(firstPhoto) {}

void CSplitterOutputDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    SetWindowTextString(this, LangText("splitter.split"));
    MoveWindow(0, 0, 460, 300);
    m_labels[kDestinationLabelId].Create(LangText("batch.destination").c_str(), shown | SS_LEFT, CRect(10, 10, 450, 28),
                                         this, kDestinationLabelId);
    m_buttons[kOutputRadioId].Create(LangText("splitter.destinationoutput").c_str(),
                                     shown | WS_TABSTOP | BS_AUTORADIOBUTTON, CRect(10, 30, 200, 50), this,
                                     kOutputRadioId);
    // A folder deeper than its line is shortened in its middle, its ends shown.
    m_labels[kOutputLabelId].Create("", shown | SS_PATHELLIPSIS, CRect(204, 32, 450, 50), this, kOutputLabelId);
    m_buttons[kFolderRadioId].Create(LangText("splitter.destinationfolder").c_str(),
                                     shown | WS_TABSTOP | BS_AUTORADIOBUTTON, CRect(10, 54, 200, 74), this,
                                     kFolderRadioId);
    m_labels[kFolderLabelId].Create("", shown | SS_PATHELLIPSIS, CRect(204, 56, 416, 74), this, kFolderLabelId);
    JoinRadioGroup({&m_buttons[kOutputRadioId], &m_buttons[kFolderRadioId]});
    m_buttons[kBrowseId].Create("...", shown | WS_TABSTOP | BS_PUSHBUTTON, CRect(420, 52, 450, 74), this, kBrowseId);
    m_labels[kFormatLabelId].Create(LangText("batch.format").c_str(), shown | SS_LEFT, CRect(10, 90, 120, 108), this,
                                    kFormatLabelId);
    // In the Win32 manner the height covers the dropped list too, which is why this rectangle
    // reaches down over the lines below it.
    m_format.Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(124, 86, 300, 250), this, kFormatId);
    m_labels[kFormatCommentId].Create(LangText("batch.formatcomment").c_str(), shown | SS_LEFT,
                                      CRect(10, 114, 450, 132), this, kFormatCommentId);
    m_labels[kQualityLabelId].Create(LangText("jpgquality.title").c_str(), shown | SS_LEFT, CRect(10, 144, 120, 162),
                                     this, kQualityLabelId);
    m_labels[kLowId].Create(LangText("jpgquality.low").c_str(), shown | SS_LEFT, CRect(124, 144, 170, 162), this,
                            kLowId);
    m_quality.Create(shown | WS_TABSTOP, CRect(172, 142, 352, 164), this, kQualityId);
    m_labels[kHighId].Create(LangText("jpgquality.high").c_str(), shown | SS_LEFT, CRect(356, 144, 400, 162), this,
                             kHighId);
    m_qualityText.Create(shown | WS_BORDER | ES_READONLY, CRect(404, 142, 450, 162), this, kQualityTextId);
    m_labels[kQualityCommentId].Create(LangText("jpgquality.comment").c_str(), shown | SS_LEFT,
                                       CRect(10, 170, 450, 206), this, kQualityCommentId);
    m_buttons[IDOK].Create(LangText("splitter.split").c_str(), shown | WS_TABSTOP | BS_DEFPUSHBUTTON,
                           CRect(260, 256, 350, 284), this, IDOK);
    m_buttons[IDCANCEL].Create(LangText("cancel").c_str(), shown | WS_TABSTOP | BS_PUSHBUTTON,
                               CRect(358, 256, 450, 284), this, IDCANCEL);
}

// Looks up with find and not with operator[], which would add an empty control for an unknown id.
// Such an id gives null.
CWnd* CSplitterOutputDlg::GetControl(int id) {
    if (auto it = m_buttons.find(id); it != m_buttons.end()) return &it->second;
    if (auto it = m_labels.find(id); it != m_labels.end()) return &it->second;
    if (id == kFormatId) return &m_format;
    if (id == kQualityId) return &m_quality;
    if (id == kQualityTextId) return &m_qualityText;
    return nullptr;
}

BOOL CSplitterOutputDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    COptions* options = COptions::GetInstance(true);
    m_format.AddString(LangText("batch.originalformat").c_str());
    for (int i = 1; i < 5; ++i) m_format.AddString(kFormats[i]);
    m_format.SetCurSel(std::clamp(formatIndex, 0, 4));
    m_quality.SetRange(70, 100);
    // The range is set before the position, and the stored value is clamped to it: a stored 50
    // shows as 70. The text box is then filled from the slider, so both show the same number.
    m_quality.SetPos(std::clamp(options ? options->splitterJpegQuality : 95, 70, 100));
    SetWindowTextString(&m_qualityText, IntToString(m_quality.GetPos()));
    // Without a first photo there is no folder to put "output" beside, so the other choice is
    // forced. This must come before the radio buttons are checked from destination.
    if (m_firstPhoto.empty()) {
        destination = 1;
        m_buttons[kOutputRadioId].EnableWindow(FALSE);
    } else {
        SetWindowTextString(&m_labels[kOutputLabelId],
                            GetFriendlyPath(JoinPath(GetFileFolder(m_firstPhoto), "output")));
    }
    SetWindowTextString(&m_labels[kFolderLabelId],
                        GetFriendlyPath(options ? options->splitterFolderLoc : std::string()));
    m_buttons[kOutputRadioId].SetCheck(destination == 0 ? 1 : 0);
    m_buttons[kFolderRadioId].SetCheck(destination == 1 ? 1 : 0);
    UpdateControls();
    return TRUE;
}

// Brings the enabled states in line with destination and formatIndex. Quality stays open for row 0
// as well as for JPG, since a photo that keeps its own format may be a JPEG; for PNG, row 2, it is
// disabled.
void CSplitterOutputDlg::UpdateControls() {
    m_labels[kOutputLabelId].EnableWindow(destination == 0);
    m_labels[kFolderLabelId].EnableWindow(destination == 1);
    m_buttons[kBrowseId].EnableWindow(destination == 1);
    const bool quality = formatIndex == 0 || formatIndex == 1;
    m_quality.EnableWindow(quality);
    m_qualityText.EnableWindow(quality);
}

void CSplitterOutputDlg::Browse() {
    COptions* options = COptions::GetInstance(true);
    char chosen[4096] = {};
    const std::string start = options ? options->splitterFolderLoc : std::string();
    if (!BrowseForFolder(this, start.c_str(), chosen, int(sizeof(chosen)), LangText("save.selectsavefolder").c_str(), 0,
                         0))
        return;
    // Stored at once, so the folder stays chosen even if the dialog is cancelled afterwards. The
    // option keeps the path as chosen; only the label gets the friendly form.
    if (options) options->splitterFolderLoc = chosen;
    SetWindowTextString(&m_labels[kFolderLabelId], GetFriendlyPath(chosen));
}

// Reads the statics and the options, not the controls, so it can be called after DoModal has
// returned. With a first photo /a/cat.jpg and destination 0 it gives /a/output, and the whole run
// uses that folder, also for photos that come from elsewhere. Without a chosen folder the result
// is empty, which TileNamePattern takes as "output" beside each photo.
std::string CSplitterOutputDlg::GetOutputFolder() const {
    if (destination == 0 && !m_firstPhoto.empty()) return JoinPath(GetFileFolder(m_firstPhoto), "output");
    COptions* options = COptions::GetInstance(true);
    return options ? options->splitterFolderLoc : std::string();
}

// Gives the name in lower case without a dot, "png" for row 2. Row 0 gives an empty string, which
// TileNamePattern reads as the photo's own extension.
std::string CSplitterOutputDlg::GetOutputExtension() const {
    if (formatIndex <= 0 || formatIndex > 4) return std::string();
    std::string ext = kFormats[formatIndex];
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

BOOL CSplitterOutputDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == kOutputRadioId || id == kFolderRadioId)) {
        destination = id == kOutputRadioId ? 0 : 1;
        UpdateControls();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kBrowseId) {
        Browse();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kFormatId) {
        // GetCurSel is negative when nothing is selected; that counts as row 0.
        formatIndex = std::max(m_format.GetCurSel(), 0);
        UpdateControls();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The number follows the slider on each of its notifications, but the option is written only when
// the drag ends. StartSplit takes the quality from that option, so this write is how the slider
// reaches the worker.
BOOL CSplitterOutputDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kQualityId)) {
        SetWindowTextString(&m_qualityText, IntToString(m_quality.GetPos()));
        if (header->code == NM_RELEASEDCAPTURE)
            if (COptions* options = COptions::GetInstance(true)) options->splitterJpegQuality = m_quality.GetPos();
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// ---- the tool's window

CSplitterDlg::CSplitterDlg() : CDialog(IDD, nullptr) {}

CSplitterDlg::~CSplitterDlg() {
    // The worker reads this object's list; it ends before the object goes, however long it takes.
    StopAndWait();
}

// The controls get a placeholder rectangle here and their real places in LayoutControls. Those of
// both tab pages are children of the dialog, not of the tab control, so UpdateControls has to show
// one set and hide the other.
void CSplitterDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    const CRect none(0, 0, 10, 10);
    SetWindowTextString(this, LangText("splitter.title"));
    MoveWindow(0, 0, 820, 560);
    m_list.Create(shown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, none, this, kListId);
    const struct {
        int id;
        const char* key;
    } buttons[] = {{kAddId, "add"}, {kDeleteId, "delete"}, {kDeleteAllId, "deleteall"}, {kSplitId, "splitter.split"}};
    for (const auto& b : buttons)
        m_buttons[b.id].Create(LangText(b.key).c_str(), shown | WS_TABSTOP | BS_PUSHBUTTON, none, this, UINT(b.id));
    for (int id : {kHelpId, kOpenFolderId}) m_fooButtons[id].Create("", shown | WS_TABSTOP, none, this, UINT(id));
    m_preview.Create(CSplitterCtrl::kClassName, "", shown, none, this, kPreviewId);
    m_tabs.Create(shown | WS_TABSTOP, none, this, kTabsId);
    for (int id : {kTabBackingId, kPhotoSizeId, kColumnsLabelId, kRowsLabelId, kTileSizeLabelId, kTileSizeId,
                   kWidthLabelId, kHeightLabelId, kGridSizeLabelId, kGridSizeId})
        m_labels[id].Create("", shown | SS_LEFT, none, this, UINT(id));
    for (int id : {kColumnsId, kRowsId, kWidthId, kHeightId})
        m_edits[id].Create(shown | WS_TABSTOP | WS_BORDER | ES_NUMBER, none, this, UINT(id));
    for (int id : {kColumnsSpinId, kRowsSpinId, kWidthSpinId, kHeightSpinId})
        m_spins[id].Create(shown, none, this, UINT(id));
}

CWnd* CSplitterDlg::GetControl(int id) {
    switch (id) {
    case kListId: return &m_list;
    case kPreviewId: return &m_preview;
    case kTabsId: return &m_tabs;
    default: break;
    }
    if (auto it = m_buttons.find(id); it != m_buttons.end()) return &it->second;
    if (auto it = m_fooButtons.find(id); it != m_fooButtons.end()) return &it->second;
    if (auto it = m_labels.find(id); it != m_labels.end()) return &it->second;
    if (auto it = m_edits.find(id); it != m_edits.end()) return &it->second;
    if (auto it = m_spins.find(id); it != m_spins.end()) return &it->second;
    return nullptr;
}

BOOL CSplitterDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect client;
    m_list.GetClientRect(&client);
    m_list.InsertColumn(0, LangText("file.name").c_str(), LVCFMT_LEFT, 200);
    m_list.EnableDropFiles(this);
    m_preview.EnableDropFiles(this);
    if (CBkgImages* patterns = CBkgImages::GetInstance(true)) m_preview.SetBackgroundBrush(patterns->GetBrush(0));
    m_preview.SetTileSize(m_tileWidth, m_tileHeight);
    m_preview.SetCounts(m_columns, m_rows);
    m_tabs.InsertItem(0, LangText("splitter.colrowmode").c_str());
    m_tabs.InsertItem(1, LangText("splitter.widthheightmode").c_str());
    m_tabs.SetCurSel(0);
    // Measures the last tab, so it has to follow the InsertItem calls, and it has to precede
    // LayoutControls, which uses the width it sets.
    FitSideColumnToTabs();
    // The same limits stand in OnCommand, where typed numbers are clamped. Both places have to
    // change together, or the arrows and the keyboard would allow different values.
    const struct {
        int spin, edit, low, high;
    } spins[] = {{kColumnsSpinId, kColumnsId, 1, 100},
                 {kRowsSpinId, kRowsId, 1, 100},
                 {kWidthSpinId, kWidthId, 1, 10000},
                 {kHeightSpinId, kHeightId, 1, 10000}};
    for (const auto& s : spins) {
        m_spins[s.spin].SetBuddy(&m_edits[s.edit]);
        m_spins[s.spin].SetRange32(s.low, s.high);
    }
    const struct {
        int id, bitmap;
        const char* tip;
    } icons[] = {{kHelpId, 184, "help.tooltip"}, {kOpenFolderId, 183, "explorertooltip"}};
    for (const auto& b : icons) {
        FooButton& button = m_fooButtons[b.id];
        button.SetType(2);
        button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        button.SetBitmap(UINT(b.bitmap), RGB(255, 0, 255));
        button.SetToolTipText(LangText(b.tip));
    }
    SetWindowTextString(&m_labels[kColumnsLabelId], LangText("columns"));
    SetWindowTextString(&m_labels[kRowsLabelId], LangText("rows"));
    SetWindowTextString(&m_labels[kTileSizeLabelId], LangText("splitter.cellsize") + " (px)");
    SetWindowTextString(&m_labels[kWidthLabelId], LangText("width") + " (px)");
    SetWindowTextString(&m_labels[kHeightLabelId], LangText("height") + " (px)");
    SetWindowTextString(&m_labels[kGridSizeLabelId], LangText("splitter.colrow"));
    LayoutControls();
    UpdateControls();
    return TRUE;
}

// Widens the side column until the last tab fits, and never narrows it. If the tab ends at 230 and
// kSideMargin were 8, 240 is needed; a column of 220 then grows by 20, and so does the window.
// When the tab cannot be measured the width stays as it is.
void CSplitterDlg::FitSideColumnToTabs() {
    CRect last;
    if (!m_tabs.GetItemRect(m_tabs.GetItemCount() - 1, &last)) return;
    const int needed = last.right + 2 + kSideMargin;
    if (needed <= m_sideWidth) return;
    // The window grows by what the column gains, so the preview keeps its room.
    CRect window;
    GetWindowRect(&window);
    MoveWindow(window.left, window.top, window.Width() + needed - m_sideWidth, window.Height());
    m_sideWidth = needed;
}

// A running split is told to stop before anything is taken down. The progress window was created
// with this dialog as its parent, so it is destroyed first, while its object still exists.
BOOL CSplitterDlg::DestroyWindow() {
    if (IsRunning()) Stop();
    CloseThreadHandle();
    if (m_progress && m_progress->GetSafeHwnd() != nullptr) m_progress->DestroyWindow();
    m_progress.reset();
    return CDialog::DestroyWindow();
}

void CSplitterDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // An empty client area, as a minimized window can report, is ignored so that the controls are
    // not squeezed to nothing.
    if (cx > 0 && cy > 0) LayoutControls();
}

void CSplitterDlg::LayoutControls() {
    // A size message can arrive while CreateControls is still at work, since it moves the window
    // before the tabs exist.
    if (m_tabs.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    // Sizes are held at 1 or more, because in a small window the subtractions below can turn
    // negative.
    auto place = [](CWnd* w, int x, int y, int cw, int ch) {
        if (w != nullptr && w->GetSafeHwnd() != nullptr) w->MoveWindow(x, y, std::max(cw, 1), std::max(ch, 1));
    };
    // Three columns: the list covers x 8 to 228, the preview starts at 236 and ends 8 short of
    // sideX, and the side column takes the rest. The preview's width is thus sideX - 244, so it
    // alone takes up a change of the window's width.
    const int listW = 220, sideX = W - m_sideWidth;
    place(&m_list, 8, 8, listW, H - 16 - 30);
    place(GetControl(kAddId), 8, H - 34, 70, 26);
    place(GetControl(kDeleteId), 82, H - 34, 70, 26);
    place(GetControl(kDeleteAllId), 156, H - 34, 72, 26);
    place(&m_preview, listW + 16, 8, std::max(sideX - listW - 24, 1), H - 40);
    place(GetControl(kPhotoSizeId), listW + 16, H - 28, 200, 20);
    place(GetControl(kSplitId), sideX, 8, 150, 28);
    place(GetControl(kOpenFolderId), sideX + 156, 12, 20, 20);
    place(GetControl(kHelpId), sideX + 178, 12, 20, 20);
    const int tabTop = 48, tabHeight = std::max(H - 22 - tabTop, 60);
    const int tabWidth = m_sideWidth - kSideMargin;
    place(&m_tabs, sideX, tabTop, tabWidth, tabHeight);
    // AdjustRect turns the tab control's outer rectangle into the area inside it, counted from the
    // control's own corner. The offset then moves it to dialog coordinates, which the page's
    // controls need as children of the dialog.
    CRect page(0, 0, tabWidth, tabHeight);
    m_tabs.AdjustRect(FALSE, &page);
    page.OffsetRect(sideX, tabTop);
    place(GetControl(kTabBackingId), page.left, page.top, page.Width(), page.Height());
    // Both pages use the same three lines, at 8, 33 and 58 below the page's top. They may overlap
    // because UpdateControls shows only one page at a time.
    const int rows[2][3][2] = {
        {{kColumnsLabelId, kColumnsId}, {kRowsLabelId, kRowsId}, {kTileSizeLabelId, kTileSizeId}},
        {{kWidthLabelId, kWidthId}, {kHeightLabelId, kHeightId}, {kGridSizeLabelId, kGridSizeId}}};
    for (const auto& mode : rows) {
        for (int r = 0; r < 3; ++r) {
            const int y = page.top + 8 + 25 * r;
            place(GetControl(mode[r][0]), page.left + 4, y + 2, 95, 20);
            place(GetControl(mode[r][1]), page.left + 100, y, 64, 20);
        }
    }
    const int spinFor[4][2] = {
        {kColumnsSpinId, kColumnsId}, {kRowsSpinId, kRowsId}, {kWidthSpinId, kWidthId}, {kHeightSpinId, kHeightId}};
    // Each spin button is set against the right edge of its edit box, read back from the window,
    // so this loop has to run after the boxes are placed. GetWindowRect gives screen coordinates,
    // hence the conversion.
    for (const auto& s : spinFor) {
        CRect r;
        GetControl(s[1])->GetWindowRect(&r);
        ScreenToClient(&r);
        place(GetControl(s[0]), r.right, r.top, 16, r.Height());
    }
}

void CSplitterDlg::SetEditText(int id, int value) {
    const std::string text = IntToString(value);
    // Leaves alone the box the user is typing in, and a box that already shows the value, so that
    // no needless change notice is raised.
    if (id == m_typingIn || GetWindowString(&m_edits[id]) == text) return;
    // Setting the text raises EN_CHANGE, which OnCommand would otherwise take for typing and use
    // to read the boxes back into the settings.
    m_settingText = true;
    SetWindowTextString(&m_edits[id], text);
    m_settingText = false;
}

// Rebuilds all that depends on the settings, the selection and the preview, and may be called at
// any time once the tabs exist. Each page shows two inputs and what follows from them: the tile
// size for given counts, or the grid for a given tile size.
void CSplitterDlg::UpdateControls() {
    if (m_tabs.GetSafeHwnd() == nullptr) return;
    const bool bySize = m_tabs.GetCurSel() == 1;
    for (int id : {kColumnsLabelId, kColumnsId, kColumnsSpinId, kRowsLabelId, kRowsId, kRowsSpinId, kTileSizeLabelId,
                   kTileSizeId})
        GetControl(id)->ShowWindow(bySize ? SW_HIDE : SW_SHOW);
    for (int id : {kWidthLabelId, kWidthId, kWidthSpinId, kHeightLabelId, kHeightId, kHeightSpinId, kGridSizeLabelId,
                   kGridSizeId})
        GetControl(id)->ShowWindow(bySize ? SW_SHOW : SW_HIDE);
    SetEditText(kColumnsId, m_columns);
    SetEditText(kRowsId, m_rows);
    SetEditText(kWidthId, m_tileWidth);
    SetEditText(kHeightId, m_tileHeight);
    if (m_preview.HasPhoto()) {
        SetWindowTextString(&m_labels[kTileSizeId],
                            FormatString("%dx%d", m_preview.GetCountTileWidth(), m_preview.GetCountTileHeight()));
        SetWindowTextString(&m_labels[kGridSizeId],
                            FormatString("%dx%d", m_preview.GetSizeColumnCount(), m_preview.GetSizeRowCount()));
        const BitmapEx& photo = m_preview.GetPhoto();
        SetWindowTextString(&m_labels[kPhotoSizeId], FormatString("%d x %d", photo.GetWidth(), photo.GetHeight()));
    } else {
        for (int id : {kTileSizeId, kGridSizeId, kPhotoSizeId}) SetWindowTextString(&m_labels[id], "");
    }
    const bool rows = m_list.GetItemCount() > 0;
    m_buttons[kDeleteId].EnableWindow(rows && m_list.GetSelectedCount() > 0);
    m_buttons[kDeleteAllId].EnableWindow(rows);
    m_buttons[kSplitId].EnableWindow(rows);
    for (int id : {kColumnsLabelId, kColumnsId, kColumnsSpinId, kRowsLabelId, kRowsId, kRowsSpinId, kTileSizeLabelId,
                   kTileSizeId, kWidthLabelId, kWidthId, kWidthSpinId, kHeightLabelId, kHeightId, kHeightSpinId,
                   kGridSizeLabelId, kGridSizeId})
        GetControl(id)->EnableWindow(rows);
    // Opens up only after StartSplit has been given a folder that is not empty.
    m_fooButtons[kOpenFolderId].EnableWindow(!m_outputFolder.empty());
}

// ---- the list

void CSplitterDlg::AddFiles(const std::vector<std::string>& paths) {
    CWaitCursor wait;
    // Clears the old selection, so that afterwards just the new rows are selected and the first of
    // them is previewed.
    for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, 0, LVIS_SELECTED);
    for (const std::string& path : paths) {
        // Compares the plain text of the paths, so a second spelling of the same file counts as
        // another photo. As the list grows inside the loop, repeats within the added paths are
        // skipped too.
        if (std::find(m_photos.begin(), m_photos.end(), path) != m_photos.end()) continue;
        // The path goes in before its row, because selecting the row raises a notice that leads to
        // OnListSelection, which looks the path up by row number.
        m_photos.push_back(path);
        const int row = m_list.InsertItem(m_list.GetItemCount(), GetFileName(path).c_str());
        m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        m_list.EnsureVisible(row, FALSE);
    }
    OnListSelection();
}

void CSplitterDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) {
    // Drops on the list and on the preview both arrive here. They are refused during a split.
    if (paths.empty() || m_running) return;
    AddFiles(paths);
    UpdateControls();
}

void CSplitterDlg::DeleteSelected() {
    std::vector<int> rows;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    std::sort(rows.begin(), rows.end());
    // Goes from the last row up so that the remaining numbers stay valid. With rows 1 and 3
    // selected, 3 goes first and 1 is still right; the other way round the old row 3 would have
    // become row 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        m_photos.erase(m_photos.begin() + *it);
        m_list.DeleteItem(*it);
    }
    OnListSelection();
    UpdateControls();
}

void CSplitterDlg::DeleteAll() {
    // The paths go before the rows, so that a notice raised by the emptying list finds no path to
    // load.
    m_photos.clear();
    m_list.DeleteAllItems();
    m_shownPath.clear();
    m_preview.LoadPhoto(std::string());
    UpdateControls();
}

// Previews the first selected photo, or none. The list sends a notice for each row that changes,
// so an unchanged path returns early: selecting all of 50 rows loads the first photo at most once
// and not 50 times.
void CSplitterDlg::OnListSelection() {
    const int first = m_list.GetNextItem(-1, LVNI_SELECTED);
    // The index is checked against the paths, since a notice may come while rows and paths differ
    // in number.
    const std::string path = first >= 0 && first < int(m_photos.size()) ? m_photos[size_t(first)] : std::string();
    if (path == m_shownPath) return;
    m_shownPath = path;
    m_preview.LoadPhoto(path);
    UpdateControls();
}

void CSplitterDlg::OnAdd() {
    COptions* options = COptions::GetInstance(true);
    CPhotoAddDlg dialog(options ? options->splitterPath : std::string(), options && options->photoAddMsDefaultOn, this);
    if (dialog.DoModal() == IDOK && !dialog.GetResults().empty()) AddFiles(dialog.GetResults());
    // Done after Cancel too, so the next dialog starts in the folder the user last looked at.
    if (options) options->splitterPath = dialog.GetFolder();
    UpdateControls();
}

void CSplitterDlg::OnOpenFolder() {
    if (FolderExists(m_outputFolder)) {
        OpenFolderOrTell(m_outputFolder);
        return;
    }
    AfxMessageBox(LangText("batch.savefoldernotexist") + "\n" + m_outputFolder, MB_OK | MB_ICONWARNING);
}

// ---- splitting

std::string CSplitterDlg::TileNamePattern(const std::string& photo, const std::string& folder,
                                          const std::string& extension) {
    // Builds a printf pattern into which the tile's number goes: /p/cat.png with neither folder
    // nor extension gives /p/output/cat_%03d.png, and with folder /t and extension "jpg" it gives
    // /t/cat_%03d.jpg. The number takes at least three digits, so 7 becomes 007.
    const std::string ext = extension.empty() ? GetFileExt(photo) : extension;
    const std::string where = folder.empty() ? JoinPath(GetFileFolder(photo), "output") : folder;
    return JoinPath(where, GetFileTitle(photo) + "_%03d." + ext);
}

void CSplitterDlg::OnSplitButton() {
    if (m_photos.empty() || m_running) return;
    CSplitterOutputDlg dialog(m_photos.front(), this);
    if (dialog.DoModal() != IDOK) return;
    StartSplit(dialog.GetOutputFolder(), dialog.GetOutputExtension());
}

// Returns false, with no split started, when there are no photos, one is running already, or the
// progress window or the thread cannot be created. On true the window stays disabled until
// EndSplit.
bool CSplitterDlg::StartSplit(const std::string& folder, const std::string& extension) {
    if (m_photos.empty() || m_running) return false;
    CloseThreadHandle();
    m_outputFolder = folder;
    m_outputExtension = extension;
    // The worker goes through this copy, so its indexes do not depend on the list shown in the
    // window.
    m_work = m_photos;
    COptions* options = COptions::GetInstance(true);
    m_quality = options ? options->splitterJpegQuality : 95;
    // The worker cuts by a grid of its own with the preview's settings.
    m_cutter = std::make_unique<CSplitterCtrl>();
    m_cutter->SetTileSize(m_tileWidth, m_tileHeight);
    m_cutter->SetCounts(m_columns, m_rows);
    m_cutter->SetSplitBySize(m_bySize);
    // The cutter calls this on the worker thread, from within SplitAndSave, and AskReplace carries
    // the question over to the UI thread.
    m_cutter->SetReplaceQuestion([this](const std::string& path) { return AskReplace(path); });
    // An answer given for all files holds for one run only, and the failure counts start afresh
    // for EndMessage.
    m_replaceAnswered = false;
    m_unreadPhotos = 0;
    m_unsavedTiles = 0;

    m_progress = std::make_unique<CBatchProgressDlg>(this);
    if (!m_progress->Create(CBatchProgressDlg::IDD, this)) {
        m_progress.reset();
        return false;
    }
    m_progress->ShowWindow(SW_SHOW);
    m_progress->SetRanges(100, int(m_work.size()));
    m_progress->SetPositions(0, 1);
    m_progress->SetListener(this);
    m_cancelled = false;
    m_current = 0;
    // Starting comes after everything Run reads has been set, because the worker may begin at
    // once. If it fails, the progress window is taken down; m_running is not yet set, so the user
    // can try again.
    if (!Start(GetSafeHwnd(), WM_THREAD_END, 0, 0)) {
        m_progress->DestroyWindow();
        m_progress.reset();
        return false;
    }
    // While the split runs the tool stands in as the main window and takes no input.
    m_standIn.Begin(this);
    EnableWindow(FALSE);
    m_running = true;
    UpdateControls();
    return true;
}

void CSplitterDlg::Tell(const ProgressNote& note) {
    // Posted, so the worker never waits for the window; the window frees the copy.
    auto* copy = new ProgressNote(note);
    // A posted note is freed by OnMessage. When posting fails nobody else would free it, so it is
    // deleted here.
    if (!::PostMessage(GetSafeHwnd(), ProgressMessage(), 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

// Runs on the worker thread and touches no control, only the data StartSplit prepared. Cancelling
// is looked at between photos and again when an overwrite question comes up, so a photo being cut
// may still be finished.
void CSplitterDlg::Run() {
    const int count = int(m_work.size());
    for (int i = 0; i < count; ++i) {
        m_current = i;
        if (m_cancelled) break;
        const std::string& photo = m_work[size_t(i)];
        const std::string pattern = TileNamePattern(photo, m_outputFolder, m_outputExtension);
        ProgressNote info;
        info.info = true;
        info.source = GetFileName(photo);
        // Taken from the pattern, so the progress window shows the folder really used, also when
        // it is the "output" folder beside the photo.
        info.target = GetFileFolder(pattern);
        info.counter = FormatString("%d/%d", i + 1, count);
        Tell(info);
        BitmapEx image;
        if (!image.LoadFile(photo) || !image.IsValid()) {
            // A photo that cannot be read is counted and passed over; the others are still cut.
            ++m_unreadPhotos;
            continue;
        }
        ProgressNote step;
        step.step = 40;
        step.photo = i + 1;
        Tell(step);
        m_cutter->SplitAndSave(&image, pattern, m_quality);
        // Added before the stop test, so that failures in the photo where the user stopped are
        // counted as well.
        m_unsavedTiles += m_cutter->GetFailedTileCount();
        // Stop in the overwrite question ends the split as Cancel does.
        if (m_cutter->WasStopped()) break;
        step.step = 800;
        Tell(step);
    }
}

// Called on the worker thread. SendMessage returns only after the UI thread has handled the
// message, so the note may live on this stack and its answer can be read straight away.
CSplitterCtrl::TileReplace CSplitterDlg::AskReplace(const std::string& path) {
    ReplaceNote note;
    note.path = path;
    ::SendMessage(GetSafeHwnd(), ReplaceMessage(), 0, reinterpret_cast<LPARAM>(&note));
    return note.answer;
}

CSplitterCtrl::TileReplace CSplitterDlg::AnswerReplace(const std::string& path) {
    using Replace = CSplitterCtrl::TileReplace;
    // Cancelling comes before the remembered answer; otherwise a split with an answer for all
    // files would go on replacing after the user had aborted it.
    if (m_cancelled) return Replace::Stop;
    if (m_replaceAnswered) return m_replaceAnswer;
    // The progress window is in front and this dialog is disabled, so the question belongs to the
    // progress window while there is one.
    CWnd* owner = m_progress && m_progress->GetSafeHwnd() != nullptr ? static_cast<CWnd*>(m_progress.get()) : this;
    COverwriteDlg question(GetFileName(path), owner);
    // Closing the question without an answer cancels the whole split, not just this tile. The flag
    // also makes EndMessage report it as cancelled.
    if (question.DoModal() != IDOK) {
        m_cancelled = true;
        return Replace::Stop;
    }
    const Replace answer = question.GetOverwrite() ? Replace::Replace : Replace::Keep;
    // If the user picks Keep for all, later questions of this run get Keep without a dialog.
    if (question.GetApplyToAll()) {
        m_replaceAnswered = true;
        m_replaceAnswer = answer;
    }
    return answer;
}

// Without failures this is one line, cancelled or completed. Otherwise both counts follow, even a
// zero: one unread photo and no unsaved tile give a line with 1 and a line with 0.
std::string CSplitterDlg::EndMessage() const {
    const int unread = m_unreadPhotos, unsaved = m_unsavedTiles;
    if (unread == 0 && unsaved == 0) return LangText(m_cancelled ? "batch.canceled" : "batch.completed");
    std::string text =
        m_cancelled ? LangText("batch.canceled") : LangFormat("splitter.notallsaved", "Not every tile could be saved.");
    text +=
        "\n" + FormatString(LangFormat("splitter.unreadphotos", "Photos that could not be read: %d").c_str(), unread);
    text +=
        "\n" + FormatString(LangFormat("splitter.unsavedtiles", "Tiles that could not be saved: %d").c_str(), unsaved);
    return text;
}

// Runs on the UI thread when the worker's end message arrives, which is why the cutter can be
// dropped here. The failure counts stay, as the message below is made from them.
void CSplitterDlg::EndSplit() {
    CloseThreadHandle();
    m_running = false;
    m_cutter.reset();
    // Enabled before the progress window goes: Windows would otherwise hand the focus to some
    // other window, since a disabled one cannot take it.
    EnableWindow(TRUE);
    UpdateControls();
    if (m_progress) {
        if (m_progress->GetSafeHwnd() != nullptr) m_progress->DestroyWindow();
        m_progress.reset();
    }
    const bool failures = m_unreadPhotos > 0 || m_unsavedTiles > 0;
    AfxMessageBox(EndMessage(), MB_OK | (failures ? MB_ICONWARNING : MB_ICONINFORMATION));
    // Comes after the message box, so the tool still stands in as the main window while the box is
    // open.
    m_standIn.End();
}

void CSplitterDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    // Only raises the flag. The worker notices it in its own time, and the progress window stays
    // until EndSplit.
    if (m_progress && source == m_progress.get() && event == "abort") m_cancelled = true;
}

// ---- input

LRESULT CSplitterDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != 0 && message == ProgressMessage()) {
        // Takes ownership before anything else, so the note is freed even when it arrives after
        // the progress window has gone.
        std::unique_ptr<ProgressNote> note(reinterpret_cast<ProgressNote*>(lParam));
        if (note != nullptr && m_progress) {
            if (note->info) m_progress->SetInfo(note->source, note->target, note->counter);
            else m_progress->SetPositions(note->step, note->photo);
        }
        return 0;
    }
    if (message != 0 && message == ReplaceMessage()) {
        // This note belongs to the waiting worker. It is filled in here, and must be neither
        // deleted nor kept.
        auto* note = reinterpret_cast<ReplaceNote*>(lParam);
        if (note != nullptr) note->answer = AnswerReplace(note->path);
        return 0;
    }
    if (message != 0 && message == WM_THREAD_END) {
        EndSplit();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

BOOL CSplitterDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_CHANGE && !m_settingText) {
        // Typing only: the page's own text updates are not the user's.
        if (id == kColumnsId || id == kRowsId) {
            // Both boxes are read whichever one changed. Typing 250 for the columns sets m_columns
            // to 100 while the box goes on showing 250.
            m_columns = NumberOf(&m_edits[kColumnsId], 1, 100);
            m_rows = NumberOf(&m_edits[kRowsId], 1, 100);
            m_preview.SetCounts(m_columns, m_rows);
            // The mode is set again after the counts, so the preview ends up in the mode of the
            // open tab whatever SetCounts leaves behind.
            m_preview.SetSplitBySize(m_bySize);
        } else if (id == kWidthId || id == kHeightId) {
            m_tileWidth = NumberOf(&m_edits[kWidthId], 1, 10000);
            m_tileHeight = NumberOf(&m_edits[kHeightId], 1, 10000);
            m_preview.SetTileSize(m_tileWidth, m_tileHeight);
            m_preview.SetSplitBySize(m_bySize);
        } else {
            return CDialog::OnCommand(wParam, lParam);
        }
        // The edit being typed in keeps what is typed: an emptied or out-of-range box is the
        // user's half-typed number, not a value to write back.
        m_typingIn = id;
        UpdateControls();
        // Zero stands for no box, so later updates may write to all of them again.
        m_typingIn = 0;
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kAddId: OnAdd(); return TRUE;
        case kDeleteId: DeleteSelected(); return TRUE;
        case kDeleteAllId: DeleteAll(); return TRUE;
        case kSplitId: OnSplitButton(); return TRUE;
        case kOpenFolderId: OnOpenFolder(); return TRUE;
        case kHelpId:
            if (COptions* options = COptions::GetInstance(true)) OpenInBrowserOrTell(options->GetHelpUrl("splitter"));
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSplitterDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kTabsId) && header->code == TCN_SELCHANGE) {
        m_bySize = m_tabs.GetCurSel() == 1;
        m_preview.SetSplitBySize(m_bySize);
        UpdateControls();
        return TRUE;
    }
    if (header != nullptr && header->idFrom == UINT_PTR(kListId) && header->code == LVN_ITEMCHANGED) {
        OnListSelection();
        // Needed besides OnListSelection, which returns early when the previewed photo is the
        // same, while the Delete button depends on how many rows are selected.
        UpdateControls();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CSplitterDlg::PreTranslateMessage(MSG* msg) {
    // Sees the keys before the focused control does. During a split they are left alone, so the
    // list cannot be changed by keyboard.
    if (msg->message == WM_KEYDOWN && !m_running) {
        const UINT key = UINT(msg->wParam);
        const bool listFocused = CWnd::GetFocus() == &m_list;
        if (key == VK_INSERT) {
            OnAdd();
            return TRUE;
        }
        // Delete and Ctrl+A act on the photos only when the list has the focus; in the number
        // boxes they keep their editing meaning. Insert works from anywhere in the window.
        if (key == VK_DELETE && listFocused) {
            if (IsKeyHeld(VK_CONTROL)) DeleteAll();
            else DeleteSelected();
            return TRUE;
        }
        if (key == 'A' && IsKeyHeld(VK_CONTROL) && listFocused) {
            for (int i = 0; i < m_list.GetItemCount(); ++i) m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            UpdateControls();
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}
