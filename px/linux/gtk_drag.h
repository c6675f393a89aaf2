// Drag and drop over GTK: each window's drawing area is a drop target for text and file lists.

#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>
#include <vector>

#include "px/drag.h"

struct px_window;

// Called by the back end when it makes and before it frees a window's drawing area.
void px_gtk_drop_target_attach(px_window* window, GtkWidget* area);
void px_gtk_drop_target_detach(px_window* window, GtkWidget* area);

// Drags the data out of the window with GTK's drag and drop until the drag ends (px_do_drag).
void px_gtk_do_drag(px_window* window, px_shared_data* data, px_drag_source* source, int32_t allowed_effects);

// The local paths of a text/uri-list: comment lines and URIs that name no local file are left out.
std::vector<std::string> px_gtk_paths_from_uri_list(std::string_view uri_list);
