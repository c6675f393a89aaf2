/*
 * Divides a main window among its status bar, bottom panel, side bar and grid, and changes that
 * division when an edge is dragged or a panel comes and goes. The sizes live outside this code, in
 * the panel's height and the window's side bar width: layout reads them, and the drag handlers are
 * given their addresses to change. Showing or hiding a panel changes the window's children and its
 * shown panel, then marks the window for layout instead of moving anything itself. A panel counts
 * for layout and dragging only while the window is its parent. Callbacks that may outlive the
 * window go through its shared reference and test the pointer in it.
 */
#include "quillet_text/window_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "px/event.h"
#include "px/platform.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/window_panels.h"
#include "ui/scroll_area.h"
#include "ui/split_pane.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr double edge_half_width = 3;
constexpr double max_panel_share = 0.8;
// Cursor bits of a drag area: toward larger or smaller values, per axis.
constexpr int32_t horizontal_smaller = 8, horizontal_larger = 16, vertical_larger = 32, vertical_smaller = 64;

// Walks up the parents from c, so root counts as inside its own tree and a null c is in none.
bool in_tree_of(const control* c, const control* root) {
    for (; c; c = c->parent)
        if (c == root) return true;
    return false;
}

double side_bar_min_width() { return px_scale_round(window_min_free_size); }

// The width of the vertical bar beside the tree; 0 when none takes room.
double scroll_bar_width(edit_window& w) {
    // Null both when there is no side bar and when its first child is not a scroll area; either
    // way no width is added to the snap position.
    auto* area = w.side_bar() ? dynamic_cast<scroll_area_control*>(w.side_bar()->first_child) : nullptr;
    if (!area || area->overlay()) return 0;
    return std::max(0.0, area->frame.width() - area->viewport_size().x);
}

}  // namespace

window_frames compute_window_frames(double width, double height, double status_height, double panel_height,
                                    double side_bar_x, double side_bar_width) {
    window_frames f;
    double h = height;
    if (status_height >= 0) {
        // A status bar as tall as the window or taller gets an empty strip at the bottom edge and
        // takes nothing from h, so the other parts keep the room.
        if (status_height < h) {
            f.status_bar = rect{0, h - status_height, width, h};
            h -= status_height;
        } else {
            f.status_bar = rect{0, h, width, h};
        }
    }
    if (panel_height >= 0) {
        // Only the frame is capped, not the panel's stored height, so a panel squeezed by a small
        // window gets its height back when the window grows. With h at 576 a panel of 900 gets
        // floor(460.8), that is 460.
        const double p = std::min(panel_height, std::floor(max_panel_share * h));
        f.panel = rect{0, h - p, width, h};
        h -= p;
    }
    // Whole pixels, and the same sum for both edges, so side bar and grid meet without a gap. A
    // side bar at x -220 with width 220 lets the grid start at 0.
    const double w = std::trunc(side_bar_width);
    f.side_bar = rect{side_bar_x, 0, side_bar_x + w, h};
    f.grid = rect{side_bar_x + w, 0, width, h};
    return f;
}

void lay_out_main_window(edit_window& w) {
    const double width = w.frame.width(), height = w.frame.height();
    if (width == 0 && height == 0) return;
    control* status = w.status_bar_attached() ? w.status_bar() : nullptr;
    dialog_panel_control* panel = w.shown_panel();
    // A shown panel that sits under another parent takes no room here.
    if (panel && panel->parent != &w) panel = nullptr;
    const window_frames f =
        compute_window_frames(width, height, status ? status->size_hints().preferred.y : -1,
                              panel ? std::max(0.0, panel->height) : -1, w.side_bar()->frame.left, w.side_bar_width());
    if (status) control::set_frame(status, f.status_bar);
    if (panel) control::set_frame(panel, f.panel);
    control::set_frame(w.side_bar(), f.side_bar);
    control::set_frame(w.grid(), f.grid);
}

void collect_window_drag_areas(edit_window& w, std::vector<drag_area>& areas) {
    const double width = w.frame.width(), height = w.frame.height();
    if (dialog_panel_control* panel = w.shown_panel(); panel && panel->parent == &w) {
        const size_hints hints = panel->size_hints();
        // A panel whose smallest and largest heights are equal cannot be resized and gets no drag
        // area.
        if (hints.min.y != hints.max.y) {
            const double top = panel->frame.top;
            drag_area a;
            a.area = rect{0, top - edge_half_width, width, top + edge_half_width};
            a.owner = &w;
            a.id = panel_edge_drag;
            // Each bit is set only while there is travel left that way. In a window 600 high, a
            // panel of 200 with a minimum of 100 gives 32 | 64; at 550 only 64 remains, since 550
            // is the largest height a drag allows.
            a.cursor = (panel->height < height - window_min_free_size ? vertical_larger : 0) |
                       (panel->height > hints.min.y ? vertical_smaller : 0);
            areas.push_back(a);
        }
    }
    if (w.visibility().side_bar_visible()) {
        const rect& f = w.side_bar()->frame;
        const double edge = f.right, min = side_bar_min_width(), value = w.side_bar_width();
        drag_area a;
        a.area = rect{edge - edge_half_width, f.top, edge + edge_half_width, f.bottom};
        a.owner = &w;
        a.id = side_bar_edge_drag;
        a.cursor =
            (value < width - window_min_free_size ? horizontal_larger : 0) | (value > min ? horizontal_smaller : 0);
        areas.push_back(a);
    }
}

// Looks at the parts afresh, because the panel or side bar may have gone since the areas were
// collected.
SP<drag_handler> begin_window_drag(edit_window& w, int32_t area_id, const px_event& event) {
    if (area_id == side_bar_edge_drag) {
        if (!w.visibility().side_bar_visible() || !in_tree_of(w.side_bar_tree(), &w)) return nullptr;
        const double min = side_bar_min_width(), max = w.frame.width() - window_min_free_size;
        // The snap width is where the tree fits at its preferred width beside its scroll bar, plus
        // one pixel. Outside the open range from min to max it is passed as 0.
        double snap = w.side_bar_tree()->size_hints().preferred.x + scroll_bar_width(w) + 1;
        if (!(snap > min && snap < max)) snap = 0;
        return SP<drag_handler>(new drag_resizer(event, w.side_bar_width_target(), &w, true, min, max, 1, snap));
    }
    if (area_id == panel_edge_drag) {
        dialog_panel_control* panel = w.shown_panel();
        if (!panel || panel->parent != &w) return nullptr;
        const size_hints hints = panel->size_hints();
        const double min = hints.min.y, max = w.frame.height() - window_min_free_size;
        double snap = hints.preferred.y;
        if (!(snap > min && snap < max)) snap = 0;
        // The panel grows as its top edge moves up, toward smaller y, hence -1 where the side bar
        // has 1.
        return SP<drag_handler>(new drag_resizer(event, &panel->height, &w, false, min, max, -1, snap));
    }
    return nullptr;
}

std::optional<bool> window_context_test(edit_window& w, const binding_context_entry& query) {
    // Operators other than equal and not_equal answer false whatever the comparison gave.
    auto compare = [&query](bool equal) {
        if (query.op == binding_context_entry::equal) return equal;
        if (query.op == binding_context_entry::not_equal) return !equal;
        return false;
    };
    dialog_panel_control* shown = w.shown_panel();
    // An operand that is not a bool counts as unequal, so not_equal is then true; for "panel"
    // below, an operand that is not a string answers false for both operators.
    if (query.key == substring("panel_visible"))
        return compare(query.operand.is_bool() && query.operand.as_bool() == (shown != nullptr));
    if (query.key == substring("panel_has_focus")) {
        const bool focused = shown && w.focused_child == shown;
        return compare(query.operand.is_bool() && query.operand.as_bool() == focused);
    }
    if (query.key == substring("panel")) {
        if (!query.operand.is_string()) return false;
        return compare(w.find_panel(substring(query.operand.as_string())) == shown);
    }
    return std::nullopt;
}

void show_window_panel(edit_window& w, dialog_panel_control* panel, const value& args) {
    if (!panel) return;
    dialog_panel_control* shown = w.shown_panel();
    // Fetched before the panel is added and told, so the panel is given the sheet that was active
    // before it appeared.
    sheet* active = w.sheets()->active_sheet(true);
    if (panel != shown) {
        if (shown) {
            if (shown->parent == &w) control::remove_child(&w, shown);
            w.set_shown_panel(nullptr);
            shown->hidden();
        }
        // Height 0 means not sized yet. The theme goes on first, since the preferred size may
        // depend on it; later shows keep the height, including one set by dragging.
        if (panel->height == 0) {
            if (w.theme_) control::set_theme(panel, w.theme_);
            panel->height = panel->size_hints().preferred.y;
        }
        if (panel->parent) control::remove_child(panel->parent, panel);
        control::add_child(&w, panel);
        // Set before shown() runs, so code called from there already finds this panel as the
        // window's shown one.
        w.set_shown_panel(panel);
        panel->shown(active, args);
        w.mark_for_layout();
        return;
    }
    // With the focus already in the panel, "toggle" decides between hiding it and shown_again;
    // without the focus it falls through to a plain shown() with the active sheet.
    if (w.focused_child == panel) {
        bool toggle = false;
        args.get_bool("toggle", toggle);
        if (toggle) hide_window_panel(w, false);
        else panel->shown_again(args);
        return;
    }
    panel->shown(active, args);
}

void hide_window_panel(edit_window& w, bool cancel) {
    dialog_panel_control* panel = w.shown_panel();
    if (!panel) return;
    // Held while it leaves: the window's map may be its only owner.
    SP<dialog_panel_control> hold(panel);
    // Both calls come while the panel is still the window's child and its shown panel; cancelled()
    // precedes hidden().
    if (cancel) panel->cancelled();
    panel->hidden();
    if (panel->parent == &w) control::remove_child(&w, panel);
    w.set_shown_panel(nullptr);
    w.mark_for_layout();
    // The focus goes back to the active sheet, as the panel that may have had it is gone.
    if (sheet* s = w.sheets()->active_sheet(true))
        if (control* root = s->root_control()) control::focus(root);
}

SP<output_panel> create_output_panel(edit_window& w, const std::string& name, bool unlisted) {
    panel_text_environment text;
    text.environment = w.services().environment;
    text.canvas = w.services().canvas;
    text.services = w.services().view_services;
    // The callback keeps this reference and not the window: the window's map holds the panel, so a
    // counted pointer back would keep both alive for good.
    SP<edit_window::reference> self = w.self_reference();
    return make_output_panel(
        w.panel_map(), w.stored_panel_states, name, unlisted, &w,
        [self](vantrel_text_control* c) {
            if (self->window) self->window->set_result_view(c);
        },
        text);
}

void destroy_output_panel(edit_window& w, const std::string& name) {
    auto& panels = w.panel_map();
    auto it = panels.find("output." + name);
    if (it == panels.end()) return;
    if (it->second.get() == w.shown_panel()) hide_window_panel(w, false);
    // Erased by name, not through the iterator: hiding runs the panel's own code, which might
    // change the map.
    panels.erase("output." + name);
}

std::string result_location(const std::string& file, int32_t line, int32_t column) {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

bool attach_result_view(const SP<edit_window::reference>& window, vantrel_text_control* c) {
    if (!c || !c->view()) return false;
    // Read once, at this call: a setting that changes later has no effect until the control is
    // attached again. When this returns false, a callback set earlier stays.
    const value* pattern = c->view()->viewSettings()->get("result_file_regex");
    if (!pattern || !pattern->is_string() || pattern->as_string().empty()) return false;
    SP<edit_window::reference> self = window;
    c->result_callback = [self](const std::string& file, int32_t line, int32_t column) {
        // The whole location goes on: a cut one would open another file.
        if (edit_window* w = self->window) w->open_file(result_location(file, line, column), -1, 1);
    };
    return true;
}

void add_window_layout_parts(edit_window_parts& parts) {
    parts.show_panel = [](edit_window& w, substring name, const value& args) {
        if (dialog_panel_control* p = w.find_panel(name)) show_window_panel(w, p, args);
    };
    parts.hide_panel = [](edit_window& w, bool cancel) { hide_window_panel(w, cancel); };
}
