/*
 * Turns text, font, colour and effect settings into a measured box and into pixels with GDI+. The
 * setters only store values and raise a stale flag; Measure clears the flag and keeps the box, and
 * Draw calls Measure first because its layout rectangle and scratch bitmaps are sized from that
 * box. A face GDI+ can open is handled as a string, while any other goes through glyph outlines
 * from QGraphicsText. Draw then takes an outlined or a plain branch, and in both the shadow is
 * painted first so that the text or its outline lies on top.
 */
#include "lumidrafts/canvas/text_render.h"

#include "lumidrafts/canvas/font_match.h"
#include "lumidrafts/canvas/graphics_text.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <cmath>
#include <memory>

using namespace Gdiplus;

namespace {

// Setting an equal value leaves the flag alone, so a caller may pass every property again without
// forcing a new measurement. The flag is never lowered here; only Measure does that.
template <class T>
void Change(T& field, const T& value, bool& stale) {
    if (field == value) return;
    field = value;
    stale = true;
}

// The pieces a measure or a draw makes per call.
struct TextFont {
    std::unique_ptr<FontFamily> family;  // null: the face is drawn from glyph outlines
    int style = 0;
};

TextFont MakeTextFont(const std::string& faceName, int style) {
    TextFont f;
    // Keeps the bold, italic and underline bits of the GDI+ style; higher bits such as strikeout
    // are dropped.
    f.style = style & 7;
    if (IsFontFamilyInstalled(faceName)) {
        std::wstring wide(faceName.begin(), faceName.end());
        f.family = std::make_unique<FontFamily>(wide.c_str());
        // A family that fails to open is discarded, which sends the caller to the glyph outlines.
        // Otherwise the style is adjusted, because GDI+ cannot make a font in a style the family
        // lacks.
        if (f.family->GetLastStatus() != Ok) f.family.reset();
        else f.style = CTextRender::FindAvailableStyle(faceName, f.style);
    }
    return f;
}

void MakeFormat(StringFormat& format, int alignment, bool vertical) {
    format.SetAlignment(alignment == 0   ? StringAlignmentNear
                        : alignment == 1 ? StringAlignmentCenter
                                         : StringAlignmentFar);
    if (vertical) format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsDirectionVertical);
}

// Both settings are needed: DrawString follows the text hint, while filled and stroked paths
// follow the smoothing mode.
void SetQuality(Graphics* g, bool antiAlias) {
    g->SetTextRenderingHint(antiAlias ? TextRenderingHintAntiAlias : TextRenderingHintSingleBitPerPixelGridFit);
    g->SetSmoothingMode(antiAlias ? SmoothingModeAntiAlias : SmoothingModeHighSpeed);
}

}  // namespace

void CTextRender::SetText(const std::string& text) { Change(m_text, text, m_stale); }
void CTextRender::SetFaceName(const std::string& faceName) { Change(m_faceName, faceName, m_stale); }
void CTextRender::SetFontHeight(int height) { Change(m_fontHeight, height, m_stale); }
void CTextRender::SetTextColor(ARGB color) { Change(m_textColor, color, m_stale); }
void CTextRender::SetAlignment(int alignment) { Change(m_alignment, alignment, m_stale); }
void CTextRender::SetStyle(int style) { Change(m_style, style, m_stale); }
void CTextRender::SetVertical(bool vertical) { Change(m_vertical, vertical, m_stale); }
void CTextRender::SetAntiAlias(bool antiAlias) { Change(m_antiAlias, antiAlias, m_stale); }
void CTextRender::SetShadow(bool shadow) { Change(m_shadow, shadow, m_stale); }
void CTextRender::SetShadowOffset(int x, int y) {
    Change(m_shadowX, x, m_stale);
    Change(m_shadowY, y, m_stale);
}
void CTextRender::SetShadowColor(ARGB color) { Change(m_shadowColor, color, m_stale); }
void CTextRender::SetShadowBlur(int blur) { Change(m_shadowBlur, blur, m_stale); }
void CTextRender::SetOutline(bool outline) { Change(m_outline, outline, m_stale); }
void CTextRender::SetOutlineWidth(int width) { Change(m_outlineWidth, width, m_stale); }
void CTextRender::SetOutlineColor(ARGB color) { Change(m_outlineColor, color, m_stale); }
void CTextRender::SetFillType(int fillType) { Change(m_fillType, fillType, m_stale); }

int CTextRender::FindAvailableStyle(int style, const std::function<bool(int)>& has) {
    if (has(style)) return style;
    // XOR adds a missing bit or removes a present one. With only styles 0 and 1 available, a
    // request for 3 tries 2, then finds 1, so bold italic falls back to bold.
    for (int bit : {1, 2, 4})
        if (has(style ^ bit)) return style ^ bit;
    for (int s : {0, 1, 2, 4, 3})
        if (has(s)) return s;
    return style;
}

int CTextRender::FindAvailableStyle(const std::string& family, int style) {
    return FindAvailableStyle(style, [&](int s) { return IsFontStyleInstalled(family, s); });
}

float CTextRender::BlurRadius(bool outline, int blur, int fontHeight) {
    if (outline) return 0;
    // Blur 1 gives radius 0, and the radius grows with the font: blur 5 at height 50 gives 16 * 50
    // / 1000 = 0.8.
    float b = static_cast<float>(blur - 1);
    return b * b * static_cast<float>(fontHeight) / 1000.0f;
}

RectF CTextRender::LayoutRect(float x, float y, float w, float h, int alignment, bool vertical) {
    // The rectangle is twice the measured size, so text does not wrap or clip at its own box, and
    // the shift keeps aligned text inside that box. For x = 10, w = 100 and centring, it spans -40
    // to 160, whose middle, 60, is also the middle of the box. Vertical writing aligns along Y
    // instead.
    RectF r(x, y, 2 * w, 2 * h);
    float shift = alignment == 2 ? 1.0f : alignment == 1 ? 0.5f : 0.0f;
    if (vertical) r.Y -= h * shift;
    else r.X -= w * shift;
    return r;
}

std::wstring CTextRender::WideText() const {
    std::wstring wide;
    for (unsigned code : QGraphicsText::DecodeCharacters(m_text)) wide += static_cast<wchar_t>(code);
    return wide;
}

bool CTextRender::PrepareFallback(QGraphicsText& fallback) const {
    return fallback.SetFont(MakeOutlineLogFont(m_faceName, m_fontHeight, m_style), nullptr, true);
}

RectF CTextRender::Measure() {
    if (!m_stale) return m_bounds;
    ++m_measureCount;
    TextFont tf = MakeTextFont(m_faceName, m_style);
    if (tf.family) {
        Font font(tf.family.get(), static_cast<REAL>(m_fontHeight), tf.style, UnitPixel);
        StringFormat format(0, 0);
        MakeFormat(format, m_alignment, m_vertical);
        // A one-pixel bitmap only supplies a Graphics to measure with; nothing is painted on it.
        Bitmap screen(1, 1, PixelFormat32bppARGB);
        Graphics g(&screen);
        SetQuality(&g, m_antiAlias);
        // Measuring always smooths, whatever the flag says for drawing.
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetInterpolationMode(InterpolationModeHighQualityBilinear);
        std::wstring wide = WideText();
        RectF bounds;
        g.MeasureString(wide.c_str(), static_cast<int>(wide.size()), &font, PointF(0, 0), &format, &bounds);
        m_bounds = bounds;
    } else {
        QGraphicsText fallback;
        // Emptied first, so a fallback font that cannot be set leaves an empty box rather than the
        // previous text's.
        m_bounds = RectF();
        if (PrepareFallback(fallback)) fallback.MeasureText(m_text, PointF(0, 0), &m_bounds);
    }
    m_stale = false;
    return m_bounds;
}

void CTextRender::Draw(Graphics* graphics, float x, float y, float scale) {
    RectF bounds = Measure();
    const float w = bounds.Width, h = bounds.Height;
    TextRenderingHint oldHint = graphics->GetTextRenderingHint();
    SmoothingMode oldSmoothing = graphics->GetSmoothingMode();
    SetQuality(graphics, m_antiAlias);

    TextFont tf = MakeTextFont(m_faceName, m_style);
    std::unique_ptr<Font> font;
    if (tf.family) font = std::make_unique<Font>(tf.family.get(), static_cast<REAL>(m_fontHeight), tf.style, UnitPixel);
    SolidBrush textBrush{Color(m_textColor)};
    StringFormat format(0, 0);
    MakeFormat(format, m_alignment, m_vertical);
    const RectF layout = LayoutRect(x, y, w, h, m_alignment, m_vertical);
    const std::wstring wide = WideText();
    const int length = static_cast<int>(wide.size());

    // Scale reaches only the shadow offset and the pen width; the glyphs keep the font height that
    // was set. An offset of 3 at scale 2 becomes 6 pixels.
    const float sx = m_shadowX * scale, sy = m_shadowY * scale, ow = m_outlineWidth * scale;
    const float radius = BlurRadius(m_outline, m_shadowBlur, m_fontHeight);
    // Room on each side of a scratch bitmap for blur and stroke to spread. A plain shadow of
    // radius 0.8 gives 0.8 + 1 + 10, cut to 11.
    const int margin = static_cast<int>((m_shadow ? radius + 1 : 0) + (m_outline ? ow : 0) + 10);
    // Fully transparent, but with the shadow's own red, green and blue, so soft edges have no
    // foreign colour to mix with.
    const Color clearShadow((m_shadowColor & 0x00FFFFFF));
    auto makeScratch = [&]() {
        auto scratch = std::make_unique<Bitmap>(static_cast<int>(2 * margin + w), static_cast<int>(2 * margin + h),
                                                PixelFormat32bppARGB);
        Graphics(scratch.get()).Clear(clearShadow);
        return scratch;
    };
    SolidBrush shadowBrush{Color(m_shadowColor)};

    QGraphicsText fallback;
    // True when the face has to come from glyph outlines; unrelated to m_outline, the stroke
    // around the text.
    const bool outlines = !tf.family;
    if (outlines) PrepareFallback(fallback);
    auto buildPath = [&](GraphicsPath& path) {
        if (tf.family)
            path.AddString(wide.c_str(), length, tf.family.get(), tf.style, REAL(m_fontHeight), layout, &format);
        else fallback.AddTextBlock(&path, m_text, layout, &format);
    };

    if (m_outline) {
        // Winding fill keeps overlapping contours solid, where the default alternate mode would
        // leave holes.
        GraphicsPath path(FillModeWinding);
        buildPath(path);
        Pen outlinePen(Color(m_outlineColor), ow);
        Pen shadowPen(Color(m_shadowColor), ow);
        outlinePen.SetLineJoin(LineJoinRound);
        shadowPen.SetLineJoin(LineJoinRound);
        // Type 2 shows only the part of the stroke outside the glyphs, leaving the photo visible
        // through them. It needs a scratch bitmap, since clearing the inside directly on the
        // target would erase the photo.
        if (m_fillType == 2) {
            Matrix toScratch;
            // Moves (x, y) to (margin, margin). Drawing the bitmap at x - margin later undoes
            // this: with x = 40 and margin 12, a point goes to 12 and returns to 28 + 12 = 40.
            toScratch.Translate(margin - x, margin - y);
            path.Transform(&toScratch);
            std::unique_ptr<Bitmap> scratch = makeScratch();
            SolidBrush clearInside{Color(m_textColor & 0x00FFFFFF)};
            auto strokeOutside = [&](Pen& pen, float dx, float dy) {
                Graphics g(scratch.get());
                g.SetSmoothingMode(m_antiAlias ? SmoothingModeAntiAlias : SmoothingModeHighSpeed);
                g.DrawPath(&pen, &path);
                // Source copy overwrites the inner half of the stroke with transparent pixels;
                // under normal blending a brush of alpha 0 would change nothing.
                g.SetCompositingMode(CompositingModeSourceCopy);
                g.SetCompositingQuality(CompositingQualityHighQuality);
                g.FillPath(&clearInside, &path);
                graphics->DrawImage(scratch.get(), x + dx - margin, y + dy - margin);
            };
            if (m_shadow) {
                strokeOutside(shadowPen, sx, sy);
                // The bitmap is used again for the outline, so the shadow stroke must be wiped or
                // it would appear a second time, without its offset.
                Graphics(scratch.get()).Clear(Color(0x00FFFFFF));
            }
            strokeOutside(outlinePen, 0, 0);
        } else if (m_fillType == 0) {
            if (m_shadow) {
                std::unique_ptr<GraphicsPath> shadowPath(path.Clone());
                // Widen turns the path into the stroke's area, and adding the glyphs fills its
                // middle. One fill of the joined shape keeps a translucent shadow even, where a
                // separate stroke and fill would darken the overlap.
                shadowPath->Widen(&outlinePen, nullptr, 0.25f);
                shadowPath->AddPath(&path, true);
                Matrix move;
                move.Translate(sx, sy);
                shadowPath->Transform(&move);
                graphics->FillPath(&shadowBrush, shadowPath.get());
            }
            // Stroke before fill: the text colour then covers the inner half of the stroke, so the
            // letters keep their full weight.
            graphics->DrawPath(&outlinePen, &path);
            graphics->FillPath(&textBrush, &path);
        } else {
            // The remaining fill types stroke the glyph edges and leave the inside unpainted, so
            // the shadow is a stroke too.
            if (m_shadow) {
                std::unique_ptr<GraphicsPath> shadowPath(path.Clone());
                Matrix move;
                move.Translate(sx, sy);
                shadowPath->Transform(&move);
                graphics->DrawPath(&shadowPen, shadowPath.get());
            }
            graphics->DrawPath(&outlinePen, &path);
        }
    } else {
        GraphicsPath path(FillModeWinding);
        if (outlines) buildPath(path);
        if (m_shadow) {
            // The shadow is drawn alone on its own bitmap, because blurring the target would also
            // soften the photo.
            if (m_shadowBlur > 0) {
                BitmapEx scratch;
                scratch.Create(static_cast<int>(2 * margin + w), static_cast<int>(2 * margin + h));
                Bitmap* image = scratch.GetGdiplusBitmap();
                if (image) {
                    Graphics g(image);
                    g.Clear(clearShadow);
                    SetQuality(&g, m_antiAlias);
                    if (outlines) {
                        std::unique_ptr<GraphicsPath> moved(path.Clone());
                        Matrix m;
                        m.Translate(margin - x, margin - y);
                        moved->Transform(&m);
                        g.FillPath(&shadowBrush, moved.get());
                    } else {
                        RectF r(layout.X + margin - x, layout.Y + margin - y, layout.Width, layout.Height);
                        g.DrawString(wide.c_str(), length, font.get(), r, &format, &shadowBrush);
                    }
                }
                scratch.GaussianBlur(radius, true);
                // The bitmap is asked for again after the blur, so the earlier pointer is not
                // relied on, and a null one skips the shadow.
                if ((image = scratch.GetGdiplusBitmap())) graphics->DrawImage(image, x + sx - margin, y + sy - margin);
            } else if (outlines) {
                std::unique_ptr<GraphicsPath> moved(path.Clone());
                Matrix m;
                m.Translate(sx, sy);
                moved->Transform(&m);
                graphics->FillPath(&shadowBrush, moved.get());
            } else {
                RectF r(layout.X + sx, layout.Y + sy, layout.Width, layout.Height);
                graphics->DrawString(wide.c_str(), length, font.get(), r, &format, &shadowBrush);
            }
        }
        if (outlines) graphics->FillPath(&textBrush, &path);
        else graphics->DrawString(wide.c_str(), length, font.get(), layout, &format, &textBrush);
    }
    // Puts back the two settings SetQuality changed on the caller's Graphics.
    graphics->SetSmoothingMode(oldSmoothing);
    graphics->SetTextRenderingHint(oldHint);
}
