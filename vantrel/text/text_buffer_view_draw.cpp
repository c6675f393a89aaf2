// TextBufferView::draw and drawGutter: what a paint needs besides the text (bracket and tag
// matches, the drawn named sets, selection-match highlights, gutter icons and line lists),
// collected from the buffer and the selection and handed to the renderer.
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

#include "vantrel/text/canvas.h"
#include "vantrel/text/gutter_drawing.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/region_drawing.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/util/regex_util.h"
#include "vantrel/text/view_services.h"

namespace {

constexpr int64_t kBracketRadius = 4000;
constexpr int64_t kTagRadius = 40000;
// The longest selection, inclusive, that is turned into a highlight pattern.
constexpr int64_t kMatchSelectionLimit = 4000;

enum : int32_t {
    region_draw_empty = 0x1,
    region_hide_when_zoomed = 0x2,
    region_draw_empty_as_underline = 0x4,
    region_mark_every_end = 0x8,
    region_no_fill = 0x20,
    region_default_colour = 0x40,
    region_hidden = 0x80,
    region_no_outline = 0x100,
    region_solid_underline = 0x200,
    region_stippled_underline = 0x400,
    region_squiggly_underline = 0x800,
};

// Opaque white for middling colours, else the opposite colour.
ColorF contrast(ColorF c) {
    // The opposite of a middling grey is nearly the same grey: 0.5 would give 0.5 and be
    // unreadable, so white is used. All three channels must be middling; otherwise 0.2 becomes
    // 0.8. The result is opaque whatever the input's alpha.
    auto middling = [](float v) { return v >= 0.35f && v < 0.65f; };
    if (middling(c.r) && middling(c.g) && middling(c.b)) return ColorF{1, 1, 1, 1};
    return ColorF{1 - c.r, 1 - c.g, 1 - c.b, 1};
}

bool named(const InternedString& name, const char* text) { return name && name.text() == substring(text); }

// Parsed on first use and kept, since draw may ask for it at every paint.
const selector_node& tag_selector() {
    static const std::unique_ptr<selector_node> selector = parse_selector("meta.tag");
    return *selector;
}

}  // namespace

// Collects everything first and makes a single renderer call at the end. The records hold pointers
// to local styles and to region sets owned by the selection, so neither may go away or move before
// that call.
void TextBufferView::draw(Canvas& canvas, bool focused, const std::vector<LayoutRect>& line_highlights) {
    ensureRenderer();
    TextBuffer& buffer = *buffer_;
    const RegionSet& selection = sel();
    const bool caret = selection.size() == 1 && selection[0].empty();
    // The 0 is only a filler: c is used solely where caret is true.
    const int64_t c = caret ? selection[0].b : 0;

    Region brackets;
    if (style_.match_brackets && caret) {
        brackets = buffer.enclosingBrackets(c, buffer.bracketKinds(), kBracketRadius);
        if (!brackets.empty() && !style_.match_brackets_content) {
            // Unless content matching is on, the caret must touch one of the brackets. For a
            // region from 10 to 21 the brackets are at 10 and 20, so carets at 10, 11, 20 and 21
            // keep the match and one at 15 clears it.
            const int64_t a = brackets.begin(), b = brackets.end() - 1;
            if (c != a && c != a + 1 && c != b && c != b + 1) brackets = Region();
        }
    }

    Region open_tag, close_tag;
    if (style_.match_tags && caret && tag_selector().matchScope(buffer.scopeNameAt(c)) > 0 && services_ &&
        !services_->matchTags(buffer, c, kTagRadius, open_tag, close_tag)) {
        // A failed match may have filled one of the regions already, so both are cleared.
        open_tag = close_tag = Region();
    }

    const bool unzoomed = zoom_ == 1.0f;
    // The records point at their styles: a deque keeps them where they are.
    std::deque<TokenStyle> styles;
    std::vector<RegionSetDraw> records;
    bool has_find = false;
    for (const auto& [name, set] : selection_->namedRegions()) {
        // Noted before the checks below, so even a hidden or empty set of this name turns the
        // selection-match highlights off.
        if (named(name, "find")) has_find = true;
        // A set needs a scope to be drawn, but with the default-colour flag the scope's text may
        // be empty.
        const bool scoped = set.scope && (!set.scope.text().empty() || (set.flags & region_default_colour));
        if (!scoped || (set.flags & region_hidden) || set.regions.empty() ||
            (!unzoomed && (set.flags & region_hide_when_zoomed)))
            continue;
        TokenStyle& s = styles.emplace_back();
        if (set.flags & region_default_colour) {
            s.background = style_.default_region_colour;
        } else if (const TokenStyle* scope = buffer.storage().styleForScope(set.scope.text())) {
            // For an inverted style the foreground colour becomes the fill, and the text takes a
            // colour that stands out against it.
            s.foreground = scope->inverted ? contrast(scope->foreground) : scope->foreground;
            s.background = scope->inverted ? scope->foreground : scope->background;
        }
        RegionSetDraw r;
        r.style = &s;
        r.shape = true;
        r.mark = (set.flags & (region_draw_empty | region_draw_empty_as_underline)) != 0;
        r.mark_as_underline = (set.flags & region_draw_empty_as_underline) != 0;
        r.mark_all = (set.flags & region_mark_every_end) != 0;
        r.outline = !(set.flags & region_no_outline);
        // The no-fill flag counts only at zoom 1; at another zoom the set is filled regardless.
        r.fill = !unzoomed || !(set.flags & region_no_fill);
        // If several underline flags are set, squiggly wins over stippled, and stippled over
        // solid.
        r.underline = (set.flags & region_squiggly_underline)   ? underline_squiggly
                      : (set.flags & region_stippled_underline) ? underline_stippled
                      : (set.flags & region_solid_underline)    ? underline_solid
                                                                : underline_none;
        r.regions = &set.regions;
        records.push_back(r);
    }

    if (style_.match_selection && !has_find) {
        // With several regions the pattern is left as it was, so earlier highlights stay. A single
        // region replaces it, and a caret or an unsuitable selection clears it through the empty
        // pattern.
        if (selection.size() == 1) {
            const Region& r = selection[0];
            std::u32string pattern;
            const int64_t length = r.end() - r.begin();
            // The selection has to end where the word at its start ends. Selecting "count" as a
            // whole word yields \bcount\b, which does not match inside "counter".
            if (length >= 1 && length <= kMatchSelectionLimit && services_ &&
                services_->wordEndAt(*this, r.begin()) == r.end()) {
                pattern = U"\\b" + escape_regex(usubstring(buffer.substr(r))) + U"\\b";
            }
            selection_->setHighlightPattern(pattern);
        }
        if (!selection_->highlightPattern().empty()) {
            TokenStyle& s = styles.emplace_back();
            s.background = style_.default_region_colour;
            RegionSetDraw r;
            r.style = &s;
            r.outline = true;
            r.fill = !unzoomed;
            // Matches are requested for the visible text only, which keeps the work per paint
            // independent of the buffer's length.
            r.regions = &selection_->highlightMatches(visibleRegion());
            records.push_back(r);
        }
    }

    uint32_t flags = 0;
    if (focused) flags |= draw_focused;
    if (overwrite) flags |= 0x02;
    if (find_highlight) flags |= draw_find_highlight;
    // A tolerance, so a zoom within 0.001 of 1 does not set the flag.
    if (std::fabs(zoom_ - 1.0f) > 0.001f) flags |= draw_zoomed;
    const vec2 a = layoutRectangleCorner(false), b = layoutRectangleCorner(true);
    renderer_->draw(&canvas, flags, LayoutRect{a.x, a.y, b.x, b.y}, scaleByZoom(viewport_size), selection, records,
                    brackets, open_tag, close_tag, style_, line_highlights);
}

// Must run before draw in a paint, because draw takes the line highlights gathered here.
void TextBufferView::drawGutter(Canvas& canvas, const LayoutRect& clip, bool line_numbers, bool focused,
                                std::vector<LayoutRect>& line_highlights) {
    ensureRenderer();
    TextBuffer& buffer = *buffer_;
    auto line_start = [&](int64_t offset) {
        int32_t row = 0, column = 0;
        buffer.rowcol(offset, row, column);
        // An offset of 57 in column 7 belongs to the line starting at 50.
        return offset - column;
    };

    // Only the regions that can meet the lines drawn: a find-all selection may hold hundreds of
    // thousands, and every paint (a caret's blink among them) comes here.
    const Region visible = renderer_->visibleRange(clip);
    std::vector<GutterIcon> icons;
    for (const auto& [name, set] : selection_->namedRegions()) {
        if (!set.scope || !set.icon || set.icon.text().empty()) continue;
        std::vector<GutterIcon> mine;
        const auto [first_icon, last_icon] = regions_meeting(visible, set.regions);
        for (size_t i = first_icon; i < last_icon; ++i)
            mine.push_back(GutterIcon{line_start(set.regions[i].begin()), 0});
        // A set with nothing in view does not ask for its texture, so its icon is not loaded until
        // needed.
        if (mine.empty()) continue;
        const uint32_t texture = gutterIconTexture(set.icon.text(), set.scope.text());
        // While the texture loads the set is left out; the redraw sent after a successful load
        // brings it in.
        if (!texture) continue;
        for (GutterIcon& icon : mine) icon.texture = texture;
        std::stable_sort(mine.begin(), mine.end(),
                         [](const GutterIcon& x, const GutterIcon& y) { return x.line_start < y.line_start; });
        std::vector<GutterIcon> merged;
        // Both inputs are sorted by line start, as std::merge requires. On the same line, icons of
        // sets visited earlier stay in front.
        std::merge(icons.begin(), icons.end(), mine.begin(), mine.end(), std::back_inserter(merged),
                   [](const GutterIcon& x, const GutterIcon& y) { return x.line_start < y.line_start; });
        icons.swap(merged);
    }

    std::vector<int64_t> highlighted, marked;
    const RegionSet& selection = sel();
    const auto [first, last] = regions_meeting(visible, selection);
    for (size_t i = first; i < last; ++i) {
        const Region& r = selection[i];
        // A caret's line is either highlighted or, with highlight_line off, marked in the gutter.
        if (r.empty()) (style_.highlight_line ? highlighted : marked).push_back(line_start(r.b));
    }
    const bool block_caret = style_.inverse_caret_state != overwrite;
    for (size_t i = first; i < last; ++i) {
        const Region& r = selection[i];
        if (r.empty()) continue;
        // A block caret after a forward selection covers the last selected character. For a
        // selection from 30 to 50, with a line starting at 50, the line holding 49 is marked;
        // otherwise it is the line at 50.
        marked.push_back(line_start(block_caret && r.b > r.a ? r.b - 1 : r.b));
    }

    std::vector<rect> text_area;
    draw_gutter(*renderer_, canvas, clip, highlighted, marked, icons, line_numbers, focused, style_, text_area);
    // Appended, so highlights already in the caller's list are kept.
    for (const rect& r : text_area) line_highlights.push_back(LayoutRect{r.left, r.top, r.right, r.bottom});
}
