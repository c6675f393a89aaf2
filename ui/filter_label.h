// The label of one row of a fuzzy-filtered list: the item text with its matched characters in a
// bold font and a match colour, shortened with ellipses in a narrow row by dropping first the
// characters that matter least to the match; and the cached per-character measurers it uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/geometry.h"
#include "ui/control.h"
#include "ui/fuzzy.h"

struct px_font;

// Advances of single characters in one font, measured once each. Holds a font reference.
class glyph_measurer {
public:
    explicit glyph_measurer(px_font* font);  // takes the reference
    ~glyph_measurer();
    glyph_measurer(const glyph_measurer&) = delete;
    glyph_measurer& operator=(const glyph_measurer&) = delete;

    // The advance of one character given as its UTF-8 bytes.
    double advance(std::string_view character);
    double line_height() const;
    px_font* font() const { return font_; }

private:
    px_font* font_;
    std::unordered_map<std::string, double> advances_;
};

class filter_label_control : public control {
public:
    // The measurers are shared, not owned.
    filter_label_control(glyph_measurer* regular, glyph_measurer* bold);
    ~filter_label_control() override;

    // The colours "fg", "match_fg", "bg", "selected_fg", "selected_match_fg", "selected_bg";
    // parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    ::size_hints size_hints() override;
    void paint(px_render_context* context, const rect& dirty) override;

    const std::string& text() const { return text_; }
    void set_text(const std::string& text);
    const fuzzy_match_mask& matches() const { return matches_; }
    void set_matches(const fuzzy_match_mask& matches);

    enum : int32_t { fg, match_fg, bg, selected_fg, selected_match_fg, selected_bg, colour_count };
    template <int I>
    color colour_at() const {
        return colours_[I];
    }
    template <int I>
    void set_colour_at(color c) {
        if (colours_[I].rgba == c.rgba) return;
        colours_[I] = c;
        control::invalidate(this);
    }

    // One character of the shortened text: its bytes, and whether it is matched.
    struct shown_character {
        std::string bytes;
        bool matched = false;
    };
    // The text shortened to the width with the measurers: dropped characters become "…" (U+2026),
    // neighbouring drops share one.
    std::vector<shown_character> shorten(double width) const;
    // Selected when its row (the parent) or the label itself carries the selected attribute.
    bool selected() const;

private:
    glyph_measurer* regular_;
    glyph_measurer* bold_;
    std::string text_;
    fuzzy_match_mask matches_;
    color colours_[colour_count];
};

// New labels over measurers made once per process from the default UI fonts.
filter_label_control* new_small_filter_label();            // the UI face at 11
filter_label_control* new_filter_label();                  // the UI face at 14
filter_label_control* new_monospace_filter_label();        // the monospace face at 14
filter_label_control* new_small_monospace_filter_label();  // the monospace face at 10
