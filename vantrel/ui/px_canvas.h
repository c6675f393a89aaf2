// The platform canvas of the text engine: it makes and keeps the fonts of every face, size and
// option set, and forwards drawing to the render context attached for a paint, scaled when the
// minimap draws. One exists per process; without a render context it only measures. It also
// serves the textures of gutter icons.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "vantrel/text/canvas.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/text/view_services.h"

struct px_font;
class px_render_context;

class px_canvas : public Canvas, public GutterTextures {
public:
    px_canvas() = default;
    ~px_canvas() override;
    px_canvas(const px_canvas&) = delete;
    px_canvas& operator=(const px_canvas&) = delete;

    // For the duration of a paint; null and 1 afterwards.
    void set_render_context(px_render_context* context) { render_context_ = context; }
    px_render_context* render_context() const { return render_context_; }
    void set_draw_scale(float scale) { draw_scale_ = scale; }
    float draw_scale() const { return draw_scale_; }

    void fill_rect(double left, double top, double right, double bottom, ColorF colour, uint32_t flags) override;
    void fill_rect_exact(double left, double top, double right, double bottom, ColorF colour, uint32_t flags) override;
    void draw_line(vec2 from, vec2 to, ColorF colour) override;
    void draw_dotted_line(vec2 from, vec2 to, ColorF colour) override;
    void draw_polyline(const vec2* points, int32_t count, ColorF colour) override;
    UnicodeFont* make_font(substring face, float size, int32_t options) override;
    // 1 without a render context.
    double scale() override;
    int32_t load_texture(std::string_view resource_path) override;
    void fill_rect_texture(double left, double top, double right, double bottom, int32_t texture, ColorF tint) override;

    // Gutter icons. Textures loaded or created here are released with the canvas.
    void load(const std::string& resource_path, std::function<void(uint32_t texture)> loaded) override;
    bool size(uint32_t texture, int32_t& width, int32_t& height) override;
    uint32_t create(int32_t width, int32_t height) override;
    void fill(uint32_t target, uint32_t source) override;
    uint32_t* lock(uint32_t texture, int32_t& stride) override;
    void unlock(uint32_t texture) override;

private:
    void fill(rect r, ColorF colour);

    px_render_context* render_context_ = nullptr;
    float draw_scale_ = 1.0f;
    std::map<std::tuple<std::string, float, int32_t>, std::unique_ptr<UnicodeFont>> fonts_;
    std::map<std::string, int32_t, std::less<>> textures_;
    std::vector<int32_t> owned_textures_;
};

// The platform font flags of font option bits.
int32_t px_font_flags_for_options(int32_t options);
// A size in points as whole pixels at 96 dots per inch, rounded.
float px_font_pixel_size(float points);
// The platform font the canvas makes for a face, a size in points and option bits (a new
// reference; null when none can be made).
px_font* px_canvas_platform_font(substring face, float size, int32_t options);
