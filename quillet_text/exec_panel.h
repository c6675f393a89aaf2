// exec_panel: the "exec" command of a main window, whose builds write into the window's
// "output.exec" panel and make it the window's results.
#pragma once

#include <memory>

#include "core/command.h"

class edit_window;

// The window's "exec": builds run through exec_command into "output.exec", which is made when
// the first build begins, takes the build's result patterns and shows itself. It does nothing
// once the window is gone.
std::unique_ptr<command> make_exec_panel_command(edit_window& w);
