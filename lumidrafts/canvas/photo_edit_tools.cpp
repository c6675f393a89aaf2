// The canvas's tools: the mode setters and the drawing settings, the rubber band with its ratio
// rules, moving and resizing the crop or region rectangle, cutting the crop out, the soft round
// brush mask and the stroke mask of one segment, the colour picker and the wheel's brush keys.
#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/double_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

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
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(mask.bytes.begin() + ptrdiff_t(top) * width, mask.bytes.begin() + ptrdiff_t(top + 1) * width,
                         mask.bytes.begin() + ptrdiff_t(bottom) * width);
}

}  // namespace

// ---- modes

void CPhotoEditCtrl::SetMode(int mode, bool clearSelection, bool repaint) {
    if (m_tracking != 0 || m_panning || m_navigatorDrag) ReleaseCapture();
    StopAutoscroll();
    m_mode = mode;
    m_tracking = 0;
    m_panning = false;
    m_navigatorDrag = false;
    m_cropRatioX = m_cropRatioY = 0;
    m_toolStyle = 0;
    m_cropShape = 0;
    m_cropRound = false;
    if (clearSelection) ClearSelection();
    if (repaint) Invalidate(FALSE);
}

void CPhotoEditCtrl::ResetTool() { SetMode(kModeNone, true, true); }

void CPhotoEditCtrl::SetRedEyeMode() { SetMode(kModeRedEye, true, true); }

void CPhotoEditCtrl::SetMoleMode(int variant) {
    if (variant != -1) m_rectParam2 = variant;
    SetMode(kModeMole, true, true);
}

void CPhotoEditCtrl::SetMosaicMode(int level) {
    if (level != -1) m_rectParam3 = level;
    SetMode(kModeMosaic, true, true);
}

void CPhotoEditCtrl::SetCropMode(int ratioX, int ratioY, bool fixed, int x, int y) {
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
    m_cloneSourceSet = false;
    if (IsBrushSizeIndex(sizeIndex)) m_brushSize = sizeIndex;
    SetMode(kModeCloneStamp, true, true);
    ComputeBrushKernel();
}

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

int CPhotoEditCtrl::SetLineCap(int index) {
    const int count = LineCaps::GetInstance(true)->GetCount();
    if (index >= 0 && index < count) StoreSetting(m_lineCap, index, m_strokeTime);
    return count;
}

void CPhotoEditCtrl::SetBrushColour(Gdiplus::ARGB colour) { m_brushColour = colour; }

void CPhotoEditCtrl::SetBrushSize(int index) {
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

    const bool square = (m_mouseFlags & MK_SHIFT) != 0 && m_mode != kModeObject;
    int ratioX = square ? 1 : m_cropRatioX, ratioY = square ? 1 : m_cropRatioY;
    if (ratioX < 1 || ratioY < 1) return rect;
    if (!square && m_mode == kModeCrop && m_cropAutoOrient) {
        const int width = rect.Width(), height = rect.Height();
        if ((ratioX > ratioY && width < height) || (ratioX < ratioY && width > height)) {
            std::swap(ratioX, ratioY);
            std::swap(m_cropRatioX, m_cropRatioY);
        }
    }

    // The band grows away from the press point (the first point).
    const CPoint anchor(clampX(x1), clampY(y1));
    const int impliedWidth = MulDiv(rect.Height(), ratioX, ratioY);
    const int impliedHeight = MulDiv(rect.Width(), ratioY, ratioX);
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
    if (impliedWidth < rect.Width()) {
        setHeight(impliedHeight);
    } else {
        setWidth(impliedWidth);
    }

    if (clamp) {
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

CPoint CPhotoEditCtrl::DragOffset() const {
    const CPoint now = ViewToPhoto(m_mousePoint.x, m_mousePoint.y);
    const CPoint press = ViewToPhotoAtPress(m_pressPoint.x, m_pressPoint.y);
    int dx = now.x - press.x, dy = now.y - press.y;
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
    dx = std::max<int>(std::min<int>(dx, photo.cx - saved.right), -saved.left);
    dy = std::max<int>(std::min<int>(dy, photo.cy - saved.bottom), -saved.top);
    if (saved.Width() > photo.cx) dx = 0;
    if (saved.Height() > photo.cy) dy = 0;
    CRect moved = saved;
    moved.OffsetRect(dx, dy);
    return moved;
}

CRect CPhotoEditCtrl::ResizeRect() const {
    const bool free = m_cropRatioX <= 0 || m_cropRatioY <= 0;
    return ResizeRectByHandle(m_cropRatioX, m_cropRatioY, free, 0.0f, true);
}

bool CPhotoEditCtrl::HasSelectionRect() const { return HasPhoto() && !m_selectionRect.IsRectEmpty(); }

bool CPhotoEditCtrl::GetSelectionSize(CSize& out) const {
    if (m_selectionRect.IsRectEmpty()) return false;
    out = m_selectionRect.Size();
    return true;
}

bool CPhotoEditCtrl::CropInto(BitmapEx& out) {
    if (!HasSelectionRect()) return false;
    BitmapEx flat;
    if (!RenderToImage(flat, false, 0)) return false;
    CRect rect = m_selectionRect;
    if (HasFrame()) {
        const CRect margins = GetFrameMargins();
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
    const int half = int(std::clamp<double>(std::round(radius / zoom), 1.0, kMaxBrushHalfSide));
    const int side = 2 * half + 1;
    if (side == m_brushSide) return half;

    m_brushSide = side;
    m_brushKernel.assign(size_t(side) * size_t(side), 0);
    const double centre = side / 2.0;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const double d = std::hypot(column + 0.5 - centre, row + 0.5 - centre);
            const double value = 255.0 / (1.0 + std::exp(15.0 * d / centre - 10.0));
            m_brushKernel[size_t(row) * size_t(side) + size_t(column)] = uint8_t(std::floor(value + 0.5));
        }
    }
    return half;
}

void StrokeMask::Stamp(int x, int y, int side, const std::vector<uint8_t>& brush) {
    if (side <= 0 || brush.size() != size_t(side) * size_t(side)) return;
    const int left = x - side / 2, top = y - side / 2;
    if (left < 0 || top < 0 || left + side > width || top + side > height) return;
    for (int row = 0; row < side; ++row) {
        uint8_t* target = bytes.data() + size_t(top + row) * size_t(width) + size_t(left);
        const uint8_t* source = brush.data() + size_t(row) * size_t(side);
        for (int column = 0; column < side; ++column) target[column] = std::max(target[column], source[column]);
    }
}

StrokeMask CPhotoEditCtrl::StampSegmentMask(int x1, int y1, int x2, int y2, int side,
                                            const std::vector<uint8_t>& kernel) {
    StrokeMask mask;
    if (side <= 0 || kernel.size() != size_t(side) * size_t(side)) return mask;
    const int half = side / 2;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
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
        for (int n = 1; n < dx; ++n) mask.Stamp(half + n, half + MulDiv(n, dy, dx), side, kernel);
    }
    const bool leftward = x2 < x1, upward = y2 < y1;
    if (leftward && !upward) MirrorMask(mask, true);
    if (upward && !leftward) MirrorMask(mask, false);
    return mask;
}

// ---- colour picker and wheel

bool CPhotoEditCtrl::PickColour(int x, int y) {
    const bool picks = m_mode == kModeFreehand || m_mode == kModeLine || m_mode == kModeShape || m_mode == kModeBrush ||
                       m_mode == kModeColourPicker;
    if (!picks || m_actionListener == nullptr) return false;
    const CSize client = GetClientSize();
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
