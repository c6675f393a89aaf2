#include "quillet_text/index/crawler.h"

#include <gtest/gtest.h>

#include <mutex>

#include "core/file.h"
#include "core/log.h"
#include "quillet_text/index/index_record.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"

namespace {

using support::temp_dir;

constexpr uint64_t worker_stamp = 0x1203;  // what the stand-in worker writes

// Log lines from any thread.
struct locked_log : log_listener {
    locked_log() { add_log_listener(this); }
    // Stops listening before the mutex and the lines are destroyed, so no late message can reach
    // them.
    ~locked_log() override { remove_log_listener(this); }
    void log(const log_location&, const char* text) override {
        std::lock_guard<std::mutex> hold(mutex);
        lines.push_back(text);
    }
    bool has(const std::string& part) {
        std::lock_guard<std::mutex> hold(mutex);
        for (const std::string& t : lines)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

struct crawl_fixture : ::testing::Test {
    crawl_fixture() : storage(new leveldb_crawl_storage(dir / "Index")) {}

    std::string add(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        temp_dir::write(path, text);
        paths.push_back(path);
        return path;
    }
    // Each call looks at the files afresh, so one rewritten since the last crawl is listed with
    // its new size and time.
    std::vector<crawl_item> items() {
        std::vector<crawl_item> out;
        for (const std::string& p : paths) {
            file_info info;
            stat_file(p.c_str(), info);
            out.push_back({substring(p), uint64_t(info.size), uint64_t(info.modification_time)});
        }
        return out;
    }
    // Runs one crawl to its end; the number stored, or -1 when it did not end in time.
    int32_t crawl(uint64_t stamp = worker_stamp, uint32_t watchdog_ms = 20000) {
        SP<crawler> c(new crawler(storage, 2, CRAWL_TEST_WORKER));
        c->set_watchdog_ms(watchdog_ms);
        // Counts start at 0, so -1 can mean "not finished" and a crawl that stores nothing still
        // ends the wait.
        int32_t stored = -1;
        c->set_done_callback([&](int32_t n) { stored = n; });
        c->start(items(), stamp);
        loop.run_until([&] { return stored >= 0; }, 60000);
        // Runs what is still queued on the loop while stored, which the callback refers to, is in
        // scope.
        loop.drain();
        return stored;
    }
    // The result is empty both for a missing record and for one without symbols. The header is
    // filled only when a record exists, so its fields tell the two apart.
    std::vector<indexed_symbol> symbols_of(const std::string& path, index_record_header* header = nullptr) {
        std::string value;
        std::vector<indexed_symbol> out;
        if (!storage->get(path, value)) return out;
        const index_record_header h = read_index_record(value, &out);
        if (header) *header = h;
        return out;
    }

    // Must come before storage: the constructor builds the database inside this folder, and
    // members are destroyed in reverse order.
    temp_dir dir;
    test_ui_loop loop;
    SP<crawl_storage> storage;
    std::vector<std::string> paths;
};

TEST_F(crawl_fixture, records_of_every_file_are_stored_and_current_ones_are_not_crawled_again) {
    for (int i = 0; i < 9; ++i) add("f" + std::to_string(i) + ".c", "sym" + std::to_string(i));
    EXPECT_EQ(crawl(), 9);
    index_record_header h;
    const auto symbols = symbols_of(paths[4], &h);
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].name, "sym4");
    EXPECT_EQ(h.stamp, worker_stamp);
    EXPECT_EQ(h.size, 4u);

    EXPECT_EQ(crawl(), 0);  // nothing changed
    // Seven bytes replace the four of "sym2", so the size alone marks the record as stale even if
    // the clock has not visibly moved.
    temp_dir::write(paths[2], "changed");
    EXPECT_EQ(crawl(), 1);
    EXPECT_EQ(symbols_of(paths[2]).at(0).name, "changed");
    // Another stamp (new syntax definitions) makes every record stale.
    EXPECT_EQ(crawl(worker_stamp ^ 0x100), 9);
}

TEST_F(crawl_fixture, an_empty_list_reports_at_once_without_a_thread) {
    SP<crawler> c(new crawler(storage, 1, CRAWL_TEST_WORKER));
    int32_t stored = -1;
    c->set_done_callback([&](int32_t n) { stored = n; });
    c->start({}, worker_stamp);
    // The loop has not been run, so the callback must have been called by the time start()
    // returned.
    EXPECT_EQ(stored, 0);
}

TEST_F(crawl_fixture, a_worker_stuck_on_a_file_is_killed_and_the_file_stored_without_symbols) {
    locked_log log;
    add("a.c", "alpha");
    const std::string stuck = add("hang.c", "hang");
    add("b.c", "beta");
    // The short watchdog makes the hang end quickly. The count of 3 includes the stuck file, whose
    // record is stored without symbols.
    EXPECT_EQ(crawl(worker_stamp, 200), 3);
    index_record_header h;
    EXPECT_TRUE(symbols_of(stuck, &h).empty());
    EXPECT_EQ(h.size, 4u);  // the file's real size: it is not tried again until it changes
    EXPECT_EQ(h.stamp, worker_stamp);
    EXPECT_TRUE(log.has("appears stuck while processing file " + stuck + ", killing process"));
    // One symbol each from "alpha" and "beta": the files around the stuck one lose nothing.
    EXPECT_EQ(symbols_of(paths[0]).size() + symbols_of(paths[2]).size(), 2u);
}

TEST_F(crawl_fixture, a_worker_that_dies_costs_only_its_file) {
    locked_log log;
    const std::string dies = add("die.c", "die");
    add("c.c", "gamma");
    // The file that killed its worker still counts, because it gets a record with its real size
    // and no symbols.
    EXPECT_EQ(crawl(), 2);
    EXPECT_TRUE(log.has("crawler exited while processing " + dies + ", no symbols recorded"));
    index_record_header h;
    EXPECT_TRUE(symbols_of(dies, &h).empty());
    EXPECT_EQ(h.size, 3u);
}

TEST_F(crawl_fixture, workers_that_cannot_start_abandon_the_batch) {
    locked_log log;
    add("a.c", "alpha");
    SP<crawler> c(new crawler(storage, 1, dir / "no-such-program"));
    int32_t stored = -1;
    c->set_done_callback([&](int32_t n) { stored = n; });
    c->start(items(), worker_stamp);
    ASSERT_TRUE(loop.run_until([&] { return stored >= 0; }, 30000));
    EXPECT_EQ(stored, 0);
    // Either message will do: a missing program may be noticed when spawning or only once the
    // workers have produced nothing.
    EXPECT_TRUE(log.has("unable to spawn workers") || log.has("no files were indexed"));
}

TEST(crawler, workers_follow_the_setting_the_processors_and_the_jobs) {
    // A setting above 0 is taken as it is. With 0, half the processors are used, 12 giving 6, and
    // crawls running together share them, 8 between two giving 2 each. Two processors still give
    // 2, 64 stop at 16, and a batch of two jobs gets one worker.
    struct {
        int32_t setting, processors, running;
        uint32_t jobs;
        int32_t workers;
    } cases[] = {{3, 12, 1, 100, 3}, {0, 12, 1, 100, 6},   {0, 12, 1, 2, 1}, {0, 8, 2, 100, 2},
                 {0, 2, 1, 100, 2},  {0, 64, 1, 4096, 16}, {1, 1, 3, 50, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(crawler::worker_count(c.setting, c.processors, c.running, c.jobs), c.workers)
            << c.setting << " " << c.processors << " " << c.running << " " << c.jobs;
}

}  // namespace
