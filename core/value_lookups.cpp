/*
 * Looks up members of an object value by key and converts them to the type asked for, giving false
 * when the value is not an object, the key is missing or the kind differs. The typed getters all
 * go through get_member, and the list forms then pass the member to a converter that checks its
 * elements one by one.
 */
#include "core/positioned_string.h"
#include "core/value.h"

namespace {
bool to_positioned_string(const value& v, positioned_string& out) {
    if (!v.is_string()) return false;
    out.str = v.as_string();
    out.pos = position{v.line(), v.column()};
    return true;
}

// Stops at the first element that is not a string. out then holds the elements before it and one
// more that was appended but not filled, so its content counts only when the result is true.
bool to_positioned_strings(const value& v, std::vector<positioned_string>& out) {
    if (!v.is_array()) return false;
    out.clear();
    for (const value& e : v.as_array()) {
        out.emplace_back();
        if (!to_positioned_string(e, out.back())) return false;
    }
    return true;
}
}  // namespace

bool value::as_substrings(std::vector<substring>& out) const {
    if (kind_ != kind_array) return false;
    out.clear();
    for (const value& e : array_) {
        if (!e.is_string()) return false;
        out.emplace_back(e.string_);
    }
    return true;
}

bool value::get_member(const std::string& key, const value*& out) const {
    if (kind_ != kind_object) return false;
    auto it = object_.find(key);
    if (it == object_.end()) return false;
    // Points into object_ rather than at a copy, so the pointer is good only while that member
    // stays in place. On a miss out keeps its old value.
    out = &it->second;
    return true;
}

bool value::get_object(const std::string& key, const object_t*& out) const {
    const value* member = nullptr;
    if (!get_member(key, member) || !member->is_object()) return false;
    out = &member->object_;
    return true;
}

bool value::get_array(const std::string& key, const array_t*& out) const {
    const value* member = nullptr;
    if (!get_member(key, member) || !member->is_array()) return false;
    out = &member->array_;
    return true;
}

bool value::get_bool(const std::string& key, bool& out) const {
    const value* member = nullptr;
    if (!get_member(key, member) || !member->is_bool()) return false;
    out = member->bool_;
    return true;
}

bool value::get_substrings(const std::string& key, std::vector<substring>& out) const {
    const value* member = nullptr;
    return get_member(key, member) && member->as_substrings(out);
}

bool value::get_positioned_string(const std::string& key, positioned_string& out) const {
    const value* member = nullptr;
    return get_member(key, member) && to_positioned_string(*member, out);
}

bool value::get_positioned_strings(const std::string& key, std::vector<positioned_string>& out) const {
    const value* member = nullptr;
    return get_member(key, member) && to_positioned_strings(*member, out);
}
