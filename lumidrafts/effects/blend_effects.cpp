// Effects built on the blend modes: another image blended on (tiled or placed), self-blends and
// their chains, soft glow, contrast masking, local contrast, fade style, cartoon, engraving and
// pencil.
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/blend_modes.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/effects/pixel_lock.h"
#include "lumidrafts/effects/row_progress.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;

// Covers the whole image with the other one, repeated from the top left corner. Both are brought
// to 32-bit ARGB first because the loop steps four bytes per pixel, so the other image may be
// converted too.
bool BitmapEx::BlendImage(BitmapEx& other, int mode, int strength) {
    if (!IsValid() || !other.IsValid() || other.GetWidth() <= 0 || other.GetHeight() <= 0) return false;
    // Blending with itself would lock one bitmap twice and read pixels already changed, so a copy
    // serves as the source.
    if (&other == this) {
        BitmapEx copy(*this);
        return copy.IsValid() && BlendImage(copy, mode, strength);
    }
    if (!EnsureArgb32() || !other.EnsureArgb32()) return false;
    PixelLock mine(m_bitmap, ImageLockModeRead | ImageLockModeWrite);
    PixelLock theirs(other.m_bitmap, ImageLockModeRead);
    if (!mine.Ok() || !theirs.Ok()) return false;
    const int W = GetWidth(), H = GetHeight(), ow = other.GetWidth(), oh = other.GetHeight();
    const Rect bounds = GetBounds();
    RowProgress progress(*this, bounds);
    // Progress moves about every tenth of the rows; the minimum of 1 covers images of fewer than
    // ten rows.
    const int every = std::max(H / 10, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        auto* row = reinterpret_cast<uint8_t*>(mine.Row(y));
        // The remainders do the tiling: with a source 100 rows high, row 250 reads row 50.
        const auto* from = reinterpret_cast<const uint8_t*>(theirs.Row(y % oh));
        for (int x = 0; x < W; ++x) BlendPixel(mode, from + 4 * (x % ow), row + 4 * x, strength);
    }
    return true;
}

// Places the other image once, with its top left corner at (x, y), and blends only the part that
// overlaps. With x = -20 and a source 50 wide, columns 0 to 29 change and read source columns 20
// to 49.
bool BitmapEx::BlendImageAt(BitmapEx& other, int mode, int strength, int x, int y) {
    if (!IsValid() || !other.IsValid() || other.GetWidth() <= 0 || other.GetHeight() <= 0) return false;
    if (&other == this) {
        BitmapEx copy(*this);
        return copy.IsValid() && BlendImageAt(copy, mode, strength, x, y);
    }
    const int W = GetWidth(), H = GetHeight(), ow = other.GetWidth(), oh = other.GetHeight();
    // 64-bit edges: a wild offset must not wrap around into the image.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + ow, W), bottom = std::min<int64_t>(int64_t(y) + oh, H);
    // No overlap is a success with nothing to do, and neither image is converted.
    if (left >= right || top >= bottom) return true;
    if (!EnsureArgb32() || !other.EnsureArgb32()) return false;
    PixelLock mine(m_bitmap, ImageLockModeRead | ImageLockModeWrite);
    PixelLock theirs(other.m_bitmap, ImageLockModeRead);
    if (!mine.Ok() || !theirs.Ok()) return false;
    for (int64_t py = top; py < bottom; ++py) {
        auto* row = reinterpret_cast<uint8_t*>(mine.Row(int(py)));
        const auto* from = reinterpret_cast<const uint8_t*>(theirs.Row(int(py - y)));
        for (int64_t px = left; px < right; ++px) BlendPixel(mode, from + 4 * (px - x), row + 4 * px, strength);
    }
    return true;
}

// Without gray, a channel's result depends only on its own value, so 256 precomputed entries
// replace a blend per pixel. With gray, the second operand depends on all three channels of the
// pixel, which no such table can express, so a gray copy is blended on.
bool BitmapEx::BlendSelf(int mode, int strength, bool gray) {
    if (!IsValid() || !EnsureArgb32()) return false;
    if (gray) {
        BitmapEx copy(*this);
        return copy.IsValid() && copy.GrayScale() && BlendImage(copy, mode, strength);
    }
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = BlendChannel(uint8_t(i), mode, strength);
    return ApplyTable(table);
}

// Each step works on the result of the one before, so the order of the modes matters. The whole
// chain is folded into one table and the image is passed over once, however long the chain is.
// Both arrays need at least count entries.
bool BitmapEx::BlendModesChain(int count, const int* modes, const int* strengths) {
    if (count < 1 || !modes || !strengths) return false;
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) {
        uint8_t v = BlendChannel(uint8_t(i), modes[0], strengths[0]);
        for (int k = 1; k < count; ++k) v = BlendChannel(v, modes[k], strengths[k]);
        table[i] = v;
    }
    return ApplyTable(table);
}

bool BitmapEx::SoftGlow(int mode, int strength, float radius, int contrast) {
    // Nothing to blend is a success, reported even before the image is checked.
    if (strength <= 0) return true;
    if (!IsValid() || !EnsureArgb32()) return false;
    BitmapEx copy(*this);
    if (!copy.IsValid()) return false;
    if (radius > 0 && !copy.GaussianBlur(radius, false)) return false;
    if (contrast > 0 && !copy.BrightnessContrast(0, std::min(contrast, 100))) return false;
    // The copy has the image's size, so at offset 0, 0 it covers it exactly.
    return BlendImageAt(copy, mode, strength, 0, 0);
}

bool BitmapEx::Cartoon(float radius, int edgeSize, int levelOffset) {
    if (!IsValid() || !EnsureArgb32()) return false;
    // The blur is applied to the image itself, before the copy is taken, so the edges are found in
    // the softened picture and the lines are blended onto it as well.
    if (radius > 0 && !GaussianBlur(radius, false)) return false;
    BitmapEx copy(*this);
    // The doubled edge size is held within 2 to 10: 3 gives 6 and 9 gives 10. The 64-bit product
    // keeps a huge argument from overflowing before the clamp.
    if (!copy.IsValid() || !copy.FindEdges(int(std::clamp<int64_t>(2 * int64_t(edgeSize), 2, 10)))) return false;
    const int average = int(std::lround(copy.AverageLuminance()));
    // The level follows the average brightness of the edge picture, so the offset is relative to
    // it. An average of 200 with an offset of 80 is cut to 254.
    if (!copy.TiltShift(int(std::clamp<int64_t>(int64_t(levelOffset) + average, 1, 254)), 0xFF000000)) return false;
    return BlendImage(copy, Darken, 100);
}

bool BitmapEx::Pencil(bool colour, int jitterRadius, int embossDepth, int edgeSize) {
    if (!IsValid() || !EnsureArgb32()) return false;
    BitmapEx original;
    if (colour) {
        // The steps below overwrite the image, so the colours must be saved first; without colour
        // the copy is not needed.
        original = *this;
        if (!original.IsValid()) return false;
    }
    if (!Jitter(jitterRadius) || !Emboss(embossDepth) || !FindEdges(edgeSize)) return false;
    return !colour || BlendImage(original, Darken, 100);
}

namespace {

// The size of the small copy that contrast masking and local contrast work on (a tenth of each
// side, at least 3) and the radius of its blur.
struct SmallCopy {
    int width, height;
    float radius;
};

// The blur follows the shorter side of the small copy. 200 x 150 gives 20 x 15 and a radius of
// 0.5; 4000 x 3000 gives 400 x 300 and the full 4. At 7 or less the shrinking alone has to smooth.
SmallCopy SmallCopyOf(int width, int height) {
    SmallCopy s{std::max(width / 10, 3), std::max(height / 10, 3), 0};
    const int m = std::min(s.width, s.height);
    s.radius = m <= 7 ? 0.0f : m <= 29 ? float(m) / 30 : 4.0f;
    return s;
}

bool ResizeTo(BitmapEx& image, int width, int height) { return image.Resize({width, height, nullptr, 5, false}); }

}  // namespace

// Overlays a blurred gray negative of the image on it, so dark areas are raised and bright ones
// held back. Blurring a tenth-size copy and enlarging it again gives a wide, soft mask at little
// cost.
bool BitmapEx::ContrastMask(int strength, bool upperHalf) {
    if (!IsValid() || !EnsureArgb32()) return false;
    const int W = GetWidth(), H = GetHeight();
    const SmallCopy small = SmallCopyOf(W, H);
    BitmapEx copy(*this);
    if (!copy.IsValid() || !ResizeTo(copy, small.width, small.height) || !copy.GrayScale() || !copy.Negative())
        return false;
    if (small.radius > 0 && !copy.GaussianBlur(small.radius, false)) return false;
    if (upperHalf) {
        // Below the middle becomes 128, which overlay leaves alone.
        uint8_t table[256];
        // High values of the negative come from dark places, so keeping only these lightens the
        // shadows and leaves the bright parts alone.
        for (int i = 0; i < 256; ++i) table[i] = uint8_t(i > 127 ? i : 128);
        if (!copy.ApplyTable(table)) return false;
    }
    if (!ResizeTo(copy, W, H)) return false;
    // Strengths over 100 are applied in several passes with the same mask: 250 becomes 100, 100
    // and 50. -1 stands for 50; zero and other negative values run no pass.
    for (int remaining = strength == -1 ? 50 : strength; remaining > 0;) {
        const int part = std::min(remaining, 100);
        if (!BlendImageAt(copy, Overlay, part, 0, 0)) return false;
        remaining -= part;
    }
    return true;
}

bool BitmapEx::LocalContrastEnhancement(int level) {
    if (!IsValid() || !EnsureArgb32()) return false;
    // -1 picks the middle level; other values are clamped to 0 to 2.
    level = level == -1 ? 1 : std::clamp(level, 0, 2);
    const double factor = level == 0 ? 0.1 : level == 1 ? 0.2 : 0.4;
    const int W = GetWidth(), H = GetHeight();
    const SmallCopy small = SmallCopyOf(W, H);
    BitmapEx blurred(*this);
    if (!blurred.IsValid() || !ResizeTo(blurred, small.width, small.height) ||
        !blurred.GaussianBlur(small.radius, false) || !ResizeTo(blurred, W, H))
        return false;
    PixelLock mine(m_bitmap, ImageLockModeRead | ImageLockModeWrite);
    PixelLock smooth(blurred.m_bitmap, ImageLockModeRead);
    if (!mine.Ok() || !smooth.Ok()) return false;
    RowProgress progress(*this, GetBounds());
    const int every = std::max(H / 10, 1);
    for (int y = 0; y < H; ++y) {
        progress.Step(y, every, H, y);
        auto* p = reinterpret_cast<uint8_t*>(mine.Row(y));
        const auto* b = reinterpret_cast<const uint8_t*>(smooth.Row(y));
        // Pushes each colour channel away from its blurred surroundings: 120 over a blurred 100 at
        // factor 0.2 becomes 124. The clamp must come before the cast, which would wrap otherwise.
        // Alpha is not touched.
        for (int x = 0; x < W; ++x, p += 4, b += 4)
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp(p[c] + (double(p[c]) - b[c]) * factor, 0.0, 255.0));
    }
    return true;
}

bool BitmapEx::FadeStyle(uint8_t hue, int amount) {
    if (!IsValid() || !EnsureArgb32()) return false;
    // Maps 0 to 100 onto a strength of 10 to 20, with the 50 rounding to the nearest step: 50
    // gives 15 and 55 gives 16.
    const int strength = 10 + (std::clamp(amount, 0, 100) * 10 + 50) / 100;
    uint8_t red, green, blue;
    HslToRgb(hue, 255, 200, &red, &green, &blue);
    BitmapEx filled;
    if (!filled.CreateFilled(GetWidth(), GetHeight(), 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue))
        return false;
    return BlendImage(filled, Screen, strength);
}

bool BitmapEx::Engraving(bool colour) {
    if (!IsValid() || !EnsureArgb32()) return false;
    // Taken before the resize, since without colour the image itself is shrunk and these are
    // needed to bring it back to size.
    const int W = GetWidth(), H = GetHeight();
    BitmapEx copy;
    if (colour) {
        copy = *this;
        if (!copy.IsValid()) return false;
    }
    // With colour the work is done on the copy and the image keeps its colours until the final
    // blend; without it the image is reworked in place.
    BitmapEx& target = colour ? copy : *this;
    // Halves are rounded up, so 101 becomes 51 and a single pixel stays 1. Sharpening at half size
    // makes the strokes coarser once enlarged.
    if (!ResizeTo(target, std::max((W + 1) / 2, 1), std::max((H + 1) / 2, 1))) return false;
    for (int i = 0; i < 3; ++i)
        if (!target.Sharpen(colour ? 4.0f : 8.0f, 5)) return false;
    if (!target.GrayScale() || !ResizeTo(target, W, H)) return false;
    return !colour || BlendImage(copy, Darken, 100);
}
