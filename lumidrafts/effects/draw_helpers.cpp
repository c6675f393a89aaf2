/*
 * Geometry math and GDI+ drawing routines for images, text, rounded rectangles, selection shading,
 * polygons, stars and pen line ends. The geometry functions feed the rest: rotation and bounds
 * work in floats and are rounded at the end, and polygon and star corners come from points found
 * on an ellipse. Shapes are first built as paths by the Create functions, which hand ownership to
 * the caller; the Fill and Draw functions hold those paths in a unique_ptr for the length of one
 * call. Strokes with a halo all end up in DrawPathWithOutline, which paints the halo before the
 * stroke itself. Drawing functions return without drawing when the graphics, pen, brush, font or
 * image they need is null. No state is kept between calls, and the one function that changes the
 * clip and quality settings of the Graphics puts them back.
 */
#include "lumidrafts/effects/draw_helpers.h"

#include "lumidrafts/common/geometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Gdiplus;

namespace {

constexpr float kPi = 3.14159265358979323846f;

std::wstring Widen(const std::string& s) {
    std::wstring out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a UTF-8 sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // An invalid lead byte or a sequence cut off by the end of the string yields one
        // replacement character and skips a single byte, so decoding picks up again at the next
        // byte and s[i + k] below stays in range.
        if (extra < 0 || i + extra >= s.size()) {
            out.push_back(L'\xFFFD');
            ++i;
            continue;
        }
        // The mask keeps only the payload bits of the lead byte. For the bytes C3 A9, extra is 1,
        // the mask is 0x1F, and 0x03 << 6 | 0x29 gives 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(static_cast<wchar_t>(cp));
        i += extra + 1;
    }
    return out;
}

RectF ToRectF(const Rect& r) { return RectF(REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)); }

// Leaves every channel as it is, so a caller only has to overwrite the entries it wants to change.
ColorMatrix Identity() {
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m.m[i][i] = 1;
    return m;
}

}  // namespace

// ---- geometry ----------------------------------------------------------------------------------

Rect RectFToRect(const RectF& r) {
    return Rect(RoundToInt(r.X), RoundToInt(r.Y), RoundToInt(r.Width), RoundToInt(r.Height));
}

Point PointFToPoint(float x, float y) { return Point(RoundToInt(x), RoundToInt(y)); }

// The angle is in radians. With y growing downwards, a positive angle turns clockwise on screen:
// (1, 0) about the origin by 90 degrees lands on (0, 1), which is below it.
PointF RotatePoint(float x, float y, float cx, float cy, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return PointF(cx + c * (x - cx) - s * (y - cy), cy + c * (y - cy) + s * (x - cx));
}

// Finds the upright box around the four corners after turning them about the centre. A 100 x 50
// rectangle at (0, 0) turned by 90 degrees has its centre at (50, 25) and gives X 25, Y -25, width
// 50, height 100.
RectF RotatedBounds(const RectF& r, float angleDegrees) {
    // An unrotated rectangle is returned exactly, without passing through trigonometry and its
    // rounding.
    if (angleDegrees == 0) return r;
    float a = DegToRad(angleDegrees);
    PointF c = RectFCenter(r);
    const PointF corners[4] = {{r.X, r.Y}, {r.GetRight(), r.Y}, {r.GetRight(), r.GetBottom()}, {r.X, r.GetBottom()}};
    // The bounds start from a real corner; starting from zero would wrongly pull the origin into
    // the box.
    PointF p = RotatePoint(corners[0].X, corners[0].Y, c.X, c.Y, a);
    float minX = p.X, maxX = p.X, minY = p.Y, maxY = p.Y;
    for (int i = 1; i < 4; ++i) {
        p = RotatePoint(corners[i].X, corners[i].Y, c.X, c.Y, a);
        ExtendBounds(minX, maxX, minY, maxY, p.X, p.Y);
    }
    return RectF(minX, minY, maxX - minX, maxY - minY);
}

Rect RotatedBoundsRect(const Rect& r, float angleDegrees) {
    return RectFToRect(RotatedBounds(ToRectF(r), angleDegrees));
}

// Turns the point back by the opposite angle about the rectangle's centre instead of turning the
// rectangle, so a plain upright comparison is enough. Left and top edges count as inside, right
// and bottom do not: with left 0 and right 10, x = 9 hits and x = 10 misses.
bool HitTestRotatedRect(const RECT* r, int x, int y, float angleDegrees) {
    if (!r) return false;
    int px = x, py = y;
    if (angleDegrees != 0) {
        PointF c = RectEdgesCenter(*r);
        PointF p = RotatePoint(float(x), float(y), c.X, c.Y, DegToRad(-angleDegrees));
        px = RoundToInt(p.X);
        py = RoundToInt(p.Y);
    }
    return px >= r->left && px < r->right && py >= r->top && py < r->bottom;
}

// Gives the direction from the first point to the second in degrees, clockwise on screen with 0
// pointing right. Results are not folded into 0 to 360: an offset of (1, -1) gives -45, (-1, -1)
// gives 225 and straight up gives 270. Coinciding points give 0.
float AngleBetweenPoints(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    // Vertical directions are settled first because the slope below divides by dx.
    if (dx == 0) return dy > 0 ? 90.f : dy < 0 ? 270.f : 0.f;
    float a = std::atan(dy / dx) * 180.f / kPi;
    // atan covers only the right half plane, so directions to the left need half a turn added.
    return dx < 0 ? a + 180.f : a;
}

PointF RectFCenter(const RectF& r) { return PointF(r.X + r.Width / 2, r.Y + r.Height / 2); }
PointF RectCenter(const Rect& r) { return RectFCenter(ToRectF(r)); }
// The edges are added as integers and halved as floats, which keeps the half: edges 0 and 5 have
// their centre at 2.5.
PointF RectEdgesCenter(const RECT& r) { return PointF(float(r.left + r.right) / 2, float(r.top + r.bottom) / 2); }

void ExtendBounds(float& minX, float& maxX, float& minY, float& maxY, float x, float y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

float PointDistanceF(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float PointDistance(int x1, int y1, int x2, int y2) {
    // Converting before subtracting means that coordinates far apart cannot overflow an int
    // difference.
    return PointDistanceF(float(x1), float(y1), float(x2), float(y2));
}

// Scales the vector by b / (a + b), so a and b must not add up to zero.
PointF DividePoint(float x, float y, float a, float b) { return PointF(b * x / (a + b), b * y / (a + b)); }

// Splits the segment from p to q in the ratio a to b, measured from p. With p = (0, 0), a = 1, q =
// (10, 0) and b = 3 the offset from q is -7.5, giving (2.5, 0). a = 0 returns p and b = 0 returns
// q.
PointF PointBetween(const PointF& p, float a, const PointF& q, float b) {
    PointF d = DividePoint(p.X - q.X, p.Y - q.Y, a, b);
    return PointF(q.X + d.X, q.Y + d.Y);
}

// Zero degrees is the top of the ellipse and angles run clockwise, so 90 is the right end. The
// result is where a ray at that true angle meets the ellipse, not the parametric point: with rx
// 20, ry 10 and 45 degrees, c is 500 and the offset is about (8.94, -8.94), equal in both axes.
PointF EllipsePointAtAngle(float cx, float cy, float rx, float ry, int compassDegrees) {
    if (rx == 0 || ry == 0) return PointF(cx, cy);
    // Shifts the angle so that 90 means the top, and folds it into 0 to 359. The second modulo is
    // needed because % keeps the sign: -100 becomes -10, then 350.
    int r = ((compassDegrees + 90) % 360 + 360) % 360;
    float theta = float(r) * 2 * kPi / 360;
    // The tangent has no finite value at the top and bottom, so both points are returned directly.
    if (r == 90 || theta == kPi / 2) return PointF(cx, cy - ry);
    if (r == 270 || theta == 3 * kPi / 2) return PointF(cx, cy + ry);
    float t = std::tan(theta);
    float c = rx * rx * t * t + ry * ry;
    if (c <= 0) return PointF(cx, cy);
    float h = rx * ry * std::sqrt(c) / c;
    float v = h * t;
    // The tangent is the same for opposite directions; this picks the left half of the ellipse,
    // and the last return handles the right half.
    if (r < 91 || r > 269) return PointF(cx - h, cy - v);
    return PointF(cx + h, cy + v);
}

// ---- images ------------------------------------------------------------------------------------

void SetImageAttributesAlpha(ImageAttributes* attributes, int opacity) {
    if (!attributes) return;
    opacity = std::clamp(opacity, 0, 255);
    ColorMatrix m = Identity();
    // Multiplies the alpha each pixel already has, so transparent parts of the image stay
    // transparent. An opacity of 128 scales alpha by about 0.502.
    m.m[3][3] = float(opacity) / 255.f;
    attributes->SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
}

void DrawImageWithAlpha(Graphics* g, float x, float y, float w, float h, Image* image, int opacity) {
    if (!g || !image) return;
    ImageAttributes attributes;
    if (opacity < 255) SetImageAttributesAlpha(&attributes, opacity);
    // The source rectangle is the whole image in pixels, stretched to w x h. At an opacity of 255
    // or more no attributes are passed, which skips the colour matrix step.
    g->DrawImage(image, RectF(x, y, w, h), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel,
                 opacity < 255 ? &attributes : nullptr);
}

void DrawImageSilhouette(Graphics* g, float x, float y, float w, float h, Image* image, int opacity,
                         uint32_t colorref) {
    if (!g || !image) return;
    // Starting from zeros instead of the identity drops the image's own red, green and blue. The
    // last matrix row then adds a constant colour, while the image's scaled alpha keeps the shape.
    ColorMatrix m{};
    m.m[3][3] = float(std::clamp(opacity, 0, 255)) / 255.f;
    // A COLORREF holds red in its low byte, then green, then blue, the reverse of ARGB order.
    // 0x000000FF therefore paints a red silhouette.
    m.m[4][0] = float(colorref & 0xFF) / 255.f;
    m.m[4][1] = float((colorref >> 8) & 0xFF) / 255.f;
    m.m[4][2] = float((colorref >> 16) & 0xFF) / 255.f;
    m.m[4][4] = 1;
    ImageAttributes attributes;
    attributes.SetColorMatrix(&m, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
    g->DrawImage(image, RectF(x, y, w, h), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel,
                 &attributes);
}

void DrawImageWithAlphaInRect(Graphics* g, const RECT& r, Image* image, int opacity) {
    DrawImageWithAlpha(g, float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top), image,
                       opacity);
}

void DrawImageSilhouetteInRect(Graphics* g, const RECT& r, Image* image, int opacity, uint32_t colorref) {
    DrawImageSilhouette(g, float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top), image,
                        opacity, colorref);
}

void FillRoundRectWithImage(Graphics* g, Image* image, const Rect& r, int rx, int ry) {
    if (!g || !image) return;
    TextureBrush brush(image, WrapModeTileFlipXY);
    // Texture brushes tile from the origin of the coordinate system, so the brush is moved to make
    // the image start at the rectangle's corner. The image is not scaled; an area larger than it
    // is filled with mirrored copies.
    brush.TranslateTransform(REAL(r.X), REAL(r.Y));
    FillRoundRect(g, &brush, r, rx, ry, 4);
}

// ---- text --------------------------------------------------------------------------------------

void DrawStringColor(Graphics* g, const std::string& text, const Font* font, const RectF& layout,
                     const StringFormat* format, ARGB color) {
    if (!g || !font) return;
    std::wstring w = Widen(text);
    SolidBrush brush{Color(color)};
    g->DrawString(w.c_str(), int(w.size()), font, layout, format, &brush);
}

void DrawStringWithOutline(Graphics* g, const std::string& text, const Font* font, const RectF& layout,
                           const StringFormat* format, ARGB textColor, ARGB outlineColor) {
    if (!g || !font) return;
    // The eight neighbouring offsets, each one unit away in x, y or both. Together the shifted
    // copies form a ring around the glyphs.
    static const int offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (const auto& o : offsets) {
        RectF r = layout;
        r.Offset(REAL(o[0]), REAL(o[1]));
        DrawStringColor(g, text, font, r, format, outlineColor);
    }
    // The text itself goes last, since the outline copies also cover the inside of the letters.
    DrawStringColor(g, text, font, layout, format, textColor);
}

// ---- rounded rectangles ------------------------------------------------------------------------

GraphicsPath* CreateRoundRectPathF(const RectF& r, float rx, float ry) {
    // Radii are limited to half a side so opposite arcs cannot overlap, and the inner max keeps
    // the clamp range valid when the size is negative.
    rx = std::clamp(rx, 0.f, std::max(0.f, r.Width / 2));
    ry = std::clamp(ry, 0.f, std::max(0.f, r.Height / 2));
    float left = r.X, top = r.Y, right = r.X + r.Width, bottom = r.Y + r.Height;
    auto* path = new GraphicsPath();
    path->AddLine(left, bottom - ry, left, top + ry);
    path->AddArc(left, top, 2 * rx, 2 * ry, 180, 90);
    path->AddLine(left + rx, top, right - rx, top);
    path->AddArc(right - 2 * rx, top, 2 * rx, 2 * ry, 270, 90);
    path->AddLine(right, top + ry, right, bottom - ry);
    path->AddArc(right - 2 * rx, bottom - 2 * ry, 2 * rx, 2 * ry, 0, 90);
    path->AddLine(right - rx, bottom, left + rx, bottom);
    path->AddArc(left, bottom - 2 * ry, 2 * rx, 2 * ry, 90, 90);
    return path;
}

void DrawRoundRectF(Graphics* g, const Pen* pen, const RectF& r, float rx, float ry) {
    if (!g || !pen) return;
    std::unique_ptr<GraphicsPath> path(CreateRoundRectPathF(r, rx, ry));
    g->DrawPath(pen, path.get());
}

// The caller owns the returned path. For a 100 x 50 rectangle at (0, 0) with radii of 10, mode 0
// puts the right side at 99 and the right arcs at x = 79. Mode 2 keeps the side at 100 but still
// puts the arcs at 79. Mode 4 has the side at 100, the right arcs at 80, and the left side and top
// arcs at -1. Values outside 0 to 4 apply no adjustment.
GraphicsPath* CreateRoundRectPath(const Rect& r, int rx, int ry, int mode) {
    rx = std::clamp(rx, 0, std::max(0, r.Width / 2));
    ry = std::clamp(ry, 0, std::max(0, r.Height / 2));
    float left = float(r.X), top = float(r.Y), right = float(r.X + r.Width), bottom = float(r.Y + r.Height);
    // Where each side's arcs and lines lie after the fit mode's adjustment.
    float leftEdge = left, topArcY = top, rightArcX, bottomArcY;
    if (mode == 0 || mode == 1 || mode == 3) {
        right -= 1;
        bottom -= 1;
    }
    // Computed after right and bottom have been reduced, so in modes 0, 1 and 3 the arcs move
    // along with the sides.
    rightArcX = right - 2 * rx;
    bottomArcY = bottom - 2 * ry;
    if (mode == 2) {
        rightArcX -= 1;
        bottomArcY -= 1;
    }
    if (mode == 4) {
        leftEdge -= 1;
        topArcY -= 1;
    }
    float fx = float(rx), fy = float(ry);
    auto* path = new GraphicsPath();
    path->AddLine(leftEdge, bottom - fy, leftEdge, top + fy);
    path->AddArc(leftEdge, topArcY, 2 * fx, 2 * fy, 180, 90);
    path->AddLine(leftEdge + fx, top, rightArcX + fx, top);
    path->AddArc(rightArcX, topArcY, 2 * fx, 2 * fy, 270, 90);
    path->AddLine(right, top + fy, right, bottomArcY + fy);
    path->AddArc(rightArcX, bottomArcY, 2 * fx, 2 * fy, 0, 90);
    path->AddLine(rightArcX + fx, bottom, leftEdge + fx, bottom);
    path->AddArc(leftEdge, bottomArcY, 2 * fx, 2 * fy, 90, 90);
    // Retraces up to one unit of the opening line, so that a stroke overlaps itself where the
    // outline starts and ends. The max stops it from going above the end of the top left arc.
    path->AddLine(leftEdge, bottom - fy, leftEdge, std::max(top + fy, bottom - fy - 1));
    return path;
}

void FillRoundRect(Graphics* g, const Brush* brush, const Rect& r, int rx, int ry, int mode) {
    if (!g || !brush) return;
    std::unique_ptr<GraphicsPath> path(CreateRoundRectPath(r, rx, ry, mode));
    g->FillPath(brush, path.get());
}

void DrawRoundRect(Graphics* g, const Pen* pen, const Rect& r, int rx, int ry, int mode, bool halo, ARGB haloColor) {
    if (!g || !pen) return;
    std::unique_ptr<GraphicsPath> path(CreateRoundRectPath(r, rx, ry, mode));
    if (halo) DrawPathWithOutline(g, pen, path.get(), true, haloColor);
    else g->DrawPath(pen, path.get());
}

// Paints only the four corner areas between the rectangle and its rounded shape, in two passes: a
// hard-edged fill, then a smoothed stroke along the arcs.
void FillOutsideRoundRect(Graphics* g, ARGB color, const Rect& r, int rx, int ry) {
    if (!g) return;
    // Clamped here as well because the stroke below uses a larger rectangle, whose own limit would
    // allow larger radii than the fill had.
    rx = std::clamp(rx, 0, std::max(0, r.Width / 2));
    ry = std::clamp(ry, 0, std::max(0, r.Height / 2));
    SmoothingMode smoothing = g->GetSmoothingMode();
    InterpolationMode interpolation = g->GetInterpolationMode();
    // The caller's clip and quality modes are saved before any change and restored at the end.
    Region saved;
    g->GetClip(&saved);
    g->SetSmoothingMode(SmoothingModeNone);
    g->SetInterpolationMode(InterpolationModeLowQuality);

    Region corners(r);
    std::unique_ptr<GraphicsPath> inside(CreateRoundRectPath(r, rx, ry, 4));
    corners.Exclude(inside.get());
    // Intersecting keeps the caller's own clip in force while the corners are filled.
    g->SetClip(&corners, CombineModeIntersect);
    SolidBrush brush{Color(color)};
    g->FillRectangle(&brush, r);
    // The corner clip has to go before the stroke, which must also reach pixels on the inner side
    // of the arcs.
    g->SetClip(&saved, CombineModeReplace);

    if (rx > 0 || ry > 0) {
        // A one-pixel stroke along the boundary smooths the step between corner and inside.
        g->SetSmoothingMode(SmoothingModeHighQuality);
        g->SetInterpolationMode(InterpolationModeHighQualityBilinear);
        // Keeps the stroke from marking anything outside the rectangle, where the grown path
        // partly lies.
        g->SetClip(r, CombineModeIntersect);
        Pen pen{Color(color), 1};
        pen.SetLineJoin(LineJoinRound);
        // For a 100 x 50 rectangle at (0, 0) the grown one starts at -1 and is 102 wide, and mode
        // 3 takes one off the right, so the path spans -1 to 100. Its straight sides sit on or
        // beyond the rectangle's edges, leaving mainly the corner arcs to show.
        Rect grown = r;
        grown.Inflate(1, 1);
        DrawRoundRect(g, &pen, grown, rx, ry, 3, false, 0);
    }
    g->SetClip(&saved, CombineModeReplace);
    g->SetInterpolationMode(interpolation);
    g->SetSmoothingMode(smoothing);
}

// The halo is the contour of the stroke, drawn with a pen one unit wider than the original. For a
// pen of width 3 the stroke's edge is 1.5 from the path and the halo pen of width 4 reaches 3.5,
// so about 2 units show on each side.
void DrawPathWithOutline(Graphics* g, const Pen* pen, const GraphicsPath* path, bool halo, ARGB haloColor) {
    if (!g || !pen || !path) return;
    if (halo) {
        Pen outline{Color(haloColor), pen->GetWidth() + 1};
        outline.SetLineCap(pen->GetStartCap(), pen->GetEndCap(), pen->GetDashCap());
        outline.SetLineJoin(pen->GetLineJoin());
        if (pen->GetCustomStartCap()) outline.SetCustomStartCap(pen->GetCustomStartCap());
        if (pen->GetCustomEndCap()) outline.SetCustomEndCap(pen->GetCustomEndCap());
        // Widen replaces a path's contents with the contour of its stroke, so it works on a copy
        // and the caller's path remains available for the final stroke.
        std::unique_ptr<GraphicsPath> widened(path->Clone());
        widened->Widen(pen, nullptr, 0.25f);
        g->DrawPath(&outline, widened.get());
    }
    // Drawn after the halo to cover the part of it that falls within the stroke.
    g->DrawPath(pen, path);
}

void DrawRectangleWithOutline(Graphics* g, const Pen* pen, const Rect& r, bool halo, ARGB haloColor) {
    if (!g || !pen) return;
    if (!halo) {
        g->DrawRectangle(pen, r);
        return;
    }
    GraphicsPath path;
    path.AddRectangle(r);
    DrawPathWithOutline(g, pen, &path, true, haloColor);
}

void DrawEllipseWithOutline(Graphics* g, const Pen* pen, const Rect& r, bool halo, ARGB haloColor) {
    if (!g || !pen) return;
    if (!halo) {
        g->DrawEllipse(pen, r);
        return;
    }
    GraphicsPath path;
    path.AddEllipse(r);
    DrawPathWithOutline(g, pen, &path, true, haloColor);
}

namespace {
// Takes one off for an outline whose far edge would otherwise land one pixel past the size: 10
// becomes 9. Sizes from 0 to 1 become 0 instead of turning negative, and negative sizes pass
// through unchanged.
float InsideSize(float s) { return s > 1 ? s - 1 : (s > 0 ? 0 : s); }
}  // namespace

void DrawRectangleInside(Graphics* g, const Pen* pen, const RectF& r) {
    if (!g || !pen) return;
    g->DrawRectangle(pen, r.X, r.Y, InsideSize(r.Width), InsideSize(r.Height));
}

void DrawRectangleInsideI(Graphics* g, const Pen* pen, const Rect& r) { DrawRectangleInside(g, pen, ToRectF(r)); }

void FillRectangleInside(Graphics* g, const Brush* brush, const Rect& r) {
    if (!g || !brush) return;
    // Leaves the last column and row unpainted, matching the extent used by DrawRectangleInside.
    // Widths and heights of zero or less are passed on as they are.
    g->FillRectangle(brush, r.X, r.Y, r.Width > 0 ? r.Width - 1 : r.Width, r.Height > 0 ? r.Height - 1 : r.Height);
}

// Covers the outer area except for the inner shape with half-transparent grey, then outlines the
// inner shape in white. Shape 1 is an ellipse; other values give a rectangle.
void DrawSelectionShade(Graphics* g, const RectF& outer, const RectF& inner, int shape) {
    if (!g) return;
    Region shade(outer);
    GraphicsPath innerPath;
    if (shape == 1) innerPath.AddEllipse(inner);
    else innerPath.AddRectangle(inner);
    // Cutting the inner shape out of the region leaves the selected area's pixels untouched by the
    // shade.
    shade.Exclude(&innerPath);
    SolidBrush brush{Color(0x80A0A0A0)};
    g->FillRegion(&brush, &shade);
    Pen pen{Color(0xFFFFFFFF), 1};
    if (shape == 1) g->DrawEllipse(&pen, inner.X, inner.Y, inner.Width - 1, inner.Height - 1);
    else DrawRectangleInside(g, &pen, inner);
}

// Takes the inner rectangle first, the opposite of DrawSelectionShade, so the two are swapped when
// passed on.
void DrawSelectionShadeI(Graphics* g, const Rect& inner, const Rect& outer, int shape) {
    DrawSelectionShade(g, ToRectF(outer), ToRectF(inner), shape);
}

// ---- polygons and stars ------------------------------------------------------------------------

GraphicsPath* CreatePolygonPath(const Rect& r, int n) {
    n = std::max(1, n);
    float cx = r.X + r.Width / 2.f, cy = r.Y + r.Height / 2.f, rx = r.Width / 2.f, ry = r.Height / 2.f;
    int step = 360 / n;
    std::vector<PointF> points;
    for (int i = 0; i < n; ++i) points.push_back(EllipsePointAtAngle(cx, cy, rx, ry, i * step));
    // Repeating the first corner makes a stroke draw the closing side too; AddLines alone would
    // leave it open.
    points.push_back(points.front());
    auto* path = new GraphicsPath();
    path->AddLines(points.data(), int(points.size()));
    return path;
}

// Alternates n outer tips with n inner notches, starting with a tip at the top. With n = 5 the
// step is 36 degrees, and a horizontal radius of 50 puts the notches on one of 20. The caller owns
// the returned path.
GraphicsPath* CreateStarPath(const Rect& r, int n) {
    n = std::max(1, n);
    float cx = r.X + r.Width / 2.f, cy = r.Y + r.Height / 2.f, rx = r.Width / 2.f, ry = r.Height / 2.f;
    float irx, iry;
    // The notches get shallower as the number of tips rises, from a quarter of the outer radius at
    // 3 to two thirds at 7 and above. Counts of 1 and 2 also take the default.
    switch (n) {
    case 3: irx = rx * 0.25f, iry = ry * 0.25f; break;
    case 4: irx = rx / 3.f, iry = ry / 3.f; break;
    case 5: irx = rx / 2.5f, iry = ry / 2.5f; break;
    case 6: irx = rx / 1.8f, iry = ry / 1.8f; break;
    default: irx = rx / 1.5f, iry = ry / 1.5f; break;
    }
    int step = 360 / (2 * n);
    std::vector<PointF> points;
    for (int i = 0; i < 2 * n; ++i)
        points.push_back(i % 2 == 0 ? EllipsePointAtAngle(cx, cy, rx, ry, i * step)
                                    : EllipsePointAtAngle(cx, cy, irx, iry, i * step));
    points.push_back(points.front());
    auto* path = new GraphicsPath();
    path->AddLines(points.data(), int(points.size()));
    return path;
}

void FillPolygon(Graphics* g, const Brush* brush, const Rect& r, int n) {
    if (!g || !brush) return;
    std::unique_ptr<GraphicsPath> path(CreatePolygonPath(r, n));
    g->FillPath(brush, path.get());
}

void DrawPolygonWithOutline(Graphics* g, const Pen* pen, const Rect& r, int n, bool halo, ARGB haloColor) {
    std::unique_ptr<GraphicsPath> path(CreatePolygonPath(r, n));
    // Null graphics or pen are caught in this call; the path built before it is freed either way.
    DrawPathWithOutline(g, pen, path.get(), halo, haloColor);
}

void FillStar(Graphics* g, const Brush* brush, const Rect& r, int n) {
    if (!g || !brush) return;
    std::unique_ptr<GraphicsPath> path(CreateStarPath(r, n));
    g->FillPath(brush, path.get());
}

void DrawStarWithOutline(Graphics* g, const Pen* pen, const Rect& r, int n, bool halo, ARGB haloColor) {
    std::unique_ptr<GraphicsPath> path(CreateStarPath(r, n));
    DrawPathWithOutline(g, pen, path.get(), halo, haloColor);
}

// ---- line ends ---------------------------------------------------------------------------------

namespace {

// The custom end shape of a line-end type 2..6; null for the others.
std::unique_ptr<CustomLineCap> MakeCap(int type) {
    GraphicsPath fill;
    switch (type) {
    case 2: {
        const PointF p[] = {{0, 2}, {-2, -1}, {2, -1}};
        fill.AddPolygon(p, 3);
        break;
    }
    case 3: {
        const PointF p[] = {{0, 1}, {-2, -2}, {0, -0.5f}, {2, -2}};
        fill.AddPolygon(p, 4);
        break;
    }
    case 4: fill.AddEllipse(RectF(-1.5f, -1.5f, 3, 3)); break;
    case 5: fill.AddRectangle(RectF(-1.5f, -1.5f, 3, 3)); break;
    case 6: {
        const PointF p[] = {{0, 2}, {-2, 0}, {0, -2}, {2, 0}};
        fill.AddPolygon(p, 4);
        break;
    }
    default: return nullptr;
    }
    // Zero inset lets the line run right up to its end point beneath the shape, so no gap opens
    // between the two.
    return std::make_unique<CustomLineCap>(&fill, nullptr, LineCapFlat, 0.f);
}

// Types 0 and 1 use the built-in flat and round caps, and 2 to 6 the shapes from MakeCap. Any
// other type leaves the pen's current cap in place.
void SetCapType(Pen* pen, int type, bool start) {
    if (!pen) return;
    if (type == 0 || type == 1) {
        LineCap cap = type == 0 ? LineCapFlat : LineCapRound;
        start ? pen->SetStartCap(cap) : pen->SetEndCap(cap);
        return;
    }
    std::unique_ptr<CustomLineCap> cap = MakeCap(type);
    if (!cap) return;
    start ? pen->SetCustomStartCap(cap.get()) : pen->SetCustomEndCap(cap.get());
}

}  // namespace

void SetPenStartCapType(Pen* pen, int type) { SetCapType(pen, type, true); }
void SetPenEndCapType(Pen* pen, int type) { SetCapType(pen, type, false); }
