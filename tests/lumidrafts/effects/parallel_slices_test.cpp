// The effects that run row slices on threads (the channel and HSL tables, the Gaussian and the
// smart blur): progress from the calling thread alone, its slice counted for all, and the same
// pixels and reports when no thread can be started.
#include "lumidrafts/effects/bitmap_ex.h"

#include "effects_test_util.h"
#include "support/child_run.h"
#include "support/thread_limit.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

using effects_test::Pattern;
using effects_test::PixelsOf;
using effects_test::ProgressRecorder;

namespace {

bool ChannelTables(BitmapEx& image, int processors) {
    uint8_t r[256], g[256], b[256];
    for (int i = 0; i < 256; ++i) r[i] = uint8_t(i * 3), g[i] = uint8_t(255 - i), b[i] = uint8_t(i ^ 0x55);
    return image.ApplyChannelTables(r, g, b, processors);
}

bool HslTables(BitmapEx& image, int processors) {
    uint8_t hue[256], lightness[256];
    for (int i = 0; i < 256; ++i) hue[i] = uint8_t(i + 40), lightness[i] = uint8_t(255 - i);
    return image.ApplyHslTables(hue, nullptr, lightness, processors);
}

struct Operation {
    const char* name;
    bool (*run)(BitmapEx&, int processors);
};

const Operation kTables[] = {{"channel tables", ChannelTables}, {"hsl tables", HslTables}};

bool AllOn(const std::vector<std::thread::id>& threads, std::thread::id thread) {
    for (std::thread::id t : threads)
        if (t != thread) return false;
    return true;
}

// 601 rows make slices of 200, 200 and 201 rows (or 300 and 301): the calling thread takes the
// last, longest one and reports for all of them, so the reports do not change with the count.
TEST(RowSlices, TheCallingThreadReportsForAllSlices) {
    const std::vector<std::pair<int, int>> expected = {{-1, 0},    {601, 0},   {601, 120}, {601, 240},
                                                       {601, 360}, {601, 480}, {601, 600}, {-1, 1}};
    for (const Operation& op : kTables) {
        BitmapEx single = Pattern(641, 601);
        ASSERT_TRUE(op.run(single, 1)) << op.name;
        for (int processors : {1, 2, 3}) {
            BitmapEx image = Pattern(641, 601);
            ProgressRecorder progress;
            image.SetProgressListener(&progress);
            ASSERT_TRUE(op.run(image, processors)) << op.name;
            EXPECT_EQ(progress.Steps(), expected) << op.name << " on " << processors;
            EXPECT_TRUE(AllOn(progress.threads, std::this_thread::get_id())) << op.name << " on " << processors;
            EXPECT_EQ(std::get<0>(progress.calls.front()), static_cast<void*>(&image)) << op.name;
            EXPECT_EQ(PixelsOf(image), PixelsOf(single)) << op.name << " on " << processors;
        }
    }
}

// Slices whose threads cannot start run on the calling thread: nothing is thrown, and the
// pixels and the reports are those of a threaded run.
TEST(RowSlices, WithoutThreadsEverySliceRunsOnTheCallingThread) {
    if (support::run_test_unprivileged()) return;  // the superuser passes the thread limit
    const Operation operations[] = {
        kTables[0],
        kTables[1],
        {"gaussian", [](BitmapEx& b, int n) { return b.GaussianBlur(2.5f, false, n); }},
        {"smart blur", [](BitmapEx& b, int n) { return b.SmartBlur(4, 40, n); }},
    };
    for (const Operation& op : operations) {
        BitmapEx threaded = Pattern(641, 601), alone = Pattern(641, 601);
        ProgressRecorder threadedProgress, aloneProgress;
        threaded.SetProgressListener(&threadedProgress);
        alone.SetProgressListener(&aloneProgress);
        ASSERT_TRUE(op.run(threaded, 3)) << op.name;
        {
            support::no_new_threads limit;
            ASSERT_TRUE(limit.binds());
            EXPECT_TRUE(op.run(alone, 3)) << op.name;
        }
        EXPECT_EQ(PixelsOf(alone), PixelsOf(threaded)) << op.name;
        EXPECT_EQ(aloneProgress.Steps(), threadedProgress.Steps()) << op.name;
        EXPECT_GT(aloneProgress.calls.size(), 2u) << op.name;
        EXPECT_TRUE(AllOn(aloneProgress.threads, std::this_thread::get_id())) << op.name;
    }
}

}  // namespace
