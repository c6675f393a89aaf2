/*
 * Holds the settings of a pen and checks or adjusts some of them as they are stored; no drawing
 * happens here. Brushes and custom caps passed in are cloned or copied, and the pen owns the
 * results. Some setters change two fields together: a custom cap also switches the cap kind, and a
 * dash style also rewrites the dash lengths.
 */
#include "lumidrafts/platform/imaging/pen.h"

namespace Gdiplus {

CustomLineCap::CustomLineCap(const GraphicsPath* fillPath, const GraphicsPath* strokePath, LineCap baseCap,
                             REAL baseInset)
    : baseCap_(baseCap), baseInset_(baseInset) {
    if (fillPath) fill_ = *fillPath;
    if (strokePath) stroke_ = *strokePath;
}

Pen::Pen(const Color& color, REAL width) : width_(width), brush_(new SolidBrush(color)) {}

Pen::Pen(const Brush* brush, REAL width) : width_(width), brush_(brush ? brush->Clone() : new SolidBrush(Color())) {}

// The unique_ptr members rule out a default copy, so each field is listed by hand. A field added
// to Pen must be added here too, or copies and clones silently get its default.
Pen::Pen(const Pen& o)
    : width_(o.width_), brush_(o.brush_->Clone()), startCap_(o.startCap_), endCap_(o.endCap_), dashCap_(o.dashCap_),
      customStart_(o.customStart_ ? new CustomLineCap(*o.customStart_) : nullptr),
      customEnd_(o.customEnd_ ? new CustomLineCap(*o.customEnd_) : nullptr), lineJoin_(o.lineJoin_),
      miterLimit_(o.miterLimit_), dashStyle_(o.dashStyle_), dashes_(o.dashes_), dashOffset_(o.dashOffset_),
      alignment_(o.alignment_) {}

Status Pen::SetWidth(REAL width) {
    // Zero is accepted; negatives and NaN are refused.
    if (!(width >= 0)) return InvalidParameter;
    width_ = width;
    return Ok;
}

Status Pen::SetColor(const Color& color) {
    brush_.reset(new SolidBrush(color));
    return Ok;
}

Status Pen::GetColor(Color* color) const {
    // The type check is what makes the downcast below valid, so a pen with another kind of brush
    // reports InvalidParameter.
    if (!color || brush_->GetType() != BrushTypeSolidColor) return InvalidParameter;
    return static_cast<const SolidBrush*>(brush_.get())->GetColor(color);
}

Status Pen::SetBrush(const Brush* brush) {
    if (!brush) return InvalidParameter;
    // The clone is made before reset frees the old brush, so passing this pen's own GetBrush()
    // works.
    brush_.reset(brush->Clone());
    return Ok;
}

Status Pen::SetLineCap(LineCap s, LineCap e, DashCap d) {
    startCap_ = s;
    endCap_ = e;
    dashCap_ = d;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap) {
    startCap_ = cap;
    // Any other cap kind drops the stored shape, so choosing LineCapCustom again later does not
    // bring it back.
    if (cap != LineCapCustom) customStart_.reset();
    return Ok;
}

Status Pen::SetEndCap(LineCap cap) {
    endCap_ = cap;
    if (cap != LineCapCustom) customEnd_.reset();
    return Ok;
}

Status Pen::SetDashCap(DashCap cap) {
    dashCap_ = cap == DashCapRound || cap == DashCapTriangle ? cap : DashCapFlat;
    return Ok;
}

Status Pen::SetCustomStartCap(const CustomLineCap* cap) {
    if (!cap) return InvalidParameter;
    customStart_.reset(new CustomLineCap(*cap));
    startCap_ = LineCapCustom;
    return Ok;
}

Status Pen::SetCustomEndCap(const CustomLineCap* cap) {
    if (!cap) return InvalidParameter;
    customEnd_.reset(new CustomLineCap(*cap));
    endCap_ = LineCapCustom;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin join) {
    lineJoin_ = join;
    return Ok;
}

Status Pen::SetMiterLimit(REAL limit) {
    miterLimit_ = limit < 1 ? 1 : limit;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style) {
    dashStyle_ = style;
    // Entries alternate dash and gap. At pen width 2, DashStyleDashDot draws 6, skips 2, draws 2
    // and skips 2.
    switch (style) {
    case DashStyleDash: dashes_ = {3, 1}; break;
    case DashStyleDot: dashes_ = {1, 1}; break;
    case DashStyleDashDot: dashes_ = {3, 1, 1, 1}; break;
    case DashStyleDashDotDot: dashes_ = {3, 1, 1, 1, 1, 1}; break;
    case DashStyleCustom:
        // Custom keeps the lengths of the previous style, so coming from DashStyleDot leaves {1,
        // 1}; only a solid pen, which has none, gets {1}.
        if (dashes_.empty()) dashes_ = {1};
        break;
    default:
        dashes_.clear();
        dashStyle_ = DashStyleSolid;
        break;
    }
    return Ok;
}

Status Pen::SetDashPattern(const REAL* d, int count) {
    if (!d || count <= 0) return InvalidParameter;
    // The whole array is checked before anything is stored, so a refused pattern leaves the old
    // one in place.
    for (int i = 0; i < count; ++i)
        if (!(d[i] > 0)) return InvalidParameter;
    dashes_.assign(d, d + count);
    dashStyle_ = DashStyleCustom;
    return Ok;
}

Status Pen::GetDashPattern(REAL* d, int count) const {
    // Here count is the room in d; spare elements beyond the pattern are left untouched.
    if (!d || count < int(dashes_.size())) return InvalidParameter;
    for (size_t i = 0; i < dashes_.size(); ++i) d[i] = dashes_[i];
    return Ok;
}

Status Pen::SetDashOffset(REAL offset) {
    dashOffset_ = offset;
    return Ok;
}

Status Pen::SetAlignment(PenAlignment a) {
    alignment_ = a;
    return Ok;
}

}  // namespace Gdiplus
