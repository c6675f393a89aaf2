// What the syntax registry needs of the package resource tree besides reads, stats, writes and
// finds (which list files in package order): the order of names, and word of changed resources.
// The application serves it over its resource loader; tests serve it over a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "core/substring.h"
#include "vantrel/text/lexer/resource_access.h"

class package_resources : public resource_access {
public:
    // Hears of changed resource paths in batches: begin_changes, the paths, end_changes.
    class change_listener {
    public:
        virtual ~change_listener() = default;
        virtual void begin_changes() = 0;
        virtual void end_changes() = 0;
        virtual void on_resource_modified(substring path) = 0;
        virtual void on_resource_added(substring path) = 0;
        virtual void on_resource_deleted(substring path) = 0;
    };

    // The loader's order of package and file names: negative, zero or positive.
    virtual int32_t compare_names(substring a, substring b) = 0;

    // Registers a listener under an owner; the listener stays the caller's.
    virtual void add_listener(void* owner, change_listener* listener) = 0;
    // Unregisters every listener of the owner without deleting them.
    virtual void remove_listener(void* owner) = 0;
    // Runs fn once at the end of every batch in which a path whose file name matches one of the
    // glob patterns changed.
    virtual void add_coalesced_listener(void* owner, std::vector<std::string> patterns, std::function<void()> fn) = 0;
    // Unregisters every listener of the owner, deleting those that add_coalesced_listener made.
    virtual void remove_and_delete_listeners(void* owner) = 0;

    // Reads a resource for work off the UI thread: on_data runs on an io worker with the bytes
    // (null when the read failed or passed the limit), then on_done runs on the UI thread. The
    // default reads on the calling thread and posts on_done.
    virtual void read_resource_async(substring path, uint64_t limit, std::function<void(const inline_buffer*)> on_data,
                                     std::function<void()> on_done);
};
