#include "lumidrafts/platform/imaging/graphics.h"

#include "lumidrafts/platform/imaging/resample.h"
#include "lumidrafts/platform/imaging/surface_bridge.h"

#include <algorithm>
#include <cmath>

namespace Gdiplus {

using detail::ImageAccess;

// High-quality scaling along the axes onto a bitmap, with nothing else asked of the step, runs on
// the layer's own resampler in parallel; any other case goes through cairo.
bool Graphics::ResampleScaled(Image* image, const PointF* dst, const RectF& src, int cx0, int cy0, int cx1, int cy1) {
    if (!image_ || interpolation_ != InterpolationModeHighQualityBicubic || compositing_ != CompositingModeSourceOver)
        return false;
    RectF clipRect;
    bool clipped = !clip_.IsInfinite();
    if (clipped && !clip_.AsRectangle(&clipRect)) return false;
    if (ImageAccess::IsLocked(*image_)) return false;
    detail::Frame* target = ImageAccess::ActiveFrame(*image_);
    const detail::Frame* source = ImageAccess::ActiveFrame(*image);
    if (!target || !source || target == source || target->width != width_ || target->height != height_) return false;
    // Source pixels to device pixels.
    Matrix m(src, dst);
    Matrix dm = DeviceMatrix(false);
    m.Multiply(&dm, MatrixOrderAppend);
    const double* r = m.Raw();
    if (std::fabs(r[1]) > 1e-9 || std::fabs(r[2]) > 1e-9 || r[0] == 0 || r[3] == 0) return false;
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    if (std::fabs(std::fabs(r[0]) - 1) < 1e-9 && std::fabs(std::fabs(r[3]) - 1) < 1e-9 && whole(r[4]) && whole(r[5]))
        return false;  // an unscaled copy samples pixels as they are
    detail::ResampleJob job;
    job.x = {1 / r[0], -r[4] / r[0]};
    job.y = {1 / r[3], -r[5] / r[3]};
    if (!detail::ResamplerServes(job.x.scale) || !detail::ResamplerServes(job.y.scale)) return false;
    // The device pixels whose centres the drawn rectangle covers.
    double xa = src.X * r[0] + r[4], xb = (src.X + src.Width) * r[0] + r[4];
    double ya = src.Y * r[3] + r[5], yb = (src.Y + src.Height) * r[3] + r[5];
    // A centre on the edge itself is outside on the right and bottom, inside on the left and top;
    // the slack absorbs rounding in the matrix.
    auto edge = [](double v) { return std::clamp(std::ceil(v - 0.5 - 1e-6), -1e9, 1e9); };
    double x0 = edge(std::min(xa, xb)), x1 = edge(std::max(xa, xb));
    double y0 = edge(std::min(ya, yb)), y1 = edge(std::max(ya, yb));
    x0 = std::max(x0, 0.0);
    y0 = std::max(y0, 0.0);
    x1 = std::min<double>(x1, target->width);
    y1 = std::min<double>(y1, target->height);
    if (clipped) {
        x0 = std::max(x0, edge(clipRect.X));
        y0 = std::max(y0, edge(clipRect.Y));
        x1 = std::min(x1, edge(clipRect.GetRight()));
        y1 = std::min(y1, edge(clipRect.GetBottom()));
    }
    if (x1 <= x0 || y1 <= y0) return true;
    job.source = source;
    job.srcX0 = cx0;
    job.srcY0 = cy0;
    job.srcX1 = cx1;
    job.srcY1 = cy1;
    job.target = target;
    job.x0 = int(x0);
    job.y0 = int(y0);
    job.x1 = int(x1);
    job.y1 = int(y1);
    if (!detail::ResampleOver(job)) return false;
    ImageAccess::PixelsChanged(*image_);
    return true;
}

}  // namespace Gdiplus
