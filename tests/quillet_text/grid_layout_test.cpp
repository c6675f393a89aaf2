/*
 * Checks a grid described by fractional row and column boundaries plus cells that index into them,
 * first as data and then as a control. The data tests read a layout from JSON values, expect a
 * refused value to leave columns and cells as they were, and send an accepted one through a write
 * and a second read. The control tests share a fixture whose grid holds a pointer to the fixture's
 * layout, so a test edits the layout directly and then asks the grid for frames, border strips or
 * drag areas. Dragging goes the other way: the grid's handler writes the new boundary back into
 * that same layout.
 */
#include "quillet_text/grid_layout.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/log.h"
#include "px/event.h"
#include "support/recording_listener.h"
#include "ui/drag.h"
#include "ui/split_pane.h"

namespace {

// A parse failure is reported without stopping the caller, because gtest's ASSERT macros can't be
// used in a function that returns a value.
value parse(const char* json) {
    value v;
    EXPECT_TRUE(parse_json(json, v)) << json;
    return v;
}

// Listens for as long as it lives, so lines logged before its construction are not recorded.
struct logged {
    recording_listener lines;
    logged() { add_log_listener(&lines); }
    ~logged() { remove_log_listener(&lines); }
};

// A cell is left, top, right, bottom, given as boundary indices and not as sizes. With cols [0, 1]
// the highest index is 1, so a right edge of 2 is refused; [1, 0, 1, 1] is refused because left
// equals right. Boundaries must strictly increase: 0.6 before 0.4 fails, and so does a repeated 0.
TEST(grid_layout, reading_keeps_the_old_layout_on_bad_values) {
    const struct {
        const char* json;
        const char* log;  // the line logged, or "" for none
    } rows[] = {
        {R"({"rows": [0, 1], "cols": [0, 1]})", ""},
        {R"({"rows": [0, "a", 1], "cols": [0, 1], "cells": [[0, 0, 1, 1]]})", ""},
        {R"({"rows": [0, 1], "cols": {}, "cells": [[0, 0, 1, 1]]})", ""},
        {R"({"rows": [0, 1], "cols": [0, 1], "cells": [[0, 0, 1]]})", ""},
        {R"({"rows": [0, 1], "cols": [0, 1], "cells": [[0, 0, 1, "1"]]})", ""},
        {R"({"rows": [0, 1], "cols": [0, 1], "cells": [[0, 0, 2, 1]]})", "invalid cell: (0,0 2,1)"},
        {R"({"rows": [0, 1], "cols": [0, 1], "cells": [[-1, 0, 1, 1]]})", "invalid cell: (-1,0 1,1)"},
        {R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[1, 0, 1, 1]]})", "invalid cell: (1,0 1,1)"},
        {R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[2, 0, 1, 1]]})", "invalid cell: (2,0 1,1)"},
        {R"({"rows": [0, 0.6, 0.4, 1], "cols": [0, 1], "cells": [[0, 0, 1, 1]]})", "invalid layout: rows"},
        {R"({"rows": [0, 1], "cols": [0, 0, 1], "cells": [[0, 0, 2, 1]]})", "invalid layout: cols"},
    };
    for (const auto& r : rows) {
        grid_layout l;
        // Two columns with an uneven split, unlike any columns in the table, so a partly applied
        // read would show in the comparison.
        l.cols = {0.0, 0.25, 1.0};
        l.cells = {{0, 0, 1, 1}, {1, 0, 2, 1}};
        const grid_layout before = l;
        // Made anew for each row, so the count of one line below covers that row's read alone.
        logged log;
        EXPECT_FALSE(l.read_from_value(parse(r.json))) << r.json;
        EXPECT_EQ(l.cols, before.cols) << r.json;
        EXPECT_EQ(l.cells, before.cells) << r.json;
        if (*r.log) {
            ASSERT_EQ(log.lines.texts().size(), 1u) << r.json;
            EXPECT_EQ(log.lines.texts()[0], r.log);
        } else {
            EXPECT_TRUE(log.lines.texts().empty()) << r.json;
        }
    }
}

TEST(grid_layout, reads_and_writes_the_value_form) {
    grid_layout l;
    ASSERT_TRUE(
        l.read_from_value(parse(R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[0, 0, 1, 1], [1.9, 0, 2, 1]]})")));
    EXPECT_EQ(l.cols, (std::vector<double>{0.0, 0.5, 1.0}));
    ASSERT_EQ(l.cells.size(), 2u);
    EXPECT_EQ(l.cells[1], (grid_cell{1, 0, 2, 1})) << "cell entries are truncated";

    // The stale text under "rows" has to be replaced by an array, while the unrelated key must
    // survive the write.
    value::object_t out{{"rows", value("stale")}, {"other", value(1)}};
    l.write_to_value(out);
    EXPECT_EQ(out.at("other").as_int(), 1);
    // Boundaries are written as doubles even when whole, as the leading 0 is here; cell indices
    // stay integers.
    EXPECT_TRUE(out.at("rows").as_array()[0].is_double());
    EXPECT_TRUE(out.at("cells").as_array()[1].as_array()[0].is_int());
    grid_layout back;
    ASSERT_TRUE(back.read_from_value(value(out)));
    EXPECT_EQ(back.rows, l.rows);
    EXPECT_EQ(back.cols, l.cols);
    EXPECT_EQ(back.cells, l.cells);
}

// The layout is declared before the grid that points to it, so it is constructed first and
// destroyed last.
struct grid_fixture : ::testing::Test {
    grid_layout layout;
    SP<grid_layout_control> grid{new grid_layout_control(&layout)};
    SP<control> left{new control}, right{new control};

    // Pane order decides the cell: left goes to cell 0 and right to cell 1. Frames are not
    // computed here; a test calls layout() once its border settings are in place.
    void two_columns(double width, double height) {
        layout.cols = {0.0, 0.5, 1.0};
        layout.cells = {{0, 0, 1, 1}, {1, 0, 2, 1}};
        control::set_frame(grid.get(), rect{0, 0, width, height});
        grid->add_pane(left.get());
        grid->add_pane(right.get());
    }
};

TEST_F(grid_fixture, borders_split_between_the_cells) {
    two_columns(801, 300);
    grid->layout();
    EXPECT_TRUE(grid->borders().empty()) << "no strips with border size 0";
    // The boundary falls at 801 * 0.5 = 400.5, and the pane's edge lands on the whole pixel 400.
    EXPECT_EQ(left->frame, (rect{0, 0, 400, 300}));

    grid->set_border_size(1);
    grid->layout();
    EXPECT_EQ(left->frame, (rect{0, 0, 399, 300}));
    EXPECT_EQ(right->frame, (rect{400, 0, 801, 300}));
    ASSERT_EQ(grid->borders().size(), 1u);
    EXPECT_EQ(grid->borders()[0]->frame, (rect{399, 0, 400, 300}));
    EXPECT_EQ(grid->borders()[0]->colour, color(0xff000000));

    border_control* strip = grid->borders()[0];
    grid->set_border_color(color(0xff0000ff));
    grid->layout();
    ASSERT_EQ(grid->borders().size(), 1u);
    EXPECT_EQ(grid->borders()[0], strip) << "the same strip is moved and recoloured";
    EXPECT_EQ(strip->colour, color(0xff0000ff));

    // Removing pane 0 moves pane 1 into cell 0.
    grid->remove_pane(left.get());
    grid->layout();
    EXPECT_EQ(grid->pane_at(0), right.get());
    EXPECT_EQ(right->frame, (rect{0, 0, 399, 300}));
}

// The boundaries lie at x = 100 and y = 50, so strips of width 2 span 99 to 101 and 49 to 51. The
// upper vertical strip runs on to y = 51 and takes the crossing, the horizontal ones stop at its
// sides, and the lower vertical one starts at 51, so no two strips overlap.
TEST_F(grid_fixture, corner_strips_cover_the_meeting_square) {
    layout.rows = {0.0, 0.5, 1.0};
    layout.cols = {0.0, 0.5, 1.0};
    layout.cells = {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}};
    control::set_frame(grid.get(), rect{0, 0, 200, 100});
    grid->set_border_size(2);
    const std::vector<int_rect> rects = grid->border_rects();
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0], (int_rect{99, 0, 101, 51})) << "vertical strip down over the corner";
    EXPECT_EQ(rects[1], (int_rect{0, 49, 99, 51}));
    EXPECT_EQ(rects[2], (int_rect{101, 49, 200, 51}));
    EXPECT_EQ(rects[3], (int_rect{99, 51, 101, 100}));
}

TEST_F(grid_fixture, drag_regions_and_resizing) {
    std::vector<drag_area> areas;
    control::set_frame(grid.get(), rect{0, 0, 600, 300});
    grid->collect_drag_areas(areas);
    EXPECT_TRUE(areas.empty()) << "a single full cell has nothing to drag";

    layout.cols = {0.0, 0.25, 0.5, 1.0};
    layout.cells = {{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 0, 3, 1}};
    grid->collect_drag_areas(areas);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].id, 0);
    // In this single row, the right boundary of column n has id 2n; the odd id 1 asks for a bottom
    // boundary and is refused further down.
    EXPECT_EQ(areas[1].id, 2);
    EXPECT_EQ(areas[0].cursor, grid_drag_smaller_x | grid_drag_larger_x);
    // The boundary is at 600 * 0.25 = 150, and the area reaches 2 pixels beyond it on each side,
    // also past the grid's top and bottom.
    EXPECT_EQ(areas[0].area, (rect{148, -2, 152, 302}));

    px_event press{};
    press.type = px_event_button;
    press.button.x = 150;
    press.button.clicks = 1;
    SP<drag_handler> drag = grid->begin_drag(0, press);
    ASSERT_TRUE(drag);
    px_event move{};
    move.type = px_event_move;
    move.move.x = 600;  // far past the neighbour
    move.move.velocity_x = 10000;
    drag->handle_event(move);
    // The next boundary is at 300 pixels, so the dragged one stops at 250, which is 250 / 600 of
    // the width.
    EXPECT_DOUBLE_EQ(layout.cols[1], 0.5 - 50.0 / 600) << "the neighbour keeps 50 pixels";

    press.button.clicks = 2;
    drag = grid->begin_drag(0, press);
    // The layout changes within begin_drag itself, with no move event: boundary 1 of three columns
    // goes to 1/3.
    EXPECT_DOUBLE_EQ(layout.cols[1], 1.0 / 3) << "a double click puts it at the even split";

    EXPECT_FALSE(grid->begin_drag(4, press)) << "the last column has no right boundary";
    EXPECT_FALSE(grid->begin_drag(1, press)) << "the single row has no bottom boundary";

    areas.clear();
    control::set_frame(grid.get(), rect{0, 0, 0, 300});
    grid->collect_drag_areas(areas);
    EXPECT_TRUE(areas.empty()) << "no regions without a width";
    // The same id started a drag at width 600, so the refusal comes from the zero width.
    EXPECT_FALSE(grid->begin_drag(0, press));
}

TEST_F(grid_fixture, properties_reach_the_theme_names) {
    const property_class& pc = grid->property_class();
    EXPECT_STREQ(pc.name, "grid_layout_control");
    ASSERT_TRUE(pc.find("border_size"));
    pc.find("border_size")->set(grid.get(), value(3));
    EXPECT_EQ(grid->border_size(), 3);
    EXPECT_TRUE(grid->needs_layout);
}

}  // namespace
