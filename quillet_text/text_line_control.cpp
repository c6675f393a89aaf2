/*
 * Builds editor widgets with layered settings and wraps them as single-line fields. A widget from
 * create_widget_control goes into a bare scroll area, which becomes the child of a
 * text_line_control, directly or through a grid that also holds an accessory. The line repaints
 * its tint from the widget's view on each redraw notice.
 */
#include "quillet_text/text_line_control.h"

#include <memory>
#include <utility>

#include "core/settings.h"
#include "quillet_text/plugin_handler.h"
#include "ui/grid_container.h"
#include "ui/settings_loader.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

SP<vantrel_widget_control> create_widget_control(TextEnvironment& environment, Canvas* canvas,
                                                 text_view_services* services, bool layer_flag,
                                                 SP<settings> widget_settings) {
    SP<vantrel_widget_control> widget(
        new vantrel_widget_control(environment.createBuffer(), environment.services(), canvas, layer_flag, services));
    // Settings passed in are changed in place: they gain the parents below and are then used by
    // the view.
    if (!widget_settings) widget_settings = SP<settings>(new settings);
    if (settings_loader* loader = environment.settingsLoader()) {
        for (const char* name : {"Base File.quillet-settings", "Preferences.quillet-settings",
                                 "Widget.quillet-settings", "Widget - Theme.quillet-settings"})
            widget_settings->add_parent(loader->load_settings(name));
    }
    // The parents are in place before the view receives the settings.
    widget->view()->setSettings(widget_settings);
    widget->setHandler(std::make_unique<plugin_handler>(global_plugin_loader(), widget.get()));
    return widget;
}

text_line_control::text_line_control(SP<vantrel_widget_control> widget) : widget_(std::move(widget)) {
    // The callback captures this, while others may hold the widget longer than the line lives. The
    // destructor therefore has to remove it.
    widget_->view()->addRedrawListener(this, [this] { update_tint(); });
    update_tint();
}

text_line_control::~text_line_control() { widget_->view()->removeListener(this); }

const property_class& text_line_control::class_properties() {
    // Built on the first call and kept. Naming the parent's class_properties here makes sure that
    // the parent class is set up first.
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "text_line_control", nullptr, &themed_container_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& text_line_control::property_class() const { return class_properties(); }

void text_line_control::update_tint() { set_tint(widget_->view()->style().globals.background.to_color()); }

SP<scroll_area_control> make_bare_scroll_area(vantrel_widget_control* widget) {
    SP<scroll_area_control> area(new scroll_area_control(widget, widget));
    area->stick_to_top = false;
    area->bars_enabled = false;
    return area;
}

SP<text_line_control> make_text_line(const SP<vantrel_widget_control>& widget) {
    SP<text_line_control> line(new text_line_control(widget));
    // The local reference to the scroll area ends with this statement; from then on the line's
    // child list has to keep it.
    control::add_child(line.get(), make_bare_scroll_area(widget.get()).get());
    return line;
}

SP<text_line_control> make_text_line_with_accessory(const SP<vantrel_widget_control>& widget, control* accessory) {
    SP<grid_container_control> grid(new grid_container_control(1, 2));
    // The field's column takes the spare width, and the weight of 0 keeps the accessory from
    // stretching.
    grid->column_weights = {1.0f, 0.0f};
    grid->row_weights = {1.0f};
    grid->spacing = 4.0;
    grid->margin_x = 0.0;
    grid->margin_y = 0.0;
    grid->add_child_at(make_bare_scroll_area(widget.get()).get(), 0, 0, grid_align_top | grid_align_left);
    grid->add_child_at(accessory, 0, 1, 0);
    SP<text_line_control> line(new text_line_control(widget));
    control::add_child(line.get(), grid.get());
    return line;
}
