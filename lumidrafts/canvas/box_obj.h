// CBoxObj: a shape over the photo (rectangle, rounded rectangle, ellipse, regular polygon or
// star), filled with a colour or drawn as a line of a width and dash style with an optional
// outline around the line.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/platform/win_types.h"

#include <string>

class CBoxObj : public CPhoObj {
public:
    enum Shape { kRectangle = 0, kRoundRect = 1, kEllipse = 2, kPolygon = 3, kStar = 4 };

    // The alpha flag starts on; the natural size is the rectangle's size.
    CBoxObj(const CRect& rect, float angle, int shape, COLORREF colour, int lineWidth, int dashStyle, int alpha,
            bool outline, COLORREF outlineColour, bool filled, int roundness, int pointCount);

    int GetShape() const { return m_shape; }
    COLORREF GetColour() const { return m_colour; }
    bool GetAlphaOn() const { return m_alphaOn; }
    int GetAlpha() const { return m_alpha; }
    int GetLineWidth() const { return m_lineWidth; }
    bool IsFilled() const { return m_filled; }

    int GetType() const override { return kBox; }
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override;
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

protected:
    CSize GetPaintMargins() const override;

private:
    void DrawShape(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) const;

    int m_shape;
    COLORREF m_colour;
    bool m_alphaOn = true;
    int m_alpha;
    int m_lineWidth;
    int m_dashStyle;
    bool m_outline;
    COLORREF m_outlineColour;
    bool m_filled;
    int m_roundness;
    int m_pointCount;
};
