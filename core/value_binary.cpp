#include <cstring>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/value.h"

namespace {
constexpr int max_depth = 512;

class value_reader {
public:
    explicit value_reader(byte_reader& in) : in_(in), elements_left_(in.remaining()) {}

    // Reads one value into target. An unknown tag leaves target as it was. Too deep a nesting
    // stops the whole read: the rest of the data cannot be trusted to line up.
    void read(value& target, int depth) {
        if (damaged_) return;
        uint8_t tag = 0;
        in_.read_u8(tag);
        switch (tag) {
        case kind_null: target = value(); break;
        case kind_int: {
            uint64_t bits = 0;
            in_.read_u64(bits);
            target = value(int64_t(bits));
            break;
        }
        case kind_bool: {
            uint8_t b = 0;
            in_.read_u8(b);
            target = value(b != 0);
            break;
        }
        case kind_double: {
            uint64_t bits = 0;
            in_.read_u64(bits);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            target = value(d);
            break;
        }
        case kind_string: {
            std::string s;
            in_.read_string(s);
            target = value(std::move(s));
            break;
        }
        case kind_array: {
            uint32_t count = 0;
            in_.read_u32(count);
            value::array_t elements;
            for (uint32_t i = 0; i < count && !damaged_ && take_element(); ++i) {
                if (!may_nest(depth)) break;
                elements.emplace_back();
                read(elements.back(), depth + 1);
            }
            target = value(std::move(elements));
            break;
        }
        case kind_object: {
            uint32_t count = 0;
            in_.read_u32(count);
            // Sorted once at the end: data in any key order reads in n log n.
            value::object_t::container read_members;
            for (uint32_t i = 0; i < count && !damaged_ && take_element(); ++i) {
                if (!may_nest(depth)) break;
                std::string key;
                in_.read_string(key);
                value member;
                read(member, depth + 1);
                read_members.emplace_back(std::move(key), std::move(member));
            }
            value::object_t members;
            // The first of a repeated key wins.
            members.assign_unsorted(read_members.begin(), read_members.end(), value::object_t::repeated::keep_first);
            target = value(std::move(members));
            break;
        }
        default: damaged_ = true; break;
        }
    }

    bool damaged() const { return damaged_; }

private:
    // Every element takes at least its tag byte, so the input's size bounds the elements one
    // read makes, charged to one budget across all levels: a damaged count costs nothing past
    // the end of the input, and no level sizes an array from its count.
    bool take_element() {
        if (in_.at_end() || elements_left_ == 0) return false;
        --elements_left_;
        return true;
    }

    // A container at the deepest level holds no elements: what was read then writes back to
    // data that reads again.
    bool may_nest(int depth) {
        if (depth < max_depth) return true;
        damaged_ = true;
        return false;
    }

    byte_reader& in_;
    size_t elements_left_;
    bool damaged_ = false;
};
}  // namespace

bool read_value(byte_reader& in, value& target) {
    value_reader reader(in);
    reader.read(target, 1);
    return !reader.damaged();
}

void write_value(byte_writer& out, const value& v) {
    out.write_u8(uint8_t(v.kind()));
    switch (v.kind()) {
    case kind_null: break;
    case kind_int: out.write_u64(uint64_t(v.as_int())); break;
    case kind_bool: out.write_u8(v.as_bool() ? 1 : 0); break;
    case kind_double: {
        uint64_t bits;
        double d = v.as_double();
        std::memcpy(&bits, &d, sizeof bits);
        out.write_u64(bits);
        break;
    }
    case kind_string: out.write_string(v.as_string()); break;
    case kind_array:
        out.write_u32(uint32_t(v.as_array().size()));
        for (const value& e : v.as_array()) write_value(out, e);
        break;
    case kind_object:
        out.write_u32(uint32_t(v.as_object().size()));
        for (const auto& [key, member] : v.as_object()) {
            out.write_string(key);
            write_value(out, member);
        }
        break;
    }
}
