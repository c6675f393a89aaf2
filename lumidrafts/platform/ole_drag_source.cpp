// COleDataSource::DoDragDrop: a GTK drag of the cached formats in a nested loop.
#include "lumidrafts/platform/ole_drop.h"

#include <gtk/gtk.h>

namespace {

// Shared by the signal handlers and DoDragDrop, on whose stack it lives. The cache is borrowed
// from the data source, and loop is null except while the nested loop exists.
struct DragState {
    const std::map<UINT, HGLOBAL>* cache = nullptr;
    GMainLoop* loop = nullptr;
    bool ended = false;
    bool failed = false;
    GdkDragAction action = GdkDragAction(0);
};

// DROPEFFECT_SCROLL has no GTK action, so that bit alone gives 0 and DoDragDrop starts nothing.
GdkDragAction actionsOf(DWORD effects) {
    int a = 0;
    if (effects & DROPEFFECT_COPY) a |= GDK_ACTION_COPY;
    if (effects & DROPEFFECT_MOVE) a |= GDK_ACTION_MOVE;
    if (effects & DROPEFFECT_LINK) a |= GDK_ACTION_LINK;
    return GdkDragAction(a);
}

// One effect comes out even when several bits are set: move goes before copy and copy before link,
// so move and copy together give DROPEFFECT_MOVE.
DROPEFFECT effectOf(GdkDragAction action) {
    if (action & GDK_ACTION_MOVE) return DROPEFFECT_MOVE;
    if (action & GDK_ACTION_COPY) return DROPEFFECT_COPY;
    if (action & GDK_ACTION_LINK) return DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
}

// The widget that receives the current event: the drag starts from where the mouse went down.
GtkWidget* sourceWidget() {
    GtkWidget* widget = nullptr;
    // GTK hands out a copy of the event, so it is freed here. Its window's user data is the widget
    // that owns the window; without one the focus window stands in.
    if (GdkEvent* event = gtk_get_current_event()) {
        if (GdkWindow* window = gdk_event_get_window(event)) {
            gpointer data = nullptr;
            gdk_window_get_user_data(window, &data);
            if (data != nullptr && GTK_IS_WIDGET(data)) widget = GTK_WIDGET(data);
        }
        gdk_event_free(event);
    }
    if (widget == nullptr && AfxGetFocusWindow() != nullptr) widget = AfxGetFocusWindow()->GetWidget();
    return widget;
}

// info is the format number DoDragDrop registered with the target, so it is the key into the
// cache. A format that is absent or cannot be encoded leaves the selection unset.
void onDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* selection, guint info, guint, gpointer p) {
    auto* state = static_cast<DragState*>(p);
    auto found = state->cache->find(info);
    if (found == state->cache->end()) return;
    gchar* target = gdk_atom_name(gtk_selection_data_get_target(selection));
    std::string bytes;
    if (afx::detail::EncodeForTarget(info, found->second, target, &bytes))
        gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                               reinterpret_cast<const guchar*>(bytes.data()), static_cast<gint>(bytes.size()));
    g_free(target);
}

// If the drag ends before the nested loop is made, loop is still null and ended alone tells
// DoDragDrop not to wait.
void onDragEnd(GtkWidget*, GdkDragContext* context, gpointer p) {
    auto* state = static_cast<DragState*>(p);
    state->ended = true;
    state->action = gdk_drag_context_get_selected_action(context);
    if (state->loop != nullptr) g_main_loop_quit(state->loop);
}

gboolean onDragFailed(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer p) {
    static_cast<DragState*>(p)->failed = true;
    // Handled here: no snap-back animation outlives the drag's loop.
    return TRUE;
}

}  // namespace

DROPEFFECT COleDataSource::DoDragDrop(DWORD allowedEffects, const RECT*, void*) {
    GdkDragAction actions = actionsOf(allowedEffects);
    if (m_cache.empty() || actions == 0 || !AfxHasDisplay()) return DROPEFFECT_NONE;
    GtkWidget* widget = sourceWidget();
    if (widget == nullptr) return DROPEFFECT_NONE;
    GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
    for (const auto& [format, memory] : m_cache)
        for (const std::string& target : afx::detail::TargetsOfFormat(format))
            gtk_target_list_add(targets, gdk_atom_intern(target.c_str(), FALSE), 0, format);
    DragState state;
    state.cache = &m_cache;
    // The reference keeps the widget valid for the disconnect below even if it is destroyed during
    // the drag.
    g_object_ref(widget);
    g_signal_connect(widget, "drag-data-get", G_CALLBACK(onDataGet), &state);
    g_signal_connect(widget, "drag-end", G_CALLBACK(onDragEnd), &state);
    g_signal_connect(widget, "drag-failed", G_CALLBACK(onDragFailed), &state);
    GdkEvent* event = gtk_get_current_event();
    GdkDragContext* context = gtk_drag_begin_with_coordinates(widget, targets, actions, 1, event, -1, -1);
    if (event != nullptr) gdk_event_free(event);
    gtk_target_list_unref(targets);
    if (context != nullptr && !state.ended) {
        // Not a loop PostQuitMessage ends: a quit asked meanwhile ends the outer loop after the drag.
        state.loop = g_main_loop_new(nullptr, FALSE);
        g_main_loop_run(state.loop);
        g_main_loop_unref(state.loop);
        state.loop = nullptr;
    }
    // The handlers hold a pointer to the local state, so they must be gone before this returns,
    // also when no drag started.
    g_signal_handlers_disconnect_by_data(widget, &state);
    g_object_unref(widget);
    if (context == nullptr || state.failed) return DROPEFFECT_NONE;
    // The mask comes first, so an action outside the allowed ones gives DROPEFFECT_NONE.
    return effectOf(GdkDragAction(state.action & actions));
}
