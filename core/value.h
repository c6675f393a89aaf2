// value: the dynamic value of settings, JSON and YAML (null, bool, numbers, strings, arrays, objects).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "core/substring.h"

class byte_reader;
class byte_writer;
struct positioned_string;

// The kind numbers are stored in the binary form; never renumber them.
enum value_kind : int32_t {
    kind_null = 0,
    kind_int = 1,
    kind_bool = 2,
    kind_double = 3,
    kind_string = 4,
    kind_array = 5,
    kind_object = 6,
};

// The tagged value behind settings, bindings, menus, sessions and plugin arguments. It owns its
// payload (copies are deep) and remembers the 0-based source line and column it was read from,
// -1 when unknown.
class value {
public:
    using array_t = std::vector<value>;
    using object_t = std::map<std::string, value>;

    value() noexcept : int_(0) {}
    value(std::nullptr_t) noexcept : int_(0) {}
    value(bool b) noexcept : kind_(kind_bool), bool_(b) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    value(T i) noexcept : kind_(kind_int), int_(static_cast<int64_t>(i)) {}
    value(double d) noexcept : kind_(kind_double), double_(d) {}
    value(float d) noexcept : kind_(kind_double), double_(d) {}
    value(const char* s) : kind_(kind_string), string_(s) {}
    value(std::string s) noexcept : kind_(kind_string), string_(std::move(s)) {}
    value(substring s) : kind_(kind_string), string_(s.str()) {}
    value(array_t a) noexcept : kind_(kind_array), array_(std::move(a)) {}
    value(object_t o) noexcept : kind_(kind_object), object_(std::move(o)) {}

    value(const value& other);
    value(value&& other) noexcept : kind_(kind_null), line_(other.line_), column_(other.column_), int_(0) {
        take(std::move(other));
    }
    value& operator=(const value& other);
    value& operator=(value&& other) noexcept {
        if (this == &other) return *this;
        // The source may live inside this value's payload: take it out before destroying.
        value taken(std::move(other));
        if (kind_ >= kind_string) destroy();
        line_ = taken.line_;
        column_ = taken.column_;
        take(std::move(taken));
        return *this;
    }
    ~value() {
        if (kind_ >= kind_string) destroy();
    }

    value_kind kind() const { return kind_; }
    int16_t line() const { return line_; }
    int16_t column() const { return column_; }
    void set_position(int16_t line, int16_t column) {
        line_ = line;
        column_ = column;
    }

    bool is_null() const { return kind_ == kind_null; }
    bool is_int() const { return kind_ == kind_int; }
    bool is_bool() const { return kind_ == kind_bool; }
    bool is_double() const { return kind_ == kind_double; }
    bool is_number() const { return kind_ == kind_int || kind_ == kind_double; }
    bool is_string() const { return kind_ == kind_string; }
    bool is_array() const { return kind_ == kind_array; }
    bool is_object() const { return kind_ == kind_object; }

    // The payload of the value's own kind; another kind reads as 0, false or empty.
    int64_t as_int() const { return kind_ == kind_int ? int_ : 0; }
    bool as_bool() const { return kind_ == kind_bool && bool_; }
    double as_double() const { return kind_ == kind_double ? double_ : 0.0; }
    const std::string& as_string() const;
    const array_t& as_array() const;
    const object_t& as_object() const;

    // Mutable payloads: a value of another kind first becomes an empty one of the asked kind
    // (its position stays).
    std::string& string_ref();
    array_t& array_ref();
    object_t& object_ref();

    // An array of strings as views of their texts (cleared first). False, keeping what was
    // converted, at the first element that is not a string; false and untouched for a non-array.
    bool as_substrings(std::vector<substring>& out) const;

    // Lookups of one member of an object. False, leaving out untouched, when this is not an
    // object, the key is missing or the member is of another kind.
    bool get_member(const std::string& key, const value*& out) const;
    bool get_object(const std::string& key, const object_t*& out) const;
    bool get_array(const std::string& key, const array_t*& out) const;
    bool get_bool(const std::string& key, bool& out) const;
    bool get_substrings(const std::string& key, std::vector<substring>& out) const;
    bool get_positioned_string(const std::string& key, positioned_string& out) const;
    bool get_positioned_strings(const std::string& key, std::vector<positioned_string>& out) const;

    // Positions play no part; a NaN equals nothing; the integer 1 and the double 1.0 differ.
    friend bool operator==(const value& a, const value& b);
    friend bool operator<(const value& a, const value& b);

private:
    void destroy() noexcept;
    // Moves and destruction sit in the header: readers build and move millions of values.
    void take(value&& other) noexcept {
        kind_ = other.kind_;
        switch (kind_) {
        case kind_string:
            new (&string_) std::string(std::move(other.string_));
            other.string_.clear();
            break;
        case kind_array:
            new (&array_) array_t(std::move(other.array_));
            other.array_.clear();
            break;
        case kind_object:
            new (&object_) object_t(std::move(other.object_));
            other.object_.clear();
            break;
        case kind_null: int_ = 0; break;
        case kind_int: int_ = other.int_; break;
        case kind_bool: bool_ = other.bool_; break;
        case kind_double: double_ = other.double_; break;
        }
    }
    void copy(const value& other);

    value_kind kind_ = kind_null;
    int16_t line_ = -1;
    int16_t column_ = -1;
    union {
        int64_t int_;
        bool bool_;
        double double_;
        std::string string_;
        array_t array_;
        object_t object_;
    };
};

// The plain text form for log lines and messages; strings and keys are written raw.
std::ostream& operator<<(std::ostream& out, const value& v);

// The binary form of the plugin channel. Reading never trusts the data: lengths and counts are
// bounded by the bytes that remain (an array or object ends at the end of the data) and nesting
// by 512 levels. An unknown kind tag leaves that value as it was; the result is false when the
// data was damaged (unknown tag, too deep).
bool read_value(byte_reader& in, value& target);
void write_value(byte_writer& out, const value& v);

// Numeric helpers of theme rules and animations.
bool values_nearly_equal(const value& a, const value& b);
double value_distance(const value& a, const value& b);
value interpolate_values(const value& a, const value& b, double t);
