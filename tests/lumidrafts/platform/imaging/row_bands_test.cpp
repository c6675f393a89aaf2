// Row bands: how many, which rows each covers, and bands whose threads cannot start.
#include "lumidrafts/platform/imaging/row_bands.h"

#include "support/child_run.h"
#include "support/thread_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Bands cover the rows once each, in order within a band, on as many threads as asked.
TEST(RowBands, BandsCoverEveryRowOnce) {
    for (int count : {1, 7, 100, 1001}) {
        int bands = Gdiplus::detail::BandCount(count, 16);
        EXPECT_GE(bands, 1);
        EXPECT_LE(bands, std::max(1, count / 16));
        for (int asked : {1, 3, bands}) {
            std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
            std::vector<std::pair<int, int>> spans(static_cast<size_t>(asked), {-1, -1});
            Gdiplus::detail::ForEachBand(count, asked, [&](int band, int begin, int end) {
                spans[size_t(band)] = {begin, end};
                for (int i = begin; i < end; ++i) ++seen[size_t(i)];
            });
            for (int i = 0; i < count; ++i) ASSERT_EQ(seen[size_t(i)].load(), 1) << i;
            int next = 0;
            for (auto [b, e] : spans) {
                if (b < 0) continue;
                EXPECT_EQ(b, next);
                next = e;
            }
            EXPECT_EQ(next, count);
        }
    }
}

// With no thread to be had, every band still runs, each once, on the calling thread: the first
// band first, the others after it in order.
TEST(RowBands, BandsWhoseThreadsCannotStartRunOnTheCallingThread) {
    if (support::run_test_unprivileged()) return;  // the superuser passes the thread limit
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::pair<int, int>> spans;
    std::vector<int> seen(103);
    bool elsewhere = false;
    {
        support::no_new_threads limit;
        ASSERT_TRUE(limit.binds());
        Gdiplus::detail::ForEachBand(103, 4, [&](int band, int begin, int end) {
            std::lock_guard<std::mutex> lock(mutex);
            elsewhere = elsewhere || std::this_thread::get_id() != caller;
            order.push_back(band);
            spans.emplace_back(begin, end);
            for (int i = begin; i < end; ++i) ++seen[size_t(i)];
        });
    }
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{0, 25}, {25, 51}, {51, 77}, {77, 103}}));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 103);
}

}  // namespace
