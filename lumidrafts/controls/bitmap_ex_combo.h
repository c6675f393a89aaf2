// An owner-drawn drop-down list whose items show an image, with or without their text.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/list_controls.h"

class BitmapExComboBox : public CComboBox {
public:
    BitmapExComboBox() = default;
    ~BitmapExComboBox() override = default;

    // Always a drop-down list of variable-height owner-drawn items with strings.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Items and the selection field become height + 2 pixels high.
    int SetImageSize(int width, int height);
    void SetImageOnly(bool imageOnly) { m_imageOnly = imageOnly; }
    // The image stays the caller's and must outlive the item.
    int AddItem(const char* text, BitmapEx* image);
    int SetItemImage(int index, BitmapEx* image);
    BitmapEx* GetItemImage(int index) const;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

    // 32-bit ARGB; filled behind the image when its alpha is not 0.
    Gdiplus::ARGB m_imageBackground = 0;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_imageOnly = false;
};
