#include "ui/property.h"

#include <cmath>

value property::get(control* c) const {
    value v;
    get(property_object(c), v);
    return v;
}

property_map::property_map() {
    map_.set_empty_key(substring("__E"));
    map_.min_load_factor(0.2f);
    map_.max_load_factor(0.5f);
}

property_map* property_map::create() { return new property_map(); }

property_map::~property_map() {
    for (auto& [name, p] : map_) delete p;
}

void property_map::add(property* p) {
    substring key(p->name());
    auto it = map_.find(key);
    if (it != map_.end()) {
        property* old = it->second;
        map_.erase(it);
        delete old;
    }
    // The key views the new property's own name text.
    map_[substring(p->name())] = p;
}

property* property_map::find(substring name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : it->second;
}

void property_class::init(property_class& d, const char* name, property_map* map, const property_class* parent) {
    d.name = name;
    d.properties = map;
    d.parent = parent;
}

property* property_class::find(substring name) const {
    for (const property_class* c = this; c; c = c->parent)
        if (c->properties)
            if (property* p = c->properties->find(name)) return p;
    return nullptr;
}

namespace property_conversion {
namespace {

// An integer's low 32 bits, or a double truncated toward zero (saturated where it cannot fit).
bool number_to_int32(const value& v, int32_t& out) {
    if (v.is_int()) {
        out = int32_t(uint32_t(uint64_t(v.as_int())));
        return true;
    }
    if (v.is_double()) {
        double d = std::trunc(v.as_double());
        if (std::isnan(d)) return false;
        out = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : int32_t(d);
        return true;
    }
    return false;
}

bool number_to_double(const value& v, double& out) {
    if (v.is_int()) {
        out = double(v.as_int());
        return true;
    }
    if (v.is_double()) {
        out = v.as_double();
        return true;
    }
    return false;
}

// A colour channel: the low byte of the integer or of the truncated double.
bool channel(const value& v, uint8_t& out) {
    int64_t i;
    if (v.is_int()) i = v.as_int();
    else if (v.is_double() && std::isfinite(v.as_double()) && std::fabs(v.as_double()) < 9.0e18)
        i = int64_t(v.as_double());
    else return false;
    out = uint8_t(uint64_t(i));
    return true;
}

}  // namespace

bool from_value(const value& v, bool& out) {
    if (!v.is_bool()) return false;
    out = v.as_bool();
    return true;
}

bool from_value(const value& v, int32_t& out) { return number_to_int32(v, out); }

bool from_value(const value& v, float& out) {
    double d;
    if (!number_to_double(v, d)) return false;
    out = float(d);
    return true;
}

bool from_value(const value& v, double& out) { return number_to_double(v, out); }

bool from_value(const value& v, color& out) {
    if (!v.is_array()) return false;
    const auto& a = v.as_array();
    if (a.size() != 3 && a.size() != 4) return false;
    uint8_t c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < a.size(); ++i)
        if (!channel(a[i], c[i])) return false;
    out = color::from_rgba(c[0], c[1], c[2], c[3]);
    return true;
}

bool from_value(const value& v, rect& out) {
    double d[4];
    if (v.is_number()) {
        number_to_double(v, d[0]);
        out = {d[0], d[0], d[0], d[0]};
        return true;
    }
    if (!v.is_array()) return false;
    const auto& a = v.as_array();
    if (a.size() != 2 && a.size() != 4) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!number_to_double(a[i], d[i])) return false;
    out = a.size() == 2 ? rect{d[0], d[1], d[0], d[1]} : rect{d[0], d[1], d[2], d[3]};
    return true;
}

bool from_value(const value& v, vec2& out) {
    double d[2];
    if (v.is_number()) {
        number_to_double(v, d[0]);
        out = {d[0], d[0]};
        return true;
    }
    if (!v.is_array() || v.as_array().size() != 2) return false;
    for (size_t i = 0; i < 2; ++i)
        if (!number_to_double(v.as_array()[i], d[i])) return false;
    out = {d[0], d[1]};
    return true;
}

void to_value(bool m, value& out) { out = value(m); }
void to_value(int32_t m, value& out) { out = value(int64_t(m)); }
void to_value(float m, value& out) { out = value(double(m)); }
void to_value(double m, value& out) { out = value(m); }
void to_value(const color& m, value& out) {
    out = value(
        value::array_t{value(int64_t(m.r())), value(int64_t(m.g())), value(int64_t(m.b())), value(int64_t(m.a()))});
}
void to_value(const rect& m, value& out) {
    out = value(value::array_t{value(m.left), value(m.top), value(m.right), value(m.bottom)});
}
void to_value(const vec2& m, value& out) { out = value(value::array_t{value(m.x), value(m.y)}); }

}  // namespace property_conversion
