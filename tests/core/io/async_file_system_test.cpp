/*
 * Tests the asynchronous file system and its worker pool with real threads. A request waits in the
 * pool by priority and runs on an io worker; its callback is then called on the async runner and
 * after that on the UI queue, which the test thread itself runs through the pump. Futures skip
 * those two steps and continue on the worker that fulfils them. Where order matters, a test uses a
 * single worker and parks it on a gate, so that everything else is queued before anything runs.
 */
#include "core/io/default_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <thread>

#include "support/temp_dir.h"
#include "ui_pump.h"

namespace {

// One call of a callback: which, on which thread, and what it was given.
struct call {
    std::string which;
    std::string thread;
    bool on_ui;
    std::string path;
    // Tells a null pointer from an empty file, since both leave data empty.
    bool has_data;
    std::string data;
};

// Shared by the callbacks of one test; callbacks record from the async runner and the UI thread.
struct journal {
    // Guards calls, which the async runner fills while the test thread polls it.
    std::mutex m;
    std::vector<call> calls;
    int deleted = 0;
    // The journal is made on the test thread, which also runs the pump, so that thread counts as
    // the UI thread.
    std::thread::id ui = std::this_thread::get_id();
    // Copies the path and the bytes, so the checks can run after the callback has returned.
    void add(const std::string& which, substring path, const char* data, uint64_t size) {
        std::lock_guard<std::mutex> g(m);
        calls.push_back({which, current_thread_name(), std::this_thread::get_id() == ui, path.str(), data != nullptr,
                         data ? std::string(data, size) : std::string()});
    }
    size_t count() {
        std::lock_guard<std::mutex> g(m);
        return calls.size();
    }
};

// The tests create callbacks with new and never delete them; the destructor's count shows that the
// file system does. The tag tells several reads apart: "1a" is recorded as "async1a" and "main1a".
struct recording_read : read_file_callback {
    journal* j;
    std::string tag;
    recording_read(journal* j, std::string tag = "") : j(j), tag(std::move(tag)) {}
    ~recording_read() override { ++j->deleted; }
    void async_file_read(substring path, const char* data, uint64_t size) override {
        j->add("async" + tag, path, data, size);
    }
    void file_read(substring path, const char* data, uint64_t size) override { j->add("main" + tag, path, data, size); }
};

struct AsyncFileSystem : ::testing::Test {
    support::temp_dir dir;
    work_queue ui_queue;
    ui_pump pump{&ui_queue};
    journal j;
    std::unique_ptr<default_file_system> fs = std::make_unique<default_file_system>(&ui_queue, 2);

    // Ends the workers while the queue, the pump and the journal they may use still exist.
    void TearDown() override { fs.reset(); }
    bool wait_calls(size_t n) {
        return pump.run_until([&] { return j.count() >= n; });
    }
};

TEST_F(AsyncFileSystem, ReadDeliversOnTheAsyncRunnerThenOnTheUiThread) {
    std::string file = dir / "a.txt";
    support::temp_dir::write(file, "hello");
    struct read_case {
        std::string path;
        uint64_t limit;
        bool ok;
    };
    // The file holds five bytes, so a limit of 4 makes the third read fail.
    const read_case cases[] = {{file, 100, true}, {dir / "missing", 100, false}, {file, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
        {
            std::lock_guard<std::mutex> g(j.m);
            j.calls.clear();
        }
        fs->read_file_async(c.path, new recording_read(&j), c.limit, 0);
        // A failed read makes both calls as well, with null data, so two calls are expected in
        // every case.
        ASSERT_TRUE(wait_calls(2));
        ASSERT_EQ(j.calls.size(), 2u);
        EXPECT_EQ(j.calls[0].which, "async");
        EXPECT_EQ(j.calls[0].thread, "thread_queue");
        EXPECT_FALSE(j.calls[0].on_ui);
        EXPECT_EQ(j.calls[1].which, "main");
        EXPECT_TRUE(j.calls[1].on_ui);
        for (auto& k : j.calls) {
            EXPECT_EQ(k.path, c.path);
            EXPECT_EQ(k.has_data, c.ok);
            EXPECT_EQ(k.data, c.ok ? "hello" : "");
        }
    }
    EXPECT_EQ(j.deleted, 3);
}

// Holds the pool's only worker until the test lets it go.
struct blocking_request : pure_io_request {
    // started tells the test that the worker has taken this request; from then on, whatever is
    // posted stays queued until release opens.
    gate* started;
    gate* release;
    blocking_request(gate* s, gate* r) : started(s), release(r) {}
    void run_pure() override {
        started->open();
        release->wait();
    }
};

// Records the order in which requests run.
struct recording_request : pure_io_request {
    std::mutex* m;
    std::vector<int>* order;
    int id;
    recording_request(std::mutex* m, std::vector<int>* order, int id) : m(m), order(order), id(id) {}
    void run_pure() override {
        std::lock_guard<std::mutex> g(*m);
        order->push_back(id);
    }
};

// The pool lives in an inner block so that it is gone before the gates and the list its requests
// point to, and before the order is compared.
TEST(IoWorkerPool, LowerPriorityNumbersRunFirstEachQueueInOrder) {
    work_queue ui_queue;
    std::mutex m;
    std::vector<int> order;
    gate started, release;
    {
        io_worker_pool pool(&ui_queue, 1);
        pool.post(SP<io_request>(new blocking_request(&started, &release)), 0);
        started.wait();
        // Pairs of id and priority. Priority 0 holds 2 and 6, priority 1 holds 4, priority 3 holds
        // 1 and 3, and priority 7 holds 5, which gives the expected 2, 6, 4, 1, 3, 5.
        const std::pair<int, int32_t> posts[] = {{1, 3}, {2, 0}, {3, 3}, {4, 1}, {5, 7}, {6, 0}};
        for (auto [id, priority] : posts) pool.post(SP<io_request>(new recording_request(&m, &order, id)), priority);
        gate done;
        // Queued behind id 5 at the same priority, so it runs last, and its gate opens only when
        // all six have run.
        pool.post(SP<io_request>(new bound_io_request([&] { done.open(); })), 7);
        release.open();
        done.wait();
    }
    EXPECT_EQ(order, (std::vector<int>{2, 6, 4, 1, 3, 5}));
}

TEST_F(AsyncFileSystem, PriorityZeroReadOvertakesQueuedPriorityOneReads) {
    // A single worker makes the requests run one after another; with the fixture's two, the order
    // could vary.
    fs = std::make_unique<default_file_system>(&ui_queue, 1);
    std::string file = dir / "a.txt";
    support::temp_dir::write(file, "x");
    gate started, release;
    fs->worker_pool()->post(SP<io_request>(new blocking_request(&started, &release)), 0);
    started.wait();
    fs->read_file_async(file, new recording_read(&j, "1a"), 100, 1);
    fs->read_file_async(file, new recording_read(&j, "1b"), 100, 1);
    fs->read_file_async(file, new recording_read(&j, "0"), 100, 0);
    release.open();
    // Three reads with two calls each.
    ASSERT_TRUE(wait_calls(6));
    // Each thread sees the results in the order they were produced.
    std::vector<std::string> async_order, main_order;
    // The calls of the two threads may interleave in any way, so they are separated before their
    // order is compared.
    for (auto& c : j.calls) (c.on_ui ? main_order : async_order).push_back(c.which);
    EXPECT_EQ(async_order, (std::vector<std::string>{"async0", "async1a", "async1b"}));
    EXPECT_EQ(main_order, (std::vector<std::string>{"main0", "main1a", "main1b"}));
}

struct recording_stream : stream_file_callback {
    struct chunk {
        bool has_data;
        std::string data;
        uint64_t offset, file_size;
        bool on_ui;
    };
    // Both pointers lead to locals of the test, which waits for the expected chunks before it
    // leaves their scope.
    std::vector<chunk>* chunks;
    int* async_calls;
    explicit recording_stream(std::vector<chunk>* c, int* a) : chunks(c), async_calls(a) {}
    void async_file_chunk(substring, const char*, uint64_t, uint64_t, uint64_t) override { ++*async_calls; }
    void file_chunk(substring, const char* data, uint64_t size, uint64_t offset, uint64_t file_size) override {
        chunks->push_back({data != nullptr, data ? std::string(data, size) : "", offset, file_size, true});
    }
};

TEST_F(AsyncFileSystem, StreamsARangeInChunks) {
    std::string file = dir / "ten";
    support::temp_dir::write(file, "0123456789");
    struct stream_case {
        std::string path;
        uint64_t offset, length, chunk_size;
        std::vector<std::pair<uint64_t, std::string>> chunks;  // offset, bytes ("" = null data)
        uint64_t file_size;
    };
    // A length of 0 means up to the end of the file. Offset 2 with length 5 covers bytes 2 to 6,
    // split by 4 into "2345" and "6"; a length past the end is cut there. Where there is nothing
    // to deliver, one call with null data still reports the end. For a missing file that call has
    // offset 0, not the offset asked for.
    const stream_case cases[] = {
        {file, 0, 0, 4, {{0, "0123"}, {4, "4567"}, {8, "89"}}, 10},
        {file, 4, 0, 4, {{4, "4567"}, {8, "89"}}, 10},
        {file, 2, 5, 4, {{2, "2345"}, {6, "6"}}, 10},
        {file, 3, 100, 20, {{3, "3456789"}}, 10},
        {file, 10, 0, 4, {{10, ""}}, 10},
        {dir / "missing", 4, 2, 4, {{0, ""}}, 0},
        {file, 0, 0, 0, {{0, ""}}, 10},  // no chunk size: one empty chunk instead of no end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " @" + std::to_string(c.offset) + "+" + std::to_string(c.length) + " by " +
                     std::to_string(c.chunk_size));
        std::vector<recording_stream::chunk> chunks;
        int async_calls = 0;
        fs->stream_file_async(c.path, c.offset, c.length, c.chunk_size, new recording_stream(&chunks, &async_calls), 0);
        ASSERT_TRUE(pump.run_until([&] { return chunks.size() >= c.chunks.size(); }));
        ASSERT_EQ(chunks.size(), c.chunks.size());
        // Every chunk is announced on the async runner too, so the two counts agree.
        EXPECT_EQ(async_calls, int(c.chunks.size()));
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].offset, c.chunks[i].first);
            EXPECT_EQ(chunks[i].data, c.chunks[i].second);
            EXPECT_EQ(chunks[i].has_data, !c.chunks[i].second.empty());
            EXPECT_EQ(chunks[i].file_size, c.file_size);
        }
    }
}

struct recording_stat : stat_file_callback {
    std::vector<std::tuple<bool, std::string, file_info>>* out;
    explicit recording_stat(decltype(out) o) : out(o) {}
    void async_file_stat(substring, bool, const file_info&) override {}
    void file_stat(substring, bool ok, const file_info& info) override { out->emplace_back(ok, info.path.str(), info); }
};

TEST_F(AsyncFileSystem, StatReportsThePathOrAClearedRecord) {
    std::string file = dir / "s";
    support::temp_dir::write(file, "abc");
    std::vector<std::tuple<bool, std::string, file_info>> out;
    fs->stat_async(file, new recording_stat(&out), 0);
    fs->stat_async(dir / "missing", new recording_stat(&out), 0);
    ASSERT_TRUE(pump.run_until([&] { return out.size() == 2; }));
    // Two workers: the order of the two results is not fixed.
    auto& ok = std::get<0>(out[0]) ? out[0] : out[1];
    auto& failed = std::get<0>(out[0]) ? out[1] : out[0];
    EXPECT_EQ(std::get<1>(ok), file);
    EXPECT_EQ(std::get<2>(ok).size, 3);
    EXPECT_FALSE(std::get<0>(failed));
    EXPECT_EQ(std::get<1>(failed), "");
    // A failure is marked by -1, which no real size can be; an empty file would report 0.
    EXPECT_EQ(std::get<2>(failed).size, -1);
    EXPECT_EQ(std::get<2>(failed).modification_time, -1);
    EXPECT_EQ(std::get<2>(failed).flags, 0u);
}

struct recording_resolve : resolve_path_callback {
    std::vector<std::pair<bool, std::string>>* out;
    explicit recording_resolve(decltype(out) o) : out(o) {}
    void async_path_resolved(substring, bool, substring) override {}
    void path_resolved(substring, bool ok, substring resolved) override { out->emplace_back(ok, resolved.str()); }
};

TEST_F(AsyncFileSystem, ResolvePathReportsTheSamePath) {
    std::vector<std::pair<bool, std::string>> out;
    // The path does not exist and is still reported as resolved, unchanged: this file system
    // passes paths through without looking at the disk.
    fs->resolve_path_async("/no/such/thing", new recording_resolve(&out), 3);
    ASSERT_TRUE(pump.run_until([&] { return out.size() == 1; }));
    EXPECT_EQ(out[0], (std::pair<bool, std::string>(true, "/no/such/thing")));
}

struct filtering_single_scan : scan_single_dir_callback {
    std::vector<std::string>* seen;
    explicit filtering_single_scan(std::vector<std::string>* s) : seen(s) {}
    void async_dir_scanned(substring, std::vector<file_info>& entries) override {
        // This call comes first and gets the same list by reference, so what it erases never
        // reaches dir_scanned.
        std::erase_if(entries, [](const file_info& e) { return e.path.ends_with(".skip"); });
    }
    void dir_scanned(substring, std::vector<file_info>& entries) override {
        for (auto& e : entries) seen->push_back(e.path.str());
        // Sorted because folder order is not fixed. "done" is added afterwards, so it stays last
        // and makes even an empty scan visible to the waiting test.
        std::sort(seen->begin(), seen->end());
        seen->push_back("done");
    }
};

struct recording_scan : scan_dir_callback {
    std::vector<std::string>* seen;
    explicit recording_scan(std::vector<std::string>* s) : seen(s) {}
    // Refusing a folder keeps everything below it out of the result.
    bool should_descend(const file_info& folder) override { return !folder.path.ends_with("/no"); }
    void async_dir_scanned(substring, std::vector<file_info>&) override {}
    void dir_scanned(substring, std::vector<file_info>& entries) override {
        for (auto& e : entries) seen->push_back(e.path.str());
        seen->push_back("done");
    }
};

TEST_F(AsyncFileSystem, ScansFoldersAndLetsTheFirstCallFilter) {
    std::string root = dir / "r";
    std::filesystem::create_directories(root + "/sub");
    std::filesystem::create_directories(root + "/no");
    for (const char* f : {"b.txt", "a.skip", "sub/c.txt", "no/d.txt"}) support::temp_dir::write(root + "/" + f, "");

    std::vector<std::string> single;
    fs->scan_single_dir_async(root, new filtering_single_scan(&single), 0);
    ASSERT_TRUE(pump.run_until([&] { return !single.empty(); }));
    // A single scan gives bare names and lists folders without entering them; a.skip was filtered
    // out.
    EXPECT_EQ(single, (std::vector<std::string>{"b.txt", "no", "sub", "done"}));

    std::vector<std::string> tree;
    fs->scan_dir_async(root, "*.txt", true, new recording_scan(&tree), 0);
    ASSERT_TRUE(pump.run_until([&] { return !tree.empty(); }));
    // The tree scan gives full paths of the files that match the pattern, without the folders.
    // no/d.txt matches as well, but its folder was refused.
    EXPECT_EQ(tree, (std::vector<std::string>{root + "/b.txt", root + "/sub/c.txt", "done"}));
}

// Waits on the test thread for a future fulfilled on an io worker.
template <class T>
T wait_for(const future<T>& f) {
    gate g;
    // If the future is already fulfilled, the continuation runs inside then, so the wait below
    // returns at once.
    f.then([&] { g.open(); });
    g.wait();
    EXPECT_TRUE(f.is_ready());
    return f.get();
}

TEST_F(AsyncFileSystem, FutureValues) {
    std::string file = dir / "f";
    support::temp_dir::write(file, "12345");
    // The limit equals the file size and is still enough; one byte less gives no value.
    optional<std::string> read = wait_for(fs->read_file(file, 5));
    EXPECT_TRUE(read.has_value);
    EXPECT_EQ(read.value, "12345");
    EXPECT_FALSE(wait_for(fs->read_file(file, 4)).has_value);
    EXPECT_FALSE(wait_for(fs->read_file(dir / "missing", 100)).has_value);

    optional<file_info> info = wait_for(fs->stat(file));
    ASSERT_TRUE(info.has_value);
    // The future's record leaves the path empty, unlike the one passed to a stat callback.
    EXPECT_TRUE(info.value.path.empty());
    EXPECT_EQ(info.value.size, 5);
    EXPECT_FALSE(wait_for(fs->stat(dir / "missing")).has_value);

    // This file system has no answer for query_info, even for a file that exists.
    EXPECT_FALSE(wait_for(fs->query_info(file)).has_value);
    EXPECT_EQ(wait_for(fs->realpath("/a/../b")), "/a/../b");
}

TEST_F(AsyncFileSystem, ContinuationRunsOnTheIoWorkerThatFulfilled) {
    fs = std::make_unique<default_file_system>(&ui_queue, 1);
    gate started, release, done;
    // With the worker parked, the continuation is attached before the future can be fulfilled.
    // Otherwise it might run directly on the test thread, as the next test shows.
    fs->worker_pool()->post(SP<io_request>(new blocking_request(&started, &release)), 0);
    started.wait();
    future<std::string> f = fs->realpath("/x");
    std::string thread;
    f.then([&] {
        thread = current_thread_name();
        done.open();
    });
    release.open();
    done.wait();
    EXPECT_EQ(thread, "io_worker");
}

TEST_F(AsyncFileSystem, ContinuationAttachedAfterFulfilmentRunsAtOnce) {
    future<std::string> f = fs->realpath("/x");
    // Makes sure the value is there before the continuation is attached.
    wait_for(f);
    std::string where;
    f.then([&] { where = current_thread_name(); });
    // No wait is needed, because the continuation has finished by the time then returns.
    EXPECT_EQ(where, current_thread_name());
}

struct counting_read : read_file_callback {
    int* calls;
    int* deleted;
    counting_read(int* c, int* d) : calls(c), deleted(d) {}
    ~counting_read() override { ++*deleted; }
    void async_file_read(substring, const char*, uint64_t) override { ++*calls; }
    void file_read(substring, const char*, uint64_t) override { ++*calls; }
};

// Runs until its worker is told to stop, so that the pool is shut down while it runs.
struct until_stopped_request : io_request {
    gate* started;
    bool* completed;
    until_stopped_request(gate* s, bool* c) : started(s), completed(c) {}
    // Takes the worker's context, because its stop flag is the only thing that ends this request.
    void run(io_worker_context& context) override {
        started->open();
        while (!context.stop.load()) sleep_ms(1);
        *completed = true;
    }
};

TEST_F(AsyncFileSystem, ShutdownDropsQueuedRequestsAndLetsTheRunningOneFinish) {
    fs = std::make_unique<default_file_system>(&ui_queue, 1);
    gate started;
    bool completed = false;
    int calls = 0, deleted = 0;
    fs->worker_pool()->post(SP<io_request>(new until_stopped_request(&started, &completed)), 0);
    started.wait();
    // Two different priorities, so that more than one queue has something to drop.
    fs->read_file_async(dir / "x", new counting_read(&calls, &deleted), 100, 0);
    fs->read_file_async(dir / "y", new counting_read(&calls, &deleted), 100, 5);
    // Returns only after the worker has ended. By then the running request has set completed, and
    // both queued reads have deleted their callbacks without calling them.
    fs.reset();
    EXPECT_TRUE(completed);
    EXPECT_EQ(deleted, 2);
    // Runs whatever the pool may have left on the UI queue, so that a late callback would still be
    // counted.
    run_due_items(ui_queue);
    EXPECT_EQ(calls, 0);
}

// The io half on a worker, the main half on the main queue's thread.
struct two_sided_request : basic_io_request {
    std::string* io_thread;
    bool* main_on_ui;
    std::thread::id ui;
    // Remembers the creating thread as the UI thread, so the request has to be made on the thread
    // that runs the pump.
    two_sided_request(std::string* t, bool* m) : io_thread(t), main_on_ui(m), ui(std::this_thread::get_id()) {}
    void io_side(io_worker_context&) override { *io_thread = current_thread_name(); }
    void main_side() override { *main_on_ui = std::this_thread::get_id() == ui; }
};

TEST_F(AsyncFileSystem, BasicRequestRunsItsMainSideOnTheMainQueue) {
    std::string io_thread;
    bool main_on_ui = false;
    fs->worker_pool()->post(SP<io_request>(new two_sided_request(&io_thread, &main_on_ui)), 2);
    // The flag turns true only if the main half ran on this thread; run anywhere else, it would
    // stay false.
    ASSERT_TRUE(pump.run_until([&] { return main_on_ui; }));
    EXPECT_EQ(io_thread, "io_worker");
}

}  // namespace
