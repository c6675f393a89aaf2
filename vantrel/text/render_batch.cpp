/*
 * Collects the visible pieces of a line walk as glyph runs grouped by style, then paints them
 * through the canvas in separate passes. token must run before the pieces of that token, because
 * it chooses the style, the group and the misspelt spans that piece reads without checking them.
 * Groups are found by the address of a style, not its contents, so a style has to stay at its
 * address until the painting is done. The painting steps read only what the walk stored, apart
 * from the indent guides, which first rewrite the records of blank lines.
 */
#include "vantrel/text/render_batch.h"

#include <algorithm>
#include <cmath>

#include "vantrel/text/canvas.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/text/view_style.h"

TokenStyle* debug_styles() {
    static TokenStyle styles[4] = {};
    return styles;
}

namespace {

// Red in the low byte, then green, blue and alpha; each channel times 255, truncated.
uint32_t packed_colour(ColorF c) {
    // Both limits are tested before the cast, so values outside 0 to 1 clamp instead of
    // overflowing a byte: 0.5 gives 127, 1.2 gives 255.
    auto byte = [](float v) { return uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : uint32_t(v * 255)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

}  // namespace

// The layout and the globals are kept by reference and must outlive the batch, while the line
// height and top padding are read once here.
RenderBatch::RenderBatch(Canvas* canvas, uint32_t flags_, const LayoutRect& clip_, const LayoutSettings& layout,
                         const SchemeGlobals& globals, uint8_t indent_guides, Styler* styler, bool debug)
    : flags(flags_ | batch_line_feed_to_edge), clip(clip_), canvas_(canvas), layout_(layout), globals_(globals),
      indent_guides_(indent_guides), styler_(styler), debug_(debug), line_height_(layout.lineHeight()),
      pad_top_(layout.line_padding_top) {
    misspelling_style_.foreground = globals.misspelling;
    misspelling_style_.underline_color = globals.misspelling;
    misspelling_style_.underline = underline_squiggly;
}

RenderBatch::Group& RenderBatch::groupFor(const TokenStyle* style) {
    auto found = group_of_.find(style);
    if (found != group_of_.end()) return *found->second;
    // Each group has its own allocation, so group_ and the pointers in the map stay valid when the
    // vector grows.
    groups_.push_back(std::make_unique<Group>(Group{style, {}, {}}));
    group_of_.emplace(style, groups_.back().get());
    return *groups_.back();
}

const TokenStyle* RenderBatch::misspeltVariant(const TokenStyle* style) {
    if (flags & batch_zoomed) return &misspelling_style_;
    // The style is copied only on first use. Elements of an unordered_map keep their address when
    // it rehashes, so the result can serve as a group key.
    auto [it, added] = misspelt_variants_.try_emplace(style, *style);
    if (added) {
        it->second.underline_color = globals_.misspelling;
        it->second.underline = underline_squiggly;
    }
    return &it->second;
}

void RenderBatch::token(const Token* t, uint32_t index, uint32_t node) {
    token_ = t;
    static const TokenStyle plain;
    const TokenStyle* style;
    // Token parity picks the low bit and node parity the high one: index 3 in node 1 gives style
    // 3, index 2 in node 1 gives style 2.
    if (debug_) style = &debug_styles()[(index & 1) + 2 * (node & 1)];
    else if (styler_) style = styler_->styleForScope(t->scope);
    else style = &plain;
    // Neighbouring tokens in one style skip the map lookup. The cached misspelt variant belongs to
    // the old style, so it is dropped with it.
    if (style != style_ || !group_) {
        style_ = style;
        group_ = &groupFor(style);
        misspelt_style_ = nullptr;
    }
    span_count_ = 0;
    if (!debug_ && t->misspelt && !(flags & batch_no_token_backgrounds)) {
        span_count_ = misspelled_word_spans(TokenChars(t).text(), t->misspelt, spans_);
        if (span_count_ && !misspelt_style_) misspelt_style_ = misspeltVariant(style);
    }
}

void RenderBatch::addRun(Group& group, double x0, double y, double x1, const char32_t* b, const char32_t* e) {
    // An empty run keeps its pointers as they are, null for a placeholder; it gets a background
    // but no glyphs.
    if (b != e) {
        auto* kept =
            static_cast<char32_t*>(run_chars_.alloc_aligned(alignof(char32_t), size_t(e - b) * sizeof(char32_t)));
        std::copy(b, e, kept);
        e = kept + (e - b);
        b = kept;
    }
    group.runs.push_back(GlyphRun{x0, y, float(x1), b, e});
}

void RenderBatch::piece(const LayoutPiece& p) {
    const double top = p.y;
    // A piece outside the clip returns before previous_top_ and previous_end_ change, so wrap
    // fills connect only rows that were kept.
    if (!(clip.top <= top + line_height_ && top <= clip.bottom)) return;
    if (p.kind == layout_piece_kind::placeholder) {
        fold_markers.push_back(FoldMarker{p.x, top, p.x_end - p.x});
        addRun(*group_, p.x, top, p.x_end, nullptr, nullptr);
    } else if (span_count_ == 0) {
        addRun(*group_, p.x, top, p.x_end, p.begin, p.end);
    } else {
        // Cut at the misspelt words: the words go to the underlined variant.
        const char32_t* chars = p.token_chars;
        // Spans and piece are both compared as offsets into the token. With spans 0-4 and 5-9 and
        // a piece covering 2-7, the runs are misspelt 2-4, plain 4-5 and misspelt 5-7.
        const int64_t f = p.begin - chars, g = p.end - chars;
        Group& misspelt = groupFor(misspelt_style_);
        UnicodeFont& font = *layout_.font;
        double x = p.x;
        int64_t at = f;
        auto emit = [&](Group& group, int64_t from, int64_t to) {
            if (from >= to) return;
            // The last part ends at the piece's own x_end, so measuring in parts can't shift the
            // right edge.
            const double end = to == g ? p.x_end : x + font.measure(usubstring(chars + from, chars + to));
            addRun(group, x, top, end, chars + from, chars + to);
            x = end;
        };
        for (size_t i = 0; i < span_count_; ++i) {
            const word_span& s = spans_[i];
            if (s.end <= f) continue;
            if (s.start >= g) break;
            emit(*group_, at, std::max<int64_t>(s.start, at));
            const int64_t to = std::min<int64_t>(s.end, g);
            emit(misspelt, std::max<int64_t>(s.start, at), to);
            at = to;
        }
        emit(*group_, at, g);
    }
    const double line_top = top - pad_top_;
    if (!style_->background_is_scheme_background && !(flags & batch_no_token_backgrounds) && previous_top_ != -1.0 &&
        previous_top_ != line_top) {
        // The token wrapped: its background runs to the edge and on from the row's start.
        group_->fills.push_back(LayoutRect{previous_end_, previous_top_, clip.right, previous_top_ + line_height_});
        group_->fills.push_back(LayoutRect{0.0, line_top, p.x, line_top + line_height_});
    }
    // After a line feed the next piece starts a new line rather than a wrapped row, so it must not
    // trigger the fills above.
    previous_top_ = p.kind == layout_piece_kind::line_feed ? -1.0 : line_top;
    previous_end_ = p.x_end;
}

void RenderBatch::lineRecord(double y, const IndentState& indent, bool blank) {
    if (!(indent_guides_ & (indent_guide_normal | indent_guide_active))) return;
    line_records.push_back(LineRecord{y, float(line_height_), layout_.tab_width, uint8_t(blank ? 1 : 0), indent});
}

void RenderBatch::drawRunBackground(const TokenStyle& style, const GlyphRun& run) {
    if (style.background_is_scheme_background || (flags & batch_no_token_backgrounds)) return;
    const double top = run.y - pad_top_;
    // Edges are rounded outwards to whole pixels: a run from 10.4 to 20.2 is filled from 10 to 21.
    const double right = run.isLineFeed() && (flags & batch_line_feed_to_edge) ? clip.right : std::ceil(run.x1);
    canvas_->fill_rect(std::floor(run.x0), top, right, top + line_height_ - 1, style.background, 0);
}

// Boxes get a pass of their own before any text, since a later group's box could otherwise cover
// glyphs already drawn by an earlier one.
void RenderBatch::drawBackgrounds() {
    for (const auto& group : groups_)
        for (const GlyphRun& run : group->runs) drawRunBackground(*group->style, run);
}

void RenderBatch::drawUnderline(Canvas& canvas, double x, double y, double end, int32_t kind, ColorF colour,
                                UnicodeFont& font, const char32_t* begin, const char32_t* last) {
    for (const char32_t* p = last; p != begin && p[-1] == U' '; --p) end -= font.charWidth(U' ');
    const double line = y + font.lineHeight();
    if (kind == underline_solid) {
        canvas.draw_line(vec2{x, line}, vec2{end, line}, colour);
    } else if (kind == underline_stippled) {
        canvas.draw_dotted_line(vec2{x, line}, vec2{end, line}, colour);
    } else {
        constexpr int32_t kMaxPoints = 128;
        vec2 points[kMaxPoints];
        int32_t count = 0;
        // Points are two pixels apart and alternate between two heights: from 0 to 10 there are
        // five, at 0, 2, 4, 6 and 8.
        for (double px = x; px < end && count < kMaxPoints; px += 2.0, ++count)
            points[count] = vec2{px, count % 2 == 0 ? line - 2.0 : line};
        // When the array is full, the last point moves to the end at its predecessor's height, so
        // the rest of a long run gets a flat line.
        if (count == kMaxPoints) points[count - 1] = vec2{end, points[count - 2].y};
        if (count > 1) canvas.draw_polyline(points, count, colour);
    }
}

void RenderBatch::drawRun(const TokenStyle& style, const GlyphRun& run) {
    // Bold adds 1 and italic 2, so bold italic uses slot 3; a slot without a font falls back to
    // the regular one.
    UnicodeFont* font = layout_.fonts[(style.bold ? 1 : 0) + (style.italic ? 2 : 0)];
    if (!font) font = layout_.font;
    // The underline goes first so that the glyphs lie over it.
    if (style.underline != underline_none && !run.isLineFeed()) {
        drawUnderline(*canvas_, std::floor(run.x0), std::floor(run.y), std::ceil(run.x1),
                      (flags & batch_zoomed) ? underline_solid : style.underline, style.underline_color, *font,
                      run.begin, run.end);
    }
    if (!run.isTab()) {
        if (run.begin != run.end)
            font->draw(vec2{run.x0, run.y}, run.x1 - run.x0, usubstring(run.begin, run.end),
                       packed_colour(style.foreground), (flags & batch_visible_white_space) != 0);
    } else if (flags & batch_visible_white_space) {
        ColorF mark = style.foreground;
        mark.a *= 0.35f;
        const double y = std::floor(run.y + line_height_ / 2);
        canvas_->draw_line(vec2{std::floor(run.x0) + 1, y}, vec2{std::ceil(run.x1) - 1, y}, mark);
    }
}

void RenderBatch::drawText() {
    for (const auto& group : groups_)
        for (const GlyphRun& run : group->runs) drawRun(*group->style, run);
    for (const auto& group : groups_)
        for (const LayoutRect& r : group->fills)
            canvas_->fill_rect(r.left, r.top, r.right, r.bottom - 1, group->style->background, 0);
}

void RenderBatch::drawIndentGuides() {
    std::vector<LineRecord>& records = line_records;
    // Blank lines show the guides of the next line with text.
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].blank) continue;
        // Walks back from a text line to the previous one: depths 1, blank, blank, 2 become 1, 2,
        // 2, 2. Blank lines after the last text line keep their own indent.
        for (size_t j = i; j > 0 && records[j - 1].blank; --j) records[j - 1].indent = records[i].indent;
    }
    const uint16_t active = active_indent.depth;
    for (size_t i = 0; i < records.size(); ++i) {
        const LineRecord& r = records[i];
        const int32_t d = r.indent.depth;
        if (d <= 0) continue;
        const double bottom = r.y + r.height;
        // A guide that the line above also has starts at the row's top and joins it; otherwise it
        // starts two pixels lower.
        auto start = [&](int32_t level) { return i > 0 && records[i - 1].indent.depth > level ? r.y : r.y + 2; };
        auto guide = [&](int32_t level, ColorF colour, bool dotted) {
            const double x = level * double(r.indent_width);
            if (dotted) canvas_->draw_dotted_line(vec2{x, start(level)}, vec2{x, bottom}, colour);
            else canvas_->draw_line(vec2{x, start(level)}, vec2{x, bottom}, colour);
        };
        if (indent_guides_ & indent_guide_normal)
            for (int32_t l = 0; l < d; ++l) guide(l, globals_.guide, indent_guides_ & indent_guide_normal_stippled);
        if ((indent_guides_ & indent_guide_active_enclosing) && active > 0) {
            // Stops at the first level whose block differs from the active one, so only enclosing
            // blocks shared with the active position are marked.
            for (int32_t l = 0;
                 l < active && l < d && l < kIndentLevels && r.indent.blocks[l] == active_indent.blocks[l]; ++l)
                guide(l, globals_.stack_guide, indent_guides_ & indent_guide_active_stippled);
        }
        if ((indent_guides_ & indent_guide_active) && active > 0 && d >= active) {
            // Only kIndentLevels blocks are stored per line, so deeper levels are left out of the
            // comparison.
            const int32_t levels = std::min<int32_t>(active, kIndentLevels);
            if (std::equal(r.indent.blocks, r.indent.blocks + levels, active_indent.blocks))
                guide(active - 1, globals_.active_guide, indent_guides_ & indent_guide_active_single_stippled);
        }
    }
}

void RenderBatch::drawFoldMarkers() {
    if (fold_markers.empty()) return;
    const int32_t texture = canvas_->load_texture("Packages/Theme - Default/fold.png");
    for (const FoldMarker& m : fold_markers) {
        // Centres a 16 pixel square on the placeholder: at x 100 with width 20 its left edge is
        // 102.
        const double left = std::floor(m.x + (m.width - 16) / 2);
        const double top = std::ceil(m.y + (line_height_ - 16) / 2) + 1;
        canvas_->fill_rect_texture(left, top, left + 16, top + 16, texture, ColorF{1, 1, 1, 1});
    }
}
