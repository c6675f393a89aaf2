// Typed reads and writes of the members of value objects: the one way saved state, command
// arguments and plugin calls are read and written.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/path_pattern.h"
#include "core/substring.h"
#include "core/value.h"

class history_list;
struct filter_window_state;

using value_map = value::object_t;
using pair_ring = std::deque<std::pair<std::string, std::string>>;

// Getters answer true only when the key exists and its member has an accepted kind; on false the
// output is untouched. Integers and doubles stand for each other; a number that does not fit the
// output (or a NaN) counts as missing. The forms over a value first require an object.
bool value_map_get_int(const value_map& m, const std::string& key, int32_t& out);
bool value_map_get_int(const value& object, const std::string& key, int32_t& out);
bool value_map_get_double(const value_map& m, const std::string& key, double& out);
bool value_map_get_double(const value& object, const std::string& key, double& out);
bool value_map_get_uint64(const value& object, const std::string& key, uint64_t& out);
bool value_map_get_bool(const value_map& m, const std::string& key, uint8_t& out);
bool value_map_get_string(const value_map& m, const std::string& key, std::string& out);
bool value_map_get_substring(const value_map& m, const std::string& key, substring& out);  // over the member
bool value_map_get_object(const value_map& m, const std::string& key, const value_map*& out);
bool value_map_get_array(const value_map& m, const std::string& key, const value::array_t*& out);
const value* value_map_find(const value_map& m, const std::string& key);  // any kind; null when missing
bool value_map_get(const value& object, const std::string& key, value& out);
bool value_map_get_object_copy(const value_map& m, const std::string& key, value_map& out);
bool value_map_get_object_copy(const value& object, const std::string& key, value_map& out);
// An array of strings, newest first.
bool value_map_get_history(const value_map& m, const std::string& key, history_list& out);
// An array of [query, item text] pairs, newest first; at most capacity pairs are kept.
bool value_map_get_pair_ring(const value_map& m, const std::string& key, pair_ring& out, size_t capacity = 64);
// A filter window's state object. A member that is an object is read as far as it goes (a state
// that lacks keys keeps what it has); true only when "width", "height" and "selected_items" were
// all there.
bool value_map_get_filter_state(const value_map& m, const std::string& key, filter_window_state& out);

// Setters store a new member under the key, replacing one of any kind, and answer true.
bool value_map_set_int(value_map& m, const std::string& key, int32_t v);
bool value_map_set_double(value_map& m, const std::string& key, double v);
bool value_map_set_bool(value_map& m, const std::string& key, bool v);
bool value_map_set_string(value_map& m, const std::string& key, substring v);
bool value_map_set_cstring(value_map& m, const std::string& key, const char* v);
bool value_map_set_object(value_map& m, const std::string& key, const value_map& v);
bool value_map_set_history(value_map& m, const std::string& key, const history_list& v);
bool value_map_set_pair_ring(value_map& m, const std::string& key, const pair_ring& v);
bool value_map_set_filter_state(value_map& m, const std::string& key, const filter_window_state& v);
bool value_map_set_patterns(value_map& m, const std::string& key, const std::vector<path_pattern>& v);

// An array of pattern texts. False, with the list untouched, for anything but an array.
// Otherwise the list is replaced by the patterns of the string elements in order; an element of
// another kind is skipped (an empty pattern would match every name) and makes the answer false.
bool value_get_patterns(const value& array, std::vector<path_pattern>& out);
// The same for the member under key of an object; false when the key is missing.
bool value_get_patterns(const value& object, const std::string& key, std::vector<path_pattern>& out);
