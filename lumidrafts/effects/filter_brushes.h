// The filter brushes of effect strokes: objects prepared once over a photo's locked 32-bit
// pixels (bytes blue, green, red, alpha) that answer the effect colour of any of its pixels.
#pragma once

#include "lumidrafts/effects/random_sequence.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class BaseFilterBrush {
public:
    virtual ~BaseFilterBrush() = default;
    // The replacement colour of source pixel (x, y); coordinates outside the source are taken at
    // the nearest edge. An unprepared brush answers black.
    virtual void GetColor(int x, int y, uint8_t& red, uint8_t& green, uint8_t& blue) = 0;

protected:
    // Keeps the view when the sizes are sound: pixels not null, 1 <= width <= stride, height >= 1,
    // width x height within the pixel cap.
    bool Attach(int width, int height, const uint8_t* pixels, int stride);
    bool Clamp(int& x, int& y) const;
    const uint8_t* Pixel(int x, int y) const { return pixels + (size_t(y) * size_t(stride) + size_t(x)) * 4; }
    static void Answer(const uint8_t* p, uint8_t& red, uint8_t& green, uint8_t& blue) {
        blue = p[0];
        green = p[1];
        red = p[2];
    }

    const uint8_t* pixels = nullptr;  // not owned; must stay locked and unchanged
    int stride = 0;                   // in pixels
    int width = 0, height = 0;
};

// Each cell of cellSize x cellSize pixels answers its average colour, computed on first use.
class MosaicBrush : public BaseFilterBrush {
public:
    bool Init(int width, int height, const uint8_t* pixels, int stride, int cellSize);
    void GetColor(int x, int y, uint8_t& red, uint8_t& green, uint8_t& blue) override;
    int Columns() const { return columns; }
    int Rows() const { return rows; }

private:
    int cellSize = 0, columns = 0, rows = 0;
    std::vector<uint8_t> done, red, green, blue;
};

// Answers a pixel up to radius away in each direction, drawn afresh on every call from a
// generator seeded with 0 at Init.
class JitterBrush : public BaseFilterBrush {
public:
    bool Init(int width, int height, const uint8_t* pixels, int stride, int radius);
    void GetColor(int x, int y, uint8_t& red, uint8_t& green, uint8_t& blue) override;

private:
    int radius = 0;
    // Each brush owns its generator, so its results depend only on its own seed.
    RandomSequence random{0};
};

// One seed point per cell at a random place in it (seed 0, so every preparation agrees); a
// pixel answers the colour under the nearest seed of the 5 x 5 cells around its own.
class CrystallizeBrush : public BaseFilterBrush {
public:
    // cellSize -1 takes a sixtieth of the shorter side; cells of 4 or less become 4.
    bool Init(int width, int height, const uint8_t* pixels, int stride, int cellSize);
    void GetColor(int x, int y, uint8_t& red, uint8_t& green, uint8_t& blue) override;
    int CellSize() const { return cellSize; }

private:
    struct Seed {
        int32_t x, y;
    };
    int cellSize = 0, rows = 0, columns = 0;
    std::vector<Seed> seeds;
};

// The stroke's surroundings blurred once: kind 0 Gaussian (strength level 0, 1, 2), kind 1
// edge-preserving (level 0 or not); pixels outside the blurred rectangle answer themselves.
class BlurBrush : public BaseFilterBrush {
public:
    // The blur radius of a kind and level for a source of that size.
    static int RadiusFor(int kind, int level, int width, int height);
    bool Init(int kind, int width, int height, const uint8_t* pixels, int stride, int x, int y, int strokeWidth,
              int strokeHeight, int level);
    void GetColor(int x, int y, uint8_t& red, uint8_t& green, uint8_t& blue) override;
    bool Prepared() const { return !buffer.empty(); }
    int Left() const { return left; }
    int Top() const { return top; }
    int RectWidth() const { return rectWidth; }
    int RectHeight() const { return rectHeight; }

private:
    int left = 0, top = 0, rectWidth = 0, rectHeight = 0;
    std::vector<uint32_t> buffer;
};
