// The font the dialog templates name (Tahoma 9) and the dialog base units it gives: the
// controls of the program's windows draw with it, and template rectangles in dialog units become
// pixels through its measured character size.
#pragma once

#include "lumidrafts/platform/afx_geometry.h"
#include "lumidrafts/platform/gdi.h"

typedef struct _GtkWidget GtkWidget;
class CDC;

constexpr const char* kDialogFontFace = "Tahoma";
constexpr int kDialogFontPoints = 9;

// The dialog font's height in pixels (its points at 96 dots per inch).
int AfxDialogFontPixels();
// The dialog font's average character width and height in pixels, measured as the templates'
// platform does: the mean advance of the 52 Latin letters, rounded, and ascent plus descent.
CSize AfxGetDialogBaseUnits();
// The base units of a template in the bitmap system face, which no scalable face here stands
// for: fixed.
CSize AfxGetFixedBaseUnits();
// The dialog font as a GDI font (a stock object), and the same selected into a device context,
// for the controls the framework draws itself.
HFONT AfxGetDialogFont();
void AfxSelectDialogFont(CDC& dc);
// Gives a top-level window's controls the dialog font, and paddings and minimum sizes that fit
// the templates' rectangles. The desktop's own dialogs keep the theme's.
void AfxApplyDialogStyle(GtkWidget* toplevel);
