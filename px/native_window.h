// The window system's own id of a platform window, for code outside the editor that addresses it
// (on X11 the window's XID).
#pragma once

#include <cstdint>

struct px_window;

// 0 for null, a window of a back end without ids (headless), or one not realised yet.
uint64_t px_window_native_id(px_window* window);
