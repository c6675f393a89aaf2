/*
 * Equality of named regions. same_region_set compares size and change counter before it walks the
 * regions, so sets of different length never reach the indexed loop.
 */
#include "vantrel/text/named_regions.h"

bool same_region_set(const RegionSet& a, const RegionSet& b) {
    if (a.size() != b.size() || a.changeCount() != b.changeCount()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].sameEnds(b[i]) || a[i].x != b[i].x) return false;
    return true;
}

bool operator==(const NamedRegions& a, const NamedRegions& b) {
    return same_region_set(a.regions, b.regions) && a.scope == b.scope && a.icon == b.icon && a.flags == b.flags;
}
