/*
 * Follows posts from px_post_function and px_post_callback through the installed poster into a
 * queue that the test pumps itself. Posts made while no poster is set are held and handed to the
 * next one installed.
 */
#include "core/ui_post.h"

#include "test_ui_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

void append_arg(void* arg) {
    auto* text = static_cast<std::string*>(arg);
    *text += "c";
}

}  // namespace

TEST(UiPost, PostsRunOnlyWhenTheQueueIsPumped) {
    scoped_test_ui_queue queue;
    std::string seen;
    std::thread worker([&] {
        px_post_function([&] { seen += "a"; }, 0);
        px_post_function([&] { seen += "b"; }, 200);
        px_post_callback(&append_arg, &seen, 0);
    });
    // After the join all three posts are queued, and seen can be read without a race.
    worker.join();
    EXPECT_EQ(seen, "");
    EXPECT_EQ(queue.pump(), 3);
    // Items run in posting order: "b" comes before "c" despite its delay of 200.
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(queue.delays(), (std::vector<int32_t>{0, 200, 0}));
}

TEST(UiPost, PostsWithoutAPosterWaitForTheNextOne) {
    std::string seen;
    px_post_function([&] { seen += "a"; }, 0);
    px_post_callback(&append_arg, &seen, 500);
    {
        test_ui_queue first;
        set_ui_poster(&first);
        set_ui_poster(nullptr);
        // No poster is set again here, so "b" misses the first queue and goes to the second.
        px_post_function([&] { seen += "b"; }, 0);
        EXPECT_EQ(first.pump(), 2);  // only what was held when it was installed
        EXPECT_EQ(first.delays(), (std::vector<int32_t>{0, 500}));
    }
    EXPECT_EQ(seen, "ac");
    scoped_test_ui_queue second;
    EXPECT_EQ(second.pump(), 1);
    EXPECT_EQ(seen, "acb");
}
