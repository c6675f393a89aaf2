// The renderer's line walk: the nodes of a registered layout that meet a rectangle (and a range)
// replayed token by token from their stored start states, through the layout's own placement
// rules, with every placed piece, every line record and every token handed to an action.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "vantrel/text/layout_walk.h"
#include "vantrel/text/region.h"
#include "vantrel/text/token_storage.h"

// The indentation of a line: its depth and a block counter per level.
struct IndentState {
    uint16_t depth = 0;
    uint16_t blocks[kIndentLevels] = {};

    static IndentState of(const LayoutState& state) {
        IndentState s;
        s.depth = state.indent_level;
        std::copy(state.indent_counts, state.indent_counts + kIndentLevels, s.blocks);
        return s;
    }
};

// What the walk tells its action; the default does nothing.
struct LineWalkAction {
    // A token is about to be replayed: its index in its node and the node's index in the walk.
    void token(const Token*, uint32_t, uint32_t) {}
    // A node's replay begins in the indentation stored for its start.
    void nodeStarted(const IndentState&) {}
    // One placed piece with y the row's glyph top. In a range walk only pieces that meet the
    // range arrive, narrowed to their part inside it.
    void piece(const LayoutPiece&) {}
    // A visual line begins (glyph top) in the state given; blank when a line feed ends a line
    // without non-blank text.
    void lineRecord(double, const IndentState&, bool) {}
};

// A range walk's part of a text piece inside [lo, hi): false when nothing of it is inside.
// Text pieces hold no tabs, so the inside part's x is the measure of what comes before it.
inline bool narrow_piece(LayoutPiece& p, int64_t lo, int64_t hi, UnicodeFont& font) {
    if (p.kind == layout_piece_kind::placeholder) return p.offset < hi && p.fold_end > lo;
    const int64_t end = p.offset + (p.end - p.begin);
    if (p.offset >= hi || end <= lo) return false;
    if (p.kind != layout_piece_kind::text || (p.offset >= lo && end <= hi)) return true;
    const char32_t* b = p.begin + std::max<int64_t>(lo - p.offset, 0);
    const char32_t* e = p.begin + (std::min(end, hi) - p.offset);
    const double x = p.x + (b != p.begin ? font.measure(usubstring(p.begin, b)) : 0.0f);
    p.x_end = x + font.measure(usubstring(b, e));
    p.x = x;
    p.offset += b - p.begin;
    p.begin = b;
    p.end = e;
    return true;
}

// One walk over a registered layout of a storage.
template <class Action>
class LineWalk {
public:
    LineWalk(TokenStorage& storage, int32_t layout, Action& action)
        : storage_(storage), layout_(layout), settings_(storage.layoutSettings(layout)), action_(action) {}

    // Every node meeting the rectangle, skipping those that lie on one row wholly beside it (the
    // nodes of a long line away from the window); lex_to: the offset up to which pending text is
    // lexed first.
    void run(const LayoutRect& clip, int64_t lex_to) { walk(clip, nullptr, lex_to); }
    // Only the nodes that also meet the range, only the pieces inside it; stops after the token
    // that reaches the range's end.
    void runRange(const LayoutRect& clip, const Region& range) { walk(clip, &range, 0); }
    static LayoutRect everywhere() { return LayoutRect{-DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX}; }

private:
    struct Adapter {
        void piece(const LayoutPiece& p) {
            if (p.kind == layout_piece_kind::line_feed && !state->line_started) record(p.y, true);
            LayoutPiece q = p;
            q.y += pad;
            if (range && !narrow_piece(q, lo, hi, *font)) return;
            action->piece(q);
        }
        void rowStarted(double y) { record(y, false); }
        void lineStarted(double y) { record(y, false); }
        void record(double y, bool blank) { action->lineRecord(y + pad, IndentState::of(*state), blank); }

        Action* action;
        const LayoutState* state = nullptr;
        UnicodeFont* font;
        double pad;
        bool range;
        int64_t lo, hi;
    };

    void walk(const LayoutRect& clip, const Region* range, int64_t lex_to) {
        if (!settings_.font) return;
        Adapter adapter{&action_,
                        nullptr,
                        settings_.font,
                        double(settings_.line_padding_top),
                        range != nullptr,
                        range ? range->begin() : 0,
                        range ? range->end() : 0};
        const bool cached = settings_.font == storage_.measuringFont();
        const selector_node& code = storage_.codeSelector();
        bool done = false;
        uint32_t node_index = 0;
        const double slack = settings_.lineHeight();
        storage_.walkLayout(layout_, clip, range, lex_to, [&](const TokenStorage::LayoutVisit& v) {
            if (done) return;
            const NodeLayout& laid = v.node->layouts[size_t(layout_)];
            if (!range && laid.height == 0.0 && v.node->newlines == 0 &&
                (laid.start.x >= clip.right + slack || laid.end.x <= clip.left - slack)) {
                ++node_index;
                return;
            }
            const LayoutState& start = laid.start;
            LayoutCursor<Adapter> cursor(settings_, start, v.y, v.chars, code, cached, adapter);
            adapter.state = &cursor.state;
            action_.nodeStarted(IndentState::of(cursor.state));
            for (uint32_t i = 0; i < v.node->count; ++i) {
                Token* t = v.node->token(i);
                if (range && cursor.offset >= adapter.hi) {
                    done = true;
                    break;
                }
                action_.token(t, i, node_index);
                cursor.token(t);
            }
            ++node_index;
        });
    }

    TokenStorage& storage_;
    int32_t layout_;
    const LayoutSettings& settings_;
    Action& action_;
};

// The line record in force at an offset: the last one the walk makes up to the token holding
// it, or the state its node starts in when the line began in an earlier node.
struct LineProbe : LineWalkAction {
    void nodeStarted(const IndentState& s) { indent = s; }
    void lineRecord(double y_, const IndentState& s, bool blank_) {
        y = y_;
        indent = s;
        blank = blank_;
    }
    double y = 0.0;
    IndentState indent;
    bool blank = false;
};

inline LineProbe probe_line(TokenStorage& storage, int32_t layout, int64_t offset) {
    LineProbe probe;
    LineWalk<LineProbe> walk(storage, layout, probe);
    walk.runRange(LineWalk<LineProbe>::everywhere(), Region(offset, offset + 1));
    return probe;
}
