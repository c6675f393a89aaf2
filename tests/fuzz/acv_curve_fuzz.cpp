// links: lumidrafts_effects
// max_len: 4096
// ACV curve data and curve texts on any bytes: the walk refuses or yields four texts, each of
// which parses into a table or is refused (points may share one input); no crash.
#include <cstdint>
#include <string>

#include "lumidrafts/effects/tone_curve.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t table[256];
    std::string texts[4];
    if (AcvCurveTexts(data, size, texts))
        for (const std::string& t : texts) ParseCurveString(t, table, 1.3);
    ParseCurveString(std::string(reinterpret_cast<const char*>(data), size), table, 0.5);
    return 0;
}
