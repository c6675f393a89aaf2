/*
 * Shows an HTML text as a control: set_html builds the document, size_hints lays it out on demand,
 * and painting and link lookup read that shared layout. A cached size of zero by zero marks the
 * layout as out of date; new HTML, a layout pass or an image that replaces a placeholder resets
 * it. Adapters give the HTML engine its fonts, and an image loader reports arrivals back to the
 * control. The layout and document point into the stored texts, so they must be dropped before
 * those change.
 */
#include "ui/minihtml_control.h"

#include <cmath>

#include "px/event.h"
#include "px/fill.h"
#include "px/font.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "ui/property.h"

namespace {

// The engine's colours are ARGB; the render contexts take red in the low byte.
color px_colour(uint32_t argb) { return color((argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16)); }

// Null for a missing style, a missing font or a face of another class; draw_fragment then leaves
// the text out.
px_font* platform_font(const minihtml::computed_style* style) {
    auto* face = style ? dynamic_cast<px_html_font_face*>(style->font) : nullptr;
    return face ? face->font() : nullptr;
}

}  // namespace

const char* const html_control_builtin_sheet =
    "* { display:inline }\n"
    "html { display:block; background-color: #fff }\n"
    "style, head { display:none }\n"
    "body { display: block; margin: 8px; font-size: 16px }\n"
    "b, strong { font-weight:bold }\n"
    "i, em, var { font-style:italic }\n"
    "a { text-decoration: underline; color: blue }\n"
    "big { font-size: 1.2em }\n"
    "small { font-size: 0.86em }\n"
    "ul, ol { display: block; margin: 1.12em 0; padding-left: 40px }\n"
    "li { display: list-item }\n"
    "code, tt { font-family: monospace }\n"
    "u { text-decoration: underline }\n"
    "p { display: block; margin: 1em 0 }\n"
    "div { display:block }\n"
    "h1 { display: block; font-size: 2em; font-weight: bold; margin: 0.67em 0 }\n"
    "h2 { display: block; font-size: 1.5em; font-weight: bold; margin: 0.83em 0 }\n"
    "h3 { display: block; font-size: 1.17em; font-weight: bold; margin: 1em 0 }\n"
    "h4 { display: block; font-size: 1em; font-weight: bold; margin: 1.33em 0 }\n"
    "h5 { display: block; font-size: 0.83em; font-weight: bold; margin: 1.67em 0 }\n"
    "h6 { display: block; font-size: 0.67em; font-weight: bold; margin: 2.33em 0 }\n";

// Rounding up gives whole-number metrics, so an ascent of 12.3 counts as 13. The face releases the
// font when it is destroyed.
px_html_font_face::px_html_font_face(px_font* font) : font_(font) {
    const px_font_metrics_value m = px_font_metrics(font);
    ascent_ = std::ceil(m.ascent);
    descent_ = std::ceil(m.descent);
}

px_html_font_face::~px_html_font_face() { px_font_release(font_); }

double px_html_font_face::measure(substring utf8) {
    return px_measure_text(font_, std::string_view(utf8.data(), utf8.size()));
}

minihtml::font_face* px_font_factory::make_font(substring family, float size, int32_t flags) {
    std::string face = family.str();
    if (family.compare_nocase("monospace") == 0) face = "Consolas";
    else if (family.compare_nocase("sans-serif") == 0) face = "Arial";
    else if (family.compare_nocase("serif") == 0) face = "Times";
    // Only the low two bits of flags reach the platform; other family names are passed on
    // unchanged.
    return new px_html_font_face(px_create_font(face, size, flags & 0x3));
}

void px_font_factory::release_font(minihtml::font_face* face) { delete face; }

html_control::html_control() = default;

html_control::~html_control() {
    if (images_) {
        // The handler captures this control, so it is removed first: a read that finishes later
        // must not call into a destroyed object.
        images_->set_images_changed_handler(nullptr);
        // The document's images go with it; reads still running keep the loader alive.
        document_.reset();
        images_->clear();
    }
}

const property_class& html_control::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "html_control", property_map::create(), &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& html_control::property_class() const { return class_properties(); }

void html_control::set_html(const std::string& html, const std::string& style_sheet) {
    // Setting the same texts again keeps the document, its layout and its images.
    if (document_ && html == html_ && style_sheet == style_sheet_) return;
    // The layout and the document point into the texts: both go before the texts change.
    layout_ = {};
    document_.reset();
    html_ = html;
    style_sheet_ = style_sheet;
    cached_size_ = {};
    if (!images_) images_ = new px_image_loader;
    images_->clear();
    images_->set_images_changed_handler([this](bool placeholder_used) { images_arrived(placeholder_used); });
    if (!fonts_) fonts_ = std::make_unique<px_font_factory>();
    document_ = std::make_unique<minihtml::document>(fonts_.get(), images_.get());
    minihtml::build_document(html_, *document_);
    document_->apply_styles(html_control_builtin_sheet, style_sheet_, minihtml::computed_style{});
    invalidate(this);
    if (parent) parent->child_size_hints_changed(this);
}

void html_control::images_arrived(bool placeholder_used) {
    // Only an image that was laid out with a placeholder can change the size; otherwise a repaint
    // is enough.
    if (placeholder_used) {
        cached_size_ = {};
        if (parent) parent->child_size_hints_changed(this);
    }
    invalidate(this);
    if (update_handler) update_handler();
}

void html_control::preload_images() {
    if (!document_ || !images_) return;
    for (minihtml::element_node* img : minihtml::elements_by_tag(*document_, minihtml::names::img))
        if (const substring* src = img->attribute(minihtml::names::src)) images_->get_image(*src);
}

bool html_control::images_pending() const { return images_ && images_->images_pending(); }

::size_hints html_control::size_hints() {
    // Lays out at the frame's current width and rounds the result up, so 120.2 by 40 becomes 121
    // by 40. Other methods call this just to bring layout_ up to date before reading it. A
    // document that measures zero by zero is laid out again on each call.
    if (cached_size_.x == 0 && cached_size_.y == 0 && document_) {
        layout_ = minihtml::layout_document(*document_, frame.width());
        cached_size_ = {std::ceil(layout_.size.x), std::ceil(layout_.size.y)};
    }
    ::size_hints h;
    h.min = h.max = h.preferred = cached_size_;
    return h;
}

// Only marks the layout as out of date; the next size_hints call wraps the text at the new width.
void html_control::layout() { cached_size_ = {}; }

std::optional<std::string> html_control::link_at(vec2 point) {
    size_hints();
    // The point may hit text or an element nested inside the link, so the search climbs to the
    // enclosing a element.
    const minihtml::element_node* a = minihtml::ancestor_with_tag(layout_.node_at(point), minihtml::names::a);
    const substring* href = a ? a->attribute(minihtml::names::href) : nullptr;
    if (!href) return std::nullopt;
    return href->str();
}

bool html_control::cursor_at(vec2 point, int32_t* cursor) {
    const rect r = rect_in_window(this);
    // The point arrives in window coordinates: with the control at (100, 50), a point at (110, 60)
    // is looked up at (10, 10). The cursor is left alone when there is no link there.
    if (cursor && link_at({point.x - r.left, point.y - r.top})) *cursor = px_cursor_hand;
    return true;
}

bool html_control::on_key(const px_event& event) {
    if (event.type != px_event_button || event.button.button != px_button_left || event.button.clicks != 0)
        return false;
    const rect r = rect_in_window(this);
    const std::optional<std::string> target = link_at({event.button.x - r.left, event.button.y - r.top});
    if (target && link_handler) {
        // The handler may replace the HTML or drop the control.
        SP<html_control> hold(this);
        // A copy is called, so the running function survives even if the handler assigns a new
        // link_handler.
        auto handler = link_handler;
        handler(*target);
    }
    return true;
}

void html_control::paint(px_render_context* context, const rect& dirty) {
    size_hints();
    for (size_t i = 0; i < layout_.backgrounds.size(); ++i) {
        const minihtml::layout_background& b = layout_.backgrounds[i];
        rect r{b.left, b.top, b.right, b.bottom};
        // The first background is stretched to cover at least the whole frame, so a short page
        // leaves no unpainted strip. One ending at 60 in a frame 100 high is filled down to 100.
        if (i == 0) {
            r.left = std::min(r.left, 0.0);
            r.top = std::min(r.top, 0.0);
            r.right = std::max(r.right, frame.width());
            r.bottom = std::max(r.bottom, frame.height());
        }
        context->fill_rect(r, px_fill(px_colour(b.color)));
    }
    for (const minihtml::layout_line& line : layout_.lines) {
        // Lines are tested by height only, and touching counts: for a dirty range of 100 to 200, a
        // line ending at 99 is skipped and one ending at 100 is drawn.
        if (dirty.top > line.bottom || line.top > dirty.bottom) continue;
        for (const minihtml::layout_fragment& f : line.fragments) draw_fragment(context, f);
    }
}

void html_control::draw_fragment(px_render_context* context, const minihtml::layout_fragment& f) {
    const minihtml::computed_style* style = f.style;
    if (!style) return;
    const rect r{f.left, f.top, f.right, f.bottom};
    // The comparison holds only when the top alpha byte is not zero: 0x00FF0000 is skipped,
    // 0x01000000 is filled.
    if (style->display == minihtml::display_inline && style->background_color > 0x00FFFFFFu)
        context->fill_rect(r, px_fill(px_colour(style->background_color)));
    if (!f.text.empty()) {
        px_font* font = platform_font(style);
        if (!font) return;
        // The conversion swaps red and blue and keeps alpha and green: 0xFF112233 becomes
        // 0xFF332211.
        const uint32_t colour = px_colour(style->color).rgba;
        if (style->underline) {
            // The underline sits 2 below the baseline: top 10 and ascent 13 put it at 25. It is
            // drawn first, so the glyphs lie over it.
            const double y = f.top + style->font->ascent() + 2;
            context->draw_line({f.left, y}, {f.right, y}, colour);
        }
        context->draw_text(font, {f.left, f.top}, colour, std::string_view(f.text.data(), f.text.size()));
        return;
    }
    if (!f.node || !f.node->is_element || !images_) return;
    const auto* element = static_cast<const minihtml::element_node*>(f.node);
    const substring* src = element->tag == minihtml::names::img ? element->attribute(minihtml::names::src) : nullptr;
    if (!src) return;
    const html_image* image = images_->get_image(*src);
    // An image without a texture draws nothing in this pass; images_arrived invalidates the
    // control when images change.
    if (!image || !image->texture) return;
    context->fill_rect(r, px_fill(image->texture, 0, vec2{double(image->size.x), double(image->size.y)}));
}
