/*
 * Keeps the picture buttons in one list and works from their centre points: a layout writes the
 * centres and rebuilds the tool rectangles, OnPaint draws around them, and HitTest maps a point
 * back to an index. Items have to be added before a layout call, which places just those present.
 * A press stores its hit index and captures the mouse; the release reports to m_actionListener if
 * it lands on the same target. Hover is not stored: each paint derives it from the cursor
 * position.
 */
#include "lumidrafts/controls/omenu_ctrl.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/platform/dc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Gdiplus;

namespace {

// Black at alpha 200 of 255; the line colour is black at alpha 128, so the background shows
// through both.
constexpr ARGB kTitleColour = 0xC8000000;
constexpr ARGB kLineColour = 0x80000000;

int Width(const BitmapEx& b) { return b.IsValid() ? b.GetWidth() : 0; }
int Height(const BitmapEx& b) { return b.IsValid() ? b.GetHeight() : 0; }

}  // namespace

// x and y are the centre. Halves are truncated, so a picture 65 wide gives a rectangle 64 wide,
// and an item without a picture gets an empty rectangle that no point can hit.
RECT OmenuItem::GetRect() const {
    int w = Width(picture), h = Height(picture);
    return RECT{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

// The hover picture decides: 96 x 80 gives max(40 + 17, 48) = 57, while 100 x 60 gives max(47, 50)
// = 50.
int OmenuItem::OuterRadius() const { return std::max(Height(hoverPicture) / 2 + 17, Width(hoverPicture) / 2); }

OmenuCtrl::OmenuCtrl() { RegisterWindowClass(); }

OmenuCtrl::~OmenuCtrl() {
    // The window goes last, while this class's handlers and members still exist; messages sent
    // during its destruction find no items.
    m_items.clear();
    RemoveAllTools();
    if (m_hWnd != nullptr) DestroyWindow();
}

CSize OmenuCtrl::WindowSize() const {
    CRect r;
    GetWindowRect(&r);
    return r.Size();
}

void OmenuCtrl::Refresh() {
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

void OmenuCtrl::AddTool(const OmenuItem& item) {
    // The id counter is not reset when the tools are removed, so a new layout gives its tools
    // fresh ids.
    m_tools.push_back(ControlTool{++m_nextToolId, item.GetRect(), item.toolTip});
}

bool OmenuCtrl::AddItem(const std::string& name, int x, int y, BitmapEx* picture, BitmapEx* hoverPicture,
                        const std::string& title, const std::string& toolTip) {
    auto item = std::make_unique<OmenuItem>();
    item->name = name;
    item->x = x;
    item->y = y;
    item->title = title;
    item->toolTip = toolTip;
    if (picture != nullptr) item->picture.TakeFrom(*picture);
    if (hoverPicture != nullptr) item->hoverPicture.TakeFrom(*hoverPicture);
    // Has to follow the pictures: the tool's rectangle is computed from the picture's size.
    AddTool(*item);
    m_items.push_back(std::move(item));
    return true;
}

void OmenuCtrl::SetBackground(const BitmapEx* picture, const Area& area) {
    if (picture != nullptr) m_backgroundPicture = *picture;
    else m_backgroundPicture.Clear();
    m_area = area;
    Refresh();
}

void OmenuCtrl::SetBackgroundOpacity(int percent) {
    m_opacity = percent;
    Refresh();
}

void OmenuCtrl::SetConnectLines(bool connect) {
    m_connectLines = connect;
    Refresh();
}

// Spaces the items evenly by angle (in radians), starting at pi/2 - angleOffset and decreasing.
// Each item's outer radius is taken off both half-axes to keep it inside the window: in a 400 x
// 300 window a radius of 57 leaves half-axes of 143 and 93.
void OmenuCtrl::LayoutCircle(double angleOffset) {
    RemoveAllTools();
    size_t n = m_items.size();
    if (n == 0) return;
    double step = 2 * std::numbers::pi / static_cast<double>(n);
    CSize size = WindowSize();
    double cx = size.cx / 2, cy = size.cy / 2;
    for (size_t i = 0; i < n; ++i) {
        OmenuItem& item = *m_items[i];
        int r = item.OuterRadius();
        double angle = (std::numbers::pi / 2 - angleOffset) - static_cast<double>(i) * step;
        double x = 0, y = 0;
        PointOnEllipseRad(x, y, cx, cy, cx - r, cy - r, angle);
        item.x = static_cast<int>(x);
        item.y = static_cast<int>(y);
        AddTool(item);
    }
    Refresh();
}

// Fills rows from the left and centres the block. For 6 items in 120 x 100 cells in a 500 x 400
// window: 4 columns, 2 rows, margins 10 and 100, so item 5 lands at (190, 250). The vertical
// margin may go negative, which lets surplus rows overflow equally above and below.
void OmenuCtrl::LayoutGrid(int cellWidth, int cellHeight) {
    RemoveAllTools();
    if (cellWidth <= 0 || cellHeight <= 0) return;
    CSize size = WindowSize();
    int n = static_cast<int>(m_items.size());
    int columns = std::max(1, static_cast<int>(size.cx) / cellWidth);
    int xMargin = std::max(0, static_cast<int>(size.cx) - columns * cellWidth) / 2;
    int rows = (n + columns - 1) / columns;
    int yMargin = (static_cast<int>(size.cy) - cellHeight * rows) / 2;
    for (int i = 0; i < n; ++i) {
        OmenuItem& item = *m_items[static_cast<size_t>(i)];
        item.x = cellWidth / 2 + cellWidth * (i % columns) + xMargin;
        item.y = cellHeight * (i / columns) + cellHeight / 2 + yMargin;
        AddTool(item);
    }
    Refresh();
}

// m_area is relative to the centred picture's top left corner: a 200 x 100 picture in a 400 x 300
// window starts at (100, 100), so an area at (10, 20) starts at (110, 120).
bool OmenuCtrl::IsOnBackgroundArea(POINT point) const {
    if (m_area.width <= 0 || m_area.height <= 0 || !m_backgroundPicture.IsValid()) return false;
    CSize size = WindowSize();
    int left = (static_cast<int>(size.cx) - m_backgroundPicture.GetWidth()) / 2 + m_area.left;
    int top = (static_cast<int>(size.cy) - m_backgroundPicture.GetHeight()) / 2 + m_area.top;
    return CRect(left, top, left + m_area.width, top + m_area.height).PtInRect(point);
}

// Buttons are tested first, so one lying over the background area wins; among overlapping buttons
// the first added wins.
int OmenuCtrl::HitTest(int x, int y) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (CRect(m_items[i]->GetRect()).PtInRect(POINT{x, y})) return static_cast<int>(i);
    return IsOnBackgroundArea(POINT{x, y}) ? static_cast<int>(m_items.size()) : -1;
}

// Reports the background as erased, since OnPaint fills the whole client area from its buffer;
// erasing here would flicker.
BOOL OmenuCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void OmenuCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintBuffer buffer(client.Width(), client.Height());
    if (!buffer.IsValid()) return;
    Graphics& g = *buffer.GetGraphics();
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    SolidBrush background(Color(255, GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
    g.FillRectangle(&background, 0, 0, client.Width(), client.Height());
    POINT p{};
    bool known = GetCursorClientPos(this, p);
    bool active = known && IsApplicationActive(this);
    if (m_backgroundPicture.IsValid()) {
        CSize size = WindowSize();
        int x = (static_cast<int>(size.cx) - m_backgroundPicture.GetWidth()) / 2;
        int y = (static_cast<int>(size.cy) - m_backgroundPicture.GetHeight()) / 2;
        // The picture shifts one pixel right and down under the pointer, but the area tested stays
        // where it was.
        if (active && IsOnBackgroundArea(p)) ++x, ++y;
        DrawOptions options;
        options.alpha = m_opacity * 255 / 100;
        m_backgroundPicture.DrawAt(&g, static_cast<float>(x), static_cast<float>(y), -1, -1, &options);
    }
    if (m_connectLines) {
        Pen line(Color(kLineColour), 1);
        // Joins neighbours in list order without closing the ring: four items give three lines.
        // Writing i + 1 < size avoids the unsigned wrap that size - 1 would cause on an empty
        // list.
        for (size_t i = 0; i + 1 < m_items.size(); ++i)
            g.DrawLine(&line, m_items[i]->x, m_items[i]->y, m_items[i + 1]->x, m_items[i + 1]->y);
    }
    for (auto& item : m_items) {
        // The test uses the normal picture's rectangle, so swapping in a hover picture of another
        // size cannot change the hover state.
        bool hovered = active && CRect(item->GetRect()).PtInRect(p);
        BitmapEx& picture = hovered && item->hoverPicture.IsValid() ? item->hoverPicture : item->picture;
        int pw = Width(picture), ph = Height(picture);
        if (picture.IsValid())
            picture.DrawAt(&g, static_cast<float>(item->x - pw / 2), static_cast<float>(item->y - ph / 2));
        float size = hovered ? 12.0f : 11.0f;
        int tw = 0, th = 0;
        MeasureTitleText(g, item->title, size, tw, th);
        DrawTitleText(g, item->title, size,
                      RectF(static_cast<REAL>(item->x - tw / 2), static_cast<REAL>(item->y + ph / 2 + 4),
                            static_cast<REAL>(2 * tw), static_cast<REAL>(2 * th)),
                      kTitleColour);
    }
    buffer.Present(dc.GetCairo());
}

void OmenuCtrl::UpdateCursor() {
    if (ItemCursorAtPointer(
            this, [this](int x, int y) { return HitTest(x, y); }, m_cursorId))
        SetCursor(LoadResourceCursor(m_cursorId));
}

// TRUE ends the message's processing, so the default handler does not put the class cursor back.
BOOL OmenuCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadResourceCursor(m_cursorId));
    return TRUE;
}

void OmenuCtrl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    int hit = HitTest(point.x, point.y);
    if (hit >= 0) {
        m_pressed = hit;
        // Capture brings the release here even when the pointer has left the window; without it
        // m_pressed could stay set.
        SetCapture();
    }
    UpdateCursor();
    CWnd::OnLButtonDown(flags, point);
}

void OmenuCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (m_pressed >= 0) {
        ReleaseCapture();
        int hit = HitTest(point.x, point.y);
        int pressed = m_pressed;
        // Cleared before the listener runs, so a nested message loop there finds no press pending.
        // The listener must keep this control alive, as the handler goes on using it after the
        // call.
        m_pressed = -1;
        if (hit == pressed && m_actionListener != nullptr) {
            bool background = hit == static_cast<int>(m_items.size());
            m_actionListener->OnAction(this, background ? "bgclick" : m_items[static_cast<size_t>(hit)]->name, "");
            Invalidate(FALSE);
        }
    }
    UpdateCursor();
    CWnd::OnLButtonUp(flags, point);
}

void OmenuCtrl::OnMouseMove(UINT flags, CPoint point) {
    // Hover is computed in OnPaint, so a pointer move has to request a paint to show it.
    Invalidate(FALSE);
    UpdateCursor();
    CWnd::OnMouseMove(flags, point);
}
