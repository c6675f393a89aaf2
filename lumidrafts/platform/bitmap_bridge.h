// A public bridge of the imaging layer's bitmaps to cairo surfaces and GdkPixbufs, for drawing
// them on windows and handing them to GTK (clipboard, icons).
#pragma once

#include "lumidrafts/platform/imaging/image.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

// A new premultiplied ARGB32 surface of the bitmap's pixels; null for an empty bitmap.
cairo_surface_t* CreateCairoSurface(Gdiplus::Bitmap& bitmap);
// A new pixbuf with alpha of the bitmap's pixels; null for an empty bitmap.
GdkPixbuf* CreatePixbuf(Gdiplus::Bitmap& bitmap);
// A new 32-bit ARGB bitmap of an 8-bit RGB or RGBA pixbuf; null for other pixbufs.
Gdiplus::Bitmap* BitmapFromPixbuf(GdkPixbuf* pixbuf);
