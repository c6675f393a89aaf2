// The whole screen as a person's screenshot tool sees it (xwd of the root window), read back as
// pixels, and what a test asks of a window's part of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "program_run.h"

namespace program_tests {

struct screen_picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top to bottom

    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads a binary PPM (P6) as netpbm writes it, with 8 or 16 bits a sample (xwdtopnm picks either);
// empty on anything else.
inline screen_picture read_ppm(const std::string& path) {
    screen_picture out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int width = 0, height = 0, maxval = 0;
    if (std::fscanf(f, "P6 %d %d %d", &width, &height, &maxval) == 3 && (maxval == 255 || maxval == 65535) &&
        width > 0 && height > 0 && width <= 16384 && height <= 16384 && std::fgetc(f) != EOF) {
        const size_t sample = maxval == 255 ? 1 : 2;
        std::vector<unsigned char> bytes(size_t(width) * size_t(height) * 3 * sample);
        if (std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size()) {
            out.width = width;
            out.height = height;
            out.pixels.resize(size_t(width) * size_t(height));
            // The high byte of a 16-bit sample comes first.
            auto channel = [&](size_t i, size_t c) { return uint32_t(bytes[(3 * i + c) * sample]); };
            for (size_t i = 0; i < out.pixels.size(); ++i)
                out.pixels[i] = channel(i, 0) << 16 | channel(i, 1) << 8 | channel(i, 2);
        }
    }
    std::fclose(f);
    return out;
}

// The screen of display through xwd; png, when not empty, gets a copy for a person to look at.
inline screen_picture take_screen_picture(const std::string& display, const std::string& folder,
                                          const std::string& png = "") {
    const std::string ppm = folder + "/screen.ppm";
    run_program("/bin/sh", {"-c", "xwd -root -silent | xwdtopnm > \"$0\" 2>/dev/null", ppm},
                {"DISPLAY=" + display, "PATH=/usr/bin:/bin"}, folder + "/screen.out");
    if (!png.empty())
        run_program("/bin/sh", {"-c", "pnmtopng < \"$0\" > \"$1\" 2>/dev/null", ppm, png}, {"PATH=/usr/bin:/bin"},
                    folder + "/screen.out");
    return read_ppm(ppm);
}

struct picture_counts {
    int all = 0, black = 0, light = 0;
};

// Counts the pixels of a rectangle (clipped to the screen): black ones (each channel below 16) and
// light ones (each channel above 160).
inline picture_counts count_pixels(const screen_picture& p, int left, int top, int width, int height) {
    picture_counts c;
    for (int y = std::max(0, top); y < std::min(p.height, top + height); ++y)
        for (int x = std::max(0, left); x < std::min(p.width, left + width); ++x) {
            const uint32_t v = p.at(x, y);
            const int r = int(v >> 16) & 255, g = int(v >> 8) & 255, b = int(v) & 255;
            ++c.all;
            if (r < 16 && g < 16 && b < 16) ++c.black;
            if (r > 160 && g > 160 && b > 160) ++c.light;
        }
    return c;
}

}  // namespace program_tests
