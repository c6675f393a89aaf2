/*
 * Checks shadow drawing from the bottom up: the table of premultiplied colours, the blending of a
 * row of them onto pixels, and the placing of the table's columns under a scale, a translation and
 * a clip. The first test pins table entries to literal values; the drawing tests then take their
 * expected pixels from soft_shadow_gradient and so test placement alone. Their buffers mostly
 * start at zero, where blending leaves the source colour unchanged, so a pixel can be compared
 * directly with entry x minus the shadow's left device column.
 */
#include "ui/soft_shadow.h"

#include <gtest/gtest.h>

#include <vector>

#include "px/render_context.h"

namespace {

// A buffer with a guard word after each row, so that a write past the row shows.
struct pixel_buffer {
    static constexpr uint32_t guard = 0xDEADBEEF;
    // The stride counts words, not bytes, and is one more than the width: at width 3 the guards
    // are words 3, 7 and so on. It has to stay declared before words, whose size is computed from
    // it.
    int32_t width, height, stride;
    std::vector<uint32_t> words;
    pixel_buffer(int32_t w, int32_t h, uint32_t fill)
        : width(w), height(h), stride(w + 1), words(size_t(stride) * size_t(h), fill) {
        for (int32_t y = 0; y < h; ++y) words[size_t(y * stride + w)] = guard;
    }
    // Reports the width without the guard column, so drawing that keeps to the width leaves the
    // guards alone. The record points into words and must not outlive the buffer.
    px_pixel_record record() { return {words.data(), width, height, stride}; }
    uint32_t at(int32_t x, int32_t y) const { return words[size_t(y * stride + x)]; }
    bool guards_intact() const {
        for (int32_t y = 0; y < height; ++y)
            if (words[size_t(y * stride + width)] != guard) return false;
        return true;
    }
};

constexpr color half_red = color::from_rgba(255, 0, 0, 128);
constexpr color clear_red = color::from_rgba(255, 0, 0, 0);

TEST(soft_shadow, gradient_starts_at_the_first_colour_and_falls_along_a_smoothstep) {
    const std::vector<uint32_t> g = soft_shadow_gradient(half_red, clear_red, 10);
    ASSERT_EQ(g.size(), 10u);
    EXPECT_EQ(g[0], 0x80800000u);  // alpha 128, red 255 premultiplied to 128
    // Alpha has to fall at each entry, red may not exceed alpha in premultiplied form, and green
    // and blue stay zero.
    for (size_t i = 1; i < g.size(); ++i) {
        EXPECT_LT(g[i] >> 24, g[i - 1] >> 24) << i;
        EXPECT_LE((g[i] >> 16) & 0xFF, g[i] >> 24) << i;  // premultiplied
        EXPECT_EQ(g[i] & 0xFFFF, 0u) << i;
    }
    // t = 0.5 at i = 5: smoothstep 0.5, alpha trunc(64.0) = 64, red (255*64*257+257)>>16 = 64.
    EXPECT_EQ(g[5], 0x40400000u);
    EXPECT_TRUE(soft_shadow_gradient(half_red, clear_red, 0).empty());
}

TEST(soft_shadow, composite_over_transparent_keeps_and_opaque_replaces) {
    struct composite_case {
        uint32_t source, destination, expected;
    };
    // Half red over opaque blue: the source's alpha 128 leaves 127/255 of the destination, so
    // alpha is 128 + 127 = 255 and blue is 127, giving 0xFF80007F.
    for (const composite_case& c :
         {composite_case{0x00000000, 0xFF123456, 0xFF123456}, composite_case{0xFF00FF00, 0xFF123456, 0xFF00FF00},
          composite_case{0x80800000, 0xFF0000FF, 0xFF80007F}, composite_case{0x80800000, 0x00000000, 0x80800000}}) {
        pixel_buffer buf(3, 2, c.destination);
        const uint32_t row[2] = {c.source, c.source};
        // Two pixels from column 1 on, over two rows: column 0 must keep the destination, and
        // column 2 lies right next to the guard.
        composite_over(buf.words.data(), buf.stride, 1, 0, row, 2, 2);
        for (int32_t y = 0; y < 2; ++y) {
            EXPECT_EQ(buf.at(0, y), c.destination);
            EXPECT_EQ(buf.at(1, y), c.expected) << std::hex << c.source << " over " << c.destination;
            EXPECT_EQ(buf.at(2, y), c.expected);
        }
        EXPECT_TRUE(buf.guards_intact());
    }
}

TEST(soft_shadow, draws_the_gradient_over_the_rectangle_at_scale_one) {
    pixel_buffer buf(16, 4, 0);
    // The rectangle is left, top, right, bottom with the far edges excluded: columns 2 to 11 and
    // rows 1 and 2, so ten columns for ten entries.
    const soft_shadow s{{2, 1, 12, 3}, half_red, clear_red, 10};
    draw_soft_shadow_pixels(buf.record(), 1.0, {0, 0}, {0, 0, 16, 4}, s);
    const std::vector<uint32_t> g = soft_shadow_gradient(half_red, clear_red, 10);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const bool inside = y >= 1 && y < 3 && x >= 2 && x < 12;
            EXPECT_EQ(buf.at(x, y), inside ? g[size_t(x - 2)] : 0u) << x << "," << y;
        }
    EXPECT_TRUE(buf.guards_intact());
}

TEST(soft_shadow, translation_scale_and_clip_place_the_columns) {
    // Scale 2 over translation (1, 0): the rectangle [0,4)x[0,2) lands on device [2,10)x[0,4);
    // the clip [0,4)x[0,1) logical keeps device rows 0 and 1 and columns below 8.
    pixel_buffer buf(12, 4, 0);
    const soft_shadow s{{0, 0, 4, 2}, half_red, clear_red, 4};
    draw_soft_shadow_pixels(buf.record(), 2.0, {1, 0}, {0, 0, 4, 1}, s);
    // Width 4 at scale 2 gives 8 entries. The clip cuts columns 8 and 9, so entries 6 and 7 do not
    // appear.
    const std::vector<uint32_t> g = soft_shadow_gradient(half_red, clear_red, 8);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            const bool inside = y < 2 && x >= 2 && x < 8;
            EXPECT_EQ(buf.at(x, y), inside ? g[size_t(x - 2)] : 0u) << x << "," << y;
        }
}

TEST(soft_shadow, fractional_scale_repeats_the_last_entry_beyond_the_gradient) {
    // Scale 1.5: n = 4 entries, but the rectangle [0,4) spans device [0,6).
    pixel_buffer buf(8, 1, 0);
    const soft_shadow s{{0, 0, 4, 1}, half_red, clear_red, 4};
    draw_soft_shadow_pixels(buf.record(), 1.5, {0, 0}, {0, 0, 8, 1}, s);
    const std::vector<uint32_t> g = soft_shadow_gradient(half_red, clear_red, 4);
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(buf.at(x, 0), g[size_t(x)]) << x;
    EXPECT_EQ(buf.at(4, 0), g[3]);
    EXPECT_EQ(buf.at(5, 0), g[3]);
    // The first column past the rectangle, as 4 x 1.5 = 6.
    EXPECT_EQ(buf.at(6, 0), 0u);
    EXPECT_TRUE(buf.guards_intact());
}

TEST(soft_shadow, draws_nothing_when_too_wide_below_scale_one_or_outside) {
    struct nothing_case {
        const char* what;
        soft_shadow shadow;
        double scale;
        rect clip;
    };
    for (const nothing_case& c : {
             // 33 is one above the limit, and the empty clip has its left equal to its right. In
             // the last case the clip admits the shadow, so it is the buffer's edge that keeps it
             // out.
             nothing_case{"width above 32", {{0, 0, 40, 2}, half_red, clear_red, 33}, 1.0, {0, 0, 40, 4}},
             nothing_case{"zero width", {{0, 0, 4, 2}, half_red, clear_red, 0}, 1.0, {0, 0, 40, 4}},
             nothing_case{"scale below one", {{0, 0, 4, 2}, half_red, clear_red, 4}, 0.5, {0, 0, 40, 4}},
             nothing_case{"empty clip", {{0, 0, 4, 2}, half_red, clear_red, 4}, 1.0, {5, 0, 5, 4}},
             nothing_case{"left of the buffer", {{-10, 0, -2, 2}, half_red, clear_red, 4}, 1.0, {-20, 0, 40, 4}},
         }) {
        // Filled with a nonzero value so that pixels wrongly cleared would show as well.
        pixel_buffer buf(40, 4, 0x11111111);
        draw_soft_shadow_pixels(buf.record(), c.scale, {0, 0}, c.clip, c.shadow);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(buf.at(x, y), 0x11111111u) << c.what;
        EXPECT_TRUE(buf.guards_intact()) << c.what;
    }
}

TEST(soft_shadow, a_rectangle_and_clip_beyond_the_buffer_stay_inside_it) {
    pixel_buffer buf(6, 3, 0);
    const soft_shadow s{{-3, -3, 100, 100}, half_red, clear_red, 32};
    // At scale 3 the rectangle starts at device -9 and the clip at -150, and both end far beyond
    // the 6 x 3 buffer. Column 0 therefore shows entry 9 of 32 x 3 = 96.
    draw_soft_shadow_pixels(buf.record(), 3.0, {0, 0}, {-50, -50, 500, 500}, s);
    EXPECT_TRUE(buf.guards_intact());
    const std::vector<uint32_t> g = soft_shadow_gradient(half_red, clear_red, 96);
    EXPECT_EQ(buf.at(0, 0), g[9]);  // device column 0 is 9 pixels right of the shadow's edge
    EXPECT_EQ(buf.at(5, 2), g[14]);
}

}  // namespace

namespace {

// Through a render context: the shadow goes by custom drawing into the context's own pixels, at
// its scale, translation and clip.
TEST(soft_shadow, drawn_through_a_render_context) {
    std::vector<uint32_t> pixels(size_t(40) * 8, 0);
    {
        // The context lives in an inner block, so it is gone before the pixels are read.
        cairo_render_context c(px_pixel_record{pixels.data(), 40, 8, 40}, {0, 0, 20, 4}, 2.0);
        c.translate(2, 0);
        // Set after the translation and so moved and scaled with it: rows 1 to 3 become device
        // rows 2 to 5.
        c.intersect_clip({0, 1, 100, 3});
        // The left edge lands on (1 + 2) x 2 = 6 and the right edge on (6 + 2) x 2 = 16, which
        // takes 5 x 2 = 10 entries.
        draw_soft_shadow(&c, {1, 0, 6, 100}, half_red, clear_red, 5);
        // If this were drawn it would tint the whole clip, and the pixels expected to be zero
        // would fail.
        draw_soft_shadow(&c, {0, 0, 20, 4}, half_red, half_red, soft_shadow_max_width + 1);  // too wide
    }
    const std::vector<uint32_t> gradient = soft_shadow_gradient(half_red, clear_red, 10);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const bool inside = x >= 6 && x < 16 && y >= 2 && y < 6;
            EXPECT_EQ(pixels[size_t(y) * 40 + size_t(x)], inside ? gradient[size_t(x - 6)] : 0u) << x << "," << y;
        }
}

}  // namespace
