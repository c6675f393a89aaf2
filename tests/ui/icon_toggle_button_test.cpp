/*
 * Tests a toggle button bound to a bool_source and the panel that lines such buttons up. A click
 * flips the model, and the button's selected attribute follows the model, so a change made
 * elsewhere shows as well. The panel wraps each button in a container whose theme class can pick
 * the icon. One fixture sends mouse events through a headless window; the other paints a panel
 * into a pixel buffer with a small theme and reads single pixels back. Size changes travel from
 * the inner control through its container and the panel to the parent.
 */
#include "ui/icon_toggle_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "px/pixel_record.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "ui/theme.h"
#include "ui/theme_rule.h"
#include "window_fixture.h"

namespace {

// A control of a fixed preferred size.
class sized : public control {
public:
    explicit sized(vec2 size) : size(size) {}
    ::size_hints size_hints() override {
        ::size_hints h;
        h.preferred = size;
        h.min = {1, 1};
        return h;
    }
    vec2 size;
};

// Counts the size notices of its children.
class counting_parent : public control {
public:
    void child_size_hints_changed(control*) override { ++notices; }
    int notices = 0;
};

// A 200 x 100 window whose root holds a panel at (10, 10).
class icon_button_test : public headless_window_test {
protected:
    void SetUp() override {
        headless_window_test::SetUp();
        root = new control;
        panel = new icon_button_panel;
        control::add_child(root.get(), panel.get());
        w = make_window(root.get());
        ASSERT_TRUE(w);
        pw = w->platform_window();
    }
    void TearDown() override {
        root = nullptr;
        panel = nullptr;
        headless_window_test::TearDown();
    }
    void lay_out() {
        // The panel takes its preferred size at this moment, so buttons have to be added before
        // this call for clicks to land on them.
        const vec2 size = panel->size_hints().preferred;
        control::set_frame(panel.get(), {10, 10, 10 + size.x, 10 + size.y});
        control::layout_if_needed(panel.get());
    }
    void click(double x, double y) {
        w->handle_event(button_event(pw, x, y, px_button_left, 1));
        w->handle_event(button_event(pw, x, y, px_button_left, 0));
    }
    static bool selected(const control* c) { return (c->attributes & attribute_selected) != 0; }

    SP<control> root;
    SP<icon_button_panel> panel;
    window_impl* w = nullptr;
    px_window* pw = nullptr;
};

TEST_F(icon_button_test, a_click_flips_the_model_and_the_button_follows_it_both_ways) {
    bool_source regex(true), wrap;
    int regex_changes = 0;
    observer counter;
    counter.set_callback([&] { ++regex_changes; });
    regex.add_listener(&counter);
    icon_toggle_button_control* a = panel->add_button(&regex, "Regular expression", value("toggle_regex"), "icon_a");
    icon_toggle_button_control* b = panel->add_button(&wrap, "Wrap", value(7), "icon_b");
    EXPECT_STREQ(control::theme_class(a), "icon_button_control");
    EXPECT_TRUE(selected(a)) << "a true model shows selected from the start";
    EXPECT_FALSE(selected(b));
    // Without a theme the margins alone give a button its size: 10 + 10 = 20 wide and 8 + 8 = 16
    // high.
    for (control* c : {static_cast<control*>(a), static_cast<control*>(b)})
        static_cast<themed_control*>(c)->set_content_margin({10, 8, 10, 8});
    lay_out();
    // a at 10..30, b at 30..50 in the window.
    ASSERT_EQ(control::rect_in_window(b), (rect{30, 10, 50, 26}));

    click(15, 15);
    EXPECT_FALSE(regex.current());
    EXPECT_FALSE(selected(a));
    EXPECT_EQ(regex_changes, 1) << "the click notifies the model's observers";
    EXPECT_FALSE(wrap.current());
    click(15, 15);
    EXPECT_TRUE(regex.current());
    EXPECT_TRUE(selected(a));
    click(35, 15);
    EXPECT_TRUE(wrap.current());
    EXPECT_TRUE(selected(b));

    // Changed elsewhere: the button follows, and setting the same value again changes nothing.
    wrap.set(false);
    EXPECT_FALSE(selected(b));
    wrap.set(false);
    EXPECT_FALSE(selected(b));
    regex.set(false);
    EXPECT_FALSE(selected(a));
    EXPECT_EQ(regex_changes, 3);

    EXPECT_EQ(a->tip_text(), "Regular expression");
    EXPECT_EQ(a->value().as_string(), "toggle_regex");
    EXPECT_EQ(b->value().as_int(), 7);
    // Leaving the window does not destroy the button, because the fixture still holds the panel
    // that owns it. Until that last reference goes, the listeners are counter and the button; a
    // and b must not be used afterwards.
    control::remove_child(root.get(), panel.get());
    EXPECT_EQ(regex.listeners().size(), 2u) << "the button still listens while it lives";
    panel = nullptr;
    EXPECT_EQ(regex.listeners().size(), 1u) << "a destroyed button leaves its model";
    EXPECT_TRUE(wrap.listeners().empty());
}

TEST_F(icon_button_test, a_model_destroyed_first_is_let_go_of) {
    auto model = std::make_unique<bool_source>(true);
    icon_toggle_button_control* b = panel->add_button(model.get(), "", value(), "icon_a");
    static_cast<themed_control*>(b)->set_content_margin({10, 8, 10, 8});
    lay_out();
    EXPECT_EQ(b->model(), model.get());
    // The model dies before the button that points at it. The button clears its pointer, so the
    // click below finds nothing to call.
    model.reset();
    EXPECT_EQ(b->model(), nullptr);
    click(15, 15);  // no model to flip: nothing happens
    // The look stays as the model's last value left it, here true.
    EXPECT_TRUE(selected(b));
    SP<icon_toggle_button_control> unbound(new icon_toggle_button_control(nullptr));
    EXPECT_FALSE(selected(unbound.get()));
}

struct panel_case {
    std::vector<vec2> sizes;
    std::vector<rect> frames;
    std::vector<uint64_t> edges;
    vec2 size;
};

TEST_F(icon_button_test, the_panel_lines_its_containers_up_from_the_top_and_marks_the_ends) {
    constexpr uint64_t l = attribute_left, r = attribute_right;
    const panel_case cases[] = {
        {{}, {}, {}, {0, 0}},
        {{{20, 16}}, {{0, 0, 20, 16}}, {l | r}, {20, 16}},
        {{{20, 16}, {30, 10}}, {{0, 0, 20, 16}, {20, 0, 50, 10}}, {l, r}, {50, 16}},
        {{{20, 16}, {30, 10}, {5, 24}}, {{0, 0, 20, 16}, {20, 0, 50, 10}, {50, 0, 55, 24}}, {l, 0, r}, {55, 24}},
    };
    // Widths add up and the tallest container sets the height: 20 + 30 + 5 = 55 and max(16, 10,
    // 24) = 24. Containers keep their own heights and are not stretched. The first gets the left
    // bit and the last the right bit, so a lone one has both and a middle one neither.
    for (const panel_case& c : cases) {
        SCOPED_TRACE(c.sizes.size());
        SP<icon_button_panel> p(new icon_button_panel);
        std::vector<control*> containers;
        for (vec2 s : c.sizes) {
            SP<control> inner(new sized(s));
            control* k = p->add_wrapped(inner.get(), "icon_a");
            EXPECT_STREQ(control::theme_class(k), "icon_a");
            EXPECT_EQ(k->first_child, inner.get());
            containers.push_back(k);
            // An unrelated bit set before the layout, to show that marking the ends changes only
            // the left and right bits.
            if (containers.size() == 1) control::add_theme_attributes(k, attribute_selected, false);
        }
        const ::size_hints h = p->size_hints();
        EXPECT_EQ(h.preferred, c.size);
        EXPECT_EQ(h.min, c.size);
        EXPECT_EQ(h.max, c.size);
        control::set_frame(p.get(), {0, 0, c.size.x, c.size.y});
        control::layout_if_needed(p.get());
        for (size_t i = 0; i < containers.size(); ++i) {
            EXPECT_EQ(containers[i]->frame, c.frames[i]) << i;
            EXPECT_EQ(containers[i]->attributes & (l | r), c.edges[i]) << i;
            // The container lays its control out over itself (no margin without a theme).
            EXPECT_EQ(containers[i]->first_child->frame, (rect{0, 0, c.frames[i].width(), c.frames[i].height()}));
        }
        if (!containers.empty()) {
            EXPECT_TRUE(containers[0]->attributes & attribute_selected) << "other bits stay";
        }
    }
}

TEST_F(icon_button_test, size_notices_lay_out_a_panel_with_a_size_and_reach_its_parent) {
    SP<counting_parent> host(new counting_parent);
    SP<icon_button_panel> p(new icon_button_panel);
    control::add_child(host.get(), p.get());
    SP<sized> inner(new sized({20, 16}));
    p->add_wrapped(inner.get(), "icon_a");
    EXPECT_EQ(host->notices, 1) << "an added button grows the row";
    control::layout_if_needed(p.get());
    // Reset by hand so that the next check sees only what the notice does.
    p->needs_layout = false;

    // A panel of no size yet waits for its first frame.
    p->child_size_hints_changed(p->first_child);
    EXPECT_FALSE(p->needs_layout);
    // The parent hears of the change even though the panel does not ask for a layout of its own.
    EXPECT_EQ(host->notices, 2);

    control::set_frame(p.get(), {0, 0, 20, 16});
    control::layout_if_needed(p.get());
    inner->size = {30, 16};
    p->first_child->child_size_hints_changed(inner.get());  // the container passes it on
    EXPECT_TRUE(p->needs_layout);
    EXPECT_EQ(host->notices, 3);
    control::layout_if_needed(p.get());
    // The container gets its new width of 30 although the panel's frame is still 20 wide; the
    // panel does not widen itself.
    EXPECT_EQ(p->first_child->frame, (rect{0, 0, 30, 16}));
}

// The theme of the painting test: an icon button shows a red layer while selected, and inside a
// container of class "icon_blue" a blue icon layer over its left half.
class icon_paint_test : public ::testing::Test {
protected:
    void SetUp() override {
        red = solid(1, 1, 0xFFFF0000u);
        // Two pixels side by side, both transparent until the left one is set below; stretched
        // over a button 20 wide, they cover 10 pixels each.
        blue = solid(2, 1, 0);
        px_pixel_record p = px_texture_pixels(blue, px_texture_1x);
        p.pixels[0] = 0xFF0000FFu;
        px_texture_pixels_changed(blue);
        t = new theme;
        // The red layer is there from the start but at opacity 0. The selected rule below changes
        // only the opacity, so a deselected button falls back to this rule and hides the layer
        // again.
        add_rule("icon_button_control", 0, "", {{"layer0.texture", value(red)}, {"layer0.opacity", value(0.0)}});
        add_rule("icon_button_control", attribute_selected, "", {{"layer0.opacity", value(1.0)}});
        // Applies only to a button inside a container of class icon_blue, the name add_button()
        // gets as its last argument.
        add_rule("icon_button_control", 0, "icon_blue",
                 {{"layer1.texture", value(blue)}, {"layer1.opacity", value(1.0)}});
        panel = new icon_button_panel;
        control::set_theme(panel.get(), t);
        pixels.assign(size_t(width * height), 0);
    }
    void TearDown() override {
        // The controls and the theme go before the textures they refer to by id.
        panel = nullptr;
        t = nullptr;
        px_release_texture(red);
        px_release_texture(blue);
    }
    static int32_t solid(int32_t w, int32_t h, uint32_t word) {
        const int32_t id = px_texture_create(w, h, true);
        px_pixel_record p = px_texture_pixels(id, px_texture_1x);
        // Rows are stride pixels apart in the array, which is not assumed to equal w.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) p.pixels[size_t(y * p.stride + x)] = word;
        px_texture_pixels_changed(id);
        return id;
    }
    void add_rule(const char* cls, uint64_t attributes, const char* parent,
                  std::vector<theme_rule::plain_value> values) {
        theme_rule r;
        r.selector.class_name = cls;
        r.selector.attributes = attributes;
        // An empty parent name adds no condition on the container, so the rule holds inside any of
        // them.
        if (*parent) r.parents.push_back(theme_selector{parent, 0});
        r.values = std::move(values);
        t->rules.push_back(std::move(r));
    }
    void paint() {
        // Cleared first, or a layer that is no longer drawn would leave its pixels from the paint
        // before.
        pixels.assign(pixels.size(), 0);
        const vec2 size = panel->size_hints().preferred;
        control::set_frame(panel.get(), {0, 0, size.x, size.y});
        control::layout_if_needed(panel.get());
        px_pixel_record record{pixels.data(), width, height, width};
        cairo_render_context context(record, {0, 0, double(width), double(height)});
        const rect all{0, 0, double(width), double(height)};
        control::paint_tree(&context, panel.get(), {0, 0, size.x, size.y}, {0, 0}, &all, 1);
    }
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y * width + x)]; }

    static constexpr int32_t width = 60, height = 20;
    int32_t red = 0, blue = 0;
    SP<theme> t;
    SP<icon_button_panel> panel;
    std::vector<uint32_t> pixels;
};

TEST_F(icon_paint_test, the_selected_look_and_the_icon_of_the_container_class_are_painted) {
    bool_source first(true), second;
    icon_toggle_button_control* a = panel->add_button(&first, "", value(), "icon_blue");
    icon_toggle_button_control* b = panel->add_button(&second, "", value(), "icon_plain");
    a->set_content_margin({10, 8, 10, 8});
    b->set_content_margin({10, 8, 10, 8});
    paint();
    // a (0..20) selected: red under a blue left half; b (20..40) shows nothing yet.
    EXPECT_EQ(at(4, 8), 0xFF0000FFu);
    EXPECT_EQ(at(15, 8), 0xFFFF0000u);
    EXPECT_EQ(at(25, 8), 0u);
    // x = 45 lies past both buttons, which end at 40, so nothing may be painted there.
    EXPECT_EQ(at(45, 8), 0u);

    first.set(false);
    second.set(true);
    paint();
    EXPECT_EQ(at(4, 8), 0xFF0000FFu) << "the icon stays";
    EXPECT_EQ(at(15, 8), 0u);
    EXPECT_EQ(at(25, 8), 0xFFFF0000u);
    // Close to the lower right corner of b: the red layer covers the whole 20 x 16 button, and
    // icon_plain, which has no rule in this theme, adds no icon.
    EXPECT_EQ(at(35, 15), 0xFFFF0000u);
}

}  // namespace
