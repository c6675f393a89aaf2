// Effects that move pixels: wave, radial distortions, illusion, glass tiles, perspective turns,
// reflection, edge fades and the box. The sampling ones read an unchanged copy.
#include "lumidrafts/effects/argb_lock.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/projective.h"
#include "lumidrafts/effects/row_progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

using namespace Gdiplus;

namespace {

constexpr double kPi = std::numbers::pi;

// Truncated toward zero and held within lo..hi; a value that is not a number gives lo.
int64_t TruncInto(double v, int64_t lo, int64_t hi) {
    if (!(v == v)) return lo;
    // Clamping comes before the cast, because converting a double beyond the integer's range is
    // undefined.
    return int64_t(std::clamp(v, double(lo), double(hi)));
}

// Truncated, except that a value within a rounding error of a whole number counts as that number,
// so that sin and cos of a pixel's own angle times its own single-precision distance give back
// its offsets exactly.
double TruncExact(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) < 1e-6 * std::max(1.0, std::fabs(v)) ? r : std::trunc(v);
}

int ClampByteTrunc(double v) { return int(TruncInto(v, 0, 255)); }

// The copy is packed width pixels to a row, so y * W + x indexes it whatever the lock's row
// spacing. Without it an effect would read pixels it has already changed.
std::vector<uint32_t> Snapshot(const ArgbLock& lock) {
    std::vector<uint32_t> copy(size_t(lock.width()) * size_t(lock.height()));
    for (int y = 0; y < lock.height(); ++y)
        std::copy(lock.row(y), lock.row(y) + lock.width(), copy.begin() + ptrdiff_t(y) * lock.width());
    return copy;
}

// The result's bitmap replaces the image's; the image keeps its progress listener.
void ReplaceWith(BitmapEx& image, BitmapEx& result) {
    ProgressListener* listener = image.GetProgressListener();
    image.TakeFrom(result);
    image.SetProgressListener(listener);
    image.ClearArea();
}

void HighQuality(Graphics& g) {
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    g.SetSmoothingMode(SmoothingModeHighQuality);
}

}  // namespace

// Fetches a pixel from a position shifted by a sine of its distance from the centre, mixing the
// four pixels around that position. Alpha stays that of the target pixel.
bool BitmapEx::Wave(int amplitude, int wavelength) {
    if (!IsValid() || GetWidth() < 10 || GetHeight() < 10) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const double a = std::max(amplitude, 1), L = std::max(wavelength, 1);
    const double cx = (W - 1) / 2.0, cy = (H - 1) / 2.0;
    // The shorter axis is stretched for the distance, so the rings become ellipses with the
    // picture's proportions. Both factors are divided out again in X and Y.
    const double sx = H > W ? double(H) / W : 1, sy = W > H ? double(W) / H : 1;
    const std::vector<uint32_t> copy = Snapshot(lock);
    auto S = [&](int64_t x, int64_t y, int c) { return double((copy[size_t(y) * size_t(W) + size_t(x)] >> c) & 255); };
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 20, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* row = lock.row(y);
        for (int x = 0; x < W; ++x) {
            const double dx = (x - cx) * sx, dy = (y - cy) * sy, d = std::sqrt(dx * dx + dy * dy);
            // A full period is 2 * L: with a = 10 and L = 20 the shift is 10 at distance 10 and
            // -10 at distance 30. The same shift goes to x and y, so it acts along the diagonal
            // rather than outwards.
            const double o = std::trunc(a * std::sin(2 * kPi * d / (2 * L)));
            const double X = (dx + o) / sx + cx, Y = (dy + o) / sy + cy;
            // Stopping at W - 2 and H - 2 keeps the neighbours j + 1 and m + 1 inside the copy.
            const int64_t j = TruncInto(std::floor(X), 0, W - 2), m = TruncInto(std::floor(Y), 0, H - 2);
            double fx = std::fmod(X, 1.0), fy = std::fmod(Y, 1.0);
            // fmod keeps the sign, so X = -0.3 gives -0.3, which becomes 0.7, the fraction above
            // its floor.
            if (fx < 0) fx += 1;
            if (fy < 0) fy += 1;
            uint32_t out = row[x] & 0xFF000000u;
            for (int c = 0; c < 24; c += 8) {
                const double v = (1 - fy) * ((1 - fx) * S(j, m, c) + fx * S(j + 1, m, c)) +
                                 fy * ((1 - fx) * S(j, m + 1, c) + fx * S(j + 1, m + 1, c));
                out |= uint32_t(ClampByteTrunc(v)) << c;
            }
            row[x] = out;
        }
    }
    return true;
}

// Finds the source of a pixel within the radius by polar coordinates about the centre. Types 0 and
// 1 change the distance and type 2 the angle; type 3 takes the source row from the distance and
// the column from the angle.
bool BitmapEx::RadialDistort(int type, int radius, float strength) {
    if (type < 0 || type > 3) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height(), cx = W / 2, cy = H / 2;
    const float R = radius == 0 ? std::trunc(std::sqrt(float(cx) * cx + float(cy) * cy)) : float(radius);
    // k is a divisor in type 2, so a strength of 0 becomes 1 there. In types 0 and 1 a strength of
    // 0 leaves the distance unchanged.
    const double k = type == 2 && strength == 0 ? 1.0 : double(strength);
    const std::vector<uint32_t> copy = Snapshot(lock);
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 10, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* row = lock.row(y);
        for (int x = 0; x < W; ++x) {
            const float ux = float(cx - x), uy = float(cy - y), r = std::sqrt(ux * ux + uy * uy);
            // Pixels at or beyond the radius stay as they are.
            if (!(r < R)) continue;
            double theta = std::atan2(double(uy), double(ux)), rho = r;
            int64_t sourceX, sourceY;
            if (type == 3) {
                sourceY = TruncInto(std::fabs(double(H) * r / R), 0, H - 1);
                // The absolute value folds the two halves of the circle together, so the columns
                // read run from 0 to about W / 2.
                sourceX = TruncInto(std::fabs(theta * W / 6.2831852), 0, W - 1);
            } else {
                if (type == 0) {
                    // With R = 100 and r = 50, type 0 reads at 25 and enlarges the middle, while
                    // type 1 reads at about 71 and shrinks it. k = 0.5 goes half way, to 37.5 for
                    // type 0.
                    const double q = double(r) * r / R;
                    rho = k == 1 ? q : r + (q - r) * k;
                } else if (type == 1) {
                    const double q = std::sqrt(double(r) * R);
                    rho = k == 1 ? q : r + (q - r) * k;
                } else {
                    // The twist grows outwards by r / k radians: r = 50 with k = 100 adds 0.5.
                    theta += r / k;
                }
                sourceY = TruncInto(cy - TruncExact(std::sin(theta) * rho), 0, H - 1);
                sourceX = TruncInto(cx - TruncExact(std::cos(theta) * rho), 0, W - 1);
            }
            row[x] = copy[size_t(sourceY) * size_t(W) + size_t(sourceX)];
        }
    }
    return true;
}

bool BitmapEx::Illusion(int divisions) {
    if (divisions < 1) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const double cx = W / 2.0, cy = H / 2.0, half = std::sqrt(double(W) * W + double(H) * H) / 2;
    const double s = std::trunc(half / 2), n = divisions;
    const std::vector<uint32_t> copy = Snapshot(lock);
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 10, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        uint32_t* row = lock.row(y);
        for (int x = 0; x < W; ++x) {
            const double nx = (x - cx) / half, ny = (y - cy) / half, phi = std::atan2(ny, nx);
            // psi is the middle of the sector that holds phi: with n = 4 and phi = 0.3 it is pi /
            // 4. The source lies s back along that direction.
            const double psi = std::floor(phi * n / (2 * kPi)) * 2 * kPi / n + kPi / n;
            // w runs from 0 at the centre to 1 in the corner, so the middle keeps its own colour
            // and the shifted picture takes over outwards.
            const double w = std::sqrt(nx * nx + ny * ny);
            const int64_t sx = TruncInto(x - std::cos(psi) * s, 0, W - 1),
                          sy = TruncInto(y - std::sin(psi) * s, 0, H - 1);
            const uint32_t source = copy[size_t(sy) * size_t(W) + size_t(sx)];
            const uint32_t own = copy[size_t(y) * size_t(W) + size_t(x)];
            uint32_t out = own & 0xFF000000u;
            for (int c = 0; c < 24; c += 8)
                out |= uint32_t(ClampByteTrunc(w * ((source >> c) & 255) + (1 - w) * ((own >> c) & 255))) << c;
            row[x] = out;
        }
    }
    return true;
}

// Splits the picture into strips size pixels wide that read the source in steps of two. With size
// 10, columns 10 to 19 read 5, 7 and so on to 23, so neighbouring strips repeat some source.
// Positions outside are held at the border.
bool BitmapEx::GlassTile(bool horizontal, int size) {
    if (size <= 2) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const std::vector<uint32_t> copy = Snapshot(lock);
    for (int y = 0; y < H; ++y) {
        uint32_t* row = lock.row(y);
        for (int x = 0; x < W; ++x) {
            int64_t sx = x, sy = y;
            if (horizontal) sx = std::clamp<int64_t>(int64_t(x) + x % size - size / 2, 0, W - 1);
            else sy = std::clamp<int64_t>(int64_t(y) + y % size - size / 2, 0, H - 1);
            row[x] = copy[size_t(sy) * size_t(W) + size_t(sx)];
        }
    }
    return true;
}

bool BitmapEx::GlassTileOffset(int tileWidth, int tileHeight) {
    // A tile without size would divide by zero.
    if (tileWidth <= 0 || tileHeight <= 0) return false;
    ArgbLock lock(*this);
    if (!lock.ok()) return false;
    const int W = lock.width(), H = lock.height();
    const int64_t a = tileWidth, b = tileHeight;
    const std::vector<uint32_t> copy = Snapshot(lock);
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 10, 1);
    // h and l do for rows what j and sum do for columns: j counts across a tile and sum is the
    // tile's middle. With width 10 the first, half tile reads 0, 2, 4, 6, 8; then j runs from -5
    // to 4 and reads 0 to 18, the next tile 10 to 28.
    int64_t h = 0, l = 0;
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        const int64_t sy = std::clamp<int64_t>(2 * h + l, 0, H - 1);
        uint32_t* row = lock.row(y);
        int64_t j = 0, sum = 0;
        for (int x = 0; x < W; ++x) {
            const int64_t sx = std::max<int64_t>(2 * j + sum, 0);
            // Past the right edge the pixel keeps its own colour, whereas rows past the bottom are
            // held at the last row.
            if (sx < W) row[x] = copy[size_t(sy) * size_t(W) + size_t(sx)];
            if (++j >= a / 2) j = -(a / 2) - a % 2, sum += a;
        }
        if (++h >= b / 2) h = -(b % 2) - b / 2, l += b;
    }
    return true;
}

bool BitmapEx::TurnAboutVerticalAxis(float amount, ARGB background) { return PerspectiveTurn(0, amount, background); }

bool BitmapEx::TurnAboutHorizontalAxis(float amount, ARGB background) { return PerspectiveTurn(1, amount, background); }

// Suggests a turn in depth by narrowing the picture along one axis and shortening its far side. A
// positive amount sets back the right edge, or the bottom for axis 1; a negative one the left or
// the top. Amount 0 succeeds even without a picture.
bool BitmapEx::PerspectiveTurn(int axis, float amount, ARGB background) {
    if (axis != 0 && axis != 1) return false;
    // Amounts beyond a quarter turn are held at it; one that is not a number turns nothing.
    const float v = amount == amount ? std::clamp(amount, -1.0f, 1.0f) : 0.0f;
    if (v == 0) return true;
    if (!IsValid()) return false;
    const float W = float(GetWidth()), H = float(GetHeight());
    const float c = std::cos(v * float(kPi) / 2);
    if (axis == 0) {
        // For 200 x 100 at amount 0.5, c is 0.707, w is 141 and g is 14, so the far edge runs from
        // 14 to 86.
        const float g = std::trunc((1 - c) * H / 2), w = std::trunc(c * W);
        return v > 0 ? WarpToCorners(0, 0, w, g, w, H - g, 0, H, background)
                     : WarpToCorners(0, g, w, 0, w, H, 0, H - g, background);
    }
    const float g = std::trunc((1 - c) * W / 2), h = std::trunc(c * H);
    return v > 0 ? WarpToCorners(0, 0, W, 0, W - g, h, g, h, background)
                 : WarpToCorners(g, 0, W - g, 0, W, h, 0, h, background);
}

bool BitmapEx::FadeEdge(int side, ARGB colour, float fraction, int margin) {
    if (side < 0 || side > 3 || !IsValid() || !EnsureArgb32()) return false;
    const int W = GetWidth(), H = GetHeight();
    BitmapEx filled;
    if (!filled.CreateFilled(W, H, colour)) return false;
    const int type = side == 0 || side == 2 ? 0 : 1;
    // side is 0 left, 1 top, 2 right, 3 bottom. The mask's centre lies half of fraction in from
    // that side: 0.4 gives 0.2 for left and top, 0.8 for right and bottom.
    const float along = side < 2 ? fraction / 2 : 1 - fraction / 2;
    const float centreX = type == 0 ? along : 0.5f, centreY = type == 1 ? along : 0.5f;
    // For right and bottom the plain colour and the picture swap roles in the blend, so the result
    // forms in filled and has to be moved back.
    if (side < 2) {
        if (!BlendWithMask(filled, type, centreX, centreY, 0, fraction)) return false;
    } else {
        filled.SetProgressListener(m_progressListener);
        if (!filled.BlendWithMask(*this, type, centreX, centreY, 0, fraction)) return false;
        ReplaceWith(*this, filled);
    }
    if (margin <= 0) return true;
    RECT margins{0, 0, 0, 0};
    (side == 0 ? margins.left : side == 1 ? margins.top : side == 2 ? margins.right : margins.bottom) = margin;
    return AddMarginAndBorder(margins, 0, colour, 0, 0);
}

bool BitmapEx::Reflection(const ReflectionParams& params) {
    if (!IsValid() || !EnsureArgb32()) return false;
    const int W = GetWidth(), H = GetHeight();
    // A fraction that is not a number gives 0, which is refused, and one above 1 is held at the
    // full height. Height 200 with 0.3 makes a strip of 60 and a result 260 high.
    const int e = int(TruncInto(std::round(double(H) * params.heightFraction), 0, H));
    if (e == 0) return false;
    BitmapEx result, part;
    if (!result.CreateFilled(W, H + e, 0xFFFFFFFF)) return false;
    // The lowest e rows are copied, turned over and faded at their bottom. The work happens in
    // part and result, so the picture is not replaced if a step fails.
    if (!CopyRectTo(Rect(0, H - e, W, e), &part) || !part.Flip() ||
        !part.FadeEdge(3, params.colour, params.fadeFraction, 0))
        return false;
    {
        // This Graphics must be gone before the turn below replaces the bitmap it draws on.
        Graphics g(result.GetGdiplusBitmap(false));
        HighQuality(g);
        DrawAt(&g, 0, 0);
        part.DrawAt(&g, 0, float(H));
    }
    if (params.turnAmount != 0) {
        result.SetProgressListener(m_progressListener);
        if (!result.TurnAboutVerticalAxis(params.turnAmount, params.colour)) return false;
    }
    ReplaceWith(*this, result);
    return true;
}

namespace {

// The photo mapped onto a quadrilateral and drawn at its bounding box with red, green and blue
// scaled by the factor.
void DrawFace(Graphics& g, Bitmap* photo, const float corners[8], float factor) {
    // TransformSpace changes space to the quadrilateral's bounding box, whose position later
    // places the face. A step that fails leaves the face out without a report.
    CPerspectiveFilter filter;
    filter.SetCorners(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], corners[6], corners[7]);
    Rect space(0, 0, int(photo->GetWidth()), int(photo->GetHeight()));
    filter.TransformSpace(space);
    if (space.Width <= 0 || space.Height <= 0) return;
    std::unique_ptr<Bitmap> face(new (std::nothrow) Bitmap(space.Width, space.Height, PixelFormat32bppARGB));
    if (!face || int(face->GetWidth()) != space.Width) return;
    {
        LockedImageBuffer source, target;
        if (!source.Lock(photo) || !target.Lock(face.get()) || !filter.Filter(source, target)) return;
    }
    ColorMatrix m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = factor;
    m.m[3][3] = m.m[4][4] = 1;
    ImageAttributes attributes;
    attributes.SetColorMatrix(&m);
    g.DrawImage(face.get(), space, 0, 0, space.Width, space.Height, UnitPixel, &attributes);
}

}  // namespace

bool BitmapEx::MakeBox(bool leftSide, int depthLevel) {
    if (!IsValid() || !EnsureArgb32()) return false;
    const float W = float(GetWidth()), H = float(GetHeight()), a = (W + H) / 2;
    // Points of the back move toward the vanishing point ex, ey, above and right of the picture,
    // by f / (z + f): 0.923, 0.889 or 0.8 for k = 15, 10, 5. Levels other than 0 and 1 therefore
    // show the deepest sides.
    const float k = depthLevel == 0 ? 15.0f : depthLevel == 1 ? 10.0f : 5.0f;
    const float f = a * k, z = 1.25f * a, ex = W + a, ey = -a;
    auto projectX = [&](float px) { return ex + (px - ex) * f / (z + f); };
    auto projectY = [&](float py) { return ey + (py - ey) * f / (z + f); };
    // For 100 x 100 and k = 5 the vanishing point is 200, -100. This gives sw and th 20, bo and s
    // 40, and a result of 120 x 120.
    const float sw = std::round(projectX(W) - W), th = std::round(-projectY(0)), bo = std::round(projectX(0));
    const float s = std::round(H - projectY(H));
    BitmapEx result;
    if (!result.CreateFilled(int(W + sw), int(H + th), 0xFFFFFFFF)) return false;
    {
        Graphics g(result.GetGdiplusBitmap(false));
        HighQuality(g);
        // leftSide picks the row: index 0 has the flank on the right, index 1 the mirrored corners
        // for a flank on the left.
        const float top[2][8] = {{bo, 0, W + sw, 0, W, th, 0, th}, {0, 0, W + sw - bo, 0, W + sw, th, sw, th}};
        const float flank[2][8] = {{W, th - 1, W + sw, -1, W + sw, H + th - s, W, H + th},
                                   {0, 0, sw, th, sw, H + th, 0, H + th - s}};
        DrawFace(g, m_bitmap, top[leftSide], 0.8f);
        DrawFace(g, m_bitmap, flank[leftSide], 0.5f);
        ImageAttributes attributes;
        attributes.SetWrapMode(WrapModeTileFlipXY, Color(0xFF000000));
        // The front comes last and covers the inner edges of both faces. With the flank on the
        // left it moves right by sw.
        const Rect front(leftSide ? int(sw) : 0, int(th), int(W), int(H));
        g.DrawImage(m_bitmap, front, 0, 0, int(W), int(H), UnitPixel, &attributes);
    }
    ReplaceWith(*this, result);
    return true;
}
