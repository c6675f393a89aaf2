#include "core/base64.h"

#include <array>
#include <cstdint>

namespace {

const char standard_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char url_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

constexpr uint8_t not_in_alphabet = 0xFF;

std::array<uint8_t, 256> make_decode_table(const char* alphabet) {
    std::array<uint8_t, 256> t;
    t.fill(not_in_alphabet);
    for (uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
    return t;
}

const std::array<uint8_t, 256>& decode_table(bool standard) {
    static const std::array<uint8_t, 256> std_table = make_decode_table(standard_alphabet);
    static const std::array<uint8_t, 256> url_table = make_decode_table(url_alphabet);
    return standard ? std_table : url_table;
}

}  // namespace

size_t base64_encode(const void* data, size_t length, char* out, bool standard) {
    const char* alphabet = standard ? standard_alphabet : url_alphabet;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    char* o = out;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t v = static_cast<uint32_t>(p[i]) << 16 | static_cast<uint32_t>(p[i + 1]) << 8 | p[i + 2];
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    size_t rest = length - i;
    if (rest == 1) {
        uint32_t v = static_cast<uint32_t>(p[i]) << 16;
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        uint32_t v = static_cast<uint32_t>(p[i]) << 16 | static_cast<uint32_t>(p[i + 1]) << 8;
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
    }
    *o = 0;
    return static_cast<size_t>(o - out);
}

bool base64_decode(const char* text, size_t length, void* out, bool standard) {
    const auto& table = decode_table(standard);
    uint8_t* o = static_cast<uint8_t*>(out);
    uint32_t v = 0;
    int held = 0;  // characters collected in v
    for (size_t i = 0; i < length; ++i) {
        uint8_t d = table[static_cast<unsigned char>(text[i])];
        if (d == not_in_alphabet) return false;
        v = v << 6 | d;
        if (++held == 4) {
            *o++ = static_cast<uint8_t>(v >> 16);
            *o++ = static_cast<uint8_t>(v >> 8);
            *o++ = static_cast<uint8_t>(v);
            v = 0;
            held = 0;
        }
    }
    if (held == 2) {
        *o++ = static_cast<uint8_t>(v >> 4);
    } else if (held == 3) {
        *o++ = static_cast<uint8_t>(v >> 10);
        *o++ = static_cast<uint8_t>(v >> 2);
    }
    return true;
}

size_t base64_decoded_size(size_t text_length) {
    size_t rest = text_length % 4;
    return text_length / 4 * 3 + (rest == 2 ? 1 : rest == 3 ? 2 : 0);
}
