// Drawing sets of regions over a renderer's laid-out text: the selection and the view's region
// sets as stacks of row rectangles with small chamfered corners, filled and outlined, the text
// inside a filled region drawn again on top, the decorations of ranges (region-set underlines,
// matching brackets and tags) and the position markers at region ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "vantrel/text/color_f.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/region.h"
#include "vantrel/text/styler.h"

class Canvas;
class TokenRenderer;
struct LayoutRect;
struct ViewStyle;

// One visual line of a region: from (x0, y) to (x1, y + line height).
struct RegionRow {
    float y;
    float x0;
    float x1;
};

enum region_corner : int32_t {
    corner_straight = 0,  // the edge continues into the neighbouring row
    corner_convex = 1,    // this row sticks out
    corner_concave = 2,   // the neighbouring row sticks out
};

struct RegionCorners {
    int32_t top_left, top_right, bottom_right, bottom_left;
};

// The corner kinds of row i against the rows above and below it (rows follow each other
// vertically; their y values are not compared).
RegionCorners region_row_corners(const std::vector<RegionRow>& rows, size_t i);

// Adds a piece of text on the line at line_top to the rows: it extends the last row when it
// continues it on the same line, else it starts a row one pixel left of the piece.
void add_region_row(std::vector<RegionRow>& rows, double line_top, double x, double x_end);

// Fills the shape of the rows in the colour (when fill is set) and returns its closed outline,
// empty when no corner gives a point.
std::vector<vec2> draw_region_shape(Canvas& canvas, const std::vector<RegionRow>& rows, double line_height,
                                    ColorF colour, bool fill);

// The index range [first, last) of the sorted regions that can meet the range.
std::pair<size_t, size_t> regions_meeting(const Region& range, const RegionSet& regions);

// Draws every non-empty region of the set that meets the visible range. A zoomed view gets
// plain boxes behind the text; otherwise each region becomes a shape in the style's background,
// filled and outlined as asked, with the text inside drawn again in the style's foreground, or in
// the tokens' own colours and fonts when token_colours is set.
void draw_regions(TokenRenderer& renderer, Canvas& canvas, const LayoutRect& clip, const Region& visible,
                  const RegionSet& regions, const TokenStyle& style, bool outline, bool fill, bool token_colours,
                  bool zoomed, ColorF border, const ViewStyle& view_style);

// Walks the range with a decoration: with its foreground flag the pieces are drawn again as main
// text in the decoration's colour (the token's background and underline kept), and with an
// underline kind a line of that kind under them, not forced solid in zoomed views.
void draw_decoration(TokenRenderer& renderer, Canvas& canvas, const LayoutRect& clip, const Region& range,
                     const DecorationStyle& decoration, bool zoomed);

// Markers at the ends of the empty regions meeting the visible range (of every one with
// mark_all): a vertical bar two pixels wide, or a bar under the character at the end.
void draw_region_markers(TokenRenderer& renderer, Canvas& canvas, const Region& visible, const RegionSet& regions,
                         ColorF colour, bool mark_all, bool as_underline);
