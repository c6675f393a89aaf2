// QGraphicsText: text turned into a path from the glyph outlines of a device-context font, for
// faces the imaging layer's text cannot use; the path is filled, outlined and measured like any
// other. Handles kerning, several lines and left, centre or right alignment.
#pragma once

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

#include <string>
#include <vector>

// The font the text renderer and the balloon ask for: the face at height pixels, style bits
// 1 bold, 2 italic, 4 underline.
LOGFONT MakeOutlineLogFont(const std::string& faceName, int height, int style);

class QGraphicsText {
public:
    // Error numbers of AddGlyph besides the imaging layer's statuses.
    enum { kNoDeviceContext = 1, kOutOfMemory = 3, kBadPolygon = 6, kNoOutline = 7 };

    QGraphicsText() = default;
    virtual ~QGraphicsText() = default;
    QGraphicsText(const QGraphicsText&) = delete;
    QGraphicsText& operator=(const QGraphicsText&) = delete;

    // Takes the font, its metrics and kerning pairs; with yDown glyphs are flipped so that y
    // grows downwards. False when the font cannot be made.
    bool SetFont(const LOGFONT& font, TEXTMETRIC* metrics, bool yDown);

    // One line with its top at y (yDown) starting at x; stops after the first glyph that fails.
    void AddString(Gdiplus::GraphicsPath* path, const std::string& text, float x, float y);
    // The lines split at line feeds (empty lines kept), one line height apart.
    void AddLines(Gdiplus::GraphicsPath* path, const std::string& text, float x, float y);
    // The lines aligned within the layout's width by the format's alignment (near without one).
    void AddTextBlock(Gdiplus::GraphicsPath* path, const std::string& text, const Gdiplus::RectF& layout,
                      const Gdiplus::StringFormat* format);
    // (origin, width of the widest line's right edge, the lines' height).
    void MeasureText(const std::string& text, const Gdiplus::PointF& origin, Gdiplus::RectF* out);
    // The line's bounds widened to include the origin.
    void MeasureLine(const std::string& text, Gdiplus::RectF* out);
    // The character's advance plus its kerning with the next one; -1 when unreadable.
    int GetAdvance(unsigned code, unsigned next);
    // 0 on success, else an error number or status; a blank glyph adds nothing.
    int AddGlyph(Gdiplus::GraphicsPath* path, unsigned code, float x, float y, const MAT2& matrix);

    const TEXTMETRIC& GetMetrics() const { return m_metrics; }
    const std::vector<KERNINGPAIR>& GetKerningPairs() const { return m_kerning; }

    // The character codes of the text: UTF-8 sequences as code points, any other byte as its
    // own value 0-255.
    static std::vector<unsigned> DecodeCharacters(const std::string& text);

private:
    bool Select(CDC& dc);

    CFont m_font;
    bool m_hasFont = false;
    bool m_yDown = false;
    TEXTMETRIC m_metrics;
    std::vector<KERNINGPAIR> m_kerning;
};
