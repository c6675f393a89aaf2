/*
 * Paints and drives owner-drawn buttons that show colour-keyed bitmaps, and a colour button with a
 * drop-down palette. Bitmaps come from one process-wide loader function, and a button owns the
 * bitmap it takes. On the colour button a completed click opens the popup; the popup's choice, or
 * its closing, comes back through EndSelection, which stores the colour and tells the parent
 * window by messages. Button and popup point at each other, and the link is cleared before either
 * side goes away, so that each popup reports its outcome once.
 */
#include "lumidrafts/platform/published_buttons.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>

#include <atomic>

namespace {

std::atomic<BitmapResourceLoader> s_loader{nullptr};

// A null or already deleted bitmap counts as 0 by 0, which the drawing code reads as having no
// picture.
CSize BitmapSize(HBITMAP bitmap) {
    return bitmap != nullptr && IsGdiObject(bitmap) ? CSize(bitmap->width, bitmap->height) : CSize(0, 0);
}

// Draws a caption in the button's font, underlined in the link colour for link buttons.
void DrawCaption(CDC* dc, const std::string& text, CRect r, UINT format, COLORREF colour, bool underline) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colour);
    // Declared outside the branch because the font must outlive the DrawText call that uses it.
    CFont font;
    CFont* old = nullptr;
    if (underline) {
        // The button's own font (the one in the context), underlined.
        LOGFONT lf;
        // Selecting a stock font is only a way to learn which font is current, since SelectObject
        // returns the one it replaces; the next line puts that one back.
        HGDIOBJ current = dc->SelectObject(GetStockObject(DEFAULT_GUI_FONT));
        dc->SelectObject(current);
        GetObject(current, sizeof lf, &lf);
        lf.lfUnderline = 1;
        font.CreateFontIndirect(&lf);
        old = dc->SelectObject(&font);
    }
    dc->DrawText(text, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The underlined font is a local, so it must leave the context before it is destroyed on
    // return.
    if (old != nullptr) dc->SelectObject(old);
}

// Sunken wins when both flags are set; with neither the face is flat, without an edge. The two
// edges differ only in which of shadow and highlight goes to the top left.
void DrawFace(CDC* dc, const CRect& r, bool sunken, bool raised) {
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    if (sunken) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (raised) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

}  // namespace

// Null removes the loader; bitmap lookups then give null and the buttons' setters return false.
// The buttons delete what they load, so a loader has to hand out a bitmap of its own for each
// call.
void AfxSetBitmapResourceLoader(BitmapResourceLoader loader) { s_loader = loader; }

HBITMAP AfxLoadBitmapResource(UINT id) {
    // Read once into a local, so the pointer tested is the pointer called even if another thread
    // replaces the loader in between.
    BitmapResourceLoader loader = s_loader;
    return loader != nullptr ? loader(id) : nullptr;
}

// Copies the bitmap into a temporary ARGB surface, leaving pixels of the key colour transparent,
// and paints that at x, y. A missing bitmap or context draws nothing, so callers need not check
// for one.
void AfxDrawKeyedBitmap(CDC* dc, HBITMAP bitmap, int x, int y, COLORREF key, bool greyed) {
    if (dc == nullptr || dc->GetCairo() == nullptr || bitmap == nullptr || !IsGdiObject(bitmap) ||
        bitmap->bits == nullptr)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    cairo_surface_flush(s);
    unsigned char* out = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int row = 0; row < bitmap->height; ++row) {
        const uint8_t* in = bitmap->Row(row);
        // Rows are found by cairo's stride, which may be wider than the row's pixels.
        auto* dst = reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(row) * stride);
        for (int col = 0; col < bitmap->width; ++col) {
            uint8_t b = in[col * 4], g = in[col * 4 + 1], r = in[col * 4 + 2];
            // The key is compared with the original colour, before greying, so a greyed picture
            // keeps the same outline.
            if (RGB(r, g, b) == key) {
                dst[col] = 0u;
                continue;
            }
            // The weights add up to 100, so dividing by 200 halves the brightness and 128 lifts it
            // into the light half: black becomes 128, white 128 + 127 = 255.
            if (greyed) r = g = b = uint8_t(128 + (r * 30 + g * 59 + b * 11) / 200);
            dst[col] = 0xFF000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        }
    }
    // Cairo has to be told that the pixels were written behind its back, or it may paint stale
    // contents.
    cairo_surface_mark_dirty(s);
    cairo_t* cr = dc->GetCairo();
    cairo_save(cr);
    cairo_set_source_surface(cr, s, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// --- the bitmap buttons' ground

CBitmapFaceButton::~CBitmapFaceButton() {
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

// The type bits give way to BS_OWNERDRAW so that DrawItem paints the button. That loses the check
// box type, so m_checkable remembers it and OnLButtonUp turns the check over itself.
BOOL CBitmapFaceButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    DWORD type = style & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) m_checkable = true;
    return CButton::Create(caption, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW, rect, parent, id);
}

int CBitmapFaceButton::OnCreate(void* createStruct) {
    // A tooltip set before the window existed was only stored; this is where it reaches the
    // widget.
    ApplyToolTip();
    return CButton::OnCreate(createStruct);
}

// Takes ownership: the bitmap is deleted when another replaces it or the button is destroyed, so
// the caller must not delete it. Passing the handle already held keeps it alive and changes only
// the key.
void CBitmapFaceButton::TakeBitmap(HBITMAP bitmap, COLORREF key) {
    if (m_bitmap != nullptr && m_bitmap != bitmap) DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    m_key = key;
    Invalidate();
}

void CBitmapFaceButton::SetToolTip(const std::string& text, bool activate) {
    m_toolTip = text;
    m_toolTipActive = activate;
    ApplyToolTip();
}

void CBitmapFaceButton::ApplyToolTip() {
    if (m_widget == nullptr) return;
    // A null text takes the tooltip off the widget, which is how an inactive or empty one is
    // hidden.
    gtk_widget_set_tooltip_text(m_widget, m_toolTipActive && !m_toolTip.empty() ? m_toolTip.c_str() : nullptr);
}

void CBitmapFaceButton::OnLButtonUp(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Read before the base class handles the release. A release outside the client area leaves the
    // check as it was.
    bool pressed = (GetState() & 4u) != 0;
    // The check turns over before the parent hears of the click, so it reads the new state.
    if (pressed && m_checkable && client.PtInRect(point))
        CButton::SetCheck(GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    CButton::OnLButtonUp(flags, point);
}

// --- the flat bitmap button

void FooButton::SetType(int type) {
    // Types outside 0 to 11 fall back to 0. The type also decides m_checkable, overriding what
    // Create took from the style, so the order of the two calls matters.
    m_type = type < 0 || type > 11 ? 0 : type;
    m_checkable = m_type == kCheckableType;
    Invalidate();
}

void FooButton::SetTextStyle(int style) {
    m_textStyle = style < TEXT_BITMAP_ONLY || style > TEXT_ONLY ? TEXT_RIGHT_OF_BITMAP : style;
    Invalidate();
}

bool FooButton::SetBitmap(UINT resourceId, COLORREF key) {
    HBITMAP bitmap = AfxLoadBitmapResource(resourceId);
    // On failure the current bitmap and key colour stay in place.
    if (bitmap == nullptr) return false;
    TakeBitmap(bitmap, key);
    return true;
}

void FooButton::SetCheck(int checked) { CButton::SetCheck(checked ? BST_CHECKED : BST_UNCHECKED); }

void FooButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    bool pressed = (item->itemState & ODS_SELECTED) != 0;
    // A check stored on a button that is not checkable has no effect on its looks.
    bool checked = m_checkable && GetCheck() == BST_CHECKED;
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    DrawFace(dc, r, pressed || checked, false);
    // Picture and caption move one pixel right and down while the face is sunken.
    int shift = pressed || checked ? 1 : 0;
    CSize size = BitmapSize(GetBitmap());
    std::string caption = GetWindowText();
    bool link = m_type == kLinkType;
    COLORREF textColour = disabled ? GetSysColor(COLOR_GRAYTEXT) : link ? kLinkColour : GetSysColor(COLOR_BTNTEXT);
    int style = m_textStyle;
    // The order of these two fallbacks matters: without a caption the picture is centred, but
    // without a picture the style ends as text only, even when the caption is empty too.
    if (caption.empty() && style != TEXT_ONLY) style = TEXT_BITMAP_ONLY;
    if (size.cx == 0) style = TEXT_ONLY;
    switch (style) {
    case TEXT_BITMAP_ONLY:
        // A 16 pixel picture on a 40 pixel button starts at (40 - 16) / 2 = 12, or 13 when
        // pressed.
        AfxDrawKeyedBitmap(dc, GetBitmap(), r.left + (r.Width() - size.cx) / 2 + shift,
                           r.top + (r.Height() - size.cy) / 2 + shift, GetKeyColour(), disabled);
        break;
    case TEXT_RIGHT_OF_BITMAP: {
        int x = r.left + 4 + shift;
        AfxDrawKeyedBitmap(dc, GetBitmap(), x, r.top + (r.Height() - size.cy) / 2 + shift, GetKeyColour(), disabled);
        CRect text(x + size.cx + 4, r.top + shift, r.right, r.bottom + shift);
        DrawCaption(dc, caption, text, DT_LEFT, textColour, link);
        break;
    }
    case TEXT_BELOW_BITMAP: {
        int y = r.top + 2 + shift;
        AfxDrawKeyedBitmap(dc, GetBitmap(), r.left + (r.Width() - size.cx) / 2 + shift, y, GetKeyColour(), disabled);
        // The caption is centred in what is left under the picture, not in the whole button.
        CRect text(r.left + shift, y + size.cy, r.right + shift, r.bottom);
        DrawCaption(dc, caption, text, DT_CENTER, textColour, link);
        break;
    }
    default:
        DrawCaption(dc, caption, CRect(r.left + shift, r.top + shift, r.right, r.bottom), DT_CENTER, textColour, link);
    }
    if (item->itemState & ODS_FOCUS) {
        CRect focus = r;
        focus.DeflateRect(2, 2);
        dc->DrawFocusRect(&focus);
    }
}

// --- the bitmap check button

void CButtonST::SetFlat(BOOL flat, BOOL repaint) {
    m_flat = flat != FALSE;
    if (repaint) Invalidate();
}

bool CButtonST::SetBitmaps(UINT resourceId, COLORREF key, UINT) {
    HBITMAP bitmap = AfxLoadBitmapResource(resourceId);
    if (bitmap == nullptr) return false;
    TakeBitmap(bitmap, key);
    return true;
}

void CButtonST::SetCheck(int checked, BOOL repaint) {
    // Unlike FooButton's version, this ignores the call on a button that is not checkable.
    if (!m_checkable) return;
    CButton::SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
    if (repaint) Invalidate();
}

void CButtonST::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    bool pressed = (item->itemState & ODS_SELECTED) != 0;
    bool checked = m_checkable && GetCheck() == BST_CHECKED;
    DrawFace(dc, r, pressed || checked, !m_flat);
    int shift = pressed || checked ? 1 : 0;
    CSize size = BitmapSize(GetBitmap());
    std::string caption = GetWindowText();
    // A picture alone is centred; with a caption it sits 4 pixels from the left and the text
    // follows 4 pixels after it. Without a picture its width is 0, so the text starts 8 pixels in.
    int x = caption.empty() ? r.left + (r.Width() - size.cx) / 2 : r.left + 4;
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    AfxDrawKeyedBitmap(dc, GetBitmap(), x + shift, r.top + (r.Height() - size.cy) / 2 + shift, GetKeyColour(),
                       disabled);
    if (!caption.empty()) {
        DrawCaption(dc, caption, CRect(x + size.cx + 4 + shift, r.top + shift, r.right, r.bottom + shift), DT_LEFT,
                    GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT), false);
    }
}

// --- the colour popup

const NamedColour* AfxColourPopupColours() {
    // The index is the popup's cell number, so the order here is the layout on screen, row by row.
    // Adding a colour needs a larger kColourPopupCount, or the table does not compile. The table
    // is static, so the pointer stays valid.
    static const NamedColour colours[kColourPopupCount] = {
        {RGB(0x00, 0x00, 0x00), "Black"},
        {RGB(0xA5, 0x2A, 0x00), "Brown"},
        {RGB(0x00, 0x40, 0x40), "Dark Olive Green"},
        {RGB(0x00, 0x55, 0x00), "Dark Green"},
        {RGB(0x00, 0x00, 0x5E), "Dark Teal"},
        {RGB(0x00, 0x00, 0x8B), "Dark blue"},
        {RGB(0x4B, 0x00, 0x82), "Indigo"},
        {RGB(0x28, 0x28, 0x28), "Dark grey"},
        {RGB(0x8B, 0x00, 0x00), "Dark red"},
        {RGB(0xFF, 0x68, 0x20), "Orange"},
        {RGB(0x8B, 0x8B, 0x00), "Dark yellow"},
        {RGB(0x00, 0x93, 0x00), "Green"},
        {RGB(0x38, 0x8E, 0x8E), "Teal"},
        {RGB(0x00, 0x00, 0xFF), "Blue"},
        {RGB(0x7B, 0x7B, 0xC0), "Blue-grey"},
        {RGB(0x66, 0x66, 0x66), "Grey - 40"},
        {RGB(0xFF, 0x00, 0x00), "Red"},
        {RGB(0xFF, 0xAD, 0x5B), "Light orange"},
        {RGB(0x32, 0xCD, 0x32), "Lime"},
        {RGB(0x3C, 0xB3, 0x71), "Sea green"},
        {RGB(0x7F, 0xFF, 0xD4), "Aqua"},
        {RGB(0x7D, 0x9E, 0xC0), "Light blue"},
        {RGB(0x80, 0x00, 0x80), "Violet"},
        {RGB(0x7F, 0x7F, 0x7F), "Grey - 50"},
        {RGB(0xFF, 0xC0, 0xCB), "Pink"},
        {RGB(0xFF, 0xD7, 0x00), "Gold"},
        {RGB(0xFF, 0xFF, 0x00), "Yellow"},
        {RGB(0x00, 0xFF, 0x00), "Bright green"},
        {RGB(0x40, 0xE0, 0xD0), "Turquoise"},
        {RGB(0xC0, 0xFF, 0xFF), "Sky blue"},
        {RGB(0x48, 0x00, 0x48), "Plum"},
        {RGB(0xC0, 0xC0, 0xC0), "Light grey"},
        {RGB(0xFF, 0xE4, 0xE1), "Rose"},
        {RGB(0xD2, 0xB4, 0x8C), "Tan"},
        {RGB(0xFF, 0xFF, 0xE0), "Light yellow"},
        {RGB(0x98, 0xFB, 0x98), "Pale green"},
        {RGB(0xAF, 0xEE, 0xEE), "Pale turquoise"},
        {RGB(0x68, 0x83, 0x8B), "Pale blue"},
        {RGB(0xE6, 0xE6, 0xFA), "Lavender"},
        {RGB(0xFF, 0xFF, 0xFF), "White"},
    };
    return colours;
}

namespace {
constexpr int kMargin = 4;
constexpr int kTextRow = 22;
constexpr int kPopupWidth = kMargin * 2 + CColourPopup::kCell * CColourPopup::kColumns;
// Must agree with CellRect: two margins, the two text rows, the grid, and 4 for the 2 pixel gaps
// above and below the grid. The division assumes full rows; a partial last row would run into the
// \"More Colors\" row.
constexpr int kPopupHeight =
    kMargin * 2 + kTextRow * 2 + CColourPopup::kCell * (kColourPopupCount / CColourPopup::kColumns) + 4;
}  // namespace

BOOL CColourPopup::Create(CColourButton* button, CPoint topLeft) {
    m_button = button;
    SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
    CRect r(topLeft, CSize(kPopupWidth, kPopupHeight));
    if (!CWnd::Create("tavix.ColourPopup", "", WS_POPUP, r, nullptr, 0)) return FALSE;
    GtkWindow* window = GTK_WINDOW(GetTopLevelWidget());
    // The window is not shown yet; OpenPopup does that once these hints are in place, since window
    // managers read the type hint when the window is mapped.
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DROPDOWN_MENU);
    gtk_window_set_resizable(window, FALSE);
    if (CWnd* top = button->GetTopLevelParent(); top != nullptr && top->GetTopLevelWidget() != nullptr) {
        GtkWindow* owner = GTK_WINDOW(top->GetTopLevelWidget());
        gtk_window_set_transient_for(window, owner);
        // Over a modal dialog the popup must be modal too, or the dialog's grab keeps its clicks.
        if (gtk_window_get_modal(owner)) gtk_window_set_modal(window, TRUE);
    }
    return TRUE;
}

CRect CColourPopup::CellRect(int cell) const {
    // The \"Automatic\" row covers y 4 to 26, and the grid starts at 4 + 22 + 2 = 28. Painting and
    // hit testing both use these rectangles, so what is drawn is what can be clicked.
    if (cell == kAutomatic) return CRect(kMargin, kMargin, kPopupWidth - kMargin, kMargin + kTextRow);
    int top = kMargin + kTextRow + 2;
    if (cell == kMoreColours) {
        int y = top + kCell * (kColourPopupCount / kColumns) + 2;
        return CRect(kMargin, y, kPopupWidth - kMargin, y + kTextRow);
    }
    int x = kMargin + (cell % kColumns) * kCell, y = top + (cell / kColumns) * kCell;
    return CRect(x, y, x + kCell, y + kCell);
}

int CColourPopup::HitTest(CPoint point) const {
    for (int cell : {kAutomatic, kMoreColours})
        if (CellRect(cell).PtInRect(point)) return cell;
    for (int i = 0; i < kColourPopupCount; ++i)
        if (CellRect(i).PtInRect(point)) return i;
    // The margins and the gaps around the grid belong to no cell.
    return kNothing;
}

// Ends the popup with the given cell; kNothing, or a refused colour dialog, ends it as a cancel.
void CColourPopup::Choose(int cell) {
    CColourButton* button = m_button;
    if (button == nullptr) return;
    // Cleared first, so that a second click during the colour dialog returns early and the
    // OnDestroy set off below does not report a cancel as well.
    m_button = nullptr;
    bool chosen = true;
    COLORREF colour = button->GetColour();
    if (cell == kAutomatic) colour = button->GetDefaultColour();
    else if (cell >= 0 && cell < kColourPopupCount) colour = AfxColourPopupColours()[cell].colour;
    else if (cell == kMoreColours) chosen = button->ChooseOtherColour(colour);
    else chosen = false;
    DestroyWindow();  // deletes this
    // Only locals may be used here, as the popup is gone. The parent hears of the choice after the
    // window has closed.
    button->EndSelection(chosen, colour);
}

void CColourPopup::Cancel() { Choose(kNothing); }

void CColourPopup::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.Draw3dRect(&client, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CRect automatic = CellRect(kAutomatic), more = CellRect(kMoreColours);
    DrawCaption(&dc, "Automatic", automatic, DT_CENTER, GetSysColor(COLOR_BTNTEXT), false);
    dc.Draw3dRect(&automatic, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawCaption(&dc, "More Colors...", more, DT_CENTER, GetSysColor(COLOR_BTNTEXT), false);
    dc.Draw3dRect(&more, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    // CLR_NONE equals no colour in the table, so without a button no cell is marked as current.
    COLORREF current = m_button != nullptr ? m_button->GetColour() : CLR_NONE;
    for (int i = 0; i < kColourPopupCount; ++i) {
        CRect cell = CellRect(i);
        if (AfxColourPopupColours()[i].colour == current)
            dc.Draw3dRect(&cell, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        // The swatch is inset by 3 pixels, which keeps the mark around the current colour visible.
        cell.DeflateRect(3, 3);
        dc.FillSolidRect(&cell, AfxColourPopupColours()[i].colour);
        dc.Draw3dRect(&cell, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    }
}

void CColourPopup::OnLButtonUp(UINT, CPoint point) {
    // Choose and Cancel can delete the popup, so nothing after them may touch a member.
    int cell = HitTest(point);
    CRect client;
    GetClientRect(&client);
    // A click outside the popup cancels it; one between the cells does nothing.
    if (cell != kNothing) Choose(cell);
    else if (!client.PtInRect(point)) Cancel();
}

void CColourPopup::OnDestroy() {
    // Reached with a button still set only when the window closes by some way other than Choose;
    // that counts as a cancel with the colour unchanged.
    CColourButton* button = m_button;
    m_button = nullptr;
    if (button != nullptr) button->EndSelection(false, button->GetColour());
}

void CColourPopup::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_ESCAPE) Cancel();
}

// --- the colour button

CColourButton::~CColourButton() {
    if (m_popup != nullptr) {
        // Unlinked first, or the popup's OnDestroy would call EndSelection on a button that is
        // being destroyed.
        m_popup->m_button = nullptr;
        m_popup->DestroyWindow();
    }
}

BOOL CColourButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CButton::Create(caption, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW, rect, parent, id);
}

// Sends the parent nothing; only a choice in the popup does.
void CColourButton::SetColour(COLORREF colour) {
    m_colour = colour;
    Invalidate();
}

// The colour travels as wParam and the button's id as lParam. SendMessage returns after the
// parent's handler has run, so the button's state may have changed by then.
void CColourButton::Tell(UINT message, COLORREF colour) {
    CWnd* parent = GetParent();
    if (parent != nullptr && m_hWnd != nullptr) parent->SendMessage(message, colour, static_cast<LPARAM>(m_id));
}

void CColourButton::OpenPopup() {
    if (m_popup != nullptr || m_hWnd == nullptr) return;
    CRect r;
    GetWindowRect(&r);
    auto* popup = new CColourPopup;
    if (!popup->Create(this, CPoint(r.left, r.bottom))) {
        // A popup whose window was never made has to be deleted here; otherwise destroying the
        // window deletes it.
        delete popup;
        return;
    }
    m_popup = popup;
    Tell(CPN_DROPDOWN, m_colour);
    // The parent's CPN_DROPDOWN handler may already have closed the popup, which sets m_popup to
    // null.
    if (m_popup != nullptr) m_popup->ShowWindow(SW_SHOW);
}

void CColourButton::EndSelection(bool chosen, COLORREF colour) {
    // Cleared before the messages go out, so that a parent's handler can open the popup again.
    m_popup = nullptr;
    if (!chosen) {
        Tell(CPN_CLOSEUP, m_colour);
        Tell(CPN_SELENDCANCEL, m_colour);
        return;
    }
    // Compared before the new colour is stored. Picking the current colour again sends CPN_CLOSEUP
    // and CPN_SELENDOK but no CPN_SELCHANGE.
    bool changed = colour != m_colour;
    m_colour = colour;
    Invalidate();
    Tell(CPN_CLOSEUP, colour);
    Tell(CPN_SELENDOK, colour);
    if (changed) Tell(CPN_SELCHANGE, colour);
}

// Takes the starting colour in |colour| and replaces it only on OK. Blocks in the dialog's own
// loop until it is answered.
bool CColourButton::ChooseOtherColour(COLORREF& colour) {
    CWnd* top = GetTopLevelParent();
    GtkWidget* dialog = gtk_color_chooser_dialog_new(
        "More Colors",
        top != nullptr && top->GetTopLevelWidget() != nullptr ? GTK_WINDOW(top->GetTopLevelWidget()) : nullptr);
    GdkRGBA rgba{GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0, 1.0};
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
    bool ok = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (ok) {
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
        // Adding 0.5 rounds to the nearest step instead of cutting off: a channel of 0.5 gives
        // 127.5 + 0.5 = 128.
        colour = RGB(static_cast<int>(rgba.red * 255 + 0.5), static_cast<int>(rgba.green * 255 + 0.5),
                     static_cast<int>(rgba.blue * 255 + 0.5));
    }
    gtk_widget_destroy(dialog);
    return ok;
}

void CColourButton::OnLButtonUp(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    bool clicked = (GetState() & 4u) != 0 && client.PtInRect(point);
    CButton::OnLButtonUp(flags, point);
    // Opened only after the base class has finished with the release.
    if (clicked) OpenPopup();
}

void CColourButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    // The button looks pressed for as long as its popup is open.
    bool pressed = (item->itemState & ODS_SELECTED) != 0 || m_popup != nullptr;
    DrawFace(dc, r, pressed, true);
    // The swatch, then a drop-down arrow at the right.
    CRect swatch(r.left + 4, r.top + 4, r.right - 16, r.bottom - 4);
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    // CLR_DEFAULT stands for the default colour and is resolved here for drawing; a disabled
    // button shows no colour.
    dc->FillSolidRect(&swatch, disabled ? GetSysColor(COLOR_BTNFACE) : m_colour == CLR_DEFAULT ? m_default : m_colour);
    dc->Draw3dRect(&swatch, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    // The arrow is centred 9 pixels from the right edge, within the 16 that the swatch leaves
    // free.
    int cx = r.right - 9, cy = r.top + r.Height() / 2;
    POINT arrow[3] = {{cx - 3, cy - 1}, {cx + 4, cy - 1}, {cx, cy + 3}};
    CBrush brush(GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CPen pen(PS_SOLID, 1, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Polygon(arrow, 3);
    // The old brush and pen go back before the local ones are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
