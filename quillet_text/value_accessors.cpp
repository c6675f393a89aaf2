#include "quillet_text/value_accessors.h"

#include <cmath>
#include <limits>

#include "quillet_text/filter_window_state.h"
#include "ui/fuzzy.h"
#include "ui/history_list.h"

namespace {

const value* member(const value_map& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

const value_map* object_of(const value& v) { return v.is_object() ? &v.as_object() : nullptr; }

}  // namespace

bool value_map_get_int(const value_map& m, const std::string& key, int32_t& out) {
    const value* v = member(m, key);
    if (!v) return false;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (v->is_int()) {
        if (v->as_int() < lo || v->as_int() > hi) return false;
        out = static_cast<int32_t>(v->as_int());
        return true;
    }
    if (v->is_double()) {
        const double t = std::trunc(v->as_double());
        if (!(t >= double(lo) && t <= double(hi))) return false;  // NaN fails too
        out = static_cast<int32_t>(t);
        return true;
    }
    return false;
}

bool value_map_get_int(const value& object, const std::string& key, int32_t& out) {
    const value_map* m = object_of(object);
    return m && value_map_get_int(*m, key, out);
}

bool value_map_get_double(const value_map& m, const std::string& key, double& out) {
    const value* v = member(m, key);
    if (!v || !v->is_number()) return false;
    out = v->is_int() ? static_cast<double>(v->as_int()) : v->as_double();
    return true;
}

bool value_map_get_double(const value& object, const std::string& key, double& out) {
    const value_map* m = object_of(object);
    return m && value_map_get_double(*m, key, out);
}

bool value_map_get_uint64(const value& object, const std::string& key, uint64_t& out) {
    const value_map* m = object_of(object);
    const value* v = m ? member(*m, key) : nullptr;
    if (!v) return false;
    if (v->is_int()) {
        if (v->as_int() < 0) return false;
        out = static_cast<uint64_t>(v->as_int());
        return true;
    }
    if (v->is_double()) {
        const double t = std::trunc(v->as_double());
        if (!(t >= 0.0 && t < 18446744073709551616.0)) return false;
        out = static_cast<uint64_t>(t);
        return true;
    }
    return false;
}

bool value_map_get_bool(const value_map& m, const std::string& key, uint8_t& out) {
    const value* v = member(m, key);
    if (!v || !v->is_bool()) return false;
    out = v->as_bool() ? 1 : 0;
    return true;
}

bool value_map_get_string(const value_map& m, const std::string& key, std::string& out) {
    const value* v = member(m, key);
    if (!v || !v->is_string()) return false;
    out = v->as_string();
    return true;
}

bool value_map_get_substring(const value_map& m, const std::string& key, substring& out) {
    const value* v = member(m, key);
    if (!v || !v->is_string()) return false;
    out = substring(v->as_string());
    return true;
}

bool value_map_get_object(const value_map& m, const std::string& key, const value_map*& out) {
    const value* v = member(m, key);
    if (!v || !v->is_object()) return false;
    out = &v->as_object();
    return true;
}

bool value_map_get_array(const value_map& m, const std::string& key, const value::array_t*& out) {
    const value* v = member(m, key);
    if (!v || !v->is_array()) return false;
    out = &v->as_array();
    return true;
}

const value* value_map_find(const value_map& m, const std::string& key) { return member(m, key); }

bool value_map_get(const value& object, const std::string& key, value& out) {
    const value_map* m = object_of(object);
    const value* v = m ? member(*m, key) : nullptr;
    if (!v) return false;
    out = *v;
    return true;
}

bool value_map_get_object_copy(const value_map& m, const std::string& key, value_map& out) {
    const value* v = member(m, key);
    if (!v || !v->is_object()) return false;
    value_map copy = v->as_object();
    out = std::move(copy);
    return true;
}

bool value_map_get_object_copy(const value& object, const std::string& key, value_map& out) {
    const value_map* m = object_of(object);
    return m && value_map_get_object_copy(*m, key, out);
}

bool value_map_get_history(const value_map& m, const std::string& key, history_list& out) {
    const value* v = member(m, key);
    if (!v || !v->is_array()) return false;
    return out.load(*v);
}

bool value_map_get_pair_ring(const value_map& m, const std::string& key, pair_ring& out, size_t capacity) {
    const value* v = member(m, key);
    if (!v || !v->is_array()) return false;
    selection_history ring(capacity);
    ring.load(value(value_map{{"selected_items", *v}}));
    out = ring.pairs();
    return true;
}

bool value_map_get_filter_state(const value_map& m, const std::string& key, filter_window_state& out) {
    const value* v = member(m, key);
    if (!v || !v->is_object()) return false;
    return out.read(*v);
}

bool value_map_set_int(value_map& m, const std::string& key, int32_t v) {
    m[key] = value(v);
    return true;
}

bool value_map_set_double(value_map& m, const std::string& key, double v) {
    m[key] = value(v);
    return true;
}

bool value_map_set_bool(value_map& m, const std::string& key, bool v) {
    m[key] = value(v);
    return true;
}

bool value_map_set_string(value_map& m, const std::string& key, substring v) {
    m[key] = value(v.str());
    return true;
}

bool value_map_set_cstring(value_map& m, const std::string& key, const char* v) {
    m[key] = value(std::string(v ? v : ""));
    return true;
}

bool value_map_set_object(value_map& m, const std::string& key, const value_map& v) {
    value_map copy = v;  // v may live inside m
    m[key] = value(std::move(copy));
    return true;
}

bool value_map_set_history(value_map& m, const std::string& key, const history_list& v) {
    m[key] = v.save();
    return true;
}

bool value_map_set_pair_ring(value_map& m, const std::string& key, const pair_ring& v) {
    value::array_t items;
    for (const auto& [q, t] : v) items.emplace_back(value::array_t{value(q), value(t)});
    m[key] = value(std::move(items));
    return true;
}

bool value_map_set_filter_state(value_map& m, const std::string& key, const filter_window_state& v) {
    m[key] = v.write();
    return true;
}

bool value_map_set_patterns(value_map& m, const std::string& key, const std::vector<path_pattern>& v) {
    value::array_t items;
    items.reserve(v.size());
    for (const path_pattern& p : v) items.emplace_back(p.text());
    m[key] = value(std::move(items));
    return true;
}

bool value_get_patterns(const value& array, std::vector<path_pattern>& out) {
    if (!array.is_array()) return false;
    const value::array_t& items = array.as_array();
    out.clear();
    out.reserve(items.size());
    bool all = true;
    for (const value& item : items) {
        if (!item.is_string()) {
            all = false;
            continue;
        }
        out.emplace_back(substring(item.as_string()));
    }
    return all;
}

bool value_get_patterns(const value& object, const std::string& key, std::vector<path_pattern>& out) {
    const value_map* m = object_of(object);
    const value* v = m ? member(*m, key) : nullptr;
    return v && value_get_patterns(*v, out);
}
