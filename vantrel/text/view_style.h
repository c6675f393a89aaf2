// What a buffer view reads of its view style. The text view computes the style from the view's
// settings (fonts through the canvas, widths in pixels) and fills this record.
#pragma once

#include <cstdint>
#include <string>

#include "vantrel/text/color_f.h"

class UnicodeFont;

// The part of the style that decides the layout: two views may share a renderer only when these
// agree.
struct LayoutParams {
    std::string syntax;
    std::string color_scheme;
    UnicodeFont* font = nullptr;
    UnicodeFont* fonts[4] = {};  // regular, bold, italic, bold italic
    float tab_width = 0.0f;      // pixels
    bool word_wrap = false;
    float wrap_width = 0.0f;  // pixels; 0: the view's automatic width
    float line_padding_top = 0.0f;
    float line_padding_bottom = 0.0f;
    bool indent_subsequent_lines = false;

    bool operator==(const LayoutParams&) const = default;
};

struct ViewStyle {
    LayoutParams layout;
    int32_t margin = 4;
    bool gutter = true;
    bool line_numbers = true;
    bool fold_buttons = true;
    bool highlight_line = false;
    bool scroll_past_end = false;
    bool draw_centered = false;
    bool match_brackets = true;
    bool match_brackets_content = true;
    bool match_tags = true;
    bool match_selection = true;
    bool inverse_caret_state = false;
    ColorF default_region_colour;
};
