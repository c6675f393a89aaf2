// resource_loader: folders and package archives as one tree of resource paths, with reads, finds and change news.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/file.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/path_pattern.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/name_order.h"
#include "ui/resource_change_listener.h"
#include "ui/resource_volume.h"

class async_file_system;
class read_file_callback;
class resource_loader;

struct resource_mount {
    std::string prefix;     // not empty, ends with '/'
    std::string disk_path;  // a folder, or an archive ending in the loader's archive extension
    SP<resource_volume> volume;
};

// Told once every volume that set_mounts created has loaded.
class resources_scanned_callback {
public:
    virtual ~resources_scanned_callback() = default;
    virtual void resources_scanned(resource_loader* loader) = 0;
};

// Several folders and package archives as one tree of resource paths ("Packages/" + package +
// path, "Cache/" + path). One path is looked up through the mounts from the last to the first;
// finds list from the first to the last, so they come in package order. A path whose part below
// its mount is empty, begins with '/', holds a NUL byte or an empty, "." or ".." component is
// refused everywhere: nothing outside a mount is reached. UI thread; no locks.
class resource_loader {
public:
    resource_loader(const char* archive_extension, async_file_system* file_system, name_compare_function compare);
    ~resource_loader();
    resource_loader(const resource_loader&) = delete;
    resource_loader& operator=(const resource_loader&) = delete;

    void set_filter(const path_filter& filter);
    // Replaces the mounts, keeping the volumes of disk paths mounted before; done (owned, may be
    // null) runs once every new volume has loaded, before this returns when there is none.
    void set_mounts(const std::vector<std::pair<std::string, std::string>>& mounts, resources_scanned_callback* done);

    bool read_resource(substring path, inline_buffer& out, uint64_t limit = default_read_limit);
    // Takes ownership of the callback, which always gets both calls, with the full resource path.
    void read_resource_async(substring path, read_file_callback* callback, uint64_t limit = default_read_limit);
    bool stat_resource(substring path, file_info& out);
    bool get_file_path(substring path, inline_buffer& out);
    bool write_resource(substring path, substring bytes, uint32_t flags);
    bool create_dir(substring path, bool recursive);
    // Appends every file whose name matches the pattern (empty: every file), once per path.
    void find_resources(substring pattern, std::vector<file_info>& out, arena& text);

    void add_listener(void* owner, resource_change_listener* listener);
    void remove_listener(void* owner);
    void remove_and_delete_listeners(void* owner);
    void add_coalesced_listener(void* owner, substring pattern, std::function<void()> fn);

    // What the folder volumes and loaded archives report, passed to every listener.
    void begin_changes();
    void end_changes();
    void resource_modified(substring path);
    void resource_added(substring path);
    void resource_deleted(substring path);

    const std::vector<resource_mount>& mounts() const { return mounts_; }
    name_compare_function compare() const { return compare_; }
    const char* archive_extension() const { return archive_extension_; }
    async_file_system* file_system() const { return file_system_; }

private:
    struct countdown;
    static void count_down(countdown* c);
    // The mounts, last first, that cover the path, with the part below each; a refused path
    // gives none.
    template <class F>
    bool walk_back(substring path, F f);
    void announce(resource_volume* volume, const std::string& prefix, bool added);

    name_compare_function compare_;
    const char* archive_extension_;
    async_file_system* file_system_;
    path_filter filter_;
    std::vector<resource_mount> mounts_;
    std::vector<std::pair<void*, resource_change_listener*>> listeners_;
    std::shared_ptr<resource_loader*> alive_;  // cleared when the loader goes, for late loads
};

// Every copy of one configuration file in every package, in package order: the file itself and
// its platform variant ("Default (Linux).quillet-keymap"), the plain one first. Without user
// files only "Packages/User/" + name is taken from the User package.
void find_package_resources(resource_loader& loader, substring name, bool include_user_files,
                            std::vector<file_info>& out, arena& text);
