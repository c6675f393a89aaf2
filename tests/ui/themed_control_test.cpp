// Themed controls: the four layers in order at the control's opacity, margins scaled to pixels,
// the tint and its modifier, the file colour classes and the hit test by painted alpha.
#include "ui/themed_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "core/json.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "ui/theme.h"

namespace {

// A texture of premultiplied ARGB words, row by row.
int32_t texture_of(int32_t w, int32_t h, const std::vector<uint32_t>& words) {
    const int32_t id = px_texture_create(w, h, true);
    px_pixel_record p = px_texture_pixels(id, px_texture_1x);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) p.pixels[y * p.stride + x] = words[size_t(y * w + x)];
    px_texture_pixels_changed(id);
    return id;
}

// Counts what the children tell it.
class counting_parent : public control {
public:
    int32_t size_changes = 0;
    void child_size_hints_changed(control*) override { ++size_changes; }
};

// Records the texture fills it is given.
class recording_context : public px_render_context {
public:
    struct fill_record {
        int32_t texture;
        uint32_t colour;
    };
    std::vector<fill_record> fills;
    std::vector<rect> clips;

    void fill_rect(const rect&, const px_fill& fill) override { fills.push_back({fill.texture, fill.colour}); }
    void draw_text(const px_font*, vec2, uint32_t, std::string_view) override {}
    void draw_line(vec2, vec2, uint32_t) override {}
    void translate(double, double) override {}
    void intersect_clip(const rect& r) override { clips.push_back(r); }
    void save() override {}
    void restore() override {}
    bool lock_pixels(px_pixel_record&) override { return false; }
    vec2 translation() const override { return {}; }
    rect clip_rect() const override { return {0, 0, 100, 100}; }
    double scale() const override { return 1.0; }
};

class opaque_child : public control {
public:
    bool is_opaque() override { return true; }
};

value json(const char* text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

class themed : public ::testing::Test {
protected:
    void TearDown() override { px_set_dpi_scale(1.0); }
    const property_class& pc = themed_control::class_properties();
};

TEST_F(themed, content_margin_from_the_theme_is_scaled_and_told_to_the_parent_once) {
    px_set_dpi_scale(1.5);
    SP<counting_parent> parent(new counting_parent);
    SP<themed_control> c(new themed_control);
    control::add_child(parent.get(), c.get());
    parent->size_changes = 0;

    theme_rule r;
    r.selector.class_name = "themed_control";
    r.values.push_back({"content_margin", json("[0, 6]")});
    SP<theme> t(new theme);
    t->rules.push_back(r);
    control::set_theme(c.get(), t);
    control::apply_theme(c.get(), false);
    EXPECT_EQ(c->content_margin(), (rect{0, 9, 0, 9}));
    EXPECT_EQ(parent->size_changes, 1);
    EXPECT_TRUE(c->needs_layout);

    control::apply_theme(c.get(), false);
    EXPECT_EQ(parent->size_changes, 1);
    EXPECT_EQ(c->size_hints().min, (vec2{0, 18}));
    control::remove_child(parent.get(), c.get());
}

TEST_F(themed, the_control_opacity_scales_each_layer_for_the_drawing_only) {
    const int32_t tex = texture_of(1, 1, {0xFFFFFFFFu});
    SP<themed_control> c(new themed_control);
    control::set_frame(c.get(), {0, 0, 10, 10});
    pc.find("layer0.texture")->set(c.get(), value(tex));
    pc.find("layer0.opacity")->set(c.get(), value(1.0));
    pc.find("layer2.texture")->set(c.get(), value(tex));
    pc.find("layer2.opacity")->set(c.get(), value(0.4));
    pc.find("layer3.texture")->set(c.get(), value(tex));  // opacity 0: not drawn
    px_release_texture(tex);
    c->set_opacity(0.5f);

    recording_context context;
    c->paint(&context, {0, 0, 10, 10});
    ASSERT_EQ(context.fills.size(), 2u);
    EXPECT_EQ(context.fills[0].colour >> 24, 127u);               // 255 * 0.5
    EXPECT_NEAR(double(context.fills[1].colour >> 24), 51, 1.0);  // 255 * 0.2
    EXPECT_EQ(c->layer(0).opacity(), 1.0f);
    EXPECT_EQ(c->layer(2).opacity(), 0.4f);

    c->set_opacity(0);
    context.fills.clear();
    c->paint(&context, {0, 0, 10, 10});
    EXPECT_TRUE(context.fills.empty());
}

TEST_F(themed, layers_stack_in_order_and_opaque_children_are_left_out) {
    const int32_t red = texture_of(1, 1, {0xFFFF0000u}), green = texture_of(1, 1, {0xFF00FF00u});
    SP<themed_control> c(new themed_control);
    control::set_frame(c.get(), {0, 0, 20, 10});
    c->layer(0).set_texture(red);
    c->layer(0).set_opacity(1);
    c->layer(3).set_texture(green);
    c->layer(3).set_opacity(1);
    c->layer(3).set_inner_margin({0, 0, 0, 0});
    px_release_texture(red);
    px_release_texture(green);
    // An opaque grandchild under a transparent child covers the right half.
    SP<control> holder(new control);
    SP<opaque_child> cover(new opaque_child);
    control::add_child(c.get(), holder.get());
    control::set_frame(holder.get(), {10, 0, 20, 10});
    control::add_child(holder.get(), cover.get());
    control::set_frame(cover.get(), {0, 0, 10, 10});

    std::vector<uint32_t> pixels(20 * 10, 0);
    {
        cairo_render_context context(px_pixel_record{pixels.data(), 20, 10, 20}, {0, 0, 20, 10});
        c->paint(&context, {0, 0, 20, 10});
    }
    EXPECT_EQ(pixels[5 * 20 + 4], 0xFF00FF00u);  // layer 3 on top
    EXPECT_EQ(pixels[5 * 20 + 15], 0u);          // under the opaque grandchild
    control::remove_child(holder.get(), cover.get());
    control::remove_child(c.get(), holder.get());
}

TEST_F(themed, hit_test_by_alpha_follows_the_level_and_the_mask_is_rebuilt_after_layout) {
    // Premultiplied white at alpha 127 and 128.
    const int32_t tex = texture_of(2, 1, {0x7F7F7F7Fu, 0x80808080u});
    SP<themed_control> c(new themed_control);
    control::set_frame(c.get(), {0, 0, 2, 1});
    c->layer(0).set_texture(tex);
    c->layer(0).set_opacity(1);
    px_release_texture(tex);

    EXPECT_TRUE(c->hit_test({0.5, 0.5}));  // level 0: the whole frame hits
    pc.find("hit_test_level")->set(c.get(), value(0.5));
    EXPECT_FALSE(c->hit_test({0.5, 0.5}));
    EXPECT_TRUE(c->hit_test({1.5, 0.5}));
    EXPECT_FALSE(c->hit_test({2.5, 0.5}));  // outside the mask
    EXPECT_FALSE(c->hit_test({-0.5, 0.5}));

    // The mask is kept until the next layout.
    c->layer(0).set_opacity(0);
    EXPECT_TRUE(c->hit_test({1.5, 0.5}));
    c->layout();
    EXPECT_FALSE(c->hit_test({1.5, 0.5}));
}

TEST_F(themed, the_tint_blends_toward_the_modifier_on_the_tint_index_layer) {
    SP<themed_control> c(new themed_control);
    const color blue = color::from_rgba(0, 0, 255, 255), white = color::from_rgba(255, 255, 255, 255);
    struct tint_case {
        const char* what;
        int32_t index;
        color modifier;
        int32_t layer;
        color expected;
    } cases[] = {
        {"a full modifier replaces the colour", 0, white, 0, white},
        {"a transparent modifier keeps it", 0, color::from_rgba(255, 255, 255, 0), 0, blue},
        {"half way", 2, color::from_rgba(255, 255, 255, 128), 2, color::from_rgba(128, 128, 255, 255)},
    };
    c->set_tint(blue);
    for (const tint_case& t : cases) {
        SCOPED_TRACE(t.what);
        pc.find("tint_index")->set(c.get(), value(t.index));
        pc.find("tint_modifier")
            ->set(c.get(), value(value::array_t{value(t.modifier.r()), value(t.modifier.g()), value(t.modifier.b()),
                                                value(t.modifier.a())}));
        EXPECT_EQ(c->layer(t.layer).tint(), t.expected);
    }
    // Without a tint layer no box changes.
    SP<themed_control> plain(new themed_control);
    plain->set_tint(blue);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plain->layer(i).tint(), color(0xFFFFFFFFu));
}

TEST_F(themed, the_tint_sets_one_file_colour_class_by_its_value) {
    SP<themed_control> c(new themed_control);
    c->attributes = attribute_hover | attribute_file_dark | attribute_file_light;
    struct class_case {
        uint8_t largest;
        uint64_t expected;
    } cases[] = {
        {13, attribute_file_dark},
        {64, attribute_file_medium_dark},
        {128, attribute_file_medium},
        {230, attribute_file_light},
    };
    for (const class_case& k : cases) {
        SCOPED_TRACE(int(k.largest));
        c->set_tint(color::from_rgba(k.largest / 2, k.largest, 0, 255));
        EXPECT_EQ(c->attributes, attribute_hover | k.expected);
    }
}

TEST_F(themed, hover_follows_the_pointer) {
    SP<themed_control> c(new themed_control);
    EXPECT_TRUE(c->mouse_enter());
    EXPECT_EQ(c->attributes, attribute_hover);
    EXPECT_TRUE(c->mouse_leave());
    EXPECT_EQ(c->attributes, 0u);
}

TEST_F(themed, the_container_lays_its_child_out_inside_the_margin) {
    SP<counting_parent> outer(new counting_parent);
    SP<themed_container_control> box(new themed_container_control);
    SP<themed_control> child(new themed_control);
    control::add_child(outer.get(), box.get());
    EXPECT_EQ(box->size_hints().min, (vec2{0, 0}));
    box->set_content_margin({1, 2, 3, 4});
    child->set_content_margin({5, 5, 5, 5});
    control::add_child(box.get(), child.get());
    box->children_changed();
    EXPECT_TRUE(box->needs_layout);

    const size_hints h = box->size_hints();
    EXPECT_EQ(h.min, (vec2{14, 16}));
    EXPECT_EQ(h.preferred, (vec2{14, 16}));
    control::set_frame(box.get(), {0, 0, 50, 40});
    box->layout();
    EXPECT_EQ(child->frame, (rect{1, 2, 47, 36}));

    outer->size_changes = 0;
    child->set_content_margin({6, 6, 6, 6});  // passed on as the container's own change
    EXPECT_EQ(outer->size_changes, 1);
    control::remove_child(box.get(), child.get());
    control::remove_child(outer.get(), box.get());
}

TEST_F(themed, the_class_registers_its_properties_and_compound_layers) {
    EXPECT_STREQ(pc.name, "themed_control");
    EXPECT_EQ(pc.parent, &control::class_properties());
    EXPECT_EQ(themed_container_control::class_properties().parent, &pc);
    for (const char* name :
         {"layer0.texture", "layer1.tint", "layer2.opacity", "layer3.inner_margin", "layer3.draw_center",
          "layer0.repeat", "content_margin", "hit_test_level", "blur", "tint_index", "tint_modifier"})
        EXPECT_NE(pc.find(name), nullptr) << name;
    EXPECT_EQ(pc.find("layer4.opacity"), nullptr);

    // Theme resets put the defaults back.
    SP<themed_control> c(new themed_control);
    pc.find("layer1.opacity")->set(c.get(), value(0.5));
    pc.find("tint_index")->set(c.get(), value(2));
    control::reset_theme_properties(c.get());
    EXPECT_EQ(c->layer(1).opacity(), 0.0f);
    EXPECT_EQ(c->tint_index(), -1);
}

}  // namespace
