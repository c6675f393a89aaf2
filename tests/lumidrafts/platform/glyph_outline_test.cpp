/*
 * Checks kerning pairs, native glyph outlines and glyph metrics that a device context reports for
 * a selected font. FontDC sets up a context with a font; Outline fetches the raw outline bytes
 * with a size query followed by a fill; Parse turns those bytes into polygons whose points the
 * tests compare with the reported metrics. The fonts are asked for by name, and the expected
 * numbers depend on the pixel size passed in.
 */
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct FontDC {
    CDC dc;
    CFont font;
    CFont* old = nullptr;
    FontDC(const char* face, int pixels, int weight = FW_NORMAL) {
        dc.CreateCompatibleDC(nullptr);
        LOGFONT lf;
        // By GDI convention a negative height asks for the character height, without internal
        // leading, so 100 means an em of 100 pixels.
        lf.lfHeight = -pixels;
        lf.lfWeight = weight;
        strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
        font.CreateFontIndirect(&lf);
        old = dc.SelectObject(&font);
    }
    // Runs before the members are destroyed, and font goes before dc, so the font has to be
    // deselected here while both still exist.
    ~FontDC() { dc.SelectObject(old); }
};

// Converts 16.16 fixed point. The fraction counts upwards even below zero: -0.25 is value -1 with
// fract 49152, that is -1 + 0.75.
double Value(const FIXED& f) { return f.value + f.fract / 65536.0; }

// One closed contour: its start point, then curve records of a primitive type with the points that
// follow it.
struct Polygon {
    POINTFX start;
    std::vector<std::pair<WORD, std::vector<POINTFX>>> curves;
};

// Walks the native outline as a reader of it does; fails the test on a malformed layout.
std::vector<Polygon> Parse(const std::vector<unsigned char>& bytes) {
    std::vector<Polygon> out;
    size_t pos = 0;
    while (pos < bytes.size()) {
        TTPOLYGONHEADER h;
        EXPECT_LE(pos + sizeof h, bytes.size());
        memcpy(&h, bytes.data() + pos, sizeof h);
        EXPECT_EQ(h.dwType, TT_POLYGON_TYPE);
        EXPECT_LE(pos + h.cb, bytes.size());
        Polygon p;
        p.start = h.pfxStart;
        size_t c = pos + sizeof h;
        while (c < pos + h.cb) {
            WORD type, count;
            // A curve record is two 16-bit words, type and count, followed by count points. The
            // bytes are copied out since the buffer promises no alignment for these types.
            memcpy(&type, bytes.data() + c, 2);
            memcpy(&count, bytes.data() + c + 2, 2);
            std::vector<POINTFX> points(count);
            memcpy(points.data(), bytes.data() + c + 4, count * sizeof(POINTFX));
            p.curves.emplace_back(type, points);
            c += 4 + count * sizeof(POINTFX);
        }
        // The records must fill the polygon exactly: cb counts the header as well as the curves.
        EXPECT_EQ(c, pos + h.cb);
        out.push_back(p);
        pos += h.cb;
    }
    return out;
}

std::vector<unsigned char> Outline(CDC& dc, UINT code, GLYPHMETRICS* gm, const MAT2* m = nullptr) {
    DWORD size = dc.GetGlyphOutline(code, GGO_NATIVE | GGO_UNHINTED, gm, 0, nullptr, m);
    EXPECT_NE(size, GDI_ERROR);
    // GDI_ERROR is the largest DWORD, so it must not reach the vector as a size.
    if (size == GDI_ERROR) return {};
    std::vector<unsigned char> bytes(size);
    // A blank glyph has size 0 and needs no second call; the empty vector then parses to no
    // polygons.
    if (size) {
        EXPECT_EQ(dc.GetGlyphOutline(code, GGO_NATIVE | GGO_UNHINTED, gm, size, bytes.data(), m), size);
    }
    return bytes;
}

}  // namespace

TEST(GlyphOutline, KerningPairsOfAVAreNegative) {
    FontDC f("DejaVu Sans", 100);
    DWORD count = f.dc.GetKerningPairs(0, nullptr);
    ASSERT_GT(count, 0u);
    std::vector<KERNINGPAIR> pairs(count);
    ASSERT_EQ(f.dc.GetKerningPairs(count, pairs.data()), count);
    int av = 0;
    for (const KERNINGPAIR& p : pairs) {
        if (p.wFirst == 'A' && p.wSecond == 'V') av = p.iKernAmount;
        EXPECT_NE(p.iKernAmount, 0);
    }
    EXPECT_LT(av, 0);
    // A buffer smaller than the full list is filled as far as it goes, and the return value is the
    // number written.
    std::vector<KERNINGPAIR> few(3);
    EXPECT_EQ(f.dc.GetKerningPairs(3, few.data()), 3u);
    // Half the size, about half the amount.
    FontDC half("DejaVu Sans", 50);
    std::vector<KERNINGPAIR> small(half.dc.GetKerningPairs(0, nullptr));
    half.dc.GetKerningPairs(static_cast<DWORD>(small.size()), small.data());
    for (const KERNINGPAIR& p : small)
        if (p.wFirst == 'A' && p.wSecond == 'V') {
            // Amounts are whole numbers, so doubling the half-size one also doubles its rounding
            // error; 2 covers that.
            EXPECT_NEAR(p.iKernAmount * 2, av, 2);
        }
}

TEST(GlyphOutline, LetterOHasTwoClosedContoursInsideItsBox) {
    FontDC f("DejaVu Sans", 100);
    GLYPHMETRICS gm;
    std::vector<unsigned char> bytes = Outline(f.dc, 'O', &gm);
    std::vector<Polygon> polygons = Parse(bytes);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_GT(gm.gmCellIncX, 60);
    EXPECT_EQ(gm.gmCellIncY, 0);
    EXPECT_GT(gm.gmptGlyphOrigin.y, 60) << "y grows upwards from the baseline";
    bool quadratic = false;
    for (const Polygon& p : polygons) {
        ASSERT_FALSE(p.curves.empty());
        const POINTFX& last = p.curves.back().second.back();
        EXPECT_NEAR(Value(last.x), Value(p.start.x), 1e-3) << "each polygon ends where it starts";
        EXPECT_NEAR(Value(last.y), Value(p.start.y), 1e-3);
        for (const auto& curve : p.curves) {
            quadratic = quadratic || curve.first == TT_PRIM_QSPLINE;
            for (const POINTFX& pt : curve.second) {
                // The box hangs from its upper left corner: x runs right from the origin by
                // gmBlackBoxX, y runs down from it by gmBlackBoxY. The small slack absorbs
                // fixed-point rounding.
                EXPECT_GE(Value(pt.x), gm.gmptGlyphOrigin.x - 1e-3);
                EXPECT_LE(Value(pt.x), gm.gmptGlyphOrigin.x + static_cast<double>(gm.gmBlackBoxX) + 1e-3);
                EXPECT_LE(Value(pt.y), gm.gmptGlyphOrigin.y + 1e-3);
                EXPECT_GE(Value(pt.y), gm.gmptGlyphOrigin.y - static_cast<double>(gm.gmBlackBoxY) - 1e-3);
            }
        }
    }
    EXPECT_TRUE(quadratic);

    MAT2 flip;
    // Fraction 0 and value -1 make -1.0, which mirrors y about the baseline and leaves x alone.
    flip.eM22 = FIXED{0, -1};
    GLYPHMETRICS fm;
    std::vector<Polygon> flipped = Parse(Outline(f.dc, 'O', &fm, &flip));
    ASSERT_EQ(flipped.size(), 2u);
    EXPECT_NEAR(Value(flipped[0].start.y), -Value(polygons[0].start.y), 1e-3);
    EXPECT_NEAR(Value(flipped[0].start.x), Value(polygons[0].start.x), 1e-3);
}

TEST(GlyphOutline, BlanksMetricsAndRefusals) {
    FontDC f("DejaVu Sans", 40);
    GLYPHMETRICS space;
    // Size 0 here means success with nothing to draw; failure is GDI_ERROR.
    EXPECT_EQ(f.dc.GetGlyphOutline(' ', GGO_NATIVE | GGO_UNHINTED, &space, 0, nullptr, nullptr), 0u);
    EXPECT_GT(space.gmCellIncX, 0) << "a blank adds nothing but advances";
    GLYPHMETRICS e;
    EXPECT_EQ(f.dc.GetGlyphOutline(0xE9, GGO_METRICS, &e, 0, nullptr, nullptr), 0u);
    EXPECT_GT(e.gmBlackBoxY, 0u);

    DWORD size = f.dc.GetGlyphOutline('A', GGO_NATIVE, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(size, GDI_ERROR);
    std::vector<unsigned char> small(size - 1);
    // One byte short is refused outright, unlike the kerning list, which is cut to fit.
    EXPECT_EQ(f.dc.GetGlyphOutline('A', GGO_NATIVE, nullptr, size - 1, small.data(), nullptr), GDI_ERROR);
    EXPECT_EQ(f.dc.GetGlyphOutline('A', 5, nullptr, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(f.dc.GetGlyphOutline(0x10FFFD, GGO_METRICS, nullptr, 0, nullptr, nullptr), GDI_ERROR);
    // This context was not created, so both calls must fail, each in its own way: GDI_ERROR for an
    // outline, 0 for a pair count.
    CDC none;
    EXPECT_EQ(none.GetGlyphOutline('A', GGO_METRICS, nullptr, 0, nullptr, nullptr), GDI_ERROR);
    EXPECT_EQ(none.GetKerningPairs(0, nullptr), 0u);

    FontDC bold("DejaVu Sans", 40, FW_BOLD);
    GLYPHMETRICS regularM, boldM;
    f.dc.GetGlyphOutline('m', GGO_METRICS, &regularM, 0, nullptr, nullptr);
    bold.dc.GetGlyphOutline('m', GGO_METRICS, &boldM, 0, nullptr, nullptr);
    EXPECT_GT(boldM.gmCellIncX, regularM.gmCellIncX);
}
