#pragma once

// Counting recorded lines (log lines, output lines) by how they start.

#include <string>
#include <string_view>
#include <vector>

namespace support {

// How many of the lines start with prefix; an empty prefix counts them all.
inline int lines_starting(const std::vector<std::string>& lines, std::string_view prefix) {
    int n = 0;
    for (const std::string& line : lines) n += std::string_view(line).substr(0, prefix.size()) == prefix;
    return n;
}

}  // namespace support
