/*
 * Draws one sheet of paper from a template onto a Graphics, and uses the same drawing path for the
 * screen preview and for print. Page sizes and scroll positions are whole millimetres of the
 * unzoomed page, while client and mouse distances arrive in pixels and are converted with the
 * screen's dpi and the zoom. A change of kind, page or zoom settles the scroll position and the
 * bars first and then asks for a repaint. Drawing goes through RenderPage, which sets the page
 * size in the shared resource before the template reads it.
 */
#include "lumidrafts/tools/paper_ctrl.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/tools/photo_print_info.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace Gdiplus;

namespace {

// The six colours of each colour set.
const ARGB kColorSets[CPaperCtrl::kColorSetCount][6] = {
    {0xFF000000, 0xFFA9A9A9, 0xFF000000, 0xFF000000, 0xFFA9A9A9, 0xFF000000},
    {0xFF2F4F4F, 0xFFA9A9A9, 0xFF000000, 0xFF3F3F3F, 0xFFA9A9A9, 0xFF000000},
    {0xFF808080, 0xFFA9A9A9, 0xFF000000, 0xFF808080, 0xFFA9A9A9, 0xFF000000},
    {0xFFBA0E1D, 0xFFE51224, 0xFF800A14, 0xFF808080, 0xFFA9A9A9, 0xFF000000},
    {0xFF0EBA1D, 0xFF12E524, 0xFF0A8014, 0xFF808080, 0xFFA9A9A9, 0xFF000000},
    {0xFF0E1DBA, 0xFF1224E5, 0xFF0A1480, 0xFF808080, 0xFFA9A9A9, 0xFF000000},
};

// Any id other than the two hand cursors gives the arrow. That includes 0, the value m_cursor has
// until the first press or Escape key.
const char* CursorName(int id) {
    switch (id) {
    case CPaperCtrl::kHandCursor: return "grab";
    case CPaperCtrl::kDragCursor: return "grabbing";
    default: return IDC_ARROW;
    }
}

}  // namespace

// ---- the drawing resource

CPaperCtrl::MyPaperResource::MyPaperResource() : m_family(std::make_unique<FontFamily>(L"Tahoma")) {
    // The current month and year are the starting options. tm_year counts from 1900 and tm_mon
    // from 0, hence the two corrections.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_year = local.tm_year + 1900;
    m_month = local.tm_mon + 1;
    for (const auto& set : kColorSets) m_swatches.push_back(set[0]);
    // This call also makes the first pens; until it runs the pen getters return null.
    SetColorSet(1);
}

CPaperCtrl::MyPaperResource::~MyPaperResource() = default;

void CPaperCtrl::MyPaperResource::SetPageSize(float width, float height) {
    m_width = width;
    m_height = height;
}

// An index out of range takes the nearest set, so -1 gives set 0 and 9 gives set 5. The pens hold
// copies of the colours and have to be made again.
void CPaperCtrl::MyPaperResource::SetColorSet(int index) {
    m_colorSet = std::clamp(index, 0, kColorSetCount - 1);
    std::copy(std::begin(kColorSets[m_colorSet]), std::end(kColorSets[m_colorSet]), m_colors.begin());
    RebuildPens();
}

void CPaperCtrl::MyPaperResource::SetLineStyle(int index) {
    const LineTypes* styles = LineTypes::GetInstance(true);
    const int count = styles != nullptr ? styles->GetCount() : 1;
    // The inner max keeps the upper bound at 0 when there are no styles, because std::clamp needs
    // a low bound that is not above the high one.
    m_lineStyle = std::clamp(index, 0, std::max(0, count - 1));
    RebuildPens();
}

void CPaperCtrl::MyPaperResource::SetLineWidths(float thin, float thick) {
    m_thinWidth = thin;
    m_thickWidth = thick;
    RebuildPens();
}

// Replaces all seven pens, so a pointer taken earlier from a pen getter is dead after this call.
// Code that draws has to fetch its pens again after a change of colour set, line style or widths.
void CPaperCtrl::MyPaperResource::RebuildPens() {
    const Color colour0(m_colors[0]), colour3(m_colors[3]);
    m_pens[0] = std::make_unique<Pen>(colour0, m_thinWidth);
    m_pens[1] = std::make_unique<Pen>(colour0, m_thickWidth);
    m_pens[2] = std::make_unique<Pen>(colour0, m_thinWidth);
    // Dash lengths count in pen widths: at the default thin width of 0.2 mm, {1, 1} draws 0.2 mm
    // and skips 0.2 mm.
    const REAL dotted[2] = {1, 1};
    m_pens[2]->SetDashPattern(dotted, 2);
    m_pens[3] = std::make_unique<Pen>(colour3, m_thinWidth);
    m_pens[4] = std::make_unique<Pen>(colour3, m_thickWidth);
    m_pens[5] = std::make_unique<Pen>(colour0, m_thinWidth);
    m_pens[6] = std::make_unique<Pen>(colour0, m_thickWidth);
    const LineTypes* styles = LineTypes::GetInstance(true);
    const int dashes = styles != nullptr ? styles->GetDashCount(m_lineStyle) : 0;
    // Pens 5 and 6 take the chosen line style. Without styles, or with one that has no dashes,
    // they stay solid.
    if (dashes > 0) {
        m_pens[5]->SetDashPattern(styles->GetDashPattern(m_lineStyle), dashes);
        m_pens[6]->SetDashPattern(styles->GetDashPattern(m_lineStyle), dashes);
    }
}

// ---- the control

CPaperCtrl::CPaperCtrl() {
    m_className = kClassName;
    SetClassCursor(LoadCursor(nullptr, IDC_ARROW));
    // Kind 0 matches the initial m_kind. Members are built before this body runs, so the template
    // is given a finished resource.
    m_template = CreatePaperTemplate(0, &m_resource);
}

CPaperCtrl::~CPaperCtrl() = default;

void CPaperCtrl::SetKind(int kind) {
    if (kind == m_kind) return;
    m_kind = kind;
    // The new template gets the same resource, so the year, month, colours, spacing and line style
    // chosen for one kind carry over to the next.
    m_template = CreatePaperTemplate(kind, &m_resource);
    ClampScroll();
    Repaint();
}

void CPaperCtrl::SetPage(int widthMm, int heightMm, int widthPx, int heightPx) {
    if (widthMm == m_pageWidthMm && heightMm == m_pageHeightMm && widthPx == m_printableWidthPx &&
        heightPx == m_printableHeightPx)
        return;
    m_resource.SetPageSize(float(widthMm), float(heightMm));
    m_pageWidthMm = widthMm;
    m_pageHeightMm = heightMm;
    m_printableWidthPx = widthPx;
    m_printableHeightPx = heightPx;
    // A new page starts from its centred or top left position, unlike a change of zoom or kind,
    // which keeps the old scroll position as far as it still fits.
    CenterPage();
    Repaint();
}

void CPaperCtrl::SetZoom(int percent) {
    // Sizes are divided by the zoom.
    percent = std::max(1, percent);
    if (percent == m_zoom) return;
    m_zoom = percent;
    ClampScroll();
    Repaint();
}

// Without a window this does nothing, so kind, page and zoom can be set before the control is
// created. FALSE leaves out the background erase, since OnPaint covers the whole client.
void CPaperCtrl::Repaint() {
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// ---- sizes and scrolling

bool CPaperCtrl::ScreenDpi(int& dpiX, int& dpiY) const {
    // Fails without a window, and the callers then keep their state or use a fallback. The
    // const_cast is there because CClientDC takes a window that is not const.
    if (GetSafeHwnd() == nullptr) return false;
    CClientDC dc(const_cast<CPaperCtrl*>(this));
    dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    return dpiX > 0 && dpiY > 0;
}

bool CPaperCtrl::ViewSize(int& width, int& height) {
    int dpiX, dpiY;
    if (m_zoom <= 0 || !ScreenDpi(dpiX, dpiY)) return false;
    CRect client;
    GetClientRect(&client);
    // Pixels are first scaled back to zoom 100 and then turned into millimetres. A client 800
    // pixels wide at zoom 50 and 96 dpi counts as 1600 pixels, which is 423 mm of page.
    width = RoundToInt(std::max(1, MulDiv(client.Width(), 100, m_zoom)) * 25.4 / dpiX);
    height = RoundToInt(std::max(1, MulDiv(client.Height(), 100, m_zoom)) * 25.4 / dpiY);
    return true;
}

// Turns a distance on the screen into page millimetres, so the border around the page looks
// equally wide at each zoom: Margin(4) is 4 at zoom 100 and 8 at zoom 50. It never falls below 1.
int CPaperCtrl::Margin(int screenMm) const { return m_zoom > 0 ? std::max(1, MulDiv(screenMm, 100, m_zoom)) : 1; }

void CPaperCtrl::UpdateScrollBars() {
    int viewWidth, viewHeight;
    if (!ViewSize(viewWidth, viewHeight)) return;
    const int m4 = Margin(4), m8 = Margin(8);
    ShowScrollBar(SB_HORZ, viewWidth < m_pageWidthMm + m8);
    ShowScrollBar(SB_VERT, viewHeight < m_pageHeightMm + m8);
    // A bar that appeared narrows the client, so the view is measured again.
    if (!ViewSize(viewWidth, viewHeight)) return;
    auto set = [&](int bar, int view, int page, int pos) {
        if (view >= page + m8) return;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range runs from the margin before the page to the margin after it, both ends
        // included. With a 297 mm page, a margin of 4 and a view of 200, it is -4 to 300, and the
        // bar stops at 300 - 200 + 1 = 101, the same end that ClampScroll allows.
        info.nMin = -m4;
        info.nMax = page + m4 - 1;
        info.nPage = UINT(std::max(0, view));
        info.nPos = pos;
        SetScrollInfo(bar, &info, TRUE);
    };
    set(SB_HORZ, viewWidth, m_pageWidthMm, m_scrollX);
    set(SB_VERT, viewHeight, m_pageHeightMm, m_scrollY);
}

void CPaperCtrl::CenterPage() {
    // The bars the new page needs come first: they narrow the view that is centred in.
    UpdateScrollBars();
    int viewWidth, viewHeight;
    if (!ViewSize(viewWidth, viewHeight)) {
        m_scrollX = m_scrollY = 0;
        return;
    }
    const int m4 = Margin(4);
    // A negative scroll position moves the page away from the view's edge. A 210 mm page in a 300
    // mm view gets -45, which leaves 45 mm on each side; a page that does not fit starts one
    // margin in.
    m_scrollX = m_pageWidthMm < viewWidth ? -((viewWidth - m_pageWidthMm) / 2) : -m4;
    m_scrollY = m_pageHeightMm < viewHeight ? -((viewHeight - m_pageHeightMm) / 2) : -m4;
    UpdateScrollBars();
}

// Brings the scroll position back into range after the view, the zoom or the page has changed. The
// bars are updated before, because they decide the size of the view, and again after, so that
// their thumbs show the corrected position.
void CPaperCtrl::ClampScroll() {
    UpdateScrollBars();
    int viewWidth, viewHeight;
    if (!ViewSize(viewWidth, viewHeight)) return;
    const int m4 = Margin(4), m8 = Margin(8);
    // A page that fits is centred; a larger one keeps its edges within the margin.
    auto keep = [&](int& scroll, int view, int page) {
        if (view < m8 + page) {
            if (scroll < -m4) scroll = -m4;
            else if (scroll > page + m4 - view) scroll = page + m4 - view;
        } else {
            scroll = (page - view) / 2;
        }
    };
    keep(m_scrollX, viewWidth, m_pageWidthMm);
    keep(m_scrollY, viewHeight, m_pageHeightMm);
    UpdateScrollBars();
}

void CPaperCtrl::Scroll(bool horizontal, int code, int thumb, int lines) {
    int viewWidth, viewHeight;
    if (!ViewSize(viewWidth, viewHeight)) return;
    // A count of 0 still moves one line, and one call moves at most 32 lines, or 320 mm.
    lines = std::clamp(lines, 1, 32);
    const int view = horizontal ? viewWidth : viewHeight;
    const int page = horizontal ? m_pageWidthMm : m_pageHeightMm;
    // For a 297 mm page, a view of 200 and a margin of 4 the ends are -4 and 101, so a line down
    // from 95 stops at 101. When the page fits, high lies below low, and the outer max in the
    // downward steps then settles on low.
    const int low = -Margin(4), high = page + Margin(4) - view;
    int& scroll = horizontal ? m_scrollX : m_scrollY;
    int pos = scroll;
    switch (UINT(code)) {
    case SB_LINEUP: pos = std::max(low, pos - 10 * lines); break;
    case SB_LINEDOWN: pos = std::max(low, std::min(high, pos + 10 * lines)); break;
    case SB_PAGEUP: pos = std::max(low, pos - view); break;
    case SB_PAGEDOWN: pos = std::max(low, std::min(high, pos + view)); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_TOP: pos = low; break;
    case SB_BOTTOM: pos = high; break;
    default: return;
    }
    // Returning here when nothing moved saves a repaint for each further step at the end of the
    // range.
    if (pos == scroll) return;
    scroll = pos;
    SetScrollPos(horizontal ? SB_HORZ : SB_VERT, pos, TRUE);
    Repaint();
}

void CPaperCtrl::ScrollHorz(int code, int thumb, int lines) { Scroll(true, code, thumb, lines); }
void CPaperCtrl::ScrollVert(int code, int thumb, int lines) { Scroll(false, code, thumb, lines); }

void CPaperCtrl::OnHScroll(UINT code, UINT position, CScrollBar*) {
    SCROLLINFO info;
    // The position in the message has only 16 bits, so while the thumb is dragged the full one is
    // read from the bar. A negative position survives the cast to UINT and back to int.
    if (code == SB_THUMBTRACK && GetScrollInfo(SB_HORZ, &info, SIF_ALL)) position = UINT(info.nTrackPos);
    ScrollHorz(int(code), int(position), 1);
}

void CPaperCtrl::OnVScroll(UINT code, UINT position, CScrollBar*) {
    SCROLLINFO info;
    if (code == SB_THUMBTRACK && GetScrollInfo(SB_VERT, &info, SIF_ALL)) position = UINT(info.nTrackPos);
    ScrollVert(int(code), int(position), 1);
}

BOOL CPaperCtrl::OnMouseWheel(UINT, short delta, CPoint) {
    // One wheel notch is 120, so a delta of 240 scrolls two lines, or 20 mm. A finer delta such as
    // 60 divides to 0, which Scroll raises to one line.
    ScrollVert(delta > 0 ? int(SB_LINEUP) : int(SB_LINEDOWN), 0, std::abs(int(delta)) / 120);
    return TRUE;
}

int CPaperCtrl::GetFitZoom() {
    int dpiX, dpiY;
    if (!ScreenDpi(dpiX, dpiY)) return 100;
    CRect client;
    GetClientRect(&client);
    const int width = RoundToInt(std::max(1, client.Width() - 32) * 25.4 / dpiX);
    // Only the width counts, and the result is at most 100. A client of 832 pixels at 96 dpi
    // leaves 800 after the deduction, or 212 mm; a 210 mm page with a margin of 8 then gives 212 /
    // 218, cut to 97 percent.
    const int fit = int(double(width) / (m_pageWidthMm + Margin(8)) * 100);
    return fit >= 101 ? 100 : fit;
}

// ---- mouse and keys

void CPaperCtrl::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    m_cursor = kDragCursor;
    ::SetCursor(LoadCursor(nullptr, CursorName(m_cursor)));
    if (m_dragging) return;
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // control. The drag keeps its starting point and scroll position for OnMouseMove to measure
    // from.
    SetCapture();
    m_dragging = true;
    m_dragStart = point;
    m_dragScrollX = m_scrollX;
    m_dragScrollY = m_scrollY;
}

void CPaperCtrl::OnMouseMove(UINT flags, CPoint point) {
    int dpiX, dpiY;
    if (!m_dragging || m_zoom <= 0 || !ScreenDpi(dpiX, dpiY)) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    // Distances are taken from the start of the drag and not from the last move, so rounding does
    // not add up. At zoom 50 and 96 dpi, 96 pixels to the right are 25 mm on the screen and 50 mm
    // of page; the scroll position drops by 50 and the page follows the hand.
    const int dx = MulDiv(int((point.x - m_dragStart.x) * 25.4 / dpiX), 100, m_zoom);
    const int dy = MulDiv(int((point.y - m_dragStart.y) * 25.4 / dpiY), 100, m_zoom);
    const int x = m_dragScrollX - dx, y = m_dragScrollY - dy;
    if (x == m_scrollX && y == m_scrollY) return;
    m_scrollX = x;
    m_scrollY = y;
    ClampScroll();
    Repaint();
}

// Ends a drag from either the button or the Escape key. A second call finds m_dragging false and
// leaves the capture alone.
void CPaperCtrl::EndDrag() {
    m_cursor = kHandCursor;
    if (!m_dragging) return;
    m_dragging = false;
    if (GetCapture() == this) ReleaseCapture();
    ::SetCursor(LoadCursor(nullptr, CursorName(m_cursor)));
}

void CPaperCtrl::OnLButtonUp(UINT, CPoint) { EndDrag(); }

void CPaperCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_ESCAPE) {
        EndDrag();
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

BOOL CPaperCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    ::SetCursor(LoadCursor(nullptr, CursorName(m_cursor)));
    return TRUE;
}

// Asking for all keys lets Escape reach OnKeyDown, where it ends a drag, before the dialog takes
// it as its own cancel key.
UINT CPaperCtrl::OnGetDlgCode() { return CWnd::OnGetDlgCode() | DLGC_WANTALLKEYS; }

void CPaperCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    DragAcceptFiles(TRUE);
    // The view changed size: the bars and the centring follow it.
    ClampScroll();
    Repaint();
}

void CPaperCtrl::OnDropFiles(HDROP drop) { DeliverDroppedFiles(this, m_dropListener, drop); }

// ---- drawing

void CPaperCtrl::Orient(Graphics* graphics) {
    const float width = float(m_pageWidthMm), height = float(m_pageHeightMm);
    if (m_template && m_template->GetOrientation() == PaperTemplate::kLandscape && width < height) {
        m_resource.SetPageSize(height, width);
        // The call made last applies to points first, so the template is turned and then moved. On
        // a 210 x 297 page the template sees 297 x 210; its point (0, 0) lands at the top right
        // corner (210, 0) and its point (297, 210) at (0, 297).
        graphics->TranslateTransform(width, 0);
        graphics->RotateTransform(90);
    } else {
        // The size is written on each drawing, so a swapped size left by a landscape kind does not
        // reach the next template.
        m_resource.SetPageSize(width, height);
    }
}

void CPaperCtrl::DrawPage(Graphics* graphics) {
    if (m_template) m_template->Draw(graphics);
}

void CPaperCtrl::RenderPage(Graphics* graphics) {
    if (!m_template) return;
    Orient(graphics);
    DrawPage(graphics);
}

void CPaperCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DoubleBuffer buffer;
    if (!buffer.Create(dc, client.Width(), client.Height())) return;
    int dpiX = 96, dpiY = 96;
    ScreenDpi(dpiX, dpiY);
    {
        Graphics g(buffer.GetCairo(), REAL(dpiX));
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
        g.SetPageUnit(UnitPixel);
        CBkgImages* patterns = CBkgImages::GetInstance(true);
        TextureBrush* pattern = patterns != nullptr ? patterns->GetBrush(m_background) : nullptr;
        if (pattern != nullptr) {
            g.FillRectangle(pattern, 0, 0, client.Width(), client.Height());
        } else {
            SolidBrush grey(Color(0xFFC0C0C0));
            g.FillRectangle(&grey, 0, 0, client.Width(), client.Height());
        }
        g.SetPageUnit(UnitMillimeter);
        // Points are shifted by the scroll position first and scaled after, which is why the
        // scroll position is in unzoomed millimetres. At zoom 50 a position of -45 puts the page's
        // left edge 22.5 mm into the client.
        g.ScaleTransform(m_zoom / 100.f, m_zoom / 100.f);
        g.TranslateTransform(float(-m_scrollX), float(-m_scrollY));
        if (m_template) {
            SolidBrush white(Color(0xFFFFFFFF));
            // The sheet is filled before RenderPage because that may turn the axes; here the width
            // and height are still those of the physical page.
            g.FillRectangle(&white, 0.f, 0.f, float(m_pageWidthMm), float(m_pageHeightMm));
            RenderPage(&g);
        }
    }
    // The Graphics has gone out of scope by now, so its drawing is finished before the buffer is
    // copied to the window.
    buffer.Flush(dc, 0, 0);
}

// ---- printing

bool CPaperCtrl::Print(CPhotoPrintInfo& printer, int copies) {
    std::unique_ptr<CDC> dc = printer.CreatePrinterDC();
    if (!dc) {
        AfxMessageBox(printer.GetAccessFailText(), MB_OK | MB_ICONWARNING);
        return false;
    }
    // A job the printer did not take whole is abandoned and said so.
    auto failed = [&]() {
        // The last FinishDocument call is given the context by move, so dc may be empty when that
        // call is the one that failed. The check keeps the job from being abandoned through a null
        // pointer.
        if (dc) {
            dc->AbortDoc();
            printer.FinishDocument(std::move(dc), false);
        }
        // A printer that refused the job says why.
        if (!printer.GetFailureReason().empty()) {
            AfxMessageBox(printer.GetAccessFailText(), MB_OK | MB_ICONWARNING);
            return false;
        }
        AfxMessageBox(FormatString(LangFormat("print.fail", "Printing on %s did not finish.").c_str(),
                                   printer.GetDeviceName().c_str()),
                      MB_OK | MB_ICONWARNING);
        return false;
    };
    const CPhotoPrintInfo::DocumentStart start = printer.StartDocument(dc);
    // A cancelled start is the user's own choice, so it returns false without a message.
    if (start == CPhotoPrintInfo::DocumentStart::Cancelled) return false;
    if (start == CPhotoPrintInfo::DocumentStart::Failed) return failed();
    // A count of 0 or less still prints one page. Each copy is drawn afresh as a page of the same
    // document.
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
        if (dc->StartPage() < 0) return failed();
        {
            Graphics g(dc->GetCairo(), REAL(CPhotoPrintInfo::kDeviceDpi));
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            g.SetTextRenderingHint(TextRenderingHintAntiAlias);
            g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
            g.SetPageUnit(UnitMillimeter);
            RenderPage(&g);
        }
        // Cairo keeps drawing errors in the context's status and does not report them call by
        // call, so the status is read once the page is done.
        if (dc->EndPage() < 0 || cairo_status(dc->GetCairo()) != CAIRO_STATUS_SUCCESS) return failed();
    }
    // FinishDocument runs only when EndDoc has succeeded; a failure in either goes through the
    // same message.
    if (dc->EndDoc() < 0 || !printer.FinishDocument(std::move(dc), true)) return failed();
    return true;
}
