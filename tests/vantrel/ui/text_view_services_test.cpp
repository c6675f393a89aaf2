// A text control's view asks the text commands for its tag pair and word tests: the tag names
// around the caret are marked, and a selected whole word highlights its other occurrences.
#include "vantrel/ui/text_view_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "markup_grammar.h"
#include "text_control_fixture.h"
#include "vantrel/text/text_buffer_selection.h"

namespace {

constexpr ColorF tag_colour{0.25f, 0.5f, 0.75f, 1.0f};
constexpr ColorF highlight_colour{0.5f, 0.25f, 0.0f, 1.0f};

// The control's services with a scheme that marks tags with dotted underlines of their own colour.
class tag_marking_services : public mock_view_services {
public:
    void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                    StylerManager* stylers) override {
        mock_view_services::applyStyle(style, from, canvas, syntaxes, stylers);
        style.globals.tags = DecorationStyle{tag_colour, underline_stippled, false};
        style.default_region_colour = highlight_colour;
    }
};

class drawing_canvas : public MockCanvas {
public:
    void draw_dotted_line(vec2, vec2, ColorF c) override { dotted.push_back(c); }
    void draw_polyline(const vec2*, int32_t, ColorF) override { ++polylines; }
    size_t dotted_in(ColorF c) const {
        size_t n = 0;
        for (const ColorF& d : dotted) n += d == c ? 1 : 0;
        return n;
    }
    std::vector<ColorF> dotted;
    int polylines = 0;
};

struct text_view_services_test : ::testing::Test {
    text_view_services_test() {
        f.buffer->storage().setSyntax(make_markup_syntax("text.html.mini"));
        f.control = SP<vantrel_text_control>(
            new vantrel_text_control(f.buffer, text_control_environment{}, &canvas, &services));
        f.control->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
        f.buffer->setWordSeparators(kDefaultWordSeparators);
        f.set_text(U"<div>foo</div> foo fool");
        view()->viewport_size = vec2{500, 500};
    }
    TextBufferView* view() { return f.control->view().get(); }
    void draw() {
        canvas.dotted.clear();
        canvas.polylines = 0;
        view()->draw(canvas, true, {});
    }

    text_control_fixture f;
    tag_marking_services services;
    drawing_canvas canvas;
};

TEST_F(text_view_services_test, TagNamesAroundTheCaretAreMarked) {
    Region open, close;
    ASSERT_TRUE(services.matchTags(*f.buffer, 2, 40000, open, close));
    EXPECT_TRUE(open.sameEnds(Region(1, 4)));
    EXPECT_TRUE(close.sameEnds(Region(10, 13)));
    EXPECT_FALSE(services.matchTags(*f.buffer, 16, 40000, open, close)) << "no element around the second foo";

    f.select({Region(2, 2)});
    draw();
    EXPECT_GE(canvas.dotted_in(tag_colour), 2u) << "both names are underlined";
}

TEST_F(text_view_services_test, ASelectedWholeWordHighlightsItsOccurrences) {
    struct row {
        Region selected;
        size_t matches;
    };
    // "fool" holds "foo" but not as a word; a selection that is not a whole word highlights nothing.
    const std::vector<row> rows = {{Region(5, 8), 2}, {Region(15, 18), 2}, {Region(5, 7), 0}, {Region(14, 18), 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.selected.a) + "," + std::to_string(r.selected.b));
        f.select({r.selected});
        draw();
        EXPECT_EQ(view()->selection()->highlightMatches(view()->visibleRegion()).size(), r.matches);
    }
    f.select({Region(5, 8)});
    draw();
    const int with_matches = canvas.polylines;
    f.select({Region(5, 7)});
    draw();
    EXPECT_GT(with_matches, canvas.polylines) << "the matches are outlined";
}

}  // namespace
