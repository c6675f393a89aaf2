// Base64 without padding, in the standard or the URL-safe alphabet.
#pragma once

#include <cstddef>

// Base64 without padding, in the standard alphabet (+ and /) or the URL-safe one (- and _).

// Writes 4 characters per 3 bytes, 2 or 3 for a final 1 or 2 bytes, then a NUL (at most
// (length + 2) / 3 * 4 + 1 bytes). Returns the number of characters, the NUL not counted.
size_t base64_encode(const void* data, size_t length, char* out, bool standard);

// False at the first character outside the alphabet ("=" included); bytes decoded before it
// stay written. A final single character is ignored. The output needs
// base64_decoded_size(length) bytes.
bool base64_decode(const char* text, size_t length, void* out, bool standard);
size_t base64_decoded_size(size_t text_length);
