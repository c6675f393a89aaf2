// The commands "cancel", "close_window" and "close" of a small top-level window, all of which
// run the window's one way of closing, and the handler that frees such a window once it is gone.
#pragma once

#include <functional>
#include <vector>

#include "core/command.h"

class window_impl;

// Appends the three commands, each running close, for the control's command map to own.
void add_window_close_commands(std::vector<command*>& commands, const std::function<void()>& close);

// Gives the window a handler of its own that lets it close and deletes the window, and itself,
// once the platform window is destroyed: no list owns these windows.
void release_when_destroyed(window_impl* window);
