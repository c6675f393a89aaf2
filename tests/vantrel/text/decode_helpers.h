#pragma once

// Helpers of the encoding tests: whole texts through the block decoder the way a file loader
// drives it, and conversions by the system's iconv for comparison.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "vantrel/text/text_decoder.h"

struct decoded_text {
    std::u32string text;
    int32_t encoding = 0;
    int64_t lost = 0;
    bool fell_back = false;
};

// Feeds the bytes in reads of at most `read` bytes (and never more than the decoder has room
// for), then flushes with a final call.
inline decoded_text decode_all(const std::string& bytes, int32_t encoding, int32_t fallback = 0,
                               size_t read = TextDecoder::kInputBytes) {
    TextDecoder decoder(encoding, fallback);
    decoded_text result;
    size_t at = 0;
    auto take = [&](const TextDecoder& d) {
        const usubstring out = d.output();
        result.text.append(out.begin(), out.end());
    };
    while (at < bytes.size()) {
        const size_t n = std::min({read, decoder.inputRoom(), bytes.size() - at});
        std::memcpy(decoder.input(), bytes.data() + at, n);
        at += n;
        int32_t rc = decoder.decode(n, false);
        result.fell_back |= rc == TextDecoder::fell_back;
        take(decoder);
        while (rc == TextDecoder::output_full) {
            rc = decoder.decode(0, false);
            take(decoder);
        }
    }
    int32_t rc = decoder.decode(0, true);
    result.fell_back |= rc == TextDecoder::fell_back;
    take(decoder);
    while (rc == TextDecoder::output_full) {
        rc = decoder.decode(0, true);
        take(decoder);
    }
    result.encoding = decoder.encoding();
    result.lost = decoder.lostCharacters();
    return result;
}

// None when iconv cannot open the pair or meets bytes it cannot convert.
inline std::optional<std::string> iconv_convert(const char* from, const char* to, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &dst, &dst_left) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dst_left);
    return out;
}

inline std::string utf32le_bytes(const std::u32string& text) {
    std::string out;
    for (char32_t c : text)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((c >> (8 * i)) & 0xFF));
    return out;
}

inline std::u32string from_utf32le(const std::string& bytes) {
    std::u32string out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t c = 0;
        for (int k = 3; k >= 0; --k) c = c << 8 | static_cast<uint8_t>(bytes[i + k]);
        out.push_back(c);
    }
    return out;
}
