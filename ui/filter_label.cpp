/*
 * Draws a line of text with the characters matched by a filter in bold and their own colour, and
 * shortens it with ellipses when it is too wide. Text is handled as UTF-8 characters throughout,
 * because the match mask and the character weights are indexed by character, not by byte.
 * size_hints, shorten and paint all take widths from the same two caching measurers, so measured
 * and drawn positions agree. The measurers are shared by the labels of one factory function and
 * are never deleted by a label.
 */
#include "ui/filter_label.h"

#include <cmath>
#include <vector>

#include "px/font.h"
#include "px/render_context.h"
#include "ui/font_descriptor.h"
#include "ui/label.h"
#include "ui/property.h"

namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";  // U+2026

// The byte length of the UTF-8 character at p; a byte that does not start one counts alone, as
// the fuzzy matcher counts it as one character.
size_t character_length(std::string_view s, size_t p) {
    const auto lead = uint8_t(s[p]);
    // The lead byte gives the length: 0xE2 shifted right by 4 is 0xE, so the ellipsis above counts
    // as one character of three bytes.
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts byte by byte, which also keeps substr and
    // the loop below within the string.
    if (p + n > s.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((uint8_t(s[p + i]) & 0xC0) != 0x80) return 1;
    return n;
}

// The pieces are views into s, so the string must outlive them and stay unchanged. Each step takes
// at least one byte, so the loop ends on malformed text too.
std::vector<std::string_view> split_characters(std::string_view s) {
    std::vector<std::string_view> out;
    for (size_t p = 0; p < s.size();) {
        const size_t n = character_length(s, p);
        out.push_back(s.substr(p, n));
        p += n;
    }
    return out;
}

}  // namespace

// ---- glyph_measurer

glyph_measurer::glyph_measurer(px_font* font) : font_(font) {}

glyph_measurer::~glyph_measurer() {
    // The measurer takes over the caller's reference to the font.
    if (font_) px_font_release(font_);
}

double glyph_measurer::advance(std::string_view character) {
    auto it = advances_.find(std::string(character));
    if (it != advances_.end()) return it->second;
    // Measured once per distinct character and then kept. Without a font every width is 0, so
    // nothing is ever shortened.
    const double a = font_ ? px_measure_text(font_, character) : 0;
    advances_.emplace(std::string(character), a);
    return a;
}

double glyph_measurer::line_height() const { return font_ ? px_font_height(font_) : 0; }

// ---- filter_label_control

filter_label_control::filter_label_control(glyph_measurer* regular, glyph_measurer* bold)
    : regular_(regular), bold_(bold) {
    // The same values as the defaults registered in class_properties; change both together.
    colours_[fg] = color(0xFF000000);
    colours_[match_fg] = color(0xFF000000);
    colours_[bg] = color(0xFFFFFFFF);
    colours_[selected_fg] = color(0xFF000000);
    colours_[selected_match_fg] = color(0xFF000000);
    colours_[selected_bg] = color(0xFFFFFFFF);
}

filter_label_control::~filter_label_control() = default;

const property_class& filter_label_control::class_properties() {
    // Built on the first call and kept. The leading :: is needed because the member function
    // property_class hides the type's name.
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        using self = filter_label_control;
        add_property<self, color, color>(m, "fg", &self::colour_at<fg>, &self::set_colour_at<fg>, color(0xFF000000));
        add_property<self, color, color>(m, "match_fg", &self::colour_at<match_fg>, &self::set_colour_at<match_fg>,
                                         color(0xFF000000));
        add_property<self, color, color>(m, "bg", &self::colour_at<bg>, &self::set_colour_at<bg>, color(0xFFFFFFFF));
        add_property<self, color, color>(m, "selected_fg", &self::colour_at<selected_fg>,
                                         &self::set_colour_at<selected_fg>, color(0xFF000000));
        add_property<self, color, color>(m, "selected_match_fg", &self::colour_at<selected_match_fg>,
                                         &self::set_colour_at<selected_match_fg>, color(0xFF000000));
        add_property<self, color, color>(m, "selected_bg", &self::colour_at<selected_bg>,
                                         &self::set_colour_at<selected_bg>, color(0xFFFFFFFF));
        ::property_class::init(c, "filter_label_control", m, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& filter_label_control::property_class() const { return class_properties(); }

void filter_label_control::set_text(const std::string& text) {
    if (text == text_) return;
    // The match mask is kept as it is, so a caller whose matches belong to the old text has to set
    // new ones too.
    text_ = text;
    control::invalidate(this);
    if (parent) parent->child_size_hints_changed(this);
}

void filter_label_control::set_matches(const fuzzy_match_mask& matches) {
    if (matches == matches_) return;
    matches_ = matches;
    control::invalidate(this);
    // Matched characters are measured in bold, so a new mask can change the width even with the
    // same text.
    if (parent) parent->child_size_hints_changed(this);
}

bool filter_label_control::selected() const {
    // A label also takes the selected colours when only its parent, such as a table row, is
    // selected.
    return (attributes & attribute_selected) || (parent && (parent->attributes & attribute_selected));
}

::size_hints filter_label_control::size_hints() {
    double width = 0;
    const std::vector<std::string_view> chars = split_characters(text_);
    for (size_t i = 0; i < chars.size(); ++i) {
        const bool matched = i < matches_.size() && matches_[i];
        width += (matched ? bold_ : regular_)->advance(chars[i]);
    }
    ::size_hints h;
    // Rounded up so that a label laid out at its preferred width is not short by a fraction of a
    // pixel and shortened for it.
    h.min = h.max = h.preferred = {std::ceil(width), regular_->line_height() + 2};
    return h;
}

// Drops characters greedily: while the text is too wide, the entry with the highest score is
// replaced by an ellipsis or swallowed by one next to it. The result may still be wider than
// asked, because the loop also stops at a single entry or when an ellipsis itself scores highest.
std::vector<filter_label_control::shown_character> filter_label_control::shorten(double width) const {
    struct entry {
        std::string bytes;
        double advance;
        int32_t score;
        bool matched, is_ellipsis;
    };
    const std::vector<std::string_view> chars = split_characters(text_);
    const std::vector<int8_t> weights = fuzzy_char_weights(text_);
    std::vector<entry> e;
    e.reserve(chars.size());
    double total = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const bool matched = i < matches_.size() && matches_[i];
        const double a = (matched ? bold_ : regular_)->advance(chars[i]);
        // Wide characters go first; matches and path separators are held back. With weight 0, a
        // plain character 7 wide scores 7, a matched one 7 - 55 = -48, and a slash 4 wide after
        // the start 4 - 61 = -57.
        int32_t score = int32_t(std::lround(a)) + (i < weights.size() ? weights[i] : 0);
        if (matched) score -= 55;
        if (i > 0 && chars[i] == "/") score -= 61;
        e.push_back({std::string(chars[i]), a, score, matched, false});
        total += a;
    }
    const double ellipsis_advance = regular_->advance(ellipsis);
    while (total > width && e.size() > 1) {
        size_t pick = 0;
        int32_t best = 0;
        for (size_t i = 0; i < e.size(); ++i) {
            const bool beside = (i > 0 && e[i - 1].is_ellipsis) || (i + 1 < e.size() && e[i + 1].is_ellipsis);
            // The bonus makes an existing gap grow before a new one opens elsewhere.
            const int32_t s = e[i].score + (beside ? 100 : 0);
            // The first entry is taken unconditionally because scores can be negative and would
            // lose to the initial 0. On a tie the earlier entry stays.
            if (i == 0 || s > best) {
                best = s;
                pick = i;
            }
        }
        // An ellipsis scores 128, so with the bonus of 100 a neighbour needs at least 28 of its
        // own in front of it, or 29 behind it, to be dropped instead.
        if (e[pick].is_ellipsis) break;
        const bool left = pick > 0 && e[pick - 1].is_ellipsis;
        const bool right = pick + 1 < e.size() && e[pick + 1].is_ellipsis;
        if (!left && !right) {
            // The total can grow here: replacing a character 6 wide by an ellipsis 10 wide adds 4,
            // which is won back only as the gap swallows its neighbours.
            total += ellipsis_advance - e[pick].advance;
            e[pick] = {std::string(ellipsis), ellipsis_advance, 128, false, true};
        } else if (left != right) {
            total -= e[pick].advance;
            e.erase(e.begin() + std::ptrdiff_t(pick));
        } else {
            // The character stood between two ellipses, so it goes together with the right one and
            // the left one stays. Two ellipses therefore never stand side by side.
            total -= e[pick].advance + e[pick + 1].advance;
            e.erase(e.begin() + std::ptrdiff_t(pick), e.begin() + std::ptrdiff_t(pick) + 2);
        }
    }
    std::vector<shown_character> out;
    out.reserve(e.size());
    for (entry& x : e) out.push_back({std::move(x.bytes), x.matched});
    return out;
}

void filter_label_control::paint(px_render_context* context, const rect&) {
    const bool sel = selected();
    const color normal = colours_[sel ? selected_fg : fg];
    const color match = colours_[sel ? selected_match_fg : match_fg];
    double right = frame.right;
    // A frame reaching past the parent's right edge is cut there, so the text is shortened to what
    // can be seen.
    if (parent) right = std::min(right, parent->frame.width());
    const std::vector<shown_character> shown = shorten(right - frame.left);

    bool any_match = false;
    // Looks at the characters left after shortening, so matches that were dropped do not force the
    // slower path below.
    for (const shown_character& c : shown) any_match = any_match || c.matched;
    if (!any_match) {
        std::string run;
        for (const shown_character& c : shown) run += c.bytes;
        context->draw_text(regular_->font(), {0, 0}, normal.rgba, run);
        return;
    }
    double x = 0;
    for (const shown_character& c : shown) {
        glyph_measurer* m = c.matched ? bold_ : regular_;
        // A space is not drawn but still moves x on. Ellipses are never marked as matched, so they
        // take the regular font and colour.
        if (c.bytes != " ") context->draw_text(m->font(), {x, 0}, (c.matched ? match : normal).rgba, c.bytes);
        x += m->advance(c.bytes);
    }
}

namespace {

// Made once and kept for the process: the font cache they release into may already be gone
// when statics are destroyed.
struct measurer_pair {
    glyph_measurer* regular = nullptr;
    glyph_measurer* bold = nullptr;
};

filter_label_control* new_label(measurer_pair& pair, px_font* (*make)(int32_t)) {
    // Both measurers are made together, so testing one is enough. There is no lock, so labels must
    // not be made from several threads at once.
    if (!pair.regular) {
        pair.regular = new glyph_measurer(make(0));
        pair.bold = new glyph_measurer(make(px_font_bold));
    }
    return new filter_label_control(pair.regular, pair.bold);
}

}  // namespace

filter_label_control* new_small_filter_label() {
    // Each factory needs a pair of its own: new_label ignores make once the pair is filled, so a
    // shared pair would give every label the fonts of whichever factory ran first.
    static measurer_pair pair;
    return new_label(pair, &small_ui_font);
}

filter_label_control* new_filter_label() {
    static measurer_pair pair;
    return new_label(pair, &medium_ui_font);
}

filter_label_control* new_monospace_filter_label() {
    static measurer_pair pair;
    return new_label(pair, &monospace_ui_font);
}

filter_label_control* new_small_monospace_filter_label() {
    static measurer_pair pair;
    // Passes the font function itself, so the fonts are only asked for when the first label of
    // this kind is made.
    return new_label(pair, &small_monospace_ui_font);
}
