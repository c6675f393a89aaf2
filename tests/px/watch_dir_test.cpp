/*
 * Makes real changes in a temporary folder tree and checks which folders px_watch_dir reports.
 * Each report reaches a recorder through a plain callback and context pointer while the test runs
 * the UI loop. Tests wait until an expected folder has been seen, then drain the loop where they
 * must show that nothing further arrives. A recorder has to outlive its watch, so the watch is
 * removed before the recorder goes away.
 */
#include "px/watch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/main_thread.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace fs = std::filesystem;

namespace {

// The path names the folder in which something changed, not the changed file.
struct report {
    std::string path;
    int32_t flag;
};

struct recorder {
    // Filled and read without a lock, which works because the callbacks run on the thread that
    // runs the loop.
    std::vector<report> reports;
    bool on_main_thread = true;

    static void callback(const char* path, int32_t flag, void* context) {
        auto* self = static_cast<recorder*>(context);
        self->reports.push_back({path, flag});
        // Once false it stays false, so a single report on another thread is enough to fail the
        // check.
        self->on_main_thread &= is_main_thread();
    }

    bool saw(const std::string& path) const {
        return std::any_of(reports.begin(), reports.end(), [&](const report& r) { return r.path == path; });
    }
    size_t count(const std::string& path) const {
        return size_t(std::count_if(reports.begin(), reports.end(), [&](const report& r) { return r.path == path; }));
    }
};

class WatchDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders exist before the watch starts, so their creation is not among the reports.
        fs::create_directories(dir / "a/deep");
        fs::create_directories(dir / "b");
    }
    // The handle is null when a test has already unwatched or never watched; unwatching null is
    // allowed.
    void TearDown() override { px_unwatch_dir(handle); }

    void watch(bool subfolders) {
        handle = px_watch_dir(dir.path().c_str(), subfolders, nullptr, recorder::callback, &seen);
        ASSERT_NE(handle, nullptr);
    }

    support::temp_dir dir;
    test_ui_loop loop;
    recorder seen;
    px_watch_handle handle = nullptr;
};

TEST_F(WatchDir, ReportsEachChangedFolderOnTheUiThread) {
    watch(true);
    support::temp_dir::write(dir / "top.txt", "1");
    support::temp_dir::write(dir / "a/deep/inner.txt", "2");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir.path()) && seen.saw(dir / "a/deep"); }));
    EXPECT_TRUE(seen.on_main_thread);
    for (const report& r : seen.reports) EXPECT_EQ(r.flag, px_watch_changed);
    // A change in a/deep is reported for that folder alone, not for its parent.
    EXPECT_FALSE(seen.saw(dir / "a"));
    EXPECT_FALSE(seen.saw(dir / "b"));
}

TEST_F(WatchDir, EachKindOfChangeIsReported) {
    support::temp_dir::write(dir / "b/file.txt", "old");
    // The rows depend on their order: each works on what the previous one left, from file.txt to
    // renamed.txt to its deletion.
    struct change {
        const char* what;
        std::function<void(const support::temp_dir&)> make;
    } changes[] = {
        {"write", [](const support::temp_dir& d) { support::temp_dir::write(d / "b/file.txt", "longer contents"); }},
        {"rename", [](const support::temp_dir& d) { fs::rename(d / "b/file.txt", d / "b/renamed.txt"); }},
        {"attributes", [](const support::temp_dir& d) { fs::permissions(d / "b/renamed.txt", fs::perms::owner_read); }},
        {"delete", [](const support::temp_dir& d) { fs::remove(d / "b/renamed.txt"); }},
        {"new folder", [](const support::temp_dir& d) { fs::create_directory(d / "b/sub"); }},
    };
    watch(true);
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        // Clearing first makes the count below cover this row's change alone.
        seen.reports.clear();
        c.make(dir);
        ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b"); }));
        EXPECT_EQ(seen.count(dir / "b"), 1u);
    }
}

TEST_F(WatchDir, ARenameWithinAFolderIsReportedOnce) {
    support::temp_dir::write(dir / "a/old.txt", "x");
    watch(true);
    fs::rename(dir / "a/old.txt", dir / "a/new.txt");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "a"); }));
    // The wait ends at the first report, so the loop is drained to let a duplicate show itself.
    ASSERT_TRUE(loop.drain());
    EXPECT_EQ(seen.reports.size(), 1u);
}

TEST_F(WatchDir, FoldersCreatedAfterTheWatchAreWatchedToo) {
    watch(true);
    // Creates two levels in one call, so inner may already exist by the time b/new is noticed. It
    // must be watched even so.
    fs::create_directories(dir / "b/new/inner");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b"); }));
    support::temp_dir::write(dir / "b/new/inner/file.txt", "x");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b/new/inner"); }));
}

TEST_F(WatchDir, WithoutSubfoldersOnlyTheFolderItselfIsWatched) {
    watch(false);
    // Written before top.txt, so a report for it would be expected no later than the one awaited
    // below.
    support::temp_dir::write(dir / "a/inside.txt", "x");
    support::temp_dir::write(dir / "top.txt", "y");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir.path()); }));
    ASSERT_TRUE(loop.drain());
    EXPECT_FALSE(seen.saw(dir / "a"));
}

TEST_F(WatchDir, NothingIsReportedAfterUnwatching) {
    watch(true);
    support::temp_dir::write(dir / "a/first.txt", "x");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "a"); }));
    seen.reports.clear();
    // The loop does not run between this write and the unwatching, so any report under way must be
    // dropped.
    support::temp_dir::write(dir / "a/second.txt", "x");
    px_unwatch_dir(handle);
    handle = nullptr;
    ASSERT_TRUE(loop.drain());
    EXPECT_TRUE(seen.reports.empty());
}

TEST_F(WatchDir, TwoWatchesReportIndependently) {
    recorder other;
    px_watch_handle second = px_watch_dir((dir / "b").c_str(), true, nullptr, recorder::callback, &other);
    ASSERT_NE(second, nullptr);
    watch(true);
    support::temp_dir::write(dir / "b/file.txt", "x");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b") && other.saw(dir / "b"); }));
    px_unwatch_dir(second);
    support::temp_dir::write(dir / "b/more.txt", "x");
    // Nothing is lost by clearing after the write, since reports arrive only while the loop runs.
    seen.reports.clear();
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b"); }));
    // The one report dates from the first write; the second write came after this watch had ended.
    EXPECT_EQ(other.count(dir / "b"), 1u);
}

TEST_F(WatchDir, AFolderThatCannotBeWatchedGivesNoHandle) {
    EXPECT_EQ(px_watch_dir((dir / "missing").c_str(), true, nullptr, recorder::callback, &seen), nullptr);
    support::temp_dir::write(dir / "file.txt", "x");
    // A path that exists but is not a folder is refused in the same way as a missing one.
    EXPECT_EQ(px_watch_dir((dir / "file.txt").c_str(), true, nullptr, recorder::callback, &seen), nullptr);
    px_unwatch_dir(nullptr);
}

}  // namespace
