// The asynchronous file system interface and the callback objects its reads, stats and scans answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/io/future.h"
#include "core/substring.h"

class io_worker_pool;

// Callback objects: made by the caller with new and handed over with the call; the file system
// deletes each after its last call. The first call of a pair runs on the io pool's async runner
// thread, the second on the UI thread.

class read_file_callback {
public:
    virtual ~read_file_callback() = default;
    // data is null and size 0 on failure; the bytes are freed after file_read returns.
    virtual void async_file_read(substring path, const char* data, uint64_t size) = 0;
    virtual void file_read(substring path, const char* data, uint64_t size) = 0;
};

class stat_file_callback {
public:
    virtual ~stat_file_callback() = default;
    // When ok is false the info's path is empty, its size and times -1, identity and flags 0.
    virtual void async_file_stat(substring path, bool ok, const file_info& info) = 0;
    virtual void file_stat(substring path, bool ok, const file_info& info) = 0;
};

class resolve_path_callback {
public:
    virtual ~resolve_path_callback() = default;
    virtual void async_path_resolved(substring path, bool ok, substring resolved) = 0;
    virtual void path_resolved(substring path, bool ok, substring resolved) = 0;
};

class scan_single_dir_callback {
public:
    virtual ~scan_single_dir_callback() = default;
    // Bare names, unsorted. The first call may reorder or filter the entries in place; the
    // second sees what it left. The entries are freed after dir_scanned.
    virtual void async_dir_scanned(substring path, std::vector<file_info>& entries) = 0;
    virtual void dir_scanned(substring path, std::vector<file_info>& entries) = 0;
};

class scan_dir_callback {
public:
    virtual ~scan_dir_callback() = default;
    // Called on an io worker for each folder a recursive scan meets.
    virtual bool should_descend(const file_info& folder) = 0;
    virtual void async_dir_scanned(substring path, std::vector<file_info>& entries) = 0;
    virtual void dir_scanned(substring path, std::vector<file_info>& entries) = 0;
};

class stream_file_callback {
public:
    virtual ~stream_file_callback() = default;
    // One pair of calls per chunk, in file order; an empty or unreadable range gives one chunk
    // with null data.
    virtual void async_file_chunk(substring path, const char* data, uint64_t size, uint64_t offset,
                                  uint64_t file_size) = 0;
    virtual void file_chunk(substring path, const char* data, uint64_t size, uint64_t offset, uint64_t file_size) = 0;
};

// Asynchronous access to files by internal path. Priorities run from 0 (served first) to 7.
// May be called from any thread.
class async_file_system {
public:
    virtual ~async_file_system() = default;
    virtual future<optional<std::string>> read_file(substring path, uint64_t limit) = 0;
    virtual void read_file_async(substring path, read_file_callback* callback, uint64_t limit, int32_t priority) = 0;
    // The info's path is empty: the future outlives the caller's text.
    virtual future<optional<file_info>> stat(substring path) = 0;
    virtual void stat_async(substring path, stat_file_callback* callback, int32_t priority) = 0;
    virtual void stream_file_async(substring path, uint64_t offset, uint64_t length, uint64_t chunk_size,
                                   stream_file_callback* callback, int32_t priority) = 0;
    virtual void scan_single_dir_async(substring path, scan_single_dir_callback* callback, int32_t priority) = 0;
    // Entries sorted by path.
    virtual void scan_dir_async(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                                int32_t priority) = 0;
    virtual future<std::string> realpath(substring path) = 0;
    virtual void resolve_path_async(substring path, resolve_path_callback* callback, int32_t priority) = 0;
    // Becomes ready holding no value.
    virtual future<optional<file_info>> query_info(substring path) = 0;
    virtual io_worker_pool* worker_pool() = 0;
};
