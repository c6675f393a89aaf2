// The platform canvas over a cairo render context on memory pixels: its font cache, the pixel
// size of points, the placeholder font, rectangles at scale 1 and scaled, lines, dotted lines
// and polylines written into the pixels, and text drawn at full size and as tiny glyphs.
#include "vantrel/ui/px_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ui_post.h"
#include "px/font.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "vantrel/ui/gamma.h"
#include "vantrel/ui/mini_glyph_cache.h"
#include "vantrel/ui/px_unicode_font.h"

namespace {

constexpr uint32_t white = 0xFFFFFFFFu;
constexpr ColorF red{1, 0, 0, 1};
// The same opaque red as an ARGB pixel. Comparing for equality finds fully covered pixels; a
// partly covered one blends with the white and does not match.
constexpr uint32_t red_pixel = 0xFFFF0000u;

// Takes the UI work posted while it lives (the glyph cache's timed release of its scratch
// context) and runs it when it goes: otherwise the work waits in the process for whichever test
// installs the next poster.
class held_posts : public ui_poster {
public:
    held_posts() { set_ui_poster(this); }
    ~held_posts() override {
        // The poster is uninstalled before the held work runs, so that it no longer points to an
        // object being destroyed.
        set_ui_poster(nullptr);
        while (!posted.empty()) {
            // Each batch is moved out before it runs, so a function that adds to posted cannot
            // disturb the loop walking the batch. clear() puts the moved-from vector into a known
            // state.
            auto now = std::move(posted);
            posted.clear();
            for (auto& f : now) f();
        }
    }
    // Ignores the delay and takes no lock, so posts have to come from the test's own thread.
    void post(std::function<void()> fn, int32_t) override { posted.push_back(std::move(fn)); }
    std::vector<std::function<void()>> posted;
};

// White pixels under a render context, and the canvas attached to it for the test's length.
struct painted {
    // w and h are device pixels, while the context's rectangle is in logical units: 20 pixels at
    // scale 2 make 10 units. scale belongs to the context and draw_scale to the canvas, and the
    // two are tested separately.
    painted(int32_t w, int32_t h, double scale = 1.0, float draw_scale = 1.0f)
        : width(w), height(h), pixels(size_t(w) * size_t(h), white),
          context(px_pixel_record{pixels.data(), w, h, w}, rect{0, 0, w / scale, h / scale}, scale) {
        canvas.set_render_context(&context);
        canvas.set_draw_scale(draw_scale);
    }
    // Detaches the canvas first, so it holds no pointer to the context while the members are
    // destroyed.
    ~painted() { canvas.set_render_context(nullptr); }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y * width + x)]; }
    // The bounding box of the pixels that are no longer white, as {left, top, right, bottom}.
    std::vector<int32_t> changed() const {
        // Starts inside out, with left at width and right at 0, so an untouched picture leaves l
        // >= r and gives an empty vector. Right and bottom are exclusive: a single changed pixel
        // at (4, 5) gives {4, 5, 5, 6}.
        int32_t l = width, t = height, r = 0, b = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (at(x, y) != white)
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
        return l < r ? std::vector<int32_t>{l, t, r, b} : std::vector<int32_t>{};
    }
    int32_t count(uint32_t pixel) const { return int32_t(std::count(pixels.begin(), pixels.end(), pixel)); }

    // The order matters: pixels has to exist before context, which is built on its data pointer.
    // The stride handed over with it counts pixels, not bytes.
    int32_t width, height;
    std::vector<uint32_t> pixels;
    cairo_render_context context;
    px_canvas canvas;
};

TEST(px_canvas, FontsAreCachedByFaceSizeAndOptions) {
    px_canvas canvas;
    UnicodeFont* a = canvas.make_font("Consolas", 10, 0);
    // Compares pointers: equal face, size and options give the same font object, and a change of
    // size or options gives another.
    EXPECT_EQ(canvas.make_font("Consolas", 10, 0), a);
    EXPECT_NE(canvas.make_font("Consolas", 11, 0), a);
    UnicodeFont* bold = canvas.make_font("Consolas", 10, 0x01);
    EXPECT_NE(bold, a);
    auto* platform = dynamic_cast<px_unicode_font*>(a);
    ASSERT_TRUE(platform);
    EXPECT_EQ(px_font_size(platform->font()), 13.0f);  // 10 points: floor(13.33 + 0.5)
    EXPECT_EQ(px_font_face(platform->font()), "Consolas");
    // Masked, because the font may carry other flags besides bold.
    EXPECT_EQ(px_font_flags(dynamic_cast<px_unicode_font*>(bold)->font()) & px_font_bold, px_font_bold);
    EXPECT_EQ(a->lineHeight(), std::ceil(px_font_height(platform->font())));
    // A monospaced face: one advance for every ASCII letter, and a run measures as its letters.
    EXPECT_EQ(a->charWidth(U'i'), a->charWidth(U'm'));
    const std::u32string text = U"mmmm";
    EXPECT_NEAR(a->measure(usubstring(text)), 4 * a->charWidth(U'm'), 0.01);

    // A name starting with # is not looked up as a face here: this one stands for a fixed
    // interface face with the Skia flag set.
    auto* system = dynamic_cast<px_unicode_font*>(canvas.make_font("#System", 9, 0));
    ASSERT_TRUE(system);
    EXPECT_EQ(px_font_face(system->font()), "Segoe UI");
    EXPECT_EQ(px_font_flags(system->font()) & px_font_skia, px_font_skia);
    EXPECT_EQ(canvas.scale(), 1.0);
}

TEST(px_canvas, OptionBitsAndPointSizes) {
    EXPECT_EQ(px_font_flags_for_options(0x01 | 0x10), px_font_bold | px_font_italic);
    EXPECT_EQ(px_font_flags_for_options(0x02 | 0x04 | 0x08),
              px_font_no_antialias | px_font_grey_antialias | px_font_subpixel_antialias);
    // Two of these bits map to named flags, while 0x80 comes through unchanged.
    EXPECT_EQ(px_font_flags_for_options(0x20 | 0x40 | 0x80), px_font_direct | px_font_gdi_only | 0x80);
    EXPECT_EQ(px_font_pixel_size(10), 13.0f);
    // Points become pixels by 96 / 72, then half is added and the result floored: 12 gives 16 +
    // 0.5, so 16, and 2 gives 2.67 + 0.5, so 3.
    EXPECT_EQ(px_font_pixel_size(12), 16.0f);
    EXPECT_EQ(px_font_pixel_size(2), 3.0f);
}

TEST(px_canvas, NullFaceAdvancesTenAndDrawsNothing) {
    painted p(40, 20);
    UnicodeFont* null_font = p.canvas.make_font("#Null", 10, 0);
    EXPECT_EQ(p.canvas.make_font("#Null", 10, 0), null_font);
    EXPECT_EQ(null_font->lineHeight(), 10.0f);
    for (uint32_t c : {uint32_t(U'a'), uint32_t(U'W'), uint32_t(0x4E2D), uint32_t(0x1F600)})
        EXPECT_EQ(null_font->charWidth(c), 10.0f);
    const std::u32string text = U"abc";
    // Opaque black on white with a context attached, so an unchanged picture is owed to the font
    // and not to a missing target.
    null_font->draw(vec2{0, 0}, 40, usubstring(text), 0xFF000000u, false);
    EXPECT_TRUE(p.changed().empty());
}

TEST(px_canvas, RectanglesNameTheirLastPixelsAtScaleOne) {
    {
        painted p(20, 20);
        // The corner (9, 9) names the last pixel to fill, giving 10 * 10 = 100 pixels.
        // fill_rect_exact below takes it as the edge, giving 9 * 9 = 81.
        p.canvas.fill_rect(0, 0, 9, 9, red, 0);
        EXPECT_EQ(p.changed(), (std::vector<int32_t>{0, 0, 10, 10}));
        EXPECT_EQ(p.count(red_pixel), 100);
    }
    {
        painted p(20, 20);
        p.canvas.fill_rect_exact(0, 0, 9, 9, red, 0);
        EXPECT_EQ(p.count(red_pixel), 81);
    }
    // Scaled down both cover (0, 0)-(2.25, 2.25): two whole pixels and a partial third.
    for (bool exact : {false, true}) {
        painted p(20, 20, 1.0, 0.25f);
        if (exact) p.canvas.fill_rect_exact(0, 0, 9, 9, red, 0);
        else p.canvas.fill_rect(0, 0, 9, 9, red, 0);
        EXPECT_EQ(p.changed(), (std::vector<int32_t>{0, 0, 3, 3})) << exact;
        // Pixel (1, 1) lies wholly inside 2.25 and is pure red. Pixel (2, 2) is covered a quarter
        // in each direction, so it keeps part of the white.
        EXPECT_EQ(p.at(1, 1), red_pixel);
        EXPECT_NE(p.at(2, 2), red_pixel);
    }
}

TEST(px_canvas, LinesSitOnPixelCentresAndSkipScaledDrawing) {
    {
        painted p(20, 20);
        p.canvas.draw_line(vec2{4.2, 2}, vec2{4.2, 12}, red);  // to x = 4.5: column 4 only
        EXPECT_EQ(p.changed(), (std::vector<int32_t>{4, 2, 5, 12}));
        EXPECT_EQ(p.at(4, 5), red_pixel);
    }
    {
        painted p(20, 20);
        // Row 7 is drawn at 7.5, so a line one pixel thick covers exactly 7 to 8. Left at 7.0 it
        // would straddle rows 6 and 7 and blend into both. The end point is exclusive: columns 2
        // to 11.
        p.canvas.draw_line(vec2{2, 7}, vec2{12, 7}, red);
        EXPECT_EQ(p.changed(), (std::vector<int32_t>{2, 7, 12, 8}));
    }
    // All three calls would draw at draw scale 1; the diagonal in zig is at 45 degrees, which
    // polylines accept. At 0.5 they leave the picture untouched.
    painted scaled(20, 20, 1.0, 0.5f);
    scaled.canvas.draw_line(vec2{2, 7}, vec2{12, 7}, red);
    scaled.canvas.draw_dotted_line(vec2{2, 7}, vec2{12, 7}, red);
    const vec2 zig[] = {{0, 0}, {4, 4}};
    scaled.canvas.draw_polyline(zig, 2, red);
    EXPECT_TRUE(scaled.changed().empty());
}

TEST(px_canvas, DottedLinesSetEverySecondPixelFromAnEvenOne) {
    {
        painted p(20, 20);
        // The start at 3 moves on to the even row 4, then every second row follows up to, but not
        // including, 11.
        p.canvas.draw_dotted_line(vec2{5, 3}, vec2{5, 11}, red);
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < 20; ++y)
            if (p.at(5, y) == red_pixel) rows.push_back(y);
        EXPECT_EQ(rows, (std::vector<int32_t>{4, 6, 8, 10}));
        EXPECT_EQ(p.count(red_pixel), 4);
    }
    {
        painted p(20, 20, 2.0);  // device scale 2: each dot is two pixels wide, from device row 6
        // Rows 3 to 6 become device rows 6 to 12, end excluded. Dots in rows 6, 8 and 10, two
        // pixels wide and one high, make 3 * 2 = 6 pixels.
        p.canvas.draw_dotted_line(vec2{3, 3}, vec2{3, 6}, red);
        EXPECT_EQ(p.at(6, 6), red_pixel);
        EXPECT_EQ(p.at(7, 6), red_pixel);
        EXPECT_EQ(p.at(6, 7), white);
        EXPECT_EQ(p.count(red_pixel), 6);  // rows 6, 8 and 10
    }
    {
        painted p(20, 20);
        p.canvas.draw_dotted_line(vec2{1, 2}, vec2{9, 2}, red);
        EXPECT_EQ(p.count(red_pixel), 4);  // columns 2, 4, 6, 8
        EXPECT_EQ(p.at(2, 2), red_pixel);
        EXPECT_EQ(p.at(3, 2), white);
        p.canvas.draw_dotted_line(vec2{1, 2}, vec2{9, 9}, red);  // neither direction
        EXPECT_EQ(p.count(red_pixel), 4);
        // The ends have to be limited before they become integers, since converting a double out
        // of range is undefined in C++, and looping over such a span would not finish. Cut to 20
        // columns, the even ones from 0 to 18 give 10 dots.
        p.canvas.draw_dotted_line(vec2{-1e300, 12}, vec2{1e300, 12}, red);  // bounded, cut to the buffer
        EXPECT_EQ(p.count(red_pixel), 4 + 10);
    }
    {
        // Pixels outside the clip stay.
        painted p(20, 20);
        // The clip's bottom edge, 7, is exclusive, so row 6 can still be set. Direct pixel writes
        // have to honour this clip themselves, as cairo does not see them.
        p.context.intersect_clip(rect{0, 0, 20, 7});
        p.canvas.draw_dotted_line(vec2{5, 0}, vec2{5, 30}, red);
        EXPECT_EQ(p.count(red_pixel), 4);  // rows 0, 2, 4, 6
    }
}

TEST(px_canvas, PolylinesDrawStraightAndDiagonalSegmentsOnly) {
    {
        painted p(40, 20);
        const vec2 zigzag[] = {{0, 2}, {2, 0}, {4, 2}, {6, 0}, {8, 2}};
        p.canvas.draw_polyline(zigzag, 5, red);
        // Four steps of three pixels sharing their ends: one pixel per column.
        EXPECT_EQ(p.count(red_pixel), 9);
        for (int32_t x = 0; x <= 8; ++x) {
            int32_t in_column = 0;
            // Adds 1 for each red pixel in the column. A total of 9 alone would not show a gap in
            // one column made up by a double in another.
            for (int32_t y = 0; y < 20; ++y) in_column += p.at(x, y) == red_pixel;
            EXPECT_EQ(in_column, 1) << x;
        }
    }
    {
        painted p(40, 20);
        // Six across and two down is neither level, upright nor at 45 degrees, so the segment is
        // left out.
        const vec2 skewed[] = {{0, 0}, {6, 2}};
        p.canvas.draw_polyline(skewed, 2, red);
        EXPECT_TRUE(p.changed().empty());
        const vec2 flat[] = {{1, 5}, {30, 5}, {30, 9}};
        p.canvas.draw_polyline(flat, 3, red);
        // Columns 1 to 30 in row 5, both ends included, make 30. The upright part adds rows 6 to
        // 9, because the corner (30, 5) is shared.
        EXPECT_EQ(p.count(red_pixel), 30 + 4);
        const vec2 far_away[] = {{-1e300, 5}, {1e300, 5}};
        p.canvas.draw_polyline(far_away, 2, red);  // bounded, and cut to the buffer
        // Columns 0 and 39 of this row were outside the earlier flat line, so red here comes from
        // the long one.
        EXPECT_EQ(p.at(0, 5), red_pixel);
        EXPECT_EQ(p.at(39, 5), red_pixel);
    }
}

TEST(px_canvas, TextDrawsAtFullSizeAndTinyWhenScaled) {
    held_posts posts;  // destroyed last, after the canvases
    painted full(80, 30);
    UnicodeFont* font = full.canvas.make_font("Consolas", 10, 0);
    const std::u32string text = U"Hello";
    font->draw(vec2{2, 2}, 60, usubstring(text), 0xFF000000u, false);
    const std::vector<int32_t> box = full.changed();
    // changed() returns an empty vector when nothing was drawn, and the indexing below would then
    // read past its end.
    ASSERT_EQ(box.size(), 4u);
    EXPECT_GE(box[0], 2);
    EXPECT_LE(box[2], 2 + int32_t(std::ceil(font->measure(usubstring(text)))) + 1);
    EXPECT_LE(box[3], 2 + int32_t(font->lineHeight()));

    painted tiny(80, 30, 1.0, 0.25f);
    // At draw scale 0.25 the position (8, 8) lands on device pixel (2, 2), and the text is drawn
    // as glyphs two pixels high: rows 2 and 3, with 4 as the exclusive bottom.
    tiny.canvas.make_font("Consolas", 10, 0)->draw(vec2{8, 8}, 60, usubstring(text), 0xFF000000u, false);
    const std::vector<int32_t> small = tiny.changed();
    ASSERT_EQ(small.size(), 4u);
    // Two device rows at the scaled position.
    EXPECT_EQ(small[1], 2);
    EXPECT_EQ(small[3], 4);
    EXPECT_GE(small[0], 2);

    // Without a render context nothing is drawn and nothing fails.
    px_canvas measuring;
    measuring.make_font("Consolas", 10, 0)->draw(vec2{0, 0}, 10, usubstring(text), 0, false);
    EXPECT_FALSE(posts.posted.empty()) << "the glyph cache releases its context later";
}

TEST(mini_glyphs, CoverageSplitsAtFractionalPositions) {
    // One fully covered pixel with an advance of 1, the simplest glyph whose split between two
    // columns can be worked out by hand.
    const uint8_t coverage[] = {255};
    mini_glyph glyph{coverage, 1, 1.0f};
    uint32_t row[16];
    std::fill(std::begin(row), std::end(row), 0xFFFFFFFFu);
    blend_mini_glyph(row, 16, 10, 16, glyph, 0, 1, 0.5, 0xFF000000u);
    // c1 = (257 + 255 * 128 * 257) >> 16 = 128 goes left, 127 right.
    EXPECT_EQ(row[10], 0xFF7E7E7Eu);  // 255 * (255 - 128) >> 8
    EXPECT_EQ(row[11], 0xFF7F7F7Fu);  // 255 * (255 - 127) >> 8
    EXPECT_EQ(row[9], 0xFFFFFFFFu);
    EXPECT_EQ(row[12], 0xFFFFFFFFu);
    // Red and blue change places for the locked pixels; the remainder stops at the span.
    std::fill(std::begin(row), std::end(row), 0xFF000000u);
    // With the limit at 11, the 127 that belongs to column 11 is dropped. The colour's low byte,
    // 0xFF, ends up in bits 16 to 23 of the pixel: 255 * 128 >> 8 = 127, which is 0x7F.
    blend_mini_glyph(row, 16, 10, 11, glyph, 0, 1, 0.5, 0xFF0000FFu);
    EXPECT_EQ(row[10], 0xFF7F0000u);
    EXPECT_EQ(row[11], 0xFF000000u);
    // A whole position puts everything into one pixel.
    std::fill(std::begin(row), std::end(row), 0xFFFFFFFFu);
    blend_mini_glyph(row, 16, 3, 16, glyph, 0, 1, 0.0, 0xFF000000u);
    EXPECT_EQ(row[3], 0xFF000000u);
    EXPECT_EQ(row[4], 0xFFFFFFFFu);
}

TEST(mini_glyphs, RasterisedOncePerHeightWithinTheScratchColumns) {
    px_font* font = px_create_font("DejaVu Sans", 200, 0);
    ASSERT_TRUE(font);
    {
        // The cache uses the font, so this inner scope ends the cache before the font is released
        // below.
        mini_glyph_cache cache(font);
        const mini_glyph& w2 = cache.glyph(U'W', 2);
        const double full = std::ceil(px_measure_text(font, "W"));
        // Guards the premise: if the letter fitted the scratch texture, the width check below
        // would not exercise glyphs drawn in parts or cut to its columns.
        ASSERT_GT(full, 128);  // wider than the scratch texture
        // The scale divides by the font height cut to a whole number. Width is rounded up to whole
        // pixels after scaling; the advance keeps its fraction.
        const double f = 2.0 / int32_t(px_font_height(font));
        EXPECT_EQ(w2.width, int32_t(std::ceil(f * full)));
        EXPECT_FLOAT_EQ(w2.advance, float(full * f));
        ASSERT_TRUE(w2.pixels);
        const uint8_t* first = w2.pixels;
        // The same pixel pointer shows that the glyph was not rasterised again. Height is part of
        // the key, so height 4 has its own pixels.
        EXPECT_EQ(cache.glyph(U'W', 2).pixels, first);
        EXPECT_NE(cache.glyph(U'W', 4).pixels, first);
        // A blank has no pixels but still moves the pen, so drawing code has to test pixels for
        // null and use the advance regardless.
        EXPECT_EQ(cache.glyph(U' ', 2).pixels, nullptr);
        EXPECT_GT(cache.glyph(U' ', 2).advance, 0.0f);
        for (uint32_t c = 0x41; c < 0x60; ++c) EXPECT_EQ(cache.glyph(c, 2).advance, cache.glyph(c, 2).advance);
    }
    px_font_release(font);
}

TEST(gamma, TablesOfGamma18) {
    const uint8_t* g = gamma18_table();
    const uint8_t* inv = inverse18_table();
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[255], 255);
    // Entry 128 is 255 * (128 / 255)^1.8, about 73.7, rounded to 74. The inverse table uses the
    // exponent 1 / 1.8: about 173.9 for 128, and 11.7 for 1. The ends 0 and 255 map to themselves.
    EXPECT_EQ(g[128], 74);
    EXPECT_EQ(inv[128], 174);
    EXPECT_EQ(inv[1], 12);
    EXPECT_EQ(inv[255], 255);
}

}  // namespace

namespace {

TEST(px_canvas_textures, CreatedTexturesAreLockedFilledAndReleased) {
    // Taken before the canvas exists and compared after the inner scope has destroyed it, so the
    // textures the canvas created must be gone by then. A difference rather than zero is checked,
    // because other live textures may be counted.
    const size_t before = px_texture_count();
    {
        px_canvas canvas;
        GutterTextures& textures = canvas;
        const uint32_t source = textures.create(4, 4);
        ASSERT_NE(source, 0u);
        int32_t w = 0, h = 0;
        ASSERT_TRUE(textures.size(source, w, h));
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 4);
        int32_t stride = 0;
        uint32_t* pixels = textures.lock(source, stride);
        ASSERT_TRUE(pixels);
        // stride is in bytes: four pixels of four bytes need at least 16, and rows may be padded.
        // Pixels are therefore addressed as y * stride / 4 + x.
        EXPECT_GE(stride, 16);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) pixels[y * stride / 4 + x] = 0xFF00FF00u;
        textures.unlock(source);

        const uint32_t target = textures.create(8, 8);
        // The target is larger than the source, so the check of its last pixel, (7, 7), shows that
        // the fill goes beyond the first 4 by 4 block.
        textures.fill(target, source);
        uint32_t* filled = textures.lock(target, stride);
        ASSERT_TRUE(filled);
        EXPECT_EQ(filled[0], 0xFF00FF00u);
        EXPECT_EQ(filled[7 * stride / 4 + 7], 0xFF00FF00u);
        textures.unlock(target);
        // 0 is the handle for no texture: size reports failure and lock returns null.
        EXPECT_FALSE(textures.size(0, w, h));
        EXPECT_EQ(textures.lock(0, stride), nullptr);
        EXPECT_EQ(canvas.load_texture(""), 0);
    }
    EXPECT_EQ(px_texture_count(), before);
}

}  // namespace

namespace {

TEST(mini_glyphs, FontsShorterThanTheGlyphAreNotScaledUp) {
    px_font* font = px_create_font("DejaVu Sans", 2, 0);
    ASSERT_TRUE(font);
    {
        mini_glyph_cache cache(font);
        const int32_t line_height = int32_t(px_font_height(font));
        const mini_glyph& g = cache.glyph(U'W', 4);
        const int32_t full = int32_t(std::ceil(px_measure_text(font, "W")));
        // The rounded height depends on the installed font. Below 4, the plain factor 4 /
        // line_height would exceed 1 and enlarge the glyph, so it is held at 1. At 4 or more the
        // factor is at most 1, and just the upper bound below applies.
        if (line_height < 4) {
            EXPECT_EQ(g.width, full);  // the factor stays at 1
        }
        EXPECT_LE(g.width, std::max(full, 1));
    }
    px_font_release(font);
}

}  // namespace
