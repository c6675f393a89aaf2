// The HTML control: a small HTML text (pop-ups, phantoms and panels that plugins fill) parsed,
// styled and laid out by the mini HTML engine, painted with platform fonts and images, with
// links under the pointer; and the platform fonts it hands the engine.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/control.h"
#include "ui/minihtml_document.h"
#include "ui/minihtml_images.h"
#include "ui/minihtml_layout.h"
#include "ui/scroll_target.h"

struct px_font;

// A platform font with its ascent and descent rounded up to whole pixels.
class px_html_font_face : public minihtml::font_face {
public:
    explicit px_html_font_face(px_font* font);  // takes the reference
    ~px_html_font_face() override;
    px_html_font_face(const px_html_font_face&) = delete;
    px_html_font_face& operator=(const px_html_font_face&) = delete;

    double ascent() override { return ascent_; }
    double descent() override { return descent_; }
    double underline_offset() override { return 0; }
    double measure(substring utf8) override;
    px_font* font() const { return font_; }

private:
    px_font* font_;
    float ascent_, descent_;
};

// "monospace", "sans-serif" and "serif" (any ASCII case) name the platform's faces for them.
class px_font_factory : public minihtml::font_factory {
public:
    minihtml::font_face* make_font(substring family, float size, int32_t flags) override;
    void release_font(minihtml::font_face* face) override;
};

// The style sheet applied before the caller's.
extern const char* const html_control_builtin_sheet;

class html_control : public control, public scroll_target {
public:
    html_control();
    ~html_control() override;

    // "html_control", with no properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Builds a new document unless both texts equal the current ones; the images of the old
    // document are released with it.
    void set_html(const std::string& html, const std::string& style_sheet);
    // Starts reading every image of the document.
    void preload_images();
    bool images_pending() const;
    // The href of the nearest a element under the point (control coordinates).
    std::optional<std::string> link_at(vec2 point);

    bool on_key(const px_event& event) override;
    bool cursor_at(vec2 point, int32_t* cursor) override;
    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;
    void layout() override;

    // scroll_target
    void set_scroller(scroller*) override {}
    void viewport_changed(const rect&, const rect&) override {}
    void set_scroll_position(vec2 position) override { scroll_position_ = position; }
    vec2 scroll_position() override { return scroll_position_; }
    vec2 line_size() override { return {10, 10}; }
    bool scrolls_vertically() override { return true; }
    bool scrolls_horizontally() override { return true; }
    bool light_content() override { return true; }
    bool bar_tint(color&) override { return false; }

    // Told the target of a clicked link, and after images arrived.
    std::function<void(const std::string& target)> link_handler;
    std::function<void()> update_handler;

    const minihtml::document* document() const { return document_.get(); }
    const minihtml::layout_result& layout_result() const { return layout_; }
    px_image_loader* image_loader() const { return images_.get(); }
    // (0, 0) until laid out.
    vec2 cached_size() const { return cached_size_; }

private:
    void images_arrived(bool placeholder_used);
    void draw_fragment(px_render_context* context, const minihtml::layout_fragment& f);

    std::string html_, style_sheet_;
    SP<px_image_loader> images_;
    std::unique_ptr<px_font_factory> fonts_;
    // After the texts and the factory: the document points into the one and releases its
    // fonts through the other.
    std::unique_ptr<minihtml::document> document_;
    minihtml::layout_result layout_;
    vec2 cached_size_;
    vec2 scroll_position_;
};
