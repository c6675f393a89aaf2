// The records of drags inside the application: what a drag carries, who it came from, the
// handler that follows the pointer, and the areas of a control where a drag can start.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"

class control;
struct px_event;

// What a drag inside the application carries; each kind of source derives its own.
class drag_data : public ref_counted {};

// The object whose data is being dragged.
class drag_source {
public:
    virtual ~drag_source() = default;
    // Another place took the data.
    virtual void dragged_away() {}
    // The drag ended without a taker.
    virtual void drag_cancelled() {}
    // Released where no drop target took it.
    virtual void drag_dropped_outside(vec2 point, drag_data* data) {
        (void)point;
        (void)data;
        drag_cancelled();
    }
};

// Handed to controls with the drag messages.
struct drag_operation {
    SP<drag_data> data;
    vec2 grab_offset;
    drag_source* source = nullptr;
};

// Fed every event while its drag runs.
class drag_handler : public ref_counted {
public:
    enum : int32_t {
        not_used = 0,     // the event was not used
        goes_on = 1,      // the drag goes on
        over = 2,         // the drag is over
        over_pass_on = 3  // the drag is over and the event continues to the pointer automaton
    };
    virtual int32_t handle_event(const px_event& event) = 0;
    virtual int32_t cursor() { return 0; }
    virtual void cancel() {}
    // The animation tick's time in seconds, for autoscrolling.
    virtual void tick(double now) { (void)now; }
};

// A strip of a control where a drag can start, in the owner's coordinates.
struct drag_area {
    rect area;
    control* owner = nullptr;
    int32_t cursor = 0;
    int32_t id = 0;
};
