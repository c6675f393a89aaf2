/*
 * Lays out rich text with Pango, measures it and draws it with cairo. SetRtfText parses the text
 * into paragraphs, and Layout turns them into one PangoLayout each, stacked by the offsets in
 * m_tops. Measuring and drawing all go through Layout, which keeps its result for one width at a
 * time and is reset by new text. Create must have made the Pango context first; without it the
 * measuring calls return kFalse and Draw does nothing.
 */
#include "lumidrafts/canvas/rtf_host.h"

#include "lumidrafts/platform/rtf_reader.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Wide enough that lines seldom wrap when the natural width is measured; a longer line still wraps
// at this many pixels.
constexpr int kNaturalWidthStart = 10000;
// Widths past this are laid out at it: a layout this wide is no rich text anyone reads.
constexpr int kMaxLayoutWidth = 1 << 20;
constexpr const char* kDefaultFace = "Sans";
// Paragraphs past this many share the last layout, joined by line breaks (and taking its
// alignment): a hostile text of nothing but breaks must not make a layout per break.
constexpr size_t kMaxLayouts = 1000;

// Sizes are absolute pixels at the host's density, so a layout does not depend on the font
// map's resolution.
int TwipsToPangoPixels(int twips, int dpi) {
    // There are 1440 twips to the inch, so 200 twips at 96 dpi give 13653 Pango units, about 13.3
    // pixels. The lower bound of 1 keeps a zero or negative size from reaching Pango.
    return std::max(1, static_cast<int>(std::lround(double(twips) * dpi * PANGO_SCALE / 1440.0)));
}

// The range is in bytes of the layout's text, with the end excluded. The list takes ownership of
// the attribute, so callers must not free it.
void AddAttribute(PangoAttrList* list, PangoAttribute* attribute, guint start, guint end) {
    attribute->start_index = start;
    attribute->end_index = end;
    pango_attr_list_insert(list, attribute);
}

}  // namespace

CFormattedTextDraw::CFormattedTextDraw() {
    // The framework's screen device context reports 96 pixels per inch both ways.
    m_dpiX = 96;
    m_dpiY = 96;
    m_defaultChars.face = kDefaultFace;
    // 200 twips are 10 points.
    m_defaultChars.heightTwips = 200;
}

CFormattedTextDraw::~CFormattedTextDraw() {
    ClearLayouts();
    if (m_context != nullptr) g_object_unref(m_context);
}

// Repeated calls keep the existing context. After a failure m_context is still null, so a later
// call tries again.
long CFormattedTextDraw::Create() {
    if (m_context != nullptr) return kOk;
    PangoFontMap* map = pango_cairo_font_map_new();
    if (map == nullptr) return kFalse;
    m_context = pango_font_map_create_context(map);
    // The context holds its own reference to the font map, so the local one can go.
    g_object_unref(map);
    if (m_context == nullptr) return kFalse;
    pango_cairo_context_set_resolution(m_context, m_dpiY);
    // Unhinted metrics: a layout drawn at any scale keeps the positions it was measured with.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    // Text set before there was a context was only stored, so it is parsed now.
    if (!m_rtf.empty()) m_document = ReadRtf(m_rtf);
    return kOk;
}

long CFormattedTextDraw::SetRtfText(const std::string& rtf) {
    // The same text again keeps both the parsed document and the layouts, so setting it before
    // each draw costs little.
    if (rtf == m_rtf && m_context != nullptr && !m_document.paragraphs.empty()) return kOk;
    m_rtf = rtf;
    ClearLayouts();
    if (m_context == nullptr) return kFalse;
    m_document = ReadRtf(m_rtf);
    return kOk;
}

void CFormattedTextDraw::ClearLayouts() {
    for (PangoLayout* layout : m_layouts) g_object_unref(layout);
    m_layouts.clear();
    m_tops.clear();
    // Layout clamps its width to at least 1, so -1 matches no request and forces the next call to
    // build.
    m_layoutWidth = -1;
    m_layoutHeight = 0;
    m_layoutNaturalWidth = 0;
}

// Needs m_context, which the callers check. It replaces the layouts of the previous width.
void CFormattedTextDraw::Layout(int width) {
    // The upper limit also keeps the conversion to Pango units in range: 1048576 times 1024 is
    // 2^30, which fits an int.
    width = std::clamp(width, 1, kMaxLayoutWidth);
    if (width == m_layoutWidth) return;
    ClearLayouts();
    m_layoutWidth = width;
    // A copy, because joining surplus paragraphs changes it while m_document must serve later
    // widths.
    std::vector<RtfParagraph> paragraphs = m_document.paragraphs;
    // Text without paragraphs is still measured as one empty line in the default format.
    if (paragraphs.empty()) paragraphs.emplace_back();
    // With 1002 paragraphs, the last two are appended to the 1000th, each after a line break.
    if (paragraphs.size() > kMaxLayouts) {
        RtfParagraph& last = paragraphs[kMaxLayouts - 1];
        for (size_t i = kMaxLayouts; i < paragraphs.size(); ++i) {
            const RtfCharFormat& format = last.runs.empty() ? m_defaultChars : last.runs.back().format;
            AppendRun(last, format, "\n");
            for (const RtfRun& run : paragraphs[i].runs) AppendRun(last, run.format, run.text);
        }
        paragraphs.resize(kMaxLayouts);
    }
    // Paragraphs stack in Pango units, as the lines within one do; the height is rounded once.
    int top = 0;
    const RtfCharFormat* previous = &m_defaultChars;
    for (const RtfParagraph& p : paragraphs) {
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, p.align == RtfAlign::Center  ? PANGO_ALIGN_CENTER
                                           : p.align == RtfAlign::Right ? PANGO_ALIGN_RIGHT
                                                                        : PANGO_ALIGN_LEFT);
        // An empty paragraph is one line high in the format the text before it ends in, as a
        // break typed there takes it.
        const RtfCharFormat& lead = p.runs.empty() ? *previous : p.runs.front().format;
        // Left alone by empty paragraphs, so several in a row after 400-twip text are all as high
        // as that text.
        if (!p.runs.empty()) previous = &p.runs.back().format;
        PangoFontDescription* base = pango_font_description_new();
        pango_font_description_set_family(base, lead.face.empty() ? m_defaultChars.face.c_str() : lead.face.c_str());
        pango_font_description_set_absolute_size(base, TwipsToPangoPixels(lead.heightTwips, m_dpiY));
        pango_layout_set_font_description(layout, base);
        pango_font_description_free(base);

        std::string text;
        PangoAttrList* attributes = pango_attr_list_new();
        for (const RtfRun& run : p.runs) {
            // Offsets come from the byte size of the string, the unit Pango attributes use, so
            // characters of several bytes need no special care.
            const guint start = static_cast<guint>(text.size());
            text += run.text;
            const guint end = static_cast<guint>(text.size());
            const RtfCharFormat& f = run.format;
            const std::string& face = f.face.empty() ? m_defaultChars.face : f.face;
            AddAttribute(attributes, pango_attr_family_new(face.c_str()), start, end);
            AddAttribute(attributes, pango_attr_size_new_absolute(TwipsToPangoPixels(f.heightTwips, m_dpiY)), start,
                         end);
            if (f.bold) AddAttribute(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
            if (f.italic) AddAttribute(attributes, pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
            if (f.underline) AddAttribute(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
            // Multiplying by 257 spreads 0 to 255 over Pango's 16-bit range, 255 becoming 65535. A
            // run of automatic colour gets no attribute and takes the black source set in Draw.
            if (!f.autoColor)
                AddAttribute(attributes,
                             pango_attr_foreground_new(guint16(GetRValue(f.color) * 257),
                                                       guint16(GetGValue(f.color) * 257),
                                                       guint16(GetBValue(f.color) * 257)),
                             start, end);
        }
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        pango_layout_set_attributes(layout, attributes);
        // The layout keeps its own reference to the list.
        pango_attr_list_unref(attributes);

        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        m_layouts.push_back(layout);
        m_tops.push_back(top);
        top += logical.height;
        // The widest line, not the layout width the alignment spreads over.
        PangoLayoutIter* lines = pango_layout_get_iter(layout);
        do {
            PangoRectangle line;
            pango_layout_iter_get_line_extents(lines, nullptr, &line);
            m_layoutNaturalWidth = std::max(m_layoutNaturalWidth, PANGO_PIXELS_CEIL(line.width));
        } while (pango_layout_iter_next_line(lines));
        pango_layout_iter_free(lines);
    }
    // Rounding each paragraph instead would add up: three of 18.4 pixels make 55.2, rounded up to
    // 56, not three times 19.
    m_layoutHeight = PANGO_PIXELS_CEIL(top);
}

long CFormattedTextDraw::GetNaturalHeight(int width, int* height) {
    if (m_context == nullptr) return kFalse;
    Layout(width);
    *height = m_layoutHeight;
    return kOk;
}

long CFormattedTextDraw::GetNaturalWidth(int /*height*/, int* width) {
    if (m_context == nullptr) return kFalse;
    // This replaces layouts made for another width, so a following GetNaturalHeight or Draw at its
    // own width builds them again.
    Layout(kNaturalWidthStart);
    *width = m_layoutNaturalWidth;
    return kOk;
}

// Lays the text out at the width of the rectangle and clips what runs past its bottom. An empty or
// inverted rectangle draws nothing.
void CFormattedTextDraw::Draw(cairo_t* cr, const RECT& rect) {
    if (m_context == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return;
    Layout(rect.right - rect.left);
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr);
    for (size_t i = 0; i < m_layouts.size(); ++i) {
        const double top = rect.top + double(m_tops[i]) / PANGO_SCALE;
        // The offsets never decrease, so once one layout starts below the rectangle the rest can
        // be skipped.
        if (top >= rect.bottom) break;
        cairo_set_source_rgb(cr, 0, 0, 0);  // automatic colour
        cairo_move_to(cr, rect.left, top);
        pango_cairo_show_layout(cr, m_layouts[i]);
    }
    cairo_restore(cr);
}

void CFormattedTextDraw::SetZoomExtent(double zoom, int width, int height) {
    m_zoom = zoom;
    m_zoomWidth = width;
    m_zoomHeight = height;
    m_zoomExtent = true;
}

// Answers only after SetZoomExtent has given a positive zoom; otherwise the outputs are not
// written. A width of 350 at zoom 100 gives 350 * 96 / 350 = 96, and fractions are cut off.
long CFormattedTextDraw::GetExtent(long* width, long* height) const {
    if (!m_zoomExtent || m_zoom <= 0) return kNotImplemented;
    *width = static_cast<long>(m_zoomWidth * m_dpiX / (m_zoom * 3.5));
    *height = static_cast<long>(m_zoomHeight * m_dpiY / (m_zoom * 3.5));
    return kOk;
}

// The static pointer owns the object, so callers must not delete it. Text and layouts stay from
// the last use, so each user sets its own text before measuring or drawing. If Create fails the
// object is still returned, and its measuring calls give kFalse.
CFormattedTextDraw* GetSharedFormattedTextDraw(bool create) {
    static std::unique_ptr<CFormattedTextDraw> shared;
    if (!shared && create) {
        shared = std::make_unique<CFormattedTextDraw>();
        shared->Create();
    }
    return shared.get();
}
