// FoldData: the set of folded regions of a buffer.
#pragma once

#include "core/ref_counted.h"
#include "vantrel/text/region.h"

// A fold set. Changing folds installs a new one, so that a renderer may keep the set it was
// built with; only the edit adjustments move the regions of the installed set.
class FoldData : public ref_counted {
public:
    FoldData() = default;
    explicit FoldData(const RegionSet& folds_) : folds(folds_) {}

    RegionSet folds;
};
