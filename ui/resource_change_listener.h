// Listeners of resource changes, called per batch or per path.
#pragma once

#include <functional>
#include <vector>

#include "core/path_pattern.h"
#include "core/substring.h"

// Hears of resource changes as full resource paths, in batches (one merged folder, one loaded
// archive, one removed mount), on the UI thread.
class resource_change_listener {
public:
    virtual ~resource_change_listener() = default;
    virtual void begin_changes() {}
    virtual void end_changes() {}
    virtual void on_resource_modified(substring) {}
    virtual void on_resource_added(substring) {}
    virtual void on_resource_deleted(substring) {}
};

// Calls its function at most once per batch, at its end, when a path of the batch matched.
// A "*" + suffix pattern is a suffix test without regard to case; any other pattern is
// matched against the whole resource path.
class coalesced_change_listener : public resource_change_listener {
public:
    coalesced_change_listener(const std::vector<substring>& patterns, std::function<void()> fn);
    coalesced_change_listener(substring pattern, std::function<void()> fn);

    void end_changes() override;
    void on_resource_modified(substring path) override { note(path); }
    void on_resource_added(substring path) override { note(path); }
    void on_resource_deleted(substring path) override { note(path); }

private:
    void note(substring path);

    std::vector<path_pattern> patterns_;
    std::function<void()> fn_;
    bool dirty_ = false;
};

// Calls its function at once for every matching path.
class immediate_change_listener : public resource_change_listener {
public:
    immediate_change_listener(substring pattern, std::function<void(substring)> fn);

    void on_resource_modified(substring path) override { note(path); }
    void on_resource_added(substring path) override { note(path); }
    void on_resource_deleted(substring path) override { note(path); }

private:
    void note(substring path);

    std::vector<path_pattern> patterns_;
    std::function<void(substring)> fn_;
};
