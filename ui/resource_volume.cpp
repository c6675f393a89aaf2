#include "ui/resource_volume.h"

#include <cstring>

#include "core/byte_writer.h"
#include "core/file.h"
#include "core/io/async_file_system.h"
#include "core/io/io_requests.h"
#include "ui/resource_loader.h"
#include "ui/startup_cache.h"
#include "ui/zip_read_file_request.h"

namespace {

void add_found(substring resource_path, const file_info& source, uint32_t flags, resource_find_index& index,
               std::vector<file_info>& out, arena& text) {
    file_info info;
    info.path = resource_path.copy(text);
    info.size = source.size;
    info.modification_time = source.modification_time;
    info.creation_time = 0;
    info.flags = flags;
    auto [it, added] = index.emplace(resource_path.str(), out.size());
    if (added) out.push_back(info);
    else out[it->second] = info;
}

}  // namespace

// --- folders ---

catalogue_resource_volume::catalogue_resource_volume(SP<catalogue> c, async_file_system* file_system,
                                                     resource_loader* loader, substring mount_prefix)
    : catalogue_(std::move(c)), file_system_(file_system), loader_(loader) {
    prefix_ = mount_prefix.empty() ? std::string() : std::string(mount_prefix.begin(), mount_prefix.end() - 1);
    catalogue_->add_listener(this);
}

catalogue_resource_volume::~catalogue_resource_volume() {
    catalogue_->remove_listener(this);
    // Unmounted: a rescan still running must not keep the catalogue (and itself) alive.
    catalogue_->cancel_rescans();
}

std::string catalogue_resource_volume::disk_path(substring path) const {
    inline_buffer b;
    catalogue_->full_path(path, b);
    return b.str();
}

void catalogue_resource_volume::set_filter(const path_filter& filter) {
    catalogue_->set_filters(path_filter(), filter, {});
}

bool catalogue_resource_volume::read(substring path, inline_buffer& out, uint64_t limit) {
    return read_file(disk_path(path).c_str(), out, limit);
}

void catalogue_resource_volume::read_async(substring path, read_file_callback* callback, uint64_t limit) {
    file_system_->read_file_async(disk_path(path), callback, limit, 0);
}

bool catalogue_resource_volume::stat(substring path, file_info& out) {
    out = file_info();
    out.size = out.modification_time = out.creation_time = 0;
    catalogue_file* f = catalogue_->find_file(disk_path(path));
    if (!f) return false;
    out.size = f->size;
    out.modification_time = f->modification_time;
    out.flags = f->flags;
    return true;
}

bool catalogue_resource_volume::write(substring path, substring bytes, uint32_t flags) {
    return write_file(disk_path(path).c_str(), bytes.data(), bytes.size(), flags);
}

bool catalogue_resource_volume::create_dir(substring path, bool recursive) {
    std::string p = disk_path(path);
    return recursive ? create_directories(p.c_str(), 0700) : create_directory(p.c_str());
}

bool catalogue_resource_volume::get_file_path(substring path, inline_buffer& out) {
    catalogue_->full_path(path, out);
    return true;
}

void catalogue_resource_volume::rescan() { catalogue_->rescan_all(nullptr); }

void catalogue_resource_volume::find(substring pattern, substring mount_prefix, resource_find_index& index,
                                     std::vector<file_info>& out, arena& text) {
    std::vector<catalogue_file*> files;
    catalogue_->find_files(pattern, files);
    substring lead = mount_prefix.empty() ? mount_prefix : substring(mount_prefix.begin(), mount_prefix.end() - 1);
    std::string path;
    inline_buffer rel;
    for (catalogue_file* f : files) {
        path.assign(lead.begin(), lead.end());
        path += '/';
        substring r = f->relative_path(rel);
        path.append(r.begin(), r.end());
        file_info source;
        source.size = f->size;
        source.modification_time = f->modification_time;
        add_found(path, source, f->flags, index, out, text);
    }
}

void catalogue_resource_volume::begin_changes() {
    if (loader_) loader_->begin_changes();
}

void catalogue_resource_volume::end_changes() {
    if (loader_) loader_->end_changes();
}

void catalogue_resource_volume::tell(catalogue_file* f, change kind) {
    if (!loader_) return;
    inline_buffer rel;
    substring r = f->relative_path(rel);
    std::string path = prefix_;
    path += '/';
    path.append(r.begin(), r.end());
    switch (kind) {
    case change::modified: loader_->resource_modified(path); break;
    case change::added: loader_->resource_added(path); break;
    case change::deleted: loader_->resource_deleted(path); break;
    }
}

void catalogue_resource_volume::on_file_modified(catalogue_file* f) { tell(f, change::modified); }
void catalogue_resource_volume::on_file_added(catalogue_file* f) { tell(f, change::added); }
void catalogue_resource_volume::on_file_removed(catalogue_file* f) { tell(f, change::deleted); }

// --- archives ---

namespace {

// Reads an archive's directory on an io worker, from the startup cache while it still matches
// the archive, and hands it to the volume on the UI thread.
class zip_catalogue_load_request : public basic_io_request {
public:
    zip_catalogue_load_request(std::string path, name_compare_function compare,
                               SP<zip_catalogue_resource_volume> volume,
                               zip_catalogue_resource_volume::loaded_handler on_loaded)
        : path_(std::move(path)), compare_(compare), volume_(std::move(volume)), on_loaded_(std::move(on_loaded)) {}

    void io_side(io_worker_context&) override {
        SP<file_data> cached;
        const std::string* directory = nullptr;
        file_info disk;
        if (startup_cache_lookup(path_, cached) && stat_file(path_.c_str(), disk) &&
            cached->modification_time == disk.modification_time && cached->size == disk.size) {
            directory = &cached->contents;
            cached->hit_count++;
        }
        loaded_ = new zip_catalogue(path_, compare_, directory);
        if (!directory && startup_cache_wants(path_)) {
            byte_writer w;
            loaded_->write_directory(w);
            if (stat_file(path_.c_str(), disk))
                startup_cache_store(path_, reinterpret_cast<const char*>(w.data()), w.size(), disk.modification_time,
                                    disk.size);
        }
    }

    void main_side() override {
        volume_->set_directory(std::move(loaded_));
        if (on_loaded_) on_loaded_(volume_.get());
    }

private:
    std::string path_;
    name_compare_function compare_;
    SP<zip_catalogue> loaded_;
    SP<zip_catalogue_resource_volume> volume_;
    zip_catalogue_resource_volume::loaded_handler on_loaded_;
};

}  // namespace

zip_catalogue_resource_volume::zip_catalogue_resource_volume(substring archive_path, name_compare_function compare,
                                                             io_worker_pool* pool, loaded_handler on_loaded)
    : zip_(new zip_catalogue), archive_path_(archive_path.str()), compare_(compare), pool_(pool),
      on_loaded_(std::move(on_loaded)) {}

void zip_catalogue_resource_volume::start_loading() {
    pool_->post(SP<io_request>(new zip_catalogue_load_request(archive_path_, compare_,
                                                              SP<zip_catalogue_resource_volume>(this), on_loaded_)),
                0);
}

bool zip_catalogue_resource_volume::read(substring path, inline_buffer& out, uint64_t limit) {
    return zip_->read(path, out, limit);
}

void zip_catalogue_resource_volume::read_async(substring path, read_file_callback* callback, uint64_t limit) {
    pool_->post(SP<io_request>(new zip_read_file_request(zip_, path, limit, callback)), 0);
}

bool zip_catalogue_resource_volume::stat(substring path, file_info& out) { return zip_->stat(path, out); }

void zip_catalogue_resource_volume::find(substring pattern, substring mount_prefix, resource_find_index& index,
                                         std::vector<file_info>& out, arena& text) {
    std::vector<const zip_entry*> entries;
    zip_->find(pattern, entries);
    std::string path;
    for (const zip_entry* e : entries) {
        path.assign(mount_prefix.begin(), mount_prefix.end());
        path.append(e->name.begin(), e->name.end());
        file_info source;
        source.size = int64_t(e->size);
        source.modification_time = e->modification_time;
        add_found(path, source, 0, index, out, text);
    }
}
