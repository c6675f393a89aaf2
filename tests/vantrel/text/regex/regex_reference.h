#pragma once

// The reference engine of the differential test: Oniguruma in its default syntax with capture
// groups on, over UTF-32. Kept in a translation unit of its own, apart from the test framework's
// headers, whose POSIX regex types collide with its own.

#include <string>
#include <utility>
#include <vector>

struct ReferenceOutcome {
    int start = -1, end = -1;                 // -1: no match
    std::vector<std::pair<int, int>> groups;  // (-1, -1) for a group that took no part
    bool operator==(const ReferenceOutcome&) const = default;
};

class ReferenceEngine {
public:
    ReferenceEngine();
    ~ReferenceEngine();
    ReferenceEngine(const ReferenceEngine&) = delete;
    ReferenceEngine& operator=(const ReferenceEngine&) = delete;

    // Searches text from position from; false when the engine refuses the pattern.
    bool search(const std::u32string& pattern, const std::u32string& text, size_t from, size_t groupCount,
                ReferenceOutcome& out);
};
