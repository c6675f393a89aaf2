// CTextRender: measures and paints a text object's text: face, pixel height, style, colour and
// alignment, horizontal or vertical writing, anti-aliasing, an outline in three fill types and
// a drop shadow that may be blurred. Faces that are not installed are drawn from glyph outlines
// (QGraphicsText); a family without the asked style gets its nearest style.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <functional>
#include <string>

class QGraphicsText;

class CTextRender {
public:
    CTextRender() = default;
    virtual ~CTextRender() = default;

    // Each setter marks the renderer stale only when the value really changes.
    void SetText(const std::string& text);
    void SetFaceName(const std::string& faceName);
    void SetFontHeight(int height);
    void SetTextColor(Gdiplus::ARGB color);
    void SetAlignment(int alignment);
    void SetStyle(int style);
    void SetVertical(bool vertical);
    void SetAntiAlias(bool antiAlias);
    void SetShadow(bool shadow);
    void SetShadowOffset(int x, int y);
    void SetShadowColor(Gdiplus::ARGB color);
    void SetShadowBlur(int blur);
    void SetOutline(bool outline);
    void SetOutlineWidth(int width);
    void SetOutlineColor(Gdiplus::ARGB color);
    void SetFillType(int fillType);

    // The text's box (x and y the measuring origin's offsets); measured only when stale.
    Gdiplus::RectF Measure();
    // Paints the text with its measured box starting at (x, y); scale applies to the outline
    // width and the shadow offsets.
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float scale);

    bool IsStale() const { return m_stale; }
    int GetFontHeight() const { return m_fontHeight; }
    // The number of real measurements so far.
    int GetMeasureCount() const { return m_measureCount; }

    // The style itself when has(style); else bit 1, 2, 4 flipped in turn; else regular; else
    // 1, 2, 4 alone; else 3; else the style.
    static int FindAvailableStyle(int style, const std::function<bool(int)>& has);
    // Over the installed faces of the family.
    static int FindAvailableStyle(const std::string& family, int style);
    // The blur radius of a shadow: 0 with the outline on, else (blur - 1)^2 x height / 1000.
    static float BlurRadius(bool outline, int blur, int fontHeight);
    // Where the layout rectangle (x, y, 2w, 2h) starts for the alignment.
    static Gdiplus::RectF LayoutRect(float x, float y, float w, float h, int alignment, bool vertical);

private:
    bool PrepareFallback(QGraphicsText& fallback) const;
    std::wstring WideText() const;

    bool m_stale = true;
    Gdiplus::RectF m_bounds;
    std::string m_text;
    std::string m_faceName = "Tahoma";
    int m_fontHeight = 12;
    Gdiplus::ARGB m_textColor = 0xFF000000;
    int m_alignment = 0;
    int m_style = 0;
    bool m_vertical = false;
    bool m_antiAlias = true;
    bool m_shadow = false;
    int m_shadowX = 6;
    int m_shadowY = 6;
    Gdiplus::ARGB m_shadowColor = 0xFF000000;
    int m_shadowBlur = 0;
    bool m_outline = false;
    int m_outlineWidth = 1;
    Gdiplus::ARGB m_outlineColor = 0xFFFFFFFF;
    int m_fillType = 0;
    int m_measureCount = 0;
};
