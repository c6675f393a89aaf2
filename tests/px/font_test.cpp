/*
 * Checks how font requests become cached records and how those records measure text. A request
 * carries a face, a size and flags; equal requests share one counted record, and the DPI scale in
 * force affects its flags and pixel sizes. The scale and the cache are global to the process, so
 * two scope helpers put them back when a test ends, even after a failed assertion.
 */
#include "px/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "px/platform.h"

namespace {

// Sets the DPI scale for one test and puts the old one back.
class dpi_scale_scope {
public:
    // The old scale is read in the initialiser list, before the body overwrites it.
    explicit dpi_scale_scope(double scale) : old_(px_dpi_scale()) { px_set_dpi_scale(scale); }
    ~dpi_scale_scope() { px_set_dpi_scale(old_); }

private:
    double old_;
};

// Releases on scope exit, so that a failed assertion leaves the cache empty for the next test.
struct font_ref {
    px_font* font;
    font_ref(std::string_view face, float size, int32_t flags = 0) : font(px_create_font(face, size, flags)) {}
    ~font_ref() { px_font_release(font); }
    // A copy would release the one reference twice.
    font_ref(const font_ref&) = delete;
    font_ref& operator=(const font_ref&) = delete;
    // Lets the helper be passed straight to the px_font calls; the reference stays with the
    // helper.
    operator px_font*() const { return font; }
};

TEST(px_font, faces_map_to_installed_families) {
    struct mapping {
        const char* face;
        std::string_view family;
    };
    // Matching ignores case, and an unknown or empty name falls back to the sans family.
    for (const mapping& m : {mapping{"Segoe UI", px_font_family_sans}, mapping{"arial", px_font_family_sans},
                             mapping{"sans-serif", px_font_family_sans}, mapping{"Times", px_font_family_serif},
                             mapping{"serif", px_font_family_serif}, mapping{"CONSOLAS", px_font_family_mono},
                             mapping{"Courier New", px_font_family_mono}, mapping{"monospace", px_font_family_mono},
                             mapping{"No Such Family 9471", px_font_family_sans}, mapping{"", px_font_family_sans}}) {
        EXPECT_EQ(px_font_family_for(m.face), m.family) << m.face;
        EXPECT_TRUE(px_font_installed(m.family)) << m.family;
    }
    EXPECT_FALSE(px_font_installed("No Such Family 9471"));
}

TEST(px_font, cache_shares_records_and_frees_on_the_last_release) {
    // Counts are compared with this start value, so entries held elsewhere do not matter.
    const size_t before = px_font_cache_count();
    px_font* a = px_create_font("Segoe UI", 12, px_font_bold);
    px_font* b = px_create_font("Segoe UI", 12, px_font_bold);
    // Both calls return the same record but each takes a reference, so it needs two releases.
    EXPECT_EQ(a, b);
    EXPECT_EQ(px_font_cache_count(), before + 1);
    // Face case, size and flags each make another entry.
    px_font* lower = px_create_font("segoe ui", 12, px_font_bold);
    px_font* larger = px_create_font("Segoe UI", 13, px_font_bold);
    px_font* plain = px_create_font("Segoe UI", 12, 0);
    EXPECT_NE(lower, a);
    EXPECT_NE(larger, a);
    EXPECT_NE(plain, a);
    // The record keeps the face as it was asked for, not the family it maps to.
    EXPECT_EQ(px_font_face(lower), "segoe ui");
    EXPECT_EQ(px_font_cache_count(), before + 4);
    px_font_release(lower);
    px_font_release(larger);
    px_font_release(plain);
    px_font_release(a);
    EXPECT_EQ(px_font_cache_count(), before + 1);  // b still holds it
    EXPECT_EQ(px_font_face(b), "Segoe UI");
    px_font_release(b);
    EXPECT_EQ(px_font_cache_count(), before);
    px_font* again = px_create_font("Segoe UI", 12, px_font_bold);
    EXPECT_EQ(px_font_cache_count(), before + 1);
    px_font_release(again);
    EXPECT_EQ(px_font_cache_count(), before);
}

TEST(px_font, fractional_scale_adds_the_direct_flag_unless_gdi_only) {
    {
        font_ref f("Arial", 10, px_font_skia);
        EXPECT_EQ(px_font_flags(f), px_font_skia);
    }
    // Declared before the fonts, so it is destroyed after them and they are released while the
    // scale still holds.
    dpi_scale_scope scale(1.5);
    font_ref f("Arial", 10, px_font_skia);
    EXPECT_EQ(px_font_flags(f), px_font_skia | px_font_direct);
    font_ref gdi("Arial", 10, px_font_gdi_only);
    EXPECT_EQ(px_font_flags(gdi), px_font_gdi_only);
}

TEST(px_font, metrics_and_widths_are_device_pixels_of_the_em_size) {
    font_ref sans("Segoe UI", 20);
    const px_font_metrics_value m = px_font_metrics(sans);
    // At size 20 that makes about 18.6 and 4.8 pixels, well inside the bounds below.
    EXPECT_GT(m.ascent, 14);  // DejaVu Sans: ascent about 0.93 em, descent about 0.24 em
    EXPECT_LT(m.ascent, 22);
    EXPECT_GT(m.descent, 3);
    EXPECT_LT(m.descent, 8);
    EXPECT_GE(px_font_height(sans), m.ascent + m.descent - 1);

    EXPECT_EQ(px_measure_text(sans, ""), 0);
    const float a = px_measure_text(sans, "a"), b = px_measure_text(sans, "b");
    EXPECT_GT(a, 5);
    // The width is the plain sum of the advances, with no kerning for this pair.
    EXPECT_NEAR(px_measure_text(sans, "ab"), a + b, 0.01);
    // Trailing white space counts.
    EXPECT_GT(px_measure_text(sans, "a  "), a + 4);
    // Faces mapped to one family measure alike; bold is wider.
    font_ref arial("Arial", 20);
    EXPECT_EQ(px_measure_text(arial, "Quillet text"), px_measure_text(sans, "Quillet text"));
    font_ref bold("Segoe UI", 20, px_font_bold);
    EXPECT_GT(px_measure_text(bold, "Quillet text"), px_measure_text(sans, "Quillet text"));

    font_ref mono("Consolas", 20);
    EXPECT_NEAR(px_measure_text(mono, "iiii"), px_measure_text(mono, "MMMM"), 0.01);
    EXPECT_NEAR(px_measure_text(mono, "MMMM"), 4 * px_measure_text(mono, "M"), 0.01);
    // 0.6 of 20 is 12, the middle of the allowed range.
    EXPECT_GT(px_measure_text(mono, "M"), 10);  // about 0.6 em
    EXPECT_LT(px_measure_text(mono, "M"), 14);
}

TEST(px_font, scale_two_doubles_metrics_and_widths) {
    float width1, height1;
    {
        // The block releases this font before the scale changes, so the test holds no record from
        // the old scale when it asks for the same font again.
        font_ref f("monospace", 12);
        width1 = px_measure_text(f, "abc def");
        height1 = px_font_height(f);
    }
    dpi_scale_scope scale(2.0);
    font_ref f("monospace", 12);
    EXPECT_NEAR(px_measure_text(f, "abc def"), 2 * width1, 0.05);
    // A height of 14.2 rounds to 15 and doubles to 30, while 28.4 rounds to 29, so the two can
    // differ by one.
    EXPECT_NEAR(px_font_height(f), 2 * height1, 1.0);  // each is rounded up
}

TEST(px_font, italic_and_antialias_flags_still_measure) {
    for (int32_t flags : std::initializer_list<int32_t>{px_font_italic, px_font_no_antialias, px_font_grey_antialias,
                                                        px_font_subpixel_antialias, px_font_bold | px_font_italic}) {
        font_ref f("serif", 16, flags);
        EXPECT_GT(px_measure_text(f, "Text"), 20) << flags;
        EXPECT_GT(px_font_height(f), 15) << flags;
    }
}

TEST(px_font, unusable_sizes_give_an_empty_font_rather_than_a_broken_cache) {
    const size_t before = px_font_cache_count();
    {
        font_ref nan_size("Arial", std::nanf(""));
        font_ref negative("Arial", -4);
        // NaN is unequal even to itself, so as a cache key it could not be found again; turning it
        // into 0 first lets both requests share a record.
        EXPECT_EQ(nan_size.font, negative.font);  // both become size 0
        EXPECT_EQ(px_font_size(nan_size), 0);
        EXPECT_GE(px_measure_text(nan_size, "abc"), 0);
    }
    // Checked after the block, once both references are gone.
    EXPECT_EQ(px_font_cache_count(), before);
}

}  // namespace
