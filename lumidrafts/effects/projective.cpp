/*
 * Computes each output pixel by mapping its position back into the source and blending the four
 * pixels around it, which leaves no holes in the output. Filter asks TransformSpace for the output
 * rectangle, then TransformInverse for each position in it, and EdgePixel supplies neighbours that
 * lie outside the source. CPerspectiveFilter answers from the corners and coefficients that
 * SetCorners prepared. Filter sets sourceSpace before mapping, and the perspective mapping scales
 * by it, so TransformInverse depends on that order.
 */
#include "lumidrafts/effects/projective.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A source position as an integer, with positions that are not finite or very far placed just
// outside the source, where the edge action treats them.
int SafeFloor(float v) {
    // Converting a float outside the int range is undefined, hence the clamp before the cast.
    if (!std::isfinite(v)) return -1;
    return int(std::floor(std::clamp(v, -kMaxTransformExtent, kMaxTransformExtent)));
}

float Bounded(float v) { return std::isfinite(v) ? std::clamp(v, -kMaxTransformExtent, kMaxTransformExtent) : 0.0f; }

// The % operator keeps the sign of v: -1 % 5 is -1, which becomes 4 here.
int Mod(int v, int n) {
    const int m = v % n;
    return m < 0 ? m + n : m;
}

}  // namespace

void CTransformFilter::TransformSpace(Gdiplus::Rect&) {}

// Needs a source of at least one pixel each way, which Filter has checked; the clamp and the
// remainders rely on it.
uint32_t CTransformFilter::EdgePixel(const LockedImageBuffer& source, int x, int y) const {
    const int W = source.width, H = source.height;
    if (x >= 0 && x < W && y >= 0 && y < H) return source.Row(y)[x];
    switch (edgeAction) {
    case EdgeBackground: return background;
    case EdgeClamp: return source.Row(std::clamp(y, 0, H - 1))[std::clamp(x, 0, W - 1)];
    case EdgeWrap: return source.Row(Mod(y, H))[Mod(x, W)];
    case EdgeReflect: {
        // For n = 5, -1 gives 1 and -2 gives 2, while 5 gives 4 and 6 gives 3: the last pixel is
        // repeated at its edge, the first is not. The result stays within 0 to n - 1 at any
        // distance.
        auto reflect = [](int v, int n) {
            if (v < 0) return Mod(-v, n);
            if (v >= n) return n - Mod(v, n) - 1;
            return v;
        };
        return source.Row(reflect(y, H))[reflect(x, W)];
    }
    default: return 0;
    }
}

bool CTransformFilter::Filter(LockedImageBuffer& source, LockedImageBuffer& target) {
    const int W = source.width, H = source.height;
    if (!source.pixels || W <= 0 || H <= 0) return false;
    sourceSpace = Gdiplus::Rect(0, 0, W, H);
    Gdiplus::Rect space(0, 0, W, H);
    TransformSpace(space);
    transformedSpace = space;
    const int tw = std::max(0, space.Width), th = std::max(0, space.Height);
    // An empty output counts as success, and this comes before the target check, so no target is
    // needed for it.
    if (tw == 0 || th == 0) return true;
    if (!target.pixels || target.width < tw || target.height < th) return false;
    // Multiplied in 64 bits, since a perspective rectangle can reach 2^21 pixels each way.
    const bool progress = progressListener && (long long)tw * th > kProgressPixelThreshold;
    // For 480 rows this reports at every 48th row; below 20 rows it reports at each one.
    const int every = std::max(1, th / 10);
    if (progress) progressListener->OnProgress(this, -1, 0);
    std::vector<uint32_t> row(static_cast<size_t>(target.width), 0);
    for (int y = 0; y < th; ++y) {
        for (int x = 0; x < tw; ++x) {
            float at[2];
            // The target's first pixel stands for the rectangle's top-left corner, so the offset
            // is added here.
            TransformInverse(space.X + x, space.Y + y, at);
            const int ix = SafeFloor(at[0]), iy = SafeFloor(at[1]);
            // A position that is not finite gets fraction 0, so that only the neighbour at -1
            // counts and not the one at 0, which is inside the source. The clamp handles positions
            // that SafeFloor cut to the extent.
            const float fx = std::isfinite(at[0]) ? std::clamp(at[0] - float(ix), 0.0f, 1.0f) : 0.0f;
            const float fy = std::isfinite(at[1]) ? std::clamp(at[1] - float(iy), 0.0f, 1.0f) : 0.0f;
            uint32_t nw, ne, sw, se;
            // The right and lower neighbours are read too, so the last column and row take the
            // slower path: with W = 100, ix = 98 is the last one here.
            if (ix >= 0 && ix < W - 1 && iy >= 0 && iy < H - 1) {
                const uint32_t* top = source.Row(iy);
                const uint32_t* bottom = source.Row(iy + 1);
                nw = top[ix], ne = top[ix + 1], sw = bottom[ix], se = bottom[ix + 1];
            } else {
                nw = EdgePixel(source, ix, iy), ne = EdgePixel(source, ix + 1, iy);
                sw = EdgePixel(source, ix, iy + 1), se = EdgePixel(source, ix + 1, iy + 1);
            }
            uint32_t value = 0;
            // Alpha is blended like the colours. Values 100 and 200 with fx = 0.25 give 125;
            // fractions are cut off.
            for (int c = 0; c < 4; ++c) {
                const int s = 8 * c;
                const float top = float(nw >> s & 255) * (1 - fx) + float(ne >> s & 255) * fx;
                const float bottom = float(sw >> s & 255) * (1 - fx) + float(se >> s & 255) * fx;
                value |= uint32_t(std::clamp(int(top * (1 - fy) + bottom * fy), 0, 255)) << s;
            }
            row[size_t(x)] = value;
        }
        std::copy_n(row.data(), tw, target.Row(y));
        if (progress && y % every == 0) progressListener->OnProgress(this, th, y);
    }
    if (progress) progressListener->OnProgress(this, -1, 1);
    return true;
}

void CPerspectiveFilter::SetCorners(float ax0, float ay0, float ax1, float ay1, float ax2, float ay2, float ax3,
                                    float ay3) {
    x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2, x3 = ax3, y3 = ay3;
    dx1 = x1 - x2, dy1 = y1 - y2, dx2 = x3 - x2, dy2 = y3 - y2;
    dx3 = x0 - x1 + x2 - x3, dy3 = y0 - y1 + y2 - y3;
    float a11, a12, a13, a21, a22, a23, a31, a32;
    // Both sums are 0 for a parallelogram, whose mapping is affine and needs no division by den.
    if (dx3 == 0 && dy3 == 0) {
        a11 = x1 - x0, a21 = x2 - x1, a31 = x0;
        a12 = y1 - y0, a22 = y2 - y1, a32 = y0;
        a13 = a23 = 0;
    } else {
        // A folded quadrilateral makes den 0 and the coefficients infinite; Filter treats the
        // positions they give as outside the source.
        const float den = dx1 * dy2 - dy1 * dx2;
        a13 = (dx3 * dy2 - dx2 * dy3) / den;
        a23 = (dx1 * dy3 - dy1 * dx3) / den;
        a11 = x1 - x0 + a13 * x1, a21 = x3 - x0 + a23 * x3, a31 = x0;
        a12 = y1 - y0 + a13 * y1, a22 = y3 - y0 + a23 * y3, a32 = y0;
    }
    // These are the cofactors of the forward matrix, its inverse up to a common factor that
    // cancels in the division by w. The default 100 x 100 square gives A = E = 100, I = 10000 and
    // 0 for the rest, so x = 50 maps to half the source width.
    A = a22 - a32 * a23, B = a31 * a23 - a21, C = a21 * a32 - a31 * a22;
    D = a32 * a13 - a12, E = a11 - a31 * a13, F = a31 * a12 - a11 * a32;
    G = a12 * a23 - a22 * a13, H = a21 * a13 - a11 * a23, I = a11 * a22 - a21 * a12;
}

void CPerspectiveFilter::TransformSpace(Gdiplus::Rect& rect) {
    const float xs[4] = {Bounded(x0), Bounded(x1), Bounded(x2), Bounded(x3)};
    const float ys[4] = {Bounded(y0), Bounded(y1), Bounded(y2), Bounded(y3)};
    rect.X = int(*std::min_element(xs, xs + 4));
    rect.Y = int(*std::min_element(ys, ys + 4));
    // Measured from the truncated origin: corners from -10.5 to 20.7 give X = -10 and a width of
    // 30.
    rect.Width = int(*std::max_element(xs, xs + 4) - float(rect.X));
    rect.Height = int(*std::max_element(ys, ys + 4) - float(rect.Y));
}

void CPerspectiveFilter::TransformInverse(int x, int y, float out[2]) {
    const float fx = float(x), fy = float(y);
    // Where w is 0 the results are infinite or NaN, which Filter accepts.
    const float w = G * fx + H * fy + I;
    out[0] = float(sourceSpace.Width) * (A * fx + B * fy + C) / w;
    out[1] = float(sourceSpace.Height) * (D * fx + E * fy + F) / w;
}
