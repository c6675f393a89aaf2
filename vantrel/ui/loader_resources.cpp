/*
 * Most calls go straight to the loader; listeners and asynchronous reads need an adapter object in
 * between. A listener's adapter is stored in registrations_ beside its owner, and its own address
 * is the key the loader knows it by. Removal looks up the owner here, takes each adapter out of
 * the loader and only then destroys it.
 */
#include "vantrel/ui/loader_resources.h"

#include <cstring>
#include <utility>

#include "core/inline_buffer.h"
#include "core/io/async_file_system.h"
#include "ui/resource_change_listener.h"
#include "ui/resource_loader.h"

namespace {

// Passes the loader's batches on to a text-side listener that stays its owner's.
class forwarding_listener : public resource_change_listener {
public:
    explicit forwarding_listener(package_resources::change_listener* to) : to_(to) {}
    void begin_changes() override { to_->begin_changes(); }
    void end_changes() override { to_->end_changes(); }
    void on_resource_modified(substring path) override { to_->on_resource_modified(path); }
    void on_resource_added(substring path) override { to_->on_resource_added(path); }
    void on_resource_deleted(substring path) override { to_->on_resource_deleted(path); }

private:
    // Not owned: it has to stay alive until its registration is removed.
    package_resources::change_listener* to_;
};

// Turns the loader's callback object into two functions, one for the data and one for the end of
// the read.
class function_read : public read_file_callback {
public:
    function_read(std::function<void(const inline_buffer*)> on_data, std::function<void()> on_done)
        : on_data_(std::move(on_data)), on_done_(std::move(on_done)) {}

    void async_file_read(substring, const char* data, uint64_t size) override {
        // A null pointer is passed on as a null buffer. An empty file differs from it: non-null
        // data with size 0 gives on_data an empty buffer.
        if (!data) {
            on_data_(nullptr);
            return;
        }
        // A local copy, so on_data must not keep the pointer after it returns.
        inline_buffer bytes;
        bytes.resize(size_t(size));
        if (size != 0) std::memcpy(bytes.data(), data, size_t(size));
        on_data_(&bytes);
    }
    void file_read(substring, const char*, uint64_t) override { on_done_(); }

private:
    std::function<void(const inline_buffer*)> on_data_;
    std::function<void()> on_done_;
};

}  // namespace

loader_resources::loader_resources(resource_loader* loader) : loader_(loader) {}

loader_resources::~loader_resources() {
    // The members are destroyed right after this body, adapters included, so the loader has to
    // drop their addresses first.
    for (const registration& r : registrations_) loader_->remove_listener(r.made.get());
}

bool loader_resources::read_resource(substring path, inline_buffer& out, uint64_t limit) {
    return loader_->read_resource(path, out, limit);
}

bool loader_resources::stat_resource(substring path, file_info& out) { return loader_->stat_resource(path, out); }

bool loader_resources::write_resource(substring path, substring bytes, uint32_t flags) {
    return loader_->write_resource(path, bytes, flags);
}

bool loader_resources::create_dir(substring path, bool recursive) { return loader_->create_dir(path, recursive); }

void loader_resources::find_resources(substring pattern, std::vector<file_info>& out, arena& text) {
    loader_->find_resources(pattern, out, text);
}

int32_t loader_resources::compare_names(substring a, substring b) { return loader_->compare()(a, b); }

void loader_resources::add(void* owner, std::unique_ptr<resource_change_listener> made) {
    // Moving the unique_ptr below does not move the adapter, so the address given to the loader
    // stays right. One owner may register several times, each time under a new key.
    loader_->add_listener(made.get(), made.get());
    registrations_.push_back({owner, std::move(made)});
}

void loader_resources::add_listener(void* owner, change_listener* listener) {
    add(owner, std::make_unique<forwarding_listener>(listener));
}

void loader_resources::remove_listener(void* owner) {
    // The predicate sees an entry before it is erased, so the loader lets go while the adapter
    // still exists. All entries of the owner go in one pass; an unknown owner changes nothing.
    std::erase_if(registrations_, [&](const registration& r) {
        if (r.owner != owner) return false;
        loader_->remove_listener(r.made.get());
        return true;
    });
}

void loader_resources::add_coalesced_listener(void* owner, std::vector<std::string> patterns,
                                              std::function<void()> fn) {
    const std::vector<substring> views(patterns.begin(), patterns.end());
    add(owner, std::make_unique<coalesced_change_listener>(views, std::move(fn)));
}

// Erasing a registration already deletes its adapter. The change_listener behind it is left to its
// owner.
void loader_resources::remove_and_delete_listeners(void* owner) { remove_listener(owner); }

void loader_resources::read_resource_async(substring path, uint64_t limit,
                                           std::function<void(const inline_buffer*)> on_data,
                                           std::function<void()> on_done) {
    loader_->read_resource_async(path, new function_read(std::move(on_data), std::move(on_done)), limit);
}
