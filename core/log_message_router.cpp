#include "core/log_message_router.h"

#include "core/critical_section.h"
#include "core/main_thread.h"
#include "core/ui_post.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The routers alive now, by serial number. A line posted by a worker may reach the UI
// thread after its router is gone; it is then dropped instead of reaching a dead object.
struct router_registry {
    critical_section section;
    uint64_t next_serial = 1;
    std::vector<std::pair<uint64_t, log_message_router*>> live;
};

router_registry& registry() {
    static router_registry* r = new router_registry;
    return *r;
}

log_message_router* find_router(uint64_t serial) {
    router_registry& r = registry();
    critical_section_lock lock(r.section);
    for (auto& [s, router] : r.live)
        if (s == serial) return router;
    return nullptr;
}

// A line crossing to the UI thread: one malloc'd block, the text copied behind the header.
struct posted_line {
    uint64_t serial;
    log_location location;
    char* text() { return reinterpret_cast<char*>(this + 1); }
};

}  // namespace

log_message_router::log_message_router() {
    router_registry& r = registry();
    {
        critical_section_lock lock(r.section);
        serial_ = r.next_serial++;
        r.live.emplace_back(serial_, this);
    }
    add_log_listener(this);
}

log_message_router::~log_message_router() {
    remove_log_listener(this);
    router_registry& r = registry();
    critical_section_lock lock(r.section);
    std::erase_if(r.live, [this](const auto& entry) { return entry.second == this; });
}

void log_message_router::log(const log_location& location, const char* text) {
    if (is_main_thread()) {
        dispatch(location, text);
        return;
    }
    size_t length = std::strlen(text);
    void* memory = std::malloc(sizeof(posted_line) + length + 1);
    if (!memory) return;
    auto* block = new (memory) posted_line{serial_, location};
    std::memcpy(block->text(), text, length + 1);
    px_post_callback(&log_message_router::run_posted, block, 0);
}

void log_message_router::run_posted(void* memory) {
    auto* block = static_cast<posted_line*>(memory);
    if (log_message_router* router = find_router(block->serial)) router->dispatch(block->location, block->text());
    std::free(memory);
}

void log_message_router::dispatch(const log_location& location, const char* text) {
    if (buffering_) backlog_.push_back({location, text});
    // A copy, so that a listener may add or remove listeners; one removed meanwhile is skipped.
    std::vector<log_listener*> copy = listeners_;
    for (log_listener* listener : copy)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->log(location, text);
}

void log_message_router::add_listener(log_listener* listener) {
    if (listener) listeners_.push_back(listener);
}

void log_message_router::remove_listener(log_listener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void log_message_router::replay(log_listener* listener) {
    if (!listener) return;
    // Copied whole: a line the listener logs while replaying may grow the backlog.
    std::vector<log_entry> copy = backlog_;
    for (const log_entry& entry : copy) listener->log(entry.location, entry.text.c_str());
}

void log_message_router::stop_buffering() {
    buffering_ = false;
    std::vector<log_entry>().swap(backlog_);
}
