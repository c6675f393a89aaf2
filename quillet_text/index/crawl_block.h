// crawl_block: the shared memory through which the crawler hands one batch of files to its
// worker processes and gets their index records back. Nothing else passes between them.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/spin_lock.h"
#include "core/substring.h"

constexpr uint32_t crawl_block_size = 0x400000;
constexpr uint32_t crawl_max_jobs = 4096;
constexpr uint32_t crawl_max_workers = 16;
constexpr uint32_t crawl_path_limit = 0x100000;  // bytes of paths (NULs included) per batch

enum : uint32_t { crawl_job_waiting = 0, crawl_job_taken = 1, crawl_job_done = 2 };

struct crawl_job {
    uint32_t input_offset;   // of the path in the data area
    uint32_t result_offset;  // of the record in the data area
    uint32_t result_length;
    uint32_t worker_pid;
    uint32_t state;
};

// The block's fixed part; the data area follows it to the end of the block.
struct crawl_block {
    spin_lock lock;
    uint8_t reserved[60];
    uint32_t worker_pid[crawl_max_workers];
    int32_t worker_job[crawl_max_workers];
    uint8_t stop;
    uint8_t reserved2[3];
    uint32_t editor_pid;
    uint32_t unregistered_workers;
    uint32_t job_count;
    uint32_t next_job;
    uint32_t data_used;
    crawl_job jobs[crawl_max_jobs];

    char* data() { return reinterpret_cast<char*>(this) + sizeof(crawl_block); }
    const char* data() const { return reinterpret_cast<const char*>(this) + sizeof(crawl_block); }
};
static_assert(offsetof(crawl_block, worker_pid) == 64 && offsetof(crawl_block, worker_job) == 128 &&
              offsetof(crawl_block, stop) == 192 && offsetof(crawl_block, editor_pid) == 196 &&
              offsetof(crawl_block, jobs) == 216 && sizeof(crawl_block) == 82136);
constexpr uint32_t crawl_data_size = crawl_block_size - sizeof(crawl_block);

// Fields read by one side while the other may write them.
inline uint32_t load_shared(const uint32_t& v) {
    return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(v)).load(std::memory_order_acquire);
}
inline int32_t load_shared(const int32_t& v) {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(v)).load(std::memory_order_acquire);
}
inline void store_shared(uint32_t& v, uint32_t x) { std::atomic_ref<uint32_t>(v).store(x, std::memory_order_release); }
inline void store_shared(int32_t& v, int32_t x) { std::atomic_ref<int32_t>(v).store(x, std::memory_order_release); }
inline bool block_stopped(const crawl_block& b) {
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(b.stop)).load(std::memory_order_acquire) != 0;
}
inline void set_block_stop(crawl_block& b) { std::atomic_ref<uint8_t>(b.stop).store(1, std::memory_order_release); }

// A block name only this process knows in advance: another user cannot create it first.
std::string crawl_block_name(uint32_t editor_pid, int32_t serial);

// Editor side. Adds a job for the path unless the batch is full (4096 jobs, or the path would
// take the paths past their limit); path_total is the bytes of paths so far.
bool crawl_block_add_job(crawl_block& b, substring path, uint32_t& path_total);
// After the jobs: data used, the first worker_count job slots at -1, the unregistered count.
void crawl_block_prepare(crawl_block& b, uint32_t path_total, uint32_t worker_count);
// The path of a job, or empty when its offset does not name a path inside the block.
substring crawl_block_path(const crawl_block& b, uint32_t job);
// Bytes of the batch's paths at the start of the data area.
uint32_t crawl_block_paths_size(const crawl_block& b);
// A done job's record, checked against the block; false for anything else.
bool crawl_block_result(const crawl_block& b, uint32_t job, substring& record);

// Worker side: registers in the first free slot (-1 when none).
int32_t crawl_worker_register(crawl_block& b, uint32_t pid);
// Takes jobs until there are none, stop is set, or a record does not fit (the job is handed
// back). A record that could not fit beside the batch's paths even with no other record is
// stored as its header with no symbols instead. crawl appends the record of the path to out.
void crawl_worker_loop(crawl_block& b, uint32_t pid, int32_t slot,
                       const std::function<void(const char* path, std::string& out)>& crawl);

// A worker's whole life over the named block: open, register, watch the editor (its end ends
// this process with code 1), take jobs, unmap. False when the block cannot be opened.
bool run_crawl_worker(const char* block_name, const std::function<void(const char* path, std::string& out)>& crawl);
