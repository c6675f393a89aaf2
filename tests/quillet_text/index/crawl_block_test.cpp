/*
 * Exercises the block through which a crawler hands file paths to its workers and gets records
 * back, with threads in place of worker processes. A test fills the block with paths, prepares it
 * with their total size and the number of workers, lets the workers run, and reads the results
 * after they are joined. Jobs move from waiting to taken to done, and the records share the data
 * area with the paths, so several tests compute sizes from what the paths leave free. Others set
 * fields by hand to see bad offsets refused.
 */
#include "quillet_text/index/crawl_block.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// A block in ordinary memory, zero-filled like a new mapping.
struct test_block {
    // The trailing () zeroes the array; uint64_t elements give the alignment that the cast in b()
    // relies on.
    test_block() : bytes(new uint64_t[crawl_block_size / 8]()) {}
    crawl_block& b() { return *reinterpret_cast<crawl_block*>(bytes.get()); }
    std::unique_ptr<uint64_t[]> bytes;
};

// Returns the bytes the paths take, each with its NUL, which crawl_block_prepare needs. Stops at
// the first path refused, so fewer jobs than asked for may be added.
uint32_t fill(crawl_block& b, uint32_t files, const std::string& prefix = "/p/f") {
    uint32_t total = 0;
    for (uint32_t i = 0; i < files; ++i)
        if (!crawl_block_add_job(b, prefix + std::to_string(i), total)) break;
    return total;
}

void run_workers(crawl_block& b, int32_t count, const std::function<void(const char*, std::string&)>& crawl) {
    std::vector<std::thread> workers;
    for (int32_t w = 0; w < count; ++w)
        workers.emplace_back([&, w] {
            // Made-up process ids, one for each thread; w is captured by value because the loop
            // goes on changing it. With several workers crawl runs concurrently, so its counters
            // must be atomic.
            const uint32_t pid = 1000 + w;
            crawl_worker_loop(b, pid, crawl_worker_register(b, pid), crawl);
        });
    for (std::thread& t : workers) t.join();
}

TEST(crawl_block, a_batch_holds_at_most_4096_jobs) {
    test_block t;
    fill(t.b(), 4097);
    EXPECT_EQ(t.b().job_count, crawl_max_jobs);
    EXPECT_EQ(std::string(crawl_block_path(t.b(), 4095).data(), crawl_block_path(t.b(), 4095).size()), "/p/f4095");
    EXPECT_TRUE(crawl_block_path(t.b(), 4096).empty());
}

TEST(crawl_block, a_batch_ends_before_the_path_that_would_pass_one_mebibyte) {
    test_block t;
    const std::string long_name(1000, 'x');  // "/" + 1000 + NUL: paths of 1002 bytes
    uint32_t total = 0;
    uint32_t added = 0;
    while (crawl_block_add_job(t.b(), "/" + long_name, total)) ++added;
    // With a limit of 1048576 bytes that makes 1046 paths in 1048092 bytes, leaving 484: a slash,
    // 482 letters and the NUL.
    EXPECT_EQ(added, crawl_path_limit / 1002);
    EXPECT_EQ(total, added * 1002);
    EXPECT_LE(total, crawl_path_limit);
    // What is left still takes a shorter path that fits exactly.
    const std::string rest(crawl_path_limit - total - 2, 'y');
    EXPECT_TRUE(crawl_block_add_job(t.b(), "/" + rest, total));
    EXPECT_EQ(total, crawl_path_limit);
    // Even an empty path needs a byte for its NUL.
    EXPECT_FALSE(crawl_block_add_job(t.b(), "", total));
}

TEST(crawl_block, every_job_is_done_exactly_once_by_concurrent_workers) {
    test_block t;
    crawl_block_prepare(t.b(), fill(t.b(), 2000), 8);
    std::atomic<int32_t> calls{0};
    run_workers(t.b(), 8, [&](const char* path, std::string& out) {
        ++calls;
        out = std::string("rec:") + path;
    });
    EXPECT_EQ(calls, 2000);
    // Workers that find no job left must not push the counter past the end.
    EXPECT_EQ(t.b().next_job, 2000u);
    EXPECT_EQ(t.b().unregistered_workers, 0u);
    std::set<uint32_t> pids;
    for (uint32_t i = 0; i < 2000; ++i) {
        substring record;
        ASSERT_TRUE(crawl_block_result(t.b(), i, record)) << i;
        EXPECT_EQ(std::string(record.data(), record.size()), "rec:/p/f" + std::to_string(i));
        pids.insert(t.b().jobs[i].worker_pid);
    }
    for (uint32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(t.b().worker_job[slot], -1);
    // Only an upper bound: a quick worker may take many jobs and another none.
    EXPECT_LE(pids.size(), 8u);
}

TEST(crawl_block, workers_without_a_job_leave_their_slot_at_minus_one) {
    test_block t;
    crawl_block_prepare(t.b(), fill(t.b(), 1), 3);
    std::atomic<int32_t> calls{0};
    run_workers(t.b(), 3, [&](const char*, std::string& out) {
        ++calls;
        out = "r";
    });
    EXPECT_EQ(calls, 1);
    for (uint32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(t.b().worker_job[slot], -1);
    EXPECT_EQ(t.b().jobs[0].state, crawl_job_done);
}

TEST(crawl_block, a_record_that_does_not_fit_is_handed_back) {
    test_block t;
    const uint32_t paths = fill(t.b(), 3);
    crawl_block_prepare(t.b(), paths, 1);
    EXPECT_EQ(crawl_block_paths_size(t.b()), paths);
    int32_t calls = 0;
    run_workers(t.b(), 1, [&](const char*, std::string& out) {
        // The second would fit a block of its own, not after the first.
        out.assign(++calls == 2 ? crawl_data_size - paths - 5 : 10, 'r');
    });
    EXPECT_EQ(calls, 2);  // the worker ends at the record with no room
    EXPECT_EQ(t.b().jobs[0].state, crawl_job_done);
    EXPECT_EQ(t.b().jobs[1].state, crawl_job_waiting);
    EXPECT_EQ(t.b().jobs[1].worker_pid, 0u);
    EXPECT_EQ(t.b().jobs[2].state, crawl_job_waiting);
    // The slot still names the job handed back, unlike the -1 of a worker that ran out of jobs.
    EXPECT_EQ(t.b().worker_job[0], 1);
}

// Handed back, it would be handed back in every batch: it is kept as its header alone.
TEST(crawl_block, a_record_too_large_for_an_empty_block_is_stored_without_symbols) {
    test_block t;
    const uint32_t paths = fill(t.b(), 3);
    crawl_block_prepare(t.b(), paths, 1);
    int32_t calls = 0;
    run_workers(t.b(), 1, [&](const char*, std::string& out) {
        out.assign(++calls == 1 ? crawl_data_size - paths + 1 : 10, 'r');
    });
    EXPECT_EQ(calls, 3);  // the worker goes on with the next files
    substring record;
    ASSERT_TRUE(crawl_block_result(t.b(), 0, record));
    // Of the oversized record only the first 24 bytes remain, closed by four zero bytes.
    EXPECT_EQ(std::string(record.data(), record.size()), std::string(24, 'r') + std::string(4, '\0'));
    for (uint32_t i = 1; i < 3; ++i) {
        ASSERT_TRUE(crawl_block_result(t.b(), i, record)) << i;
        EXPECT_EQ(record.size(), 10u);
    }
}

TEST(crawl_block, stop_set_before_the_workers_run_takes_no_job) {
    test_block t;
    crawl_block_prepare(t.b(), fill(t.b(), 5), 2);
    set_block_stop(t.b());
    run_workers(t.b(), 2, [](const char*, std::string&) { ADD_FAILURE(); });
    EXPECT_EQ(t.b().next_job, 0u);
}

TEST(crawl_block, result_offsets_outside_the_block_are_refused) {
    test_block t;
    crawl_block_prepare(t.b(), fill(t.b(), 1), 1);
    crawl_job& j = t.b().jobs[0];
    j.state = crawl_job_done;
    // Ending exactly at the block's end is good, one byte more is not. The last pair wraps to 0x10
    // in 32 bits, so a plain sum would let it through.
    struct {
        uint32_t offset, length;
        bool good;
    } cases[] = {{0, 10, true},
                 {crawl_data_size - 4, 4, true},
                 {crawl_data_size - 4, 5, false},
                 {crawl_data_size + 1, 0, false},
                 {0xfffffff0, 0x20, false}};
    for (const auto& c : cases) {
        j.result_offset = c.offset;
        j.result_length = c.length;
        substring record;
        EXPECT_EQ(crawl_block_result(t.b(), 0, record), c.good) << c.offset << "+" << c.length;
    }
    // The range is valid again, so only the state can cause the refusal.
    j.state = crawl_job_taken;
    substring record;
    j.result_offset = 0;
    EXPECT_FALSE(crawl_block_result(t.b(), 0, record));
    t.b().jobs[0].input_offset = crawl_path_limit;  // a path offset out of range names no path
    EXPECT_TRUE(crawl_block_path(t.b(), 0).empty());
}

TEST(crawl_block, names_are_not_predictable) {
    const std::string a = crawl_block_name(42, 1), b = crawl_block_name(42, 1);
    EXPECT_EQ(a.rfind("42:crawl:1:", 0), 0u);
    // Equal arguments give different names, so the part after the prefix does not follow from
    // them.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find('/'), std::string::npos);
}

}  // namespace
