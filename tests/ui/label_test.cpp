#include "ui/label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/font.h"
#include "px/headless/headless.h"
#include "px/render_context.h"

namespace {

// Records the texts drawn into it.
class text_recorder : public px_render_context {
public:
    struct drawn {
        vec2 point;
        uint32_t colour;
        std::string text;
    };
    void fill_rect(const rect&, const px_fill&) override {}
    void draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) override {
        EXPECT_TRUE(font);
        texts.push_back({point, colour, std::string(text)});
    }
    void draw_line(vec2, vec2, uint32_t) override {}
    void translate(double, double) override {}
    void intersect_clip(const rect&) override {}
    void save() override {}
    void restore() override {}
    bool lock_pixels(px_pixel_record&) override { return false; }
    vec2 translation() const override { return {}; }
    rect clip_rect() const override { return {0, 0, 1000, 1000}; }
    double scale() const override { return 1; }

    std::vector<drawn> texts;
};

// Counts the size changes its children report.
class parent_control : public control {
public:
    void child_size_hints_changed(control*) override { ++told; }
    int told = 0;
};

class fixed_string : public string_source {
public:
    std::string current() const override { return text; }
    void set(const std::string& t) {
        text = t;
        notify();
    }
    std::string text;
};

class label_test : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install();
        window.attach(parent.get());
        control::add_child(parent.get(), label.get());
        control::set_frame(label.get(), {0, 0, 100, 20});
        window.invalidated.clear();
    }
    void TearDown() override {
        control::remove_child(parent.get(), label.get());
        px_headless_uninstall();
        px_ui_work_queue()->clear();
    }

    recording_window window;
    SP<parent_control> parent{new parent_control};
    SP<label_control> label{new label_control("Hello")};
};

TEST_F(label_test, a_shadow_beyond_one_pixel_adds_to_the_measured_size) {
    px_font* f = small_ui_font(0);
    vec2 plain{std::ceil(px_measure_text(f, "Hello")), std::ceil(px_font_height(f))};
    px_font_release(f);
    ASSERT_GT(plain.x, 0);
    struct shadow_case {
        vec2 offset, extra;
    };
    const shadow_case cases[] = {
        {{0, 0}, {0, 0}}, {{1, 1}, {0, 0}}, {{2, 2}, {1, 1}}, {{3, 0}, {2, 0}}, {{-2, -2}, {0, 0}},
    };
    for (const auto& k : cases) {
        label->set_shadow_offset(k.offset);
        EXPECT_EQ(label->cached_size(), (vec2{})) << k.offset.x;
        size_hints h = label->size_hints();
        vec2 expected{plain.x + k.extra.x, plain.y + k.extra.y};
        EXPECT_EQ(h.min, expected) << k.offset.x;
        EXPECT_EQ(h.max, expected);
        EXPECT_EQ(h.preferred, expected);
        EXPECT_EQ(label->cached_size(), expected);
    }
}

TEST_F(label_test, the_shadow_is_drawn_only_in_an_opaque_colour) {
    label->set_color(color::from_rgba(10, 20, 30, 255));
    struct paint_case {
        vec2 offset;
        color shadow;
        size_t texts;
    };
    const paint_case cases[] = {
        {{1, 1}, color::from_rgba(0, 0, 0, 255), 2},
        {{1, 1}, color::from_rgba(0, 0, 0, 0x80), 1},
        {{0, 0}, color::from_rgba(0, 0, 0, 255), 1},
    };
    for (const auto& k : cases) {
        label->set_shadow_offset(k.offset);
        label->set_shadow_color(k.shadow);
        text_recorder r;
        label->paint(&r, {0, 0, 100, 20});
        ASSERT_EQ(r.texts.size(), k.texts);
        if (k.texts == 2) {
            EXPECT_EQ(r.texts[0].point, k.offset);
            EXPECT_EQ(r.texts[0].colour, k.shadow.rgba);
        }
        EXPECT_EQ(r.texts.back().point, (vec2{0, 0}));
        EXPECT_EQ(r.texts.back().colour, color::from_rgba(10, 20, 30, 255).rgba);
        EXPECT_EQ(r.texts.back().text, "Hello");
    }
}

TEST_F(label_test, only_a_different_text_repaints_and_tells_the_parent) {
    label->size_hints();
    label->set_text("Hello");
    EXPECT_TRUE(window.invalidated.empty());
    EXPECT_EQ(parent->told, 0);
    EXPECT_NE(label->cached_size(), (vec2{}));
    label->set_text("Hello, world");
    EXPECT_FALSE(window.invalidated.empty());
    EXPECT_EQ(parent->told, 1);
    EXPECT_EQ(label->cached_size(), (vec2{}));

    // Colours repaint without a size change.
    window.invalidated.clear();
    label->set_color(color::from_rgba(0, 0, 0, 255));
    EXPECT_TRUE(window.invalidated.empty());
    label->set_color(color::from_rgba(0, 0, 0, 254));
    EXPECT_FALSE(window.invalidated.empty());
    EXPECT_EQ(parent->told, 1);
}

TEST_F(label_test, a_font_property_change_measures_again_and_tells_the_parent_from_the_queue) {
    size_t regular = size_t(label->size_hints().min.x);
    const property* bold = label->property_class().find("font.bold");
    ASSERT_TRUE(bold);
    bold->set(label.get(), value(true));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->cached_size(), (vec2{}));
    EXPECT_FALSE(window.invalidated.empty());
    EXPECT_EQ(parent->told, 0);
    run_due_items(*px_ui_work_queue());
    EXPECT_EQ(parent->told, 1);
    EXPECT_GE(size_t(label->size_hints().min.x), regular);

    // The same value again changes nothing.
    window.invalidated.clear();
    bold->set(label.get(), value(true));
    EXPECT_TRUE(window.invalidated.empty());

    const property* shadow = label->property_class().find("shadow_offset");
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->is_default(label.get()));
    EXPECT_TRUE(label->property_class().find("font.face"));
}

TEST_F(label_test, a_bound_label_shows_the_source_value_at_once_and_follows_it) {
    fixed_string source;
    source.text = "first";
    label->bind_text(&source);
    EXPECT_EQ(label->text(), "first");
    source.set("second");
    EXPECT_EQ(label->text(), "second");
    label->bind_text(nullptr);
    source.set("third");
    EXPECT_EQ(label->text(), "second");
    label->bind_text(&source);
    EXPECT_EQ(label->text(), "third");
}

TEST_F(label_test, a_tool_tip_needs_a_text) {
    EXPECT_FALSE(label->has_tooltip());
    EXPECT_FALSE(label->tooltip());
    label->set_tooltip_text("More");
    EXPECT_TRUE(label->has_tooltip());
    SP<control> tip = label->tooltip();
    ASSERT_TRUE(tip);
    EXPECT_STREQ(control::theme_class(tip.get()), "tool_tip_control");
    auto* text = dynamic_cast<label_control*>(tip->first_child);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "More");
    EXPECT_STREQ(control::theme_class(text), "tool_tip_label_control");
}

TEST(default_ui_fonts, faces_and_sizes) {
    px_headless_install();
    struct font_case {
        px_font* (*make)(int32_t);
        const char* face;
        float size;
    };
    const font_case cases[] = {{medium_ui_font, "Segoe UI", 14},
                               {large_ui_font, "Segoe UI", 24},
                               {monospace_ui_font, "Consolas", 14},
                               {small_monospace_ui_font, "Consolas", 10}};
    for (const auto& k : cases) {
        // Only the bold and italic bits of the style are kept, and the Skia bit is added.
        px_font* f = k.make(px_font_bold | 0x40);
        ASSERT_TRUE(f);
        EXPECT_EQ(px_font_face(f), k.face);
        EXPECT_EQ(px_font_size(f), k.size);
        EXPECT_EQ(px_font_flags(f), px_font_bold | px_font_skia);
        px_font_release(f);
    }
    px_headless_uninstall();
}

}  // namespace
