/*
 * Draws text, separator lines and font names so that what lies underneath shows through. The three
 * statics clear m_paintsBackground while they are created and read their window text and client
 * rectangle again at each paint, so nothing measured is kept between paints. The path label
 * shortens its text through FitToWidth, which uses CharBoundary to avoid cutting a UTF-8 character
 * in two. The font combo has an order of its own: Create, then Init to fill the rows, after which
 * MeasureItem and DrawItem serve the list.
 */
#include "lumidrafts/platform/published_statics.h"

#include "lumidrafts/platform/font_families.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstring>

namespace {

// The length of the longest start of text, cut at a character boundary, no longer than n.
size_t CharBoundary(const std::string& text, size_t n) {
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // In "aé" (bytes 61 C3 A9) an n of 2 points at the continuation byte A9, so it steps back to 1
    // and the cut leaves "a". An n at or past the end comes back unchanged.
    return n;
}

}  // namespace

BOOL CPaintedStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Static", text, style | WS_CHILD, rect, parent, id);
}

// --- the bevel line

int cdxCRotBevelLine::OnCreate(void* createStruct) {
    m_paintsBackground = false;
    return CPaintedStatic::OnCreate(createStruct);
}

void cdxCRotBevelLine::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    COLORREF first = GetSysColor(m_bevel ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    COLORREF second = GetSysColor(m_bevel ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    std::string text = GetWindowText();
    // A square control counts as horizontal.
    bool vertical = r.Height() > r.Width();
    CSize extent = text.empty() ? CSize(0, 0) : dc.GetTextExtent(text);
    // Four pixels separate text and line: a text 30 wide in a control 100 wide gives a line that
    // starts at 34 and is 66 long.
    int gap = text.empty() ? 0 : extent.cx + 4;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    if (!vertical) {
        // The line is two pixels thick, so a height of 10 puts it on rows 4 and 5.
        int y = r.top + (r.Height() - 2) / 2;
        if (!text.empty()) dc.TextOut(r.left, r.top + (r.Height() - extent.cy) / 2, text);
        dc.FillSolidRect(r.left + gap, y, std::max(0, r.Width() - gap), 1, first);
        dc.FillSolidRect(r.left + gap, y + 1, std::max(0, r.Width() - gap), 1, second);
        return;
    }
    int x = r.left + (r.Width() - 2) / 2;
    if (!text.empty()) {
        // Read from the bottom up.
        cairo_t* cr = dc.GetCairo();
        // The origin moves to the bottom edge and the quarter turn makes text run upwards, its
        // height now lying across the control. The restore matters because the line below is
        // placed in unrotated coordinates.
        cairo_save(cr);
        cairo_translate(cr, r.left + (r.Width() - extent.cy) / 2.0, r.bottom);
        cairo_rotate(cr, -M_PI / 2);
        dc.TextOut(0, 0, text);
        cairo_restore(cr);
    }
    // The text fills the bottom end here, so the line starts at the top and stops short by the
    // gap; a text longer than the control leaves no line.
    dc.FillSolidRect(x, r.top, 1, std::max(0, r.Height() - gap), first);
    dc.FillSolidRect(x + 1, r.top, 1, std::max(0, r.Height() - gap), second);
}

// --- the path label

std::string CStaticFilespec::FitToWidth(CDC* dc, const std::string& text, int width, bool pathEllipsis) {
    if (dc == nullptr || dc->GetTextExtent(text).cx <= width) return text;
    std::string tail;
    if (pathEllipsis) {
        size_t slash = text.find_last_of("/\\");
        // The tail keeps its separator. A separator at position 0 does not count, as it would
        // leave no head to shorten.
        if (slash != std::string::npos && slash > 0) tail = text.substr(slash);
    }
    std::string head = text.substr(0, text.size() - tail.size());
    // The longest start of the head that fits with the ellipsis and the kept tail; when not even
    // the file name fits, the end of the whole text gives way instead.
    for (size_t n = CharBoundary(head, head.size() - 1);; n = CharBoundary(head, n - 1)) {
        // For "C:\docs\plan.txt" the tail is "\plan.txt" and the first candidate is
        // "C:\doc...\plan.txt", then "C:\do...\plan.txt", down to "...\plan.txt".
        std::string candidate = head.substr(0, n) + "..." + tail;
        if (dc->GetTextExtent(candidate).cx <= width) return candidate;
        // Tested before the loop steps, since n - 1 would wrap round at zero.
        if (n == 0) break;
    }
    if (tail.empty()) return "...";
    // The second call has no tail, so it cannot recurse again; at worst it gives "...", even if
    // that is wider than the width.
    return FitToWidth(dc, text, width, false);
}

int CStaticFilespec::OnCreate(void* createStruct) {
    m_paintsBackground = false;
    return CPaintedStatic::OnCreate(createStruct);
}

void CStaticFilespec::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    std::string shown = FitToWidth(&dc, GetWindowText(), r.Width(), m_pathEllipsis);
    // The text is already fitted, so the flags that would shorten or wrap it a second time are
    // removed from the caller's format.
    UINT format =
        (m_format & ~static_cast<UINT>(DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_WORDBREAK)) |
        DT_SINGLELINE;
    dc.DrawText(shown, &r, format);
}

// --- the transparent label

int CTransparentStatic::OnCreate(void* createStruct) {
    m_paintsBackground = false;
    // Replaces any colour given to SetTextColour before this point.
    m_textColour = GetSysColor(COLOR_BTNTEXT);
    return CPaintedStatic::OnCreate(createStruct);
}

void CTransparentStatic::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_textColour);
    dc.DrawText(GetWindowText(), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// --- the font combo

BOOL CFontPreviewCombo::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // CBS_HASSTRINGS keeps the face names in the list, where DrawItem reads them back by index.
    return CComboBox::Create(style | CBS_DROPDOWNLIST | CBS_SORT | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, rect, parent,
                             id);
}

void CFontPreviewCombo::Init() {
    ResetContent();
    for (const std::string& face : AfxListOutlineFontFamilies())
        if (!face.empty() && face[0] != '@') AddString(face);
    if (GetCount() > 0) SetCurSel(0);
}

void CFontPreviewCombo::MeasureItem(LPMEASUREITEMSTRUCT item) {
    // The default font height of 19 gives rows of 23 pixels; the floor of 1 keeps a negative sum
    // from turning into a huge UINT.
    item->itemHeight = static_cast<UINT>(std::max(1, m_fontHeight + 4));
}

void CFontPreviewCombo::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An item id of -1 means there is no item to draw, so only the background is painted.
    if (static_cast<int>(item->itemID) < 0 || static_cast<int>(item->itemID) >= GetCount()) return;
    std::string face;
    GetLBText(static_cast<int>(item->itemID), face);
    LOGFONT lf;
    lf.lfHeight = m_fontHeight;
    std::strncpy(lf.lfFaceName, face.c_str(), sizeof lf.lfFaceName - 1);
    CFont font;
    font.CreateFontIndirect(&lf);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect text(r.left + 3, r.top, r.right, r.bottom);
    if (m_style == NAME_ONLY) {
        CFont* old = dc->SelectObject(&font);
        dc->DrawText(face, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The old font goes back before the local font is destroyed at the end of the method.
        dc->SelectObject(old);
        return;
    }
    // The name in the control's font, then a sample in the face.
    dc->DrawText(face, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (m_style == NAME_THEN_SAMPLE) {
        // Measured while the control's font is still selected, because that is the font the name
        // was drawn in.
        text.left += dc->GetTextExtent(face).cx + 8;
        CFont* old = dc->SelectObject(&font);
        dc->DrawText(m_sample, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc->SelectObject(old);
    }
}
