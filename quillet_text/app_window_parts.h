// app_window_parts: what the real program builds each main window with. It fills the window
// list's hooks so that every window gets its groups, window state, side bar controller and tree
// handler, input and console panels, status bar, quick panels and file watching, and so that a
// command line's commands run through the menu delegate.
#pragma once

#include <memory>

#include "quillet_text/window_list.h"

// The hooks of a window list; list is set to the list once it is made and cleared when it goes.
window_list_hooks app_window_list_hooks(std::shared_ptr<window_list*> list);
// The parts one window of the list is made with.
edit_window_parts make_app_window_parts(const std::shared_ptr<window_list*>& list, edit_window_services& services);
// The window list of the program, made with those hooks.
std::unique_ptr<window_list> make_app_window_list(const window_list_services& services);
