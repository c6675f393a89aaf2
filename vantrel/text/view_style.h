// What a buffer view reads of its view style: the colour scheme's globals, the fonts, widths in
// pixels, paddings, gutter and matching switches, indent guides, white space, carets and
// rulers. ViewStyle::apply computes it from the view's settings (fonts through the canvas).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel/text/color_f.h"
#include "vantrel/text/color_scheme.h"

class Canvas;
class StylerManager;
class SyntaxLoader;
class UnicodeFont;
class settings;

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

enum : uint8_t {
    indent_guide_normal = 0x01,
    indent_guide_active = 0x02,
    indent_guide_active_enclosing = 0x04,
    indent_guide_normal_stippled = 0x08,
    indent_guide_active_single_stippled = 0x10,
    indent_guide_active_stippled = 0x20,
};

// Caret styles.
enum : int32_t {
    caret_solid = 0,
    caret_smooth = 1,
    caret_phase = 2,
    caret_blink = 3,
};

struct ViewStyle {
    // Starts with the canvas's "#Null" font at size 10 in every slot (no fonts without a canvas).
    explicit ViewStyle(Canvas* canvas = nullptr);

    // Reads the view's settings; keys that are missing or of another kind leave their field.
    void apply(settings& from, SyntaxLoader* syntaxes, StylerManager* stylers);
    bool sameLayout(const ViewStyle& other) const { return layout == other.layout; }
    // The font for a token's bold and italic flags.
    UnicodeFont* fontFor(bool bold, bool italic) const { return layout.fonts[(bold ? 1 : 0) + (italic ? 2 : 0)]; }

    LayoutParams layout;
    SchemeGlobals globals;
    int32_t margin = 4;
    bool gutter = true;
    bool line_numbers = false;
    bool fold_buttons = true;
    bool fade_fold_buttons = true;
    bool draw_minimap_border = false;
    bool highlight_line = true;
    bool scroll_past_end = true;
    bool draw_debug = false;
    bool draw_centered = false;
    bool match_brackets = true;
    bool match_brackets_content = true;
    bool match_tags = true;
    bool match_selection = true;
    std::vector<float> rulers;  // pixels
    bool want_vertical_scroll_bar = true;
    bool want_horizontal_scroll_bar = true;
    bool white_space_everywhere = false;
    bool white_space_in_selection = false;
    bool inverse_caret_state = false;
    uint8_t indent_guides = 0;
    double caret_blink_interval = 0.0;
    int32_t caret_style = caret_smooth;
    int32_t caret_extra_top = 0;
    int32_t caret_extra_bottom = 0;
    int32_t caret_extra_width = 0;
    bool drag_text = true;
    ColorF default_region_colour;
    Canvas* canvas = nullptr;
};
