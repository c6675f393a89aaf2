// File-system work run on io workers, with an optional follow-up call on the main queue's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/io/async_file_system.h"
#include "core/queue_runner.h"
#include "core/ref_counted.h"
#include "core/thread.h"
#include "core/work_queue.h"

class io_worker_pool;

// What an io worker hands to the requests it runs.
struct io_worker_context {
    io_worker_pool* pool = nullptr;
    work_queue* main_queue = nullptr;   // the UI queue, not owned
    work_queue* async_queue = nullptr;  // the pool's
    std::atomic<bool> stop{false};
    thread_handle thread = nullptr;
};

// A piece of file-system work, run on an io worker.
class io_request : public ref_counted {
public:
    virtual void run(io_worker_context& context) = 0;

private:
    friend class io_worker_pool;
    io_request* next_ = nullptr;
    io_request* previous_ = nullptr;
};

// Work on an io worker followed by a call on the main queue's thread.
class basic_io_request : public io_request {
public:
    void run(io_worker_context& context) override;
    virtual void io_side(io_worker_context& context) = 0;
    virtual void main_side() = 0;
};

// Work that needs no context.
class pure_io_request : public io_request {
public:
    void run(io_worker_context&) override { run_pure(); }
    virtual void run_pure() = 0;
};

// Calls a bound function that does the work and fulfils its promise.
template <class F>
class bound_io_request : public pure_io_request {
public:
    explicit bound_io_request(F f) : f_(std::move(f)) {}
    void run_pure() override { f_(); }

private:
    F f_;
};

// Carries one result: first to the pool's async queue, then to the main queue.
class result_helper {
public:
    virtual ~result_helper() = default;
    virtual void deliver_async() = 0;
    virtual void deliver_main() = 0;

    // Sets the context and posts the result's first delivery to its async queue.
    static void post(io_worker_context& context, result_helper* result);

    io_worker_context* context = nullptr;

    class async_work_item;
    class main_work_item;
};

// Eight first-in first-out queues (priority 0 served first) under one mutex, a few "io_worker"
// threads, and one async runner thread ("thread_queue") for the first delivery of every result.
class io_worker_pool {
public:
    static constexpr int32_t priority_count = 8;

    io_worker_pool(work_queue* main_queue, int32_t worker_count);
    // Queued requests are dropped unrun; a request being run completes first; results already
    // on the async queue are delivered.
    ~io_worker_pool();

    io_worker_pool(const io_worker_pool&) = delete;
    io_worker_pool& operator=(const io_worker_pool&) = delete;

    // Priorities outside 0..7 are taken as the nearest one.
    void post(SP<io_request> request, int32_t priority);

    // Called by workers: the next request, carrying the queue's reference; null once stopping.
    io_request* take();

    work_queue* main_queue() const { return main_queue_; }
    work_queue* async_queue() { return &async_queue_; }

private:
    struct request_list {
        io_request* head = nullptr;
        io_request* tail = nullptr;
    };

    static void worker_main(void* context);
    void drop_queued();

    request_list queues_[priority_count];
    std::mutex mutex_;
    std::condition_variable condition_;
    bool stopping_ = false;
    work_queue async_queue_;
    std::unique_ptr<thread_queue_runner> async_runner_;
    std::vector<std::unique_ptr<io_worker_context>> workers_;
    work_queue* main_queue_;
};

// The requests of the asynchronous file system. Each owns its callback.

class read_file_request : public io_request {
public:
    read_file_request(substring path, uint64_t limit, read_file_callback* callback)
        : path(path.str()), limit(limit), callback(callback) {}
    ~read_file_request() override { delete callback; }
    void run(io_worker_context& context) override;

    std::string path;
    uint64_t limit;
    read_file_callback* callback;

protected:
    // Hands the bytes read for this request to its callback, first on the async runner thread,
    // then on the UI thread. data: a new[] block, owned from here on; null and 0 on failure.
    void deliver(io_worker_context& context, char* data, uint64_t size);
};

class stat_file_request : public io_request {
public:
    stat_file_request(substring path, stat_file_callback* callback) : path(path.str()), callback(callback) {}
    ~stat_file_request() override { delete callback; }
    void run(io_worker_context& context) override;

    std::string path;
    stat_file_callback* callback;
};

class resolve_path_request : public io_request {
public:
    resolve_path_request(substring path, resolve_path_callback* callback) : path(path.str()), callback(callback) {}
    ~resolve_path_request() override { delete callback; }
    void run(io_worker_context& context) override;

    std::string path;
    resolve_path_callback* callback;
};

class scan_dir_request : public io_request {
public:
    scan_dir_request(substring path, substring pattern, bool recursive, scan_dir_callback* callback)
        : path(path.str()), pattern(pattern.str()), recursive(recursive), callback(callback) {}
    ~scan_dir_request() override { delete callback; }
    void run(io_worker_context& context) override;

    std::string path;
    std::string pattern;
    bool recursive;
    scan_dir_callback* callback;
};

class scan_single_dir_request : public io_request {
public:
    scan_single_dir_request(substring path, scan_single_dir_callback* callback);
    ~scan_single_dir_request() override { delete callback; }
    void run(io_worker_context& context) override;

    inline_buffer path;
    scan_single_dir_callback* callback;
};

class stream_file_request : public io_request {
public:
    stream_file_request(substring path, uint64_t offset, uint64_t length, uint64_t chunk_size,
                        stream_file_callback* callback)
        : path(path.str()), callback(callback), start(offset), length(length), chunk_size(chunk_size) {}
    ~stream_file_request() override;
    void run(io_worker_context& context) override;

    std::string path;
    stream_file_callback* callback;
    FILE* file = nullptr;
    int64_t file_size = 0;
    uint64_t position = 0;
    uint64_t start;
    uint64_t length;  // 0: to the end of the file
    uint64_t end = 0;
    uint64_t chunk_size;
};
