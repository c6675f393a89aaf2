// The asynchronous file system over an io worker pool.
#pragma once

#include "core/io/async_file_system.h"
#include "core/io/io_requests.h"

// The asynchronous file system over an io worker pool; results reach the callbacks on the pool's
// async runner thread, then on the thread of the main queue.
class default_file_system : public async_file_system {
public:
    default_file_system(work_queue* main_queue, int32_t worker_count) : pool_(main_queue, worker_count) {}
    // Stops the pool: queued requests are dropped and their callbacks never called.
    ~default_file_system() override = default;

    future<optional<std::string>> read_file(substring path, uint64_t limit) override;
    void read_file_async(substring path, read_file_callback* callback, uint64_t limit, int32_t priority) override;
    future<optional<file_info>> stat(substring path) override;
    void stat_async(substring path, stat_file_callback* callback, int32_t priority) override;
    void stream_file_async(substring path, uint64_t offset, uint64_t length, uint64_t chunk_size,
                           stream_file_callback* callback, int32_t priority) override;
    void scan_single_dir_async(substring path, scan_single_dir_callback* callback, int32_t priority) override;
    void scan_dir_async(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                        int32_t priority) override;
    future<std::string> realpath(substring path) override;
    void resolve_path_async(substring path, resolve_path_callback* callback, int32_t priority) override;
    future<optional<file_info>> query_info(substring path) override;
    io_worker_pool* worker_pool() override { return &pool_; }

private:
    template <class F>
    void post_bound(F f) {
        pool_.post(SP<io_request>(new bound_io_request<F>(std::move(f))), 0);
    }

    io_worker_pool pool_;
};
