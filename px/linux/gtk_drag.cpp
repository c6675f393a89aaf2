// Drag and drop over GTK: dragging text out of a window, and each window's drop target for text
// (through its handler) and file lists (as file-dropped events).
#include "px/linux/gtk_drag.h"

#include <memory>

#include "px/backend.h"
#include "px/drag.h"
#include "px/linux/gtk_backend.h"

namespace {

// Interned atoms are unique for a name, so the handlers can compare targets with ==.
GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// GDK lists the targets as atoms stored in pointers, while the text test wants an array, hence the
// copy. A source without targets offers no text.
bool offers_text(GdkDragContext* context) {
    std::vector<GdkAtom> atoms;
    for (GList* l = gdk_drag_context_list_targets(context); l; l = l->next)
        atoms.push_back(GDK_POINTER_TO_ATOM(l->data));
    return !atoms.empty() && gtk_targets_include_text(atoms.data(), gint(atoms.size()));
}

// The data of a drag arriving over a window: whether it holds text is known from its targets
// while it moves; the text itself only once it is dropped.
class drop_data : public px_shared_data {
public:
    explicit drop_data(bool has_text) : has_text_(has_text) {}
    bool has_text() const override { return has_text_; }
    std::string get_text() const override { return text_; }
    void set_text(const std::string& text) override {
        text_ = text;
        // Text that arrives counts as text even when the object was made with has_text false, as
        // it is for a drop.
        has_text_ = true;
    }

private:
    bool has_text_;
    std::string text_;
};

// State of one drawing area as a drop target, shared by its signal handlers. inside holds from the
// first accepted motion to the leave or the end of the drop; dropping holds from the drop until
// its data has been dealt with. Attach creates it and detach frees it.
struct drop_site {
    px_window* window = nullptr;
    bool inside = false;
    int32_t effect = px_drop_none;  // the handler's last answer
    // Id of the idle that will deliver a held-back leave, or 0 when none is pending.
    guint leave_source = 0;
    // Noted when the leave arrives, because the drag context is not kept for the idle.
    bool leave_has_text = false;
    bool dropping = false;
    vec2 drop_point;  // client pixels, without the half pixel
    int32_t drop_allowed = 0;
};

double scale_of(GtkWidget* area) { return gtk_widget_get_scale_factor(area); }

// With Ctrl held only copy, else with Shift only move, else what the source offers.
int32_t allowed_effects(GtkWidget* area, GdkDragContext* context) {
    GdkDragAction offered = gdk_drag_context_get_actions(context);
    int32_t allowed = (offered & GDK_ACTION_COPY ? px_drop_copy : 0) | (offered & GDK_ACTION_MOVE ? px_drop_move : 0);
    GdkModifierType mods = GdkModifierType(0);
    GdkWindow* window = gtk_widget_get_window(area);
    GdkDevice* device = gdk_drag_context_get_device(context);
    // The keys held are asked of the dragging device, since the drag signals do not carry them.
    // Without a window or device no key counts as held and the source's offer stands.
    if (window && device) gdk_window_get_device_position(window, device, nullptr, nullptr, &mods);
    if (mods & GDK_CONTROL_MASK) allowed = px_drop_copy;
    else if (mods & GDK_SHIFT_MASK) allowed = px_drop_move;
    return allowed & (px_drop_copy | px_drop_move);
}

// Takes a single effect. Both bits together, like none, give no action, which refuses the drag.
GdkDragAction action_of(int32_t effect) {
    return effect == px_drop_copy ? GDK_ACTION_COPY : effect == px_drop_move ? GDK_ACTION_MOVE : GdkDragAction(0);
}

// Delivers a leave now, whether called from the idle or ahead of it. The pending source is dropped
// first so that the same leave cannot come twice.
void deliver_leave(drop_site* site) {
    if (site->leave_source) g_source_remove(site->leave_source);
    site->leave_source = 0;
    if (!site->inside) return;
    // Cleared before the handler is called, so that a nested call finds nothing left to deliver.
    site->inside = false;
    site->effect = px_drop_none;
    drop_data data(site->leave_has_text);
    if (px_window_event_handler* h = px_window_handler(site->window)) h->platform_drag_leave(&data);
}

gboolean on_leave_idle(gpointer p) {
    auto* site = static_cast<drop_site*>(p);
    // The source is running and is removed by the return value; with the id still set,
    // deliver_leave would remove it as well.
    site->leave_source = 0;
    deliver_leave(site);
    return G_SOURCE_REMOVE;
}

// Without text_only the area's own target list decides, in which file lists come before text. With
// it, a temporary list of text targets takes its place. GDK_NONE means that nothing fits.
GdkAtom find_target(GtkWidget* area, GdkDragContext* context, bool text_only) {
    if (!text_only) return gtk_drag_dest_find_target(area, context, nullptr);
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    GdkAtom target = gtk_drag_dest_find_target(area, context, list);
    gtk_target_list_unref(list);
    return target;
}

// The area is registered without GTK's default behaviours, so this handler must answer each motion
// itself through gdk_drag_status. File lists are accepted here directly; for other targets the
// window's handler decides.
gboolean on_drag_motion(GtkWidget* area, GdkDragContext* context, gint x, gint y, guint time, gpointer p) {
    auto* site = static_cast<drop_site*>(p);
    // A leave that motion follows at once was a leave and a new entry.
    if (site->leave_source) deliver_leave(site);
    GdkAtom target = find_target(area, context, false);
    if (target == GDK_NONE) {
        gdk_drag_status(context, GdkDragAction(0), time);
        return TRUE;
    }
    if (target == uri_list_atom()) {
        // Files are opened, never moved away.
        site->inside = true;
        site->effect = px_drop_copy;
        gdk_drag_status(context, GDK_ACTION_COPY, time);
        return TRUE;
    }
    px_window_event_handler* h = px_window_handler(site->window);
    // FALSE tells GTK that this is no drop zone.
    if (!h) return FALSE;
    double s = scale_of(area);
    // GTK's coordinates are logical ones; the handler gets the centre of the device pixel. At
    // scale 2, x = 10 becomes 20.5.
    vec2 point{x * s + 0.5, y * s + 0.5};
    drop_data data(offers_text(context));
    int32_t allowed = allowed_effects(area, context);
    // The first motion is an enter and later ones are overs, so inside may be set only after this
    // call.
    int32_t answer =
        site->inside ? h->platform_drag_over(point, &data, allowed) : h->platform_drag_enter(point, &data, allowed);
    site->inside = true;
    // Kept for the drop, where platform_drop says whether the data was taken but the effect comes
    // from here.
    site->effect = answer;
    gdk_drag_status(context, action_of(answer), time);
    return TRUE;
}

// GTK also sends a leave just before a drop; it is held back until the loop turns, so that a
// drop that follows takes its place.
void on_drag_leave(GtkWidget*, GdkDragContext* context, guint, gpointer p) {
    auto* site = static_cast<drop_site*>(p);
    // Nothing to leave, or a leave is already waiting; a second idle would overwrite the first
    // one's id.
    if (!site->inside || site->leave_source) return;
    site->leave_has_text = offers_text(context);
    site->leave_source = g_idle_add_full(G_PRIORITY_HIGH, on_leave_idle, site, nullptr);
}

void end_drop(drop_site* site) {
    site->inside = false;
    site->effect = px_drop_none;
    site->dropping = false;
}

gboolean on_drag_drop(GtkWidget* area, GdkDragContext* context, gint x, gint y, guint time, gpointer p) {
    auto* site = static_cast<drop_site*>(p);
    // The drop replaces the leave held back before it, so the handler does not get a leave between
    // its last over and the drop.
    if (site->leave_source) g_source_remove(site->leave_source);
    site->leave_source = 0;
    GdkAtom target = find_target(area, context, false);
    if (target == GDK_NONE || !px_window_handler(site->window)) {
        // With no default behaviours the drag has to be finished here on each path, or the source
        // would go on waiting.
        gtk_drag_finish(context, FALSE, FALSE, time);
        end_drop(site);
        return TRUE;
    }
    double s = scale_of(area);
    site->drop_point = {x * s, y * s};
    site->drop_allowed = allowed_effects(area, context);
    // Set before the data is requested, because on_drag_data_received ignores data that arrives
    // while this is false.
    site->dropping = true;
    gtk_drag_get_data(area, context, target, time);
    return TRUE;
}

// Second half of a drop, run once the requested data is there. It can run twice for one drop:
// first with a file list that names no local file, then with the text asked for instead.
void on_drag_data_received(GtkWidget* area, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                           guint time, gpointer p) {
    auto* site = static_cast<drop_site*>(p);
    if (!site->dropping) return;
    if (gtk_selection_data_get_target(selection) == uri_list_atom()) {
        const guchar* bytes = gtk_selection_data_get_data(selection);
        gint length = gtk_selection_data_get_length(selection);
        std::vector<std::string> paths;
        if (bytes && length > 0)
            paths = px_gtk_paths_from_uri_list({reinterpret_cast<const char*>(bytes), size_t(length)});
        if (!paths.empty()) {
            for (const std::string& path : paths) px_proc_file_dropped(site->window, site->drop_point, path.c_str());
            // The third argument asks the source to erase its data; for files it stays FALSE.
            gtk_drag_finish(context, TRUE, FALSE, time);
            end_drop(site);
            return;
        }
        // A list of links rather than files: take the text the source also offers.
        GdkAtom text = find_target(area, context, true);
        if (text != GDK_NONE) {
            // The drop is left unfinished and dropping stays set, so that the text's arrival comes
            // through this same handler and ends it there.
            gtk_drag_get_data(area, context, text, time);
            return;
        }
        gtk_drag_finish(context, FALSE, FALSE, time);
        end_drop(site);
        return;
    }
    int32_t effect = px_drop_none;
    if (px_window_event_handler* h = px_window_handler(site->window)) {
        drop_data data(false);
        // Null when the selection cannot be read as text; the handler is then offered data without
        // text. The string is ours to free once copied.
        if (guchar* text = gtk_selection_data_get_text(selection)) {
            data.set_text(reinterpret_cast<const char*>(text));
            g_free(text);
        }
        // The half pixel left out of drop_point is added back, so the handler sees the same kind
        // of point as during motion.
        vec2 point{site->drop_point.x + 0.5, site->drop_point.y + 0.5};
        // Taken before the source hears of it: a move erases at the source only after this.
        if (h->platform_drop(point, &data, site->drop_allowed)) effect = site->effect;
    }
    // Success means that an effect was agreed and the data taken. Only a move asks the source to
    // erase.
    gtk_drag_finish(context, effect != px_drop_none, effect == px_drop_move, time);
    end_drop(site);
}

// One drag out of a window, from its start to its end.
struct drag_run {
    px_shared_data* data = nullptr;
    GMainLoop* loop = nullptr;
    bool ended = false, failed = false, deleted = false;
    GdkDragAction action = GdkDragAction(0);
};

void on_drag_data_get(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint, guint, gpointer p) {
    auto* run = static_cast<drag_run*>(p);
    // The text is fetched when a target asks for it, not when the drag starts. Missing data or
    // data without text goes out as an empty string.
    std::string text = run->data && run->data->has_text() ? run->data->get_text() : std::string();
    gtk_selection_data_set_text(selection, text.data(), gint(text.size()));
}

void on_drag_data_delete(GtkWidget*, GdkDragContext*, gpointer p) { static_cast<drag_run*>(p)->deleted = true; }

gboolean on_drag_failed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer p) {
    // Only marks the run; the loop is ended by on_drag_end or by the area's destruction.
    static_cast<drag_run*>(p)->failed = true;
    return TRUE;  // no animation of the icon flying back
}

void finish_run(drag_run* run) {
    // Quitting a loop that has not started has no lasting effect, so the flag tells px_gtk_do_drag
    // not to enter it.
    run->ended = true;
    g_main_loop_quit(run->loop);
}

void on_drag_end(GtkWidget*, GdkDragContext* context, gpointer p) {
    auto* run = static_cast<drag_run*>(p);
    // Read here because the context is not kept after the signal.
    run->action = gdk_drag_context_get_selected_action(context);
    finish_run(run);
}

void on_area_destroyed(GtkWidget*, gpointer p) {
    auto* run = static_cast<drag_run*>(p);
    run->failed = true;
    finish_run(run);
}

// The drawing area, also when a menu bar has moved it into a box.
GtkWidget* drawing_area(px_window* window) { return window && window->native ? px_gtk_drawing_area(window) : nullptr; }

}  // namespace

// The site is kept on the area as a bare pointer with no destroy function, so detach has to be
// called to free it.
void px_gtk_drop_target_attach(px_window* window, GtkWidget* area) {
    auto* site = new drop_site;
    site->window = window;
    // Files first: a file manager offers its files as text too.
    gtk_drag_dest_set(area, GtkDestDefaults(0), nullptr, 0, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE));
    gtk_drag_dest_add_uri_targets(area);
    GtkTargetList* list = gtk_drag_dest_get_target_list(area);
    // The list belongs to the area and is extended in place, so it is not released here.
    gtk_target_list_add_text_targets(list, 0);
    g_signal_connect(area, "drag-motion", G_CALLBACK(on_drag_motion), site);
    g_signal_connect(area, "drag-leave", G_CALLBACK(on_drag_leave), site);
    g_signal_connect(area, "drag-drop", G_CALLBACK(on_drag_drop), site);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(on_drag_data_received), site);
    g_object_set_data(G_OBJECT(area), "px-drop-site", site);
}

// Does nothing for an area without a site, so a second call is harmless.
void px_gtk_drop_target_detach(px_window*, GtkWidget* area) {
    auto* site = static_cast<drop_site*>(g_object_get_data(G_OBJECT(area), "px-drop-site"));
    if (!site) return;
    // The signal handlers and the idle both hold the site's address, so both must go before it is
    // deleted.
    g_signal_handlers_disconnect_by_data(area, site);
    if (site->leave_source) g_source_remove(site->leave_source);
    gtk_drag_dest_unset(area);
    g_object_set_data(G_OBJECT(area), "px-drop-site", nullptr);
    delete site;
}

std::vector<std::string> px_gtk_paths_from_uri_list(std::string_view uri_list) {
    std::vector<std::string> paths;
    // The view need not end in a null, which GLib's parser needs, so it is copied.
    std::string text(uri_list);
    gchar** uris = g_uri_list_extract_uris(text.c_str());
    for (gchar** u = uris; u && *u; ++u) {
        // Also undoes the escapes, so "%20" in a file URI becomes a space. It gives null for a URI
        // that is not a local file, which g_free accepts.
        gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
        if (path) paths.emplace_back(path);
        g_free(path);
    }
    g_strfreev(uris);
    return paths;
}

// Blocks in a nested main loop until the drag ends. A source, if given, hears finish exactly once
// on each path, also when no drag starts.
void px_gtk_do_drag(px_window* window, px_shared_data* data, px_drag_source* source, int32_t allowed_effects) {
    GtkWidget* area = window ? drawing_area(window) : nullptr;
    GdkDragAction actions = GdkDragAction((allowed_effects & px_drop_copy ? GDK_ACTION_COPY : 0) |
                                          (allowed_effects & px_drop_move ? GDK_ACTION_MOVE : 0));
    if (!area || !actions) {
        if (source) source->finish(px_drop_none);
        return;
    }
    px_release_mouse(window);
    g_object_ref(area);  // the window may go during the drag
    drag_run run;
    run.data = data;
    run.loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), &run);
    g_signal_connect(area, "drag-data-delete", G_CALLBACK(on_drag_data_delete), &run);
    g_signal_connect(area, "drag-failed", G_CALLBACK(on_drag_failed), &run);
    g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), &run);
    g_signal_connect(area, "destroy", G_CALLBACK(on_area_destroyed), &run);
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(targets, 0);
    // Button 1 without an event; coordinates of -1 make GTK take the current pointer position.
    GdkDragContext* context = gtk_drag_begin_with_coordinates(area, targets, actions, 1, nullptr, -1, -1);
    gtk_target_list_unref(targets);
    // Without a context no signal would come to end the loop, so it must not be entered.
    if (!context) run.failed = true;
    // Until the drop target has taken the data or the drag was given up.
    else if (!run.ended) g_main_loop_run(run.loop);
    // run is about to go out of scope, and the area may be freed with the reference released next,
    // so this comes first.
    g_signal_handlers_disconnect_by_data(area, &run);
    g_object_unref(area);
    g_main_loop_unref(run.loop);
    int32_t effect = px_drop_none;
    if (!run.failed) {
        // A request to erase counts as a move even if the selected action does not say so.
        if (run.deleted || run.action == GDK_ACTION_MOVE) effect = px_drop_move;
        else if (run.action == GDK_ACTION_COPY) effect = px_drop_copy;
    }
    if (source) source->finish(effect);
}
