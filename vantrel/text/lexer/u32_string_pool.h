// One arena copy per distinct UTF-32 text, for the pattern texts of linking and compiling.

#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "core/usubstring.h"

class arena;

// Equal texts give the same copy. The arena (not owned) holds the copies and outlives the pool.
class U32StringPool {
public:
    explicit U32StringPool(arena& texts) : texts_(texts) {}
    U32StringPool(const U32StringPool&) = delete;
    U32StringPool& operator=(const U32StringPool&) = delete;

    usubstring intern(usubstring text);

private:
    struct hash {
        size_t operator()(const std::u32string& s) const;
    };

    arena& texts_;
    std::unordered_map<std::u32string, usubstring, hash> copies_;
};
