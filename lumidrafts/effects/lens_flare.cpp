// The lens flare of BitmapEx: rays around a centre that fade with the distance from each ray and
// from the centre, their tips joined into a star, mixed onto the photo or combined by difference.
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/blend_modes.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/effects/locked_rows.h"
#include "lumidrafts/effects/random_sequence.h"
#include "lumidrafts/effects/row_progress.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>
#include <vector>

using namespace Gdiplus;

bool BitmapEx::LensFlare(int centreX, int centreY, int rayCount, int radius, int thickness, ARGB colour, bool negative,
                         int seed, bool regular, bool equalLength) {
    if (!IsValid()) return false;
    const Rect bounds = GetBounds();
    LockedRows rows(*this, bounds, true);
    if (!rows.Ok()) return false;

    const int n = std::clamp(rayCount, 2, 60);
    // Any seed but -1 repeats the same flare; -1 takes the clock's seconds, so the rays vary with
    // the time.
    RandomSequence random(seed == -1 ? uint32_t(std::time(nullptr)) : uint32_t(seed));
    const double step = 2 * std::numbers::pi / n;
    std::vector<double> angles(static_cast<size_t>(n)), lengths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Drawn even for regular rays, so switching regular leaves the random lengths of a given
        // seed unchanged.
        const int r1 = random.Next();
        // An irregular ray moves forward by at most half a step, which keeps the angles ascending:
        // with 6 rays, ray 1 lies between 60 and 90 degrees.
        angles[size_t(i)] = i * step + (regular ? 0 : double(r1) / RandomSequence::kMax * step / 2);
        lengths[size_t(i)] = radius;
        // A drawn fraction of 0.5 with radius 100 gives 70; from 0.8 upwards the length is capped
        // at the radius.
        if (!equalLength)
            lengths[size_t(i)] =
                std::min((double(random.Next()) / RandomSequence::kMax + 0.2) * radius, double(radius));
    }

    const int W = rows.Width(), H = rows.Height();
    // 64-bit sums keep a far-off centre or a huge radius from overflowing; a flare wholly outside
    // the photo leaves an empty range, and a negative radius counts as 0 here.
    const int64_t r = std::max(radius, 0);
    const int top = int(std::clamp<int64_t>(int64_t(centreY) - r, 0, H)),
              bottom = int(std::clamp<int64_t>(int64_t(centreY) + r + 1, 0, H));
    const int left = int(std::clamp<int64_t>(int64_t(centreX) - r, 0, W)),
              right = int(std::clamp<int64_t>(int64_t(centreX) + r + 1, 0, W));
    const int alpha = int(colour >> 24);
    const int flareColour[3] = {int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255)};
    const POINT centre{centreX, centreY};
    RowProgress progress(*this, bounds);
    const int every = std::max(H / 10, 1);
    for (int y = top; y < bottom; ++y) {
        progress.Step(y, every, H, y);
        uint8_t* p = rows.Row(y) + 4 * left;
        for (int x = left; x < right; ++x, p += 4) {
            // The centre has no direction, so it skips the ray search and takes full strength.
            double w = 255;
            if (x != centreX || y != centreY) {
                const POINT point{x, y};
                const int k = FindAngleSector(point, centre, angles.data(), n), next = (k + 1) % n;
                const double qk = LineFalloff(point, centre, angles[size_t(k)], thickness);
                const double qn = LineFalloff(point, centre, angles[size_t(next)], thickness);
                const double star = AngularInterpolate(point, centre, angles[size_t(k)], angles[size_t(next)],
                                                       lengths[size_t(k)], lengths[size_t(next)]);
                const double d = PointDistanceD(centreX, centreY, x, y);
                // A star without size there covers only its centre.
                const double t = star > 0 ? std::min(1.0, d / star) : 1.0;
                // Halfway to the star's edge t is 0.5, so the two ray terms are scaled by 0.25 *
                // 255 = 63.75; the cap holds their sum within a byte.
                w = std::min(255.0, (1 - t) * (1 - t) * 255 * (qk * qk + qn * qn));
            }
            if (w <= 0) continue;
            uint8_t flare[4];
            // The flare whitens with strength: a channel of 100 becomes 255 at w 255 and stays
            // near 100 where w is small.
            for (int c = 0; c < 3; ++c)
                flare[c] = uint8_t(std::clamp(int(w * (255 - flareColour[c]) / 255 + flareColour[c]), 0, 255));
            flare[3] = 255;
            const double a = w * alpha / 255;
            if (negative) {
                // The strength is turned from 0..255 into a percentage: 128 becomes 50.
                BlendPixel(Difference, flare, p, int(a * 100 / 255));
            } else {
                for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(int(a * (flare[c] - p[c]) / 255 + p[c]), 0, 255));
            }
        }
    }
    return true;
}
