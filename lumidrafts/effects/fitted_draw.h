// Placing an image into a rectangle by stretch type and alignment, optionally turned a quarter
// to match the rectangle's orientation.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

// Stretch types: 0 stretch, 1 flood (cover, clipped), 2 inside, 3 smallside (inside, never
// enlarged), 4 dpi (physical size). Alignments: 0 top-left .. 8 bottom-right, row by row.
enum { kStretchFill = 0, kStretchFlood = 1, kStretchInside = 2, kStretchSmallSide = 3, kStretchDpi = 4 };

// Draws the image and returns the rectangle it occupies; an empty image draws nothing and
// gives an all-zero rectangle.
Gdiplus::Rect DrawBitmapFitted(Gdiplus::Graphics* graphics, Gdiplus::Image* image, const Gdiplus::Rect& target,
                               int stretchType, int alignment, bool autoRotate,
                               const Gdiplus::ImageAttributes* attributes, float dpi, float scaleX, float scaleY);
