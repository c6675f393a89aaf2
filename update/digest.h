// SHA-256 digests as the lower-case hexadecimal text that manifests and archives compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 64 lower-case hex digits, most significant nibble of each byte first.
std::string sha256_hex(const void* bytes, size_t length);
inline std::string sha256_hex(const std::string& bytes) { return sha256_hex(bytes.data(), bytes.size()); }

// Decodes 64 lower-case hex digits into 32 bytes; false for any other text.
bool sha256_from_hex(const std::string& hex, uint8_t out[32]);
