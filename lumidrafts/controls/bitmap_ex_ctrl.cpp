#include "lumidrafts/controls/bitmap_ex_ctrl.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/web_address.h"
#include "lumidrafts/platform/dc.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;

namespace {

constexpr UINT_PTR kPictureTool = 1;

int RoundAway(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

BitmapExCtrl::~BitmapExCtrl() {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

int BitmapExCtrl::OnCreate(void* createStruct) {
    if (CWnd::OnCreate(createStruct) == -1) return -1;
    m_toolTip.Create(this);
    return 0;
}

void BitmapExCtrl::SetImage(BitmapEx* image, bool takeOver, bool fit) {
    if (image == nullptr) m_image.Clear();
    else if (takeOver) m_image.TakeFrom(*image);
    else m_image = *image;
    m_fit = fit;
    Layout();
}

void BitmapExCtrl::EnableShrinkToFit() {
    if (m_shrink) return;
    m_shrink = true;
    NaturalLayout();
}

void BitmapExCtrl::SetBackgroundBrush(Brush* brush) {
    m_brush = brush;
    Refresh(true);
}

void BitmapExCtrl::SetGridVisible(bool visible) {
    if (visible == m_grid) return;
    m_grid = visible;
    Refresh(false);
}

void BitmapExCtrl::SetClickMode() {
    m_clickMode = true;
    m_pointMode = false;
    Refresh(true);
}

void BitmapExCtrl::SetMarkedPoint(float x, float y) {
    m_markX = x;
    m_markY = y;
    m_clickMode = false;
    m_pointMode = true;
    Refresh(true);
}

void BitmapExCtrl::ShowMarkedPoint() {
    m_pointMode = true;
    Refresh(true);
}

void BitmapExCtrl::HideMarkedPoint() {
    m_pointMode = false;
    Refresh(true);
}

void BitmapExCtrl::SetLinkText(const std::string& text) {
    m_linkText = text;
    if (GetSafeHwnd() == nullptr || text.empty()) return;
    m_toolTip.RemoveTool(this, kPictureTool);
    if (m_width >= 1 && m_height >= 1) {
        CRect r = GetPictureRect();
        m_toolTip.AddToolRect(this, text.c_str(), &r, kPictureTool);
    }
}

void BitmapExCtrl::SetCursorId(int id) {
    m_cursorId = id;
    SetCursor((id & 0xFFFF) != 0 ? LoadResourceCursor(id & 0xFFFF) : LoadCursor(nullptr, IDC_ARROW));
}

void BitmapExCtrl::UpdateCursor() {
    // Inside when the position cannot be read.
    POINT pointer;
    bool inside = !GetCursorClientPos(this, pointer) || GetPictureRect().PtInRect(pointer);
    int id = 0;
    if (inside) id = !m_linkText.empty() || m_clickMode ? kHandCursor : m_pointMode ? kCrossHairCursor : 0;
    SetCursorId(id);
}

void BitmapExCtrl::FitLayout() {
    if (GetSafeHwnd() == nullptr) return;
    if (!m_linkText.empty()) m_toolTip.RemoveTool(this, kPictureTool);
    CRect client;
    GetClientRect(&client);
    int cw = client.Width(), ch = client.Height();
    int iw = m_image.IsValid() ? m_image.GetWidth() : 0, ih = m_image.IsValid() ? m_image.GetHeight() : 0;
    if (cw < 1 || ch < 1 || iw < 1 || ih < 1) {
        m_left = m_top = m_width = m_height = 0;
    } else {
        float s = std::min(float(ch) / float(ih), float(cw) / float(iw));
        if (m_noEnlarge && s > 1) s = 1;
        int w = std::max(1, RoundAway(float(iw) * s)), h = std::max(1, RoundAway(float(ih) * s));
        m_left = (cw - w) / 2;
        m_top = (ch - h) / 2;
        m_width = w;
        m_height = h;
        ResizeRequest request;
        request.width = w;
        request.height = h;
        request.quality = 2;
        m_image.Resize(request);
        if (!m_linkText.empty()) {
            CRect r = GetPictureRect();
            m_toolTip.AddToolRect(this, m_linkText.c_str(), &r, kPictureTool);
        }
    }
    Invalidate(TRUE);
}

void BitmapExCtrl::NaturalLayout() {
    if (GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    int cw = client.Width(), ch = client.Height();
    int iw = m_image.IsValid() ? m_image.GetWidth() : 0, ih = m_image.IsValid() ? m_image.GetHeight() : 0;
    if (cw < 1 || ch < 1 || iw < 1 || ih < 1) {
        m_left = m_top = m_width = m_height = 0;
    } else {
        int w = iw, h = ih;
        if (m_shrink) {
            float s = std::min({float(cw) / float(iw), float(ch) / float(ih), 1.0f});
            w = int(float(iw) * s);
            h = int(float(ih) * s);
        }
        m_left = (cw - w) / 2;
        m_top = (ch - h) / 2;
        m_width = w;
        m_height = h;
    }
    Invalidate(TRUE);
}

void BitmapExCtrl::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    Layout();
}

void BitmapExCtrl::Paint(Graphics& g, int cw, int ch) {
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    if (m_brush != nullptr) {
        g.FillRectangle(m_brush, 0, 0, cw, ch);
    } else {
        SolidBrush fill(
            Color(255, GetRValue(m_backgroundColor), GetGValue(m_backgroundColor), GetBValue(m_backgroundColor)));
        g.FillRectangle(&fill, 0, 0, cw, ch);
    }
    if (!IsWindowEnabled()) return;
    if (m_image.IsValid()) m_image.DrawStretched(&g, float(m_left), float(m_top), float(m_width), float(m_height));
    if (m_grid) {
        const REAL dashes[] = {3, 2};
        Pen light(Color(0x80FFFFFF), 1), dark(Color(0x30000000), 1);
        light.SetDashPattern(dashes, 2);
        dark.SetDashPattern(dashes, 2);
        const int L = m_left, T = m_top, W = m_width, H = m_height;
        for (int d = 48; d < H - 5; d += 48) {
            g.DrawLine(&dark, L + 1, T + d + 1, L + W, T + d + 1);
            g.DrawLine(&light, L, T + d, L + W, T + d);
        }
        for (int d = 48; d < W - 5; d += 48) {
            g.DrawLine(&dark, L + d + 1, T + 1, L + d + 1, T + H);
            g.DrawLine(&light, L + d, T, L + d, T + H);
        }
    }
    if (m_pointMode) {
        float px = float(m_width) * m_markX + float(m_left), py = float(m_height) * m_markY + float(m_top);
        const RectF bars[4] = {RectF(px - 2, py - 9, 4, 6), RectF(px - 2, py + 3, 4, 6), RectF(px - 9, py - 2, 6, 4),
                               RectF(px + 3, py - 2, 6, 4)};
        SolidBrush shadow(Color(0x80000000)), orange(Color(0xFFFFA500));
        for (const RectF& b : bars) g.FillRectangle(&shadow, RectF(b.X + 1, b.Y + 1, b.Width, b.Height));
        for (const RectF& b : bars) g.FillRectangle(&orange, b);
    }
}

void BitmapExCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DoubleBuffer buffer;
    if (!buffer.Create(dc, client.Width(), client.Height())) return;
    {
        Graphics g(buffer.GetCairo());
        Paint(g, client.Width(), client.Height());
    }
    buffer.Flush(dc, 0, 0);
}

void BitmapExCtrl::Send(const char* event) {
    if (m_listener != nullptr) m_listener->OnAction(this, event, "");
}

void BitmapExCtrl::PlaceMark(CPoint p) {
    m_markX = float(std::clamp(p.x - m_left, 0, m_width)) / float(m_width);
    m_markY = float(std::clamp(p.y - m_top, 0, m_height)) / float(m_height);
    Invalidate(FALSE);
}

void BitmapExCtrl::OnLButtonDown(UINT flags, CPoint point) {
    if (m_clickMode && OnPicture(point) && m_listener != nullptr) {
        Send("click");
    } else if (m_pointMode && m_width > 0 && m_height > 0) {
        PlaceMark(point);
        m_dragging = true;
        SetCapture();
    } else if (!m_linkText.empty() && OnPicture(point)) {
        OpenWebPageAddress(m_linkText);
    }
    UpdateCursor();
    CWnd::OnLButtonDown(flags, point);
}

void BitmapExCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragging && m_pointMode && m_width > 0 && m_height > 0) PlaceMark(point);
    UpdateCursor();
    CWnd::OnMouseMove(flags, point);
}

void BitmapExCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging) {
        m_dragging = false;
        Invalidate(FALSE);
        if (GetCapture() == this) ReleaseCapture();
        if (m_pointMode) Send("clickpos");
    }
    UpdateCursor();
    CWnd::OnLButtonUp(flags, point);
}

void BitmapExCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    if (m_clickMode && OnPicture(point)) Send("dblclick");
    CWnd::OnLButtonDblClk(flags, point);
}

void BitmapExCtrl::OnRButtonDown(UINT flags, CPoint point) {
    if (m_clickMode && OnPicture(point)) Send("rclick");
    CWnd::OnRButtonDown(flags, point);
}

BOOL BitmapExCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursorId(m_cursorId);
    return TRUE;
}
