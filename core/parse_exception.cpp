/*
 * Formats a parse error's message and position once, at construction, so that what() only returns
 * the buffer.
 */
#include "core/parse_exception.h"

#include <cstdio>

ParseException::ParseException(const std::string& message, int16_t line, int16_t column)
    : line_(line), column_(column) {
    const char* m = message.c_str();
    // snprintf cuts a text that does not fit and still terminates it.
    if (line == -1 && column == -1) std::snprintf(text_, sizeof text_, "%s", m);
    else if (column == -1) std::snprintf(text_, sizeof text_, "%s at line %d", m, line + 1);
    else std::snprintf(text_, sizeof text_, "%s at line %d column %d", m, line + 1, column + 1);
}

ParseException::ParseException(const std::string& message, int32_t position)
    : ParseException(message, position == -1 ? int16_t(-1) : int16_t(uint32_t(position) & 0xFFFF),
                     position == -1 ? int16_t(-1) : int16_t(uint32_t(position) >> 16)) {}
