/*
 * Compiles a pattern and runs one search with Oniguruma, reporting positions in code points so
 * that they can be compared with another engine's. The constructor sets up the library and the
 * destructor shuts it down for the whole process, so searches belong within the object's lifetime.
 */
#include "regex_reference.h"

#include <oniguruma.h>

ReferenceEngine::ReferenceEngine() {
    OnigEncoding encodings[] = {ONIG_ENCODING_UTF32_LE};
    onig_initialize(encodings, 1);
}

ReferenceEngine::~ReferenceEngine() { onig_end(); }

bool ReferenceEngine::search(const std::u32string& pattern, const std::u32string& text, size_t from, size_t groupCount,
                             ReferenceOutcome& out) {
    OnigRegex reg = nullptr;
    OnigErrorInfo info;
    auto* p = reinterpret_cast<const OnigUChar*>(pattern.data());
    if (onig_new(&reg, p, p + 4 * pattern.size(), ONIG_OPTION_CAPTURE_GROUP, ONIG_ENCODING_UTF32_LE,
                 ONIG_SYNTAX_DEFAULT, &info) != ONIG_NORMAL)
        return false;
    OnigRegion* region = onig_region_new();
    auto* t = reinterpret_cast<const OnigUChar*>(text.data());
    const OnigUChar* end = t + 4 * text.size();
    out = ReferenceOutcome();
    if (onig_search(reg, t, end, t + 4 * from, end, region, ONIG_OPTION_NONE) >= 0) {
        // Region offsets count bytes and a UTF-32 character takes four, so bytes 8 to 12 become
        // positions 2 to 3.
        out.start = region->beg[0] / 4;
        out.end = region->end[0] / 4;
        // A match yields exactly groupCount entries, even when the pattern has fewer groups.
        for (size_t g = 1; g <= groupCount; ++g) {
            if (static_cast<int>(g) < region->num_regs && region->beg[g] >= 0)
                out.groups.push_back({region->beg[g] / 4, region->end[g] / 4});
            else out.groups.push_back({-1, -1});
        }
    }
    onig_region_free(region, 1);
    onig_free(reg);
    return true;
}
