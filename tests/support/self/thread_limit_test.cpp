/*
 * Checks that no_new_threads blocks thread starts during its lifetime and that its destructor
 * lifts the block.
 */
#include "support/child_run.h"
#include "support/thread_limit.h"

#include <gtest/gtest.h>

#include <system_error>
#include <thread>

namespace {

TEST(NoNewThreads, RefusesThreadStartsWhileItLivesOnly) {
    if (support::run_test_unprivileged()) return;  // the superuser passes the limit
    {
        // The inner scope ends the limit before the second thread starts.
        support::no_new_threads limit;
        ASSERT_TRUE(limit.binds());
        EXPECT_THROW(std::thread([] {}).join(), std::system_error);
    }
    bool ran = false;
    std::thread([&] { ran = true; }).join();
    EXPECT_TRUE(ran);
}

}  // namespace
