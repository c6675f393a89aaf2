// The task progress list: text and mean progress, the change callback and the start time of a
// run of tasks.
#include "quillet_text/task_progress_list.h"

#include <gtest/gtest.h>

#include "core/clock.h"

namespace {

// Progress and name are fixed at construction, so the list's results depend only on which tasks
// are in it.
struct fixed_task : task_progress {
    fixed_task(double p, std::string n) : p(p), n(std::move(n)) {}
    double progress() override { return p; }
    std::string name() override { return n; }
    double p;
    std::string n;
};

TEST(TaskProgressList, AveragesAndCounts) {
    SP<task_progress_list> list(new task_progress_list);
    int changes = 0;
    list->on_change = [&] { ++changes; };
    EXPECT_EQ(list->text(), "");
    EXPECT_EQ(list->progress(), 0.0);
    fixed_task half(0.5, "Indexing"), done(1.0, "Other");
    list->add(&half);
    EXPECT_EQ(list->text(), "Indexing");
    list->add(&done);
    // The mean counts finished tasks too: (0.5 + 1.0) / 2 = 0.75.
    EXPECT_DOUBLE_EQ(list->progress(), 0.75);
    EXPECT_EQ(list->text(), "2 tasks");
    list->remove(&half);
    list->remove(&half);  // not listed: still a change
    // Two adds and two removes give four calls.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(list->text(), "Other");
}

TEST(TaskProgressList, StartTimeBelongsToTheCurrentRun) {
    SP<task_progress_list> list(new task_progress_list);
    fixed_task a(0.1, "a"), b(0.2, "b");
    set_test_time_us(1'000'000'000);
    list->add(&a);
    set_test_time_us(3'000'000'000);
    list->add(&b);
    // The clock is set in microseconds and elapsed() answers in seconds: 3,000,000,000 -
    // 1,000,000,000 µs is 2000 s. Adding b does not restart the run.
    EXPECT_DOUBLE_EQ(list->elapsed(), 2000.0);
    list->remove(&a);
    list->remove(&b);
    list->add(&a);
    // Removing both tasks ended the run, so this add starts a new one at the current clock
    // reading.
    EXPECT_DOUBLE_EQ(list->elapsed(), 0.0);
    clear_test_time();
}

}  // namespace
