// Pens: width, colour or brush, dashes, joins, ends and custom end shapes.
#pragma once

#include "lumidrafts/platform/imaging/brush.h"
#include "lumidrafts/platform/imaging/graphics_path.h"

#include <memory>
#include <vector>

namespace Gdiplus {

// An end shape made from a path in units of the pen width; y runs along the line, the tip toward +y.
class CustomLineCap {
public:
    CustomLineCap(const GraphicsPath* fillPath, const GraphicsPath* strokePath, LineCap baseCap = LineCapFlat,
                  REAL baseInset = 0);
    // The caller owns the returned cap and must delete it.
    CustomLineCap* Clone() const { return new CustomLineCap(*this); }
    Status SetBaseCap(LineCap cap) {
        baseCap_ = cap;
        return Ok;
    }
    LineCap GetBaseCap() const { return baseCap_; }
    Status SetBaseInset(REAL inset) {
        baseInset_ = inset;
        return Ok;
    }
    REAL GetBaseInset() const { return baseInset_; }
    Status SetWidthScale(REAL s) {
        widthScale_ = s;
        return Ok;
    }
    REAL GetWidthScale() const { return widthScale_; }
    Status GetLastStatus() const { return Ok; }
    const GraphicsPath& FillPath() const { return fill_; }
    const GraphicsPath& StrokePath() const { return stroke_; }

private:
    // Copies of the constructor's paths; a null argument leaves its path default-constructed.
    GraphicsPath fill_, stroke_;
    // These two have no default here, so a further constructor would have to set them.
    LineCap baseCap_;
    REAL baseInset_;
    REAL widthScale_ = 1;
};

// A pen owns its brush and custom caps outright, and copying one duplicates them, so changing or
// destroying a copy does not disturb the first pen.
class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    explicit Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen& o);
    // Copies come from the copy constructor or Clone; an existing pen is changed through its
    // setters.
    Pen& operator=(const Pen&) = delete;
    Pen* Clone() const { return new Pen(*this); }

    Status SetWidth(REAL width);
    REAL GetWidth() const { return width_; }
    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    // The brush the pen paints with (a solid brush of its colour unless one was set).
    const Brush* GetBrush() const { return brush_.get(); }
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    LineCap GetStartCap() const { return startCap_; }
    LineCap GetEndCap() const { return endCap_; }
    Status SetDashCap(DashCap cap);
    DashCap GetDashCap() const { return dashCap_; }
    Status SetCustomStartCap(const CustomLineCap* cap);
    Status SetCustomEndCap(const CustomLineCap* cap);
    // Null when no start shape is held. The pointer belongs to the pen and dies when the cap is
    // replaced, dropped by SetStartCap or destroyed with the pen.
    const CustomLineCap* GetCustomStartCap() const { return customStart_.get(); }
    const CustomLineCap* GetCustomEndCap() const { return customEnd_.get(); }
    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return lineJoin_; }
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return miterLimit_; }
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return dashStyle_; }
    // Lengths of dashes and gaps in multiples of the pen width.
    Status SetDashPattern(const REAL* dashArray, int count);
    // Gives the room GetDashPattern needs; 0 for a solid pen.
    int GetDashPatternCount() const { return int(dashes_.size()); }
    Status GetDashPattern(REAL* dashArray, int count) const;
    Status SetDashOffset(REAL offset);
    REAL GetDashOffset() const { return dashOffset_; }
    Status SetAlignment(PenAlignment alignment);
    PenAlignment GetAlignment() const { return alignment_; }
    // Keeps no record of failures: a refused setting shows only in the return value of the call
    // that made it.
    Status GetLastStatus() const { return Ok; }

private:
    REAL width_;
    // Must not become null, since GetColor and the copy constructor dereference it unchecked.
    // Constructors and setters therefore put a new brush in place rather than clearing it.
    std::unique_ptr<Brush> brush_;
    LineCap startCap_ = LineCapFlat, endCap_ = LineCapFlat;
    DashCap dashCap_ = DashCapFlat;
    // The custom cap setters fill these and set the matching cap kind to LineCapCustom in the same
    // call.
    std::unique_ptr<CustomLineCap> customStart_, customEnd_;
    LineJoin lineJoin_ = LineJoinMiter;
    // SetMiterLimit raises anything below 1 to 1.
    REAL miterLimit_ = 10;
    // Changes together with dashes_: solid goes with an empty list, the other styles with at least
    // one length.
    DashStyle dashStyle_ = DashStyleSolid;
    std::vector<REAL> dashes_;
    REAL dashOffset_ = 0;
    PenAlignment alignment_ = PenAlignmentCenter;
};

}  // namespace Gdiplus
