// Named, typed properties of control classes: how themes and animations read and write a
// control's state without knowing its class.
#pragma once

#include <google/dense_hash_map>

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/geometry.h"
#include "core/murmur_hash.h"
#include "core/substring.h"
#include "core/value.h"

class control;

// Converts between one member of an object and a value. The object is a control, or a
// sub-object of one (texture box, font descriptor) for the properties of such sub-objects;
// property_object() makes the pointer. set changes nothing when the value's kind or shape does
// not fit the member.
class property {
public:
    virtual ~property() = default;
    virtual const char* name() const = 0;
    virtual void get(void* object, value& out) const = 0;
    virtual void set(void* object, const value& v) const = 0;
    virtual bool is_default(void* object) const = 0;
    virtual void reset(void* object) const = 0;

    // Convenience forms for controls.
    value get(control* c) const;
    void get(control* c, value& out) const { get(property_object(c), out); }
    void set(control* c, const value& v) const { set(property_object(c), v); }
    bool is_default(control* c) const { return is_default(property_object(c)); }
    void reset(control* c) const { reset(property_object(c)); }

    // Controls are passed as their control base, so that classes with several bases cast right.
    static void* property_object(control* c) { return c; }
};

// The object a property_impl of class C acts on.
template <class C>
C* property_target(void* object) {
    if constexpr (std::is_base_of_v<control, C>) return static_cast<C*>(static_cast<control*>(object));
    else return static_cast<C*>(object);
}

struct property_name_hash {
    size_t operator()(substring s) const { return murmur_hash2(s.data(), s.size(), 7); }
};

// Owns its properties; keyed by views of the properties' own name texts.
class property_map {
public:
    static property_map* create();
    ~property_map();
    // A second property of the same name takes the place of the first, which is deleted.
    void add(property* p);
    property* find(substring name) const;

    template <class F>
    void for_each(F f) const {
        for (auto& [name, p] : map_) f(p);
    }

private:
    property_map();
    google::dense_hash_map<substring, property*, property_name_hash> map_;
};

// A styleable class's descriptor: its name, its parent's descriptor and its own properties.
struct property_class {
    const char* name = nullptr;
    const property_class* parent = nullptr;
    property_map* properties = nullptr;

    static void init(property_class& descriptor, const char* name, property_map* map, const property_class* parent);
    // Searches this class, then its parents; a subclass's property hides a parent's.
    property* find(substring name) const;
};

// The member conversions of property_impl. Each returns false, leaving out untouched, when the
// value does not fit.
namespace property_conversion {
bool from_value(const value& v, bool& out);
bool from_value(const value& v, int32_t& out);
bool from_value(const value& v, float& out);
bool from_value(const value& v, double& out);
bool from_value(const value& v, color& out);
bool from_value(const value& v, rect& out);
bool from_value(const value& v, vec2& out);
void to_value(bool m, value& out);
void to_value(int32_t m, value& out);
void to_value(float m, value& out);
void to_value(double m, value& out);
void to_value(const color& m, value& out);
void to_value(const rect& m, value& out);
void to_value(const vec2& m, value& out);
}  // namespace property_conversion

// One property over a getter and a setter of class C. G is the type the getter returns and S
// the type the setter takes (a double read with an int32 written is one of the forms).
template <class C, class G, class S>
class property_impl : public property {
public:
    using getter = G (C::*)() const;
    using setter = void (C::*)(S);

    property_impl(const char* name, getter g, setter s, S def) : name_(name), get_(g), set_(s), default_(def) {}

    const char* name() const override { return name_; }
    using property::get;
    using property::is_default;
    using property::reset;
    using property::set;
    void get(void* o, value& out) const override { property_conversion::to_value((self(o)->*get_)(), out); }
    void set(void* o, const value& v) const override {
        S converted{};
        if (property_conversion::from_value(v, converted)) (self(o)->*set_)(converted);
    }
    bool is_default(void* o) const override { return (self(o)->*get_)() == G(default_); }
    void reset(void* o) const override { (self(o)->*set_)(default_); }

private:
    static C* self(void* o) { return property_target<C>(o); }
    const char* name_;
    getter get_;
    setter set_;
    S default_;
};

// Registers a property of class C on a map.
template <class C, class G, class S>
void add_property(property_map* map, const char* name, G (C::*g)() const, void (C::*s)(S), S def) {
    map->add(new property_impl<C, G, S>(name, g, s, def));
}

// One property of a sub-object (a texture box, a font descriptor) held by a control of class C,
// named prefix + "." + the sub-property's name. Sub is the sub-object's type, treated as the
// "control" its own properties act on.
template <class C, class Sub>
class compound_property_impl : public property {
public:
    using accessor = const Sub& (C::*)() const;
    using mutable_accessor = Sub& (C::*)();

    compound_property_impl(std::string name, accessor a, mutable_accessor m, const property* sub)
        : name_(std::move(name)), get_(a), mut_(m), sub_(sub) {}

    const char* name() const override { return name_.c_str(); }
    using property::get;
    using property::is_default;
    using property::reset;
    using property::set;
    void get(void* o, value& out) const override { sub_->get(read(o), out); }
    void set(void* o, const value& v) const override {
        value current;
        sub_->get(read(o), current);
        if (current == v) return;
        sub_->set(write(o), v);
    }
    bool is_default(void* o) const override { return sub_->is_default(read(o)); }
    void reset(void* o) const override { sub_->reset(write(o)); }

private:
    void* read(void* o) const { return const_cast<Sub*>(&(property_target<C>(o)->*get_)()); }
    void* write(void* o) const { return &(property_target<C>(o)->*mut_)(); }
    std::string name_;
    accessor get_;
    mutable_accessor mut_;
    const property* sub_;
};

// Adds one compound property per property of the sub-object class's own map (not its parents').
template <class C, class Sub>
void add_compound_properties(property_map* map, const char* prefix, const property_class& sub_class,
                             const Sub& (C::*a)() const, Sub& (C::*m)()) {
    sub_class.properties->for_each([&](property* p) {
        map->add(new compound_property_impl<C, Sub>(std::string(prefix) + "." + p->name(), a, m, p));
    });
}
