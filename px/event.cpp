/*
 * Supplies the do-nothing bodies of the window handler and the input client, so that a subclass
 * overrides only the operations it supports and dummy_px_window_event_handler works with none.
 */
#include "px/event.h"

bool px_window_event_handler::handle_event(const px_event&) { return false; }
void px_window_event_handler::release_layers() {}
void px_window_event_handler::layers_notify() {}
void px_window_event_handler::paint(px_render_context*, const rect&, const rect*, int32_t) {}
void px_window_event_handler::pre_paint() {}
void px_window_event_handler::layout() {}
// The only bool default of this class that is true; refusing takes an override.
bool px_window_event_handler::close_requested() { return true; }
int32_t px_window_event_handler::cursor_at(vec2) { return 0; }
// Zero is also the value of px_drop_none.
int32_t px_window_event_handler::platform_drag_enter(vec2, px_shared_data*, int32_t) { return 0; }
int32_t px_window_event_handler::platform_drag_over(vec2, px_shared_data*, int32_t) { return 0; }
void px_window_event_handler::platform_drag_leave(px_shared_data*) {}
bool px_window_event_handler::platform_drop(vec2, px_shared_data*, int32_t) { return false; }
// Callers must expect null here.
px_input_client* px_window_event_handler::input_client() { return nullptr; }

bool px_input_client::has_marked_text() { return false; }
// Both outputs are written, so the caller's variables never keep old values.
void px_input_client::marked_range(int64_t& a, int64_t& b) { a = b = -1; }
void px_input_client::unmark_text() {}
void px_input_client::selected_range(int64_t& a, int64_t& b) { a = b = -1; }
void px_input_client::insert_text(const std::string&, int64_t, int64_t) {}
void px_input_client::set_marked_text(const std::string&, int64_t, int64_t) {}
std::string px_input_client::text_in_range(int64_t, int64_t) { return std::string(); }
// Not 0, which would be a real offset.
int64_t px_input_client::offset_at_point(vec2) { return -1; }
rect px_input_client::caret_rect(int64_t) { return rect{}; }
void px_input_client::composition_font(std::string& face, double& size) {
    face.clear();
    size = 0.0;
}
