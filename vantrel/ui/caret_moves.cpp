/*
 * Turns the view's selection regions into new ones for caret moves, expansions and line splits,
 * and answers what word or indented block lies at a point. Selection commands build a new set,
 * several of them through transform() or vertical(), and hand it to install_selection(), which
 * leaves an equal selection untouched. Word and group moves advance with stepper, which jumps over
 * folds and combining marks, and stop where classifier gives a position one of the wanted class
 * bits. In a region, a is the anchor, b the caret and x the column remembered for vertical moves,
 * with -1 for none.
 */
#include "vantrel/ui/caret_moves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/settings.h"
#include "core/unicode_tables.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_indent.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/tag_matching.h"

namespace {

// Zero counts as space because classifier::at() answers 0 outside the text, so both ends of the
// buffer act like whitespace around a word.
bool is_space(uint32_t c) { return c == 0 || c == U'\t' || c == U'\n' || c == U' '; }
bool is_upper(uint32_t c) { return unicode_tolower(c) != c; }
bool is_ascii_lower(uint32_t c) { return c >= U'a' && c <= U'z'; }
bool is_closer(uint32_t c) { return c == U')' || c == U']' || c == U'}'; }
bool is_opener(uint32_t c) { return c == U'(' || c == U'[' || c == U'{'; }
uint32_t closer_of(uint32_t c) { return c == U'(' ? U')' : c == U'[' ? U']' : U'}'; }

bool view_flag(TextBufferView* view, const char* key) {
    const SP<settings>& s = view->viewSettings();
    if (!s) return false;
    const value* v = s->get(key);
    return v && v->as_bool();
}

// Steps over the text with the view's folds in hand.
struct stepper {
    explicit stepper(TextBufferView* view) : buffer(view->buffer()), folds(view->selection()->folds()) {}

    // over_marks matters for backward steps alone; forward steps pass over combining marks in
    // either case. A step that lands strictly inside a fold goes on to its far edge: with a fold
    // from 10 to 20, forward from 10 gives 20 and backward from 20 gives 10.
    int64_t step(int64_t p, bool forward, bool over_marks = true) const {
        const int64_t n = buffer->size();
        if (forward) {
            if (p >= n) return n;
            ++p;
            while (p < n && is_combining_mark(buffer->charAt(p))) ++p;
            for (const Region& f : folds)
                if (f.begin() < p && p < f.end()) return std::min(f.end(), n);
            return p;
        }
        if (p <= 0) return 0;
        --p;
        while (over_marks && p > 0 && is_combining_mark(buffer->charAt(p))) --p;
        for (const Region& f : folds)
            if (f.begin() < p && p < f.end()) return std::max<int64_t>(f.begin(), 0);
        return p;
    }

    TextBuffer* buffer;
    RegionSet folds;
};

struct classifier {
    classifier(TextBufferView* view, const std::u32string* separators)
        : buffer(view->buffer()), seps(separators ? *separators : view->buffer()->wordSeparators()) {}

    uint32_t at(int64_t p) const { return p < 0 || p >= buffer->size() ? 0 : buffer->charAt(p); }
    bool sep(uint32_t c) const { return c != 0 && seps.find(char32_t(c)) != std::u32string::npos; }
    bool word(uint32_t c) const { return !is_space(c) && !sep(c); }
    // Markup rather than code: angle brackets group there.
    bool markup(int64_t p) const {
        static const std::unique_ptr<selector_node> selector = parse_selector("-source");
        return selector->matchScope(buffer->scopeNameAt(p)) > 0;
    }

    // Classifies the gap at p: c1 is the character before it, c2 the one after, c0 and c3 lie one
    // further out. In foo.bar with the dot as a separator, position 3 is a word end and a
    // punctuation begin, position 4 a punctuation end and a word begin. k depends on the character
    // that starts there, e on the one that ends.
    uint32_t classify(int64_t p) const {
        const uint32_t c0 = at(p - 2), c1 = at(p - 1), c2 = at(p), c3 = at(p + 1);
        uint32_t bits = 0;
        const uint32_t k = word(c2) ? class_word_begin : class_punct_begin;
        const uint32_t e = word(c1) ? class_word_end : class_punct_end;
        if (is_space(c1) && !is_space(c2)) bits |= k;
        if ((sep(c1) && word(c2)) || (!sep(c1) && sep(c2))) bits |= k;
        if (!is_space(c1) && is_space(c2)) bits |= e;
        if (sep(c2) && word(c1)) bits |= e;
        if (sep(c1)) {
            if (!sep(c2)) bits |= e;
            if (is_space(c2)) bits |= class_punct_space_end;
        }
        if (sep(c2) && is_space(c1)) bits |= class_space_punct_begin;

        const uint32_t sub = class_sub_word_begin | class_sub_word_end;
        const bool underscores = c1 == U'_' && c2 == U'_';
        if (is_upper(c2) && !is_upper(c1)) bits |= sub;
        if (is_upper(c1) && is_upper(c0) && !is_upper(c2) && word(c2) && !is_ascii_lower(c2)) bits |= sub;
        // The last capital of a run belongs to the sub-word after it: in HTMLParser position 4 has
        // L before it, P after it and then a, so Parser starts there.
        if (is_upper(c1) && is_upper(c0) && is_upper(c2) && is_ascii_lower(c3)) bits |= sub;
        // A run of underscores has no break inside it. In foo_bar position 3 ends a sub-word and
        // position 4 begins one.
        if (!underscores) {
            if (c1 == U'_' && word(c2)) bits |= class_sub_word_begin;
            if (c2 == U'_' && word(c1)) bits |= class_sub_word_end;
            if (c1 == U'\n' || c1 == 0) bits |= class_line_begin;
        }
        if (c2 == U'\n' || c2 == 0) bits |= class_line_end;
        if ((bits & class_line_begin) && (bits & class_line_end)) bits |= class_empty_line;
        if (word(c1) && word(c2)) bits |= class_mid_word;

        // Between the two characters of an empty pair such as () neither this line nor the next
        // sets a bit, so a group move does not stop there.
        if (is_closer(c1) || (is_closer(c2) && !(is_opener(c1) && closer_of(c1) == c2))) bits |= class_group_end;
        if (is_opener(c2) || (is_opener(c1) && c2 != closer_of(c1))) bits |= class_group_begin;
        if (c2 == U',' && c1 != U',' && !is_space(c1)) bits |= class_group_end;
        if (c1 == U',' && c2 != U',' && !is_space(c2)) bits |= class_group_begin;
        if ((c1 == U'>' || c2 == U'<') && markup(p)) {
            if (c1 == U'>') bits |= class_group_end;
            if (c2 == U'<') bits |= class_group_begin;
            if (c1 == U'<' && c2 != U'>') bits |= class_group_begin;
            else if (c2 == U'>') bits |= class_group_end;
        }
        return bits;
    }

    TextBuffer* buffer;
    // Held by reference, so separators passed in must outlive the classifier.
    const std::u32string& seps;
};

int64_t find_class(TextBufferView* view, const stepper& steps, int64_t p, bool forward, uint32_t mask,
                   const std::u32string* separators) {
    const classifier classes(view, separators);
    const int64_t n = view->buffer()->size();
    p = std::clamp<int64_t>(p, 0, n);
    // Steps before it tests, so the starting point is no answer unless it is already the end of
    // the text in that direction. Without a match the result is that end.
    while (forward ? p < n : p > 0) {
        p = steps.step(p, forward);
        if (classes.classify(p) & mask) return p;
    }
    return forward ? n : 0;
}

void reset_x(RegionSet& set) {
    for (size_t i = 0; i < set.size(); ++i) set.editRegion(i).x = -1.0;
}

// The per-selection transform: each region mapped, merged, shown, installed, x reset.
template <class F>
void transform(TextBufferView* view, F f, bool show = true, bool clear_x = true) {
    RegionSet out;
    for (const Region& r : view->sel()) out.add(f(r));
    if (show) show_regions(view, out, false);
    if (clear_x) reset_x(out);
    install_selection(view, out);
}

Region moved(const Region& r, int64_t caret, bool extend) { return Region(extend ? r.a : caret, caret); }

// True when exactly one of the two is on: the setting turns the meaning of overwrite mode round.
bool block_caret(TextBufferView* view) { return view_flag(view, "inverse_caret_state") != view->overwrite; }

// The vertical transform: every region moved by n lines, keeping its remembered x.
RegionSet vertical(TextBufferView* view, const RegionSet& from, int n, bool extend, bool clamp, bool block) {
    TextBuffer* b = view->buffer();
    const int64_t size = b->size();
    const double height = view->lineHeight();
    const bool block_view = block && block_caret(view);
    RegionSet out;
    for (Region r : from) {
        double x = r.x;
        // The caret's own x is taken once and stored in the result, so a run of vertical moves
        // through short lines comes back to the same column.
        if (x == -1.0) x = view->textToLayout(r.b).x;
        if (!extend && !r.empty()) {
            // A selection collapses to the edge it moves towards. The old caret's column need not
            // belong to that edge, so it is dropped and layoutAtX() supplies the x.
            const int64_t c = n > 0 ? r.end() : r.begin();
            r = Region(c, c);
            x = -1.0;
        }
        int64_t caret = r.b;
        // With a block caret, a forward selection moves as if the caret stood on its last
        // character: the move starts at b - 1, and the one is added back afterwards.
        const bool adjust = block_view && r.b > r.a;
        if (adjust) caret = r.b - 1;
        int64_t next = caret;
        if (clamp && caret == 0 && n < 0) next = 0;
        else if (clamp && caret == size && n > 0) next = size;
        else {
            // layoutAtX picks the caret's row; the column is the remembered one.
            vec2 pt = view->layoutAtX(caret, x);
            if (x != -1.0) pt.x = x;
            pt.y += height * n;
            if (pt.y >= 0) next = view->layoutToText(pt);
            // There was no further row to go to. From offset 5 in the first row, going up with
            // clamp gives 0; without clamp the caret stays at 5.
            if (clamp && next == caret) next = n <= 0 ? 0 : size;
        }
        if (adjust) next = std::min(next + 1, size);
        out.add(Region(extend ? r.a : next, next, x));
    }
    return out;
}

bool same_selection(const RegionSet& a, const RegionSet& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].sameEnds(b[i]) || a[i].x != b[i].x) return false;
    return true;
}

}  // namespace

void install_selection(TextBufferView* view, const RegionSet& regions) {
    if (same_selection(view->sel(), regions)) return;
    view->mutableSel() = regions;
}

uint32_t classify(TextBufferView* view, int64_t p, const std::u32string* separators) {
    return classifier(view, separators).classify(p);
}

int64_t find_by_class(TextBufferView* view, int64_t p, bool forward, uint32_t mask, const std::u32string* separators) {
    return find_class(view, stepper(view), p, forward, mask, separators);
}

int64_t step_char(TextBufferView* view, int64_t p, bool forward, bool over_combining_marks) {
    return std::clamp<int64_t>(stepper(view).step(p, forward, over_combining_marks), 0, view->buffer()->size());
}

// Chooses the search direction by where p lies, so that a point at the edge of a word takes that
// word. In foo bar, 0 is a word begin and searches forward, 3 is a word end and searches backward.
// Any other point, such as one inside a word, searches both ways.
Region word_region_at(TextBufferView* view, int64_t p) {
    const uint32_t bits = classify(view, p);
    if (bits & class_empty_line) return Region(p, p);
    if (bits & class_word_begin) return Region(p, find_by_class(view, p, true, mask_word_end_from_begin));
    if (bits & class_word_end) return Region(find_by_class(view, p, false, mask_back_from_word_end), p);
    return Region(find_by_class(view, p, false, mask_around_point), find_by_class(view, p, true, mask_around_point));
}

// Unlike word_region_at(), a point that merely touches a word gives an empty region: word
// characters must stand on both sides of it.
Region word_region_inside(TextBufferView* view, int64_t p) {
    if (!(classify(view, p) & class_mid_word)) return Region(p, p);
    return Region(find_by_class(view, p, false, mask_inside_word), find_by_class(view, p, true, mask_inside_word));
}

Region word_cover(TextBufferView* view, const Region& region) {
    const Region a = word_region_at(view, region.a), b = word_region_at(view, region.b);
    return Region(std::min(a.begin(), b.begin()), std::max(a.end(), b.end()));
}

void move_by_characters(TextBufferView* view, bool forward, bool extend) {
    const stepper steps(view);
    const int64_t size = view->buffer()->size();
    auto step = [&](int64_t p) { return std::clamp<int64_t>(steps.step(p, forward), 0, size); };
    transform(view, [&](const Region& r) {
        if (extend) return moved(r, step(r.b), true);
        if (r.empty()) return moved(r, step(r.b), false);
        // A selection collapses without a step: from 3 to 7, forward gives 7 and backward gives 3.
        const int64_t c = forward ? r.end() : r.begin();
        return Region(c, c);
    });
}

void move_to_class(TextBufferView* view, bool forward, bool extend, uint32_t mask, const std::u32string* separators) {
    const stepper steps(view);
    transform(view, [&](const Region& r) {
        return moved(r, find_class(view, steps, r.b, forward, mask, separators), extend);
    });
}

void move_by_line_boundaries(TextBufferView* view, bool forward, bool extend) {
    TextBuffer* b = view->buffer();
    const int64_t size = b->size();
    transform(view, [&](const Region& r) {
        int64_t c = r.b;
        if (forward) {
            const int64_t e = line_end(b, c);
            // A caret already at its line's end goes on to the next one: with the lines ab and cd,
            // 2 goes to 5.
            c = e != c ? e : line_end(b, std::min(c + 1, size));
        } else {
            const int64_t s = line_start(b, c);
            c = s != c ? s : line_start(b, std::max<int64_t>(c - 1, 0));
        }
        return moved(r, c, extend);
    });
}

bool move_by_lines(TextBufferView* view, bool forward, bool extend, bool clamp_to_limits) {
    const RegionSet out = vertical(view, view->sel(), forward ? 1 : -1, extend, extend || clamp_to_limits, true);
    show_regions(view, out, false);
    // Compared before install_selection(), which would make the two equal.
    const bool changed = !same_selection(view->sel(), out);
    install_selection(view, out);
    return changed;
}

void move_by_pages(TextBufferView* view, bool forward, bool extend) {
    const double height = view->lineHeight();
    // Counts the whole rows that fit: a viewport 630 high with rows of 20 gives 31. A line height
    // of 0 gives 0 rows instead of a division by zero.
    const int k = height > 0 ? int(std::floor(view->viewport_size.y / height)) : 0;
    const int n = forward ? k : -k;
    RegionSet start;
    for (const Region& r : view->sel()) {
        if (extend) {
            start.add(r);
            continue;
        }
        const int64_t c = forward ? r.end() : r.begin();
        start.add(Region(c, c, r.empty() ? r.x : -1.0));
    }
    const RegionSet out = vertical(view, start, n, extend, true, true);
    show_regions(view, out, false);
    install_selection(view, out);
    const double limit = view->maxViewportPositionNoPastEnd().y;
    const vec2 at = view->viewportPosition();
    if (!(forward && at.y >= limit)) {
        // The upper bound is held at 0 or more because std::clamp needs its bounds in order.
        const double y = std::clamp(at.y + height * n, 0.0, std::max(limit, 0.0));
        view->setViewportPosition(vec2{at.x, y}, true);
    }
    if (view->sel().size() == 1) show_region(view, view->sel()[0], true);
}

void move_by_whole_lines(TextBufferView* view, bool forward) {
    TextBuffer* b = view->buffer();
    RegionSet out;
    for (const Region& r : view->sel()) {
        // Leaving out the last character keeps a selection that ends just after a line feed from
        // counting the next line as its own.
        const Region probe = r.empty() ? r : Region(r.begin(), r.end() - 1);
        const int64_t ls = line_start(b, probe.begin()), le = full_line_end(b, probe.end());
        // A region that is not made of whole lines is first rounded out to them; after that, each
        // call adds a line. With the lines a, b and c, forward from a caret at 0 gives 0 to 2,
        // then 0 to 4. Going backward, the rounded region has its caret at the start, ready to
        // grow upwards.
        if (ls < r.begin() || le > r.end()) {
            out.add(forward ? Region(ls, le, r.x) : Region(le, ls, -1.0));
            continue;
        }
        const int64_t c = r.empty() ? r.b : r.b - 1;
        const int64_t nb = forward ? full_line_end(b, full_line_end(b, c)) : line_start(b, c);
        out.add(Region(r.a, nb, r.x));
    }
    show_regions(view, out, false);
    install_selection(view, out);
}

void move_to_line_start(TextBufferView* view, bool soft, bool extend) {
    TextBuffer* b = view->buffer();
    if (!soft) {
        transform(view, [&](const Region& r) { return moved(r, line_start(b, r.b), extend); });
        return;
    }
    RegionSet out;
    for (const Region& r : view->sel()) {
        const int64_t s = line_start(b, r.b);
        const vec2 here = view->textToLayout(r.b);
        const int64_t row = view->layoutToText(vec2{0.0, here.y});
        int64_t c = row;
        // Switches between the first text and the line start: with four blanks before foo, a caret
        // at 6 goes to 4, then to 0, then to 4 again. In a later row of a wrapped line the first
        // call stops at the row start, and the next goes on to the line's first text.
        if (row == s || r.b == row) {
            int64_t f = s;
            while (f < b->size() && (b->charAt(f) == U' ' || b->charAt(f) == U'\t')) ++f;
            c = r.b == f ? s : f;
        }
        // The remembered column is the left edge of the row, not the column of the first text, so
        // later vertical moves keep to row starts.
        const double x = c == s ? 0.0 : view->textToLayout(view->layoutToText(vec2{0.0, view->textToLayout(c).y})).x;
        out.add(Region(extend ? r.a : c, c, x));
    }
    show_regions(view, out, false);
    install_selection(view, out);
}

void move_to_line_end(TextBufferView* view, bool soft, bool extend) {
    TextBuffer* b = view->buffer();
    if (!soft) {
        transform(view, [&](const Region& r) { return moved(r, line_end(b, r.b), extend); });
        return;
    }
    // A column to the right of every row. It finds the row's end here and, kept as x, makes later
    // vertical moves land on row ends.
    const double far = std::numeric_limits<double>::max();
    RegionSet out;
    for (const Region& r : view->sel()) {
        const vec2 here = view->textToLayout(r.b);
        int64_t c = view->layoutToText(vec2{far, here.y});
        // A caret already at the end of a wrapped row goes on to the end of the whole line.
        if (c == r.b) c = line_end(b, r.b);
        out.add(Region(extend ? r.a : c, c, far));
    }
    show_regions(view, out, false);
    install_selection(view, out);
}

void move_to_text_start(TextBufferView* view, bool extend) {
    transform(view, [&](const Region& r) { return moved(r, 0, extend); });
}

void move_to_text_end(TextBufferView* view, bool extend) {
    const int64_t size = view->buffer()->size();
    transform(view, [&](const Region& r) { return moved(r, size, extend); });
}

void expand_to_lines(TextBufferView* view, bool with_line_end) {
    TextBuffer* b = view->buffer();
    transform(view, [&](const Region& r) {
        return Region(line_start(b, r.begin()), with_line_end ? full_line_end(b, r.end()) : line_end(b, r.end()));
    });
}

void expand_to_words(TextBufferView* view) {
    transform(
        view, [&](const Region& r) { return word_cover(view, r); }, false);
}

void expand_to_scope(TextBufferView* view) {
    TextBuffer* b = view->buffer();
    RegionSet out;
    for (const Region& r : view->sel()) {
        Region s;
        if (r.empty()) s = b->scopeExtent(r.a, true);
        else s = b->scopeExtent(r.a, false).cover(b->scopeExtent(r.b, true));
        const Region br = expand_region_to_brackets(b, r, b->bracketKinds());
        // The smaller candidate wins, so the selection grows in small steps. On equal size the
        // brackets are taken, and without brackets the scope is.
        out.add(s.size() < br.size() || br.empty() ? Region(s.begin(), s.end()) : br);
    }
    install_selection(view, out);
}

Region indentation_block_at(TextBufferView* view, int64_t point) {
    TextBuffer* b = view->buffer();
    const SP<TextBufferView> ref(view);
    const int64_t size = b->size();
    // Empty lines take the level of the next line with text, so blank lines inside a block belong to it.
    auto level = [&](int64_t s) { return indent_level(ref, s, true); };
    const int64_t s = line_start(b, point);
    const int32_t lvl = level(s);
    if (lvl == 0) return Region(s, s);
    int64_t t = s;
    while (t > 0) {
        const int64_t prev = line_start(b, t - 1);
        // With lines at levels 0, 1, 2, 1, 0 and the point in the second, the block is the second
        // to the fourth. indent_level() answers 0 at offset 0, so the buffer's first line never
        // becomes part of a block.
        if (level(prev) < lvl) break;
        t = prev;
    }
    int64_t u = s;
    for (int64_t next = full_line_end(b, u); next < size && next > u && level(next) >= lvl; next = full_line_end(b, u))
        u = next;
    return Region(t, full_line_end(b, u));
}

void expand_to_indentation(TextBufferView* view) {
    transform(
        view,
        [&](const Region& r) {
            // For a selected block that starts at a line start, the offset before its anchor lies
            // in the less indented line above. Repeating the command therefore takes that line's
            // block, until level 0 gives an empty region and the selection stays as it is.
            const Region block = indentation_block_at(view, r.empty() ? r.a : r.a - 1);
            return block.empty() ? r : block;
        },
        false);
}

void select_lines(TextBufferView* view, bool forward) {
    const RegionSet copy = view->sel();
    RegionSet out = vertical(view, copy, forward ? 1 : -1, false, false, false);
    // The moved regions join the old ones instead of replacing them, which is how the selection
    // gains a row.
    out.addAll(copy);
    install_selection(view, out);
}

void split_into_lines(TextBufferView* view, const Region& region, RegionSet& out) {
    TextBuffer* b = view->buffer();
    const int64_t size = b->size();
    const int64_t lo = std::clamp<int64_t>(region.begin(), 0, size), hi = std::clamp<int64_t>(region.end(), 0, size);
    if (lo == hi) {
        out.add(Region(region.a, region.b, region.x));
        return;
    }
    int64_t s = lo;
    // Pieces leave the line feeds out, and an empty line gives an empty piece. For ab and cd, each
    // followed by a line feed, 0 to 6 gives 0 to 2 and 3 to 5; the end after the last line feed
    // adds nothing.
    for (int64_t e = line_end(b, s); e < hi; e = line_end(b, s)) {
        out.add(Region(s, e));
        s = e + 1;
    }
    if (s != hi) out.add(Region(s, hi, region.x));
}

void lines_of_region(TextBufferView* view, const Region& region, RegionSet& out) {
    TextBuffer* b = view->buffer();
    const int64_t s = line_start(b, region.begin()), hi = region.end();
    // A region that ends just after a line feed does not take in the next line. A caret at a line
    // start still takes its own line, which is what hi != s is for.
    const bool after_line_feed = hi != s && hi > 0 && hi <= b->size() && b->charAt(hi - 1) == U'\n';
    split_into_lines(view, Region(s, after_line_feed ? hi : full_line_end(b, hi)), out);
}

void selection_lines(TextBufferView* view, RegionSet& out) {
    TextBuffer* b = view->buffer();
    // Collected in a set first, so that selections sharing a line do not give it twice.
    RegionSet covers;
    for (const Region& r : view->sel()) covers.add(lines_cover(b, r));
    for (const Region& r : covers) split_into_lines(view, r, out);
}

void split_selection_into_lines(TextBufferView* view) {
    TextBuffer* b = view->buffer();
    b->beginEdit("split_selection_into_lines");
    RegionSet out;
    for (const Region& r : view->sel()) split_into_lines(view, r, out);
    install_selection(view, out);
    b->endEdit(true);
}

void single_selection(TextBufferView* view) {
    TextBuffer* b = view->buffer();
    b->beginEdit("single_selection");
    if (!view->sel().empty()) {
        const RegionSet out(view->sel()[0]);
        show_region(view, out[0], true);
        install_selection(view, out);
    }
    b->endEdit(true);
}

void select_all(TextBufferView* view) { install_selection(view, RegionSet(Region(0, view->buffer()->size()))); }

void invert_selection(TextBufferView* view) {
    RegionSet out;
    int64_t prev = 0;
    for (const Region& r : view->sel()) {
        // Relies on the regions coming in ascending order: with 10 characters and 2 to 4 selected,
        // the gaps are 0 to 2 and 4 to 10.
        if (prev != r.begin()) out.add(Region(prev, r.begin()));
        prev = r.end();
    }
    const int64_t size = view->buffer()->size();
    if (prev != size) out.add(Region(prev, size));
    // With the whole text selected there is no gap; a caret at 0 keeps the selection from becoming
    // empty.
    if (out.empty()) out.add(Region(0, 0));
    install_selection(view, out);
}

namespace {

void step_field(TextBufferView* view, int delta) {
    TextBufferSelection* sel = view->selection();
    if (sel->fields().empty()) return;
    sel->setCurrentField(sel->currentField() + delta);
    sel->enterField();
    if (!view->sel().empty()) show_region(view, view->sel()[view->sel().size() - 1], true);
}

}  // namespace

bool has_next_field(TextBufferView* view) {
    const TextBufferSelection* sel = view->selection();
    return size_t(sel->currentField()) + 1 < sel->fields().size();
}

bool has_prev_field(TextBufferView* view) { return view->selection()->currentField() != 0; }

void next_field(TextBufferView* view) {
    step_field(view, 1);
    // Entering the last field also clears the fields, so prev_field() cannot go back from it.
    if (!has_next_field(view)) clear_fields(view);
}

void prev_field(TextBufferView* view) {
    if (has_prev_field(view)) step_field(view, -1);
}

void clear_fields(TextBufferView* view) { view->selection()->clearFields(); }

// A selection counts as movable even at the ends of the text, because move_by_characters()
// collapses it.
bool can_move_by_characters(TextBufferView* view, bool forward) {
    const int64_t size = view->buffer()->size();
    for (const Region& r : view->sel())
        if (!r.empty() || (forward ? r.b != size : r.b != 0)) return true;
    return false;
}

bool would_move_by_lines(TextBufferView* view, bool forward, bool extend) {
    // Only the carets count: a remembered column alone moves nothing.
    const RegionSet out = vertical(view, view->sel(), forward ? 1 : -1, extend, extend, false);
    const RegionSet& sel = view->sel();
    // Regions that merge after the move lower the count, which is a change too.
    if (out.size() != sel.size()) return true;
    for (size_t i = 0; i < sel.size(); ++i)
        if (!sel[i].sameEnds(out[i])) return true;
    return false;
}
