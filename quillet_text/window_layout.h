// window_layout: what a main window does beside its groups: where its status bar, bottom panel,
// side bar and grid go, the two edges a drag resizes (the panel's top, the side bar's right), the
// bottom panel shown and hidden, the output panels made on demand, its key binding contexts and
// the text control whose results it opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/value.h"
#include "quillet_text/edit_window.h"
#include "ui/drag.h"

class output_panel;
class vantrel_text_control;
struct binding_context_entry;
struct edit_window_parts;
struct px_event;

// Where the four parts of a window go.
struct window_frames {
    rect status_bar;
    rect panel;
    rect side_bar;
    rect grid;
};

// width and height: the window's; status_height: the status bar's preferred height, negative
// when it is not attached; panel_height: the shown panel's height, negative without one. A panel
// never takes more than 80 per cent of what the status bar leaves.
window_frames compute_window_frames(double width, double height, double status_height, double panel_height,
                                    double side_bar_x, double side_bar_width);

// The window's layout step; nothing while it has no size.
void lay_out_main_window(edit_window& w);

// The drag areas: id 0 along the shown panel's top edge, id 1 along the visible side bar's right.
enum : int32_t { panel_edge_drag = 0, side_bar_edge_drag = 1 };
constexpr double window_min_free_size = 50;
void collect_window_drag_areas(edit_window& w, std::vector<drag_area>& areas);
// The resizer of an area; null for another id or when its part is not there any more.
SP<drag_handler> begin_window_drag(edit_window& w, int32_t area_id, const px_event& event);

// "panel_visible", "panel_has_focus" and "panel"; no answer for any other key.
std::optional<bool> window_context_test(edit_window& w, const binding_context_entry& query);

// Showing and hiding the bottom panel (the shown panel with the focus and "toggle" true hides).
void show_window_panel(edit_window& w, dialog_panel_control* panel, const value& args);
void hide_window_panel(edit_window& w, bool cancel);

// The output panel "output." + name, made when missing with its remembered state.
SP<output_panel> create_output_panel(edit_window& w, const std::string& name, bool unlisted);
// Hidden first when shown, then dropped; nothing when there is none.
void destroy_output_panel(edit_window& w, const std::string& name);

// The result callback of a control whose "result_file_regex" is set: the chosen file, line and
// column open in the active group. False (nothing set) for a control without the setting.
bool attach_result_view(const SP<edit_window::reference>& window, vantrel_text_control* c);
// The text a result opens: "file:line:column", never cut short.
std::string result_location(const std::string& file, int32_t line, int32_t column);

// Fills the parts this file answers: the panel's show and hide.
void add_window_layout_parts(edit_window_parts& parts);
