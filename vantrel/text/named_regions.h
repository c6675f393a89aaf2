// Region sets that commands and plugins attach to a selection under a name, with what the view
// needs to draw them.
#pragma once

#include <cstdint>
#include <map>

#include "vantrel/text/lexer/interned_string.h"
#include "vantrel/text/region.h"

struct NamedRegions {
    RegionSet regions;
    InternedString scope;  // the scope whose colour draws the regions; null for none
    InternedString icon;   // the gutter icon name; null for none
    int32_t flags = 0;
};

// Orders names by the identity of their interned records: stable, which is all the drawing
// order needs.
struct interned_identity_less {
    bool operator()(const InternedString& a, const InternedString& b) const {
        return std::less<const interned_record*>()(a.record(), b.record());
    }
};

using NamedRegionMap = std::map<InternedString, NamedRegions, interned_identity_less>;

// Same regions (ends, x and change counter), scope, icon and flags.
bool operator==(const NamedRegions& a, const NamedRegions& b);
bool same_region_set(const RegionSet& a, const RegionSet& b);
