#include "lumidrafts/platform/imaging/resample.h"

#include "lumidrafts/platform/imaging/row_bands.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Gdiplus::detail {

namespace {

// One pixel, premultiplied, in the byte order of the stored value: blue, green, red, alpha (0..255).
typedef float Px __attribute__((vector_size(16)));
// The helpers on two pixels are always inlined, so their vector values never cross a call and the
// ABI note on them does not apply (the compiler gives it at the end of the file).
#pragma GCC diagnostic ignored "-Wpsabi"
// Two pixels side by side, worked on at once; each keeps the sums of one pixel in their order.
typedef float Px2 __attribute__((vector_size(32)));

__attribute__((always_inline)) inline Px2 Join(Px a, Px b) {
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
}
__attribute__((always_inline)) inline Px Low(Px2 v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }
__attribute__((always_inline)) inline Px High(Px2 v) { return __builtin_shufflevector(v, v, 4, 5, 6, 7); }
// One, two or four pixels from p on.
template <class V>
__attribute__((always_inline)) inline V Load(const Px* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Four pixels side by side, for the widest vector unit.
typedef float Px4 __attribute__((vector_size(64)));

__attribute__((always_inline)) inline Px4 Join4(Px a, Px b, Px c, Px d) {
    return __builtin_shufflevector(Join(a, b), Join(c, d), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
template <int k>
__attribute__((always_inline)) inline Px Quarter(Px4 v) {
    return __builtin_shufflevector(v, v, 4 * k, 4 * k + 1, 4 * k + 2, 4 * k + 3);
}
__attribute__((always_inline)) inline void Store4(Px* p, Px4 v) { std::memcpy(p, &v, sizeof v); }
// Pixels 0 and 2 of a, then 0 and 2 of b.
__attribute__((always_inline)) inline Px4 Evens(Px4 a, Px4 b) {
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
}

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
    // The weights of target pixels 2k and 2k + 1 side by side, each spread over a pixel's four values.
    std::vector<Px2> pairs;
    // Those of 4k to 4k + 3 likewise, made only for the widest vector unit.
    std::vector<Px4> quads;
};

Taps MakeTaps(const AxisMap& m, int out0, int out1, int lo, int hi, bool quads) {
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
    t.pairs.resize(size_t(n / 2) * size_t(w));
    for (int k = 0; k + 1 < n; k += 2)
        for (int j = 0; j < w; ++j) {
            const float u = t.weights[size_t(k) * size_t(w) + size_t(j)],
                        v = t.weights[size_t(k + 1) * size_t(w) + size_t(j)];
            t.pairs[size_t(k / 2) * size_t(w) + size_t(j)] = Px2{u, u, u, u, v, v, v, v};
        }
    if (quads) {
        t.quads.resize(size_t(n / 4) * size_t(w));
        for (int k = 0; k + 3 < n; k += 4)
            for (int j = 0; j < w; ++j) {
                Px4& q = t.quads[size_t(k / 4) * size_t(w) + size_t(j)];
                for (int e = 0; e < 16; ++e) q[e] = t.weights[size_t(k + e / 4) * size_t(w) + size_t(j)];
            }
    }
    return t;
}

// What one band of rows works in.
struct Workspace {
    std::vector<uint32_t> straight;  // a source or target row as stored values
    std::vector<uint32_t> under;     // the target's row before drawing, once it is needed
    std::vector<Px> in;              // a source row, premultiplied, padded by a kernel's width
    std::vector<Px> ring;            // horizontally resampled source rows
    std::vector<int> ringRow;        // the source row each ring slot holds, -1 for none
};

typedef uint8_t Bytes __attribute__((vector_size(4)));
typedef int32_t Ints __attribute__((vector_size(16)));
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

__attribute__((always_inline)) inline Px Premultiply(Px p) {
    float k = p[3] * (1.0f / 255);
    Px m = {k, k, k, 1};
    return p * m;
}

// Through whole numbers, which the compiler widens in one step where bytes to floats go one by one.
__attribute__((always_inline)) inline Px Premultiplied(uint32_t c) {
    Bytes b;
    std::memcpy(&b, &c, 4);
    return Premultiply(__builtin_convertvector(__builtin_convertvector(b, Ints), Px));
}

// Pixel k of the pixels of size bytes (three or four) in v, each byte moved to the low byte of a
// lane of its own and the lanes made floats; three-byte pixels get full alpha.
template <int k, int size>
__attribute__((always_inline)) inline Px Widen(Bytes16 v) {
    constexpr int z = 16, a = size == 3 ? 17 : size * k + 3;  // 16 and 17: zero and 255 from fill
    const Bytes16 fill = {0, 255};
    Bytes16 r =
        __builtin_shufflevector(v, fill, size * k, z, z, z, size * k + 1, z, z, z, size * k + 2, z, z, z, a, z, z, z);
    Ints q;
    std::memcpy(&q, &r, 16);
    return __builtin_convertvector(q, Px);
}

// The first n pixels (a multiple of four) of size bytes each (three or four) into in, every
// value as Widen and Premultiply make it, four at a time: sixteen bytes are read for each four,
// which reach two pixels past three-byte ones. Not inlined, as the compiler would widen the bytes
// one by one without the wide unit's instruction.
template <int size>
__attribute__((target("avx512f"), noinline)) void WidenQuads(const uint8_t* bytes, int n, Px* in) {
    const Bytes16 fill = {0, 255};
    const Px4 one = {1};  // lane 16 below
    for (int i = 0; i < n; i += 4, bytes += 4 * size) {
        Bytes16 v;
        std::memcpy(&v, bytes, 16);
        if (size == 3) v = __builtin_shufflevector(v, fill, 0, 1, 2, 17, 3, 4, 5, 17, 6, 7, 8, 17, 9, 10, 11, 17);
        __m128i b;
        std::memcpy(&b, &v, 16);
        const __m512 f = _mm512_maskz_cvtepi32_ps(0xFFFF, _mm512_maskz_cvtepu8_epi32(0xFFFF, b));
        Px4 p;
        std::memcpy(&p, &f, 64);
        // Opaque three-byte pixels premultiply to themselves.
        if (size == 4) {
            const Px4 k = p * (1.0f / 255);
            p *= __builtin_shufflevector(k, one, 3, 3, 3, 16, 7, 7, 7, 16, 11, 11, 11, 16, 15, 15, 15, 16);
        }
        std::memcpy(in + i, &p, 64);
    }
}

__attribute__((always_inline)) inline uint32_t Round8(float v) { return uint32_t(v + 0.5f); }

// Straight "source over" of a premultiplied pixel s on a stored value d.
__attribute__((always_inline)) inline uint32_t Over(Px s, uint32_t d) {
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
        // Each lane is 0..255 now, so its low byte is the whole value.
        Bytes16 lanes;
        std::memcpy(&lanes, &q, 16);
        const Bytes packed = __builtin_shufflevector(lanes, lanes, 0, 4, 8, 12);
        uint32_t out;
        std::memcpy(&out, &packed, 4);
        return out;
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

typedef int32_t Ints4 __attribute__((vector_size(64)));

// Over on four pixels at once where all four come out opaque, which hides what was under them:
// every value as Over makes it. False, with nothing written, where one does not.
__attribute__((always_inline)) inline bool OpaqueOver4(Px4 s, uint32_t* out) {
    const Px4 zero = {}, most = zero + 255.0f;
    Px4 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
    a = a < zero ? zero : a;
    a = most < a ? most : a;
    // Round8 gives 255 from 254.5 on.
    const Ints4 opaque = a + 0.5f >= most;
    for (int k = 0; k < 16; k += 4)
        if (!opaque[k]) return false;
    Px4 c = s > zero ? s : zero;
    c = c < a ? c : a;
    Px4 v = c * (most / a) + 0.5f;
    v = __builtin_shufflevector(v, most, 0, 1, 2, 16, 4, 5, 6, 16, 8, 9, 10, 16, 12, 13, 14, 16);
    Ints4 q = __builtin_convertvector(v, Ints4);
    const Ints4 top = __builtin_convertvector(most, Ints4);
    q = q < top ? q : top;
    const Bytes16 packed = __builtin_convertvector(q, Bytes16);
    std::memcpy(out, &packed, 16);
    return true;
}

// Output columns [x0, x1) of a band are made together, from source columns [lo, lo + n) of the
// window: a strip's source pixels and resampled rows stay in the processor's nearest caches, where
// whole rows of a large photo would not. Strips start on multiples of kStripWidth, so that the
// weights of pixel pairs and quads, laid out from column 0, start at a strip's first column.
struct Strip {
    int x0, x1, lo, n;
};

constexpr int kStripWidth = 256;
static_assert(kStripWidth % 4 == 0);

// What every band of one resampling shares.
struct Pass {
    const ResampleJob& job;
    const Taps& tx;
    const Taps& ty;
    int srcW;
    std::vector<Strip> strips;
};

std::vector<Strip> MakeStrips(const Taps& tx, int outW, int srcW) {
    std::vector<Strip> strips;
    for (int x0 = 0; x0 < outW; x0 += kStripWidth) {
        const int x1 = std::min(outW, x0 + kStripWidth);
        int lo = srcW, hi = 0;
        for (int i = x0; i < x1; ++i) {
            lo = std::min(lo, tx.first[size_t(i)]);
            hi = std::max(hi, tx.first[size_t(i)] + tx.span[size_t(i)]);
        }
        strips.push_back({x0, x1, lo, std::max(0, std::min(hi, srcW) - lo)});
    }
    return strips;
}

// A source row (from the window's top) resampled across for a strip, into its ring slot. Taps
// past a pixel's span have zero weight and read what lies there in the padded row, always finite.
// Pixels go four at a time with wide, two at a time with pairs, else one by one: each unit works
// on vectors its registers hold (two pixels take 32 bytes, which the plain unit would pass
// through memory), and every lane's sums are the same either way.
template <bool wide, bool pairs>
__attribute__((always_inline)) inline const Px* Across(const Pass& p, Workspace& s, const Strip& st, int row) {
    const Frame& source = *p.job.source;
    const int wx = p.tx.width, ringSize = p.ty.width, srcW = p.srcW;
    int slot = row % ringSize;
    Px* out = &s.ring[size_t(slot) * size_t(kStripWidth)];
    if (s.ringRow[size_t(slot)] == row) return out;
    s.ringRow[size_t(slot)] = row;
    const int y = p.job.srcY0 + row, from = p.job.srcX0 + st.lo, n = st.n;
    Px* in = s.in.data();
    // The strip's part of the next row is fetched meanwhile: rows a photo's width apart are a
    // pattern the processor does not foresee by itself.
    if (y + 1 < p.job.srcY1) {
        const size_t bits = GetPixelFormatSize(source.format), start = size_t(from) * bits / 8;
        const uint8_t* next = source.Row(y + 1) + start;
        for (size_t k = 0, length = (size_t(from + n) * bits + 7) / 8 - start; k < length; k += 64)
            __builtin_prefetch(next + k);
    }
    if (source.format == PixelFormat24bppRGB) {
        // Opaque pixels premultiply to themselves. Four pixels are read at a time as sixteen bytes,
        // which reach into the two pixels after them; the last pixels, where the row may end, go
        // one by one.
        const uint8_t* b = source.Row(y) + size_t(from) * 3;
        int i = 0;
        if constexpr (wide) {
            const int room = std::min(n, srcW - st.lo - 2);
            i = room >= 4 ? room / 4 * 4 : 0;
            WidenQuads<3>(b, i, in);
            b += size_t(i) * 3;
        }
        for (; i + 4 <= n && st.lo + i + 6 <= srcW; i += 4, b += 12) {
            Bytes16 v;
            std::memcpy(&v, b, 16);
            in[i] = Widen<0, 3>(v);
            in[i + 1] = Widen<1, 3>(v);
            in[i + 2] = Widen<2, 3>(v);
            in[i + 3] = Widen<3, 3>(v);
        }
        for (; i < n; ++i, b += 3) in[i] = Px{float(b[0]), float(b[1]), float(b[2]), 255.0f};
    } else {
        const uint32_t* stored = s.straight.data();
        if (source.format == PixelFormat32bppARGB) stored = reinterpret_cast<const uint32_t*>(source.Row(y)) + from;
        else RowToArgb(source, y, from, n, s.straight.data());
        int i = 0;
        if constexpr (wide) {
            i = n / 4 * 4;
            WidenQuads<4>(reinterpret_cast<const uint8_t*>(stored), i, in);
        }
        for (; i + 4 <= n; i += 4) {
            Bytes16 v;
            std::memcpy(&v, stored + i, 16);
            in[i] = Premultiply(Widen<0, 4>(v));
            in[i + 1] = Premultiply(Widen<1, 4>(v));
            in[i + 2] = Premultiply(Widen<2, 4>(v));
            in[i + 3] = Premultiply(Widen<3, 4>(v));
        }
        for (; i < n; ++i) in[i] = Premultiplied(stored[i]);
    }
    // in holds the window's columns from st.lo on.
    const int lo = st.lo;
    int i = st.x0;
    // A strip's first column is a multiple of four, where a quad of weights starts.
    if constexpr (wide) {
        for (const Px4* w = p.tx.quads.data() + size_t(i / 4) * size_t(wx); i + 3 < st.x1; i += 4, w += wx) {
            const int* first = &p.tx.first[size_t(i)];
            const Px* p0 = &in[first[0] - lo];
            Px4 a0 = {}, a1 = a0, a2 = a0, a3 = a0;
            int j = 0;
            if (first[1] == first[0] + 2 && first[2] == first[0] + 4 && first[3] == first[0] + 6) {
                // Halving: the four read every second pixel from where the first reads, two loads
                // and one shuffle a tap.
                auto tap = [p0](int k) __attribute__((always_inline)) {
                    return Evens(Load<Px4>(p0 + k), Load<Px4>(p0 + k + 4));
                };
                for (; j + 4 <= wx; j += 4) {
                    a0 += tap(j) * w[j];
                    a1 += tap(j + 1) * w[j + 1];
                    a2 += tap(j + 2) * w[j + 2];
                    a3 += tap(j + 3) * w[j + 3];
                }
                for (; j < wx; ++j) a0 += tap(j) * w[j];
            } else {
                const Px* p1 = &in[first[1] - lo];
                const Px* p2 = &in[first[2] - lo];
                const Px* p3 = &in[first[3] - lo];
                for (; j + 4 <= wx; j += 4) {
                    a0 += Join4(p0[j], p1[j], p2[j], p3[j]) * w[j];
                    a1 += Join4(p0[j + 1], p1[j + 1], p2[j + 1], p3[j + 1]) * w[j + 1];
                    a2 += Join4(p0[j + 2], p1[j + 2], p2[j + 2], p3[j + 2]) * w[j + 2];
                    a3 += Join4(p0[j + 3], p1[j + 3], p2[j + 3], p3[j + 3]) * w[j + 3];
                }
                for (; j < wx; ++j) a0 += Join4(p0[j], p1[j], p2[j], p3[j]) * w[j];
            }
            Store4(out + (i - st.x0), (a0 + a1) + (a2 + a3));
        }
    }
    for (const Px2* w = p.tx.pairs.data() + size_t(i / 2) * size_t(wx); pairs && i + 1 < st.x1; i += 2, w += wx) {
        const Px* px = &in[p.tx.first[size_t(i)] - lo];
        const Px* py = &in[p.tx.first[size_t(i + 1)] - lo];
        // Four sums side by side, so that the additions need not wait on each other.
        Px2 a0 = {}, a1 = a0, a2 = a0, a3 = a0;
        int j = 0;
        for (; j + 4 <= wx; j += 4) {
            a0 += Join(px[j], py[j]) * w[j];
            a1 += Join(px[j + 1], py[j + 1]) * w[j + 1];
            a2 += Join(px[j + 2], py[j + 2]) * w[j + 2];
            a3 += Join(px[j + 3], py[j + 3]) * w[j + 3];
        }
        for (; j < wx; ++j) a0 += Join(px[j], py[j]) * w[j];
        const Px2 sum = (a0 + a1) + (a2 + a3);
        out[i - st.x0] = Low(sum);
        out[i + 1 - st.x0] = High(sum);
    }
    for (const float* w = p.tx.weights.data() + size_t(i) * size_t(wx); i < st.x1; ++i, w += wx) {
        const Px* px = &in[p.tx.first[size_t(i)] - lo];
        Px a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0;
        int j = 0;
        for (; j + 4 <= wx; j += 4) {
            a0 += px[j] * w[j];
            a1 += px[j + 1] * w[j + 1];
            a2 += px[j + 2] * w[j + 2];
            a3 += px[j + 3] * w[j + 3];
        }
        for (; j < wx; ++j) a0 += px[j] * w[j];
        out[i - st.x0] = (a0 + a1) + (a2 + a3);
    }
    return out;
}

// One, two or four pixels of a target row from column x of the strip on, down from the span rows
// of resampled source rows.
template <class V>
__attribute__((always_inline)) inline V Down(const Px* const* rows, const float* w, int span, int x) {
    V a0 = {}, a1 = a0;
    int j = 0;
    for (; j + 2 <= span; j += 2) {
        a0 += Load<V>(rows[j] + x) * w[j];
        a1 += Load<V>(rows[j + 1] + x) * w[j + 1];
    }
    if (j < span) a0 += Load<V>(rows[j] + x) * w[j];
    return a0 + a1;
}

// Target rows [begin, end) of one strip, four, two or one pixels at a time as Across goes.
template <bool wide, bool pairs>
__attribute__((always_inline)) inline void RunStrip(const Pass& p, Workspace& s, const Strip& st, int begin, int end) {
    Frame& target = *p.job.target;
    const int width = st.x1 - st.x0;
    const Px* rows[64];
    std::fill(s.ringRow.begin(), s.ringRow.end(), -1);
    for (int i = begin; i < end; ++i) {
        int first = p.ty.first[size_t(i)], span = p.ty.span[size_t(i)];
        const float* w = &p.ty.weights[size_t(i) * size_t(p.ty.width)];
        for (int j = 0; j < span; ++j) rows[j] = Across<wide, pairs>(p, s, st, first + j);
        int y = p.job.y0 + i;
        // A pixel drawn opaque hides what was under it, so the target's row is read (and its fresh
        // pages faulted in twice) only once a drawn pixel lets it show through.
        const uint32_t* under = nullptr;
        auto put = [&](int x, Px v) __attribute__((always_inline)) {
            uint32_t c = Over(v, under ? under[x] : 0);
            if (!under && c >> 24 != 255) {
                RowToArgb(target, y, p.job.x0 + st.x0, width, s.under.data());
                under = s.under.data();
                c = Over(v, under[x]);
            }
            s.straight[size_t(x)] = c;
        };
        int x = 0;
        if constexpr (wide) {
            for (; x + 3 < width; x += 4) {
                const Px4 sum = Down<Px4>(rows, w, span, x);
                if (OpaqueOver4(sum, &s.straight[size_t(x)])) continue;
                put(x, Quarter<0>(sum));
                put(x + 1, Quarter<1>(sum));
                put(x + 2, Quarter<2>(sum));
                put(x + 3, Quarter<3>(sum));
            }
        }
        for (; pairs && x + 1 < width; x += 2) {
            const Px2 sum = Down<Px2>(rows, w, span, x);
            put(x, Low(sum));
            put(x + 1, High(sum));
        }
        for (; x < width; ++x) put(x, Down<Px>(rows, w, span, x));
        RowFromArgb(target, y, p.job.x0 + st.x0, width, s.straight.data());
    }
}

// Target rows [begin, end), strip by strip, for any processor.
void RunBandPlain(const Pass& p, Workspace& s, int begin, int end) {
    for (const Strip& st : p.strips) RunStrip<false, false>(p, s, st, begin, end);
}

// The same for the wider vector unit; no fused multiply-adds, so that every sum rounds as on any
// processor.
__attribute__((target("avx2"))) void RunBandAvx2(const Pass& p, Workspace& s, int begin, int end) {
    for (const Strip& st : p.strips) RunStrip<false, true>(p, s, st, begin, end);
}

// Four pixels at once where the processor has 64-byte vectors; every value is still the same.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) void RunBandWide(const Pass& p, Workspace& s, int begin,
                                                                               int end) {
    for (const Strip& st : p.strips) RunStrip<true, true>(p, s, st, begin, end);
}

std::atomic<VectorUnit>& UnitWanted() {
    static std::atomic<VectorUnit> wanted{WidestVectorUnit()};
    return wanted;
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
    // Read once, so that the taps' layout and the bands' copy agree.
    const VectorUnit unit = UnitWanted().load(std::memory_order_relaxed);
    const bool wide = unit == VectorUnit::Avx512;
    std::vector<Workspace> spaces;
    std::vector<Strip> strips;
    int bands = BandCount(outH, 16);
    try {
        tx = MakeTaps(job.x, job.x0, job.x1, job.srcX0, job.srcX1, wide);
        ty = MakeTaps(job.y, job.y0, job.y1, job.srcY0, job.srcY1, false);
        spaces.resize(size_t(bands));
        strips = MakeStrips(tx, outW, srcW);
        int most = 0;
        for (const Strip& st : strips) most = std::max(most, st.n);
        for (auto& s : spaces) {
            s.straight.resize(size_t(std::max(most, kStripWidth)));
            s.under.resize(size_t(kStripWidth));
            // Four more for the halving taps' loads, which reach a pixel past the last they use.
            s.in.assign(size_t(most + tx.width + 4), Px{0, 0, 0, 0});
            s.ring.resize(size_t(ty.width) * size_t(kStripWidth));
            s.ringRow.assign(size_t(ty.width), -1);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const Pass pass{job, tx, ty, srcW, std::move(strips)};
    ForEachBand(outH, bands, [&](int band, int begin, int end) {
        // Chosen on each call through the switch rather than by a loader-time resolver, which runs
        // before a sanitizer's run time is set up.
        switch (unit) {
        case VectorUnit::Avx512: RunBandWide(pass, spaces[size_t(band)], begin, end); break;
        case VectorUnit::Avx2: RunBandAvx2(pass, spaces[size_t(band)], begin, end); break;
        case VectorUnit::Plain: RunBandPlain(pass, spaces[size_t(band)], begin, end); break;
        }
    });
    return true;
}

VectorUnit UseResampleVectorUnit(VectorUnit unit) {
    unit = AvailableVectorUnitUpTo(unit);
    UnitWanted() = unit;
    return unit;
}

}  // namespace Gdiplus::detail
