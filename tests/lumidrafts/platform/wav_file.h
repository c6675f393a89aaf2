// A short generated WAV file (mono, 16-bit) for the music tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Overwrites the file at path with a 440 Hz tone at about a quarter of full scale. One second at
// the default rate gives 8000 samples, hence 16000 data bytes.
inline bool WriteToneWav(const std::string& path, int milliseconds, int rate = 8000) {
    const uint32_t samples = uint32_t(rate) * uint32_t(milliseconds) / 1000;
    std::vector<int16_t> data(samples);
    for (uint32_t i = 0; i < samples; ++i) data[i] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = samples * 2;
    out.write("RIFF", 4);
    // Counts what follows this field: 36 header bytes plus the data, so 16036 for that second.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(bytes));
    // Stream errors stick, so a failed open is still seen here.
    return bool(out);
}
