// A table inside a real scroll area: the area sizes it, tells it the visible part, and scrolls
// to the rows it asks to show.
#include <gtest/gtest.h>

#include "table_source_fixture.h"
#include "ui/scroll_area.h"
#include "ui/table.h"
#include "window_fixture.h"

namespace {

class TableInScrollArea : public headless_window_test {
protected:
    void open(int32_t rows) {
        source = flat_source("r", rows);
        table = new table_control(source, "table_control", nullptr, false);
        area = new scroll_area_control(table.get(), table.get());
        area->smooth_scrolling = false;
        win = make_window(area.get());
        ASSERT_NE(win, nullptr);
        control::layout_if_needed(area.get());
    }
    void TearDown() override {
        area = nullptr;
        table = nullptr;
        headless_window_test::TearDown();
    }
    SP<tree_source> source;
    SP<table_control> table;
    SP<scroll_area_control> area;
    window_impl* win = nullptr;
};

TEST_F(TableInScrollArea, TheAreaSizesTheTableAndScrollsToTheRowsItShows) {
    open(100);
    EXPECT_EQ(table->current_scroller(), area.get());
    EXPECT_EQ(area->content_size().y, 2000);
    EXPECT_GT(table->visible_rect().height(), 0);
    EXPECT_EQ(table->window_first(), 0);
    // Selecting a row far down scrolls it into view; the table then keeps only rows near it alive.
    table->select_row(50, select_clear | select_show | select_no_animation | select_anchor);
    control::layout_if_needed(area.get());
    const rect visible = table->visible_rect();
    EXPECT_LE(visible.top, 1000);
    EXPECT_GE(visible.bottom, 1020);
    EXPECT_EQ(table->window_first(), int32_t(visible.top / 20));
    ASSERT_NE(table->live_row(50), nullptr);
    EXPECT_EQ(row_tag(table->live_row(50)->content), "r50");
    EXPECT_EQ(table->live_row(0), nullptr);
    // Rows inserted above keep the same rows in view.
    const double before = area->scroll_position(true).y;
    source->insert(0, {{"n0", 0}, {"n1", 0}});
    control::layout_if_needed(area.get());
    EXPECT_EQ(area->content_size().y, 2040);
    EXPECT_EQ(area->scroll_position(true).y, before + 40);
    EXPECT_EQ(row_tag(table->live_row(52)->content), "r50");
}

}  // namespace
