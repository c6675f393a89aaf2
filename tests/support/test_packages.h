#pragma once

// A package tree in a temporary folder served as package resources: finds in the order of names
// the test hands in (the package loader's order is ui's compare_package_names; by default names
// sort by their bytes), change listeners, and announcements of changes made by the test.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/file.h"
#include "core/path.h"
#include "core/path_pattern.h"
#include "core/substring.h"
#include "core/ui_post.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "vantrel/text/syntax/package_resources.h"

class test_packages : public package_resources {
public:
    // The order of package and file names: negative, zero or positive.
    using name_order = int32_t (*)(substring a, substring b);

    // Starts with a copy of the fixture tree below the test data folder, when one is named.
    explicit test_packages(const std::string& fixture = std::string()) : test_packages(byte_order, fixture) {}
    explicit test_packages(name_order order, const std::string& fixture = std::string())
        : order_(order), files_(dir_.path()) {
        if (!fixture.empty()) {
            std::filesystem::copy(support::test_data_dir() + "/" + fixture, dir_.path(),
                                  std::filesystem::copy_options::recursive);
        }
    }

    // Copies one of the packages the editor ships (the repository's packages folder).
    void add_shipped_package(const std::string& name) {
        std::filesystem::copy(support::test_data_dir() + "/../../packages/" + name, dir_ / ("Packages/" + name),
                              std::filesystem::copy_options::recursive);
    }

    const std::string& root() const { return dir_.path(); }
    std::string disk_path(const std::string& path) const { return dir_ / path; }
    bool exists(const std::string& path) const { return std::filesystem::exists(disk_path(path)); }

    // Writes a resource and gives it a modification time of its own, later than any before, so
    // that an edit is seen even within the file system's time resolution.
    void write(const std::string& path, const std::string& bytes) {
        const std::string file = disk_path(path);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        support::temp_dir::write(file, bytes);
        static int step = 0;
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(10 + ++step));
    }
    void remove(const std::string& path) { std::filesystem::remove(disk_path(path)); }

    // One batch of changes as the loader reports them: 'a' added, 'm' modified, 'd' deleted.
    void announce(const std::vector<std::pair<char, std::string>>& changes) {
        std::vector<change_listener*> listeners;
        for (const registration& r : listeners_) listeners.push_back(r.listener);
        for (change_listener* l : listeners) l->begin_changes();
        for (const auto& [kind, path] : changes) {
            for (change_listener* l : listeners) {
                if (kind == 'a') l->on_resource_added(path);
                else if (kind == 'd') l->on_resource_deleted(path);
                else l->on_resource_modified(path);
            }
        }
        for (change_listener* l : listeners) l->end_changes();
    }
    size_t listener_count() const { return listeners_.size(); }

    bool read_resource(substring path, inline_buffer& out, uint64_t limit) override {
        return files_.read_resource(path, out, limit);
    }
    bool stat_resource(substring path, file_info& out) override { return files_.stat_resource(path, out); }
    bool write_resource(substring path, substring bytes, uint32_t flags) override {
        return files_.write_resource(path, bytes, flags);
    }
    bool create_dir(substring path, bool recursive) override { return files_.create_dir(path, recursive); }

    void find_resources(substring pattern, std::vector<file_info>& out, arena& text) override {
        std::vector<file_info> found;
        list_directory(dir_.path(), pattern, true, nullptr, nullptr, found, text);
        const std::string prefix = dir_.path() + "/";
        std::vector<file_info> files;
        for (file_info& f : found) {
            if (f.is_directory() || !f.path.starts_with(prefix)) continue;
            f.path = f.path.substr(prefix.size());
            if (f.path.starts_with("Packages/")) files.push_back(f);
        }
        // Folder by folder in the name order, as the loader's catalogues list them.
        std::stable_sort(files.begin(), files.end(), [this](const file_info& a, const file_info& b) {
            return compare_components(a.path, b.path) < 0;
        });
        out.insert(out.end(), files.begin(), files.end());
    }

    int32_t compare_names(substring a, substring b) override { return order_(a, b); }

    void add_listener(void* owner, change_listener* listener) override { listeners_.push_back({owner, listener, {}}); }
    void remove_listener(void* owner) override {
        std::erase_if(listeners_, [owner](const registration& r) { return r.owner == owner; });
    }
    void add_coalesced_listener(void* owner, std::vector<std::string> patterns, std::function<void()> fn) override {
        auto made = std::make_shared<coalesced>(std::move(patterns), std::move(fn));
        listeners_.push_back({owner, made.get(), made});
    }
    void remove_and_delete_listeners(void* owner) override { remove_listener(owner); }

    // The read and on_data on a thread of their own, on_done posted to the UI thread.
    void read_resource_async(substring path, uint64_t limit, std::function<void(const inline_buffer*)> on_data,
                             std::function<void()> on_done) override {
        const std::string p = path.str();
        std::thread worker([&] {
            inline_buffer data;
            on_data(read_resource(p, data, limit) ? &data : nullptr);
        });
        worker.join();
        px_post_function(std::move(on_done), 0);
    }

private:
    struct coalesced : change_listener {
        coalesced(std::vector<std::string> p, std::function<void()> f) : patterns(std::move(p)), fn(std::move(f)) {}
        void begin_changes() override {}
        void end_changes() override {
            if (dirty) {
                dirty = false;
                fn();
            }
        }
        void on_resource_modified(substring path) override { seen(path); }
        void on_resource_added(substring path) override { seen(path); }
        void on_resource_deleted(substring path) override { seen(path); }
        void seen(substring path) {
            for (const std::string& p : patterns) {
                if (glob_match(p, path_filename(path))) dirty = true;
            }
        }
        std::vector<std::string> patterns;
        std::function<void()> fn;
        bool dirty = false;
    };
    struct registration {
        void* owner;
        change_listener* listener;
        std::shared_ptr<coalesced> owned;
    };

    int32_t compare_components(substring a, substring b) {
        for (;;) {
            const char* ea = std::find(a.begin(), a.end(), '/');
            const char* eb = std::find(b.begin(), b.end(), '/');
            const bool a_file = ea == a.end(), b_file = eb == b.end();
            if (a_file != b_file) return a_file ? -1 : 1;  // files before folders
            int32_t r = order_(substring(a.begin(), ea), substring(b.begin(), eb));
            if (r != 0 || a_file) return r;
            a = substring(ea + 1, a.end());
            b = substring(eb + 1, b.end());
        }
    }

    static int32_t byte_order(substring a, substring b) { return a.compare(b); }

    name_order order_;
    support::temp_dir dir_;
    folder_resources files_;
    std::vector<registration> listeners_;
};
