// The geometry of the text control's tiled layer: how wide and tall its tiles are and how many
// columns and rows cover a viewport.
#pragma once

#include <cstdint>

#include "core/geometry.h"

struct text_control_tiles {
    ipoint tile_size;  // pixels
    ipoint grid;       // columns, rows
};

// Tiles as wide as the viewport plus the gutter (a quarter of that, rounded up, beyond 1,024
// pixels) and 16 whole lines high, with one spare row below the viewport.
text_control_tiles text_control_tile_layout(double viewport_width, double viewport_height, double gutter_width,
                                            double line_height);
