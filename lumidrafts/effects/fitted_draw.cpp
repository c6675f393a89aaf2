/*
 * Draws an image into a target rectangle in one of five ways, with an optional quarter turn, and
 * returns a rectangle that depends on the type. Type 0 stretches and returns early. The others
 * work out the picture's size as seen in the target, then its position from the alignment, and
 * draw clipped to the target.
 */
#include "lumidrafts/effects/fitted_draw.h"

#include "lumidrafts/common/string_format.h"

#include <algorithm>
#include <cstdint>

using namespace Gdiplus;

namespace {

// Alignment is row * 3 + column, and this swaps the two: 5 (row 1, column 2) becomes 7 (row 2,
// column 1).
int TransposeAlignment(int a) {
    switch (a) {
    case 1: return 3;
    case 3: return 1;
    case 2: return 6;
    case 6: return 2;
    case 5: return 7;
    case 7: return 5;
    default: return a;
    }
}

void DrawInto(Graphics* g, Image* image, const RectF& dest, const ImageAttributes* attributes) {
    g->DrawImage(image, dest, 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel, attributes);
}

// The quarter turn: image space (0, 0, th, tw) maps onto the target turned by 270 degrees.
void SetTurn(Graphics* g, const Rect& t) {
    // Turning (u, v) gives (v, -u), and the shift by the target's height brings that back into the
    // target: the image's first corner lands at the bottom left.
    g->RotateTransform(270, MatrixOrderAppend);
    g->TranslateTransform(REAL(t.X), REAL(t.Y + t.Height), MatrixOrderAppend);
}

}  // namespace

Rect DrawBitmapFitted(Graphics* g, Image* image, const Rect& target, int type, int alignment, bool autoRotate,
                      const ImageAttributes* attributes, float dpi, float scaleX, float scaleY) {
    if (!g || !image || image->GetWidth() == 0 || image->GetHeight() == 0) return Rect();
    const int tx = target.X, ty = target.Y, tw = target.Width, th = target.Height;
    const int iw0 = int(image->GetWidth()), ih0 = int(image->GetHeight());
    const bool rotated = autoRotate && ((th < tw) == (iw0 < ih0));
    if (type < 0 || type > 4) type = 0;

    Matrix savedTransform;
    g->GetTransform(&savedTransform);
    if (type == 0) {
        if (!rotated) {
            DrawInto(g, image, RectF(REAL(tx), REAL(ty), REAL(tw), REAL(th)), attributes);
        } else {
            SetTurn(g, target);
            DrawInto(g, image, RectF(0, 0, REAL(th), REAL(tw)), attributes);
            g->ResetTransform();
        }
        return target;
    }

    float sx = 1, sy = 1;
    if (type == 4 && dpi > 0) {
        sx = g->GetDpiX() / dpi * scaleX;
        sy = g->GetDpiY() / dpi * scaleY;
    }
    int iw = int(sx * float(rotated ? ih0 : iw0));
    int ih = int(sy * float(rotated ? iw0 : ih0));
    if (iw <= 0 || ih <= 0) return Rect();
    // Target 200 x 100 with a 300 x 300 picture: fitW is 100, fitH 200. Type 1 takes the larger
    // values, 200 x 200, and covers the target; types 2 and 3 take the smaller, 100 x 100, and
    // stay inside.
    int fitW = MulDiv(th, iw, ih), fitH = MulDiv(tw, ih, iw);

    int w, h;
    Rect result;
    if (type == 1) {
        w = std::max(fitW, tw);
        h = std::max(fitH, th);
        result = target;
    } else if (type == 2 || type == 3) {
        w = std::min(fitW, tw);
        h = std::min(fitH, th);
        // Type 3 does not enlarge: a picture smaller both ways keeps its size.
        if (type == 3 && iw < w && ih < h) {
            w = iw;
            h = ih;
        }
        result = Rect(tx + (tw - w) / 2, ty + (th - h) / 2, w, h);
    } else {
        w = iw;
        h = ih;
        Rect::Intersect(result, Rect(tx + (tw - iw) / 2, ty + (th - ih) / 2, iw, ih), target);
    }

    if (rotated && (type == 1 || type == 4)) alignment = TransposeAlignment(alignment);
    if (alignment > 8 || alignment < 0) alignment = 8;
    int column = alignment % 3, row = alignment / 3;
    int x = column == 0 ? tx : column == 1 ? tx + (tw - w) / 2 : tx + tw - w;
    int y = row == 0 ? ty : row == 1 ? ty + (th - h) / 2 : ty + th - h;

    Region savedClip;
    g->GetClip(&savedClip);
    // Set before the turn, because the rectangle passes through the current transform.
    g->SetClip(target, CombineModeReplace);
    if (!rotated) {
        DrawInto(g, image, RectF(REAL(x), REAL(y), REAL(w), REAL(h)), attributes);
    } else {
        SetTurn(g, target);
        // In turned space the first axis runs up the target and the second across it, so offsets
        // and sizes trade places.
        DrawInto(g, image, RectF(REAL(y - ty), REAL(x - tx), REAL(h), REAL(w)), attributes);
    }
    g->ResetTransform();
    g->SetClip(&savedClip, CombineModeReplace);
    return result;
}
