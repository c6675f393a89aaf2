// The text engine's package resources served by the application's resource loader: reads,
// finds, the package name order, change listeners and reads on the io workers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantrel/text/syntax/package_resources.h"

class resource_change_listener;
class resource_loader;

// Forwards to a resource loader that outlives it. Every listener registered through it is
// registered with the loader under a key of its own, so removing one owner's listeners leaves
// the loader's other owners alone; whatever this made for a registration it deletes again.
// UI thread, except the io side of read_resource_async.
class loader_resources : public package_resources {
public:
    explicit loader_resources(resource_loader* loader);
    ~loader_resources() override;
    loader_resources(const loader_resources&) = delete;
    loader_resources& operator=(const loader_resources&) = delete;

    bool read_resource(substring path, inline_buffer& out, uint64_t limit) override;
    bool stat_resource(substring path, file_info& out) override;
    bool write_resource(substring path, substring bytes, uint32_t flags) override;
    bool create_dir(substring path, bool recursive) override;
    void find_resources(substring pattern, std::vector<file_info>& out, arena& text) override;

    int32_t compare_names(substring a, substring b) override;

    void add_listener(void* owner, change_listener* listener) override;
    void remove_listener(void* owner) override;
    // Patterns as the loader's coalesced listeners read them: "*" + suffix is a suffix test
    // without regard to case.
    void add_coalesced_listener(void* owner, std::vector<std::string> patterns, std::function<void()> fn) override;
    void remove_and_delete_listeners(void* owner) override;

    // The loader's asynchronous read: on_data on an io worker (on the UI thread when no mount
    // has the path), then on_done on the UI thread.
    void read_resource_async(substring path, uint64_t limit, std::function<void(const inline_buffer*)> on_data,
                             std::function<void()> on_done) override;

    resource_loader* loader() const { return loader_; }

private:
    struct registration {
        void* owner;
        std::unique_ptr<resource_change_listener> made;
    };

    void add(void* owner, std::unique_ptr<resource_change_listener> made);

    resource_loader* loader_;
    std::vector<registration> registrations_;
};
