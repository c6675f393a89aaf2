/*
 * Runs file requests on a pool of worker threads and carries their results back in two steps. A
 * worker takes a request, does the blocking file work and posts a result_helper; the async runner
 * thread makes the callback's first call and passes the same result to the main queue, whose
 * thread makes the second and frees it. The result holds a reference to its request, which can so
 * outlive the worker's own. A basic_io_request skips the async step. Shutdown must stop the
 * workers first, then the async runner, and free the worker contexts last, because deliveries find
 * the main queue through them.
 */
#include "core/io/io_requests.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"
#include "core/log.h"

// --- deliveries ---

class result_helper::main_work_item : public work_item {
public:
    explicit main_work_item(result_helper* result) : result_(result) {}
    ~main_work_item() override { delete result_; }  // also when discarded unrun
    void run() override { result_->deliver_main(); }

private:
    result_helper* result_;
};

class result_helper::async_work_item : public work_item {
public:
    explicit async_work_item(result_helper* result) : result_(result) {}
    ~async_work_item() override { delete result_; }  // only when discarded unrun
    void run() override {
        result_->deliver_async();
        result_helper* r = result_;
        // Cleared before the post, since the main queue's thread may run and delete the result at
        // once, and this item's destructor would otherwise delete it a second time.
        result_ = nullptr;
        r->context->main_queue->post(new main_work_item(r));
    }

private:
    result_helper* result_;
};

void result_helper::post(io_worker_context& context, result_helper* result) {
    result->context = &context;
    context.async_queue->post(new async_work_item(result));
}

namespace {

// Holds the request's main-side call and the reference that keeps the request alive until then.
class basic_io_request_work_item : public work_item {
public:
    explicit basic_io_request_work_item(SP<basic_io_request> request) : request_(std::move(request)) {}
    void run() override { request_->main_side(); }

private:
    SP<basic_io_request> request_;
};

}  // namespace

void basic_io_request::run(io_worker_context& context) {
    io_side(context);
    // The new reference lets the request outlive the worker's, which worker_main releases as soon
    // as run returns.
    context.main_queue->post(new basic_io_request_work_item(SP<basic_io_request>(this)));
}

// --- the pool ---

io_worker_pool::io_worker_pool(work_queue* main_queue, int32_t worker_count) : main_queue_(main_queue) {
    async_runner_ = std::make_unique<thread_queue_runner>(&async_queue_);
    // A pool without workers would never run anything.
    worker_count = std::max(worker_count, int32_t(1));
    for (int32_t i = 0; i < worker_count; ++i) {
        auto context = std::make_unique<io_worker_context>();
        context->pool = this;
        context->main_queue = main_queue;
        context->async_queue = &async_queue_;
        workers_.push_back(std::move(context));
    }
    for (auto& context : workers_) context->thread = create_thread(&io_worker_pool::worker_main, context.get());
}

io_worker_pool::~io_worker_pool() {
    {
        // Set under the mutex so that a worker between its check of stopping_ and its wait cannot
        // miss the wake-up.
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
    }
    condition_.notify_all();
    for (auto& context : workers_) {
        context->stop.store(true);
        // Waits for the request in progress to finish; take hands out no more, even if some are
        // still queued.
        if (context->thread) join_thread(context->thread);
        context->thread = nullptr;
    }
    drop_queued();
    // The final pass delivers the results already due; what the workers' last results still
    // post after it stays unrun.
    async_runner_->stop();
    async_runner_.reset();
    async_queue_.clear();
    // Freed only now: the async deliveries reach the main queue through the workers' contexts.
    workers_.clear();
}

void io_worker_pool::drop_queued() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (request_list& q : queues_) {
        for (io_request* r = q.head; r;) {
            // Read first, as release may free r.
            io_request* next = r->next_;
            r->next_ = r->previous_ = nullptr;
            r->release();
            r = next;
        }
        q.head = q.tail = nullptr;
    }
}

void io_worker_pool::post(SP<io_request> request, int32_t priority) {
    if (!request) return;
    priority = std::clamp(priority, int32_t(0), priority_count - 1);
    io_request* r = request.detach();  // the queue's reference
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopping_) {
            r->release();
            return;
        }
        request_list& q = queues_[priority];
        r->next_ = nullptr;
        r->previous_ = q.tail;
        if (q.tail) q.tail->next_ = r;
        else q.head = r;
        q.tail = r;
    }
    condition_.notify_one();
}

// Searches from queue 0 every time, so a request waits while a lower-numbered queue has one, and
// within a queue the oldest goes first. With A and B in queue 2 and C arriving in queue 0, the
// order is C, A, B. The caller receives the queue's reference and must release it.
io_request* io_worker_pool::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (stopping_) return nullptr;
        for (request_list& q : queues_) {
            if (io_request* r = q.head) {
                q.head = r->next_;
                if (q.head) q.head->previous_ = nullptr;
                else q.tail = nullptr;
                r->next_ = r->previous_ = nullptr;
                return r;
            }
        }
        // Another worker may take the request before this one wakes, so the loop searches again
        // after each wait.
        condition_.wait(lock);
    }
}

void io_worker_pool::worker_main(void* arg) {
    auto* context = static_cast<io_worker_context*>(arg);
    set_thread_name("io_worker");
    while (io_request* r = context->pool->take()) {
        r->run(*context);
        r->release();
    }
}

// --- requests with callbacks ---

namespace {

// The callback goes right after its last main-thread call, on that thread, whichever thread
// drops the request's last reference.
template <class Request>
void release_callback(Request& request) {
    delete request.callback;
    // Cleared because a request's destructor may still delete its callback, as
    // stream_file_request's does.
    request.callback = nullptr;
}

class read_file_result : public result_helper {
public:
    read_file_result(SP<read_file_request> request, char* data, uint64_t size)
        : request_(std::move(request)), data_(data), size_(size) {}
    ~read_file_result() override { delete[] data_; }
    void deliver_async() override { request_->callback->async_file_read(request_->path, data_, size_); }
    void deliver_main() override {
        request_->callback->file_read(request_->path, data_, size_);
        release_callback(*request_);
    }

private:
    SP<read_file_request> request_;
    char* data_;
    uint64_t size_;
};

class stat_file_result : public result_helper {
public:
    stat_file_result(SP<stat_file_request> request, const file_info& info, bool ok)
        : request_(std::move(request)), info_(info), ok_(ok) {}
    void deliver_async() override { request_->callback->async_file_stat(request_->path, ok_, info_); }
    void deliver_main() override {
        request_->callback->file_stat(request_->path, ok_, info_);
        release_callback(*request_);
    }

private:
    SP<stat_file_request> request_;
    file_info info_;
    bool ok_;
};

class realpath_result : public result_helper {
public:
    realpath_result(SP<resolve_path_request> request, std::string resolved, bool ok)
        : request_(std::move(request)), resolved_(std::move(resolved)), ok_(ok) {}
    void deliver_async() override { request_->callback->async_path_resolved(request_->path, ok_, resolved_); }
    void deliver_main() override {
        request_->callback->path_resolved(request_->path, ok_, resolved_);
        release_callback(*request_);
    }

private:
    SP<resolve_path_request> request_;
    std::string resolved_;
    bool ok_;
};

class scan_dir_result : public result_helper {
public:
    explicit scan_dir_result(SP<scan_dir_request> request) : request_(std::move(request)) {}
    void deliver_async() override { request_->callback->async_dir_scanned(request_->path, entries); }
    void deliver_main() override {
        request_->callback->dir_scanned(request_->path, entries);
        release_callback(*request_);
    }

    // Filled together with the entries and kept beside them, because the path in a file_info is a
    // substring, which does not own its characters.
    arena text{65536};
    std::vector<file_info> entries;

private:
    SP<scan_dir_request> request_;
};

class scan_single_dir_result : public result_helper {
public:
    explicit scan_single_dir_result(SP<scan_single_dir_request> request) : request_(std::move(request)) {}
    void deliver_async() override { request_->callback->async_dir_scanned(request_->path.view(), entries); }
    void deliver_main() override {
        request_->callback->dir_scanned(request_->path.view(), entries);
        release_callback(*request_);
    }

    arena text{65536};
    std::vector<file_info> entries;

private:
    SP<scan_single_dir_request> request_;
};

// One chunk of a stream. Several of these can share one request and its callback, so only the one
// marked last releases the callback; this relies on both queues delivering in the order of
// posting.
class stream_file_result : public result_helper {
public:
    stream_file_result(SP<stream_file_request> request, char* data, uint64_t size, uint64_t offset, int64_t file_size,
                       bool last)
        : request_(std::move(request)), data_(data), size_(size), offset_(offset), file_size_(file_size), last_(last) {}
    ~stream_file_result() override { delete[] data_; }
    void deliver_async() override {
        request_->callback->async_file_chunk(request_->path, data_, size_, offset_, uint64_t(file_size_));
    }
    void deliver_main() override {
        request_->callback->file_chunk(request_->path, data_, size_, offset_, uint64_t(file_size_));
        if (last_) release_callback(*request_);
    }

private:
    SP<stream_file_request> request_;
    char* data_;
    uint64_t size_;
    uint64_t offset_;
    int64_t file_size_;
    bool last_;
};

bool descend_through_callback(const file_info& entry, void* callback) {
    return static_cast<scan_dir_callback*>(callback)->should_descend(entry);
}

}  // namespace

void read_file_request::run(io_worker_context& context) {
    char* data = nullptr;
    uint64_t size = 0;
    read_whole_file(path.c_str(), limit, data, size);
    deliver(context, data, size);
}

void read_file_request::deliver(io_worker_context& context, char* data, uint64_t size) {
    result_helper::post(context, new read_file_result(SP<read_file_request>(this), data, size));
}

void stat_file_request::run(io_worker_context& context) {
    file_info info;
    bool ok = stat_file(path.c_str(), info);
    if (!ok) info = file_info();
    // The path points into the request, which the result keeps alive through both calls.
    info.path = ok ? substring(path) : substring();
    result_helper::post(context, new stat_file_result(SP<stat_file_request>(this), info, ok));
}

void resolve_path_request::run(io_worker_context& context) {
    std::string resolved;
    bool ok = real_path(path.c_str(), resolved);
    result_helper::post(context, new realpath_result(SP<resolve_path_request>(this), std::move(resolved), ok));
}

void scan_dir_request::run(io_worker_context& context) {
    // Made before the scan, because its entries and text are filled in place. should_descend is
    // called during the scan, before either delivery.
    auto* result = new scan_dir_result(SP<scan_dir_request>(this));
    if (recursive) log_record("scan_dir_request::run", __FILE__, __LINE__).stream() << "scanning " << path;
    list_directory(path, pattern, recursive, &descend_through_callback, callback, result->entries, result->text);
    if (recursive) log_record("scan_dir_request::run", __FILE__, __LINE__).stream() << "scanned " << path;
    result_helper::post(context, result);
}

scan_single_dir_request::scan_single_dir_request(substring p, scan_single_dir_callback* callback) : callback(callback) {
    path.resize(p.size());
    // An empty path may have a null data pointer, which memcpy does not allow even for 0 bytes.
    if (!p.empty()) std::memcpy(path.data(), p.data(), p.size());
}

void scan_single_dir_request::run(io_worker_context& context) {
    auto* result = new scan_single_dir_result(SP<scan_single_dir_request>(this));
    std::string dir = path.str();
    list_single_directory(dir, result->entries, result->text);
    result_helper::post(context, result);
}

// The callback is already null if its last main-thread call was made; it is deleted here when the
// request or its last delivery was dropped.
stream_file_request::~stream_file_request() {
    if (file) std::fclose(file);
    delete callback;
}

// Works out the range from start to end, then reads it in pieces of chunk_size and posts each as
// its own result. A 1000-byte file with start 200, length 0 and chunk_size 300 gives end 1000 and
// chunks of 300, 300 and 200 bytes at offsets 200, 500 and 800.
void stream_file_request::run(io_worker_context& context) {
    file = open_regular_file_for_reading(path.c_str());
    if (file) {
        // The :: is needed because the member file_size hides the function.
        file_size = ::file_size(file);
        uint64_t size = file_size < 0 ? 0 : uint64_t(file_size);
        if (file_size < 0) file_size = 0;
        if (start >= size) {
            end = start;  // nothing to read
        } else {
            // Length 0 means up to the end of the file. Comparing with size - start, rather than
            // adding first, keeps a huge length from overflowing: with size 1000, start 900 and
            // length 500, 500 > 100 gives end 1000.
            end = (length == 0 || length > size - start) ? size : start + length;
            if (fseeko(file, off_t(start), SEEK_SET) != 0) end = start;
        }
    } else {
        start = end = 0;
        file_size = 0;
    }
    // Without a chunk size the range could never be read through: report it as unreadable.
    if (chunk_size == 0) end = start;

    position = start;
    // The body runs at least once, so an empty range still posts one result, marked last, which
    // releases the callback.
    do {
        uint64_t n = std::min(chunk_size, end - position);
        char* block = nullptr;
        uint64_t got = 0;
        if (n > 0) {
            block = new char[size_t(n)];
            got = std::fread(block, 1, size_t(n), file);
            if (got != n) {
                delete[] block;
                block = nullptr;
                got = 0;
                // A short read drops the piece and ends the range here, which makes last true. If
                // the chunk at 800 gets only 150 of its 200 bytes, the callback sees null data at
                // offset 800 after two good chunks.
                end = position;
            }
        }
        bool last = position + got == end;
        // The result takes over block. Once the last one is posted, the main queue's thread may
        // delete the callback at any moment, so the code below must not touch it.
        result_helper::post(
            context, new stream_file_result(SP<stream_file_request>(this), block, got, position, file_size, last));
        position += got;
    } while (position != end);

    if (file) {
        // Closed here on the worker, as the destructor runs only after the posted chunks have let
        // go of the request.
        std::fclose(file);
        file = nullptr;
    }
}
