#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "text_control_paint_fixture.h"
#include "ui/scroll_area.h"
#include "ui/scroll_bar.h"
#include "ui/theme.h"
#include "vantrel/text/mock_canvas.h"

namespace {

using mock_control = styled_control<MockCanvas>;

std::u32string numbered_lines(int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) text += U"line " + utf8_to_utf32(std::to_string(i)) + U"\n";
    return text;
}

class recording_scroller : public scroller {
public:
    void scroll_to(vec2 position, bool animate, bool clamp) override {
        scrolled.push_back(position);
        last_animate = animate;
        last_clamp = clamp;
    }
    void scroll_by(vec2, bool) override {}
    void show_rect(const rect&, bool) override {}
    void show_point(vec2, bool) override {}
    void target_appearance_changed() override { ++appearance_changes; }
    void animate_target_size(const std::vector<scroll_size_keyframe>&) override {}
    void cancel_target_size_animation() override {}

    std::vector<vec2> scrolled;
    bool last_animate = false, last_clamp = false;
    int appearance_changes = 0;
};

rect viewport(double x, double y, double w, double h) { return rect{x, y, x + w, y + h}; }

TEST(text_control_viewport, TopLineStaysWhenLinesAreInsertedAbove) {
    mock_control f;
    f.set_text(numbered_lines(100));
    const double line = f.view().lineHeight();
    EXPECT_EQ(f.control->scroll_position(), f.view().viewportPosition());  // never scrolled: no anchor

    f.control->set_scroll_position(vec2{0, 40 * line + 3});
    EXPECT_EQ(f.control->scroll_position(), (vec2{0, 40 * line + 3}));
    f.buffer->insertCharacters(f.buffer->textPoint(5, 0), numbered_lines(10));
    EXPECT_EQ(f.control->scroll_position(), (vec2{0, 50 * line + 3}));
    // Removing lines above brings the position back with the line.
    f.buffer->eraseCharacters(Region(0, f.buffer->textPoint(20, 0)));
    EXPECT_EQ(f.control->scroll_position(), (vec2{0, 30 * line + 3}));
    // Lines inserted below the top line leave the position alone.
    f.buffer->insertCharacters(f.buffer->textPoint(60, 0), numbered_lines(10));
    EXPECT_EQ(f.control->scroll_position(), (vec2{0, 30 * line + 3}));
}

TEST(text_control_viewport, ScrollAreaKeepsTheTopLineThroughAnEditAbove) {
    mock_control f;
    f.set_text(numbered_lines(200));
    const double line = f.view().lineHeight();
    SP<scroll_area_control> area(new scroll_area_control(f.control.get(), f.control.get()));
    control::set_frame(area.get(), rect{0, 0, 400, 300});
    control::layout_if_needed(area.get());

    // A scroll command moves the view; the area follows and hands the position back.
    f.view().setViewportPosition(vec2{0, 60 * line}, false);
    EXPECT_EQ(f.control->frame.top, -60 * line);
    EXPECT_EQ(f.view().displayedPosition(), (vec2{0, 60 * line}));
    EXPECT_EQ(f.view().viewport_size, (vec2{400 - f.view().gutterWidth(), 300}));

    f.buffer->insertCharacters(0, numbered_lines(10));
    control::layout_if_needed(area.get());
    EXPECT_EQ(f.control->frame.top, -70 * line);
    EXPECT_EQ(f.view().displayedPosition(), (vec2{0, 70 * line}));
    EXPECT_EQ(f.view().layoutToText(f.view().displayedPosition()), f.buffer->textPoint(70, 0));
    area = nullptr;
}

// Lines appended past the viewport of a view wrapped at it (results coming in while the loop is
// never idle) bring the bar at once: the view is wrapped for the narrower viewport then, not again
// over all its text at the next layout pass.
TEST(text_control_viewport, AppendedLinesThatOutgrowTheViewportNarrowItsWrapAtOnce) {
    // As the Find Results sheet when a search starts: empty, it needs no bar.
    mock_control f({{"word_wrap", value(true)}, {"scroll_past_end", value(true)}});
    SP<scroll_area_control> area(new scroll_area_control(f.control.get(), f.control.get()));
    SP<theme> bars(new theme);
    value rules;
    ASSERT_TRUE(parse_json(substring(R"([{"class": "scroll_bar_control", "content_margin": 2}])"), rules));
    theme::load_from_value(bars.get(), rules, nullptr);
    control::set_theme(area.get(), bars);
    control::set_frame(area.get(), rect{0, 0, 400, 300});
    control::layout_if_needed(area.get());
    const float full = f.view().autoWrapWidth();
    ASSERT_GT(full, 0.0f);
    ASSERT_TRUE(area->vertical_bar() == nullptr || area->vertical_bar()->parent != area.get());

    f.buffer->insertCharacters(f.buffer->size(), numbered_lines(200));
    ASSERT_NE(area->vertical_bar(), nullptr);
    EXPECT_EQ(area->vertical_bar()->parent, area.get());
    const double bar = area->vertical_bar()->frame.width();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(double(f.view().autoWrapWidth()), double(full) - bar);
    EXPECT_EQ(f.view().viewport_size.x, double(full) - bar);
    area = nullptr;
}

TEST(text_control_viewport, ViewportNotificationScrollsThroughTheScroller) {
    mock_control f;
    f.set_text(numbered_lines(50));
    recording_scroller s;
    f.control->set_scroller(&s);
    f.view().setViewportPosition(vec2{0, 120}, true);
    ASSERT_EQ(s.scrolled.size(), 1u);
    EXPECT_EQ(s.scrolled[0], (vec2{0, 120}));
    EXPECT_TRUE(s.last_animate);
    EXPECT_TRUE(s.last_clamp);
    f.control->set_scroller(nullptr);
}

TEST(text_control_viewport, ParentHearsOfFirstViewportAndHeightAndWrappedWidthChanges) {
    struct Step {
        rect visible;
        bool tells;
    };
    struct Case {
        const char* name;
        value::object_t settings;
        std::vector<Step> steps;
    } cases[] = {
        {"unwrapped",
         {},
         {{viewport(0, 0, 800, 0), true},  // the first viewport, although the height stays 0
          {viewport(0, 0, 800, 0), false},
          {viewport(0, 0, 600, 0), false},  // only the width: the layout height stays
          {viewport(0, 0, 600, 400), true},
          {viewport(0, 20, 600, 400), false}}},
        {"wrapped at the viewport",
         {{"word_wrap", value(true)}},
         {{viewport(0, 0, 800, 400), true}, {viewport(0, 0, 500, 400), true}, {viewport(0, 0, 500, 400), false}}},
        {"wrapped at a fixed width",
         {{"word_wrap", value(true)}, {"wrap_width", value(40)}},
         {{viewport(0, 0, 800, 400), true}, {viewport(0, 0, 500, 400), false}}},
    };
    for (Case& c : cases) {
        mock_control f(c.settings);
        f.set_text(numbered_lines(30));
        SP<size_listening_parent> parent(new size_listening_parent);
        control::add_child(parent.get(), f.control.get());
        int i = 0;
        for (const Step& step : c.steps) {
            const int before = parent->reports;
            f.control->viewport_changed(step.visible, step.visible);
            EXPECT_EQ(parent->reports > before, step.tells) << c.name << " step " << i;
            ++i;
        }
    }
}

TEST(text_control_viewport, ViewportSizeLeavesOutTheGutterAndSetsTheWrapWidth) {
    mock_control f({{"word_wrap", value(true)}});
    f.set_text(U"aaaa bbbb cccc dddd eeee ffff\n");
    const double g = f.view().gutterWidth();
    f.control->viewport_changed(viewport(0, 0, 100 + g, 300), viewport(0, 0, 100 + g, 300));
    EXPECT_EQ(f.view().viewport_size, (vec2{100, 300}));
    EXPECT_EQ(f.view().autoWrapWidth(), 100.0f);
    // Ten characters of 10 units a row: the line wraps to several rows.
    EXPECT_GT(f.view().layoutExtent().y, 2 * f.view().lineHeight());
    // A running smooth scroll: drawn where it is now, heading for where it ends.
    f.control->viewport_changed(viewport(0, 5, 100 + g, 300), viewport(0, 40, 100 + g, 300));
    EXPECT_EQ(f.view().displayedPosition(), (vec2{0, 5}));
    EXPECT_EQ(f.view().viewportPosition(), (vec2{0, 40}));
}

TEST(text_control_viewport, HorizontalScrollingIsRefusedOnlyWhenWrappingAtTheEdge) {
    struct Case {
        value::object_t settings;
        bool horizontal;
    } cases[] = {
        {{}, true},
        {{{"word_wrap", value(true)}}, false},
        {{{"word_wrap", value(true)}, {"wrap_width", value(80)}}, true},
    };
    for (Case& c : cases) {
        mock_control f(c.settings);
        EXPECT_EQ(f.control->scrolls_horizontally(), c.horizontal);
        EXPECT_TRUE(f.control->scrolls_vertically());
    }
}

TEST(text_control_viewport, LineSizeIsOneLetterAndOneLine) {
    mock_control f({{"line_padding_top", value(2)}, {"line_padding_bottom", value(3)}});
    EXPECT_EQ(f.control->line_size(), (vec2{10, 15}));
}

TEST(text_control_viewport, BackgroundChangesTellTheScrollerOnce) {
    mock_control f;
    recording_scroller s;
    f.control->set_scroller(&s);
    f.services.globals.background = ColorF{0.9f, 0.9f, 0.9f, 1};
    f.restyle();
    EXPECT_TRUE(f.control->light_content());
    const int light = s.appearance_changes;
    EXPECT_EQ(light, 1);  // the first colour differs from the remembered one

    // The appearance callback checks: light to dark tells once, dark to an equal dark nothing.
    f.services.globals.background = ColorF{0.1f, 0.2f, 0.3f, 1};
    f.restyle();
    EXPECT_EQ(s.appearance_changes, light + 1);
    EXPECT_FALSE(f.control->light_content());
    color tint;
    EXPECT_TRUE(f.control->bar_tint(tint));
    EXPECT_EQ(tint, f.services.globals.background.to_color());
    f.restyle();
    EXPECT_EQ(s.appearance_changes, light + 1);

    // One channel at 0.5 or above makes it light.
    f.services.globals.background = ColorF{0.1f, 0.5f, 0.1f, 1};
    f.restyle();
    EXPECT_TRUE(f.control->light_content());
    f.control->set_scroller(nullptr);
}

}  // namespace
