// links: vantrel_text
// max_len: 4096
// The block decoder on any bytes in any encoding and with any read sizes: no overrun, the
// terminator in place, and "Hexadecimal" and lossless UTF-8 encode back to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vantrel/text/encodings.h"
#include "vantrel/text/text_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int32_t encoding = data[0] % kEncodingCount;
    const int32_t fallback = data[1] % kEncodingCount;
    // Ranges from 1 to 33406 (1 + 255 * 131), and is never zero, so a read size alone cannot stall
    // the loop.
    const size_t read = 1 + size_t(data[2]) * 131;
    data += 3;
    size -= 3;

    TextDecoder decoder(encoding, fallback);
    std::u32string text;
    // Collects the output of the latest decode call, so it has to run after each one, before the
    // next call. The end pointer is dereferenced because the decoder promises a zero there.
    auto take = [&] {
        const usubstring out = decoder.output();
        if (out.size() > TextDecoder::kOutputChars || *out.end() != 0) std::abort();
        text.append(out.begin(), out.end());
    };
    size_t at = 0;
    while (at < size) {
        const size_t n = std::min({read, decoder.inputRoom(), size - at});
        std::memcpy(decoder.input(), data + at, n);
        at += n;
        int32_t rc = decoder.decode(n, false);
        take();
        // Output that did not fit is fetched with zero new bytes until the decoder has caught up;
        // only then is more input copied in.
        while (rc == TextDecoder::output_full) {
            rc = decoder.decode(0, false);
            take();
        }
    }
    // The true flag marks the end of the input, so a sequence still incomplete must be settled
    // now; afterwards no carried bytes may remain.
    int32_t rc = decoder.decode(0, true);
    take();
    while (rc == TextDecoder::output_full) {
        rc = decoder.decode(0, true);
        take();
    }
    if (decoder.carried() != 0) std::abort();

    const int32_t settled = decoder.encoding();
    // The settled encoding can differ from the one asked for, so UTF-8 is compared only when it
    // was also requested. Lost characters rule the comparison out, as their bytes cannot be
    // rebuilt.
    if ((settled == encoding_hexadecimal || (settled == encoding_utf8 && encoding == encoding_utf8)) &&
        decoder.lostCharacters() == 0) {
        // Four bytes per character is the most UTF-8 needs, and the extra four keep the buffer
        // non-empty for empty text.
        std::string bytes(text.size() * 4 + 4, '\0');
        const char32_t* in = text.data();
        const size_t n =
            encode_text(settled, in, text.data() + text.size(), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        bytes.resize(n);
        if (bytes != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    }
    return 0;
}
