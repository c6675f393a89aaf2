// Fixed completions per scope from every ".quillet-completions" file of every package: read in
// the background, replaced whole after each load, and asked for the entries that fit a prefix.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "vantrel/text/syntax/package_resources.h"

// Resource reads of completion files stop at this size.
constexpr uint64_t completion_file_limit = 16777216;

// True when the prefix's code points appear in the trigger in order, case ignored; an empty
// prefix fits every trigger.
bool completion_prefix_matches(substring prefix, substring trigger);

class completion_loader {
public:
    // Both texts point into the loader's arena and stay valid until the next load finishes.
    // contents is empty when the file gave none: the trigger is then inserted itself.
    struct entry {
        substring trigger;
        substring contents;
    };

    explicit completion_loader(package_resources* resources);
    ~completion_loader();
    completion_loader(const completion_loader&) = delete;
    completion_loader& operator=(const completion_loader&) = delete;

    // Starts a load; a call while one runs queues one more load after it, so that a file changed
    // during a load is not missed.
    void reload();
    // Appends the entries whose trigger fits the prefix, of every selector that is empty or
    // matches the scope, selectors in byte order and entries in stored order.
    void query(substring prefix, substring scope, std::vector<entry>& out) const;

    bool loading() const { return loading_ != nullptr; }

private:
    struct load_completions_operation;

    void finish(load_completions_operation& op);

    std::map<std::string, std::vector<entry>> entries_;
    arena arena_;
    std::shared_ptr<load_completions_operation> loading_;
    bool reload_queued_ = false;
    package_resources* resources_;
};
