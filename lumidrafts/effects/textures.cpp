// Texture effects of BitmapEx: jitter, noise, impressionist discs, pastel and pen strokes,
// crystallize, cellophane, emboss and the newsprint screen. The random ones draw from a generator
// seeded with 0 on every call, so that a preview and the final result agree.
#include "lumidrafts/effects/argb_lock.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/effects/random_sequence.h"
#include "lumidrafts/effects/row_progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace Gdiplus;

namespace {

// r / 32767 - 0.5: about -0.5 .. 0.5.
double Centred(int r) { return double(r) / RandomSequence::kMax - 0.5; }

// Progress counts are kept in 64 bits but the listener takes int, so larger values saturate
// instead of wrapping.
int ClampInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// The whole image's pixels as one packed copy.
std::vector<uint32_t> Snapshot(const ArgbLock& lock) {
    // Rows are copied one at a time through lock.row, so the copy has no gaps between rows and
    // pixel (x, y) is at y * width + x.
    std::vector<uint32_t> copy(size_t(lock.width()) * size_t(lock.height()));
    for (int y = 0; y < lock.height(); ++y)
        std::copy(lock.row(y), lock.row(y) + lock.width(), copy.begin() + ptrdiff_t(y) * lock.width());
    return copy;
}

// Reports (total, done) every step units of a loop that is not over rows.
class CountProgress {
public:
    // The step is at least 1 because callers pass a fraction of their count, which is 0 for small
    // work, and Step takes a remainder by it.
    CountProgress(BitmapEx& image, int64_t total, int64_t step)
        : m_rows(image, image.GetBounds()), m_image(image), m_total(total), m_step(std::max<int64_t>(step, 1)) {}
    void Step(int64_t done) {
        if (m_rows.On() && done % m_step == 0)
            m_image.GetProgressListener()->OnProgress(&m_image, ClampInt(m_total), ClampInt(done));
    }

private:
    // Sends the opening and closing reports through its own constructor and destructor, and its
    // pixel threshold decides whether the reports in between are sent too.
    RowProgress m_rows;
    BitmapEx& m_image;
    int64_t m_total, m_step;
};

// The effect area within the image; the whole image when no area, or an empty one, is set.
Rect EffectRegion(const BitmapEx& image) {
    // Intersect trims area in place: in a 100 by 80 image, an area of 30 by 30 at (90, 70) shrinks
    // to 10 by 10. An area wholly outside the image counts as not set.
    Rect area = image.GetArea();
    if (!area.Intersect(image.GetBounds()) || area.IsEmptyArea()) area = image.GetBounds();
    return area;
}

// Cells of at least 4 pixels; -1 asks for a sixtieth of the shorter side.
int CrystallizeCellSize(int cellSize, int width, int height) {
    // A 600 by 300 image gets cells of 5 pixels; a 120 by 120 one would get 2 and is raised to 4.
    // The minimum also covers 0 and other negative sizes, which keeps the divisions by the cell
    // size valid.
    if (cellSize == -1) cellSize = std::min(width / 60, height / 60);
    return std::max(cellSize, 4);
}

}  // namespace

// Each pixel of the region takes the colour of a random pixel near it. Sources are read from a
// copy, because pixels already replaced in the locked image would otherwise be moved a second
// time.
bool BitmapEx::Jitter(int radius) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const Rect area = EffectRegion(*this);
    const std::vector<uint32_t> copy = Snapshot(lock);
    const size_t W = size_t(lock.width());
    const int64_t left = area.X, top = area.Y, right = area.GetRight(), bottom = area.GetBottom();
    RandomSequence random(0);
    RowProgress progress(*this, area);
    const int every = std::max(area.Height / 10, 1);
    for (int64_t y = top; y < bottom; ++y) {
        progress.Step(int(y - top), every, area.Height, int(y - top));
        uint32_t* row = lock.row(int(y));
        for (int64_t x = left; x < right; ++x) {
            // Both numbers are drawn even when the first offset already misses.
            const int g = random.Next(), h = random.Next();
            // Radius 10 gives offsets from -10 to 10, cut toward zero. A source outside the region
            // is not clamped to its border; the pixel then keeps its own colour.
            const int64_t sx = x + int64_t(Centred(g) * 2 * radius), sy = y + int64_t(Centred(h) * 2 * radius);
            const bool inside = sx >= left && sx < right && sy >= top && sy < bottom;
            row[x] = inside ? copy[size_t(sy) * W + size_t(sx)] : copy[size_t(y) * W + size_t(x)];
        }
    }
    return true;
}

// One random number serves blue, green and red alike, so the noise changes brightness rather than
// tint; amount 40 shifts a pixel by -20 to 20. Alpha is left alone.
bool BitmapEx::AddNoise(int amount) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    RandomSequence random(0);
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 10, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint8_t* p = reinterpret_cast<uint8_t*>(lock.row(y));
        for (int x = 0; x < W; ++x, p += 4) {
            const int64_t m = int64_t(Centred(random.Next()) * amount);
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp<int64_t>(p[c] + m, 0, 255));
        }
    }
    return true;
}

// Paints discs of radius diameter / 2 at random centres, each in the colour its centre has at that
// moment, so later discs can pick up the paint of earlier ones. A 100 by 80 image with diameter 8
// gets 1000 discs of radius 4.
bool BitmapEx::Impressionist(int diameter) {
    if (diameter <= 0) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const int64_t count = int64_t(W) * H / diameter, q = diameter / 2;
    RandomSequence random(0);
    CountProgress progress(*this, count, count / 10);
    for (int64_t n = 0; n < count; ++n) {
        progress.Step(n);
        const int x = random.Next() % W;
        const int y = random.Next() % H;
        const uint32_t colour = lock.row(y)[x];
        // Only the part of the disc inside the image is walked.
        const int64_t j0 = std::max<int64_t>(-q, -y), j1 = std::min<int64_t>(q, H - 1 - y);
        // Clipping the ranges beforehand keeps row[x + i] within the row without a test for each
        // pixel.
        const int64_t i0 = std::max<int64_t>(-q, -x), i1 = std::min<int64_t>(q, W - 1 - x);
        for (int64_t j = j0; j <= j1; ++j) {
            uint32_t* row = lock.row(int(y + j));
            for (int64_t i = i0; i <= i1; ++i)
                if (i * i + j * j <= q * q) row[x + i] = colour;
        }
    }
    return true;
}

// Each stroke is a bundle of lineCount lines below a random point. Every line has its own random
// length and the colour found at its own row, read from the image as painted so far.
bool BitmapEx::RandomStrokes(int maxLength, int lineCount, int stepX, int stepY) {
    if (maxLength <= 0 || lineCount <= 0) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const int64_t strokes = int64_t(W) * H / 2;
    const int64_t sx = stepX, sy = stepY;
    RandomSequence random(0);
    CountProgress progress(*this, strokes, int64_t(W) * H / 20);
    for (int64_t n = 0; n < strokes; ++n) {
        progress.Step(n);
        const int64_t x = random.Next() % W;
        const int64_t y = random.Next() % H;
        for (int64_t j = 0; j < lineCount; ++j) {
            // The number is drawn before the row test, so each line uses up exactly one number
            // even when it falls below the image, and the numbers for later strokes do not depend
            // on the clipping.
            const int r = random.Next();
            if (y + j >= H) continue;
            const int64_t m = r % maxLength;
            const uint32_t colour = lock.row(int(y + j))[x];
            for (int64_t k = 1; k <= m; ++k) {
                // Half the length is subtracted to centre the line on x, and each further line
                // moves back one step and up half a row. With x 50, y 20, steps 1 and 0, m 6 and j
                // 2, the line covers columns 46 to 51 of row 19.
                const int64_t px = x - sx * m / 2 - j * sx + k * sx, py = y - j / 2 + k * sy;
                if (px >= 0 && px < W && py >= 0 && py < H) lock.row(int(py))[px] = colour;
            }
        }
    }
    return true;
}

// Unlike RandomStrokes, this draws a single line per stroke, starting one step away from the point
// that gives the colour. From (10, 10) with steps 1 and -1, length 3 paints (11, 9), (12, 8) and
// (13, 7); a length of 0 paints nothing.
bool BitmapEx::PenStrokes(int maxLength, int stepX, int stepY) {
    if (maxLength <= 0) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const int64_t strokes = int64_t(W) * H / 2;
    RandomSequence random(0);
    CountProgress progress(*this, strokes, int64_t(W) * H / 20);
    for (int64_t n = 0; n < strokes; ++n) {
        progress.Step(n);
        const int64_t x = random.Next() % W;
        const int64_t y = random.Next() % H;
        const int64_t length = random.Next() % maxLength;
        const uint32_t colour = lock.row(int(y))[x];
        for (int64_t k = 1; k <= length; ++k) {
            const int64_t px = x + k * stepX, py = y + k * stepY;
            if (px >= 0 && px < W && py >= 0 && py < H) lock.row(int(py))[px] = colour;
        }
    }
    return true;
}

bool BitmapEx::Crystallize(int cellSize) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const int a = CrystallizeCellSize(cellSize, W, H);
    // Rounded up, so that a partial cell at the right or bottom has a seed too: width 10 with
    // cells of 4 gives 3 columns. Such a seed may lie outside the image, which is why its position
    // is clamped when the colour is read.
    const int rows = int((int64_t(H) + a - 1) / a), columns = int((int64_t(W) + a - 1) / a);
    struct Seed {
        int64_t x, y;
    };
    // One random point for each cell, stored row by row. They are all placed before painting
    // starts, since a pixel also looks at cells to its right and below.
    std::vector<Seed> seeds(size_t(rows) * size_t(columns));
    RandomSequence random(0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Seed& s = seeds[size_t(r) * size_t(columns) + size_t(c)];
            s.x = random.Next() % a + int64_t(c) * a;
            s.y = random.Next() % a + int64_t(r) * a;
        }
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 10, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* row = lock.row(y);
        const int cr = y / a;
        for (int x = 0; x < W; ++x) {
            const int cc = x / a;
            auto distance = [&](const Seed& s) { return (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y); };
            const Seed* best = &seeds[size_t(cr) * size_t(columns) + size_t(cc)];
            int64_t nearest = distance(*best);
            // Two cells each way are enough: the seed of the pixel's own cell is less than 1.42
            // cell sizes away, while a seed three cells off is more than 2 away.
            for (int r = std::max(cr - 2, 0); r <= std::min(cr + 2, rows - 1); ++r)
                for (int c = std::max(cc - 2, 0); c <= std::min(cc + 2, columns - 1); ++c) {
                    const Seed& s = seeds[size_t(r) * size_t(columns) + size_t(c)];
                    const int64_t d = distance(s);
                    // The strict comparison leaves ties with the seed found first, beginning with
                    // the one in the pixel's own cell.
                    if (d < nearest) nearest = d, best = &s;
                }
            // Read from the image as it is now, like the cells before this pixel.
            row[x] = lock.row(int(std::clamp<int64_t>(best->y, 0, H - 1)))[std::clamp<int64_t>(best->x, 0, W - 1)];
        }
    }
    return true;
}

// Amount 30 passes 30, 30, 20 and 45 to ShiftChannels. The products are formed in 64 bits and then
// saturated, as 3 * amount may not fit an int.
bool BitmapEx::Cellophane(int amount) {
    const int64_t a = amount;
    return ShiftChannels(ClampInt(a), ClampInt(a), ClampInt(2 * a / 3), ClampInt(3 * a / 2));
}

// Grey 128 stands for no difference to the right neighbour. With depth 2, channel sums of 300 and
// 240 give 2 * 60 / 3 + 128 = 168. The last column has no neighbour and becomes 128; alpha is
// kept.
bool BitmapEx::Emboss(int depth) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 10, 1);
    auto sum = [](const uint8_t* p) { return int64_t(p[0]) + p[1] + p[2]; };
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint8_t* p = reinterpret_cast<uint8_t*>(lock.row(y));
        for (int x = 0; x < W; ++x, p += 4) {
            // The right neighbour is read before it is written.
            const int64_t g = x + 1 < W ? std::clamp<int64_t>(depth * (sum(p) - sum(p + 4)) / 3 + 128, 0, 255) : 128;
            p[0] = p[1] = p[2] = uint8_t(g);
        }
    }
    return true;
}

// Each channel is compared with a repeating matrix of P by P ranks, turned by an angle of its own.
// Around each pixel a window of matrix cells is averaged, which softens the dot edges; sampling 1
// leaves a single cell, so a channel becomes 0 or 255.
bool BitmapEx::Newsprint(int dotSize, int sampling) {
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int64_t a = std::llabs(int64_t(dotSize)), half = sampling / 2;
    const int64_t period = int64_t(sampling) * std::max<int64_t>(a, 1);
    if (period < 2 || period > kMaxRadialRankSize || half < 0) return false;
    const int P = int(period);
    // The window weights rise to half + 1 in the middle and add up to (half + 1) squared along
    // each axis. For half 1 that is 1 + 2 + 1 = 4, or 16 over both axes, so sum / norm cannot
    // exceed 255.
    const uint64_t norm = uint64_t(half + 1) * uint64_t(half + 1) * uint64_t(half + 1) * uint64_t(half + 1);
    std::unique_ptr<uint8_t, decltype(&std::free)> matrix(MakeRadialRankMatrix(P), &std::free);
    if (!matrix) return false;
    const std::vector<uint32_t> copy = Snapshot(lock);
    const int W = lock.width(), H = lock.height();
    // Screen angles of blue, green and red, in radians as given.
    static constexpr double kOffsets[3] = {15, 75, 0};
    // The remainder of a negative number is negative or zero in C++, hence the second step: with P
    // 8, -3 becomes 5.
    auto wrap = [P](int64_t v) { return int(((v % P) + P) % P); };
    const uint8_t* cells = matrix.get();
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 20, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* row = lock.row(y);
        for (int x = 0; x < W; ++x) {
            const double X = double(x) * sampling, Y = double(y) * sampling;
            const double rho = std::sqrt(X * X + Y * Y), phi = std::atan2(Y, X);
            const uint32_t source = copy[size_t(y) * size_t(W) + size_t(x)];
            uint32_t out = source & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const unsigned value = (source >> (8 * c)) & 255;
                // The pixel position, scaled by sampling, is rotated about the top left corner, so
                // u and v can be negative and need wrap before they index the matrix.
                const int64_t u = std::llround(std::cos(phi + kOffsets[c]) * rho);
                const int64_t v = std::llround(std::sin(phi + kOffsets[c]) * rho);
                uint64_t sum = 0;
                for (int64_t k = -half; k <= half; ++k) {
                    const uint8_t* cellRow = cells + size_t(wrap(v + k)) * size_t(P);
                    for (int64_t i = -half; i <= half; ++i)
                        if (cellRow[wrap(u + i)] < value)
                            sum += 255u * uint64_t(half - std::llabs(k) + 1) * uint64_t(half - std::llabs(i) + 1);
                }
                out |= uint32_t(sum / norm) << (8 * c);
            }
            row[x] = out;
        }
    }
    return true;
}
