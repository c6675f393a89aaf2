// overlay_control: a small control a group's pane shows over the top of its sheet area, one at a
// time and found by name (the quick panel, the command palette, the overlays of addons).
#pragma once

#include "core/substring.h"
#include "core/value.h"
#include "ui/control.h"

class sheet;

class overlay_control : public control {
public:
    // Implemented by the pane that registers the overlay.
    class handler {
    public:
        virtual ~handler() = default;
        // Takes the shown overlay off the screen.
        virtual void hide_overlay() = 0;
    };

    overlay_control() = default;

    // "overlay_control", no properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // The key the pane registers the overlay under ("quick_panel", "command_palette", ...).
    virtual substring name() = 0;
    // Fills the overlay for the group's selected sheet (may be null) and the command's arguments.
    virtual void show(sheet* selected, const value& args) = 0;
    // Asked when the overlay is already shown and focused; false hides it.
    virtual bool show_again(const value& args) {
        (void)args;
        return false;
    }
    // The overlay has been taken off the screen.
    virtual void hidden() {}
    // The group's selected sheet changed while the overlay is shown.
    virtual void active_sheet_changed(sheet* s) { (void)s; }

    // Set by the pane that registers the overlay, cleared when the pane goes.
    handler* overlay_handler = nullptr;
};
