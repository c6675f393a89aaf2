/*
 * Checks two data sources that present other sources' rows as their own: one puts a heading above
 * a single source, the other strings several sources together. The tests wrap tree_source objects
 * and drive both directions: queries, moves and drags reach a source with its own row numbers,
 * while changes in a source come back to a subscriber_log numbered as the wrapper counts. In the
 * log, + is an insertion, - a removal and ~ a change, followed by first row and count, with "a"
 * when animated. Taking the log empties it, so an expectation covers just the steps since the
 * previous one.
 */
#include "ui/composite_source.h"

#include <gtest/gtest.h>

#include "table_source_fixture.h"

namespace {

using strings = std::vector<std::string>;

TEST(GroupSource, TheHeadingComesAndGoesWithTheSourcesRows) {
    SP<tree_source> source = new tree_source();
    SP<group_table_data_source> group = new group_table_data_source(source, "Open");
    subscriber_log log;
    group->set_subscriber(&log);
    EXPECT_FALSE(group->has_heading());
    EXPECT_EQ(group->row_count(), 0);
    source->insert(0, {{"a", 0}, {"b", 0}}, true);
    // The heading is announced first, so the source's two rows can then arrive at index 1, below a
    // row the subscriber already knows. Only the rows carry the animation.
    EXPECT_EQ(log.take(), (strings{"begin", "+0,1", "+1,2 a", "end"}));
    EXPECT_EQ(group->row_count(), 3);
    source->remove(0, 1, true);
    EXPECT_EQ(log.take(), (strings{"begin", "-1,1 a", "end"}));
    source->remove(0, 1, true);
    // Removal runs the other way round: the last source row leaves index 1 while the heading still
    // holds index 0, and then the heading goes.
    EXPECT_EQ(log.take(), (strings{"begin", "-1,1 a", "-0,1", "end"}));
    EXPECT_EQ(group->row_count(), 0);
    // Locals are destroyed in reverse order, so the log dies before the group. Unhooking it here
    // keeps the group from holding a pointer to a dead subscriber.
    group->set_subscriber(nullptr);
}

TEST(GroupSource, SourceRowsAreChildrenOfTheHeading) {
    SP<tree_source> source = new tree_source({{"a", 0}, {"a1", 1}, {"b", 0}});
    SP<group_table_data_source> group = new group_table_data_source(source, "Folders");
    EXPECT_TRUE(group->has_heading());
    EXPECT_EQ(group->row_count(), 4);
    struct row {
        int32_t row, depth, child_count, parent;
        bool has_children;
        std::string tag;
    };
    // Row -1 is no row and gets neutral answers. For the others, row, depth and parent are the
    // source's plus one: b is source row 2 at depth 0 with parent -1, so it reads as row 3 at
    // depth 1 with parent 0, the heading.
    const row rows[] = {
        {-1, 0, 0, -1, false, "none"},
        {1, 1, 1, 0, true, "a"},
        {2, 2, 0, 1, false, "a1"},
        {3, 1, 0, 0, false, "b"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(group->depth(r.row), r.depth);
        EXPECT_EQ(group->child_count(r.row), r.child_count);
        EXPECT_EQ(group->parent(r.row), r.parent);
        EXPECT_EQ(group->has_children(r.row), r.has_children);
        EXPECT_EQ(row_tag(group->make_row(r.row)), r.tag);
    }
    // The heading is a label of its own class, sized to its text, and holds every row of the source.
    SP<control> heading = group->make_row(0);
    EXPECT_EQ(row_tag(heading), "[Folders]");
    EXPECT_STREQ(control::theme_class(heading.get()), "sidebar_heading");
    EXPECT_GT(heading->frame.width(), 0);
    EXPECT_EQ(heading->frame.width(), heading->size_hints().min.x);
    EXPECT_EQ(group->depth(0), 0);
    // The count includes a1, although its parent is row 1 and not the heading.
    EXPECT_EQ(group->child_count(0), 3);
    EXPECT_EQ(group->parent(0), -1);
    EXPECT_TRUE(group->has_children(0));
    // Moves and drags of the heading are refused; others reach the source one row up.
    EXPECT_FALSE(group->move_row(0, 2, -1));
    EXPECT_FALSE(group->move_row(2, 0, -1));
    EXPECT_FALSE(group->can_drag(0, vec2()));
    // The source receives 2, 0 and -1 for 3, 1 and 0. The two refused moves must not have reached
    // it, since its list holds this one alone.
    EXPECT_TRUE(group->move_row(3, 1, 0));
    EXPECT_EQ(source->moves, (std::vector<tree_source::move>{{2, 0, -1}}));
    EXPECT_TRUE(group->can_drag(2, vec2()));
    EXPECT_EQ(source->drags, std::vector<int32_t>{1});
}

TEST(GroupSource, ChangesAreToldOneRowDown) {
    SP<tree_source> source = flat_source("s", 2);
    SP<group_table_data_source> group = new group_table_data_source(source, "Open");
    subscriber_log log;
    group->set_heading("Other");  // nobody listens yet
    group->set_subscriber(&log);
    source->change(1, 1);
    // Setting the text it already has is no change and leaves no entry. The next call does, as a
    // bare ~0,1 with no begin and end around it.
    group->set_heading("Other");
    group->set_heading("Open files");
    EXPECT_EQ(log.take(), (strings{"begin", "~2,1", "end", "~0,1"}));
    EXPECT_EQ(row_tag(group->make_row(0)), "[Open files]");
    group->set_subscriber(nullptr);
    // The source outlives the group, so the dying group has to take itself off as subscriber, or
    // the source would later report to freed memory.
    group = nullptr;
    EXPECT_EQ(source->subscriber_, nullptr);
}

struct ConcatSource : ::testing::Test {
    void SetUp() override {
        concat = new concat_table_data_source();
        concat->set_subscriber(&log);
        for (SP<tree_source>& s : parts) concat->add_source(s, false);
        // Throws away the insertions logged while the fixture was filled, so that tests start from
        // an empty log.
        log.take();
    }
    void TearDown() override { concat->set_subscriber(nullptr); }
    // The empty source in the middle gives offsets 0, 2 and 2, so two sources share an offset and
    // lookups have to tell them apart.
    SP<tree_source> parts[3] = {flat_source("a", 2), new tree_source(),
                                new tree_source({{"c", 0}, {"c1", 1}, {"c2", 1}})};
    SP<concat_table_data_source> concat;
    subscriber_log log;
};

TEST_F(ConcatSource, NumbersTheSourcesOneAfterAnother) {
    EXPECT_EQ(concat->row_count(), 5);
    EXPECT_EQ(row_tags(*concat), (strings{"a0", "a1", "c", "c1", "c2"}));
    EXPECT_EQ(concat->source_offset(parts[1].get()), 2);
    EXPECT_EQ(concat->source_offset(parts[2].get()), 2);
    SP<tree_source> stranger = new tree_source();
    EXPECT_EQ(concat->source_offset(stranger.get()), -1);
    int32_t s = -1, r = -1;
    // Row 2 is the offset of both the empty source and the one after it. It has to resolve to
    // source 2, local row 0, because an empty source owns no row.
    ASSERT_TRUE(concat->locate_row(2, &s, &r));
    EXPECT_EQ(s, 2);
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(concat->locate_row(5, &s, &r));
    // A parent inside a later source is counted from its offset; the top stays -1.
    EXPECT_EQ(concat->parent(4), 2);
    EXPECT_EQ(concat->parent(2), -1);
    EXPECT_EQ(concat->child_count(2), 2);
    EXPECT_EQ(concat->depth(3), 1);
    EXPECT_TRUE(concat->has_children(2));
    EXPECT_EQ(row_tag(concat->make_row(5)), "none");
    EXPECT_FALSE(concat->has_children(5));
}

TEST_F(ConcatSource, MovesStayInsideOneSource) {
    EXPECT_TRUE(concat->move_row(3, 4, 2));
    EXPECT_EQ(parts[2]->moves, (std::vector<tree_source::move>{{1, 2, 0}}));
    // Row 1 lies in the first source and row 3 in the third, so no single source could carry out
    // this move.
    EXPECT_FALSE(concat->move_row(1, 3, 2));
    // A top-level parent falls in the first source.
    EXPECT_TRUE(concat->move_row(0, 1, -1));
    EXPECT_EQ(parts[0]->moves, (std::vector<tree_source::move>{{0, 1, -1}}));
    // Both rows are in the third source, but parent -1 counts as the first source's, so the three
    // arguments do not agree on one source.
    EXPECT_FALSE(concat->move_row(2, 3, -1));
    EXPECT_TRUE(concat->can_drag(4, vec2()));
    EXPECT_EQ(parts[2]->drags, std::vector<int32_t>{2});
}

TEST_F(ConcatSource, ChangesInsideASourceArriveAtItsOffset) {
    parts[1]->insert(0, {{"b0", 0}}, true);
    parts[2]->change(1, 1);
    parts[0]->remove(0, 1);
    parts[2]->remove(0, 1);
    // Offsets follow the running sizes. The insertion into the empty source pushes the third from
    // 2 to 3, so its row 1 is reported as 4; removing a0 pulls it back to 2, where its row 0 is
    // then removed.
    EXPECT_EQ(log.changes(), (strings{"+2,1 a", "~4,1", "-0,1", "-2,1"}));
    EXPECT_EQ(row_tags(*concat), (strings{"a1", "b0", "c1", "c2"}));
}

TEST_F(ConcatSource, AddingAndRemovingSourcesTellsTheWholeBlock) {
    concat->remove_source(parts[1].get(), true);  // empty
    concat->remove_source(parts[0].get(), true);
    // Even an empty source is announced when it leaves, as a removal of 0 rows at its offset.
    EXPECT_EQ(log.take(), (strings{"begin", "-2,0 a", "end", "begin", "-0,2 a", "end"}));
    EXPECT_EQ(parts[0]->subscriber_, nullptr);
    EXPECT_EQ(concat->source_offset(parts[2].get()), 0);
    // Removing a source that is no longer a member does nothing and tells nobody.
    concat->remove_source(parts[0].get(), true);
    EXPECT_TRUE(log.take().empty());
    // The source that left no longer reaches the concatenation.
    parts[0]->insert(0, {{"x", 0}});
    EXPECT_TRUE(log.take().empty());
    concat->add_source(parts[0], false);
    // The source returns behind the three c rows with 3 rows of its own, because x was added to it
    // while it was detached.
    EXPECT_EQ(log.take(), (strings{"begin", "+3,3", "end"}));
    EXPECT_EQ(row_tags(*concat), (strings{"c", "c1", "c2", "x", "a0", "a1"}));
}

TEST_F(ConcatSource, AnInsertedSourceTakesItsIndexAndItsNeighboursFollow) {
    concat->remove_source(parts[0].get(), false);
    log.take();
    // Before the source at the index; an index past the end appends.
    concat->insert_source(0, parts[0], true);
    EXPECT_EQ(log.take(), (strings{"begin", "+0,2 a", "end"}));
    SP<tree_source> d = flat_source("d", 1);
    concat->insert_source(99, d, false);
    EXPECT_EQ(log.take(), (strings{"begin", "+5,1", "end"}));
    EXPECT_EQ(row_tags(*concat), (strings{"a0", "a1", "c", "c1", "c2", "d0"}));
    // The proxies keep to their own sources: a change in the first lands at the offset of the first.
    parts[0]->change(1, 1);
    d->change(0, 1);
    EXPECT_EQ(log.changes(), (strings{"~1,1", "~5,1"}));
}

TEST(ConcatSourceLife, DestructionReleasesEverySource) {
    SP<tree_source> a = flat_source("a", 1), b = flat_source("b", 1);
    {
        SP<concat_table_data_source> concat = new concat_table_data_source();
        concat->add_source(a, false);
        concat->add_source(b, false);
        EXPECT_NE(a->subscriber_, nullptr);
    }
    EXPECT_EQ(a->subscriber_, nullptr);
    EXPECT_EQ(b->subscriber_, nullptr);
    // One reference, the test's own, shows that the concatenation gave its reference back as well
    // as its subscription.
    EXPECT_EQ(a->ref_count(), 1);
}

}  // namespace
