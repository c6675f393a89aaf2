/*
 * Makes fonts from a face, size and flag bits, and shares each one through a cache keyed by those
 * three. A request not yet cached maps the face to a family, then builds a Pango description and
 * cairo options, from which the metrics are read once and stored. Measuring uses a context with
 * the same options as px_font_layout_setup gives a layout, so that measured and drawn widths
 * agree. Each px_create_font needs one px_font_release; the count in the record decides when the
 * Pango and cairo objects are freed.
 */
#include "px/font.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <tuple>

#include "px/platform.h"

// face, size and flags must stay as px_create_font stored them, since px_font_release rebuilds the
// cache key from them. The record owns description and options.
struct px_font {
    std::string face;
    float size = 0;
    int32_t flags = 0;
    PangoFontDescription* description = nullptr;
    cairo_font_options_t* options = nullptr;
    float height = 0, ascent = 0, descent = 0;
    int32_t references = 1;
};

namespace {

struct face_mapping {
    std::string_view face;
    std::string_view family;
};

constexpr face_mapping face_table[] = {
    {"Segoe UI", px_font_family_sans},    {"Arial", px_font_family_sans},     {"sans-serif", px_font_family_sans},
    {"Times", px_font_family_serif},      {"serif", px_font_family_serif},    {"Consolas", px_font_family_mono},
    {"Courier New", px_font_family_mono}, {"monospace", px_font_family_mono},
};

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters alone, without the locale, so the other bytes of a UTF-8 name must
        // match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

using font_key = std::tuple<std::string, float, int32_t>;

// UI thread only, as the fonts themselves. Holds no reference: the last release erases.
std::map<font_key, px_font*>& font_cache() {
    static std::map<font_key, px_font*> cache;
    return cache;
}

cairo_font_options_t* make_font_options(int32_t flags) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics give the same advances at every size and scale, measured or drawn.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_antialias_t antialias = CAIRO_ANTIALIAS_DEFAULT;
    // Later tests win when several bits are set: 0x4 | 0x10 ends as subpixel. With none set,
    // cairo's default stays.
    if (flags & px_font_no_antialias) antialias = CAIRO_ANTIALIAS_NONE;
    if (flags & px_font_grey_antialias) antialias = CAIRO_ANTIALIAS_GRAY;
    if (flags & px_font_subpixel_antialias) antialias = CAIRO_ANTIALIAS_SUBPIXEL;
    cairo_font_options_set_antialias(options, antialias);
    return options;
}

// The caller owns the context and unrefs it; the font map behind it is Pango's shared default and
// is not to be freed.
PangoContext* make_context(const px_font* font) {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    pango_cairo_context_set_font_options(context, font->options);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

void read_metrics(px_font* font) {
    PangoContext* context = make_context(font);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font->description, nullptr);
    const double ascent = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    const double descent = double(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    double height = double(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
    // A font may report no line height; ascent plus descent then stands in.
    if (height <= 0) height = ascent + descent;
    // Each value is rounded up on its own, so ascent plus descent can exceed height: 11.2, 3.1 and
    // 14.3 become 12, 4 and 15.
    font->ascent = float(std::ceil(ascent));
    font->descent = float(std::ceil(descent));
    font->height = float(std::ceil(height));
    pango_font_metrics_unref(metrics);
    g_object_unref(context);
}

}  // namespace

std::string px_font_family_for(std::string_view face) {
    for (const face_mapping& m : face_table)
        if (equal_ignoring_case(face, m.face)) return std::string(m.family);
    if (!face.empty() && px_font_installed(face)) return std::string(face);
    return std::string(px_font_family_sans);
}

px_font* px_create_font(std::string_view face, float size, int32_t flags) {
    // Settled before the key is built, so that at a scale other than 1 requests with and without
    // px_font_direct share one record when px_font_gdi_only is clear.
    if (!(flags & px_font_gdi_only) && px_dpi_scale() != 1.0) flags |= px_font_direct;
    if (!std::isfinite(size) || size < 0) size = 0;  // a NaN key would break the cache's order
    font_key key{std::string(face), size, flags};
    auto& cache = font_cache();
    if (auto it = cache.find(key); it != cache.end()) {
        ++it->second->references;
        return it->second;
    }
    auto* font = new px_font;
    // Keeps the requested face, not the mapped family: "Arial" and "Segoe UI" are separate cache
    // entries drawn with the same family.
    font->face = std::string(face);
    font->size = size;
    font->flags = flags;
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, px_font_family_for(face).c_str());
    pango_font_description_set_weight(font->description,
                                      (flags & px_font_bold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font->description,
                                     (flags & px_font_italic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Bounded so that the size in Pango units stays an int.
    const double pixels = std::min(double(size) * px_dpi_scale(), 10000.0);
    pango_font_description_set_absolute_size(font->description, pixels * PANGO_SCALE);
    font->options = make_font_options(flags);
    read_metrics(font);
    cache.emplace(std::move(key), font);
    return font;
}

void px_font_release(px_font* font) {
    // Null is ignored. The entry is erased while the font's fields still exist to form the key, so
    // the cache never holds a freed font.
    if (!font || --font->references > 0) return;
    font_cache().erase(font_key{font->face, font->size, font->flags});
    pango_font_description_free(font->description);
    cairo_font_options_destroy(font->options);
    delete font;
}

float px_font_height(const px_font* font) { return font->height; }
px_font_metrics_value px_font_metrics(const px_font* font) { return {font->ascent, font->descent}; }
int32_t px_font_flags(const px_font* font) { return font->flags; }
const std::string& px_font_face(const px_font* font) { return font->face; }
float px_font_size(const px_font* font) { return font->size; }

void px_font_layout_setup(PangoLayout* layout, const px_font* font) {
    PangoContext* context = pango_layout_get_context(layout);
    pango_cairo_context_set_font_options(context, font->options);
    pango_context_set_round_glyph_positions(context, FALSE);
    // Makes the layout drop line data computed under the context's earlier options.
    pango_layout_context_changed(layout);
    pango_layout_set_font_description(layout, font->description);
}

float px_measure_text(const px_font* font, std::string_view text) {
    if (text.empty()) return 0;
    PangoContext* context = make_context(font);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font->description);
    // Line breaks in the text do not start a new paragraph, so the width is that of one line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.data(), int(std::min<size_t>(text.size(), INT32_MAX)));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    g_object_unref(context);
    // The logical width counts advances, not ink; 51200 units at 1024 per pixel give 50.
    return float(double(logical.width) / PANGO_SCALE);
}

bool px_font_installed(std::string_view face) {
    const std::string name(face);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    // FcFontList returns the fonts that match the pattern, where FcFontMatch would offer the
    // nearest one for any name.
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts && fonts->nfont > 0;
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

size_t px_font_cache_count() { return font_cache().size(); }
