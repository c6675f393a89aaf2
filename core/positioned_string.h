// A string that remembers the source line and column it came from.
#pragma once

#include <cstdint>
#include <string>

// A 0-based source line and column of a YAML node or value; -1 when absent.
struct position {
    int16_t line = -1;
    int16_t column = -1;

    bool operator==(const position&) const = default;
};

// A UTF-8 string that remembers where in its source file it came from, so that later errors
// can point into the file.
struct positioned_string {
    std::string str;
    position pos;

    bool operator==(const positioned_string&) const = default;
};
