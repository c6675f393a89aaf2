// JSON parsing into value and writing of value, compact or pretty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "core/substring.h"
#include "core/value.h"

// The lenient JSON reader of every JSON-like resource: "//" and "/* */" comments, trailing
// commas, nesting up to 512 levels. It never throws. On failure the target becomes null and
// the outs (each may be null) receive the 0-based line and column of the first error and a
// static message text.
bool parse_json(substring text, value& target, int32_t* line = nullptr, int32_t* column = nullptr,
                const char** message = nullptr);

// A line or column count as the reader reports it: saturated at INT32_MAX, so a line longer
// than that never gives a negative column.
inline int32_t json_position(int64_t count) {
    return count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(count);
}

// Compact form, for command strings and plugin traffic. NaN and infinities are written null:
// the reader refuses every other spelling of them.
void write_json(const value& v, inline_buffer& out);
// Tab-indented form for files that users edit, with a final line feed.
void write_json_pretty(const value& v, inline_buffer& out);

// The order in which an object's keys are written: the listed keys first, in list order, then
// the others in byte order, or where "*" stands. A key's nested order (may be null) is that of
// the object under it, or of each object in the array under it.
struct json_key_order {
    struct key {
        std::string name;
        const json_key_order* nested = nullptr;
    };
    std::vector<key> keys;
    bool lists(const std::string& name) const;
};
// The pretty form with each object's keys in the given order (null: byte order throughout).
void write_json_pretty(const value& v, inline_buffer& out, const json_key_order* order);

// Reads the number that starts at begin ('-' or a digit) into target: an integer without '.'
// and exponent (saturating at the int64 limits), a double otherwise. Gives the number of
// characters taken.
size_t scan_json_number(const char* begin, const char* end, value& target);
