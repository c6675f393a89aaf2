/*
 * Lets a test observe and steer a window's events: each event is stored, then offered to an
 * optional callback, and of_type picks the stored events of one type.
 */
#pragma once

#include <functional>
#include <vector>

#include "px/event.h"

// Records every event of a window into a list the test owns (the layer owns the handler).
class recording_handler : public px_window_event_handler {
public:
    explicit recording_handler(std::vector<px_event>* events) : events_(events) {}
    bool handle_event(const px_event& e) override {
        events_->push_back(e);
        // The event is already recorded, whatever take answers; without a take it counts as not
        // handled.
        return take && take(e);
    }
    bool close_requested() override { return allow_close; }
    void paint(px_render_context* context, const rect& bounds, const rect*, int32_t) override {
        if (on_paint) on_paint(context, bounds);
    }

    std::function<bool(const px_event&)> take;
    std::function<void(px_render_context*, const rect&)> on_paint;
    bool allow_close = true;

private:
    // Not owned; the list must outlive the handler.
    std::vector<px_event>* events_;
};

// Copies the matches in their recorded order.
inline std::vector<px_event> of_type(const std::vector<px_event>& all, int32_t type) {
    std::vector<px_event> out;
    for (const px_event& e : all)
        if (e.type == type) out.push_back(e);
    return out;
}
