// A loaded colour scheme: the rules of a .tmTheme property list with their scope selectors, the
// default style and the view's global colours, and the resolution of a scope to a TokenStyle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "vantrel/text/color_f.h"
#include "vantrel/text/lexer/selector_list.h"
#include "vantrel/text/styler.h"

class resource_access;

// The style of one rule; a colour of 0 is not set (so transparent black cannot be named).
struct PackedStyle {
    uint32_t foreground = 0;
    uint32_t background = 0;
    bool has_font_style = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;  // never set by a scheme file

    auto key() const { return std::make_tuple(foreground, background, bold, italic, underline); }
};

// How matching brackets, their contents and matching tags are marked.
struct DecorationStyle {
    ColorF color{0, 0, 0, 1};
    int32_t underline = underline_none;
    bool foreground = false;
};

struct SchemeGlobals {
    SchemeGlobals() { reset(); }
    void reset();

    TokenStyle selection;
    TokenStyle inactive_selection;
    TokenStyle highlight;
    TokenStyle find_highlight;
    DecorationStyle brackets;
    DecorationStyle bracket_contents;
    DecorationStyle tags;
    ColorF background;
    ColorF caret;
    ColorF selection_border;
    ColorF line_highlight;  // with its own alpha
    ColorF line_highlight_blended;
    ColorF misspelling;
    ColorF faint_foreground;
    ColorF gutter;
    ColorF gutter_foreground;
    ColorF minimap_border;
    ColorF guide;
    ColorF active_guide;
    ColorF stack_guide;
    ColorF shadow;
    int32_t shadow_width;
    bool selection_uses_token_colors;
};

// A colour text as a packed colour; 0 for a text the colour parser refuses.
uint32_t parse_packed_color(substring text);
// The parsed colour over the base, opaque; the base itself for a refused text (or a colour of 0).
ColorF parse_color_over(substring text, ColorF base);
// The parsed colour with its own alpha; out is left alone for a refused text.
void parse_colorf(substring text, ColorF& out);
// A translucent colour made opaque over a background, in single precision and truncated.
uint32_t blend_packed_over(uint32_t colour, ColorF background);
// t * a + (1 - t) * b on all four channels.
ColorF lerp_color(float t, ColorF a, ColorF b);

class SelectorStyler : public ref_counted {
public:
    SelectorStyler() = default;
    SelectorStyler(const SelectorStyler&) = delete;
    SelectorStyler& operator=(const SelectorStyler&) = delete;

    // Fills an empty scheme from the property list at the path. Throws ParseException.
    void load(resource_access& resources, const std::string& path);
    void addRule(const std::string& selector, const PackedStyle& style);

    // The cached style of a scope text; stays valid as long as the scheme.
    const TokenStyle* resolveStyle(substring scope);

    const SchemeGlobals& globals() const { return globals_; }
    const PackedStyle& defaultStyle() const { return default_style_; }
    size_t ruleCount() const { return rules_.size(); }

private:
    PackedStyle default_style_;
    SchemeGlobals globals_;
    std::vector<PackedStyle> rules_;
    selector_list selectors_;
    std::map<decltype(PackedStyle().key()), TokenStyle> style_cache_;
};
