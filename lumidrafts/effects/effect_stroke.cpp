// One dab of an effect stroke: tone effects from 256-entry tables, the others from a filter
// brush over the picture as it was when the stroke began, blended in by the dab's mask.
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/blend_modes.h"
#include "lumidrafts/effects/filter_brushes.h"
#include "lumidrafts/effects/locked_rows.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Gdiplus;

namespace {

// The weights add up to 1000, so inputs up to 255 give at most 255 and the result can index the
// 256-entry tables.
int Luminance(int r, int g, int b) { return (299 * r + 587 * g + 114 * b) / 1000; }

// An exponent below 1 lifts the middle values and one above 1 lowers them: 128 becomes 146 with
// 0.8 and 111 with 1.2, while 0 and 255 stay.
void PowerTable(double exponent, uint8_t* table) {
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(std::clamp(255.0 * std::pow(i / 255.0, exponent), 0.0, 255.0));
    table[255] = 255;
}

}  // namespace

// The coverage array holds one byte for each pixel of the image, W x H, and the mask one for each
// pixel of the dab. Coverage remembers the strongest dab strength a pixel has received, so it must
// outlive the single call if overlapping dabs are not to build up. Returns true when some written
// pixel differs from the source.
bool BitmapEx::PaintEffectStroke(int kind, BitmapEx& source, int x, int y, int maskWidth, int maskHeight,
                                 uint8_t* coverage, const uint8_t* mask, int opacity, int brushSize) {
    if (opacity < 1 || maskWidth < 1 || maskHeight < 1 || brushSize < 1 || !coverage || !mask) return false;
    if (kind < 1 || kind > 16 || &source == this || !IsValid() || !source.IsValid()) return false;
    const int W = GetWidth(), H = GetHeight();
    // The source is read with this image's size.
    if (source.GetWidth() != W || source.GetHeight() != H) return false;
    const Rect all(0, 0, W, H);
    LockedRows dest(*this, all, true);
    // Declared before the brush, hence destroyed after it: the brush keeps a bare pointer into
    // these rows.
    LockedRows from(source, all, false);
    if (!dest.Ok() || !from.Ok()) return false;

    uint8_t table[256], sepiaRed[256], sepiaBlue[256];
    static const int kModes[] = {Screen, Overlay, ColorBurn, ColorDodge, Multiply};  // kinds 3..7
    if (kind >= 3 && kind <= 7)
        for (int v = 0; v < 256; ++v) table[v] = BlendChannel(uint8_t(v), kModes[kind - 3], 100);
    if (kind == 2) {
        PowerTable(0.8, sepiaRed);
        PowerTable(1.2, sepiaBlue);
    }
    std::unique_ptr<BaseFilterBrush> brush;
    const uint8_t* pixels = from.Scan0();
    // The brushes count their stride in pixels, not bytes.
    const int stride = from.Stride() / 4;
    bool prepared = true;
    if (kind == 9) {
        auto b = std::make_unique<MosaicBrush>();
        // A brush size of 20 gives cells of 13; the floor of 2 keeps a size of 1 from dividing
        // down to 0.
        prepared = b->Init(W, H, pixels, stride, std::max((2 * brushSize) / 3, 2));
        brush = std::move(b);
    } else if (kind == 10) {
        auto b = std::make_unique<JitterBrush>();
        prepared = b->Init(W, H, pixels, stride, std::max(brushSize / 4, 2));
        brush = std::move(b);
    } else if (kind == 11) {
        auto b = std::make_unique<CrystallizeBrush>();
        prepared = b->Init(W, H, pixels, stride, std::max(brushSize / 3, 2));
        brush = std::move(b);
    } else if (kind >= 12) {
        auto b = std::make_unique<BlurBrush>();
        // Kinds 12 to 14 are Gaussian levels 0 to 2; 15 and 16 are edge-preserving levels 0 and 1.
        const bool edgePreserving = kind >= 15;
        prepared = b->Init(edgePreserving ? 1 : 0, W, H, pixels, stride, x, y, maskWidth, maskHeight,
                           edgePreserving ? kind - 15 : kind - 12);
        brush = std::move(b);
    }
    // No pixel has been written yet, so a failed preparation leaves picture and coverage as they
    // were.
    if (!prepared) return false;

    bool changed = false;
    for (int r = 0; r < maskHeight; ++r) {
        // Summed in 64 bits, so that a dab far outside the image is skipped without overflow.
        const int64_t py = int64_t(y) + r;
        if (py < 0 || py >= H) continue;
        uint32_t* out = reinterpret_cast<uint32_t*>(dest.Row(int(py)));
        const uint32_t* in = reinterpret_cast<const uint32_t*>(from.Row(int(py)));
        for (int c = 0; c < maskWidth; ++c) {
            const int64_t px = int64_t(x) + c;
            if (px < 0 || px >= W) continue;
            int k = mask[size_t(r) * size_t(maskWidth) + size_t(c)];
            if (opacity < 100) k = opacity * k / 100;
            uint8_t& held = coverage[size_t(py) * size_t(W) + size_t(px)];
            // Also skips a strength of 0. A stronger dab does not add to the earlier result but
            // replaces it, since the blend below starts from the source again.
            if (held >= k) continue;
            held = uint8_t(k);
            const uint32_t s = in[px];
            const int sr = (s >> 16) & 255, sg = (s >> 8) & 255, sb = s & 255;
            uint8_t er, eg, eb;
            switch (kind) {
            case 1: er = eg = eb = uint8_t(Luminance(sr, sg, sb)); break;
            case 2: {
                const int lum = Luminance(sr, sg, sb);
                er = sepiaRed[lum];
                eg = uint8_t(lum);
                eb = sepiaBlue[lum];
                break;
            }
            case 8:
                er = uint8_t(255 - sr);
                eg = uint8_t(255 - sg);
                eb = uint8_t(255 - sb);
                break;
            default:
                if (brush) {
                    brush->GetColor(int(px), int(py), er, eg, eb);
                } else {
                    er = table[sr];
                    eg = table[sg];
                    eb = table[sb];
                }
            }
            uint32_t& pixel = out[px];
            uint32_t result = pixel & 0xFF000000u;  // alpha stays
            if (k == 255) {
                result |= uint32_t(er) << 16 | uint32_t(eg) << 8 | eb;
            } else {
                // With k 100, effect 200 and source 50 the channel becomes (100 * 200 + 155 * 50)
                // / 255 = 108.
                const uint32_t kk = uint32_t(k), rest = 255 - kk;
                result |= ((kk * er + rest * uint32_t(sr)) / 255) << 16 | ((kk * eg + rest * uint32_t(sg)) / 255) << 8 |
                          (kk * eb + rest * uint32_t(sb)) / 255;
            }
            pixel = result;
            // A pixel that comes out as it was may be tried again by a later dab.
            if (pixel == s) held = 0;
            else changed = true;
        }
    }
    return changed;
}
