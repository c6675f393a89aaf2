// The GTK 3 back end over X11: a px_window is a GtkWindow holding one drawing area whose signals
// become the layer's events. px_init installs it.

#pragma once

#include <gtk/gtk.h>

#include <cstdint>

// The key code of a key event: the hardware key at shift level 0, taken from the first Latin group
// when the active layout's key is not Latin, so that shortcuts work on every layout.
int32_t px_gtk_key_code(GdkEventKey* event);
// The key code of a key symbol (0 for a key without one).
int32_t px_gtk_key_code_for_keyval(guint keyval);
