// The canvas's tools: the mode setters and the drawing settings, the rubber band with its ratio
// rules, moving and resizing the crop or region rectangle, cutting the crop out, the soft round
// brush mask and the stroke mask of one segment, the free-hand, line, clone stamp and effect brush
// tools, the colour picker and the wheel's brush keys.
#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/platform/ui_thread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The number of entries in each radius table of ComputeBrushKernel. Raising it without extending
// the tables would leave zero radii at their ends.
constexpr int kBrushSizeCount = 4;
// A mask side beyond this would only come from a zoom far below any zoom step.
constexpr int kMaxBrushHalfSide = 4096;

bool IsBrushSizeIndex(int index) { return index >= 0 && index < kBrushSizeCount; }

// A drawing setting; the next free-hand stroke starts a new object instead of joining the last.
template <class T>
void StoreSetting(T& field, T value, int64_t& strokeTime) {
    field = value;
    strokeTime = 0;
}

// Left to right, or top to bottom, in place.
void MirrorMask(StrokeMask& mask, bool horizontal) {
    const int width = mask.width, height = mask.height;
    if (horizontal) {
        for (int y = 0; y < height; ++y) {
            uint8_t* row = mask.bytes.data() + size_t(y) * size_t(width);
            std::reverse(row, row + width);
        }
        return;
    }
    // Rows are swapped in pairs from the outside in; with an odd height the middle row stays where
    // it is.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(mask.bytes.begin() + ptrdiff_t(top) * width, mask.bytes.begin() + ptrdiff_t(top + 1) * width,
                         mask.bytes.begin() + ptrdiff_t(bottom) * width);
}

}  // namespace

// ---- modes

void CPhotoEditCtrl::SetMode(int mode, bool clearSelection, bool repaint) {
    // A brush stroke cut short by a new tool leaves the photo as it was before the stroke.
    CancelBrushStroke();
    // The capture is released while the old tracking and drag flags can still be read; they are
    // reset just below.
    if (m_tracking != 0 || m_panning || m_navigatorDrag) ReleaseCapture();
    StopAutoscroll();
    m_mode = mode;
    m_tracking = 0;
    m_panning = false;
    m_navigatorDrag = false;
    // The ratio, the tool style and the crop shape go back to their defaults here, so a setter
    // such as SetCropMode or SetShapeMode must assign its own values after calling SetMode.
    m_cropRatioX = m_cropRatioY = 0;
    m_toolStyle = 0;
    m_cropShape = 0;
    m_cropRound = false;
    m_drawing = false;
    m_strokePoints.clear();
    if (clearSelection) ClearSelection();
    if (repaint) Invalidate(FALSE);
}

void CPhotoEditCtrl::ResetTool() { SetMode(kModeNone, true, true); }

void CPhotoEditCtrl::SetRedEyeMode() { SetMode(kModeRedEye, true, true); }

void CPhotoEditCtrl::SetMoleMode(int variant) {
    // Here and in the mosaic setter, -1 keeps the value of the last use.
    if (variant != -1) m_rectParam2 = variant;
    SetMode(kModeMole, true, true);
}

void CPhotoEditCtrl::SetMosaicMode(int level) {
    if (level != -1) m_rectParam3 = level;
    SetMode(kModeMosaic, true, true);
}

// With fixed set, the two numbers are a size in photo pixels rather than a ratio, and the
// rectangle is there at once. It is cut to the photo and then pushed inside it: on a photo 800
// wide, a width of 400 at x 600 starts at 400. The size after cutting becomes the ratio, so later
// dragging keeps its shape.
void CPhotoEditCtrl::SetCropMode(int ratioX, int ratioY, bool fixed, int x, int y) {
    // No repaint is asked for yet, since the rectangle is still to be set and the end of the
    // function invalidates.
    SetMode(kModeCrop, true, false);
    m_cropRatioX = ratioX;
    m_cropRatioY = ratioY;
    if (fixed && HasPhoto()) {
        const CSize photo = GetPhotoSize();
        const int width = std::clamp<int>(ratioX, 1, std::max<int>(photo.cx, 1));
        const int height = std::clamp<int>(ratioY, 1, std::max<int>(photo.cy, 1));
        const int left = x < 0 ? 0 : std::max<int>(0, std::min<int>(x, photo.cx - width));
        const int top = y < 0 ? 0 : std::max<int>(0, std::min<int>(y, photo.cy - height));
        m_selectionRect = CRect(left, top, left + width, top + height);
        m_cropRatioX = width;
        m_cropRatioY = height;
    }
    Invalidate(FALSE);
}

void CPhotoEditCtrl::SetObjectMode(bool clearSelection) { SetMode(kModeObject, clearSelection, true); }

void CPhotoEditCtrl::SetClickMode() { SetMode(kModeClick, true, true); }

void CPhotoEditCtrl::SetCloneStampMode(int sizeIndex) {
    // Choosing the tool anew forgets the source, so the next press sets one instead of painting.
    m_cloneSourceSet = false;
    if (IsBrushSizeIndex(sizeIndex)) m_brushSize = sizeIndex;
    SetMode(kModeCloneStamp, true, true);
    // The kernel comes after SetMode because its radius table is picked by m_mode.
    ComputeBrushKernel();
}

// An index out of range keeps the current size, and a subKind of -1 keeps the current one. The
// subkind matters to BrushStep for the kinds 3, 4 and 7, where 0 paints at the gentler strength;
// that is why the setters for those kinds pass 0 or 2 and the others pass -1.
void CPhotoEditCtrl::SetBrushMode(int kind, int subKind, int sizeIndex) {
    if (IsBrushSizeIndex(sizeIndex)) m_brushSize = sizeIndex;
    m_brushKind = kind;
    if (subKind != -1) m_brushSubKind = subKind;
    SetMode(kModeBrush, true, true);
    ComputeBrushKernel();
}

void CPhotoEditCtrl::SetPaintBrushMode(int sizeIndex) { SetBrushMode(0, -1, sizeIndex); }
void CPhotoEditCtrl::SetGrayscaleBrushMode(int sizeIndex) { SetBrushMode(1, -1, sizeIndex); }
void CPhotoEditCtrl::SetSepiaBrushMode(int sizeIndex) { SetBrushMode(2, -1, sizeIndex); }
void CPhotoEditCtrl::SetBrightenBrushMode(int sizeIndex) { SetBrushMode(3, 0, sizeIndex); }
void CPhotoEditCtrl::SetStrongBrightenBrushMode(int sizeIndex) { SetBrushMode(3, 2, sizeIndex); }
void CPhotoEditCtrl::SetDeepenBrushMode(int sizeIndex) { SetBrushMode(4, 0, sizeIndex); }
void CPhotoEditCtrl::SetStrongDeepenBrushMode(int sizeIndex) { SetBrushMode(4, 2, sizeIndex); }
void CPhotoEditCtrl::SetDarkenBrushMode(int sizeIndex) { SetBrushMode(7, 0, sizeIndex); }
void CPhotoEditCtrl::SetStrongDarkenBrushMode(int sizeIndex) { SetBrushMode(7, 2, sizeIndex); }
void CPhotoEditCtrl::SetNegativeBrushMode(int sizeIndex) { SetBrushMode(8, -1, sizeIndex); }
void CPhotoEditCtrl::SetMosaicBrushMode(int sizeIndex) { SetBrushMode(9, -1, sizeIndex); }
void CPhotoEditCtrl::SetJitterBrushMode(int sizeIndex) { SetBrushMode(10, -1, sizeIndex); }
void CPhotoEditCtrl::SetCrystallizeBrushMode(int sizeIndex) { SetBrushMode(11, -1, sizeIndex); }
void CPhotoEditCtrl::SetLowBlurBrushMode(int sizeIndex) { SetBrushMode(12, -1, sizeIndex); }
void CPhotoEditCtrl::SetBlurBrushMode(int sizeIndex) { SetBrushMode(13, -1, sizeIndex); }
void CPhotoEditCtrl::SetHighBlurBrushMode(int sizeIndex) { SetBrushMode(14, -1, sizeIndex); }
void CPhotoEditCtrl::SetSmartBlurBrushMode(int sizeIndex) { SetBrushMode(15, -1, sizeIndex); }
void CPhotoEditCtrl::SetHighSmartBlurBrushMode(int sizeIndex) { SetBrushMode(16, -1, sizeIndex); }

void CPhotoEditCtrl::SetColourPickerMode() { SetMode(kModeColourPicker, true, true); }

void CPhotoEditCtrl::SetFreehandMode() { SetMode(kModeFreehand, true, true); }

void CPhotoEditCtrl::SetLineMode() { SetMode(kModeLine, true, true); }

// The shape is stored after SetMode, which has just cleared m_toolStyle. Type 3, for example,
// gives tool style 2, while 1 and anything above 4 give 0.
void CPhotoEditCtrl::SetShapeMode(int shapeType) {
    SetMode(kModeShape, true, true);
    m_shapeType = shapeType;
    // The rubber band's outline: ellipse, polygon and star have their own, the rest a rectangle.
    m_toolStyle = shapeType >= 2 && shapeType <= 4 ? shapeType - 1 : 0;
}

// ---- settings

void CPhotoEditCtrl::SetDrawingColour(COLORREF colour) { StoreSetting(m_drawingColour, colour, m_strokeTime); }
void CPhotoEditCtrl::SetAlphaOn(bool on) { StoreSetting(m_alphaOn, on, m_strokeTime); }
void CPhotoEditCtrl::SetAlphaValue(int alpha) { StoreSetting(m_alpha, alpha, m_strokeTime); }
void CPhotoEditCtrl::SetLineWidth(int width) { StoreSetting(m_lineWidth, width, m_strokeTime); }
void CPhotoEditCtrl::SetRoundness(int roundness) { StoreSetting(m_roundness, roundness, m_strokeTime); }
void CPhotoEditCtrl::SetFilled(bool on) { StoreSetting(m_filled, on, m_strokeTime); }
void CPhotoEditCtrl::SetOutline(bool on) { StoreSetting(m_outline, on, m_strokeTime); }
void CPhotoEditCtrl::SetOutlineColour(COLORREF colour) { StoreSetting(m_outlineColour, colour, m_strokeTime); }
void CPhotoEditCtrl::SetPolygonPoints(int points) { StoreSetting(m_polygonPoints, points, m_strokeTime); }

void CPhotoEditCtrl::SetLineStyle(int index) {
    if (index < 0 || index >= LineTypes::GetInstance(true)->GetCount()) return;
    StoreSetting(m_lineStyle, index, m_strokeTime);
}

// Returns the number of caps in any case, so a call with an index out of range is a plain query
// that changes nothing.
int CPhotoEditCtrl::SetLineCap(int index) {
    const int count = LineCaps::GetInstance(true)->GetCount();
    if (index >= 0 && index < count) StoreSetting(m_lineCap, index, m_strokeTime);
    return count;
}

void CPhotoEditCtrl::SetBrushColour(Gdiplus::ARGB colour) { m_brushColour = colour; }

void CPhotoEditCtrl::SetBrushSize(int index) {
    // In other modes the new index is merely stored; entering a brush mode computes the kernel
    // from it.
    if (!IsBrushSizeIndex(index) || index == m_brushSize) return;
    m_brushSize = index;
    if (m_mode != kModeCloneStamp && m_mode != kModeBrush) return;
    // The outline is painted as an overlay: a repaint shows it at the new size.
    ComputeBrushKernel();
    Invalidate(FALSE);
}

void CPhotoEditCtrl::SetCropBackground(COLORREF colour) { m_cropBackground = colour; }

void CPhotoEditCtrl::SetCropShape(int shape) {
    m_cropShape = shape;
    m_cropRound = shape == 1;
}

void CPhotoEditCtrl::SetCropAutoOrient(bool on) { m_cropAutoOrient = on; }

bool CPhotoEditCtrl::IsRoundedRectMode() const { return m_mode == kModeShape && m_shapeType == 1; }

// A filled shape has no line of its own to style, so the line settings count for shapes just while
// m_filled is off.
bool CPhotoEditCtrl::UsesLineSettings() const {
    return m_mode == kModeFreehand || m_mode == kModeLine || (m_mode == kModeShape && !m_filled);
}

bool CPhotoEditCtrl::UsesOutlineSettings() const { return UsesLineSettings() && m_outline; }

// ---- rectangles

CRect CPhotoEditCtrl::ConstrainRect(int x1, int y1, int x2, int y2, bool clamp) {
    const CSize photo = GetPhotoSize();
    auto clampX = [&](int x) { return clamp ? std::clamp<int>(x, 0, std::max<int>(photo.cx, 0)) : x; };
    auto clampY = [&](int y) { return clamp ? std::clamp<int>(y, 0, std::max<int>(photo.cy, 0)) : y; };
    CRect rect(clampX(std::min(x1, x2)), clampY(std::min(y1, y2)), clampX(std::max(x1, x2)), clampY(std::max(y1, y2)));

    // Shift asks for a square and overrides the crop ratio. Object mode is left out.
    const bool square = (m_mouseFlags & MK_SHIFT) != 0 && m_mode != kModeObject;
    int ratioX = square ? 1 : m_cropRatioX, ratioY = square ? 1 : m_cropRatioY;
    if (ratioX < 1 || ratioY < 1) return rect;
    if (!square && m_mode == kModeCrop && m_cropAutoOrient) {
        const int width = rect.Width(), height = rect.Height();
        // The ratio turns to match the way the user drags: 4:3 with a band 50 wide and 80 high
        // becomes 3:4. The members are exchanged too, so the later steps of the drag and the
        // resizing start from the turned ratio.
        if ((ratioX > ratioY && width < height) || (ratioX < ratioY && width > height)) {
            std::swap(ratioX, ratioY);
            std::swap(m_cropRatioX, m_cropRatioY);
        }
    }

    // The band grows away from the press point (the first point).
    const CPoint anchor(clampX(x1), clampY(y1));
    const int impliedWidth = MulDiv(rect.Height(), ratioX, ratioY);
    const int impliedHeight = MulDiv(rect.Width(), ratioY, ratioX);
    // The side that lies on the anchor stays fixed and the opposite one moves, so a band dragged
    // upwards grows upwards.
    auto setHeight = [&](int height) {
        if (rect.top == anchor.y) {
            rect.bottom = rect.top + height;
        } else {
            rect.top = rect.bottom - height;
        }
    };
    auto setWidth = [&](int width) {
        if (rect.left == anchor.x) {
            rect.right = rect.left + width;
        } else {
            rect.left = rect.right - width;
        }
    };
    // The band is widened or heightened to the ratio, not shrunk. At 4:3 a drag of 100 by 50
    // implies a width of 67, less than 100, so the height becomes 75; a drag of 100 by 90 implies
    // 120 and becomes 120 by 90.
    if (impliedWidth < rect.Width()) {
        setHeight(impliedHeight);
    } else {
        setWidth(impliedWidth);
    }

    if (clamp) {
        // Growing to the ratio can push a side out of the photo again. That side is cut and the
        // other one follows: 120 by 90 at 4:3 on a photo 100 wide becomes 100 by 75. The vertical
        // check runs second, on the height the first one may have changed.
        if (rect.left < 0 || rect.right > photo.cx) {
            rect.left = std::max<int>(rect.left, 0);
            rect.right = std::min<int>(rect.right, photo.cx);
            setHeight(MulDiv(rect.Width(), ratioY, ratioX));
        }
        if (rect.top < 0 || rect.bottom > photo.cy) {
            rect.top = std::max<int>(rect.top, 0);
            rect.bottom = std::min<int>(rect.bottom, photo.cy);
            setWidth(MulDiv(rect.Height(), ratioX, ratioY));
        }
    }
    return rect;
}

// The distance dragged, in photo pixels. The press point goes through its own conversion,
// ViewToPhotoAtPress, while the current point uses the present view.
CPoint CPhotoEditCtrl::DragOffset() const {
    const CPoint now = ViewToPhoto(m_mousePoint.x, m_mousePoint.y);
    const CPoint press = ViewToPhotoAtPress(m_pressPoint.x, m_pressPoint.y);
    int dx = now.x - press.x, dy = now.y - press.y;
    // Shift keeps the larger of the two movements and drops the other; when both are equal, both
    // stay.
    if ((m_mouseFlags & MK_SHIFT) != 0) {
        if (std::abs(dx) < std::abs(dy)) dx = 0;
        if (std::abs(dy) < std::abs(dx)) dy = 0;
    }
    return CPoint(dx, dy);
}

CRect CPhotoEditCtrl::MoveRect() const {
    const CPoint offset = DragOffset();
    int dx = offset.x, dy = offset.y;
    // Held inside the photo; a rectangle larger than the photo stays where it was on that axis.
    const CSize photo = GetPhotoSize();
    const CRect& saved = m_savedSelectionRect;
    // The offset is measured from the rectangle saved at the press, so moves do not add up. On a
    // photo 100 wide, a rectangle from 20 to 60 dragged by 70 is held to 40 and ends at 60 to 100;
    // dragged by -50 it is held to -20.
    dx = std::max<int>(std::min<int>(dx, photo.cx - saved.right), -saved.left);
    dy = std::max<int>(std::min<int>(dy, photo.cy - saved.bottom), -saved.top);
    if (saved.Width() > photo.cx) dx = 0;
    if (saved.Height() > photo.cy) dy = 0;
    CRect moved = saved;
    moved.OffsetRect(dx, dy);
    return moved;
}

CRect CPhotoEditCtrl::ResizeRect() const {
    // A ratio needs both parts; if either is 0 or less, the sides move independently.
    const bool free = m_cropRatioX <= 0 || m_cropRatioY <= 0;
    return ResizeRectByHandle(m_cropRatioX, m_cropRatioY, free, 0.0f, true);
}

bool CPhotoEditCtrl::HasSelectionRect() const { return HasPhoto() && !m_selectionRect.IsRectEmpty(); }

bool CPhotoEditCtrl::GetSelectionSize(CSize& out) const {
    if (m_selectionRect.IsRectEmpty()) return false;
    out = m_selectionRect.Size();
    return true;
}

// Cuts the selection out of the flattened picture, objects included. The picture is not widened
// for objects that stick out, so the frame's margins are the whole distance between photo and
// image coordinates. On failure out is not touched, because the cut goes into a local first.
bool CPhotoEditCtrl::CropInto(BitmapEx& out) {
    if (!HasSelectionRect()) return false;
    BitmapEx flat;
    if (!RenderToImage(flat, false, 0)) return false;
    CRect rect = m_selectionRect;
    if (HasFrame()) {
        const CRect margins = GetFrameMargins();
        // m_selectionRect counts from the photo's corner while the flat image begins at the
        // frame's: with a left margin of 10, a selection starting at 30 is cut at 40.
        rect.OffsetRect(margins.left, margins.top);
    }
    BitmapEx cut;
    const bool done =
        m_cropRound ? flat.CropEllipse(&rect, 1, ColorRefToArgb(m_cropBackground, 255), &cut) : flat.Crop(&rect, &cut);
    if (!done || !cut.IsValid()) return false;
    out.TakeFrom(cut);
    return true;
}

// ---- brushes

int CPhotoEditCtrl::ComputeBrushKernel() {
    static constexpr int kPaintRadius[kBrushSizeCount] = {3, 7, 15, 21};
    static constexpr int kEffectRadius[kBrushSizeCount] = {7, 15, 25, 39};
    static constexpr int kStampRadius[kBrushSizeCount] = {5, 10, 20, 30};
    const int size = std::clamp(m_brushSize, 0, kBrushSizeCount - 1);
    const int radius =
        m_mode == kModeBrush ? (m_brushKind == 0 ? kPaintRadius : kEffectRadius)[size] : kStampRadius[size];
    // Sized in view pixels: zooming in makes the brush smaller on the photo.
    const double zoom = std::isfinite(m_zoom) && m_zoom > 0.0f ? double(m_zoom) : 1.0;
    // A radius of 15 gives a half side of 30 at zoom 0.5 and of 8 at zoom 2, where 7.5 rounds up.
    // The lower limit of 1 keeps the brush at least 3 by 3 pixels at high zoom.
    const int half = int(std::clamp<double>(std::round(radius / zoom), 1.0, kMaxBrushHalfSide));
    const int side = 2 * half + 1;
    // The kernel depends on nothing but its side, so an equal side means the stored one still
    // fits.
    if (side == m_brushSide) return half;

    m_brushSide = side;
    m_brushKernel.assign(size_t(side) * size_t(side), 0);
    const double centre = side / 2.0;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            // Distances run between pixel centres, hence the 0.5; with an odd side the middle
            // pixel has distance 0.
            const double d = std::hypot(column + 0.5 - centre, row + 0.5 - centre);
            // A soft step that falls from the middle outwards: 255 at distance 0, about 128 at two
            // thirds of the radius, 2 at the full radius and 0 in the corners.
            const double value = 255.0 / (1.0 + std::exp(15.0 * d / centre - 10.0));
            m_brushKernel[size_t(row) * size_t(side) + size_t(column)] = uint8_t(std::floor(value + 0.5));
        }
    }
    return half;
}

// Lays the brush with its centre on (x, y), in the mask's own coordinates. A stamp that does not
// fit entirely is skipped, not clipped, so the mask must have been sized with half a brush to
// spare on each side, as StampSegmentMask does.
void StrokeMask::Stamp(int x, int y, int side, const std::vector<uint8_t>& brush) {
    if (side <= 0 || brush.size() != size_t(side) * size_t(side)) return;
    const int left = x - side / 2, top = y - side / 2;
    if (left < 0 || top < 0 || left + side > width || top + side > height) return;
    for (int row = 0; row < side; ++row) {
        uint8_t* target = bytes.data() + size_t(top + row) * size_t(width) + size_t(left);
        const uint8_t* source = brush.data() + size_t(row) * size_t(side);
        // The larger value wins instead of the sum; the stamps of a segment overlap heavily, and
        // adding them would harden the soft edge.
        for (int column = 0; column < side; ++column) target[column] = std::max(target[column], source[column]);
    }
}

// Covers the way between two stroke points with brush stamps, one for each step along the longer
// axis, so that fast pointer moves leave no gaps. Left and top of the mask are photo coordinates
// and may be negative near the edge. An unsuitable kernel gives a mask without bytes, which the
// caller tests for.
StrokeMask CPhotoEditCtrl::StampSegmentMask(int x1, int y1, int x2, int y2, int side,
                                            const std::vector<uint8_t>& kernel) {
    StrokeMask mask;
    if (side <= 0 || kernel.size() != size_t(side) * size_t(side)) return mask;
    const int half = side / 2;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    // The mask spans both end points plus half a brush all round: from (0, 0) to (3, 1) with side
    // 3 it starts at (-1, -1) and is 6 by 4.
    mask.left = std::min(x1, x2) - half;
    mask.top = std::min(y1, y2) - half;
    mask.width = dx + side;
    mask.height = dy + side;
    mask.bytes.assign(size_t(mask.width) * size_t(mask.height), 0);

    // Drawn from the top-left corner to the bottom-right one, then turned to the real direction.
    mask.Stamp(half, half, side, kernel);
    if (dx == 0 && dy == 0) return mask;
    mask.Stamp(dx + half, dy + half, side, kernel);
    if (dx < dy) {
        for (int n = 1; n < dy; ++n) mask.Stamp(half + MulDiv(n, dx, dy), half + n, side, kernel);
    } else {
        // For that segment, with half at 1, the ends are stamped at (1, 1) and (4, 2) and the
        // steps between at (2, 1) and (3, 2), since MulDiv rounds a third to 0 and two thirds to
        // 1.
        for (int n = 1; n < dx; ++n) mask.Stamp(half + n, half + MulDiv(n, dy, dx), side, kernel);
    }
    // A segment that runs both leftward and upward covers the same diagonal as one running
    // rightward and downward, so just the two mixed directions are mirrored.
    const bool leftward = x2 < x1, upward = y2 < y1;
    if (leftward && !upward) MirrorMask(mask, true);
    if (upward && !leftward) MirrorMask(mask, false);
    return mask;
}

// ---- free hand and line

int64_t CPhotoEditCtrl::StrokeClockSeconds() { return AfxUiNow() / 1000; }

// Adds a point to the stroke and drops the one before it when that merely lies on a straight way.
// The points (0, 0) and (10, 5) followed by (20, 10) become (0, 0) and (20, 10). Followed by (4,
// 2) instead, the slope is equal but the direction turns, so (10, 5) stays as the turning point.
void CPhotoEditCtrl::AddStrokePoint(CPoint point) {
    const int64_t now = StrokeClockSeconds();
    // While points keep coming within 2 seconds the time moves along, so a stroke begun soon after
    // the last one can still join it in EndFreehandStroke, however long it is drawn. This stands
    // before the test for a repeated point, so such a point counts too.
    if (now - m_strokeTime < 2) m_strokeTime = now;
    if (!m_strokePoints.empty() && m_strokePoints.back() == point) return;
    const size_t count = m_strokePoints.size();
    if (count >= 2) {
        const CPoint p1 = m_strokePoints[count - 2], p2 = m_strokePoints[count - 1];
        bool continues = false;
        // Vertical runs are handled apart, as their slope would divide by zero.
        if (p1.x == p2.x) {
            continues = point.x == p2.x && (p1.y < p2.y ? point.y >= p2.y : point.y <= p2.y);
        } else if (point.x != p2.x) {
            // The slopes as the stroke's own arithmetic gives them; the last point goes only
            // when the stroke keeps its direction, never at a turn back along the same line.
            const float slope = float(p2.y - point.y) / float(p2.x - point.x);
            const float before = float(p1.y - p2.y) / float(p1.x - p2.x);
            continues = slope == before && (p2.x > p1.x) == (point.x > p2.x);
        }
        if (continues) m_strokePoints.pop_back();
    }
    m_strokePoints.push_back(point);
}

void CPhotoEditCtrl::FreehandPress(UINT flags, CPoint point) {
    m_tracking = 5;
    // With Shift held the earlier points stay, so the new press continues the same stroke and is
    // joined to it by a straight line.
    if ((flags & MK_SHIFT) == 0) m_strokePoints.clear();
    m_axisLock = 0;
    AddStrokePoint(ViewToPhoto(point.x, point.y));
    m_drawing = true;
    if (m_strokePoints.size() >= 2) Invalidate(FALSE);
}

// Adds the pointer's position to the stroke. The first move with Shift held picks an axis: 1 keeps
// the height, 2 keeps the column. It stays locked until the next press, even if Shift is let go. A
// move equally far on both axes decides nothing and is dropped.
void CPhotoEditCtrl::FreehandMove(UINT flags, CPoint point) {
    if (!m_drawing || m_strokePoints.empty()) return;
    CPoint p = ViewToPhoto(point.x, point.y);
    const CPoint last = m_strokePoints.back();
    if (m_axisLock == 0 && (flags & MK_SHIFT) != 0) {
        const int dx = std::abs(p.x - last.x), dy = std::abs(p.y - last.y);
        if (dx == dy) return;
        m_axisLock = dy < dx ? 1 : 2;
    }
    if (m_axisLock == 1) p.y = last.y;
    if (m_axisLock == 2) p.x = last.x;
    AddStrokePoint(p);
    Invalidate(FALSE);
}

void CPhotoEditCtrl::FreehandRelease(UINT flags) {
    m_drawing = false;
    m_tracking = 0;
    // With Shift held the stroke stays open after the button goes up, and FreehandShiftReleased
    // completes it.
    if ((flags & MK_SHIFT) == 0) FinishFreehand();
}

void CPhotoEditCtrl::FreehandShiftReleased() {
    // While the button is still down the key changes nothing; the stroke then ends in
    // FreehandRelease.
    if (m_mode == kModeFreehand && !m_drawing && !m_strokePoints.empty()) FinishFreehand();
}

void CPhotoEditCtrl::FinishFreehand() {
    // A click, or points that all lie on one spot, makes no object and no history step.
    const bool moved =
        m_strokePoints.size() >= 2 && std::any_of(m_strokePoints.begin() + 1, m_strokePoints.end(),
                                                  [&](const CPoint& p) { return p != m_strokePoints.front(); });
    if (moved && HasPhoto()) {
        EndFreehandStroke();
        // The listener is told last, when the object and the cleared selection are in place.
        ClearSelection();
        if (m_editListener != nullptr) m_editListener->OnEditApplied(this);
    }
    m_strokePoints.clear();
    Invalidate(FALSE);
}

void CPhotoEditCtrl::LinePress(CPoint point) {
    m_tracking = 6;
    m_strokePoints.assign(1, ViewToPhoto(point.x, point.y));
}

void CPhotoEditCtrl::LineMove(UINT flags, CPoint point) {
    if (m_tracking != 6 || m_strokePoints.empty()) return;
    // The moving end from the last move is taken off first, so the list holds the press point and
    // at most one other.
    if (m_strokePoints.size() == 2) m_strokePoints.pop_back();
    if (m_strokePoints.size() != 1) return;
    const CPoint first = m_strokePoints.front();
    CPoint p = ViewToPhoto(point.x, point.y);
    // Shift makes the line horizontal or vertical, whichever is nearer to the pointer; an exact
    // diagonal is left as it is.
    if ((flags & MK_SHIFT) != 0) {
        const int dx = std::abs(p.x - first.x), dy = std::abs(p.y - first.y);
        if (dy < dx) p.y = first.y;
        if (dx < dy) p.x = first.x;
    }
    m_strokePoints.push_back(p);
    Invalidate(FALSE);
}

void CPhotoEditCtrl::FinishLine() {
    m_tracking = 0;
    // A line without length makes no object. The points are cleared below in either case.
    if (m_strokePoints.size() == 2 && m_strokePoints[0] != m_strokePoints[1] && HasPhoto()) {
        AddLineObject();
        ClearSelection();
        if (m_editListener != nullptr) m_editListener->OnEditApplied(this);
    }
    m_strokePoints.clear();
    Invalidate(FALSE);
}

void CPhotoEditCtrl::AbandonLine() {
    if (m_mode != kModeLine || m_strokePoints.empty()) return;
    m_tracking = 0;
    m_strokePoints.clear();
    Invalidate(FALSE);
}

// ---- clone stamp and effect brush

void CPhotoEditCtrl::CloneStampPress(UINT flags, CPoint point, bool altHeld) {
    m_ringShown = false;
    if (altHeld) m_cloneSourceSet = false;
    const CPoint p = ViewToPhoto(point.x, point.y);
    m_ringCentre = p;
    if (!m_cloneSourceSet) {
        m_tracking = 0;
        m_cloneSourceSet = true;
        m_cloneSource = p;
        m_cloneOffset = CPoint(0, 0);
        m_ringShown = true;
        Invalidate(FALSE);
        return;
    }
    // A zero offset stands for not yet known. With the source at (50, 50) a press at (80, 60)
    // fixes (30, 10), and a stroke point at (90, 60) then copies from around (60, 50).
    if (m_cloneOffset == CPoint(0, 0)) m_cloneOffset = p - m_cloneSource;
    if (m_cloneOffset == CPoint(0, 0)) {
        // A press on the source itself would copy the pixels onto themselves.
        m_ringShown = true;
        Invalidate(FALSE);
        return;
    }
    m_tracking = 7;
    m_mouseFlags = flags;
    BeginBrushStroke(p);
}

void CPhotoEditCtrl::BrushPress(UINT flags, CPoint point) {
    m_ringShown = false;
    m_tracking = 8;
    m_mouseFlags = flags;
    BeginBrushStroke(ViewToPhoto(point.x, point.y));
}

// Starts a stroke of either brush tool. From here on m_photo is painted directly while
// m_workingCopy keeps the photo from before the stroke, which CancelBrushStroke and
// FinishBrushStroke need. The mode, m_tracking and m_mouseFlags must be set by the caller.
void CPhotoEditCtrl::BeginBrushStroke(CPoint p) {
    m_strokePoints.clear();
    m_drawing = true;
    m_workingCopy = m_photo;
    // One byte for each photo pixel, all zero at the start. It is handed to each step of the
    // stroke, and FinishBrushStroke finds the painted area from its nonzero bytes.
    m_strokeMask.assign(size_t(std::max(m_photo.GetWidth(), 0)) * size_t(std::max(m_photo.GetHeight(), 0)), 0);
    m_strokeView.Clear();
    // The press itself paints, so a click without a move leaves one dab.
    BrushStep(p);
    m_ringCentre = p;
    m_ringShown = true;
    Invalidate(FALSE);
}

void CPhotoEditCtrl::BrushMove(UINT flags, CPoint point) {
    if (m_mode != kModeCloneStamp && m_mode != kModeBrush) return;
    m_mouseFlags = flags;
    m_ringCentre = ViewToPhoto(point.x, point.y);
    // Without a stroke the move just carries the ring along.
    if ((m_tracking == 7 || m_tracking == 8) && m_drawing) BrushStep(m_ringCentre);
    m_ringShown = true;
    Invalidate(FALSE);
}

// Paints one step into m_photo and shows it. The clone stamp sets a single dab at p, the effect
// brush covers the whole way from the previous point. Shift lowers the strength, and true means
// that pixels were painted.
bool CPhotoEditCtrl::BrushStep(CPoint p) {
    const int half = ComputeBrushKernel();
    const int side = m_brushSide;
    const bool shift = (m_mouseFlags & MK_SHIFT) != 0;
    // The first step has no previous point, so its segment runs from p to p and shrinks to one
    // stamp.
    const CPoint previous = m_strokePoints.empty() ? p : m_strokePoints.back();
    m_strokePoints.push_back(p);
    const int width = m_photo.GetWidth(), height = m_photo.GetHeight();
    // The mask must match the photo's size exactly, since its rows are addressed by the photo's
    // width.
    if (!m_drawing || !HasPhoto() || !m_workingCopy.IsValid() || m_strokeMask.size() != size_t(width) * size_t(height))
        return false;

    bool painted = false;
    CRect block;
    if (m_mode == kModeCloneStamp) {
        const CPoint s = p - m_cloneOffset;
        if (s.x < 1 || s.x >= width || s.y < 1 || s.y >= height) return false;
        // Both blocks are clipped to the photo by the stamp, pixel by pixel.
        painted = m_photo.StampImageMasked(m_workingCopy, s.x - half, s.y - half, side, side, p.x - half, p.y - half,
                                           side, side, m_strokeMask.data(), m_brushKernel.data(), shift ? 30 : 100);
        block = CRect(p.x - half, p.y - half, p.x - half + side, p.y - half + side);
    } else if (m_mode == kModeBrush) {
        const StrokeMask mask = StampSegmentMask(previous.x, previous.y, p.x, p.y, side, m_brushKernel);
        if (mask.bytes.empty()) return false;
        block = CRect(mask.left, mask.top, mask.left + mask.width, mask.top + mask.height);
        const bool gentle = (m_brushKind == 3 || m_brushKind == 4 || m_brushKind == 7) && m_brushSubKind == 0;
        // Gentle kinds paint at 30, or 15 with Shift; the others at 100, or 30 with Shift.
        const int strength = gentle ? (shift ? 15 : 30) : (shift ? 30 : 100);
        if (m_brushKind == 0) {
            painted = m_photo.StampColourMasked(m_workingCopy, mask.left, mask.top, mask.width, mask.height,
                                                m_strokeMask.data(), mask.bytes.data(), m_brushColour, strength);
        } else {
            painted = m_photo.PaintEffectStroke(m_brushKind, m_workingCopy, mask.left, mask.top, mask.width,
                                                mask.height, m_strokeMask.data(), mask.bytes.data(), strength, side);
        }
    }
    if (!painted) return false;
    ShowBrushBlock(block);
    return true;
}

// Refreshes the view for a block of photo pixels that has just been painted. Without a frame it
// works on m_strokeView, the photo at view size, which lives as long as the stroke.
void CPhotoEditCtrl::ShowBrushBlock(const CRect& block) {
    const int width = m_photo.GetWidth(), height = m_photo.GetHeight();
    const CSize zoomed = GetZoomedDisplaySize();
    if (HasFrame() || width <= 0 || height <= 0 || zoomed.cx <= 0 || zoomed.cy <= 0) {
        // Inside a frame the whole composed picture is made again.
        RebuildComposedImage();
        UpdateCachedView();
        Invalidate(FALSE);
        return;
    }
    // The photo is scaled whole once per stroke (and again when the zoom changed); each dab then
    // scales only its own block, as far as the bicubic filter reaches beyond it.
    CRect area(0, 0, zoomed.cx, zoomed.cy);
    if (m_strokeView.GetWidth() != zoomed.cx || m_strokeView.GetHeight() != zoomed.cy) {
        if (!m_strokeView.CreateArgb(zoomed.cx, zoomed.cy)) {
            m_strokeView.Clear();
            return;
        }
    } else {
        const double sx = double(zoomed.cx) / width, sy = double(zoomed.cy) / height;
        // With a photo 1000 wide shown at 500, a block from 100 to 107 widens to 98 to 109 and
        // gives view columns 49 to 55. Rounding down at the start and up at the end keeps partly
        // covered pixels in.
        area = CRect(std::max(0, int(std::floor((block.left - 2) * sx))),
                     std::max(0, int(std::floor((block.top - 2) * sy))),
                     std::min<int>(zoomed.cx, int(std::ceil((block.right + 2) * sx))),
                     std::min<int>(zoomed.cy, int(std::ceil((block.bottom + 2) * sy))));
        if (area.IsRectEmpty()) return;
    }
    Gdiplus::Graphics graphics(m_strokeView.GetGdiplusBitmap(true));
    const Gdiplus::Rect clip(area.left, area.top, area.Width(), area.Height());
    // The photo is drawn at its full place below and the clip confines it to the area, so the
    // block is sampled exactly as in the whole picture and shows no seams.
    graphics.SetClip(clip);
    // As the view cache is made: the photo over white.
    Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
    graphics.FillRectangle(&white, clip.X, clip.Y, clip.Width, clip.Height);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(m_photo.GetGdiplusBitmap(false), 0, 0, int(zoomed.cx), int(zoomed.cy));
    graphics.ResetClip();
    m_cachedView.Create(&m_strokeView, &graphics);
    Invalidate(FALSE);
}

// Turns the finished stroke into a history step: it finds the painted rectangle from the mask,
// opens the step from the earlier photo and keeps the painted patch. A stroke that touched no
// pixel makes no step.
void CPhotoEditCtrl::FinishBrushStroke() {
    m_tracking = 0;
    m_drawing = false;
    const int width = m_photo.GetWidth(), height = m_photo.GetHeight();
    // The limits start reversed, so maxX stays -1 when no pixel was painted.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    if (m_strokeMask.size() == size_t(std::max(width, 0)) * size_t(std::max(height, 0))) {
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = m_strokeMask.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                if (row[x] == 0) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    auto release = [&] {
        m_strokePoints.clear();
        m_workingCopy.Clear();
        m_strokeView.Clear();
        // Swapping with an empty vector gives the memory back, which clear would keep; the mask is
        // as large as the photo has pixels.
        std::vector<uint8_t>().swap(m_strokeMask);
    };
    if (maxX < 0 || !m_workingCopy.IsValid()) {
        release();
        return;
    }
    char params[64];
    // The corners are inclusive, so a single painted pixel at (5, 7) gives "5 7 5 7"; the block
    // below adds 1 for its width and height.
    std::snprintf(params, sizeof params, "%d %d %d %d", minX, minY, maxX, maxY);
    // The entry before the stroke holds the photo as it was, so the step starts from that image.
    m_photo.Swap(m_workingCopy);
    const bool opened = OpenStep(80, params);
    // This brings the painted pixels back into m_photo, where the patch is copied from.
    m_photo.Swap(m_workingCopy);
    if (!opened) {
        release();
        return;
    }
    const Gdiplus::Rect block(minX, minY, maxX - minX + 1, maxY - minY + 1);
    if (!m_photo.CopyRectTo(block, &m_patchImage)) m_patchImage.Clear();
    release();
    Refresh(false);
    if (m_editListener != nullptr) m_editListener->OnEditApplied(this);
}

void CPhotoEditCtrl::CancelBrushStroke() {
    // SetMode calls this on each change of mode, so it does nothing unless a brush stroke is under
    // way.
    if (m_tracking != 7 && m_tracking != 8) return;
    m_tracking = 0;
    m_drawing = false;
    m_strokePoints.clear();
    // The swap puts the earlier photo back and must precede the clearing, which then discards the
    // painted one.
    if (m_workingCopy.IsValid()) m_photo.Swap(m_workingCopy);
    m_workingCopy.Clear();
    m_strokeView.Clear();
    std::vector<uint8_t>().swap(m_strokeMask);
    // The view cache and the thumbnail are both made from the composed image, so that one comes
    // first.
    RebuildComposedImage();
    UpdateCachedView();
    UpdateNavigatorThumb();
    Invalidate(FALSE);
}

// The next press of the clone stamp then sets a new source.
void CPhotoEditCtrl::ForgetCloneSource() {
    m_cloneOffset = CPoint(0, 0);
    m_cloneSourceSet = false;
    Invalidate(FALSE);
}

// ---- colour picker and wheel

bool CPhotoEditCtrl::PickColour(int x, int y) {
    const bool picks = m_mode == kModeFreehand || m_mode == kModeLine || m_mode == kModeShape || m_mode == kModeBrush ||
                       m_mode == kModeColourPicker;
    if (!picks || m_actionListener == nullptr) return false;
    const CSize client = GetClientSize();
    // A point outside the client area has no pixel in the buffer.
    if (x < 0 || y < 0 || x >= client.cx || y >= client.cy) return false;

    // What the window shows, painted again off screen: the photo, its objects and the navigator,
    // without the brush ring, which only marks the pointer.
    DoubleBuffer buffer;
    if (!buffer.CreateForWindow(GetSafeHwnd(), client.cx, client.cy)) return false;
    const bool ringShown = m_ringShown;
    m_ringShown = false;
    {
        Gdiplus::Graphics graphics(buffer.GetCairo());
        PaintInto(&graphics, &buffer.GetDC(), client.cx, client.cy);
    }
    m_ringShown = ringShown;
    const COLORREF colour = buffer.GetDC().GetPixel(x, y);
    if (colour == 0xFFFFFFFF) return false;  // no pixel there

    char argument[48];
    // The values are alpha, red, green and blue in decimal: pure red gives "255 255 0 0". Alpha is
    // fixed at 255, as a pixel on the window has none.
    std::snprintf(argument, sizeof argument, "%d %d %d %d", 255, int(GetRValue(colour)), int(GetGValue(colour)),
                  int(GetBValue(colour)));
    m_actionListener->OnAction(this, "colorpick", argument);
    return true;
}

BOOL CPhotoEditCtrl::OnMouseWheel(UINT flags, short delta, CPoint point) {
    // The wheel sizes the brush through the same keys as the arrows.
    if (m_mode == kModeCloneStamp || m_mode == kModeBrush) PostMessage(WM_KEYDOWN, delta < 0 ? VK_DOWN : VK_UP, 0);
    return CWnd::OnMouseWheel(flags, delta, point);
}
