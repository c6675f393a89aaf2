/*
 * Turns a filter window's state into a value object and back under the same four keys, so that
 * what write stores, read can load.
 */
#include "quillet_text/filter_window_state.h"

#include <utility>

#include "quillet_text/value_accessors.h"

bool filter_window_state::read(const value& object) {
    *this = filter_window_state();
    if (!object.is_object()) return false;
    const value_map& m = object.as_object();
    const bool has_width = value_map_get_double(m, "width", width);
    const bool has_height = value_map_get_double(m, "height", height);
    value_map_get_string(m, "last_filter", last_filter);
    const value::array_t* items = nullptr;
    const bool has_items = value_map_get_array(m, "selected_items", items);
    // The fetched array only proves that the key holds one; load is given the whole object and
    // finds the pairs itself.
    if (has_items) selected_items.load(object);
    return has_width && has_height && has_items;
}

value filter_window_state::write() const {
    value_map m;
    value_map_set_double(m, "width", width);
    value_map_set_double(m, "height", height);
    value_map_set_string(m, "last_filter", substring(last_filter));
    value_map_set_pair_ring(m, "selected_items", selected_items.pairs());
    return value(std::move(m));
}
