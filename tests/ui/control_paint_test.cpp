#include <gtest/gtest.h>

#include <vector>

#include "control_fixture.h"
#include "px/render_context.h"

namespace {

// Fills its frame, and a strip reaching past its right edge, with its colour.
class filled : public probe_control {
public:
    color fill;
    int32_t paints = 0;
    void paint(px_render_context* context, const rect&) override {
        ++paints;
        context->fill_rect({0, 0, frame.width() + 10, frame.height()}, px_fill(fill));
    }
};

SP<filled> make(color c, rect frame) {
    SP<filled> f(new filled);
    f->fill = c;
    f->frame = frame;
    return f;
}

constexpr color red = color::from_rgba(255, 0, 0), green = color::from_rgba(0, 255, 0),
                blue = color::from_rgba(0, 0, 255), grey = color::from_rgba(128, 128, 128);

// Premultiplied ARGB words of opaque colours.
uint32_t argb(color c) { return 0xFF000000u | uint32_t(c.r()) << 16 | uint32_t(c.g()) << 8 | c.b(); }

TEST(control_paint, first_child_lies_on_top_children_are_clipped_and_untouched_ones_skipped) {
    std::vector<uint32_t> pixels(40 * 20, 0);
    px_pixel_record record{pixels.data(), 40, 20, 40};
    auto root = make(grey, {0, 0, 40, 20});
    auto top = make(red, {5, 5, 15, 15});
    auto under = make(green, {10, 0, 20, 10});
    auto far = make(blue, {30, 10, 40, 20});
    control::add_child(root.get(), top.get());
    control::add_child(root.get(), under.get());
    control::add_child(root.get(), far.get());
    control::set_visible(far.get(), true);

    {
        // As a window paints: the context is clipped to the dirty area.
        cairo_render_context context(record, {0, 0, 25, 20});
        rect dirty_rects[] = {{0, 0, 25, 20}};
        control::paint_tree(&context, root.get(), {0, 0, 25, 20}, {0, 0}, dirty_rects, 1);
    }
    auto at = [&](int x, int y) { return pixels[size_t(y * 40 + x)]; };
    EXPECT_EQ(at(7, 7), argb(red));
    EXPECT_EQ(at(12, 7), argb(red));    // both children there: the first one is on top
    EXPECT_EQ(at(17, 2), argb(green));  // inside the green frame only
    EXPECT_EQ(at(22, 2), argb(grey));   // the green strip past its frame is clipped away
    EXPECT_EQ(at(17, 12), argb(grey));  // the red strip past its frame too
    EXPECT_EQ(far->paints, 0);          // meets no dirty rectangle
    EXPECT_EQ(at(35, 15), 0u);          // outside the dirty area

    top->visible = false;
    cairo_render_context context(record, {0, 0, 40, 20});
    rect dirty_rects[] = {{0, 0, 40, 20}};
    control::paint_tree(&context, root.get(), {0, 0, 40, 20}, {0, 0}, dirty_rects, 1);
    EXPECT_EQ(top->paints, 1);
    EXPECT_EQ(far->paints, 1);
    EXPECT_EQ(at(12, 7), argb(green));
    EXPECT_EQ(context.translation(), (vec2{0, 0}));  // every save was restored
}

}  // namespace
