// The GTK 3 back end over X11: a px_window is a GtkWindow holding one drawing area whose signals
// become the layer's events. A program hands it to px_init.

#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class px_backend;
class px_selection_callback;

// The process's GTK back end, for px_init: it starts GDK on X11 when a display is there.
px_backend* px_gtk_backend();

// The key code of a key event: the hardware key at shift level 0, taken from the first Latin group
// when the active layout's key is not Latin, so that shortcuts work on every layout.
int32_t px_gtk_key_code(GdkEventKey* event);
// The key code of a key symbol, this platform's virtual key (0 for a key without one).
int32_t px_key_code_for_virtual_key(guint keyval);

struct px_window;

// Puts a window (not yet realized) on the screen's default visual.
void px_gtk_use_default_visual(GtkWidget* window);

// The window's drawing area, which gets its input and paint.
GtkWidget* px_gtk_drawing_area(px_window* window);
// A vertical box that holds the drawing area last, made on first use (the area is moved into it);
// a menu bar goes above the area.
GtkBox* px_gtk_content_box(px_window* window);
// Sizes the window so that its drawing area keeps the layer's client size after what lies above
// it in the content box has changed.
void px_gtk_keep_drawing_area_size(px_window* window);

// Menus (gtk_menu.cpp). The menu-bar rules and, for a key no handler took, the default
// processing: Alt with a mnemonic letter opens that menu of a shown bar.
void px_gtk_menu_key_before(px_window* window, GdkEventKey* event, int32_t key_code, int32_t modifiers);
void px_gtk_menu_key_after(px_window* window, GdkEventKey* event, int32_t key_code, int32_t modifiers);
void px_gtk_set_menu_bar(px_window* window, const struct px_menu_item* description);
// Whether one of the bar's menus is open (the bar has a selected item).
bool px_gtk_menu_bar_open(px_window* window);
const struct px_menu_item* px_gtk_track_popup_menu(px_window* window, double x, double y,
                                                   const struct px_menu_item& description,
                                                   class px_menu_delegate* delegate);
// The window's menu bar while one is installed.
GtkMenuBar* px_gtk_menu_bar(px_window* window);
// Called once a pop-up menu is up, inside its loop (tests and the demo act on it there).
void px_gtk_set_popup_menu_hook(std::function<void(px_window*, GtkMenu*)> hook);

// Dialogs (gtk_dialogs.cpp).
struct px_dialog_request;
struct px_dialog_answer;
px_dialog_answer px_gtk_run_dialog(const px_dialog_request& request);
// A caption whose "&" marks the access key, with GTK's "_" instead ("&&" a literal "&").
std::string px_gtk_mnemonic_caption(const std::string& caption);
// Called with each dialog just before its modal loop starts (tests answer it from there).
std::function<void(GtkDialog*)>& px_gtk_dialog_shown_hook();

// The clipboard and the primary selection (gtk_clipboard.cpp), behind px/clipboard.h: kinds 0
// and 1 only, a paste's buffers already emptied.
void px_gtk_copy_to_clipboard(int32_t kind, std::string_view text, const char* private_format,
                              std::string_view private_bytes);
bool px_gtk_copy_from_clipboard(int32_t kind, std::string* text, const char* private_format,
                                std::string* private_bytes);
void px_gtk_set_primary_selection(px_selection_callback* callback);
