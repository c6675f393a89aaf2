// The startup cache of package files and archive directories, checked against size and modification time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"

// One cached source: a package file's bytes or an archive's directory, with the size and
// modification time the source had when it was cached. Readers compare those with the source's
// current ones before they use the contents.
class file_data : public ref_counted {
public:
    std::atomic<int32_t> hit_count{0};  // readers that used the entry in this run
    int32_t stored = 0;                 // 1: stored in this run, 0: came from the file
    int64_t modification_time = 0;      // FILETIME units, as file_info gives it
    int64_t size = 0;
    std::string contents;
};

constexpr uint32_t startup_cache_magic = 0x556ECACE;

// The process-wide startup cache. Read once before any lookup; lookups and stores may come
// from any thread; then exactly one of write_startup_cache or discard_startup_cache, after
// which lookups find nothing and stores are ignored.

// Reads the cache file (a missing, foreign or damaged file gives an empty cache) and returns
// the new state: 1 read-only, 2 recording.
int32_t read_startup_cache(const char* path, const std::vector<std::string>& exclusion_patterns, bool read_only);

bool startup_cache_lookup(substring key, SP<file_data>& out);
// True while the cache records and no exclusion pattern matches the key.
bool startup_cache_wants(substring key);
void startup_cache_store(substring key, const char* bytes, size_t count, int64_t modification_time, int64_t size);

// Writes the file when this run stored an entry or dropped one nobody used, then switches the
// cache off and empties it.
void write_startup_cache();
void discard_startup_cache();

// Writes magic, count and the zlib-compressed bytes, replacing the file atomically.
bool write_startup_cache_file(const char* path, uint32_t magic, const void* bytes, size_t count);

// The table form of a cache file's bytes; false (and an empty table) when the bytes are not a
// whole cache file.
using startup_cache_table = std::map<std::string, SP<file_data>>;
bool parse_startup_cache(substring file_bytes, startup_cache_table& table);
