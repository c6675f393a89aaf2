#include "lumidrafts/platform/exact_geometry.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

// An event box, so that the box has a window of its own: GDK clips everything its child draws
// to that window, shadows and focus rings included.
struct AfxExactBox {
    GtkEventBox parent;
    int width;
    int height;
};
struct AfxExactBoxClass {
    GtkEventBoxClass parentClass;
};

GType exactBoxType();
AfxExactBox* asBox(GtkWidget* w) { return reinterpret_cast<AfxExactBox*>(w); }

void preferredWidth(GtkWidget* w, gint* minimum, gint* natural) { *minimum = *natural = asBox(w)->width; }
void preferredHeight(GtkWidget* w, gint* minimum, gint* natural) { *minimum = *natural = asBox(w)->height; }
void preferredWidthForHeight(GtkWidget* w, gint, gint* minimum, gint* natural) { preferredWidth(w, minimum, natural); }
void preferredHeightForWidth(GtkWidget* w, gint, gint* minimum, gint* natural) { preferredHeight(w, minimum, natural); }
void preferredHeightAndBaseline(GtkWidget* w, gint, gint* minimum, gint* natural, gint* minBaseline,
                                gint* natBaseline) {
    preferredHeight(w, minimum, natural);
    if (minBaseline != nullptr) *minBaseline = -1;
    if (natBaseline != nullptr) *natBaseline = -1;
}
GtkSizeRequestMode requestMode(GtkWidget*) { return GTK_SIZE_REQUEST_CONSTANT_SIZE; }

void (*s_eventBoxAllocate)(GtkWidget*, GtkAllocation*) = nullptr;

// GTK draws a child's shadows and outlines within its clip, which may pass the box's window;
// the box's clip is its allocation, so nothing of the child shows beyond it.
void sizeAllocate(GtkWidget* w, GtkAllocation* allocation) {
    s_eventBoxAllocate(w, allocation);
    gtk_widget_set_clip(w, allocation);
}

void classInit(gpointer klass, gpointer) {
    GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
    widget->get_preferred_width = preferredWidth;
    widget->get_preferred_height = preferredHeight;
    widget->get_preferred_width_for_height = preferredWidthForHeight;
    widget->get_preferred_height_for_width = preferredHeightForWidth;
    widget->get_preferred_height_and_baseline_for_width = preferredHeightAndBaseline;
    widget->get_request_mode = requestMode;
    s_eventBoxAllocate = widget->size_allocate;
    widget->size_allocate = sizeAllocate;
}

void instanceInit(GTypeInstance* instance, gpointer) {
    auto* box = reinterpret_cast<AfxExactBox*>(instance);
    box->width = 0;
    box->height = 0;
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(instance), TRUE);
    // Pointer events on the box itself fall through to what lies beneath (a group box drawn over
    // its controls takes none of their clicks); the child's own windows still get theirs.
    g_signal_connect_after(instance, "realize", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                               gdk_window_set_pass_through(gtk_widget_get_window(w), TRUE);
                           }),
                           nullptr);
}

GType exactBoxType() {
    static const GType type = [] {
        GTypeInfo info{};
        info.class_size = sizeof(AfxExactBoxClass);
        info.class_init = classInit;
        info.instance_size = sizeof(AfxExactBox);
        info.instance_init = instanceInit;
        return g_type_register_static(GTK_TYPE_EVENT_BOX, "AfxExactBox", &info, GTypeFlags(0));
    }();
    return type;
}

}  // namespace

GtkWidget* AfxExactBoxNew(int width, int height) {
    GtkWidget* w = GTK_WIDGET(g_object_new(exactBoxType(), nullptr));
    asBox(w)->width = std::max(0, width);
    asBox(w)->height = std::max(0, height);
    return w;
}

bool AfxIsExactBox(GtkWidget* widget) {
    return widget != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(widget, exactBoxType());
}

void AfxExactBoxSetSize(GtkWidget* box, int width, int height) {
    if (!AfxIsExactBox(box)) return;
    width = std::max(0, width);
    height = std::max(0, height);
    if (asBox(box)->width == width && asBox(box)->height == height) return;
    asBox(box)->width = width;
    asBox(box)->height = height;
    gtk_widget_queue_resize(box);
}

GtkWidget* AfxPlaceExactly(GtkWidget* fixed, GtkWidget* child, const RECT& rect) {
    GtkWidget* box = AfxExactBoxNew(rect.right - rect.left, rect.bottom - rect.top);
    gtk_container_add(GTK_CONTAINER(box), child);
    gtk_fixed_put(GTK_FIXED(fixed), box, rect.left, rect.top);
    return box;
}

void AfxMoveExactly(GtkWidget* fixed, GtkWidget* box, const RECT& rect) {
    AfxExactBoxSetSize(box, rect.right - rect.left, rect.bottom - rect.top);
    gtk_fixed_move(GTK_FIXED(fixed), box, rect.left, rect.top);
}
