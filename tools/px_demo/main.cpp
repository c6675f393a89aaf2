// A small window of the platform layer: fills in hue steps, blends and brightness steps, a line of
// text, lines, a texture drawn tiled and stretched, a soft shadow, a square that follows the
// pointer, a menu bar and a pop-up menu on the right button. With --screenshot PATH it opens the
// pop-up after the first paint, saves the screen area of the window and the menu as a PNG and ends.
#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "px/backend.h"
#include "px/font.h"
#include "px/keys.h"
#include "px/linux/gtk_backend.h"
#include "px/menu.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "ui/soft_shadow.h"

namespace {

px_menu_item entry(const char* caption, const char* command = "", const char* mnemonic = nullptr) {
    px_menu_item e;
    e.caption = caption;
    e.command = command;
    e.mnemonic = mnemonic;
    return e;
}

// Builds the tree bottom-up because the braces copy items: wrap needs its checkbox flag before it
// goes into view.children, and file and view need their children before they go into root. A later
// change to one of those locals would not reach the tree. The root itself carries no caption or
// command; its children are the titles on the bar.
px_menu_item demo_menu_bar() {
    px_menu_item file = entry("File", "", "F");
    file.children = {entry("New File", "new_file", "N"), entry("Open...", "prompt_open", "O"), entry("-"),
                     entry("Quit", "exit", "Q")};
    px_menu_item view = entry("View", "", "V");
    px_menu_item wrap = entry("Word Wrap", "toggle_word_wrap", "W");
    wrap.checkbox = true;
    view.children = {wrap, entry("Hidden", "hidden_item")};
    px_menu_item root;
    root.children = {file, entry("Edit", "", "E"), view};
    // Edit gets its children in place, so the index must follow its position in the list above: 0
    // is File, 1 is Edit, 2 is View.
    root.children[1].children = {entry("Undo", "undo", "U")};
    return root;
}

px_menu_item demo_popup() {
    px_menu_item menu;
    menu.children = {entry("Cut", "cut", "t"),
                     entry("Copy", "copy", "C"),
                     entry("Paste", "paste", "P"),
                     entry("-"),
                     entry("Select All", "select_all", "A"),
                     entry("-"),
                     entry("Hidden", "hidden_item")};
    return menu;
}

// Chords beside a few commands, one item hidden, paste greyed; quitting closes the windows.
class demo_delegate : public px_menu_delegate {
public:
    void run(const char* command, px_window*) override {
        std::printf("px_demo: command %s\n", command);
        if (std::strcmp(command, "exit") == 0) px_quit();
    }
    // Matches on the command string, so one rule serves an item wherever it appears: hidden_item
    // sits in both the View menu and the pop-up. Commands not named here leave info as it came in.
    // The states are fixed, since run stores nothing that could change them.
    void update(const char* command, px_window*, px_menu_item_info* info, std::string&) override {
        std::string c = command;
        if (c == "hidden_item") info->visible = 0;
        if (c == "paste") info->enabled = 0;
        if (c == "toggle_word_wrap") info->checked = 1;
        if (c == "copy") info->key_chords = {{'c', px_mod_ctrl, 0}};
        if (c == "cut") info->key_chords = {{'x', px_mod_ctrl, 0}};
        if (c == "select_all") info->key_chords = {{'a', px_mod_ctrl, 0}};
        if (c == "new_file") info->key_chords = {{'n', px_mod_ctrl, 0}};
        if (c == "exit") info->key_chords = {{'q', px_mod_ctrl | px_mod_shift, 0}};
    }
};

// Handles the window's input and painting. Events change pointer_ or window_ and invalidate an
// area; paint then draws the whole scene from those fields. The font and the texture are made by
// the first paint that needs them and kept until the destructor.
class demo_handler : public px_window_event_handler {
public:
    explicit demo_handler(std::string screenshot) : screenshot_(std::move(screenshot)) {}

    bool handle_event(const px_event& e) override {
        if (e.type == px_event_move) {
            // Invalidates twice, around the change: the first call covers the square at its old
            // place, the second at the new one. Without the first, the old square would stay on
            // the screen as a trail.
            invalidate_pointer();
            pointer_ = {e.move.x, e.move.y};
            invalidate_pointer();
            return true;
        }
        if (e.type == px_event_key && e.key.pressed && e.key.key_code == int32_t(0x8000001B)) {
            px_destroy_window(e.window);
            return true;
        }
        if (e.type == px_event_button && e.button.button == px_button_right && e.button.clicks == 1) {
            px_show_popup_menu(e.window, {e.button.x, e.button.y}, demo_popup(), nullptr);
            return true;
        }
        // The rectangle is far larger than a window, so the whole client area is repainted; the
        // strips and the panel take their widths from the window size. The event still falls
        // through and returns false.
        if (e.type == px_event_size && e.window) px_invalidate_window(e.window, 0, 0, 1e6, 1e6);
        window_ = e.window;
        return false;
    }

    void paint(px_render_context* c, const rect&, const rect*, int32_t) override {
        vec2 size = px_window_client_size(window_);
        c->fill_rect({0, 0, size.x, size.y}, px_fill(color::from_rgba(245, 245, 240)));
        // w is the width of one of twelve columns between the margins. With a client width of 480
        // and a margin of 16 it is (480 - 32) / 12, about 37.3; the fills stop 2 short of it to
        // leave a gap.
        double margin = px_scale_round(16), w = (size.x - 2 * margin) / 12, h = px_scale_round(48);
        for (int i = 0; i < 12; ++i) {
            // Divides by 12, so the hue stops at 11/12 and does not come round to the first colour
            // again. The blend below divides by 11, so that its factor reaches both 0 and 1.
            color hue = px_color_from_float(hsv_to_rgb({i / 12.0f, 0.8f, 0.9f, 1}));
            double x = margin + i * w;
            c->fill_rect({x, margin, x + w - 2, margin + h}, px_fill(hue));
            c->fill_rect({x, margin + h + 8, x + w - 2, margin + 2 * h + 8}, px_fill(scale_brightness(hue, 0.5f)));
            color blend = blend_colours(i / 11.0f, color::from_rgba(30, 60, 200), color::from_rgba(240, 160, 20));
            c->fill_rect({x, margin + 2 * h + 16, x + w - 2, margin + 3 * h + 16}, px_fill(blend));
        }
        // Half-transparent bands over the strips.
        c->fill_rect({margin, margin + h / 2, size.x - margin, margin + h / 2 + 12},
                     px_fill(color::from_rgba(255, 255, 255, 140)));

        // The third strip ends at margin + 3 * h + 16, so the text starts 16 below it: with a
        // margin of 16 and h of 48, the strip ends at 176 and row is 192.
        const double row = margin + 3 * h + 32;
        if (!font_) font_ = px_create_font("Segoe UI", float(px_scale_round(15)), 0);
        c->draw_text(font_, {margin, row}, color::from_rgba(20, 20, 60).rgba, "Render contexts: text, lines, textures");
        const double text_end = margin + px_measure_text(font_, "Render contexts: text, lines, textures");
        // Rounding down and adding a half puts the line in the middle of a pixel row whatever the
        // font height: 192 + 20.4 gives 212.5.
        const double base = std::floor(row + px_font_height(font_)) + 0.5;
        c->draw_line({margin, base}, {text_end, base}, color::from_rgba(200, 30, 30).rgba);
        c->draw_line({text_end + 8, row}, {text_end + 40, base}, color::from_rgba(30, 120, 30).rgba);

        if (!texture_) texture_ = make_texture();
        const double t = row + px_font_height(font_) + 12, side = px_scale_round(40);
        c->fill_rect({margin, t, margin + 3 * side, t + side}, px_fill(texture_, 1, {8, 8}));
        c->fill_rect({margin + 3 * side + 12, t, margin + 4 * side + 12, t + side}, px_fill(texture_, 0, {8, 8}));
        // A named fill, because the tint is set on its colour field after construction.
        px_fill tinted(texture_, 1, {8, 8});
        tinted.colour = color::from_rgba(255, 180, 60).rgba;
        c->fill_rect({margin + 4 * side + 24, t, margin + 6 * side + 24, t + side}, tinted);

        // A panel with a soft shadow along its left edge.
        const double panel = margin + 6 * side + 48;
        c->fill_rect({panel, t, size.x - margin, t + side}, px_fill(color::from_rgba(255, 255, 255)));
        // Drawn after the white panel so that it lies on top of it. The last argument equals the
        // width of the rectangle, 24; change them together.
        draw_soft_shadow(c, {panel, t, panel + 24, t + side}, color::from_rgba(0, 0, 0, 150),
                         color::from_rgba(0, 0, 0, 0), 24);
        double s = px_scale_round(20);
        c->fill_rect({pointer_.x - s / 2, pointer_.y - s / 2, pointer_.x + s / 2, pointer_.y + s / 2},
                     px_fill(color::from_rgba(20, 20, 20, 200)));
        // Paint runs again on pointer moves and size changes, so the flag is set before posting;
        // otherwise further paints would queue further shots. The window and the path are copied
        // into locals because the posted functions run after this call has returned, and they do
        // not touch the handler.
        if (!screenshot_.empty() && !shot_posted_) {
            shot_posted_ = true;
            px_window* w = window_;
            std::string path = screenshot_;
            // After the paint reaches the window: open the pop-up, and shoot once it is up.
            px_post_function(
                [w, path] {
                    // The hook goes in before the menu is opened, so that it is there to receive
                    // the GtkMenu. It waits another 300 ms before the shot, to give the menu time
                    // to be drawn.
                    px_gtk_set_popup_menu_hook([path](px_window* window, GtkMenu* menu) {
                        px_post_function([window, menu, path] { save_screenshot(window, menu, path); }, 300);
                    });
                    px_show_popup_menu(w, {px_scale_round(150), px_scale_round(40)}, demo_popup(), nullptr);
                    px_destroy_window(w);
                },
                200);
        }
    }

    px_window* window_ = nullptr;

    // A handler that never painted arrives here with font_ null and texture_ 0.
    ~demo_handler() override {
        if (font_) px_font_release(font_);
        px_release_texture(texture_);
    }

private:
    // An 8 x 8 texture drawn through a texture context: a blue quarter, an orange one, and a
    // diagonal.
    static int32_t make_texture() {
        // The caller takes over the returned id; the context belongs to this function and is
        // deleted before the return. The diagonal crosses the two quarters that keep the pale
        // background.
        int32_t id = px_texture_create(8, 8, true);
        px_render_context* c = texture_render_context_new(id, 1.0);
        c->fill_rect({0, 0, 8, 8}, px_fill(color::from_rgba(235, 235, 250)));
        c->fill_rect({0, 0, 4, 4}, px_fill(color::from_rgba(40, 80, 200)));
        c->fill_rect({4, 4, 8, 8}, px_fill(color::from_rgba(240, 140, 30)));
        c->draw_line({0, 8}, {8, 0}, color::from_rgba(20, 20, 20).rgba);
        delete c;
        return id;
    }

    // The screen area that holds the window and the open menu.
    static void save_screenshot(px_window* w, GtkMenu* menu, const std::string& path) {
        GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(px_window_handle(w)));
        // A GTK menu lives in a toplevel window of its own, which can reach past the edges of the
        // main one. Hence the union of both frames, read from the root window, whose coordinates
        // the frame extents use.
        GdkWindow* popup = gtk_widget_get_window(gtk_widget_get_toplevel(GTK_WIDGET(menu)));
        GdkRectangle a, b;
        gdk_window_get_frame_extents(gdk, &a);
        gdk_window_get_frame_extents(popup, &b);
        GdkRectangle both;
        gdk_rectangle_union(&a, &b, &both);
        GdkPixbuf* shot =
            gdk_pixbuf_get_from_window(gdk_get_default_root_window(), both.x, both.y, both.width, both.height);
        int width = both.width, height = both.height;
        GError* error = nullptr;
        // When no pixels could be read, the save is skipped and error stays null, which is why the
        // message has a fallback text.
        if (!shot || !gdk_pixbuf_save(shot, path.c_str(), "png", &error, nullptr)) {
            std::fprintf(stderr, "px_demo: cannot save %s: %s\n", path.c_str(), error ? error->message : "no pixels");
            g_clear_error(&error);
        } else {
            std::printf("px_demo: saved %s (%dx%d)\n", path.c_str(), width, height);
        }
        if (shot) g_object_unref(shot);
        // Reached after a failed save too, so the menu closes either way.
        gtk_menu_shell_cancel(GTK_MENU_SHELL(menu));
    }

    void invalidate_pointer() {
        // One more than half the side of the square that paint draws, to take in its blended
        // edges: for a side of 20 the square reaches 10 from the pointer and this area 11. Keep
        // the 20 the same in both places.
        double s = px_scale_round(20) / 2 + 1;
        if (window_) px_invalidate_window(window_, pointer_.x - s, pointer_.y - s, pointer_.x + s, pointer_.y + s);
    }

    std::string screenshot_;
    bool shot_posted_ = false;
    px_font* font_ = nullptr;
    int32_t texture_ = 0;
    // Off the client area, so no square shows until the first pointer move.
    vec2 pointer_{-100, -100};
};

}  // namespace

int main(int argc, char** argv) {
    std::string screenshot;
    // A --screenshot without a path after it is ignored, as are unknown arguments; if it is given
    // twice, the last path counts.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    // The order matters: the backend is asked for a display only once px_init has succeeded.
    if (!px_init(px_gtk_backend(), "Quillet Text", "org.quillet.text") || !px_current_backend()->has_display()) {
        std::fprintf(stderr, "px_demo: no display\n");
        return 1;
    }
    demo_delegate delegate;
    px_set_menu_delegate(&delegate);
    px_set_menu_bar(demo_menu_bar(), nullptr);
    auto* handler = new demo_handler(screenshot);
    px_window* w = px_create_window(handler, nullptr, px_scale_round(480), px_scale_round(330), "", 0);
    if (!w) return 1;
    // Set before the window is shown, because paint asks window_ for its size.
    handler->window_ = w;
    px_set_window_title(w, "Platform demo", nullptr, 0, nullptr);
    px_show_window(w);
    px_run();
    // The delegate is a local of main, so the pointer to it is withdrawn before it goes out of
    // scope.
    px_set_menu_delegate(nullptr);
    return 0;
}
