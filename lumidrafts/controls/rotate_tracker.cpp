/*
 * Draws a selection frame with handles, buttons and arrows around a box, and tells which of them
 * lies under a point. Draw turns the graphics about the box's centre, while HitTest turns the
 * point back, so both work with an upright box. Their offsets and size limits correspond and have
 * to be changed together. The button images are shared by all trackers, loaded when a tracker with
 * an image style is first constructed, and released by a registered clean-up function.
 */
#include "lumidrafts/controls/rotate_tracker.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <cmath>

using namespace Gdiplus;

namespace {

// These index kImageNames and the image array, so the order must match the names; kImageCount
// stays last as the size.
enum { kX, kPlus, kRotateImage, kNs, kNwse, kWe, kImageCount };
const char* const kImageNames[kImageCount] = {"IDR_ITEM_X_PNG",  "IDR_ITEM_PLUS_PNG", "IDR_ITEM_ROTATE_PNG",
                                              "IDR_ITEM_NS_PNG", "IDR_ITEM_NWSE_PNG", "IDR_ITEM_WE_PNG"};

BitmapEx* HandleImages() {
    // A function-local static is constructed on first use, so it does not depend on the
    // initialisation order of other files.
    static BitmapEx images[kImageCount];
    return images;
}

// Records that loading was attempted, not that it succeeded, so a missing image is not looked up
// again for each new tracker.
bool s_imagesLoaded = false;

void EmptyHandleImages() {
    for (int i = 0; i < kImageCount; ++i) HandleImages()[i].Clear();
    s_imagesLoaded = false;  // a later use loads them again
}

constexpr unsigned kImageBits =
    CRotateTracker::kRotate | CRotateTracker::kDelete | CRotateTracker::kAdd | CRotateTracker::kArrows;

}  // namespace

CRotateTracker::CRotateTracker(int x, int y, int width, int height, unsigned style, float angle)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_style(style), m_angle(angle) {
    // The first image stands for the whole set. If it failed to load, the call is made again but
    // returns at once on the flag.
    if ((style & kImageBits) != 0 && !HandleImages()[kX].IsValid()) LoadHandleImages();
}

CRotateTracker::CRotateTracker(const RECT& r, unsigned style, float angle)
    : CRotateTracker(r.left, r.top, r.right - r.left, r.bottom - r.top, style, angle) {}

void CRotateTracker::LoadHandleImages() {
    if (s_imagesLoaded) return;
    s_imagesLoaded = true;
    for (int i = 0; i < kImageCount; ++i) HandleImages()[i].LoadResource(kImageNames[i], "PNG");
    new CCleanUpFunctionAutoDelete(3, EmptyHandleImages);  // registers itself
}

int CRotateTracker::HitTest(int x, int y) const {
    const int L = m_x, T = m_y, W = m_width, H = m_height, R = L + W, B = T + H, CX = L + W / 2, CY = T + H / 2;
    // Turning the point by the negative angle undoes the drawing's rotation. For a 100 x 50 box at
    // (100, 100) turned 180 degrees, the point (200, 150) becomes (100, 100) and hits the top left
    // handle.
    if (m_angle != 0) {
        PointF p =
            RotatePoint(float(x), float(y), float(L) + float(W) / 2, float(T) + float(H) / 2, DegToRad(-m_angle));
        x = RoundToInt(p.X);
        y = RoundToInt(p.Y);
    }
    const bool large = (m_style & kLargeZones) != 0;
    // o is the reach outside the edge, i the reach inside, m the half-width of a middle zone, k
    // the side length a middle zone needs, and e the growth of the button zones. With the normal
    // values and edges at 100 and 200, the left zone is 94 to 101 and the right one 198 to 205.
    const int o = large ? 24 : 6, i = large ? 6 : 3, m = large ? 18 : 4, k = large ? 38 : 11, e = large ? 3 : 0;
    const bool left = L - o - 1 < x && x < L + i - 1, right = R - i < x && x < R + o;
    const bool top = T - o - 1 < y && y < T + i - 1, bottom = B - i < y && y < B + o;
    const bool hMiddle = W > k && CX - m < x && x<CX + m, vMiddle = H> k && CY - m < y && y < CY + m;
    // Matches the 15-pixel image that Draw puts at (R + 6, T); large zones extend it on three
    // sides but not towards the box.
    const bool del = (m_style & kDelete) && R + 6 < x && x < R + 21 + 2 * e && T - e < y && y < T + 15 + e;
    const bool add = (m_style & kAdd) && L - 21 < x && x < L - 6 && T < y && y < T + 15;
    const bool arrowColumn = R - e + 6 < x && x < R + e + 21, arrowRow = B - e + 6 < y && y < B + e + 21;
    const bool bottomArrowColumn = W > 30 && CX - 7 < x && x < CX + e + 7;
    const bool rightArrowRow = H > 45 && CY - 7 < y && y < CY + e + 7;
    const bool rotate = (m_style & kRotate) && CX - 10 < x && x < CX + 10 && T - 45 < y && y < T - 25;
    const bool arrows = (m_style & kArrows) != 0;

    // The buttons come first because large corner zones reach over them: (R + 10, T + 2) lies in
    // both the delete button and the top right corner, and must delete.
    if (del) return hitDelete;
    if (add) return hitAdd;
    if (bottomArrowColumn && arrowRow && arrows && !Suppressed(kNoBottom)) return hitBottom;
    if (arrowColumn) {
        if (rightArrowRow && arrows && !Suppressed(kNoRight)) return hitRight;
        if (arrowRow && arrows && !Suppressed(kNoBottomRight)) return hitBottomRight;
    }
    // Corners precede sides, as the two overlap on small boxes with large zones. A suppressed
    // target does not end the search, so a point on a suppressed corner inside the box can still
    // give hitMiddle. The zones answer whether or not kHandles draws their squares.
    if (top) {
        if (left && !Suppressed(kNoTopLeft)) return hitTopLeft;
        if (right && !Suppressed(kNoTopRight)) return hitTopRight;
    }
    if (bottom) {
        if (left && !Suppressed(kNoBottomLeft)) return hitBottomLeft;
        if (right && !Suppressed(kNoBottomRight)) return hitBottomRight;
    }
    if (top && hMiddle && !Suppressed(kNoTop)) return hitTop;
    if (bottom && hMiddle && !Suppressed(kNoBottom)) return hitBottom;
    if (left && vMiddle && !Suppressed(kNoLeft)) return hitLeft;
    if (right && vMiddle && !Suppressed(kNoRight)) return hitRight;
    if (L <= x && x < R && T <= y && y < B && !Suppressed(kNoMove)) return hitMiddle;
    if (rotate) return hitRotate;
    return hitNothing;
}

namespace {

// A black square with a white one inset by a pixel, visible on light and dark pictures; size 6
// leaves 4 x 4 white.
void Handle(Graphics* g, int x, int y, int size) {
    SolidBrush black(Color(255, 0, 0, 0)), white(Color(255, 255, 255, 255));
    g->FillRectangle(&black, x, y, size, size);
    g->FillRectangle(&white, x + 1, y + 1, size - 2, size - 2);
}

// A size of 0 selects DrawAt instead of stretching; an image that did not load is left out.
void DrawImage(Graphics* g, int which, int x, int y, int size) {
    BitmapEx& image = HandleImages()[which];
    if (!image.IsValid()) return;
    if (size > 0) image.DrawStretched(g, float(x), float(y), float(size), float(size));
    else image.DrawAt(g, float(x), float(y));
}

}  // namespace

void CRotateTracker::Draw(Graphics* g) const {
    if (g == nullptr || m_width < 1 || m_height < 1) return;
    const int W = m_width, H = m_height;
    const int minimum = (m_style & kLargeZones) ? 36 : 9;
    GraphicsState state{};
    int L = m_x, T = m_y;
    if (m_angle != 0) {
        state = g->Save();
        // The origin moves to the box's centre before the rotation, so the box turns in place; L
        // and T then become offsets from that centre.
        g->TranslateTransform(float(m_x) + float(W) / 2, float(m_y) + float(H) / 2);
        g->RotateTransform(m_angle);
        L = -(W / 2);
        T = -(H / 2);
    }
    const int R = L + W, B = T + H;
    if (!(m_style & kNoOutline)) {
        // One pixel less than the box, since a line at L + W would fall just outside it; a side of
        // 1 is kept.
        Rect outline(L, T, W > 1 ? W - 1 : W, H > 1 ? H - 1 : H);
        Pen white(Color(255, 255, 255, 255), 1), dotted(Color(255, 0, 0, 0), 1);
        dotted.SetDashStyle(DashStyleDot);
        // Solid white first, then black dots over it, so the outline stands out on any background.
        for (const Pen* pen : {&white, &dotted}) {
            switch (m_shape) {
            case kEllipse: DrawEllipseWithOutline(g, pen, outline, false, 0); break;
            case kPolygon: DrawPolygonWithOutline(g, pen, outline, m_sides, false, 0); break;
            case kStar: DrawStarWithOutline(g, pen, outline, m_sides, false, 0); break;
            default: DrawRectangleWithOutline(g, pen, outline, false, 0); break;
            }
            if (m_style & kRotate) g->DrawLine(pen, L + W / 2, T, L + W / 2, T - 25);
        }
    }
    if (m_style & kHandles) {
        if (!Suppressed(kNoTopLeft)) Handle(g, L - 4, T - 4, 6);
        if (!Suppressed(kNoTopRight)) Handle(g, R - 3, T - 4, 6);
        if (!Suppressed(kNoBottomRight)) Handle(g, R - 3, B - 3, 6);
        if (!Suppressed(kNoBottomLeft)) Handle(g, L - 4, B - 3, 6);
        // The limits come to 11 and 38, the same as k in HitTest, so a middle handle is drawn only
        // where it can be hit.
        if (W > minimum + 2) {
            if (!Suppressed(kNoTop)) Handle(g, L + W / 2 - 2, T - 2, 5);
            if (!Suppressed(kNoBottom)) Handle(g, L + W / 2 - 2, B - 3, 5);
        }
        if (H > minimum + 2) {
            if (!Suppressed(kNoLeft)) Handle(g, L - 2, T + H / 2 - 2, 5);
            if (!Suppressed(kNoRight)) Handle(g, R - 3, T + H / 2 - 2, 5);
        }
    }
    if (m_style & kRotate) DrawImage(g, kRotateImage, L + W / 2 - 10, T - 45, 0);
    if (m_style & kDelete) DrawImage(g, kX, R + 6, T, 15);
    if (m_style & kAdd) DrawImage(g, kPlus, L - 21, T, 15);
    if (m_style & kArrows) {
        // The limits of 30 and 45 repeat those in HitTest; a shorter side gets no arrow and no
        // arrow zone.
        if (W > 30 && !Suppressed(kNoBottom)) DrawImage(g, kNs, L + W / 2 - 7, B + 6, 15);
        if (H > 45 && !Suppressed(kNoRight)) DrawImage(g, kWe, R + 6, T + H / 2 - 7, 15);
        if (!Suppressed(kNoBottomRight)) DrawImage(g, kNwse, R + 2, B + 2, 15);
    }
    // Undoes the transform for the caller; state is set only for a nonzero angle, so both tests
    // must stay alike.
    if (m_angle != 0) g->Restore(state);
}

void CRotateTracker::Draw(CDC* dc) const {
    if (dc == nullptr || dc->GetCairo() == nullptr) return;
    Graphics g(dc->GetCairo());
    Draw(&g);
}
