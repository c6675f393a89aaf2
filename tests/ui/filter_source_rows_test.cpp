/*
 * Tests a filter source as the supplier of rows to a table: what it tells its subscriber when the
 * query changes, and which controls it makes for its rows. The fixture prepares candidates from
 * plain strings, set_filter() then drives the source, and the tests compare the recorded
 * notifications, the row count or the controls from make_row() with what the query should leave
 * visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table_source_fixture.h"
#include "ui/filter_label.h"
#include "ui/fuzzy.h"
#include "ui/label.h"
#include "window_fixture.h"

namespace {

// The arena is a fixture member because the candidates keep their data in it: it outlives the
// sources, which are locals of the test bodies, while the strings passed to make() are gone when
// it returns.
struct filter_source_rows : headless_window_test {
    SP<filter_source> make(std::vector<std::string> texts) {
        std::vector<fuzzy_candidate> list;
        for (const std::string& t : texts) list.push_back(fuzzy_prepare_candidate(t, storage, true));
        return SP<filter_source>(new filter_source(std::move(list), "quick_panel"));
    }
    arena storage{4096};
};

TEST_F(filter_source_rows, every_query_change_replaces_the_shown_rows_in_one_update) {
    SP<filter_source> f = make({"b/x.cc", "a/x.cc", "main.cc", "c/x.cc", "x/main.h"});
    subscriber_log log;
    f->set_subscriber(&log);
    struct step {
        const char* query;
        std::vector<std::string> events;
    };
    // An update removes all the old rows from row 0 and inserts all the new ones, so "-0,5" and
    // "+0,4" carry the old and the new row count. "x" finds all but "main.cc"; "x.cc" then loses
    // "x/main.h" and leaves three.
    const std::vector<step> steps = {
        {"x", {"begin", "-0,5", "+0,4", "end"}},     // refiltered
        {"x.", {"begin", "-0,4", "+0,4", "end"}},    // narrowed
        {"X.", {}},                                  // folds to the same query
        {"x.cc", {"begin", "-0,4", "+0,3", "end"}},  // narrowed
        {"qq", {"begin", "-0,3", "+0,0", "end"}},    // refiltered, nothing matches
        {"", {"begin", "-0,0", "+0,5", "end"}},      // every item again
    };
    for (const step& s : steps) {
        f->set_filter(s.query);
        EXPECT_EQ(log.take(), s.events) << s.query;
    }
    f->strong_matches_only = true;
    // The empty query before this showed five rows, hence "-0,5". "main.cc" and "x/main.h" are the
    // strong matches.
    f->set_filter("main");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"begin", "-0,5", "+0,2", "end"}))
        << "the inserted rows are the visible ones";
    // With no subscriber a query change must still work and leave the log untouched.
    f->set_subscriber(nullptr);
    f->set_filter("ma");
    EXPECT_TRUE(log.events.empty());
}

TEST_F(filter_source_rows, rows_are_labels_of_the_prefix_class_or_filter_labels_with_the_matches) {
    SP<filter_source> f = make({"src/main.cc", "domain/x.cc"});
    EXPECT_EQ(f->label_class(), "quick_panel_label");
    EXPECT_EQ(f->path_label_class(), "quick_panel_path_label");
    EXPECT_EQ(f->score_label_class(), "quick_panel_score_label");
    f->set_filter("main");
    ASSERT_EQ(f->row_count(), 2);

    SP<control> plain = f->make_row(0);
    ASSERT_TRUE(plain);
    // The cast gives null for a missing child as well as for a child of another class.
    auto* label = dynamic_cast<label_control*>(plain->first_child);
    ASSERT_NE(label, nullptr) << "a container holding the label";
    EXPECT_EQ(label->text(), "src/main.cc");
    EXPECT_STREQ(control::theme_class(label), "quick_panel_label");
    EXPECT_GT(plain->frame.width(), 0);

    // The switch takes effect on the next make_row(), so one source can hand out both kinds of
    // row.
    f->use_filter_labels = true;
    SP<control> row = f->make_row(1);
    auto* filtered = dynamic_cast<filter_label_control*>(row.get());
    ASSERT_NE(filtered, nullptr);
    EXPECT_EQ(filtered->text(), "domain/x.cc");
    EXPECT_STREQ(control::theme_class(filtered), "quick_panel_label");
    EXPECT_EQ(filtered->matches(), f->match_mask(1));
    EXPECT_TRUE(filtered->matches().any());
    EXPECT_GT(filtered->frame.width(), 0);

    // Two rows are visible, so 2 is the first index past the end. Both bad indices give an empty
    // pointer.
    EXPECT_FALSE(f->make_row(2)) << "past the visible rows";
    EXPECT_FALSE(f->make_row(-1));
}

TEST_F(filter_source_rows, a_mirror_kept_by_notifications_matches_the_rows) {
    SP<filter_source> f = make({"ab", "ba", "abc", "cab", "zz"});
    mirror_subscriber mirror(f.get());
    f->set_subscriber(&mirror);
    // The queries narrow twice, widen, clear and then change to an unrelated one, so the mirror
    // goes through growing and shrinking updates.
    for (const char* q : {"a", "ab", "abc", "a", "", "z"}) {
        f->set_filter(q);
        EXPECT_EQ(int32_t(mirror.rows.size()), f->row_count()) << q;
    }
}

}  // namespace
