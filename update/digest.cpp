/*
 * Turns bytes into their SHA-256 text and such text back into the 32 raw bytes.
 */
#include "update/digest.h"

#include <cryptopp/sha.h>

std::string sha256_hex(const void* bytes, size_t length) {
    CryptoPP::SHA256 hash;
    uint8_t digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.CalculateDigest(digest, static_cast<const CryptoPP::byte*>(bytes), length);
    static const char digits[] = "0123456789abcdef";
    std::string out(64, '0');
    for (size_t i = 0; i < 32; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    return out;
}

// Upper-case letters give -1 too, so a digest has one accepted spelling and comparing texts equals
// comparing bytes.
static int lower_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool sha256_from_hex(const std::string& hex, uint8_t out[32]) {
    if (hex.size() != 64) return false;
    for (size_t i = 0; i < 32; ++i) {
        int hi = lower_hex_digit(hex[2 * i]), lo = lower_hex_digit(hex[2 * i + 1]);
        // out may already hold the leading bytes when a later digit fails.
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}
