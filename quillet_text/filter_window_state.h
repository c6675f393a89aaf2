// The state a filter window remembers for one use: its last size, its last committed query and
// which item was chosen for which query, with its stored form.
#pragma once

#include <cstddef>
#include <string>

#include "core/value.h"
#include "ui/fuzzy.h"

// The remembered state of one use of a filter window.
struct filter_window_state {
    static constexpr size_t history_capacity = 128;

    filter_window_state() : selected_items(history_capacity) {}

    // Resets the record, then reads what is present. True only when "width", "height" and
    // "selected_items" were all read. Of more stored pairs than the ring holds, the first (the
    // newest) are kept.
    bool read(const value& object);
    // "width", "height", "last_filter" and "selected_items" (newest first).
    value write() const;

    selection_history selected_items;
    double width = 0;
    double height = 0;
    std::string last_filter;
};
