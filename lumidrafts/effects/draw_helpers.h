// Drawing helpers over an imaging-layer graphics: point and rectangle geometry, images with an
// opacity or as a silhouette, outlined text, rounded rectangles, masked corners, haloed paths,
// selection shades, polygons, stars and line ends. None changes the graphics' state for longer
// than one call.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_types.h"

#include <string>

// Geometry.
Gdiplus::Rect RectFToRect(const Gdiplus::RectF& r);
Gdiplus::Point PointFToPoint(float x, float y);
// Positive angles (radians) turn clockwise on the screen.
Gdiplus::PointF RotatePoint(float x, float y, float cx, float cy, float angle);
Gdiplus::RectF RotatedBounds(const Gdiplus::RectF& r, float angleDegrees);
Gdiplus::Rect RotatedBoundsRect(const Gdiplus::Rect& r, float angleDegrees);
bool HitTestRotatedRect(const RECT* r, int x, int y, float angleDegrees);
// Degrees from -90 to 270.
float AngleBetweenPoints(float x1, float y1, float x2, float y2);
Gdiplus::PointF RectFCenter(const Gdiplus::RectF& r);
Gdiplus::PointF RectCenter(const Gdiplus::Rect& r);
Gdiplus::PointF RectEdgesCenter(const RECT& r);
void ExtendBounds(float& minX, float& maxX, float& minY, float& maxY, float x, float y);
float PointDistanceF(float x1, float y1, float x2, float y2);
float PointDistance(int x1, int y1, int x2, int y2);
Gdiplus::PointF DividePoint(float x, float y, float a, float b);
Gdiplus::PointF PointBetween(const Gdiplus::PointF& p, float a, const Gdiplus::PointF& q, float b);
// The border point of the ellipse in a compass direction (0 up, 90 right, 180 down, 270 left).
Gdiplus::PointF EllipsePointAtAngle(float cx, float cy, float rx, float ry, int compassDegrees);

// Images.
void SetImageAttributesAlpha(Gdiplus::ImageAttributes* attributes, int opacity);
void DrawImageWithAlpha(Gdiplus::Graphics* g, float x, float y, float w, float h, Gdiplus::Image* image, int opacity);
void DrawImageSilhouette(Gdiplus::Graphics* g, float x, float y, float w, float h, Gdiplus::Image* image, int opacity,
                         uint32_t colorref);
void DrawImageWithAlphaInRect(Gdiplus::Graphics* g, const RECT& r, Gdiplus::Image* image, int opacity);
void DrawImageSilhouetteInRect(Gdiplus::Graphics* g, const RECT& r, Gdiplus::Image* image, int opacity,
                               uint32_t colorref);
void FillRoundRectWithImage(Gdiplus::Graphics* g, Gdiplus::Image* image, const Gdiplus::Rect& r, int rx, int ry);

// Text.
void DrawStringColor(Gdiplus::Graphics* g, const std::string& text, const Gdiplus::Font* font,
                     const Gdiplus::RectF& layout, const Gdiplus::StringFormat* format, Gdiplus::ARGB color);
void DrawStringWithOutline(Gdiplus::Graphics* g, const std::string& text, const Gdiplus::Font* font,
                           const Gdiplus::RectF& layout, const Gdiplus::StringFormat* format, Gdiplus::ARGB textColor,
                           Gdiplus::ARGB outlineColor);

// Shapes and strokes; the paths are new and owned by the caller.
Gdiplus::GraphicsPath* CreateRoundRectPathF(const Gdiplus::RectF& r, float rx, float ry);
void DrawRoundRectF(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::RectF& r, float rx, float ry);
// Fit modes: 0, 1, 3 keep a stroke inside the rectangle, 2 moves the right and bottom arcs in,
// 4 fills the rectangle's pixels exactly.
Gdiplus::GraphicsPath* CreateRoundRectPath(const Gdiplus::Rect& r, int rx, int ry, int mode);
void FillRoundRect(Gdiplus::Graphics* g, const Gdiplus::Brush* brush, const Gdiplus::Rect& r, int rx, int ry, int mode);
void DrawRoundRect(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::Rect& r, int rx, int ry, int mode,
                   bool halo, Gdiplus::ARGB haloColor);
void FillOutsideRoundRect(Gdiplus::Graphics* g, Gdiplus::ARGB color, const Gdiplus::Rect& r, int rx, int ry);
void DrawPathWithOutline(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::GraphicsPath* path, bool halo,
                         Gdiplus::ARGB haloColor);
void DrawRectangleWithOutline(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::Rect& r, bool halo,
                              Gdiplus::ARGB haloColor);
void DrawEllipseWithOutline(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::Rect& r, bool halo,
                            Gdiplus::ARGB haloColor);
void DrawRectangleInside(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::RectF& r);
void DrawRectangleInsideI(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::Rect& r);
void FillRectangleInside(Gdiplus::Graphics* g, const Gdiplus::Brush* brush, const Gdiplus::Rect& r);
// shape 1 is an ellipse, anything else a rectangle.
void DrawSelectionShade(Gdiplus::Graphics* g, const Gdiplus::RectF& outer, const Gdiplus::RectF& inner, int shape);
void DrawSelectionShadeI(Gdiplus::Graphics* g, const Gdiplus::Rect& inner, const Gdiplus::Rect& outer, int shape);
// n at least 1.
Gdiplus::GraphicsPath* CreatePolygonPath(const Gdiplus::Rect& r, int n);
void FillPolygon(Gdiplus::Graphics* g, const Gdiplus::Brush* brush, const Gdiplus::Rect& r, int n);
void DrawPolygonWithOutline(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::Rect& r, int n, bool halo,
                            Gdiplus::ARGB haloColor);
Gdiplus::GraphicsPath* CreateStarPath(const Gdiplus::Rect& r, int n);
void FillStar(Gdiplus::Graphics* g, const Gdiplus::Brush* brush, const Gdiplus::Rect& r, int n);
void DrawStarWithOutline(Gdiplus::Graphics* g, const Gdiplus::Pen* pen, const Gdiplus::Rect& r, int n, bool halo,
                         Gdiplus::ARGB haloColor);
// Line ends: 0 flat, 1 round, 2 triangle, 3 notched arrow, 4 circle, 5 square, 6 diamond;
// other types leave the pen alone.
void SetPenStartCapType(Gdiplus::Pen* pen, int type);
void SetPenEndCapType(Gdiplus::Pen* pen, int type);
