#include "quillet_text/file_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/io/default_file_system.h"
#include "px/watch_directory.h"
#include "support/held_io_workers.h"
#include "support/temp_dir.h"
#include "support/thread_gate.h"
#include "support/ui_loop.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t t0_us = int64_t(800000000) * 1000000;  // a fixed moment in 2025

// Records what it hears as "check", "changed <size> <mtime>" and "removed", by file name.
struct recorder : file_watch_listener {
    void check_started(substring path) override { heard(path, "check"); }
    void file_changed(substring path, const file_info& info) override {
        EXPECT_EQ(info.path, path);
        heard(path, "changed " + std::to_string(info.size) + " " + std::to_string(info.modification_time));
        if (on_changed) on_changed(path);
    }
    void file_removed(substring path) override { heard(path, "removed"); }

    void heard(substring path, const std::string& what) {
        events.push_back(fs::path(path.str()).filename().string() + " " + what);
    }
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
    // The events without the checks.
    std::vector<std::string> changes() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.find(" check") == std::string::npos) out.push_back(e);
        return out;
    }

    std::vector<std::string> events;
    std::function<void(substring)> on_changed;
};

// The modification time a stat reports, as the listeners hear it.
std::string mtime_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    int64_t filetime = (int64_t(st.st_mtim.tv_sec) + 11644473600LL) * 10000000 + st.st_mtim.tv_nsec / 100;
    return std::to_string(st.st_size) + " " + std::to_string(filetime);
}

void set_mtime(const std::string& path, const timespec& when) {
    timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class FileWatcher : public ::testing::Test {
protected:
    void SetUp() override {
        set_test_time_us(now_us);
        support::temp_dir::write(a(), "12345");
        support::temp_dir::write(b(), "12");
        support::temp_dir::write(dir / "c.txt", "1");
    }
    void TearDown() override {
        watcher.reset();
        ASSERT_TRUE(settle_idle());
        clear_test_time();
        px_watch_set_add_hook_for_testing(nullptr);
    }

    std::string a() const { return dir / "a.txt"; }
    std::string b() const { return dir / "b.txt"; }

    // Runs the UI queue until done() holds; whenever nothing is due, the clock jumps to the next
    // delayed item, so the watcher's delays pass without the test waiting for them.
    template <class F>
    bool settle(F done) {
        return loop.run_until([&] {
            if (done()) return true;
            int64_t next = 0;
            run_due_items(*loop.queue(), &next);
            if (done()) return true;
            if (next != 0) advance_to(next * 1000);
            return false;
        });
    }
    bool settle_idle() {
        return settle([&] {
            int64_t next = 0;
            return (!watcher || !watcher->busy()) && run_due_items(*loop.queue(), &next) == 0 && next == 0;
        });
    }
    void advance_to(int64_t us) {
        now_us = std::max(now_us, us);
        set_test_time_us(now_us);
    }
    void advance_ms(int64_t ms) {
        advance_to(now_us + ms * 1000);
        run_due_items(*loop.queue());
    }

    // Adds the listener and waits for its first report.
    void watch(const std::string& path, recorder& listener) {
        size_t before = listener.changes().size();
        watcher->add(path, &listener);
        ASSERT_TRUE(settle([&] { return listener.changes().size() > before && !watcher->busy(); }));
    }

    support::temp_dir dir;
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    int64_t now_us = t0_us;
    std::unique_ptr<file_watcher> watcher = std::make_unique<file_watcher>(&files);
};

TEST_F(FileWatcher, TouchDeleteAndRecreateReachTheListener) {
    recorder l;
    watch(a(), l);
    EXPECT_EQ(l.events, (std::vector<std::string>{"a.txt check", "a.txt changed " + mtime_of(a())}));

    set_mtime(a(), timespec{1000000000, 0});
    const std::string touched = "a.txt changed " + mtime_of(a());
    ASSERT_TRUE(settle([&] { return l.count(touched) == 1; }));

    fs::remove(a());
    ASSERT_TRUE(settle([&] { return l.count("a.txt removed") == 1; }));

    support::temp_dir::write(a(), "123");
    const std::string recreated = "a.txt changed " + mtime_of(a());
    ASSERT_TRUE(settle([&] { return l.count(recreated) == 1; }));
    ASSERT_TRUE(settle_idle());

    std::vector<std::string> changes = l.changes();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[1], touched);
    EXPECT_EQ(changes[2], "a.txt removed");
    EXPECT_EQ(changes[3], recreated);
    EXPECT_EQ(l.events.front(), "a.txt check");
}

TEST_F(FileWatcher, AMissingFileIsReportedRemovedAndItsCreationSeen) {
    const std::string missing = dir / "new.txt";
    recorder l;
    watch(missing, l);
    EXPECT_EQ(l.events, (std::vector<std::string>{"new.txt check", "new.txt removed"}));

    support::temp_dir::write(missing, "abc");
    const std::string created = "new.txt changed " + mtime_of(missing);
    ASSERT_TRUE(settle([&] { return l.count(created) == 1; }));
}

TEST_F(FileWatcher, ListenersOfOnePathShareOneEntryAndOneStat) {
    recorder first, second;
    watcher->add(a(), &first);
    watcher->add(a(), &second);
    ASSERT_TRUE(settle([&] { return first.changes().size() == 1 && second.changes().size() == 1; }));
    ASSERT_TRUE(settle_idle());
    const std::vector<std::string> initial{"a.txt check", "a.txt changed " + mtime_of(a())};
    EXPECT_EQ(first.events, initial);
    EXPECT_EQ(second.events, initial);

    // A listener that comes once the state is known hears it during add.
    recorder late;
    watcher->add(a(), &late);
    EXPECT_EQ(late.events, initial);
    watcher->remove(a(), &late);

    // Removing one keeps the watch for the other.
    watcher->remove(a(), &first);
    support::temp_dir::write(a(), "1234567");
    const std::string grown = "a.txt changed " + mtime_of(a());
    ASSERT_TRUE(settle([&] { return second.count(grown) == 1; }));
    EXPECT_EQ(first.events, initial);

    // The last one ends it: nothing more is heard.
    watcher->remove(a(), &second);
    fs::remove(a());
    watcher->check_now(a());
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(second.count("a.txt removed"), 0);
}

TEST_F(FileWatcher, ListenersRemovedDuringANotificationAreSkipped) {
    recorder leaving, staying;
    leaving.on_changed = [&](substring path) {
        watcher->remove(path, &leaving);
        watcher->remove(path, &staying);
    };
    watcher->add(a(), &leaving);
    watcher->add(a(), &staying);
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(leaving.changes().size(), 1u);
    // Both went before the walk reached the second: the entry is gone and nothing is left.
    EXPECT_EQ(staying.changes().size(), 0u);
    watcher->check_now(a());
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(leaving.events.size(), 2u);
}

TEST_F(FileWatcher, SameSizeAndModificationTimeStaySilent) {
    recorder l;
    watch(a(), l);
    struct stat st {};
    ASSERT_EQ(::stat(a().c_str(), &st), 0);

    // New bytes of the same length, then the old time back: the folder reports, the stat runs,
    // and nothing it compares has changed.
    support::temp_dir::write(a(), "54321");
    set_mtime(a(), st.st_mtim);
    ASSERT_TRUE(settle([&] { return l.count("a.txt check") >= 2 && !watcher->busy(); }));
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(l.changes().size(), 1u);

    // A check of its own is silent too.
    const int checks = l.count("a.txt check");
    watcher->check_now(a());
    EXPECT_EQ(l.count("a.txt check"), checks + 1);
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(l.changes().size(), 1u);
}

TEST_F(FileWatcher, ABurstOfFolderReportsGivesOneStatPerFileAfterTheDelay) {
    recorder la, lb, lc;
    watch(a(), la);
    watch(b(), lb);
    watch(dir / "c.txt", lc);
    ASSERT_TRUE(settle_idle());

    // Reports as the platform gives them, spread over most of the delay, plus one for a
    // folder nobody watches.
    watcher->folder_changed(dir.path());
    advance_ms(200);
    watcher->folder_changed(dir.path());
    watcher->folder_changed("/nowhere");
    advance_ms(200);
    watcher->folder_changed(dir.path());
    advance_ms(99);
    EXPECT_EQ(la.count("a.txt check"), 1) << "stats start 500 ms after the first report";

    advance_ms(1);
    EXPECT_EQ(la.count("a.txt check"), 2);
    EXPECT_EQ(lb.count("b.txt check"), 2);
    EXPECT_EQ(lc.count("c.txt check"), 2);
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(la.count("a.txt check"), 2);
    EXPECT_EQ(lb.count("b.txt check"), 2);
    EXPECT_EQ(lc.count("c.txt check"), 2);
    EXPECT_EQ(la.changes().size(), 1u);
}

TEST_F(FileWatcher, AnEntryWhoseStatIsOutWhenItsFolderReportsIsStatedAgainAfterIt) {
    recorder la, lb;
    watch(a(), la);
    watch(b(), lb);
    {
        held_workers held(files.worker_pool(), 2);
        watcher->check_now(a());
        watcher->folder_changed(dir.path());
        advance_ms(file_watcher::stat_delay_ms);
        // b is stat'ed with the burst; a's stat is still out, so a waits for the next run.
        EXPECT_EQ(la.count("a.txt check"), 2);
        EXPECT_EQ(lb.count("b.txt check"), 2);
    }
    ASSERT_TRUE(settle([&] { return la.count("a.txt check") == 3; }));
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(la.count("a.txt check"), 3);
    EXPECT_EQ(lb.count("b.txt check"), 2);
}

TEST_F(FileWatcher, ALateResultAfterTheLastRemoveIsIgnored) {
    recorder l;
    watch(a(), l);
    const std::string first = "a.txt changed " + mtime_of(a());
    support::temp_dir::write(a(), "1234567");
    watcher->check_now(a());
    watcher->remove(a(), &l);  // the stat is still out
    ASSERT_TRUE(watcher->busy());

    // Watched again before that result is in: the new entry hears only its own stat, and in
    // order.
    recorder again;
    watcher->add(a(), &again);
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(l.events, (std::vector<std::string>{"a.txt check", first, "a.txt check"}));
    EXPECT_EQ(again.events, (std::vector<std::string>{"a.txt check", "a.txt changed " + mtime_of(a())}));
    watcher->remove(a(), &again);
}

TEST_F(FileWatcher, ResultsThatArriveAfterTheWatcherWentAreDropped) {
    recorder l;
    watch(a(), l);
    watcher->check_now(a());
    watcher->add(b(), &l);  // its resolution is still out
    watcher.reset();
    watcher = std::make_unique<file_watcher>(&files);
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(l.events.size(), 3u);  // check, changed, the check_now's check; nothing of b
}

TEST_F(FileWatcher, CheckUnnotifiedRechecksFoldersThatNeverReported) {
    fs::create_directories(dir / "quiet");
    fs::create_directories(dir / "loud");
    const std::string quiet = dir / "quiet/q.txt", loud = dir / "loud/l.txt";
    support::temp_dir::write(quiet, "1");
    support::temp_dir::write(loud, "1");
    // The quiet folder cannot be watched, so it never reports.
    px_watch_set_add_hook_for_testing([&](const char* path) { return path == dir / "quiet" ? ENOSPC : 0; });
    recorder lq, ll;
    watch(quiet, lq);
    watch(loud, ll);
    watcher->folder_changed(dir / "loud");
    ASSERT_TRUE(settle([&] { return ll.count("l.txt check") == 2 && !watcher->busy(); }));
    ASSERT_TRUE(settle_idle());

    support::temp_dir::write(quiet, "22");
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(lq.changes().size(), 1u) << "nothing tells the watcher of the change";

    watcher->check_unnotified();
    const std::string grown = "q.txt changed " + mtime_of(quiet);
    ASSERT_TRUE(settle([&] { return lq.count(grown) == 1; }));
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(ll.count("l.txt check"), 2) << "a folder that reported is left to its watch";

    // The quiet folder stays quiet: every activation checks it again.
    watcher->check_unnotified();
    ASSERT_TRUE(settle_idle());
    EXPECT_EQ(lq.count("q.txt check"), 3);
}

}  // namespace
