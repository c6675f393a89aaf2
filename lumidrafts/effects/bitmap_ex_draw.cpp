// BitmapEx drawing: draw options, stretched and unscaled drawing, textures, fills, wallpaper.
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/effects/fitted_draw.h"
#include "lumidrafts/effects/image_io.h"

#include <algorithm>
#include <cstring>

using namespace Gdiplus;

namespace {

// In GDI+ a colour is the row vector (R, G, B, A, 1), so rows 0 to 3 scale the channels and row 4
// adds constants. Starting from the identity lets each option be multiplied on, and leaves alone
// whatever no option touches.
ColorMatrix Identity() {
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
    return m;
}

// a then b, for row vectors: (v a) b = v (a b).
ColorMatrix Multiply(const ColorMatrix& a, const ColorMatrix& b) {
    ColorMatrix r{};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            float s = 0;
            for (int k = 0; k < 5; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

}  // namespace

// Antialiasing is on for every known quality but 0; otherwise the groups differ only in how a
// scaled image is sampled. A quality outside 0 to 6 keeps the modes the graphics already has.
void SetGraphicsQuality(int quality, Graphics* graphics) {
    if (!graphics) return;
    switch (quality) {
    case 0:
        graphics->SetSmoothingMode(SmoothingModeNone);
        graphics->SetInterpolationMode(InterpolationModeLowQuality);
        break;
    case 1:
    case 4:
        graphics->SetSmoothingMode(SmoothingModeAntiAlias);
        graphics->SetInterpolationMode(InterpolationModeHighQualityBilinear);
        break;
    case 2:
    case 5:
    case 6:
        graphics->SetSmoothingMode(SmoothingModeAntiAlias);
        graphics->SetInterpolationMode(InterpolationModeHighQualityBicubic);
        break;
    case 3:
        graphics->SetSmoothingMode(SmoothingModeAntiAlias);
        graphics->SetInterpolationMode(InterpolationModeNearestNeighbor);
        break;
    default: break;
    }
}

// Turns the option's scale round: the range below 1 is stretched onto 1 to 5 and the range above 1
// is squeezed onto 1 to 0.1. So 0.1 gives 0.9 * 4 / 0.9 + 1 = 5, 0.55 gives 3, 2 gives 0.775 and 5
// gives 0.1. The last clamp catches float rounding at the two ends.
float DrawOptionsGammaValue(float gamma) {
    if (gamma == 1.0f) return 1.0f;
    gamma = std::clamp(gamma, 0.1f, 5.0f);
    float v = gamma < 1 ? (1 - gamma) * 4 / 0.9f + 1 : 1 - (gamma - 1) * 0.9f * 0.25f;
    return std::clamp(v, 0.1f, 5.0f);
}

// The attributes hold one colour matrix per adjust type, and a second SetColorMatrix would replace
// the first, so all options are multiplied into one matrix. The order counts: gray first, then the
// negative of that gray, then alpha. Without options the attributes stay as they were.
void ApplyDrawOptions(ImageAttributes& attributes, const DrawOptions* options) {
    if (!options) return;
    ColorMatrix m = Identity();
    bool any = false;
    if (options->grayscale) {
        ColorMatrix g{};
        for (int c = 0; c < 3; ++c) {
            // Each of the three output columns gets the same weighted sum, so R, G and B come out
            // equal. The weights add up to 1, which keeps white white; pure red 255 becomes about
            // 76 in all three.
            g.m[0][c] = 0.299f;
            g.m[1][c] = 0.587f;
            g.m[2][c] = 0.114f;
        }
        g.m[3][3] = 1;
        g.m[4][4] = 1;
        m = Multiply(m, g);
        any = true;
    }
    if (options->negative) {
        ColorMatrix n{};
        for (int c = 0; c < 3; ++c) {
            // Gives 1 - c per colour channel, the 1 coming from the constant row: 0.2 turns into
            // 0.8. Alpha is passed through.
            n.m[c][c] = -1;
            n.m[4][c] = 1;
        }
        n.m[3][3] = 1;
        n.m[4][4] = 1;
        m = Multiply(m, n);
        any = true;
    }
    // Alpha of 255 or more needs no matrix. Below that it scales the pixel's own alpha, so 128
    // multiplies it by about 0.5, and negative values count as 0.
    if (options->alpha < 255) {
        ColorMatrix a = Identity();
        a.m[3][3] = float(std::clamp(options->alpha, 0, 255)) / 255.f;
        m = Multiply(m, a);
        any = true;
    }
    if (any) attributes.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
    if (options->gamma != 1.0f) attributes.SetGamma(DrawOptionsGammaValue(options->gamma), ColorAdjustTypeBitmap);
}

namespace {

// Draws with the options' attributes; edge pixels are sampled mirrored, not against transparent
// black. One retry after a failure.
bool DrawWithRetry(Graphics* g, Image* image, const RectF& dest, float sx, float sy, float sw, float sh,
                   const DrawOptions* options) {
    ImageAttributes attributes;
    ApplyDrawOptions(attributes, options);
    attributes.SetWrapMode(WrapModeTileFlipXY, Color(0xFF000000), false);
    Status s = Ok;
    // The synchronous flush waits for pending drawing to finish before the second attempt. Only
    // the last status decides the result.
    for (int attempt = 0; attempt < 2; ++attempt) {
        s = g->DrawImage(image, dest, sx, sy, sw, sh, UnitPixel, &attributes);
        if (s == Ok) break;
        g->Flush(FlushIntentionSync);
    }
    return s == Ok;
}

}  // namespace

bool BitmapEx::DrawStretched(Graphics* graphics, float x, float y, float width, float height,
                             const DrawOptions* options) {
    if (!m_bitmap || !graphics || width <= 0 || height <= 0) return false;
    // Fully transparent counts as nothing drawn, so the caller gets false here just as for a
    // missing bitmap or an empty target.
    if (options && options->alpha <= 0) return false;
    return DrawWithRetry(graphics, m_bitmap, RectF(x, y, width, height), 0, 0, REAL(GetWidth()), REAL(GetHeight()),
                         options);
}

bool BitmapEx::DrawStretchedRect(Graphics* graphics, const Rect& r, const DrawOptions* options) {
    return DrawStretched(graphics, float(r.X), float(r.Y), float(r.Width), float(r.Height), options);
}

// The source area has the same size as the target, so pixels are drawn one to one and a smaller
// width crops the image instead of shrinking it. Nothing is reported back when drawing fails.
void BitmapEx::DrawAt(Graphics* graphics, float x, float y, float width, float height, const DrawOptions* options) {
    if (!m_bitmap || !graphics) return;
    // One negative side is enough to replace both with the image's own size.
    if (width < 0 || height < 0) {
        width = float(GetWidth());
        height = float(GetHeight());
    }
    float sx = 0, sw = width;
    // A negative source width starting at the right edge reads the columns backwards: for width
    // 100 the source runs from 100 down to 0. The flip is about the drawn width, not the image's
    // width.
    if (options && options->mirror) {
        sx = width;
        sw = -width;
    }
    DrawWithRetry(graphics, m_bitmap, RectF(x, y, width, height), sx, 0, sw, height, options);
}

void DrawBitmapExWithAlpha(Graphics* graphics, const RECT& rect, BitmapEx* image, int opacity) {
    if (!image || !image->GetGdiplusBitmap(false)) return;
    DrawImageWithAlphaInRect(graphics, rect, image->GetGdiplusBitmap(false), opacity);
}

void DrawBitmapExSilhouette(Graphics* graphics, const RECT& rect, BitmapEx* image, int opacity, uint32_t colorref) {
    if (!image || !image->GetGdiplusBitmap(false)) return;
    DrawImageSilhouetteInRect(graphics, rect, image->GetGdiplusBitmap(false), opacity, colorref);
}

void BitmapEx::FillRectWithTexture(Graphics* graphics, const RECT* rect, float scale, bool align, WrapMode wrapMode) {
    if (!m_bitmap || !graphics || !rect) return;
    TextureBrush brush(m_bitmap, wrapMode);
    // A scale of zero or less is ignored and the tiles keep their natural size.
    if (scale > 0 && scale != 1) brush.ScaleTransform(scale, scale);
    // A brush's tiles start at the origin of the graphics, so this moves them to the corner of the
    // rectangle. Appending puts the move after the scaling; prepended, a left of 10 at scale 2
    // would land at 20.
    if (align) brush.TranslateTransform(REAL(rect->left), REAL(rect->top), MatrixOrderAppend);
    graphics->FillRectangle(&brush, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

bool BitmapEx::FillColor(ARGB color) {
    if (!IsValid() || !EnsureArgb32()) return false;
    Rect bounds = GetBounds();
    if (bounds.IsEmptyArea()) return false;
    // An opaque colour replaces what is below it even when blended, so the brush will do. A
    // translucent one would mix with the old pixels and has to be written directly.
    if ((color >> 24) == 255) {
        Graphics g(m_bitmap);
        SolidBrush brush{Color(color)};
        return g.FillRectangle(&brush, bounds) == Ok;
    }
    // Written as it is, without blending.
    BitmapData data;
    if (m_bitmap->LockBits(&bounds, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data) != Ok)
        return false;
    auto* base = static_cast<uint8_t*>(data.Scan0);
    auto* first = reinterpret_cast<uint32_t*>(base);
    // Only the first row is filled pixel by pixel; the others are copied from it, so it must be
    // complete before the loop below.
    for (int x = 0; x < bounds.Width; ++x) first[x] = color;
    size_t rowBytes = size_t(data.Stride / 4) * 4;
    for (int y = 1; y < bounds.Height; ++y) std::memcpy(base + size_t(y) * data.Stride, base, rowBytes);
    m_bitmap->UnlockBits(&data);
    return true;
}

bool BitmapEx::SetAsWallpaper(int style, bool fitToScreen) {
    if (!IsValid()) return false;
    // Without a data folder there is no place for the file: never the working folder.
    std::string folder = GetAppDataFolder();
    if (folder.empty()) return false;
    std::string path = JoinPath(folder, "Wallpaper.bmp");
    bool saved;
    if (fitToScreen) {
        CWindowSystem* system = GetWindowSystem();
        if (!system) return false;
        RECT screen = system->GetScreenRect();
        int w = screen.right - screen.left, h = screen.bottom - screen.top;
        if (w <= 0 || h <= 0) return false;
        BitmapEx fitted(w, h);
        if (!fitted.IsValid()) return false;
        {
            // The inner block ends the Graphics before Save reads the bitmap it draws on.
            Graphics g(fitted.GetGdiplusBitmap(false));
            DrawBitmapFitted(&g, m_bitmap, Rect(0, 0, w, h), kStretchFlood, 4, false, nullptr, -1, 1, 1);
        }
        saved = fitted.Save(path, false, 95, nullptr);
    } else {
        saved = Save(path, false, 95, nullptr);
    }
    // The desktop is changed only after the file was written, so a failed save keeps the current
    // wallpaper.
    return saved && SetDesktopWallpaper(path.c_str(), style);
}
