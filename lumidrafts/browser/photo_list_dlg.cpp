/*
 * Runs a side panel with a folder tree above a thumbnail list, which can fold to a narrow strip
 * and reports to the page that holds it. Two free functions work out the rectangles and the
 * meaning of a key from plain values; the dialog applies their answers to its windows. A tree
 * selection reaches OnFolderChanged, which loads the model and stores the folder under tabName,
 * while splitter and list events come in through OnAction and go on to pageListener through Tell.
 * After creation OpenStartFolder has to be called to fill the tree and select the first folder.
 */
#include "lumidrafts/browser/photo_list_dlg.h"

#include "lumidrafts/browser/slide_show_dlg.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/folder_favorite.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kButtonSize = 20;
constexpr int kRightMargin = 12;
constexpr int kSplitterThickness = 5;
constexpr int kMinTree = 60, kMinList = 30;
constexpr UINT kVkF5 = VK_F5;
enum : int { kRefreshItem = 1, kRefreshCacheItem = 2 };

// The full-screen view and the slide show of this library until a caller installs others.
PhotoListViewFunction& FullScreenFunction() {
    // A function-local static returned by reference: it is built on first use, and
    // SetPhotoListViewFunctions assigns to it, which changes the view for the panels of the whole
    // program.
    static PhotoListViewFunction function = [](CThumbList& model, CThumbListCtrl& list, int index) {
        return ShowFullScreenFromList(&model, &list, index);
    };
    return function;
}

PhotoListViewFunction& SlideShowFunction() {
    static PhotoListViewFunction function = [](CThumbList& model, CThumbListCtrl& list, int index) {
        return RunSlideShowFromList(&model, &list, index);
    };
    return function;
}

CRect Box(int x, int y, int width, int height) { return CRect(x, y, x + width, y + height); }

// The tab's title in the favourites menu, by tab name; empty for a tab it does not list.
std::string TabTitleKey(const std::string& tab) {
    static const struct {
        const char* tab;
        const char* key;
    } table[] = {{"viewer", "viewer.title"}, {"single", "editor.title"}, {"batch", "batch.title"},
                 {"page", "page.title"},     {"join", "combine.title"},  {"anigif", "anigif.title"},
                 {"print", "print.title"}};
    for (const auto& row : table)
        if (tab == row.tab) return row.key;
    return std::string();
}

// Clamps sizes because a small panel gives negative ones: at height 20 the tree gets 0 and the
// list 20 - 0 - 27 = -7, which becomes 0. Windows not yet created are passed over.
void Place(CWnd& window, const CRect& r) {
    if (window.GetSafeHwnd() != nullptr)
        window.MoveWindow(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()), TRUE);
}

}  // namespace

// Replaces both together, for every panel. An empty function turns that view off, since
// ShowFullScreen and StartSlideShow test it before the call.
void SetPhotoListViewFunctions(PhotoListViewFunction fullScreen, PhotoListViewFunction slideShow) {
    FullScreenFunction() = std::move(fullScreen);
    SlideShowFunction() = std::move(slideShow);
}

// Works out the rectangles from numbers alone, without touching a window. Example with width 300,
// height 600 and tree height 200: rest is 600 - 200 - 5 = 395, the tree keeps 200, the splitter
// sits at 200, the list runs from 205 to 578 and the buttons start at 580.
PhotoListLayout ComputePhotoListLayout(int width, int height, int treeHeight, bool previousNext) {
    PhotoListLayout l;
    const int W = width, H = height;
    // The list keeps at least 30 pixels; the tree gives way first.
    const int rest = std::max(H - std::max(treeHeight, kMinTree) - kSplitterThickness, kMinList);
    // In a panel 80 high with a wanted tree of 200, rest is held at 30 and the tree shrinks to 80
    // - 30 - 5 = 45. Rest covers the list and the button row together.
    const int T = std::max(H - rest - kSplitterThickness, 0);
    l.treeHeight = T;
    l.tree = Box(0, 0, W - kRightMargin, T);
    l.heightSplitter = Box(0, T, W - kRightMargin, kSplitterThickness);
    // 27 is the splitter's 5, the button row's 20 and 2 of space.
    l.list = Box(0, T + kSplitterThickness, W - kRightMargin, H - T - 27);
    const int y = std::max(T + kSplitterThickness, H - kButtonSize);
    l.favorites = Box(0, y, kButtonSize, kButtonSize);
    l.refresh = Box(22, y, kButtonSize, kButtonSize);
    l.explorer = Box(44, y, kButtonSize, kButtonSize);
    l.previous = Box(66, y, kButtonSize, kButtonSize);
    l.next = Box(88, y, kButtonSize, kButtonSize);
    const int g = previousNext ? 110 : 66;
    const int room = W - g - kRightMargin;
    // Full width is 80, less is accepted down to 40, and below that the slider vanishes. With
    // previous and next, width 200 leaves room 200 - 110 - 12 = 78, so the slider is 78 wide at x
    // 110; width 160 leaves 38, so it gets 0.
    const int sliderWidth = room >= 80 ? 80 : (room >= 40 ? room : 0);
    l.slider = Box(std::max(W - 92, g), y, sliderWidth, kButtonSize);
    const int y0 = std::max((H - 100) / 2, 0);
    l.shrink = Box(W - 10, y0, 10, 100);
    l.expand = Box(0, y0, 10, 100);
    l.widthSplitter = Box(W - 10, 0, 10, H);
    return l;
}

// Decides by message, modifiers and focus alone; PreTranslateMessage carries out the answer. The
// first test that fits wins, so a new key belongs ahead of the broader rules for its focus.
PhotoListKey ClassifyPhotoListKey(UINT message, UINT key, bool ctrl, bool shift, PhotoListFocus focus) {
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return PhotoListKey::kPass;
    // Alt+Enter arrives as WM_SYSKEYDOWN and is tested ahead of the tree child rule, so it works
    // from there too.
    if (message == WM_SYSKEYDOWN && key == VK_RETURN && !ctrl && !shift) return PhotoListKey::kFullScreen;
    // A child window of the tree keeps its other keys, else typing in it would reach the page or
    // F5 would refresh.
    if (focus == PhotoListFocus::kTreeChild) return PhotoListKey::kPass;
    if (key == VK_RETURN && ctrl && !shift) return PhotoListKey::kSlideShow;
    if (key == VK_RETURN && !ctrl && !shift && focus == PhotoListFocus::kList) return PhotoListKey::kFullScreen;
    if (key == 'Q' && ctrl) return PhotoListKey::kFullScreen;
    if (key == kVkF5) return ctrl ? PhotoListKey::kRefreshClearCache : PhotoListKey::kRefresh;
    // Swallowed so that the base class does not see the key; a dialog commonly turns Enter into OK
    // and Escape into Cancel.
    if ((key == VK_ESCAPE || key == VK_RETURN) && focus == PhotoListFocus::kTree) return PhotoListKey::kSwallow;
    const bool navigation = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_PRIOR ||
                            key == VK_NEXT || key == VK_HOME || key == VK_END;
    // The tree keeps its own moves, or it could not be used from the keyboard.
    if (navigation && focus == PhotoListFocus::kTree) return PhotoListKey::kPass;
    if (focus == PhotoListFocus::kList && (navigation || key == VK_ESCAPE || (key == 'A' && ctrl)))
        return PhotoListKey::kToList;
    // What is left here is Enter that no rule above took, such as Shift+Enter in the list or plain
    // Enter on a button.
    if (key == VK_RETURN) return PhotoListKey::kSwallow;
    return PhotoListKey::kToPage;
}

CPhotoListDlg::CPhotoListDlg(CWnd* parent) : CDialog(IDD, parent) {
    m_style = WS_CHILD | WS_VISIBLE;
    SetDialogUnitsSize(129, 400);
}

CPhotoListDlg::~CPhotoListDlg() {
    m_model.Stop(true);
    // The window goes while the member controls still exist, since members are destroyed after
    // this body.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CPhotoListDlg::Create(CWnd* parent) {
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

FooButton& CPhotoListDlg::GetButton(int id) {
    switch (id) {
    case kExplorerId: return m_explorer;
    case kFavoritesId: return m_favorites;
    case kNextId: return m_next;
    case kPreviousId: return m_previous;
    case kRefreshId: return m_refresh;
    case kExpandId: return m_expand;
    // An id not named above gives the shrink button, not an error.
    default: return m_shrink;
    }
}

void CPhotoListDlg::CreateControls() {
    const CRect none(0, 0, 10, 10);
    // The width splitter's drag is bounded by the page, not the panel.
    m_widthSplitter.Create(CTavixSplitter::kClassName, "", WS_CHILD | WS_VISIBLE, none, this, kWidthSplitterId);
    m_widthSplitter.SetContainer(m_pParentWnd != nullptr ? m_pParentWnd : GetParent());
    m_widthSplitter.SetStyle(true, 0, 0);
    m_widthSplitter.m_listener = this;
    m_heightSplitter.Create(CTavixSplitter::kClassName, "", WS_CHILD | WS_VISIBLE, none, this, kHeightSplitterId);
    m_heightSplitter.SetStyle(false, kMinTree, kMinList);
    m_heightSplitter.m_listener = this;
    m_tree.Create(kShown | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                  none, this, kTreeId);
    m_list.Create(kShown | WS_BORDER | WS_TABSTOP, none, this, kListId);
    m_slider.Create(kShown | WS_TABSTOP | TBS_NOTICKS, none, this, kSliderId);
    for (int id : {kFavoritesId, kRefreshId, kExplorerId, kPreviousId, kNextId, kShrinkId, kExpandId})
        GetButton(id).Create("", kShown | WS_TABSTOP, none, this, UINT(id));
}

BOOL CPhotoListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    COptions* options = COptions::GetInstance(true);
    // Reads the size stored under tabName, so tabName has to be set before the window is created.
    SetUpBrowsingList(m_model, m_list, m_slider, options ? options->GetThumbSize(tabName) : kMaxThumbSize, this);

    const struct {
        int id;
        UINT bitmap;
        const char* tip;
    } buttons[] = {{kRefreshId, 182, "refreshtooltip"},
                   {kFavoritesId, 169, "folder.favoritestooltip"},
                   {kExplorerId, 183, "explorertooltip"},
                   {kPreviousId, 203, "prevphoto"},
                   {kNextId, 204, "nextphoto"},
                   {kShrinkId, 239, nullptr},
                   {kExpandId, 240, nullptr}};
    for (const auto& b : buttons) {
        FooButton& button = GetButton(b.id);
        button.SetBitmap(b.bitmap, kMagenta);
        if (b.tip == nullptr) continue;
        button.SetType(2);
        button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        button.SetToolTipText(LangText(b.tip));
    }
    UpdateControls();
    Layout();
    return TRUE;
}

void CPhotoListDlg::OnDestroy() {
    m_model.Stop(true);
    CDialog::OnDestroy();
}

void CPhotoListDlg::SetLayout(int width, int treeHeight, bool expanded) {
    m_width = width;
    m_treeHeight = treeHeight;
    m_expanded = expanded;
    if (GetSafeHwnd() != nullptr) {
        UpdateControls();
        Layout();
    }
}

void CPhotoListDlg::GetLayout(int& width, int& treeHeight, bool& expanded) const {
    width = m_width;
    treeHeight = m_treeHeight;
    expanded = m_expanded;
}

int CPhotoListDlg::GetPanelWidth() const {
    if (!m_expanded) return kCollapsedWidth;
    int width = m_width;
    if (CWnd* parent = GetParent()) {
        CRect client;
        parent->GetClientRect(&client);
        // Limits the returned width and leaves m_width as it was, so a panel of 500 in a page of
        // 400 takes 400 now and 500 again when the page grows.
        width = std::min(width, client.Width());
    }
    return std::max(width, 0);
}

void CPhotoListDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    if (cx > 0 && cy > 0) Layout();
}

void CPhotoListDlg::Layout() {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0) return;
    const PhotoListLayout l = ComputePhotoListLayout(client.Width(), client.Height(), m_treeHeight, previousNext);
    m_laidTreeHeight = l.treeHeight;
    Place(m_tree, l.tree);
    Place(m_heightSplitter, l.heightSplitter);
    Place(m_list, l.list);
    Place(m_favorites, l.favorites);
    Place(m_refresh, l.refresh);
    Place(m_explorer, l.explorer);
    Place(m_previous, l.previous);
    Place(m_next, l.next);
    Place(m_slider, l.slider);
    Place(m_widthSplitter, l.widthSplitter);
    Place(m_shrink, l.shrink);
    Place(m_expand, l.expand);
}

// Brings visibility and enabling in line with m_expanded, previousNext, locked and the list's
// content. It moves nothing, so a changed size also needs Layout. Returns early while the controls
// do not exist.
void CPhotoListDlg::UpdateControls() {
    if (m_tree.GetSafeHwnd() == nullptr) return;
    const int expanded = m_expanded ? SW_SHOW : SW_HIDE;
    m_expand.ShowWindow(m_expanded ? SW_HIDE : SW_SHOW);
    for (CWnd* w : {static_cast<CWnd*>(&m_shrink), static_cast<CWnd*>(&m_tree), static_cast<CWnd*>(&m_list),
                    static_cast<CWnd*>(&m_slider), static_cast<CWnd*>(&m_refresh), static_cast<CWnd*>(&m_favorites),
                    static_cast<CWnd*>(&m_heightSplitter)})
        w->ShowWindow(expanded);
    const int steps = m_expanded && previousNext ? SW_SHOW : SW_HIDE;
    m_previous.ShowWindow(steps);
    m_next.ShowWindow(steps);
    m_previous.EnableWindow(m_list.HasItems());
    m_next.EnableWindow(m_list.HasItems());
    m_expand.EnableWindow(!locked);
    m_shrink.EnableWindow(!locked);
    m_widthSplitter.EnableWindow(!locked);
}

// Changes the panel's own state without an event to the page; the handlers below call Tell
// themselves. m_width is kept, so Expand comes back to the old width.
void CPhotoListDlg::Collapse() {
    m_expanded = false;
    UpdateControls();
}

void CPhotoListDlg::Expand() {
    m_expanded = true;
    UpdateControls();
}

void CPhotoListDlg::OpenStartFolder() {
    if (m_started || GetSafeHwnd() == nullptr) return;
    // Set after the window test, so a call made too early does not use up the one run.
    m_started = true;
    m_tree.InitTree();
    COptions* options = COptions::GetInstance(true);
    std::string folder = options ? options->GetFolderPath(tabName) : std::string();
    if (folder.empty()) folder = GetSpecialFolderPath(CSIDL_MYPICTURES);
    m_tree.SelectFolder(folder);
}

std::string CPhotoListDlg::GetSelectedFile() const {
    const int first = m_list.GetFirstSelected();
    return first >= 0 ? m_model.GetFilePath(first) : std::string();
}

void CPhotoListDlg::OnFolderChanged() {
    const std::string display = m_tree.GetSelectedDisplayPath();
    const ShellIdList* list = m_tree.GetSelectedIdList();
    // m_displayPath is set before the load, so a second notification for the same folder returns
    // here.
    if (display.empty() || list == nullptr || display == m_displayPath) return;
    m_displayPath = display;
    m_path = m_tree.GetSelectedPath();
    COptions* options = COptions::GetInstance(true);
    m_model.LoadFolder(*list, options == nullptr || options->thumbCacheOn);
    if (options != nullptr) options->SetFolderPath(tabName, display);
    const std::string key = TabTitleKey(tabName);
    if (!key.empty())
        if (CFolderFavorite* favorites = CFolderFavorite::GetInstance(true))
            favorites->AddTabFolder(LangText(key), display);
    UpdateControls();
}

void CPhotoListDlg::Refresh(bool clearCache) {
    // Taken before the branch is rebuilt and selected again afterwards, in case the rebuilding
    // loses the selection.
    const std::string display = m_tree.GetSelectedDisplayPath();
    if (HTREEITEM root = m_tree.GetRootItem()) m_tree.RefreshBranch(root);
    m_tree.SelectFolder(display);
    m_tree.SetFocus();
    const int first = m_list.GetFirstSelected();
    // Selecting the same folder again loads nothing, because OnFolderChanged returns for the path
    // already shown, so the reload is asked for here. The selection comes back by index, not by
    // file name.
    m_model.Reload(clearCache);
    m_model.SelectItem(first);
    UpdateControls();
}

void CPhotoListDlg::RefreshTree() {
    const std::string display = m_tree.GetSelectedDisplayPath();
    if (HTREEITEM root = m_tree.GetRootItem()) m_tree.RefreshBranch(root);
    m_tree.SelectFolder(display);
}

void CPhotoListDlg::ShowFullScreen(int index) {
    // The index is negative when the key handler asks with nothing selected, so an installed
    // function has to accept that.
    if (const PhotoListViewFunction& show = FullScreenFunction()) show(m_model, m_list, index);
}

void CPhotoListDlg::StartSlideShow(int index) {
    if (const PhotoListViewFunction& show = SlideShowFunction()) show(m_model, m_list, index);
}

void CPhotoListDlg::OpenInExplorer() {
    const std::string folder = m_model.GetFolderPath();
    if (folder.empty()) return;
    ITEMIDLIST item{folder};
    if (!OpenItemIdList(&item)) TellNoFileManager();
}

void CPhotoListDlg::Tell(const std::string& event, const std::string& argument) {
    if (pageListener != nullptr) pageListener->OnAction(this, event, argument);
}

void CPhotoListDlg::OnWidthSplitter(int distance) {
    CRect client;
    GetClientRect(&client);
    const int width = client.Width() + distance;
    // Example: a panel 240 wide dragged by -30 becomes 210, and if that is above kCollapsedWidth
    // the page is told "splitter" with -30. The window itself is not resized here; GetPanelWidth
    // gives the page the new width.
    if (width > kCollapsedWidth) {
        m_width = width;
        // Read before Expand sets the flag, to tell a plain drag from one that opens the panel;
        // the latter is reported as "expand" without a distance.
        const bool wasExpanded = m_expanded;
        if (!wasExpanded) Expand();
        Tell(wasExpanded ? "splitter" : "expand", wasExpanded ? IntToString(distance) : std::string());
    } else {
        Collapse();
        Tell("shrink");
    }
}

void CPhotoListDlg::OnHeightSplitter(int distance) {
    // Starts from the height laid out, not the height wanted. In a panel 400 high with
    // m_treeHeight 500 the tree is 365; a drag of -50 gives 315, while 500 - 50 = 450 would be
    // clamped to 365 again and the tree would not move.
    m_treeHeight = m_laidTreeHeight + distance;
    UpdateControls();
    Layout();
    Tell("splitterV", IntToString(distance));
}

void CPhotoListDlg::OnAction(CWnd* source, const std::string& event, const std::string& argument) {
    if (source == &m_widthSplitter) {
        if (event == "splitter") OnWidthSplitter(StringToInt(argument));
        return;
    }
    if (source == &m_heightSplitter) {
        if (event == "splitter") OnHeightSplitter(StringToInt(argument));
        return;
    }
    if (event == "edit" || event == "dclick") {
        Tell(event, argument);
    } else if (event == "fullshow") {
        ShowFullScreen(StringToInt(argument));
    } else if (event == "slideshow") {
        StartSlideShow(StringToInt(argument));
    } else if (event == "selchange") {
        UpdateControls();
        Tell(event, argument);
    } else if (event == "prop") {
        ShowFilePropertiesDialog(&m_model, m_list.GetFirstSelected(), this);
    }
}

void CPhotoListDlg::ApplySliderSize() {
    const int pos = m_slider.GetPos();
    if (pos < kMinThumbSize || pos > kMaxThumbSize) return;
    m_list.SetThumbSize(pos, pos);
    if (COptions* options = COptions::GetInstance(true)) options->SetThumbSize(tabName, pos);
    m_list.SetFocus();
}

BOOL CPhotoListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr) {
        if (wParam == kTreeId && header->code == TVN_SELCHANGED && m_tree.GetRedrawSuspension() == 0) {
            OnFolderChanged();
        } else if (wParam == kSliderId && (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW) &&
                   m_slider.GetPos() != m_list.thumbWidth) {
            ApplySliderSize();
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CPhotoListDlg::ShowRefreshMenu() {
    CPopupMenu menu;
    menu.AppendItem(kRefreshItem, LangText("refresh") + "\tF5");
    menu.AppendItem(kRefreshCacheItem, LangText("refreshcache") + "\tCtrl-F5");
    const int chosen = menu.TrackAtWindow(&m_refresh, this, true);
    if (chosen == kRefreshItem) Refresh(false);
    else if (chosen == kRefreshCacheItem) Refresh(true);
}

void CPhotoListDlg::ShowFavoritesMenu() {
    CFolderFavorite* favorites = CFolderFavorite::GetInstance(true);
    if (favorites == nullptr) return;
    const std::string folder = favorites->ShowMenu(this, m_displayPath);
    if (!folder.empty()) {
        CWaitCursor wait;
        m_tree.SelectFolder(folder);
    }
    m_list.SetFocus();
}

BOOL CPhotoListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kRefreshId: ShowRefreshMenu(); return TRUE;
        case kFavoritesId: ShowFavoritesMenu(); return TRUE;
        case kExplorerId:
            // The page takes over when explorerToPage is set and a listener is there; without the
            // second test the event would be lost in Tell and the click would do nothing.
            if (explorerToPage && pageListener != nullptr) Tell("explorer");
            else OpenInExplorer();
            return TRUE;
        case kPreviousId: m_list.SelectPrevious(); return TRUE;
        case kNextId: m_list.SelectNext(); return TRUE;
        case kShrinkId:
            // State first, then the event, so a page that asks GetPanelWidth in its handler gets
            // the new width.
            Collapse();
            Tell("shrink");
            return TRUE;
        case kExpandId:
            Expand();
            Tell("expand");
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

PhotoListFocus CPhotoListDlg::FocusKind() const {
    CWnd* focus = CWnd::GetFocus();
    if (focus == nullptr) return PhotoListFocus::kOther;
    if (focus == &m_list) return PhotoListFocus::kList;
    if (focus == &m_tree) return PhotoListFocus::kTree;
    // Starts at the parent, since focus on the tree itself was answered above; a child at whatever
    // depth counts.
    for (CWnd* w = focus->GetParent(); w != nullptr; w = w->GetParent())
        if (w == &m_tree) return PhotoListFocus::kTreeChild;
    return PhotoListFocus::kOther;
}

BOOL CPhotoListDlg::PreTranslateMessage(MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return CDialog::PreTranslateMessage(msg);
    const bool ctrl = IsKeyHeld(VK_CONTROL), shift = IsKeyHeld(VK_SHIFT);
    const PhotoListFocus focus = FocusKind();
    switch (ClassifyPhotoListKey(msg->message, UINT(msg->wParam), ctrl, shift, focus)) {
    case PhotoListKey::kPass: return CDialog::PreTranslateMessage(msg);
    case PhotoListKey::kFullScreen: ShowFullScreen(m_list.GetFirstSelected()); return TRUE;
    case PhotoListKey::kSlideShow: StartSlideShow(m_list.GetFirstSelected()); return TRUE;
    case PhotoListKey::kRefresh: Refresh(false); return TRUE;
    case PhotoListKey::kRefreshClearCache: Refresh(true); return TRUE;
    case PhotoListKey::kSwallow: return TRUE;
    // Sent straight to the list, because a dialog commonly uses arrow keys to move between
    // controls. Returning TRUE keeps the message from being handled a second time.
    case PhotoListKey::kToList: m_list.SendMessage(msg->message, msg->wParam, msg->lParam); return TRUE;
    case PhotoListKey::kToPage:
        if (CWnd* page = GetParent()) page->PostMessage(msg->message, msg->wParam, msg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}
