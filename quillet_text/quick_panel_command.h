// quick_panel_command: the "quick_panel" command of a main window, through which the build
// prompt lets the user choose among build systems: its items' captions fill the active group's
// quick panel, and the chosen item's command runs in the window.
#pragma once

#include <memory>

#include "core/command.h"
#include "quillet_text/filter_window.h"

class edit_window;

// The query field of a window's quick panels, like the editor's other one-line fields.
filter_input_settings query_field(const edit_window& w);

// {"items": [{"caption": text, "command": name, "args": value}, ...]}; items without a string
// caption and command are left out. Nothing shows when none is left.
std::unique_ptr<command> make_quick_panel_command(edit_window& w);
