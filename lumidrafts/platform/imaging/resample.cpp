#include "lumidrafts/platform/imaging/resample.h"

#include "lumidrafts/platform/imaging/row_bands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Gdiplus::detail {

namespace {

// One pixel, premultiplied, in the byte order of the stored value: blue, green, red, alpha (0..255).
typedef float Px __attribute__((vector_size(16)));

// The cubic with B = 0, C = 1/2 (Catmull-Rom) stretched by r; below r = 1 it is the sum of two
// half-pixel shifted copies at twice the stretch, which blends towards square pixels.
double Cubic(double x, double r) {
    if (r < 1) return Cubic(x * 2 - 0.5, r * 2) + Cubic(x * 2 + 0.5, r * 2);
    double ax = std::fabs(x / r);
    if (ax < 1) return (1.5 * ax - 2.5) * ax * ax + 1;
    if (ax < 2) return ((-0.5 * ax + 2.5) * ax - 4) * ax + 2;
    return 0;
}

// The kernel's stretch for a scale: the scale itself when shrinking; when enlarging, one pixel up
// to twice the size and a narrowing blend beyond.
double StretchFor(double scale) {
    double r = std::fabs(scale);
    if (r >= 1) return r;
    if (r < 1.0 / 128) return 1.0 / 127;
    if (r < 0.5) return 1 / (1 / r - 1);
    return 1;
}

constexpr double kMaxScale = 16;

// The weights along one axis: for each target pixel, the first source pixel (from the window's
// start) and width weights, zero past the span of pixels the target pixel reads. Taps outside the
// window fold onto its edge pixels.
struct Taps {
    int width = 0;
    std::vector<int> first;
    std::vector<int> span;
    std::vector<float> weights;
};

Taps MakeTaps(const AxisMap& m, int out0, int out1, int lo, int hi) {
    Taps t;
    double r = StretchFor(m.scale);
    t.width = std::clamp(int(std::ceil(r * 4 - 1e-9)), 2, 64);
    int n = out1 - out0, w = t.width;
    t.first.resize(size_t(n));
    t.span.resize(size_t(n));
    t.weights.assign(size_t(n) * size_t(w), 0.0f);
    std::vector<double> raw(static_cast<size_t>(w));
    for (int i = 0; i < n; ++i) {
        double u = m.scale * (out0 + i + 0.5) + m.offset;
        int k0 = int(std::ceil(u - w / 2.0 - 0.5));
        double total = 0;
        for (int j = 0; j < w; ++j) total += raw[size_t(j)] = Cubic(k0 + j + 0.5 - u, r);
        if (std::fabs(total) < 1e-12) {
            std::fill(raw.begin(), raw.end(), 0.0);
            raw[size_t(w / 2)] = total = 1;
        }
        int a = std::clamp(k0, lo, hi - 1), b = std::clamp(k0 + w - 1, lo, hi - 1);
        t.first[size_t(i)] = a - lo;
        t.span[size_t(i)] = b - a + 1;
        float* out = &t.weights[size_t(i) * size_t(w)];
        for (int j = 0; j < w; ++j) out[std::clamp(k0 + j, lo, hi - 1) - a] += float(raw[size_t(j)] / total);
    }
    return t;
}

// What one band of rows works in.
struct Workspace {
    std::vector<uint32_t> straight;  // a source or target row as stored values
    std::vector<Px> in;              // a source row, premultiplied, padded by a kernel's width
    std::vector<Px> ring;            // horizontally resampled source rows
    std::vector<int> ringRow;        // the source row each ring slot holds, -1 for none
};

typedef uint8_t Bytes __attribute__((vector_size(4)));
typedef int32_t Ints __attribute__((vector_size(16)));

inline Px Premultiplied(uint32_t c) {
    Bytes b;
    std::memcpy(&b, &c, 4);
    Px p = __builtin_convertvector(b, Px);
    float k = p[3] * (1.0f / 255);
    Px m = {k, k, k, 1};
    return p * m;
}

inline uint32_t Round8(float v) { return uint32_t(v + 0.5f); }

// Straight "source over" of a premultiplied pixel s on a stored value d.
inline uint32_t Over(Px s, uint32_t d) {
    float a = std::clamp(s[3], 0.0f, 255.0f);
    uint32_t alpha = Round8(a);
    if (alpha == 0) return d;
    Px zero = {0, 0, 0, 0}, top = {a, a, a, a};
    Px c = s > zero ? s : zero;  // ringing clipped to what the alpha allows
    c = c < top ? c : top;
    uint32_t da = d >> 24;
    if (alpha == 255 || da == 0) {
        Px v = c * (255.0f / a) + 0.5f;
        v[3] = float(alpha);
        Ints q = __builtin_convertvector(v, Ints);
        Ints most = {255, 255, 255, 255};
        q = q < most ? q : most;
        return uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
    }
    float rest = float(da) * (1 - a / 255);  // the target's alpha left showing
    float oa = a + rest, unit = 255.0f / oa;
    uint32_t out = std::min(255u, Round8(oa)) << 24;
    for (int k = 0; k < 3; ++k) {
        float dc = float((d >> (8 * k)) & 0xFF);
        out |= std::min(255u, Round8((c[k] + dc * rest / 255) * unit)) << (8 * k);
    }
    return out;
}

}  // namespace

bool ResamplerServes(double scale) {
    double r = std::fabs(scale);
    return std::isfinite(r) && r > 0 && r <= kMaxScale;
}

bool ResampleOver(const ResampleJob& job) {
    if (!job.source || !job.target || !ResamplerServes(job.x.scale) || !ResamplerServes(job.y.scale)) return false;
    int outW = job.x1 - job.x0, outH = job.y1 - job.y0;
    int srcW = job.srcX1 - job.srcX0, srcH = job.srcY1 - job.srcY0;
    if (outW <= 0 || outH <= 0) return true;
    if (srcW <= 0 || srcH <= 0) return false;
    Taps tx, ty;
    std::vector<Workspace> spaces;
    int bands = BandCount(outH, 16);
    try {
        tx = MakeTaps(job.x, job.x0, job.x1, job.srcX0, job.srcX1);
        ty = MakeTaps(job.y, job.y0, job.y1, job.srcY0, job.srcY1);
        spaces.resize(size_t(bands));
        for (auto& s : spaces) {
            s.straight.resize(size_t(std::max(srcW, outW)));
            s.in.assign(size_t(srcW + tx.width), Px{0, 0, 0, 0});
            s.ring.resize(size_t(ty.width) * size_t(outW));
            s.ringRow.assign(size_t(ty.width), -1);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const Frame& source = *job.source;
    Frame& target = *job.target;
    const int wx = tx.width, ringSize = ty.width;

    // A source row (from the window's top) resampled across into its ring slot.
    auto across = [&](Workspace& s, int row) -> const Px* {
        int slot = row % ringSize;
        Px* out = &s.ring[size_t(slot) * size_t(outW)];
        if (s.ringRow[size_t(slot)] == row) return out;
        s.ringRow[size_t(slot)] = row;
        const uint32_t* stored = s.straight.data();
        if (source.format == PixelFormat32bppARGB)
            stored = reinterpret_cast<const uint32_t*>(source.Row(job.srcY0 + row)) + job.srcX0;
        else RowToArgb(source, job.srcY0 + row, job.srcX0, srcW, s.straight.data());
        for (int i = 0; i < srcW; ++i) s.in[size_t(i)] = Premultiplied(stored[i]);
        const float* w = tx.weights.data();
        for (int i = 0; i < outW; ++i, w += wx) {
            const Px* p = &s.in[size_t(tx.first[size_t(i)])];
            // Four sums side by side, so that the additions need not wait on each other.
            Px a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0;
            int j = 0;
            for (; j + 4 <= wx; j += 4) {
                a0 += p[j] * w[j];
                a1 += p[j + 1] * w[j + 1];
                a2 += p[j + 2] * w[j + 2];
                a3 += p[j + 3] * w[j + 3];
            }
            for (; j < wx; ++j) a0 += p[j] * w[j];
            out[i] = (a0 + a1) + (a2 + a3);
        }
        return out;
    };

    ForEachBand(outH, bands, [&](int band, int begin, int end) {
        Workspace& s = spaces[size_t(band)];
        const Px* rows[64];
        for (int i = begin; i < end; ++i) {
            int first = ty.first[size_t(i)], span = ty.span[size_t(i)];
            const float* w = &ty.weights[size_t(i) * size_t(ty.width)];
            for (int j = 0; j < span; ++j) rows[j] = across(s, first + j);
            int y = job.y0 + i;
            RowToArgb(target, y, job.x0, outW, s.straight.data());
            for (int x = 0; x < outW; ++x) {
                Px a0 = {0, 0, 0, 0}, a1 = a0;
                int j = 0;
                for (; j + 2 <= span; j += 2) {
                    a0 += rows[j][x] * w[j];
                    a1 += rows[j + 1][x] * w[j + 1];
                }
                if (j < span) a0 += rows[j][x] * w[j];
                s.straight[size_t(x)] = Over(a0 + a1, s.straight[size_t(x)]);
            }
            RowFromArgb(target, y, job.x0, outW, s.straight.data());
        }
    });
    return true;
}

}  // namespace Gdiplus::detail
