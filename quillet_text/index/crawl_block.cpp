#include "quillet_text/index/crawl_block.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/log.h"
#include "core/process.h"
#include "core/shared_mapping.h"
#include "quillet_text/index/index_record.h"

std::string crawl_block_name(uint32_t editor_pid, int32_t serial) {
    uint64_t secret = 0;
    if (getrandom(&secret, sizeof secret, 0) != static_cast<ssize_t>(sizeof secret)) {
        // Without the kernel's random source, still nothing another user can read off the process list.
        secret = reinterpret_cast<uintptr_t>(&secret) ^ static_cast<uint64_t>(__builtin_ia32_rdtsc());
    }
    char name[64];
    snprintf(name, sizeof name, "%u:crawl:%d:%016llx", editor_pid, serial, static_cast<unsigned long long>(secret));
    return name;
}

bool crawl_block_add_job(crawl_block& b, substring path, uint32_t& path_total) {
    if (b.job_count >= crawl_max_jobs) return false;
    const uint64_t needed = uint64_t{path_total} + path.size() + 1;
    if (needed > crawl_path_limit) return false;
    char* at = b.data() + path_total;
    if (path.size()) memcpy(at, path.data(), path.size());
    at[path.size()] = 0;
    b.jobs[b.job_count].input_offset = path_total;
    path_total = static_cast<uint32_t>(needed);
    ++b.job_count;
    return true;
}

void crawl_block_prepare(crawl_block& b, uint32_t path_total, uint32_t worker_count) {
    b.data_used = path_total;
    for (uint32_t i = 0; i < worker_count && i < crawl_max_workers; ++i) b.worker_job[i] = -1;
    b.unregistered_workers = worker_count;
}

substring crawl_block_path(const crawl_block& b, uint32_t job) {
    if (job >= b.job_count || job >= crawl_max_jobs) return {};
    const uint32_t offset = b.jobs[job].input_offset;
    if (offset >= crawl_path_limit) return {};
    const char* begin = b.data() + offset;
    const void* end = memchr(begin, 0, crawl_path_limit - offset);
    if (!end) return {};
    return substring(begin, static_cast<const char*>(end));
}

bool crawl_block_result(const crawl_block& b, uint32_t job, substring& record) {
    if (job >= crawl_max_jobs) return false;
    const crawl_job& j = b.jobs[job];
    if (j.state != crawl_job_done) return false;
    if (j.result_offset > crawl_data_size || j.result_length > crawl_data_size - j.result_offset) return false;
    record = substring(b.data() + j.result_offset, b.data() + j.result_offset + j.result_length);
    return true;
}

uint32_t crawl_block_paths_size(const crawl_block& b) {
    const uint32_t jobs = std::min(load_shared(b.job_count), crawl_max_jobs);
    if (jobs == 0) return 0;
    const substring last = crawl_block_path(b, jobs - 1);
    if (last.data() == nullptr) return crawl_path_limit;
    return static_cast<uint32_t>(last.data() + last.size() + 1 - b.data());
}

int32_t crawl_worker_register(crawl_block& b, uint32_t pid) {
    std::lock_guard<spin_lock> hold(b.lock);
    for (uint32_t i = 0; i < crawl_max_workers; ++i) {
        if (b.worker_pid[i] != 0) continue;
        store_shared(b.worker_pid[i], pid);
        --b.unregistered_workers;
        return static_cast<int32_t>(i);
    }
    return -1;
}

namespace {

// Room for a record in the data area, under the lock.
bool reserve(crawl_block& b, size_t length, uint32_t& place) {
    std::lock_guard<spin_lock> hold(b.lock);
    if (uint64_t{b.data_used} + length > crawl_data_size) return false;
    place = b.data_used;
    b.data_used += static_cast<uint32_t>(length);
    return true;
}

}  // namespace

void crawl_worker_loop(crawl_block& b, uint32_t pid, int32_t slot,
                       const std::function<void(const char* path, std::string& out)>& crawl) {
    if (slot < 0 || slot >= static_cast<int32_t>(crawl_max_workers)) return;
    std::string record;
    while (!block_stopped(b)) {
        uint32_t job;
        {
            std::lock_guard<spin_lock> hold(b.lock);
            job = b.next_job;
            if (job >= b.job_count || job >= crawl_max_jobs) {
                store_shared(b.worker_job[slot], -1);
                return;
            }
            store_shared(b.worker_job[slot], static_cast<int32_t>(job));
            b.next_job = job + 1;
        }
        crawl_job& j = b.jobs[job];
        store_shared(j.state, crawl_job_taken);
        store_shared(j.worker_pid, pid);
        const substring path = crawl_block_path(b, job);
        record.clear();
        crawl(std::string(path.data(), path.size()).c_str(), record);
        uint32_t place = 0;
        bool room = reserve(b, record.size(), place);
        if (!room && record.size() > index_record_header_size &&
            record.size() > crawl_data_size - crawl_block_paths_size(b)) {
            // Too large even for a block with no record in it: handed back, it would come back
            // in every batch. The file is kept with its size and time and no symbols.
            LOG << "indexing: the symbols of " << std::string(path.data(), path.size())
                << " do not fit a crawl block, no symbols recorded";
            const index_record_header header = read_index_record(record, nullptr);
            record.clear();
            append_index_record(record, header, {});
            room = reserve(b, record.size(), place);
        }
        if (!room) {
            store_shared(j.state, crawl_job_waiting);
            store_shared(j.worker_pid, 0);
            return;
        }
        memcpy(b.data() + place, record.data(), record.size());
        j.result_offset = place;
        j.result_length = static_cast<uint32_t>(record.size());
        store_shared(j.state, crawl_job_done);
    }
}

bool run_crawl_worker(const char* block_name, const std::function<void(const char* path, std::string& out)>& crawl) {
    shared_mapping mapping;
    if (!mapping.open(block_name, crawl_block_size)) return false;
    auto& b = *static_cast<crawl_block*>(mapping.view);
    const uint32_t pid = current_process_id();
    const int32_t slot = crawl_worker_register(b, pid);
    watch_process(load_shared(b.editor_pid), [] { exit_process(1); });
    crawl_worker_loop(b, pid, slot, crawl);
    mapping.close();
    return true;
}
