/*
 * Reads a colour from hexadecimal digits after "#" or, failing that, from a name looked up in a
 * sorted table.
 */
#include "core/parse_color.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/color_names.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The leading hexadecimal digits as one number.
uint32_t leading_hex(std::string_view digits) {
    uint32_t v = 0;
    for (char c : digits) {
        const int d = hex_digit(c);
        if (d < 0) break;
        v = v << 4 | uint32_t(d);
    }
    return v;
}

// Widens one digit to a byte: 0xF becomes 0xFF and 0x8 becomes 0x88. The mask drops the digits
// above it.
uint8_t doubled(uint32_t nibble) { return uint8_t((nibble & 0xF) * 0x11); }

// text must start with "#", which the sizes below count. "#f80" has size 4 and reads as 0xf80,
// giving 0xff, 0x88, 0x00.
bool parse_hex(std::string_view text, color& out) {
    const uint32_t v = leading_hex(text.substr(1));
    switch (text.size()) {
    case 7: out = color::from_rgba(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)); return true;
    case 9: out = color::from_rgba(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)); return true;
    case 4: out = color::from_rgba(doubled(v >> 8), doubled(v >> 4), doubled(v)); return true;
    case 5: out = color::from_rgba(doubled(v >> 12), doubled(v >> 8), doubled(v >> 4), doubled(v)); return true;
    default: return false;
    }
}

}  // namespace

bool parse_color(std::string_view text, color& out) {
    if (!text.empty() && text[0] == '#' && parse_hex(text, out)) return true;

    std::string key;
    key.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        key += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    const color_name* end = color_names + color_name_count;
    // The search needs color_names sorted by strcmp, with names in lower case and without blanks
    // to match the key.
    const color_name* it = std::lower_bound(color_names, end, key, [](const color_name& e, const std::string& k) {
        return std::strcmp(e.name, k.c_str()) < 0;
    });
    // lower_bound yields the first name not less than the key, so equality is still to be checked.
    if (it == end || key != it->name) return false;
    out = color::from_rgba(uint8_t(it->value >> 16), uint8_t(it->value >> 8), uint8_t(it->value));
    return true;
}
