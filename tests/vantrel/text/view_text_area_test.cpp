/*
 * Checks how wide a view's gutter is and where the text starts beside it, with and without a
 * centred column. GutterServices carries the gutter keys into the style on top of what the shared
 * test services set, and ViewTextArea makes its views with those services on the fixture's buffer
 * and canvas. Nothing is drawn: the tests read gutterWidth and text_area_rect straight from the
 * view.
 */
#include <gtest/gtest.h>

#include "view_fixture.h"

namespace {

// Reads the gutter switches the test view services leave alone.
class GutterServices : public TestViewServices {
public:
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                    StylerManager* stylers) override {
        // Called first for the font, wrapping and wrap width, which the centred cases depend on;
        // the lines below then add the gutter's part.
        TestViewServices::applyStyle(style, from, canvas, syntaxes, stylers);
        auto flag = [&](const char* key, bool fallback) {
            const value* v = from.get(key);
            return v && v->is_bool() ? v->as_bool() : fallback;
        };
        style.gutter = flag("gutter", true);
        style.line_numbers = flag("line_numbers", false);
        style.fold_buttons = flag("fold_buttons", true);
        style.draw_centered = flag("draw_centered", false);
        // Fixed, so it shows up as the 4 in the expected widths, and as the whole width when the
        // gutter is off.
        style.margin = 4;
    }
};

struct ViewTextArea : testing::Test {
    // Stands in for the fixture's own makeView, which would pass services that do not read the
    // gutter keys.
    SP<TextBufferView> makeView(value::object_t keys) {
        SP<TextBufferView> view = fixture.buffer->createView(&fixture.canvas, &services);
        view->setSettings(SP<settings>(new settings(value(std::move(keys)))));
        return view;
    }

    ViewFixture fixture;
    GutterServices services;
};

TEST_F(ViewTextArea, GutterWidthFromItsColumns) {
    // Far fewer than ten lines, yet the expected widths reserve two digits for the numbers.
    fixture.setText(U"a\nb\nc\n");
    struct Case {
        const char* name;
        value::object_t keys;
        double width;
    };
    // Numbers of two digits: 3 + ceil(14 + 2 x 10) = 37; without numbers 14; fold column 13 or 1.
    const Case cases[] = {
        {"no gutter is the margin", {{"gutter", value(false)}, {"line_numbers", value(true)}}, 4},
        {"numbers and fold buttons", {{"line_numbers", value(true)}}, 37 + 4 + 13},
        {"numbers without fold buttons", {{"line_numbers", value(true)}, {"fold_buttons", value(false)}}, 37 + 4 + 1},
        {"fold buttons only", {}, 14 + 4 + 13},
    };
    for (const Case& c : cases) {
        SP<TextBufferView> view = makeView(c.keys);
        EXPECT_EQ(view->gutterWidth(), c.width) << c.name;
    }
}

TEST_F(ViewTextArea, TextAreaStartsPastTheGutterAndCentresItsColumn) {
    fixture.setText(U"0123456789\n");  // 110 wide with the line feed
    struct Case {
        const char* name;
        value::object_t keys;
        double left;
    };
    // Each row has a gutter of 14 + 4 + 13 = 31 and differs in what is added to it. Half pixels
    // are dropped, so 229.5 becomes 229 and 134.5 becomes 134. A column of 900 exceeds the 569 of
    // room, and the negative rest must not pull the text under the gutter.
    const Case cases[] = {
        {"past the gutter", {}, 31},
        // 600 - 31 = 569 of room for a column of 110: floor(459 / 2) more.
        {"centred on the layout width", {{"draw_centered", value(true)}}, 31 + 229},
        // A wrap width of 300: floor(269 / 2).
        {"centred on the wrap width",
         {{"draw_centered", value(true)}, {"word_wrap", value(true)}, {"wrap_width", value(int64_t(300))}},
         31 + 134},
        {"a column wider than the room stays left",
         {{"draw_centered", value(true)}, {"word_wrap", value(true)}, {"wrap_width", value(int64_t(900))}},
         31},
    };
    for (const Case& c : cases) {
        SP<TextBufferView> view = makeView(c.keys);
        const rect area = view->text_area_rect(rect{0, 0, 600, 400});
        EXPECT_EQ(area.left, c.left) << c.name;
        // Centring moves the left edge alone; the other three sides stay those of the rectangle
        // passed in.
        EXPECT_EQ(area.right, 600) << c.name;
        EXPECT_EQ(area.top, 0) << c.name;
        EXPECT_EQ(area.bottom, 400) << c.name;
    }
}

}  // namespace
