/*
 * Drives a table_control in a headless window with synthetic clicks, motion and keys and with
 * edits of its tree_source, then checks selection, live rows and row frames. The fixture hooks the
 * table to a recording scroller and handler, so requests to scroll and selection reports end up in
 * vectors and nothing really scrolls. A test therefore moves the visible part itself through
 * viewport_changed. Slides advance with the clock that run_ms moves, so a frame read before run_ms
 * shows where an animation starts. open() has to come first, since it builds the source, the table
 * and the window.
 */
#include "ui/table.h"

#include <gtest/gtest.h>

#include "px/keys.h"
#include "px/render_context.h"
#include "table_source_fixture.h"
#include "ui/control_animation.h"
#include "window_fixture.h"

namespace {

using rows = std::vector<int32_t>;

// Writes down what the table asks of its scroll area.
struct recording_scroller : scroller {
    void scroll_to(vec2, bool, bool) override {}
    // Keeps the vertical part alone; the tests compare it with whole page heights.
    void scroll_by(vec2 delta, bool) override { scrolled.push_back(delta.y); }
    // shown and animated grow together, so shown.back() and animated.back() describe the same
    // request.
    void show_rect(const rect& r, bool animate) override {
        shown.push_back(r);
        animated.push_back(animate);
    }
    void show_point(vec2, bool) override {}
    void target_appearance_changed() override {}
    void animate_target_size(const std::vector<scroll_size_keyframe>&) override {}
    void cancel_target_size_animation() override {}
    std::vector<double> scrolled;
    std::vector<rect> shown;
    std::vector<bool> animated;
};

// Collects what the table reports. The fixture hands the table a plain pointer to it, so it has to
// stay in place while the table is in use.
struct recording_handler : table_control_handler {
    void selection_changed(int32_t item) override { changes.push_back(item); }
    bool row_event(int32_t item, const px_event& e) override {
        // A non-zero click count is written as a press and zero as a release.
        events.push_back((e.button.clicks ? "press " : "release ") + std::to_string(item));
        return false;
    }
    bool is_selectable(int32_t row) override { return row != unselectable; }
    std::vector<int32_t> changes;
    std::vector<std::string> events;
    // -1 equals no row index, so every row is selectable until a test names one.
    int32_t unselectable = -1;
};

// The selected rows, one by one.
rows selected(const table_control& t) {
    rows out;
    // Ranges are half open: one with begin 1 and end 4 yields 1, 2, 3.
    for (const index_range_set::range& r : t.selection().ranges())
        for (int32_t i = r.begin; i < r.end; ++i) out.push_back(i);
    return out;
}

// A table of 20-pixel rows (18 of content, 1 of padding above and below) as the root of a
// 200 by 100 window.
class Table : public headless_window_test {
protected:
    // The handler and scroller are attached before the window is made. No scroll area is there to
    // announce the visible part, so viewport_changed is called by hand: 100 pixels hold five rows
    // of 20.
    void open(int32_t count = 5) {
        source = flat_source("r", count);
        table = new table_control(source, "table_control", nullptr, false);
        table->handler = &handler;
        table->set_scroller(&scroll);
        win = make_window(table.get());
        ASSERT_NE(win, nullptr);
        table->viewport_changed({0, 0, 200, 100}, {0, 0, 200, 100});
    }
    void TearDown() override {
        // The scroller is a member of the fixture and the table holds a plain pointer to it, so it
        // is unhooked first. The check is needed because the click test leaves table null after
        // its last case.
        if (table) table->set_scroller(nullptr);
        table = nullptr;
        headless_window_test::TearDown();
    }
    // A press and release at the middle of the row, with the given modifiers.
    void click(int32_t row, int32_t button = px_button_left, int32_t modifiers = 0) {
        // Row 3 gives y = 70.5, the middle of its band from 60 to 80. This holds only while the
        // row height is 20 and the rows start at y 0.
        vec2 p{50, row * 20 + 10.5};
        // Presses lie 1000 apart on the event clock, so two clicks on one row, as in the ctrl
        // case, are well separated in time.
        px_headless_button(win->platform_window(), p, button, true, time_ += 1000, modifiers);
        px_headless_button(win->platform_window(), p, button, false, time_ += 10, modifiers);
        px_headless_dispatch();
    }

    SP<tree_source> source;
    SP<table_control> table;
    recording_handler handler;
    recording_scroller scroll;
    // Moves the test clock on in animation frames.
    void run_ms(int32_t ms) {
        // Time advances in whole steps of 8, so a length that is no multiple of 8 rounds up: 100
        // would run 104.
        for (int32_t t = 0; t < ms; t += 8) advance_ms(8);
    }

    window_impl* win = nullptr;
    // Stamps the events of click(); it is separate from the animation clock that run_ms advances.
    uint32_t time_ = 0;
};

TEST_F(Table, MeasuresRowsAndKeepsOnlyTheVisibleOnesAlive) {
    open(100);
    // 18 of content plus 1 of padding above and below; 100 such rows make the preferred height of
    // 2000.
    EXPECT_EQ(table->row_height(), 20);
    EXPECT_EQ(table->size_hints().preferred.y, 2000);
    EXPECT_EQ(table->window_size(), 6);  // ceil(100 / 20) + 1
    // The view starts inside row 10, which covers 200 to 220. Six rows from there reach 320 and so
    // cover the view's end at 310.
    table->viewport_changed({0, 210, 200, 310}, {0, 210, 200, 310});
    EXPECT_EQ(table->window_first(), 10);
    // Row 9 ends at 200, above the view, so it is no longer kept.
    EXPECT_EQ(table->live_row(9), nullptr);
    ASSERT_NE(table->live_row(10), nullptr);
    EXPECT_EQ(row_tag(table->live_row(10)->content), "r10");
    EXPECT_EQ(table->live_row(10)->frame, (rect{0, 200, 200, 220}));
    // Counting the table's children shows that the rows which left the window were detached, not
    // merely dropped from the lookup.
    int32_t children = 0;
    for (control* c = table->first_child; c; c = c->next_sibling) ++children;
    EXPECT_EQ(children, 6);
    // 219.5 is still within row 10, while 2000 is the first position past row 99 and gives -1.
    EXPECT_EQ(table->row_at(219.5), 10);
    EXPECT_EQ(table->row_at(2000), -1);
}

TEST_F(Table, ClicksSelectAsTheirModifiersSay) {
    struct click_step {
        int32_t row, button, modifiers;
    };
    struct case_ {
        const char* what;
        std::vector<click_step> clicks;
        rows selection;
        int32_t anchor;
    };
    const int32_t ctrl = px_mod_ctrl, shift = px_mod_shift, left = px_button_left, right = px_button_right;
    // Some cases need tracing. In "shift again", the anchor stays at 2: the first extension
    // selects 2 to 4, the second replaces it with 0 to 2, so 3 and 4 drop out. Removing a row with
    // ctrl leaves no anchor, hence -1. The click on row 7 lands at y 150.5, below the last row's
    // end at 100, and changes neither selection nor anchor.
    const case_ cases[] = {
        {"a click selects the row alone", {{1, left, 0}, {3, left, 0}}, {3}, 3},
        {"ctrl adds a row", {{1, left, 0}, {3, left, ctrl}}, {1, 3}, 3},
        {"ctrl removes a selected row", {{1, left, 0}, {3, left, ctrl}, {3, left, ctrl}}, {1}, -1},
        {"shift selects from the anchor", {{3, left, 0}, {1, left, shift}}, {1, 2, 3}, 3},
        {"shift again replaces the extension", {{2, left, 0}, {4, left, shift}, {0, left, shift}}, {0, 1, 2}, 2},
        {"ctrl and shift add the range", {{0, left, 0}, {2, left, ctrl}, {4, left, ctrl | shift}}, {0, 2, 3, 4}, 2},
        {"a right click keeps a selection", {{1, left, 0}, {3, left, shift}, {2, right, 0}}, {1, 2, 3}, 1},
        {"a right click elsewhere selects alone", {{1, left, 0}, {3, left, shift}, {4, right, 0}}, {4}, 4},
        {"a click beyond the rows does nothing", {{1, left, 0}, {7, left, 0}}, {1}, 1},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own table and window, so no selection or anchor carries over.
        open(5);
        for (const click_step& s : c.clicks) click(s.row, s.button, s.modifiers);
        EXPECT_EQ(selected(*table), c.selection);
        EXPECT_EQ(table->anchor(), c.anchor);
        for (int32_t r = 0; r < 5; ++r) {
            ASSERT_NE(table->live_row(r), nullptr);
            // The selected state is kept in two places, the index ranges and the attribute on the
            // live row. All five rows are live here, so the two can be compared row by row.
            EXPECT_EQ((table->live_row(r)->attributes & attribute_selected) != 0, table->is_selected(r)) << r;
        }
        // The scroller is unhooked while the table is still held, then the window and the table
        // go, and the handler is emptied for the next case.
        table->set_scroller(nullptr);
        windows_.clear();
        table = nullptr;
        handler = {};
    }
}

TEST_F(Table, TheAnchorFollowsItsRowThroughInsertsAndRemovals) {
    open(5);
    click(2);
    // The shift click extends the selection to rows 2 and 3 and leaves the anchor at 2.
    click(3, px_button_left, px_mod_shift);
    // Two rows above shift every index by two: the anchor goes from 2 to 4, the selection from 2,
    // 3 to 4, 5.
    source->insert(0, {{"n0", 0}, {"n1", 0}});
    EXPECT_EQ(table->anchor(), 4);
    EXPECT_EQ(selected(*table), (rows{4, 5}));
    source->insert(5, {{"n2", 0}});  // inside the selection: the new row is not selected
    EXPECT_EQ(selected(*table), (rows{4, 6}));
    EXPECT_EQ(row_tag(table->live_row(4)->content), "r2");
    EXPECT_TRUE(table->live_row(4)->attributes & attribute_selected);
    // Three rows vanish above the selection, so 4 and 6 become 1 and 3, and the anchor goes from 4
    // to 1.
    source->remove(0, 3);
    EXPECT_EQ(table->anchor(), 1);
    EXPECT_EQ(table->current_row(), 1);
    EXPECT_EQ(row_tag(table->live_row(1)->content), "r2");
    // This removes the anchor row itself, which leaves no anchor. The other selected row, r3,
    // moves from 3 to 2 and stays selected.
    source->remove(1, 1);
    EXPECT_EQ(table->anchor(), -1);
    EXPECT_EQ(selected(*table), (rows{2}));
    EXPECT_EQ(table->current_row(), 2);
    // The live rows are the source's rows at their slots.
    for (int32_t r = 0; r < source->row_count(); ++r) {
        ASSERT_NE(table->live_row(r), nullptr);
        EXPECT_EQ(row_tag(table->live_row(r)->content), source->items[size_t(r)].name);
        EXPECT_EQ(table->live_row(r)->frame.top, r * 20);
    }
}

TEST_F(Table, KeyboardMovesStopAtTheEndsAndSkipUnselectableRows) {
    open(5);
    handler.unselectable = 1;
    // With no current row, a move backwards selects nothing, while a move forwards starts at row
    // 0.
    table->move_by_line(false);
    EXPECT_EQ(selected(*table), rows{});
    table->move_by_line(true);
    EXPECT_EQ(selected(*table), rows{0});
    table->move_by_line(false);
    EXPECT_EQ(selected(*table), rows{0});
    // Row 1 is unselectable, so the move from row 0 goes on to row 2.
    table->move_by_line(true);
    EXPECT_EQ(selected(*table), rows{2});
    // Two entries for four moves: the ones that left the selection as it was were not reported.
    EXPECT_EQ(handler.changes, (rows{0, 2}));
    table->move_to_last();
    EXPECT_EQ(selected(*table), rows{4});
    // The same moves through the command interface, with the unit and direction passed as named
    // arguments. From row 4, lines backwards gives row 3; a unit of characters leaves the command
    // disabled.
    value args = value::object_t{{"by", value(std::string("lines"))}, {"forward", value(true)}};
    ASSERT_NE(table->find_command("move"), nullptr);
    EXPECT_TRUE(table->find_command("move")->is_enabled(args));
    args.object_ref()["forward"] = value(false);
    table->find_command("move")->run(args);
    EXPECT_EQ(selected(*table), rows{3});
    EXPECT_FALSE(table->find_command("move")->is_enabled(value::object_t{{"by", value(std::string("characters"))}}));
    table->find_command("move_to")->run(value::object_t{{"to", value(std::string("bof"))}});
    EXPECT_EQ(selected(*table), rows{0});
    // A page is five rows; it scrolls by as much.
    table->move_by_page(true);
    EXPECT_EQ(selected(*table), rows{4});
    EXPECT_EQ(scroll.scrolled, std::vector<double>{100});
    // Moves that show the row ask the scroll area for its band.
    ASSERT_FALSE(scroll.shown.empty());
    EXPECT_EQ(scroll.shown.back(), (rect{0, 80, 200, 100}));
}

TEST_F(Table, APressThatMovesLessThanThreePixelsIsAClick) {
    open(5);
    px_window* pw = win->platform_window();
    px_headless_button(pw, {50, 30.5}, px_button_left, true, 1000);
    // Two pixels sideways from the press, below the threshold of three, so no drag begins and the
    // release still counts as part of the click.
    px_headless_motion(pw, {52, 30.5}, 1010, px_state_left);
    px_headless_button(pw, {52, 30.5}, px_button_left, false, 1020);
    px_headless_dispatch();
    EXPECT_EQ(handler.events, (std::vector<std::string>{"press 1", "release 1"}));
    EXPECT_EQ(table->drag_row(), -1);
    EXPECT_TRUE(source->moves.empty());
}

TEST_F(Table, ARowDraggedToAnotherPlaceMovesInTheSource) {
    open(5);
    px_window* pw = win->platform_window();
    // The press is 10.5 below the top of row 0, and the dragged row keeps that offset: with the
    // pointer at 70.5 its top is at 60.
    px_headless_button(pw, {50, 10.5}, px_button_left, true, 1000);
    px_headless_motion(pw, {50, 40.5}, 1010, px_state_left);
    px_headless_motion(pw, {50, 70.5}, 1020, px_state_left);
    px_headless_dispatch();
    EXPECT_EQ(table->drag_row(), 0);
    EXPECT_EQ(table->drop_row(), 3);
    EXPECT_EQ(source->drags, rows{0});
    // The rows after the dragged one close up to the gap at the drop row in 0.12 s.
    EXPECT_EQ(table->live_row(1)->frame.top, 20);
    EXPECT_EQ(table->live_row(0)->frame.top, 60) << "the dragged row follows the pointer";
    run_ms(64);
    EXPECT_GT(table->live_row(1)->frame.top, 0);
    EXPECT_LT(table->live_row(1)->frame.top, 20);
    // 128 ms in total, past the 120 ms of the slide. Rows 1 to 3 have moved up one slot; row 4
    // lies beyond the gap and keeps its place at 80.
    run_ms(64);
    EXPECT_EQ(table->live_row(1)->frame.top, 0);
    EXPECT_EQ(table->live_row(3)->frame.top, 40);
    EXPECT_EQ(table->live_row(4)->frame.top, 80);
    px_headless_motion(pw, {50, 75.5}, 1025, px_state_left);
    px_headless_button(pw, {50, 75.5}, px_button_left, false, 1030);
    px_headless_dispatch();
    // From row 0 to row 3, with parent -1 as the source is flat. tree_source only records the move
    // and returns true; its items keep their order.
    EXPECT_EQ(source->moves, (std::vector<tree_source::move>{{0, 3, -1}}));
    EXPECT_EQ(table->drag_row(), -1);
    EXPECT_EQ(selected(*table), rows{3});
    // The release that ends a drag is not passed to the handler as a row event.
    EXPECT_EQ(handler.events, std::vector<std::string>{"press 0"});
    // The row at the drop place lands from where the dragged row was let go (65), the others
    // go back to their slots, in 0.12 s.
    EXPECT_EQ(table->live_row(3)->frame.top, 65);
    run_ms(128);
    for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(table->live_row(r)->frame.top, r * 20) << r;
}

TEST_F(Table, EscapePutsTheDraggedRowBack) {
    open(5);
    px_window* pw = win->platform_window();
    px_headless_button(pw, {50, 10.5}, px_button_left, true, 1000);
    // 40 pixels below the press, at y 50.5, which makes row 2 the drop row and sends row 1 up to
    // 0.
    px_headless_motion(pw, {50, 50.5}, 1010, px_state_left);
    px_headless_dispatch();
    ASSERT_EQ(table->drag_row(), 0);
    run_ms(128);
    EXPECT_EQ(table->live_row(1)->frame.top, 0) << "the gap at the drop row";
    px_headless_key(pw, true, px_key_escape, 0);
    px_headless_dispatch();
    EXPECT_EQ(table->drag_row(), -1);
    // The cancelled drag does not reach move_row at all.
    EXPECT_TRUE(source->moves.empty());
    EXPECT_EQ(table->live_row(1)->frame.top, 0) << "back to the slots in 0.12 s";
    run_ms(128);
    for (int32_t r = 0; r < 5; ++r) EXPECT_EQ(table->live_row(r)->frame.top, r * 20) << r;
}

TEST_F(Table, RowsOfHeightZeroAreNotMeasured) {
    open(5);
    source->row_size = {40, 0};
    SP<table_control> flat = new table_control(source, "table_control", nullptr, true);
    // Without padding, rows of zero content height have a total height of 0. Then neither a count
    // of visible rows nor a row at a position can be got by dividing by the height.
    flat->set_row_padding({0, 0, 0, 0});
    flat->set_scroller(&scroll);
    flat->viewport_changed({0, 0, 200, 100}, {0, 0, 200, 100});
    EXPECT_EQ(flat->row_height(), 0);
    EXPECT_LE(flat->window_size(), 1);
    EXPECT_EQ(flat->row_at(10), -1);
    // Moves by index still work: after both of them row 0 is current, although a page has no size
    // in rows.
    flat->move_by_page(true);
    flat->move_by_line(true);
    EXPECT_EQ(flat->current_row(), 0);
    // Shown once the rows have a height, at the next layout.
    flat->scroll_to_row(3, true);
    // The request is held back, because a row without height has no band to show.
    EXPECT_EQ(flat->pending_scroll_row(), 3);
    source->row_size = {40, 18};
    // The notification makes the table measure again and find 18. It arrives here because
    // tree_source holds a single subscriber, and that is now this table.
    source->change(0, 5);
    EXPECT_EQ(flat->row_height(), 18);
    flat->set_row_padding({1, 1, 1, 1});
    EXPECT_EQ(flat->row_height(), 20);
    // With a height of 20, layout turns the waiting request into the band from 60 to 80 and clears
    // it.
    flat->layout();
    EXPECT_EQ(flat->pending_scroll_row(), -1);
    ASSERT_FALSE(scroll.shown.empty());
    EXPECT_EQ(scroll.shown.back(), (rect{0, 60, 200, 80}));
    EXPECT_FALSE(scroll.animated.back());
    // The local table goes at the end of the test, so its pointer to the fixture's scroller is
    // taken away first.
    flat->set_scroller(nullptr);
}

TEST_F(Table, AnimatedChangesSlideRowsUnderTheTestClock) {
    open(5);
    table_row* gone = table->live_row(1);
    // Holds the removed row alive past its slide, so that its parent can still be read afterwards.
    SP<table_row> keep(gone);
    table_row* next = table->live_row(2);
    source->remove(1, 1, true);
    // The removed row slides right and the rows below wait 0.1 s before closing the gap.
    EXPECT_EQ(gone->parent, table.get());
    // The lookup follows the new order at once; only the frame lags behind at the old slot.
    EXPECT_EQ(table->live_row(1), next);
    EXPECT_EQ(next->frame.top, 40);
    run_ms(96);
    EXPECT_EQ(next->frame.top, 40);
    EXPECT_GT(gone->frame.left, 100);
    // 216 ms in total covers the 100 ms wait and the closing slide. The removed row is detached by
    // then, and no finished animation lingers on its neighbour.
    run_ms(120);
    EXPECT_EQ(next->frame.top, 20);
    EXPECT_EQ(gone->parent, nullptr);
    EXPECT_TRUE(next->animations.empty());
    // A row inserted with animation waits beyond the right edge and slides in; the rows below
    // make room at once.
    source->insert(1, {{"n", 0}}, true);
    table_row* added = table->live_row(1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->frame.left, 200);
    run_ms(96);
    EXPECT_GT(next->frame.top, 39);  // nearly there: it did not wait
    EXPECT_EQ(added->frame.left, 200);
    run_ms(112);
    EXPECT_EQ(next->frame.top, 40);
    EXPECT_EQ(added->frame.left, 0);
    EXPECT_EQ(added->frame.top, 20);
    // Without animation the rows jump.
    table->animate_rows = false;
    // The notification asks for animation, but the table's own switch wins: the row is at its new
    // slot with no time passed.
    source->remove(0, 1, true);
    EXPECT_EQ(added->frame.top, 0);
}

TEST_F(Table, AViewportShorterThanARowShowsTheRowAtTheNextLayout) {
    open(5);
    // 10 pixels cannot hold a row of 20, so the request waits for the layout.
    table->viewport_changed({0, 0, 200, 10}, {0, 0, 200, 10});
    table->scroll_to_row(2, true);
    EXPECT_TRUE(scroll.shown.empty());
    table->layout();
    ASSERT_EQ(scroll.shown.size(), 1u);
    EXPECT_EQ(scroll.shown[0], (rect{0, 40, 200, 60}));
    // The position is kept relative to a row, so rows inserted above keep it on the same row.
    table->set_scroll_position({0, 45});
    source->insert(0, {{"n", 0}});
    EXPECT_EQ(table->scroll_position().y, 65);
}

TEST_F(Table, RowsPushedPastTheWindowSlideAwayBelowIt) {
    open(10);  // rows 0 to 5 live
    SP<table_row> pushed(table->live_row(5));
    // The old row 5 now has index 6, outside the window of indexes 0 to 5, so another row takes
    // its place in the lookup.
    source->insert(2, {{"n", 0}}, true);
    EXPECT_NE(table->live_row(5), pushed.get());
    EXPECT_EQ(pushed->parent, table.get()) << "still shown while it slides";
    EXPECT_EQ(pushed->frame.top, 100);
    run_ms(48);
    EXPECT_GT(pushed->frame.top, 100);
    run_ms(64);
    EXPECT_EQ(pushed->frame.top, 120) << "just below the window";
    EXPECT_EQ(pushed->parent, nullptr) << "gone once the slide ends";

    SP<table_row> dropped(table->live_row(5));
    source->insert(2, {{"m", 0}}, false);
    EXPECT_EQ(dropped->parent, nullptr) << "without animation it goes at once";
}

TEST_F(Table, RowsEnteringFromBelowAfterAnAnimatedRebuildStartStackedUnderTheOldWindow) {
    open(10);
    // r2 to r5 stay live and take slots 0 to 3, still drawn at 40 to 100. r6 and r7 enter at slots
    // 4 and 5 and start at 120 and 140, so all six have the same 40 pixels to go.
    source->remove(0, 2, true);
    // The four rows left close the gap after 0.1 s; the two new ones start under the old
    // window's end (120) and move with them.
    ASSERT_NE(table->live_row(5), nullptr);
    EXPECT_EQ(row_tag(table->live_row(4)->content), "r6");
    EXPECT_EQ(table->live_row(3)->frame.top, 100);
    EXPECT_EQ(table->live_row(4)->frame.top, 120);
    EXPECT_EQ(table->live_row(5)->frame.top, 140);
    run_ms(96);
    EXPECT_EQ(table->live_row(4)->frame.top, 120);
    run_ms(112);
    for (int32_t r = 0; r < 6; ++r) EXPECT_EQ(table->live_row(r)->frame.top, r * 20) << r;
}

TEST_F(Table, RowsInsertedAboveTheWindowMoveTheLiveRowsAndTheirSlidesAtOnce) {
    open(100);
    table->viewport_changed({0, 210, 200, 310}, {0, 210, 200, 310});
    table_row* still = table->live_row(10);
    table_row* sliding = table->live_row(12);
    source->remove(11, 1, true);  // r12 waits 0.1 s at 240, then closes the gap to 220
    run_ms(48);
    // The insert adds 3 * 20 = 60 to both ends of the slide: the waiting row goes from 240 to 300,
    // and its target from 220 to 280.
    source->insert(0, {{"a", 0}, {"b", 0}, {"c", 0}}, true);
    EXPECT_EQ(still->frame.top, 260) << "its slot moved by three rows: no slide";
    EXPECT_EQ(control::find_animation(still, "position.y"), nullptr);
    EXPECT_EQ(sliding->frame.top, 300);
    run_ms(240);
    EXPECT_EQ(sliding->frame.top, 280) << "its slide landed on the moved slot";
    EXPECT_EQ(still->frame.top, 260);
}

TEST_F(Table, RowsSlidingOutGoAtOnceWhenTheWindowJumps) {
    open(10);
    SP<table_row> going(table->live_row(1));
    source->remove(1, 1, true);
    ASSERT_EQ(going->parent, table.get());
    source->insert(3, {{"n", 0}}, false);  // the window stays: the row slides on
    EXPECT_EQ(going->parent, table.get());
    source->insert(0, {{"a", 0}, {"b", 0}, {"c", 0}}, false);  // the window moves
    EXPECT_EQ(going->parent, nullptr);
    // The slide has to go along with the row, or its end would act on a row that is already
    // detached.
    EXPECT_TRUE(going->animations.empty());
    run_ms(240);  // nothing left to remove twice
    EXPECT_EQ(going->parent, nullptr);
}

// Fills its whole frame red.
class red_block : public control {
public:
    void paint(px_render_context* context, const rect&) override {
        // Coordinates are relative to the control, so the fill starts at 0, 0 wherever the frame
        // lies in its parent.
        context->fill_rect({0, 0, frame.width(), frame.height()}, px_fill(color::from_rgba(255, 0, 0)));
    }
};

// Keeps a row sliding vertically for as long as the test wants.
class held_slide : public control_animation {
public:
    // Has to be the name that the table's own vertical slides use, since the row is looked up and
    // cleared by it.
    const char* property_name() const override { return "position.y"; }
    // No end is reported here; the slide lasts until the test removes it by name.
    bool step(double) override { return true; }
};

TEST_F(Table, TheRevealLineClipsTheRowAndItsContentWhileItSlides) {
    open(1);
    SP<control> content = new red_block();
    SP<table_row> row = new table_row(table.get(), content);
    // The content covers the row's full 40 by 20, so a pixel that is not red must have been
    // clipped.
    row->frame = {0, 30, 40, 50};
    content->frame = {0, 0, 40, 20};
    row->reveal_line = 40;  // the table's y: 10 into the row
    control::add_animation(row.get(), new held_slide());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    auto paint = [&] {
        cairo_t* cr = cairo_create(surface);
        // Wipes the surface first; otherwise red from an earlier paint could pass for the result
        // of this one.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_render_context context(surface, {0, 0, 40, 20});
        const rect all{0, 0, 40, 20};
        control::paint_tree(&context, row.get(), all, {0, 0}, &all, 1);
        // cairo requires a flush before the surface's memory is read directly.
        cairo_surface_flush(surface);
    };
    auto pixel = [&](int x, int y) {
        // The stride counts bytes, so it is added to the byte pointer before the cast to 32-bit
        // pixels.
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                 y * cairo_image_surface_get_stride(surface))[x];
    };
    paint();
    EXPECT_EQ(pixel(20, 5), 0u) << "above the line: not painted";
    EXPECT_EQ(pixel(20, 15), 0xFFFF0000u) << "below it";
    control::remove_animation(row.get(), "position.y");
    // Painting is what resets the line: with no vertical slide left on the row, it goes back to 0
    // and the upper half shows again.
    paint();
    EXPECT_EQ(row->reveal_line, 0) << "cleared once the slide is over";
    EXPECT_EQ(pixel(20, 5), 0xFFFF0000u);
    cairo_surface_destroy(surface);
}

}  // namespace
