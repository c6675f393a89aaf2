/*
 * Paints two centred lines of text on a plain background and runs the control holding them as a
 * modal window. show_about_window makes the control and its window, then blocks in the modal loop.
 * Escape and the window-closing commands both lead to close, which ends that loop before
 * destroying the window. The fonts belong to the control and live as long as it does.
 */
#include "quillet_text/about_window.h"

#include <cmath>

#include "px/event.h"
#include "px/fill.h"
#include "px/font.h"
#include "px/keys.h"
#include "px/platform.h"
#include "px/render_context.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/window_close_commands.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"

namespace {

constexpr const char* about_face = "Segoe UI";
constexpr uint32_t background_colour = 0xff404040;
constexpr uint32_t text_colour = 0xffffffff;
constexpr double window_width = 325, window_height = 130;

}  // namespace

about_window::about_window()
    : large_font_(px_create_font(about_face, 24, px_font_skia)),
      small_font_(px_create_font(about_face, 11, px_font_skia)) {}

about_window::~about_window() {
    px_font_release(large_font_);
    px_font_release(small_font_);
}

const property_class& about_window::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "about_window", property_map::create(), &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& about_window::property_class() const { return class_properties(); }

std::string about_window::product_name() { return get_application_name(); }

std::string about_window::channel_line() { return std::string("Stable Channel, Build ") + get_build_number(); }

void about_window::paint(px_render_context* context, const rect&) {
    const double height = frame.height();
    context->fill_rect({0, 0, frame.width(), height}, px_fill(color(background_colour)));
    draw_centred_line(context, large_font_, product_name(), 4);
    const double line = std::ceil(px_font_height(small_font_));
    draw_centred_line(context, small_font_, channel_line(), height - line - 8);
}

void about_window::draw_centred_line(px_render_context* context, px_font* font, const std::string& text, double y) {
    const double width = std::ceil(px_measure_text(font, text));
    // Rounding down keeps the text on a whole pixel: 100 wide in 325 starts at 112, not 112.5.
    context->draw_text(font, {std::floor((frame.width() - width) / 2), y}, text_colour, text);
}

bool about_window::on_key(const px_event& event) {
    if (event.type != px_event_key || event.key.key_code != px_key_escape) return false;
    if (event.key.pressed) close();
    return true;
}

void about_window::add_commands(std::vector<command*>& commands) {
    // The command captures this, so it must not run after the control is gone.
    add_window_close_commands(commands, [this] { close(); });
}

// Does nothing when the control is in no window. The loop is ended first because that needs the
// platform window, which destroy gives up.
void about_window::close() {
    window_impl* w = dynamic_cast<window_impl*>(window_);
    if (!w) return;
    px_end_modal(w->platform_window(), -1);
    w->destroy();
}

int show_about_window(window_impl* owner, window_factory& factory, const SP<theme>& theme, binding_map* bindings) {
    // This reference keeps the control alive until the modal loop has returned, even though the
    // window is destroyed inside it.
    SP<about_window> about(new about_window());
    control::set_theme(about.get(), theme);
    window_impl* w =
        factory.create_window(owner, px_scale_round(window_width), px_scale_round(window_height), "Quillet Text",
                              px_window_no_menu_centred | px_window_fixed_size | px_window_owned, about.get());
    if (!w) return 0;
    release_when_destroyed(w);
    w->set_binding_source(bindings);
    return px_run_modal(w->platform_window());
}
