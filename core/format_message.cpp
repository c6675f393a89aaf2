/*
 * Formats through vsnprintf, which cuts text longer than size - 1 characters instead of
 * overrunning the buffer.
 */
#include "core/format_message.h"

#include <cstdarg>
#include <cstdio>

void format_message(char* buffer, size_t size, const char* format, ...) {
    if (!buffer || size == 0 || !format) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
    buffer[size - 1] = 0;
}
