// The window that shows one image centred on a background, fitted or at its own size, with an
// optional grid; in click mode its clicks, in point mode a marked point, and with a link text an
// address become input for the owner.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/controls/tool_tip_ex.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/wnd.h"

#include <string>

class BitmapExCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.BitmapExCtrl";
    BitmapExCtrl() = default;
    ~BitmapExCtrl() override;

    // With takeOver the given image is left empty; otherwise it is copied.
    void SetImage(BitmapEx* image, bool takeOver, bool fit);
    void EnableShrinkToFit();
    void SetBackgroundBrush(Gdiplus::Brush* brush);
    void SetGridVisible(bool visible);
    void SetClickMode();
    void SetMarkedPoint(float x, float y);
    void ShowMarkedPoint();
    void HideMarkedPoint();
    void SetLinkText(const std::string& text);
    void SetCursorId(int id);
    void UpdateCursor();

    float GetMarkedX() const { return m_markX; }
    float GetMarkedY() const { return m_markY; }
    CRect GetPictureRect() const { return CRect(m_left, m_top, m_left + m_width, m_top + m_height); }
    const BitmapEx& GetImage() const { return m_image; }
    int GetCursorId() const { return m_cursorId; }
    bool IsDragging() const { return m_dragging; }
    const CToolTipExCtrl& GetToolTip() const { return m_toolTip; }

    COLORREF m_backgroundColor = 0xFFFFFF;
    bool m_fit = false;
    bool m_noEnlarge = true;
    CActionListener* m_listener = nullptr;

protected:
    int OnCreate(void* createStruct) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    void FitLayout();
    void NaturalLayout();
    void Layout() { m_fit ? FitLayout() : NaturalLayout(); }
    bool OnPicture(CPoint p) const {
        return m_left <= p.x && p.x <= m_left + m_width && m_top <= p.y && p.y <= m_top + m_height;
    }
    void PlaceMark(CPoint p);
    void Send(const char* event);
    void Refresh(bool erase) {
        if (GetSafeHwnd() != nullptr) Invalidate(erase);
    }
    void Paint(Gdiplus::Graphics& g, int cw, int ch);

    CToolTipExCtrl m_toolTip;
    BitmapEx m_image;
    Gdiplus::Brush* m_brush = nullptr;
    std::string m_linkText;
    bool m_grid = false;
    bool m_clickMode = false;
    bool m_pointMode = false;
    float m_markX = 0.5f, m_markY = 0.5f;
    bool m_shrink = true;
    bool m_dragging = false;
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    int m_cursorId = 0;
};
