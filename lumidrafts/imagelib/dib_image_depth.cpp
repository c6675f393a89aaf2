// Pixel depth changes: raising an image to more bits with its colours kept, and reducing it to a
// palette (given or standard) by nearest colour, optionally with Floyd-Steinberg error diffusion.
#include "lumidrafts/imagelib/dib_image.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The standard palettes: black and white, the sixteen VGA colours, and a 6 x 7 x 6 cube with
// four extra greys.
void StandardPalette(uint32_t bits, RGBQUAD* pal) {
    auto set = [](RGBQUAD& q, int r, int g, int b) {
        q.rgbRed = BYTE(r), q.rgbGreen = BYTE(g), q.rgbBlue = BYTE(b), q.rgbReserved = 0;
    };
    if (bits == 1) {
        set(pal[0], 0, 0, 0);
        set(pal[1], 255, 255, 255);
    } else if (bits == 4) {
        static const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                           {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                           {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                           {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (int i = 0; i < 16; ++i) set(pal[i], vga[i][0], vga[i][1], vga[i][2]);
    } else {
        int i = 0;
        // The cube is stored with red slowest and blue fastest, so entry (r, g, b) sits at r * 42
        // + g * 6 + b. Red and blue rise in steps of 51; green has seven levels, which integer
        // division makes 0, 42, 85, 127, 170, 212 and 255. The loops fill entries 0 to 251.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b) set(pal[i++], r * 51, g * 255 / 6, b * 51);
        static const int greys[4] = {64, 96, 160, 224};
        // i is 252 here, so the greys take entries 252 to 255 and complete the 256.
        for (int k = 0; k < 4; ++k) set(pal[i++], greys[k], greys[k], greys[k]);
    }
}

// Nearest palette entry by squared distance, with a small cache of recent colours.
class NearestColour {
public:
    NearestColour(const RGBQUAD* pal, uint32_t count) : pal_(pal), count_(count) {
        // UINT32_MAX marks an empty slot. A real key uses 24 bits, so it can't equal the marker.
        std::fill(std::begin(keys_), std::end(keys_), UINT32_MAX);
    }
    uint8_t Find(int r, int g, int b) {
        // Each channel must lie within 0 to 255, or it would spill into its neighbour's bits of
        // the key. DecreaseBpp clamps before it calls.
        uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        // The product wraps modulo 2^32 and its top 14 bits pick one of 16384 slots. Colours that
        // collide replace each other, which costs a new search but gives no wrong index, because
        // the full key is compared.
        uint32_t slot = (key * 2654435761u) >> (32 - kBits);
        if (keys_[slot] == key) return values_[slot];
        uint32_t best = 0, bestDistance = UINT32_MAX;
        for (uint32_t i = 0; i < count_; ++i) {
            int dr = pal_[i].rgbRed - r, dg = pal_[i].rgbGreen - g, db = pal_[i].rgbBlue - b;
            uint32_t d = uint32_t(dr * dr + dg * dg + db * db);
            // The strict comparison keeps the lowest index among equally near entries.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
                if (d == 0) break;
            }
        }
        keys_[slot] = key;
        values_[slot] = uint8_t(best);
        return uint8_t(best);
    }

private:
    static constexpr int kBits = 14;
    const RGBQUAD* pal_;
    uint32_t count_;
    uint32_t keys_[1 << kBits];
    uint8_t values_[1 << kBits] = {};
};

}  // namespace

// The result is built in a separate image and taken over only at the end, so a refused depth or a
// failed Create leaves the current pixels as they were.
bool CDibImage::IncreaseBpp(uint32_t bits) {
    if (!IsValid()) {
        SetLastError("invalid image");
        return false;
    }
    if (bits != 4 && bits != 8 && bits != 24) {
        SetLastError("IncreaseBpp : 4, 8 or 24 bits only");
        return false;
    }
    if (bits < GetBpp()) {
        SetLastError("IncreaseBpp : fewer bits than the image has");
        return false;
    }
    if (bits == GetBpp()) return true;
    CDibImage out(type_);
    if (!out.Create(GetWidth(), GetHeight(), bits)) {
        SetLastError(out.GetLastError());
        return false;
    }
    const int32_t w = int32_t(GetWidth()), h = int32_t(GetHeight());
    if (bits <= 8) {
        // Same indexes; the palette is extended with black.
        RGBQUAD* pal = out.GetPalette();
        // Create leaves a grey ramp here, which would remain in the extra entries without this
        // fill. Going from 4 to 8 bits, 16 entries are copied and 240 stay black.
        std::fill(pal, pal + out.GetNumColors(), RGBQUAD{});
        std::memcpy(pal, GetPalette(), GetPaletteSize());
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) out.SetPixelIndex(x, y, GetPixelIndex(x, y));
    } else {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) out.SetPixelColor(x, y, GetPixelColor(x, y));
    }
    TakePixels(out);
    return true;
}

// The target depth isn't compared with the current one: the GIF encoder's MapOnto relies on this
// to move an 8-bit image onto another 8-bit palette. A given palette must hold 1 << bits entries,
// since that many are copied.
bool CDibImage::DecreaseBpp(uint32_t bits, bool errorDiffusion, const RGBQUAD* palette, uint32_t importantColours) {
    if (!IsValid()) {
        SetLastError("invalid image");
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8) {
        SetLastError("DecreaseBpp : 1, 4 or 8 bits only");
        return false;
    }
    const int32_t w = int32_t(GetWidth()), h = int32_t(GetHeight());
    CDibImage out(type_);
    if (!out.Create(GetWidth(), GetHeight(), bits)) {
        SetLastError(out.GetLastError());
        return false;
    }
    const uint32_t count = 1u << bits;
    RGBQUAD* pal = out.GetPalette();
    if (palette) {
        std::memcpy(pal, palette, count * sizeof(RGBQUAD));
    } else {
        StandardPalette(bits, pal);
    }
    for (uint32_t i = 0; i < count; ++i) pal[i].rgbReserved = 0;
    // Zero in this header field means that every colour is important. A count larger than the
    // palette is ignored.
    if (importantColours <= count) reinterpret_cast<BITMAPINFOHEADER*>(out.GetDIB())->biClrImportant = importantColours;
    // The cache takes about 80 KB, so it lives on the heap. It keeps a pointer into out's palette,
    // so out must not be recreated while it is in use.
    auto nearest = std::make_unique<NearestColour>(pal, count);
    // Errors carried to this row and the next, three channels per pixel with a margin each side.
    std::vector<int> thisRow, nextRow;
    if (errorDiffusion) {
        // Slot x + 1 belongs to pixel x. Shares pushed left of the first pixel or right of the
        // last one land in the margin, so the spreading loop needs no edge tests.
        thisRow.assign(size_t(w + 2) * 3, 0);
        nextRow.assign(size_t(w + 2) * 3, 0);
    }
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            RGBQUAD c = GetPixelColor(x, y);
            int r = c.rgbRed, g = c.rgbGreen, b = c.rgbBlue;
            if (errorDiffusion) {
                int* e = &thisRow[size_t(x + 1) * 3];
                // Errors are stored in sixteenths and divided only when read. The clamp keeps the
                // sum a valid byte for Find.
                r = std::clamp(r + e[0] / 16, 0, 255);
                g = std::clamp(g + e[1] / 16, 0, 255);
                b = std::clamp(b + e[2] / 16, 0, 255);
            }
            uint8_t idx = nearest->Find(r, g, b);
            out.SetPixelIndex(x, y, idx);
            if (!errorDiffusion) continue;
            // With black and white, a grey of 100 maps to black and leaves an error of 100. The
            // right neighbour receives 700 sixteenths, read back as 43; the row below receives
            // 300, 500 and 100, and the four shares add up to 16 * 100.
            int err[3] = {r - pal[idx].rgbRed, g - pal[idx].rgbGreen, b - pal[idx].rgbBlue};
            for (int k = 0; k < 3; ++k) {
                thisRow[size_t(x + 2) * 3 + k] += err[k] * 7;
                nextRow[size_t(x) * 3 + k] += err[k] * 3;
                nextRow[size_t(x + 1) * 3 + k] += err[k] * 5;
                nextRow[size_t(x + 2) * 3 + k] += err[k];
            }
        }
        if (errorDiffusion) {
            // The errors gathered for the row below become the current ones, and the used buffer
            // is cleared for the row after it.
            thisRow.swap(nextRow);
            std::fill(nextRow.begin(), nextRow.end(), 0);
        }
    }
    TakePixels(out);
    return true;
}
