// Glyph outlines and kerning pairs of the selected font, read through FreeType from the file
// fontconfig gives for the font's face, weight and slant.
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/gdi.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Faces stay open for the process: glyphs are asked for one at a time while a line is built.
struct FaceCache {
    // Held from OpenFace until the last read of the glyph, because a face has one glyph slot, one
    // size and one current charmap for all its users.
    std::mutex lock;
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;
    // Faces go before the library, since FT_Done_FreeType also destroys the faces still open and
    // would leave dangling entries in the map.
    ~FaceCache() {
        for (auto& entry : faces)
            if (entry.second) FT_Done_Face(entry.second);
        if (library) FT_Done_FreeType(library);
    }
};

FaceCache& Cache() {
    static FaceCache cache;
    return cache;
}

// With no font selected the default LOGFONT has an empty face name and height 0, which leads to
// "Sans" in OpenFace and 13 pixels in SizeFace.
LOGFONT SelectedFont(const CDC& dc) {
    auto* font = static_cast<GdiFont*>(dc.GetCurrentObject(GdiObject::kFont));
    return font != nullptr ? font->logFont : LOGFONT{};
}

// Called with the cache locked.
FT_Face OpenFace(FaceCache& cache, const LOGFONT& lf) {
    // A name that fills all 32 bytes has no terminator, so its length is bounded here.
    std::string family = lf.lfFaceName[0] != '\0' ? std::string(lf.lfFaceName, strnlen(lf.lfFaceName, 32)) : "Sans";
    bool bold = lf.lfWeight >= 600;
    // Weights fall into two classes split at 600, so 400 and 500 share a face; bold italic Sans
    // gives "Sans|bi". The height is not part of the key, which is why SizeFace has to run after
    // each OpenFace.
    std::string key = family + (bold ? "|b" : "|r") + (lf.lfItalic ? "i" : "");
    auto found = cache.faces.find(key);
    if (found != cache.faces.end()) return found->second;
    FT_Face face = nullptr;
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0) cache.library = nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (cache.library && pattern) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions must come before FcFontMatch: they add the configured aliases and the
        // default values that the matcher expects to find.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // A collection file holds several faces; the index picks the matched one and stays 0
            // when the pattern names none.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(cache.library, reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
            if (face && !FT_IS_SCALABLE(face)) {
                FT_Done_Face(face);
                face = nullptr;
            }
        }
        // The file name belongs to the match, so the match is released only after FT_New_Face has
        // used it.
        if (match) FcPatternDestroy(match);
    }
    if (pattern) FcPatternDestroy(pattern);
    // A failure is stored as null as well, so the same font is not searched for again at every
    // glyph.
    cache.faces[key] = face;
    return face;
}

// A negative height is the em height in pixels, a positive one the cell height.
bool SizeFace(FT_Face face, const LOGFONT& lf) {
    // Height 0 keeps the em of 13 pixels. For a cell height the em is scaled down: with 2048 units
    // per em, ascender 1900 and descender -500, a height of 24 gives 24 * 2048 / 2400 = 20.48.
    double em = 13.0;
    if (lf.lfHeight < 0) em = -static_cast<double>(lf.lfHeight);
    else if (lf.lfHeight > 0 && face->ascender - face->descender > 0)
        em = lf.lfHeight * static_cast<double>(face->units_per_EM) / (face->ascender - face->descender);
    // At 72 dpi one point is one pixel, so the em in pixels goes in directly as 26.6 fixed point:
    // 13 becomes 832.
    return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0)), 72, 72) == 0;
}

// The glyph for a code: Unicode first, then the face's other charmaps (a symbol face's own
// codes, also in the private area at 0xF000 where such faces keep them).
FT_UInt GlyphIndex(FT_Face face, UINT code) {
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        FT_UInt index = FT_Get_Char_Index(face, code);
        if (index) return index;
    }
    FT_CharMap unicode = face->charmap;
    FT_UInt index = 0;
    for (int i = 0; i < face->num_charmaps && !index; ++i) {
        FT_CharMap map = face->charmaps[i];
        // The charmap that was current when the loop began is passed over; with a Unicode map it
        // has just been searched.
        if (map == unicode || FT_Set_Charmap(face, map) != 0) continue;
        index = FT_Get_Char_Index(face, code);
        // Code 0x41, for example, is tried again as 0xF041.
        if (!index && map->encoding == FT_ENCODING_MS_SYMBOL && code < 0x100)
            index = FT_Get_Char_Index(face, 0xF000 | code);
    }
    // The search leaves another charmap current, so the earlier one is put back for the next
    // lookup on this shared face.
    if (unicode) FT_Set_Charmap(face, unicode);
    return index;
}

double FixedValue(const FIXED& f) { return f.value + f.fract / 65536.0; }

FIXED ToFixed(double v) {
    long long f = std::llround(v * 65536.0);
    FIXED out;
    out.value = static_cast<int16_t>(f >> 16);
    out.fract = static_cast<WORD>(f & 0xFFFF);
    return out;
}

struct OutlinePoint {
    double x, y;
    int tag;  // FT_CURVE_TAG_ON, _CONIC or _CUBIC
};

// Builds the GGO_NATIVE buffer: for each contour a header with its start point, then curve records
// of type, point count and points. Contours follow one another directly, and the size kept in the
// header leads a reader to the next.
class NativeWriter {
public:
    std::vector<unsigned char> bytes;

    void Polygon(const std::vector<OutlinePoint>& contour) {
        if (contour.size() < 2) return;
        // Start on a point on the curve, or at the midpoint of two control points.
        std::vector<OutlinePoint> ring;
        size_t n = contour.size(), first = n;
        for (size_t i = 0; i < n; ++i)
            if (contour[i].tag == FT_CURVE_TAG_ON) {
                first = i;
                break;
            }
        // A contour made of control points alone has no point to start from; the midpoint of its
        // last and first control points lies on the curve and serves instead.
        if (first == n) {
            ring.push_back(
                {(contour[0].x + contour[n - 1].x) / 2, (contour[0].y + contour[n - 1].y) / 2, FT_CURVE_TAG_ON});
            ring.insert(ring.end(), contour.begin(), contour.end());
        } else {
            for (size_t k = 0; k < n; ++k) ring.push_back(contour[(first + k) % n]);
        }
        // Repeating the start closes the figure and makes sure that a trailing run of control
        // points finds its end point on the curve.
        ring.push_back(ring.front());

        // Kept as an offset, since Append may move the buffer before the size is filled in.
        size_t header = bytes.size();
        TTPOLYGONHEADER h;
        h.dwType = TT_POLYGON_TYPE;
        h.pfxStart = Point(ring[0]);
        Append(&h, sizeof h);
        size_t i = 1;
        while (i < ring.size()) {
            // One record covers a run of like points. A ring A, B on the curve, C, D conic, then A
            // again gives a start at A, a line record {B} and a spline record {C, D, A}.
            WORD type = ring[i].tag == FT_CURVE_TAG_ON      ? TT_PRIM_LINE
                        : ring[i].tag == FT_CURVE_TAG_CUBIC ? TT_PRIM_CSPLINE
                                                            : TT_PRIM_QSPLINE;
            std::vector<POINTFX> points;
            if (type == TT_PRIM_LINE) {
                while (i < ring.size() && ring[i].tag == FT_CURVE_TAG_ON) points.push_back(Point(ring[i++]));
            } else {
                while (i < ring.size() && ring[i].tag != FT_CURVE_TAG_ON) points.push_back(Point(ring[i++]));
                if (i < ring.size()) points.push_back(Point(ring[i++]));
            }
            WORD count = static_cast<WORD>(points.size());
            Append(&type, sizeof type);
            Append(&count, sizeof count);
            Append(points.data(), points.size() * sizeof(POINTFX));
        }
        DWORD cb = static_cast<DWORD>(bytes.size() - header);
        memcpy(bytes.data() + header, &cb, sizeof cb);
    }

private:
    static POINTFX Point(const OutlinePoint& p) { return POINTFX{ToFixed(p.x), ToFixed(p.y)}; }
    void Append(const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), b, b + size);
    }
};

}  // namespace

// Gives 0 for a successful metrics request, the byte count for an outline, and GDI_ERROR on
// failure. Metrics are filled in for both formats, even if the buffer later proves too small.
DWORD CDC::GetGlyphOutline(UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                           const MAT2* matrix) const {
    // The unhinted flag changes nothing, as glyphs are loaded without hinting in any case.
    UINT kind = format & ~static_cast<UINT>(GGO_UNHINTED);
    if (m_hDC == nullptr || (kind != GGO_METRICS && kind != GGO_NATIVE)) return GDI_ERROR;
    LOGFONT lf = SelectedFont(*this);
    MAT2 identity;
    const MAT2& m = matrix ? *matrix : identity;
    const double m11 = FixedValue(m.eM11), m12 = FixedValue(m.eM12), m21 = FixedValue(m.eM21), m22 = FixedValue(m.eM22);

    FaceCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    FT_Face face = OpenFace(cache, lf);
    if (!face || !SizeFace(face, lf)) return GDI_ERROR;
    FT_UInt index = GlyphIndex(face, code);
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return GDI_ERROR;
    const FT_Outline& outline = face->glyph->outline;

    std::vector<OutlinePoint> points(static_cast<size_t>(outline.n_points));
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < outline.n_points; ++i) {
        double x = outline.points[i].x / 64.0, y = outline.points[i].y / 64.0;
        OutlinePoint& p = points[static_cast<size_t>(i)];
        // Points are row vectors in pixels with y upward: with m21 = 0.25 a point at height 8
        // moves 2 pixels to the right.
        p = {x * m11 + y * m21, x * m12 + y * m22, FT_CURVE_TAG(outline.tags[i])};
        // The first point sets the limits; starting from 0 would stretch the box to the origin for
        // a glyph that lies beside it.
        if (i == 0 || p.x < minX) minX = p.x;
        if (i == 0 || p.x > maxX) maxX = p.x;
        if (i == 0 || p.y < minY) minY = p.y;
        if (i == 0 || p.y > maxY) maxY = p.y;
    }
    if (metrics) {
        double advance = face->glyph->advance.x / 64.0;
        *metrics = GLYPHMETRICS{};
        // Rounded outward to whole pixels: an outline from 0.4 to 7.2 is 8 wide. A glyph without
        // points, such as a space, reports a box of 1 by 1.
        metrics->gmBlackBoxX = outline.n_points ? static_cast<UINT>(std::ceil(maxX) - std::floor(minX)) : 1;
        metrics->gmBlackBoxY = outline.n_points ? static_cast<UINT>(std::ceil(maxY) - std::floor(minY)) : 1;
        metrics->gmptGlyphOrigin = POINT{static_cast<int32_t>(std::floor(minX)), static_cast<int32_t>(std::ceil(maxY))};
        metrics->gmCellIncX = static_cast<int16_t>(std::lround(advance * m11));
        metrics->gmCellIncY = static_cast<int16_t>(std::lround(advance * m12));
    }
    if (kind == GGO_METRICS) return 0;

    NativeWriter writer;
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // A contour entry is the index of its last point, so the next contour starts one after it.
        // An entry out of order or range ends the walk.
        int end = outline.contours[c];
        if (end < start || end >= outline.n_points) break;
        writer.Polygon(std::vector<OutlinePoint>(points.begin() + start, points.begin() + end + 1));
        start = end + 1;
    }
    DWORD needed = static_cast<DWORD>(writer.bytes.size());
    // Callers ask first without a buffer for the size, then again with one; a buffer that is too
    // small receives no bytes.
    if (buffer == nullptr || size == 0) return needed;
    if (size < needed) return GDI_ERROR;
    memcpy(buffer, writer.bytes.data(), needed);
    return needed;
}

// With null pairs it only counts and ignores count; otherwise it fills at most count entries and
// returns how many it wrote.
DWORD CDC::GetKerningPairs(DWORD count, KERNINGPAIR* pairs) const {
    if (m_hDC == nullptr) return 0;
    LOGFONT lf = SelectedFont(*this);
    FaceCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    FT_Face face = OpenFace(cache, lf);
    if (!face || !FT_HAS_KERNING(face) || !SizeFace(face, lf)) return 0;
    // Printable codes of the single-byte range; 127-159 are control codes.
    std::vector<std::pair<WORD, FT_UInt>> glyphs;
    for (UINT code = 32; code < 256; ++code) {
        if (code >= 127 && code < 160) continue;
        FT_UInt index = GlyphIndex(face, code);
        // Codes the face lacks are dropped here, so the pair loop below runs over existing glyphs
        // only.
        if (index) glyphs.emplace_back(static_cast<WORD>(code), index);
    }
    DWORD written = 0;
    for (const auto& left : glyphs)
        for (const auto& right : glyphs) {
            FT_Vector v;
            if (FT_Get_Kerning(face, left.second, right.second, FT_KERNING_UNFITTED, &v) != 0) continue;
            // Kerning arrives in 1/64 pixel and is rounded to whole pixels: -40 becomes -1, while
            // -20 becomes 0 and the pair is left out.
            int amount = static_cast<int>(std::lround(v.x / 64.0));
            if (amount == 0) continue;
            if (pairs) {
                if (written >= count) return written;
                pairs[written] = KERNINGPAIR{left.first, right.first, amount};
            }
            ++written;
        }
    return written;
}
