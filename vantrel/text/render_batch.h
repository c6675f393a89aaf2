// One draw's collection of the visible text: the line walk hands every placed piece to the batch,
// which groups the runs by style (with misspelt words in an underlined variant), keeps the wrap
// fills of styles with a background, the fold placeholders and the line records, and then paints
// them through the canvas group by group.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/arena.h"
#include "vantrel/text/color_scheme.h"
#include "vantrel/text/line_walk.h"
#include "vantrel/text/spell_checker.h"
#include "vantrel/text/styler.h"

class Canvas;

enum : uint32_t {
    batch_zoomed = 0x01,               // underlines all solid; misspellings in the plain style
    batch_line_feed_to_edge = 0x02,    // a line feed's background reaches the clip's right edge
    batch_visible_white_space = 0x04,  // blanks and tabs are drawn visibly
    // The selection's re-render: no token backgrounds, wrap fills or misspelling underlines.
    batch_no_token_backgrounds = 0x08,
};

// What the walk handed over in one piece: a whole token, a visible part of one, or a cluster.
struct GlyphRun {
    double x0;
    double y;  // glyph top
    float x1;
    const char32_t* begin;
    const char32_t* end;

    bool isLineFeed() const { return begin != end && *begin == U'\n'; }
    bool isTab() const { return begin != end && *begin == U'\t'; }
};

struct LineRecord {
    double y;  // glyph top
    float height;
    float indent_width;
    uint8_t blank;
    IndentState indent;
};

struct FoldMarker {
    double x;
    double y;  // glyph top
    double width;
};

class RenderBatch : public LineWalkAction {
public:
    // styler null: every token in the default style. With debug the tokens take the four debug
    // colours by token and node parity and misspellings are not marked.
    RenderBatch(Canvas* canvas, uint32_t flags, const LayoutRect& clip, const LayoutSettings& layout,
                const SchemeGlobals& globals, uint8_t indent_guides, Styler* styler, bool debug);
    RenderBatch(const RenderBatch&) = delete;
    RenderBatch& operator=(const RenderBatch&) = delete;

    // The walk's action.
    void token(const Token* t, uint32_t index, uint32_t node);
    void piece(const LayoutPiece& p);
    void lineRecord(double y, const IndentState& indent, bool blank);

    // The painting steps, in the order a draw calls them.
    void drawBackgrounds();
    void drawText();
    void drawIndentGuides();
    void drawFoldMarkers();

    // The underline of a run: trailing blanks stay bare; the line lies at the bottom of the glyph
    // box; kind 2 is a zigzag of at most 128 points.
    static void drawUnderline(Canvas& canvas, double x, double y, double end, int32_t kind, ColorF colour,
                              UnicodeFont& font, const char32_t* begin, const char32_t* last);

    // One run in a style: its background box (none for the scheme background or with
    // batch_no_token_backgrounds), and its underline and text.
    void drawRunBackground(const TokenStyle& style, const GlyphRun& run);
    void drawRun(const TokenStyle& style, const GlyphRun& run);

    uint32_t flags;
    LayoutRect clip;
    std::vector<FoldMarker> fold_markers;
    std::vector<LineRecord> line_records;
    IndentState active_indent;
    double lineHeight() const { return line_height_; }

private:
    struct Group {
        const TokenStyle* style;
        std::vector<GlyphRun> runs;
        std::vector<LayoutRect> fills;  // the rests of rows a wrapped token leaves
    };

    Group& groupFor(const TokenStyle* style);
    const TokenStyle* misspeltVariant(const TokenStyle* style);
    void addRun(Group& group, double x0, double y, double x1, const char32_t* b, const char32_t* e);

    Canvas* canvas_;
    const LayoutSettings& layout_;
    const SchemeGlobals& globals_;
    uint8_t indent_guides_;
    Styler* styler_;
    bool debug_;
    double line_height_;
    double pad_top_;

    std::vector<std::unique_ptr<Group>> groups_;  // in the order first met
    std::unordered_map<const TokenStyle*, Group*> group_of_;
    std::unordered_map<const TokenStyle*, TokenStyle> misspelt_variants_;
    TokenStyle misspelling_style_;
    // The characters of the runs: a piece's characters live only while it is handed over.
    arena run_chars_{16384};

    // The token being walked.
    const Token* token_ = nullptr;
    const TokenStyle* style_ = nullptr;
    Group* group_ = nullptr;
    const TokenStyle* misspelt_style_ = nullptr;
    word_span spans_[16];
    size_t span_count_ = 0;
    double previous_top_ = -1.0;  // the line top of the last piece; -1 after a line feed
    double previous_end_ = 0.0;
};

// The four process-wide debug styles; each draw in debug mode sets their foregrounds.
TokenStyle* debug_styles();
