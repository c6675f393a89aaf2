/*
 * Checks a table source that hides the row being dragged and shows a placeholder where it would
 * land. It sits between a flat source and a subscriber, translating row numbers in both
 * directions. The mirror subscriber keeps its own copy of the rows from the notifications, so a
 * wrong or missing one makes that copy differ from what the source answers.
 */
#include "ui/drag_source_table.h"

#include <gtest/gtest.h>

#include "table_source_fixture.h"

namespace {

using strings = std::vector<std::string>;

struct DragSource : ::testing::Test {
    // The hidden row is counted in the source's rows, while set_insertion_row counts the rows
    // shown. No placeholder shows until an insertion row is set.
    void open(int32_t rows, int32_t hidden) {
        source = flat_source("s", rows);
        drag = new drag_data_source(source, hidden);
        drag->set_placeholder(new tagged_row("gap"));
        log = std::make_unique<mirror_subscriber>(drag.get());
        drag->set_subscriber(log.get());
    }
    void expect_rows(const strings& expected) {
        EXPECT_EQ(row_tags(*drag), expected);
        EXPECT_EQ(log->rows, expected);
    }
    SP<tree_source> source;
    SP<drag_data_source> drag;
    std::unique_ptr<mirror_subscriber> log;
};

TEST_F(DragSource, HidesTheDraggedRowAndShowsThePlaceholder) {
    open(4, 2);
    expect_rows({"s0", "s1", "s3"});
    drag->set_insertion_row(0);
    expect_rows({"gap", "s0", "s1", "s3"});
    // Four source rows, less the hidden one, plus the placeholder.
    EXPECT_EQ(drag->row_count(), 4);
    EXPECT_EQ(drag->depth(0), 0);
    EXPECT_EQ(drag->parent(0), -1);
    EXPECT_FALSE(drag->has_children(0));
    // The last row is 3, so row 4 is past the end.
    EXPECT_EQ(row_tag(drag->make_row(4)), "none");
    EXPECT_FALSE(drag->move_row(1, 2, -1));
    EXPECT_FALSE(drag->can_drag(1, vec2()));
}

TEST_F(DragSource, MovingThePlaceholderIsOneBatch) {
    open(4, 2);
    drag->set_insertion_row(1);
    log->take();
    drag->set_insertion_row(3);
    // The old place is removed first, so 3 counts the rows without the placeholder: after s0, s1
    // and s3. The batch lets the table treat both steps as one move.
    EXPECT_EQ(log->take(), (strings{"begin", "-1,1 a", "+3,1 a", "end"}));
    expect_rows({"s0", "s1", "s3", "gap"});
    drag->set_insertion_row(3);
    // Setting the same row again does not even send an empty batch.
    EXPECT_TRUE(log->take().empty());
    drag->set_insertion_row(-1);
    EXPECT_EQ(log->take(), (strings{"begin", "-3,1 a", "end"}));
    expect_rows({"s0", "s1", "s3"});
}

// Source edits around the hidden row and the placeholder keep the table's copy in step.
TEST_F(DragSource, SourceChangesAreTranslated) {
    struct edit {
        const char* what;
        // The hidden row is a source row and the insertion a table row. With 2 hidden, table row 3
        // falls before source row 4, so an insert at 4 lands right at the placeholder and goes in
        // front of it.
        int32_t hidden, insertion;
        bool insert;
        int32_t at, count;
        strings rows;
        // Again a source row: an insert at or before it pushes it down, and -1 means that it was
        // removed.
        int32_t hidden_after;
    };
    const edit edits[] = {
        // s0 s1 [s2 hidden] s3 s4 s5, placeholder at table row 3 (before s4)
        {"insert before both", 2, 3, true, 0, 1, {"n0", "s0", "s1", "s3", "gap", "s4", "s5"}, 3},
        {"insert between", 2, 3, true, 4, 1, {"s0", "s1", "s3", "n0", "gap", "s4", "s5"}, 2},
        {"insert after both", 2, 3, true, 6, 2, {"s0", "s1", "s3", "gap", "s4", "s5", "n0", "n1"}, 2},
        {"insert at the hidden row", 2, 3, true, 2, 1, {"s0", "s1", "n0", "s3", "gap", "s4", "s5"}, 3},
        {"remove before both", 2, 3, false, 0, 1, {"s1", "s3", "gap", "s4", "s5"}, 1},
        {"remove right after the placeholder", 2, 3, false, 4, 2, {"s0", "s1", "s3", "gap"}, 2},
        // The hidden row was not shown: the table loses one row less.
        {"remove with the hidden row", 2, 3, false, 1, 3, {"s0", "gap", "s4", "s5"}, -1},
        {"remove only the hidden row", 2, 3, false, 2, 1, {"s0", "s1", "s3", "gap", "s4", "s5"}, -1},
        // The placeholder stays between the rows on either side of it.
        {"remove across the placeholder", 2, 3, false, 3, 2, {"s0", "s1", "gap", "s5"}, 2},
        {"remove just after the placeholder", 0, 2, false, 2, 2, {"s1", "gap", "s4", "s5"}, 0},
    };
    for (const edit& e : edits) {
        SCOPED_TRACE(e.what);
        open(6, e.hidden);
        drag->set_insertion_row(e.insertion);
        if (e.insert) {
            std::vector<tree_source::item> items;
            for (int32_t i = 0; i < e.count; ++i) items.push_back({"n" + std::to_string(i), 0});
            source->insert(e.at, items);
        } else {
            source->remove(e.at, e.count);
        }
        expect_rows(e.rows);
        EXPECT_EQ(drag->hidden_row(), e.hidden_after);
        // Row changes of the source are not passed on.
        log->take();
        source->change(0, 1);
        EXPECT_EQ(log->changes(), strings{});
        // Detaches the mirror before the next open() replaces the sources and the mirror one after
        // another.
        drag->set_subscriber(nullptr);
    }
}

TEST_F(DragSource, ReleasesTheSourceWhenDestroyed) {
    open(2, 0);
    // The drag source subscribed itself when it was constructed, so its end has to clear this
    // pointer or the source would notify a destroyed object.
    EXPECT_EQ(source->subscriber_, drag.get());
    drag->set_subscriber(nullptr);
    drag = nullptr;
    EXPECT_EQ(source->subscriber_, nullptr);
}

}  // namespace
