// Turns and resampling: exact quarter and half turns that keep the pixel depth, the free
// rotation about the centre with its interpolation and overflow rules, and resampling by area
// averaging or interpolation. Free rotation and resampling give 24-bit images.
#include "lumidrafts/imagelib/dib_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Source pixels as RGB floats, rows from the top.
struct Plane {
    int w = 0, h = 0;
    std::vector<float> rgb;
    // No range check here: x and y must already lie inside the plane, which is why tap indices go
    // through MapIndex or a clamp first.
    const float* At(int x, int y) const { return &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
};

// Copies the whole image into floats, so later sampling no longer touches the source pixels.
// Returns false only when the buffer can't be allocated.
bool ToPlane(const CDibImage& im, Plane& p) {
    p.w = int(im.GetWidth());
    p.h = int(im.GetHeight());
    try {
        p.rgb.resize(size_t(p.w) * size_t(p.h) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            RGBQUAD c = im.GetPixelColor(x, y);
            float* o = &p.rgb[(size_t(y) * size_t(p.w) + size_t(x)) * 3];
            o[0] = c.rgbRed, o[1] = c.rgbGreen, o[2] = c.rgbBlue;
        }
    return true;
}

// A tap index outside 0..n-1 mapped by the overflow rule; -1 when it takes the background.
int MapIndex(int i, int n, int overflow, bool backgroundOutside) {
    if (i >= 0 && i < n) return i;
    switch (overflow) {
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: with n = 5, index -1 gives -1, then 4.
    case CDibImage::OM_WRAP: return ((i % n) + n) % n;
    // The picture is reflected with its edge pixel doubled. With n = 4 the period is 8: index 4
    // maps to 3, and index -1 becomes 7, then 0.
    case CDibImage::OM_MIRROR: {
        int period = 2 * n;
        int m = ((i % period) + period) % period;
        return m < n ? m : period - 1 - m;
    }
    case CDibImage::OM_REPEAT: return std::clamp(i, 0, n - 1);
    // Plane::At can't take -1, so the callers here pass false and get the edge pixel; Sample
    // settles the background by its own range test before it maps any tap.
    default: return backgroundOutside ? -1 : std::clamp(i, 0, n - 1);
    }
}

float Cubic(float t) {
    // Catmull-Rom: a = -0.5.
    t = std::fabs(t);
    // The weight is 1 at distance 0 and 0 at distances 1 and 2, so a sample exactly on a pixel
    // returns that pixel. Halfway between two pixels the four weights are -0.0625, 0.5625, 0.5625
    // and -0.0625, which sum to 1.
    if (t < 1) return (1.5f * t - 2.5f) * t * t + 1;
    if (t < 2) return ((-0.5f * t + 2.5f) * t - 4) * t + 2;
    return 0;
}

// 0 is nearest, 1 is linear with two taps per axis, and every other method falls to 2, the cubic
// with four taps.
int KernelKind(int method) {
    if (method == CDibImage::IM_NEAREST_NEIGHBOUR) return 0;
    if (method == CDibImage::IM_BILINEAR) return 1;
    return 2;
}

// Adding 0.5 before the cut to an integer rounds to nearest: 99.6 gives 100. The clamp is needed
// because the negative cubic weights can push a value below 0 or above 255.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// Sample at (u, v) in source pixel coordinates (pixel centres on integers).
void Sample(const Plane& p, double u, double v, int kind, int overflow, const float bg[3], float out[3]) {
    bool background =
        overflow != CDibImage::OM_WRAP && overflow != CDibImage::OM_MIRROR && overflow != CDibImage::OM_REPEAT;
    // Pixel centres sit on integers, so a picture 4 wide spans -0.5 to 3.5. Points beyond that get
    // the plain background; points inside never blend with it, as their outer taps clamp to the
    // edge pixel.
    if (background && (u < -0.5 || v < -0.5 || u > p.w - 0.5 || v > p.h - 0.5)) {
        std::copy(bg, bg + 3, out);
        return;
    }
    if (kind == 0) {
        int x = MapIndex(int(std::floor(u + 0.5)), p.w, overflow, false);
        int y = MapIndex(int(std::floor(v + 0.5)), p.h, overflow, false);
        std::copy(p.At(x, y), p.At(x, y) + 3, out);
        return;
    }
    // Floor, not truncation, keeps the fraction in 0..1 for negative positions too: -0.25 gives x0
    // = -1 and fx = 0.75, so the linear weights are 0.25 and 0.75.
    int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    float fx = float(u - x0), fy = float(v - y0);
    int from = kind == 1 ? 0 : -1, to = kind == 1 ? 1 : 2;
    float acc[3] = {0, 0, 0}, total = 0;
    for (int j = from; j <= to; ++j) {
        float wy = kind == 1 ? (j == 0 ? 1 - fy : fy) : Cubic(float(j) - fy);
        if (wy == 0) continue;
        int y = MapIndex(y0 + j, p.h, overflow, false);
        for (int i = from; i <= to; ++i) {
            float wx = kind == 1 ? (i == 0 ? 1 - fx : fx) : Cubic(float(i) - fx);
            if (wx == 0) continue;
            int x = MapIndex(x0 + i, p.w, overflow, false);
            const float* s = p.At(x, y);
            float wgt = wx * wy;
            acc[0] += s[0] * wgt, acc[1] += s[1] * wgt, acc[2] += s[2] * wgt;
            total += wgt;
        }
    }
    // Dividing by the sum keeps a flat area at its exact level despite float rounding in the
    // weights; the guard avoids a division by zero.
    if (total == 0) total = 1;
    for (int k = 0; k < 3; ++k) out[k] = acc[k] / total;
}

// Weights of one output index along an axis.
struct Taps {
    // weights[k] belongs to source index first + k, a gapless run, so the resampling loops need no
    // index list.
    int first = 0;
    std::vector<float> weights;
};

// Builds the weights for each of the `to` output positions from `from` source positions; both must
// be above 0. An axis that keeps its length gets a single weight of 1 per position, because u then
// equals o, and so passes through unchanged.
std::vector<Taps> AxisTaps(int from, int to, int kind, bool average, int overflow) {
    std::vector<Taps> taps(static_cast<size_t>(to));
    double scale = double(from) / to;
    for (int o = 0; o < to; ++o) {
        Taps& t = taps[size_t(o)];
        std::vector<std::pair<int, float>> list;
        if (average && to < from) {
            // Box coverage of [o * scale, (o + 1) * scale).
            double a = o * scale, b = (o + 1) * scale;
            // Each source pixel counts by the length of it that is covered. From 5 to 2 the scale
            // is 2.5: output 0 takes pixels 0, 1 and 2 with 1, 1 and 0.5, which become 0.4, 0.4
            // and 0.2 after the division below.
            for (int i = int(std::floor(a)); i < int(std::ceil(b)); ++i) {
                double cover = std::min<double>(b, i + 1) - std::max<double>(a, i);
                // Rounding can carry the last end slightly past the axis; the clamp credits that
                // sliver to the final pixel.
                if (cover > 0) list.emplace_back(std::clamp(i, 0, from - 1), float(cover));
            }
        } else {
            // Maps centre to centre. From 2 to 4 the scale is 0.5, so outputs 0 and 1 sample at
            // -0.25 and 0.25; without the half-pixel terms the picture would shift.
            double u = (o + 0.5) * scale - 0.5;
            if (kind == 0) {
                list.emplace_back(MapIndex(int(std::floor(u + 0.5)), from, overflow, false), 1.0f);
            } else {
                int x0 = int(std::floor(u));
                float f = float(u - x0);
                int lo = kind == 1 ? 0 : -1, hi = kind == 1 ? 1 : 2;
                for (int i = lo; i <= hi; ++i) {
                    float wgt = kind == 1 ? (i == 0 ? 1 - f : f) : Cubic(float(i) - f);
                    if (wgt != 0) list.emplace_back(MapIndex(x0 + i, from, overflow, false), wgt);
                }
            }
        }
        // Spreads the list over a dense run. Taps mapped to the same index at a border are added
        // together, and a wrapped pair such as 99 and 0 makes a run of 100 weights, zero in
        // between.
        int lo = from, hi = -1;
        for (auto& [i, w] : list) lo = std::min(lo, i), hi = std::max(hi, i);
        t.first = lo;
        t.weights.assign(size_t(hi - lo + 1), 0.0f);
        float total = 0;
        for (auto& [i, w] : list) t.weights[size_t(i - lo)] += w, total += w;
        if (total != 0)
            for (float& w : t.weights) w /= total;
    }
    return taps;
}

}  // namespace

// Pixels are moved, never blended, and built in a separate image, so dst may be this image and
// stays untouched if Create fails. Any value other than 1 or 3 is done as a half turn, so callers
// must deal with 0 themselves.
bool CDibImage::TurnExact(int quarters, CDibImage& dst) const {
    const int32_t w = int32_t(GetWidth()), h = int32_t(GetHeight());
    bool quarter = quarters == 1 || quarters == 3;
    CDibImage out(type_);
    if (!out.Create(uint32_t(quarter ? h : w), uint32_t(quarter ? w : h), GetBpp())) {
        SetLastError(out.GetLastError());
        return false;
    }
    // Indices are copied as they stand below, so they keep their colours only with the same
    // palette.
    if (GetBpp() <= 8) std::memcpy(out.GetPalette(), GetPalette(), GetPaletteSize());
    const int32_t ow = int32_t(out.GetWidth()), oh = int32_t(out.GetHeight());
    for (int32_t y = 0; y < oh; ++y)
        for (int32_t x = 0; x < ow; ++x) {
            int32_t sx, sy;
            // A 3 x 2 source becomes 2 x 3: output (0, 0) reads source (0, 1), the bottom left
            // corner, and output (1, 0) reads (0, 0).
            if (quarters == 1) sx = y, sy = h - 1 - x;       // clockwise
            else if (quarters == 3) sx = w - 1 - y, sy = x;  // anticlockwise
            else sx = w - 1 - x, sy = h - 1 - y;
            if (GetBpp() <= 8) {
                out.SetPixelIndex(x, y, GetPixelIndex(sx, sy));
            } else {
                std::memcpy(out.RowTop(y) + 3 * size_t(x), RowTop(sy) + 3 * size_t(sx), 3);
            }
        }
    dst.type_ = type_;
    dst.frame_ = frame_;
    dst.numFrames_ = numFrames_;
    dst.frameDelay_ = frameDelay_;
    dst.TakePixels(out);
    return true;
}

// With a null dst the image itself is turned.
bool CDibImage::RotateRight(CDibImage* dst) {
    if (!IsValid()) {
        SetLastError("invalid image");
        return false;
    }
    return TurnExact(1, dst ? *dst : *this);
}

bool CDibImage::RotateLeft(CDibImage* dst) {
    if (!IsValid()) {
        SetLastError("invalid image");
        return false;
    }
    return TurnExact(3, dst ? *dst : *this);
}

bool CDibImage::Rotate2(float angle, CDibImage* dst, InterpolationMethod method, OverflowMethod overflow,
                        const RGBQUAD* replacement, bool optimizeRightAngles, bool keepOriginalSize) {
    if (!IsValid()) {
        SetLastError("invalid image");
        return false;
    }
    CDibImage& target = dst ? *dst : *this;
    const int w = int(GetWidth()), h = int(GetHeight());
    // Brings 450 to 90 and keeps the sign. An infinite angle turns into NaN here, so the next test
    // catches both.
    double degrees = std::fmod(double(angle), 360.0);
    if (!std::isfinite(degrees)) {
        SetLastError("Rotate2 : angle is not a number");
        return false;
    }
    // A quarter turn swaps width and height, so this shortcut is left out when the size must stay.
    if (optimizeRightAngles && !keepOriginalSize) {
        // An angle whose corners land within a quarter pixel of an exact turn is that turn.
        double turns = std::round(degrees / 90.0);
        double off = std::fabs(degrees - turns * 90.0) * M_PI / 180.0;
        double radius = std::sqrt(double(w) * w + double(h) * h) / 2;
        // The left side is the chord a corner travels through the leftover angle. For 100 x 100
        // the radius is 70.7, so 0.2 degrees moves a corner 0.247 pixels and counts as exact,
        // while 0.3 degrees does not.
        if (2 * radius * std::sin(off / 2) < 0.25) {
            // Folds negative turns into 0..3: -90 degrees gives -1, then 3, the anticlockwise
            // turn.
            int quarters = ((int(turns) % 4) + 4) % 4;
            if (quarters == 0) {
                if (dst) dst->Copy(*this);
                return true;
            }
            return TurnExact(quarters, target);
        }
    }
    double rad = degrees * M_PI / 180.0, c = std::cos(rad), s = std::sin(rad);
    int nw = w, nh = h;
    if (!keepOriginalSize) {
        // The box that encloses the turned picture. The 1e-3 absorbs trigonometric rounding, as
        // the cosine of 90 degrees isn't exactly 0 and could otherwise add an empty row or column.
        double bw = std::fabs(w * c) + std::fabs(h * s), bh = std::fabs(w * s) + std::fabs(h * c);
        nw = std::max(1, int(std::ceil(bw - 1e-3)));
        nh = std::max(1, int(std::ceil(bh - 1e-3)));
    }
    Plane plane;
    CDibImage out(type_);
    if (!ToPlane(*this, plane) || !out.Create(uint32_t(nw), uint32_t(nh), 24)) {
        SetLastError("Rotate2 : out of memory");
        return false;
    }
    float bg[3] = {255, 255, 255};
    if (replacement) bg[0] = replacement->rgbRed, bg[1] = replacement->rgbGreen, bg[2] = replacement->rgbBlue;
    const int kind = KernelKind(method);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, ncx = (nw - 1) / 2.0, ncy = (nh - 1) / 2.0;
    for (int y = 0; y < nh; ++y) {
        uint8_t* row = out.RowTop(y);
        for (int x = 0; x < nw; ++x) {
            // Clockwise on the screen: the source is the destination turned back.
            double dx = x - ncx, dy = y - ncy;
            double u = c * dx + s * dy + cx, v = -s * dx + c * dy + cy;
            float px[3] = {0, 0, 0};
            Sample(plane, u, v, kind, overflow, bg, px);
            row[3 * x] = ToByte(px[2]);
            row[3 * x + 1] = ToByte(px[1]);
            row[3 * x + 2] = ToByte(px[0]);
        }
    }
    target.type_ = type_;
    target.frame_ = frame_;
    target.numFrames_ = numFrames_;
    target.frameDelay_ = frameDelay_;
    target.TakePixels(out);
    return true;
}

bool CDibImage::Resample2(int32_t newWidth, int32_t newHeight, InterpolationMethod method, OverflowMethod overflow,
                          CDibImage* dst, bool disableAveraging) {
    if (!IsValid()) {
        SetLastError("invalid image");
        return false;
    }
    if (newWidth <= 0 || newHeight <= 0) {
        SetLastError("Resample2 : width and height must be above 0");
        return false;
    }
    const int w = int(GetWidth()), h = int(GetHeight());
    // An unchanged size skips resampling, so the result keeps its depth instead of becoming
    // 24-bit.
    if (newWidth == w && newHeight == h) {
        if (dst) dst->Copy(*this);
        return true;
    }
    // Widened before multiplying, as 70000 x 70000 overflows 32 bits.
    if (uint64_t(newWidth) * uint64_t(newHeight) > kMaxPixels) {
        SetLastError("Resample2 : image too large");
        return false;
    }
    Plane plane;
    CDibImage out(type_);
    std::vector<float> mid;
    try {
        // Holds the picture after the first pass: new width, old height. It stays in floats so
        // cubic overshoot and fractions reach the second pass, and rounding happens once, in
        // ToByte.
        mid.resize(size_t(newWidth) * size_t(h) * 3);
    } catch (const std::bad_alloc&) {
        SetLastError("Resample2 : out of memory");
        return false;
    }
    if (!ToPlane(*this, plane) || !out.Create(uint32_t(newWidth), uint32_t(newHeight), 24)) {
        SetLastError("Resample2 : out of memory");
        return false;
    }
    const int kind = KernelKind(method);
    // Area averaging when the picture shrinks in both directions, unless disabled.
    const bool average = !disableAveraging && newWidth <= w && newHeight <= h;
    auto across = AxisTaps(w, newWidth, kind, average, overflow);
    auto down = AxisTaps(h, newHeight, kind, average, overflow);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < newWidth; ++x) {
            const Taps& t = across[size_t(x)];
            float acc[3] = {0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float* s = plane.At(t.first + int(k), y);
                acc[0] += s[0] * t.weights[k], acc[1] += s[1] * t.weights[k], acc[2] += s[2] * t.weights[k];
            }
            std::copy(acc, acc + 3, &mid[(size_t(y) * size_t(newWidth) + size_t(x)) * 3]);
        }
    for (int y = 0; y < newHeight; ++y) {
        const Taps& t = down[size_t(y)];
        uint8_t* row = out.RowTop(y);
        for (int x = 0; x < newWidth; ++x) {
            float acc[3] = {0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k) {
                const float* s = &mid[(size_t(t.first + int(k)) * size_t(newWidth) + size_t(x)) * 3];
                acc[0] += s[0] * t.weights[k], acc[1] += s[1] * t.weights[k], acc[2] += s[2] * t.weights[k];
            }
            // Stored pixels run blue, green, red, the reverse of the plane's order.
            row[3 * x] = ToByte(acc[2]);
            row[3 * x + 1] = ToByte(acc[1]);
            row[3 * x + 2] = ToByte(acc[0]);
        }
    }
    CDibImage& target = dst ? *dst : *this;
    target.type_ = type_;
    target.frame_ = frame_;
    target.numFrames_ = numFrames_;
    target.frameDelay_ = frameDelay_;
    // Taken over only now that every pixel is done, so a failure above leaves the target as it
    // was.
    target.TakePixels(out);
    return true;
}
