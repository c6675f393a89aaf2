// The frame strip: the frame list and its selection, drawing, the mouse (selection, bands, drag
// reordering, auto scroll), menus, dropped files, and the frame rendering and GIF build.
#include "lumidrafts/tools/ani_gif_strip.h"

#include "lumidrafts/app/progress_dlg.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Context menu items.
enum : int {
    // The numbering starts at 1, so 0 matches no item: MenuAction turns it into an empty action,
    // which SendAction drops. The values must also stay outside the range that begins at
    // kMenuEffectBase, because MenuAction tests that range first.
    kMenuDelay = 1,
    kMenuRemove,
    kMenuClear,
    kMenuLeft,
    kMenuRight,
    kMenuCopy,
    kMenuAppend,
    kMenuAppendClipboard,
    kMenuInsert,
    kMenuInsertClipboard,
    kMenuRotateRight,
    kMenuRotateLeft,
};

// Ids other than the two drag cursors give the normal arrow, and that includes the 0 that ends a
// drag.
const char* CursorName(int id) {
    switch (id) {
    case CAniGifCtrl::kCursorDrop: return "move";
    case CAniGifCtrl::kCursorNoDrop: return "not-allowed";
    default: return "default";
    }
}

// Works on a copy, because the order of m_selection carries meaning: its front entry is the frame
// that Shift clicks, single steps and insertions start from.
std::vector<int> Sorted(std::vector<int> indices) {
    std::sort(indices.begin(), indices.end());
    return indices;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CAniGifCtrl::CAniGifCtrl() { CBkgImages::GetInstance(true); }

// The silent form touches only the lists and the scroll offsets, so no scroll bar or repaint call
// is made while the object is being destroyed.
CAniGifCtrl::~CAniGifCtrl() { ClearAll(true); }

BOOL CAniGifCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) return FALSE;
    UpdateScrollBar();
    return TRUE;
}

void CAniGifCtrl::SetCellSize(int width, int height) {
    // At least 1 in each direction, since FitCanvasRect refuses a cell without area and thumbnail
    // hit tests would then always miss.
    m_cellWidth = std::max(1, width);
    m_cellHeight = std::max(1, height);
    UpdateScrollBar();
    Repaint();
}

// The strip keeps ownership; the pointer is good only until the frame is removed. An index outside
// the list gives null, so callers can pass the -1 of FirstSelected() straight in.
AniGifFrame* CAniGifCtrl::GetFrame(int index) const {
    return index >= 0 && index < GetFrameCount() ? m_frames[size_t(index)].get() : nullptr;
}

// Keeps the order given and drops duplicates and indices outside the list: with three frames, {2,
// 5, 2, 0} becomes {2, 0}. The selection listener is not called.
void CAniGifCtrl::SetSelection(const std::vector<int>& selection) {
    m_selection.clear();
    for (int i : selection)
        if (i >= 0 && i < GetFrameCount() && !Contains(m_selection, i)) m_selection.push_back(i);
    Repaint();
}

// ---- frame list

bool CAniGifCtrl::AddFiles(const std::vector<std::string>& paths, bool append) {
    // Inserting needs a selected frame as its position; appending does not.
    if (!append && !HasSelection()) return false;
    // The keys are read once, before the slow loading, so one call treats its files alike even if
    // the user lets go meanwhile.
    const bool keepFullSize = IsKeyHeld(VK_SHIFT) || IsKeyHeld(VK_CONTROL);
    std::vector<std::unique_ptr<AniGifFrame>> added;
    auto take = [&](CDibImage& image, const std::string& path) {
        auto frame = std::make_unique<AniGifFrame>(&m_settings);
        if (frame->SetImage(image, path, keepFullSize)) added.push_back(std::move(frame));
    };
    for (const std::string& path : paths) {
        CDibImage first;
        // An unreadable file is skipped and the remaining ones are still added.
        if (!first.Load(path.c_str(), DIBIMAGE_FORMAT_UNKNOWN)) continue;
        // The count must be taken before take(), which hands the image on by non-const reference
        // and may leave it changed.
        const int count = first.GetNumFrames();
        take(first, path);
        for (int index = 1; index < count; ++index) {
            CDibImage more;
            // The index has to be set before Load, as it selects which picture of the file is
            // decoded. A file with three pictures gives up to three frames, from index 0, 1 and 2,
            // with the same path.
            more.SetFrame(index);
            if (more.Load(path.c_str(), DIBIMAGE_FORMAT_UNKNOWN)) take(more, path);
        }
    }
    // When nothing could be read, the frames and the selection stay as they were.
    if (added.empty()) return false;
    InsertFrames(added, append);
    return true;
}

// Paths belong to images by position, and an image beyond the end of the path list gets an empty
// path. The images are passed on by non-const reference, so a caller should not rely on their
// content afterwards.
bool CAniGifCtrl::AddImages(std::vector<CDibImage>& images, const std::vector<std::string>& paths, bool append) {
    if (!append && !HasSelection()) return false;
    std::vector<std::unique_ptr<AniGifFrame>> added;
    for (size_t i = 0; i < images.size(); ++i) {
        auto frame = std::make_unique<AniGifFrame>(&m_settings);
        if (frame->SetImage(images[i], i < paths.size() ? paths[i] : std::string())) added.push_back(std::move(frame));
    }
    if (added.empty()) return false;
    InsertFrames(added, append);
    return true;
}

bool CAniGifCtrl::PasteClipboard(bool append) {
    // The cheap conditions come first, so the clipboard is not opened for a paste that has nowhere
    // to go.
    if (!ClipboardHasImage() || (!append && !HasSelection())) return false;
    if (!OpenClipboard(GetSafeHwnd())) return false;
    CDibImage image;
    HGLOBAL dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    // The handle stays the property of the clipboard: it must be read before CloseClipboard and
    // must not be freed here.
    const bool read = dib != nullptr && image.CreateFromHANDLE(dib);
    CloseClipboard();
    if (!read) return false;
    std::vector<CDibImage> images(1);
    images[0].Transfer(image);
    // A pasted picture has no file, hence the empty path.
    return AddImages(images, {std::string()}, append);
}

void CAniGifCtrl::InsertFrames(std::vector<std::unique_ptr<AniGifFrame>>& added, bool append) {
    // Inserts before the front entry of the selection, which is not necessarily the lowest index:
    // {4, 1} inserts at 4.
    const int at = append || m_selection.empty() ? GetFrameCount() : m_selection.front();
    m_selection.clear();
    for (size_t i = 0; i < added.size(); ++i) {
        // Adding i keeps the new frames in their given order. Two frames inserted at 2 land at 2
        // and 3, and {2, 3} becomes the selection.
        m_frames.insert(m_frames.begin() + at + int(i), std::move(added[i]));
        m_selection.push_back(at + int(i));
    }
    added.clear();
    // The scroll bar needs its new range before MakeSelectionVisible sends it a position, since
    // Windows limits a position to the current range.
    RecomputeCanvas();
    UpdateScrollBar();
    MakeSelectionVisible();
    Repaint();
}

void CAniGifCtrl::DeleteSelected() {
    std::vector<int> indices = Sorted(m_selection);
    // Goes from the highest index down, so the indices still to be erased stay valid. Going up
    // with {1, 3}, erasing 1 would shift the list and 3 would then hit the frame that used to be
    // 4.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it >= 0 && *it < GetFrameCount()) m_frames.erase(m_frames.begin() + *it);
    m_selection.clear();
    RecomputeCanvas();
    UpdateScrollBar();
    // With the selection now empty, this only pulls the view back when the shorter strip ends left
    // of the old scroll position.
    MakeSelectionVisible();
    Repaint();
}

void CAniGifCtrl::ClearAll(bool silent) {
    m_frames.clear();
    m_selection.clear();
    // These are frame indices too; left in place, Escape during a band would bring back numbers of
    // frames that are gone.
    m_savedSelection.clear();
    m_scrollX = m_scrollY = 0;
    if (silent) return;
    UpdateScrollBar();
    Repaint();
}

bool CAniGifCtrl::MoveSelectedLeft() {
    if (!CanMoveLeft()) return false;
    // Ascending order moves neighbours as a block: for ABCD with {1, 2} the swaps give BACD, then
    // BCAD. CanMoveLeft has made sure that i - 1 exists for the lowest index.
    for (int i : Sorted(m_selection)) std::swap(m_frames[size_t(i - 1)], m_frames[size_t(i)]);
    // Shifts the entries in place, so the selection keeps its order and its front frame.
    for (int& i : m_selection) --i;
    RecomputeCanvas();
    MakeSelectionVisible();
    Repaint();
    return true;
}

bool CAniGifCtrl::MoveSelectedRight() {
    if (!CanMoveRight()) return false;
    std::vector<int> indices = Sorted(m_selection);
    // The mirror image of moving left, so it runs downwards: ABCD with {1, 2} becomes ABDC, then
    // ADBC. Upwards, the first frame would be carried along by the second swap and the block would
    // break up.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        std::swap(m_frames[size_t(*it)], m_frames[size_t(*it + 1)]);
    for (int& i : m_selection) ++i;
    RecomputeCanvas();
    MakeSelectionVisible();
    Repaint();
    return true;
}

// index names a gap in the strip as it is before the move, from 0 to the frame count. With ABCDE,
// selection {0, 2} and index 4, A and C are taken out, leaving BDE; two of them lay before the
// gap, so they go in at 4 - 2 = 2 and the result is BDACE. Refused when the whole strip is
// selected, since no frame is left to move past.
bool CAniGifCtrl::MoveSelectedTo(int index) {
    const int count = GetFrameCount();
    if (index < 0 || index > count || m_selection.empty() || int(m_selection.size()) >= count) return false;
    const std::vector<int> indices = Sorted(m_selection);
    if (indices.front() < 0 || indices.back() >= count) return false;
    const int below = int(std::count_if(indices.begin(), indices.end(), [index](int i) { return i < index; }));
    std::vector<std::unique_ptr<AniGifFrame>> taken(indices.size());
    // Removal runs from the back so the smaller indices stay valid, while taken is filled by
    // position. The moved frames therefore keep their strip order, whatever order they were
    // selected in.
    for (int k = int(indices.size()) - 1; k >= 0; --k) {
        taken[size_t(k)] = std::move(m_frames[size_t(indices[size_t(k)])]);
        m_frames.erase(m_frames.begin() + indices[size_t(k)]);
    }
    const int at = index - below;
    m_selection.clear();
    for (size_t k = 0; k < taken.size(); ++k) {
        m_frames.insert(m_frames.begin() + at + int(k), std::move(taken[k]));
        m_selection.push_back(at + int(k));
    }
    RecomputeCanvas();
    UpdateScrollBar();
    Repaint();
    return true;
}

// A rotated picture can have another width and height, so the canvas is worked out again
// afterwards.
void CAniGifCtrl::RotateSelectedRight() {
    for (int i : m_selection)
        if (AniGifFrame* frame = GetFrame(i)) frame->RotateRight();
    RecomputeCanvas();
    UpdateScrollBar();
    Repaint();
}

void CAniGifCtrl::RotateSelectedLeft() {
    for (int i : m_selection)
        if (AniGifFrame* frame = GetFrame(i)) frame->RotateLeft();
    RecomputeCanvas();
    UpdateScrollBar();
    Repaint();
}

// The delay is in 1/100 s and is stored as given, without a range check.
void CAniGifCtrl::SetSelectedDelay(int delay) {
    for (int i : m_selection)
        if (AniGifFrame* frame = GetFrame(i)) frame->delay = delay;
    Repaint();
}

void CAniGifCtrl::SetAllDelays(int delay) {
    for (auto& frame : m_frames) frame->delay = delay;
    Repaint();
}

// A frame's effect governs the passage from that frame to the one after it; see PaintFrameStep.
void CAniGifCtrl::SetEffect(int effect, bool selectedOnly) {
    if (selectedOnly) {
        for (int i : m_selection)
            if (AniGifFrame* frame = GetFrame(i)) frame->effect = effect;
    } else {
        for (auto& frame : m_frames) frame->effect = effect;
    }
    Repaint();
}

// With nothing selected the lookup yields null and the result is false.
bool CAniGifCtrl::CopyFirstSelected() {
    AniGifFrame* frame = GetFrame(FirstSelected());
    return frame != nullptr && frame->CopyToClipboard();
}

// For a type that is not derived from the frames, RecomputeCanvas leaves the size untouched.
void CAniGifCtrl::SetCanvasType(int type) {
    m_settings.SetCanvasType(type);
    RecomputeCanvas();
    Repaint();
}

// Has to run after changes to the frame list, its order or a picture's size: in kFirst mode even a
// reordering can change the canvas. An empty strip keeps the last size.
void CAniGifCtrl::RecomputeCanvas() {
    if (m_frames.empty()) return;
    int w = 0, h = 0;
    switch (m_settings.canvasType) {
    case AniGifSettings::kFirst:
        w = int(m_frames.front()->image.GetWidth());
        h = int(m_frames.front()->image.GetHeight());
        break;
    case AniGifSettings::kBiggest:
        // Width and height are taken separately, so the canvas may match no single frame: 400 x
        // 300 and 200 x 500 give 400 x 500 here and 200 x 300 under kSmallest.
        for (const auto& frame : m_frames) {
            w = std::max(w, int(frame->image.GetWidth()));
            h = std::max(h, int(frame->image.GetHeight()));
        }
        break;
    case AniGifSettings::kSmallest:
        // The huge start value is replaced by the first frame, and the early return above
        // guarantees that there is one.
        w = h = INT32_MAX;
        for (const auto& frame : m_frames) {
            w = std::min(w, int(frame->image.GetWidth()));
            h = std::min(h, int(frame->image.GetHeight()));
        }
        break;
    default: return;
    }
    m_settings.SetCanvasSize(w, h);
}

std::string CAniGifCtrl::GetFramePath(int index) const {
    const AniGifFrame* frame = GetFrame(index);
    return frame != nullptr ? frame->path : std::string();
}

// ---- queries

bool CAniGifCtrl::ClipboardHasImage() { return IsClipboardFormatAvailable(CF_DIB) != FALSE; }

bool CAniGifCtrl::CanInsertClipboard() const { return HasSelection() && ClipboardHasImage(); }

// The selection moves as a whole or not at all: if it contains frame 0, none of it can go left.
bool CAniGifCtrl::CanMoveLeft() const {
    return !m_selection.empty() && *std::min_element(m_selection.begin(), m_selection.end()) > 0;
}

bool CAniGifCtrl::CanMoveRight() const {
    return !m_selection.empty() && *std::max_element(m_selection.begin(), m_selection.end()) < GetFrameCount() - 1;
}

bool CAniGifCtrl::IsSelected(int index) const { return Contains(m_selection, index); }

int CAniGifCtrl::FirstSelected() const { return m_selection.empty() ? -1 : m_selection.front(); }

// Without a selected frame the default from the settings is returned.
int CAniGifCtrl::FirstSelectedDelay() const {
    const AniGifFrame* frame = GetFrame(FirstSelected());
    return frame != nullptr ? frame->delay : m_settings.delay;
}

bool CAniGifCtrl::AllHaveEffect(int effect, bool selectedOnly) const {
    // all_of is true for an empty range, so without this check, and the one for the selection
    // below, a menu would tick every effect when there is nothing to compare.
    if (m_frames.empty()) return false;
    if (!selectedOnly)
        return std::all_of(m_frames.begin(), m_frames.end(), [effect](const auto& f) { return f->effect == effect; });
    if (m_selection.empty()) return false;
    return std::all_of(m_selection.begin(), m_selection.end(), [&](int i) {
        const AniGifFrame* frame = GetFrame(i);
        return frame != nullptr && frame->effect == effect;
    });
}

// ---- selection moves

void CAniGifCtrl::SelectOnly(int index) {
    // The index is stored unchecked; the Select methods below derive it from the frame count.
    m_selection.assign(1, index);
    MakeSelectionVisible();
    Repaint();
}

bool CAniGifCtrl::SelectPrevious() {
    const int count = GetFrameCount();
    if (count == 0) return false;
    const std::vector<int> old = m_selection;
    // Adding count keeps the dividend from going negative: with five frames and frame 0 in front,
    // (5 + 0 - 1) % 5 gives 4, the last frame. A selection of several frames collapses to the
    // neighbour of its front entry.
    SelectOnly(m_selection.empty() ? 0 : (count + m_selection.front() - 1) % count);
    return m_selection != old;
}

bool CAniGifCtrl::SelectNext() {
    const int count = GetFrameCount();
    if (count == 0) return false;
    const std::vector<int> old = m_selection;
    SelectOnly(m_selection.empty() ? 0 : (m_selection.front() + 1) % count);
    // False when nothing changed, as in a strip whose only frame was already selected.
    return m_selection != old;
}

bool CAniGifCtrl::SelectFirst() {
    // Compares the whole selection, so {0, 1} still counts as a change and is narrowed to frame 0.
    if (m_frames.empty() || m_selection == std::vector<int>{0}) return false;
    SelectOnly(0);
    return true;
}

bool CAniGifCtrl::SelectLast() {
    const int last = GetFrameCount() - 1;
    if (last < 0 || m_selection == std::vector<int>{last}) return false;
    SelectOnly(last);
    return true;
}

bool CAniGifCtrl::SelectAll() {
    if (m_frames.empty()) return false;
    std::vector<int> all(m_frames.size());
    for (int i = 0; i < int(all.size()); ++i) all[size_t(i)] = i;
    // The order counts here: the same frames picked in another order are put into strip order and
    // reported as a change.
    if (all == m_selection) return false;
    m_selection = all;
    MakeSelectionVisible();
    Repaint();
    return true;
}

// New entries go to the end, so the front frame stays the starting point; removing the front frame
// passes that role to the next entry. Repainting and notifying are left to the caller.
void CAniGifCtrl::ToggleSelection(int index) {
    auto it = std::find(m_selection.begin(), m_selection.end(), index);
    if (it != m_selection.end()) m_selection.erase(it);
    else if (index >= 0 && index < GetFrameCount()) m_selection.push_back(index);
}

void CAniGifCtrl::MakeSelectionVisible() {
    if (GetSafeHwnd() == nullptr) return;  // no view to scroll yet
    const int client = ClientWidth(), content = GetContentWidth();
    int x = m_scrollX;
    if (content > client) {
        if (!m_selection.empty()) {
            // Scrolls just far enough to show the front frame in full. With a pitch of 100, a
            // client width of 250 and no scrolling, frame 4 spans 400 to 500 and the new offset is
            // 500 - 250 = 250.
            const int cell = GetPitch() * m_selection.front();
            if (cell < x) x = cell;
            else if (cell + GetPitch() > x + client) x = cell + GetPitch() - client;
        } else if (x > content - client) {
            x = content - client;
        }
    } else {
        x = 0;
    }
    SetScrollX(x);
}

// Does not limit x, so callers must bound it. Only the position is sent to the bar, whose range
// and page are the business of UpdateScrollBar.
void CAniGifCtrl::SetScrollX(int x) {
    if (x == m_scrollX) return;
    m_scrollX = x;
    if (GetSafeHwnd() != nullptr) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_POS;
        info.nPos = x;
        SetScrollInfo(SB_HORZ, &info, TRUE);
    }
    Repaint();
}

void CAniGifCtrl::Scroll(UINT code, int position) {
    // position matters only for the two thumb codes; the other moves are computed from the current
    // offset and kept between 0 and highest. The max() keeps highest at 0 when the frames fit the
    // window.
    const int client = ClientWidth(), highest = std::max(0, GetContentWidth() - client);
    int x = m_scrollX;
    switch (code) {
    case SB_LINELEFT: x = std::max(0, x - GetPitch()); break;
    case SB_LINERIGHT: x = std::min(highest, x + GetPitch()); break;
    case SB_PAGELEFT: x = std::max(0, x - client); break;
    case SB_PAGERIGHT: x = std::min(highest, x + client); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: x = position; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = highest; break;
    default: return;
    }
    SetScrollX(x);
}

// Call this when the content width changes. A horizontal bar takes away height but not width, so
// the client width read first stays valid when the bar appears. Hiding the bar does not reset
// m_scrollX.
void CAniGifCtrl::UpdateScrollBar() {
    if (GetSafeHwnd() == nullptr) return;
    const int client = ClientWidth(), content = GetContentWidth();
    if (content > client) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = content;
        info.nPage = UINT(client);
        info.nPos = m_scrollX;
        ShowScrollBar(SB_HORZ, TRUE);
        SetScrollInfo(SB_HORZ, &info, TRUE);
    } else {
        ShowScrollBar(SB_HORZ, FALSE);
    }
}

int CAniGifCtrl::ClientWidth() const {
    if (GetSafeHwnd() == nullptr) return 0;
    CRect client;
    GetClientRect(&client);
    return client.Width();
}

void CAniGifCtrl::Repaint() {
    // No background erase is needed, as PaintStrip fills the whole client area; erasing first
    // would only flicker.
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// ---- menus

std::string CAniGifCtrl::MenuAction(int id, bool effectMenu, std::string* argument) {
    // Cleared first, so a command without an argument never hands on a stale one.
    if (argument != nullptr) argument->clear();
    // Effects share one action name and pass their number as text: kMenuEffectBase + 3 gives
    // "transition" with "3", or "transitionAll" when it comes from the effect menu.
    if (id >= kMenuEffectBase && id < kMenuEffectBase + kAniGifEffectCount) {
        if (argument != nullptr) *argument = IntToString(id - kMenuEffectBase);
        return effectMenu ? "transitionAll" : "transition";
    }
    if (effectMenu) return {};
    switch (id) {
    case kMenuDelay: return "delay";
    case kMenuRemove: return "remove";
    case kMenuClear: return "clear";
    case kMenuLeft: return "left";
    case kMenuRight: return "right";
    case kMenuCopy: return "copyToClipboard";
    case kMenuAppend: return "append";
    case kMenuAppendClipboard: return "appendClipboard";
    case kMenuInsert: return "insert";
    case kMenuInsertClipboard: return "insertClipboard";
    case kMenuRotateRight: return "rotate90";
    case kMenuRotateLeft: return "rotate270";
    default: return {};
    }
}

void CAniGifCtrl::SendAction(const std::string& action, const std::string& argument) {
    // The strip does not carry out menu commands itself: the listener receives the name and
    // decides what to call. An empty action means that nothing was chosen.
    if (m_menuListener != nullptr && !action.empty()) m_menuListener->OnMenuCommand(this, action, argument);
}

void CAniGifCtrl::ShowContextMenu() {
    const bool selection = HasSelection(), clipboard = ClipboardHasImage();
    CPopupMenu menu;
    menu.AppendItem(kMenuDelay, LangText("anigif.changetime"));
    menu.AppendSeparator();
    menu.AppendItem(kMenuRemove, LangText("photolist.delete") + "\tDel", selection);
    menu.AppendItem(kMenuClear, LangText("deleteallphotos") + "\tCtrl-Del", HasFrames());
    menu.AppendItem(kMenuLeft, LangText("photolist.forward") + "\tCtrl-Left", CanMoveLeft());
    menu.AppendItem(kMenuRight, LangText("photolist.backward") + "\tCtrl-Right", CanMoveRight());
    menu.AppendItem(kMenuCopy, LangText("copyselectedtoclipboard") + "\tCtrl-C", selection);
    menu.AppendSeparator();
    menu.AppendItem(kMenuAppend, LangText("photolist.addphoto") + "\tInsert");
    menu.AppendItem(kMenuAppendClipboard, LangText("photolist.addclipboard") + "\tCtrl-V", clipboard);
    menu.AppendItem(kMenuInsert, LangText("photolist.insertphoto"), selection);
    menu.AppendItem(kMenuInsertClipboard, LangText("photolist.insertclipboard"), clipboard);
    menu.AppendSeparator();
    menu.AppendItem(kMenuRotateRight, LangText("rotate.right"), selection);
    menu.AppendItem(kMenuRotateLeft, LangText("rotate.left"), selection);
    menu.AppendSeparator();
    // An effect is ticked only when the entire selection shares it, so a mixed selection shows no
    // tick.
    for (int effect = 0; effect < kAniGifEffectCount; ++effect)
        menu.AppendItem(kMenuEffectBase + effect, LangText(AniGifEffectKey(effect)), true, AllHaveEffect(effect, true));
    std::string argument;
    const std::string action = MenuAction(menu.TrackAtCursor(this, true), false, &argument);
    SendAction(action, argument);
}

// Works on the whole strip: ticks compare all frames, and the choice is sent as "transitionAll". A
// null button opens the menu at the cursor.
void CAniGifCtrl::ShowEffectMenu(CWnd* button) {
    CPopupMenu menu;
    for (int effect = 0; effect < kAniGifEffectCount; ++effect)
        menu.AppendItem(kMenuEffectBase + effect, LangText(AniGifEffectKey(effect)), true,
                        AllHaveEffect(effect, false));
    const int chosen = button != nullptr ? menu.TrackAtWindow(button, this, true) : menu.TrackAtCursor(this, true);
    std::string argument;
    const std::string action = MenuAction(chosen, true, &argument);
    SendAction(action, argument);
}

// ---- geometry

bool CAniGifCtrl::FitCanvasRect(int width, int height, RECT& rect) const {
    // Shrinks the canvas to fit and centres it, but never enlarges it. An 800 x 600 canvas in a
    // 100 x 100 area scales by 0.125 to 100 x 75 with its top at 12; a 40 x 30 canvas keeps its
    // size and sits at 30, 35.
    const int canvasW = m_settings.GetWidth(), canvasH = m_settings.GetHeight();
    if (width <= 0 || height <= 0 || canvasW <= 0 || canvasH <= 0) return false;
    double w = canvasW, h = canvasH;
    if (w > width || h > height) {
        const double scale = std::min(double(width) / w, double(height) / h);
        w *= scale;
        h *= scale;
    }
    // Very flat or narrow canvases would round down to nothing: 2000 x 10 in 100 x 100 gives a
    // height of 0.5, which becomes 1.
    const int iw = std::max(1, int(w)), ih = std::max(1, int(h));
    rect.left = (width - iw) / 2;
    rect.top = (height - ih) / 2;
    rect.right = rect.left + iw;
    rect.bottom = rect.top + ih;
    return true;
}

// Covers the spot at the left of the line below the thumbnail, where the icon is drawn, and not
// the text after it. Scrolling is added first, so the division gives a frame index.
int CAniGifCtrl::HitTimeLabel(CPoint point) const {
    const int x = point.x + m_scrollX;
    if (x < 0) return -1;
    const int index = x / GetPitch(), r = x % GetPitch();
    const bool hit = r >= kGap && r < 18 && point.y >= m_cellHeight + 16 && point.y < m_cellHeight + 28;
    return hit && index < GetFrameCount() ? index : -1;
}

// Tests the canvas rectangle inside the cell, which is the same for every frame because they share
// one canvas. A press in the cell's margin beside it misses and so starts a band instead of a
// drag.
int CAniGifCtrl::HitThumbnail(CPoint point) const {
    const int x = point.x + m_scrollX;
    if (x < 0) return -1;
    const int index = x / GetPitch(), r = x % GetPitch();
    RECT canvas;
    if (index >= GetFrameCount() || !FitCanvasRect(m_cellWidth, m_cellHeight, canvas)) return -1;
    return r >= canvas.left + kGap && r < canvas.right + kGap && point.y >= canvas.top + kGap &&
                   point.y < canvas.bottom + kGap
               ? index
               : -1;
}

// Numbers positions along the strip so that a band must reach past the outer tenth of a cell to
// include it. Frame 3 has slot 6 at its left edge, 7 in the middle and 8 at its right edge; 8 is
// also the left edge of frame 4, so a gap between two frames is a single slot.
int CAniGifCtrl::BandSlot(int x) const {
    x = std::max(0, x);
    const int r = x % GetPitch(), tenth = m_cellWidth / 10;
    return 2 * (x / GetPitch()) + (r < kGap + tenth ? 0 : r < m_cellWidth + kGap - tenth ? 1 : 2);
}

// A band from slot 2 to slot 7 gives frames 1, 2 and 3, while ending at slot 6 leaves frame 3 out.
// Drawn leftwards from 7 to 3 it gives 3, 2, 1, so the frame where the band began comes first. A
// band that stays in one slot picks that frame in a middle slot and nothing on an edge.
std::vector<int> CAniGifCtrl::BandFrames(int x1, int x2) const {
    const int s1 = BandSlot(x1), s2 = BandSlot(x2);
    std::vector<int> frames;
    auto keep = [&](int i) {
        if (i >= 0 && i < GetFrameCount()) frames.push_back(i);
    };
    if (x2 >= x1) {
        for (int i = s1 / 2; i <= (s2 + 1) / 2 - 1; ++i) keep(i);
    } else {
        for (int i = (s1 + 1) / 2 - 1; i >= s2 / 2; --i) keep(i);
    }
    return frames;
}

// Returns the gap to drop into, or -1 where a drop is refused. Positions past the last frame clamp
// to count, which means the end of the strip. The run of neighbours that starts at the lowest
// selected frame blocks its own gaps: with {2, 3}, the values 2, 3 and 4 give -1, while 1 and 5
// are accepted.
int CAniGifCtrl::DropIndexAt(CPoint point) const {
    const int count = GetFrameCount();
    const int index = std::clamp((point.x + m_scrollX) / GetPitch(), 0, count);
    if (m_selection.empty()) return -1;
    const int start = *std::min_element(m_selection.begin(), m_selection.end());
    int end = start;
    while (IsSelected(end + 1)) ++end;
    return index >= start && index <= end + 1 ? -1 : index;
}

// ---- painting

void CAniGifCtrl::PaintStrip(CDC& dc, int width, int height) {
    dc.FillSolidRect(0, 0, width, height, GetSysColor(COLOR_WINDOW));
    const int pitch = GetPitch(), count = GetFrameCount();
    // Rounded up, so a frame only partly in view at the right is still drawn. For an empty strip
    // this is -1 and the loop does not run.
    const int last = std::min(count - 1, (m_scrollX + width + pitch - 1) / pitch);
    LOGFONT logFont{};
    logFont.lfHeight = 13;
    logFont.lfWeight = 500;
    // Copies one character less than fits; the zeroed structure supplies the terminator.
    std::strncpy(logFont.lfFaceName, "Tahoma", sizeof(logFont.lfFaceName) - 1);
    CFont font;
    font.CreateFontIndirect(&logFont);
    const std::string second = LangText("second");
    for (int i = std::max(0, m_scrollX / pitch); i <= last; ++i) {
        AniGifFrame& frame = *m_frames[size_t(i)];
        const int x = i * pitch + kGap - m_scrollX;
        AniGifDrawOptions options;
        options.selected = IsSelected(i);
        options.borderWidth = std::clamp(kGap, 1, 3);
        options.patternBackground = true;
        options.forceInside = true;
        frame.Draw(dc, x, kGap, m_cellWidth, m_cellHeight, options);
        if (m_settings.timeIcon.IsValid()) m_settings.timeIcon.Draw(dc, x, m_cellHeight + 2 * kGap + 4);
        CFont* oldFont = dc.SelectObject(&font);
        dc.SetTextColor(RGB(96, 96, 96));
        dc.SetBkMode(TRANSPARENT);
        // The delay is split into seconds and hundredths: the first frame with a delay of 125
        // reads "(1) 1.25 ", followed by the word for seconds.
        dc.TextOut(x + 18, m_cellHeight + 2 * kGap + 2,
                   FormatString("(%d) %01d.%02d ", i + 1, frame.delay / 100, frame.delay % 100) + second);
        // The old font goes back before the local one is destroyed, since GDI does not delete an
        // object that is still selected into a device context.
        dc.SelectObject(oldFont);
    }
    if (m_banding) {
        // The band is kept in strip coordinates, so its start stays with the same frame when the
        // strip scrolls; the offset comes off only for drawing.
        CRect band(m_anchor.x - m_scrollX, m_anchor.y, m_bandEnd.x - m_scrollX, m_bandEnd.y);
        // A band drawn leftwards or upwards has its corners swapped.
        band.NormalizeRect();
        dc.DrawFocusRect(&band);
    }
    // Marks the gap before frame m_dropIndex; at the frame count the line stands after the last
    // frame.
    if (m_dragging && m_dropIndex >= 0)
        dc.FillSolidRect(m_dropIndex * pitch - m_scrollX, kGap, 2, m_cellHeight, RGB(0, 0, 0));
}

void CAniGifCtrl::OnPaint() {
    // Constructed even if the buffer then fails, because it validates the area; otherwise Windows
    // would keep sending paint messages.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DoubleBuffer buffer;
    if (!buffer.Create(dc, client.Width(), client.Height())) return;
    PaintStrip(buffer.GetDC(), client.Width(), client.Height());
    buffer.Flush(dc, 0, 0);
}

void CAniGifCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Registered once, at the first size message, when the window exists.
    if (!m_acceptsDrops) {
        DragAcceptFiles(TRUE);
        m_acceptsDrops = true;
    }
    // A window that grew could otherwise show empty space past the last frame. The offset is set
    // directly, and UpdateScrollBar passes it to the bar.
    if (m_scrollX > std::max(0, GetContentWidth() - ClientWidth())) m_scrollX = std::max(0, GetContentWidth() - cx);
    UpdateScrollBar();
}

// ---- the mouse and keys

void CAniGifCtrl::Notify() {
    // Reached from the mouse handlers only. SetSelection, the Select methods and the list edits do
    // not notify, so their callers must refresh whatever depends on the selection.
    if (m_selectionListener != nullptr) m_selectionListener->OnAniGifSelChange(this);
}

void CAniGifCtrl::SetCursorById(int id) {
    // Remembered so that OnSetCursor repeats the choice when Windows asks for a cursor; 0 returns
    // to the standard handling.
    m_cursorId = id;
    if (GetSafeHwnd() != nullptr) ::SetCursor(LoadCursor(nullptr, CursorName(id)));
}

BOOL CAniGifCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (m_cursorId == 0) return CWnd::OnSetCursor(window, hitTest, message);
    ::SetCursor(LoadCursor(nullptr, CursorName(m_cursorId)));
    return TRUE;
}

void CAniGifCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // Stored with the scroll offset added, as a place on the strip and not in the window.
    m_anchor = CPoint(point.x + m_scrollX, point.y);
    SetFocus();
    int index = HitTimeLabel(point);
    if (index >= 0) {
        // A frame that is already selected keeps the whole selection, so the menu then applies to
        // all of it.
        if (!IsSelected(index)) m_selection.assign(1, index);
        Repaint();
        ShowContextMenu();
        return;
    }
    index = HitThumbnail(point);
    if (index >= 0) {
        if (flags & MK_CONTROL) {
            ToggleSelection(index);
            Notify();
        } else if (flags & MK_SHIFT) {
            if (m_selection.empty()) {
                m_selection.assign(1, index);
            } else {
                const int first = m_selection.front();
                // The front frame stays first, and the range is added behind it: front 4 and a
                // click on 2 give {4, 2, 3}. The next Shift click again measures from 4.
                m_selection.assign(1, first);
                for (int i = std::min(first, index); i <= std::max(first, index); ++i)
                    if (i != first) m_selection.push_back(i);
            }
            Notify();
        } else {
            // Pressing on a selected frame leaves a multiple selection alone so it can be dragged;
            // if no drag follows, EndDrag narrows it to the clicked frame.
            if (!IsSelected(index)) m_selection.assign(1, index);
            m_dragging = true;
            m_moved = false;
            m_dropIndex = -1;
            SetTimer(kScrollTimer, 100);
            // With the capture, moves and the button release arrive even when the cursor is
            // outside the strip.
            SetCapture();
        }
        Repaint();
        return;
    }
    m_banding = true;
    // Needed twice: UpdateBand combines the band with it, and Escape restores it.
    m_savedSelection = m_selection;
    m_bandEnd = m_anchor;
    m_bandFlags = flags;
    SetTimer(kScrollTimer, 100);
    SetCapture();
}

void CAniGifCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging) {
        // Windows can send move messages without any movement, so the position is compared before
        // the press counts as a drag.
        if (CPoint(point.x + m_scrollX, point.y) != m_anchor) m_moved = true;
        const int drop = DropIndexAt(point);
        // Repaints only when the drop mark moves to another gap.
        if (drop != m_dropIndex) {
            m_dropIndex = drop;
            Repaint();
        }
        SetCursorById(drop == -1 ? kCursorNoDrop : kCursorDrop);
    } else if (m_banding) {
        UpdateBand(point, flags);
    }
}

void CAniGifCtrl::UpdateBand(CPoint point, UINT flags) {
    m_bandFlags = flags;
    if (GetSafeHwnd() != nullptr) {
        CRect client;
        GetClientRect(&client);
        // The band ends at the visible edge when the cursor leaves the window. The inner max()
        // keeps the bounds in order for a window without size, as std::clamp requires.
        point.x = std::clamp(point.x, client.left, std::max(client.left, client.right - 1));
        point.y = std::clamp(point.y, client.top, std::max(client.top, client.bottom - 1));
    }
    m_bandEnd = CPoint(point.x + m_scrollX, point.y);
    const std::vector<int> band = BandFrames(m_anchor.x, m_bandEnd.x);
    // Always starts again from the selection before the band, so shrinking the band gives frames
    // back and Ctrl does not toggle them repeatedly. With {1, 2} saved and a band over 2 and 3,
    // Ctrl gives {1, 3}, Shift gives {1, 2, 3} and no key gives {2, 3}.
    std::vector<int> selection = m_savedSelection;
    if (flags & MK_CONTROL) {
        for (int i : band) {
            auto it = std::find(selection.begin(), selection.end(), i);
            if (it != selection.end()) selection.erase(it);
            else selection.push_back(i);
        }
    } else if (flags & MK_SHIFT) {
        for (int i : band)
            if (!Contains(selection, i)) selection.push_back(i);
    } else {
        selection = band;
    }
    m_selection = selection;
    Repaint();
}

void CAniGifCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging) EndDrag(point);
    else if (m_banding) {
        // The keys held at release decide how the final band is combined.
        m_bandFlags = flags;
        EndBand(point);
    }
}

void CAniGifCtrl::EndDrag(CPoint point) {
    ReleaseCapture();
    KillTimer(kScrollTimer);
    m_dragging = false;
    // Copied before the reset, which also removes the drop mark on the next paint.
    const int drop = m_dropIndex;
    m_dropIndex = -1;
    SetCursorById(0);
    Repaint();
    if (!m_selection.empty()) {
        if (m_moved) {
            // A drag that ends where no drop is possible changes nothing and does not notify.
            if (drop == -1 || !MoveSelectedTo(drop)) return;
        } else {
            // Pressed and released without moving is a plain click: it selects just the frame
            // under the cursor.
            const int index = HitThumbnail(point);
            if (index >= 0) m_selection.assign(1, index);
            else m_selection.clear();
        }
    }
    RecomputeCanvas();
    MakeSelectionVisible();
    Repaint();
    Notify();
}

void CAniGifCtrl::EndBand(CPoint point) {
    // Applies the release position while m_savedSelection still describes the state before the
    // band. A simple click in empty space passes through here too and can end with no selection.
    UpdateBand(point, m_bandFlags);
    ReleaseCapture();
    KillTimer(kScrollTimer);
    m_banding = false;
    RecomputeCanvas();
    MakeSelectionVisible();
    Repaint();
    Notify();
}

void CAniGifCtrl::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer || (!m_dragging && !m_banding)) return CWnd::OnTimer(id);
    POINT cursor{0, 0};
    // Asked directly, since a cursor held still outside the window sends no move messages.
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    const int client = ClientWidth(), content = GetContentWidth();
    int x = m_scrollX;
    // The further outside the cursor is, the faster the strip scrolls: 30 pixels beyond an edge
    // moves it 30 pixels per tick, limited to the ends of the content.
    if (cursor.x < 0) x = std::max(0, x + cursor.x);
    else if (cursor.x > client && content > client) x = std::min(content - client, x + cursor.x - client);
    if (x != m_scrollX) {
        SetScrollX(x);
        UpdateScrollBar();
    }
}

void CAniGifCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Cancels the drag and leaves order and selection as they are. Clearing m_dragging also makes
    // the later button release do nothing.
    if (key == VK_ESCAPE && m_dragging) {
        ReleaseCapture();
        KillTimer(kScrollTimer);
        m_dragging = false;
        m_dropIndex = -1;
        SetCursorById(0);
        Repaint();
        return;
    }
    if (key == VK_ESCAPE && m_banding) {
        ReleaseCapture();
        KillTimer(kScrollTimer);
        m_banding = false;
        // Puts back the selection from before the band.
        m_selection = m_savedSelection;
        Repaint();
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CAniGifCtrl::OnLButtonDblClk(UINT, CPoint) {
    // Same action as the menu's first item, but only for a single selected frame.
    if (m_selection.size() == 1) SendAction("delay", std::string());
}

void CAniGifCtrl::OnContextMenu(CWnd*, CPoint screenPoint) {
    // Without a listener no item could have an effect, so no menu opens. Nor does one open away
    // from a frame's icon or thumbnail.
    if (m_menuListener == nullptr) return;
    SetFocus();
    POINT point = screenPoint;
    ScreenToClient(&point);
    int index = HitTimeLabel(point);
    if (index < 0) index = HitThumbnail(point);
    if (index < 0) return;
    if (!IsSelected(index)) m_selection.assign(1, index);
    Repaint();
    ShowContextMenu();
}

void CAniGifCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { Scroll(code, int(pos)); }

void CAniGifCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, m_dropListener, drop); }

// Without this flag the dialog would take keys such as Escape for itself, and OnKeyDown could not
// cancel a drag or band.
UINT CAniGifCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS; }

// ---- output

int CAniGifCtrl::GetFrameDelay(int i) const {
    if (m_frames.empty()) return m_settings.delay;
    // The index wraps around: with five frames, 5 means frame 0. The absolute value keeps a
    // negative index inside the list, so -1 means frame 1.
    return m_frames[size_t(std::abs(i) % GetFrameCount())]->delay;
}

int CAniGifCtrl::GetFrameEffect(int i) const {
    if (m_frames.empty()) return kAniGifEffectNone;
    return m_frames[size_t(std::abs(i) % GetFrameCount())]->effect;
}

// Paints one moment of the passage from frame index to the one after it, with step running from 0
// to 100, on top of the background pattern. A negative index or an empty strip leaves just the
// pattern.
void CAniGifCtrl::PaintFrameStep(CDC& dc, int x, int y, int w, int h, int index, int step, int pattern) {
    const RECT area{x, y, x + w, y + h};
    AniGifFillPattern(dc, area, pattern);
    if (index < 0 || m_frames.empty()) return;
    const int count = GetFrameCount();
    AniGifFrame& current = *m_frames[size_t(index % count)];
    // Wraps, so the last frame passes into the first; a single frame passes into itself.
    AniGifFrame& next = *m_frames[size_t((index + 1) % count)];
    AniGifDrawOptions options;
    options.useCache = true;
    // At both ends of a transition, and for frames without an effect, one frame is drawn whole.
    if (current.effect == kAniGifEffectNone || step <= 0 || step >= 100) {
        (step >= 100 ? next : current).Draw(dc, x, y, w, h, options);
        return;
    }
    const int saved = dc.SaveDC();
    // Sliding frames lie partly outside the area and would otherwise paint over what surrounds it.
    // RestoreDC removes the clip again.
    dc.IntersectClipRect(&area);
    AniGifDrawOptions second = options;
    // Slides draw both frames into the same area, so the second must not cover the first with its
    // background. Fades draw only one of them and switch this back.
    second.noBackground = true;
    bool drawFirst = true, drawSecond = true;
    switch (current.effect) {
    case kAniGifEffectUp:
        // The two offsets always differ by 100, so the frames move edge to edge: at step 30 the
        // first is at -30 and the second at 70.
        options.offsetY = -step;
        second.offsetY = 100 - step;
        break;
    case kAniGifEffectDown:
        options.offsetY = step;
        second.offsetY = step - 100;
        break;
    case kAniGifEffectLeft:
        options.offsetX = -step;
        second.offsetX = 100 - step;
        break;
    case kAniGifEffectRight:
        options.offsetX = step;
        second.offsetX = step - 100;
        break;
    default: {
        // Fades: the current frame goes into the colour, then the next one comes out of it.
        second.noBackground = false;
        // At step 30 the current frame is drawn with a fade of 60, and at step 50 it reaches 100.
        // At step 80 the next frame is drawn with 2 * 20 = 40, falling towards 0.
        drawFirst = step <= 50;
        drawSecond = !drawFirst;
        int& first = current.effect == kAniGifEffectBgColor ? options.fadeBgColor
                     : current.effect == kAniGifEffectBlack ? options.fadeBlack
                                                            : options.fadeWhite;
        int& other = current.effect == kAniGifEffectBgColor ? second.fadeBgColor
                     : current.effect == kAniGifEffectBlack ? second.fadeBlack
                                                            : second.fadeWhite;
        first = 2 * step;
        other = 2 * (100 - step);
        break;
    }
    }
    if (drawFirst) current.Draw(dc, x, y, w, h, options);
    if (drawSecond) next.Draw(dc, x, y, w, h, second);
    dc.RestoreDC(saved);
}

bool CAniGifCtrl::RenderOutputFrame(int index, int step, CDibImage& image) {
    const int w = m_settings.GetWidth(), h = m_settings.GetHeight();
    DoubleBuffer buffer;
    // Rendered off screen at full canvas size, unlike the scaled thumbnails.
    if (!buffer.CreateForWindow(GetSafeHwnd(), w, h)) return false;
    PaintFrameStep(buffer.GetDC(), 0, 0, w, h, index, step, 0);
    // The bitmap still belongs to the buffer, so it is read while the buffer exists and is not
    // deleted here.
    HBITMAP bitmap = static_cast<HBITMAP>(buffer.GetDC().GetCurrentObject(GdiObject::kBitmap));
    if (!image.CreateFromHBITMAP(bitmap)) return false;
    // In 1/100 s: an in-between step lasts 70 ms, and only step 0 carries the frame's own display
    // time.
    image.SetFrameDelay(uint32_t(step != 0 ? 7 : GetFrameDelay(index)));
    return true;
}

namespace {

// The progress window as the writer sees it.
class CProgressDlgReport : public CAniGifBuildProgress {
public:
    explicit CProgressDlgReport(CProgressDlg& dialog) : m_dialog(dialog) {}
    // Handles waiting messages as a side effect, which keeps the progress window responsive during
    // the build. Input can therefore arrive in the middle of it.
    bool IsCancelled() override { return m_dialog.PumpMessages(); }
    void Advance() override { m_dialog.SetPos(++m_done); }
    void Saving() override { m_dialog.SetMessage(LangText("anigif.savingnow")); }

private:
    // Held by reference, so the dialog must outlive the report.
    CProgressDlg& m_dialog;
    int m_done = 0;
};

}  // namespace

bool CAniGifCtrl::BuildAnimatedGif(const std::string& path) {
    if (m_frames.empty()) return false;
    std::vector<int> effects;
    for (const auto& frame : m_frames) effects.push_back(frame->effect);
    // The plan lists the pictures to write as frame and step pairs, so the GIF can have more
    // pictures than the strip has frames.
    const std::vector<AniGifOutputStep> plan = PlanAniGifOutput(effects);
    CWnd* main = AfxGetMainWnd();
    // The progress window pumps messages, so the main window is disabled to keep the user from
    // changing frames while they are being written.
    if (main != nullptr && main->GetSafeHwnd() != nullptr) main->EnableWindow(FALSE);
    CProgressDlg dialog(this);
    // If the window cannot be created, the build still runs, with a null report and hence no
    // progress or cancelling.
    const bool shown = dialog.Create(CProgressDlg::IDD, this) != FALSE;
    if (shown) {
        dialog.SetWindowText(LangText("anigif.changingnow"));
        dialog.SetMessage(
            FormatString(LangFormat("anigif.changingprogress", "Canvas size %d x %d && Total %d frames.").c_str(),
                         m_settings.GetWidth(), m_settings.GetHeight(), int(plan.size())));
        // Allows three calls of Advance for each planned picture.
        dialog.SetRange(3 * int(plan.size()));
        dialog.ShowWindow(SW_SHOW);
    }
    CProgressDlgReport report(dialog);
    std::string error;
    const bool written = WriteAnimatedGif(
        path, plan, [this](int frame, int step, CDibImage& image) { return RenderOutputFrame(frame, step, image); },
        shown ? &report : nullptr, &error);
    // Enabled before the progress window goes away; otherwise Windows would find it disabled and
    // could activate another application's window.
    if (main != nullptr && main->GetSafeHwnd() != nullptr) main->EnableWindow(TRUE);
    if (shown) dialog.DestroyWindow();
    if (!written) TraceLog("anigif (%s) not written. %s\n", path.c_str(), error.c_str());
    return written;
}

bool CAniGifCtrl::ConfirmLargeCanvas() {
    const int w = m_settings.GetWidth(), h = m_settings.GetHeight();
    // Widened before multiplying, as 50000 x 50000 is 2.5 billion and does not fit an int.
    if (int64_t(w) * h <= kLargeCanvasPixels) return true;
    const std::string text =
        FormatString(LangFormat("anigif.querylongtime",
                                "It may take long because of the big canvas. (%d x %d)\nIf you reduce the canvas "
                                "size, it will be processed faster.\nDo you want to continue?")
                         .c_str(),
                     w, h);
    // No and Cancel both count as a refusal.
    return AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}
