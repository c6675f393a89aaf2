// Case-blind comparison of ASCII text (switches, locale names, hive key and value names).

#pragma once

#include <cstddef>
#include <string_view>

namespace kestrap {

// Folds A-Z only, by hand: std::tolower follows the process locale, which GTK sets from the
// environment, and a Turkish or Latin-1 locale would fold other bytes too.
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace kestrap
