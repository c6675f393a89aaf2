// command_palette_overlay: the window's "command_palette" overlay, a quick panel of everything
// that can run by name right now: the packages' palette commands that are visible and enabled
// where the focus is, the addons' entries, a "Set Syntax: " entry per syntax and a "Snippet: "
// entry per snippet that applies at the caret, each with its key binding on the right. The
// chosen row's command runs on the window once the panel has gone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/quick_panel.h"

class binding_map;
class command_loader;
class vantrel_text_control;

struct command_palette_row {
    std::string caption;
    std::string command;  // a command text: the name, a blank and the JSON arguments
    std::string hint;     // the right-hand text, when not the command's key binding
};

// The rows in their shown order. Package entries whose command text does not parse, or whose
// command no control of the focus chain has visible and enabled, are left out; addon entries
// whose command nobody knows too. The syntax and snippet entries need a text control in the focus.
std::vector<command_palette_row> command_palette_rows(edit_window& w, const command_loader* commands);

// The text shown beside a command text: its key binding (one without conditions first), empty
// for none.
std::string command_palette_key_hint(binding_map* bindings, const std::string& command_text);

// Runs a command text on the window through its focus chain, logging it while command logging
// is on; a text that does not parse is logged and runs nothing.
void run_palette_command(edit_window& w, const std::string& command_text);

class command_palette_overlay : public quick_panel_overlay {
public:
    using input_factory = std::function<filter_input_settings()>;

    using binding_lookup = std::function<binding_map*()>;

    // The loader outlives the overlay; null lists no package entries. The bindings whose keys
    // the rows show are the window's platform window's unless a lookup is given.
    command_palette_overlay(edit_window* window, const command_loader* commands, input_factory make_input,
                            binding_lookup bindings = nullptr);

    // "command_palette_overlay"; parent "quick_panel_overlay".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // overlay_control: "command_palette"; show takes "text", the first query.
    substring name() override { return substring("command_palette"); }
    void show(sheet* selected, const value& args) override;

    const std::vector<command_palette_row>& rows() const { return rows_; }

private:
    SP<edit_window::reference> window_;
    const command_loader* commands_;
    input_factory make_input_;
    binding_lookup bindings_;
    std::vector<command_palette_row> rows_;
};
