/*
 * Turns the text engine's drawing calls into fills, lines and custom drawing on the render context
 * attached at the time, and owns the fonts and textures it hands out. Rectangles and plain lines
 * go straight to the context. Dotted lines and polylines are packed as raw bytes and given to
 * draw_custom with a free function that unpacks them and writes premultiplied pixels into the
 * locked buffer. Fonts and textures looked up by path are cached, failures included, so a second
 * request costs only a map lookup.
 */
#include "vantrel/ui/px_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "px/fill.h"
#include "px/font.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "vantrel/text/font_options.h"
#include "vantrel/ui/null_font.h"
#include "vantrel/ui/px_unicode_font.h"

namespace {

uint32_t packed(ColorF c) { return c.to_color().rgba; }

// A premultiplied pixel of the locked buffers (blue in the low byte).
uint32_t device_pixel(ColorF c) {
    const color k = c.to_color();
    const uint32_t a = k.a();
    // Integer division rounds down: red 200 at alpha 128 becomes 25600 / 255 = 100. At alpha 255
    // the channels stay as they are.
    auto pre = [a](uint32_t v) { return v * a / 255; };
    return a << 24 | pre(k.r()) << 16 | pre(k.g()) << 8 | pre(k.b());
}

// The part of the locked pixels that may be written: the clip in device pixels, rounded
// outward, within the buffer.
struct device_area {
    px_pixel_record pixels;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    double scale = 1;
    vec2 translation;

    // Must return true before set is used; false also covers a clip that leaves nothing to write.
    // A clip from 1.3 to 4.2 at scale 2 becomes pixels 2 up to, but not including, 9.
    bool lock(px_render_context* context) {
        if (!context->lock_pixels(pixels) || !pixels.pixels) return false;
        scale = context->scale();
        translation = context->translation();
        const rect clip = context->clip_rect();
        left = std::max(0, int32_t(std::floor(clip.left * scale)));
        top = std::max(0, int32_t(std::floor(clip.top * scale)));
        right = std::min(pixels.width, int32_t(std::ceil(clip.right * scale)));
        bottom = std::min(pixels.height, int32_t(std::ceil(clip.bottom * scale)));
        return left < right && top < bottom;
    }
    // Tests each pixel against the area, so callers may pass points outside it. The stride counts
    // pixels here, not bytes.
    void set(int64_t x, int64_t y, uint32_t pixel) {
        if (x < left || x >= right || y < top || y >= bottom) return;
        pixels.pixels[ptrdiff_t(y) * pixels.stride + ptrdiff_t(x)] = pixel;
    }
};

// Travels through draw_custom as plain bytes and is read back with memcpy, so it must stay
// trivially copyable: no strings or owning pointers.
struct line_args {
    vec2 from, to;
    uint32_t pixel;
};

// Bounded first, so that a wild coordinate cannot overflow the conversion.
int64_t rounded(double v) { return int64_t(std::floor(std::clamp(v, -1e9, 1e9) + 0.5)); }

// Handles exactly vertical or horizontal lines; a slanted one leaves no pixels. The far end is
// excluded, so a line whose ends round to the same pixel draws nothing.
void draw_dotted(px_render_context* context, const uint8_t* first, uint32_t, const uint8_t*, uint32_t) {
    line_args a;
    std::memcpy(&a, first, sizeof a);
    device_area area;
    if (!area.lock(context)) return;
    const double d = area.scale;
    const int64_t x0 = rounded((a.from.x + area.translation.x) * d), x1 = rounded((a.to.x + area.translation.x) * d);
    const int64_t y0 = rounded((a.from.y + area.translation.y) * d), y1 = rounded((a.to.y + area.translation.y) * d);
    // At scale 2 each dot gets a second pixel across the line, to keep its thickness.
    const bool doubled = d == 2.0;
    if (a.from.x == a.to.x) {
        const int64_t first_row = std::max<int64_t>(std::min(y0, y1), area.top - 1);
        const int64_t end = std::min<int64_t>(std::max(y0, y1), area.bottom);
        // Adding the low bit moves an odd start to the next even row, 7 to 8. The dots therefore
        // sit on even device rows wherever the line or the clip begins, and partial repaints join
        // without a shift.
        for (int64_t y = first_row + (first_row & 1); y < end; y += 2) {
            area.set(x0, y, a.pixel);
            if (doubled) area.set(x0 + 1, y, a.pixel);
        }
    } else if (a.from.y == a.to.y) {
        const int64_t first_column = std::max<int64_t>(std::min(x0, x1), area.left - 1);
        const int64_t end = std::min<int64_t>(std::max(x0, x1), area.right);
        for (int64_t x = first_column + (first_column & 1); x < end; x += 2) {
            area.set(x, y0, a.pixel);
            if (doubled) area.set(x, y0 + 1, a.pixel);
        }
    }
}

// Goes in the first block of bytes; the second holds count vec2 values.
struct polyline_header {
    uint32_t pixel;
    int32_t count;
};

// Plots the segments pixel by pixel, both ends included. Pixels are overwritten, not blended, so a
// corner shared by two segments looks the same plotted twice.
void draw_polyline_pixels(px_render_context* context, const uint8_t* first, uint32_t, const uint8_t* second, uint32_t) {
    polyline_header h;
    std::memcpy(&h, first, sizeof h);
    device_area area;
    if (!area.lock(context)) return;
    const double d = area.scale;
    // Translation and points are cut to whole pixels separately, so the shape's form does not
    // change with its position: at scale 1, 3.6 moved by 10.6 lands on 13, not 14.
    const int64_t tx = int64_t(area.translation.x * d), ty = int64_t(area.translation.y * d);
    auto point = [&](int32_t i) {
        vec2 p;
        std::memcpy(&p, second + size_t(i) * sizeof(vec2), sizeof p);
        // Bounded so that a wild point cannot overflow the step count below.
        const double x = std::clamp(p.x * d, -1e9, 1e9), y = std::clamp(p.y * d, -1e9, 1e9);
        return std::make_pair(int64_t(x) + tx, int64_t(y) + ty);
    };
    const bool doubled = d == 2.0;
    // The second pixel lies below the first, which is why the limits of the walk reach one row
    // above the area.
    auto plot = [&](int64_t x, int64_t y) {
        area.set(x, y, h.pixel);
        if (doubled) area.set(x, y + 1, h.pixel);
    };
    if (h.count == 1) {
        auto [x, y] = point(0);
        plot(x, y);
        return;
    }
    for (int32_t i = 1; i < h.count; ++i) {
        auto [x0, y0] = point(i - 1);
        auto [x1, y1] = point(i);
        const int64_t dx = x1 - x0, dy = y1 - y0;
        // The walk moves one pixel at a time along an axis or a diagonal, so other slopes are left
        // out: (0,0) to (4,4) is drawn, (0,0) to (4,2) is not.
        if (dx != 0 && dy != 0 && std::llabs(dx) != std::llabs(dy)) continue;
        const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
        const int64_t sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
        // Only the steps that can meet the writable area are walked.
        int64_t s = 0;
        // With the area's left edge at 100, a segment going right from -1000 starts at step 1100.
        // The largest of the bounds wins, since each one must be met.
        if (sx > 0) s = std::max(s, area.left - x0);
        if (sx < 0) s = std::max(s, x0 - (area.right - 1));
        if (sy > 0) s = std::max(s, area.top - 1 - y0);
        if (sy < 0) s = std::max(s, y0 - (area.bottom - 1));
        for (; s <= steps; ++s) {
            const int64_t x = x0 + s * sx, y = y0 + s * sy;
            // Past the far edge in its direction of travel, a segment cannot come back, so the
            // rest is not walked.
            if ((sx > 0 && x >= area.right) || (sx < 0 && x < area.left) || (sy > 0 && y >= area.bottom) ||
                (sy < 0 && y < area.top - 1))
                break;
            plot(x, y);
        }
    }
}

}  // namespace

// Each bit is tested on its own, so options combine freely and a bit without an entry adds
// nothing.
int32_t px_font_flags_for_options(int32_t options) {
    static constexpr int32_t table[][2] = {
        {font_option_bold, px_font_bold},
        {font_option_italic, px_font_italic},
        {font_option_no_antialias, px_font_no_antialias},
        {font_option_gray_antialias, px_font_grey_antialias},
        {font_option_subpixel_antialias, px_font_subpixel_antialias},
        {font_option_directwrite, px_font_direct},
        {font_option_gdi, px_font_gdi_only},
        {font_option_no_round, 0x80},
    };
    int32_t flags = 0;
    for (const auto& [option, flag] : table)
        if (options & option) flags |= flag;
    return flags;
}

// 9 points give 12 pixels, 10 give 13 (from 13.33) and 11 give 15 (from 14.67).
float px_font_pixel_size(float points) { return std::floor(points * 96.0f / 72.0f + 0.5f); }

// Texture paths recorded as 0 were never loaded and are skipped. The fonts point back to this
// canvas, so none may be used once it is gone.
px_canvas::~px_canvas() {
    fonts_.clear();
    for (const auto& [path, id] : textures_)
        if (id > 0) px_release_texture(id);
    for (int32_t id : owned_textures_) px_release_texture(id);
}

void px_canvas::fill(rect r, ColorF colour) {
    if (!render_context_) return;
    render_context_->fill_rect(r, px_fill(color{packed(colour)}));
}

void px_canvas::fill_rect(double left, double top, double right, double bottom, ColorF colour, uint32_t) {
    const double s = draw_scale_;
    // At full size, right and bottom name the last pixel covered, so 0 to 9 fills 10 pixels. When
    // scaled, the edges are taken as given, as fill_rect_exact does at every scale.
    if (draw_scale_ == 1.0f) fill(rect{left, top, right + 1, bottom + 1}, colour);
    else fill(rect{left * s, top * s, right * s, bottom * s}, colour);
}

void px_canvas::fill_rect_exact(double left, double top, double right, double bottom, ColorF colour, uint32_t) {
    const double s = draw_scale_;
    fill(rect{left * s, top * s, right * s, bottom * s}, colour);
}

// Lines of all three kinds are left out at any draw scale but 1.
void px_canvas::draw_line(vec2 from, vec2 to, ColorF colour) {
    if (draw_scale_ != 1.0f || !render_context_) return;
    if (from.x == to.x) {
        // A one-unit stroke centred on a half coordinate covers one column instead of parts of
        // two: 3.2 becomes 3.5 and 3.6 becomes 4.5.
        from.x = to.x = std::floor(from.x + 0.5) + 0.5;
    } else if (from.y == to.y) {
        from.y += 0.5;
        to.y += 0.5;
    }
    render_context_->draw_line(from, to, packed(colour));
}

void px_canvas::draw_dotted_line(vec2 from, vec2 to, ColorF colour) {
    if (draw_scale_ != 1.0f || !render_context_) return;
    const line_args args{from, to, device_pixel(colour)};
    // A straight line has no extent across itself; without the added unit the bounds would be
    // empty.
    const rect bounds{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                      std::max(from.y, to.y) + 1};
    render_context_->draw_custom(bounds, reinterpret_cast<const uint8_t*>(&args), sizeof args, nullptr, 0, draw_dotted);
}

void px_canvas::draw_polyline(const vec2* points, int32_t count, ColorF colour) {
    if (draw_scale_ != 1.0f || !render_context_ || count < 1 || !points) return;
    rect bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int32_t i = 1; i < count; ++i) bounds = bounds.include_point(points[i]);
    // The margin gives a single point or a straight run a rectangle with an area, and leaves room
    // for the doubled row.
    bounds = rect{bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
    const polyline_header header{device_pixel(colour), count};
    render_context_->draw_custom(bounds, reinterpret_cast<const uint8_t*>(&header), sizeof header,
                                 reinterpret_cast<const uint8_t*>(points), uint32_t(size_t(count) * sizeof(vec2)),
                                 draw_polyline_pixels);
}

px_font* px_canvas_platform_font(substring face, float size, int32_t options) {
    int32_t flags = px_font_flags_for_options(options);
    std::string platform_face = face.str();
    // A face name with a special meaning: it is replaced by a real one and gets an extra flag.
    // Other names pass through unchanged.
    if (face == substring("#System")) {
        platform_face = "Segoe UI";
        flags |= px_font_skia;
    }
    return px_create_font(platform_face, px_font_pixel_size(size), flags);
}

// The pointer returned belongs to the canvas and stays valid until the canvas is destroyed, as
// entries are not removed before then.
UnicodeFont* px_canvas::make_font(substring face, float size, int32_t options) {
    auto key = std::make_tuple(face.str(), size, options);
    // A miss inserts an empty entry that is filled in below through this reference. The key holds
    // the size in points, so two sizes that round to the same pixel size still get separate fonts.
    std::unique_ptr<UnicodeFont>& font = fonts_[key];
    if (font) return font.get();
    if (face == substring("#Null")) {
        font = std::make_unique<NullFont>();
        return font.get();
    }
    px_font* platform = px_canvas_platform_font(face, size, options);
    // The new font takes over the reference just made. A face that cannot be made is cached as a
    // NullFont, so it is not tried again and callers never get null.
    if (platform) font = std::make_unique<px_unicode_font>(platform, this);
    else font = std::make_unique<NullFont>();
    return font.get();
}

double px_canvas::scale() { return render_context_ ? render_context_->scale() : 1.0; }

int32_t px_canvas::load_texture(std::string_view resource_path) {
    if (resource_path.empty()) return 0;
    if (auto found = textures_.find(resource_path); found != textures_.end()) return found->second;
    int32_t id = px_load_texture("res://" + std::string(resource_path));
    // Stored as 0 too, so a path that fails is tried only once.
    if (id < 0) id = 0;
    textures_.emplace(std::string(resource_path), id);
    return id;
}

// A texture of 0, as load_texture returns on failure, draws nothing.
void px_canvas::fill_rect_texture(double left, double top, double right, double bottom, int32_t texture, ColorF tint) {
    if (!render_context_ || texture <= 0) return;
    const double s = draw_scale_;
    const ipoint size = px_texture_size(texture);
    px_fill f(texture, 0, vec2{double(size.x), double(size.y)});
    f.colour = packed(tint);
    render_context_->fill_rect(rect{left * s, top * s, right * s, bottom * s}, f);
}

namespace {

// Takes ownership of the function and frees it after the call, even if the call throws, so it must
// run only once for each load.
void texture_loaded(int32_t id, void* user_data) {
    std::unique_ptr<std::function<void(uint32_t)>> loaded(static_cast<std::function<void(uint32_t)>*>(user_data));
    (*loaded)(id > 0 ? uint32_t(id) : 0);
}

}  // namespace

void px_canvas::load(const std::string& resource_path, std::function<void(uint32_t texture)> loaded) {
    // On the heap because the platform carries only a plain pointer, and the function must outlive
    // this call.
    auto* callback = new std::function<void(uint32_t)>(std::move(loaded));
    const int32_t id = px_load_texture(resource_path, texture_loaded, callback);
    // No texture to wait for: the caller is told 0 at once, and the function is freed by the same
    // route.
    if (id <= 0) {
        texture_loaded(0, callback);
        return;
    }
    owned_textures_.push_back(id);
}

// Width and height are written only on success.
bool px_canvas::size(uint32_t texture, int32_t& width, int32_t& height) {
    const ipoint s = px_texture_size(int32_t(texture));
    if (s.x <= 0 || s.y <= 0) return false;
    width = s.x;
    height = s.y;
    return true;
}

// Returns 0 on failure; otherwise the texture is held until the canvas is destroyed.
uint32_t px_canvas::create(int32_t width, int32_t height) {
    const int32_t id = px_texture_create(width, height, true);
    if (id <= 0) return 0;
    owned_textures_.push_back(id);
    return uint32_t(id);
}

// Draws the whole source over the whole target. The temporary context has scale 1, so its units
// are texture pixels; a source without a size leaves the target untouched.
void px_canvas::fill(uint32_t target, uint32_t source) {
    const ipoint target_size = px_texture_size(int32_t(target)), source_size = px_texture_size(int32_t(source));
    if (source_size.x <= 0 || source_size.y <= 0) return;
    std::unique_ptr<px_render_context> context(texture_render_context_new(int32_t(target), 1.0));
    if (!context) return;
    context->fill_rect(rect{0, 0, double(target_size.x), double(target_size.y)},
                       px_fill(int32_t(source), 0, vec2{double(source_size.x), double(source_size.y)}));
}

uint32_t* px_canvas::lock(uint32_t texture, int32_t& stride) {
    const px_pixel_record pixels = px_texture_pixels(int32_t(texture), px_texture_1x);
    if (!pixels.pixels) return nullptr;
    // The platform counts the stride in pixels, the caller gets bytes: 20 pixels become 80.
    stride = pixels.stride * int32_t(sizeof(uint32_t));
    return pixels.pixels;
}

// To be called after writing through the pointer from lock; it reports the pixels as changed.
void px_canvas::unlock(uint32_t texture) { px_texture_pixels_changed(int32_t(texture)); }
