// Text fields of panels and small editors: the widget text control made over the text
// environment with the editor's widget settings, and the themed frame that turns it into a
// single-line field (tinted in the view's colour), alone or beside an accessory control.
#pragma once

#include "core/ref_counted.h"
#include "ui/scroll_area.h"
#include "ui/themed_control.h"
#include "vantrel/ui/vantrel_text_control.h"

class Canvas;
class TextEnvironment;
class settings;
class text_view_services;

// A widget over a new buffer of the environment, measured with the canvas and styled by the
// services. Its settings (new when none are given) get the parents "Base File", "Preferences",
// "Widget" and "Widget - Theme" (".quillet-settings", later ones win) from the environment's
// settings loader, become the view's settings, and a plugin_handler on the global plugin loader
// becomes its handler. The layer flag is the widget's own flag (multi-line when set).
SP<vantrel_widget_control> create_widget_control(TextEnvironment& environment, Canvas* canvas,
                                                 text_view_services* services, bool layer_flag,
                                                 SP<settings> widget_settings = nullptr);

class text_line_control : public themed_container_control {
public:
    // Holds the widget and follows its view's colour from every redraw on.
    explicit text_line_control(SP<vantrel_widget_control> widget);
    ~text_line_control() override;

    // "text_line_control", no properties of its own; parent "themed_container_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // The tint becomes the view's background colour (each channel times 255, truncated).
    void update_tint();
    vantrel_widget_control* widget() const { return widget_.get(); }

private:
    SP<vantrel_widget_control> widget_;
};

// A scroll area around the widget that neither keeps its content at the top while it grows nor
// shows scroll bars.
SP<scroll_area_control> make_bare_scroll_area(vantrel_widget_control* widget);
// The widget's bare scroll area inside a new text line over it.
SP<text_line_control> make_text_line(const SP<vantrel_widget_control>& widget);
// The same, with the accessory in a second column of its preferred width, 4 units apart.
SP<text_line_control> make_text_line_with_accessory(const SP<vantrel_widget_control>& widget, control* accessory);
