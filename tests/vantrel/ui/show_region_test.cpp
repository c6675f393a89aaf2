/*
 * Checks how a view scrolls to bring points, regions and the selection into sight, and how it
 * scrolls by lines, columns and pages. A font with a fixed 10 by 16 cell makes each expected
 * position simple arithmetic on line and column. GridServices puts that font into the view's
 * style, and ShowRegionTest builds the text and the views, whose viewport_callback records every
 * reported scroll in calls. A test typically makes a view, places it, runs one scrolling function,
 * and compares the final position and often the number of recorded calls. Wrap and padding are set
 * in services before makeView.
 */
#include "vantrel/ui/show_region.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/text/view_services.h"

namespace {

// Every code point 10 wide, lines 16 high.
class GridFont : public UnicodeFont {
public:
    GridFont() : UnicodeFont(16.0f) {}
    // measure and advance have to agree: both give 10 per code point, so column c starts at x =
    // 10c and a full line is 300 wide.
    float measure(usubstring text) override { return 10.0f * float(text.size()); }
    void draw(vec2, double, usubstring, uint32_t, bool) override {}
    float advance(uint32_t) override { return 10.0f; }
};

// Gives the view the grid font and the layout switches the test chose.
class GridServices : public ViewServices {
public:
    // The style receives pointers to the font member, so this object has to outlive the views
    // built with it. Every slot of fonts gets the same font, so the choice of slot cannot change a
    // width.
    void applyStyle(ViewStyle& style, settings&, Canvas*, SyntaxLoader*, StylerManager*) override {
        style.layout.font = &font;
        for (UnicodeFont*& f : style.layout.fonts) f = &font;
        style.layout.word_wrap = word_wrap;
        style.layout.wrap_width = word_wrap ? 1000.0f : 0.0f;  // wide enough that no line wraps
        style.layout.line_padding_top = padding_top;
        // With no scrolling past the end, the largest y is 100 lines × 16 − 160 = 1440, which the
        // clamping scenarios rely on.
        style.scroll_past_end = false;
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return SP<Styler>(); }
    // Posted functions are dropped and never run, so the tests see just what happens during the
    // call itself.
    void post(std::function<void()>) override {}
    GutterTextures* gutterTextures() override { return nullptr; }

    GridFont font;
    bool word_wrap = false;
    float padding_top = 0.0f;
};

constexpr int64_t kLines = 100;
constexpr int64_t kLineLength = 31;  // 30 characters and a line feed

int64_t at(int64_t line, int64_t column) { return line * kLineLength + column; }

// 100 lines of 30 characters (300 wide, 16 high) in a 200 by 160 viewport: the visible rectangle
// at (0, 0) is x < 170, y < 144, and the largest position is (130, 1440).
struct ShowRegionTest : testing::Test {
    ShowRegionTest() {
        std::u32string text;
        // The last line gets no line feed. One more would start a 101st line and raise the largest
        // y from 1440 to 1456.
        for (int64_t i = 0; i < kLines; ++i) text += std::u32string(30, U'x') + (i + 1 < kLines ? U"\n" : U"");
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
    }

    // Each call gives a fresh view on the shared buffer, with empty settings. The callback
    // captures the fixture, and calls is not cleared here, so a test that makes several views and
    // counts calls has to go through place first.
    SP<TextBufferView> makeView() {
        SP<TextBufferView> view = buffer->createView(&canvas, &services);
        view->setSettings(SP<settings>(new settings(value(value::object_t{}))));
        view->viewport_size = vec2{200.0, 160.0};
        view->viewport_callback = [this](vec2 p, bool animate) { calls.emplace_back(p, animate); };
        return view;
    }
    // Places the viewport without a callback, as after a finished animation.
    void place(TextBufferView* view, vec2 position) {
        // Both positions get the same value, so no scroll is left in progress. Clearing calls
        // afterwards makes the later counts cover the tested function alone.
        view->setViewportPositions(position, position);
        calls.clear();
    }
    void caret(TextBufferView* view, int64_t offset, double x = -1.0) {
        // Clearing first leaves exactly one region, an empty one at offset, with x as its
        // remembered horizontal position.
        RegionSet& sel = view->mutableSel();
        sel.clear();
        sel.add(Region(offset, offset, x));
    }

    GridServices services;
    MockCanvas canvas;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
    std::vector<std::pair<vec2, bool>> calls;
};

TEST_F(ShowRegionTest, VisibleRectangleAndTextRegion) {
    SP<TextBufferView> view = makeView();
    EXPECT_EQ(view->maxViewportPosition(), (vec2{130.0, 1440.0}));
    EXPECT_EQ(visible_layout_rect(view.get()), (rect{0.0, 0.0, 170.0, 144.0}));
    place(view.get(), vec2{5.0, 20.0});
    EXPECT_EQ(visible_layout_rect(view.get()), (rect{5.0, 20.0, 175.0, 164.0}));
    const Region lines = visible_text_region(view.get());
    EXPECT_EQ(lines.a, at(2, 0)) << "line 1 is cut at the top";
    EXPECT_EQ(lines.b, at(10, 30)) << "line 11 is cut at the bottom";
    // Zoom 2 keeps the origin and doubles both sides: 170 becomes 340, so x ends at 345, and 144
    // becomes 288, so y ends at 308.
    view->setZoom(2.0f);
    EXPECT_EQ(visible_layout_rect(view.get()), (rect{5.0, 20.0, 345.0, 308.0}));
    // This viewport is smaller than the margins taken off it, which would give negative sides; the
    // result has to collapse to an empty rectangle at the origin.
    view->viewport_size = vec2{20.0, 10.0};
    EXPECT_EQ(visible_layout_rect(view.get()), (rect{5.0, 20.0, 5.0, 20.0})) << "never inside out";
}

TEST_F(ShowRegionTest, ShowPoint) {
    struct scenario {
        const char* name;
        vec2 start;
        int64_t offset;
        bool centre;
        vec2 expected;
        bool word_wrap = false;
        float padding_top = 0.0f;
        float zoom = 1.0f;
    };
    const std::vector<scenario> scenarios = {
        {"visible", {0, 0}, at(3, 2), false, {0, 0}},
        {"visible, centred", {0, 0}, at(3, 2), true, {0, 0}},
        {"on the bottom edge y1: not visible, no move", {0, 0}, at(9, 0), false, {0, 0}},
        {"one line below", {0, 0}, at(10, 0), false, {0, 16}},
        {"one line below, centred: half the visible height above the bottom", {0, 0}, at(10, 0), true, {0, 88}},
        {"above", {0, 320}, at(15, 0), false, {0, 240}},
        {"above, centred", {0, 320}, at(15, 0), true, {0, 168}},
        {"clamped at 0", {0, 32}, at(0, 0), true, {0, 0}},
        {"clamped at the largest position", {0, 1300}, at(99, 0), true, {0, 1440}},
        {"on the right edge x1: not visible, no move", {0, 0}, at(0, 17), false, {0, 0}},
        {"within three M of the right edge", {0, 0}, at(0, 18), false, {10, 0}},
        {"with word wrap the M margin goes", {0, 0}, at(0, 18), false, {0, 0}, true},
        {"left of the viewport", {100, 0}, at(1, 5), false, {50, 0}},
        {"both ways", {100, 0}, at(20, 29), false, {120, 176}},
        {"the caret starts above the top padding", {0, 101}, at(5, 0), false, {0, 100}, false, 4.0f},
        {"zoom widens the rectangle", {0, 0}, at(15, 0), false, {0, 0}, false, 0.0f, 2.0f},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // Both switches are assigned for every scenario and before makeView, so the new view is
        // styled with them and nothing carries over from the previous row.
        services.word_wrap = s.word_wrap;
        services.padding_top = s.padding_top;
        SP<TextBufferView> view = makeView();
        view->setZoom(s.zoom);
        place(view.get(), s.start);
        show_point(view.get(), s.offset, s.centre, true);
        EXPECT_EQ(view->viewportPosition(), s.expected);
        // The count separates a scroll that was skipped from one that set the same position again,
        // which the position alone cannot tell.
        EXPECT_EQ(calls.size(), s.expected == s.start ? 0u : 1u) << "an unchanged position is not set";
    }
}

TEST_F(ShowRegionTest, ShowPointPassesAnimationOn) {
    SP<TextBufferView> view = makeView();
    show_point(view.get(), at(50, 0), false, false);
    show_point(view.get(), at(0, 0), false, true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].second);
    EXPECT_TRUE(calls[1].second);
}

TEST_F(ShowRegionTest, ShowPointUnfoldsFirstAndLeavesSnippetFields) {
    SP<TextBufferView> view = makeView();
    view->selection()->fold(Region(at(50, 10), at(60, 10)));
    view->selection()->addFieldRegions(RegionSet(Region(0, 3)));
    caret(view.get(), at(55, 3));
    show_point(view.get(), at(55, 3), false, true);
    EXPECT_TRUE(view->selection()->folds().empty());
    EXPECT_EQ(view->viewportPosition(), (vec2{0, 55 * 16 - 144})) << "scrolled to the unfolded line";
    EXPECT_TRUE(view->selection()->fieldRegions().empty()) << "the caret left every field";

    view->selection()->addFieldRegions(RegionSet(Region(at(55, 0), at(55, 5))));
    show_point(view.get(), at(55, 3), false, true);
    EXPECT_FALSE(view->selection()->fieldRegions().empty()) << "the caret is still in the field";
}

TEST_F(ShowRegionTest, CentringAndTop) {
    struct scenario {
        const char* name;
        bool top;
        vec2 start;
        int64_t offset;
        vec2 expected;
    };
    const std::vector<scenario> scenarios = {
        {"centred", false, {0, 0}, at(50, 0), {0, 728}},
        {"centred even when visible", false, {0, 400}, at(30, 0), {0, 408}},
        {"centred near the start: clamped", false, {0, 0}, at(3, 0), {0, 0}},
        {"centred, horizontally only as needed", false, {100, 0}, at(50, 5), {50, 728}},
        {"centred near the end: clamped", false, {0, 0}, at(99, 0), {0, 1440}},
        {"at the top", true, {100, 0}, at(20, 5), {0, 320}},
        {"at the top, not clamped", true, {0, 0}, at(99, 0), {0, 1584}},
        {"already at the top", true, {0, 320}, at(20, 5), {0, 320}},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        SP<TextBufferView> view = makeView();
        place(view.get(), s.start);
        if (s.top) show_point_at_top(view.get(), s.offset);
        else show_point_at_center(view.get(), s.offset, true);
        EXPECT_EQ(view->viewportPosition(), s.expected);
        EXPECT_EQ(calls.size(), s.expected == s.start ? 0u : 1u);
        // The row that is already at the top records no call, so calls[0] is read only when there
        // is one.
        if (s.top && !calls.empty()) {
            EXPECT_TRUE(calls[0].second) << "always animated";
        }
    }
}

TEST_F(ShowRegionTest, ShowRegionShowsTheAnchorThenTheCaret) {
    SP<TextBufferView> view = makeView();
    show_region(view.get(), Region(at(50, 0), at(10, 0)), false);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, (vec2{0, 656})) << "the a end first";
    EXPECT_EQ(calls[1].first, (vec2{0, 160})) << "the caret wins";
    EXPECT_TRUE(calls[0].second);

    place(view.get(), vec2{});
    show_region(view.get(), Region(at(30, 0), at(30, 0)), false);
    EXPECT_EQ(calls.size(), 1u) << "an empty region is one point";
}

TEST_F(ShowRegionTest, ShowRegions) {
    struct scenario {
        const char* name;
        std::vector<Region> regions;
        bool centre;
        vec2 expected;
    };
    const std::vector<scenario> scenarios = {
        {"none", {}, false, {0, 0}},
        {"one caret visible among many",
         {Region(at(50, 0), at(50, 0)), Region(at(3, 0), at(3, 0)), Region(at(90, 0), at(90, 0))},
         false,
         {0, 0}},
        {"the caret nearest to the rectangle",
         {Region(at(50, 0), at(50, 0)), Region(at(20, 0), at(20, 0))},
         false,
         {0, 176}},
        {"centred", {Region(at(20, 0), at(20, 0))}, true, {0, 248}},
        {"the b end decides", {Region(at(2, 0), at(40, 0))}, false, {0, 496}},
        {"a visible b end is enough", {Region(at(40, 0), at(2, 0))}, false, {0, 0}},
        {"the first on a tie", {Region(at(20, 0), at(20, 0)), Region(at(20, 5), at(20, 5))}, false, {0, 176}},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        SP<TextBufferView> view = makeView();
        RegionSet set;
        for (const Region& r : s.regions) set.add(r);
        show_regions(view.get(), set, s.centre);
        EXPECT_EQ(view->viewportPosition(), s.expected);
    }

    // show_selection takes the regions from the view's own selection, so the caret has to be set
    // before the call.
    SP<TextBufferView> view = makeView();
    caret(view.get(), at(70, 0));
    show_selection(view.get(), false);
    EXPECT_EQ(view->viewportPosition(), (vec2{0, 70 * 16 - 144}));
}

TEST_F(ShowRegionTest, ScrollLines) {
    struct scenario {
        const char* name;
        vec2 start;
        float lines, columns;
        bool by_pages;
        vec2 expected;
        vec2 viewport = {200, 160};
    };
    // Positive amounts move towards the start and negative ones towards the end, by 16 for a line
    // and 10 for a column: from (50, 50), one of each gives (40, 34). A page is rounded down to
    // whole lines, so a viewport 170 high moves by 10 lines, or 160. Results are clamped on both
    // axes.
    const std::vector<scenario> scenarios = {
        {"1 at the top", {0, 0}, 1, 0, false, {0, 0}},
        {"-3 scrolls down", {0, 0}, -3, 0, false, {0, 48}},
        {"2 scrolls up", {0, 100}, 2, 0, false, {0, 68}},
        {"half a line", {0, 0}, -0.5f, 0, false, {0, 8}},
        {"clamped at the end", {0, 1400}, -5, 0, false, {0, 1440}},
        {"a page of whole lines", {0, 0}, -1, 0, true, {0, 160}, {200, 170}},
        {"a page up", {0, 400}, 1, 0, true, {0, 240}},
        {"columns of m", {0, 0}, 0, -2, false, {20, 0}},
        {"column 1 at the left", {0, 0}, 0, 1, false, {0, 0}},
        {"a page of columns, clamped", {0, 0}, 0, -1, true, {130, 0}},
        {"both", {50, 50}, 1, 1, false, {40, 34}},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        SP<TextBufferView> view = makeView();
        view->viewport_size = s.viewport;
        place(view.get(), s.start);
        scroll_lines(view.get(), s.lines, s.columns, s.by_pages, false);
        EXPECT_EQ(view->viewportPosition(), s.expected);
        EXPECT_EQ(calls.size(), s.expected == s.start ? 0u : 1u);
    }
}

TEST_F(ShowRegionTest, ScrollLinesKeepsASingleCaretVisible) {
    struct scenario {
        const char* name;
        vec2 start;
        float lines, columns;
        std::vector<Region> selection;
        bool keep;
        std::vector<Region> expected;
        vec2 viewport = {200, 160};
    };
    const std::vector<scenario> scenarios = {
        {"moved down with the text", {0, 0}, -3, 0, {Region(at(0, 5), at(0, 5))}, true, {Region(at(3, 5), at(3, 5))}},
        {"moved up with the text", {0, 48}, 3, 0, {Region(at(12, 5), at(12, 5))}, true, {Region(at(9, 5), at(9, 5))}},
        {"the remembered x holds",
         {0, 0},
         -3,
         0,
         {Region(at(0, 5), at(0, 5), 200.0)},
         true,
         {Region(at(3, 20), at(3, 20), 200.0)}},
        {"still visible", {0, 0}, -1, 0, {Region(at(5, 5), at(5, 5))}, true, {Region(at(5, 5), at(5, 5))}},
        {"not asked", {0, 0}, -3, 0, {Region(at(0, 5), at(0, 5))}, false, {Region(at(0, 5), at(0, 5))}},
        {"columns only", {0, 0}, 0, -3, {Region(at(0, 0), at(0, 0))}, true, {Region(at(0, 0), at(0, 0))}},
        {"two carets",
         {0, 0},
         -3,
         0,
         {Region(at(0, 5), at(0, 5)), Region(at(1, 5), at(1, 5))},
         true,
         {Region(at(0, 5), at(0, 5)), Region(at(1, 5), at(1, 5))}},
        {"a selection", {0, 0}, -3, 0, {Region(at(0, 2), at(0, 5))}, true, {Region(at(0, 2), at(0, 5))}},
        // Shorter than a line: no line is fully visible, so the caret walks to the first line
        // and stops there.
        {"a step without progress ends the walk",
         {0, 0},
         1,
         0,
         {Region(at(5, 5), at(5, 5))},
         true,
         {Region(at(0, 5), at(0, 5))},
         {200, 8}},
    };
    for (const scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        SP<TextBufferView> view = makeView();
        view->viewport_size = s.viewport;
        place(view.get(), s.start);
        RegionSet& sel = view->mutableSel();
        sel.clear();
        for (const Region& r : s.selection) sel.add(r);
        scroll_lines(view.get(), s.lines, s.columns, false, s.keep);
        // A size mismatch stops the test here, before the loop indexes the selection by the
        // expected size.
        ASSERT_EQ(view->sel().size(), s.expected.size());
        for (size_t i = 0; i < s.expected.size(); ++i) {
            EXPECT_EQ(view->sel()[i].a, s.expected[i].a) << i;
            EXPECT_EQ(view->sel()[i].b, s.expected[i].b) << i;
            // x is compared as well, because a caret moved by the scroll has to keep its
            // remembered x for later vertical moves.
            EXPECT_EQ(view->sel()[i].x, s.expected[i].x) << i;
        }
    }
}

}  // namespace
