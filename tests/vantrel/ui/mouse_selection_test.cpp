// Selection drags of a text control in a headless window: presses through the "drag_select"
// command, pointer moves and releases injected as platform events, frame ticks from the UI
// queue's timers under the test clock.
#include "vantrel/ui/mouse_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/headless/headless.h"
#include "text_control_window_fixture.h"
#include "ui/drag_enabler.h"

namespace {

const std::u32string kText = U"alpha beta gamma\nsecond line here\nthird one\nfourth\n";
constexpr int64_t kLine1 = 17, kLine2 = 34, kLine3 = 44;

std::vector<std::pair<int64_t, int64_t>> regions(const RegionSet& set) {
    std::vector<std::pair<int64_t, int64_t>> out;
    // a is the end where a drag began and b the end that moves. They are kept in that order, so a
    // backward drag comes out as {21, 2}.
    for (const Region& r : set) out.emplace_back(r.a, r.b);
    return out;
}

struct MouseSelection : text_control_window_fixture {
    void SetUp() override {
        text_control_window_fixture::SetUp();
        use_settings({{"gutter", value(true)}, {"line_numbers", value(true)}});
        set_text(kText, {Region(0, 0)});
    }

    // A point inside the character at the offset, in window coordinates.
    vec2 point_at(int64_t offset) {
        const vec2 p = view()->textToLayout(offset);
        // The text area is asked for each time because the control moves when its view scrolls.
        // The point is only 2 pixels right of the character's left edge, so that a press resolves
        // to this offset and not to the next one.
        const rect area = control->text_area_in_window();
        return vec2{area.left + p.x + 2, area.top + p.y + view()->lineHeight() / 2};
    }
    void press(vec2 p, value::object_t args = {}) {
        args["event"] = value(value::object_t{{"x", value(p.x)}, {"y", value(p.y)}, {"button", value(1)}});
        control->try_run_command("drag_select", value(std::move(args)));
    }
    void move(vec2 p) {
        px_headless_motion(pw, p, time += 10);
        px_headless_dispatch();
    }
    void release(vec2 p) {
        px_headless_button(pw, p, px_button_left, false, time += 10);
        px_headless_dispatch();
    }
    bool dragging() { return window->is_dragging(); }
    // Whether the history holds one closed group whose soft undo brings back the selection given.
    bool one_undo_restores(const std::vector<std::pair<int64_t, int64_t>>& before) {
        // An edit still open or a second group is a failure already, so both are tested before
        // anything is undone. The soft undo changes the selection and the history: a test calls
        // this last or goes on from the restored state, as the gutter test does.
        if (buffer->editOpen() || recorded() != 1) return false;
        buffer->softUndo();
        return regions(view()->sel()) == before && !buffer->canSoftUndo();
    }
    int32_t recorded() { return buffer->undoSize() + buffer->pendingSize(); }

    uint32_t time = 1000;
};

struct drag_case {
    const char* name;
    value::object_t args;
    int64_t from, to;
    std::vector<std::pair<int64_t, int64_t>> expected;
};

TEST_F(MouseSelection, EachDragKindSelectsInOneUndoGroup) {
    const std::vector<drag_case> cases = {
        {"characters", {}, 2, kLine1 + 4, {{2, kLine1 + 4}}},
        {"characters backwards", {}, kLine1 + 4, 2, {{kLine1 + 4, 2}}},
        {"lines", {{"by", value("lines")}}, kLine1 + 3, kLine2 + 1, {{kLine1, kLine3}}},
        {"lines upwards", {{"by", value("lines")}}, kLine2 + 1, 3, {{kLine3, 0}}},
        {"words", {{"by", value("words")}}, 7, kLine1 + 9, {{6, kLine1 + 11}}},
        // Columns 1 to 4 of three lines; right to left makes the carets sit on the left.
        {"columns",
         {{"by", value("columns")}},
         1,
         kLine2 + 4,
         {{1, 4}, {kLine1 + 1, kLine1 + 4}, {kLine2 + 1, kLine2 + 4}}},
        {"columns leftwards", {{"by", value("columns")}}, 4, kLine1 + 1, {{4, 1}, {kLine1 + 4, kLine1 + 1}}},
    };
    for (const drag_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the caret back at 0 and starts from an empty history, which the counts and the
        // final undo of each case rely on.
        set_text(kText, {Region(0, 0)});
        press(point_at(c.from), c.args);
        ASSERT_TRUE(dragging());
        // With a stop half way, the result has to depend on the press and the last point alone,
        // and the extra move mustn't record a group of its own.
        move(point_at((c.from + c.to) / 2));
        move(point_at(c.to));
        // Nothing is recorded while the button is down.
        EXPECT_TRUE(buffer->editOpen());
        EXPECT_EQ(recorded(), 0);
        release(point_at(c.to));
        EXPECT_FALSE(dragging());
        EXPECT_EQ(regions(view()->sel()), c.expected);
        EXPECT_TRUE(one_undo_restores({{0, 0}}));
    }
}

TEST_F(MouseSelection, AdditiveAndSubtractiveDragsKeepTheOtherRegions) {
    // A press on the selection would drag the text.
    use_settings({{"gutter", value(true)}, {"drag_text", value(false)}});
    set_text(kText, {Region(0, 5)});
    press(point_at(kLine1), {{"additive", value(true)}});
    move(point_at(kLine1 + 6));
    release(point_at(kLine1 + 6));
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{0, 5}, {kLine1, kLine1 + 6}}));

    // Cuts 19 to 21 out of the region 17 to 23, which splits it in two, while 0 to 5 isn't
    // touched.
    press(point_at(kLine1 + 2), {{"subtractive", value(true)}});
    move(point_at(kLine1 + 4));
    release(point_at(kLine1 + 4));
    EXPECT_EQ(regions(view()->sel()),
              (std::vector<std::pair<int64_t, int64_t>>{{0, 5}, {kLine1, kLine1 + 2}, {kLine1 + 4, kLine1 + 6}}));

    // Both at once start nothing.
    press(point_at(kLine2), {{"additive", value(true)}, {"subtractive", value(true)}});
    EXPECT_FALSE(dragging());
}

TEST_F(MouseSelection, ExtendingCoversFromTheLastRegion) {
    set_text(kText, {Region(2, 4)});
    // No move follows: the press itself extends. The end a = 2 stays and b goes from 4 to 20.
    press(point_at(kLine1 + 3), {{"extend", value(true)}});
    release(point_at(kLine1 + 3));
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{2, kLine1 + 3}}));
}

TEST_F(MouseSelection, TheGutterSelectsWholeLinesAndADoublePressThere) {
    ASSERT_GT(view()->gutterWidth(), 4.0);
    const double gutter_x = control->text_area_in_window().left - 3;
    auto in_gutter = [&](int64_t offset) { return vec2{gutter_x, point_at(offset).y}; };
    press(in_gutter(kLine1));
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{kLine1, kLine2}}));
    // The drag that follows goes by lines too, even over the text.
    move(point_at(kLine2 + 3));
    release(point_at(kLine2 + 3));
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{kLine1, kLine3}}));
    EXPECT_TRUE(one_undo_restores({{0, 0}}));

    // The undo above left a caret at 0. This press selects the whole text, 0 to 51, and starts no
    // drag, so no release follows.
    press(in_gutter(kLine1), {{"by", value("words")}});
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{0, int64_t(kText.size())}}));
    EXPECT_FALSE(dragging());
}

TEST_F(MouseSelection, TheCursorIsABeamOverTextAndAnArrowOverGutterAndSelection) {
    set_text(kText, {Region(0, 5)});
    const double gutter_x = control->text_area_in_window().left - 3;
    // text_cursor_at() gives 0 for the arrow and 1 for the beam.
    EXPECT_EQ(control->text_cursor_at(vec2{gutter_x, 5}), 0);
    EXPECT_EQ(control->text_cursor_at(point_at(kLine1)), 1);
    // Offset 2 is inside the selected 0 to 5, where a press would drag the text. With drag_text
    // off there is no such drag, and the beam returns.
    EXPECT_EQ(control->text_cursor_at(point_at(2)), 0);
    use_settings({{"gutter", value(true)}, {"drag_text", value(false)}});
    EXPECT_EQ(control->text_cursor_at(point_at(2)), 1);
}

TEST_F(MouseSelection, ADoublePressOnAResultLineOpensTheResult) {
    set_text(U"build.cc:12:3: error\nplain words\n", {Region(0, 0)});
    use_settings({{"gutter", value(true)}, {"result_file_regex", value("^([^:]+):([0-9]+):([0-9]+)")}});
    std::vector<std::string> opened;
    control->result_callback = [&](const std::string& path, int32_t line, int32_t column) {
        opened.push_back(path + " " + std::to_string(line) + " " + std::to_string(column));
    };
    press(point_at(2), {{"by", value("words")}});
    EXPECT_EQ(opened, std::vector<std::string>{"build.cc 12 3"});
    EXPECT_FALSE(dragging());
    EXPECT_FALSE(buffer->editOpen());
    EXPECT_EQ(recorded(), 0);
    // Elsewhere the word is selected.
    press(point_at(23), {{"by", value("words")}});
    // Offset 23 is in "plain", 21 to 26, on a line the regex doesn't match.
    release(point_at(23));
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{21, 26}}));
}

TEST_F(MouseSelection, ADragBelowTheViewKeepsExtendingOnFrameTicksWhileTheViewScrolls) {
    std::u32string text;
    for (int i = 0; i < 40; ++i) text += U"line\n";
    set_text(text, {Region(0, 0)});
    // As a scroll area does: the control is as tall as its text and moves up as the view scrolls.
    control->frame = {0, 0, 200, 2000};
    view()->viewport_callback = [this](vec2 p, bool) {
        view()->setViewportPositions(p, p);
        // Both edges move up by p.y, so the height stays 2000. The pointer at y 120 then lies over
        // text further down each time the view scrolls, which lets the selection grow without a
        // new event.
        control->frame = {0, -p.y, 200, 2000 - p.y};
    };
    press(point_at(7));
    const vec2 below{50, 120};
    move(below);
    ASSERT_TRUE(dragging());
    // The move outside only remembers the point; the frames extend.
    const int64_t start = view()->sel()[0].b;
    EXPECT_EQ(start, 7);
    std::vector<int64_t> ends;
    for (int i = 0; i < 5; ++i) {
        advance(0.008);
        ends.push_back(view()->sel()[0].b);
    }
    // No pointer event came, yet every frame went further down.
    EXPECT_GT(ends[0], start);
    for (size_t i = 1; i < ends.size(); ++i) EXPECT_GT(ends[i], ends[i - 1]) << i;
    EXPECT_GT(view()->viewportPosition().y, 0.0);
    release(below);
    EXPECT_EQ(view()->sel()[0].a, 7);
    EXPECT_TRUE(one_undo_restores({{0, 0}}));
}

TEST_F(MouseSelection, AKeyPressEndsTheDragAndTheEdit) {
    press(point_at(1));
    move(point_at(3));
    // The drag ends without a release here. An edit left open would make one_undo_restores()
    // return false before it undoes anything.
    px_headless_key(pw, true, 'x', 0);
    px_headless_dispatch();
    EXPECT_FALSE(dragging());
    EXPECT_TRUE(one_undo_restores({{0, 0}}));
}

TEST_F(MouseSelection, InCommandModeACaretAfterTheLineEndRestsOnItsLastCharacter) {
    use_settings({{"gutter", value(true)}, {"command_mode", value(true)}});
    press(point_at(kLine2 + 3));
    release(point_at(kLine2 + 3));
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{kLine2 + 3, kLine2 + 3}}));
    // Pressing far right of "third one" puts the caret on the "e", not after it.
    press(vec2{190, point_at(kLine2).y});
    release(vec2{190, point_at(kLine2).y});
    // 43 is the newline just after the "e", so the caret is expected one before it, at 42.
    EXPECT_EQ(regions(view()->sel()), (std::vector<std::pair<int64_t, int64_t>>{{kLine3 - 2, kLine3 - 2}}));
}

TEST_F(MouseSelection, APressOutsideAWindowClosesItsEdit) {
    SP<vantrel_text_control> loose(
        new vantrel_text_control(buffer, text_control_environment{}, &canvas, &styled_services));
    loose->view()->setSettings(SP<settings>(new settings(value(value::object_t{}))));
    loose->frame = {0, 0, 200, 100};
    // No window means no drag, so neither a release nor a key press can end the edit later. The
    // press has to close it itself, with its one group recorded.
    loose->try_run_command(
        "drag_select", value(value::object_t{{"event", value(value::object_t{{"x", value(30)}, {"y", value(5)}})}}));
    EXPECT_FALSE(buffer->editOpen());
    EXPECT_EQ(recorded(), 1);
}

TEST(ColumnRows, EmptyRowsAreSkippedWhenAnyRowHasWidth) {
    edit_fixture f;
    f.set_text(U"abcdef\nab\nabcdef\n");
    f.view()->ensureRenderer();
    const double h = f.view()->lineHeight();
    RegionSet set;
    // Characters are 10 wide, so x from 32 to 52 covers columns 3 to 5 in rows 0 to 2. Row 1 is
    // only 2 long: both its ends stop at 9, and the empty region is left out.
    add_column_rows(f.view().get(), vec2{32, 1}, vec2{52, 2 * h + 1}, false, set);
    EXPECT_EQ(regions(set), (std::vector<std::pair<int64_t, int64_t>>{{3, 5}, {13, 15}}));
    // Where no row has width every row is a caret.
    RegionSet carets;
    // Both edges are at column 3 now, so no row has width. The short row gets its caret at its
    // end, 9.
    add_column_rows(f.view().get(), vec2{32, 1}, vec2{32, 2 * h + 1}, false, carets);
    EXPECT_EQ(regions(carets), (std::vector<std::pair<int64_t, int64_t>>{{3, 3}, {9, 9}, {13, 13}}));
}

}  // namespace
