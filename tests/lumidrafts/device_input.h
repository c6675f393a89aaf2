// Input as a device gives it, through the X server's test extension: GTK sees it as the user's
// pointer and keyboard (a click carries its event, a menu it opens takes its grab).
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace device_input {

// Moves the pointer to the middle of a shown widget and clicks the first button there.
void ClickMiddle(GtkWidget* widget);
// Presses and releases the Escape key.
void PressEscape(GtkWidget* widget);
// Moves the pointer to the screen's bottom-right corner, off the windows a test shows.
void MovePointerAway(GtkWidget* widget);

}  // namespace device_input
