// Cache records of the syntax side: a 32-byte header saying which cache and payload format the
// record holds and which source state it was made from, then the payload as one zlib stream.
// A record that does not fit its caller's expectations is never an error: it is not used, and
// the caller rebuilds the data and writes a new record.
#pragma once

#include <cstdint>

#include "core/inline_buffer.h"
#include "core/substring.h"

class resource_access;

// Every reader passes this limit.
constexpr uint64_t cache_read_limit = 0x4000000;

// The version words of the caches; each also names its payload format.
enum cache_version : uint32_t {
    syntax_definition_cache_version = 0x13E96221,  // checks: size and time of the syntax file
    plist_cache_version = 0xA7FC43C0,              // checks: size and time of the source
    matcher_cache_version = 0x72637803,            // checks: 0, 0
    syntax_summary_cache_version = 0x38ED4338,     // checks: 0, 0
    meta_info_summary_cache_version = 0x49EFCA76,  // checks: 0, 0
};

// True when the record exists, has this version word, a zero reserved word, these two check
// values, exactly as many stored bytes as its header says, and inflates to its payload length;
// out then holds the payload. On any other outcome the result is false and out is either
// untouched (header checks) or empty (inflating failed).
bool read_cache_record(resource_access& resources, substring path, uint32_t version, uint64_t check_a, uint64_t check_b,
                       inline_buffer& out, uint64_t limit);

// Compresses the payload and writes header and stream atomically, creating the folders of the
// path first.
bool write_cache_record(resource_access& resources, substring path, uint32_t version, uint64_t check_a,
                        uint64_t check_b, substring payload);
