/*
 * Lays tabs end to end from the left edge, paints them through an off-screen buffer and turns
 * clicks, drops and menu requests into listener events. AddTab fixes a tab's rectangle once, from
 * its measured title and icon, and hit testing and drawing both work from that rectangle
 * afterwards. A click is a press and a release on the same tab: m_pressed holds the pressed tab,
 * m_hot the one under the pointer, and m_selected changes at release. Painting reads these three
 * fields, so the handlers that change them also call Invalidate.
 */
#include "lumidrafts/controls/flat_tab_ctrl.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/drop_files.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

constexpr float kFontSize = 11;

// The factor is clamped to 0..1, so the result is never brighter than the input; fractions are cut
// off, so a channel of 240 at 0.75 gives 180.
COLORREF Darken(COLORREF c, double k) {
    k = std::clamp(k, 0.0, 1.0);
    return RGB(static_cast<int>(GetRValue(c) * k), static_cast<int>(GetGValue(c) * k),
               static_cast<int>(GetBValue(c) * k));
}

// Factors below 1 count as 1, and each channel stops at 255: 240 at 1.08 would be 259 and becomes
// 255 instead of wrapping round in the byte.
COLORREF Lighten(COLORREF c, double k) {
    k = std::max(k, 1.0);
    auto ch = [k](int v) { return std::min(255, static_cast<int>(v * k)); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

Color Opaque(COLORREF c) { return Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

// Built at the first call rather than at program load, because a GDI+ font can only be made once
// GDI+ has been started.
const Font& TabFont() {
    static const Font font(ControlFontFace("Tahoma").c_str(), kFontSize, FontStyleRegular, UnitPixel);
    return font;
}

SizeF Measure(Graphics& g, const std::wstring& text) {
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    RectF box;
    g.MeasureString(text.c_str(), static_cast<int>(text.size()), &TabFont(), PointF(0, 0), &format, &box);
    return SizeF(box.Width, box.Height);
}

}  // namespace

FlatTabCtrl::FlatTabCtrl() { RegisterWindowClass(); }

FlatTabCtrl::~FlatTabCtrl() {
    if (m_hWnd != nullptr) DestroyWindow();
}

// Needs no window: a one-pixel bitmap supplies the Graphics to measure with. The rendering hint
// matches the one in OnPaint, so the width stored by AddTab agrees with the text drawn later. Both
// results are at least 1, even for an empty title.
int FlatTabCtrl::MeasureTitle(const std::string& title, int* height) {
    Bitmap scratch(1, 1);
    Graphics g(&scratch);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    SizeF size = Measure(g, ToWideText(title));
    if (height != nullptr) *height = std::max(1, static_cast<int>(size.Height));
    return std::max(1, static_cast<int>(size.Width));
}

bool FlatTabCtrl::AddTab(const std::string& name, const BitmapEx* icon, const BitmapEx* secondImage,
                         const std::string& title, const std::string& extraText) {
    auto tab = std::make_unique<FlatTabItem>();
    int tw = MeasureTitle(title);
    tab->name = name;
    // A new tab starts where the last one ends, so the row has no gaps. Widths are not
    // recalculated later.
    tab->left = m_tabs.empty() ? 0 : m_tabs.back()->left + m_tabs.back()->width;
    tab->hasIcon = icon != nullptr && icon->IsValid();
    int iw = tab->hasIcon ? icon->GetWidth() + 3 : 0;
    // The 6 is a margin of 3 on either side, which DrawTab relies on when it starts at left + 3. A
    // 16 pixel icon and a 40 pixel title give 19 + 40 + 6 = 65.
    tab->width = iw + tw + 6;
    tab->height = kTabHeight;
    if (icon != nullptr) tab->icon = *icon;
    if (secondImage != nullptr) tab->secondImage = *secondImage;
    tab->title = title;
    tab->extraText = extraText;
    m_tabs.push_back(std::move(tab));
    // The first tab becomes the selected one without an event; later tabs leave the selection
    // alone.
    if (m_tabs.size() == 1) m_selected = 0;
    return true;
}

// With duplicate names the first tab wins, and an unknown name leaves the selection as it was. The
// previous name is returned in either case.
std::string FlatTabCtrl::SelectTabByName(const std::string& name) {
    std::string previous = GetSelectedName();
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->name == name) {
            m_selected = static_cast<int>(i);
            Invalidate(TRUE);
            break;
        }
    }
    return previous;
}

int FlatTabCtrl::SetSelectedIndex(int index) {
    int previous = m_selected;
    if (index >= 0 && index < GetTabCount()) {
        m_selected = index;
        Invalidate(TRUE);
    }
    return previous;
}

std::string FlatTabCtrl::GetSelectedName() const {
    // Covers the -1 of a strip that has no tabs yet.
    if (m_selected < 0 || m_selected >= GetTabCount()) return std::string();
    return m_tabs[static_cast<size_t>(m_selected)]->name;
}

// For a first tab 65 wide and 20 high, x from 1 to 64 and y from 1 to 19 hit; x = 65 is the shared
// edge and gives -1, although the next tab starts there.
int FlatTabCtrl::HitTest(int x, int y) const {
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        const FlatTabItem& t = *m_tabs[i];
        if (t.left < x && x < t.left + t.width && t.top < y && y < t.top + t.height) return static_cast<int>(i);
    }
    return -1;
}

void FlatTabCtrl::UpdateCursor() {
    POINT p;
    if (!GetCursorClientPos(this, p)) return;
    SetCursor(HitTest(p.x, p.y) >= 0 ? LoadResourceCursor(kHandCursor) : LoadCursor(nullptr, IDC_ARROW));
}

void FlatTabCtrl::Notify(const std::string& event, const std::string& argument) {
    if (m_actionListener != nullptr) m_actionListener->OnAction(this, event, argument);
}

int FlatTabCtrl::OnCreate(void* createStruct) {
    // The strip's tool tip holds no tools, so none is made.
    return CWnd::OnCreate(createStruct) == -1 ? -1 : 0;
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL FlatTabCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void FlatTabCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintBuffer buffer(client.Width(), client.Height());
    if (!buffer.IsValid()) return;
    Graphics& g = *buffer.GetGraphics();
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    SolidBrush face(Opaque(GetSysColor(COLOR_BTNFACE)));
    g.FillRectangle(&face, 0, 0, client.Width(), client.Height());
    bool enabled = IsWindowEnabled() != FALSE;
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        int index = static_cast<int>(i);
        // A pressed tab looks active only while the pointer is still on it, which shows whether a
        // release now would select it. The selected tab keeps its active look meanwhile.
        bool active = index == m_selected || (index == m_pressed && m_pressed == m_hot);
        DrawTab(g, *m_tabs[i], active, enabled);
    }
    buffer.Present(dc.GetCairo());
}

void FlatTabCtrl::DrawTab(Graphics& g, const FlatTabItem& tab, bool active, bool enabled) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    COLORREF background = active ? face : Lighten(face, 1.08);
    COLORREF text = active ? GetSysColor(COLOR_WINDOWTEXT) : Darken(face, enabled ? 0.5 : 0.8);
    Color edge = active ? Color(0xFF000000) : Opaque(Darken(face, 0.75));
    SolidBrush fill(Opaque(background));
    g.FillRectangle(&fill, tab.left, tab.top, tab.width, tab.height);
    // The active tab gets a light left and top edge. Both lines start 3 pixels from the corner,
    // and the two single pixels between them make it look rounded.
    if (active) {
        SolidBrush light(Opaque(Lighten(face, 1.5)));
        g.FillRectangle(&light, tab.left, tab.top + 3, 1, tab.height - 3);
        g.FillRectangle(&light, tab.left + 3, tab.top, tab.width - 3, 1);
        g.FillRectangle(&light, tab.left + 2, tab.top + 1, 1, 1);
        g.FillRectangle(&light, tab.left + 1, tab.top + 2, 1, 1);
    }
    SolidBrush edgeBrush(edge);
    g.FillRectangle(&edgeBrush, tab.left + tab.width - 1, tab.top, 1, tab.height);
    int x = tab.left + 3;
    if (tab.hasIcon) {
        const_cast<BitmapEx&>(tab.icon).DrawAt(&g, static_cast<float>(x),
                                               static_cast<float>((kTabHeight - tab.icon.GetHeight()) / 2));
        // Must advance by the same icon width plus 3 that AddTab reserved, or the title would run
        // out of its tab.
        x += tab.icon.GetWidth() + 3;
    }
    std::wstring title = ToWideText(tab.title);
    SizeF size = Measure(g, title);
    int tw = std::max(1, static_cast<int>(size.Width));
    int th = std::max(1, static_cast<int>(size.Height));
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentNear);
    SolidBrush textBrush(Opaque(text));
    // The measured width was cut to a whole number, so the box is one pixel wider: a title of 40.7
    // gets 41 and is not wrapped or clipped for the lost fraction.
    g.DrawString(title.c_str(), static_cast<int>(title.size()), &TabFont(),
                 RectF(static_cast<REAL>(x), static_cast<REAL>((kTabHeight - th) / 2), static_cast<REAL>(tw + 1),
                       static_cast<REAL>(th)),
                 &format, &textBrush);
}

void FlatTabCtrl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    int hit = HitTest(point.x, point.y);
    // Pressing the selected tab starts nothing, so m_pressed stays -1 and the release sends no
    // event.
    if (hit >= 0 && hit != m_selected) {
        m_pressed = m_hot = hit;
        Invalidate(TRUE);
        // Capture brings the release here even when the pointer has left the window; without it
        // m_pressed could stay set.
        SetCapture();
    }
    UpdateCursor();
    CWnd::OnLButtonDown(flags, point);
}

void FlatTabCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (m_pressed >= 0) {
        int hot = HitTest(point.x, point.y);
        // Repaints only when the pointer crosses into or out of a tab, not at every move.
        if (hot != m_hot) {
            m_hot = hot;
            Invalidate(TRUE);
        }
    }
    UpdateCursor();
    CWnd::OnMouseMove(flags, point);
}

void FlatTabCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (m_pressed >= 0) {
        ReleaseCapture();
        int hit = HitTest(point.x, point.y);
        int pressed = m_pressed;
        // The press state is cleared and the selection stored before the listener is called, so a
        // listener that queries or repaints the strip sees the finished click.
        m_pressed = m_hot = -1;
        Invalidate(TRUE);
        // Releasing elsewhere cancels the click. The second test matters when code has selected
        // the pressed tab in the meantime.
        if (hit == pressed && hit != m_selected) {
            m_selected = hit;
            Notify(m_tabs[static_cast<size_t>(hit)]->name, "");
        }
    }
    UpdateCursor();
    CWnd::OnLButtonUp(flags, point);
}

void FlatTabCtrl::OnEnable(BOOL enable) {
    CWnd::OnEnable(enable);
    // DrawTab uses a paler title colour for inactive tabs while the window is disabled.
    Invalidate(TRUE);
}

// A drop on a tab selects it and sends two events under its name: first an empty argument, as a
// click does, then the paths joined with '|', such as "a.png|b.png". A drop outside the tabs sends
// nothing.
void FlatTabCtrl::OnDropFiles(HDROP drop) {
    if (m_actionListener != nullptr) {
        POINT at{};
        DragQueryPoint(drop, &at);
        int hit = HitTest(at.x, at.y);
        if (hit >= 0) {
            m_selected = hit;
            Invalidate(TRUE);
            // A copy, because the listener may change the tabs during the first event while the
            // name is needed again for the second.
            std::string name = m_tabs[static_cast<size_t>(hit)]->name;
            Notify(name, "");
            std::string joined;
            UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                // Each path is read whole, however long; a cut path would name another file.
                UINT length = DragQueryFileA(drop, i, nullptr, 0);
                if (length == 0) continue;
                // The reported length leaves out the terminating zero, so the buffer has one more
                // character, which the resize below removes again.
                std::string path(length + 1, '\0');
                if (DragQueryFileA(drop, i, path.data(), length + 1) == 0) continue;
                path.resize(length);
                if (!joined.empty()) joined += '|';
                joined += path;
            }
            if (!joined.empty()) Notify(name, joined);
        }
    }
    // Reached on every path, also without a listener or a hit, because the drop handle's memory
    // has to be released.
    DragFinish(drop);
}

void FlatTabCtrl::OnContextMenu(CWnd* window, CPoint screenPoint) {
    if (m_actionListener != nullptr && m_contextMenu) {
        CPoint p = screenPoint;
        ScreenToClient(&p);
        int hit = HitTest(p.x, p.y);
        // Here the event name is fixed and the tab's name is the argument; it is empty when the
        // request came from outside the tabs.
        Notify("contextmenu", hit >= 0 ? m_tabs[static_cast<size_t>(hit)]->name : std::string());
    }
    (void)window;
}
