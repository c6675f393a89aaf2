#include "lumidrafts/controls/bitmap_ex_combo.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <cstring>

using namespace Gdiplus;

BOOL BitmapExComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    style = (style & ~DWORD(0x4 | 0x8 | 0x3)) | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    return CComboBox::Create(style, rect, parent, id);
}

int BitmapExComboBox::SetImageSize(int width, int height) {
    m_imageWidth = width;
    m_imageHeight = height;
    return SetItemHeight(-1, static_cast<UINT>(height + 2));
}

int BitmapExComboBox::AddItem(const char* text, BitmapEx* image) {
    int index = AddString(text != nullptr ? text : "");
    if (index < 0) return CB_ERR;
    SetItemImage(index, image);
    return index;
}

int BitmapExComboBox::SetItemImage(int index, BitmapEx* image) {
    int result = SetItemDataPtr(index, image);
    if (result != CB_ERR && GetSafeHwnd() != nullptr) Invalidate(FALSE);
    return result;
}

BitmapEx* BitmapExComboBox::GetItemImage(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return static_cast<BitmapEx*>(GetItemDataPtr(index));
}

void BitmapExComboBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
    if (m_imageHeight > 0) item->itemHeight = static_cast<UINT>(m_imageHeight + 2);
}

void BitmapExComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr) return;
    CRect r(item->rcItem);
    int top = (r.top + r.bottom) / 2 - m_imageHeight / 2;
    CRect imageRect(0, top, m_imageWidth, top + m_imageHeight);
    CRect textRect(m_imageWidth, r.top, r.right, r.bottom);
    std::string text;
    BitmapEx* image = nullptr;
    if (static_cast<int>(item->itemID) >= 0 && static_cast<int>(item->itemID) < GetCount()) {
        GetLBText(static_cast<int>(item->itemID), text);
        image = GetItemImage(static_cast<int>(item->itemID));
    }
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (image != nullptr && image->IsValid() && dc->GetCairo() != nullptr) {
        Graphics g(dc->GetCairo());
        if (m_imageOnly) {
            COLORREF window = GetSysColor(COLOR_WINDOW);
            SolidBrush fill(Color(255, GetRValue(window), GetGValue(window), GetBValue(window)));
            g.FillRectangle(&fill, r.left, r.top, r.Width(), r.Height());
        }
        if (!m_imageOnly || !(item->itemState & ODS_DISABLED)) {
            if ((m_imageBackground >> 24) != 0) {
                SolidBrush back{Color(m_imageBackground)};
                g.FillRectangle(&back, imageRect.left, imageRect.top, imageRect.Width(), imageRect.Height());
            }
            image->DrawAt(&g, float(imageRect.left), float(imageRect.top));
        }
    }
    if (!m_imageOnly) {
        dc->FillSolidRect(&textRect, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        dc->DrawText(" " + text, &textRect, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
    if ((item->itemState & ODS_FOCUS) && selected) dc->DrawFocusRect(m_imageOnly ? &r : &textRect);
}

LRESULT BitmapExComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The field shows the picture, never a text.
    if (message == WM_GETTEXTLENGTH) return 0;
    if (message == WM_GETTEXT) {
        if (lParam != 0 && wParam > 0) *reinterpret_cast<char*>(lParam) = '\0';
        return 0;
    }
    return CComboBox::DefWindowProc(message, wParam, lParam);
}
