/*
 * Tests px_watch_directory on real folders: which folders are reported, how changes are batched,
 * and what happens when watches overlap, fail or lose events. Changes are noticed by a reader and
 * posted to the UI thread, where the callback fills a recorder. Most tests let the loop run those
 * posts; the batch test holds them back and runs them by hand. The refusal and overflow tests use
 * hooks to bring about kernel failures that cannot easily be provoked. Poster and hooks are
 * global, so each test that sets one also resets it before its locals go away.
 */
#include "px/watch_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/main_thread.h"
#include "core/ui_post.h"
#include "support/recording_listener.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace fs = std::filesystem;

namespace {

// For an ordinary change the path is the folder that holds the changed item; for an overflow it is
// the root of the watch.
struct report {
    std::string path;
    int32_t flag;
};

struct recorder {
    std::vector<report> reports;
    bool on_main_thread = true;

    // The context is the recorder passed when the watch was made. The path is copied into a
    // string, so the caller's buffer need not outlive the call.
    static void callback(const char* path, int32_t flag, void* context) {
        auto* self = static_cast<recorder*>(context);
        self->reports.push_back({path, flag});
        self->on_main_thread &= is_main_thread();
    }

    bool saw(const std::string& path) const {
        return std::any_of(reports.begin(), reports.end(), [&](const report& r) { return r.path == path; });
    }
    // Separates a single report from repeated ones, which saw() cannot do.
    size_t count(const std::string& path) const {
        return size_t(std::count_if(reports.begin(), reports.end(), [&](const report& r) { return r.path == path; }));
    }
};

// Keeps what is posted to the UI thread until the test runs it, so that a batch closes only when
// the test says so, whatever the machine's speed.
class held_poster : public ui_poster {
public:
    struct post_record {
        std::function<void()> fn;
        // Recorded for the test to check, not obeyed: the function runs when the test calls it.
        int32_t delay_ms;
    };
    // May be called from a thread other than the test's, so the list is guarded and a waiting test
    // is woken.
    void post(std::function<void()> fn, int32_t delay_ms) override {
        std::lock_guard<std::mutex> lock(mutex_);
        posts_.push_back({std::move(fn), delay_ms});
        arrived_.notify_all();
    }
    bool wait_for(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Looks at the list before sleeping, so posts that came earlier count too. It gives false
        // after ten seconds, turning a lost post into a failure instead of a hang.
        return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return posts_.size() >= count; });
    }
    std::vector<post_record> take() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Empties the list, so the next wait_for counts from zero. The functions are run by the
        // caller after the lock is gone, so one that posts again does not block on the mutex.
        return std::exchange(posts_, {});
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<post_record> posts_;
};

class WatchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "a/deep");
        fs::create_directories(dir / "b");
    }
    // Runs before the members are destroyed, so the watch ends while its recorder still exists.
    void TearDown() override { px_unwatch_directory(handle); }

    void watch(bool subfolders) {
        handle = px_watch_directory(dir.path().c_str(), subfolders, nullptr, recorder::callback, &seen);
        ASSERT_NE(handle, nullptr);
    }

    support::temp_dir dir;
    test_ui_loop loop;
    recorder seen;
    px_directory_watch* handle = nullptr;
};

TEST_F(WatchDirectory, ReportsEachChangedFolderOnTheUiThread) {
    watch(true);
    support::temp_dir::write(dir / "top.txt", "1");
    support::temp_dir::write(dir / "a/deep/inner.txt", "2");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir.path()) && seen.saw(dir / "a/deep"); }));
    EXPECT_TRUE(seen.on_main_thread);
    for (const report& r : seen.reports) EXPECT_EQ(r.flag, px_watch_changed);
    EXPECT_FALSE(seen.saw(dir / "a"));
    EXPECT_FALSE(seen.saw(dir / "b"));
}

// One batch: whatever changed before its flush runs, each folder once, in byte order of the
// folders below the root, whatever order the changes came in. A second watch, written last,
// shows when the reader has seen every change (one inotify queue serves both).
TEST(WatchDirectoryBatch, ReportsEachFolderOnceInByteOrder) {
    support::temp_dir dir, other;
    fs::create_directories(dir / "a/deep");
    fs::create_directories(dir / "b");
    held_poster poster;
    // Set before the watches are made, so that none of their posts can go elsewhere.
    set_ui_poster(&poster);
    recorder seen, witness;
    px_directory_watch* watch = px_watch_directory(dir.path().c_str(), true, nullptr, recorder::callback, &seen);
    px_directory_watch* last = px_watch_directory(other.path().c_str(), false, nullptr, recorder::callback, &witness);
    ASSERT_NE(watch, nullptr);
    ASSERT_NE(last, nullptr);

    // The order b, a/deep, a, root is deliberately unlike the expected one, and a/file.txt is
    // saved twice to check that its folder is still listed once.
    support::temp_dir::write(dir / "b/file.txt", "1");
    support::temp_dir::write(dir / "a/deep/file.txt", "2");
    support::temp_dir::write(dir / "a/file.txt", "3");
    support::temp_dir::write(dir / "a/file.txt", "saved again");
    support::temp_dir::write(dir / "top.txt", "4");
    support::temp_dir::write(other / "last.txt", "5");
    // The first watch posts at its first change and the second at last.txt. Two posts therefore
    // mean that the reader has passed all the earlier writes.
    ASSERT_TRUE(poster.wait_for(2));
    std::vector<held_poster::post_record> posts = poster.take();
    // Five writes in the first tree gave one post: later changes join the open batch instead of
    // posting again.
    ASSERT_EQ(posts.size(), 2u);
    for (const auto& p : posts) EXPECT_EQ(p.delay_ms, 100);
    // The batches close here, with all the changes already collected.
    for (auto& p : posts) p.fn();

    std::vector<std::string> paths;
    for (const report& r : seen.reports) {
        paths.push_back(r.path);
        EXPECT_EQ(r.flag, px_watch_changed);
    }
    // The root comes first, and "a" sorts before "a/deep" because it is a prefix of it.
    EXPECT_EQ(paths, (std::vector<std::string>{dir.path(), dir / "a", dir / "a/deep", dir / "b"}));
    ASSERT_EQ(witness.reports.size(), 1u);

    // The next change opens a new batch.
    seen.reports.clear();
    support::temp_dir::write(dir / "b/file.txt", "6");
    // The count restarts at zero after take(), and only one of the watches has a change this time.
    ASSERT_TRUE(poster.wait_for(1));
    for (auto& p : poster.take()) p.fn();
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].path, dir / "b");

    px_unwatch_directory(watch);
    px_unwatch_directory(last);
    // The poster is a local, so it is detached before it is destroyed, and only after the watches
    // that post to it are gone.
    set_ui_poster(nullptr);
    // Anything still held is run rather than dropped, now with both watches gone.
    for (auto& p : poster.take()) p.fn();
}

TEST_F(WatchDirectory, EachKindOfChangeIsReported) {
    // Written before the watch starts, so the first row changes an existing file and does not
    // create one.
    support::temp_dir::write(dir / "b/file.txt", "old");
    // Each row needs the state left by the row before it, so they cannot be reordered: the rename
    // supplies the file that the next two rows use.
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
        seen.reports.clear();
        c.make(dir);
        ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b"); }));
        // Some of these changes raise several kernel events, such as a write that truncates,
        // modifies and closes; batching reduces them to one report.
        EXPECT_EQ(seen.count(dir / "b"), 1u);
    }
}

TEST_F(WatchDirectory, ARenameWithinAFolderIsReportedOnce) {
    support::temp_dir::write(dir / "a/old.txt", "x");
    watch(true);
    // The kernel sends two events for a rename, one for the old name and one for the new, both in
    // this folder.
    fs::rename(dir / "a/old.txt", dir / "a/new.txt");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "a"); }));
    // Gives a second report time to appear before the total is checked.
    ASSERT_TRUE(loop.drain());
    EXPECT_EQ(seen.reports.size(), 1u);
}

TEST_F(WatchDirectory, FoldersCreatedAfterTheWatchAreWatchedToo) {
    watch(true);
    fs::create_directories(dir / "b/new/inner");
    // Seeing b reported shows that the new folder was noticed. Only then is a file written two
    // levels further down.
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b"); }));
    support::temp_dir::write(dir / "b/new/inner/file.txt", "x");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "b/new/inner"); }));
}

TEST_F(WatchDirectory, WithoutSubfoldersOnlyTheFolderItselfIsWatched) {
    watch(false);
    support::temp_dir::write(dir / "a/inside.txt", "x");
    support::temp_dir::write(dir / "top.txt", "y");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir.path()); }));
    ASSERT_TRUE(loop.drain());
    // The folder a is itself an entry of the root, but changes inside it are not the root's
    // changes.
    EXPECT_FALSE(seen.saw(dir / "a"));
}

TEST_F(WatchDirectory, NothingIsReportedAfterUnwatching) {
    watch(true);
    support::temp_dir::write(dir / "a/first.txt", "x");
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "a"); }));
    seen.reports.clear();
    // Left undelivered on purpose: unwatching has to cancel a report that is already on its way.
    support::temp_dir::write(dir / "a/second.txt", "x");
    px_unwatch_directory(handle);
    // Keeps TearDown from unwatching the same handle twice.
    handle = nullptr;
    ASSERT_TRUE(loop.drain());
    EXPECT_TRUE(seen.reports.empty());
}

// Overlapping trees share the kernel's descriptors: unwatching either tree leaves the other's
// reports coming, in the shared folders too.
TEST_F(WatchDirectory, OverlappingWatchesReportIndependently) {
    // Each pass ends the other watch first, since giving up a shared descriptor could harm either
    // the outer tree or the inner one.
    for (bool unwatch_outer : {false, true}) {
        SCOPED_TRACE(unwatch_outer ? "outer unwatched" : "inner unwatched");
        recorder inner;
        px_directory_watch* inner_handle =
            px_watch_directory((dir / "a").c_str(), true, nullptr, recorder::callback, &inner);
        ASSERT_NE(inner_handle, nullptr);
        watch(true);
        support::temp_dir::write(dir / "a/deep/file.txt", "x");
        // Both must report the same folder before one is removed, which shows that the two watches
        // really were active on it.
        ASSERT_TRUE(loop.run_until([&] { return seen.saw(dir / "a/deep") && inner.saw(dir / "a/deep"); }));

        px_unwatch_directory(unwatch_outer ? handle : inner_handle);
        (unwatch_outer ? handle : inner_handle) = nullptr;
        // Names the surviving side once, so the checks below read the same in both passes.
        recorder& kept = unwatch_outer ? inner : seen;
        recorder& dropped = unwatch_outer ? seen : inner;
        kept.reports.clear();
        dropped.reports.clear();
        // Both writes fall in folders that the two trees have in common, where a descriptor
        // removed too early would silence the survivor.
        support::temp_dir::write(dir / "a/deep/more.txt", "x");
        support::temp_dir::write(dir / "a/top.txt", "x");
        ASSERT_TRUE(loop.run_until([&] { return kept.saw(dir / "a/deep") && kept.saw(dir / "a"); }));
        ASSERT_TRUE(loop.drain());
        EXPECT_TRUE(dropped.reports.empty());
        // One of the two handles is already null here, and unwatching null does nothing.
        px_unwatch_directory(handle);
        px_unwatch_directory(inner_handle);
        handle = nullptr;
        // This recorder belongs to the fixture and carries over to the next pass, while inner is
        // made anew.
        seen.reports.clear();
    }
}

// A watched folder that is removed, or moved away, stops its watch without a report: what then
// happens in it is not reported under its old path. A second watch on the parent serves as the
// witness that the events came through (the kernel queues them in order).
TEST_F(WatchDirectory, ARemovedFolderStopsItsWatchSilently) {
    for (bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved away" : "removed");
        // Needed in each pass, because the first one deletes the folder.
        fs::create_directories(dir / "gone");
        handle = px_watch_directory((dir / "gone").c_str(), true, nullptr, recorder::callback, &seen);
        ASSERT_NE(handle, nullptr);
        recorder parent;
        px_directory_watch* witness =
            px_watch_directory(dir.path().c_str(), false, nullptr, recorder::callback, &parent);
        ASSERT_NE(witness, nullptr);
        if (moved) {
            fs::rename(dir / "gone", dir / "elsewhere");
            // An inotify watch follows the folder itself, not its name, so without a stop this
            // write would be reported under the old path "gone".
            support::temp_dir::write(dir / "elsewhere/file.txt", "x");
        } else {
            fs::remove(dir / "gone");
        }
        support::temp_dir::write(dir / "witness.txt", "x");
        ASSERT_TRUE(loop.run_until([&] { return parent.saw(dir.path()); }));
        ASSERT_TRUE(loop.drain());
        // Neither the removal nor the later write reached this recorder, though the parent's watch
        // was reporting.
        EXPECT_TRUE(seen.reports.empty());
        px_unwatch_directory(witness);
        px_unwatch_directory(handle);
        handle = nullptr;
        // Does nothing after the removal pass, where the folder was never made.
        fs::remove_all(dir / "elsewhere");
    }
}

// A subfolder refused for a limit loses changes below it: it is logged and reported once, with
// the overflow flag, however many are refused. One that vanished before its watch is no failure.
TEST_F(WatchDirectory, ARefusedSubfolderIsLoggedAndReportedOnce) {
    fs::create_directories(dir / "b/more");
    // Pairs the error given for each subfolder with whether it counts as lost coverage: running
    // out of watches or memory does, a path that is gone or no longer a folder does not.
    struct row {
        int error;
        bool failure;
    } rows[] = {{ENOSPC, true}, {ENOMEM, true}, {ENOENT, false}, {ENOTDIR, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.error);
        const std::string root = dir.path();
        // The hook returns 0 to let a folder be watched, or an error number to refuse it. The root
        // must pass, or there would be no handle. The lambda refers to locals of this pass, so it
        // is removed before the pass ends.
        px_watch_set_add_hook_for_testing([&](const char* path) { return path == root ? 0 : r.error; });
        recording_listener log;
        add_log_listener(&log);
        watch(true);
        // The refusals happen while the watch is being set up, so the log is needed only around
        // that call.
        remove_log_listener(&log);
        px_watch_set_add_hook_for_testing(nullptr);
        ASSERT_TRUE(loop.drain());
        const auto lines = log.texts();
        if (r.failure) {
            ASSERT_EQ(lines.size(), 1u);
            // Searching at position 0 alone makes this a prefix test. The closing slash requires a
            // folder below the root, without fixing which one is named.
            EXPECT_EQ(lines[0].rfind("Unable to watch folder " + root + "/", 0), 0u) << lines[0];
            ASSERT_EQ(seen.reports.size(), 1u);
            // The report names the root, not the refused folder, as changes anywhere below may
            // have been missed.
            EXPECT_EQ(seen.reports[0].path, root);
            EXPECT_EQ(seen.reports[0].flag, px_watch_overflow);
        } else {
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(seen.reports.empty());
        }
        px_unwatch_directory(handle);
        handle = nullptr;
        seen.reports.clear();
    }
}

// Lost changes give one overflow report, and folders that were not watched yet are watched
// from then on.
TEST_F(WatchDirectory, AnOverflowIsReportedOnceAndWatchesWhatWasMissed) {
    const std::string missed = dir / "a/deep";
    // Refuses a/deep alone, leaving a gap in an otherwise complete watch.
    px_watch_set_add_hook_for_testing([&](const char* path) { return path == missed ? ENOSPC : 0; });
    watch(true);
    px_watch_set_add_hook_for_testing(nullptr);
    ASSERT_TRUE(loop.drain());
    // The refusal has already given an overflow report of its own, which must not be counted with
    // the next one.
    seen.reports.clear();

    // By now the hook is gone, so watching a/deep can succeed when the overflow is handled.
    px_watch_inject_overflow_for_testing();
    ASSERT_TRUE(loop.drain());
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].path, dir.path());
    EXPECT_EQ(seen.reports[0].flag, px_watch_overflow);

    seen.reports.clear();
    support::temp_dir::write(missed + "/file.txt", "x");
    // A report from the folder refused at the start proves that handling the overflow went through
    // the tree again and added it.
    ASSERT_TRUE(loop.run_until([&] { return seen.saw(missed); }));
}

TEST_F(WatchDirectory, AFolderThatCannotBeWatchedGivesNoHandle) {
    EXPECT_EQ(px_watch_directory((dir / "missing").c_str(), true, nullptr, recorder::callback, &seen), nullptr);
    support::temp_dir::write(dir / "file.txt", "x");
    // Watching applies to folders only, so a plain file yields null just as the missing path does.
    EXPECT_EQ(px_watch_directory((dir / "file.txt").c_str(), true, nullptr, recorder::callback, &seen), nullptr);
    px_unwatch_directory(nullptr);
}

}  // namespace
