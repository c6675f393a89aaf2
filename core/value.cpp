/*
 * Carries out the growing edits of value_string and the copying, kind changes, comparison,
 * printing and blending of value. A string edit works in place while the text fits its capacity
 * and otherwise goes through a new block, old text first. A value is a kind tag over a union, so
 * the functions that replace a payload end the old one, build the new one and set the tag to
 * match. Readers of the wrong kind get shared empty constants, while the mutable accessors convert
 * the value itself. Comparison and printing recurse through arrays and objects by way of their
 * elements' own operators.
 */
#include "core/value.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>

// The top two bits of the stored capacity are flags, so a capacity must stay below 0x40000000. The
// extra byte asked for is the closing NUL, which capacity() leaves out and release() adds back.
char* value_string::allocate(size_t capacity, bool& pooled) {
    if (capacity >= pooled_flag) throw std::length_error("value_string: text too long");
    return static_cast<char*>(value_blocks::allocate(capacity + 1, pooled));
}

void value_string::grow(size_t n) {
    size_t old = size();
    size_t have = capacity();
    // An inline text jumps to 30 at least and a heap text by half: appending one character to a
    // full block of 100 gives 150. A larger n wins.
    size_t wanted = std::max(n, on_heap() ? have + have / 2 : size_t(2 * max_inline));
    bool pooled = false;
    char* p = allocate(wanted, pooled);
    // The NUL is copied too. release() reads the old pointer, capacity and pool flag from the 16
    // bytes that set_heap overwrites, so it has to run between the copy and set_heap.
    std::memcpy(p, data(), old + 1);
    release();
    set_heap(p, old, wanted, pooled);
}

value_string& value_string::assign(const char* s, size_t n) {
    if (n <= capacity()) {
        // The text may lie inside this one's: memmove.
        std::memmove(data(), s, n);
        set_size(n);
        return *this;
    }
    // The new text is complete before the swap, so s may point into the old block, and a failed
    // allocation leaves this text unchanged. The old block goes with built.
    value_string built(s, n);
    swap(built);
    return *this;
}

value_string& value_string::append(const char* s, size_t n) {
    size_t old = size();
    if (old + n > capacity()) {
        // The text may lie inside this one's, which the growth frees: copy it first.
        if (s >= begin() && s < end()) {
            std::string copied(s, n);
            grow(old + n);
            std::memcpy(data() + old, copied.data(), n);
            set_size(old + n);
            return *this;
        }
        grow(old + n);
    }
    std::memcpy(data() + old, s, n);
    set_size(old + n);
    return *this;
}

value_string& value_string::append(size_t n, char c) {
    size_t old = size();
    if (old + n > capacity()) grow(old + n);
    std::memset(data() + old, c, n);
    set_size(old + n);
    return *this;
}

void value_string::reserve(size_t n) {
    if (n > capacity()) grow(n);
}

void value_string::resize(size_t n, char c) {
    size_t old = size();
    if (n <= old) {
        // Shortening keeps the block and its capacity; a heap text does not move back inline.
        set_size(n);
        return;
    }
    append(n - old, c);
}

std::ostream& operator<<(std::ostream& out, const value_string& s) { return out << s.view(); }

namespace {
// Handed out by reference when as_string, as_array or as_object meets another kind, so they must
// outlive their callers' use and never change.
const value_string empty_string;
const value::array_t empty_array;
const value::object_t empty_object;
}  // namespace

value::value(const value& other) : kind_(kind_null), line_(other.line_), column_(other.column_), int_(0) {
    copy(other);
}

value& value::operator=(const value& other) {
    if (this == &other) return *this;
    // Copy first so that assigning a value's own member to it stays sound.
    value copied(other);
    // destroy() leaves the null state that take() can overwrite without leaking a payload. take()
    // does not carry the position, hence the two lines between.
    destroy();
    line_ = copied.line_;
    column_ = copied.column_;
    take(std::move(copied));
    return *this;
}

void value::destroy() noexcept {
    switch (kind_) {
    case kind_string: string_.~value_string(); break;
    case kind_array: array_.~array_t(); break;
    case kind_object: object_.~object_t(); break;
    default: break;
    }
    // With the tag back to null a second destroy() does nothing, and the destructor will not end
    // the payload twice.
    kind_ = kind_null;
    int_ = 0;
}

// Expects this value to be null.
void value::copy(const value& other) {
    switch (other.kind_) {
    case kind_null: break;
    case kind_int: int_ = other.int_; break;
    case kind_bool: bool_ = other.bool_; break;
    case kind_double: double_ = other.double_; break;
    case kind_string: new (&string_) value_string(other.string_); break;
    case kind_array: new (&array_) array_t(other.array_); break;
    case kind_object: new (&object_) object_t(other.object_); break;
    }
    // Set last: if a payload's copy throws, the tag still says null and no half-built member is
    // taken for a live one.
    kind_ = other.kind_;
}

const value_string& value::as_string() const { return kind_ == kind_string ? string_ : empty_string; }
const value::array_t& value::as_array() const { return kind_ == kind_array ? array_ : empty_array; }
const value::object_t& value::as_object() const { return kind_ == kind_object ? object_ : empty_object; }

// A value of another kind loses its payload here, so references into it end; one that is already a
// string keeps its text.
value_string& value::string_ref() {
    if (kind_ != kind_string) {
        destroy();
        new (&string_) value_string();
        kind_ = kind_string;
    }
    return string_;
}

value::array_t& value::array_ref() {
    if (kind_ != kind_array) {
        destroy();
        new (&array_) array_t();
        kind_ = kind_array;
    }
    return array_;
}

value::object_t& value::object_ref() {
    if (kind_ != kind_object) {
        destroy();
        new (&object_) object_t();
        kind_ = kind_object;
    }
    return object_;
}

bool operator==(const value& a, const value& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
    case kind_null: return true;
    case kind_int: return a.int_ == b.int_;
    case kind_bool: return a.bool_ == b.bool_;
    case kind_double: return a.double_ == b.double_;
    case kind_string: return a.string_ == b.string_;
    case kind_array: return a.array_ == b.array_;
    case kind_object: return a.object_ == b.object_;
    }
    return false;
}

bool operator<(const value& a, const value& b) {
    // Different kinds order by tag number, not by amount: the integer 9 sorts before the double
    // 0.5, since 1 is less than 3.
    if (a.kind_ != b.kind_) return a.kind_ < b.kind_;
    switch (a.kind_) {
    case kind_null: return false;
    case kind_int: return a.int_ < b.int_;
    case kind_bool: return a.bool_ < b.bool_;
    case kind_double: return a.double_ < b.double_;
    case kind_string: return a.string_ < b.string_;
    case kind_array:
        return std::lexicographical_compare(a.array_.begin(), a.array_.end(), b.array_.begin(), b.array_.end());
    case kind_object:
        return std::lexicographical_compare(a.object_.begin(), a.object_.end(), b.object_.begin(), b.object_.end(),
                                            [](const auto& x, const auto& y) {
                                                // Members compare by key, then by value, and the
                                                // first difference decides: {a: 1, b: 5} precedes
                                                // {a: 2}. When one object runs out first, it is the
                                                // lesser.
                                                if (x.first != y.first) return x.first < y.first;
                                                return x.second < y.second;
                                            });
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const value& v) {
    switch (v.kind()) {
    case kind_null: out << "null"; break;
    case kind_int: out << v.as_int(); break;
    case kind_bool: out << (v.as_bool() ? "true" : "false"); break;
    case kind_double: out << v.as_double(); break;
    case kind_string: out << v.as_string(); break;
    case kind_array: {
        out << '[';
        bool first = true;
        for (const value& e : v.as_array()) {
            if (!first) out << ", ";
            first = false;
            out << e;
        }
        out << ']';
        break;
    }
    case kind_object: {
        out << '{';
        bool first = true;
        for (const auto& [key, member] : v.as_object()) {
            if (!first) out << ", ";
            first = false;
            out << key << ": " << member;
        }
        out << '}';
        break;
    }
    }
    return out;
}

bool values_nearly_equal(const value& a, const value& b) {
    if (a.is_double() && b.is_double()) {
        double x = a.as_double(), y = b.as_double();
        double scale = std::max({1.0, std::fabs(x), std::fabs(y)});
        return std::fabs(x - y) <= scale * 1e-7;
    }
    return a == b;
}

double value_distance(const value& a, const value& b) {
    if (a.kind() == b.kind()) {
        // Subtract as doubles: the int64 difference can overflow.
        if (a.is_int()) return std::fabs(double(b.as_int()) - double(a.as_int()));
        if (a.is_double()) return std::fabs(b.as_double() - a.as_double());
    }
    // Everything else is all or nothing, and kinds must match: the integer 1 and the double 1.0
    // are 1 apart.
    return a == b ? 0.0 : 1.0;
}

// t is not clamped, so numbers extrapolate outside 0 to 1. Integers 10 and 20 at 0.37 give 13.7,
// returned as 13.
value interpolate_values(const value& a, const value& b, double t) {
    if (a.is_int() && b.is_int()) {
        double x = double(a.as_int()) + (double(b.as_int()) - double(a.as_int())) * t;
        // Truncate toward zero, saturating where the double leaves the int64 range.
        if (std::isnan(x)) return value(a.as_int());
        // The bound is 2^63, which a double holds exactly while the largest int64 does not.
        // Casting a double outside the range is undefined, so both ends are tested before the
        // cast; -2^63 itself fits, hence the strict comparison below.
        if (x >= 9223372036854775808.0) return value(std::numeric_limits<int64_t>::max());
        if (x < -9223372036854775808.0) return value(std::numeric_limits<int64_t>::min());
        return value(static_cast<int64_t>(x));
    }
    if (a.is_double() && b.is_double()) return value(a.as_double() + (b.as_double() - a.as_double()) * t);
    // Other kinds, and an integer paired with a double, switch from a to b at one half.
    return t < 0.5 ? a : b;
}
