// The frame's geometry (the scale rule, outer size, photo window), its drawing, its thumbnail
// and the fitting of a photo into an outer width or height.
#include "lumidrafts/canvas/photo_frame.h"

#include "lumidrafts/common/string_format.h"

#include <algorithm>

using namespace Gdiplus;

namespace {

// MulDiv rounds to the nearest integer with halves away from zero: 25 at 50 per cent gives 13, not
// 12. Callers that must agree to the pixel therefore have to scale the same single values, not
// their sums.
int Scaled(int value, int s) { return MulDiv(value, s, 100); }

// The image tiled into the rectangle from its top-left corner at the scale; above 100 per cent
// it is resampled first so that the tiles stay sharp.
void DrawTiled(BitmapEx& image, Graphics* graphics, int x, int y, int width, int height, int s) {
    if (!image.IsValid() || width <= 0 || height <= 0 || s <= 0) return;
    // Tiles one or two pixels wide or high are mirrored at each repeat, so that neighbouring tiles
    // meet with equal pixels.
    const WrapMode wrap = image.GetWidth() < 3 || image.GetHeight() <= 2 ? WrapModeTileFlipXY : WrapModeTile;
    const RECT rect{x, y, x + width, y + height};
    if (s > 100) {
        BitmapEx resized;
        ResizeRequest request;
        request.width = std::max(1, Scaled(image.GetWidth(), s));
        request.height = std::max(1, Scaled(image.GetHeight(), s));
        request.destination = &resized;
        request.quality = 0;
        if (!image.Resize(request)) return;
        // The copy already carries the scale, so it is filled at factor 1; the branch below passes
        // the factor to the brush instead, such as 0.5 for 50 per cent.
        resized.FillRectWithTexture(graphics, &rect, 1.0f, true, wrap);
    } else {
        image.FillRectWithTexture(graphics, &rect, float(s) / 100.0f, true, wrap);
    }
}

}  // namespace

// Finds the largest scale, from the wanted one downwards, at which the border pieces fit the given
// size without overlapping. The resize types stretch a single image, so they, like a frame that is
// not loaded, report 100 whatever was asked for.
int CPhotoFrame::GetScale(int width, int height, bool outerSize, int percent) const {
    if (m_state != kLoaded || m_frameType == kOpaqueResize || m_frameType == kTransparentResize) return 100;
    const auto& p = m_pieceSizes;
    // The widest of the three rows decides; the middle row has only its two side pieces, as the
    // photo lies between them. With a width of 150 as outer size, a minimum of 200 and 100 per
    // cent wanted, 76 still needs 152, so the result is 75.
    const int minW =
        std::max({p[kUpLeft].Width + p[kUpMid].Width + p[kUpRight].Width, p[kCtLeft].Width + p[kCtRight].Width,
                  p[kBtLeft].Width + p[kBtMid].Width + p[kBtRight].Width});
    const int minH =
        std::max({p[kUpLeft].Height + p[kCtLeft].Height + p[kBtLeft].Height, p[kUpMid].Height + p[kBtMid].Height,
                  p[kUpRight].Height + p[kCtRight].Height + p[kBtRight].Height});
    // Scales of 10 and less are returned without a fit test, which also makes a second call with
    // an already reduced scale harmless.
    if (percent <= 10) return percent;
    for (int n = percent; n > 10; --n) {
        // When the size is the photo's own, the margins add to the room the pieces have, and they
        // shrink along with the scale being tried.
        const int extraW = outerSize ? 0 : Scaled(m_blank[0], n) + Scaled(m_blank[2], n);
        const int extraH = outerSize ? 0 : Scaled(m_blank[1], n) + Scaled(m_blank[3], n);
        // A negative width or height leaves that direction untested; the one-sided helpers pass -1
        // for this.
        const bool fitsW = width < 0 || width + extraW >= Scaled(minW, n);
        const bool fitsH = height < 0 || height + extraH >= Scaled(minH, n);
        if (fitsW && fitsH) return n;
    }
    // The floor applies even when the pieces do not fit at 10 per cent.
    return 10;
}

// Each margin is rounded before adding, as in GetBlankRect, so the outer size equals margin, photo
// and margin to the pixel. Two margins of 5 at 50 per cent give 3 + 3 = 6, where scaling their sum
// would give 5.
Point CPhotoFrame::GetMarginSums(int scale) const {
    return Point(Scaled(m_blank[0], scale) + Scaled(m_blank[2], scale),
                 Scaled(m_blank[1], scale) + Scaled(m_blank[3], scale));
}

Size CPhotoFrame::GetOuterSize(int width, int height, bool outerSize, int percent) const {
    if (outerSize) return Size(width, height);
    const Point sums = GetMarginSums(GetScale(width, height, outerSize, percent));
    return Size(width + sums.X, height + sums.Y);
}

// The RECT carries four margin widths, not coordinates: right and bottom are distances from the
// far edges.
RECT CPhotoFrame::GetBlankRect(int width, int height, bool outerSize, int percent) const {
    const int s = GetScale(width, height, outerSize, percent);
    return RECT{Scaled(m_blank[0], s), Scaled(m_blank[1], s), Scaled(m_blank[2], s), Scaled(m_blank[3], s)};
}

Point CPhotoFrame::GetBlankOffset(int width, int height, bool outerSize, int percent) const {
    const RECT b = GetBlankRect(width, height, outerSize, percent);
    return Point(b.left, b.top);
}

// With margins 20, 10, 30, 40 at 100 per cent, a size of 400 x 300 taken as outer gives (20, 10,
// 370, 260); taken as the photo's own it gives (20, 10, 420, 310). In the second case the far
// margins do not matter, since the photo keeps its size.
RECT CPhotoFrame::GetPhotoRect(int width, int height, bool outerSize, int percent) const {
    const RECT b = GetBlankRect(width, height, outerSize, percent);
    if (outerSize) return RECT{b.left, b.top, width - b.right, height - b.bottom};
    return RECT{b.left, b.top, width + b.left, height + b.top};
}

// The window is already moved to the drawing position, while x and y are still the frame's corner.
// The overlay is fitted to the window in both modes, unlike the photo.
void CPhotoFrame::PhotoDraw(int width, int height, bool outerSize, Graphics* graphics, int x, int y, BitmapEx* photo,
                            BitmapEx* overlay, const RECT& window) {
    const float wx = float(window.left), wy = float(window.top);
    const float ww = float(window.right - window.left), wh = float(window.bottom - window.top);
    if (photo != nullptr) {
        if (outerSize) {
            // The photo fills the outer size but shows only through the window.
            GraphicsState state = graphics->Save();
            graphics->IntersectClip(
                Rect(window.left, window.top, window.right - window.left, window.bottom - window.top));
            photo->DrawStretched(graphics, float(x), float(y), float(width), float(height));
            // The clip must be undone before the overlay and a frame drawn afterwards, or the
            // frame would be cut down to the photo window.
            graphics->Restore(state);
        } else {
            photo->DrawStretched(graphics, wx, wy, ww, wh);
        }
    }
    if (overlay != nullptr) overlay->DrawStretched(graphics, wx, wy, ww, wh);
}

void CPhotoFrame::Draw(int width, int height, bool outerSize, Graphics* graphics, int x, int y, BitmapEx* photo,
                       int percent, BitmapEx* overlay) {
    if (graphics == nullptr) return;
    // The scale is settled once and handed on. The geometry calls run GetScale on it again, but a
    // scale that fits, or the floor of 10, comes back unchanged, so window and pieces agree.
    const int s = GetScale(width, height, outerSize, percent);
    RECT window = GetPhotoRect(width, height, outerSize, s);
    window.left += x;
    window.right += x;
    window.top += y;
    window.bottom += y;
    // The order of the two calls is the difference between the kinds: opaque frames go under the
    // photo, transparent ones over it. An unknown type draws neither frame nor photo.
    switch (m_frameType) {
    case kOpaque:
    case kOpaqueResize:
    case kOpaqueTile:
        DrawPieces(width, height, outerSize, graphics, x, y, s);
        PhotoDraw(width, height, outerSize, graphics, x, y, photo, overlay, window);
        break;
    case kTransparent:
    case kTransparentResize:
    case kTransparentTile:
        PhotoDraw(width, height, outerSize, graphics, x, y, photo, overlay, window);
        DrawPieces(width, height, outerSize, graphics, x, y, s);
        break;
    default: break;
    }
}

// Edge mode 1 repeats the piece at the frame's scale; other modes stretch it over the whole strip.
// A strip with no length, left when the corners use up the side, is skipped.
void CPhotoFrame::DrawEdge(Graphics* graphics, int piece, int x, int y, int width, int height, int s) {
    if (m_pieceSizes[piece].Width == 0 || m_pieceSizes[piece].Height == 0) return;
    if (width <= 0 || height <= 0) return;
    if (m_edgeMode == 1) DrawTiled(m_pieces[piece], graphics, x, y, width, height, s);
    else m_pieces[piece].DrawStretched(graphics, float(x), float(y), float(width), float(height));
}

void CPhotoFrame::DrawPieces(int width, int height, bool outerSize, Graphics* graphics, int x, int y, int s) {
    if (graphics == nullptr) return;
    // Both modes belong to the caller's Graphics and are put back at the end, so an early return
    // added between would leak the low-quality settings.
    const InterpolationMode oldInterpolation = graphics->GetInterpolationMode();
    const SmoothingMode oldSmoothing = graphics->GetSmoothingMode();
    graphics->SetInterpolationMode(InterpolationModeLowQuality);
    graphics->SetSmoothingMode(SmoothingModeNone);
    s = GetScale(width, height, outerSize, s);
    const Size outer = GetOuterSize(width, height, outerSize, s);
    const int ow = outer.Width, oh = outer.Height;

    if (m_frameType == kOpaque || m_frameType == kTransparent) {
        const auto& p = m_pieceSizes;
        auto sc = [s](int v) { return Scaled(v, s); };
        const Point sums = GetMarginSums(s);
        const int extraW = outerSize ? 0 : sums.X, extraH = outerSize ? 0 : sums.Y;
        // Far pieces are placed by subtracting their scaled size from the outer size: 400 wide
        // with a 50 pixel corner at 80 per cent starts at 360. Top and bottom corners get separate
        // values because their sizes may differ.
        const int xR = width + extraW - sc(p[kUpRight].Width);
        const int xR2 = width + extraW - sc(p[kBtRight].Width);
        const int yB = height + extraH - sc(p[kBtLeft].Height);
        const int yB2 = height + extraH - sc(p[kBtRight].Height);
        // Takes a position and a size, whereas the edge helper below takes left, top, right and
        // bottom; mixing the two up still compiles.
        auto corner = [&](int piece, int px, int py, int pw, int ph) {
            if (p[piece].Width == 0 || p[piece].Height == 0 || pw <= 0 || ph <= 0) return;
            m_pieces[piece].DrawStretched(graphics, float(x + px), float(y + py), float(pw), float(ph));
        };
        auto edge = [&](int piece, int left, int top, int right, int bottom) {
            DrawEdge(graphics, piece, x + left, y + top, right - left, bottom - top, s);
        };
        corner(kUpLeft, 0, 0, sc(p[kUpLeft].Width), sc(p[kUpLeft].Height));
        corner(kUpRight, xR, 0, sc(p[kUpRight].Width), sc(p[kUpRight].Height));
        corner(kBtLeft, 0, yB, sc(p[kBtLeft].Width), oh - yB);
        corner(kBtRight, xR2, yB2, ow - xR2, oh - yB2);
        // Each edge runs from the end of one corner to the start of the next and keeps its own
        // scaled thickness, so only its length depends on the photo.
        edge(kUpMid, sc(p[kUpLeft].Width), 0, xR, sc(p[kUpMid].Height));
        edge(kCtLeft, 0, sc(p[kUpLeft].Height), sc(p[kCtLeft].Width), yB);
        edge(kCtRight, ow - sc(p[kCtRight].Width), sc(p[kUpRight].Height), ow, yB2);
        edge(kBtMid, sc(p[kBtLeft].Width), oh - sc(p[kBtMid].Height), xR2, oh);
    } else if (m_frameType == kOpaqueResize || m_frameType == kTransparentResize) {
        BitmapEx* image = &m_frameImage;
        const bool outerLandscape = ow > oh;
        const bool imageLandscape = m_frameImage.GetWidth() > m_frameImage.GetHeight();
        // Turning needs the outer size to equal the given size, as with outerSize or margins that
        // add up to zero. A 300 x 500 image is turned for a 600 x 400 frame; a square counts as
        // upright here.
        if (m_frameType == kTransparentResize && m_rotate && ow == width && oh == height &&
            outerLandscape != imageLandscape && m_frameImage.IsValid()) {
            // The turned copy is made on first need and reused by later draws, so code that
            // replaces the frame image or the turning direction must also drop this copy.
            if (!m_rotatedImage.IsValid()) {
                m_rotatedImage = m_frameImage;
                if (m_rotateCounterClockwise) m_rotatedImage.RotateLeft();
                else m_rotatedImage.RotateRight();
            }
            image = &m_rotatedImage;
        }
        image->DrawStretched(graphics, float(x), float(y), float(ow), float(oh));
    } else if (m_frameType == kOpaqueTile || m_frameType == kTransparentTile) {
        DrawTiled(m_frameImage, graphics, x, y, ow, oh, s);
    }
    graphics->SetInterpolationMode(oldInterpolation);
    graphics->SetSmoothingMode(oldSmoothing);
}

// Draws at full scale on a working surface, then shrinks the result into the box. The stored
// thumbnail is replaced only in the last line, so an early return leaves the previous one in
// place.
void CPhotoFrame::RenderThumbnail(int thumbWidth, int thumbHeight, BitmapEx* samplePhoto) {
    const int side = std::max(m_frameImage.GetWidth(), m_frameImage.GetHeight());
    // Leaves at least 100 pixels between the margins: an image side of 89 or 90 gives 100, one of
    // 200 gives 210. With margins of 20 and 30 the surface is then 260 wide, unless the box is
    // wider.
    const int d = side >= 90 ? side + 10 : 100;
    const int width = std::max(m_blank[0] + m_blank[2] + d, thumbWidth);
    const int height = std::max(m_blank[1] + m_blank[3] + d, thumbHeight);
    BitmapEx surface;
    if (!surface.CreateAndFill(width, height, 0xFFE6FFE6)) return;
    {
        Graphics graphics(surface.GetGdiplusBitmap());
        if (m_frameType == kOpaqueResize || m_frameType == kOpaqueTile) {
            // A backing lies under the photo and shows only where the photo leaves room (its
            // transparent parts); drawn under a whole sample photo the preview would show nothing
            // of it, so the sample covers only the middle and the backing shows around it.
            DrawPieces(width, height, true, &graphics, 0, 0, 100);
            if (samplePhoto != nullptr) {
                // A fifth is left free on each side: on a 260 pixel surface the sample starts at
                // 52 and is 156 wide.
                const int insetX = width / 5, insetY = height / 5;
                samplePhoto->DrawStretched(&graphics, float(insetX), float(insetY), float(width - 2 * insetX),
                                           float(height - 2 * insetY));
            }
        } else {
            Draw(width, height, true, &graphics, 0, 0, samplePhoto, 100, nullptr);
        }
    }
    // Fitted into the box (never enlarged) and centred over opaque white.
    BitmapEx fitted;
    if (!surface.MakeThumbnail(thumbWidth, thumbHeight, &fitted)) return;
    BitmapEx box;
    if (!box.CreateAndFill(thumbWidth, thumbHeight, 0xFFFFFFFF)) return;
    {
        Graphics graphics(box.GetGdiplusBitmap());
        fitted.DrawAt(&graphics, float((thumbWidth - fitted.GetWidth()) / 2),
                      float((thumbHeight - fitted.GetHeight()) / 2));
    }
    m_thumbnail.TakeFrom(box);
}

// Works along one direction, "along" being the photo side that must meet the target and "across"
// the other. It looks for the margin sum c to take off the target; the rest becomes the photo side
// and the other side follows in proportion. Without a frame c stays 0.
Size CPhotoFrame::FitPhoto(int along, int across, int target, bool withFrame, int percent, bool byWidth) const {
    int c = 0;
    if (withFrame) {
        // The other side is not known yet, so this first scale considers the target direction
        // alone and may be too large.
        int n = byWidth ? GetScaleForWidth(target, true, percent) : GetScaleForHeight(target, true, percent);
        auto margin = [&](int scale) {
            const Point sums = GetMarginSums(scale);
            return byWidth ? sums.X : sums.Y;
        };
        int d = margin(n);
        for (;;) {
            if (n <= 9) {
                c = d;
                break;
            }
            c = margin(n);
            const int a = std::max(target - c, 1);
            const int b = std::max(MulDiv(across, a, along), 1);
            // Measures the trial photo with both sides known, where a short side can force a
            // smaller scale. For target 400 and two margins of 40, n = 100 tries 320; if the real
            // scale is 90 the outer size is only 392, and n falls until the margins are 36 each
            // and 328 + 72 meets 400.
            const Size outer = byWidth ? GetOuterSize(a, b, false, percent) : GetOuterSize(b, a, false, percent);
            const int f = byWidth ? outer.Width : outer.Height;
            if (f == target) break;
            --n;
            // Rounding can step past the target without meeting it; the margin sum of the previous
            // step is then used, which gives the smaller photo.
            if (target < f) {
                c = d;
                break;
            }
            d = c;
        }
    }
    // Both sides stay at least 1 pixel, even when the margins exceed the target or a very flat
    // photo rounds to 0.
    const int a = std::max(target - c, 1);
    const int scaled = MulDiv(across, a, along);
    const int b = scaled > 0 ? scaled : 1;
    return byWidth ? Size(a, b) : Size(b, a);
}

Size CPhotoFrame::FitPhotoToOuterWidth(int photoWidth, int photoHeight, int targetWidth, bool withFrame,
                                       int percent) const {
    return FitPhoto(photoWidth, photoHeight, targetWidth, withFrame, percent, true);
}

Size CPhotoFrame::FitPhotoToOuterHeight(int photoWidth, int photoHeight, int targetHeight, bool withFrame,
                                        int percent) const {
    // Height takes the role of "along", so the sides go in swapped; FitPhoto swaps them back and
    // the result is still width, height.
    return FitPhoto(photoHeight, photoWidth, targetHeight, withFrame, percent, false);
}
