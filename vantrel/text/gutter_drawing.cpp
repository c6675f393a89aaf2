/*
 * Paints the gutter beside the text and works out which lines get a fold button. Both jobs run
 * walk_lines, which replays the stored layout of the visible nodes; LineAction turns the replayed
 * pieces into logical lines and passes them to a handler. GutterPainter draws straight away, while
 * LineStartRecorder only collects records that fold_button_lines evaluates afterwards. Lines are
 * matched to highlights, marks and icons by their first offset. The layout must be up to date
 * before a walk, so both callers run ensureLayout first.
 */
#include "vantrel/text/gutter_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vantrel/text/canvas.h"
#include "vantrel/text/layout_walk.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/unicode_font.h"
#include "vantrel/text/view_style.h"

namespace {

int32_t decimal_digits(int64_t n) {
    int32_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// Replays the layout of the visible nodes and reports every logical line to the handler: its
// top, the next line's top, its index (line feeds before it) and its first offset, the last line
// included whether or not a line feed ends it. The handler also hears where lines and wrapped
// rows start, line feeds and fold placeholders, with the walk's state.
template <class Handler>
struct LineAction {
    Handler& handler;
    TokenStorage& storage;
    double line_height;
    // Set only while a cursor replays a node, which is when the callbacks that read it run.
    const LayoutState* state = nullptr;
    bool started = false;
    double line_top = 0.0;
    int64_t line_start = 0;
    int64_t index = 0;
    // The line began before the first visited node: its start is not drawn.
    bool begun_above = false;
    bool folded_feeds = false;

    void rowStarted(double y) { handler.rowStarted(y, *state); }
    void lineStarted(double y) { handler.lineStarted(y, *state); }
    void piece(const LayoutPiece& p) {
        if (p.kind == layout_piece_kind::placeholder) {
            folded_feeds = true;
            handler.placeholder();
            return;
        }
        if (p.kind != layout_piece_kind::line_feed) return;
        // lineFeed must come before lineEnd: LineStartRecorder makes a blank line's record in the
        // first and fills in its offset in the second.
        handler.lineFeed(p.y, *state);
        handler.lineEnd(line_top, p.y + line_height, index, line_start, begun_above);
        line_top = p.y + line_height;
        line_start = p.offset + 1;
        begun_above = false;
        if (folded_feeds) {
            // A fold may hide line feeds: the next line's index is counted from the text.
            int32_t row = 0, column = 0;
            // After the line with index 4 and a fold over three line feeds, the next line has
            // index 8, where ++index would give 5.
            storage.rowcol(line_start, row, column);
            index = row;
            folded_feeds = false;
        } else {
            ++index;
        }
    }
};

// Each node is replayed from the layout state stored for its start, so skipping one does not upset
// those after it. Without a font nothing is reported.
template <class Handler>
void walk_lines(TokenRenderer& renderer, const LayoutRect& clip, Handler& handler) {
    TokenStorage& storage = *renderer.storage();
    const int32_t li = renderer.layoutIndex();
    const LayoutSettings& settings = storage.layoutSettings(li);
    if (!settings.font) return;
    LineAction<Handler> action{handler, storage, settings.lineHeight()};
    const bool cached = settings.font == storage.measuringFont();
    double end_y = 0.0;
    const bool folded = settings.folds && !settings.folds->folds.empty();
    storage.walkLayout(li, clip, nullptr, 0, [&](const TokenStorage::LayoutVisit& v) {
        if (!action.started) {
            action.started = true;
            action.line_top = v.y;
            action.index = v.newlines;
            int64_t start = v.chars;
            // The first node may lie inside a line: start is moved back to the line's first
            // offset, while line_top stays at the node's own y.
            storage.lineStartBefore(TokenPosition{v.node, 0}, start);
            action.line_start = start;
            action.begun_above = start != v.chars;
            handler.begin(action.begun_above);
        }
        const NodeLayout& laid = v.node->layouts[size_t(li)];
        // A node inside a line and on one row, with no fold to place, reports nothing: the
        // nodes of a long line are passed over.
        if (laid.height == 0.0 && v.node->newlines == 0 && laid.start.line_started && !folded) {
            // The last line's bottom is taken from end_y, so a skipped node must update it too.
            end_y = v.y;
            return;
        }
        LayoutCursor<LineAction<Handler>> cursor(settings, laid.start, v.y, v.chars, storage.codeSelector(), cached,
                                                 action);
        action.state = &cursor.state;
        for (uint32_t i = 0; i < v.node->count; ++i) cursor.token(v.node->token(i));
        end_y = cursor.y;
        action.state = nullptr;
    });
    if (action.started) {
        // No line feed has reported the line the walk ends in; when the text ends with a line
        // feed, this is the empty line below it.
        handler.lineEnd(action.line_top, end_y + settings.lineHeight(), action.index, action.line_start,
                        action.begun_above);
    } else if (storage.size() == 0 && clip.top < settings.lineHeight() && clip.bottom >= 0.0) {
        // An empty text still has its one line.
        handler.begin(false);
        handler.lineEnd(0.0, settings.lineHeight(), 0, 0, false);
    }
}

ColorF opaque_white() { return ColorF{1.0f, 1.0f, 1.0f, 1.0f}; }

// Draws in lineEnd, when both edges of a line are known. icons must be sorted by line_start
// because it is searched by bisection; highlighted and marked are scanned and may be in any order.
// draw_gutter fills the fields by position, so a change of their order must be made there too.
struct GutterPainter {
    Canvas& canvas;
    UnicodeFont& font;
    double padding_top;
    double number_width;  // N
    double gutter_width;  // N + F
    double margin;
    bool show_numbers;
    const LayoutRect& clip;
    ColorF foreground;
    ColorF highlight;
    const std::vector<int64_t>& highlighted;
    const std::vector<int64_t>& marked;
    const std::vector<GutterIcon>& icons;
    std::vector<rect>& out;
    double zero_width;
    double number_inset;

    void begin(bool) {}
    void rowStarted(double, const LayoutState&) {}
    void lineStarted(double, const LayoutState&) {}
    void lineFeed(double, const LayoutState&) {}
    void placeholder() {}
    void lineEnd(double t, double b, int64_t index, int64_t start, bool begun_above) {
        if (b < clip.top || t > clip.bottom || b == t) return;
        const double g = t + padding_top;
        const double text_left = gutter_width + margin;
        // A line in both lists takes this branch, which fills the gutter and the margin and
        // reports the rectangle beside them through out.
        if (std::find(highlighted.begin(), highlighted.end(), start) != highlighted.end()) {
            out.push_back(rect{text_left, t, clip.right - clip.left, b - 1});
            canvas.fill_rect(0, t, text_left, b - 1, highlight, 0);
        } else if (std::find(marked.begin(), marked.end(), start) != marked.end()) {
            canvas.fill_rect(0, t, gutter_width - 1, b - 1, highlight, 0);
        }
        // The icon and the number stand on the line's first row, which is above the walk when
        // the line began there.
        if (begun_above) return;
        auto icon =
            std::partition_point(icons.begin(), icons.end(), [&](const GutterIcon& i) { return i.line_start < start; });
        if (icon != icons.end() && icon->line_start == start) {
            // Centres the 16-unit icon with halves rounded up: a line height of 21 gives 3, and
            // one below 16 gives 0 instead of a negative shift.
            const double k = std::floor(std::max((double(font.lineHeight()) - 16.0) / 2 + 0.5, 0.0));
            canvas.fill_rect_texture(0, g + k, 16, g + k + 16, int32_t(icon->texture), opaque_white());
        }
        if (!show_numbers) return;
        const std::string digits = std::to_string(index + 1);
        const std::u32string text(digits.begin(), digits.end());
        // Right-aligned as if every digit were as wide as "0".
        const double x = number_width - double(digits.size()) * zero_width - number_inset;
        // With a number width of 40, zeros 8 wide and an inset of 3, "42" starts at x = 21 and is
        // given a width of 19.
        font.draw(vec2{x, g}, number_width - x, usubstring(text), foreground.to_color().rgba, false);
    }
};

// y includes the top padding. offset is 0 until lineEnd supplies the line's first offset.
struct LineStart {
    bool blank;
    bool folded;
    int32_t depth;
    int64_t offset;
    double y;
};

// Keeps at most one record per line: pending is true until the line has one, so later wrapped rows
// add nothing. A line begun above the walk is not pending and gets no record.
struct LineStartRecorder {
    double padding_top;
    std::vector<LineStart> records;
    bool pending = true;
    bool folded = false;

    void begin(bool begun_above) { pending = !begun_above; }
    void record(bool blank, double top, const LayoutState& state) {
        records.push_back(LineStart{blank, folded, state.indent_level, 0, top + padding_top});
        pending = false;
    }
    void rowStarted(double y, const LayoutState& state) {
        if (pending) record(false, y, state);
    }
    void lineStarted(double y, const LayoutState& state) {
        if (pending) record(false, y, state);
    }
    void lineFeed(double y, const LayoutState& state) {
        if (pending && !state.line_started) record(true, y, state);
    }
    void placeholder() {
        // A fold met ahead of the line's record is remembered for it; a later one marks the record
        // already made.
        if (pending) folded = true;
        else if (!records.empty()) records.back().folded = true;
    }
    void lineEnd(double t, double, int64_t, int64_t start, bool) {
        const double g = t + padding_top;
        // Only a fold was met on this line, so no depth was measured and the record above lends
        // its own.
        if (pending && folded) {
            records.push_back(LineStart{false, true, records.empty() ? 0 : records.back().depth, start, g});
            pending = false;
        }
        if (!pending && !records.empty() && records.back().y == g) records.back().offset = start;
        pending = true;
        folded = false;
    }
};

}  // namespace

// Halves go toward zero, unlike with std::round: 14 at a scale of 1.25 is 17.5 and gives 17, and
// -17.5 gives -17.
double scale_round(double length, double scale) {
    const double v = length * scale;
    return v >= 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}

// Room for at least two digits keeps the width unchanged when a text grows from 9 to 10 lines.
// With 120 lines, a scale of 1 and zeros 7.5 wide the result is 3 + ceil(14 + 22.5) = 40.
float line_number_width(TokenRenderer& renderer, bool show_numbers, double scale) {
    if (!show_numbers) return float(scale_round(14, scale));
    TokenStorage& storage = *renderer.storage();
    renderer.ensureLayout();
    UnicodeFont* font = storage.layoutSettings(renderer.layoutIndex()).font;
    const double zero = font ? font->charWidth(U'0') : 0.0;
    int32_t row = 0, column = 0;
    storage.rowcol(storage.size(), row, column);
    const int32_t digits = std::max(decimal_digits(int64_t(row) + 1), 2);
    return float(scale_round(3, scale) + std::ceil(scale_round(14, scale) + digits * zero));
}

double fold_column_width(bool fold_buttons, double scale) { return scale_round(fold_buttons ? 13 : 1, scale); }

void draw_gutter(TokenRenderer& renderer, Canvas& canvas, const LayoutRect& clip,
                 const std::vector<int64_t>& highlighted_lines, const std::vector<int64_t>& marked_lines,
                 const std::vector<GutterIcon>& icons, bool show_numbers, bool focused, const ViewStyle& style,
                 std::vector<rect>& highlights) {
    renderer.ensureLayout();
    const LayoutSettings& settings = renderer.storage()->layoutSettings(renderer.layoutIndex());
    if (!settings.font) return;
    UnicodeFont& font = *settings.font;
    font.begin_drawing(0);
    const double scale = canvas.scale();
    const double n = line_number_width(renderer, show_numbers, scale);
    const double f = fold_column_width(style.fold_buttons, scale);
    GutterPainter painter{canvas,
                          font,
                          settings.line_padding_top,
                          n,
                          n + f,
                          double(style.margin),
                          show_numbers,
                          clip,
                          style.globals.gutter_foreground,
                          focused ? style.globals.line_highlight : style.globals.line_highlight_blended,
                          highlighted_lines,
                          marked_lines,
                          icons,
                          highlights,
                          font.charWidth(U'0'),
                          scale_round(3, scale)};
    walk_lines(renderer, clip, painter);
    font.end_drawing();
}

// Needs the whole list of records before it can decide, since a button depends on the depth of the
// lines below it. Results are appended to out, which is not cleared.
void fold_button_lines(TokenRenderer& renderer, const LayoutRect& clip, std::vector<FoldButtonLine>& out) {
    renderer.ensureLayout();
    LineStartRecorder recorder{renderer.storage()->layoutSettings(renderer.layoutIndex()).line_padding_top, {}};
    walk_lines(renderer, clip, recorder);
    std::vector<LineStart>& r = recorder.records;
    // Blank lines take the depth of the next line with text.
    for (size_t i = r.size(); i-- > 0;) {
        if (r[i].blank) continue;
        // Depths 0, blank, 1 become 0, 1, 1. Blank lines after the last line with text keep their
        // own depth.
        for (size_t j = i; j-- > 0 && r[j].blank;) r[j].depth = r[i].depth;
    }
    for (size_t k = 0; k < r.size(); ++k) {
        if (r[k].folded) out.push_back(FoldButtonLine{r[k].y, r[k].offset, true});
        if (k == 0 || k + 1 >= r.size()) continue;
        // This line must be deeper than the one above, and the next at least as deep. Depths 0, 1,
        // 1, 0 put a button on the first line; 0, 1, 0 give none. The first and last records lack
        // a neighbour to compare with.
        if (!(r[k - 1].depth < r[k].depth && r[k + 1].depth >= r[k].depth)) continue;
        const double y = r[k - 1].y;
        const size_t count = out.size();
        // The line above may already have a button for its own fold. That entry is the last in
        // out, or the one before it when this line is folded too and was just added.
        if ((count >= 1 && out[count - 1].y == y) || (count >= 2 && out[count - 2].y == y)) continue;
        out.push_back(FoldButtonLine{y, r[k].offset, false});
    }
}
