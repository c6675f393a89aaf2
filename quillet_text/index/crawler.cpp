/*
 * Brings stored index records up to date, one batch of files at a time. start copies the items
 * into a queue and launches a detached thread; that thread drops files whose record is current,
 * lists the others in a shared memory block, spawns workers that are given the block's name, waits
 * for them and moves their results into the storage. The crawl thread polls state_ to learn of a
 * stop, while lock_ guards the block pointer and worker ids that stop and progress use from
 * outside it. The thread ends by posting finish's function, which reports the count and gives up
 * the thread's reference.
 */
#include "quillet_text/index/crawler.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "core/log.h"
#include "core/process.h"
#include "core/shared_mapping.h"
#include "core/thread.h"
#include "core/ui_post.h"
#include "quillet_text/index/crawl_block.h"
#include "quillet_text/index/index_record.h"

std::atomic<bool> indexing_logging{false};

namespace {

// Crawls of this process that are past the availability check; run_crawl_thread divides the
// processor budget by it.
std::atomic<int32_t> running_crawls{0};
// Goes into the block name beside the process id, so crawls running at once in one process do not
// share a name.
std::atomic<int32_t> crawl_serial{0};
std::atomic<bool> write_failure_logged{false};

}  // namespace

crawler::crawler(SP<crawl_storage> storage, int32_t index_workers, std::string worker_program)
    : storage_(std::move(storage)), path_arena_(0x10000), index_workers_(index_workers),
      worker_program_(std::move(worker_program)) {}

crawler::~crawler() = default;

// An index_workers below 1 means a choice by processor count. With 0 workers asked for, 8
// processors, 2 running crawls and 10 jobs, w is 4, by_jobs is 10 / 4 + 1 = 3, by_budget is 4 / 2
// = 2, and the result is 2.
int32_t crawler::worker_count(int32_t index_workers, int32_t processors, int32_t running, uint32_t jobs) {
    int32_t w = index_workers;
    if (w < 1) {
        w = std::max(processors, 1);
        if (w > 2) w /= 2;
    }
    const int64_t by_jobs = jobs / 4 + 1;
    const int64_t by_budget = w / std::max(running, 1);
    // The lower bound matters when more crawls run than the budget has workers, as 4 / 5 is 0. The
    // upper bound is the size of pids, last_seen and worker_ids_, so all of them must change
    // together.
    return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>({by_jobs, by_budget, 16})));
}

void crawler::start(const std::vector<crawl_item>& items, uint64_t stamp) {
    stamp_ = stamp;
    for (const crawl_item& item : items) {
        // The queue outlives this call, so the paths are copied; the extra byte holds a terminator
        // that the stored substring leaves out.
        char* copy = static_cast<char*>(path_arena_.alloc(item.path.size() + 1));
        if (item.path.size()) memcpy(copy, item.path.data(), item.path.size());
        copy[item.path.size()] = 0;
        queue_.push_back({substring(copy, copy + item.path.size()), item.size, item.modification_time});
    }
    state_ = 1;
    // With nothing to crawl the callback runs here, before start returns, and no thread is made.
    if (queue_.empty()) {
        std::function<void(int32_t)> done = std::move(done_);
        done_ = nullptr;
        if (done) done(0);
        return;
    }
    add_ref();  // the crawl thread's, released by the finish
    std::thread(&crawler::thread_main, this).detach();
}

void crawler::stop(bool wait) {
    // Set before the workers are killed: the crawl thread then sees a stop when it collects
    // results, and does not take the interrupted files for ones that crashed a worker.
    state_ = 2;
    done_ = nullptr;
    critical_section_lock hold(lock_);
    if (current_block_) set_block_stop(*current_block_);
    for (int32_t i = 0; i < worker_count_; ++i)
        if (worker_ids_[i]) terminate_process(worker_ids_[i]);
    // Waits for the worker processes, up to 500 ms each, and not for the crawl thread, which may
    // still be running when this returns.
    if (wait)
        for (int32_t i = 0; i < worker_count_; ++i)
            if (worker_ids_[i]) wait_for_process(worker_ids_[i], 500);
}

double crawler::progress() {
    const int32_t total = total_;
    // total_ stays 0 until the crawl thread has found the storage available, and this also avoids
    // a division by zero.
    if (total == 0) return 0;
    uint32_t next = 0;
    {
        critical_section_lock hold(lock_);
        if (current_block_) next = load_shared(current_block_->next_job);
    }
    // remaining_ changes only between batches, so the jobs handed out in the current block are
    // added. With 100 files, 40 remaining at the start of the batch and 10 handed out, this gives
    // (100 + 10 - 40) / 100 = 0.7.
    return (total + static_cast<double>(next) - remaining_) / total;
}

void crawler::thread_main(void* self) {
    set_thread_name("crawler");
    static_cast<crawler*>(self)->run_crawl_thread();
}

// A missing record counts as outdated. The stamp is compared too, so a file that did not change is
// still crawled again when the stamp given to start differs.
bool crawler::up_to_date(const crawl_item& item) {
    std::string value;
    if (!storage_->get(item.path, value)) return false;
    const index_record_header h = read_index_record(substring(value), nullptr);
    return h.size == item.size && h.modification_time == item.modification_time && h.stamp == stamp_;
}

void crawler::finish(int32_t stored) {
    px_post_function(
        [this, stored] {
            // Dropped before the call: a callback that holds this crawler would keep it forever.
            std::function<void(int32_t)> done = std::move(done_);
            done_ = nullptr;
            if (done) done(stored);
            path_arena_.clear();
            // Matches the add_ref in start and may destroy the crawler, so nothing may follow it.
            release();
        },
        0);
}

void crawler::run_crawl_thread() {
    if (!storage_->is_available()) {
        if (indexing_logging) LOG << "indexing: crawldb not available, indexing abandoned";
        finish(0);
        return;
    }
    // From here on every way out is a break from the loop, so the decrement at the end is always
    // reached.
    ++running_crawls;
    const int32_t serial = ++crawl_serial;
    const std::string name = crawl_block_name(current_process_id(), serial);
    int32_t stored = 0;
    total_ = remaining_ = static_cast<int32_t>(queue_.size());

    for (auto it = queue_.begin(); it != queue_.end() && state_ == 1;) it = up_to_date(*it) ? queue_.erase(it) : it + 1;
    if (!queue_.empty()) sleep_ms(50);

    while (!queue_.empty() && state_ == 1) {
        remaining_ = static_cast<int32_t>(queue_.size());
        shared_mapping mapping;
        crawl_block* block = nullptr;
        uint32_t path_total = 0;
        bool failed = false;
        // j advances only when a job is added, which keeps queue_[i] and jobs[i] the same file;
        // the collecting loop below depends on that. The record is checked again because another
        // crawl using this storage may have written it since the first sweep.
        for (size_t j = 0; j < queue_.size() && j < crawl_max_jobs;) {
            if (up_to_date(queue_[j])) {
                queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(j));
                continue;
            }
            // The mapping is made for the first outdated file, so a queue that turns out to be
            // current leaves block null and ends the crawl without spawning.
            if (!block) {
                if (!mapping.create(name.c_str(), crawl_block_size)) {
                    failed = true;
                    break;
                }
                block = static_cast<crawl_block*>(mapping.view);
                block->editor_pid = current_process_id();
                critical_section_lock hold(lock_);
                current_block_ = block;
            }
            if (!crawl_block_add_job(*block, queue_[j].path, path_total)) break;
            ++j;
        }
        auto close_block = [&] {
            {
                // The pointer is cleared under the lock before the view goes away, so stop and
                // progress cannot reach into a closed mapping.
                critical_section_lock hold(lock_);
                current_block_ = nullptr;
            }
            mapping.close();
        };
        if (failed || !block) {
            close_block();
            break;
        }

        const uint32_t jobs = block->job_count;
        const int32_t w = worker_count(index_workers_, static_cast<int32_t>(std::thread::hardware_concurrency()),
                                       running_crawls, jobs);
        crawl_block_prepare(*block, path_total, static_cast<uint32_t>(w));
        if (indexing_logging)
            LOG << "indexing [queue " << serial << "]: spawning " << w << " workers to process " << jobs << " / "
                << queue_.size() << " files";

        // Zero marks a worker that was not started; the cleanup after a failed spawn ends at the
        // first one.
        uint32_t pids[16] = {};
        bool spawned = true;
        for (int32_t k = 0; k < w; ++k) {
            const char* argv[] = {worker_program_.c_str(), "--crawl", name.c_str()};
            pids[k] = spawn_process(worker_program_.c_str(), 3, argv);
            if (!pids[k]) {
                spawned = false;
                break;
            }
        }
        if (!spawned) {
            LOG << "indexing [queue " << serial << "]: unable to spawn workers";
            // The ones already started would go on over a block nobody reads.
            for (int32_t k = 0; k < w && pids[k]; ++k) {
                terminate_process(pids[k]);
                wait_for_process(pids[k], 500);
            }
            close_block();
            break;
        }
        {
            // Ids and count are published together, since stop walks worker_ids_ up to
            // worker_count_.
            critical_section_lock hold(lock_);
            std::copy(pids, pids + w, worker_ids_);
            worker_count_ = w;
        }
        int32_t last_seen[16];
        std::fill(last_seen, last_seen + 16, -1);

        // k moves on only when worker k has ended, but each timeout looks at all the workers, as
        // the stuck one need not be the one waited on.
        for (int32_t k = 0; k < w;) {
            const int32_t r = wait_for_process(pids[k], watchdog_ms_);
            if (r != process_running) {
                critical_section_lock hold(lock_);
                worker_ids_[k] = 0;
                ++k;
                continue;
            }
            for (int32_t l = 0; l < w; ++l) {
                const int32_t j = load_shared(block->worker_job[l]);
                // A worker counts as stuck when two looks in a row find it on the same job. Job 5
                // and then job 6 is progress; job 5 twice means at least one full watchdog wait,
                // 20 seconds by default, on one file.
                if (j < 0 || j != last_seen[l]) {
                    last_seen[l] = j;
                    continue;
                }
                last_seen[l] = -1;
                const uint32_t pid = load_shared(block->worker_pid[l]);
                const substring path = crawl_block_path(*block, static_cast<uint32_t>(j));
                LOG << "worker " << pid << " appears stuck while processing file "
                    << std::string(path.data(), path.size()) << ", killing process";
                // Only a process this crawl started: a pid read from the block is not trusted.
                critical_section_lock hold(lock_);
                for (int32_t m = 0; m < w; ++m)
                    if (worker_ids_[m] && worker_ids_[m] == pid) {
                        terminate_process(pid);
                        // Keeps stop from killing it a second time; pids still has the id, so the
                        // outer loop goes on to wait for its end.
                        worker_ids_[m] = 0;
                    }
            }
        }
        {
            critical_section_lock hold(lock_);
            worker_count_ = 0;
        }
        set_block_stop(*block);

        // Clamped to the batch size, so that i stays within queue_ whatever value the workers left
        // in next_job.
        const uint32_t handed = std::min(block->next_job, jobs);
        // Nothing would leave the queue after such a batch, so another pass could repeat it
        // without end.
        if (handed == 0) {
            LOG << "indexing [queue " << serial << "]: no files were indexed out of the " << jobs
                << " queued, abandoning crawl";
            close_block();
            break;
        }
        int32_t batch_stored = 0;
        const bool stopping = state_ != 1;
        for (uint32_t i = 0; i < handed; ++i) {
            const crawl_job& job = block->jobs[i];
            // Not taken by a worker; it stays in the queue for the next batch.
            if (job.state == crawl_job_waiting) continue;
            const crawl_item& item = queue_[i];
            const std::string path(item.path.data(), item.path.size());
            std::string value;
            substring record;
            // A job without a result gets a record with no symbols if it finished or its worker
            // died, so the file is not tried again until it or the stamp changes. If a stop cut it
            // short, the value stays empty and reads back with stamp 0, which no stamp from
            // index_record_stamp equals.
            if (crawl_block_result(*block, i, record)) {
                value.assign(record.data(), record.size());
            } else if (job.state == crawl_job_done || !stopping) {
                if (job.state != crawl_job_done)
                    LOG << "indexing: crawler exited while processing " << path << ", no symbols recorded";
                value = stat_only_index_record(path.c_str(), stamp_);
            }
            if (!storage_->put(item.path, substring(value)) && !write_failure_logged.exchange(true))
                LOG << "indexing: Unable to write to index, index is likely corrupted, and will be recreated "
                       "after restarting.";
            ++stored;
            ++batch_stored;
        }
        if (indexing_logging) LOG << "indexing [queue " << serial << "]: indexed " << batch_stored << " files";
        // Runs from the back because erasing shifts later entries: removing 2 leaves 0 and 1 in
        // place, while removing 0 first would put file 1 at index 0.
        for (uint32_t i = handed; i-- > 0;)
            if (block->jobs[i].state != crawl_job_waiting) queue_.erase(queue_.begin() + i);
        // The job states above are read from the mapping, so it closes after them, and before the
        // next pass creates one under the same name.
        close_block();
    }
    --running_crawls;
    finish(stored);
}
