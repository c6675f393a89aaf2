/*
 * Keeps an ordered list of cells, each with a pooled photo and perhaps an edited copy, and draws
 * them as pages on the screen and on a printer. Changes to the list end in CellsChanged, which
 * lets go of unused photos, lays the cells out and repaints. Cell rectangles are in printer
 * pixels: GetPageRect gives the scale that the preview and the hit test share, while Print draws
 * at scale 1. Mouse clicks change no cell here; they are reported to the action listener with the
 * cell index as text.
 */
#include "lumidrafts/tools/photo_print_ctrl.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/tools/photo_print_info.h"

#include <algorithm>
#include <set>

using namespace Gdiplus;

namespace {

// Blend modes of the simple effects, at a third of their strength.
constexpr int kMultiply = 2, kScreen = 3, kOverlay = 4, kEffectStrength = 33;

}  // namespace

CPhotoPrintCtrl::CPhotoPrintCtrl() {
    SetClassCursor(LoadCursor(nullptr, IDC_ARROW));
    LoadSettings();
}

void CPhotoPrintCtrl::LoadSettings() {
    const COptions* o = COptions::GetInstance(true);
    m_mode = ClampInt(o->printMode, kModePhotoSize, kModeThumbnail);
    m_rows = ClampInt(o->printRowCnt, 1, kMaxGrid);
    m_columns = ClampInt(o->printColCnt, 1, kMaxGrid);
    m_autoRotate = o->printAutoRotateOn;
    m_outline = o->printGuideOn;
    m_gamma = std::clamp(o->printGamma, 0.1f, 5.0f);
    m_stretchType = o->printStretchType;
    m_alignment = o->printAlignType;
    m_stretchDpi = std::max(o->printStretchDPI, 72);
    RecalcLayout();
    Repaint();
}

CPhotoPrintCtrl::~CPhotoPrintCtrl() = default;

// A null pool is accepted; AddFiles then adds nothing.
void CPhotoPrintCtrl::SetPhotoPool(CPhotoPool* pool) {
    m_pool = pool;
    if (pool != nullptr) pool->AddUser(this);
}

// A cell with an edited copy still counts as using its pooled photo, which keeps the original
// there for the "back" effect.
bool CPhotoPrintCtrl::UsesPhoto(CPhotoPool::CPhoto* photo) {
    return std::any_of(m_cells.begin(), m_cells.end(), [photo](const auto& c) { return c->photo == photo; });
}

// Must run after m_cells has been changed, because UsesPhoto answers from that list. Called
// earlier, it would still count the photos of removed cells as used and miss those of new ones.
void CPhotoPrintCtrl::CellsChanged() {
    if (m_pool != nullptr) m_pool->ReleaseUnused();
    RecalcLayout();
    Repaint();
}

// ---- cells

int CPhotoPrintCtrl::AddFiles(const std::vector<std::string>& ids) {
    if (m_pool == nullptr) return 0;
    int added = 0;
    for (const std::string& id : ids) {
        std::vector<CPhotoPool::CPhoto*> photos;
        m_pool->Load(id, photos);
        // One file can give several photos, and each gets its own cell. The result therefore
        // counts cells, not files.
        for (CPhotoPool::CPhoto* photo : photos) {
            auto cell = std::make_unique<CCell>();
            cell->name = GetFileTitle(photo->GetId());
            cell->photo = photo;
            m_cells.push_back(std::move(cell));
            ++added;
        }
    }
    // Called once after the loop, when all loaded photos have a cell that claims them.
    CellsChanged();
    return added;
}

void CPhotoPrintCtrl::AddPhoto(CPhotoPool::CPhoto* photo) {
    if (photo == nullptr) return;
    auto cell = std::make_unique<CCell>();
    cell->name = GetFileTitle(photo->GetId());
    cell->photo = photo;
    m_cells.push_back(std::move(cell));
    CellsChanged();
}

void CPhotoPrintCtrl::RemoveCells(const std::vector<int>& indices) {
    // Goes from the back so that an erase does not shift the indices still to come. The indices
    // must rise without repeats: a repeated one would remove the cell that moved into the gap.
    for (auto i = indices.rbegin(); i != indices.rend(); ++i)
        if (*i >= 0 && *i < GetCellCount()) m_cells.erase(m_cells.begin() + *i);
    CellsChanged();
}

void CPhotoPrintCtrl::ClearCells() {
    m_cells.clear();
    CellsChanged();
}

void CPhotoPrintCtrl::MoveCellsForward(const std::vector<int>& indices) {
    // Rising order lets neighbours move together: for A B C D and indices 2 and 3, the swaps give
    // A C B D and then A C D B.
    for (int i : indices)
        if (i >= 1 && i < GetCellCount()) std::swap(m_cells[i - 1], m_cells[i]);
    CellsChanged();
}

void CPhotoPrintCtrl::MoveCellsBackward(const std::vector<int>& indices) {
    // Works from the back for the same reason as the forward move: for A B C D and indices 1 and
    // 2, the swaps give A B D C and then A D B C.
    for (auto i = indices.rbegin(); i != indices.rend(); ++i)
        if (*i >= 0 && *i + 1 < GetCellCount()) std::swap(m_cells[*i], m_cells[*i + 1]);
    CellsChanged();
}

// The position refers to the list as it was before the move, so cells taken out ahead of it are
// subtracted. Moving indices 0 and 2 of A B C D E to position 4 leaves B D E and inserts at 4 - 2
// = 2, giving B D A C E. Indices must rise, as the cells are taken out from the back and put in
// front of those already taken.
void CPhotoPrintCtrl::MoveCellsTo(const std::vector<int>& indices, int position) {
    std::vector<std::unique_ptr<CCell>> moved;
    int before = 0;
    for (auto i = indices.rbegin(); i != indices.rend(); ++i) {
        if (*i < 0 || *i >= GetCellCount()) continue;
        if (*i < position) ++before;
        moved.insert(moved.begin(), std::move(m_cells[*i]));
        m_cells.erase(m_cells.begin() + *i);
    }
    const int at = ClampInt(position - before, 0, GetCellCount());
    m_cells.insert(m_cells.begin() + at, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    CellsChanged();
}

// An edited copy goes before the pooled image. The pointer still belongs to the cell or the pool,
// so it must not be deleted or kept past a change of the cells.
BitmapEx* CPhotoPrintCtrl::GetCellImage(int index) const {
    if (index < 0 || index >= GetCellCount()) return nullptr;
    const CCell& cell = *m_cells[index];
    if (cell.edited) return cell.edited.get();
    return cell.photo != nullptr ? cell.photo->GetImage() : nullptr;
}

bool CPhotoPrintCtrl::HasEditedCopy(int index) const {
    return index >= 0 && index < GetCellCount() && m_cells[index]->edited != nullptr;
}

bool CPhotoPrintCtrl::CopyCellToClipboard(int index) {
    BitmapEx* image = GetCellImage(index);
    return image != nullptr && image->CopyToClipboard(this);
}

void CPhotoPrintCtrl::SetSelectedCells(const std::vector<int>& indices) {
    // The new list replaces the old selection, so an empty one clears it; indices out of range are
    // skipped.
    for (auto& cell : m_cells) cell->selected = false;
    for (int i : indices)
        if (i >= 0 && i < GetCellCount()) m_cells[i]->selected = true;
    Repaint();
}

void CPhotoPrintCtrl::ShowCellPage(int index) {
    if (index >= 0 && index < GetCellCount()) SetCurrentPage(m_cells[index]->page);
}

// The first effect makes a private copy, so other cells with the same pooled photo stay as they
// are. Further effects work on that copy and add up; "back" drops it and GetCellImage returns to
// the pooled image.
void CPhotoPrintCtrl::ApplyEffect(int index, const std::string& effect) {
    if (index < 0 || index >= GetCellCount()) return;
    CCell& cell = *m_cells[index];
    if (effect == "back") {
        cell.edited.reset();
    } else {
        if (!cell.edited) {
            BitmapEx* pooled = cell.photo != nullptr ? cell.photo->GetImage() : nullptr;
            cell.edited = pooled != nullptr ? std::make_unique<BitmapEx>(*pooled) : std::make_unique<BitmapEx>();
        }
        BitmapEx& image = *cell.edited;
        if (effect == "screen") image.BlendSelf(kScreen, kEffectStrength, false);
        else if (effect == "overlay") image.BlendSelf(kOverlay, kEffectStrength, false);
        else if (effect == "multiply") image.BlendSelf(kMultiply, kEffectStrength, false);
        else if (effect == "sepia") image.Sepia();
        else if (effect == "grayscale") image.GrayScale();
        else if (effect == "negative") image.Negative();
    }
    RecalcLayout();
    Repaint();
}

void CPhotoPrintCtrl::ApplyEffectToCells(const std::vector<int>& indices, const std::string& effect) {
    for (int i : indices) ApplyEffect(i, effect);
}

// The pattern lies around the page in the preview and takes no part in printing.
void CPhotoPrintCtrl::SetBackground(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    if (index < 0 || index >= patterns->GetCount() || index == m_background) return;
    m_background = index;
    Repaint(true);
}

// ---- screen

bool CPhotoPrintCtrl::GetPageRect(CRect& page, float& scaleX, float& scaleY) const {
    if (GetSafeHwnd() == nullptr || m_printableWidthPx <= 0 || m_printableHeightPx <= 0) return false;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return false;
    const int roomW = w < 11 ? 1 : w - 10, roomH = std::max(1, h - 10);
    const int pageW = std::min(roomW, MulDiv(roomH, m_printableWidthPx, m_printableHeightPx));
    const int pageH = std::min(roomH, MulDiv(roomW, m_printableHeightPx, m_printableWidthPx));
    page.left = (w - pageW) / 2;
    page.top = (h - pageH) / 2;
    page.right = page.left + pageW;
    page.bottom = page.top + pageH;
    // Each axis has its own scale, since rounding to whole pixels can make the two differ
    // slightly.
    scaleX = static_cast<float>(pageW) / m_printableWidthPx;
    scaleY = static_cast<float>(pageH) / m_printableHeightPx;
    return true;
}

int CPhotoPrintCtrl::HitTest(int x, int y) const {
    CRect page;
    float sx = 0, sy = 0;
    if (!GetPageRect(page, sx, sy)) return -1;
    for (int i = 0; i < GetCellCount(); ++i) {
        const CCell& c = *m_cells[i];
        // Cells of other pages have rectangles that may overlap these, so they are passed over.
        if (c.page != m_currentPage) continue;
        const int left = static_cast<int>(page.left + c.left * sx), top = static_cast<int>(page.top + c.top * sy);
        const int right = static_cast<int>(page.left + c.right * sx);
        const int bottom = static_cast<int>(page.top + c.bottom * sy);
        // The right and bottom edges are left out, so a point on the border of two touching cells
        // belongs to one of them.
        if (x >= left && x < right && y >= top && y < bottom) return i;
    }
    return -1;
}

void CPhotoPrintCtrl::PaintPreview(CDC& dc) {
    CRect client;
    GetClientRect(&client);
    CRect page;
    float sx = 0, sy = 0;
    if (client.IsRectEmpty() || !GetPageRect(page, sx, sy)) return;
    DoubleBuffer buffer;
    if (!buffer.Create(dc.GetSafeHdc(), client.Width(), client.Height())) return;
    {
        // The block ends the Graphics before the buffer is flushed to the window.
        Graphics g(buffer.GetCairo());
        if (TextureBrush* pattern = CBkgImages::GetInstance(true)->GetBrush(m_background))
            g.FillRectangle(pattern, 0, 0, client.Width(), client.Height());
        const SolidBrush white(Color(255, 255, 255, 255));
        g.FillRectangle(&white, page.left, page.top, page.Width(), page.Height());
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
        // The same DrawPage call serves Print, there with true, no offset and scale 1; here the
        // page offset and scale bring it into the window.
        DrawPage(&g, m_currentPage, false, static_cast<float>(page.left), static_cast<float>(page.top), sx, sy);
    }
    buffer.Flush(dc.GetSafeHdc(), 0, 0);
}

void CPhotoPrintCtrl::OnPaint() {
    CPaintDC dc(this);
    PaintPreview(dc);
}

void CPhotoPrintCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    DragAcceptFiles(TRUE);
}

UINT CPhotoPrintCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void CPhotoPrintCtrl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    if (m_actionListener != nullptr) {
        // The cell's selected flag is left alone here; SetSelectedCells is what changes it. A
        // press beside the cells is reported as "unselect" with no index.
        const int hit = HitTest(point.x, point.y);
        if (hit >= 0) m_actionListener->OnAction(this, "select", std::to_string(hit));
        else m_actionListener->OnAction(this, "unselect", "");
    }
    CWnd::OnLButtonDown(flags, point);
}

void CPhotoPrintCtrl::OnMouseMove(UINT flags, CPoint point) {
    // The result is kept because OnSetCursor has to show the same cursor without a new hit test.
    m_overCell = HitTest(point.x, point.y) >= 0;
    SetCursor(LoadCursor(nullptr, m_overCell ? IDC_HAND : IDC_ARROW));
    CWnd::OnMouseMove(flags, point);
}

BOOL CPhotoPrintCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadCursor(nullptr, m_overCell ? IDC_HAND : IDC_ARROW));
    return TRUE;
}

void CPhotoPrintCtrl::OnContextMenu(CWnd*, CPoint screenPoint) {
    CPoint point = screenPoint;
    ScreenToClient(&point);
    const int hit = HitTest(point.x, point.y);
    if (hit >= 0 && m_actionListener != nullptr) m_actionListener->OnAction(this, "itemmenu", std::to_string(hit));
}

void CPhotoPrintCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, m_dropListener, drop); }

// ---- printing

bool CPhotoPrintCtrl::Print(CPhotoPrintInfo& printer, int first, int last, int copies) {
    std::unique_ptr<CDC> dc = printer.CreatePrinterDC();
    if (!dc) {
        AfxMessageBox(printer.GetAccessFailText(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // The common way out of a failed job: it aborts the document if the device is still held, then
    // shows one message, the printer's own reason if there is one or the general text otherwise.
    // It returns false so that callers can return its result directly.
    auto failed = [&]() {
        if (dc) {
            dc->AbortDoc();
            printer.FinishDocument(std::move(dc), false);
        }
        // A printer that refused the job says why.
        if (!printer.GetFailureReason().empty()) {
            AfxMessageBox(printer.GetAccessFailText(), MB_OK | MB_ICONWARNING);
            return false;
        }
        CLangs* langs = CLangs::GetInstance(true);
        const std::string format = langs ? langs->GetFormatText("print.fail", "Printing on %s did not finish.")
                                         : std::string("Printing on %s did not finish.");
        AfxMessageBox(FormatString(format.c_str(), printer.GetDeviceName().c_str()), MB_OK | MB_ICONWARNING);
        return false;
    };
    const CPhotoPrintInfo::DocumentStart start = printer.StartDocument(dc);
    // A cancelled start ends without a message, unlike a failed one.
    if (start == CPhotoPrintInfo::DocumentStart::Cancelled) return false;
    if (start == CPhotoPrintInfo::DocumentStart::Failed) return failed();
    for (int page = first; page <= last; ++page) {
        for (int copy = 0; copy < copies; ++copy) {
            if (dc->StartPage() < 0) return failed();
            {
                // Each page gets a fresh Graphics, which must be gone before EndPage closes the
                // page.
                Graphics g(dc->GetCairo(), static_cast<REAL>(CPhotoPrintInfo::kDeviceDpi));
                g.SetSmoothingMode(SmoothingModeAntiAlias);
                g.SetTextRenderingHint(TextRenderingHintAntiAlias);
                g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
                // Cell rectangles are already in device pixels, so the unit is set to pixels and
                // drawing uses scale 1.
                g.SetPageUnit(UnitPixel);
                DrawPage(&g, page, true, 0, 0, 1, 1);
            }
            // A page the device could not take ends the job there.
            if (dc->EndPage() < 0 || cairo_status(dc->GetCairo()) != CAIRO_STATUS_SUCCESS) return failed();
        }
    }
    // If EndDoc fails, the device is still held and failed() aborts it. FinishDocument is handed
    // the device, which is why failed() tests dc first.
    if (dc->EndDoc() < 0 || !printer.FinishDocument(std::move(dc), true)) return failed();
    return true;
}
