/*
 * Paints regions of laid-out text: selection shapes with their text, decorations on a range, and
 * caret marks. For selections and decorations, walk_range replays the layout and RangeAction cuts
 * the resulting pieces to the range before handing them to a callback. Selection callbacks gather
 * rows for the shape and text to paint after it, since the fill has to lie beneath the characters.
 * Caret marks skip the walk and ask the renderer for a position. The entry points bring the layout
 * up to date before they read its settings, and draw nothing if it has no font.
 */
#include "vantrel/text/region_drawing.h"

#include <algorithm>
#include <cmath>

#include "vantrel/text/canvas.h"
#include "vantrel/text/layout_walk.h"
#include "vantrel/text/render_batch.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/text/view_style.h"

namespace {

// A piece of text inside a region, with the style it is drawn in.
struct RegionGlyph {
    double x0;
    double y;  // the line's top
    double x1;
    // For kept glyphs these point into the arena passed to kept_glyph, so clearing that arena ends
    // their use.
    const char32_t* begin;
    const char32_t* end;
    const TokenStyle* style;
};

// A piece as a glyph to draw after the walk, with its characters copied: a piece's characters
// live only while it is handed over.
RegionGlyph kept_glyph(const LayoutPiece& p, const TokenStyle* style, arena& chars) {
    const size_t n = size_t(p.end - p.begin);
    char32_t* kept = nullptr;
    // A piece without characters gets two null pointers, which draw_glyph sees as an empty range.
    if (n) {
        kept = static_cast<char32_t*>(chars.alloc_aligned(alignof(char32_t), n * sizeof(char32_t)));
        std::copy(p.begin, p.end, kept);
    }
    return RegionGlyph{p.x, p.y, p.x_end, kept, kept + n, style};
}

// Hands the parts of the laid-out pieces that lie inside [lo, hi) to take, each as a piece of its
// own (y the line's top). The walk places every token exactly as the storage's layout does and
// cuts the placed runs to the range afterwards, so a region is drawn where its text stands.
template <class Take>
struct RangeAction {
    int64_t lo, hi;
    UnicodeFont& font;
    // Held by reference, so the callback must outlive the walk.
    Take& take;

    void rowStarted(double) {}
    void lineStarted(double) {}
    void piece(const LayoutPiece& p) {
        if (p.kind == layout_piece_kind::placeholder) {
            // The placeholder stands for the fold; it belongs to the region holding its start.
            if (lo <= p.offset && p.offset < hi) take(p);
            return;
        }
        const int64_t n = p.end - p.begin;
        // For a piece of 5 characters at offset 10 and the range [12, 20), a is 12 and b is 15:
        // the part handed on starts 2 characters in and is 3 long.
        const int64_t a = std::max(lo, p.offset), b = std::min(hi, p.offset + n);
        if (a >= b) return;
        if ((a == p.offset && b == p.offset + n) || p.kind != layout_piece_kind::text) {
            // Tabs, line feeds and clusters go whole, by where they start.
            if (p.kind != layout_piece_kind::text && p.offset < lo) return;
            take(p);
            return;
        }
        LayoutPiece q = p;
        q.begin = p.begin + (a - p.offset);
        q.end = p.begin + (b - p.offset);
        q.offset = a;
        // The cut part starts after the measured width of the characters before it, and its end is
        // measured again from there. An uncut start keeps the x of the layout.
        q.x = p.x + (q.begin != p.begin ? double(font.measure(usubstring(p.begin, q.begin))) : 0.0);
        q.x_end = q.x + double(font.measure(usubstring(q.begin, q.end)));
        take(q);
    }
};

template <class Take>
void walk_range(TokenRenderer& renderer, const LayoutRect& clip, const Region& range, Take&& take) {
    // Callers run ensureLayout first, because the starts and settings read here belong to the
    // finished layout. Without a font the callback is never called.
    TokenStorage& storage = *renderer.storage();
    const int32_t li = renderer.layoutIndex();
    const LayoutSettings& settings = storage.layoutSettings(li);
    if (!settings.font) return;
    const int64_t hi = range.end();
    RangeAction<Take> action{range.begin(), hi, *settings.font, take};
    const bool cached = settings.font == storage.measuringFont();
    storage.walkLayout(li, clip, &range, hi, [&](const TokenStorage::LayoutVisit& v) {
        LayoutCursor<RangeAction<Take>> cursor(settings, v.node->layouts[size_t(li)].start, v.y, v.chars,
                                               storage.codeSelector(), cached, action);
        // The cursor's offset advances as tokens are placed, so the loop stops within a node once
        // the range's end is reached.
        for (uint32_t i = 0; i < v.node->count && cursor.offset < hi; ++i) cursor.token(v.node->token(i));
    });
}

// The piece as the batch takes it: y at the glyph top.
LayoutPiece at_glyph_top(const LayoutPiece& p, double padding_top) {
    // Pieces carry the line's top, while the batch wants the top of the glyphs, so a copy is moved
    // down by the padding.
    LayoutPiece q = p;
    q.y += padding_top;
    return q;
}

uint32_t packed(ColorF c) { return c.to_color().rgba; }

// The text of a glyph at its glyph top; a tab shows as a faint line when white space is visible.
void draw_glyph(Canvas& canvas, UnicodeFont& font, const RegionGlyph& g, double padding_top, double line_height,
                ColorF colour, bool visible_white_space) {
    // This test has to come before the first character is read, as an empty glyph may hold null
    // pointers.
    if (g.begin == g.end) return;
    if (*g.begin == U'\t') {
        if (!visible_white_space) return;
        ColorF faint = colour;
        faint.a *= 0.35f;
        // The line runs at mid-height, rounded down to a whole unit, and is drawn one unit short
        // of the tab's rounded edges at both ends.
        const double y = std::floor(g.y + padding_top + line_height / 2);
        canvas.draw_line(vec2{std::floor(g.x0) + 1, y}, vec2{std::ceil(g.x1) - 1, y}, faint);
        return;
    }
    font.draw(vec2{g.x0, g.y + padding_top}, g.x1 - g.x0, usubstring(g.begin, g.end), packed(colour),
              visible_white_space);
}

void fill_box(Canvas& canvas, double x0, double y0, double x1, double y1, ColorF colour) {
    // Corner boxes are given from an inner point outwards, so either pair of coordinates may come
    // in descending order.
    canvas.fill_rect_exact(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), colour, 0);
}

}  // namespace

RegionCorners region_row_corners(const std::vector<RegionRow>& rows, size_t i) {
    // A side with no neighbouring row stays convex, which rounds off the first row's top and the
    // last row's bottom.
    RegionCorners c{corner_convex, corner_convex, corner_convex, corner_convex};
    const RegionRow& r = rows[i];
    auto left = [](float x0, float other) {
        // With left edges at 10 and then 4, the upper row's bottom left corner is concave and
        // flares out to the wider row, whose top left corner is convex. Equal edges run straight
        // through. Exact comparison works because add_region_row rounds edges to whole numbers.
        return x0 > other ? corner_concave : x0 == other ? corner_straight : corner_convex;
    };
    auto right = [](float x1, float other) {
        // The mirror of left: reaching further right than the neighbour makes the corner convex.
        return x1 > other ? corner_convex : x1 == other ? corner_straight : corner_concave;
    };
    if (i > 0) {
        c.top_left = left(r.x0, rows[i - 1].x0);
        c.top_right = right(r.x1, rows[i - 1].x1);
    }
    if (i + 1 < rows.size()) {
        c.bottom_left = left(r.x0, rows[i + 1].x0);
        c.bottom_right = right(r.x1, rows[i + 1].x1);
    }
    return c;
}

void add_region_row(std::vector<RegionRow>& rows, double line_top, double x, double x_end) {
    // The row starts one unit left of the rounded-down x. A piece from 10.4 to 20.2 gives a row
    // from 9 to 21.
    const RegionRow candidate{float(line_top), float(std::floor(x) - 1.0), float(std::ceil(x_end))};
    if (!rows.empty()) {
        RegionRow& last = rows.back();
        // A piece that starts where the last row ends, on the same line, extends that row: one
        // starting at 20.2 rounds up to 21 and joins the row above. Pieces must therefore come
        // from left to right. A gap starts a new row, even on the same line.
        if (std::fabs(double(last.y) - line_top) < 0.001 && std::fabs(double(last.x1) - std::ceil(x)) < 0.001) {
            last.x1 = candidate.x1;
            return;
        }
    }
    rows.push_back(candidate);
}

std::vector<vec2> draw_region_shape(Canvas& canvas, const std::vector<RegionRow>& rows, double line_height,
                                    ColorF colour, bool fill) {
    const double scale = canvas.scale();
    const bool unscaled = scale == 1.0;
    // One device pixel in canvas units, 0.5 at scale 2. The fill reaches this much further right
    // and down than the row's edges. A scale of zero or less falls back to 1.
    const double p = scale > 0.0 ? 1.0 / scale : 1.0;
    std::vector<vec2> right_side, left_side;
    for (size_t i = 0; i < rows.size(); ++i) {
        const RegionCorners kinds = region_row_corners(rows, i);
        const double x0 = rows[i].x0, x1 = rows[i].x1, y0 = rows[i].y, y1 = y0 + line_height;
        struct Corner {
            int32_t kind;
            vec2 inner;   // where the fill's corner box starts
            vec2 origin;  // where the outline's points are measured from
            vec2 d;       // towards the outside
            bool top;
        };
        // Inner points lie 2 units inside the edges, and d leads from there to the outer corner.
        // The fill's right and bottom points include the extra pixel; the outline's do not.
        const Corner corners[4] = {
            {kinds.top_left, {x0 + 2, y0 + 2}, {x0 + 2, y0 + 2}, {-2, -2}, true},
            {kinds.top_right, {x1 + p - 2, y0 + 2}, {x1 - 2, y0 + 2}, {2, -2}, true},
            {kinds.bottom_right, {x1 + p - 2, y1 - 2 + p}, {x1 - 2, y1 - 2}, {2, 2}, false},
            {kinds.bottom_left, {x0 + 2, y1 - 2 + p}, {x0 + 2, y1 - 2}, {-2, 2}, false},
        };
        if (fill) {
            // Three bands fill the row except for a 2 by 2 box at each corner, which is then
            // painted according to the corner's kind.
            canvas.fill_rect_exact(x0 + 2, y0, x1 + p - 2, y0 + 2, colour, 0);
            canvas.fill_rect_exact(x0, y0 + 2, x1 + p, y1 - 2 + p, colour, 0);
            canvas.fill_rect_exact(x0 + 2, y1 - 2, x1 + p - 2, y1 + p, colour, 0);
            for (const Corner& k : corners) {
                const vec2 c = k.inner, d = k.d;
                if (k.kind == corner_straight) {
                    fill_box(canvas, c.x, c.y, c.x + d.x, c.y + d.y, colour);
                } else if (k.kind == corner_convex) {
                    // At scale 1 the chamfer leaves the corner pixels out; finer pixels get half.
                    if (!unscaled) fill_box(canvas, c.x, c.y, c.x + d.x / 2, c.y + d.y / 2, colour);
                } else {
                    // A concave corner fills its box, and on other scales adds a half-size box
                    // beyond the edge to soften the flare towards the wider row.
                    fill_box(canvas, c.x, c.y, c.x + d.x, c.y + d.y, colour);
                    if (!unscaled)
                        fill_box(canvas, c.x + d.x, c.y + d.y / 4, c.x + 1.5 * d.x, c.y + 0.75 * d.y, colour);
                }
            }
        }
        for (const Corner& k : corners) {
            // An edge that carries on into the next row needs no points here.
            if (k.kind == corner_straight) continue;
            const vec2 o = k.origin, d = k.d;
            // A convex corner is cut diagonally. For a top left corner at (10, 20), the origin is
            // (12, 22) and the points are (10, 22) and (12, 20). A concave one puts the second
            // point 2 units outside the edge, at (8, 20).
            vec2 first{o.x + d.x, o.y}, second{o.x, o.y + d.y};
            if (k.kind == corner_concave) second = vec2{o.x + 2 * d.x, o.y + d.y};
            // Both sides are gathered from top to bottom, so a top corner has to give its point on
            // the upper edge first.
            if (k.top) std::swap(first, second);
            std::vector<vec2>& side = d.x > 0 ? right_side : left_side;
            side.push_back(first);
            side.push_back(second);
        }
    }
    std::vector<vec2> outline = std::move(right_side);
    // Down the right side and back up the left makes one loop, closed by repeating its first
    // point. Without rows the outline stays empty, which callers check before drawing.
    outline.insert(outline.end(), left_side.rbegin(), left_side.rend());
    if (!outline.empty()) outline.push_back(outline.front());
    return outline;
}

std::pair<size_t, size_t> regions_meeting(const Region& range, const RegionSet& regions) {
    const int64_t lo = range.begin(), hi = range.end();
    const auto& all = regions.regions();
    // Both searches need begins and ends that never decrease. The bounds are inclusive, so a caret
    // on the edge of the range counts: for 10 to 20, the regions (0, 5), (8, 10), (20, 20) and
    // (25, 30) give the indexes 1 and 3, the second being one past the last match.
    auto first = std::partition_point(all.begin(), all.end(), [&](const Region& r) { return r.end() < lo; });
    auto last = std::partition_point(first, all.end(), [&](const Region& r) { return r.begin() <= hi; });
    return {size_t(first - all.begin()), size_t(last - all.begin())};
}

void draw_regions(TokenRenderer& renderer, Canvas& canvas, const LayoutRect& clip, const Region& visible,
                  const RegionSet& regions, const TokenStyle& style, bool outline, bool fill, bool token_colours,
                  bool zoomed, ColorF border, const ViewStyle& view_style) {
    // A lone caret has nothing to fill, so this returns before any layout work.
    if (regions.empty() || (regions.size() == 1 && regions[0].empty())) return;
    renderer.ensureLayout();
    const LayoutSettings& settings = renderer.storage()->layoutSettings(renderer.layoutIndex());
    if (!settings.font) return;
    UnicodeFont& font = *settings.font;
    const double line_height = settings.lineHeight(), padding_top = settings.line_padding_top;
    const auto [first, last] = regions_meeting(visible, regions);
    Styler* styler = renderer.storage()->styler().get();
    std::vector<RegionRow> rows;
    std::vector<RegionGlyph> glyphs;
    arena glyph_chars(16384);  // the glyphs' characters

    if (zoomed) {
        // Plain boxes behind the pieces on lines that meet the clip, then their text.
        for (size_t i = first; i < last; ++i) {
            if (regions[i].empty()) continue;
            // The arena is not cleared in this mode, so it holds the characters of the regions
            // drawn so far until the function returns.
            glyphs.clear();
            walk_range(renderer, clip, regions[i], [&](const LayoutPiece& p) {
                const double glyph_top = p.y + padding_top;
                if (clip.top > glyph_top + line_height || glyph_top > clip.bottom) return;
                glyphs.push_back(kept_glyph(p, &style, glyph_chars));
            });
            // Boxes go first in a loop of their own, so that none of them covers the text of a
            // neighbouring piece in the same region.
            for (const RegionGlyph& g : glyphs)
                canvas.fill_rect(std::floor(g.x0), g.y, std::ceil(float(g.x1)), g.y + line_height - 1, style.background,
                                 0);
            for (const RegionGlyph& g : glyphs)
                draw_glyph(canvas, font, g, padding_top, line_height, style.foreground, false);
        }
        return;
    }

    const bool visible_white_space = view_style.white_space_in_selection;
    if (token_colours) {
        // The selection keeps the tokens' colours, fonts and underlines: its text goes through a
        // batch of its own, without token backgrounds, over the shape's fill.
        const uint32_t flags = batch_no_token_backgrounds | (visible_white_space ? batch_visible_white_space : 0u);
        for (size_t i = first; i < last; ++i) {
            if (regions[i].empty()) continue;
            rows.clear();
            // Each region gets its own batch, so its text can be painted between its own fill and
            // its outline.
            RenderBatch batch(&canvas, flags, clip, settings, view_style.globals, 0, styler, false);
            const Token* current = nullptr;
            walk_range(renderer, clip, regions[i], [&](const LayoutPiece& p) {
                add_region_row(rows, p.y, p.x, p.x_end);
                // A piece without a token still widens the shape but adds no text to the batch.
                if (!p.token) return;
                // The batch is told of a token when it changes, so several pieces of one token
                // share a single announcement.
                if (p.token != current) batch.token(p.token, 0, 0);
                current = p.token;
                batch.piece(at_glyph_top(p, padding_top));
            });
            // The walk has only collected text so far. Filling now and calling drawText next puts
            // the characters on top of the fill.
            const std::vector<vec2> shape = draw_region_shape(canvas, rows, line_height, style.background, fill);
            batch.drawText();
            if (outline && !shape.empty()) canvas.draw_polyline(shape.data(), int32_t(shape.size()), border);
        }
        return;
    }
    for (size_t i = first; i < last; ++i) {
        if (regions[i].empty()) continue;
        rows.clear();
        glyphs.clear();
        // Safe to reuse only after glyphs has been emptied, since its entries point into this
        // arena.
        glyph_chars.clear();
        walk_range(renderer, clip, regions[i], [&](const LayoutPiece& p) {
            add_region_row(rows, p.y, p.x, p.x_end);
            glyphs.push_back(kept_glyph(p, &style, glyph_chars));
        });
        const std::vector<vec2> shape = draw_region_shape(canvas, rows, line_height, style.background, fill);
        // Without a fill, the region's text is not painted here and just the outline can appear.
        if (fill) {
            for (const RegionGlyph& g : glyphs)
                draw_glyph(canvas, font, g, padding_top, line_height, style.foreground, visible_white_space);
        }
        if (outline && !shape.empty()) canvas.draw_polyline(shape.data(), int32_t(shape.size()), border);
    }
}

void draw_decoration(TokenRenderer& renderer, Canvas& canvas, const LayoutRect& clip, const Region& range,
                     const DecorationStyle& decoration, bool zoomed) {
    if (range.empty()) return;
    renderer.ensureLayout();
    const LayoutSettings& settings = renderer.storage()->layoutSettings(renderer.layoutIndex());
    if (!settings.font) return;
    UnicodeFont& font = *settings.font;
    const double line_height = settings.lineHeight(), padding_top = settings.line_padding_top;
    Styler* styler = renderer.storage()->styler().get();
    // The batch only lends its run painting; it collects nothing.
    const SchemeGlobals unused;
    RenderBatch painter(&canvas, zoomed ? uint32_t(batch_zoomed) : 0u, clip, settings, unused, 0, nullptr, false);
    walk_range(renderer, clip, range, [&](const LayoutPiece& p) {
        const double glyph_top = p.y + padding_top;
        // Skips pieces on lines wholly above or below the clip.
        if (clip.top > glyph_top + line_height || glyph_top > clip.bottom) return;
        const GlyphRun run{p.x, glyph_top, float(p.x_end), p.begin, p.end};
        if (decoration.foreground) {
            static const TokenStyle plain;
            // The style is copied so that the new colour does not reach the styler's own. Pieces
            // without a token, or a missing styler, start from a default style.
            TokenStyle recoloured = styler && p.token ? *styler->styleForScope(p.token->scope) : plain;
            recoloured.foreground = decoration.color;
            // The background is painted before the run so that the recoloured characters end up on
            // top.
            painter.drawRunBackground(recoloured, run);
            painter.drawRun(recoloured, run);
        }
        // A line feed gets no underline, so the line does not run on past the end of the text.
        if (decoration.underline != underline_none && !run.isLineFeed())
            RenderBatch::drawUnderline(canvas, std::floor(run.x0), std::floor(run.y), std::ceil(run.x1),
                                       decoration.underline, decoration.color, font, run.begin, run.end);
    });
}

void draw_region_markers(TokenRenderer& renderer, Canvas& canvas, const Region& visible, const RegionSet& regions,
                         ColorF colour, bool mark_all, bool as_underline) {
    renderer.ensureLayout();
    TokenStorage& storage = *renderer.storage();
    UnicodeFont* font = storage.layoutSettings(renderer.layoutIndex()).font;
    if (!font) return;
    const double h = font->lineHeight();
    const int64_t size = storage.size();
    const auto [first, last] = regions_meeting(visible, regions);
    for (size_t i = first; i < last; ++i) {
        const Region& r = regions[i];
        // Non-empty regions are marked only on request; carets always are.
        if (!r.empty() && !mark_all) continue;
        // The mark stands at the larger offset, whichever way the region runs.
        const vec2 at = renderer.layoutAtX(r.end(), -1.0);
        const double x = std::floor(at.x), y = at.y;
        if (as_underline) {
            // At the end of the text there is no character to measure, so the underline takes the
            // width of a space.
            const double w = font->charWidth(r.end() < size ? storage.charAt(r.end()) : U' ');
            canvas.draw_line(vec2{x, y + h}, vec2{x + w, y + h}, colour);
            canvas.draw_line(vec2{x, y + h + 1}, vec2{x + w, y + h + 1}, colour);
        } else {
            // Two strokes side by side, at x and one unit to its left, make the mark thicker.
            canvas.draw_line(vec2{x, y}, vec2{x, y + h}, colour);
            canvas.draw_line(vec2{x - 1, y}, vec2{x - 1, y + h}, colour);
        }
    }
}
