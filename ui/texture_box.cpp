#include "ui/texture_box.h"

#include <cmath>

#include "px/fill.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "ui/control.h"

texture_box::~texture_box() {
    if (texture_ != 0) px_release_texture(texture_);
}

const property_class& texture_box::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        add_property<texture_box, int32_t, int32_t>(m, "texture", &texture_box::texture, &texture_box::set_texture, 0);
        add_property<texture_box, color, color>(m, "tint", &texture_box::tint, &texture_box::set_tint,
                                                color(0xFFFFFFFFu));
        add_property<texture_box, float, float>(m, "opacity", &texture_box::opacity, &texture_box::set_opacity, 0.0f);
        add_property<texture_box, bool, bool>(m, "draw_center", &texture_box::draw_center,
                                              &texture_box::set_draw_center, true);
        add_property<texture_box, rect, rect>(m, "inner_margin", &texture_box::inner_margin,
                                              &texture_box::set_inner_margin, rect{});
        add_property<texture_box, bool, bool>(m, "repeat", &texture_box::repeat, &texture_box::set_repeat, false);
        ::property_class::init(c, "texture_box", m, nullptr);
        return c;
    }();
    return d;
}

void texture_box::changed() {
    if (owner_) control::invalidate(owner_);
}

void texture_box::set_texture(int32_t id) {
    if (id == texture_) return;
    if (texture_ != 0) px_release_texture(texture_);
    texture_ = id;
    if (texture_ != 0) px_retain_texture(texture_);
    changed();
}

void texture_box::set_tint(color c) {
    if (c == tint_) return;
    tint_ = c;
    changed();
}

void texture_box::set_opacity(float v) {
    if (v == opacity_) return;
    opacity_ = v;
    changed();
}

void texture_box::set_draw_center(bool v) {
    if (v == draw_center_) return;
    draw_center_ = v;
    changed();
}

void texture_box::set_repeat(bool v) {
    if (v == repeat_) return;
    repeat_ = v;
    changed();
}

void texture_box::set_inner_margin(rect r) {
    if (r == inner_margin_) return;
    inner_margin_ = r;
    changed();
}

namespace {

// The x and y edges of a rect cut by margins.
struct cell_edges {
    double x[4], y[4];
    cell_edges(const rect& r, const rect& m)
        : x{r.left, r.left + m.left, r.right - m.right, r.right}, y{r.top, r.top + m.top, r.bottom - m.bottom,
                                                                    r.bottom} {}
};

}  // namespace

void texture_box::draw(px_render_context* context, const rect& d) const {
    const rect& m = inner_margin_;
    if (m.left + m.right > d.width() || m.top + m.bottom > d.height()) return;
    if (texture_ == 0 || opacity_ == 0) return;
    const ipoint size = px_texture_size(texture_);
    px_fill fill(texture_, repeat_ ? 1 : 0, vec2{double(size.x), double(size.y)});
    const uint32_t alpha = uint32_t(std::trunc(double(tint_.a()) * double(opacity_)));
    fill.colour = (tint_.rgba & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24);
    if (m.left == 0 && m.top == 0 && m.right == 0 && m.bottom == 0) {
        context->fill_rect(d, fill);
        return;
    }
    const rect device_margin{px_scale_round(m.left), px_scale_round(m.top), px_scale_round(m.right),
                             px_scale_round(m.bottom)};
    const cell_edges destination(d, device_margin);
    const cell_edges source(rect{0, 0, double(size.x), double(size.y)}, m);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (r == 1 && c == 1 && !draw_center_) continue;
            const rect cell{destination.x[c], destination.y[r], destination.x[c + 1], destination.y[r + 1]};
            if (cell.empty()) continue;  // a zero-size cell draws nothing
            fill.offset = {source.x[c], source.y[r]};
            fill.size = {source.x[c + 1], source.y[r + 1]};
            context->fill_rect(cell, fill);
        }
    }
}
