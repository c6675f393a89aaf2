// The sources behind a resource loader's mounts: folders on disk and package archives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/path_pattern.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/zip_catalogue.h"

class async_file_system;
class io_worker_pool;
class read_file_callback;
class resource_loader;

// Find results of one call: resource path -> position in the output.
using resource_find_index = std::map<std::string, size_t>;

// The source behind one mount of a resource loader, called with paths relative to the mount's
// prefix, on the UI thread.
class resource_volume : public ref_counted {
public:
    virtual void set_filter(const path_filter& filter) = 0;
    virtual bool read(substring path, inline_buffer& out, uint64_t limit) = 0;
    // Takes ownership of the callback.
    virtual void read_async(substring path, read_file_callback* callback, uint64_t limit) = 0;
    virtual bool stat(substring path, file_info& out) = 0;
    virtual bool write(substring path, substring bytes, uint32_t flags) = 0;
    virtual bool create_dir(substring path, bool recursive) = 0;
    virtual bool get_file_path(substring path, inline_buffer& out) = 0;
    virtual void rescan() = 0;
    // Appends each matching file under its resource path (text in the arena); a path the index
    // already holds overwrites the record at its position instead.
    virtual void find(substring pattern, substring mount_prefix, resource_find_index& index,
                      std::vector<file_info>& out, arena& text) = 0;
};

// A folder on disk, over a catalogue; its file changes reach the loader's listeners as resource
// paths.
class catalogue_resource_volume : public resource_volume, public file_change_listener {
public:
    catalogue_resource_volume(SP<catalogue> c, async_file_system* file_system, resource_loader* loader,
                              substring mount_prefix);
    ~catalogue_resource_volume() override;

    void set_filter(const path_filter& filter) override;
    bool read(substring path, inline_buffer& out, uint64_t limit) override;
    void read_async(substring path, read_file_callback* callback, uint64_t limit) override;
    bool stat(substring path, file_info& out) override;
    bool write(substring path, substring bytes, uint32_t flags) override;
    bool create_dir(substring path, bool recursive) override;
    bool get_file_path(substring path, inline_buffer& out) override;
    void rescan() override;
    void find(substring pattern, substring mount_prefix, resource_find_index& index, std::vector<file_info>& out,
              arena& text) override;

    void begin_changes() override;
    void end_changes() override;
    void on_file_modified(catalogue_file* f) override;
    void on_file_added(catalogue_file* f) override;
    void on_file_removed(catalogue_file* f) override;

    const SP<catalogue>& folder_catalogue() const { return catalogue_; }
    // Stops the notifications: the loader is unmounting this volume or going away.
    void detach_loader() { loader_ = nullptr; }

private:
    enum class change { modified, added, deleted };
    void tell(catalogue_file* f, change kind);
    std::string disk_path(substring path) const;

    SP<catalogue> catalogue_;
    async_file_system* file_system_;
    resource_loader* loader_;  // not owned
    std::string prefix_;       // the mount prefix without its last character
};

// A package archive, over a zip catalogue that is empty until the archive has loaded.
class zip_catalogue_resource_volume : public resource_volume {
public:
    using loaded_handler = std::function<void(resource_volume*)>;

    zip_catalogue_resource_volume(substring archive_path, name_compare_function compare, io_worker_pool* pool,
                                  loaded_handler on_loaded);
    // Posts the load of the archive's directory; called once the volume is held by an SP.
    void start_loading();

    void set_filter(const path_filter&) override {}
    bool read(substring path, inline_buffer& out, uint64_t limit) override;
    void read_async(substring path, read_file_callback* callback, uint64_t limit) override;
    bool stat(substring path, file_info& out) override;
    bool write(substring, substring, uint32_t) override { return false; }
    bool create_dir(substring, bool) override { return false; }
    bool get_file_path(substring, inline_buffer&) override { return false; }
    void rescan() override {}
    void find(substring pattern, substring mount_prefix, resource_find_index& index, std::vector<file_info>& out,
              arena& text) override;

    const SP<zip_catalogue>& directory() const { return zip_; }
    void set_directory(SP<zip_catalogue> z) { zip_ = std::move(z); }

private:
    SP<zip_catalogue> zip_;
    std::string archive_path_;
    name_compare_function compare_;
    io_worker_pool* pool_;
    loaded_handler on_loaded_;
};
