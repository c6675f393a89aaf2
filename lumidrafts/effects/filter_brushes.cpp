// Preparation and colour rules of the mosaic, jitter, crystallize and blur brushes.
#include "lumidrafts/effects/filter_brushes.h"

#include "lumidrafts/effects/filters.h"
#include "lumidrafts/effects/gaussian.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/effects/smart_blur.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// ceil(a / b) for a >= 0, b >= 1, without overflow.
int CeilDiv(int a, int b) { return int((int64_t(a) + b - 1) / b); }

}  // namespace

// ---- base --------------------------------------------------------------------------------------

bool BaseFilterBrush::Attach(int w, int h, const uint8_t* p, int s) {
    // Clears the old view first, so that after a refusal Clamp fails and the brush answers black
    // instead of reading earlier pixels.
    pixels = nullptr;
    width = height = stride = 0;
    if (!p || w < 1 || h < 1 || s < w || uint64_t(w) * uint64_t(h) > kMaxLoadPixels) return false;
    pixels = p;
    width = w;
    height = h;
    stride = s;
    return true;
}

bool BaseFilterBrush::Clamp(int& x, int& y) const {
    if (!pixels) return false;
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return true;
}

// ---- mosaic ------------------------------------------------------------------------------------

bool MosaicBrush::Init(int w, int h, const uint8_t* p, int s, int cell) {
    // An empty done list marks the brush as unprepared, so it is cleared before the first check
    // that can fail.
    columns = rows = cellSize = 0;
    done.clear();
    if (cell < 1 || !Attach(w, h, p, s)) return false;
    cellSize = cell;
    // A width of 10 with cells of 4 gives 3 columns, the last only 2 pixels wide.
    columns = std::max(1, CeilDiv(w, cell));
    rows = std::max(1, CeilDiv(h, cell));
    const size_t cells = size_t(columns) * size_t(rows);
    try {
        done.assign(cells, 0);
        red.assign(cells, 0);
        green.assign(cells, 0);
        blue.assign(cells, 0);
    } catch (const std::bad_alloc&) {
        done.clear();
        pixels = nullptr;
        return false;
    }
    return true;
}

void MosaicBrush::GetColor(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = g = b = 0;
    if (done.empty() || !Clamp(x, y)) return;
    const size_t cell = size_t(y / cellSize) * size_t(columns) + size_t(x / cellSize);
    if (!done[cell]) {
        // For x 7 and cells of 4 the block starts at 4 and ends before 8, or at the source's edge
        // if that comes first. The end is added up in 64 bits because a huge cell size could
        // overflow an int.
        const int x0 = x - x % cellSize, y0 = y - y % cellSize;
        const int x1 = int(std::min<int64_t>(int64_t(x0) + cellSize, width));
        const int y1 = int(std::min<int64_t>(int64_t(y0) + cellSize, height));
        uint64_t sum[3] = {0, 0, 0}, count = 0;
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) {
                const uint8_t* q = Pixel(xx, yy);
                sum[0] += q[2];
                sum[1] += q[1];
                sum[2] += q[0];
                ++count;
            }
        red[cell] = uint8_t(sum[0] / count);
        green[cell] = uint8_t(sum[1] / count);
        blue[cell] = uint8_t(sum[2] / count);
        done[cell] = 1;
    }
    r = red[cell];
    g = green[cell];
    b = blue[cell];
}

// ---- jitter ------------------------------------------------------------------------------------

bool JitterBrush::Init(int w, int h, const uint8_t* p, int s, int r) {
    radius = r;
    // Starting the sequence over makes the same calls after each Init give the same answers.
    random = RandomSequence(0);
    return Attach(w, h, p, s);
}

void JitterBrush::GetColor(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = g = b = 0;
    if (!Clamp(x, y)) return;
    // Both numbers are drawn before any range test, so each answer uses up two of them whether or
    // not the offset lands inside. The answers therefore depend on the order of the calls.
    const int r1 = random.Next(), r2 = random.Next();
    // Offsets stay in double until they are known to land inside, so no radius overflows an int.
    const double nx = x + std::trunc((r1 / 32767.0 - 0.5) * 2 * radius);
    if (nx >= 0 && nx < width) {
        const double ny = y + std::trunc((r2 / 32767.0 - 0.5) * 2 * radius);
        if (ny >= 0 && ny < height) {
            Answer(Pixel(int(nx), int(ny)), r, g, b);
            return;
        }
    }
    Answer(Pixel(x, y), r, g, b);
}

// ---- crystallize -------------------------------------------------------------------------------

bool CrystallizeBrush::Init(int w, int h, const uint8_t* p, int s, int cell) {
    seeds.clear();
    rows = columns = cellSize = 0;
    if (!Attach(w, h, p, s)) return false;
    // A 1200 x 600 source gives min(20, 10) = 10. The next line lifts results of 4 or less, 0
    // included, to 4, which keeps the divisions valid.
    if (cell == -1) cell = std::min(w / 60, h / 60);
    cellSize = cell <= 4 ? 4 : cell;
    rows = CeilDiv(h, cellSize);
    columns = CeilDiv(w, cellSize);
    try {
        seeds.resize(size_t(rows) * size_t(columns));
    } catch (const std::bad_alloc&) {
        pixels = nullptr;
        return false;
    }
    // The fixed seed and the order of the draws, row by row and x before y, decide the pattern.
    // Brushes prepared separately over one source with one cell size thus agree on their cells, as
    // needed when neighbouring dabs each build their own.
    RandomSequence random(0);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            Seed& seed = seeds[size_t(i) * size_t(columns) + size_t(j)];
            seed.x = random.Next() % cellSize + j * cellSize;
            seed.y = random.Next() % cellSize + i * cellSize;
        }
    return true;
}

void CrystallizeBrush::GetColor(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = g = b = 0;
    if (seeds.empty() || !Clamp(x, y)) return;
    const int cx = x / cellSize, cy = y / cellSize;
    auto distance = [&](const Seed& s) {
        const int64_t dx = int64_t(s.x) - x, dy = int64_t(s.y) - y;
        return dx * dx + dy * dy;  // ordering as the Euclidean distance, without rounding
    };
    // The pixel's own cell goes first and the comparison is strict, so its seed wins a tie.
    const Seed* best = &seeds[size_t(cy) * size_t(columns) + size_t(cx)];
    int64_t nearest = distance(*best);
    // Two cells each way are enough: the own seed is less than 1.5 cells away, a seed three cells
    // off more than 2.
    for (int i = std::max(cy - 2, 0); i <= std::min(cy + 2, rows - 1); ++i)
        for (int j = std::max(cx - 2, 0); j <= std::min(cx + 2, columns - 1); ++j) {
            const Seed& s = seeds[size_t(i) * size_t(columns) + size_t(j)];
            const int64_t d = distance(s);
            if (d < nearest) {
                nearest = d;
                best = &s;
            }
        }
    // Seeds of edge cells may lie outside the source.
    Answer(Pixel(std::clamp(best->x, 0, width - 1), std::clamp(best->y, 0, height - 1)), r, g, b);
}

// ---- blur --------------------------------------------------------------------------------------

int BlurBrush::RadiusFor(int kind, int level, int w, int h) {
    // In Init just the Gaussian receives this radius; for kind 1 it only sets the margin.
    if (kind == 1) return level != 0 ? 10 : 4;
    if (level <= 0) return 1;
    // The shorter side over 500, rounded: 1000 gives q 2, hence radius 2 at level 1 and 4 above
    // it; 3000 gives 6 and 12.
    const int q = (std::min(w, h) + 250) / 500;
    if (level == 1) return std::clamp(q, 2, 6);
    return q <= 1 ? 4 : 2 * std::min(q, 6);
}

bool BlurBrush::Init(int kind, int w, int h, const uint8_t* p, int s, int x, int y, int strokeWidth, int strokeHeight,
                     int level) {
    buffer.clear();
    left = top = rectWidth = rectHeight = 0;
    if (!Attach(w, h, p, s) || strokeWidth < 1 || strokeHeight < 1) return false;
    // The margin exceeds the radius by one, so that away from the source's edges the pixels under
    // the dab blur from real neighbours and not from the rectangle's border.
    const int l = RadiusFor(kind, level, w, h), m = l + 1;
    int64_t rl = int64_t(x) - m, rt = int64_t(y) - m;
    int64_t rw = int64_t(strokeWidth) + 2 * m, rh = int64_t(strokeHeight) + 2 * m;
    // Small rectangles grow to about 33 pixels, so that the blur has surroundings to read.
    if (rw < 32) {
        // A width of 10 moves left by 11 and becomes 32, one of 11 becomes 33; both sides grow
        // equally, which keeps the dab centred. The height's formula gives the same sizes.
        rl -= (33 - rw) / 2;
        rw = 33 - (33 - rw) % 2;
    }
    if (rh < 32) {
        rt -= (33 - rh) / 2;
        rh += 2 * ((33 - rh) / 2);
    }
    const int64_t r0 = std::max<int64_t>(rl, 0), r1 = std::min<int64_t>(rl + rw, w);
    const int64_t t0 = std::max<int64_t>(rt, 0), t1 = std::min<int64_t>(rt + rh, h);
    if (r1 <= r0 || t1 <= t0) return true;  // misses the source: answers source pixels
    left = int(r0);
    top = int(t0);
    rectWidth = int(r1 - r0);
    rectHeight = int(t1 - t0);
    // The filters get a packed copy, whose stride is rectWidth * 4 whatever the source's own
    // stride is.
    std::vector<uint32_t> scratch;
    try {
        scratch.resize(size_t(rectWidth) * size_t(rectHeight));
        buffer.resize(scratch.size());
    } catch (const std::bad_alloc&) {
        buffer.clear();
        return false;
    }
    for (int row = 0; row < rectHeight; ++row)
        std::copy_n(reinterpret_cast<const uint32_t*>(Pixel(left, top + row)), rectWidth,
                    scratch.data() + size_t(row) * size_t(rectWidth));
    bool blurred;
    if (kind == 0) {
        BlurFilter blur;
        blurred = blur.GaussianBlur(reinterpret_cast<const uint8_t*>(scratch.data()),
                                    reinterpret_cast<uint8_t*>(buffer.data()), rectWidth, rectHeight, rectWidth * 4, l);
    } else {
        CSmartBlurFilter blur;
        blur.hRadius = blur.vRadius = 8;
        blur.threshold = 20;
        LockedImageBuffer from, to;
        from.Init(scratch.data(), rectWidth, rectHeight, rectWidth * 4);
        to.Init(buffer.data(), rectWidth, rectHeight, rectWidth * 4);
        blurred = blur.Filter(from, to);
    }
    // An empty buffer makes GetColor fall back to source pixels.
    if (!blurred) buffer.clear();
    return blurred;
}

void BlurBrush::GetColor(int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
    r = g = b = 0;
    if (!Clamp(x, y)) return;
    // The buffer is indexed from the rectangle's corner: with left 10, top 20 and rectWidth 32,
    // pixel (12, 21) is entry 1 * 32 + 2 = 34.
    if (!buffer.empty() && x >= left && x < left + rectWidth && y >= top && y < top + rectHeight) {
        Answer(reinterpret_cast<const uint8_t*>(&buffer[size_t(y - top) * size_t(rectWidth) + size_t(x - left)]), r, g,
               b);
        return;
    }
    Answer(Pixel(x, y), r, g, b);
}
