// Drag and drop: the shared data of a drag, and dragging out of a window. Drops onto windows
// reach their handlers (px_window_event_handler's platform_drag_* and platform_drop); dropped
// files arrive as file-dropped events.

#pragma once

#include <cstdint>

#include "px/event.h"

enum : int32_t {
    px_drop_none = 0,
    px_drop_copy = 1,
    px_drop_move = 2,
};

// Told how a drag of its data ended.
class px_drag_source {
public:
    virtual ~px_drag_source() = default;
    // px_drop_move, px_drop_copy or px_drop_none; called once the drop target has taken the data.
    virtual void finish(int32_t effect) = 0;
};

// Shared data holding nothing yet; the caller owns it.
px_shared_data* px_create_shared_data();

// Drags the data out of the window with the allowed effects (px_drop_copy | px_drop_move) until
// it is dropped or cancelled, running the loop meanwhile, then tells the source the outcome.
// The installed back end runs the drag; without one the source hears of no drop.
void px_do_drag(px_window* window, px_shared_data* data, px_drag_source* source, int32_t allowed_effects);
