/*
 * Works out how a photo is to be resized and then does it. PlanBatchResize is arithmetic on sizes:
 * it picks the normal or the portrait settings, reduces the long and short side modes to width or
 * height modes, allows for the frame and returns a plan without touching pixels. ApplyBatchResize
 * feeds it the bitmap's size and the stepwise option, then resamples or crops as the plan's kind
 * says. The mode and interpolation numbers also index the label tables here.
 */
#include "lumidrafts/tools/batch_resize.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/tools/batch_setting.h"

#include <algorithm>

namespace {

// The position is the mode number, so the order has to follow the resize mode values, as the names
// stored in setting files do.
const char* const kModeLabelKeys[kResizeModeCount] = {
    "resize.original",      "resize.adjustwidth", "resize.adjustheight", "resize.adjustlonger",
    "resize.adjustshorter", "resize.reducewidth", "resize.reduceheight", "resize.reducelonger",
    "resize.reduceshorter", "resize.stretch",     "resize.crop",
};
const char* const kInterpolationLabelKeys[kInterpolationCount] = {"resize.nearestneighbor", "resize.bilinear",
                                                                  "resize.bicubicbest"};

// The photo's size inside a finished picture of width x height: the frame's scaled borders off.
void InsideFrame(const CPhotoFrame* frame, int zoom, int& width, int& height) {
    // Without a frame the borders stay zero and the size passes through. With borders of 20 on
    // each side, 400 x 300 becomes 360 x 260.
    RECT borders{};
    if (frame) borders = frame->GetBlankRect(width, height, true, zoom);
    // Borders wider than the picture would give zero or less; the floor of 1 keeps later divisions
    // and scaling valid.
    width = std::max(width - borders.left - borders.right, 1);
    height = std::max(height - borders.top - borders.bottom, 1);
}

}  // namespace

int GetBatchResizeQuality(int interpolation) {
    switch (interpolation) {
    case kNearestNeighbor: return 3;
    case kBilinear: return 4;
    default: return 5;
    }
}

const char* GetResizeModeLabelKey(int mode) {
    return mode >= 0 && mode < kResizeModeCount ? kModeLabelKeys[mode] : nullptr;
}

const char* GetInterpolationLabelKey(int interpolation) {
    return interpolation >= 0 && interpolation < kInterpolationCount ? kInterpolationLabelKeys[interpolation] : nullptr;
}

BatchResizePlan PlanBatchResize(const CBatchSetting& s, int w, int h, bool stepwise) {
    BatchResizePlan plan;
    plan.quality = GetBatchResizeQuality(s.interpolation);
    plan.stepwise = stepwise;
    // A photo without a size gets a plan of kind kNone, which also keeps the divisions by w and h
    // below from meeting zero.
    if (w <= 0 || h <= 0) return plan;

    // The test is strict, so a square photo uses the normal set even when the portrait set is on.
    const bool portrait = s.portraitResizeOn && h > w;
    int mode = portrait ? s.portraitResize : s.resize;
    int W = portrait ? s.portraitWidth : s.width;
    int H = portrait ? s.portraitHeight : s.height;
    const int L = portrait ? s.portraitLong : s.longSide;
    const int S = portrait ? s.portraitShort : s.shortSide;

    // The side to fit is chosen here. For 6000 x 4000 and a long side of 1200 the mode becomes
    // width, giving 1200 x 800. A square photo goes to the width mode in these four cases.
    switch (mode) {
    case kResizeLong:
        mode = w < h ? kResizeHeight : kResizeWidth;
        W = H = L;
        break;
    case kResizeLongShorten:
        mode = w < h ? kResizeHeightShorten : kResizeWidthShorten;
        W = H = L;
        break;
    // The short side is the height of a wide photo: 6000 x 4000 with a short side of 800 becomes
    // 1200 x 800.
    case kResizeShort:
        mode = w > h ? kResizeHeight : kResizeWidth;
        W = H = S;
        break;
    case kResizeShortShorten:
        mode = w > h ? kResizeHeightShorten : kResizeWidthShorten;
        W = H = S;
        break;
    }

    const CPhotoFrame* frame = s.GetDrawnFrame();
    if (mode == kResizeStretch || mode == kResizeCrop) {
        // The target includes the frame, so the borders come off before the aspect ratios are
        // compared; otherwise the crop would have the wrong shape.
        InsideFrame(frame, s.frameZoom, W, H);
        plan.width = W;
        plan.height = H;
        if (mode == kResizeStretch) {
            plan.kind = BatchResizePlan::kResample;
            return plan;
        }
        plan.kind = BatchResizePlan::kCropResample;
        plan.stepwise = false;
        const float photoAspect = float(w) / float(h);
        const float targetAspect = float(W) / float(H);
        plan.source = RECT{0, 0, w, h};
        // The target is narrower than the photo, so the sides are cut equally. For 6000 x 4000
        // into 400 x 400, cw is 4000 and x is 1000, keeping columns 1000 to 5000.
        if (targetAspect < photoAspect) {
            const int cw = MulDiv(h, W, H);
            const int x = (w - cw) / 2;
            plan.source = RECT{x, 0, x + cw, h};
        } else if (targetAspect > photoAspect) {
            // The target is wider, so top and bottom are cut. For 4000 x 3000 into 400 x 200, ch
            // is 2000 and y is 500.
            const int ch = MulDiv(w, H, W);
            const int y = (h - ch) / 2;
            plan.source = RECT{0, y, w, y + ch};
        }
        return plan;
    }

    // These stay zero for a mode that asks for no resize, and the size test near the end then
    // returns the empty plan.
    int nw = 0, nh = 0;
    if (mode == kResizeWidth || mode == kResizeWidthShorten) {
        if (frame) {
            const Gdiplus::Size fit = frame->FitPhotoToOuterWidth(w, h, W, true, s.frameZoom);
            nw = fit.Width;
            nh = fit.Height;
        } else {
            nw = std::max(W, 1);
            // A very flat photo could round to no height: 4000 x 10 at width 100 gives 0 from
            // MulDiv, raised to 1.
            nh = std::max(MulDiv(h, nw, w), 1);
        }
    } else if (mode == kResizeHeight || mode == kResizeHeightShorten) {
        if (frame) {
            const Gdiplus::Size fit = frame->FitPhotoToOuterHeight(w, h, H, true, s.frameZoom);
            nw = fit.Width;
            nh = fit.Height;
        } else {
            nh = std::max(H, 1);
            nw = std::max(MulDiv(w, nh, h), 1);
        }
    }
    // The reducing modes compare the photo with its own fitted size, without the frame, and leave
    // it alone when it would stay equal or grow.
    if (mode == kResizeWidthShorten && !(w > nw)) return plan;
    if (mode == kResizeHeightShorten && !(h > nh)) return plan;
    if (nw <= 0 || nh <= 0) return plan;
    plan.kind = BatchResizePlan::kResample;
    plan.width = nw;
    plan.height = nh;
    return plan;
}

bool ApplyBatchResize(const CBatchSetting& setting, BitmapEx& photo) {
    COptions* options = COptions::GetInstance(true);
    // Without an options object the resize is done in a single step.
    const bool stepwise = options && options->resizeMultiOn;
    const BatchResizePlan plan = PlanBatchResize(setting, photo.GetWidth(), photo.GetHeight(), stepwise);
    switch (plan.kind) {
    case BatchResizePlan::kResample: {
        ResizeRequest request;
        request.width = plan.width;
        request.height = plan.height;
        request.quality = plan.quality;
        request.stepwise = plan.stepwise;
        return photo.Resize(request);
    }
    case BatchResizePlan::kCropResample:
        return photo.CropAndScale(&plan.source, plan.width, plan.height, nullptr, plan.quality);
    default: return false;
    }
}
