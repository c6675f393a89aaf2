// The placement rules of a line layout, written once: tab stops, leading white space and
// indentation levels, wrapping at the wrap limit (whole runs, else cluster by cluster), code wrap
// indentation, fold placeholders and line breaks. The token storage runs them to keep its node
// layouts, its position queries run them inside one node, and the renderer's line walk runs them
// with an action that draws; so stored and drawn positions can never disagree.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/unicode_tables.h"
#include "vantrel/text/layout_tracker.h"
#include "vantrel/text/lexer/scope_selector.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/unicode_font.h"

// The x a tab at line_x advances to; the small guard keeps a position a rounding error short of
// a stop from stopping there.
inline double tab_stop(double line_x, double tab_width) {
    if (!(tab_width > 0.0)) return line_x;
    return std::ceil((line_x + 0.001) / tab_width) * tab_width;
}

// Width of the leading blanks and tabs of a run that starts at line_x.
inline double leadingBlankWidth(double line_x, const char32_t* begin, const char32_t* end, UnicodeFont& font,
                                double tab_width) {
    double width = 0.0;
    for (const char32_t* p = begin; p != end; ++p) {
        if (*p == U' ') width += font.charWidth(U' ');
        else if (*p == U'\t') width += tab_stop(line_x + width, tab_width) - (line_x + width);
        else break;
    }
    return width;
}

// Whether the token's scope matches "source - comment", computed once and kept in its flags.
inline bool token_is_code(Token* token, const selector_node& code_selector) {
    if (!(token->flags & token_code_known)) {
        const bool code = code_selector.matchScope(token->scope.text()) > 0;
        token->flags = uint8_t(token->flags | token_code_known | (code ? token_code : 0));
    }
    return (token->flags & token_code) != 0;
}

enum class layout_piece_kind : uint8_t { text, tab, cluster, line_feed, placeholder };

// One placed piece: a run on one row, from x to x_end, holding the characters [offset, offset +
// (end - begin)). A placeholder holds no characters; it stands for the fold [offset, fold_end).
// The characters are the cursor's copy of the token's, from token_chars on: valid only while the
// action takes the piece, so an action that keeps them copies them.
struct LayoutPiece {
    layout_piece_kind kind;
    double x;
    double y;  // the row's top
    double x_end;
    int64_t offset;
    const char32_t* begin;
    const char32_t* end;
    int64_t fold_end;
    const Token* token;
    const char32_t* token_chars;
};

// An action that takes nothing: the storage's own layout.
struct NullLayoutAction {
    void piece(const LayoutPiece&) {}
    // A wrapped row begins (not after a line feed).
    void rowStarted(double) {}
    // The first non-blank run of a logical line was met.
    void lineStarted(double) {}
};

// The walk's cursor over the tokens of one layout.
template <class Action>
class LayoutCursor {
public:
    LayoutCursor(const LayoutSettings& settings, const LayoutState& start, double y_, int64_t offset_,
                 const selector_node& code_selector, bool cached_widths, Action& action)
        : state(start), y(y_), offset(offset_), settings_(settings), font_(*settings.font),
          line_height_(settings.lineHeight()), code_selector_(code_selector), cached_widths_(cached_widths),
          action_(action) {
        if (state.x < 0.0) state = LayoutState::zero();
        const FoldData* folds = settings.folds.get();
        if (folds && !folds->folds.empty()) {
            folds_ = &folds->folds;
            // The first fold that does not end at or before the start.
            const auto& regions = folds_->regions();
            fold_index_ = size_t(std::partition_point(regions.begin(), regions.end(),
                                                      [&](const Region& r) { return r.end() <= offset; }) -
                                 regions.begin());
        }
    }

    // Lays out one whole token and moves the offset past it.
    void token(Token* t) {
        t->copyChars(0, t->length, chars_);
        const char32_t* chars = chars_;
        const int64_t start = offset;
        const int64_t end = start + t->length;
        if (!folds_) {
            piece(t, chars, chars + t->length, true);
            offset = end;
            return;
        }
        const auto& regions = folds_->regions();
        int64_t pos = start;
        while (pos < end) {
            while (fold_index_ < regions.size() && regions[fold_index_].end() <= pos) ++fold_index_;
            if (fold_index_ == regions.size() || regions[fold_index_].begin() >= end) {
                piece(t, chars + (pos - start), chars + t->length, pos == start);
                break;
            }
            const Region& fold = regions[fold_index_];
            if (pos < fold.begin()) {
                piece(t, chars + (pos - start), chars + (fold.begin() - start), false);
                pos = fold.begin();
                continue;
            }
            if (pos == fold.begin()) placeholder(fold.begin(), fold.end(), t);
            pos = std::min(fold.end(), end);
        }
        offset = end;
    }

    double lineHeight() const { return line_height_; }

    LayoutState state;
    double y;
    int64_t offset;  // the offset of the token being laid out
    double max_width = 0.0;

private:
    int64_t offsetOf(const char32_t* p) const { return offset + (p - chars_); }

    void piece(Token* t, const char32_t* b, const char32_t* e, bool whole) {
        if (b == e) return;
        if (*b == U'\n') {
            lineBreak(t, b);
            if (e - b > 1) piece(t, b + 1, e, false);
            return;
        }
        if (*b == U'\t') {
            const char32_t* p = b;
            for (; p != e && *p == U'\t'; ++p) {
                const double w = tab_stop(state.line_x, settings_.tab_width) - state.line_x;
                textRun(t, p, p + 1, w, layout_piece_kind::tab);
            }
            if (p != e) textRun(t, p, e, font_.measure(usubstring(p, e)), layout_piece_kind::text);
            return;
        }
        if (t->flags & token_has_tab) {
            // Text before a tab is one run; the tabs from there on are a tab run.
            const char32_t* tab = std::find(b, e, U'\t');
            if (tab != e) {
                textRun(t, b, tab, font_.measure(usubstring(b, tab)), layout_piece_kind::text);
                piece(t, tab, e, false);
                return;
            }
        }
        const double w = whole && cached_widths_ ? double(t->width) : double(font_.measure(usubstring(b, e)));
        textRun(t, b, e, w, layout_piece_kind::text);
    }

    void newRow(double x) {
        state.x = x;
        y += line_height_;
        action_.rowStarted(y);
    }

    void lineBreak(const Token* t, const char32_t* b) {
        const double w = font_.charWidth(U'\n');
        action_.piece(
            LayoutPiece{layout_piece_kind::line_feed, state.x, y, state.x + w, offsetOf(b), b, b + 1, 0, t, chars_});
        max_width = std::max(max_width, state.x + w);
        state.x = 0.0;
        state.line_x = 0.0;
        state.wrap_indent = 0.0;
        state.line_started = 0;
        y += line_height_;
    }

    void placeholder(int64_t fold_begin, int64_t fold_end, const Token* t) {
        constexpr double kWidth = 20.0;
        if (state.x + kWidth >= settings_.wrap_limit) newRow(state.wrap_indent);
        action_.piece(LayoutPiece{layout_piece_kind::placeholder, state.x, y, state.x + kWidth, fold_begin, nullptr,
                                  nullptr, fold_end, t, chars_});
        max_width = std::max(max_width, state.x + kWidth);
        state.x += kWidth;
    }

    void startLine(Token* t, const char32_t* b, const char32_t* e) {
        const double a = leadingBlankWidth(state.line_x, b, e, font_, settings_.tab_width);
        if (settings_.indent_subsequent_lines) state.wrap_indent += a;
        if (t->flags & token_blank) return;
        state.line_started = 1;
        const double tab = settings_.tab_width;
        const double levels = tab > 0.0 ? std::ceil((a + state.line_x) / tab) : 0.0;
        const uint16_t level = uint16_t(std::clamp(levels, 0.0, 65535.0));
        if (state.indent_level < level) {
            state.indent_level = level;
        } else if (level < state.indent_level) {
            for (int l = state.indent_level; l >= level; --l)
                if (l < kIndentLevels) ++state.indent_counts[l];
            state.indent_level = level;
        }
        action_.lineStarted(y);
    }

    void textRun(Token* t, const char32_t* b, const char32_t* e, double w, layout_piece_kind kind) {
        if (!state.line_started) startLine(t, b, e);
        const double limit = settings_.wrap_limit;
        if (state.x + w >= limit) {
            const double row_start =
                state.wrap_indent + (token_is_code(t, code_selector_) ? double(settings_.tab_width) : 0.0);
            if (w + row_start >= limit) {
                clusters(t, b, e);
                return;
            }
            newRow(row_start);
        }
        action_.piece(LayoutPiece{kind, state.x, y, state.x + w, offsetOf(b), b, e, 0, t, chars_});
        max_width = std::max(max_width, state.x + w);
        state.x += w;
        state.line_x += w;
    }

    // A run wider than a row: placed cluster by cluster, each row taking what fits (at least one).
    void clusters(const Token* t, const char32_t* b, const char32_t* e) {
        const double limit = settings_.wrap_limit;
        for (const char32_t* p = b; p != e;) {
            const char32_t* next = next_grapheme(p, e);
            double w;
            if (next - p > 1) w = font_.measure(usubstring(p, next));
            else if (*p == U'\t') w = tab_stop(state.line_x, settings_.tab_width) - state.line_x;
            else w = font_.charWidth(*p);
            if (state.x > state.wrap_indent && state.x + w >= limit) newRow(state.wrap_indent);
            action_.piece(
                LayoutPiece{layout_piece_kind::cluster, state.x, y, state.x + w, offsetOf(p), p, next, 0, t, chars_});
            max_width = std::max(max_width, state.x + w);
            state.x += w;
            state.line_x += w;
            p = next;
        }
    }

    const LayoutSettings& settings_;
    UnicodeFont& font_;
    double line_height_;
    const selector_node& code_selector_;
    bool cached_widths_;
    Action& action_;
    const RegionSet* folds_ = nullptr;
    size_t fold_index_ = 0;
    char32_t chars_[256];  // the characters of the token being laid out
};
