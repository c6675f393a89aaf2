// Drawing the gutter left of a view's text: line numbers, gutter icons and the line highlight,
// one entry a logical line, placed by the same layout walk as the text; and the lines that get
// fold buttons, from the indentation depths the walk reports.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"

class Canvas;
class TokenRenderer;
struct LayoutRect;
struct ViewStyle;

// A length in logical pixels as whole device pixels at the scale, halves rounded up.
double scale_round(double length, double scale);

// Width of the number column: room for the digits of the line count (two at least) with its
// paddings when numbers are shown, else a fixed strip.
float line_number_width(TokenRenderer& renderer, bool show_numbers, double scale);
// Width of the fold-button column.
double fold_column_width(bool fold_buttons, double scale);

// A region set's icon on the line starting at line_start.
struct GutterIcon {
    int64_t line_start;
    uint32_t texture;
};

// Draws the gutter of the lines meeting the clip and appends to highlights the text-area part
// of every highlighted line. The line lists hold line start offsets; icons are sorted by them.
void draw_gutter(TokenRenderer& renderer, Canvas& canvas, const LayoutRect& clip,
                 const std::vector<int64_t>& highlighted_lines, const std::vector<int64_t>& marked_lines,
                 const std::vector<GutterIcon>& icons, bool show_numbers, bool focused, const ViewStyle& style,
                 std::vector<rect>& highlights);

// A line that gets a fold button: y is its glyph top, offset the line start the button refers
// to.
struct FoldButtonLine {
    double y;
    int64_t offset;
    bool folded;
};

// Appends the fold-button lines of the lines meeting the clip: folded lines, and the line before
// every indented block of two lines or more.
void fold_button_lines(TokenRenderer& renderer, const LayoutRect& clip, std::vector<FoldButtonLine>& out);
