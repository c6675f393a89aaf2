// load_error: a message with the file locations that led to it, for errors of loaded files.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// What a loader of data files was trying to do, what went wrong and where, turned into one
// text shape for the log and for the user.
struct load_error {
    struct location {
        std::string file;     // an internal or a resource path
        int32_t line = -1;    // 0-based; -1 when not given
        int32_t column = -1;  // 0-based; -1 when not given
    };

    std::vector<location> locations;
    std::string action;  // phrased to follow "Error trying to "
    std::string message;

    location& add_location(const std::string& file, int32_t line, int32_t column);
    std::string text() const;
};

std::ostream& operator<<(std::ostream& out, const load_error& error);
