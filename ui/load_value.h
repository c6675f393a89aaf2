// Loads one JSON file from every package and combines the copies into one value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/load_error.h"
#include "core/substring.h"
#include "core/value.h"

class resource_loader;

// Hears, on the UI thread, of one file combined from every package.
class load_value_callback {
public:
    virtual ~load_value_callback() = default;
    // The combined value may be taken apart by the callback.
    virtual void value_loaded(substring name, value& combined, const std::vector<load_error>& errors) = 0;
};

enum : int32_t {
    load_value_concatenate = 0,  // top-level arrays joined in package order
    load_value_merge_by_id = 1,  // top-level arrays merged by their entries' "id"
};

class load_value_operation;

// Reads every copy of the file in every package (with its platform variants), parses each as
// JSON off the UI thread and hands the combination to the callback (owned), which runs before
// this returns when no package has the file. The operation deletes itself after its call.
load_value_operation* start_load_value(substring name, int32_t merge_mode, resource_loader* loader,
                                       load_value_callback* callback);

// One value alone is the result, of whatever kind; several combine their top-level arrays
// (others are left out and logged).
void combine_values(const std::vector<value>& values, bool merge_by_id, value& out);

// Merges the source array into the destination by the entries' string member "id", recursing
// into "children"; entries without an id land before the entry the scan stands at.
void merge_by_id(value& destination, const value& source);
