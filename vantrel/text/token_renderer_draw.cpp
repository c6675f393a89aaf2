// TokenRenderer::draw: the painting order of one draw over the batch the line walk fills, then
// the region painters and decorations.
#include <algorithm>
#include <cmath>

#include "vantrel/text/canvas.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/line_walk.h"
#include "vantrel/text/region_drawing.h"
#include "vantrel/text/render_batch.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/token_storage.h"

namespace {

// Bounds the work of one scan, so that a huge stretch of blank lines cannot make a draw read it
// all. A scan that reaches the bound counts as having run out.
constexpr int64_t kIndentScanLimit = 4000;

// From the start of the line holding offset: the first offset that is not a blank, a tab or a
// line feed, reading at most the scan limit and never past the end; ran_out when nothing else
// was met.
int64_t skip_white_lines(TokenStorage& storage, int64_t offset, bool& ran_out) {
    // The scan starts at the head of the line, wherever in it the offset stands. With "ab", a line
    // feed, two blanks, a line feed and "  cd", offset 4 lies in row 1, which starts at 3; the
    // scan passes 3 to 7 and returns 8, the "c".
    int32_t row = 0, column = 0;
    storage.rowcol(offset, row, column);
    const int64_t start = storage.textPoint(row, 0);
    const int64_t total = storage.size();
    int64_t at = start;
    auto it = storage.iteratorAt(start);
    // The test against total must come first: at the end of the text the iterator stands on no
    // token, and reading a character there would index past the node's last one.
    while (at < total && at - start < kIndentScanLimit && (*it == U' ' || *it == U'\t' || *it == U'\n')) {
        ++it;
        ++at;
    }
    ran_out = at == total || at - start == kIndentScanLimit;
    return at;
}

// Overwrites the foregrounds of the first four entries that debug_styles() hands out and leaves
// their other fields as they are.
void set_debug_colours() {
    const char* names[4] = {"cornflowerblue", "deepskyblue", "chocolate", "coral"};
    TokenStyle* styles = debug_styles();
    for (int i = 0; i < 4; ++i) parse_colorf(substring(names[i]), styles[i].foreground);
}

}  // namespace

// Paints in layers, each call going over what the earlier ones left: backgrounds, line highlights
// and rulers, text, region sets, selection, markers, guides and fold markers, then bracket and tag
// decorations. Moving a step changes what covers what.
void TokenRenderer::draw(Canvas* canvas, uint32_t flags, const LayoutRect& clip, vec2 viewport,
                         const RegionSet& selection, const std::vector<RegionSetDraw>& region_sets,
                         const Region& brackets, const Region& open_tag, const Region& close_tag,
                         const ViewStyle& style, const std::vector<LayoutRect>& line_highlights) {
    ensureLayout();
    const int32_t layout = layout_.index();
    const LayoutSettings& settings = storage_->layoutSettings(layout);
    const bool focused = (flags & draw_focused) != 0;
    const bool zoomed = (flags & draw_zoomed) != 0;
    if (style.draw_debug) set_debug_colours();
    uint32_t batch_flags = 0;
    if (zoomed) batch_flags |= batch_zoomed;
    if (style.white_space_everywhere) batch_flags |= batch_visible_white_space;
    RenderBatch batch(canvas, batch_flags, clip, settings, style.globals, style.indent_guides, storage_->styler().get(),
                      style.draw_debug);

    // The range of text the clip shows. It ends the line walk, limits the region painters and
    // gives the place from which the trailing guide line is looked up.
    const Region visible = visibleRange(clip);

    // The caret's block, for the active guides.
    if (focused && (style.indent_guides & (indent_guide_active | indent_guide_active_enclosing)) &&
        selection.size() == 1 && selection[0].empty()) {
        bool ran_out = false;
        // Because white lines are skipped, a caret on a blank line takes the indent of the next
        // line that has text.
        const int64_t stop = skip_white_lines(*storage_, selection[0].b, ran_out);
        batch.active_indent = probe_line(*storage_, layout, stop + 1).indent;
    }

    LineWalk<RenderBatch> walk(*storage_, layout, batch);
    // The walk fills the batch; the batch's own draw calls below then paint from it, so it has to
    // run before them.
    walk.run(clip, visible.end());

    batch.drawBackgrounds();
    const ColorF highlight = focused ? style.globals.line_highlight : style.globals.line_highlight_blended;
    for (const LayoutRect& r : line_highlights) canvas->fill_rect(r.left, r.top, r.right, r.bottom, highlight, 0);
    if (!style.rulers.empty()) {
        // Rulers reach one viewport height below the text, so they still cross the view when it is
        // scrolled past the last line. An extent of 1200.5 and a viewport of 600 give 1800.
        const double bottom = std::floor(layoutExtent().y + viewport.y);
        for (float ruler : style.rulers) {
            const double x = std::floor(ruler);
            canvas->draw_line(vec2{x, 0.0}, vec2{x, bottom}, style.globals.faint_foreground);
        }
    }
    batch.drawText();

    const SchemeGlobals& globals = style.globals;
    for (const RegionSetDraw& set : region_sets) {
        if (!set.style || !set.regions) continue;
        const ColorF colour = set.style->background;
        // Filled shapes take an outline a little towards the background, in every channel.
        ColorF border = colour;
        // Sets drawn as a bare outline, or with an underline, keep the full colour, since the line
        // is all that shows them. Otherwise a red of 0.8 over a background of 0.2 becomes 0.75 *
        // 0.8 + 0.25 * 0.2 = 0.65.
        if (!((set.outline && !set.fill) || set.underline != underline_none)) {
            const ColorF& bg = globals.background;
            border = ColorF{0.75f * colour.r + 0.25f * bg.r, 0.75f * colour.g + 0.25f * bg.g,
                            0.75f * colour.b + 0.25f * bg.b, 0.75f * colour.a + 0.25f * bg.a};
        }
        if (set.shape)
            draw_regions(*this, *canvas, clip, visible, *set.regions, *set.style, set.outline, set.fill, false, zoomed,
                         border, style);
        if (set.underline != underline_none) {
            const DecorationStyle underline{border, set.underline, false};
            // Narrows the set to the index range [first, last) that meets the visible text, so a
            // set with many regions does not cost a decoration call for each.
            const auto [first, last] = regions_meeting(visible, *set.regions);
            for (size_t i = first; i < last; ++i)
                draw_decoration(*this, *canvas, clip, (*set.regions)[i], underline, zoomed);
        }
    }

    const bool find = (flags & draw_find_highlight) != 0;
    // A find highlight wins over focus for the fill and turns the token colours off, whereas the
    // border passed below still follows focus alone.
    const TokenStyle& selected = find      ? globals.find_highlight
                                 : focused ? globals.selection
                                           : globals.inactive_selection;
    draw_regions(*this, *canvas, clip, visible, selection, selected, true, true,
                 globals.selection_uses_token_colors && !find, zoomed,
                 focused ? globals.selection_border : globals.inactive_selection.background, style);

    for (const RegionSetDraw& set : region_sets) {
        if (set.mark && set.style && set.regions)
            draw_region_markers(*this, *canvas, visible, *set.regions, set.style->background, set.mark_all,
                                set.mark_as_underline);
    }

    if (style.indent_guides & (indent_guide_normal | indent_guide_active | indent_guide_active_enclosing)) {
        // The lines below the last visible text show the guides of the line after them.
        bool ran_out = false;
        const int64_t stop = skip_white_lines(*storage_, visible.end(), ran_out);
        const LineProbe probe = probe_line(*storage_, layout, stop);
        LineRecord record{probe.y, float(batch.lineHeight()), settings.tab_width, uint8_t(probe.blank ? 1 : 0),
                          probe.indent};
        // With no text found, the probed line's indent says nothing about a following block, so
        // the record is given depth 0.
        if (ran_out) record.indent.depth = 0;
        // A line the walk recorded already would get its guides twice.
        if (batch.line_records.empty() || batch.line_records.back().y != record.y) batch.line_records.push_back(record);
    }
    batch.drawIndentGuides();
    if (!zoomed) batch.drawFoldMarkers();

    // Bracket and tag decorations belong to the focused view only.
    if (!focused) return;
    if (!brackets.empty()) {
        const int64_t a = brackets.begin(), b = brackets.end();
        bool touching = false;
        if (selection.size() == 1 && selection[0].empty()) {
            const int64_t c = selection[0].b;
            // For brackets [10, 20) the marks stand at 10 and 19, and a single caret at 10, 11, 19
            // or 20 touches one of them. A caret at 15, a selection with text or several carets
            // take the bracket_contents style instead.
            touching = c == a || c == a + 1 || c == b - 1 || c == b;
        }
        const DecorationStyle& mark = touching ? globals.brackets : globals.bracket_contents;
        draw_decoration(*this, *canvas, clip, Region(a, a + 1), mark, zoomed);
        draw_decoration(*this, *canvas, clip, Region(b - 1, b), mark, zoomed);
    }
    if (!open_tag.empty()) draw_decoration(*this, *canvas, clip, open_tag, globals.tags, zoomed);
    if (!close_tag.empty()) draw_decoration(*this, *canvas, clip, close_tag, globals.tags, zoomed);
}
