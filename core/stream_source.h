// Change notification: sources, their listeners and a batch that tells each listener once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/substring.h"

class stream_source_base;

// Told when a source it listens to changes.
class stream_listener {
public:
    virtual ~stream_listener() = default;
    virtual void changed() = 0;
    virtual void attached(stream_source_base* source) { (void)source; }
    virtual void detached(stream_source_base* source) { (void)source; }
};

// Keeps a list of listeners (not owned) and tells them when it changes. UI thread only.
class stream_source_base {
public:
    stream_source_base() = default;
    virtual ~stream_source_base();  // tells every listener it is detached
    stream_source_base(const stream_source_base&) = delete;
    stream_source_base& operator=(const stream_source_base&) = delete;

    void add_listener(stream_listener* listener);
    void remove_listener(stream_listener* listener);  // also notifies when it was not listed
    // Calls changed on every listener in order.
    void notify();

    const std::vector<stream_listener*>& listeners() const { return listeners_; }

protected:
    virtual void listener_added(stream_listener* listener) { (void)listener; }
    virtual void listener_removed(stream_listener* listener) { (void)listener; }

private:
    std::vector<stream_listener*> listeners_;
};

// A listener that calls a function, and that leaves all its sources when destroyed.
class observer : public stream_listener {
public:
    observer() = default;
    ~observer() override;
    observer(const observer&) = delete;
    observer& operator=(const observer&) = delete;

    void set_callback(std::function<void()> fn) { callback_ = std::move(fn); }
    void changed() override;
    void attached(stream_source_base* source) override;
    void detached(stream_source_base* source) override;

    const std::vector<stream_source_base*>& sources() const { return sources_; }

private:
    std::function<void()> callback_;
    std::vector<stream_source_base*> sources_;
};

// Collects the listeners of several changed sources and tells each of them once.
class change_batch {
public:
    change_batch() = default;
    ~change_batch() { flush(); }
    change_batch(const change_batch&) = delete;
    change_batch& operator=(const change_batch&) = delete;

    void add_listeners_of(const std::vector<stream_listener*>& listeners);
    void flush();

private:
    std::vector<stream_listener*> pending_;
};

// The folder in which the open and save dialogs start.
std::string get_default_dir();
void set_default_dir(substring dir);
// The same folder under the platform layer's name; the process's current directory is left
// alone (changing it would race with every thread that opens relative paths).
void set_default_directory(substring dir);
