/*
 * Turns typing, deleting, indenting, joining and replacing into character inserts and erases on
 * the view's buffer. Most operations walk the regions from last to first, so that an edit leaves
 * the offsets of the regions still to come unchanged; indenting and unindenting walk forward and
 * carry a running shift instead. A typed line break records the whitespace it adds in a named
 * region set, and finish_edit later trims that set and has it reindented before scrolling. Only
 * delete_selection opens an edit of its own. The line functions clamp their offsets, so they
 * accept points outside the text.
 */
#include "vantrel/ui/edit_operations.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_indent.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/show_region.h"

namespace {

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

bool refused(TextBuffer* buffer) { return buffer->readOnly() || buffer->isLoading(); }

// line_start subtracts this column from an offset, so it has to count characters, with a tab as
// one and not as its display width.
int32_t column_of(TextBuffer* buffer, int64_t p) {
    int32_t row = 0, column = 0;
    buffer->rowcol(p, row, column);
    return column;
}

int32_t row_of(TextBuffer* buffer, int64_t p) {
    int32_t row = 0, column = 0;
    buffer->rowcol(p, row, column);
    return row;
}

void show_if_any(const SP<TextBufferView>& view) {
    if (!view->sel().empty()) show_selection(view.get(), false);
}

// Trimming comes first: it drops entries no caret touches and turns the sign of those whose
// whitespace has changed, so the reindenting step sees an up-to-date set. Scrolling comes last
// because both steps can still move text.
void finish_edit(const SP<TextBufferView>& view) {
    trim_auto_whitespace(view);
    reindent_auto_whitespace(view);
    show_if_any(view);
}

}  // namespace

// Does not call beginEdit itself, so the caller must have done so just before; the destructor
// supplies the one matching endEdit.
edit_guard::edit_guard(TextBuffer* buffer, bool allow_coalescing, bool force_keep)
    : buffer_(buffer), allow_coalescing_(allow_coalescing), force_keep_(force_keep) {}

edit_guard::~edit_guard() { buffer_->endEdit(allow_coalescing_, force_keep_); }

// In "ab\ncd", offset 4 has column 1, so its line starts at 3.
int64_t line_start(TextBuffer* buffer, int64_t p) {
    p = std::clamp<int64_t>(p, 0, buffer->size());
    return p - column_of(buffer, p);
}

// Walks from the point to the next line break, so the cost grows with the rest of the line. The
// result is the offset of the break itself, or the buffer size on the last line; the iterator is
// not read at that end.
int64_t line_end(TextBuffer* buffer, int64_t p) {
    const int64_t size = buffer->size();
    p = std::clamp<int64_t>(p, 0, size);
    TokenStorage::iterator it = buffer->storage().iteratorAt(p);
    for (; p < size; ++p, ++it)
        if (*it == U'\n') break;
    return p;
}

// Steps over the line break if there is one. In "ab\ncd" offset 0 gives 3, while offset 4 gives 5,
// the buffer size. Loops that advance with this must therefore expect no progress at the end of
// the buffer.
int64_t full_line_end(TextBuffer* buffer, int64_t p) {
    const int64_t e = line_end(buffer, p);
    return e < buffer->size() ? e + 1 : e;
}

Region line_region(TextBuffer* buffer, int64_t p) { return Region(line_start(buffer, p), line_end(buffer, p)); }

Region full_line_region(TextBuffer* buffer, int64_t p) {
    return Region(line_start(buffer, p), full_line_end(buffer, p));
}

// The line holding the region's end counts even if the region stops at its column 0: in "ab\ncd"
// the region 0 to 3 grows to 0 to 5.
Region lines_cover(TextBuffer* buffer, const Region& r) {
    return Region(line_start(buffer, r.begin()), line_end(buffer, r.end()));
}

Region full_lines_cover(TextBuffer* buffer, const Region& r) {
    return Region(line_start(buffer, r.begin()), full_line_end(buffer, r.end()));
}

std::u32string leading_whitespace(const std::u32string& text) {
    size_t n = 0;
    while (n < text.size() && is_blank(text[n])) ++n;
    return text.substr(0, n);
}

std::u32string line_indentation_text(TextBuffer* buffer, int64_t p) {
    const int64_t s = line_start(buffer, p);
    return leading_whitespace(buffer->substr(Region(s, line_end(buffer, s))));
}

int32_t indent_columns(const std::u32string& text, int32_t tab_size) {
    // Keeps the division below from dividing by zero. With a tab size of 4, a blank, a tab and a
    // blank give 1, then 4, then 5 columns.
    const int32_t t = std::max(tab_size, 1);
    int32_t columns = 0;
    for (char32_t c : text) {
        if (c == U' ') ++columns;
        else if (c == U'\t') columns = (columns / t + 1) * t;
        else break;
    }
    return columns;
}

RegionSet& named_region_set(TextBufferView* view, substring key) {
    return view->selection()->mutableNamedRegions()[view->buffer()->regionName(key)].regions;
}

RegionSet& cleared_named_region_set(TextBufferView* view, substring key) {
    RegionSet& set = named_region_set(view, key);
    set.countChanges(1);
    set.clear();
    return set;
}

// The result counts the break and its indentation together. Without a line break, or with auto
// indent off, this is a plain insert and no automatic whitespace is recorded.
int64_t insert_typed_character(const SP<TextBufferView>& view, int64_t p, char32_t c) {
    TextBuffer* buffer = view->buffer();
    const std::u32string one(1, c);
    if (c != U'\n' || !buffer->autoIndent()) return buffer->insertCharacters(p, one);

    const int64_t s = line_start(buffer, p), e = line_end(buffer, p);
    const std::u32string line = buffer->substr(Region(s, e));
    const std::u32string before = line.substr(0, size_t(p - s));
    // Just the blanks before the point are copied, so breaking a line inside its indentation does
    // not carry over more than stood to the left of the caret.
    const std::u32string ws = leading_whitespace(before);
    const bool had_text = p > s && ws.size() != before.size();
    // The rules are asked only at the end of the line, since text after the point would move down
    // to the new line.
    const bool increase =
        p == e && buffer->indentationRules().increaseIndent(usubstring(line), buffer->scopeAt(p), true);

    int64_t count = buffer->insertCharacters(p, one);
    const int64_t count_before_indent = count;
    if (!ws.empty()) count += buffer->insertCharacters(p + 1, ws);
    if (increase) count += buffer->insertCharacters(p + 1 + int64_t(ws.size()), U"\t");
    // Taken from the counts insertCharacters reports rather than from the text passed in, so the
    // recorded region matches what really went into the buffer.
    const int64_t added = count - count_before_indent;
    const int64_t w = p + 1;

    RegionSet& autows = named_region_set(view.get(), auto_whitespace_key);
    // A line whose whole indentation is still recorded with a positive length passes that status
    // on to the next line, so pressing Enter repeatedly keeps the whitespace open to recomputing.
    const double line_ws = double(leading_whitespace(line).size());
    bool continued = false;
    for (const Region& r : autows)
        if (r.begin() == s && r.x == line_ws) continued = true;
    // After "  foo" at offset 0, a break typed at 5 puts two blanks at 6 and records the region 6
    // to 8 with x = 2. A line with text before the point gets an entry even when nothing was
    // added; the negative case below needs at least one character.
    if (had_text || continued) autows.add(Region(w, w + added, double(added)));
    else if (added > 0) autows.add(Region(w, w + added, -double(added)));
    return count;
}

// Characters go in at the start of each region, which the buffer moves along behind them. When the
// text is in, the region covers just what was selected before, and erasing it completes the
// replacement.
void insert_at_selection(const SP<TextBufferView>& view, const std::u32string& text) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    for (size_t i = view->sel().size(); i-- > 0;) {
        for (char32_t c : text) {
            // An edit can leave fewer regions than the loop started with, so the index is checked
            // again before each use of the live selection.
            if (i >= view->sel().size()) break;
            insert_typed_character(view, view->sel()[i].begin(), c);
        }
        if (i < view->sel().size()) buffer->eraseCharacters(view->sel()[i]);
    }
    finish_edit(view);
}

void overwrite_at_selection(const SP<TextBufferView>& view, const std::u32string& text) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    for (size_t i = view->sel().size(); i-- > 0;) {
        // Read before typing, because it decides what is removed afterwards: the selected text, or
        // the characters following a bare caret.
        const bool was_empty = view->sel()[i].empty();
        for (char32_t c : text) {
            if (i >= view->sel().size()) break;
            insert_typed_character(view, view->sel()[i].begin(), c);
        }
        if (i >= view->sel().size()) continue;
        const Region r = view->sel()[i];
        if (was_empty) {
            // Typed characters take the place of as many of the line's rest, never its break.
            const int64_t caret = r.b;
            // Overwriting "abcd" with "XY" at offset 1 first gives "aXYbcd" with the caret at 3;
            // erasing 3 to 5 then leaves "aXYd".
            buffer->eraseCharacters(Region(caret, std::min(line_end(buffer, caret), caret + int64_t(text.size()))));
        } else {
            buffer->eraseCharacters(r);
        }
    }
    finish_edit(view);
}

// Neither scrolls nor touches automatic whitespace; the callers do what they need of that. Empty
// regions erase nothing.
void erase_selection(const SP<TextBufferView>& view) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    for (size_t i = view->sel().size(); i-- > 0;)
        if (i < view->sel().size()) buffer->eraseCharacters(view->sel()[i]);
}

void delete_selection(const SP<TextBufferView>& view) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    {
        // The inner block closes the edit before the selection is scrolled into view.
        buffer->beginEdit("");
        edit_guard guard(buffer, true);
        erase_selection(view);
    }
    show_if_any(view);
}

void left_delete(const SP<TextBufferView>& view, bool delete_to_tab_stop) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    // A copy, since erasing changes the live selection. Its offsets stay valid while the carets
    // are handled from last to first.
    const RegionSet sel = view->sel();
    bool any_selected = false;
    for (const Region& r : sel) any_selected = any_selected || !r.empty();
    // One non-empty region is enough to make this a plain erase of the selection; bare carets
    // beside it then delete nothing.
    if (any_selected) {
        erase_selection(view);
    } else {
        bool to_stop = buffer->useTabStops() && delete_to_tab_stop;
        // Every caret must have nothing but blanks before it on its line. A single caret behind
        // other text makes them all delete one step instead.
        for (size_t i = 0; to_stop && i < sel.size(); ++i) {
            const int64_t c = sel[i].b;
            const int64_t s = line_start(buffer, c);
            for (const char32_t ch : buffer->substr(Region(s, c)))
                if (!is_blank(ch)) to_stop = false;
        }
        if (to_stop && buffer->translateTabsToSpaces()) {
            const int32_t tab = buffer->tabSize();
            // Start of the last erased range. A caret beyond it stood in text that is already
            // gone: with a tab size of 4, eight blanks and carets at 6 and 8, the caret at 8
            // erases 4 to 8 and the one at 6 is skipped.
            int64_t limit = buffer->size();
            for (size_t i = sel.size(); i-- > 0;) {
                const int64_t c = sel[i].b;
                if (c > limit) continue;
                const int64_t prev = step_char(view.get(), c, false, false);
                int64_t start = prev;
                const int32_t col = column_of(buffer, c);
                // At column 0, or when the step back covers more than one character, the plain
                // step is kept and no tab stop is sought.
                if (col > 0 && prev == c - 1) {
                    // Distance back to the previous stop: with a tab size of 4, column 6 gives 2,
                    // and column 8 gives 0, which becomes a full 4.
                    int32_t n = col % tab;
                    if (n == 0) n = tab;
                    int64_t q = c;
                    while (n-- > 0 && q > 0 && buffer->charAt(q - 1) == U' ') --q;
                    // If no space precedes the caret, as after a real tab, start stays at prev and
                    // one step is erased.
                    if (q != c) start = q;
                }
                buffer->eraseCharacters(Region(start, c));
                limit = start;
            }
        } else {
            for (size_t i = sel.size(); i-- > 0;) {
                const int64_t c = sel[i].b;
                buffer->eraseCharacters(Region(step_char(view.get(), c, false, false), c));
            }
        }
    }
    finish_edit(view);
}

void right_delete(const SP<TextBufferView>& view) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    // Copied for the same reason as in left_delete: the carets' old offsets are needed while the
    // live selection moves.
    const RegionSet sel = view->sel();
    bool any_selected = false;
    for (const Region& r : sel) any_selected = any_selected || !r.empty();
    if (any_selected) {
        erase_selection(view);
    } else {
        for (size_t i = sel.size(); i-- > 0;) {
            const int64_t c = sel[i].b;
            buffer->eraseCharacters(Region(c, step_char(view.get(), c, true)));
        }
    }
    finish_edit(view);
}

void indent_lines(const SP<TextBufferView>& view, const std::u32string& text) {
    TextBuffer* buffer = view->buffer();
    const RegionSet sel = view->sel();
    // Characters inserted so far. The copied regions hold offsets from before the edit, so adding
    // shift turns them into current ones.
    int64_t shift = 0;
    // Keeps a row from being indented twice when several regions lie on it; this relies on the
    // regions coming in ascending order.
    int32_t last_row = -1;
    // Empty lines are never indented.
    auto indent_at = [&](int64_t s) {
        if (s >= buffer->size() || buffer->charAt(s) == U'\n') return int64_t(0);
        const int64_t n = buffer->insertCharacters(s, text);
        shift += n;
        return n;
    };
    for (const Region& r : sel) {
        const int64_t p = r.begin() + shift;
        const int32_t row = row_of(buffer, p);
        if (row != last_row) {
            indent_at(line_start(buffer, p));
            last_row = row;
        }
        // Starts just behind the region's beginning and moves on from line start to line start.
        // The strict comparison leaves out a line the region merely ends in front of: for
        // "ab\ncd", the region 0 to 3 indents the first line alone.
        int64_t e = r.begin() + shift + 1;
        while (e < r.end() + shift) {
            if (column_of(buffer, e) != 0) {
                e = full_line_end(buffer, e);
                continue;
            }
            const int32_t at = row_of(buffer, e);
            if (at != last_row) {
                e += indent_at(e);
                last_row = at;
            }
            const int64_t next = full_line_end(buffer, e);
            // At the end of the buffer full_line_end no longer advances, and the loop would not
            // end without this check.
            if (next <= e) break;
            e = next;
        }
    }
    show_if_any(view);
}

void unindent_lines(const SP<TextBufferView>& view) {
    TextBuffer* buffer = view->buffer();
    const RegionSet sel = view->sel();
    const int32_t tab = buffer->tabSize();
    // Characters erased so far, subtracted from the copied offsets to get current ones.
    int64_t removed = 0;
    int32_t last_row = -1;
    for (const Region& r : sel) {
        int64_t s = line_start(buffer, r.begin() - removed);
        bool first = true;
        // The first pass runs even for an empty region, so a bare caret unindents its line.
        while (first || s < r.end() - removed) {
            first = false;
            const int32_t row = row_of(buffer, s);
            if (row != last_row) {
                last_row = row;
                int64_t n = 0;
                // Takes one leading tab, or else up to a tab size of spaces. With a tab size of 4,
                // a line with six spaces keeps two and a line with two keeps none.
                if (s < buffer->size() && buffer->charAt(s) == U'\t') {
                    n = 1;
                } else {
                    while (n < tab && s + n < buffer->size() && buffer->charAt(s + n) == U' ') ++n;
                }
                if (n > 0) buffer->eraseCharacters(Region(s, s + n));
                removed += n;
            }
            const int64_t e = line_end(buffer, s);
            if (e >= buffer->size()) break;
            s = e + 1;
        }
    }
    show_if_any(view);
}

void join_lines(const SP<TextBufferView>& view) {
    TextBuffer* buffer = view->buffer();
    {
        // Carets are first moved to the end of their line, where the join will happen. The new set
        // is built in full before the selection it is read from is cleared.
        RegionSet moved;
        for (const Region& r : view->sel())
            moved.add(r.empty() ? Region(line_end(buffer, r.b), line_end(buffer, r.b)) : r);
        RegionSet& sel = view->mutableSel();
        sel.clear();
        sel.addAll(moved);
    }
    RegionSet lines;
    selection_lines(view.get(), lines);
    for (size_t i = lines.size(); i-- > 0;) {
        // The end of the line is where its break stands; the last line has none and is skipped.
        const int64_t c = lines[i].end();
        if (c >= buffer->size()) continue;
        buffer->eraseCharacters(Region(c, c + 1));
        int64_t g = c, k = c;
        while (g > 0 && is_blank(buffer->charAt(g - 1))) --g;
        while (k < buffer->size() && is_blank(buffer->charAt(k))) ++k;
        // Blanks on both sides of the removed break collapse into one space, or into nothing after
        // a quote or an opening bracket. "a  \n  b" becomes "a b", and "f(\n  x" becomes "f(x".
        buffer->eraseCharacters(Region(g, k));
        const char32_t before = g > 0 ? buffer->charAt(g - 1) : 0;
        if (before != U'"' && before != U'\'' && before != U'(' && before != U'[' && before != U'{')
            buffer->insertCharacters(g, U" ");
    }
    // Joining with an empty line leaves the inserted space at the end, so a second pass trims
    // trailing blanks. The lines are fetched again because their offsets have changed.
    RegionSet joined;
    selection_lines(view.get(), joined);
    for (size_t i = joined.size(); i-- > 0;) {
        const int64_t e = joined[i].end();
        int64_t g = e;
        while (g > joined[i].begin() && is_blank(buffer->charAt(g - 1))) --g;
        buffer->eraseCharacters(Region(g, e));
    }
}

void replace_region(const SP<TextBufferView>& view, const Region& region, const std::u32string& text) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    const Region r = region;  // the caller's region may be one of the selection's, which the edit moves
    const RegionSet& sel = view->sel();
    int64_t found = -1;
    for (size_t i = 0; i < sel.size(); ++i)
        if (sel[i].begin() == r.begin() && sel[i].end() == r.end()) found = int64_t(i);
    const size_t count = sel.size();
    const int64_t d = buffer->replaceCharacters(r, text);
    // The index found earlier holds only if the edit left the number of regions unchanged. The
    // value from replaceCharacters is used as the change in length: a region 5 to 8 replaced by
    // five characters gives 2 and ends at 10.
    if (found >= 0 && view->sel().size() == count)
        view->mutableSel().set(size_t(found), Region(r.begin(), r.begin() + r.size() + d));
}

void replace_regions_with_text(const SP<TextBufferView>& view, RegionSet& regions, const std::u32string& text) {
    TextBuffer* buffer = view->buffer();
    if (refused(buffer)) return;
    for (size_t i = regions.size(); i-- > 0;) {
        if (i >= regions.size()) continue;
        // Inserting before the region and then erasing it relies on the set being moved by the
        // buffer, so a plain local set would erase the wrong text.
        buffer->insertCharacters(regions[i].begin(), text);
        if (i < regions.size()) buffer->eraseCharacters(regions[i]);
    }
    if (!regions.empty()) show_regions(view.get(), regions, false);
}

void trim_auto_whitespace(const SP<TextBufferView>& view) {
    TextBuffer* buffer = view->buffer();
    RegionSet& autows = named_region_set(view.get(), auto_whitespace_key);
    // Goes backward because entries are erased on the way; the size is checked again since erasing
    // text can shrink the set as well.
    for (size_t i = autows.size(); i-- > 0;) {
        if (i >= autows.size()) continue;
        const Region r = autows[i];
        const int64_t s = line_start(buffer, r.a), e = line_end(buffer, r.a);
        const int64_t len = int64_t(leading_whitespace(buffer->substr(Region(s, e))).size());
        const int64_t k = int64_t(std::abs(r.x));
        // The recorded length no longer matches the line or the region, so the whitespace was
        // edited. The entry goes if no indentation is left, otherwise its x turns negative so that
        // it is trimmed but not recomputed.
        if (k != len || k != r.size()) {
            autows.countChanges(1);
            if (len == 0) {
                autows.erase(i);
                continue;
            }
            autows.editRegion(i).x = -double(k);
        }
        // Either end of a selection on the line, including the position just before its break,
        // keeps the entry for now.
        bool touched = false;
        for (const Region& caret : view->sel())
            if ((caret.a >= s && caret.a <= e) || (caret.b >= s && caret.b <= e)) touched = true;
        if (touched) continue;
        autows.erase(i);
        // Text is erased only from a line made up entirely of blanks and only if the buffer's
        // setting allows it; the entry is dropped in either case.
        if (e > s && e - s == len && buffer->trimAutomaticWhiteSpace()) buffer->eraseCharacters(Region(s, e));
    }
}
