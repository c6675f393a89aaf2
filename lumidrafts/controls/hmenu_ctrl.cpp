/*
 * Lays out picture slots from left to right, draws them with their titles and drives two timers,
 * one for hovering and one for scrolling between alternatives. Slots are appended first and
 * centred afterwards; each needs at least one item, because its rectangle and hit test read the
 * first. Painting asks UpdateHover which slots the pointer is on and GetScrollOffset how far each
 * has scrolled, so the timers need only change the state and invalidate.
 */
#include "lumidrafts/controls/hmenu_ctrl.h"

#include "lumidrafts/common/framework_window_system.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/platform/dc.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

constexpr float kTitleSize = 12;
constexpr ARGB kTitleColour = 0xC8000000;
constexpr int kTitleBand = 32;

// Tool ids of every strip of the program, so that they never repeat.
int g_nextToolId = 0;

int PictureHeight(const BitmapEx* b) { return b != nullptr && b->IsValid() ? b->GetHeight() : 0; }

void TakeInto(BitmapEx& into, BitmapEx* from) {
    if (from != nullptr) into.TakeFrom(*from);
}

}  // namespace

// Halving each side separately drops the odd pixel: a picture 101 wide centred at 200 spans 150 to
// 250. Since the first item decides, the clickable area stays put while alternatives take turns.
RECT Hmenu::GetRect() const {
    const BitmapEx& p = items.front()->picture;
    int w = p.IsValid() ? p.GetWidth() : 0, h = p.IsValid() ? p.GetHeight() : 0;
    return RECT{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

bool Hmenu::HitTest(int px, int py) const {
    // A slot whose first item has no name is decoration and never reacts to the pointer, whatever
    // was added to it later.
    if (items.front()->name.empty()) return false;
    RECT r = GetRect();
    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

// The offset is 0 at rest and negative while scrolling. The current picture then moves up by it,
// and the next one follows a slot height below.
void Hmenu::Draw(Graphics& g, bool hovered, int rightLimit, int offset) {
    // A slot with a single item has nothing to scroll to, so it stands still while the others
    // move.
    if (items.size() < 2) offset = 0;
    GraphicsState saved = 0;
    if (offset != 0) {
        saved = g.Save();
        g.IntersectClip(Rect(x - width / 2, y - height / 2, width, height));
    }
    HmenuItem& item = *items[static_cast<size_t>(current)];
    BitmapEx& picture = hovered && item.hoverPicture.IsValid() ? item.hoverPicture : item.picture;
    int pw = picture.IsValid() ? picture.GetWidth() : 0, ph = picture.IsValid() ? picture.GetHeight() : 0;
    if (picture.IsValid()) picture.DrawAt(&g, static_cast<float>(x - pw / 2), static_cast<float>(y + offset - ph / 2));
    if (offset < 0) {
        HmenuItem& next = *items[static_cast<size_t>((current + 1) % static_cast<int>(items.size()))];
        BitmapEx& p = hovered && next.hoverPicture.IsValid() ? next.hoverPicture : next.picture;
        if (p.IsValid()) p.DrawAt(&g, static_cast<float>(x - pw / 2), static_cast<float>(y + height + offset - ph / 2));
    }
    // The clip has to go before the title is drawn, since the title lies in the band at the top of
    // the window and would be cut off by the slot's bounds.
    if (offset != 0) g.Restore(saved);
    if (hovered) {
        int tw = 0, th = 0;
        MeasureTitleText(g, item.title, kTitleSize, tw, th);
        int left = HmenuCtrl::TitleLeft(x, tw, rightLimit);
        DrawTitleText(g, item.title, kTitleSize,
                      RectF(static_cast<REAL>(left), 0, static_cast<REAL>(2 * tw), static_cast<REAL>(kTitleBand)),
                      kTitleColour);
    }
}

HmenuCtrl::HmenuCtrl() { RegisterWindowClass(); }

HmenuCtrl::~HmenuCtrl() {
    m_slots.clear();
    RemoveAllTools();
    if (m_hWnd != nullptr) DestroyWindow();
}

// With a limit of 300, a title 100 wide over x = 20 starts at 0 instead of -30, and over x = 280
// it starts at 200 instead of 230.
int HmenuCtrl::TitleLeft(int x, int tw, int rightLimit) {
    int left = std::max(x - tw / 2, 0);
    if (left + tw > rightLimit) left = rightLimit - tw;
    return left;
}

// Places the slot against the right edge of the last one: widths 100 and 80 give centres 50 and
// 140. The height only sets the vertical centre here; callers set slot->height from the pictures.
// The slot stays owned by m_slots.
Hmenu* HmenuCtrl::AppendSlot(int width, int height) {
    auto slot = std::make_unique<Hmenu>();
    int right = m_slots.empty() ? 0 : m_slots.back()->x + m_slots.back()->width / 2;
    slot->x = right + width / 2;
    slot->y = height / 2 + 16;
    slot->width = width;
    m_slots.push_back(std::move(slot));
    return m_slots.back().get();
}

bool HmenuCtrl::AddItem(const std::string& name, int width, int height, BitmapEx* picture, BitmapEx* hoverPicture,
                        const std::string& title, const std::string& toolTip) {
    Hmenu* slot = AppendSlot(width, height);
    // Heights are read before TakeInto hands the pictures over to the item.
    slot->height = std::max(PictureHeight(picture), PictureHeight(hoverPicture));
    auto item = std::make_unique<HmenuItem>();
    item->name = name;
    item->title = title;
    TakeInto(item->picture, picture);
    TakeInto(item->hoverPicture, hoverPicture);
    slot->items.push_back(std::move(item));
    // Comes after the item is stored, because GetRect reads the first item. CenterItems pairs
    // tools with named slots by order, so the two lists must grow together.
    m_tools.push_back(ControlTool{++g_nextToolId, slot->GetRect(), toolTip});
    return true;
}

void HmenuCtrl::AddImage(int width, int height, BitmapEx* picture) {
    Hmenu* slot = AppendSlot(width, height);
    slot->height = PictureHeight(picture);
    auto item = std::make_unique<HmenuItem>();
    TakeInto(item->picture, picture);
    slot->items.push_back(std::move(item));
}

// Joins the slot added last and fails if there is none. The slot grows to the tallest picture,
// which lengthens the scroll, but its rectangle and tool tip stay those of the first item.
bool HmenuCtrl::AddAlternative(const std::string& name, BitmapEx* picture, BitmapEx* hoverPicture,
                               const std::string& title) {
    if (m_slots.empty()) return false;
    Hmenu& slot = *m_slots.back();
    slot.height = std::max({slot.height, PictureHeight(picture), PictureHeight(hoverPicture)});
    auto item = std::make_unique<HmenuItem>();
    item->name = name;
    item->title = title;
    TakeInto(item->picture, picture);
    TakeInto(item->hoverPicture, hoverPicture);
    slot.items.push_back(std::move(item));
    return true;
}

void HmenuCtrl::CenterItems() {
    if (m_slots.empty()) return;
    CRect window;
    GetWindowRect(&window);
    const Hmenu& first = *m_slots.front();
    const Hmenu& last = *m_slots.back();
    // A row 180 wide in a window of 400 moves by (400 - 180) / 2 = 110. The sum expects the row to
    // start at 0, as AppendSlot lays it out, so centring belongs once, after the last slot.
    int shift = (window.Width() + first.x - first.width / 2 - last.width / 2 - last.x) / 2;
    size_t tool = 0;
    for (auto& slot : m_slots) {
        slot->x += shift;
        // Only named slots use up a tool; counting decorations as well would give later tips the
        // wrong rectangles.
        if (!slot->items.front()->name.empty() && tool < m_tools.size()) m_tools[tool++].rect = slot->GetRect();
    }
}

// The limits keep end - hold - start at 1 or more, since GetScrollOffset divides by it. Start 40,
// end 44 and hold 9 reduce the hold to 3.
void HmenuCtrl::SetAnimation(int start, int end, int hold) {
    m_start = std::max(start, 1);
    m_end = std::max(end, m_start + 1);
    m_hold = hold < 0 ? 0 : std::min(hold, m_end - m_start - 1);
}

void HmenuCtrl::StartAnimation() {
    if (m_animation) return;
    m_animation = true;
    SetTimer(kAnimationTimer, 50);
    if (m_hWnd != nullptr) Invalidate(FALSE);
}

// The tick count is kept, so a later start goes on from the same point.
void HmenuCtrl::StopAnimation() {
    if (!m_animation) return;
    m_animation = false;
    KillTimer(kAnimationTimer);
}

int HmenuCtrl::HitTest(int x, int y) const {
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i]->HitTest(x, y)) return static_cast<int>(i);
    return -1;
}

// Zero outside the ticks m_start to m_end. With the default timing and a slot 90 high, the divisor
// is 44 - 1 - 40 = 3, so tick 41 gives -30 and tick 42 gives -60.
int HmenuCtrl::GetScrollOffset(int slot) const {
    if (m_tick < m_start || m_tick > m_end) return 0;
    return -MulDiv(m_slots[static_cast<size_t>(slot)]->height, m_tick - m_start, m_end - m_hold - m_start);
}

std::vector<bool> HmenuCtrl::UpdateHover() {
    std::vector<bool> hovered(m_slots.size(), false);
    POINT p{};
    bool known = GetCursorClientPos(this, p);
    bool active = IsApplicationActive(this);
    bool any = false;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        hovered[i] = known && active && m_slots[i]->HitTest(p.x, p.y);
        any |= hovered[i];
    }
    m_hover = any;
    // The flag keeps repeated paints and mouse moves from restarting the timer, which would put
    // off its tick again and again.
    if (m_hover && !m_hoverTimer) {
        m_hoverTimer = true;
        SetTimer(kHoverTimer, 300);
    }
    return hovered;
}

BOOL HmenuCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void HmenuCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PaintBuffer buffer(client.Width(), client.Height());
    if (!buffer.IsValid()) return;
    Graphics& g = *buffer.GetGraphics();
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    SolidBrush background(Color(255, GetRValue(m_background), GetGValue(m_background), GetBValue(m_background)));
    g.FillRectangle(&background, 0, 0, client.Width(), client.Height());
    std::vector<bool> hovered = UpdateHover();
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i]->Draw(g, hovered[i], client.Width() - 1, GetScrollOffset(static_cast<int>(i)));
    buffer.Present(dc.GetCairo());
}

void HmenuCtrl::OnTimer(UINT_PTR id) {
    if (id == kHoverTimer) {
        if (m_hover && IsApplicationActive(this)) {
            // The flag must be cleared before UpdateHover, which starts the timer anew only if it
            // is clear. That keeps the check going while the pointer rests on a slot and ends it,
            // title included, after the pointer has left the window without a further mouse move.
            m_hoverTimer = false;
            KillTimer(kHoverTimer);
            // The repaint finds out whether the pointer is still on a slot.
            UpdateHover();
            Invalidate(FALSE);
        } else if (!m_hover) {
            m_hoverTimer = false;
            KillTimer(kHoverTimer);
        }
    } else if (id == kAnimationTimer) {
        ++m_tick;
        // Earlier ticks are the pause and change nothing on screen, so they skip the repaint. By
        // default a turn takes 45 ticks of 50 ms, or 2.25 seconds.
        if (m_tick >= m_start) {
            if (m_tick > m_end) {
                m_tick = 0;
                // All slots advance together with the reset of the tick, so the new current item
                // is drawn at offset 0.
                for (auto& slot : m_slots) slot->Advance();
            }
            Invalidate(FALSE);
        }
    }
    CWnd::OnTimer(id);
}

void HmenuCtrl::UpdateCursor() {
    if (ItemCursorAtPointer(
            this, [this](int x, int y) { return HitTest(x, y); }, m_cursorId))
        SetCursor(LoadResourceCursor(m_cursorId));
}

BOOL HmenuCtrl::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(LoadResourceCursor(m_cursorId));
    // TRUE stops the default handling, which would put the window class's cursor back.
    return TRUE;
}

void HmenuCtrl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    int hit = HitTest(point.x, point.y);
    if (hit >= 0) {
        m_pressed = hit;
        SetCapture();
    }
    UpdateCursor();
    CWnd::OnLButtonDown(flags, point);
}

void HmenuCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (m_pressed >= 0) {
        ReleaseCapture();
        int hit = HitTest(point.x, point.y);
        int pressed = m_pressed;
        m_pressed = -1;
        // pressed is at least 0 here, so equality also proves that hit is a valid slot index.
        if (hit == pressed && m_actionListener != nullptr) {
            m_actionListener->OnAction(this, m_slots[static_cast<size_t>(hit)]->GetCurrentName(), "");
            Invalidate(FALSE);
        }
    }
    UpdateCursor();
    CWnd::OnLButtonUp(flags, point);
}

void HmenuCtrl::OnMouseMove(UINT flags, CPoint point) {
    UpdateHover();
    Invalidate(FALSE);
    UpdateCursor();
    CWnd::OnMouseMove(flags, point);
}
