// A themed control shown in a borderless, non-activating window of its own beside an anchor
// rectangle, at the preferred placement that needs the least move to stay on the monitor without
// covering the anchor.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/drag_operation.h"
#include "ui/themed_control.h"

class theme;
class window_factory;
class window_impl;

class popup_window : public themed_control {
public:
    // Placement kinds: where the popup's top-left corner goes for an anchor (l, t, r, b).
    enum : int32_t {
        below = 0,        // (l, b)
        below_right = 1,  // (r, b)
        right = 2,        // (r, t)
        above_right = 3,  // (r, t - h)
        above = 4,        // (l, t - h)
        above_left = 5,   // (l - w, t - h)
        left = 6,         // (l - w, t); also any kind not listed here
        below_left = 7,   // (l - w, b)
    };

    popup_window(const SP<theme>& theme, window_factory* factory);
    ~popup_window() override;

    // The top-left point of a popup of the size at the kind; kept on the monitor that holds it
    // (the first monitor when none does, unmoved without a monitor) when asked.
    static vec2 place(vec2 size, const rect& anchor, int32_t kind, bool keep_on_monitor);

    // Sizes the popup to its preferred size and shows it (creating its window for the owner the
    // first time, moving it later) at the best of the kinds; answers the kind chosen. The anchor
    // is in screen coordinates. With no kinds, kind 0 is used.
    int32_t show_at(window_impl* owner, const rect& anchor, const std::vector<int32_t>& kinds);
    // Removes every child and closes the window.
    void close();

    window_impl* popup_window_impl() const { return own_window_.get(); }

private:
    window_factory* factory_;
    owned_window own_window_;  // holds a reference on the popup as its root
};
