/*
 * Receives GTK drags for a window and holds the data a source gives to the clipboard or a drag.
 * While a drag moves, the GTK handlers offer its formats to DragMove, which remembers the effect
 * the target returned. On a drop they request one target per format, count the replies in
 * m_waiting and call Drop when the last is in; Drop then goes by the remembered effect.
 * COleDataObject therefore knows formats during the drag and bytes only after the drop.
 * COleDataSource owns its memory blocks until SetClipboard hands them over.
 */
#include "lumidrafts/platform/ole_drop.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const { return m_offered.count(format) ? TRUE : FALSE; }

// Needs both the offer and its bytes, as the target name decides how the bytes are decoded.
// CF_BITMAP is refused even when IsDataAvailable says it is offered, because its data is not a
// global memory block.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
    auto offered = m_offered.find(format);
    auto bytes = m_bytes.find(format);
    if (offered == m_offered.end() || bytes == m_bytes.end() || format == CF_BITMAP) return nullptr;
    return static_cast<HGLOBAL>(afx::detail::DecodeFromTarget(format, offered->second, bytes->second));
}

// emplace keeps the first target offered for a format, so later targets of the same format are
// dropped and each format is fetched once.
void COleDataObject::Offer(UINT format, const std::string& target) {
    if (format != 0 && format != CF_ENHMETAFILE) m_offered.emplace(format, target);
}

void COleDataObject::SetBytes(UINT format, const std::string& bytes) {
    if (m_offered.count(format)) m_bytes[format] = bytes;
}

// --- drop target

namespace {

DROPEFFECT EffectOfAction(GdkDragAction a) {
    DROPEFFECT e = DROPEFFECT_NONE;
    if (a & GDK_ACTION_MOVE) e |= DROPEFFECT_MOVE;
    if (a & GDK_ACTION_COPY) e |= DROPEFFECT_COPY;
    if (a & GDK_ACTION_LINK) e |= DROPEFFECT_LINK;
    return e;
}

GdkDragAction ActionOfEffect(DROPEFFECT e) {
    // One action is shown; copy wins over move over link, as the effect is a choice of one.
    if (e & DROPEFFECT_COPY) return GDK_ACTION_COPY;
    if (e & DROPEFFECT_MOVE) return GDK_ACTION_MOVE;
    if (e & DROPEFFECT_LINK) return GDK_ACTION_LINK;
    return GdkDragAction(0);
}

void OfferTargets(COleDataObject* data, GdkDragContext* context) {
    for (GList* l = gdk_drag_context_list_targets(context); l != nullptr; l = l->next) {
        gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(l->data));
        data->Offer(afx::detail::FormatOfTarget(name), name);
        g_free(name);
    }
}

// The left button is always reported as down. A held Shift, Control or Alt decides by itself, and
// the suggested action is looked at only when none of them is held.
DWORD KeyState(GdkDragContext* context) {
    DWORD keys = MK_LBUTTON;
    // The keys held now, where the display tells them (the drag itself does not carry them).
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_drag_context_get_device(context) != nullptr
                                                       ? gdk_device_get_display(gdk_drag_context_get_device(context))
                                                       : gdk_display_get_default());
    const guint held = keymap != nullptr ? gdk_keymap_get_modifier_state(keymap) : 0;
    if (held & GDK_SHIFT_MASK) keys |= MK_SHIFT;
    if (held & GDK_CONTROL_MASK) keys |= MK_CONTROL;
    if (held & GDK_MOD1_MASK) keys |= MK_ALT;
    if (keys != MK_LBUTTON) return keys;
    // Otherwise the suggested action stands for the keys.
    DROPEFFECT suggested = EffectOfAction(gdk_drag_context_get_suggested_action(context));
    if (suggested & DROPEFFECT_MOVE) keys |= MK_SHIFT;
    if (suggested & DROPEFFECT_LINK) keys |= MK_CONTROL;
    return keys;
}

}  // namespace

struct DropTargetSignals {
    static gboolean Motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer p) {
        auto* self = static_cast<COleDropTarget*>(p);
        // This object has formats but no bytes, so a target asking it for data during the move
        // gets null.
        COleDataObject data;
        OfferTargets(&data, context);
        DROPEFFECT effect = self->DragMove(&data, KeyState(context), CPoint(x, y));
        // An effect the source does not offer is masked out: a move asked of a copy-only drag
        // becomes action 0, which refuses the drop at this point.
        effect &= EffectOfAction(gdk_drag_context_get_actions(context)) | DROPEFFECT_SCROLL;
        gdk_drag_status(context, ActionOfEffect(effect), time);
        return TRUE;
    }
    static void Leave(GtkWidget*, GdkDragContext*, guint, gpointer p) {
        auto* self = static_cast<COleDropTarget*>(p);
        // While dropped data is awaited a leave is not passed on, as Drop will finish the drag
        // itself.
        if (self->m_waiting == 0) self->DragLeave();
    }
    static gboolean DropSignal(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer p) {
        auto* self = static_cast<COleDropTarget*>(p);
        self->m_data = COleDataObject();
        OfferTargets(&self->m_data, context);
        self->m_dropPoint = CPoint(x, y);
        self->m_waiting = self->m_data.Offered().size();
        // With no usable format no reply would ever come, so the drag is finished as failed at
        // once.
        if (self->m_waiting == 0) {
            gtk_drag_finish(context, FALSE, FALSE, time);
            self->DragLeave();
            return TRUE;
        }
        // Every offered format is fetched; the drop is decided once all have come. Data of a drag
        // from this process can arrive inside gtk_drag_get_data, and the last arrival resets
        // m_data, so the loop walks a copy of the targets.
        std::vector<std::string> targets;
        for (const auto& [format, target] : self->m_data.Offered()) targets.push_back(target);
        for (const auto& target : targets)
            gtk_drag_get_data(widget, context, gdk_atom_intern(target.c_str(), FALSE), time);
        return TRUE;
    }
    static void Received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* selection, guint,
                         guint time, gpointer p) {
        auto* self = static_cast<COleDropTarget*>(p);
        if (self->m_waiting == 0) return;
        gchar* name = gdk_atom_name(gtk_selection_data_get_target(selection));
        UINT format = afx::detail::FormatOfTarget(name);
        g_free(name);
        gint length = gtk_selection_data_get_length(selection);
        // A negative length means the source gave no data. The reply still counts below, otherwise
        // the drop would wait forever.
        if (length >= 0)
            self->m_data.SetBytes(format,
                                  std::string(reinterpret_cast<const char*>(gtk_selection_data_get_data(selection)),
                                              static_cast<size_t>(length)));
        // With three formats the count goes 3, 2, 1, 0, and the reply that brings it to 0 runs the
        // drop.
        if (--self->m_waiting > 0) return;
        BOOL taken = self->Drop(&self->m_data, self->m_dropPoint);
        // The third argument asks the source to delete its data, so it is true only for a move
        // that was taken.
        gtk_drag_finish(context, taken, taken && self->m_lastEffect == DROPEFFECT_MOVE, time);
        self->m_data = COleDataObject();
    }
};

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* window) {
    if (m_widget != nullptr || window == nullptr || window->GetWidget() == nullptr) return FALSE;
    m_window = window;
    m_widget = window->GetWidget();
    g_object_ref(m_widget);
    // No default behaviour is requested from GTK, so the handlers must answer each motion with
    // gdk_drag_status and end each drop with gtk_drag_finish themselves.
    gtk_drag_dest_set(m_widget, GtkDestDefaults(0), nullptr, 0,
                      GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE | GDK_ACTION_LINK));
    g_signal_connect(m_widget, "drag-motion", G_CALLBACK(DropTargetSignals::Motion), this);
    g_signal_connect(m_widget, "drag-leave", G_CALLBACK(DropTargetSignals::Leave), this);
    g_signal_connect(m_widget, "drag-drop", G_CALLBACK(DropTargetSignals::DropSignal), this);
    g_signal_connect(m_widget, "drag-data-received", G_CALLBACK(DropTargetSignals::Received), this);
    return TRUE;
}

// The signals carry a raw pointer to this object, so they are disconnected before the widget
// reference is dropped; the destructor relies on this. Calling it when unregistered does nothing,
// and OnDragLeave is not called for a drag still inside.
void COleDropTarget::Revoke() {
    if (m_widget == nullptr) return;
    g_signal_handlers_disconnect_by_data(m_widget, this);
    gtk_drag_dest_unset(m_widget);
    g_object_unref(m_widget);
    m_widget = nullptr;
    m_window = nullptr;
    m_inside = false;
}

// The defaults refuse every drag; a derived target overrides them to accept one.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

// The first move after registering, a leave or a drop counts as entering. The result is kept
// because Drop has no other record of what the target agreed to.
DROPEFFECT COleDropTarget::DragMove(COleDataObject* data, DWORD keyState, CPoint point) {
    if (m_window == nullptr) return DROPEFFECT_NONE;
    bool entering = !m_inside;
    m_inside = true;
    m_lastEffect =
        entering ? OnDragEnter(m_window, data, keyState, point) : OnDragOver(m_window, data, keyState, point);
    return m_lastEffect;
}

// m_lastEffect stays as it is, so a drop that arrives after the leave can still use it.
void COleDropTarget::DragLeave() {
    if (!m_inside || m_window == nullptr) return;
    m_inside = false;
    OnDragLeave(m_window);
}

BOOL COleDropTarget::Drop(COleDataObject* data, CPoint point) {
    if (m_window == nullptr) return FALSE;
    m_inside = false;
    // Scrolling alone is not acceptance: 0x80000000 becomes 0 and is refused, while 0x80000001
    // becomes DROPEFFECT_COPY and reaches OnDrop.
    DROPEFFECT effect = m_lastEffect & ~DROPEFFECT_SCROLL;
    // A drop the target refused while dragging is a leave, as the user saw a "no" cursor.
    if (effect == DROPEFFECT_NONE) {
        OnDragLeave(m_window);
        return FALSE;
    }
    return OnDrop(m_window, data, effect, point);
}

// --- data source

COleDataSource::~COleDataSource() { Empty(); }

// Replacing a format frees its old block, but caching the same handle again must not free it, as
// the slot goes on using it.
void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL memory) {
    HGLOBAL& slot = m_cache[format];
    if (slot != nullptr && slot != memory) GlobalFree(slot);
    slot = memory;
}

BOOL COleDataSource::SetClipboard() {
    if (!OpenClipboard(nullptr)) return FALSE;
    EmptyClipboard();
    // A block the clipboard takes is no longer ours, and a refused one is freed here. The map can
    // then be cleared without freeing, which also keeps Empty from freeing the blocks again.
    for (auto& [format, memory] : m_cache)
        if (SetClipboardData(format, memory) == nullptr) GlobalFree(memory);
    m_cache.clear();
    CloseClipboard();
    return TRUE;
}

void COleDataSource::Empty() {
    for (auto& [format, memory] : m_cache) GlobalFree(memory);
    m_cache.clear();
}
