// links: ui
// max_len: 8192
// The mini HTML parser, style resolution and layout on any bytes, under the HTML control's
// built-in style sheet: the first byte splits the input into an extra style sheet and the HTML
// text; data: URLs of images are decoded as the control decodes them. No crash, finite geometry,
// images within the cap, fonts and textures released.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "px/texture.h"
#include "ui/minihtml_control.h"
#include "ui/minihtml_document.h"
#include "ui/minihtml_images.h"
#include "ui/minihtml_layout.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct face : minihtml::font_face {
    explicit face(float s) : size(s) {}
    double ascent() override { return size * 0.75; }
    double descent() override { return size * 0.25; }
    double underline_offset() override { return 0; }
    double measure(substring t) override { return double(t.size()) * size / 2; }
    float size;
};

struct fonts : minihtml::font_factory {
    minihtml::font_face* make_font(substring, float size, int32_t) override {
        check(std::isfinite(size) && size >= 0 && size <= 1024);
        ++live;
        return new face(size);
    }
    void release_font(minihtml::font_face* f) override {
        --live;
        delete f;
    }
    int live = 0;
};

struct images : minihtml::image_loader {
    vec2 image_size(substring src) override {
        if (!src.starts_with("data:")) return {double(src.size()), 7};
        const html_image image = decode_data_url(src);
        check((image.texture == 0) == (image.size == ipoint{}));
        check(uint64_t(image.size.x) * uint64_t(image.size.y) <= html_image_max_pixels);
        if (image.texture) px_release_texture(image.texture);
        return {double(image.size.x), double(image.size.y)};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t split = std::min<size_t>(data[0], size - 1);
    const std::string sheet(reinterpret_cast<const char*>(data + 1), split);
    const std::string html(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
    fonts f;
    images im;
    {
        minihtml::document doc(&f, &im);
        minihtml::build_document(html, doc);
        check(doc.root() != nullptr);
        doc.apply_styles(html_control_builtin_sheet, sheet, minihtml::computed_style{});
        const minihtml::layout_result r = minihtml::layout_document(doc, 300);
        check(std::isfinite(r.size.x) && std::isfinite(r.size.y));
        for (const auto& line : r.lines) {
            check(std::isfinite(line.top) && std::isfinite(line.bottom) && line.top <= line.bottom);
            for (const auto& fr : line.fragments) {
                check(std::isfinite(fr.left) && std::isfinite(fr.right));
                r.node_at({fr.left, fr.top});
            }
        }
    }
    check(f.live == 0);
    check(px_texture_count() == 0);
    return 0;
}
