#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/io/async_file_system.h"
#include "core/io/default_file_system.h"
#include "core/path.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/name_order.h"
#include "ui/package_mounts.h"
#include "ui/resource_loader.h"
#include "zip_builder.h"

// Records the resource changes a loader reports.
struct resource_log : resource_change_listener {
    void begin_changes() override { events.push_back("begin"); }
    void end_changes() override { events.push_back("end"); }
    void on_resource_modified(substring p) override { events.push_back("~" + p.str()); }
    void on_resource_added(substring p) override { events.push_back("+" + p.str()); }
    void on_resource_deleted(substring p) override { events.push_back("-" + p.str()); }
    bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    std::vector<std::string> events;
};

struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(int* count) : count(count) {}
    void resources_scanned(resource_loader*) override { ++*count; }
    int* count;
};

// Collects what an asynchronous read delivers.
struct read_result {
    bool done = false;
    bool async_called = false;
    std::string path;
    std::string bytes;
    bool failed = false;
};

struct recording_read : read_file_callback {
    explicit recording_read(read_result* r) : r(r) {}
    void async_file_read(substring, const char* data, uint64_t size) override {
        r->async_called = true;
        if (data) async_bytes.assign(data, size);
    }
    void file_read(substring path, const char* data, uint64_t size) override {
        r->path = path.str();
        r->failed = data == nullptr;
        if (data) r->bytes.assign(data, size);
        r->done = true;
    }
    read_result* r;
    std::string async_bytes;
};

// The application's folders in a temporary folder, and the two loaders mounted the way the
// application mounts them: archives from the shipped and the installed packages, then the
// folder packages, then the cache.
class packages : public ::testing::Test {
protected:
    std::string shipped() const { return dir / "app/Packages"; }
    std::string installed() const { return dir / "data/Installed Packages"; }
    std::string folders() const { return dir / "data/Packages"; }
    std::string cache() const { return dir / "data/Cache"; }

    void SetUp() override {
        for (const std::string& d : {shipped(), installed(), folders(), cache()})
            std::filesystem::create_directories(d);
    }

    void TearDown() override {
        if (main) main->remove_listener(this);
        // Let every scan and load finish before the file system stops.
        ASSERT_TRUE(loop.run_until([&] { return idle(); }));
        main.reset();
        scan.reset();
        watch_folders = true;
    }

    bool idle() {
        for (resource_loader* l : {main.get(), scan.get()}) {
            if (!l) continue;
            for (const resource_mount& m : l->mounts()) {
                auto* folder = dynamic_cast<catalogue_resource_volume*>(m.volume.get());
                if (folder && folder->folder_catalogue()->busy()) return false;
            }
        }
        return true;
    }

    void file(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        support::temp_dir::write(path, bytes);
    }
    void archive(const std::string& folder, const std::string& package, const std::vector<zip_member>& members) {
        ASSERT_TRUE(write_zip(folder + "/" + package + ".quillet-package", members));
    }

    // Builds the archive scan loader and the main loader and waits for both to load.
    void mount(const std::vector<std::string>& ignored = {}) {
        int scanned = 0;
        scan = std::make_unique<resource_loader>(".zip", &files, compare_package_archive_names);
        scan->set_mounts(archive_scan_mounts(dir / "app", dir / "data"), new scanned_flag(&scanned));
        ASSERT_TRUE(loop.run_until([&] { return scanned == 1; }));

        main = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        main->add_listener(this, &log);
        main->set_filter(ignored_package_filter(ignored, folders()));
        main->set_mounts(main_mounts(ignored), new scanned_flag(&scanned));
        ASSERT_TRUE(loop.run_until([&] { return scanned == 2; }));
    }

    mount_list main_mounts(const std::vector<std::string>& ignored = {}) {
        return package_mounts(*scan, ignored, folders(), cache());
    }

    std::string read(const std::string& path) {
        inline_buffer out;
        if (!main->read_resource(path, out)) return "<failed>";
        return out.str();
    }

    read_result read_async(const std::string& path) {
        read_result r;
        main->read_resource_async(path, new recording_read(&r));
        EXPECT_TRUE(loop.run_until([&] { return r.done; }));
        return r;
    }

    std::vector<std::string> find(const std::string& pattern) {
        std::vector<file_info> out;
        arena text(4096);
        main->find_resources(pattern, out, text);
        std::vector<std::string> paths;
        for (const file_info& f : out) paths.push_back(f.path.str());
        return paths;
    }

    support::temp_dir dir;
    test_ui_loop loop;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> scan;
    std::unique_ptr<resource_loader> main;
    resource_log log;
};
