// What the syntax side reads and writes of the resource tree ("Packages/..." and "Cache/..."
// paths): whole-file reads under a limit, stats, writes and folder creation. The package
// resource loader serves these; folder_resources serves a tree that is one folder on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/substring.h"

class arena;

class resource_access {
public:
    virtual ~resource_access() = default;
    virtual bool read_resource(substring path, inline_buffer& out, uint64_t limit) = 0;
    // Size and modification time; out.path is the resource path.
    virtual bool stat_resource(substring path, file_info& out) = 0;
    // flags as for write_file: 1 flush, 2 atomic replace.
    virtual bool write_resource(substring path, substring bytes, uint32_t flags) = 0;
    virtual bool create_dir(substring path, bool recursive) = 0;
    // Appends every file whose name (last path component) matches the glob pattern, with its
    // full resource path in text; an empty pattern matches every file.
    virtual void find_resources(substring pattern, std::vector<file_info>& out, arena& text) = 0;
};

// Resource paths below one absolute folder. A path with an empty, "." or ".." component, a
// leading "/" or a NUL byte is refused, so nothing outside the folder is reached.
class folder_resources : public resource_access {
public:
    explicit folder_resources(std::string root) : root_(std::move(root)) {}

    bool read_resource(substring path, inline_buffer& out, uint64_t limit) override;
    bool stat_resource(substring path, file_info& out) override;
    bool write_resource(substring path, substring bytes, uint32_t flags) override;
    bool create_dir(substring path, bool recursive) override;
    void find_resources(substring pattern, std::vector<file_info>& out, arena& text) override;

private:
    bool disk_path(substring path, std::string& out) const;

    std::string root_;
};
