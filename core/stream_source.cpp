#include "core/stream_source.h"

#include <algorithm>

stream_source_base::~stream_source_base() {
    // A listener may leave in detached (an observer does): walk a copy.
    std::vector<stream_listener*> listeners = std::move(listeners_);
    listeners_.clear();
    for (stream_listener* l : listeners) l->detached(this);
}

void stream_source_base::add_listener(stream_listener* listener) {
    listeners_.push_back(listener);
    listener->attached(this);
    listener_added(listener);
}

void stream_source_base::remove_listener(stream_listener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
    listener->detached(this);
    listener_removed(listener);
}

void stream_source_base::notify() {
    // Over a copy, so that a listener may add or remove listeners while it is told: one removed
    // before its turn is not told, one added is first told by the next notify.
    std::vector<stream_listener*> listeners = listeners_;
    for (stream_listener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->changed();
}

observer::~observer() {
    while (!sources_.empty()) sources_.back()->remove_listener(this);  // each call shortens the list
}

void observer::changed() {
    if (callback_) callback_();
}

void observer::attached(stream_source_base* source) { sources_.push_back(source); }

void observer::detached(stream_source_base* source) {
    auto it = std::find(sources_.begin(), sources_.end(), source);
    if (it != sources_.end()) sources_.erase(it);
}

void change_batch::add_listeners_of(const std::vector<stream_listener*>& listeners) {
    for (stream_listener* l : listeners)
        if (std::find(pending_.begin(), pending_.end(), l) == pending_.end()) pending_.push_back(l);
}

void change_batch::flush() {
    std::vector<stream_listener*> pending = std::move(pending_);
    pending_.clear();
    for (stream_listener* l : pending) l->changed();
}

namespace {
std::string& default_dir() {
    static std::string dir;
    return dir;
}
}  // namespace

std::string get_default_dir() { return default_dir(); }

void set_default_dir(substring dir) { default_dir() = dir.str(); }

void set_default_directory(substring dir) { set_default_dir(dir); }
