/*
 * Copies code point ranges into an arena and compares them by content.
 */
#include "core/usubstring.h"

#include "core/arena.h"

#include <cstring>

usubstring usubstring::copy(arena& a) const {
    char32_t* p = static_cast<char32_t*>(a.alloc_aligned(alignof(char32_t), (size() + 1) * sizeof(char32_t)));
    // An empty range may hold null pointers, which memcpy must not receive.
    if (!empty()) std::memcpy(p, begin_, size() * sizeof(char32_t));
    p[size()] = 0;
    return usubstring(p, p + size());
}

bool operator==(usubstring a, usubstring b) {
    // Comparing sizes first keeps memcmp inside both ranges.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char32_t)) == 0);
}
