// ParseException: a parse error with its line and column or its position.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

// A parse error of the syntax and property-list readers: the message with the 0-based line and
// column it happened at (-1 when unknown), formatted once into a fixed buffer.
class ParseException : public std::exception {
public:
    ParseException(const std::string& message, int16_t line, int16_t column);
    // The line in the low and the column in the high 16 bits; -1 leaves both unknown.
    ParseException(const std::string& message, int32_t position);

    const char* what() const noexcept override { return text_; }
    int16_t line() const { return line_; }
    int16_t column() const { return column_; }

private:
    char text_[256];
    int16_t line_;
    int16_t column_;
};
