/*
 * Draws a control as a stack of texture layers, lets theme rules set their properties, and answers
 * hit tests from the pixels it draws. The tint, its modifier and the tint index meet in
 * apply_tint, which writes the mix to one layer. paint leaves out what opaque descendants cover
 * and calls draw_layers for the remaining pieces. hit_test runs the same paint into a texture and
 * keeps the alpha as a mask until layout clears it or the size changes. The container takes its
 * size from its first child plus the margin and places that child inside the margin.
 */
#include "ui/themed_control.h"

#include <cmath>

#include "px/fill.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "px/texture.h"

void set_file_colour_class(control* c, float red, float green, float blue, float alpha) {
    // The brightness picks the class, each limit belonging to the class above it: a grey of 64 has
    // v = 64 / 255 = 0.25 and is medium dark, and exactly 0.3 is medium.
    const px_hsv hsv = rgb_to_hsv(px_color_f{red, green, blue, alpha});
    const uint64_t file_class = hsv.v < 0.1f   ? attribute_file_dark
                                : hsv.v < 0.3f ? attribute_file_medium_dark
                                : hsv.v < 0.6f ? attribute_file_medium
                                               : attribute_file_light;
    // All four bits are cleared before one is set, so a control never carries two file classes.
    const uint64_t all =
        attribute_file_dark | attribute_file_medium_dark | attribute_file_medium | attribute_file_light;
    control::set_attributes(c, (c->attributes & ~all) | file_class, false);
}

themed_control::themed_control() {
    for (texture_box& b : layers_) b.set_owner(this);
}

themed_control::~themed_control() = default;

const property_class& themed_control::class_properties() {
    // Built on the first call and shared by all instances. The compound entries are how a rule key
    // such as "layer0.opacity" reaches a property of one layer.
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        const ::property_class& box = texture_box::class_properties();
        add_compound_properties<themed_control, texture_box>(m, "layer0", box, &themed_control::layer_at<0>,
                                                             &themed_control::mutable_layer_at<0>);
        add_compound_properties<themed_control, texture_box>(m, "layer1", box, &themed_control::layer_at<1>,
                                                             &themed_control::mutable_layer_at<1>);
        add_compound_properties<themed_control, texture_box>(m, "layer2", box, &themed_control::layer_at<2>,
                                                             &themed_control::mutable_layer_at<2>);
        add_compound_properties<themed_control, texture_box>(m, "layer3", box, &themed_control::layer_at<3>,
                                                             &themed_control::mutable_layer_at<3>);
        add_property<themed_control, rect, rect>(m, "content_margin", &themed_control::content_margin,
                                                 &themed_control::set_content_margin, rect{});
        add_property<themed_control, float, float>(m, "hit_test_level", &themed_control::hit_test_level,
                                                   &themed_control::set_hit_test_level, 0.0f);
        add_property<themed_control, bool, bool>(m, "blur", &themed_control::blur, &themed_control::set_blur, false);
        add_property<themed_control, int32_t, int32_t>(m, "tint_index", &themed_control::tint_index,
                                                       &themed_control::set_tint_index, -1);
        add_property<themed_control, color, color>(m, "tint_modifier", &themed_control::tint_modifier,
                                                   &themed_control::set_tint_modifier, color{0});
        ::property_class::init(c, "themed_control", m, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& themed_control::property_class() const { return class_properties(); }

bool themed_control::mouse_enter() {
    control::add_theme_attributes(this, attribute_hover, true);
    return true;
}

bool themed_control::mouse_leave() {
    control::remove_theme_attributes(this, attribute_hover, true);
    return true;
}

void themed_control::set_content_margin(rect m) {
    // The margin is kept in scaled, rounded pixels and compared in that form, so a change that
    // rounds to the same pixels causes no layout.
    const rect pixels{px_scale_round(m.left), px_scale_round(m.top), px_scale_round(m.right), px_scale_round(m.bottom)};
    if (pixels == content_margin_) return;
    content_margin_ = pixels;
    control::set_needs_layout(this);
    // The margin is part of size_hints, so the parent has to learn of the change as well.
    if (parent) parent->child_size_hints_changed(this);
}

void themed_control::set_opacity(float v) {
    if (v == opacity_) return;
    opacity_ = v;
    control::invalidate(this);
}

void themed_control::set_blur(bool v) {
    if (v == blur_) return;
    blur_ = v;
    control::invalidate(this);
}

void themed_control::set_tint_index(int32_t v) {
    if (v == tint_index_) return;
    tint_index_ = v;
    apply_tint();
}

void themed_control::set_tint(color c) {
    if (c == tint_) return;
    tint_ = c;
    const px_color_f f = px_color_to_float(c);
    // The file class follows the plain tint, not its mix with the modifier, and is set even when
    // no layer takes the tint.
    set_file_colour_class(this, f.r, f.g, f.b, f.a);
    apply_tint();
}

void themed_control::set_tint_modifier(color c) {
    if (c == tint_modifier_) return;
    tint_modifier_ = c;
    apply_tint();
}

void themed_control::apply_tint() {
    // A negative index, such as the property default -1, means that no layer takes the tint. An
    // index above 3 changes no layer but still repaints.
    if (tint_index_ < 0) return;
    if (tint_index_ <= 3) {
        // The modifier's alpha is its weight and the tint keeps its own alpha. With alpha 51, x is
        // 0.2, so a tint red of 200 and a modifier red of 101 give 0.8 * 200 + 0.2 * 101 = 180.2,
        // cut to 180.
        const double x = tint_modifier_.a() / 255.0;
        auto blend = [x](uint8_t t, uint8_t m) { return uint8_t(((1 - x) * (t / 255.0) + x * (m / 255.0)) * 255.0); };
        layers_[tint_index_].set_tint(color::from_rgba(blend(tint_.r(), tint_modifier_.r()),
                                                       blend(tint_.g(), tint_modifier_.g()),
                                                       blend(tint_.b(), tint_modifier_.b()), tint_.a()));
    }
    control::invalidate(this);
}

::size_hints themed_control::size_hints() {
    ::size_hints h;
    // Only the margin counts here; children add nothing to the size.
    h.min = {content_margin_.left + content_margin_.right, content_margin_.top + content_margin_.bottom};
    h.preferred = h.min;
    return h;
}

namespace {

// The parts of the dirty rect that opaque descendants cover: an opaque child stops the walk,
// a transparent one is looked through to its own children.
void collect_opaque(control* c, vec2 origin, const rect& dirty, std::vector<rect>& out) {
    for (control* child = c->first_child; child; child = child->next_sibling) {
        // Frames are relative to the parent, so the origin is added to bring them into the
        // painting control's coordinates: a child at 10 inside one at 5 lies at 15.
        const rect r{child->frame.left + origin.x, child->frame.top + origin.y, child->frame.right + origin.x,
                     child->frame.bottom + origin.y};
        // A child outside the dirty rect is skipped together with its whole subtree.
        if (!r.intersects(dirty)) continue;
        if (child->is_opaque()) out.push_back(rect_intersection(r, dirty));
        else collect_opaque(child, {r.left, r.top}, dirty, out);
    }
}

}  // namespace

void themed_control::paint(px_render_context* context, const rect& dirty) {
    std::vector<rect> opaque;
    collect_opaque(this, {0, 0}, dirty, opaque);
    // Each opaque rect is cut out of the pieces left so far. A 100 by 100 dirty rect whose right
    // half is covered leaves one of 50 by 100, and a fully covered one leaves nothing to draw.
    // Overlapping opaque rects do no harm, since the second finds its part already gone.
    std::vector<rect> to_paint{dirty};
    for (const rect& o : opaque) {
        std::vector<rect> next;
        for (const rect& r : to_paint) {
            std::vector<rect> pieces = rect_subtract(r, o);
            next.insert(next.end(), pieces.begin(), pieces.end());
        }
        to_paint = std::move(next);
    }
    for (const rect& r : to_paint) {
        // Saved and restored for each piece, because the clip of one would otherwise narrow the
        // next.
        context->save();
        context->intersect_clip(r);
        draw_layers(context);
        context->restore();
    }
}

void themed_control::draw_layers(px_render_context* context) {
    if (opacity_ == 0) return;
    const rect all{0, 0, frame.width(), frame.height()};
    for (texture_box& box : layers_) {
        const float own = box.opacity();
        if (own == 0) continue;
        if (opacity_ == 1) {
            box.draw(context, all);
            continue;
        }
        // The product is in the box only for this draw. If it stayed, it would be multiplied again
        // at the next paint: 0.5 * 0.5 = 0.25, then 0.125.
        box.set_opacity_quietly(own * opacity_);
        box.draw(context, all);
        box.set_opacity_quietly(own);
    }
}

bool themed_control::hit_test(vec2 point) {
    // Without a level every point counts as a hit, and no mask is built.
    if (hit_test_level_ <= 0) return true;
    // The mask covers the whole pixels the frame touches: from 10.3 to 20.6 it starts at 10 and is
    // 21 - 10 = 11 wide, with fx = 0.3.
    const double left = std::floor(frame.left), top = std::floor(frame.top);
    const int32_t width = int32_t(std::ceil(frame.right) - left), height = int32_t(std::ceil(frame.bottom) - top);
    const double fx = frame.left - left, fy = frame.top - top;
    if (hit_mask_.empty() || mask_width_ != width || mask_height_ != height) {
        hit_mask_.clear();
        // Reset before anything can fail, so that an empty mask never keeps an old size.
        mask_width_ = mask_height_ = 0;
        if (width <= 0 || height <= 0) return false;
        const int32_t texture = px_texture_create(width, height, true);
        if (px_render_context* context = texture_render_context_new(texture, 1.0)) {
            context->translate(fx, fy);
            paint(context, {0, 0, double(width), double(height)});
            delete context;  // hands its pixels to the texture
        }
        const px_pixel_record pixels = px_texture_pixels(texture, px_texture_1x);
        if (pixels.pixels && pixels.width == width && pixels.height == height) {
            // The alpha, the top byte of each pixel, is copied out before the texture is released.
            // Source rows are stride pixels apart, while mask rows are packed to the width.
            hit_mask_.resize(size_t(width) * size_t(height));
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    hit_mask_[size_t(y) * size_t(width) + size_t(x)] =
                        uint8_t(pixels.pixels[size_t(y) * size_t(pixels.stride) + size_t(x)] >> 24);
            mask_width_ = width;
            mask_height_ = height;
        }
        px_release_texture(texture);
        // If no pixels could be read the point misses, and the empty mask makes the next call try
        // again.
        if (hit_mask_.empty()) return false;
    }
    // The point gets the same fractional shift as the drawing, so both use the mask's pixel grid.
    const double x = std::floor(point.x + fx), y = std::floor(point.y + fy);
    if (!(x >= 0 && y >= 0 && x < mask_width_ && y < mask_height_)) return false;
    const uint8_t alpha = hit_mask_[size_t(y) * size_t(mask_width_) + size_t(x)];
    // The level is a fraction of full alpha: at 0.5 the limit is 127.5, so 128 hits and 127
    // misses.
    return alpha >= hit_test_level_ * 255;
}

void themed_control::window_changed() { apply_tint(); }

void themed_control::layout() {
    // Dropping the mask here makes the next hit_test draw it afresh.
    hit_mask_.clear();
    mask_width_ = mask_height_ = 0;
}

// ---- themed_container_control

const property_class& themed_container_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "themed_container_control", nullptr, &themed_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& themed_container_control::property_class() const { return class_properties(); }

::size_hints themed_container_control::size_hints() {
    // Only the first child counts for the size, as it does in layout.
    if (!first_child) return control::size_hints();
    ::size_hints h = first_child->size_hints();
    const rect m = content_margin();
    const double dx = m.left + m.right, dy = m.top + m.bottom;
    h.min = {h.min.x + dx, h.min.y + dy};
    h.max = {h.max.x + dx, h.max.y + dy};
    h.preferred = {h.preferred.x + dx, h.preferred.y + dy};
    return h;
}

void themed_container_control::child_size_hints_changed(control*) {
    // This control's hints are built from the child's, so a change has to travel on upwards.
    if (parent) parent->child_size_hints_changed(this);
}

void themed_container_control::children_changed() { control::set_needs_layout(this); }

void themed_container_control::layout() {
    // Called before the early return, so that the hit mask is dropped even without a child.
    themed_control::layout();
    if (!first_child) return;
    const rect m = content_margin();
    // The rect holds edges, not sizes: a 100 by 40 frame with margins of 12 and 8 gives {12, 8,
    // 88, 32}.
    control::set_frame(first_child, {m.left, m.top, frame.width() - m.right, frame.height() - m.bottom});
}
