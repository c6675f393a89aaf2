/*
 * Page edits and window events work on one CPageTemplateData and repaint after a change. Points
 * come in client pixels and are divided by the zoom into page pixels; m_scale and m_yRatio set how
 * large the template is in those page pixels. m_viewX and m_viewY are the page point at the
 * client's top left, so drawing and hit tests both place the page at -m_viewX, -m_viewY. After a
 * change of page size, UpdatePageSize must run before CentreView or KeepViewInRange, which read
 * the cached size. A mouse press chooses the kind of drag, moves apply it from the stored start,
 * and the release ends it.
 */
#include "lumidrafts/tools/photo_page_ctrl.h"

#include "lumidrafts/browser/file_transfer.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Id 0, which UpdateCursor uses when nothing is under the mouse, falls to the arrow.
const char* CursorName(int id) {
    switch (id) {
    case CPhotoPageCtrl::kCursorMove: return IDC_SIZEALL;
    case CPhotoPageCtrl::kCursorSizeNwse: return IDC_SIZENWSE;
    case CPhotoPageCtrl::kCursorSizeNesw: return IDC_SIZENESW;
    case CPhotoPageCtrl::kCursorMoveVertical: return IDC_SIZENS;
    case CPhotoPageCtrl::kCursorMoveHorizontal: return IDC_SIZEWE;
    case CPhotoPageCtrl::kCursorCell: return IDC_HAND;
    default: return IDC_ARROW;
    }
}

// Gives null both for no element and for an element of another type, so callers can pass a hit
// test result straight in and test once. The type check is what makes the static_cast valid.
CPagePhotoData* AsPhotoCell(CPageEntityData* state) {
    return state && state->GetType() == CPageEntity::kPhoto ? static_cast<CPagePhotoData*>(state) : nullptr;
}

}  // namespace

// The pool is a member and ends with the control, so this registration is not taken back in the
// destructor.
CPhotoPageCtrl::CPhotoPageCtrl() {
    m_className = kClassName;
    m_pool.AddUser(this);
}

CPhotoPageCtrl::~CPhotoPageCtrl() { delete m_page; }

// ---- page and settings

void CPhotoPageCtrl::SelectTemplate(int index, bool force) {
    // An index outside the list leaves the current page as it is. The same index again does
    // nothing unless force is set, which rebuilds the page from its template.
    CPageTemplateList* list = CPageTemplateList::GetInstance(true);
    if (!list || index < 0 || index >= list->GetCount()) return;
    if (index == m_templateIndex && !force) return;
    // A drag holds an element index and pan limits of the old page, so it must not go on over the
    // new one.
    m_dragging = false;
    delete m_page;
    m_page = new CPageTemplateData(list->GetAt(index));
    m_page->SetYRatio(m_yRatio);
    // Margin and rounding are handed only to blank pages; for other templates they stay stored in
    // m_inner and m_round until a blank one is chosen.
    if (m_page->GetTemplate()->GetPageType() == CPageTemplate::kBlank) {
        m_page->SetMargin(m_inner);
        m_page->SetRound(m_round);
    }
    UpdatePageSize();
    m_templateIndex = index;
    // This comes after the swap because UsesPhoto looks at m_page: photos that only the old page
    // showed no longer count as used.
    m_pool.ReleaseUnused();
    CentreView();
    Repaint();
}

void CPhotoPageCtrl::UpdatePageSize() {
    if (!m_page) return;
    const Gdiplus::Size size = m_page->GetPageSize(m_scale);
    m_pageWidth = size.Width;
    m_pageHeight = size.Height;
}

void CPhotoPageCtrl::SetScale(double scale) {
    // Written as a negated test so that NaN is refused along with zero and negative scales.
    if (!(scale > 0)) return;
    m_scale = scale;
    UpdatePageSize();
    KeepViewInRange();
    Repaint();
}

void CPhotoPageCtrl::SetYRatio(double yRatio) {
    if (yRatio == m_yRatio) return;
    m_yRatio = yRatio;
    if (m_page) m_page->SetYRatio(yRatio);
    // The scale is unchanged here; the call is made for its other work, which is to measure the
    // page again, bring the view into range and repaint.
    SetScale(m_scale);
}

// The margin is stored even when the current template is not blank, so the next blank page gets
// it. Only a blank page changes size here, hence UpdatePageSize inside the branch.
void CPhotoPageCtrl::SetInner(int inner) {
    if (inner < 0) return;
    m_inner = inner;
    if (m_page && m_page->GetTemplate()->GetPageType() == CPageTemplate::kBlank) {
        m_page->SetMargin(inner);
        UpdatePageSize();
    }
    KeepViewInRange();
    Repaint();
}

void CPhotoPageCtrl::SetRound(int round) {
    if (round < 0) return;
    m_round = round;
    if (m_page && m_page->GetTemplate()->GetPageType() == CPageTemplate::kBlank) m_page->SetRound(round);
    KeepViewInRange();
    Repaint();
}

void CPhotoPageCtrl::SetPageSize(int width, int height) {
    // The margin is taken off before the scale is worked out and is not itself scaled. With a
    // margin of 20 and a template of 600 x 400, a request for 1220 x 1020 leaves 1200 x 1000 of
    // content: the scale is 1200 / 600 = 2 and the vertical ratio 1000 / (400 * 2) = 1.25.
    const int m = m_inner;
    double w = 1, h = 1;
    if (m_page) {
        const Gdiplus::Size size = m_page->GetTemplateSize();
        w = std::max(1, size.Width);
        h = std::max(1, size.Height);
    }
    // At least one pixel of content remains, so neither the scale nor the ratio can become zero.
    width = std::max(width, m + 1);
    height = std::max(height, m + 1);
    const double scale = std::max(1, std::min(width, m + kMaxPageContent) - m) / w;
    SetScale(scale);
    SetYRatio(std::max(1, std::min(height, m + kMaxPageContent) - m) / (h * scale));
}

void CPhotoPageCtrl::SetZoom(int zoom) {
    // The zoom must stay above zero because the conversions from client to page pixels divide by
    // it.
    if (zoom == m_zoom || zoom <= 0) return;
    m_zoom = zoom;
    KeepViewInRange();
    Repaint();
}

void CPhotoPageCtrl::SetBackgroundPattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    // Without a pattern list the count is 0, so any index is refused.
    const int count = patterns ? patterns->GetCount() : 0;
    if (index < 0 || index >= count || index == m_pattern) return;
    m_pattern = index;
    Repaint();
}

void CPhotoPageCtrl::SetPageColour(COLORREF colour) {
    if (!m_page) return;
    m_page->SetBackgroundColour(colour);
    Repaint();
}

COLORREF CPhotoPageCtrl::GetPageColour() const { return m_page ? m_page->GetBackgroundColour() : 0xFFFFFF; }

std::string CPhotoPageCtrl::GetPhotoFolder() const { return m_page ? m_page->GetFirstPhotoFolder() : std::string(); }

bool CPhotoPageCtrl::RenderToImage(BitmapEx& image) {
    // The image gets the page size in page pixels. Zoom and scroll position have no part in it, so
    // the output is the same however the page is being viewed.
    if (!m_page || m_pageWidth < 1 || m_pageHeight < 1 || !image.Create(m_pageWidth, m_pageHeight)) return false;
    Gdiplus::Graphics graphics(image.GetGdiplusBitmap());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    m_page->Draw(&graphics, 0, 0, m_scale, kPageDrawOutput);
    return true;
}

bool CPhotoPageCtrl::ShowFilterMenu(CWnd* window) {
    // A false result from the page skips the repaint and is passed on to the caller; the two frame
    // methods below work the same way.
    if (!m_page || !m_page->ShowFilterMenu(window)) return false;
    Repaint();
    return true;
}

bool CPhotoPageCtrl::ShowFrameDialog(POINT screenPoint) {
    if (!m_page || !m_page->ShowFrameDialog(this, screenPoint)) return false;
    Repaint();
    return true;
}

bool CPhotoPageCtrl::ShowFrameFavourites(CWnd* window) {
    if (!m_page || !m_page->ShowFrameFavourites(window)) return false;
    Repaint();
    return true;
}

// ---- photos

bool CPhotoPageCtrl::PutPhoto(CPagePhotoData* cell, const std::string& path) {
    // Takes the first photo the pool gives for the path. Nothing in the cell is touched until that
    // photo has proved to hold a valid image. The repaint is left to the callers, OfferPhoto and
    // DropFiles.
    if (!cell || path.empty()) return false;
    std::vector<CPhotoPool::CPhoto*> photos;
    m_pool.Load(path, photos);
    if (photos.empty() || !photos.front()->GetImage() || !photos.front()->GetImage()->IsValid()) return false;
    // The cell edits its own copy (filters, turns); the pool keeps the file's pixels.
    cell->SetPhoto(new BitmapEx(*photos.front()->GetImage()), path);
    if (m_page) m_page->SetSelected(cell);
    return true;
}

// Cells keep a path and their own copy of the pixels, not a pointer into the pool, so use is
// decided by comparing the path with the photo's id.
bool CPhotoPageCtrl::UsesPhoto(CPhotoPool::CPhoto* photo) {
    if (!m_page || !photo) return false;
    for (int i = 0; i < m_page->GetPhotoCellCount(); ++i)
        if (m_page->GetPhotoCell(i)->GetPhotoPath() == photo->GetId()) return true;
    return false;
}

void CPhotoPageCtrl::OfferPhoto(CPagePhotoData* cell) {
    // Null is an expected input: the context menu passes on its element through AsPhotoCell, which
    // may give none.
    if (!cell) return;
    std::string path;
    if (m_choosePhoto) {
        path = m_choosePhoto(cell);
    } else {
        COptions* options = COptions::GetInstance(true);
        CPhotoAddDlg dialog(options ? options->GetPagePath() : std::string(), false, this);
        dialog.SetSingleSelection();
        // Anything but exactly one chosen file leaves the path empty, and the cell then keeps what
        // it has.
        if (dialog.DoModal() == IDOK && dialog.GetResults().size() == 1) path = dialog.GetResults().front();
    }
    if (!path.empty()) PutPhoto(cell, path);
    Repaint();
}

// Only the first path is used, and only if the point lies on a photo cell. The result tells
// whether a photo was really put in.
bool CPhotoPageCtrl::DropFiles(const std::vector<std::string>& paths, CPoint point) {
    if (paths.empty() || !HasPage()) return false;
    const CPoint p = ClientToPage(point);
    CPagePhotoData* cell = AsPhotoCell(m_page->ElementAt(p.x, p.y, -m_viewX, -m_viewY, m_scale));
    bool put = false;
    if (cell) {
        CWaitCursor wait;
        put = PutPhoto(cell, paths.front());
    }
    Repaint();
    return put;
}

// Copy is offered for any data at any point; whether there are files and a cell to take them is
// settled at the drop.
DROPEFFECT CPhotoPageCtrl::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }
DROPEFFECT CPhotoPageCtrl::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

BOOL CPhotoPageCtrl::OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point) {
    std::vector<std::string> files;
    if (ReadDraggedFiles(data, files) != DraggedFiles::Known) return FALSE;
    if (dropEffect == DROPEFFECT_COPY) DropFiles(files, point);
    // The drop counts as handled once its files could be read, even if no cell took the photo.
    return TRUE;
}

// ---- view

int CPhotoPageCtrl::VisibleWidth() const {
    CRect client;
    GetClientRect(&client);
    // The client width in page pixels: 800 client pixels at zoom 50 show 1600 page pixels. The
    // lower bound of 1 keeps a collapsed window from giving 0.
    return std::max(1, MulDiv(client.Width(), 100, m_zoom));
}

int CPhotoPageCtrl::VisibleHeight() const {
    CRect client;
    GetClientRect(&client);
    return std::max(1, MulDiv(client.Height(), 100, m_zoom));
}

// A fixed 15 screen pixels expressed in page pixels, so 30 at zoom 50 and 5 at zoom 300. The line
// step below follows the same rule and thus looks equally long at any zoom.
int CPhotoPageCtrl::GetScreenMargin() const { return std::max(1, MulDiv(15, 100, m_zoom)); }
int CPhotoPageCtrl::GetLineStep() const { return std::max(1, MulDiv(32, 100, m_zoom)); }

CPoint CPhotoPageCtrl::ClientToPage(CPoint point) const {
    // Only the zoom is undone here. The scroll offset is still in the result, which is why hit
    // tests are given -m_viewX and -m_viewY as the page origin.
    return CPoint(MulDiv(point.x, 100, m_zoom), MulDiv(point.y, 100, m_zoom));
}

void CPhotoPageCtrl::CentreView() {
    const int vw = VisibleWidth(), vh = VisibleHeight();
    // A negative view leaves room before the page: a page 400 wide in 600 visible pixels gives
    // -100 and is drawn from 100. A page too large to centre starts at its top left corner.
    m_viewX = m_pageWidth < vw ? -(vw - m_pageWidth) / 2 : 0;
    m_viewY = m_pageHeight < vh ? -(vh - m_pageHeight) / 2 : 0;
    UpdateScrollBars();
}

void CPhotoPageCtrl::KeepViewInRange() {
    // Along each axis the page either scrolls or is centred. At zoom 100 the margin is 15 and the
    // slack 30: a page of 1000 with 600 visible may have a view from -15 to 1000 + 15 - 600 = 415,
    // while a page of 500 with 600 visible is centred at -50. UpdateScrollBars uses the same
    // comparison, so a bar shows just when its axis scrolls.
    const int e = GetScreenMargin(), slack = std::max(1, MulDiv(30, 100, m_zoom));
    auto keep = [&](int& view, int visible, int page) {
        if (visible < slack + page) view = view < -e ? -e : std::min(view, page + e - visible);
        else view = (page - visible) / 2;
    };
    keep(m_viewX, VisibleWidth(), m_pageWidth);
    keep(m_viewY, VisibleHeight(), m_pageHeight);
    UpdateScrollBars();
}

void CPhotoPageCtrl::UpdateScrollBars() {
    const int e = GetScreenMargin(), slack = std::max(1, MulDiv(30, 100, m_zoom));
    const int vw = VisibleWidth(), vh = VisibleHeight();
    // The flags are set before the window test, so they are up to date even while there is no
    // window to carry the bars.
    m_hBarShown = vw < slack + m_pageWidth;
    m_vBarShown = vh < slack + m_pageHeight;
    if (!GetSafeHwnd()) return;
    auto set = [&](int bar, bool shown, int page, int visible, int pos) {
        if (shown) {
            SCROLLINFO info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            // The range starts below zero to take in the margin before the page, so a bar position
            // equals a view offset with no conversion.
            info.nMin = -e;
            info.nMax = page + e;
            info.nPage = UINT(visible);
            info.nPos = pos;
            SetScrollInfo(bar, &info, TRUE);
        }
        ShowScrollBar(bar, shown ? TRUE : FALSE);
    };
    set(SB_HORZ, m_hBarShown, m_pageWidth, vw, m_viewX);
    set(SB_VERT, m_vBarShown, m_pageHeight, vh, m_viewY);
}

void CPhotoPageCtrl::Scroll(bool horizontal, int code, int count, int thumb) {
    // With the vertical bar hidden the page is centred, and a turn of the wheel would push it out
    // of place.
    if (!horizontal && !m_vBarShown) return;
    const int e = GetScreenMargin();
    const int visible = horizontal ? VisibleWidth() : VisibleHeight();
    const int page = horizontal ? m_pageWidth : m_pageHeight;
    const int far = std::max(-e, page + e - visible);
    int& view = horizontal ? m_viewX : m_viewY;
    int pos = view;
    // The left and right codes have the same values as the up and down ones, so one switch serves
    // both axes. With a page of 1000, 600 visible and zoom 100, a line step from 400 would reach
    // 432 and is held at 415.
    switch (code) {
    case SB_LINELEFT: pos = std::max(-e, pos - GetLineStep() * count); break;
    case SB_LINERIGHT: pos = std::max(-e, std::min(far, pos + GetLineStep() * count)); break;
    case SB_PAGELEFT: pos = std::max(-e, pos - visible); break;
    case SB_PAGERIGHT: pos = std::max(-e, std::min(far, pos + visible)); break;
    case SB_LEFT: pos = -e; break;
    case SB_RIGHT: pos = far; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    default: return;
    }
    if (pos == view) return;
    view = pos;
    UpdateScrollBars();
    Repaint();
}

void CPhotoPageCtrl::OnHScroll(UINT code, UINT pos, CScrollBar*) {
    SCROLLINFO info;
    // The message carries just 16 bits of position, which cannot hold the negative offsets of the
    // margin. The full value is read from the bar: the tracking position during a drag, the set
    // one at its end. The cast to UINT and back to int keeps the sign.
    if ((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && GetScrollInfo(SB_HORZ, &info, SIF_ALL))
        pos = UINT(code == SB_THUMBTRACK ? info.nTrackPos : info.nPos);
    Scroll(true, int(code), 1, int(pos));
}

void CPhotoPageCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
    SCROLLINFO info;
    if ((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && GetScrollInfo(SB_VERT, &info, SIF_ALL))
        pos = UINT(code == SB_THUMBTRACK ? info.nTrackPos : info.nPos);
    Scroll(false, int(code), 1, int(pos));
}

BOOL CPhotoPageCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // A wheel notch is 120, so 240 gives two line steps. Finer movements still count as one step,
    // and a burst is capped at 32.
    const int steps = std::clamp(std::abs(int(delta)) / 120, 1, 32);
    Scroll(false, delta > 0 ? SB_LINEUP : SB_LINEDOWN, steps, 0);
    return TRUE;
}

void CPhotoPageCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    KeepViewInRange();
    Repaint();
}

void CPhotoPageCtrl::Repaint() {
    // Setters may run before the window exists. No erase is asked for, since OnPaint covers the
    // whole client area from its buffer.
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// ---- painting

void CPhotoPageCtrl::DrawView(Gdiplus::Graphics* graphics, int clientWidth, int clientHeight) {
    // The pattern lies on whole pixels; smoothing would blend its checks.
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    Gdiplus::TextureBrush* brush = patterns ? patterns->GetBrush(m_pattern) : nullptr;
    if (brush) {
        // The background is filled before the zoom transform is set, so the pattern keeps its size
        // at any zoom.
        graphics->FillRectangle(brush, 0, 0, clientWidth, clientHeight);
    } else {
        Gdiplus::SolidBrush grey(Gdiplus::Color(0xFFC0C0C0));
        graphics->FillRectangle(&grey, 0, 0, clientWidth, clientHeight);
    }
    if (!m_page) return;
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    // The zoom scales the page offset too. At zoom 200 with a view of -10 the page edge lands on
    // client pixel 20; ClientToPage turns 20 back into 10, which is the origin the hit tests use.
    graphics->ScaleTransform(m_zoom / 100.0f, m_zoom / 100.0f);
    m_page->Draw(graphics, -m_viewX, -m_viewY, m_scale, kPageDrawScreen);
    graphics->ResetTransform();
}

void CPhotoPageCtrl::OnPaint() {
    // Registration waits for the first paint, when the window surely exists, and is tried again at
    // later paints until it succeeds.
    if (!m_dropRegistered) m_dropRegistered = m_dropTarget.Register(static_cast<CTavixDropTargetHandler*>(this));
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DoubleBuffer buffer;
    if (!buffer.Create(dc, client.Width(), client.Height())) return;
    {
        // The inner block ends the Graphics before the buffer is copied to the window.
        Gdiplus::Graphics graphics(buffer.GetCairo());
        DrawView(&graphics, client.Width(), client.Height());
    }
    buffer.Flush(dc, 0, 0);
}

// ---- mouse and keys

CPagePhotoData* CPhotoPageCtrl::PhotoCellAt(CPoint point) const {
    if (!m_page) return nullptr;
    const CPoint p = ClientToPage(point);
    return AsPhotoCell(m_page->ElementAt(p.x, p.y, -m_viewX, -m_viewY, m_scale));
}

void CPhotoPageCtrl::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    m_downPoint = point;
    if (m_page) {
        const CPoint p = ClientToPage(point);
        const int handle = m_page->HitTestSelectedHandle(p.x, p.y, -m_viewX, -m_viewY, m_scale);
        // No handle of the selected element was hit, so the press selects anew and may start a
        // pan. An empty cell starts no drag, which lets OnLButtonUp treat the press as a click.
        if (handle == -1) {
            m_page->SetSelected(nullptr);
            const int index = m_page->HitTestElement(p.x, p.y, -m_viewX, -m_viewY, m_scale);
            CPageEntityData* state = m_page->GetElementState(index);
            CPagePhotoData* cell = AsPhotoCell(state);
            if (cell && cell->HasPhoto()) {
                m_dragging = true;
                m_dragCell = index;
                m_dragHandle = -1;
                if (cell->IsSelectable()) m_page->SetSelected(cell);
                // Limits and start are kept once per press, and OnMouseMove works out the pan from
                // them.
                const PagePanLimits limits = cell->GetPanLimits(m_scale);
                m_panLimitX = limits.limitX;
                m_panLimitY = limits.limitY;
                m_startPanX = limits.panX;
                m_startPanY = limits.panY;
                // Capture keeps moves and the release coming when the mouse leaves the window.
                SetCapture();
            }
            Repaint();
        } else if (m_page->GetSelected()) {
            m_dragging = true;
            m_dragHandle = handle;
            // Must come before the first Drag, which is given the whole distance from the press
            // rather than the last step.
            m_page->GetSelected()->BeginDrag();
            SetCapture();
        }
    }
    UpdateCursor(point);
}

void CPhotoPageCtrl::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging || !m_page) {
        UpdateCursor(point);
        return;
    }
    // Distances count from the press point, so rounding at odd zooms does not add up over many
    // moves.
    const int dx = MulDiv(point.x - m_downPoint.x, 100, m_zoom), dy = MulDiv(point.y - m_downPoint.y, 100, m_zoom);
    if (m_dragHandle == -1) {
        CPagePhotoData* cell = AsPhotoCell(m_page->GetElementState(m_dragCell));
        // The photo is checked again at each move, as the Delete key can empty the cell in mid
        // drag.
        if (cell && cell->HasPhoto()) {
            // The pan runs against the mouse. From a start of 50 at zoom 50, moving 20 pixels
            // right gives dx 40 and a pan of 10; moving 30 gives -10, held at 0.
            cell->SetPan(std::clamp(m_startPanX - dx, 0, m_panLimitX), std::clamp(m_startPanY - dy, 0, m_panLimitY),
                         m_scale);
            Repaint();
        }
    } else if (m_page->GetSelected()) {
        m_page->GetSelected()->Drag(m_dragHandle, dx, dy, m_scale);
        Repaint();
    }
}

void CPhotoPageCtrl::OnLButtonUp(UINT, CPoint point) {
    if (m_dragging) {
        m_dragging = false;
        ReleaseCapture();
    } else if (point == m_downPoint && m_page) {
        CPagePhotoData* cell = PhotoCellAt(point);
        if (cell && !cell->HasPhoto()) OfferPhoto(cell);
    }
    UpdateCursor(point);
}

void CPhotoPageCtrl::OnLButtonDblClk(UINT, CPoint point) {
    // Unlike a single click, this also replaces a photo already in the cell.
    if (CPagePhotoData* cell = PhotoCellAt(point)) OfferPhoto(cell);
}

void CPhotoPageCtrl::OnContextMenu(CWnd*, CPoint screenPoint) {
    SetFocus();
    if (!m_page) return;
    CPoint point = screenPoint;
    ScreenToClient(&point);
    const CPoint p = ClientToPage(point);
    CPageEntityData* state = m_page->ElementAt(p.x, p.y, -m_viewX, -m_viewY, m_scale);
    if (!state) return;
    std::string action;
    if (!state->OnContextMenu(this, action)) return;
    // The element runs its own menu, but loading is handed back as an action, since the chooser
    // and the photo pool belong to this control.
    if (action == "load") OfferPhoto(AsPhotoCell(state));
    Repaint();
}

void CPhotoPageCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_DELETE && m_page) {
        CPagePhotoData* cell = AsPhotoCell(m_page->GetSelected());
        if (cell && cell->HasPhoto()) {
            cell->SetPhoto(nullptr, std::string());
            Repaint();
        }
        // With a page present Delete is used up here, even when there was no photo to remove.
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

UINT CPhotoPageCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CPhotoPageCtrl::UpdateCursor(CPoint point) {
    int id = 0;
    if (m_page) {
        const CPoint p = ClientToPage(point);
        const int handle = m_page->HitTestSelectedHandle(p.x, p.y, -m_viewX, -m_viewY, m_scale);
        if (handle == 0 || handle == 2) {
            id = kCursorSizeNwse;
        } else if (handle == 1 || handle == 3) {
            id = kCursorSizeNesw;
        } else if (CPageEntityData* state = m_page->ElementAt(p.x, p.y, -m_viewX, -m_viewY, m_scale)) {
            if (CPagePhotoData* cell = AsPhotoCell(state)) {
                id = kCursorCell;
                // The cursor shows which way the photo can move: both ways, one way, or the plain
                // hand when it has no room to pan.
                if (cell->HasPhoto()) {
                    const PagePanLimits limits = cell->GetPanLimits(m_scale);
                    if (limits.limitX > 0) id = limits.limitY > 0 ? kCursorMove : kCursorMoveHorizontal;
                    else if (limits.limitY > 0) id = kCursorMoveVertical;
                }
            } else if (state->GetType() == CPageEntity::kText) {
                id = kCursorCell;
            }
        }
    }
    // Kept for OnSetCursor, which shows the same cursor again without another hit test.
    m_cursorId = id;
    if (GetSafeHwnd()) ::SetCursor(LoadCursor(nullptr, CursorName(id)));
}

BOOL CPhotoPageCtrl::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    // Scroll bars and borders get their usual cursors from the base class.
    if (hitTest != HTCLIENT) return CWnd::OnSetCursor(window, hitTest, message);
    ::SetCursor(LoadCursor(nullptr, CursorName(m_cursorId)));
    return TRUE;
}
