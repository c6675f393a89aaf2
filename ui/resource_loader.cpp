#include "ui/resource_loader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/io/async_file_system.h"
#include "core/io/io_requests.h"
#include "core/path.h"
#include "core/platform_name.h"
#include "ui/catalogue.h"
#include "ui/startup_cache.h"

// --- loading ---

struct resource_loader::countdown {
    int32_t remaining;
    resources_scanned_callback* done;
    std::shared_ptr<resource_loader*> loader;
};

void resource_loader::count_down(countdown* c) {
    if (--c->remaining > 0) return;
    // A loader destroyed while its packages were loading is not called back.
    if (c->done && *c->loader) c->done->resources_scanned(*c->loader);
    delete c->done;
    delete c;
}

namespace {

class catalogue_loaded_helper : public catalogue_loaded_callback {
public:
    catalogue_loaded_helper(std::function<void()> fn) : fn_(std::move(fn)) {}
    // A folder unmounted before its first scan ended counts as done, so the countdown still ends.
    ~catalogue_loaded_helper() override {
        if (fn_) fn_();
    }
    void loaded(catalogue*) override {
        if (std::function<void()> fn = std::exchange(fn_, nullptr)) fn();
    }

private:
    std::function<void()> fn_;
};

}  // namespace

resource_loader::resource_loader(const char* archive_extension, async_file_system* file_system,
                                 name_compare_function compare)
    : compare_(compare), archive_extension_(archive_extension), file_system_(file_system),
      alive_(std::make_shared<resource_loader*>(this)) {}

resource_loader::~resource_loader() {
    *alive_ = nullptr;
    for (resource_mount& m : mounts_)
        if (auto* folder = dynamic_cast<catalogue_resource_volume*>(m.volume.get())) folder->detach_loader();
}

void resource_loader::set_filter(const path_filter& filter) {
    filter_ = filter;
    for (resource_mount& m : mounts_) m.volume->set_filter(filter_);
}

void resource_loader::announce(resource_volume* volume, const std::string& prefix, bool added) {
    std::vector<file_info> files;
    arena text(4096);
    resource_find_index index;
    volume->find(substring(), prefix, index, files, text);
    begin_changes();
    for (const file_info& f : files) {
        if (added) resource_added(f.path);
        else resource_deleted(f.path);
    }
    end_changes();
}

void resource_loader::set_mounts(const std::vector<std::pair<std::string, std::string>>& pairs,
                                 resources_scanned_callback* done) {
    std::vector<resource_mount> old = std::move(mounts_);
    mounts_.clear();
    mounts_.reserve(pairs.size());
    auto* counter = new countdown{1, done, alive_};
    substring extension(archive_extension_);

    for (const auto& pair : pairs) {
        const std::string& prefix = pair.first;
        const std::string& disk_path = pair.second;
        auto same =
            std::find_if(old.begin(), old.end(), [&](const resource_mount& m) { return m.disk_path == disk_path; });
        if (same != old.end()) {
            mounts_.push_back(std::move(*same));
            old.erase(same);
            continue;
        }
        ++counter->remaining;
        if (substring(disk_path).ends_with(extension)) {
            std::shared_ptr<resource_loader*> alive = alive_;
            auto on_loaded = [alive, counter, prefix](resource_volume* volume) {
                if (resource_loader* loader = *alive) {
                    for (const resource_mount& m : loader->mounts_)
                        if (m.volume.get() == volume) {
                            loader->announce(volume, prefix, true);
                            break;
                        }
                }
                count_down(counter);
            };
            SP<zip_catalogue_resource_volume> volume(
                new zip_catalogue_resource_volume(disk_path, compare_, file_system_->worker_pool(), on_loaded));
            mounts_.push_back({prefix, disk_path, volume});
            volume->start_loading();
        } else {
            SP<catalogue> folder(new catalogue(file_system_, disk_path, path_filter(), filter_, {}, true, compare_,
                                               new catalogue_loaded_helper([counter] { count_down(counter); }), 0));
            mounts_.push_back({prefix, disk_path,
                               SP<resource_volume>(new catalogue_resource_volume(folder, file_system_, this, prefix))});
        }
    }

    for (resource_mount& m : old) {
        announce(m.volume.get(), m.prefix, false);
        if (auto* folder = dynamic_cast<catalogue_resource_volume*>(m.volume.get())) folder->detach_loader();
    }
    old.clear();
    count_down(counter);
}

// --- lookups ---

template <class F>
bool resource_loader::walk_back(substring path, F f) {
    for (size_t i = mounts_.size(); i-- > 0;) {
        const resource_mount& m = mounts_[i];
        if (!path.starts_with(m.prefix)) continue;
        substring relative = path.substr(m.prefix.size());
        if (!stays_below_folder(relative)) continue;
        if (f(m, relative)) return true;
    }
    return false;
}

bool resource_loader::stat_resource(substring path, file_info& out) {
    return walk_back(path, [&](const resource_mount& m, substring rel) { return m.volume->stat(rel, out); });
}

bool resource_loader::read_resource(substring path, inline_buffer& out, uint64_t limit) {
    SP<file_data> entry;
    if (startup_cache_lookup(path, entry) && entry->contents.size() <= limit) {
        file_info now;
        now.size = now.modification_time = now.creation_time = -1;
        if (stat_resource(path, now) && int64_t(entry->contents.size()) == now.size &&
            entry->modification_time == now.modification_time) {
            entry->hit_count++;
            out.resize(entry->contents.size());
            if (!entry->contents.empty()) std::memcpy(out.data(), entry->contents.data(), entry->contents.size());
            return true;
        }
    }
    bool read =
        walk_back(path, [&](const resource_mount& m, substring rel) { return m.volume->read(rel, out, limit); });
    if (!read) return false;
    file_info now;
    now.size = now.modification_time = now.creation_time = -1;
    if (stat_resource(path, now)) startup_cache_store(path, out.data(), out.size(), now.modification_time, now.size);
    return true;
}

namespace {

// Serves a read from a startup cache entry, hopping through an io worker like any other read.
class cached_read_file_request : public io_request {
public:
    cached_read_file_request(substring path, SP<file_data> entry, read_file_callback* callback)
        : path(path.str()), entry(std::move(entry)), callback(callback) {}
    ~cached_read_file_request() override { delete callback; }
    void run(io_worker_context& context) override;

    std::string path;
    SP<file_data> entry;
    read_file_callback* callback;
};

class cached_read_file_result : public result_helper {
public:
    explicit cached_read_file_result(SP<cached_read_file_request> request) : request_(std::move(request)) {}
    void deliver_async() override {
        request_->callback->async_file_read(request_->path, request_->entry->contents.data(),
                                            request_->entry->contents.size());
    }
    void deliver_main() override {
        request_->callback->file_read(request_->path, request_->entry->contents.data(),
                                      request_->entry->contents.size());
    }

private:
    SP<cached_read_file_request> request_;
};

void cached_read_file_request::run(io_worker_context& context) {
    result_helper::post(context, new cached_read_file_result(SP<cached_read_file_request>(this)));
}

// One asynchronous read that tries the mounts from the last to the first.
class read_file_async_operation {
public:
    class proxy_callback : public read_file_callback {
    public:
        proxy_callback(read_file_async_operation* op, int64_t cache_time) : op_(op), cache_time_(cache_time) {}
        // A read dropped unrun (its file system went first) takes the operation with it.
        ~proxy_callback() override { delete op_; }
        void async_file_read(substring, const char* data, uint64_t size) override {
            if (data) op_->callback->async_file_read(op_->path, data, size);
        }
        void file_read(substring, const char* data, uint64_t size) override {
            // From here on the operation goes on or ends without this callback.
            read_file_async_operation* op = std::exchange(op_, nullptr);
            if (!data) {
                op->next();
                return;
            }
            op->callback->file_read(op->path, data, size);
            if (cache_time_ != 0) startup_cache_store(op->path, data, size, cache_time_, int64_t(size));
            delete op;
        }

    private:
        read_file_async_operation* op_;
        int64_t cache_time_;
    };

    read_file_async_operation(read_file_callback* callback, uint64_t limit, int64_t cache_time, substring path,
                              const std::vector<resource_mount>& mounts)
        : remaining(int32_t(mounts.size())), callback(callback), limit(limit), cache_time(cache_time), path(path.str()),
          mounts(mounts) {}
    ~read_file_async_operation() { delete callback; }

    void next() {
        for (;;) {
            if (--remaining < 0) {
                callback->async_file_read(path, nullptr, 0);
                callback->file_read(path, nullptr, 0);
                delete this;
                return;
            }
            const resource_mount& m = mounts[size_t(remaining)];
            if (!substring(path).starts_with(m.prefix)) continue;
            substring relative = substring(path).substr(m.prefix.size());
            if (!stays_below_folder(relative)) continue;
            m.volume->read_async(relative, new proxy_callback(this, cache_time), limit);
            return;
        }
    }

    int32_t remaining;
    read_file_callback* callback;
    uint64_t limit;
    int64_t cache_time;
    std::string path;
    std::vector<resource_mount> mounts;  // keeps the volumes alive across a later set_mounts
};

}  // namespace

void resource_loader::read_resource_async(substring path, read_file_callback* callback, uint64_t limit) {
    file_info now;
    now.size = -1;
    now.modification_time = 0;
    now.creation_time = -1;
    if (startup_cache_wants(path)) stat_resource(path, now);
    SP<file_data> entry;
    if (now.modification_time != 0 && startup_cache_lookup(path, entry) && entry->contents.size() <= limit &&
        int64_t(entry->contents.size()) == now.size && entry->modification_time == now.modification_time) {
        entry->hit_count++;
        file_system_->worker_pool()->post(SP<io_request>(new cached_read_file_request(path, entry, callback)), 0);
        return;
    }
    (new read_file_async_operation(callback, limit, now.modification_time, path, mounts_))->next();
}

bool resource_loader::get_file_path(substring path, inline_buffer& out) {
    bool found = walk_back(path, [&](const resource_mount& m, substring rel) {
        file_info info;
        return m.volume->stat(rel, info) && m.volume->get_file_path(rel, out);
    });
    if (found) return true;
    return walk_back(path, [&](const resource_mount& m, substring rel) { return m.volume->get_file_path(rel, out); });
}

bool resource_loader::write_resource(substring path, substring bytes, uint32_t flags) {
    bool written =
        walk_back(path, [&](const resource_mount& m, substring rel) { return m.volume->write(rel, bytes, flags); });
    if (!written) return false;
    if (startup_cache_wants(path)) {
        inline_buffer disk;
        file_info info;
        if (get_file_path(path, disk)) {
            std::string p = disk.str();
            if (stat_file(p.c_str(), info))
                startup_cache_store(path, bytes.data(), bytes.size(), info.modification_time, info.size);
        }
    }
    return true;
}

bool resource_loader::create_dir(substring path, bool recursive) {
    return walk_back(path,
                     [&](const resource_mount& m, substring rel) { return m.volume->create_dir(rel, recursive); });
}

void resource_loader::find_resources(substring pattern, std::vector<file_info>& out, arena& text) {
    resource_find_index index;
    for (resource_mount& m : mounts_) m.volume->find(pattern, m.prefix, index, out, text);
}

// --- listeners ---

void resource_loader::add_listener(void* owner, resource_change_listener* listener) {
    listeners_.emplace_back(owner, listener);
}

void resource_loader::remove_listener(void* owner) {
    for (size_t i = listeners_.size(); i-- > 0;)
        if (listeners_[i].first == owner) listeners_.erase(listeners_.begin() + ptrdiff_t(i));
}

void resource_loader::remove_and_delete_listeners(void* owner) {
    for (size_t i = listeners_.size(); i-- > 0;)
        if (listeners_[i].first == owner) {
            resource_change_listener* l = listeners_[i].second;
            listeners_.erase(listeners_.begin() + ptrdiff_t(i));
            delete l;
        }
}

void resource_loader::add_coalesced_listener(void* owner, substring pattern, std::function<void()> fn) {
    add_listener(owner, new coalesced_change_listener(pattern, std::move(fn)));
}

// By index: a listener may register another while it is told.
void resource_loader::begin_changes() {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second->begin_changes();
}
void resource_loader::end_changes() {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second->end_changes();
}
void resource_loader::resource_modified(substring path) {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second->on_resource_modified(path);
}
void resource_loader::resource_added(substring path) {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second->on_resource_added(path);
}
void resource_loader::resource_deleted(substring path) {
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second->on_resource_deleted(path);
}

// --- package files ---

void find_package_resources(resource_loader& loader, substring name, bool include_user_files,
                            std::vector<file_info>& out, arena& text) {
    substring extension = path_extension(name);
    if (extension.empty()) return;
    const char* dot = name.rfind_char('.');
    std::string stem(name.begin(), dot);
    std::string ext = extension.str();
    size_t first = out.size();
    loader.find_resources(stem + "*." + ext, out, text);

    std::string variant = stem + " (" + platform_name::name() + ")." + ext;
    std::string user_path = "Packages/User/" + name.str();
    substring user_prefix("Packages/User/");
    for (size_t i = out.size(); i-- > first;) {
        substring path = out[i].path;
        substring file = path_filename(path);
        bool wanted = file == name || file == substring(variant);
        if (!include_user_files && path.starts_with(user_prefix) && path != substring(user_path)) wanted = false;
        if (!wanted) out.erase(out.begin() + ptrdiff_t(i));
    }
    for (size_t i = first + 1; i < out.size(); ++i)
        if (path_dirname(out[i].path) == path_dirname(out[i - 1].path) && out[i].path.size() < out[i - 1].path.size())
            std::swap(out[i], out[i - 1]);
}
