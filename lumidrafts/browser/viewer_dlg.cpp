/*
 * Runs the photo browser page: a folder tree and preview in a collapsible left column, a thumbnail
 * list beside it and a row of buttons below. A folder chosen in the tree arrives in OnNotify and
 * goes through OpenFolder into the model, which feeds the list. List, preview and splitters report
 * to OnAction, buttons to OnCommand and shortcuts to PreTranslateMessage, and these share the same
 * action methods. The first selected photo drives the preview, its size labels and the EXIF panel,
 * all refreshed by UpdatePreview, which ends in UpdateControls. Column width, preview height and
 * the expanded flag are the layout state that ComputeViewerLayout turns into rectangles.
 */
#include "lumidrafts/browser/viewer_dlg.h"

#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

constexpr int kThumbMin = 35, kThumbMax = 90;
// Longest side, in pixels, of the bitmap handed to the preview; larger photos are scaled down to
// it first.
constexpr int kPreviewMax = 800;
constexpr int kPixelLabelWidth = 96, kFileLabelWidth = 72, kSizeLabelsWidth = kPixelLabelWidth + 2 + kFileLabelWidth;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Negative extents become zero, so a part without room comes out as an empty rectangle that
// IsRectEmpty recognises.
CRect Box(int x, int y, int w, int h) { return CRect(x, y, x + std::max(w, 0), y + std::max(h, 0)); }

// The default for m_runShow. Only the full-screen show can report an edit request; the windowed
// one ignores both edit parameters. The result is used as the path of the photo to select
// afterwards.
std::string DefaultShow(CThumbList* model, CThumbListCtrl* list, int index, bool fullScreen, bool allowEdit,
                        bool* editRequested) {
    if (fullScreen) return ShowFullScreenFromList(model, list, index, allowEdit, editRequested);
    return RunSlideShowFromList(model, list, index);
}

// The viewer's captions, tips and menus come from the language table.
std::string Text(const char* key) { return LangText(key); }

}  // namespace

// Size and both times together tell whether a file changed under the same path. The change time
// also catches a rewrite that put the old modification time back. A path that is empty or can't be
// read gives the default state.
PreviewFileState ReadPreviewFileState(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return PreviewFileState{};
    PreviewFileState s;
    s.size = int64_t(st.st_size);
    // Nanoseconds since 1970 are about 1.7e18 today, well inside the 9.2e18 an int64_t holds.
    s.modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changed = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Pure arithmetic on the client size, with no window involved. With h = 600 and previewHeight =
// 200 the tree is 395 high, the splitter covers 395 to 400, the preview 400 to 578, and the button
// row starts at 580.
ViewerLayout ComputeViewerLayout(int w, int h, bool expanded, int columnWidth, int previewHeight) {
    ViewerLayout l;
    // Ten pixels stay free on the right, so the width splitter remains reachable however wide the
    // stored column is. Collapsed, c is 0 and the tree and preview get empty boxes.
    const int c = expanded ? std::max(std::min(columnWidth, w - 10), 0) : 0;
    // 22 is the button row with its gap. At that minimum the preview's height works out as 0,
    // which also drops the size labels.
    const int p = std::max(previewHeight, 22);
    const int t = std::max(h - p - 5, 0);
    l.tree = Box(0, 0, c - 2, t);
    l.heightSplitter = Box(0, t, c, 5);
    l.preview = Box(0, t + 5, c - 2, h - t - 27);
    l.list = Box(c + 12, 22, w - c - 12, h - 44);
    l.folderLabel = Box(c + 12, 0, w - c - 12, 20);
    const int y = std::max(t + 5, h - 20);
    l.favorites = Box(0, y, 20, 20);
    l.refresh = Box(22, y, 20, 20);
    l.explorer = Box(44, y, 20, 20);
    int x;
    l.sizeLabels = !l.preview.IsRectEmpty();
    if (l.sizeLabels) {
        // Wide enough in the dialog font for "11585 x 11585" and "1,023 Bytes" with room between
        // them; the pair still ends at the column's edge.
        const int x0 = std::max(c - kSizeLabelsWidth, 66);
        l.pixelLabel = Box(x0, y, kPixelLabelWidth, 20);
        l.fileLabel = Box(x0 + kPixelLabelWidth + 2, y, kFileLabelWidth, 20);
        x = x0 + kSizeLabelsWidth + 12;
    } else {
        // 66 clears the three buttons at the left, the last of which ends at 64.
        x = std::max(c + 12, 66);
    }
    // 234 is the 154 pixels of seven buttons at 22 each plus the slider's 80; with less room the
    // slider gets no width.
    const int sliderWidth = w - x - 234 >= 0 ? 80 : 0;
    l.slider = Box(std::max(w - 80, c + 12), y, sliderWidth, 20);
    // Centres the buttons between x and the slider. With w = 800 and x = 312 the spare width is
    // 254, so they start at 439. Without spare room they start at x.
    const int s = x + std::max((w - sliderWidth - x - 154) / 2, 0);
    for (int i = 0; i < 7; ++i) l.actions[i] = Box(s + 22 * i, y, 20, 20);
    const int top = std::max((h - 100) / 2, 0);
    l.shrink = Box(c, top, 10, 100);
    l.expand = Box(0, top, 10, 100);
    // Collapsed, the splitter lies at the left edge: it stops above the row, whose first button
    // it would hide.
    l.widthSplitter = Box(c, 0, 10, c < 66 ? y : h);
    return l;
}

// The stored column width is raised to at least 120, so expanding always has a usable width to
// return to; the preview height gets its lower limit in ComputeViewerLayout.
CViewerDlg::CViewerDlg(CWnd* parent) : CDialog(IDD, parent), m_exif(nullptr), m_runShow(DefaultShow) {
    const COptions* o = COptions::GetInstance(true);
    m_expanded = o->viewerExpandOn;
    m_columnWidth = std::max(o->viewerLeft, 120);
    m_previewHeight = o->viewerBottom;
}

// The window must go while this object is still a CViewerDlg: from the base destructor a virtual
// call would no longer reach this class's OnDestroy, and the model would not be stopped there.
CViewerDlg::~CViewerDlg() {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// Makes the dialog a child page of parent. The style and parent are set before MakeWindow, and on
// failure the page is neither placed nor shown as created.
BOOL CViewerDlg::CreatePage(CWnd* parent, const RECT& rect) {
    m_style = WS_CHILD;  // children clip themselves here
    m_pParentWnd = parent;
    if (!MakeWindow(parent)) return FALSE;
    MoveWindow(rect, FALSE);
    return TRUE;
}

// The controls get a placeholder rectangle, since Layout places them. The ids given to the buttons
// are those OnCommand switches on, so a new button needs an entry in the table, a case there and a
// box in the layout.
void CViewerDlg::CreateControls() {
    const CRect none(0, 0, 20, 20);
    m_fileSize.Create("", WS_CHILD | WS_VISIBLE, none, this, kFileSizeId);
    m_pixelSize.Create("", WS_CHILD | WS_VISIBLE, none, this, kPixelSizeId);
    m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_SHOWSELALWAYS,
                  none, this, kTreeId);
    m_list.Create(WS_CHILD | WS_VISIBLE, none, this, kListId);
    m_folder.Create("", WS_CHILD | WS_VISIBLE, none, this, kFolderId);
    m_slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_NOTICKS | TBS_BOTH, none, this, kSliderId);
    m_preview.Create(BitmapExCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, none, this, kPreviewId);
    struct ButtonSpec {
        FooButton* button;
        int id;
        UINT bitmap;
        const char* tip;
    };
    const ButtonSpec buttons[] = {
        {&m_slideShow, kSlideShowId, 170, "slideshow.title"},
        {&m_fullScreen, kFullScreenId, 171, "fullscreen.title"},
        {&m_exifButton, kExifId, 189, "exif.tooltip"},
        {&m_delete, kDeleteId, 226, "photo.deletetooltip"},
        {&m_print, kPrintId, 201, "print.title"},
        {&m_rotateRight, kRotateRightId, 141, "rotate.righttooltip"},
        {&m_rotateLeft, kRotateLeftId, 142, "rotate.lefttooltip"},
        {&m_favorites, kFavoritesId, 169, "folder.favoritestooltip"},
        {&m_refresh, kRefreshId, 182, "refreshtooltip"},
        {&m_explorer, kExplorerId, 183, "explorertooltip"},
        {&m_shrink, kShrinkId, 239, nullptr},
        {&m_expand, kExpandId, 240, nullptr},
    };
    for (const ButtonSpec& b : buttons) {
        b.button->Create("", WS_CHILD | WS_VISIBLE, none, this, UINT(b.id));
        b.button->SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        if (b.tip != nullptr) {
            b.button->SetType(2);
            b.button->SetToolTipText(Text(b.tip));
        }
        b.button->SetBitmap(b.bitmap, kMagenta);
    }
    m_widthSplitter.Create(CTavixSplitter::kClassName, "", WS_CHILD | WS_VISIBLE, none, this, kWidthSplitterId);
    m_heightSplitter.Create(CTavixSplitter::kClassName, "", WS_CHILD | WS_VISIBLE, none, this, kHeightSplitterId);
}

BOOL CViewerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_preview.SetClickMode();
    if (CBkgImages* images = CBkgImages::GetInstance(true)) m_preview.SetBackgroundBrush(images->GetBrush(0));
    m_preview.m_listener = this;
    COptions* o = COptions::GetInstance(true);
    const int size = std::clamp(o->viewerThumbSize, kThumbMin, kThumbMax);
    // The model works at the largest size while the list shows cells at the slider's size, so
    // moving the slider later only has to change the list.
    m_model.SetThumbSize(kThumbMax, kThumbMax);
    m_list.SetThumbSize(size, size);
    m_list.EnableOleDrop(true, true);
    m_list.menuEdit = m_list.menuFull = m_list.allowDrag = true;
    m_model.AddView(&m_list);
    m_list.listener = this;
    m_slider.SetRange(kThumbMin, kThumbMax);
    m_slider.SetPos(size);
    m_widthSplitter.SetStyle(true, 0, 0);
    m_heightSplitter.SetStyle(false, 0, 22);
    m_widthSplitter.m_listener = this;
    m_heightSplitter.m_listener = this;
    return TRUE;
}

void CViewerDlg::OnDestroy() {
    // The model stops first, while the list that is its view still exists.
    m_model.Stop(true);
    if (m_exif.IsOpen()) m_exif.DestroyWindow();
    CDialog::OnDestroy();
}

void CViewerDlg::OnTabShow() {
    // Filling the tree waits until the page is first shown. Selecting the stored folder is what
    // opens it, through the tree's selection notice; later visits leave tree and folder as they
    // are.
    if (!m_started) {
        m_started = true;
        m_tree.InitTree();
        const std::string start = COptions::GetInstance(true)->viewerPath;
        if (!start.empty()) m_tree.SelectFolder(start);
    }
    if (m_exif.IsOpen()) m_exif.ShowWindow(SW_SHOW);
    UpdateControls();
}

// The EXIF panel is a window of its own and would stay on screen without the page. It is hidden
// rather than destroyed, so IsOpen still holds and OnTabShow can bring it back.
void CViewerDlg::OnTabHide() {
    if (m_exif.IsOpen()) m_exif.ShowWindow(SW_HIDE);
}

// The page is hidden while its controls move, so the steps in between don't show. Layout comes
// before UpdateControls, which reads the preview's new size to decide on the labels.
void CViewerDlg::SetExpanded(bool expanded) {
    ShowWindow(SW_HIDE);
    m_expanded = expanded;
    Layout();
    UpdateControls();
    ShowWindow(SW_SHOW);
}

void CViewerDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size message can arrive before the controls exist, so the list's handle is checked first.
    if (cx > 0 && cy > 0 && m_list.GetSafeHwnd() != nullptr) Layout();
}

void CViewerDlg::Layout() {
    CRect client;
    GetClientRect(&client);
    const ViewerLayout l =
        ComputeViewerLayout(client.Width(), client.Height(), m_expanded, m_columnWidth, m_previewHeight);
    m_tree.MoveWindow(l.tree);
    m_heightSplitter.MoveWindow(l.heightSplitter);
    m_preview.MoveWindow(l.preview);
    m_list.MoveWindow(l.list);
    m_folder.MoveWindow(l.folderLabel);
    m_favorites.MoveWindow(l.favorites);
    m_refresh.MoveWindow(l.refresh);
    m_explorer.MoveWindow(l.explorer);
    // Without room the labels keep their old place; UpdateControls hides them.
    if (l.sizeLabels) {
        m_pixelSize.MoveWindow(l.pixelLabel);
        m_fileSize.MoveWindow(l.fileLabel);
    }
    m_slider.MoveWindow(l.slider);
    // The order here is the order on screen from left to right, and differs from the creation
    // table, where rotate right comes first.
    FooButton* actions[7] = {&m_slideShow, &m_fullScreen, &m_exifButton, &m_delete,
                             &m_print,     &m_rotateLeft, &m_rotateRight};
    for (int i = 0; i < 7; ++i) actions[i]->MoveWindow(l.actions[i]);
    m_shrink.MoveWindow(l.shrink);
    m_expand.MoveWindow(l.expand);
    m_widthSplitter.MoveWindow(l.widthSplitter);
    // A preview that just gained an area may not have loaded its photo yet.
    UpdatePreview();
}

// Visibility follows the expanded flag and the preview's real size; the action buttons follow the
// file count and the selection. Call it after any change to these. The EXIF button stays enabled,
// as the panel can also open with nothing selected.
void CViewerDlg::UpdateControls() {
    if (m_list.GetSafeHwnd() == nullptr) return;
    m_tree.ShowWindow(m_expanded ? SW_SHOW : SW_HIDE);
    m_shrink.ShowWindow(m_expanded ? SW_SHOW : SW_HIDE);
    m_expand.ShowWindow(m_expanded ? SW_HIDE : SW_SHOW);
    CRect preview;
    m_preview.GetClientRect(&preview);
    const bool labels = !preview.IsRectEmpty();
    m_pixelSize.ShowWindow(labels ? SW_SHOW : SW_HIDE);
    m_fileSize.ShowWindow(labels ? SW_SHOW : SW_HIDE);
    const bool files = m_model.GetCount() > 0, selected = m_list.GetSelectedCount() > 0;
    m_slideShow.EnableWindow(files);
    m_fullScreen.EnableWindow(files);
    m_exifButton.EnableWindow(TRUE);
    m_delete.EnableWindow(selected);
    m_print.EnableWindow(selected);
    m_rotateLeft.EnableWindow(selected);
    m_rotateRight.EnableWindow(selected);
}

void CViewerDlg::OpenFolder(const ShellIdList& folder) {
    const std::string display = DisplayPathFromIdList(folder);
    // Choosing the open folder again does nothing. Refresh depends on this: it reselects the
    // folder in the tree and then reloads the model itself.
    if (display.empty() || display == m_displayPath) return;
    m_displayPath = display;
    m_path = PathFromIdList(folder);
    m_folder.SetWindowText(DisplayPathLabel(m_displayPath));
    COptions* o = COptions::GetInstance(true);
    m_model.LoadFolder(folder, o->thumbCacheOn);
    // OnTabShow reads this path to reopen the folder when a viewer is first shown.
    o->viewerPath = m_displayPath;
    CFolderFavorite::GetInstance(true)->AddTabFolder(Text("viewer.title"), m_displayPath);
    UpdatePreview();
}

// Brings preview, labels and EXIF panel in line with the first selected photo. It is called freely
// after anything that may have changed them, because it decodes only when the file's state differs
// from m_state or the open panel shows another path.
void CViewerDlg::UpdatePreview() {
    if (m_list.GetSafeHwnd() == nullptr) return;
    CWaitCursor wait;
    const int first = m_list.GetFirstSelected();
    if (first < 0 || first >= m_model.GetCount()) {
        // Forgetting the state makes the same photo count as new when it is selected again.
        m_state = PreviewFileState{};
        if (m_exif.IsOpen()) m_exif.SetFile(std::string());
        m_pixelText.clear();
        m_fileText.clear();
        m_pixelSize.SetWindowText("");
        m_fileSize.SetWindowText("");
        BitmapEx empty;
        m_preview.SetImage(&empty, true, true);
        UpdateControls();
        return;
    }
    const std::string path = m_model.GetFilePath(first);
    const PreviewFileState state = ReadPreviewFileState(path);
    CRect area;
    m_preview.GetClientRect(&area);
    // With the preview collapsed nothing is redrawn and m_state stays behind, so the first call
    // after expanding sees a difference and loads the photo.
    const bool redraw = !area.IsRectEmpty() && !(state == m_state);
    const bool exifUpdate = m_exif.IsOpen() && m_exif.GetPath() != path;
    if (!redraw && !exifUpdate) {
        UpdateControls();
        return;
    }
    // Recorded before decoding, so a file that fails to load isn't tried again on each call until
    // it changes.
    if (redraw) m_state = state;
    BitmapEx photo;
    ++m_decodes;
    const bool loaded = photo.LoadFile(path, nullptr, true);
    if (exifUpdate) {
        // A photo without metadata hands over an empty summary, which replaces the values of the
        // one before. The metadata object belongs to this method and is deleted here.
        PhotoExifInfo summary;
        if (CImageMetadata* metadata = ReadImageMetadata(path)) {
            std::unique_ptr<PhotoExifInfo> info;
            metadata->GetExifInfo(info);
            if (info) summary = *info;
            delete metadata;
        }
        m_exif.SetExifSummary(summary, path);
    }
    if (redraw) {
        const int w = loaded ? photo.GetWidth() : 0, h = loaded ? photo.GetHeight() : 0;
        if (w > 0 && h > 0) {
            // A 4000 x 3000 photo gets min(0.2, 0.267, 1) = 0.2 and becomes 800 x 600; the 1 keeps
            // small photos from being enlarged. The label still shows the original size, since w
            // and h were read before.
            const float scale = std::min({float(kPreviewMax) / float(w), float(kPreviewMax) / float(h), 1.0f});
            if (scale < 1.0f) {
                ResizeRequest request;
                request.width = int(float(w) * scale);
                request.height = int(float(h) * scale);
                request.quality = 2;
                photo.Resize(request);
            }
            m_pixelText = FormatString("%d x %d", w, h);
            // The limit is applied in 64 bits before the cast, so a file over 2 GiB can't turn
            // into a negative size.
            m_fileText = state.size > 0 ? FormatByteSize(int32_t(std::min<int64_t>(state.size, INT32_MAX))) : "";
        } else {
            m_pixelText.clear();
            m_fileText.clear();
            // Drops whatever a failed load left behind, so the preview gets an empty image.
            photo = BitmapEx();
        }
        m_pixelSize.SetWindowText(m_pixelText);
        m_fileSize.SetWindowText(m_fileText);
        m_preview.SetImage(&photo, true, false);
    }
    UpdateControls();
}

void CViewerDlg::SelectShown(const std::string& path) {
    const int i = m_model.IndexOf(path);
    // A photo that is already part of the selection leaves it alone, so a show over several
    // selected photos doesn't reduce them to one. A path no longer in the model is ignored.
    if (i >= 0 && !m_list.IsSelected(i)) {
        m_model.SelectItem(i);
        UpdatePreview();
    }
}

// An index of -1 stands for the first selected photo. With nothing selected it remains -1 and the
// range check skips the editor; the focus returns to the list either way.
void CViewerDlg::EditPhoto(int index) {
    if (index == -1) index = m_list.GetFirstSelected();
    BitmapExEditorInterface* editor = GetBitmapExEditor();
    if (editor != nullptr && index >= 0 && index < m_model.GetCount()) editor->OpenFile(m_model.GetFilePath(index));
    m_list.SetFocus();
}

void CViewerDlg::StartSlideShow(int index) {
    const std::string shown = m_runShow(&m_model, &m_list, index, false, false, nullptr);
    SelectShown(shown);
    m_list.SetFocus();
}

// An index outside the list, such as -1 for no selection, only moves the focus. The edit request
// is carried out after the show has returned and the selection has caught up with it.
void CViewerDlg::ShowFullScreen(int index) {
    if (index >= 0 && index < m_model.GetCount()) {
        bool edit = false;
        const std::string shown = m_runShow(&m_model, &m_list, index, true, true, &edit);
        SelectShown(shown);
        UpdatePreview();  // the photo shown before may have been deleted there
        if (edit) EditPhoto(m_model.IndexOf(shown));
    }
    m_list.SetFocus();
}

void CViewerDlg::DeleteSelected() {
    std::vector<int> selection;
    // Works on a copy of the selection, as deleting can change the list's own while the model goes
    // through it.
    m_list.GetSelection(selection);
    if (m_model.DeleteFiles(selection)) UpdatePreview();
    m_list.SetFocus();
}

void CViewerDlg::Rotate(bool right) {
    std::vector<int> selection;
    if (m_list.GetSelection(selection) > 0) {
        CWaitCursor wait;
        m_model.RotateFiles(selection, right ? 13 : 15, true);
    }
    // The comparison of size and times in UpdatePreview notices a file rewritten under the same
    // path, so no forced redraw is needed.
    UpdatePreview();
    m_list.SetFocus();
}

void CViewerDlg::Print() {
    BitmapExPrintInterface* printer = GetBitmapExPrinter();
    std::vector<int> selection;
    if (printer == nullptr || m_list.GetSelection(selection) == 0) return;
    std::vector<std::string> paths;
    // The paths go to the printer in selection order, the anchor first, not in list order.
    for (int i : selection) paths.push_back(m_model.GetFilePath(i));
    printer->AddFiles(paths);
}

void CViewerDlg::ToggleExifPanel() {
    m_list.SetFocus();
    if (m_exif.IsOpen()) m_exif.DestroyWindow();
    else ShowExifPanel();
    UpdateControls();
}

// A new panel is placed at the viewer's top right corner, kept inside the monitor, and filled for
// the first selected photo. After that UpdatePreview keeps it current.
void CViewerDlg::ShowExifPanel() {
    if (!m_exif.IsOpen()) {
        m_exif.Create(CExifDlg::IDD, this);
        CRect r;
        GetWindowRect(&r);
        MoveWindowInsideMonitor(&m_exif, r.right, r.top);
        const int first = m_list.GetFirstSelected();
        m_exif.SetFile(first >= 0 ? m_model.GetFilePath(first) : std::string());
    }
    m_exif.ShowWindow(SW_SHOW);
    SetFocus();
}

void CViewerDlg::Refresh(bool clearCache) {
    // The tree too: a folder made outside the program can be reached without a restart.
    const std::string display = m_tree.GetSelectedDisplayPath();
    // The selected path was read beforehand, because rebuilding the branch can lose the selection
    // that SelectFolder then restores.
    if (HTREEITEM root = m_tree.GetRootItem()) m_tree.RefreshBranch(root);
    m_tree.SelectFolder(display);
    m_model.Reload(clearCache);
    UpdatePreview();
}

bool CViewerDlg::ListHasFocus() const { return CWnd::GetFocus() == &m_list; }

void CViewerDlg::StoreLayout() {
    COptions* o = COptions::GetInstance(true);
    o->viewerLeft = m_columnWidth;
    o->viewerBottom = m_previewHeight;
    o->viewerExpandOn = m_expanded;
}

// Distance is how far the splitter was dragged from its present place. Its window rectangle is
// converted to client coordinates, since the column width and preview height are measured there.
void CViewerDlg::OnSplitter(CWnd* splitter, int distance) {
    CRect r;
    splitter->GetWindowRect(&r);
    ScreenToClient(&r);
    if (splitter == &m_widthSplitter) {
        const int n = r.left + distance;
        // Dragging to the left edge collapses the column but keeps m_columnWidth, so the expand
        // button brings back the former width.
        if (n <= 0) {
            SetExpanded(false);
        } else {
            m_columnWidth = n;
            // A splitter that stood at 0 belonged to a collapsed column, so dragging it out
            // expands the column to n.
            if (r.left == 0) {
                SetExpanded(true);
            } else {
                ShowWindow(SW_HIDE);
                UpdateControls();
                Layout();
                ShowWindow(SW_SHOW);
            }
        }
    } else {
        CRect client;
        GetClientRect(&client);
        // Everything below the splitter is preview height. With a client height of 600, a bottom
        // edge at 400 and a drag of 50 down, 150 remain.
        m_previewHeight = client.Height() - r.bottom - distance;
        UpdateControls();
        Layout();
    }
    StoreLayout();
}

void CViewerDlg::SliderChanged() {
    const int pos = m_slider.GetPos();
    // The slider's custom-draw notices also lead here, and they come with its repaints; comparing
    // with the list's size keeps them from laying it out again.
    if (pos >= kThumbMin && pos <= kThumbMax && pos != m_list.thumbWidth) {
        m_list.SetThumbSize(pos, pos);
        COptions::GetInstance(true)->viewerThumbSize = pos;
    }
    m_list.SetFocus();
}

// Sorts events by the control that sent them, then by name; indexes and distances travel as
// decimal text. A new list event has no effect until it gets a branch here.
void CViewerDlg::OnAction(CWnd* source, const std::string& event, const std::string& argument) {
    if (source == &m_list) {
        if (event == "edit") EditPhoto(-1);
        else if (event == "fullshow") ShowFullScreen(StringToInt(argument));
        else if (event == "slideshow") StartSlideShow(StringToInt(argument));
        else if (event == "selchange" || event == "imagechange") UpdatePreview();
        else if (event == "prop") {
            ShowFilePropertiesDialog(&m_model, m_list.GetFirstSelected(), this);
            UpdatePreview();
        } else if (event == "dclick") {
            if (COptions::GetInstance(true)->viewerFullScreenOn) ShowFullScreen(m_list.GetFirstSelected());
            else EditPhoto(-1);
        }
    } else if (source == &m_preview) {
        if (event == "rclick") {
            const int first = m_list.GetFirstSelected();
            // The menu opened over the preview acts on the photo shown there alone, even when more
            // are selected.
            if (first >= 0) m_list.ShowContextMenu({first}, first, &m_preview);
            UpdateControls();
            m_list.SetFocus();
        } else if (event == "dblclick") {
            ShowFullScreen(m_list.GetFirstSelected());
        }
    } else if ((source == &m_widthSplitter || source == &m_heightSplitter) && event == "splitter") {
        OnSplitter(source, StringToInt(argument));
    }
}

BOOL CViewerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (int(LOWORD(wParam))) {
    case kSlideShowId: StartSlideShow(m_list.GetFirstSelected()); return TRUE;
    // Without a selection the button starts at the first photo, while the keyboard shortcuts pass
    // -1 and do nothing.
    case kFullScreenId: ShowFullScreen(std::max(m_list.GetFirstSelected(), 0)); return TRUE;
    case kExifId: ToggleExifPanel(); return TRUE;
    case kDeleteId: DeleteSelected(); return TRUE;
    case kPrintId: Print(); return TRUE;
    case kRotateRightId: Rotate(true); return TRUE;
    case kRotateLeftId: Rotate(false); return TRUE;
    case kShrinkId: SetExpanded(false); return TRUE;
    case kExpandId: SetExpanded(true); return TRUE;
    case kRefreshId: {
        CPopupMenu menu;
        menu.AppendItem(1, Text("refresh") + "\tF5");
        menu.AppendItem(2, Text("refreshcache") + "\tCtrl-F5");
        const int chosen = menu.TrackAtWindow(&m_refresh, this, true);
        // 0 means the menu was dismissed; the second entry clears the cache, as Ctrl-F5 does.
        if (chosen != 0) Refresh(chosen == 2);
        return TRUE;
    }
    case kFavoritesId: {
        const std::string folder = CFolderFavorite::GetInstance(true)->ShowMenu(this, m_displayPath);
        // Only the tree is told; its selection notice then opens the folder.
        if (!folder.empty()) m_tree.SelectFolder(folder);
        return TRUE;
    }
    case kExplorerId: {
        const ITEMIDLIST item{m_model.GetFolderPath()};
        if (!item.path.empty() && !OpenItemIdList(&item)) TellNoFileManager();
        return TRUE;
    }
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

BOOL CViewerDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Selection changes while the tree has its redraw suspended are passed over, so folders
    // touched on the way aren't loaded.
    if (wParam == kTreeId && header->code == TVN_SELCHANGED && m_tree.GetRedrawSuspension() == 0) {
        if (const ShellIdList* chosen = m_tree.GetSelectedIdList()) OpenFolder(*chosen);
    } else if (wParam == kSliderId && (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW)) {
        SliderChanged();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Takes the page's shortcuts before the focused control or the base dialog sees them. Returning
// TRUE consumes a key; a break hands it on to the base class.
BOOL CViewerDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return CDialog::PreTranslateMessage(msg);
    const bool ctrl = IsKeyHeld(VK_CONTROL), shift = IsKeyHeld(VK_SHIFT);
    const UINT key = UINT(msg->wParam);
    const int first = m_list.GetFirstSelected();
    // Alt+Enter arrives as a system key, apart from the others.
    if (msg->message == WM_SYSKEYDOWN) {
        if (key == VK_RETURN && !ctrl && !shift) {
            ShowFullScreen(first);
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
    switch (key) {
    case VK_ESCAPE:
        // Escape is consumed wherever the focus is, so the base dialog never acts on it; the list
        // gets it directly to handle itself.
        if (ListHasFocus()) m_list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        return TRUE;
    case VK_RETURN:
        // Enter alone opens full screen, Ctrl the slide show, Shift the editor if the list has the
        // focus. Ctrl and Shift together do nothing, but the key is still consumed.
        if (shift && !ctrl) {
            if (ListHasFocus()) EditPhoto(first);
        } else if (ctrl && !shift) {
            StartSlideShow(first);
        } else if (!ctrl && !shift) {
            ShowFullScreen(first);
        }
        return TRUE;
    case 'Q':
        if (!ctrl) break;
        ShowFullScreen(first);
        return TRUE;
    case VK_DELETE:
        // Elsewhere Delete belongs to the focused control and must not remove photos.
        if (!ListHasFocus()) break;
        DeleteSelected();
        UpdateControls();
        m_list.SetFocus();
        return TRUE;
    // Refreshes, then still passes the key on to the base class, unlike the shortcuts above.
    case VK_F5: Refresh(ctrl); break;
    default: break;
    }
    return CDialog::PreTranslateMessage(msg);
}
