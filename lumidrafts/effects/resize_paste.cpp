// Size changes, filled images and the clipboard paste of BitmapEx.
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/wnd.h"

#include <algorithm>
#include <memory>
#include <new>

using namespace Gdiplus;

namespace {

// A new 32-bit ARGB bitmap of that size within the pixel cap, or null.
std::unique_ptr<Bitmap> NewArgb(int width, int height) {
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxLoadPixels) return nullptr;
    std::unique_ptr<Bitmap> b(new (std::nothrow) Bitmap(width, height, PixelFormat32bppARGB));
    if (b && (int(b->GetWidth()) != width || int(b->GetHeight()) != height)) b.reset();
    return b;
}

// The whole source drawn once into the whole new, transparent target, which so receives the
// source's pixels with their alpha (a second draw over the first would thicken translucent
// pixels).
bool DrawWhole(Bitmap* source, Bitmap* target, int quality) {
    Graphics g(target);
    SetGraphicsQuality(quality, &g);
    // Edge pixels are sampled from mirrored neighbours instead of transparency. The imaging
    // layer's own high-quality resampler repeats edge pixels itself, and serves draws without
    // attributes only.
    const bool ownResampler = g.GetInterpolationMode() == InterpolationModeHighQualityBicubic;
    ImageAttributes attributes;
    if (!ownResampler) attributes.SetWrapMode(WrapModeTileFlipXY, Color(0xFF000000));
    const Status drawn =
        g.DrawImage(source, Rect(0, 0, int(target->GetWidth()), int(target->GetHeight())), 0, 0,
                    int(source->GetWidth()), int(source->GetHeight()), UnitPixel, ownResampler ? nullptr : &attributes);
    g.Flush(FlushIntentionSync);
    return drawn == Ok;
}

}  // namespace

int ResizeStepExponent(int sourceWidth, int sourceHeight, int width, int height, bool stepwise) {
    if (!stepwise || width <= 0 || height <= 0 || width >= sourceWidth || height >= sourceHeight) return 0;
    for (int e = 2; e >= 1; --e)
        if ((int64_t(width) << e) < sourceWidth && (int64_t(height) << e) < sourceHeight) return e;
    return 0;
}

bool BitmapEx::Resize(ResizeRequest request) {
    BitmapEx* destination = request.destination == this ? nullptr : request.destination;
    if (request.quality == 6) return ResampleArea(request.width, request.height, destination);
    if (request.width <= 0 || request.height <= 0 || !IsValid()) return false;
    if (request.width == GetWidth() && request.height == GetHeight()) {
        if (destination) {
            *destination = *this;
            destination->m_areaSet = false;
        }
        return true;
    }
    if (!EnsureArgb32()) return false;
    const int e = ResizeStepExponent(GetWidth(), GetHeight(), request.width, request.height, request.stepwise);
    std::unique_ptr<Bitmap> current;  // the last step drawn; null while the source is this image
    for (int k = e; k >= 0; --k) {
        std::unique_ptr<Bitmap> next = NewArgb(request.width << k, request.height << k);
        if (!next || !DrawWhole(current ? current.get() : m_bitmap, next.get(), request.quality)) return false;
        current = std::move(next);
    }
    BitmapEx* receiver = destination ? destination : this;
    if (destination) destination->Clear();
    receiver->Install(current.release());
    receiver->m_areaSet = false;
    return true;
}

bool BitmapEx::ResizeToFit(int maxWidth, int maxHeight, BitmapEx* destination) {
    if (maxWidth < 1 || maxHeight < 1) return false;
    const int w = std::max(GetWidth(), 1), h = std::max(GetHeight(), 1);
    int width = w, height = h;
    if (w > maxWidth || h > maxHeight) {
        const float aspect = float(h) / float(w);
        if (float(maxHeight) / float(maxWidth) < aspect) {
            width = int(float(maxHeight) / aspect);
            height = maxHeight;
        } else {
            width = maxWidth;
            height = int(float(maxWidth) * aspect);
        }
    }
    ResizeRequest request;
    request.width = std::clamp(width, 1, maxWidth);
    request.height = std::clamp(height, 1, maxHeight);
    request.destination = destination;
    request.quality = 2;
    request.stepwise = false;
    return Resize(request);
}

bool BitmapEx::MakeThumbnail(int boxWidth, int boxHeight, BitmapEx* target) {
    if (!IsValid()) return false;
    // ResizeToFit already resamples with high-quality bicubic interpolation.
    return ResizeToFit(boxWidth, boxHeight, target);
}

bool BitmapEx::CreateAndFill(int width, int height, ARGB colour) {
    // Callers pass sizes from settings and layouts: the pixel cap holds here too.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) > kMaxLoadPixels) return false;
    BitmapEx made;
    if (!made.Create(width, height, PixelFormat32bppARGB) || !made.IsValid() || !made.FillColor(colour)) return false;
    Install(made.m_bitmap);
    made.m_bitmap = nullptr;
    m_areaSet = false;
    return true;
}

bool BitmapEx::PasteFromClipboard(CWnd* owner) {
    if (!OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr)) return false;
    bool pasted = false;
    if (IsClipboardFormatAvailable(CF_BITMAP)) {
        auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        pasted = bitmap && FromHBITMAP(bitmap, nullptr);
    } else {
        pasted = FromEnhMetaFile(static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE)));
    }
    CloseClipboard();
    return pasted;
}

bool BitmapEx::FromEnhMetaFile(HENHMETAFILE /*metafile*/) { return false; }
