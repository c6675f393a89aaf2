// The animated GIF model: settings kept in COptions, one frame drawn onto the canvas, and the
// writer that turns the rendered output images into one GIF on a common palette.
#include "lumidrafts/tools/ani_gif_writer.h"

#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/effects/quantizer.h"
#include "lumidrafts/imagelib/dib_image_gif.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/imaging/file_replace.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cairo.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kTimeIconResource = 232;
const COLORREF kSelectionBorder = RGB(128, 128, 192);
const COLORREF kSelectionTint = RGB(128, 128, 255);
constexpr int kSelectionTintOpacity = 64;

// A device context without a cairo context is skipped silently. The save and restore pair keeps
// the source colour set here from leaking into later drawing on the same context.
void FillRect(CDC& dc, const RECT& rect, COLORREF colour, double alpha) {
    cairo_t* cr = dc.GetCairo();
    if (cr == nullptr) return;
    cairo_save(cr);
    cairo_set_source_rgba(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0, GetBValue(colour) / 255.0, alpha);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// Paints nothing when the pattern images, the requested brush or the cairo context is missing, so
// whatever was there before stays visible.
void AniGifFillPattern(CDC& dc, const RECT& rect, int pattern) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    Gdiplus::TextureBrush* brush = patterns != nullptr ? patterns->GetBrush(pattern) : nullptr;
    if (brush == nullptr || dc.GetCairo() == nullptr) return;
    Gdiplus::Graphics graphics(dc.GetCairo());
    graphics.FillRectangle(brush, int(rect.left), int(rect.top), int(rect.right - rect.left),
                           int(rect.bottom - rect.top));
}

// An effect outside the table gets the "none" key, so callers can pass an unchecked number. The
// table is indexed by effect number, so its order has to follow the effect constants.
const char* AniGifEffectKey(int effect) {
    static const char* const kKeys[kAniGifEffectCount] = {
        "anigif.effectnone",  "anigif.effectup",      "anigif.effectdown",  "anigif.effectleft",
        "anigif.effectright", "anigif.effectbgcolor", "anigif.effectblack", "anigif.effectwhite",
    };
    return effect >= 0 && effect < kAniGifEffectCount ? kKeys[effect] : kKeys[0];
}

// Opacity runs from 0 to 255 and is clamped first; 64, for example, gives an alpha of about 0.25.
void AniGifFillAlpha(CDC& dc, const RECT& rect, COLORREF colour, int opacity) {
    FillRect(dc, rect, colour, std::clamp(opacity, 0, 255) / 255.0);
}

// ---- settings

AniGifSettings::AniGifSettings() {
    // Without an options object the members keep their default values. Type and sizes are limited
    // here because the stored numbers may be out of range; the alignment is taken as it is and
    // checked when a frame is drawn.
    if (COptions* options = COptions::GetInstance(true)) {
        canvasType = std::clamp(options->aniCanvasType, 0, 3);
        width = userWidth = std::max(1, options->aniCanvasWidth);
        height = userHeight = std::max(1, options->aniCanvasHeight);
        delay = options->aniDelay;
        stretchType = options->aniStretchType;
        alignType = options->aniAlignType;
        bgColor = options->aniBgColor;
    }
    timeIcon.LoadResource(kTimeIconResource);
}

void AniGifSettings::SetCanvasType(int type) {
    canvasType = type;
    if (COptions* options = COptions::GetInstance(true)) options->aniCanvasType = type;
}

// Sets only the working size. The user size and the stored options stay as they were, unlike in
// SetUserSize.
void AniGifSettings::SetCanvasSize(int w, int h) {
    width = w;
    height = h;
}

// Sizes below 1 become 1, and the limited values, not the raw arguments, are what gets stored. The
// canvas type is left alone.
void AniGifSettings::SetUserSize(int w, int h) {
    width = userWidth = std::max(1, w);
    height = userHeight = std::max(1, h);
    if (COptions* options = COptions::GetInstance(true)) {
        options->aniCanvasWidth = userWidth;
        options->aniCanvasHeight = userHeight;
    }
}

// Unlike the other setters, this one doesn't store its value in the options.
void AniGifSettings::SetRatio(int percent) { ratio = percent; }

void AniGifSettings::SetDelay(int value) {
    delay = value;
    if (COptions* options = COptions::GetInstance(true)) options->aniDelay = value;
}

void AniGifSettings::SetStretchType(int type) {
    stretchType = type;
    if (COptions* options = COptions::GetInstance(true)) options->aniStretchType = type;
}

void AniGifSettings::SetAlignType(int type) {
    alignType = type;
    if (COptions* options = COptions::GetInstance(true)) options->aniAlignType = type;
}

void AniGifSettings::SetBgColor(COLORREF colour) {
    bgColor = colour;
    if (COptions* options = COptions::GetInstance(true)) options->aniBgColor = colour;
}

// The percentage applies to every type but kUser, whose size is taken literally. MulDiv rounds to
// nearest: width 101 at 50 percent gives 51. The lower limit of 1 keeps a tiny ratio from making
// an empty canvas.
int AniGifSettings::GetWidth() const { return canvasType == kUser ? width : std::max(1, MulDiv(width, ratio, 100)); }

int AniGifSettings::GetHeight() const { return canvasType == kUser ? height : std::max(1, MulDiv(height, ratio, 100)); }

// ---- one frame

bool AniGifFrame::SetImage(CDibImage& picture, const std::string& fromPath) {
    return SetImage(picture, fromPath, IsKeyHeld(VK_SHIFT) || IsKeyHeld(VK_CONTROL));
}

// Every check and the resampling come before the first member is assigned, so a false return
// leaves the frame with its old image, path and delay. On success the pixels are moved out of the
// caller's picture, which must not be counted on afterwards.
bool AniGifFrame::SetImage(CDibImage& picture, const std::string& fromPath, bool keepFullSize) {
    if (!picture.IsValid() || picture.GetWidth() == 0 || picture.GetHeight() == 0) return false;
    // Read before the picture is resampled and handed over, while it still holds its own data.
    const uint32_t ownDelay = picture.GetFrameDelay();
    const int w = int(picture.GetWidth()), h = int(picture.GetHeight());
    if ((w > kMaxSide || h > kMaxSide) && !keepFullSize) {
        // The longer side becomes kMaxSide and the other follows in proportion, so a 2:1 picture
        // ends at half of kMaxSide in height. The integer division can reach 0 for a very thin
        // picture, hence the minimum of 1 below.
        const int longer = std::max(w, h);
        const int nw = w >= h ? kMaxSide : w * kMaxSide / longer;
        const int nh = h >= w ? kMaxSide : h * kMaxSide / longer;
        if (!picture.Resample2(std::max(1, nw), std::max(1, nh), CDibImage::IM_BICUBIC2, CDibImage::OM_REPEAT))
            return false;
    }
    path = fromPath;
    image.Transfer(picture);
    // A delay carried by the picture wins over the delay in the settings; 200 applies only to a
    // frame that has no settings attached.
    if (ownDelay != 0) delay = int(ownDelay);
    else delay = settings != nullptr ? settings->delay : 200;
    cache.Destroy();
    cacheWidth = cacheHeight = 0;
    m_cacheStale = true;
    return true;
}

// Returns the rectangle the canvas took inside the given area, or an empty one when there was
// nothing to draw. The steps are: fit the image to the canvas, fit the canvas to the area, then
// paint border, background, image, fade and selection tint in that order.
RECT AniGifFrame::Draw(CDC& dc, int x, int y, int w, int h, const AniGifDrawOptions& options) {
    const RECT none{0, 0, 0, 0};
    if (settings == nullptr || w <= 0 || h <= 0) return none;
    const int canvasW = settings->GetWidth(), canvasH = settings->GetHeight();
    const int imageW = int(image.GetWidth()), imageH = int(image.GetHeight());
    if (canvasW <= 0 || canvasH <= 0 || imageW <= 0 || imageH <= 0) return none;

    const int type = settings->stretchType;
    const bool stretch = !options.forceInside && type == AniGifSettings::kStretch;
    const bool paperFull = !options.forceInside && type == AniGifSettings::kPaperFull;
    const bool imageFull = options.forceInside || type == AniGifSettings::kImageFull;
    const bool fitting = stretch || paperFull || imageFull;

    float cw = float(canvasW), ch = float(canvasH), iw = float(imageW), ih = float(imageH);
    float dw = iw, dh = ih;
    // An image larger than the canvas is always scaled down to fit, while a smaller one is
    // enlarged only in the fitting modes. Take a 200x100 image on a 100x100 canvas: kImageFull
    // uses the smaller factor 0.5 and gives 100x50, kPaperFull uses the larger factor 1 and keeps
    // 200x100, with the sides cut off by the clip.
    if (cw < iw || ih > ch || (iw < cw && ih < ch && fitting) || ((iw != cw || ih != ch) && paperFull)) {
        const float scale = paperFull ? std::max(cw / iw, ch / ih) : std::min(cw / iw, ch / ih);
        dw = iw * scale;
        dh = ih * scale;
    }
    // The canvas is only ever reduced to the area, never enlarged, and the image shrinks by the
    // same factor to keep their proportion. A 400x300 canvas in a 96x96 cell becomes 96x72 and
    // sits 12 pixels from the top.
    if (cw > float(w) || ch > float(h)) {
        const float scale = std::min(float(w) / cw, float(h) / ch);
        cw *= scale;
        ch *= scale;
        dw *= scale;
        dh *= scale;
    }
    const float left = float(x) + (float(w) - cw) / 2, top = float(y) + (float(h) - ch) / 2;
    const RECT canvas{int(std::lround(left)), int(std::lround(top)), int(std::lround(left + cw)),
                      int(std::lround(top + ch))};
    const RECT target{x, y, x + w, y + h};
    const int rectW = int(canvas.right - canvas.left), rectH = int(canvas.bottom - canvas.top);

    const int saved = dc.SaveDC();
    // The border lies outside the canvas, so it has to be painted before the clip is narrowed to
    // the canvas.
    if (options.selected) {
        const int b = options.borderWidth;
        FillRect(dc, RECT{canvas.left - b, canvas.top - b, canvas.right + b, canvas.bottom + b}, kSelectionBorder, 1.0);
    }
    // Everything after this is clipped to the canvas, which is why the fills below can simply use
    // the whole area. RestoreDC at the end lifts the clip again.
    dc.IntersectClipRect(&canvas);
    if (!options.noBackground) {
        if (settings->fillBackground) FillRect(dc, target, settings->bgColor, 1.0);
        else if (options.patternBackground) AniGifFillPattern(dc, target, 0);
    }
    // Offsets are percentages of the drawn canvas, so an effect looks the same in a thumbnail and
    // at full size: -50 on a 96 pixel wide canvas shifts the image 48 pixels left.
    const int ox = options.offsetX != 0 ? MulDiv(rectW, options.offsetX, 100) : 0;
    const int oy = options.offsetY != 0 ? MulDiv(rectH, options.offsetY, 100) : 0;

    long drawX, drawY, drawW, drawH;
    if (stretch) {
        drawX = canvas.left + ox, drawY = canvas.top + oy, drawW = rectW, drawH = rectH;
    } else {
        drawW = std::max(1L, std::lround(dw));
        drawH = std::max(1L, std::lround(dh));
        // The nine positions count row by row from the top left: 5 gives column 2 and row 1, the
        // right edge at middle height. Unknown values fall back to 4, the centre. For an image
        // larger than the canvas the centred position is negative, so both sides are cropped
        // alike.
        const int align = settings->alignType >= 0 && settings->alignType <= 8 ? settings->alignType : 4;
        const int column = align % 3, row = align / 3;
        drawX = canvas.left + (column == 0 ? 0 : column == 1 ? (rectW - drawW) / 2 : rectW - drawW) + ox;
        drawY = canvas.top + (row == 0 ? 0 : row == 1 ? (rectH - drawH) / 2 : rectH - drawH) + oy;
    }
    // The scaled copy is kept between calls and rebuilt only when the image changed or the target
    // size differs. If resampling fails, the recorded size stays 0 and the next call tries again;
    // this call then draws no image.
    if (options.useCache) {
        if (m_cacheStale || cacheWidth != drawW || cacheHeight != drawH || !cache.IsValid()) {
            cache.Destroy();
            cacheWidth = cacheHeight = 0;
            if (image.Resample2(int(drawW), int(drawH), CDibImage::IM_BICUBIC2, CDibImage::OM_REPEAT, &cache)) {
                cacheWidth = int(drawW);
                cacheHeight = int(drawH);
                m_cacheStale = false;
            }
        }
        if (cache.IsValid()) cache.Draw(dc, drawX, drawY, drawW, drawH, nullptr, !stretch);
    } else {
        image.Draw(dc, drawX, drawY, drawW, drawH, nullptr, !stretch);
    }

    // At most one fade is applied, in this order of preference. Percentages become opacities, so
    // 50 turns into 128.
    if (options.fadeBgColor > 0) AniGifFillAlpha(dc, target, settings->bgColor, MulDiv(options.fadeBgColor, 255, 100));
    else if (options.fadeBlack > 0) AniGifFillAlpha(dc, target, RGB(0, 0, 0), MulDiv(options.fadeBlack, 255, 100));
    else if (options.fadeWhite > 0)
        AniGifFillAlpha(dc, target, RGB(255, 255, 255), MulDiv(options.fadeWhite, 255, 100));
    if (options.selected) AniGifFillAlpha(dc, target, kSelectionTint, kSelectionTintOpacity);
    dc.RestoreDC(saved);
    return canvas;
}

// The memory block belongs to this function until SetClipboardData succeeds and the system takes
// it over. Each failure path therefore frees it, and the success path must not.
bool AniGifFrame::CopyToClipboard() const {
    HGLOBAL handle = image.CopyToHandle();
    if (handle == nullptr) return false;
    CWnd* main = AfxGetMainWnd();
    if (!OpenClipboard(main != nullptr ? main->GetSafeHwnd() : nullptr)) {
        GlobalFree(handle);
        return false;
    }
    EmptyClipboard();
    const bool taken = SetClipboardData(CF_DIB, handle) != nullptr;
    CloseClipboard();
    if (!taken) GlobalFree(handle);
    return taken;
}

bool AniGifFrame::RotateRight() {
    // The size check alone would miss the turn of a square image, whose scaled size stays the
    // same, so the cache has to be marked stale.
    m_cacheStale = true;
    return image.RotateRight();
}

bool AniGifFrame::RotateLeft() {
    m_cacheStale = true;
    return image.RotateLeft();
}

// ---- the writer

std::vector<AniGifOutputStep> PlanAniGifOutput(const std::vector<int>& effects) {
    std::vector<AniGifOutputStep> plan;
    for (int frame = 0; frame < int(effects.size()); ++frame) {
        plan.push_back({frame, 0});
        // A frame with an effect adds nine steps, 10 to 90, after its step 0 and so takes ten
        // output images. Two frames of which only the second has an effect give 11 entries.
        if (effects[size_t(frame)] != kAniGifEffectNone)
            for (int step = 10; step <= 90; step += 10) plan.push_back({frame, step});
    }
    return plan;
}

// Three passes run over all images: draw, collect colours, reduce to the palette. Each advances
// the progress once per image, so 11 plan entries make 33 advances before Saving. All rendered
// images are in memory together until the file is written.
bool WriteAnimatedGif(const std::string& path, const std::vector<AniGifOutputStep>& plan, const AniGifRenderer& render,
                      CAniGifBuildProgress* progress, std::string* error) {
    auto fail = [error](const std::string& reason) {
        if (error != nullptr) *error = reason;
        return false;
    };
    auto cancelled = [progress] { return progress != nullptr && progress->IsCancelled(); };
    auto advance = [progress] {
        if (progress != nullptr) progress->Advance();
    };
    if (plan.empty()) return fail("no frames");

    std::vector<CDibImage> images(plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        if (cancelled()) return fail("cancelled");
        if (!render(plan[i].frame, plan[i].step, images[i]) || !images[i].IsValid())
            return fail(FormatString("frame %d could not be drawn", plan[i].frame + 1));
        advance();
    }

    // The colour table depends on every image, so this pass must finish before GetColorTable is
    // called and before any image is reduced.
    CQuantizer quantizer(256, 6);
    for (CDibImage& image : images) {
        if (cancelled()) return fail("cancelled");
        quantizer.ProcessImage(image.GetDIB(), image.GetSize());
        advance();
    }

    RGBQUAD palette[256]{};
    quantizer.GetColorTable(palette);
    for (CDibImage& image : images) {
        if (cancelled()) return fail("cancelled");
        bool mapped = true;
        if (image.GetBpp() < 8) {
            mapped = image.IncreaseBpp(8);
        } else {
            if (image.GetBpp() == 8) mapped = image.IncreaseBpp(24);
            mapped = mapped && image.DecreaseBpp(8, true, palette, 0);
        }
        if (!mapped) return fail(image.GetLastError());
        advance();
    }

    // The last point at which a cancel is noticed; the encoding and the replacement of the file
    // run through.
    if (cancelled()) return fail("cancelled");
    if (progress != nullptr) progress->Saving();
    CFileReplacement replacement(path);
    auto why = [&replacement](int fallback) {
        return std::strerror(replacement.Error() != 0 ? replacement.Error() : fallback);
    };
    if (!replacement.IsOpen() || !replacement.CloseFile()) return fail(why(EIO));
    // The encoder needs a stdio stream, so the replacement's own handle is closed first and its
    // temporary file reopened by path. The target path itself isn't written here.
    FILE* file = std::fopen(replacement.TempPath().c_str(), "w+b");
    if (file == nullptr) return fail(std::strerror(errno));
    std::vector<CDibImage*> list;
    for (CDibImage& image : images) list.push_back(&image);
    CDibImageGIF gif;
    gif.SetComment("Lumidrafts");
    // In a GIF's loop extension, a count of 0 means repeating without end.
    gif.SetLoops(0);
    gif.SetDisposalMethod(kAniGifDisposal);
    bool written = gif.Encode(file, list.data(), int(list.size()), false);
    // Buffered data may reach the disk only on closing, so a full disk can show up here first. A
    // failed close counts as a failed write and keeps Commit from being reached.
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        replacement.Discard();
        return fail(*gif.GetLastError() != '\0' ? gif.GetLastError() : "the file could not be written");
    }
    if (!replacement.Commit()) return fail(why(EIO));
    return true;
}
