/*
 * Computes a view's style from its settings in one ordered pass. The order matters: the syntax is
 * read before automatic word wrap asks for its scope, the fonts are chosen before the width of "m"
 * turns columns into pixels, and the scheme's globals are fetched before the shadow setting alters
 * them. The readers report failure without touching their output, so many fields keep the value of
 * an earlier apply, while others, such as rulers, indent guides and caret style, start afresh each
 * time.
 */
#include "vantrel/text/view_style.h"

#include <cmath>
#include <limits>

#include "core/log.h"
#include "core/settings.h"
#include "core/value.h"
#include "vantrel/text/canvas.h"
#include "vantrel/text/font_options.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/unicode_font.h"

namespace {

const value* get(settings& from, const char* key) { return from.get(key); }

// Accepts real booleans and nothing else: the number 1 or the string "true" counts as missing.
bool read_bool(settings& from, const char* key, bool& out) {
    const value* v = get(from, key);
    if (!v || !v->is_bool()) return false;
    out = v->as_bool();
    return true;
}

bool read_number(settings& from, const char* key, double& out) {
    const value* v = get(from, key);
    if (!v || !v->is_number()) return false;
    out = v->is_int() ? double(v->as_int()) : v->as_double();
    return true;
}

// An integer, or a double truncated toward zero; doubles beyond the 32-bit range (or NaN) are
// bounded instead of overflowing.
bool read_int(settings& from, const char* key, int32_t& out) {
    const value* v = get(from, key);
    if (!v || !v->is_number()) return false;
    if (v->is_int()) {
        const int64_t i = v->as_int();
        // Integers are bounded as well: 5000000000 gives 2147483647.
        out = int32_t(std::clamp<int64_t>(i, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        return true;
    }
    const double d = v->as_double();
    // NaN cannot be bounded, because its comparisons are all false, so it counts as missing and
    // out stays as it was.
    if (std::isnan(d)) return false;
    out = int32_t(std::clamp(std::trunc(d), double(std::numeric_limits<int32_t>::min()),
                             double(std::numeric_limits<int32_t>::max())));
    return true;
}

// Null when the key is missing or holds another kind, so one test covers both.
const value_string* read_string(settings& from, const char* key) {
    const value* v = get(from, key);
    return v && v->is_string() ? &v->as_string() : nullptr;
}

// The words of an array of strings; elements of other kinds are skipped.
std::vector<std::string> read_words(settings& from, const char* key) {
    std::vector<std::string> words;
    const value* v = get(from, key);
    if (!v || !v->is_array()) return words;
    for (const value& e : v->as_array())
        if (e.is_string()) words.push_back(e.as_string());
    return words;
}

// Without a font the advance is 0, and the tab, wrap and ruler widths computed from it become 0
// too.
float advance_of_m(UnicodeFont* font) { return font ? font->charWidth(U'm') : 0.0f; }

// A tolerance for advances that differ merely by rounding: 8.0 and 8.0005 count as equal.
bool differs(float a, float b) { return std::fabs(a - b) >= 0.001f; }

// Parsed on the first call and kept for later ones. It matches scopes that are not source code.
const selector_node& not_source_selector() {
    static const std::unique_ptr<selector_node> selector = parse_selector("- source");
    return *selector;
}

}  // namespace

ViewStyle::ViewStyle(Canvas* c) : canvas(c) {
    // These replace the defaults of LayoutParams, where both switches are off and the tab width is
    // 0, and hold until apply runs.
    layout.tab_width = 10.0f;
    layout.word_wrap = true;
    layout.indent_subsequent_lines = true;
    if (canvas) {
        layout.font = canvas->make_font("#Null", 10.0f, 0);
        for (UnicodeFont*& f : layout.fonts) f = layout.font;
    }
}

void ViewStyle::apply(settings& from_settings, SyntaxLoader* syntaxes, StylerManager* stylers) {
    SP<settings> hold(&from_settings);
    settings& from = *hold;

    // Must come before word_wrap, whose "auto" looks up the scope of this syntax.
    if (const value_string* s = read_string(from, "syntax")) layout.syntax = *s;

    // Fonts.
    std::string face = "Consolas";
    if (const value_string* s = read_string(from, "font_face")) face = *s;
    double size = 10.0;
    read_number(from, "font_size", size);
    // Tested before the clamp, which would pass NaN through. Infinity needs no test: it becomes
    // 128.
    if (std::isnan(size)) size = 10.0;
    size = std::clamp(size, 2.0, 128.0);
    int32_t options = 0;
    bool no_bold = false, no_italic = false;
    for (const std::string& word : read_words(from, "font_options")) {
        options |= parse_font_option(word);
        if (word == "no_bold") no_bold = true;
        if (word == "no_italic") no_italic = true;
    }
    if (canvas) {
        UnicodeFont* regular = canvas->make_font(face, float(size), options);
        layout.font = regular;
        // Each slot starts as the regular font, so a style that is refused below still has a font
        // to draw with.
        for (UnicodeFont*& f : layout.fonts) f = regular;
        const float m = advance_of_m(regular);
        // Comparing a narrow letter with a wide one tells whether the font is monospaced; a
        // missing font counts as not.
        const bool monospaced = regular && !differs(regular->charWidth(U'i'), m);
        // Proportional fonts get no styled variants. With both no_bold and no_italic none are made
        // either, so the bold italic slot stays regular as well.
        if (monospaced && !(no_bold && no_italic)) {
            UnicodeFont* styled[3] = {
                canvas->make_font(face, float(size), options | font_option_bold),
                canvas->make_font(face, float(size), options | font_option_italic),
                canvas->make_font(face, float(size), options | font_option_bold | font_option_italic)};
            // All three or none: if one variant is missing or its "m" has another width, the slots
            // stay regular, since mixed advances would push styled text off the column grid.
            bool same = true;
            for (UnicodeFont* f : styled) same = same && f && !differs(advance_of_m(f), m);
            if (same)
                for (int i = 0; i < 3; ++i) layout.fonts[i + 1] = styled[i];
        }
        if (no_bold) layout.fonts[1] = regular;
        if (no_italic) layout.fonts[2] = regular;
    }
    // The unit for the settings given in columns. With an "m" of 8 pixels, a tab size of 4 gives
    // 32 pixels and a wrap width of 80 gives 640.
    const float m = advance_of_m(layout.font);

    int32_t tab_size = 4;
    if (!read_int(from, "tab_size", tab_size)) tab_size = 4;
    // At least one column, so a tab size of 0 or below acts as 1.
    tab_size = std::clamp(tab_size, 1, 1024);
    layout.tab_width = float(tab_size) * m;

    double wrap = 0.0;
    // Written as a negated comparison so that NaN also ends as 0, the automatic width.
    if (!read_number(from, "wrap_width", wrap) || !(wrap > 0.0)) wrap = 0.0;
    layout.wrap_width = float(wrap) * m;

    // Takes a string or a boolean. Any other string or kind leaves the present wrapping alone.
    if (const value* v = get(from, "word_wrap")) {
        if (v->is_string()) {
            const std::string& s = v->as_string();
            if (s == "auto") {
                const std::string scope = syntaxes ? syntaxes->scopeForPath(layout.syntax) : std::string();
                // Wraps prose but not code: a scope such as text.plain matches "- source",
                // source.python does not.
                layout.word_wrap = not_source_selector().matchScope(scope) > 0;
            } else if (s == "true") {
                layout.word_wrap = true;
            } else if (s == "false") {
                layout.word_wrap = false;
            }
        } else if (v->is_bool()) {
            layout.word_wrap = v->as_bool();
        }
    }

    // From here on, a key that is missing keeps what the field already holds. Removing a setting
    // and applying again therefore does not bring back the initial value.
    read_bool(from, "draw_centered", draw_centered);
    read_bool(from, "match_brackets", match_brackets);
    read_bool(from, "match_brackets_content", match_brackets_content);
    read_bool(from, "match_tags", match_tags);
    read_bool(from, "match_selection", match_selection);
    read_bool(from, "indent_subsequent_lines", layout.indent_subsequent_lines);
    read_bool(from, "line_numbers", line_numbers);
    read_int(from, "margin", margin);
    read_bool(from, "gutter", gutter);
    read_bool(from, "fold_buttons", fold_buttons);
    read_bool(from, "fade_fold_buttons", fade_fold_buttons);
    read_bool(from, "draw_debug", draw_debug);
    read_bool(from, "scroll_past_end", scroll_past_end);
    read_bool(from, "highlight_line", highlight_line);
    read_bool(from, "want_vertical_scroll_bar", want_vertical_scroll_bar);
    read_bool(from, "want_horizontal_scroll_bar", want_horizontal_scroll_bar);

    double padding = 0.0;
    if (read_number(from, "line_padding_top", padding)) layout.line_padding_top = float(padding);
    if (read_number(from, "line_padding_bottom", padding)) layout.line_padding_bottom = float(padding);
    // Rounded down to whole pixels: 1.7 becomes 1 and -0.5 becomes -1.
    layout.line_padding_top = std::floor(layout.line_padding_top);
    layout.line_padding_bottom = std::floor(layout.line_padding_bottom);

    read_bool(from, "draw_minimap_border", draw_minimap_border);

    // The colour scheme's globals; the view fetches its own styler for its tokens.
    if (stylers) {
        SP<SchemeStyler> styler;
        if (const value_string* s = read_string(from, "color_scheme")) {
            styler = stylers->stylerForScheme(*s);
            layout.color_scheme = *s;
        } else {
            styler = stylers->defaultStyler();
            // Emptied so that sameLayout does not go on comparing the name of a scheme no longer
            // in use.
            layout.color_scheme.clear();
        }
        globals = styler->globals();
    } else {
        const value_string* s = read_string(from, "color_scheme");
        // The name is recorded even without a styler manager, because it takes part in the layout
        // comparison.
        layout.color_scheme = s ? s->str() : std::string();
        globals.reset();
    }

    bool shadows = true;
    // Has to follow the assignment of globals, which would overwrite it. A value of true leaves
    // the scheme's own shadow width.
    if (read_bool(from, "draw_shadows", shadows) && !shadows) globals.shadow_width = 0;

    // Starts with the three stippled bits (0x08, 0x10, 0x20) and nothing to draw. The draw words
    // add bits and the solid words clear stippling: "draw_normal" with "solid" goes from 0x38 to
    // 0x39 to 0x01.
    indent_guides = 0x38;
    for (const std::string& word : read_words(from, "indent_guide_options")) {
        if (word == "draw_normal") indent_guides |= 0x01;
        else if (word == "draw_active") indent_guides |= 0x06;
        else if (word == "draw_active_single") indent_guides |= 0x02;
        else if (word == "solid") indent_guides &= uint8_t(~0x38);
        else if (word == "normal_solid") indent_guides &= uint8_t(~0x08);
        else if (word == "active_solid") indent_guides &= uint8_t(~0x20);
        else if (word == "active_single_solid") indent_guides &= uint8_t(~0x10);
        else LOG << "Unknown indent guide option: " << word;
    }
    bool guides = true;
    // Comes after the words so that switching guides off overrides them all.
    if (read_bool(from, "draw_indent_guides", guides) && !guides) indent_guides = 0;

    // A list with anything but numbers draws no rulers at all.
    rulers.clear();
    if (const value* v = get(from, "rulers"); v && v->is_array()) {
        for (const value& e : v->as_array()) {
            if (!e.is_number()) {
                rulers.clear();
                break;
            }
            const float column = float(e.is_int() ? double(e.as_int()) : e.as_double());
            // Columns become whole pixels: column 81 with an "m" of 7.5 is 607.5, stored as 607.
            rulers.push_back(std::floor(column * m));
        }
    }

    // Reset on each apply, so a missing key or an unknown word shows no white space. The word
    // "all" sets both switches.
    white_space_everywhere = white_space_in_selection = false;
    if (const value_string* s = read_string(from, "draw_white_space")) {
        if (*s == "selection") white_space_in_selection = true;
        else if (*s == "all") white_space_everywhere = white_space_in_selection = true;
    }

    // Two keys feed one field. The second read wins when both hold booleans.
    read_bool(from, "inverse_cursor_state", inverse_caret_state);
    read_bool(from, "inverse_caret_state", inverse_caret_state);
    read_number(from, "caret_blink_interval", caret_blink_interval);

    // Blinking is the result for a missing or unknown style, although a new ViewStyle starts as
    // smooth.
    caret_style = caret_blink;
    bool wide = false;
    if (const value_string* s = read_string(from, "caret_style")) {
        if (*s == "smooth") caret_style = caret_smooth;
        else if (*s == "phase") caret_style = caret_phase;
        else if (*s == "wide" || *s == "solid") caret_style = caret_solid;
        wide = *s == "wide";
    }
    // An explicit boolean overrides the width implied by the style: "wide" with wide_caret false
    // gives a solid caret that is not widened.
    read_bool(from, "wide_caret", wide);
    read_int(from, "caret_extra_top", caret_extra_top);
    read_int(from, "caret_extra_bottom", caret_extra_bottom);
    read_int(from, "caret_extra_width", caret_extra_width);
    if (wide && caret_extra_width < std::numeric_limits<int32_t>::max()) ++caret_extra_width;
    // Extras are held between 0 and 10: -3 becomes 0 and 25 becomes 10.
    caret_extra_top = std::clamp(caret_extra_top, 0, 10);
    caret_extra_bottom = std::clamp(caret_extra_bottom, 0, 10);
    caret_extra_width = std::clamp(caret_extra_width, 0, 10);

    read_bool(from, "drag_text", drag_text);
}
