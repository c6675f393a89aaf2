/*
 * Runs the toolkit's windows on GTK 3 under X11. Each window is a GTK window holding one drawing
 * area, whose signals are translated into the px_proc_* calls; in the other direction the toolkit
 * drives the window through the backend class. Both sides share a gtk_window_data record, reached
 * through the window's native pointer, which caches the frame and window states between events.
 * GTK measures in logical units and the toolkit in screen pixels, so coordinates are multiplied by
 * the window scale on the way in and divided by it on the way out. The display has to be started
 * before a window is created.
 */
#include "px/linux/gtk_backend.h"
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "px/backend.h"
#include "px/linux/gtk_drag.h"

namespace {

// Made by create_native and deleted by destroy_native. The frames are in screen pixels, while
// laid_width and laid_height are in GTK's units, so they must not be compared without the scale.
struct gtk_window_data {
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;
    GtkWidget* box = nullptr;  // between window and area once a menu bar is wanted
    GtkIMContext* im = nullptr;
    px_window* owner_record = nullptr;
    rect frame;                             // client area in screen pixels, as last configured or asked for
    rect normal_frame;                      // the same while neither maximised nor full screen
    // Starting at -1 makes the first allocation count as a change, so a first size event is sent.
    int laid_width = -1, laid_height = -1;  // the area's allocation last reported as a size event
    bool maximised = false, minimised = false, full_screen = false;
    // True only while this window holds the seat grab; capture uses it to keep grab and ungrab
    // paired.
    bool grabbed = false;
    bool left = false;  // a leave was reported and no motion came after it
};

// Valid only between create_native and destroy_native, which sets native back to null.
gtk_window_data* gw(px_window* w) { return static_cast<gtk_window_data*>(w->native); }

// Compares pointers without following them, so it may be asked about a window that a handler has
// just destroyed.
bool px_windows_contains(px_window* w) {
    const auto& list = px_windows();
    return std::find(list.begin(), list.end(), w) != list.end();
}

// The input method needs the area's current GDK window. Moving the area into a box in
// px_gtk_content_box unrealizes it and gives it a new one, so the link is renewed here and dropped
// in on_area_unrealize.
void on_area_realize(GtkWidget* area, gpointer data) {
    gtk_im_context_set_client_window(gw(static_cast<px_window*>(data))->im, gtk_widget_get_window(area));
}

void on_area_unrealize(GtkWidget*, gpointer data) {
    gtk_im_context_set_client_window(gw(static_cast<px_window*>(data))->im, nullptr);
}

double window_scale(px_window* w) { return gw(w)->window ? gtk_widget_get_scale_factor(gw(w)->window) : 1; }

// The height, in GTK's units, of what the window holds above its drawing area (the menu bar): the
// layer's geometry is the drawing area's, the window's size and position include the rest.
int chrome_height(gtk_window_data* d) {
    if (!d->box) return 0;
    int height = 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(d->box));
    for (GList* c = children; c; c = c->next) {
        auto* child = static_cast<GtkWidget*>(c->data);
        // The area is not chrome, and hidden children take no room.
        if (child == d->area || !gtk_widget_get_visible(child)) continue;
        int minimum = 0, natural = 0;
        // The preferred height is asked for instead of the allocated one because a menu bar just
        // added may not have been laid out yet.
        gtk_widget_get_preferred_height(child, &minimum, &natural);
        height += natural;
    }
    // Frees the list alone; the widgets belong to the box.
    g_list_free(children);
    return height;
}

// Rounds up so that the area is never smaller than asked. At scale 2, an area of 801 x 600 under a
// menu bar 25 units high gives a window of 401 x 325. The lower bound of 1 is there because GTK
// refuses a size of zero.
void resize_for_area(px_window* w, vec2 area) {
    gtk_window_data* d = gw(w);
    double s = window_scale(w);
    gtk_window_resize(GTK_WINDOW(d->window), std::max(1, int(std::ceil(area.x / s))),
                      std::max(1, int(std::ceil(area.y / s))) + chrome_height(d));
}

// GDK reports the state from before the event, so a press does not yet include its own button, and
// a release still does. Button 2 is the middle one here too.
int32_t state_bits(guint s) {
    int32_t out = 0;
    if (s & GDK_BUTTON1_MASK) out |= px_state_left;
    if (s & GDK_BUTTON3_MASK) out |= px_state_right;
    if (s & GDK_BUTTON2_MASK) out |= px_state_middle;
    if (s & GDK_SHIFT_MASK) out |= px_mod_shift;
    if (s & GDK_CONTROL_MASK) out |= px_mod_ctrl;
    if (s & GDK_MOD1_MASK) out |= px_mod_alt;
    if (s & (GDK_SUPER_MASK | GDK_MOD4_MASK)) out |= px_mod_super;
    return out;
}

// GDK numbers middle 2 and right 3, side buttons 8 and 9.
int32_t button_number(guint b) {
    switch (b) {
    case 1: return px_button_left;
    case 2: return px_button_middle;
    case 3: return px_button_right;
    case 8: return px_button_side1;
    case 9: return px_button_side2;
    default: return 0;
    }
}

// The kinds 24 and 96 are 8 | 16 and 32 | 64, so a pair on one axis keeps that axis's cursor. A
// mix across the axes, such as 8 | 32 = 40, falls through to "move", as does a kind not listed.
const char* cursor_name(int32_t kind) {
    switch (kind) {
    case 0: return "default";
    case 1:
    case 2: return "text";
    case 3: return "pointer";
    case 8:
    case 16:
    case 24: return "ew-resize";
    case 32:
    case 64:
    case 96: return "ns-resize";
    default: return "move";
    }
}

// Paints into an image surface in screen pixels and then copies it to GTK's context. At scale 2,
// an area of 300 x 200 gets a 600 x 400 surface, and a clip of 20 x 10 at (10, 5) becomes the
// bounds 20, 10, 60, 30.
gboolean on_draw(GtkWidget* area, cairo_t* cr, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    double scale = window_scale(w);
    int32_t width = int32_t(std::ceil(gtk_widget_get_allocated_width(area) * scale));
    int32_t height = int32_t(std::ceil(gtk_widget_get_allocated_height(area) * scale));
    if (width <= 0 || height <= 0) return TRUE;
    GdkRectangle clip;
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return TRUE;
    rect bounds{clip.x * scale, clip.y * scale, (clip.x + clip.width) * scale, (clip.y + clip.height) * scale};
    // Cairo cannot express some clips as rectangles and then returns a list with an error status.
    // The dirty list stays empty in that case and only the bounds describe the damage; the list
    // has to be destroyed either way.
    std::vector<rect> dirty;
    if (cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr)) {
        if (list->status == CAIRO_STATUS_SUCCESS)
            for (int i = 0; i < list->num_rectangles; ++i) {
                const cairo_rectangle_t& r = list->rectangles[i];
                dirty.push_back({r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale});
            }
        cairo_rectangle_list_destroy(list);
    }
    cairo_surface_t* surface = px_get_paint_surface(width, height, CAIRO_FORMAT_ARGB32);
    // Our own reference keeps the surface alive until it has been copied, whatever happens to it
    // during the paint.
    cairo_surface_reference(surface);
    px_proc_paint(w, surface, bounds, dirty);
    cairo_save(cr);
    // The context is in logical units, so the surface is shrunk by the scale to land pixel on
    // pixel.
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, surface, 0, 0);
    // A layered window shows its surface's alpha; others copy their paint bounds.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // GTK's clip still applies, so only the damaged part of the window is replaced.
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    return TRUE;
}

gboolean on_button(GtkWidget*, GdkEventButton* e, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    // Double and triple presses are counted by the layer from the plain presses.
    if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
    int32_t button = button_number(e->button);
    if (!button) return FALSE;
    double s = window_scale(w);
    // Takes the keyboard focus before the press is reported, so that a handler already sees the
    // area focused.
    if (e->type == GDK_BUTTON_PRESS) gtk_widget_grab_focus(gw(w)->area);
    px_proc_button(w, {e->x * s, e->y * s}, button, e->type == GDK_BUTTON_PRESS, e->time, state_bits(e->state));
    return TRUE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* e, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    double s = window_scale(w);
    // Motion proves that the pointer is back, so the next crossing may report a leave again.
    gw(w)->left = false;
    px_proc_motion(w, {e->x * s, e->y * s}, e->time, state_bits(e->state));
    return TRUE;
}

gboolean on_leave(GtkWidget*, GdkEventCrossing* e, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    gtk_window_data* d = gw(w);
    // A grab elsewhere (a pop-up menu) takes the pointer as surely as leaving does. The crossings
    // that follow it (the grab's end, the menu's own window) repeat the leave unless the pointer
    // moved in the window between.
    bool crossing = e->mode == GDK_CROSSING_NORMAL || e->mode == GDK_CROSSING_GRAB ||
                    e->mode == GDK_CROSSING_GTK_GRAB || e->mode == GDK_CROSSING_UNGRAB ||
                    e->mode == GDK_CROSSING_GTK_UNGRAB;
    bool report = crossing && !d->left;
    if (!report) return FALSE;
    // Set before the call, so that a crossing arriving while the handler runs does not report the
    // leave twice.
    d->left = true;
    px_proc_simple(w, px_event_leave);
    return FALSE;
}

// Fills one payload in the unit that suits the device: lines or pages for a wheel, pixels for a
// touchpad. With 3 lines to a notch, one step down gives notches_y 1 and lines_y 3. A setting of
// zero or less turns notches into pages instead, so the same step gives pages_y 1.
gboolean on_scroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    px_backend* b = px_current_backend();
    float n = float(b ? b->lines_per_notch() : 3);
    double s = window_scale(w);
    px_scroll_payload p{};
    p.state = state_bits(e->state);
    auto notches = [&](double nx, double ny) {
        p.notches_x = float(nx);
        p.notches_y = float(ny);
        if (n > 0) {
            p.lines_x = n * p.notches_x;
            p.lines_y = n * p.notches_y;
        } else {
            p.pages_x = p.notches_x;
            p.pages_y = p.notches_y;
        }
    };
    switch (e->direction) {
    case GDK_SCROLL_UP: notches(0, -1); break;
    case GDK_SCROLL_DOWN: notches(0, 1); break;
    case GDK_SCROLL_LEFT: notches(-1, 0); break;
    case GDK_SCROLL_RIGHT: notches(1, 0); break;
    case GDK_SCROLL_SMOOTH: {
        double dx = 0, dy = 0;
        gdk_event_get_scroll_deltas(reinterpret_cast<GdkEvent*>(e), &dx, &dy);
        // The source device is the physical one. The event's own device is the shared master
        // pointer, which cannot tell a touchpad from a mouse.
        GdkDevice* source = gdk_event_get_source_device(reinterpret_cast<GdkEvent*>(e));
        bool touchpad = source && gdk_device_get_source(source) == GDK_SOURCE_TOUCHPAD;
        // A stop event goes this way for other devices too, because only this branch passes the
        // stop flag on. A touchpad delta of 0.5 at scale 2 makes 0.5 * 10 * 2 = 10 pixels.
        if (touchpad || e->is_stop) {
            // Touchpad deltas come in tenths of a notch-sized step of 10 pixels.
            p.pixels_x = dx * 10 * s;
            p.pixels_y = dy * 10 * s;
            p.is_stop = e->is_stop;
        } else {
            notches(dx, dy);
        }
        break;
    }
    }
    px_proc_scroll(w, {e->x * s, e->y * s}, p);
    return TRUE;
}

// Offers the key to the menu bar's first hook, then to the toolkit, then to the menu bar's second
// hook, and last to the input method. The order matters: text reaches on_commit only from that
// last step, so a key taken as a shortcut types nothing.
gboolean on_key(GtkWidget*, GdkEventKey* e, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    GtkIMContext* im = gw(w)->im;
    bool pressed = e->type == GDK_KEY_PRESS;
    // A key handler may close the window, and destroy_native then drops the record's reference.
    // This one keeps the input method valid until the end of the function.
    g_object_ref(im);
    int32_t code = px_gtk_key_code(e), modifiers = state_bits(e->state);
    px_gtk_menu_key_before(w, e, code, modifiers);
    bool taken = px_proc_key(w, pressed, code, modifiers);
    if (!taken) px_gtk_menu_key_after(w, e, code, modifiers);
    // Characters come only from keys no handler took.
    if (!taken && px_windows_contains(w)) gtk_im_context_filter_keypress(im, e);
    g_object_unref(im);
    return TRUE;
}

// The candidate window follows the caret; GDK wants logical coordinates of the drawing area.
void place_candidates(px_window* w, const rect& caret) {
    const double s = window_scale(w);
    // Only the caret's top left corner is passed on, as a rectangle of no size. Rounding down
    // turns a left edge of 31 at scale 2 into 15.
    GdkRectangle area{int(std::floor(caret.left / s)), int(std::floor(caret.top / s)), 0, 0};
    gtk_im_context_set_cursor_location(gw(w)->im, &area);
}

// Passes on the text being composed, which is not committed yet. The cursor counts characters, not
// bytes of the UTF-8 text, and is given as both ends because there is no selected range.
void on_preedit_changed(GtkIMContext* im, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    gchar* text = nullptr;
    gint cursor = 0;
    gtk_im_context_get_preedit_string(im, &text, nullptr, &cursor);
    rect caret;
    const bool shown = px_proc_preedit(w, text ? text : "", cursor, cursor, &caret);
    g_free(text);
    // The handler may have destroyed the window, and place_candidates reads its record, so the
    // window is looked up first.
    if (shown && px_windows_contains(w)) place_candidates(w, caret);
}

void on_commit(GtkIMContext*, const gchar* text, gpointer data) {
    px_proc_commit(static_cast<px_window*>(data), text ? text : "");
}

gboolean on_focus(GtkWidget*, GdkEventFocus* e, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    if (e->in) gtk_im_context_focus_in(gw(w)->im);
    else gtk_im_context_focus_out(gw(w)->im);
    px_proc_simple(w, e->in ? px_event_focus_in : px_event_focus_out);
    return FALSE;
}

// Follows moves of the window. The frame is stored before px_proc_moved, because a handler asking
// for screen_origin or client_size is answered from it. A move made through the backend is already
// in the frame, so its echo with the same position reports nothing.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    gtk_window_data* d = gw(w);
    double s = window_scale(w);
    int x = 0, y = 0;
    GtkAllocation laid_out;
    gtk_widget_get_allocation(d->area, &laid_out);
    rect f;
    if (laid_out.x < 0) {
        // The area is not laid out yet (GTK's 1 x 1 at -1, -1): a close or a session save now
        // would keep a 1 x 1 window. Only the place is new; the size asked for stands.
        GdkWindow* top = gtk_widget_get_window(widget);
        if (!top) return FALSE;
        gdk_window_get_origin(top, &x, &y);
        // The origin read here is the whole window's, so the menu bar's height is added to reach
        // the place the area will have.
        y += chrome_height(d);
        f = {x * s, y * s, x * s + d->frame.width(), y * s + d->frame.height()};
    } else {
        if (GdkWindow* gdk = gtk_widget_get_window(d->area)) gdk_window_get_origin(gdk, &x, &y);
        int cw = gtk_widget_get_allocated_width(d->area), ch = gtk_widget_get_allocated_height(d->area);
        f = {x * s, y * s, (x + cw) * s, (y + ch) * s};
    }
    bool moved = f.left != d->frame.left || f.top != d->frame.top;
    d->frame = f;
    // Maximised and full-screen frames are kept out of normal_frame, which therefore holds the
    // frame to return to.
    if (!d->maximised && !d->full_screen) d->normal_frame = f;
    if (moved) px_proc_moved(w);
    return FALSE;
}

// Source of the toolkit's size events. Both frame and laid size are stored before any handler
// runs, so a handler that asks for the size gets the new one, and a repeated allocation of the
// same size and place ends at the early return.
void on_size_allocate(GtkWidget*, GdkRectangle* a, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    gtk_window_data* d = gw(w);
    double s = window_scale(w);
    double nw = a->width * s, nh = a->height * s;
    // The window's configure comes before the area moves inside it (below a menu bar that has just
    // been laid out), so the area's origin is read again here.
    int x = 0, y = 0;
    GdkWindow* gdk = gtk_widget_get_window(d->area);
    if (gdk && gtk_widget_get_realized(d->area)) gdk_window_get_origin(gdk, &x, &y);
    else x = int(d->frame.left / s), y = int(d->frame.top / s);
    bool moved = x * s != d->frame.left || y * s != d->frame.top;
    // Against what the handler last laid out for, not the frame: a size asked for (a restored
    // placement) is already in the frame before the area gets it.
    bool sized = a->width != d->laid_width || a->height != d->laid_height;
    if (!moved && !sized) return;
    d->laid_width = a->width;
    d->laid_height = a->height;
    d->frame = {x * s, y * s, x * s + nw, y * s + nh};
    if (!d->maximised && !d->full_screen) d->normal_frame = d->frame;
    if (moved) px_proc_moved(w);
    if (sized) px_proc_simple(w, px_event_size);
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* e, gpointer data) {
    gtk_window_data* d = gw(static_cast<px_window*>(data));
    d->maximised = e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
    d->minimised = e->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
    d->full_screen = e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
    return FALSE;
}

// Returning TRUE stops GTK from destroying the window itself. It goes away only through
// destroy_native, if the toolkit decides to close it.
gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    px_proc_close(static_cast<px_window*>(data));
    return TRUE;
}

gboolean on_grab_broken(GtkWidget*, GdkEvent*, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    // The grab is already gone, so the flag is cleared before the report; a handler can then
    // capture again, and a release does not ungrab a seat this window no longer holds.
    gw(w)->grabbed = false;
    px_proc_simple(w, px_event_capture_lost);
    return FALSE;
}

// Combines the monitor's whole-number factor with the font resolution. A factor of 1 with a
// setting of 147456 gives 147456 / 1024 = 144 dpi and a scale of 1.5; a factor of 2 with 98304
// gives 96 dpi and a scale of 2. With no display or settings the answer is 1.
double read_dpi_scale() {
    GdkDisplay* display = gdk_display_get_default();
    GtkSettings* settings = gtk_settings_get_default();
    if (!display || !settings) return 1.0;
    GdkMonitor* m = gdk_display_get_primary_monitor(display);
    // Some X11 setups name no primary monitor, so the first one stands in.
    if (!m) m = gdk_display_get_monitor(display, 0);
    double factor = m ? gdk_monitor_get_scale_factor(m) : 1;
    gint xft_dpi = -1;
    g_object_get(settings, "gtk-xft-dpi", &xft_dpi, nullptr);
    // GTK reports Xft.dpi in 1024ths, already divided by the window scale factor.
    double dpi = xft_dpi > 0 ? xft_dpi / 1024.0 : 96.0;
    double scale = factor * dpi / 96.0;
    // Removes rounding noise, so that callers comparing the scale with exactly 1 get a match.
    return std::fabs(scale - 1.0) < 1e-10 ? 1.0 : scale;
}

class gtk_backend : public px_backend {
public:
    bool display = false;

    // May be called again: once a display is open it returns at once. After a failure, or a start
    // without windows, display stays false and a later call can still try. The allowed GDK backend
    // has to be chosen before GTK is initialised, and gtk_init_check reports a failure instead of
    // ending the process.
    void start(int32_t options) override {
        if ((options & px_init_no_windows) || display) return;
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) return;
        // The layer needs global window positions, the pointer's screen position and raising
        // windows, which only X11 gives.
        gdk_set_allowed_backends("x11");
        display = gtk_init_check(nullptr, nullptr);
    }
    double display_dpi_scale() override { return read_dpi_scale(); }
    bool has_display() override { return display; }

    // Builds the GTK side of a window without showing it. The width and height are in screen
    // pixels and describe the drawing area. The flags must be set on the window beforehand, and a
    // parent must already have its native record, because that record is read here.
    bool create_native(px_window* w, double width, double height, const char* title) override {
        int32_t f = w->flags;
        bool popup = f & px_window_popup;
        auto* d = new gtk_window_data;
        w->native = d;
        d->window = gtk_window_new(popup || (f & px_window_tooltip) ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
        // This reference keeps the widget valid until destroy_native gives it back, even after
        // gtk_widget_destroy.
        g_object_ref_sink(d->window);
        GtkWindow* win = GTK_WINDOW(d->window);
        gtk_window_set_title(win, title);
        // Positions name the window's own corner, not its decoration's, so that a position read back
        // and set again leaves the window where it was.
        gtk_window_set_gravity(win, GDK_GRAVITY_STATIC);
        double s = gtk_widget_get_scale_factor(d->window);
        if (w->parent) gtk_window_set_transient_for(win, GTK_WINDOW(gw(w->parent)->window));
        if (f & px_window_fixed_size) gtk_window_set_resizable(win, FALSE);
        if (f & px_window_topmost) gtk_window_set_keep_above(win, TRUE);
        // A pop-up refuses the focus altogether. A window with only the no-focus flag merely does
        // not take it when it appears, and can still be given it later.
        if (popup || (f & px_window_no_focus)) {
            gtk_window_set_focus_on_map(win, FALSE);
            gtk_window_set_accept_focus(win, !popup);
        }
        if (popup) gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_UTILITY);
        // Comes after the pop-up hint, so a window with both flags ends up as a tooltip.
        if (f & px_window_tooltip) gtk_window_set_type_hint(win, GDK_WINDOW_TYPE_HINT_TOOLTIP);
        if (f & px_window_no_menu_centred)
            gtk_window_set_position(win, w->parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
        // Transparency needs a visual with an alpha channel, which the screen may lack; the window
        // then keeps its visual. App-paintable stops GTK from filling the background with the
        // theme's. A visual has to be chosen before the window is realized further down.
        if (w->layered) {
            if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(d->window)))
                gtk_widget_set_visual(d->window, rgba);
            gtk_widget_set_app_paintable(d->window, TRUE);
        } else {
            // Every other window goes on the screen's default visual, which the root and the window
            // manager's frames use: a screenshot of a screen of several visuals showed a window
            // lying wholly over another of GDK's visual black (a dialog over its main window).
            px_gtk_use_default_visual(d->window);
        }
        d->area = gtk_drawing_area_new();
        // Drawing areas take neither focus nor input events by default; without these two calls
        // the key, button, motion and scroll handlers below would get nothing.
        gtk_widget_set_can_focus(d->area, TRUE);
        gtk_widget_add_events(d->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                           GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK |
                                           GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
        gtk_widget_set_size_request(d->area, 1, 1);
        gtk_window_set_default_size(win, int(std::ceil(width / s)), int(std::ceil(height / s)));
        gtk_container_add(GTK_CONTAINER(d->window), d->area);
        // The asked size answers client_size until GTK has laid the area out. The origin is a
        // placeholder until a move or the first configure.
        d->frame = {0, 0, width, height};
        d->normal_frame = d->frame;
        d->im = gtk_im_multicontext_new();
        g_signal_connect(d->im, "commit", G_CALLBACK(on_commit), w);
        g_signal_connect(d->im, "preedit-changed", G_CALLBACK(on_preedit_changed), w);
        g_signal_connect(d->area, "draw", G_CALLBACK(on_draw), w);
        g_signal_connect(d->area, "button-press-event", G_CALLBACK(on_button), w);
        g_signal_connect(d->area, "button-release-event", G_CALLBACK(on_button), w);
        g_signal_connect(d->area, "motion-notify-event", G_CALLBACK(on_motion), w);
        g_signal_connect(d->area, "leave-notify-event", G_CALLBACK(on_leave), w);
        g_signal_connect(d->area, "scroll-event", G_CALLBACK(on_scroll), w);
        g_signal_connect(d->area, "key-press-event", G_CALLBACK(on_key), w);
        g_signal_connect(d->area, "key-release-event", G_CALLBACK(on_key), w);
        g_signal_connect(d->area, "focus-in-event", G_CALLBACK(on_focus), w);
        g_signal_connect(d->area, "focus-out-event", G_CALLBACK(on_focus), w);
        g_signal_connect(d->area, "size-allocate", G_CALLBACK(on_size_allocate), w);
        g_signal_connect(d->area, "grab-broken-event", G_CALLBACK(on_grab_broken), w);
        g_signal_connect(d->window, "configure-event", G_CALLBACK(on_configure), w);
        g_signal_connect(d->window, "window-state-event", G_CALLBACK(on_window_state), w);
        g_signal_connect(d->window, "delete-event", G_CALLBACK(on_delete), w);
        px_gtk_drop_target_attach(w, d->area);
        g_signal_connect(d->area, "realize", G_CALLBACK(on_area_realize), w);
        g_signal_connect(d->area, "unrealize", G_CALLBACK(on_area_unrealize), w);
        // Realizing now creates the X window, so native_id and handle can be used before the
        // window is shown.
        gtk_widget_realize(d->window);
        gtk_im_context_set_client_window(d->im, gtk_widget_get_window(d->area));
        return true;
    }

    // The order matters. The handlers are disconnected first, so tearing down the widgets cannot
    // call back into a window that is going away. The grab and the drop target are released while
    // the area still exists, and the record is deleted last because the steps before it read from
    // it.
    void destroy_native(px_window* w) override {
        gtk_window_data* d = gw(w);
        g_signal_handlers_disconnect_by_data(d->im, w);
        g_signal_handlers_disconnect_by_data(d->area, w);
        g_signal_handlers_disconnect_by_data(d->window, w);
        if (d->grabbed) capture(w, false);
        px_gtk_drop_target_detach(w, d->area);
        gtk_im_context_set_client_window(d->im, nullptr);
        g_object_unref(d->im);
        gtk_widget_destroy(d->window);
        g_object_unref(d->window);
        delete d;
        w->native = nullptr;
    }

    // Focus on map is set before showing, since the window manager looks at it when the window
    // appears. Showing everything is needed for the area and the box, which are created hidden.
    void show(px_window* w, bool activate_it) override {
        GtkWindow* win = GTK_WINDOW(gw(w)->window);
        if (!activate_it) gtk_window_set_focus_on_map(win, FALSE);
        gtk_widget_show_all(gw(w)->window);
        if (activate_it) gtk_widget_grab_focus(gw(w)->area);
    }
    void hide(px_window* w) override { gtk_widget_hide(gw(w)->window); }
    bool visible(px_window* w) override { return gtk_widget_get_visible(gw(w)->window); }
    // Presenting raises the window and asks for its activation; the second call moves the focus
    // inside it to the area, for instance from a menu bar.
    void activate(px_window* w) override {
        gtk_window_present(GTK_WINDOW(gw(w)->window));
        gtk_widget_grab_focus(gw(w)->area);
    }
    void focus(px_window* w) override { gtk_widget_grab_focus(gw(w)->area); }
    // Both conditions are needed: the area stays the window's focus widget while another window is
    // active, and a menu bar may hold the focus in an active one.
    bool has_focus(px_window* w) override {
        return gtk_window_has_toplevel_focus(GTK_WINDOW(gw(w)->window)) && gtk_widget_has_focus(gw(w)->area);
    }
    // Calls do not nest: a second capture does nothing, and one release ends it. If the area has
    // no GDK window or the server refuses the grab, grabbed stays false and a later call tries
    // again.
    void capture(px_window* w, bool on) override {
        gtk_window_data* d = gw(w);
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(d->window));
        if (on && !d->grabbed) {
            GdkWindow* gdk = gtk_widget_get_window(d->area);
            d->grabbed = gdk && gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_ALL_POINTING, FALSE, nullptr, nullptr,
                                              nullptr, nullptr) == GDK_GRAB_SUCCESS;
        } else if (!on && d->grabbed) {
            gdk_seat_ungrab(seat);
            d->grabbed = false;
        }
    }

    vec2 screen_origin(px_window* w) override { return {gw(w)->frame.left, gw(w)->frame.top}; }
    vec2 client_size(px_window* w) override { return {gw(w)->frame.width(), gw(w)->frame.height()}; }
    rect normal_frame(px_window* w) override { return gw(w)->normal_frame; }
    // Each call updates half of the cached frame. From 0, 0, 100, 80 to 50, 60, 250, 160, the move
    // gives 50, 60, 150, 140 and the resize then sets the right and bottom edges.
    void set_frame(px_window* w, const rect& r) override {
        move(w, {r.left, r.top});
        set_size(w, {r.width(), r.height()});
    }
    void move(px_window* w, vec2 o) override {
        gtk_window_data* d = gw(w);
        double s = window_scale(w);
        // The position asked for is the area's, and GTK places the whole window, so the chrome is
        // taken off. At scale 2 with a menu bar of 25, a top of 300 becomes 150 - 25 = 125.
        gtk_window_move(GTK_WINDOW(d->window), int(std::lround(o.x / s)), int(std::lround(o.y / s)) - chrome_height(d));
        d->frame = {o.x, o.y, o.x + d->frame.width(), o.y + d->frame.height()};
        if (!d->maximised && !d->full_screen) d->normal_frame = d->frame;
    }
    // The frame takes the new size at once, so client_size answers with it before GTK has resized
    // anything. The size event still comes, because on_size_allocate compares with the laid size
    // and not with the frame.
    void set_size(px_window* w, vec2 size) override {
        gtk_window_data* d = gw(w);
        resize_for_area(w, size);
        d->frame.right = d->frame.left + size.x;
        d->frame.bottom = d->frame.top + size.y;
        if (!d->maximised && !d->full_screen) d->normal_frame = d->frame;
    }
    bool maximised(px_window* w) override { return gw(w)->maximised; }
    bool minimised(px_window* w) override { return gw(w)->minimised; }
    void set_maximised(px_window* w, bool on) override {
        if (on) gtk_window_maximize(GTK_WINDOW(gw(w)->window));
        else gtk_window_unmaximize(GTK_WINDOW(gw(w)->window));
        // Does not wait for on_window_state: a configure that arrives before the state event would
        // otherwise store the maximised frame as the normal one.
        gw(w)->maximised = on;
    }
    void set_minimised(px_window* w) override { gtk_window_iconify(GTK_WINDOW(gw(w)->window)); }
    void set_full_screen(px_window* w, bool on) override {
        if (on) gtk_window_fullscreen(GTK_WINDOW(gw(w)->window));
        else gtk_window_unfullscreen(GTK_WINDOW(gw(w)->window));
        gw(w)->full_screen = on;
    }

    // Rounds outwards so that partly covered units are redrawn. At scale 2, pixels 3 to 7 become
    // units 1 to 4, a width of 3, which covers pixels 2 to 8.
    void invalidate(px_window* w, const irect& a) override {
        double s = window_scale(w);
        int x = int(std::floor(a.left / s)), y = int(std::floor(a.top / s));
        gtk_widget_queue_draw_area(gw(w)->area, x, y, int(std::ceil(a.right / s)) - x,
                                   int(std::ceil(a.bottom / s)) - y);
    }
    void set_title(px_window* w, const std::string& t) override {
        gtk_window_set_title(GTK_WINDOW(gw(w)->window), t.c_str());
    }
    void show_cursor(px_window* w, int32_t kind) override {
        GdkWindow* gdk = gtk_widget_get_window(gw(w)->area);
        if (!gdk) return;
        // A cursor theme may lack the name, which gives null; the window then shows its parent's
        // cursor. The GDK window keeps its own reference, so ours is dropped.
        GdkCursor* c = gdk_cursor_new_from_name(gdk_window_get_display(gdk), cursor_name(kind));
        gdk_window_set_cursor(gdk, c);
        if (c) g_object_unref(c);
    }

    // Relative to the drawing area and in screen pixels. Before the area is realized, the last
    // position the toolkit recorded is the answer.
    vec2 pointer_position(px_window* w) override {
        GdkWindow* gdk = gtk_widget_get_window(gw(w)->area);
        if (!gdk) return w->last_position;
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(gdk)));
        double x = 0, y = 0;
        gdk_window_get_device_position_double(gdk, pointer, &x, &y, nullptr);
        double s = window_scale(w);
        return {x * s, y * s};
    }
    vec2 cursor_position() override {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return {};
        GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
        int x = 0, y = 0;
        gdk_device_get_position(pointer, nullptr, &x, &y);
        // No window is involved here, so the scale comes from the monitor under the pointer.
        GdkMonitor* m = gdk_display_get_monitor_at_point(display, x, y);
        double s = m ? gdk_monitor_get_scale_factor(m) : 1;
        return {x * s, y * s};
    }
    // Each monitor is scaled by its own factor: one of 1920 x 1080 units at factor 2 is listed as
    // 3840 x 2160 pixels. Without a display the list is empty.
    std::vector<px_monitor> monitors() override {
        std::vector<px_monitor> out;
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return out;
        for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
            GdkMonitor* m = gdk_display_get_monitor(display, i);
            GdkRectangle g, wa;
            gdk_monitor_get_geometry(m, &g);
            gdk_monitor_get_workarea(m, &wa);
            double s = gdk_monitor_get_scale_factor(m);
            out.push_back({{g.x * s, g.y * s, (g.x + g.width) * s, (g.y + g.height) * s},
                           {wa.x * s, wa.y * s, (wa.x + wa.width) * s, (wa.y + wa.height) * s},
                           s});
        }
        return out;
    }
    // In seconds, so a setting of 1200 ms gives 1.2. Zero means that the caret does not blink.
    double caret_blink_period() override {
        GtkSettings* settings = gtk_settings_get_default();
        if (!settings) return 0;
        gboolean blink = TRUE;
        gint time = 1200;
        g_object_get(settings, "gtk-cursor-blink", &blink, "gtk-cursor-blink-time", &time, nullptr);
        // GTK's time is already the whole on-and-off cycle.
        return blink && time > 0 ? time / 1000.0 : 0;
    }
    int32_t double_click_time() override {
        GtkSettings* settings = gtk_settings_get_default();
        gint time = 400;
        if (settings) g_object_get(settings, "gtk-double-click-time", &time, nullptr);
        return time;
    }
    // The pointer is the GtkWidget of the top-level window and stays owned by the backend.
    void* handle(px_window* w) override { return gw(w)->window; }
    // Zero when the window is not realized or is not an X11 one; the type is checked because
    // GDK_WINDOW_XID is valid only for X11 windows.
    uint64_t native_id(px_window* w) override {
        GdkWindow* g = gtk_widget_get_window(gw(w)->window);
        return g && GDK_IS_X11_WINDOW(g) ? uint64_t(GDK_WINDOW_XID(g)) : 0;
    }
    void set_menu_bar(px_window* w, const px_menu_item* description) override { px_gtk_set_menu_bar(w, description); }
    bool menu_bar_open(px_window* w) override { return px_gtk_menu_bar_open(w); }
    const px_menu_item* track_popup_menu(px_window* w, vec2 point, const px_menu_item& description,
                                         px_menu_delegate* delegate) override {
        // The menu code takes GTK's logical units, so the point is divided by the scale first.
        double s = window_scale(w);
        return px_gtk_track_popup_menu(w, point.x / s, point.y / s, description, delegate);
    }
    px_dialog_answer run_dialog(const px_dialog_request& request) override { return px_gtk_run_dialog(request); }
    void do_drag(px_window* w, px_shared_data* data, px_drag_source* source, int32_t allowed_effects) override {
        px_gtk_do_drag(w, data, source, allowed_effects);
    }
    void copy_to_clipboard(int32_t kind, std::string_view text, const char* private_format,
                           std::string_view private_bytes) override {
        px_gtk_copy_to_clipboard(kind, text, private_format, private_bytes);
    }
    bool copy_from_clipboard(int32_t kind, std::string* text, const char* private_format,
                             std::string* private_bytes) override {
        return px_gtk_copy_from_clipboard(kind, text, private_format, private_bytes);
    }
    void set_primary_selection(px_selection_callback* callback) override { px_gtk_set_primary_selection(callback); }
    // An insensitive drawing area gets no pointer or key events from GTK. Going insensitive also
    // drops its keyboard focus, so it takes it back, or keys would go nowhere until a click.
    void set_enabled(px_window* w, bool on) override {
        gtk_window_data* d = gw(w);
        gtk_widget_set_sensitive(d->area, on);
        // Only when nothing in the window has the focus; a widget that does, such as one in the
        // menu bar, keeps it.
        if (on && !gtk_window_get_focus(GTK_WINDOW(d->window))) gtk_widget_grab_focus(d->area);
    }
};

}  // namespace

// GDK may pick a visual other than the screen's default one (a GL-capable one), which the root and
// the window manager's frames use. Screenshots of a screen holding several visuals are put together
// visual by visual, and a window of GDK's visual lying over another of it came out black there
// (a dialog over its main window, a pop-up menu), though its pixels were on the screen; with every
// window on the default visual the screen has one.
void px_gtk_use_default_visual(GtkWidget* window) {
    // Must run before the window is realized, since a visual cannot change afterwards. On a screen
    // that is not X11, or when GDK does not know the visual, the window keeps the one it has.
    GdkScreen* screen = gtk_widget_get_screen(window);
    if (!GDK_IS_X11_SCREEN(screen)) return;
    Display* dpy = GDK_SCREEN_XDISPLAY(screen);
    VisualID id = XVisualIDFromVisual(DefaultVisual(dpy, GDK_SCREEN_XNUMBER(screen)));
    if (GdkVisual* v = gdk_x11_screen_lookup_visual(screen, id)) gtk_widget_set_visual(window, v);
}

GtkWidget* px_gtk_drawing_area(px_window* w) { return gw(w)->area; }

// Asks again for the cached area size after the chrome has changed. When a menu bar 25 units high
// appears over an area of 600, the window grows to 625 instead of the area shrinking to 575.
void px_gtk_keep_drawing_area_size(px_window* w) { resize_for_area(w, {gw(w)->frame.width(), gw(w)->frame.height()}); }

// Puts a vertical box between window and area on the first call and returns the same box
// afterwards. The area is packed at the end, so widgets packed from the start lie above it.
// Creating the box changes what chrome_height counts.
GtkBox* px_gtk_content_box(px_window* w) {
    gtk_window_data* d = gw(w);
    if (!d->box) {
        bool focused = gtk_widget_has_focus(d->area);
        d->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        // Removing the area drops the window's reference, which could be the last; this one
        // carries it over into the box.
        g_object_ref(d->area);
        gtk_container_remove(GTK_CONTAINER(d->window), d->area);
        gtk_box_pack_end(GTK_BOX(d->box), d->area, TRUE, TRUE, 0);
        g_object_unref(d->area);
        gtk_container_add(GTK_CONTAINER(d->window), d->box);
        // The new box starts hidden, so in a visible window the area would vanish without this.
        if (gtk_widget_get_visible(d->window)) gtk_widget_show_all(d->box);
        // Taking the area out of the window lost its focus, so it is given back if it was there.
        if (focused) gtk_widget_grab_focus(d->area);
    }
    return GTK_BOX(d->box);
}

// The object is made on the first call and never deleted, so no destructor runs at exit while
// windows may still refer to it. It opens no display; start does that.
px_backend* px_gtk_backend() {
    static gtk_backend* b = new gtk_backend;  // lives for the process, like GTK itself
    return b;
}
