// The combine preview as a window: cells, per-cell edits, output, the zoomed and scrolled view,
// the mouse and dropped files.
#include "lumidrafts/tools/photo_join_ctrl.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/dc.h"

#include <algorithm>
#include <cstdlib>

using namespace Gdiplus;

namespace {

// Window class name that Create passes to the base class.
const char* const kClassName = "tavix.PhotoJoinCtrl";

// Maps the control's own cursor ids to the names LoadCursor is given. Any id outside the four
// cases, 0 included, ends up as "default".
const char* CursorName(int id) {
    switch (id) {
    case CPhotoJoinCtrl::kCursorOpenHand: return "grab";
    case CPhotoJoinCtrl::kCursorClosedHand: return "grabbing";
    case CPhotoJoinCtrl::kCursorNoEntry: return "not-allowed";
    case CPhotoJoinCtrl::kCursorPointer: return "pointer";
    default: return "default";
    }
}

// Keeps sizes that are later used as a bitmap side, a view extent or a scroll step from reaching
// 0, for instance when a high zoom rounds a small distance down to nothing.
int AtLeastOne(int value) { return std::max(1, value); }

// One bad index rejects the whole list, so a move is done completely or not at all. An empty list
// is rejected too, which lets the callers read front() and back() straight after the check.
bool ValidIndices(const std::vector<int>& indices, int count) {
    for (int i : indices)
        if (i < 0 || i >= count) return false;
    return !indices.empty();
}

}  // namespace

// Starts from the stored options where they are available; otherwise the defaults in the header
// stand. The layout type is limited to the three known layouts and the user size to at least 1 x
// 1, while the other values are taken as stored.
CPhotoJoinCtrl::CPhotoJoinCtrl() {
    CBkgImages::GetInstance(true);
    if (COptions* options = COptions::GetInstance(true)) {
        m_layoutType = std::clamp(options->joinType, 0, 2);
        m_userWidth = AtLeastOne(options->joinPicWidth);
        m_userHeight = AtLeastOne(options->joinPicHeight);
        m_captionHeight = options->joinTitleHeight;
        m_margin = options->joinMargin;
        m_interval = options->joinInter;
        m_roundness = options->joinRound;
        m_backgroundColour = options->joinBgColor;
        m_captionColour = options->joinTitleColor;
    }
}

CPhotoJoinCtrl::~CPhotoJoinCtrl() { m_cells.clear(); }

// The scroll bars are set up only after the window exists, because UpdateScrollBars returns at
// once without one.
BOOL CPhotoJoinCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(kClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) return FALSE;
    DragAcceptFiles(TRUE);
    UpdateScrollBars();
    return TRUE;
}

// The pool is kept as a plain pointer and not owned here. Attach it before adding files: AddFiles
// adds nothing while there is no pool.
void CPhotoJoinCtrl::AttachPool(CPhotoPool* pool) {
    m_pool = pool;
    if (pool != nullptr) pool->AddUser(this);
}

// The control's answer as a user of the pool: a photo counts as used as long as at least one cell
// points to it, even if that cell currently shows an edited copy.
bool CPhotoJoinCtrl::UsesPhoto(CPhotoPool::CPhoto* photo) {
    return std::any_of(m_cells.begin(), m_cells.end(), [photo](const auto& cell) { return cell->photo == photo; });
}

// ---- cells

void CPhotoJoinCtrl::Changed() {
    // The order matters: ClampView works from the total size that the layout produces, and the
    // repaint should show the corrected scroll position.
    Relayout();
    ClampView();
    Repaint();
}

// The check lets the model be filled and changed before the window has been created.
void CPhotoJoinCtrl::Repaint() {
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// Returns the number of cells added, which can differ from the number of ids because the pool may
// deliver several photos, or none, for one id. The same photo may stand in more than one cell,
// since nothing here filters duplicates.
int CPhotoJoinCtrl::AddFiles(const std::vector<std::string>& ids) {
    if (m_pool == nullptr) return 0;
    // Has to be read before the loop: it decides below whether the view is centred on a new
    // picture or the user's present scroll position is kept.
    const bool wasEmpty = m_cells.empty();
    int added = 0;
    for (const std::string& id : ids) {
        std::vector<CPhotoPool::CPhoto*> photos;
        m_pool->Load(id, photos);
        for (CPhotoPool::CPhoto* photo : photos) {
            auto cell = std::make_unique<CCell>();
            cell->photo = photo;
            cell->name = GetFileTitle(photo->GetId());
            m_cells.push_back(std::move(cell));
            ++added;
        }
    }
    // Comes after the cells are stored, so that UsesPhoto already reports the new photos as used.
    m_pool->ReleaseUnused();
    Relayout();
    if (wasEmpty) CentreView();
    else ClampView();
    Repaint();
    return added;
}

void CPhotoJoinCtrl::Clear() {
    m_cells.clear();
    // The cells must be gone first; until then UsesPhoto still claims their photos.
    if (m_pool != nullptr) m_pool->ReleaseUnused();
    Changed();
}

// Expects ascending indices. Erasing from the last to the first keeps the remaining indices valid,
// because each erase shifts only the cells behind it. Indices out of range are skipped.
void CPhotoJoinCtrl::Remove(const std::vector<int>& indices) {
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it >= 0 && *it < int(m_cells.size())) m_cells.erase(m_cells.begin() + *it);
    if (m_pool != nullptr) m_pool->ReleaseUnused();
    Changed();
}

// Moves the chosen cells one place towards the start. With ascending indices the swaps carry a
// block along in order: {2, 3} in A B C D gives A C B D, then A C D B. When the first chosen cell
// is already at the front, nothing moves.
void CPhotoJoinCtrl::MoveForward(const std::vector<int>& indices) {
    if (!ValidIndices(indices, GetCellCount()) || indices.front() <= 0) return;
    for (int i : indices) std::swap(m_cells[size_t(i)], m_cells[size_t(i - 1)]);
    if (m_pool != nullptr) m_pool->ReleaseUnused();
    Changed();
}

// The mirror of MoveForward, so the swaps run from the last index to the first: {0, 1} in A B C
// gives A C B, then C A B. Going upwards would carry the first cell past the others. Nothing moves
// when the last chosen cell is already at the end.
void CPhotoJoinCtrl::MoveBackward(const std::vector<int>& indices) {
    if (!ValidIndices(indices, GetCellCount()) || indices.back() >= GetCellCount() - 1) return;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        std::swap(m_cells[size_t(*it)], m_cells[size_t(*it + 1)]);
    if (m_pool != nullptr) m_pool->ReleaseUnused();
    Changed();
}

// target is a position in the list as it was before the move, and the chosen cells land in front
// of the cell that stood there. Example: {1, 3} to 4 in A B C D E takes out D and B, which lowers
// target to 2, and inserts them into A C E to give A C B D E. The indices are expected in
// ascending order.
void CPhotoJoinCtrl::MoveTo(const std::vector<int>& indices, int target) {
    if (!ValidIndices(indices, GetCellCount())) return;
    std::vector<std::unique_ptr<CCell>> taken;
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        // The list is walked backwards, so inserting at the front restores the original order of
        // the moved cells.
        taken.insert(taken.begin(), std::move(m_cells[size_t(*it)]));
        m_cells.erase(m_cells.begin() + *it);
        // A cell removed from in front of the target shifts the target one place down.
        if (*it < target) --target;
    }
    // The list is shorter now, so the limit is taken from the reduced count; a target equal to
    // that count appends.
    target = std::clamp(target, 0, GetCellCount());
    for (auto& cell : taken) m_cells.insert(m_cells.begin() + target++, std::move(cell));
    Changed();
}

// Changes only the text, so a repaint is enough and the layout is left as it is. An unchanged name
// costs nothing.
void CPhotoJoinCtrl::SetCellName(int index, const std::string& text) {
    if (index < 0 || index >= GetCellCount() || m_cells[size_t(index)]->name == text) return;
    m_cells[size_t(index)]->name = text;
    Repaint();
}

// Edits work on the cell's own copy, so other cells with the same photo keep their look. They
// accumulate: rotating twice by 90 degrees turns the image by 180.
void CPhotoJoinCtrl::ApplyToCell(int index, const std::string& action) {
    if (index < 0 || index >= GetCellCount()) return;
    CCell& cell = *m_cells[size_t(index)];
    if (action == "back") {
        // Dropping the copy undoes all edits of the cell at once, as GetImage then falls back to
        // the photo's image.
        cell.edited.reset();
    } else {
        BitmapEx& image = cell.EnsureEdited();
        if (action == "rotate90") image.RotateRight();
        else if (action == "rotate270") image.RotateLeft();
        else if (action == "screen") image.BlendSelf(3, 33, false);
        else if (action == "overlay") image.BlendSelf(4, 33, false);
        else if (action == "multiply") image.BlendSelf(2, 33, false);
        else if (action == "sepia") image.Sepia();
        else if (action == "grayscale") image.GrayScale();
        else if (action == "negative") image.Negative();
    }
    // A full relayout is needed because a rotation swaps the image's width and height.
    Changed();
}

void CPhotoJoinCtrl::SetFrame(const std::vector<int>& indices, CPhotoFrame* frame) {
    // A frame in the state kNone is stored as null, so GetFirstFrame and AllWithoutFrame can tell
    // framed cells by the pointer alone.
    if (frame != nullptr && frame->GetState() == CPhotoFrame::kNone) frame = nullptr;
    for (int i : indices)
        if (i >= 0 && i < GetCellCount()) m_cells[size_t(i)]->frame = frame;
    Repaint();
}

// Call this before a preview starts to change frames; RestoreFrames goes back to this state. Only
// pointers are stored, so the frame objects must stay alive in between.
void CPhotoJoinCtrl::SaveFrames() {
    for (auto& cell : m_cells) cell->savedFrame = cell->frame;
}

// A cell that was added after the last SaveFrames has no saved frame and ends up without one.
void CPhotoJoinCtrl::RestoreFrames() {
    for (auto& cell : m_cells) cell->frame = cell->savedFrame;
    Repaint();
}

// "First" follows the order of the list passed in, not the order of the cells. Indices out of
// range are ignored.
CPhotoFrame* CPhotoJoinCtrl::GetFirstFrame(const std::vector<int>& indices) const {
    for (int i : indices)
        if (i >= 0 && i < GetCellCount() && m_cells[size_t(i)]->frame != nullptr) return m_cells[size_t(i)]->frame;
    return nullptr;
}

bool CPhotoJoinCtrl::AllWithoutFrame(const std::vector<int>& indices) const {
    return GetFirstFrame(indices) == nullptr;
}

bool CPhotoJoinCtrl::HasEditedCopy(int index) const {
    return index >= 0 && index < GetCellCount() && m_cells[size_t(index)]->edited != nullptr;
}

const CPhotoJoinCtrl::CCell* CPhotoJoinCtrl::GetCell(int index) const {
    return index >= 0 && index < GetCellCount() ? m_cells[size_t(index)].get() : nullptr;
}

// Unlike CopyToClipboard, this never creates an edited copy. The cell keeps ownership of the
// returned image, and a later edit or "back" can replace it.
BitmapEx* CPhotoJoinCtrl::GetCellImage(int index) const {
    const CCell* cell = GetCell(index);
    return cell != nullptr ? cell->GetImage() : nullptr;
}

std::string CPhotoJoinCtrl::GetCellName(int index) const {
    const CCell* cell = GetCell(index);
    return cell != nullptr ? cell->name : std::string();
}

std::string CPhotoJoinCtrl::GetCellPhotoId(int index) const {
    const CCell* cell = GetCell(index);
    return cell != nullptr && cell->photo != nullptr ? cell->photo->GetId() : std::string();
}

// ---- output

int CPhotoJoinCtrl::HitTest(int x, int y) const {
    // The rectangles mean nothing while the layout is invalid.
    if (!IsUsable() || m_cells.empty()) return -1;
    for (int i = 0; i < GetCellCount(); ++i) {
        const RECT& r = m_cells[size_t(i)]->rect;
        // Cell rectangles are in picture pixels, so the scroll offset is taken off first: a left
        // edge of 100 at scroll -15 is found at 115 in the view. Right and bottom edges are
        // exclusive, so two touching cells never both claim a point.
        if (x >= r.left - m_scrollX && x < r.right - m_scrollX && y >= r.top - m_scrollY && y < r.bottom - m_scrollY)
            return i;
    }
    return -1;
}

bool CPhotoJoinCtrl::RenderToImage(BitmapEx& image) {
    if (!IsUsable() || !image.CreateArgb(m_totalWidth, m_totalHeight)) return false;
    const int scrollX = m_scrollX, scrollY = m_scrollY;
    // Render shifts everything by the scroll position, which must be 0 for the picture to start at
    // the bitmap's corner. The view's values are put back afterwards, so every exit added between
    // here and there has to restore them too.
    m_scrollX = m_scrollY = 0;
    {
        Graphics graphics(image.GetGdiplusBitmap(true));
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        Render(&graphics);
    }
    m_scrollX = scrollX;
    m_scrollY = scrollY;
    return true;
}

bool CPhotoJoinCtrl::CopyToClipboard(int index) {
    if (index == -1) {
        BitmapEx picture;
        return RenderToImage(picture) && picture.CopyToClipboard(this);
    }
    if (index < 0 || index >= GetCellCount()) return false;
    // Copying a cell makes its edited copy if there was none, so HasEditedCopy reports true for it
    // from then on.
    BitmapEx& edited = m_cells[size_t(index)]->EnsureEdited();
    return edited.IsValid() && edited.CopyToClipboard(this);
}

bool CPhotoJoinCtrl::SaveToFile(const std::string& path) {
    if (!IsUsable()) return false;
    // Drawn into a bitmap without alpha, unlike RenderToImage, which keeps an alpha channel.
    Bitmap bitmap(m_totalWidth, m_totalHeight, PixelFormat24bppRGB);
    if (bitmap.GetLastStatus() != Ok) return false;
    const int scrollX = m_scrollX, scrollY = m_scrollY;
    m_scrollX = m_scrollY = 0;
    {
        Graphics graphics(&bitmap);
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        Render(&graphics);
    }
    m_scrollX = scrollX;
    m_scrollY = scrollY;
    // The saved picture can carry the metadata of only one photo, and the first cell supplies it;
    // reordering the cells therefore changes what is written.
    CImageMetadata* metadata =
        !m_cells.empty() && m_cells.front()->photo != nullptr ? m_cells.front()->photo->GetMetadata() : nullptr;
    return SaveImageFile(&bitmap, path, true, m_jpegQuality, nullptr, metadata);
}

// ---- the view

void CPhotoJoinCtrl::SetZoom(int percent) {
    // The zoom is a divisor in all the view measures, so it must never reach 0.
    percent = std::max(1, percent);
    if (percent == m_zoom) return;
    m_zoom = percent;
    ClampView();
    Repaint();
}

void CPhotoJoinCtrl::SetBackgroundPattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    if (patterns == nullptr || index < 0 || index >= patterns->GetCount()) return;
    m_backgroundPattern = index;
    // Invalidated directly, since the pattern affects neither layout nor scrolling.
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

// Client pixels divided by the zoom: 800 pixels at 50 % show 1600 picture pixels. Without a window
// the result is 1.
int CPhotoJoinCtrl::GetViewWidth() const {
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    return AtLeastOne(MulDiv(client.Width(), 100, m_zoom));
}

int CPhotoJoinCtrl::GetViewHeight() const {
    CRect client(0, 0, 0, 0);
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    return AtLeastOne(MulDiv(client.Height(), 100, m_zoom));
}

// Gives a margin of 15 screen pixels at any zoom, for example 30 picture pixels at 50 %.
int CPhotoJoinCtrl::GetViewMargin() const { return AtLeastOne(MulDiv(15, 100, m_zoom)); }

// Where picture and margins exceed the view, the position is held between one margin before the
// picture and one after it: at 100 %, a total of 1000 in a view of 500 allows -15 to 515.
// Otherwise the picture is centred: a total of 400 in the same view gives -50. Both axes are
// handled independently.
void CPhotoJoinCtrl::ClampView() {
    const int m = GetViewMargin(), doubleMargin = AtLeastOne(MulDiv(30, 100, m_zoom));
    auto clamp = [&](int& position, int view, int total) {
        if (view < doubleMargin + total) {
            if (position < -m) position = -m;
            else position = std::min(position, total + m - view);
        } else {
            position = (total - view) / 2;
        }
    };
    clamp(m_scrollX, GetViewWidth(), m_totalWidth);
    clamp(m_scrollY, GetViewHeight(), m_totalHeight);
    UpdateScrollBars();
}

// A picture smaller than the view gets a negative scroll position, which moves it inwards: 300 in
// a view of 500 gives -100. A larger one starts at its top left corner.
void CPhotoJoinCtrl::CentreView() {
    const int viewW = GetViewWidth(), viewH = GetViewHeight();
    m_scrollX = m_totalWidth < viewW ? -(viewW - m_totalWidth) / 2 : 0;
    m_scrollY = m_totalHeight < viewH ? -(viewH - m_totalHeight) / 2 : 0;
    UpdateScrollBars();
}

void CPhotoJoinCtrl::UpdateScrollBars() {
    if (GetSafeHwnd() == nullptr) return;
    const int m = GetViewMargin(), doubleMargin = AtLeastOne(MulDiv(30, 100, m_zoom));
    auto update = [&](int bar, int view, int total, int position) {
        // The same test as in ClampView, so a bar is shown exactly on those axes where the
        // position can vary.
        if (view < doubleMargin + total) {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            // The range is in picture pixels and starts below 0 to include the margin. With the
            // view as page size, the thumb's end position agrees with the upper limit in
            // ClampView.
            info.nMin = -m;
            info.nMax = total + m;
            info.nPage = UINT(view);
            info.nPos = position;
            ShowScrollBar(bar, TRUE);
            SetScrollInfo(bar, &info, TRUE);
        } else {
            ShowScrollBar(bar, FALSE);
        }
    };
    update(SB_HORZ, GetViewWidth(), m_totalWidth, m_scrollX);
    update(SB_VERT, GetViewHeight(), m_totalHeight, m_scrollY);
}

// lines counts only for the line codes and position only for the thumb codes. The step is 32
// screen pixels, so three lines at 50 % move 192 picture pixels.
void CPhotoJoinCtrl::ScrollBy(bool vertical, int code, int lines, int position) {
    const int view = vertical ? GetViewHeight() : GetViewWidth();
    const int total = vertical ? m_totalHeight : m_totalWidth;
    const int m = GetViewMargin(), step = AtLeastOne(MulDiv(32, 100, m_zoom));
    const int highest = m + total - view, lowest = -m;
    lines = std::clamp(lines, 1, 32);
    int& current = vertical ? m_scrollY : m_scrollX;
    int next = current;
    switch (code) {
    case SB_LINEUP: next = std::max(lowest, current - lines * step); break;
    case SB_LINEDOWN: next = std::max(lowest, std::min(highest, current + lines * step)); break;
    case SB_PAGEUP: next = std::max(lowest, current - view); break;
    case SB_PAGEDOWN: next = std::max(lowest, std::min(highest, current + view)); break;
    case SB_THUMBPOSITION:
    // Taken over without conversion, because the bar's range is already in picture pixels.
    case SB_THUMBTRACK: next = position; break;
    case SB_TOP: next = lowest; break;
    case SB_BOTTOM: next = highest; break;
    // Other codes, such as the end of a scroll, leave the position alone.
    default: return;
    }
    if (next == current) return;
    current = next;
    if (GetSafeHwnd() != nullptr) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // Only the position changes here; range and page depend on picture, zoom and window size.
        info.fMask = SIF_POS;
        info.nPos = next;
        SetScrollInfo(vertical ? SB_VERT : SB_HORZ, &info, TRUE);
    }
    Repaint();
}

void CPhotoJoinCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) { ScrollBy(false, int(code), 1, int(pos)); }

void CPhotoJoinCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) { ScrollBy(true, int(code), 1, int(pos)); }

BOOL CPhotoJoinCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // One wheel notch is 120. A delta of 240 scrolls two lines, and a smaller one gives 0, which
    // ScrollBy raises to 1.
    const int lines = std::abs(int(delta)) / 120;
    // Side-by-side pictures grow in width, so there the wheel scrolls horizontally.
    ScrollBy(m_layoutType != kSide, delta > 0 ? SB_LINEUP : SB_LINEDOWN, lines, 0);
    return TRUE;
}

void CPhotoJoinCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    DragAcceptFiles(TRUE);
    // A new client size changes the scroll limits and the centring.
    ClampView();
}

// ---- painting

void CPhotoJoinCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DoubleBuffer buffer;
    if (!buffer.Create(dc, client.Width(), client.Height())) return;
    {
        Graphics graphics(buffer.GetCairo());
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        CBkgImages* patterns = CBkgImages::GetInstance(true);
        if (TextureBrush* brush = patterns != nullptr ? patterns->GetBrush(m_backgroundPattern) : nullptr)
            graphics.FillRectangle(brush, 0, 0, client.Width(), client.Height());
        CLangs* langs = CLangs::GetInstance(true);
        const std::string hint = langs != nullptr ? langs->GetText("drophere") : std::string();
        // The hint is drawn before the scaling is set, so its size does not follow the zoom.
        if (m_cells.empty() && !hint.empty()) {
            Font font(L"Tahoma", 9.0f, FontStyleRegular, UnitPoint);
            StringFormat format;
            format.SetAlignment(StringAlignmentCenter);
            format.SetLineAlignment(StringAlignmentCenter);
            DrawStringWithOutline(&graphics, hint, &font, RectF(0, 0, REAL(client.Width()), REAL(client.Height())),
                                  &format, 0xFF000000, 0xFFFFFFFF);
        }
        // From here on, coordinates are picture pixels. The pattern above was filled in client
        // pixels and stays fixed while the picture is zoomed or scrolled.
        graphics.ScaleTransform(REAL(m_zoom) / 100.0f, REAL(m_zoom) / 100.0f);
        Render(&graphics);
    }
    // Stands outside the block so that the Graphics has been destroyed before the buffer is copied
    // to the window.
    buffer.Flush(dc, 0, 0);
}

// ---- the mouse

bool CPhotoJoinCtrl::IsSpaceDown() const { return m_spaceHeld; }

void CPhotoJoinCtrl::Tell(const char* event, int index) {
    if (m_actionListener != nullptr) m_actionListener->OnAction(this, event, IntToString(index));
}

void CPhotoJoinCtrl::SetCursorById(int id) {
    // Remembered even without a window, because OnSetCursor applies it again on later requests.
    m_cursorId = id;
    if (GetSafeHwnd() != nullptr) ::SetCursor(LoadCursor(nullptr, CursorName(id)));
}

BOOL CPhotoJoinCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // 0 means that no cursor has been chosen yet.
    if (m_cursorId == 0) return CWnd::OnSetCursor(window, hitTest, message);
    ::SetCursor(LoadCursor(nullptr, CursorName(m_cursorId)));
    return TRUE;
}

void CPhotoJoinCtrl::UpdateHoverCursor(CPoint point) {
    // Mouse points are client pixels, while HitTest expects view-relative picture pixels.
    const int hit = HitTest(MulDiv(point.x, 100, m_zoom), MulDiv(point.y, 100, m_zoom));
    if (IsSpaceDown() || hit < 0) SetCursorById(IsUsable() ? kCursorOpenHand : kCursorNoEntry);
    else SetCursorById(kCursorPointer);
}

void CPhotoJoinCtrl::OnLButtonDown(UINT, CPoint point) {
    // Key events go to the focused window, so Space can be noticed only once the control has the
    // focus.
    SetFocus();
    const int hit = HitTest(MulDiv(point.x, 100, m_zoom), MulDiv(point.y, 100, m_zoom));
    if (IsSpaceDown() || hit < 0) {
        // Capture keeps the moves coming when the pointer leaves the window during a pan.
        SetCapture();
        m_pressPoint = point;
        m_pointer = point;
        m_pressScrollX = m_scrollX;
        m_pressScrollY = m_scrollY;
        m_panning = true;
        SetCursorById(IsUsable() ? kCursorClosedHand : kCursorNoEntry);
        return;
    }
    Tell("select", hit);
    SetCursorById(kCursorPointer);
}

void CPhotoJoinCtrl::OnMouseMove(UINT flags, CPoint point) {
    m_pointer = point;
    if (m_panning) {
        // Without the button flag the release was not seen here, so the pan ends now instead of
        // following a free pointer.
        if ((flags & MK_LBUTTON) != 0) {
            // Measured from the press and not from the previous move, so rounding does not add up.
            // Dragging 50 pixels to the left at 200 % scrolls 25 picture pixels to the right.
            const int x = m_pressScrollX + MulDiv(m_pressPoint.x - point.x, 100, m_zoom);
            const int y = m_pressScrollY + MulDiv(m_pressPoint.y - point.y, 100, m_zoom);
            if (x != m_scrollX || y != m_scrollY) {
                m_scrollX = x;
                m_scrollY = y;
                ClampView();
                Repaint();
            }
            SetCursorById(IsUsable() ? kCursorClosedHand : kCursorNoEntry);
        } else {
            m_panning = false;
            UpdateHoverCursor(point);
        }
    } else {
        UpdateHoverCursor(point);
    }
    UpdateScrollBars();
}

void CPhotoJoinCtrl::OnLButtonUp(UINT, CPoint point) {
    ReleaseCapture();
    m_panning = false;
    UpdateHoverCursor(point);
}

void CPhotoJoinCtrl::OnContextMenu(CWnd*, CPoint screenPoint) {
    CPoint point = screenPoint;
    // The menu point arrives in screen coordinates.
    ScreenToClient(&point);
    const int hit = HitTest(MulDiv(point.x, 100, m_zoom), MulDiv(point.y, 100, m_zoom));
    if (hit < 0) return;
    Tell("itemmenu", hit);
    SetCursorById(kCursorPointer);
}

void CPhotoJoinCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_SPACE) m_spaceHeld = true;
    CWnd::OnKeyDown(key, repeat, flags);
}

void CPhotoJoinCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (key == VK_SPACE) m_spaceHeld = false;
    CWnd::OnKeyUp(key, repeat, flags);
}

void CPhotoJoinCtrl::OnKillFocus(CWnd* newWindow) {
    // The release of Space would go to the newly focused window, so the key is treated as released
    // here.
    m_spaceHeld = false;
    CWnd::OnKillFocus(newWindow);
}

void CPhotoJoinCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, m_dropListener, drop); }

// Asks for every key, so that a dialog's own key handling does not take them first.
UINT CPhotoJoinCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS; }
