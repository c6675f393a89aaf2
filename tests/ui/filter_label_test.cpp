/*
 * Tests how a filter label measures, shortens and paints a text in which some characters are
 * marked as matched. The measuring and shortening tests set a text and a mask on a label that is
 * in no window, then read size_hints() or shorten() back. The painting test hangs a coloured label
 * in a headless window and works out from the pixels which columns carry which colour, so text,
 * matches, colours and layout have to be in place before the first paint.
 */
#include "ui/filter_label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "px/headless/headless.h"
#include "px/platform.h"
#include "window_fixture.h"

namespace {

// The shortened text with matched characters in brackets.
std::string shown_string(const std::vector<filter_label_control::shown_character>& shown) {
    // Brackets go around each matched character by itself, not around a run: "main" with 0 and 1
    // matched reads "[m][a]in", so a single wrong mark changes the string.
    std::string out;
    for (const auto& c : shown) out += c.matched ? "[" + c.bytes + "]" : c.bytes;
    return out;
}

// The bits are character positions in the text, counted from 0.
fuzzy_match_mask mask_of(std::initializer_list<size_t> bits) {
    fuzzy_match_mask m;
    for (size_t b : bits) m.set(b);
    return m;
}

using filter_label_test = headless_window_test;

TEST_F(filter_label_test, a_text_that_fits_shows_whole_with_its_matches_bold) {
    std::unique_ptr<filter_label_control> label(new_filter_label());
    label->set_text("src/main.cpp");
    const ::size_hints plain = label->size_hints();
    EXPECT_GT(plain.preferred.x, 0);
    // A value equal to its own ceiling is whole, so the preferred width has no fraction of a
    // pixel.
    EXPECT_EQ(plain.preferred.x, std::ceil(plain.preferred.x));
    // In "src/main.cpp" the characters 4 to 7 are "main".
    label->set_matches(mask_of({4, 5, 6, 7}));
    const ::size_hints bold = label->size_hints();
    // The matched characters are measured in the wider bold face; the height is the regular line's.
    EXPECT_GT(bold.preferred.x, plain.preferred.x);
    EXPECT_EQ(bold.preferred.y, plain.preferred.y);
    // A width of exactly the preferred one still counts as fitting; nothing may be dropped at this
    // boundary.
    EXPECT_EQ(shown_string(label->shorten(bold.preferred.x)), "src/[m][a][i][n].cpp");
    EXPECT_STREQ(label->property_class().name, "filter_label_control");
}

TEST_F(filter_label_test, narrow_rows_drop_unmatched_directory_characters_first_into_one_ellipsis) {
    // Every character of the monospace face has the same advance.
    std::unique_ptr<filter_label_control> label(new_monospace_filter_label());
    label->set_text("x");
    // The width of a one-character label serves as the unit for the rows below. If it is rounded
    // up to whole pixels, as in the test above, it can exceed the true advance, and 16 units may
    // then hold a little more than 16 characters.
    const double a = label->size_hints().preferred.x;
    ASSERT_GT(a, 0);
    struct row {
        const char* text;
        fuzzy_match_mask matches;
        int width;  // in characters
        const char* expected;
    };
    // The text has 6 + 5 + 8 = 19 characters and "file" sits at 11 to 14. At 16 the ellipsis
    // replaces "pha", which leaves 2 + 1 + 6 + 8 = 17 characters. The last row has no matches and
    // shows that a text of two characters keeps its first.
    const row rows[] = {
        {"alpha/beta/file.txt", mask_of({11, 12, 13, 14}), 19, "alpha/beta/[f][i][l][e].txt"},
        {"alpha/beta/file.txt", mask_of({11, 12, 13, 14}), 16, "al\u2026/beta/[f][i][l][e].txt"},
        // Once the ellipsis itself scores highest, shortening stops even though the row overflows.
        {"alpha/beta/file.txt", mask_of({11, 12, 13, 14}), 12, "a\u2026/beta/[f][i][l][e].txt"},
        {"ab", {}, 1, "a\u2026"},
    };
    for (const row& r : rows) {
        label->set_text(r.text);
        label->set_matches(r.matches);
        // The half pixel keeps an exact fit from being lost to floating-point rounding.
        const auto shown = label->shorten(a * r.width + 0.5);
        EXPECT_EQ(shown_string(shown), r.expected) << r.text << " at " << r.width;
        // Dropped neighbours have to merge into one ellipsis. Starting at 1 gives each character a
        // predecessor and skips results of fewer than two characters.
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_FALSE(shown[i].bytes == "\u2026" && shown[i - 1].bytes == "\u2026") << r.text;
    }
}

TEST_F(filter_label_test, only_the_first_192_characters_show_as_matched) {
    std::unique_ptr<filter_label_control> label(new_small_monospace_filter_label());
    label->set_text(std::string(200, 'a'));
    fuzzy_match_mask all;
    all.set();
    label->set_matches(all);
    // The huge width rules out shortening, so an index into the result is also an index into the
    // text.
    const auto shown = label->shorten(1e9);
    // Fatal on failure, because the checks below index up to 199.
    ASSERT_EQ(shown.size(), 200u);
    EXPECT_TRUE(shown[191].matched);
    EXPECT_FALSE(shown[192].matched);
    EXPECT_FALSE(shown[199].matched);
}

// Ink of one colour in the painted window: the leftmost and rightmost columns holding a pixel
// whose strongest channel is that one (premultiplied ARGB, blue lowest).
struct ink_span {
    // -1 means that no pixel was found. Both ends are set by the same pixel at first, so testing
    // left is enough.
    int left = -1, right = -1;
    bool any() const { return left >= 0; }
};
ink_span ink(cairo_surface_t* s, int channel_shift) {
    // Cairo may hold back drawing; without the flush the bytes read below could be stale.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    ink_span span;
    for (int y = 0; y < h; ++y) {
        // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const int c[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};  // r, g, b
            const int mine = int(p >> channel_shift & 0xFF);
            const int others = c[0] + c[1] + c[2] - mine;
            // Opaque red gives mine 255 and others 0 for shift 16 and counts. White gives 255
            // against 510 and is skipped, as is any grey bright enough to pass the first test. The
            // floor of 96 drops faint antialiased edges.
            if (mine < 96 || others > mine) continue;  // background or another colour
            if (span.left < 0 || x < span.left) span.left = x;
            span.right = std::max(span.right, x);
        }
    }
    return span;
}

TEST_F(filter_label_test, painted_matches_in_the_match_colour_and_the_selected_colours_when_selected) {
    SP<filter_label_control> label = new_filter_label();
    label->set_text("abcdefgh");
    label->set_matches(mask_of({4, 5, 6, 7}));
    label->set_colour_at<filter_label_control::fg>(color::from_rgba(0, 0, 255));
    label->set_colour_at<filter_label_control::match_fg>(color::from_rgba(255, 0, 0));
    label->set_colour_at<filter_label_control::selected_fg>(color::from_rgba(0, 255, 0));
    // Matches are red in both states, so selecting the label changes only the unmatched text, from
    // blue to green, and red still marks where the matches begin.
    label->set_colour_at<filter_label_control::selected_match_fg>(color::from_rgba(255, 0, 0));
    SP<control> root = new control();
    root->frame = {0, 0, 200, 40};
    control::add_child(root.get(), label.get());
    // Sized after the text and the matches are set, since both change the size hints.
    control::size_to_minimum(label.get());
    control::set_position(label.get(), {10, 5});
    window_impl* w = make_window(root.get(), nullptr, 200, 40);
    ASSERT_TRUE(w);
    px_window* pw = w->platform_window();
    px_show_window(pw);
    ASSERT_TRUE(px_headless_paint(pw));

    // The shifts pick the channel: 0 is blue, 8 green and 16 red.
    const ink_span blue = ink(px_headless_surface(pw), 0), red = ink(px_headless_surface(pw), 16);
    ASSERT_TRUE(blue.any()) << "the unmatched characters";
    ASSERT_TRUE(red.any()) << "the matched characters";
    EXPECT_GE(blue.left, 10) << "drawn inside the label";
    EXPECT_LT(blue.right, red.left) << "abcd before the matched efgh";
    EXPECT_LE(red.right, int(label->frame.right));
    EXPECT_FALSE(ink(px_headless_surface(pw), 8).any()) << "no selected colour while not selected";

    control::add_theme_attributes(label.get(), attribute_selected, false);
    // The label is invalidated so that the second paint draws it again with the new attribute.
    control::invalidate(label.get());
    ASSERT_TRUE(px_headless_paint(pw));
    const ink_span green = ink(px_headless_surface(pw), 8);
    ASSERT_TRUE(green.any()) << "the selected colour";
    EXPECT_LT(green.right, ink(px_headless_surface(pw), 16).left);
    // Blue left over here would mean that the unselected text had not been painted over.
    EXPECT_FALSE(ink(px_headless_surface(pw), 0).any());
}

}  // namespace
