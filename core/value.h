// value: the dynamic value of settings, JSON and YAML (null, bool, numbers, strings, arrays, objects).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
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

// The members of an object, sorted by key in one block of their exact number: an object costs
// no node per member and a tree frees in a few large blocks. It offers the sorted map interface
// the program uses. Unlike a map's, an insert or an erase moves the members that follow it, so
// no reference or iterator into the object outlives one.
template <class V>
class sorted_members {
public:
    using key_type = std::string;
    using mapped_type = V;
    using value_type = std::pair<std::string, V>;
    using container = std::vector<value_type>;
    using size_type = size_t;
    using iterator = typename container::iterator;
    using const_iterator = typename container::const_iterator;
    using reverse_iterator = typename container::reverse_iterator;
    using const_reverse_iterator = typename container::const_reverse_iterator;

    sorted_members() noexcept = default;
    // Of a repeated key the first one stays, as a map's insert keeps it.
    sorted_members(std::initializer_list<value_type> members) { insert(members.begin(), members.end()); }
    template <class It>
    sorted_members(It first, It last) {
        insert(first, last);
    }

    iterator begin() noexcept { return members_.begin(); }
    iterator end() noexcept { return members_.end(); }
    const_iterator begin() const noexcept { return members_.begin(); }
    const_iterator end() const noexcept { return members_.end(); }
    const_iterator cbegin() const noexcept { return members_.begin(); }
    const_iterator cend() const noexcept { return members_.end(); }
    reverse_iterator rbegin() noexcept { return members_.rbegin(); }
    reverse_iterator rend() noexcept { return members_.rend(); }
    const_reverse_iterator rbegin() const noexcept { return members_.rbegin(); }
    const_reverse_iterator rend() const noexcept { return members_.rend(); }

    size_t size() const noexcept { return members_.size(); }
    bool empty() const noexcept { return members_.empty(); }
    void clear() noexcept { members_.clear(); }
    void reserve(size_t n) { members_.reserve(n); }
    void swap(sorted_members& other) noexcept { members_.swap(other.members_); }

    iterator lower_bound(std::string_view key) { return begin() + lower_index(key); }
    const_iterator lower_bound(std::string_view key) const { return begin() + lower_index(key); }
    iterator upper_bound(std::string_view key) {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it + 1 : it;
    }
    const_iterator upper_bound(std::string_view key) const {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it + 1 : it;
    }
    iterator find(std::string_view key) {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it : end();
    }
    const_iterator find(std::string_view key) const {
        auto it = lower_bound(key);
        return it != end() && it->first == key ? it : end();
    }
    size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }
    bool contains(std::string_view key) const { return find(key) != end(); }

    V& at(std::string_view key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("sorted_members::at");
        return it->second;
    }
    const V& at(std::string_view key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("sorted_members::at");
        return it->second;
    }
    V& operator[](std::string_view key) { return try_emplace(key).first->second; }
    V& operator[](std::string&& key) { return try_emplace(std::move(key)).first->second; }
    V& operator[](const std::string& key) { return try_emplace(key).first->second; }
    V& operator[](const char* key) { return try_emplace(std::string_view(key)).first->second; }

    // Nothing is inserted where the key is present (args are then left alone).
    template <class K, class... Args>
    std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
        size_t i = lower_index(key);
        if (i < members_.size() && members_[i].first == std::string_view(key)) return {begin() + i, false};
        auto it = members_.emplace(begin() + i, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                                   std::forward_as_tuple(std::forward<Args>(args)...));
        return {it, true};
    }
    template <class K, class... Args>
    iterator try_emplace(const_iterator, K&& key, Args&&... args) {
        return try_emplace(std::forward<K>(key), std::forward<Args>(args)...).first;
    }
    template <class K, class M>
    std::pair<iterator, bool> insert_or_assign(K&& key, M&& member) {
        auto [it, inserted] = try_emplace(std::forward<K>(key), std::forward<M>(member));
        if (!inserted) it->second = std::forward<M>(member);
        return {it, inserted};
    }
    template <class K, class M>
    std::pair<iterator, bool> emplace(K&& key, M&& member) {
        return try_emplace(std::forward<K>(key), std::forward<M>(member));
    }
    std::pair<iterator, bool> emplace(value_type&& member) {
        return try_emplace(std::move(member.first), std::move(member.second));
    }
    std::pair<iterator, bool> insert(value_type&& member) { return emplace(std::move(member)); }
    std::pair<iterator, bool> insert(const value_type& member) { return try_emplace(member.first, member.second); }
    template <class P, std::enable_if_t<std::is_constructible_v<value_type, P&&>, int> = 0>
    std::pair<iterator, bool> insert(P&& member) {
        return emplace(value_type(std::forward<P>(member)));
    }
    iterator insert(const_iterator, value_type&& member) { return insert(std::move(member)).first; }
    iterator insert(const_iterator, const value_type& member) { return insert(member).first; }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    iterator erase(const_iterator it) { return members_.erase(it); }
    iterator erase(iterator it) { return members_.erase(it); }
    iterator erase(const_iterator first, const_iterator last) { return members_.erase(first, last); }
    size_t erase(std::string_view key) {
        auto it = find(key);
        if (it == end()) return 0;
        members_.erase(it);
        return 1;
    }

    // Moves in the members of [first, last), in any order, sorted by key; of a repeated key the
    // last one stays, or the first one. Each member moves once, straight to its place.
    enum class repeated { keep_last, keep_first };
    template <class It>
    void assign_unsorted(It first, It last, repeated keep = repeated::keep_last) {
        size_t n = size_t(last - first);
        members_.clear();
        auto key = [&](size_t i) { return std::string_view(first[std::ptrdiff_t(i)].first); };
        size_t ordered = 1;
        while (ordered < n && key(ordered - 1) < key(ordered)) ++ordered;
        if (ordered >= n) {
            members_.assign(std::make_move_iterator(first), std::make_move_iterator(last));
            return;
        }
        // By key, and by place among equal keys; small objects sort on the stack.
        constexpr size_t small = 24;
        size_t on_stack[small];
        std::vector<size_t> on_heap(n > small ? n : 0);
        size_t* order = n > small ? on_heap.data() : on_stack;
        for (size_t i = 0; i < n; ++i) order[i] = i;
        auto before = [&](size_t a, size_t b) {
            int c = key(a).compare(key(b));
            return c < 0 || (c == 0 && a < b);
        };
        if (n <= small) {
            for (size_t i = 1; i < n; ++i) {
                size_t v = order[i];
                size_t j = i;
                for (; j > 0 && before(v, order[j - 1]); --j) order[j] = order[j - 1];
                order[j] = v;
            }
        } else {
            std::sort(order, order + n, before);
        }
        // The member taken from a run of equal keys: its last or its first.
        auto taken = [&](size_t i) {
            if (keep == repeated::keep_last) return i + 1 == n || key(order[i]) != key(order[i + 1]);
            return i == 0 || key(order[i]) != key(order[i - 1]);
        };
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) kept += taken(i);
        members_.reserve(kept);
        // A member moved out has lost its key: the first of a run is known by the last one kept.
        for (size_t i = 0; i < n; ++i) {
            bool take =
                keep == repeated::keep_last ? taken(i) : members_.empty() || members_.back().first != key(order[i]);
            if (take) members_.push_back(std::move(first[std::ptrdiff_t(order[i])]));
        }
    }

    friend bool operator==(const sorted_members& a, const sorted_members& b) { return a.members_ == b.members_; }
    friend bool operator!=(const sorted_members& a, const sorted_members& b) { return !(a == b); }

private:
    size_t lower_index(std::string_view key) const {
        // Members mostly come in key order: a key past the last one goes at the end.
        size_t n = members_.size();
        if (n == 0 || std::string_view(members_[n - 1].first) < key) return n;
        size_t lo = 0, hi = n;
        while (lo < hi) {
            size_t mid = lo + (hi - lo) / 2;
            if (std::string_view(members_[mid].first) < key) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }

    container members_;
};

// The tagged value behind settings, bindings, menus, sessions and plugin arguments. It owns its
// payload (copies are deep) and remembers the 0-based source line and column it was read from,
// -1 when unknown.
class value {
public:
    using array_t = std::vector<value>;
    using object_t = sorted_members<value>;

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
