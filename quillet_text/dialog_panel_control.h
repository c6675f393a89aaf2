// The base of the panels shown at the bottom of a main window: what the window asks of a panel
// to show, hide, name and persist it, and Tab and Shift+Tab moving the focus between its fields.
#pragma once

#include <vector>

#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/value_accessors.h"
#include "ui/control.h"

class sheet;
struct px_event;

class dialog_panel_control : public control {
public:
    // Implemented by the window that shows the panel.
    class handler {
    public:
        virtual ~handler() = default;
        virtual void hide_panel(dialog_panel_control* panel) = 0;
    };

    dialog_panel_control() = default;

    // "dialog_panel_control", no properties of its own; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // The name the window keeps the panel under.
    virtual substring name() = 0;
    // The panel switcher leaves an unlisted panel out.
    virtual bool is_unlisted() { return false; }
    // The window has just shown the panel, or shows it again while it lacks the focus.
    virtual void shown(sheet* active_sheet, const value& args) = 0;
    virtual bool accepts_show_again() { return false; }
    // Shown again while shown and focused; true when the panel did something with it.
    virtual bool shown_again(const value& args) {
        (void)args;
        return false;
    }
    // The window has just removed the panel.
    virtual void hidden() = 0;
    // Before hidden, when the panel is hidden with "cancel".
    virtual void cancelled() {}
    // Given a body by the find panels only.
    virtual void find_panel_operation() = 0;
    // Writes "height"; panels with more state add their keys.
    virtual bool write_state(value_map& state);
    // Reads "height" when it is a number.
    virtual void read_state(const value_map& state);

    // Tab moves the focus to the next field, Shift+Tab to the previous, wrapping at the ends.
    // Takes a key-up of Tab without effect; leaves other events, and Tab in a panel with fewer
    // than two fields, to the caller.
    bool handle_tab(const px_event& event);
    // The fields in tree order: controls that accept the focus, not looked into.
    void collect_focusable(std::vector<control*>& out);

    // Seen before the key map, whose tab binding would insert a tab into the focused field.
    bool preview_key(const px_event& event) override { return handle_tab(event); }
    bool on_key(const px_event& event) override { return handle_tab(event); }

    handler* panel_handler = nullptr;  // set by the window that registers the panel
    double height = 0;                 // set by the window on the first showing
};
