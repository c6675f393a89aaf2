// What a stat or folder listing reports about one file.
#pragma once

#include <cstdint>

#include "core/substring.h"

// The result of a stat or of a folder listing. Times are FILETIME values: 100 ns units since
// 1601-01-01 UTC.
struct file_info {
    enum : uint32_t {
        directory = 1,
        no_descend = 2,  // a symbolic link to a folder: listed, never walked into by remove_tree
        hidden = 4,      // the name begins with '.'
    };

    substring path;  // full path, or the bare name in a single-folder listing
    int64_t size = -1;
    int64_t modification_time = -1;
    int64_t creation_time = -1;
    uint64_t file_index = 0;     // identity: the inode number ...
    uint64_t volume_serial = 0;  // ... and the device; both 0 when not queried
    uint32_t flags = 0;

    bool is_directory() const { return (flags & directory) != 0; }
};
