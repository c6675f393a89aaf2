// Brushes: one colour, an image tiled as a texture, a linear gradient, a hatch pattern.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"
#include "lumidrafts/platform/imaging/matrix.h"

#include <vector>

namespace Gdiplus {

// Keeps the settings that drawing code reads to paint: a kind tag fixed at construction, then
// colours, an image or gradient data. Two kinds also carry a matrix and wrap mode through a shared
// middle class, while solid and hatch brushes derive straight from the base. A caller can branch
// on GetType and read the matching class through its getters, and Clone yields a separate heap
// object that the caller must delete. The inline getters report a null pointer through their
// return value and leave lastStatus_ alone.
class Image;

class Brush {
public:
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return type_; }
    // Reading clears the status: the first call after a stored error returns it, the next returns
    // Ok. A caller that needs the value twice must keep it.
    Status GetLastStatus() const {
        Status s = lastStatus_;
        lastStatus_ = Ok;
        return s;
    }

protected:
    explicit Brush(BrushType t) : type_(t) {}
    BrushType type_;
    // Mutable so that the const GetLastStatus can reset it.
    mutable Status lastStatus_ = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), color_(color) {}
    Brush* Clone() const override { return new SolidBrush(*this); }
    Status GetColor(Color* color) const {
        if (!color) return InvalidParameter;
        *color = color_;
        return Ok;
    }
    Status SetColor(const Color& color) {
        color_ = color;
        return Ok;
    }

private:
    Color color_;
};

// A brush whose transform maps brush space into world space.
class TransformedBrush : public Brush {
public:
    Status SetTransform(const Matrix* m) {
        if (!m) return InvalidParameter;
        transform_ = *m;
        return Ok;
    }
    Status GetTransform(Matrix* m) const {
        if (!m) return InvalidParameter;
        *m = transform_;
        return Ok;
    }
    Status ResetTransform() { return transform_.Reset(); }
    Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend) {
        return transform_.Multiply(m, order);
    }
    // With the default prepend order the new step acts before those already held: under GDI+
    // rules, a scale by 2 followed by a translation of 10 moves the result by 20 world units,
    // while append moves it by 10.
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend) {
        return transform_.Translate(dx, dy, order);
    }
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend) {
        return transform_.Scale(sx, sy, order);
    }
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend) {
        return transform_.Rotate(angle, order);
    }
    Status SetWrapMode(WrapMode mode) {
        wrapMode_ = mode;
        return Ok;
    }
    WrapMode GetWrapMode() const { return wrapMode_; }
    // Hands out a reference, not a copy, so it shows later changes and must not outlive the brush.
    const Matrix& Transform() const { return transform_; }

protected:
    using Brush::Brush;
    Matrix transform_;
    WrapMode wrapMode_ = WrapModeTile;
};

class TextureBrush : public TransformedBrush {
public:
    explicit TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
    TextureBrush(Image* image, WrapMode wrapMode, const RectF& dstRect);
    TextureBrush(Image* image, WrapMode wrapMode, REAL x, REAL y, REAL w, REAL h)
        : TextureBrush(image, wrapMode, RectF(x, y, w, h)) {}
    TextureBrush(Image* image, const Rect& dstRect);
    ~TextureBrush() override;
    // Declared because image_ is a raw pointer: a memberwise copy would leave two brushes holding
    // one image. Clone goes through here.
    TextureBrush(const TextureBrush& o);
    // Deleted, as a memberwise assignment would overwrite image_ and lose track of the image held
    // before.
    TextureBrush& operator=(const TextureBrush&) = delete;
    Brush* Clone() const override { return new TextureBrush(*this); }
    // The brush's own copy of the (cropped) image.
    Image* GetImage() const { return image_; }

private:
    Image* image_ = nullptr;
};

class LinearGradientBrush : public TransformedBrush {
public:
    LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
    LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
        : LinearGradientBrush(PointF(REAL(p1.X), REAL(p1.Y)), PointF(REAL(p2.X), REAL(p2.Y)), c1, c2) {}
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode)
        : LinearGradientBrush(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height)), c1, c2, mode) {}
    // A LinearGradientMode argument picks the mode overload; a plain number such as 45 lands here,
    // because an int does not convert to an enum.
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle, bool isAngleScalable = false);
    Brush* Clone() const override { return new LinearGradientBrush(*this); }

    Status SetLinearColors(const Color& c1, const Color& c2);
    Status GetLinearColors(Color* colors) const;
    Status GetRectangle(RectF* rect) const;
    // Factors (0 start colour .. 1 end colour) at positions 0..1 along the gradient.
    Status SetBlend(const REAL* factors, const REAL* positions, int count);
    Status SetInterpolationColors(const Color* colors, const REAL* positions, int count);
    Status SetGammaCorrection(bool use) {
        gamma_ = use;
        return Ok;
    }

    // For the drawing code: the gradient line and its colour stops (position, straight ARGB).
    PointF Start() const { return p1_; }
    PointF End() const { return p2_; }
    std::vector<std::pair<REAL, ARGB>> Stops() const;

private:
    PointF p1_, p2_;
    RectF rect_;
    Color c1_, c2_;
    std::vector<REAL> blendFactors_, blendPositions_;
    std::vector<Color> presetColors_;
    std::vector<REAL> presetPositions_;
    bool gamma_ = false;
};

class HatchBrush : public Brush {
public:
    // Leaving out the back colour gives opaque black (alpha 0xFF), not a see-through ground; for
    // that, pass a colour with alpha 0.
    HatchBrush(HatchStyle style, const Color& fore, const Color& back = Color(0xFF000000))
        : Brush(BrushTypeHatchFill), style_(style), fore_(fore), back_(back) {}
    Brush* Clone() const override { return new HatchBrush(*this); }
    HatchStyle GetHatchStyle() const { return style_; }
    Status GetForegroundColor(Color* c) const {
        if (!c) return InvalidParameter;
        *c = fore_;
        return Ok;
    }
    Status GetBackgroundColor(Color* c) const {
        if (!c) return InvalidParameter;
        *c = back_;
        return Ok;
    }
    // Row bits of the 8 x 8 pattern, the top bit the leftmost pixel.
    void PatternRows(uint8_t rows[8]) const;

private:
    HatchStyle style_;
    Color fore_, back_;
};

}  // namespace Gdiplus
