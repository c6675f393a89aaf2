/*
 * Runs three kinds of button: one with a tool tip, one with a drop-down part, and one skinned from
 * bitmaps. Message handlers turn mouse, key and button messages into a few state flags and ask for
 * a repaint; the two DrawItem methods read those flags and paint the whole button. A drop-down
 * press posts a command to the parent and stays drawn as pushed until ResetState or another click
 * clears it. Skinned buttons should be created before SetSkin is called, because the input shape
 * and the resize need an existing window.
 */
#include "lumidrafts/controls/buttons.h"

#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtk/gtk.h>

#include <algorithm>

// ---- push button with a tool tip

void CTavixButton::EnsureToolTip() {
    // Without a window there is nothing to attach to, so a call before Create does nothing and a
    // later call tries again.
    if (m_toolTip.Exists() || GetSafeHwnd() == nullptr) return;
    m_toolTip.Create(this);
    m_toolTipActive = false;
}

void CTavixButton::SetToolTipText(const char* text, bool activate) {
    if (text == nullptr) return;
    EnsureToolTip();
    // The text is copied into the member first, so the pointer handed to the tool tip below stays
    // valid until the next text is set.
    m_toolTipText = text;
    CRect client;
    GetClientRect(&client);
    m_toolTipActive = activate;
    // An inactive tip shows nothing; its text is kept for when it is activated.
    if (activate) m_toolTip.AddToolRect(this, m_toolTipText.c_str(), &client, 1);
    else m_toolTip.RemoveTool(this, 1);
}

// ---- push button with a drop-down part

BOOL CCoolButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The caller's default-button type is noted before BS_OWNERDRAW takes its place in the same
    // type bits; after that only m_default knows it.
    m_default = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    return CButton::Create(caption, (style & ~BS_TYPEMASK) | BS_OWNERDRAW, rect, parent, id);
}

bool CCoolButton::SetCommand(int commandId, int postedId) {
    m_commandId = commandId;
    m_postedId = postedId;
    return true;
}

// Meant to be called once the drop-down's command has been dealt with: it raises both parts, and
// repaints only if one of them was down.
void CCoolButton::ResetState() {
    if (m_pressed) {
        m_pressed = 0;
        Invalidate();
    }
    if (m_dropDownPushed) {
        m_dropDownPushed = false;
        Invalidate();
    }
}

// Shows the drop-down part as pushed and asks the parent for its command. The command is posted,
// not sent, so its handler runs after the flag below is set; if it were sent, a ResetState inside
// the handler would be undone by that line.
bool CCoolButton::PressDropDown() {
    if (m_postedId == 0) return false;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, static_cast<WPARAM>(m_postedId), 0);
    m_dropDownPushed = true;
    Invalidate();
    return true;
}

// Tests only the horizontal position. In a client area 100 wide the part covers x from 84 to 99. A
// posted id of 0 means there is no drop-down, so the whole face works as a plain button.
bool CCoolButton::HitDropDown(CPoint point) const {
    if (m_postedId == 0) return false;
    CRect client;
    GetClientRect(&client);
    return point.x >= client.right - kDropDownWidth && point.x < client.right;
}

void CCoolButton::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    // A click while the drop-down is pushed only raises it again, wherever it lands. CButton is
    // not told of this press, nor of one on the drop-down part, so neither begins an ordinary
    // click.
    if (m_dropDownPushed) {
        m_dropDownPushed = false;
        Invalidate();
    } else if (!HitDropDown(point)) {
        m_pressed = 1;
        Invalidate();
        CButton::OnLButtonDown(flags, point);
    } else {
        PressDropDown();
    }
}

void CCoolButton::OnLButtonUp(UINT flags, CPoint point) {
    // The release of a drop-down press may come before the posted command is handled: the
    // pushed part stays until the command's menu resets it.
    if (m_pressed) {
        m_pressed = 0;
        Invalidate();
    }
    CButton::OnLButtonUp(flags, point);
}

void CCoolButton::OnMouseMove(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Dragging off the button raises it, and coming back does not press it again, since only
    // OnLButtonDown sets m_pressed.
    if (m_pressed && !client.PtInRect(point)) {
        m_pressed = 0;
        Invalidate();
    }
    // One request serves a whole visit of the pointer, as m_tracking stays set until OnMouseLeave.
    // If the request fails the flag stays false and the next move tries again. The hover time of 1
    // millisecond makes the button hot almost at once.
    if (!m_tracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE | TME_HOVER;
        track.hwndTrack = GetSafeHwnd();
        track.dwHoverTime = 1;
        m_tracking = TrackMouseEvent(&track) != FALSE;
    }
    CButton::OnMouseMove(flags, point);
}

void CCoolButton::OnMouseHover(UINT, CPoint) {
    m_hot = true;
    Invalidate();
}

void CCoolButton::OnMouseLeave() {
    m_hot = false;
    m_tracking = false;
    Invalidate(FALSE);
}

void CCoolButton::OnSetFocus(CWnd* oldWindow) {
    CButton::OnSetFocus(oldWindow);
    Invalidate();
}

void CCoolButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    Invalidate();
}

void CCoolButton::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    // Alt+Down arrives as a system key and opens the drop-down just as a click on its part does.
    if (key == VK_DOWN) PressDropDown();
    CButton::OnSysKeyDown(key, repeat, flags);
}

UINT CCoolButton::OnGetDlgCode() {
    // The window style says BS_OWNERDRAW, so a dialog can learn only from this answer whether the
    // button is its default one.
    return CButton::OnGetDlgCode() | (m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

LRESULT CCoolButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Dialogs send this to move the default mark between buttons. Only the mark is taken from the
    // new style; the type bits are set back to BS_OWNERDRAW so that DrawItem goes on painting the
    // button.
    if (message == BM_SETSTYLE) {
        m_default = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, 0);
        Invalidate();
        return 0;
    }
    return CButton::OnMessage(message, wParam, lParam);
}

// Draws a triangle pointing down with its tip at (x, y). LineTo leaves out its end point, so the
// rows above the tip are 3, 5 and 7 pixels wide: with x = 10, the first runs from 9 to 11.
void CCoolButton::DrawArrow(CDC* dc, int x, int y) {
    dc->SetPixel(x, y, RGB(0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        dc->MoveTo(x - i - 1, y - i - 1);
        dc->LineTo(x + i + 2, y - i - 1);
    }
}

void CCoolButton::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item == nullptr || item->CtlType != ODT_BUTTON) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr) return;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool pressed = m_pressed != 0 || (item->itemState & ODS_SELECTED) != 0;
    // The caption moves by one pixel only for a press of the main part; with the drop-down pushed
    // it stays where it is.
    const int offset = m_dropDownPushed ? 0 : (pressed ? 1 : 0);
    CRect r(item->rcItem);
    // Classic drawing: the desktop's theme library is not there to draw buttons with.
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    CRect content = r;
    content.DeflateRect(4, 4);
    content.OffsetRect(offset, offset);
    content.right -= kDropDownWidth;
    if (!pressed || m_dropDownPushed) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    if ((item->itemState & ODS_FOCUS) || pressed) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(&r, &black);
        if (!m_dropDownPushed) dc->DrawFocusRect(&content);
    }
    std::string text = GetWindowText();
    dc->SetBkMode(TRANSPARENT);
    CRect textRect(content.left + 2, content.top, content.right, content.bottom);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // Disabled text looks engraved: a light copy one pixel down and right goes first, then the
    // grey text over it.
    if (disabled) {
        CRect shadow = textRect;
        shadow.OffsetRect(1, 1);
        dc->SetTextColor(GetSysColor(COLOR_WINDOW));
        dc->DrawText(text, &shadow, format);
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    } else {
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    }
    dc->DrawText(text, &textRect, format);
    CRect inner = r;
    inner.DeflateRect(2, 2);
    int x = inner.right - kDropDownWidth;
    // Two lines side by side, dark then light, make the groove before the drop-down part. The pens
    // live on the stack, so the old pen must be selected back before they are destroyed.
    CPen shadowPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)), lightPen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* old = dc->SelectObject(&shadowPen);
    dc->MoveTo(x, inner.top);
    dc->LineTo(x, inner.bottom);
    dc->SelectObject(&lightPen);
    dc->MoveTo(x + 1, inner.top);
    dc->LineTo(x + 1, inner.bottom);
    CPen glyphPen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    dc->SelectObject(&glyphPen);
    // m_pressed is 0 or 1 and serves directly as the pixel offset that moves the arrow with a
    // press.
    DrawArrow(dc, x + 8 + m_pressed, (inner.top + inner.bottom) / 2 + m_pressed);
    dc->SelectObject(old);
    if (m_dropDownPushed && !disabled) {
        CRect part(x, r.top, x + kDropDownWidth, r.bottom);
        part.InflateRect(1, 1);
        dc->Draw3dRect(&part, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

// ---- skinned button

CxSkinButton::CxSkinButton() : m_textColor(GetSysColor(COLOR_BTNTEXT)) {}

CxSkinButton::~CxSkinButton() { DeleteBitmaps(); }

void CxSkinButton::DeleteBitmaps() {
    // The loop takes references so that the array itself is cleared; a second call then finds only
    // nulls and deletes nothing twice.
    for (HBITMAP& b : m_bitmaps) {
        if (b != nullptr) DeleteObject(b);
        b = nullptr;
    }
}

BOOL CxSkinButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    DWORD type = style & BS_TYPEMASK;
    // Only the automatic styles give a kind with a check: BS_AUTOCHECKBOX (3) matches the first
    // test, and BS_AUTORADIOBUTTON (9) fails it, as 9 & 3 is 1, but matches the second.
    // BS_CHECKBOX (2) fails both and makes a push button.
    m_kind = (type & 3) == 3 ? kCheckBox : (type & 9) == 9 ? kRadio : kPush;
    return CButton::Create(caption, (style & ~BS_TYPEMASK) | BS_OWNERDRAW, rect, parent, id);
}

void CxSkinButton::SetSkin(HBITMAP normal, HBITMAP down, HBITMAP over, HBITMAP disabled, HBITMAP focus, HBITMAP mask,
                           short drawMode, short border, short margin) {
    // The old bitmaps go before the new ones are stored, so a handle the button already holds must
    // not be passed in again. Each handle also needs to be distinct, because every slot is deleted
    // separately.
    DeleteBitmaps();
    m_bitmaps[kNormal] = normal;
    m_bitmaps[kDown] = down;
    m_bitmaps[kOver] = over;
    m_bitmaps[kDisabled] = disabled;
    m_bitmaps[kFocus] = focus;
    m_bitmaps[kMask] = mask;
    // 0 draws at the bitmap's own size, 1 stretches and 2 tiles. Other values are clamped, so 7
    // becomes 2 and -3 becomes 0.
    m_drawMode = drawMode > 1 ? 2 : drawMode < 0 ? 0 : drawMode;
    m_border = border;
    m_margin = margin < 0 ? 0 : margin;
    if (mask == nullptr) return;
    m_region = CreateRgnFromBitmap(mask, 0xFFFFFF);
    ApplyRegion();
    // At natural size the window takes the mask's size, so that the region's rectangles, which are
    // in mask pixels, match client coordinates.
    if (m_drawMode == 0 && GetSafeHwnd() != nullptr) {
        BITMAP info;
        if (GetObject(mask, sizeof info, &info) != 0)
            SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
    }
    Invalidate();
}

void CxSkinButton::ApplyRegion() {
    // Before the widget exists there is nothing to shape; the rectangles still stay in m_region
    // for CursorOver.
    if (GetWidget() == nullptr) return;
    cairo_region_t* region = cairo_region_create();
    for (const CRect& r : m_region) {
        cairo_rectangle_int_t rect{r.left, r.top, r.Width(), r.Height()};
        cairo_region_union_rectangle(region, &rect);
    }
    // The mask's shape is where the button takes input.
    gtk_widget_input_shape_combine_region(GetWidget(), region);
    // GTK keeps its own copy of the region, so this one is released here.
    cairo_region_destroy(region);
}

bool CxSkinButton::SetSkinFromStrip(const BitmapEx* strip, int count) {
    if (strip == nullptr || !strip->IsValid() || strip->GetWidth() < 1 || strip->GetHeight() < 1 || count < 1)
        return false;
    // Six or more frames count as six, the number of roles a skin has. A strip 66 high with count
    // 3 gives frames 22 high; the roles beyond count stay null, so only a six-frame strip brings a
    // mask.
    if (count > 5) count = 6;
    const int width = strip->GetWidth(), frameHeight = strip->GetHeight() / count;
    HBITMAP frames[6] = {};
    BitmapEx source(*strip);
    for (int i = 0; i < count && frameHeight > 0; ++i) {
        BitmapEx frame;
        if (source.CopyRectTo(Gdiplus::Rect(0, i * frameHeight, width, frameHeight), &frame))
            frames[i] = frame.CreateHBITMAP();
    }
    SetSkin(frames[0], frames[1], frames[2], frames[3], frames[4], frames[5], 0, 0, 0);
    return true;
}

void CxSkinButton::SetToolTipText(const std::string& text) {
    m_toolTipText = text;
    // The tip is created once; after a failure the flag stays false and the next call tries again.
    // The area is the client rectangle of this moment, so a resized button needs another call.
    if (!m_hasToolTip) m_hasToolTip = m_toolTip.Create(this);
    if (!m_hasToolTip) return;
    CRect client;
    GetClientRect(&client);
    m_toolTip.AddToolRect(this, m_toolTipText.c_str(), &client, 0);
}

// Scans each row, skipping transparent pixels and then collecting a run of others. Pixels 2 to 4
// of row 3 give the rectangle (2, 3, 5, 4), with right and bottom exclusive. A null or unreadable
// bitmap gives an empty list.
std::vector<CRect> CxSkinButton::CreateRgnFromBitmap(HBITMAP bitmap, COLORREF transparent) {
    std::vector<CRect> runs;
    BITMAP info;
    if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) return runs;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(bitmap));
    runs.reserve(40);
    for (int y = 0; y < info.bmHeight; ++y) {
        int x = 0;
        while (x < info.bmWidth) {
            while (x < info.bmWidth && dc.GetPixel(x, y) == transparent) ++x;
            int start = x;
            while (x < info.bmWidth && dc.GetPixel(x, y) != transparent) ++x;
            if (x > start) runs.emplace_back(start, y, x, y + 1);
        }
    }
    dc.SelectObject(old);
    return runs;
}

bool CxSkinButton::CursorOver(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) return false;
    // With no region the whole client rectangle counts as the button.
    if (m_region.empty()) return true;
    return std::any_of(m_region.begin(), m_region.end(), [&](const CRect& r) { return r.PtInRect(point); });
}

void CxSkinButton::OnLButtonDown(UINT flags, CPoint point) {
    // Leave tracking is cancelled for the length of the press, when OnMouseMove follows m_held
    // instead. Clearing m_hover lets a move after the release start tracking afresh.
    if (m_hover) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_CANCEL | TME_LEAVE;
        track.hwndTrack = GetSafeHwnd();
        if (TrackMouseEvent(&track)) m_hover = false;
    }
    CButton::OnLButtonDown(flags, point);
    m_held = true;
    m_pushed = true;
    Invalidate();
}

// Goes through BM_SETCHECK so that a radio button also clears the rest of its group. A checked
// radio button stays checked when pressed again.
void CxSkinButton::ToggleAsChecked() {
    if (m_kind == kCheckBox) SendMessage(BM_SETCHECK, m_checked ? 0 : 1, 0);
    else if (m_kind == kRadio) SendMessage(BM_SETCHECK, BST_CHECKED, 0);
}

void CxSkinButton::OnLButtonUp(UINT flags, CPoint point) {
    // The check changes before CButton handles the release, so code run from there already reads
    // the new state. A release off the button's shape changes nothing.
    if ((m_kind == kCheckBox || m_kind == kRadio) && CursorOver(point)) ToggleAsChecked();
    m_held = false;
    m_pushed = false;
    CButton::OnLButtonUp(flags, point);
}

void CxSkinButton::OnLButtonDblClk(UINT flags, CPoint point) {
    // The second press of a fast pair arrives as a double click; it is sent on as an ordinary
    // press so that quick clicking misses none.
    SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(point.x, point.y));
}

void CxSkinButton::OnMouseMove(UINT flags, CPoint point) {
    if (m_held && GetCapture() == this) {
        // While held, the button rises when the pointer leaves its shape and sinks again when it
        // returns.
        bool over = CursorOver(point);
        if (over != m_pushed) {
            m_pushed = over;
            Invalidate();
        }
    } else if (!m_hover) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = GetSafeHwnd();
        // m_hover is set only when tracking has started, because otherwise no leave message would
        // come to clear it.
        if (TrackMouseEvent(&track)) {
            m_hover = true;
            Invalidate();
        }
    }
    CButton::OnMouseMove(flags, point);
}

void CxSkinButton::OnMouseLeave() {
    m_hover = false;
    Invalidate();
}

void CxSkinButton::OnKillFocus(CWnd* newWindow) {
    // Losing the focus in the middle of a press abandons it, so the button does not stay down with
    // the mouse captured.
    if (GetCapture() == this) {
        ReleaseCapture();
        m_held = false;
        m_pushed = false;
    }
    CButton::OnKillFocus(newWindow);
}

void CxSkinButton::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_SPACE && (m_kind == kCheckBox || m_kind == kRadio)) ToggleAsChecked();
    CButton::OnKeyDown(key, repeat, flags);
}

LRESULT CxSkinButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BM_SETCHECK: {
        // Push buttons stay unchecked, and any nonzero value counts as checked.
        m_checked = m_kind == kPush ? 0 : (wParam != 0 ? 1 : 0);
        if (m_kind == kRadio && m_checked && GetParent() != nullptr) {
            // The other members of this button's group: the siblings from the group's start up
            // to the next start.
            const std::vector<CWnd*>& siblings = GetParent()->GetChildren();
            auto self = std::find(siblings.begin(), siblings.end(), this);
            auto first = self;
            while (first != siblings.begin() && !((*first)->GetStyle() & kGroupStartStyle)) --first;
            for (auto it = first; it != siblings.end(); ++it) {
                // The group's first member carries the start style itself, so it is exempt from
                // this test. For siblings A (start), B, C, D (start), checking C walks back to A,
                // posts to A and B, and stops at D.
                if (it != first && ((*it)->GetStyle() & kGroupStartStyle)) break;
                if (*it != this) (*it)->PostMessage(kUncheckRadioMessage, 0, 0);
            }
        }
        SetCheck(m_checked);
        Invalidate();
        return 0;
    }
    case BM_GETCHECK: return m_checked;
    case BM_SETSTATE:
        m_pushed = wParam != 0;
        Invalidate();
        return 0;
    // A checked button that is also held down answers 1 | 4 = 5.
    case BM_GETSTATE: return (m_checked ? LRESULT(BST_CHECKED) : 0) | (m_pushed ? LRESULT(BST_PUSHED) : 0);
    case kUncheckRadioMessage:
        if (m_checked) {
            m_checked = 0;
            SetCheck(0);
            Invalidate();
        }
        return 0;
    default: return CButton::OnMessage(message, wParam, lParam);
    }
}

// Builds the owner-draw record from the button's own flags and calls DrawItem directly, without
// going through the parent.
void CxSkinButton::OnPaint() {
    CPaintDC dc(this);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = m_id;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (m_pushed ? UINT(ODS_SELECTED) : 0) | (GetFocus() == this ? UINT(ODS_FOCUS) : 0) |
                     (!IsWindowEnabled() ? UINT(ODS_DISABLED) : 0);
    item.hwndItem = m_hWnd;
    item.hDC = dc.GetSafeHdc();
    GetClientRect(&item.rcItem);
    DrawItem(&item);
}

void CxSkinButton::DrawBitmap(CDC* dc, HBITMAP bitmap, const CRect& r, int mode) {
    BITMAP info;
    if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) == 0) return;
    CDC source;
    source.CreateCompatibleDC(dc);
    HGDIOBJ old = source.SelectObject(static_cast<HGDIOBJ>(bitmap));
    // Tiles are cut at the right and bottom edges: a tile 48 wide across 100 pixels is drawn at 0,
    // 48 and 96, the last only 4 wide. This mode does not use the mask.
    if (mode == 2) {
        for (int y = r.top; y < r.bottom; y += info.bmHeight)
            for (int x = r.left; x < r.right; x += info.bmWidth)
                dc->BitBlt(x, y, std::min(info.bmWidth, int(r.right - x)), std::min(info.bmHeight, int(r.bottom - y)),
                           &source, 0, 0, SRCCOPY);
    } else if (m_bitmaps[kMask] != nullptr) {
        // White mask pixels keep what is behind the button.
        CDC mask;
        mask.CreateCompatibleDC(dc);
        HGDIOBJ oldMask = mask.SelectObject(static_cast<HGDIOBJ>(m_bitmaps[kMask]));
        CDC work;
        work.CreateCompatibleDC(dc);
        HBITMAP canvas = CreateCompatibleBitmap(dc->GetSafeHdc(), r.Width(), r.Height());
        HGDIOBJ oldWork = work.SelectObject(static_cast<HGDIOBJ>(canvas));
        work.FillSolidRect(0, 0, r.Width(), r.Height(), GetSysColor(COLOR_BTNFACE));
        // The mask is read with the picture's dimensions, so both must be the same size.
        auto blit = [&](CDC* from, DWORD rop) {
            if (mode == 1) work.StretchBlt(0, 0, r.Width(), r.Height(), from, 0, 0, info.bmWidth, info.bmHeight, rop);
            else work.BitBlt(0, 0, r.Width(), r.Height(), from, 0, 0, rop);
        };
        // Inverting twice around the AND picks one of two pixels. With face F0 and picture 3C the
        // first step gives CC; a white mask keeps CC, and the last step turns it back into F0. A
        // black mask gives 00, which becomes 3C.
        blit(&source, SRCINVERT);
        blit(&mask, SRCAND);
        blit(&source, SRCINVERT);
        dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &work, 0, 0, SRCCOPY);
        // The canvas must be out of the device context before it is deleted, as GDI does not
        // delete a selected bitmap.
        work.SelectObject(oldWork);
        DeleteObject(canvas);
        mask.SelectObject(oldMask);
    } else if (mode == 1) {
        dc->StretchBlt(r.left, r.top, r.Width(), r.Height(), &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    } else {
        dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &source, 0, 0, SRCCOPY);
    }
    source.SelectObject(old);
}

void CxSkinButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr) return;
    CRect r(item->rcItem);
    CRect textRect(r.left + m_margin + 2, r.top, r.right - m_margin - 2, r.bottom);
    dc->SetBkMode(TRANSPARENT);
    auto face = [&](HBITMAP b) {
        if (b != nullptr) DrawBitmap(dc, b, r, m_drawMode);
        else dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    };
    std::string text = GetWindowText();
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (item->itemState & ODS_DISABLED) {
        // Without a disabled picture the normal one is used. The pressed state below has no such
        // substitute and falls back to the plain face colour.
        face(m_bitmaps[kDisabled] != nullptr ? m_bitmaps[kDisabled] : m_bitmaps[kNormal]);
        if (m_border) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->DrawText(text, &textRect, format);
        textRect.OffsetRect(-1, -1);
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    } else if ((item->itemState & ODS_SELECTED) || m_checked) {
        face(m_bitmaps[kDown]);
        textRect.OffsetRect(1, 1);
        if (m_border) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        dc->SetTextColor(m_textColor);
    } else {
        HBITMAP b = m_bitmaps[kNormal];
        // Hover wins over focus, and both need a normal bitmap to replace.
        if (b != nullptr && m_hover && m_bitmaps[kOver] != nullptr) b = m_bitmaps[kOver];
        else if (b != nullptr && (item->itemState & ODS_FOCUS) && m_bitmaps[kFocus] != nullptr) b = m_bitmaps[kFocus];
        face(b);
        if (m_border) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        if ((item->itemState & ODS_FOCUS) && m_margin > 0) {
            CRect focus = r;
            focus.DeflateRect(m_margin, m_margin);
            dc->DrawFocusRect(&focus);
        }
        dc->SetTextColor(m_textColor);
    }
    // Draws the caption for every state; when disabled, this is the grey copy over the light one.
    dc->DrawText(text, &textRect, format);
}
