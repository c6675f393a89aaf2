// A scrollable content that records what its scroll area tells it, a theme that gives the bars
// and their thumbs a size, and a fixture with a scroll area as the root of a headless window.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/json.h"
#include "px/event.h"
#include "ui/control_animation.h"
#include "ui/scroll_area.h"
#include "ui/scroll_bar.h"
#include "ui/smooth_scroll.h"
#include "ui/theme.h"
#include "window_fixture.h"

class test_content : public control, public scroll_target {
public:
    explicit test_content(vec2 size) : preferred(size) {}

    ::size_hints size_hints() override {
        ::size_hints h;
        h.preferred = preferred;
        return h;
    }
    void set_scroller(scroller* s) override { area = s; }
    void viewport_changed(const rect& v, const rect& t) override {
        visible = v;
        target_visible = t;
        ++viewport_calls;
    }
    void set_scroll_position(vec2 p) override { position = p; }
    vec2 scroll_position() override { return position; }
    vec2 line_size() override { return line; }
    bool scrolls_vertically() override { return vertical; }
    bool scrolls_horizontally() override { return horizontal; }
    bool light_content() override { return light; }

    // The content grew or shrank, as a console does.
    void resize(vec2 size) {
        preferred = size;
        if (parent) parent->child_size_hints_changed(this);
    }

    vec2 preferred;
    vec2 position;
    vec2 line{10, 20};
    rect visible, target_visible;
    int viewport_calls = 0;
    scroller* area = nullptr;
    bool vertical = true, horizontal = true, light = true;
};

// Bars 10 pixels thick (a 2-pixel margin each side around a thumb of at least 6 pixels).
inline SP<theme> bar_theme() {
    SP<theme> t(new theme);
    value rules;
    EXPECT_TRUE(parse_json(substring(R"([
        {"class": "scroll_bar_control", "content_margin": 2},
        {"class": "scroll_corner_control", "content_margin": 5},
        {"class": "puck_control", "content_margin": 3}
    ])"),
                           rules));
    theme::load_from_value(t.get(), rules, nullptr);
    return t;
}

class scroll_area_test : public headless_window_test {
protected:
    // A 200 x 100 window whose root is a scroll area over a content of the given size.
    void open(vec2 content_size, bool overlay = false) {
        content = new test_content(content_size);
        area = new scroll_area_control(content.get(), content.get());
        control::set_theme(area.get(), bar_theme());
        area->set_overlay(overlay);
        win = make_window(area.get());
        ASSERT_NE(win, nullptr);
        pw = win->platform_window();
        control::layout_if_needed(area.get());
    }
    void TearDown() override {
        area = nullptr;
        content = nullptr;
        set_smooth_scroll_settings(1.0, true);
        headless_window_test::TearDown();
    }
    void relayout() { control::layout_if_needed(area.get()); }
    double now() const { return double(now_us_) / 1e6; }
    bool animating() {
        return control::find_animation(area.get(), "scrollx") || control::find_animation(area.get(), "scrolly");
    }
    // Ticks until no scroll animation runs (at most a few seconds of ticks).
    void finish_scroll() {
        for (int i = 0; i < 500 && animating(); ++i) advance_ms(8);
        ASSERT_FALSE(animating());
    }
    bool is_child(control* c) const { return c && c->parent == area.get(); }

    px_event scroll_event(double x, double y) {
        px_event e;
        e.type = px_event_scroll;
        e.window = pw;
        e.scroll = {};
        e.scroll.x = x;
        e.scroll.y = y;
        return e;
    }
    px_event key_event(int32_t code) {
        px_event e;
        e.type = px_event_key;
        e.window = pw;
        e.key = {};
        e.key.pressed = 1;
        e.key.key_code = code;
        return e;
    }

    SP<test_content> content;
    SP<scroll_area_control> area;
    window_impl* win = nullptr;
    px_window* pw = nullptr;
};
