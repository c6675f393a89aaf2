// crawler: brings the symbol index up to date for one list of files. It drops the files whose
// record is current, hands the rest in batches to worker processes, kills workers that hang,
// stores their records and reports how many it stored, on the UI thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/critical_section.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "quillet_text/index/crawl_storage.h"
#include "quillet_text/index/indexing_log.h"

struct crawl_block;

struct crawl_item {
    substring path;  // internal path form
    uint64_t size = 0;
    uint64_t modification_time = 0;
};

class crawler : public ref_counted {
public:
    // worker_program: the executable started with "--crawl" and the block name.
    crawler(SP<crawl_storage> storage, int32_t index_workers, std::string worker_program);
    ~crawler() override;

    // Called once on the UI thread with the number of records stored; stop drops it.
    void set_done_callback(std::function<void(int32_t)> fn) { done_ = std::move(fn); }
    // How long the watchdog waits on a worker before it looks for one stuck on a file.
    void set_watchdog_ms(uint32_t ms) { watchdog_ms_ = ms; }

    void start(const std::vector<crawl_item>& items, uint64_t stamp);
    void stop(bool wait);
    double progress();
    static const char* progress_name() { return "Indexing Files"; }
    const SP<crawl_storage>& storage() const { return storage_; }
    bool running() const { return state_.load() == 1; }

    // The number of workers for a batch: one per four jobs, within the processor budget shared
    // between the crawls running at once, at most 16.
    static int32_t worker_count(int32_t index_workers, int32_t processors, int32_t running_crawls, uint32_t jobs);

private:
    static void thread_main(void* self);
    void run_crawl_thread();
    bool up_to_date(const crawl_item& item);
    void finish(int32_t stored);

    std::function<void(int32_t)> done_;
    SP<crawl_storage> storage_;
    std::atomic<int32_t> state_{0};  // 0 idle, 1 running, 2 stopping
    std::atomic<int32_t> total_{0};
    std::atomic<int32_t> remaining_{0};
    std::deque<crawl_item> queue_;
    arena path_arena_;
    critical_section lock_;
    crawl_block* current_block_ = nullptr;
    uint32_t worker_ids_[16] = {};
    int32_t worker_count_ = 0;
    int32_t index_workers_;
    uint64_t stamp_ = 0;
    std::string worker_program_;
    uint32_t watchdog_ms_ = 20000;
};
