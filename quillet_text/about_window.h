// about_window: the small modal window that shows the product name, the release channel and the
// build number, painted by the one control it holds; show_about_window runs it over a window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/ref_counted.h"
#include "ui/control.h"

class binding_map;
class theme;
class window_factory;
class window_impl;
struct px_font;

// UI thread.
class about_window : public control {
public:
    about_window();
    ~about_window() override;

    // "about_window", with no properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // "Quillet Text" and "Stable Channel, Build " with the build number.
    static std::string product_name();
    static std::string channel_line();

    void paint(px_render_context* context, const rect& dirty) override;
    // Escape pressed closes; its release is taken without effect.
    bool on_key(const px_event& event) override;
    bool accepts_focus() override { return true; }
    // "cancel", "close_window" and "close" close the window.
    void add_commands(std::vector<command*>& commands) override;

    // Ends the window's modal loop with -1 and closes the window.
    void close();

    px_font* large_font() const { return large_font_; }
    px_font* small_font() const { return small_font_; }

private:
    // Opaque white, centred across the control, with its top at y.
    void draw_centred_line(px_render_context* context, px_font* font, const std::string& text, double y);

    px_font* large_font_;
    px_font* small_font_;
};

// Makes an about window owned by owner (null: none) and runs it modally until it closes; the
// owner takes no input meanwhile. Answers the loop's code (-1 when closed), or 0 when the window
// could not be made.
int show_about_window(window_impl* owner, window_factory& factory, const SP<theme>& theme, binding_map* bindings);
