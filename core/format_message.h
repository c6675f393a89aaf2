// printf-style formatting into a fixed buffer.
#pragma once

#include <cstddef>

// printf-style formatting bounded by the buffer; the last byte of the buffer is always NUL.
// Does nothing when the buffer, its size or the format is missing.
void format_message(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
