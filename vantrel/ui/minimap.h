// The minimap: a narrow control beside a text view that draws the whole buffer through a second
// view at a tiny scale (a text line two pixels high), marks what the main view shows with a
// translucent box, and scrolls the main view on a click or a drag. UI thread only.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/control.h"
#include "ui/control_animation.h"
#include "ui/drag.h"

class Canvas;
class TextBufferView;
class settings;
class ViewServices;

class vantrel_minimap_control : public control {
public:
    // The minimap view shares the main view's buffer and selection (so its folds), and draws
    // through the canvas, which a paint scales when it is the platform canvas. Its settings are
    // its own object over the main view's settings and then own_layer (the minimap's settings
    // file, which thus wins; may be null). A main view shown by a text control tells that
    // control to sync the minimap after its viewport moves.
    vantrel_minimap_control(SP<TextBufferView> main_view, Canvas* canvas, ViewServices* services = nullptr,
                            SP<settings> own_layer = nullptr);
    ~vantrel_minimap_control() override;

    // "vantrel_minimap_control" below "control": "viewport_color" and "viewport_opacity".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    color viewport_color() const { return viewport_color_; }
    void set_viewport_color(color c);
    float viewport_opacity() const { return viewport_opacity_; }
    void set_viewport_opacity(float opacity);

    const SP<TextBufferView>& mini_view() const { return mini_view_; }
    const SP<TextBufferView>& main_view() const { return main_view_; }
    // Layout units per minimap pixel: half the main view's line height.
    float zoom() const;

    // Follows the main view: its settings object, layout width, zoom, and the minimap's own
    // scroll, which puts the main view's scroll fraction at the same fraction of the minimap's
    // overflow.
    void sync();

    // The part the main view shows, in minimap pixels, of a rectangle whose top-left is origin;
    // the box reaches the control's right edge only when painted.
    rect main_viewport_rect(vec2 origin);

    // control
    bool on_key(const px_event& event) override;
    bool mouse_leave() override;
    void paint(px_render_context* context, const rect& dirty) override;
    ::size_hints size_hints() override;
    void layout() override;

protected:
    void destroy() override;

private:
    void tear_down();
    // Stacks the main view's current settings object and the own layer under the minimap's.
    void stack_settings();
    void update_zoom();
    void pointer_moved(const px_event& event);

    SP<TextBufferView> mini_view_;
    SP<TextBufferView> main_view_;
    SP<settings> mini_settings_;              // the minimap view's settings object
    SP<settings> own_layer_;                  // the minimap's settings file, or null
    const settings* stacked_main_ = nullptr;  // the main view's settings object stacked now
    Canvas* canvas_;
    color viewport_color_ = color::from_rgba(68, 68, 68, 96);
    float viewport_opacity_ = 1.0f;
    bool torn_down_ = false;
};

// Follows the pointer after a press on the minimap: the main view's vertical scroll follows the
// box's place in the minimap; Escape puts the main view back where it was.
class minimap_drag_handler : public drag_handler {
public:
    // click is in the control's coordinates. A click outside the box grabs the box at its
    // vertical middle and moves it there at once.
    minimap_drag_handler(vantrel_minimap_control* c, vec2 click);
    int32_t handle_event(const px_event& event) override;
    vec2 grab_offset() const { return grab_; }

private:
    // A pointer position in window coordinates.
    void drag_to(vec2 pointer);

    SP<vantrel_minimap_control> control_;
    SP<TextBufferView> mini_view_;
    SP<TextBufferView> main_view_;
    vec2 grab_;
    vec2 start_scroll_;
};

// Adds the hover attribute once the pointer has stayed on the minimap for 0.05 s.
class hover_animation : public control_animation {
public:
    hover_animation(control* c, double start) : control_(c), start_(start) {}
    const char* property_name() const override { return "hover_animation"; }
    bool step(double now) override;

private:
    control* control_;  // the owner of the animation
    double start_;
};
