// Inverse-mapping filters: CTransformFilter samples the source bilinearly where its subclass says
// each output pixel comes from, with a chosen treatment of positions outside the source;
// CPerspectiveFilter maps the source onto a four-corner quadrilateral.
#pragma once

#include "lumidrafts/effects/filters.h"
#include "lumidrafts/effects/progress_listener.h"

#include <cstdint>

class CTransformFilter : public CAbstractImageFilter {
public:
    // Samples outside the source: 0 transparent black, 1 background, 2 clamp, 3 wrap,
    // 4 reflect; any other value gives transparent black.
    enum { EdgeZero = 0, EdgeBackground = 1, EdgeClamp = 2, EdgeWrap = 3, EdgeReflect = 4 };

    // Fills transformedSpace.Width x transformedSpace.Height pixels of the target. False when
    // the source has no pixels or the target is smaller than that.
    bool Filter(LockedImageBuffer& source, LockedImageBuffer& target) override;
    // The output rectangle for a source rectangle; the base leaves it unchanged.
    virtual void TransformSpace(Gdiplus::Rect& rect);
    // The source position of output pixel (x, y).
    virtual void TransformInverse(int x, int y, float out[2]) = 0;

    ProgressListener* progressListener = nullptr;
    int32_t edgeAction = EdgeZero;
    int32_t interpolate = 1;
    Gdiplus::Rect sourceSpace;
    Gdiplus::Rect transformedSpace;
    Gdiplus::ARGB background = 0x00FFFFFF;

private:
    uint32_t EdgePixel(const LockedImageBuffer& source, int x, int y) const;
};

class CPerspectiveFilter : public CTransformFilter {
public:
    CPerspectiveFilter() { SetCorners(0, 0, 100, 0, 100, 100, 0, 100); }

    // The images of the source's top-left, top-right, bottom-right and bottom-left corners.
    void SetCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
    // The corners' bounding box, truncated toward zero and bounded to kMaxTransformExtent.
    void TransformSpace(Gdiplus::Rect& rect) override;
    void TransformInverse(int x, int y, float out[2]) override;

    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    float dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0, dx3 = 0, dy3 = 0;
    float A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0, I = 0;
};

// Output coordinates are kept within +-this, so that corner sets of any value (even
// degenerate or not finite) give a bounded rectangle.
constexpr float kMaxTransformExtent = 1 << 20;
