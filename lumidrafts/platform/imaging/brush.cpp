/*
 * Holds what a texture, a linear gradient or a hatch paints with. Constructors cannot return a
 * status, so they record bad arguments in lastStatus_. A gradient is reduced to two end points,
 * and Stops turns its colour data into positions with colours: preset colours come first, then
 * blend factors, then the plain pair.
 */
#include "lumidrafts/platform/imaging/brush.h"

#include "lumidrafts/platform/imaging/image.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode) : TransformedBrush(BrushTypeTextureFill) {
    wrapMode_ = wrapMode;
    if (!image || image->GetWidth() == 0) {
        lastStatus_ = InvalidParameter;
        return;
    }
    // The brush owns this clone and deletes it in its destructor; the caller keeps its own image.
    image_ = image->Clone();
}

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode, const RectF& r) : TransformedBrush(BrushTypeTextureFill) {
    wrapMode_ = wrapMode;
    if (!image || image->GetWidth() == 0) {
        lastStatus_ = InvalidParameter;
        return;
    }
    auto* b = static_cast<Bitmap*>(image);
    // The conversions drop fractions, so an X of 10.7 starts at column 10.
    Bitmap* part = b->Clone(int32_t(r.X), int32_t(r.Y), int32_t(r.Width), int32_t(r.Height), PixelFormatDontCare);
    if (part->GetLastStatus() != Ok) {
        // The failed part has not been handed to image_, so it is deleted here.
        delete part;
        lastStatus_ = InvalidParameter;
        return;
    }
    image_ = part;
}

TextureBrush::TextureBrush(Image* image, const Rect& r)
    : TextureBrush(image, WrapModeTile, RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height))) {}

TextureBrush::TextureBrush(const TextureBrush& o) : TransformedBrush(o) {
    // Each brush needs its own image, as a shared pointer would be deleted twice.
    image_ = o.image_ ? o.image_->Clone() : nullptr;
}

TextureBrush::~TextureBrush() { delete image_; }

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
    : TransformedBrush(BrushTypeLinearGradient), p1_(p1), p2_(p2), c1_(c1), c2_(c2) {
    rect_ = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::fabs(p2.X - p1.X), std::fabs(p2.Y - p1.Y));
    // Equal points leave the gradient without a direction, which is reported through the status.
    if (p1.Equals(p2)) lastStatus_ = OutOfMemory;
}

namespace {

// Centres the axis on the rectangle and projects the sides onto its direction, so that it just
// spans the corners. For 100 by 50 at the origin, 0 degrees gives (0, 25) to (100, 25) and 90
// degrees gives (50, 0) to (50, 50).
void AxisForAngle(const RectF& r, double degrees, PointF& a, PointF& b) {
    double t = degrees * M_PI / 180.0, c = std::cos(t), s = std::sin(t);
    double half = (std::fabs(r.Width * c) + std::fabs(r.Height * s)) / 2;
    double cx = r.X + r.Width / 2.0, cy = r.Y + r.Height / 2.0;
    a = PointF(REAL(cx - c * half), REAL(cy - s * half));
    b = PointF(REAL(cx + c * half), REAL(cy + s * half));
}

}  // namespace

LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2, LinearGradientMode mode)
    : TransformedBrush(BrushTypeLinearGradient), rect_(r), c1_(c1), c2_(c2) {
    // The diagonal modes follow the rectangle's own diagonal, not a fixed 45 degrees: 100 by 50
    // gives about 26.6 forward and 153.4 backward, so the axis runs from corner to corner.
    double angle = mode == LinearGradientModeHorizontal        ? 0
                   : mode == LinearGradientModeVertical        ? 90
                   : mode == LinearGradientModeForwardDiagonal ? std::atan2(r.Height, r.Width) * 180 / M_PI
                                                               : 180 - std::atan2(r.Height, r.Width) * 180 / M_PI;
    AxisForAngle(r, angle, p1_, p2_);
    if (r.Width <= 0 || r.Height <= 0) lastStatus_ = OutOfMemory;
}

LinearGradientBrush::LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2, REAL angle, bool)
    : TransformedBrush(BrushTypeLinearGradient), rect_(r), c1_(c1), c2_(c2) {
    AxisForAngle(r, angle, p1_, p2_);
    if (r.Width <= 0 || r.Height <= 0) lastStatus_ = OutOfMemory;
}

// Stops uses this pair only while no preset colours are set.
Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2) {
    c1_ = c1;
    c2_ = c2;
    return Ok;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
    if (!colors) return InvalidParameter;
    colors[0] = c1_;
    colors[1] = c2_;
    return Ok;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const {
    if (!rect) return InvalidParameter;
    *rect = rect_;
    return Ok;
}

Status LinearGradientBrush::SetBlend(const REAL* factors, const REAL* positions, int count) {
    if (!factors || !positions || count < 1) return InvalidParameter;
    blendFactors_.assign(factors, factors + count);
    blendPositions_.assign(positions, positions + count);
    // Stops looks at the preset colours first, so the new factors would have no effect if these
    // stayed.
    presetColors_.clear();
    return Ok;
}

Status LinearGradientBrush::SetInterpolationColors(const Color* colors, const REAL* positions, int count) {
    if (!colors || !positions || count < 2) return InvalidParameter;
    // Earlier blend factors are kept but hidden as long as preset colours exist.
    presetColors_.assign(colors, colors + count);
    presetPositions_.assign(positions, positions + count);
    return Ok;
}

std::vector<std::pair<REAL, ARGB>> LinearGradientBrush::Stops() const {
    std::vector<std::pair<REAL, ARGB>> stops;
    if (!presetColors_.empty()) {
        for (size_t i = 0; i < presetColors_.size(); ++i)
            stops.emplace_back(presetPositions_[i], presetColors_[i].GetValue());
        return stops;
    }
    if (blendFactors_.empty()) return {{0.0f, c1_.GetValue()}, {1.0f, c2_.GetValue()}};
    auto mix = [&](REAL f) {
        f = std::clamp(f, 0.0f, 1.0f);
        // Mixes one 8-bit channel, alpha included, and shifts it back into place: from 0 to 255 at
        // factor 0.5 gives 127.5, rounded to 128.
        auto ch = [&](int s) {
            double a = (c1_.GetValue() >> s) & 0xFF, b = (c2_.GetValue() >> s) & 0xFF;
            return uint32_t(std::lround(a + (b - a) * f)) << s;
        };
        return ARGB(ch(24) | ch(16) | ch(8) | ch(0));
    };
    for (size_t i = 0; i < blendFactors_.size(); ++i) stops.emplace_back(blendPositions_[i], mix(blendFactors_[i]));
    return stops;
}

void HatchBrush::PatternRows(uint8_t rows[8]) const {
    static const uint8_t kPatterns[6][8] = {
        {0xFF, 0, 0, 0, 0, 0, 0, 0},                       // horizontal
        {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // vertical
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
        {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // cross
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
    };
    static const uint8_t kHalf[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // The range test keeps the index inside the six patterns; every other style gets kHalf.
    const uint8_t* p = (style_ >= 0 && style_ < 6) ? kPatterns[style_] : kHalf;
    for (int i = 0; i < 8; ++i) rows[i] = p[i];
}

}  // namespace Gdiplus
