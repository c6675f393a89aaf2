// RegexError: the exception of bad patterns and failed searches.
#pragma once

#include <stdexcept>
#include <string>

// A bad regular expression, or a search that failed; the message is at most 255 bytes.
class RegexError : public std::runtime_error {
public:
    explicit RegexError(const std::string& message);
};
