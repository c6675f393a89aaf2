/*
 * Tests the glyph cache and the gamma tables by measuring glyphs, drawing them on small textures
 * and counting the pixels that changed. Rendering opens a context on a scratch target, and the
 * cache lets go of it in a function sent to the UI poster. The tests therefore install a poster
 * that holds such functions until run() is called, declared before the cache so that it is
 * destroyed after it.
 */
#include "ui/glyph_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/ui_post.h"
#include "px/font.h"
#include "px/texture.h"

namespace {

// Registers itself as the UI poster for as long as it lives. The delay passed to post() is
// ignored; nothing runs until run() is called.
class held_poster : public ui_poster {
public:
    held_poster() { set_ui_poster(this); }
    ~held_poster() override { set_ui_poster(nullptr); }
    void post(std::function<void()> fn, int32_t) override { posted.push_back(std::move(fn)); }
    void run() {
        // The list is moved out first, because a function that posts again would otherwise change
        // the vector during the loop. What it posts waits for the next run().
        auto now = std::move(posted);
        // A vector that was moved from has no specified content, so it is emptied explicitly.
        posted.clear();
        for (auto& f : now) f();
    }
    std::vector<std::function<void()>> posted;
};

struct font_ref {
    font_ref(const char* face, float size) : font(px_create_font(face, size, 0)) {}
    ~font_ref() { px_font_release(font); }
    px_font* font;
};

// A white 64 x 32 texture with a render context at a scale.
struct canvas {
    explicit canvas(double scale = 1.0) : texture(px_texture_create(64, 32, true)) {
        context.reset(texture_render_context_new(texture, scale));
        // The rectangle is in units of the context: at scale 2, 32 x 16 units cover the 64 x 32
        // pixels.
        context->fill_rect({0, 0, 64 / scale, 32 / scale}, px_fill(color(0xFFFFFFFF)));
    }
    ~canvas() {
        // The context draws on the texture, so it has to go first.
        context.reset();
        px_release_texture(texture);
    }
    // Counts the pixels that are no longer white. The mask leaves alpha out, and the stride here
    // counts pixels, not bytes.
    int changed() {
        px_pixel_record p;
        context->lock_pixels(p);
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += (p.pixels[y * p.stride + x] & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
    int32_t texture;
    std::unique_ptr<px_render_context> context;
};

TEST(glyph_gamma, tables_contrast_and_blending) {
    gamma_tables g;
    build_gamma_tables(2.0, g);
    EXPECT_EQ(g.table[0], 0);
    EXPECT_EQ(g.table[255], 255);
    // (128 / 255) squared times 255 is 64.25, stored as 64; the inverse of 64 is 127.75, stored as
    // 128.
    EXPECT_EQ(g.table[128], 64);
    EXPECT_EQ(g.inverse[64], 128);
    build_gamma_tables(1.0, g);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(g.table[i], i);
    // 1800 and 1000 are thousandths of the gamma. The values 2300 and 999 and a missing one give
    // the default of 1.4.
    EXPECT_EQ(gamma_from_contrast(2300), 1.4);
    EXPECT_EQ(gamma_from_contrast(1800), 1.8);
    EXPECT_EQ(gamma_from_contrast(1000), 1.0);
    EXPECT_EQ(gamma_from_contrast(999), 1.4);
    EXPECT_EQ(gamma_from_contrast(std::nullopt), 1.4);
    EXPECT_EQ(gamma_tables_for(0).gamma, 1.4);
    // 0.35 of 255 is 89.25, stored as 89 or 0x59. At 0 the second colour comes back unchanged,
    // alpha included.
    EXPECT_EQ(blend_colors(0.35, 0xFFFFFFFF, 0xFF000000), 0xFF595959u);
    EXPECT_EQ(blend_colors(0, 0x11223344, 0x55667788), 0x55667788u);
}

TEST(glyph_gamma, phases) {
    // A pixel is divided into six phases and the fraction is cut off: 0.49 * 6 = 2.94 gives 2 and
    // 0.999 * 6 = 5.994 gives 5.
    EXPECT_EQ(glyph_phase(10.49), 2);
    EXPECT_EQ(glyph_phase(10.5), 3);
    EXPECT_EQ(glyph_phase(10.0), 0);
    EXPECT_EQ(glyph_phase(10.999), 5);
}

TEST(glyph_cache, measuring_does_not_render_and_clusters_are_one_entry) {
    held_poster poster;
    font_ref f("DejaVu Sans", 14);
    glyph_cache cache(f.font);
    EXPECT_GE(cache.cell_size(), 16);
    EXPECT_GE(cache.cell_size(), cache.line_height() + 5);
    EXPECT_FLOAT_EQ(cache.charWidth('a'), px_measure_text(f.font, "a"));
    EXPECT_FALSE(cache.target(false).has_context());
    // A letter with a combining accent is stored as one cluster, and its "e" does not count as a
    // code point of its own.
    const std::u32string accented = U"e\u0301";
    cache.measure(accented);
    EXPECT_EQ(cache.cluster_entries(), 1u);
    EXPECT_EQ(cache.code_point_entries(), 1u);  // the "a"
    cache.measure(std::u32string(U"ex"));
    // "ex" adds "e" and "x" to the "a" measured before.
    EXPECT_EQ(cache.code_point_entries(), 3u);
    const glyph_entry& g = cache.glyph('a', false);
    EXPECT_TRUE(g.rendered);
    EXPECT_TRUE(cache.target(false).has_context());
    EXPECT_NE(g.phases[0].pixels, nullptr);
    // The context is still open until the posted function runs, so later glyphs can use it without
    // opening it again.
    poster.run();
    EXPECT_FALSE(cache.target(false).has_context());
}

TEST(glyph_cache, control_characters_surrogates_and_newlines) {
    held_poster poster;
    font_ref f("DejaVu Sans", 14);
    glyph_cache cache(f.font);
    // A control character is shown as its short name, 3 wider than the name itself; a lone
    // surrogate is measured as "?".
    EXPECT_FLOAT_EQ(cache.charWidth(0x1B), px_measure_text(f.font, "ESC") + 3);
    EXPECT_FLOAT_EQ(cache.charWidth(0xD800), px_measure_text(f.font, "?"));
    const glyph_entry& esc = cache.glyph(0x1B, false);
    EXPECT_NE(esc.phases[0].pixels, nullptr);
    const glyph_entry& nl = cache.glyph('\n', false);
    // A newline has a width but no image in any phase, so drawing it changes nothing even when
    // blanks are shown.
    for (const glyph_image& i : nl.phases) EXPECT_EQ(i.pixels, nullptr);
    EXPECT_GT(nl.advance, 0);
    canvas c;
    cache.draw(c.context.get(), 0, 0, 64, 0xFF000000, std::u32string(U"\n"), true);
    EXPECT_EQ(c.changed(), 0);
    poster.run();
}

TEST(glyph_cache, spaces_show_only_when_asked) {
    held_poster poster;
    font_ref f("DejaVu Sans", 14);
    glyph_cache cache(f.font);
    canvas hidden;
    cache.draw(hidden.context.get(), 2, 2, 40, 0xFF000000, std::u32string(U" "), false);
    EXPECT_EQ(hidden.changed(), 0);
    canvas shown;
    cache.draw(shown.context.get(), 2, 2, 40, 0xFF000000, std::u32string(U" "), true);
    EXPECT_EQ(shown.changed(), 4);  // the 2 x 2 dot
    canvas text;
    cache.draw(text.context.get(), 2, 2, 40, 0xFF000000, std::u32string(U"Hi"), false);
    EXPECT_GT(text.changed(), 10);
    poster.run();
}

TEST(glyph_cache, scale_two_uses_its_own_glyphs_and_draws_where_asked) {
    held_poster poster;
    font_ref f("DejaVu Sans", 14);
    glyph_cache cache(f.font);
    canvas c(2.0);
    cache.draw(c.context.get(), 0, 0, 32, 0xFF000000, std::u32string(U"W"), false);
    // Glyphs for scale 2 are rendered on a target of their own.
    EXPECT_TRUE(cache.target(true).has_context());
    EXPECT_GT(c.changed(), 20);
    // Outside the clip nothing is drawn.
    canvas clipped;
    // The clip begins at 40, well to the right of a "W" drawn at 0. The glyph drawn at 44 lies
    // inside it and shows that the clip does not block everything.
    clipped.context->intersect_clip({40, 0, 64, 32});
    cache.draw(clipped.context.get(), 0, 0, 32, 0xFF000000, std::u32string(U"W"), false);
    EXPECT_EQ(clipped.changed(), 0);
    const float advance = cache.drawGlyph(clipped.context.get(), 44, 2, 0xFF000000, 'W');
    EXPECT_FLOAT_EQ(advance, px_measure_text(f.font, "W"));
    EXPECT_GT(clipped.changed(), 10);
    poster.run();
}

TEST(glyph_cache, huge_glyphs_stay_within_the_scratch_texture_and_eight_bits) {
    held_poster poster;
    font_ref f("DejaVu Sans", 400);
    glyph_cache cache(f.font);
    const glyph_entry& g = cache.glyph(U'\u2588', false);  // a full block
    for (const glyph_image& i : g.phases) {
        if (!i.pixels) continue;
        // Widths are kept in eight bits, so a glyph larger than that has to be cut to 255 and
        // still end within the scratch texture.
        EXPECT_LE(int(i.x_offset) + i.width, 2 * cache.cell_size() + 255);
        EXPECT_LE(int(i.width), 255);
    }
    poster.run();
}

}  // namespace

namespace {

TEST(glyph_gamma, calibrated_pair_is_one_of_the_tried_values_and_built_once) {
    held_poster poster;
    const gamma_tables& first = gamma_tables_for(px_font_direct);
    const double g = first.gamma;
    EXPECT_GE(g, 1.0);
    EXPECT_LE(g, 2.4);
    // Ten times the gamma must be a whole number, as the tried values are 0.1 apart; the tolerance
    // allows for 0.1 having no exact binary form.
    EXPECT_NEAR(g * 10, std::round(g * 10), 1e-9);
    // The same address and gamma show that the tables are kept between calls, while fonts without
    // px_font_direct have separate ones.
    EXPECT_EQ(&gamma_tables_for(px_font_direct), &first);
    EXPECT_EQ(gamma_tables_for(px_font_direct).gamma, g);
    EXPECT_NE(&gamma_tables_for(0), &first);
    poster.run();
}

}  // namespace
