/*
 * Works out a line's indentation from the text above it and rewrites leading whitespace to match.
 * compute_line_indentation() finds a reference line through previous_indent_line(), swaps it for
 * the line that opens the group when the previous line closes one, then adds or takes a level by
 * the syntax's rules. reindent_line() applies the result and records the whitespace it wrote in
 * the view's auto_whitespace_key regions, with its length in x. reindent_auto_whitespace() later
 * compares that length with the text to tell whether the whitespace is still as written.
 */
#include "vantrel/ui/auto_indent.h"

#include <algorithm>

#include "core/usubstring.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/edit_operations.h"

namespace {

// Bracket searches across lines stay within these many characters.
constexpr int64_t reference_radius = 4000;
constexpr int64_t header_radius = 1000;

bool is_blank(char32_t c) { return c == U' ' || c == U'\t'; }

bool only_blanks(const std::u32string& text) {
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return is_blank(c); });
}

std::u32string line_text(TextBuffer* buffer, int64_t p) {
    const int64_t s = line_start(buffer, p);
    return buffer->substr(Region(s, line_end(buffer, s)));
}

// The end of the line holding the opening bracket of the pair around the point, or -1.
int64_t opening_line_end(TextBuffer* buffer, int64_t point, uint32_t kinds, int64_t radius) {
    const Region pair = buffer->enclosingBrackets(point, kinds, radius);
    if (pair.empty()) return -1;
    return line_end(buffer, pair.begin());
}

}  // namespace

std::u32string unindent_once(const std::u32string& text, int32_t tab_size) {
    if (text.empty()) return text;
    if (text.back() == U'\t') return text.substr(0, text.size() - 1);
    size_t n = text.size();
    // Stops early at anything but a blank: with tab size 4, six blanks become two, and a tab
    // followed by two blanks loses just the two blanks.
    for (int32_t i = 0; i < tab_size && n > 0 && text[n - 1] == U' '; ++i) --n;
    return text.substr(0, n);
}

int64_t previous_indent_line(const SP<TextBufferView>& view, int64_t s, std::u32string& text) {
    TextBuffer* buffer = view->buffer();
    IndentationRules& rules = buffer->indentationRules();
    int64_t current = line_start(buffer, s);
    while (current > 0) {
        const int64_t end = current - 1;
        const int64_t start = line_start(buffer, end);
        current = start;
        std::u32string candidate = buffer->substr(Region(start, end));
        if (candidate.empty() || only_blanks(candidate)) continue;
        if (rules.unIndentedLine(usubstring(candidate), buffer->scopeAt(end))) continue;
        text = std::move(candidate);
        return end;
    }
    text.clear();
    return 0;
}

std::u32string compute_line_indentation(const SP<TextBufferView>& view, int64_t p, bool interactive) {
    TextBuffer* buffer = view->buffer();
    IndentationRules& rules = buffer->indentationRules();
    const int32_t tab_size = buffer->tabSize();
    const int64_t s = line_start(buffer, p), d = line_end(buffer, p);
    const std::u32string line = buffer->substr(Region(s, d));
    const std::u32string own = leading_whitespace(line);

    std::u32string prev;
    const int64_t e = previous_indent_line(view, s, prev);
    // The search answers an end before s, or 0 when it finds nothing, so the two are equal just
    // for the first line, which keeps what it has.
    if (e == s) return own;
    if (rules.preserveIndent(buffer->scopeAt(d))) return own;
    uint32_t kinds = 0;
    if (rules.indentParens(buffer->scopeAt(d))) kinds |= brackets_round;
    if (rules.indentSquareBrackets(buffer->scopeAt(d))) kinds |= brackets_square;

    // The reference: the previous line, or the line opening the group it closes.
    int64_t ref_end = e;
    std::u32string ref = prev;
    int64_t pos = -1;
    const int32_t bal = buffer->bracketBalance(Region(line_start(buffer, e), e), kinds, pos);
    if (bal < 0) {
        // The previous line closes more than it opens, like the last line of a call spread over
        // several lines. The new line then follows the line where the call began, not its
        // continuation lines.
        const int64_t opening = opening_line_end(buffer, pos + 1, kinds, reference_radius);
        if (opening >= 0) {
            ref_end = opening;
            ref = line_text(buffer, opening);
        }
    }

    // The reference was only indented for a bracket-less block header above it.
    bool undo = false;
    // Take a header if (x) whose rules indent the next line alone, then foo(); at four blanks: for
    // the line after foo(); undo becomes true here, and one level comes off below. An unclosed
    // bracket on the previous line (bal > 0) rules this out.
    if (bal <= 0) {
        std::u32string above;
        const int64_t t0 = previous_indent_line(view, line_start(buffer, ref_end), above);
        if (t0 > 0 || !above.empty()) {
            int64_t t = t0, above_pos = -1;
            // The line above may itself be the end of a header that spans lines. t then moves to
            // the line where its group opens, and the balance taken from there to t0 covers the
            // whole header.
            if (buffer->bracketBalance(Region(line_start(buffer, t0), t0), kinds, above_pos) < 0) {
                const int64_t opening = opening_line_end(buffer, above_pos + 1, kinds, header_radius);
                if (opening >= 0) t = opening;
            }
            const int64_t v = line_start(buffer, t);
            const std::u32string h = buffer->substr(Region(v, t));
            if (rules.bracketIndentNextLine(usubstring(h), buffer->scopeAt(t)) &&
                !rules.increaseIndent(usubstring(h), buffer->scopeAt(t), true)) {
                int64_t ignored = -1;
                undo = buffer->bracketBalance(Region(v, t0), kinds, ignored) <= 0;
            }
        }
    }

    std::u32string result = leading_whitespace(ref);
    if (!only_blanks(line) && rules.unIndentedLine(usubstring(line), buffer->scopeAt(s))) return own;
    const bool increase = rules.increaseIndent(usubstring(prev), buffer->scopeAt(e), interactive);
    const bool decrease = rules.decreaseIndent(usubstring(line), buffer->scopeAt(d), interactive);
    const bool next = rules.bracketIndentNextLine(usubstring(ref), buffer->scopeAt(ref_end)) || bal > 0;
    if (undo && !next && !increase) result = unindent_once(result, tab_size);
    // A previous line that opens a level and a current line that closes it, such as { and },
    // cancel out and keep the reference's indentation.
    if (increase) {
        if (!decrease) result += U'\t';
    } else if (decrease) {
        result = unindent_once(result, tab_size);
    } else if (next) {
        if (rules.disableIndentNextLine(usubstring(line), buffer->scopeAt(d)) || !buffer->smartIndent()) return result;
        if (bal > 0 && buffer->indentToBracket()) {
            // Just after the unclosed bracket of the reference line.
            const int64_t col = pos - line_start(buffer, ref_end);
            // For foo(a, the bracket is at column 3 and the result is empty, so 3 - 0 + 1 = 4
            // blanks put the line under the a. The column counts characters, so a tab in the
            // reference line counts as one.
            if (int64_t(result.size()) <= col) result.append(size_t(col - int64_t(result.size()) + 1), U' ');
        } else {
            result += U'\t';
        }
    }
    return result;
}

int64_t reindent_line(const SP<TextBufferView>& view, const Region& line, bool tab_when_empty) {
    TextBuffer* buffer = view->buffer();
    const std::u32string ws = leading_whitespace(buffer->substr(line));
    const int64_t e = line.begin();
    const int64_t c = e + int64_t(ws.size());
    std::u32string indentation = compute_line_indentation(view, c, false);
    const bool forced = tab_when_empty && indentation.empty();
    if (forced) indentation.assign(1, U'\t');
    if (indentation == ws) return 0;
    // The new whitespace goes in after the old, which is then erased, so it ends up at e with
    // length n. The change returned is negative when the line got shorter.
    const int64_t n = buffer->insertCharacters(c, indentation);
    buffer->eraseCharacters(Region(e, c));
    // A forced tab is not recorded here as whitespace to recompute.
    if (!forced) named_region_set(view.get(), auto_whitespace_key).add(Region(e, e + n, double(n)));
    return n - (c - e);
}

void reindent_lines(const SP<TextBufferView>& view, bool single_line, bool force_indent) {
    TextBuffer* buffer = view->buffer();
    RegionSet copy = view->sel();
    if (!single_line && copy.size() == 1 && copy[0].empty()) copy.add(Region(0, buffer->size()));
    RegionSet lines;
    bool all_empty = true;
    for (const Region& r : copy) {
        if (r.empty()) {
            lines.add(line_region(buffer, r.b));
        } else {
            RegionSet pieces;
            split_into_lines(view.get(), lines_cover(buffer, r), pieces);
            // Empty lines inside a selection give empty pieces and are left alone, unlike the line
            // of a lone caret.
            for (const Region& piece : pieces)
                if (!piece.empty()) lines.add(piece);
            all_empty = false;
        }
    }
    const bool tab_when_empty = single_line && all_empty && force_indent;
    // The lines were collected before the first edit, so their offsets go stale: when the first
    // line grows by four characters, shift moves the next region by four.
    int64_t shift = 0;
    for (const Region& l : lines)
        shift += reindent_line(view, Region(l.begin() + shift, l.end() + shift), tab_when_empty);
}

void reindent_auto_whitespace(const SP<TextBufferView>& view) {
    TextBuffer* buffer = view->buffer();
    const int32_t tab_size = buffer->tabSize();
    RegionSet& autows = named_region_set(view.get(), auto_whitespace_key);
    // Walks backwards so that erasing entry i leaves the entries still to be visited in place. The
    // size checks cover a set that has become shorter during the edits.
    for (size_t i = autows.size(); i-- > 0;) {
        if (i >= autows.size()) continue;
        const Region r = autows[i];
        const int64_t s = line_start(buffer, r.a), e = line_end(buffer, r.a);
        const std::u32string ws = leading_whitespace(buffer->substr(Region(s, e)));
        const int64_t len = int64_t(ws.size());
        // Only whitespace nobody has touched since it was put there is recomputed.
        if (int64_t(r.x) != len || r.size() != len || r.a != s) continue;
        const std::u32string indentation = compute_line_indentation(view, e, true);
        if (indent_columns(indentation, tab_size) == indent_columns(ws, tab_size)) continue;
        buffer->eraseCharacters(Region(s, s + len));
        const int64_t n = buffer->insertCharacters(s, indentation);
        if (i >= autows.size()) continue;
        autows.countChanges(1);
        // s, e and len date from before the edit: the line held nothing but whitespace and now
        // gets none, so there is nothing left to track.
        if (e - s == len && n == 0) {
            autows.erase(i);
            continue;
        }
        autows.editRegion(i) = Region(s, s + n, double(n));
    }
}

int32_t indent_level(const SP<TextBufferView>& view, int64_t s, bool skip_empty_lines) {
    TextBuffer* buffer = view->buffer();
    const int64_t size = buffer->size();
    if (s <= 0 || s >= size) return 0;
    const int32_t tab_size = buffer->tabSize();
    const int32_t t = std::max(tab_size, 1);
    int64_t columns = 0;
    TokenStorage::iterator it = buffer->storage().iteratorAt(s);
    for (int64_t p = s; p < size; ++p, ++it) {
        const char32_t c = *it;
        if (c == U' ') {
            ++columns;
        } else if (c == U'\t') {
            // A tab goes to the next multiple of t: after two blanks with t = 4, (2 / 4 + 1) * 4 =
            // 4.
            columns = (columns / t + 1) * t;
        } else if (c == U'\n' && skip_empty_lines) {
            columns = 0;
        } else {
            break;
        }
    }
    // Rounds up to whole levels for tab sizes that are powers of two; others keep this formula,
    // which plugins read.
    const int64_t k = tab_size < 1 ? 0 : t - 1;
    // Six columns with tab size 4: (6 + 3) & ~3 = 8, and 8 / 4 = 2 levels.
    return int32_t(((columns + k) & ~k) / t);
}

int32_t indent_level_at(const SP<TextBufferView>& view, int64_t point) {
    TextBuffer* buffer = view->buffer();
    point = std::clamp<int64_t>(point, 0, buffer->size());
    return indent_level(view, line_start(buffer, point), false);
}

substring leading_blanks(substring text) {
    const char* p = text.begin();
    while (p != text.end() && (*p == ' ' || *p == '\t')) ++p;
    return substring(text.begin(), p);
}
