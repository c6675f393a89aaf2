// command_loader: the command palette's captioned commands from every "*.quillet-commands" file
// of the packages, kept sorted by caption and read again whenever such a file changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "core/value.h"

class resource_loader;

// One per application. UI thread.
class command_loader {
public:
    struct entry {
        substring caption;  // in the loader's arena
        substring command;  // the command text (format_command), in the arena
        std::vector<value> values;
    };

    // Listens to the command files and starts the first load; the resources outlive it.
    explicit command_loader(resource_loader* resources);
    // A load still reading ends without applying.
    ~command_loader();
    command_loader(const command_loader&) = delete;
    command_loader& operator=(const command_loader&) = delete;

    // Complete and sorted between loads; during one it keeps the previous list.
    const std::vector<entry>& entries() const { return entries_; }
    bool loading() const { return pending_ != nullptr; }
    // Loads again; during a load, once that load has applied.
    void reload();

    static constexpr uint64_t read_limit = 16777216;

    struct load_operation;

private:
    void apply(load_operation& op);

    std::vector<entry> entries_;
    arena texts_;
    load_operation* pending_ = nullptr;
    bool reload_after_load_ = false;
    resource_loader* resources_;
};
