/*
 * Builds Gdiplus paths from the glyph outlines that GDI reports for a font, and measures text from
 * such paths. SetFont has to succeed first, because the font, metrics and kerning pairs it stores
 * are shared by the later steps. Text is decoded to character codes, AddString places glyph after
 * glyph by their advances, and AddGlyph turns each outline into lines and Beziers. Measuring lays
 * the text out in a temporary path through the same calls, so measured and drawn positions agree.
 */
#include "lumidrafts/canvas/graphics_text.h"

#include "lumidrafts/common/string_util.h"

#include <algorithm>
#include <cstring>

using namespace Gdiplus;

namespace {

// The fraction is unsigned and adds to the signed whole part, so -0.5 is held as value -1 with
// fract 32768.
double FixedValue(const FIXED& f) { return f.value + f.fract / 65536.0; }

// Joins both halves into one 16.16 number before negating, since negating them separately would
// get the fraction wrong. 1.5 is 98304; -98304 splits into value -2 and fract 32768, which is
// -1.5.
FIXED Negated(const FIXED& f) {
    long long v = -((static_cast<long long>(f.value) << 16) + f.fract);
    return FIXED{static_cast<WORD>(v & 0xFFFF), static_cast<int16_t>(v >> 16)};
}

PointF ToPoint(const POINTFX& p, float x, float y) {
    return PointF(static_cast<REAL>(FixedValue(p.x)) + x, static_cast<REAL>(FixedValue(p.y)) + y);
}

// The length of a well-formed UTF-8 sequence at i, or 0.
size_t Utf8Length(const std::string& s, size_t i, unsigned& code) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned c = b(i);
    // Leads 0x80 to 0xC1 give 0: they are continuation bytes or would start an overlong pair.
    // Bytes from 0xF5 up land in the three-byte case here, so the next line has to refuse them.
    size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (c >= 0xF5 || n == 0 || i + n > s.size()) return 0;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    unsigned v = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        v = (v << 6) | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms, values past 0x10FFFF and surrogates. The code is written only after
    // this check, so DecodeCharacters keeps the plain byte value it stored beforehand.
    if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF)) || (v >= 0xD800 && v < 0xE000)) return 0;
    code = v;
    return n;
}

}  // namespace

LOGFONT MakeOutlineLogFont(const std::string& faceName, int height, int style) {
    LOGFONT lf;
    strncpy(lf.lfFaceName, faceName.c_str(), sizeof lf.lfFaceName - 1);
    // A negative height asks GDI for the character height; a positive one would mean the cell
    // height, internal leading included.
    lf.lfHeight = -height;
    lf.lfWidth = 0;
    lf.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style & 2) ? 1 : 0;
    lf.lfUnderline = (style & 4) ? 1 : 0;
    return lf;
}

std::vector<unsigned> QGraphicsText::DecodeCharacters(const std::string& text) {
    std::vector<unsigned> codes;
    for (size_t i = 0; i < text.size();) {
        unsigned code = static_cast<unsigned char>(text[i]);
        size_t n = code < 0x80 ? 1 : Utf8Length(text, i, code);
        codes.push_back(code);
        // A byte that starts no valid sequence counts as one character, and decoding resumes at
        // the next byte: C3 41 yields 0xC3, then 0x41.
        i += n ? n : 1;
    }
    return codes;
}

bool QGraphicsText::Select(CDC& dc) {
    if (!m_hasFont || !dc.CreateCompatibleDC(nullptr)) return false;
    dc.SelectObject(&m_font);
    return true;
}

bool QGraphicsText::SetFont(const LOGFONT& font, TEXTMETRIC* metrics, bool yDown) {
    // The old font and kerning go first, so a failed creation leaves m_hasFont false and Select
    // refuses every later request.
    m_kerning.clear();
    m_font.DeleteObject();
    m_hasFont = false;
    m_yDown = yDown;
    if (!m_font.CreateFontIndirect(&font)) return false;
    // Select tests this flag, so it must be set before the metrics can be read.
    m_hasFont = true;
    CDC dc;
    if (!Select(dc)) return false;
    dc.GetTextMetrics(&m_metrics);
    if (metrics) *metrics = m_metrics;
    // The first call only counts the pairs; the second fills the array and returns how many it
    // copied, to which the array is cut.
    DWORD count = dc.GetKerningPairs(0, nullptr);
    m_kerning.resize(count);
    if (count) m_kerning.resize(dc.GetKerningPairs(count, m_kerning.data()));
    return true;
}

int QGraphicsText::GetAdvance(unsigned code, unsigned next) {
    CDC dc;
    if (!Select(dc)) return -1;
    GLYPHMETRICS gm;
    MAT2 identity;
    if (dc.GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &identity) == GDI_ERROR) return -1;
    int advance = gm.gmCellIncX + gm.gmCellIncY;
    for (const KERNINGPAIR& pair : m_kerning)
        if (pair.wFirst == code && pair.wSecond == next) {
            advance += pair.iKernAmount;
            break;
        }
    return advance;
}

int QGraphicsText::AddGlyph(GraphicsPath* path, unsigned code, float x, float y, const MAT2& matrix) {
    CDC dc;
    if (!Select(dc)) return kNoDeviceContext;
    MAT2 m = matrix;
    // Outlines have y growing upwards. With the identity matrix, eM22 turns from 1 to -1 and the
    // glyph comes out for a y axis that grows downwards.
    if (m_yDown) {
        m.eM21 = Negated(m.eM21);
        m.eM22 = Negated(m.eM22);
    }
    GLYPHMETRICS gm;
    const UINT format = GGO_NATIVE | GGO_UNHINTED;
    // Without a buffer the call returns the bytes needed; zero means a glyph with no outline, such
    // as a space, and counts as success.
    DWORD size = dc.GetGlyphOutline(code, format, &gm, 0, nullptr, &m);
    if (size == GDI_ERROR) return kNoOutline;
    if (size == 0) return 0;
    std::vector<unsigned char> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    if (dc.GetGlyphOutline(code, format, &gm, size, bytes.data(), &m) != size) return kNoOutline;

    size_t pos = 0;
    while (pos + sizeof(TTPOLYGONHEADER) <= size) {
        TTPOLYGONHEADER header;
        memcpy(&header, bytes.data() + pos, sizeof header);
        if (header.dwType != TT_POLYGON_TYPE) return kBadPolygon;
        // The polygon's own length, header included, is capped at the buffer so that the curve
        // records are not read past its end.
        size_t end = std::min<size_t>(pos + header.cb, size);
        PointF current = ToPoint(header.pfxStart, x, y);
        path->StartFigure();
        size_t c = pos + sizeof header;
        while (c + 4 <= end) {
            WORD type, count;
            memcpy(&type, bytes.data() + c, 2);
            memcpy(&count, bytes.data() + c + 2, 2);
            // A curve record is a type word, a count word and that many points: two points take 4
            // + 2 * 8 = 20 bytes.
            size_t next = c + 4 + count * sizeof(POINTFX);
            if (next > end) break;
            std::vector<PointF> pts(count);
            for (WORD i = 0; i < count; ++i) {
                POINTFX p;
                memcpy(&p, bytes.data() + c + 4 + i * sizeof(POINTFX), sizeof p);
                pts[i] = ToPoint(p, x, y);
            }
            Status status = Ok;
            if (type == TT_PRIM_LINE) {
                for (const PointF& p : pts) {
                    if ((status = path->AddLine(current, p)) != Ok) return status;
                    current = p;
                }
            } else if (type == TT_PRIM_QSPLINE) {
                // Control points two at a time; between two controls the curve passes their midpoint.
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    PointF b = pts[i], end2 = pts[i + 1];
                    // With points A, B, C the first curve has control A and ends midway between A
                    // and B; the second has control B and ends exactly at C.
                    if (i + 2 < pts.size()) end2 = PointF((b.X + end2.X) / 2, (b.Y + end2.Y) / 2);
                    // A path takes cubic curves, so the quadratic is raised by one degree without
                    // changing its shape. On one axis, start 0, control 3 and end 6 give control
                    // points 2 and 4.
                    PointF c1(current.X + 2.0f / 3 * (b.X - current.X), current.Y + 2.0f / 3 * (b.Y - current.Y));
                    PointF c2(b.X + 1.0f / 3 * (end2.X - b.X), b.Y + 1.0f / 3 * (end2.Y - b.Y));
                    if ((status = path->AddBezier(current, c1, c2, end2)) != Ok) return status;
                    current = end2;
                }
            } else if (type == TT_PRIM_CSPLINE) {
                for (size_t i = 0; i + 2 < pts.size(); i += 3) {
                    if ((status = path->AddBezier(current, pts[i], pts[i + 1], pts[i + 2])) != Ok) return status;
                    current = pts[i + 2];
                }
            }
            c = next;
        }
        Status closed = path->CloseFigure();
        if (closed != Ok) return closed;
        // A zero length would leave pos in place and repeat this polygon forever.
        if (header.cb == 0) break;
        pos += header.cb;
    }
    return 0;
}

void QGraphicsText::AddString(GraphicsPath* path, const std::string& text, float x, float y) {
    // With winding fill, neighbouring glyphs that overlap stay solid, where alternate fill could
    // cut a hole. The caller's path keeps this mode afterwards.
    path->SetFillMode(FillModeWinding);
    // Glyphs are placed by their baseline while y is the top of the line: y 10 and ascent 20 give
    // baseline 30 when y grows downwards.
    float baseline = m_yDown ? y + m_metrics.tmAscent : y - m_metrics.tmAscent;
    std::vector<unsigned> codes = DecodeCharacters(text);
    MAT2 identity;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (AddGlyph(path, codes[i], x, baseline, identity) != 0) break;
        x += static_cast<float>(GetAdvance(codes[i], i + 1 < codes.size() ? codes[i + 1] : 0));
    }
}

void QGraphicsText::AddLines(GraphicsPath* path, const std::string& text, float x, float y) {
    std::vector<std::string> lines;
    SplitStringByChar(text, lines, '\n');
    for (const std::string& line : lines) {
        AddString(path, line, x, y);
        y += static_cast<float>(m_metrics.tmHeight + m_metrics.tmExternalLeading);
    }
}

void QGraphicsText::MeasureLine(const std::string& text, RectF* out) {
    GraphicsPath path(FillModeAlternate);
    AddLines(&path, text, 0, 0);
    Pen pen(Color(255, 0, 0, 0), 1.0f);
    RectF b;
    path.GetBounds(&b, nullptr, &pen);
    // Stretches the box back to the origin but keeps its right edge: X 3 and Width 10 become X 0
    // and Width 13. A negative X stays, so an overhang to the left is kept.
    if (b.X > 0) {
        b.Width += b.X;
        b.X = 0;
    }
    if (b.Y > 0) {
        b.Height += b.Y;
        b.Y = 0;
    }
    *out = b;
}

void QGraphicsText::AddTextBlock(GraphicsPath* path, const std::string& text, const RectF& layout,
                                 const StringFormat* format) {
    StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
    std::vector<std::string> lines;
    SplitStringByChar(text, lines, '\n');
    float y = layout.Y;
    for (const std::string& line : lines) {
        RectF b;
        MeasureLine(line, &b);
        // Alignment uses the right edge measured from the line's start. For layout X 10, Width 200
        // and a right edge of 80, centre starts at 70 and far at 130.
        float right = b.X + b.Width;
        float x = layout.X;
        if (align == StringAlignmentCenter) x = layout.X + layout.Width / 2 - right / 2;
        else if (align == StringAlignmentFar) x = layout.X + layout.Width - right;
        AddString(path, line, x, y);
        y += static_cast<float>(m_metrics.tmHeight + m_metrics.tmExternalLeading);
    }
}

void QGraphicsText::MeasureText(const std::string& text, const PointF& origin, RectF* out) {
    std::vector<std::string> lines;
    SplitStringByChar(text, lines, '\n');
    float width = 0;
    for (const std::string& line : lines) {
        RectF b;
        MeasureLine(line, &b);
        width = std::max(width, b.X + b.Width);
    }
    float n = static_cast<float>(lines.size());
    // External leading counts only between lines: three lines of height 20 with leading 2 make 64.
    float height = n * m_metrics.tmHeight + (n > 1 ? (n - 1) * m_metrics.tmExternalLeading : 0);
    *out = RectF(origin.X, origin.Y, width, height);
}
