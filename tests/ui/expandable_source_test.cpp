#include "ui/expandable_source.h"

#include <gtest/gtest.h>

#include "table_source_fixture.h"

namespace {

using strings = std::vector<std::string>;

// A, B and C, each with two children.
SP<tree_source> three_by_two() {
    return new tree_source(
        {{"A", 0}, {"a1", 1}, {"a2", 1}, {"B", 0}, {"b1", 1}, {"b2", 1}, {"C", 0}, {"c1", 1}, {"c2", 1}});
}

// A holds a1 (with x and y) and a2; B stands alone.
SP<tree_source> nested() { return new tree_source({{"A", 0}, {"a1", 1}, {"x", 2}, {"y", 2}, {"a2", 1}, {"B", 0}}); }

struct ExpandableSource : ::testing::Test {
    void open(const SP<tree_source>& s) {
        source = s;
        tree = new expandable_table_data_source(source);
        log = std::make_unique<mirror_subscriber>(tree.get());
        tree->set_subscriber(log.get());
    }
    // The rows the notifications built agree with the rows the source answers.
    void expect_rows(const strings& expected) {
        EXPECT_EQ(row_tags(*tree), expected);
        EXPECT_EQ(log->rows, expected);
    }
    void TearDown() override {
        if (tree) tree->set_subscriber(nullptr);
    }
    SP<tree_source> source;
    SP<expandable_table_data_source> tree;
    std::unique_ptr<mirror_subscriber> log;
};

TEST_F(ExpandableSource, ShowsTheTopLevelAndExpandsIntoChildren) {
    open(three_by_two());
    expect_rows({"A", "B", "C"});
    EXPECT_FALSE(tree->is_expanded(1));
    tree->expand(1, true);
    EXPECT_EQ(log->take(), (strings{"begin", "+2,1 a", "+3,1 a", "end"}));
    expect_rows({"A", "B", "b1", "b2", "C"});
    EXPECT_TRUE(tree->is_expanded(1));
    // Expanding again, or a row that does not exist, tells nothing.
    tree->expand(1, true);
    tree->expand(-1, true);
    tree->expand(5, true);
    EXPECT_TRUE(log->take().empty());
}

TEST_F(ExpandableSource, MapsRowsBothWaysAndAnswersForTheItem) {
    open(three_by_two());
    tree->expand(1, false);
    struct mapping {
        int32_t visible, source;
    };
    for (mapping m : {mapping{0, 0}, {1, 3}, {2, 4}, {3, 5}, {4, 6}}) {
        EXPECT_EQ(tree->source_row(m.visible), m.source) << m.visible;
        EXPECT_EQ(tree->visible_row(m.source), m.visible) << m.source;
    }
    EXPECT_EQ(tree->source_row(-1), -1);
    EXPECT_EQ(tree->source_row(5), 7);  // past the end: the end of the last range
    EXPECT_EQ(tree->visible_row(1), -1);
    EXPECT_EQ(tree->visible_row(7), -1);
    EXPECT_EQ(tree->parent(2), 1);
    EXPECT_EQ(tree->parent(1), -1);
    EXPECT_EQ(tree->depth(3), 1);
    EXPECT_EQ(tree->child_count(1), 2);
    EXPECT_TRUE(tree->has_children(4));
    EXPECT_FALSE(tree->has_children(3));
    EXPECT_TRUE(tree->move_row(2, 4, 1));
    EXPECT_EQ(source->moves.back(), (tree_source::move{4, 6, 3}));
    EXPECT_TRUE(tree->can_drag(3, vec2()));
    EXPECT_EQ(source->drags.back(), 5);
}

TEST_F(ExpandableSource, CollapseHidesEveryShownDescendantAndKeepsTheirMarks) {
    open(nested());
    tree->expand(0, false);
    tree->expand(1, false);
    expect_rows({"A", "a1", "x", "y", "a2", "B"});
    log->take();
    tree->collapse(0, true);
    // Each descendant goes at the row it holds at that moment.
    EXPECT_EQ(log->take(), (strings{"begin", "-1,1 a", "-1,1 a", "-1,1 a", "-1,1 a", "end"}));
    expect_rows({"A", "B"});
    EXPECT_FALSE(tree->is_expanded(0));
    tree->expand(0, false);
    expect_rows({"A", "a1", "x", "y", "a2", "B"});
}

TEST_F(ExpandableSource, ExpandAllAndCollapseAllReachTheWholeSubtree) {
    open(nested());
    tree->expand_all(0);
    expect_rows({"A", "a1", "x", "y", "a2", "B"});
    for (const std::string& e : log->changes()) EXPECT_EQ(e.back(), '1') << "no animation: " << e;
    tree->collapse_all(0);
    expect_rows({"A", "B"});
    // The marks went with it: expanding A again leaves a1 closed.
    tree->expand(0, false);
    expect_rows({"A", "a1", "a2", "B"});
    EXPECT_FALSE(tree->is_expanded(1));
    // Expand-all of an open row closes and reopens it with every folder below open.
    tree->expand_all(0);
    expect_rows({"A", "a1", "x", "y", "a2", "B"});
}

TEST_F(ExpandableSource, InsertionsShowOnlyUnderExpandedParents) {
    open(three_by_two());
    tree->expand(1, false);
    log->take();
    // Under the collapsed A: nothing visible changes.
    source->insert(1, {{"a0", 1}});
    EXPECT_EQ(log->changes(), strings{});
    expect_rows({"A", "B", "b1", "b2", "C"});
    // Under the open B, and at the top level.
    source->insert(6, {{"b1.5", 1}}, true);
    source->insert(0, {{"Z", 0}});
    EXPECT_EQ(log->changes(), (strings{"+3,1 a", "+0,1"}));
    expect_rows({"Z", "A", "B", "b1", "b1.5", "b2", "C"});
    // The marks moved with the rows: B is still open, A still closed and now holds three rows.
    EXPECT_TRUE(tree->is_expanded(2));
    tree->expand(1, false);
    expect_rows({"Z", "A", "a0", "a1", "a2", "B", "b1", "b1.5", "b2", "C"});
}

TEST_F(ExpandableSource, RemovalsReportOnlyTheRowsThatShowed) {
    open(nested());
    tree->expand(0, false);  // A a1 a2 B, a1's x and y hidden
    log->take();
    source->remove(1, 3, true);  // a1, x, y
    EXPECT_EQ(log->changes(), (strings{"-1,1 a"}));
    expect_rows({"A", "a2", "B"});
    source->remove(0, 2);
    expect_rows({"B"});
    EXPECT_FALSE(tree->is_expanded(0));
    source->change(0, 1);
    EXPECT_EQ(log->changes().back(), "~0,1");
}

TEST_F(ExpandableSource, OnlyTheOutermostBatchOfTheSourceIsPassedOn) {
    open(three_by_two());
    log->take();
    tree->begin_update();
    tree->begin_update();
    tree->rows_changed(0, 1);
    tree->end_update();
    EXPECT_EQ(log->events, (strings{"begin", "~0,1"}));
    tree->end_update();
    EXPECT_EQ(log->events, (strings{"begin", "~0,1", "end"}));
    // A hidden row's change goes nowhere.
    tree->rows_changed(1, 1);
    EXPECT_EQ(log->events.size(), 3u);
}

TEST_F(ExpandableSource, ReleasesTheSourceWhenDestroyed) {
    open(three_by_two());
    EXPECT_EQ(source->subscriber_, tree.get());
    tree->set_subscriber(nullptr);
    tree = nullptr;
    EXPECT_EQ(source->subscriber_, nullptr);
}

}  // namespace
