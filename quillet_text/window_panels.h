// A main window's bottom panels by name: the input panel and the console it always has, the
// panels its addons bring, and the output panels made on demand under "output." and a short
// name; with the remembered states of output panels not made yet. The window holds both maps;
// window_panels works on the window's (or, standing alone, its own) and reaches the window only
// through panel_window.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/value.h"
#include "quillet_text/dialog_panel_control.h"
#include "quillet_text/output_panel.h"

class console_panel;
class input_panel;
class log_message_router;
class settings_loader;

// What the panels need of their main window; hide_panel (the handler's) hides the shown panel.
class panel_window : public dialog_panel_control::handler {
public:
    // Makes the text control the window's result view.
    virtual void set_result_view(vantrel_text_control* text) = 0;
    // The panel is about to leave the window: the window hides it first when it shows it.
    virtual void panel_removed(dialog_panel_control* panel) = 0;
};

// Every panel of a window by full name, and the remembered states of output panels not made yet.
using window_panel_map = std::map<std::string, SP<dialog_panel_control>>;
using stored_panel_state_map = std::map<std::string, value>;

// The panel "output." + name: the one entered under that key, else a new one that reads its
// stored state (if any), gets the handler and is entered.
SP<output_panel> make_output_panel(window_panel_map& panels, const stored_panel_state_map& stored,
                                   const std::string& name, bool unlisted, dialog_panel_control::handler* handler,
                                   std::function<void(vantrel_text_control*)> set_result_view,
                                   const panel_text_environment& text);
// Each panel's state under its name (when it writes one), then the stored states of output
// panels that were not made in this run.
void write_panel_states(const window_panel_map& panels, const stored_panel_state_map& stored, value_map& window_state);
// Keeps every "output." state for later and gives each existing panel its own.
void read_panel_states(const window_panel_map& panels, stored_panel_state_map& stored, const value_map& window_state);

// The maps a window holds its panels and stored states in; null for maps of window_panels' own.
struct window_panel_maps {
    window_panel_map* panels = nullptr;
    stored_panel_state_map* stored_states = nullptr;
};

class window_panels {
public:
    // Makes the input panel and the console (listening to the router) and enters them.
    window_panels(panel_window* window, const panel_text_environment& text, settings_loader* loader,
                  log_message_router* router, window_panel_maps into = {});
    ~window_panels();
    window_panels(const window_panels&) = delete;
    window_panels& operator=(const window_panels&) = delete;

    // The window becomes the panel's handler; the panel is kept under its own name, releasing
    // one kept there before.
    void add(const SP<dialog_panel_control>& panel);
    // The panel "output." + name, made when missing (with its remembered state, if any).
    SP<output_panel> create_output_panel(const std::string& name, bool unlisted);
    // Hidden first when shown, then dropped; nothing when there is no such panel.
    void destroy_output_panel(const std::string& name);
    // By full name ("console", "output.exec"); null when missing.
    dialog_panel_control* find(const std::string& full_name) const;
    // Every panel's name, in name order.
    std::vector<std::string> names() const;

    input_panel* input() const { return input_.get(); }
    console_panel* console() const { return console_.get(); }

    // Each panel's state under its name (when it writes one), then the remembered states of
    // output panels that were not made in this run.
    void write_states(value_map& window_state) const;
    // Remembers every "output." state for later and gives each existing panel its own.
    void read_states(const value_map& window_state);

private:
    panel_window* window_;
    panel_text_environment text_;
    SP<input_panel> input_;
    SP<console_panel> console_;
    window_panel_map own_panels_;
    stored_panel_state_map own_stored_states_;
    window_panel_map& panels_;
    stored_panel_state_map& stored_states_;
};
