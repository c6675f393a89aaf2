/*
 * Turns each file system call into a request on the worker pool and returns without waiting for
 * it. Calls that answer through a future capture a promise in a lambda, which a worker runs and
 * which fulfils the promise there, so a continuation already attached runs on that worker. Calls
 * that take a callback wrap it in a request that does the file work and delivers its result on the
 * async runner and then on the main queue. The first kind goes in at priority 0, the second at the
 * caller's priority.
 */
#include "core/io/default_file_system.h"

#include "core/file.h"

future<optional<std::string>> default_file_system::read_file(substring path, uint64_t limit) {
    promise<optional<std::string>> p;
    // The lambda owns a copy of the path, as the caller's text may be gone when a worker gets to
    // it.
    post_bound([path = path.str(), p, limit] {
        char* data = nullptr;
        uint64_t size = 0;
        if (read_whole_file(path.c_str(), limit, data, size)) {
            std::string bytes(data, size_t(size));
            delete[] data;
            p.set_value(optional<std::string>(std::move(bytes)));
        } else {
            p.set_value(optional<std::string>());
        }
    });
    return p.get_future();
}

void default_file_system::read_file_async(substring path, read_file_callback* callback, uint64_t limit,
                                          int32_t priority) {
    pool_.post(SP<io_request>(new read_file_request(path, limit, callback)), priority);
}

future<optional<file_info>> default_file_system::stat(substring path) {
    promise<optional<file_info>> p;
    post_bound([path = path.str(), p] {
        file_info info;
        if (stat_file(path.c_str(), info)) {
            info.path = substring();
            p.set_value(optional<file_info>(info));
        } else {
            p.set_value(optional<file_info>());
        }
    });
    return p.get_future();
}

void default_file_system::stat_async(substring path, stat_file_callback* callback, int32_t priority) {
    pool_.post(SP<io_request>(new stat_file_request(path, callback)), priority);
}

void default_file_system::stream_file_async(substring path, uint64_t offset, uint64_t length, uint64_t chunk_size,
                                            stream_file_callback* callback, int32_t priority) {
    pool_.post(SP<io_request>(new stream_file_request(path, offset, length, chunk_size, callback)), priority);
}

void default_file_system::scan_single_dir_async(substring path, scan_single_dir_callback* callback, int32_t priority) {
    pool_.post(SP<io_request>(new scan_single_dir_request(path, callback)), priority);
}

void default_file_system::scan_dir_async(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                                         int32_t priority) {
    pool_.post(SP<io_request>(new scan_dir_request(path, pattern, recursive, callback)), priority);
}

future<std::string> default_file_system::realpath(substring path) {
    promise<std::string> p;
    post_bound([path = path.str(), p] {
        std::string resolved;
        // The future carries no success flag, so a failure shows only in what real_path leaves in
        // resolved.
        real_path(path.c_str(), resolved);
        p.set_value(std::move(resolved));
    });
    return p.get_future();
}

void default_file_system::resolve_path_async(substring path, resolve_path_callback* callback, int32_t priority) {
    pool_.post(SP<io_request>(new resolve_path_request(path, callback)), priority);
}

future<optional<file_info>> default_file_system::query_info(substring) {
    promise<optional<file_info>> p;
    // Fulfilled on a worker like the other futures, though nothing is looked up.
    post_bound([p] { p.set_value(optional<file_info>()); });
    return p.get_future();
}
