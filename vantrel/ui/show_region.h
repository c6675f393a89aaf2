// How far a view scrolls to show a point, a region or the selection (to the nearest edge, with
// half a viewport of margin, centred, or with a line at the top), and scrolling by lines or
// pages. Each computes a viewport position and hands it to TextBufferView::setViewportPosition.
// UI thread only.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "vantrel/text/region.h"

class TextBufferView;

// The part of the layout a caret must lie in to count as visible: the viewport less one line at
// the bottom and, without word wrap, three "M" advances at the right, its extent scaled by the
// zoom level. A point is inside when left <= x < right and top <= y < bottom.
rect visible_layout_rect(TextBufferView* view);
// Where the caret of an offset is drawn: its layout position less the line's top padding.
vec2 caret_position(TextBufferView* view, int64_t offset);
// From the start of the first to the end of the last fully visible line.
Region visible_text_region(TextBufferView* view);

// Scrolls the least distance that makes the offset's caret visible; with centre, with half a
// visible height of vertical margin.
void show_point(TextBufferView* view, int64_t offset, bool centre, bool animate);
// Puts the offset's line in the vertical middle, scrolling horizontally only as far as needed.
void show_point_at_center(TextBufferView* view, int64_t offset, bool animate);
// Puts the offset's line at the top and the left edge at 0, animated.
void show_point_at_top(TextBufferView* view, int64_t offset);
// Shows the a end, then, for a region that is not empty, the caret.
void show_region(TextBufferView* view, const Region& region, bool centre);
// Nothing while any region's caret is visible; else shows the caret nearest to the visible
// rectangle.
void show_regions(TextBufferView* view, const RegionSet& regions, bool centre);
void show_selection(TextBufferView* view, bool centre);

// Scrolls, animated, by lines (or pages of whole lines) and columns of "m" advances; a positive
// count scrolls towards the start. With keep_caret_visible, a vertical scroll moves a single
// empty caret line by line into the visible lines.
void scroll_lines(TextBufferView* view, float lines, float columns, bool by_pages, bool keep_caret_visible);
