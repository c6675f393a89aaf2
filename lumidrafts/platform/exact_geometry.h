// Places a widget in exactly the rectangle it is given: GTK takes a size request as a minimum and
// lets widgets draw past their allocation, so each placed widget sits in a box of its own that
// asks for exactly its size, allocates the widget exactly that and clips what it draws.
#pragma once

#include "lumidrafts/platform/win_types.h"

typedef struct _GtkWidget GtkWidget;

// Puts child, in a new exact box, at rect (in the container's coordinates) in a GtkFixed; gives
// the box, which the container owns and which goes with it (destroy the box to take the child
// out).
GtkWidget* AfxPlaceExactly(GtkWidget* fixed, GtkWidget* child, const RECT& rect);
// Moves and sizes a box AfxPlaceExactly gave; negative sizes count as 0.
void AfxMoveExactly(GtkWidget* fixed, GtkWidget* box, const RECT& rect);

// The box alone, for containers other than GtkFixed: it asks for exactly width x height and gives
// its child all of it.
GtkWidget* AfxExactBoxNew(int width, int height);
void AfxExactBoxSetSize(GtkWidget* box, int width, int height);
bool AfxIsExactBox(GtkWidget* widget);
