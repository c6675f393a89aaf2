/*
 * Draws the gutter of small texts on a canvas that records its calls, then compares positions,
 * colours and numbers with values worked out by hand. A test calls load(), which fills the storage
 * and creates the renderer, sets the lines or icons it wants, and calls draw(); the results are in
 * the canvas and in `highlights`. In the expected boxes N is the width of the number column, F the
 * 13 pixels for fold buttons, and a row is 16 pixels high.
 */
#include "vantrel/text/gutter_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_canvas.h"
#include "support/demo_grammar.h"
#include "vantrel/text/token_renderer.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/view_style.h"

namespace {

// The test framework makes a new fixture for each test, so the lists and the canvas start out
// empty. The lists of lines hold offsets of line starts in the text, not line numbers.
struct GutterDrawing : testing::Test {
    // Has to run before draw(), which dereferences the renderer. The text goes in at offset 0 in
    // front of what is already there, so a second load needs the storage emptied first. A wrap of
    // 0 turns wrapping off.
    void load(const std::u32string& text, float wrap = 0.0f, SP<FoldData> folds = SP<FoldData>()) {
        storage.insert(0, text);
        LayoutParams params;
        params.font = &canvas.font;
        // All styles share the recording font, so whatever is drawn ends up in one list.
        for (UnicodeFont*& f : params.fonts) f = &canvas.font;
        params.tab_width = 40.0f;
        params.word_wrap = wrap > 0.0f;
        renderer = SP<TokenRenderer>(new TokenRenderer(&storage, wrap, params, std::move(folds)));
        style.margin = 4;
        style.fold_buttons = true;
        style.globals.gutter_foreground = ColorF{0.5f, 0.5f, 0.5f, 1.0f};
        style.globals.line_highlight = ColorF{1.0f, 1.0f, 0.0f, 1.0f};
        style.globals.line_highlight_blended = ColorF{0.0f, 1.0f, 1.0f, 1.0f};
    }
    void draw(bool numbers = true, bool focused = true) {
        draw_gutter(*renderer, canvas, clip, highlighted, marked, icons, numbers, focused, style, highlights);
    }
    // The numbers drawn, with their glyph tops.
    std::vector<std::pair<std::u32string, double>> numbers() const {
        std::vector<std::pair<std::u32string, double>> out;
        for (const auto& d : canvas.font.draws) out.emplace_back(d.text, d.origin.y);
        return out;
    }

    RecordingCanvas canvas;
    TokenStorage storage{make_demo_syntax()};
    // Holds pointers to the storage and to the canvas's font. Members are destroyed in reverse
    // order, so it must stay declared after both.
    SP<TokenRenderer> renderer;
    LayoutRect clip{0, 0, 400, 1000};
    ViewStyle style;
    std::vector<int64_t> highlighted, marked;
    std::vector<GutterIcon> icons;
    std::vector<rect> highlights;
};

using Numbers = std::vector<std::pair<std::u32string, double>>;

TEST_F(GutterDrawing, NumberColumnHasRoomForTheDigitsOfTheLineCount) {
    struct Case {
        const char* name;
        int lines;
        bool numbers;
        double scale;
        float width;
    };
    // 3 + ceil(14 + digits x 10) with numbers, at least two digits; 14 without.
    const Case cases[] = {
        {"one line", 1, true, 1.0, 37},      {"9 lines take 2 digits", 9, true, 1.0, 37},
        {"99 lines", 99, true, 1.0, 37},     {"100 lines take 3", 100, true, 1.0, 47},
        {"no numbers", 100, false, 1.0, 14}, {"scale 2", 9, true, 2.0, 6 + 48},
        {"scale 1.5", 9, true, 1.5, 4 + 41},
    };
    for (const Case& c : cases) {
        TokenStorage s(make_demo_syntax());
        // One line feed fewer than lines, because the text after the last line feed counts as a
        // line as well.
        s.insert(0, std::u32string(size_t(c.lines - 1), U'\n'));
        LayoutParams params;
        params.font = &canvas.font;
        TokenRenderer r(&s, 0.0f, params, SP<FoldData>());
        EXPECT_EQ(line_number_width(r, c.numbers, c.scale), c.width) << c.name;
    }
}

TEST_F(GutterDrawing, NumbersRightAlignedOnEveryLineTheLastWithoutALineFeedToo) {
    load(U"a\nb\nc");
    draw();
    EXPECT_EQ(numbers(), (Numbers{{U"1", 0}, {U"2", 16}, {U"3", 32}}));
    const auto& d = canvas.font.draws[0];
    // N = 37; one digit of 10 and the 3-pixel inset leave x 24, width to the column's edge.
    EXPECT_EQ(d.origin.x, 24.0);
    EXPECT_EQ(d.width, 13.0);
    EXPECT_EQ(d.colour, style.globals.gutter_foreground.to_color().rgba);
    EXPECT_FALSE(d.visible_white_space);
    // Three numbers were drawn, yet the font is begun and ended once: they share one batch.
    EXPECT_EQ(canvas.font.begun, 1);
    EXPECT_EQ(canvas.font.ended, 1);
}

TEST_F(GutterDrawing, EmptyTextHasLineOne) {
    load(U"");
    draw();
    EXPECT_EQ(numbers(), (Numbers{{U"1", 0}}));
}

TEST_F(GutterDrawing, WrappedLineGetsOneNumberAndAHighlightOverAllItsRows) {
    // "abcdefgh" breaks after four letters at a wrap width of 50: rows 0 and 16.
    load(U"abcdefgh\nx", 50.0f);
    // Offset 0 is the start of the first line, which takes up both rows.
    highlighted = {0};
    draw(true, false);
    EXPECT_EQ(numbers(), (Numbers{{U"1", 0}, {U"2", 32}}));
    // Text starts at N + F + margin = 37 + 13 + 4.
    ASSERT_EQ(highlights.size(), 1u);
    // The two rows end at 32 and the box stops one pixel above. This part, from the text to the
    // clip's right edge, is handed back in `highlights`; the gutter's part is filled on the canvas
    // and meets it at x 54.
    EXPECT_EQ(highlights[0], (rect{54, 0, 400, 31}));
    ASSERT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.fills[0].box, (rect{0, 0, 54, 31}));
    EXPECT_EQ(canvas.fills[0].colour, style.globals.line_highlight_blended) << "unfocused";
}

TEST_F(GutterDrawing, MarkedLinesFillOnlyTheGutter) {
    load(U"a\nb\nc\n");
    marked = {2};
    highlighted = {4};
    draw();
    ASSERT_EQ(canvas.fills.size(), 2u);
    // The fill of a marked line ends at 49, short of the text at 54, and adds nothing to
    // `highlights`.
    EXPECT_EQ(canvas.fills[0].box, (rect{0, 16, 49, 31}));
    EXPECT_EQ(canvas.fills[1].box, (rect{0, 32, 54, 47}));
    EXPECT_EQ(canvas.fills[0].colour, style.globals.line_highlight);
    EXPECT_EQ(highlights, (std::vector<rect>{{54, 32, 400, 47}}));
}

TEST_F(GutterDrawing, WithoutNumbersIconsAndHighlightsStillDrawn) {
    load(U"a\nb\nc\n");
    icons = {{2, 7}, {4, 9}};
    highlighted = {2};
    draw(false);
    EXPECT_TRUE(canvas.font.draws.empty());
    ASSERT_EQ(canvas.textures.size(), 2u);
    EXPECT_EQ(canvas.textures[0].texture, 7);
    EXPECT_EQ(canvas.textures[0].box, (rect{0, 16, 16, 32}));
    EXPECT_EQ(canvas.textures[1].box, (rect{0, 32, 16, 48}));
    // N is 14 without numbers: text from 14 + 13 + 4.
    EXPECT_EQ(highlights, (std::vector<rect>{{31, 16, 400, 31}}));
}

TEST_F(GutterDrawing, IconsCentredOnTallLines) {
    RecordingCanvas tall(21.0f);
    // load() is not used here because it would lay the text out with the fixture's own font
    // instead of the tall one.
    storage.insert(0, std::u32string(U"a\nb\n"));
    LayoutParams params;
    params.font = &tall.font;
    TokenRenderer r(&storage, 0.0f, params, SP<FoldData>());
    icons = {{0, 3}};
    draw_gutter(r, tall, clip, highlighted, marked, icons, true, true, style, highlights);
    // (21 - 16) / 2 + 0.5 = 3 after flooring.
    ASSERT_EQ(tall.textures.size(), 1u);
    EXPECT_EQ(tall.textures[0].box, (rect{0, 3, 16, 19}));
}

TEST_F(GutterDrawing, OnlyLinesMeetingTheClipAreDrawn) {
    load(U"a\nb\nc\nd\n");
    // The rows start at 0, 16, 32 and 48. The clip from 20 to 40 cuts through the second and
    // third, and both numbers keep their full row's position.
    clip = LayoutRect{0, 20, 400, 40};
    draw();
    EXPECT_EQ(numbers(), (Numbers{{U"2", 16}, {U"3", 32}})) << "line 1 ends at 16, above the clip";
    // Without this the numbers of the first draw would still be in the list.
    canvas.clear();
    clip = LayoutRect{0, 33, 400, 40};
    draw();
    EXPECT_EQ(numbers(), (Numbers{{U"3", 32}})) << "line 2 ends at 32, above the clip";
}

TEST_F(GutterDrawing, FoldedLinesAreNumberedFromTheText) {
    SP<FoldData> folds(new FoldData(RegionSet(Region(1, 5))));
    load(U"a\nb\nc\nd\n", 0.0f, folds);
    draw();
    // "a", a placeholder over "\nb\n" and "c" on one line; then line 4.
    EXPECT_EQ(numbers(), (Numbers{{U"1", 0}, {U"4", 16}, {U"5", 32}}));
}

// The nodes inside a long line are passed over; the lines around it, and a fold inside it that
// hides line feeds, still number as they do.
TEST_F(GutterDrawing, ALongLineKeepsTheNumbersAroundIt) {
    // Thirteen characters a turn, so the line ends up 200005 long.
    std::u32string line;
    while (line.size() < 200000) line += U"word (x) [y] ";
    const std::u32string text = U"a\n" + line + U"\nb\nc\n" + line + U"\nd";
    struct Case {
        const char* what;
        SP<FoldData> folds;
        Numbers expected;
    };
    // The first long line starts at 2 and the five characters "\nb\nc\n" follow it, which puts
    // this at 200012.
    const int64_t second = int64_t(2 + line.size() + 5);  // the start of the second long line
    const Case cases[] = {
        {"no folds", SP<FoldData>(), Numbers{{U"1", 0}, {U"2", 16}, {U"3", 32}, {U"4", 48}, {U"5", 64}, {U"6", 80}}},
        {"a fold from inside the first long line over two line feeds",
         SP<FoldData>(new FoldData(RegionSet(Region(150000, int64_t(2 + line.size() + 3))))),
         // "c" joins the long line's row after the placeholder.
         Numbers{{U"1", 0}, {U"2", 16}, {U"5", 32}, {U"6", 48}}},
        {"a fold inside the second long line",
         SP<FoldData>(new FoldData(RegionSet(Region(second + 10, second + 90000)))),
         Numbers{{U"1", 0}, {U"2", 16}, {U"3", 32}, {U"4", 48}, {U"5", 64}, {U"6", 80}}},
    };
    // The cases share one fixture, so the text and the recorded draws of the case before have to
    // go first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storage.erase(Region(0, storage.size()));
        canvas.clear();
        load(text, 0.0f, c.folds);
        draw();
        EXPECT_EQ(numbers(), c.expected);
    }
}

TEST_F(GutterDrawing, FoldButtonsBeforeBlocksOfTwoLinesOrMore) {
    load(U"a\n\tb\n\tc\nd\n\te\nf\n");
    std::vector<FoldButtonLine> lines;
    fold_button_lines(*renderer, clip, lines);
    // The block "b", "c" gets a button on "a", referring to the block's first line; the block of
    // "e" alone gets none.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y, 0.0);
    // The entry's two values refer to different lines: y is the row of "a", where the button is
    // drawn, while offset 2 is the start of the line with "b".
    EXPECT_EQ(lines[0].offset, 2);
    EXPECT_FALSE(lines[0].folded);
}

TEST_F(GutterDrawing, BlankLinesInsideABlockTakeTheDepthOfTheNextLine) {
    load(U"a\n\tb\n\n\tc\nd\n");
    std::vector<FoldButtonLine> lines;
    fold_button_lines(*renderer, clip, lines);
    // If the blank line had depth 0 it would split "b" and "c" into two blocks of one line, and
    // neither would get a button.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y, 0.0);
}

TEST_F(GutterDrawing, AFoldedLineGivesOneEntryWhereABlockWouldPutAnother) {
    SP<FoldData> folds(new FoldData(RegionSet(Region(1, 2))));
    load(U"ab\n\tb\n\tc\nd\n", 0.0f, folds);
    std::vector<FoldButtonLine> lines;
    fold_button_lines(*renderer, clip, lines);
    // Line 1 is folded and would also get the button of the block under it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].y, 0.0);
    // This is the start of the folded line itself; the button for the block would have carried 3,
    // where the line with the first tab starts.
    EXPECT_EQ(lines[0].offset, 0);
    EXPECT_TRUE(lines[0].folded);
}

}  // namespace
