// MD5 digests as bytes, hex text or URL-safe base64.
#pragma once

#include <cstddef>
#include <cstdint>

// MD5 digests (RFC 1321) in binary, hexadecimal and URL-safe base64 form.
void md5(const void* data, size_t length, uint8_t digest[16]);
void md5_hex(const void* data, size_t length, char out[33]);        // 32 lower-case digits and a NUL
void md5_base64url(const void* data, size_t length, char out[23]);  // 22 characters, no padding, and a NUL
// The digest's first eight bytes read little-endian: the content key of the summary caches, so
// its value is part of their file format.
uint64_t md5_u64(const void* data, size_t length);
