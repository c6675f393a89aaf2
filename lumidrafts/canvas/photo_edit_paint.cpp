// Painting of the canvas: the view cache, the objects in view space, the selection frames, the
// navigator, the background and the empty-canvas text, all drawn off screen and copied to the
// window in one transfer. The rubber-band outlines of the tools are drawn as an overlay by the
// paint (this platform has no XOR raster operation): the tools record what is shown and repaint.
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/rotate_tracker.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/platform/gdi.h"

#include <algorithm>
#include <vector>

namespace {

// The navigator's box and button are placed in view pixels from the bottom right corner of the
// client area. The box is 135 wide against a thumbnail of at most 128, so at least 3 pixels stay
// free on each side for the black frame that DrawNavigator puts one pixel outside the thumbnail.
constexpr int kNavigatorBox = 135;
constexpr int kNavigatorButton = 13;
constexpr int kThumbSide = 128;
constexpr COLORREF kOutlineGrey = 0x7F7F7F;

void SetPaintQuality(Gdiplus::Graphics* graphics) {
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
}

// The thumbnail's size for a composed size: the longer side 128, the other by proportion.
CSize ThumbSize(CSize composed) {
    if (composed.cx <= 0 || composed.cy <= 0) return CSize(0, 0);
    // MulDiv rounds to the nearest whole number, so a very flat picture could end up without
    // height: 10000 by 20 gives 0.256, which rounds to 0 and is raised to 1. A picture of 4000 by
    // 1000 becomes 128 by 32.
    if (composed.cx > composed.cy) return CSize(kThumbSide, std::max(1, MulDiv(composed.cy, kThumbSide, composed.cx)));
    return CSize(std::max(1, MulDiv(composed.cx, kThumbSide, composed.cy)), kThumbSide);
}

// Thumbnail pixels per composed pixel, taken from the longer side because that one is exactly 128
// while the other was rounded. For 10000 by 20 the long side gives 0.0128, where the short side,
// raised to 1, would give 0.05. An empty size gives 0 instead of a division by zero.
double ThumbScale(CSize composed, CSize thumb) {
    if (composed.cx <= 0 || composed.cy <= 0) return 0.0;
    return composed.cx > composed.cy ? double(thumb.cx) / composed.cx : double(thumb.cy) / composed.cy;
}

}  // namespace

// Scales the composed image to the current zoom ahead of painting, so that PaintInto can draw the
// result at m_origin without scaling it each time. It has to run again whenever the composed image
// or the zoom changes. The old cache is dropped first, so an early return leaves no outdated
// picture behind.
void CPhotoEditCtrl::UpdateCachedView() {
    m_cachedView.Clear();
    if (!HasPhoto()) return;
    if (!m_composedImage.IsValid()) RebuildComposedImage();
    if (!m_composedImage.IsValid()) return;
    const CSize size = GetZoomedDisplaySize();
    BitmapEx scaled;
    // The white fill shows through wherever the composed image is transparent.
    if (size.cx < 1 || size.cy < 1 || !scaled.CreateAndFill(size.cx, size.cy, 0xFFFFFFFF)) return;
    Gdiplus::Graphics graphics(scaled.GetGdiplusBitmap(true));
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.DrawImage(m_composedImage.GetGdiplusBitmap(false), 0, 0, int(size.cx), int(size.cy));
    m_cachedView.Create(&scaled, &graphics);
}

void CPhotoEditCtrl::UpdateNavigatorThumb() {
    m_thumbWidth = m_thumbHeight = 0;
    m_navigatorThumb.Release();
    if (!HasPhoto()) return;
    const CSize composed = GetDisplaySize();
    const CSize thumb = ThumbSize(composed);
    if (thumb.cx <= 0) return;
    // The size is kept even when no picture gets made below, since it follows from the composed
    // size alone. DrawNavigator takes its centring and its scale from these two numbers.
    m_thumbWidth = thumb.cx;
    m_thumbHeight = thumb.cy;
    // The picture is only made while the navigator shows; every zoom and size change calls back.
    if (!NavigatorShown()) return;
    if (!m_composedImage.IsValid()) RebuildComposedImage();
    BitmapEx small;
    ResizeRequest request;
    request.width = thumb.cx;
    request.height = thumb.cy;
    request.destination = &small;
    if (!m_composedImage.Resize(request) || !small.IsValid()) return;
    const double scale = ThumbScale(composed, thumb);
    const CRect margins = GetFrameMargins();
    // The composed image has the frame but not the objects, so they are drawn over the small copy.
    // Object rectangles count from the photo's corner, hence the shift by the frame's margins in
    // thumbnail pixels: a margin of 50 at a scale of 0.128 is 6.4 and shifts by 6.
    DrawObjectsInto(small, RoundToInt(margins.left * scale), RoundToInt(margins.top * scale), float(scale));
    if (!m_navigatorThumb.CreateForWindow(GetSafeHwnd(), thumb.cx, thumb.cy)) return;
    Gdiplus::Graphics graphics(m_navigatorThumb.GetCairo());
    graphics.DrawImage(small.GetGdiplusBitmap(false), 0, 0);
}

// Draws the navigator in the lower right corner: when hidden, a bar with the show button;
// otherwise the thumbnail with everything outside the visible part shaded. It writes through both
// the Graphics and the CDC, as the thumbnail sits in a DC of its own and is copied with BitBlt.
void CPhotoEditCtrl::DrawNavigator(Gdiplus::Graphics* graphics, CDC* buffer) {
    if (!NavigatorShown()) return;
    const CSize client = GetClientSize();
    const int right = client.cx, bottom = client.cy;
    if (m_navigatorHidden) {
        Gdiplus::SolidBrush bar{Gdiplus::Color(0xA48080A4)};
        graphics->FillRectangle(&bar, right - kNavigatorBox, bottom - kNavigatorButton, kNavigatorBox,
                                kNavigatorButton);
        if (m_showButton.IsValid())
            graphics->DrawImage(m_showButton.GetGdiplusBitmap(false), right - kNavigatorButton,
                                bottom - kNavigatorButton);
        return;
    }
    const int boxLeft = right - kNavigatorBox, boxTop = bottom - kNavigatorBox;
    const int left = boxLeft + (kNavigatorBox - m_thumbWidth) / 2;
    const int top = boxTop + (kNavigatorBox - m_thumbHeight) / 2;
    if (m_navigatorThumb.IsValid()) {
        if (buffer != nullptr && buffer->GetSafeHdc() != nullptr) {
            buffer->BitBlt(left, top, m_thumbWidth, m_thumbHeight, &m_navigatorThumb.GetDC(), 0, 0, SRCCOPY);
        }
    }

    // The visible part of the composed image, in thumbnail pixels.
    const CSize zoomed = GetZoomedDisplaySize();
    const CSize composed = GetDisplaySize();
    const double scale = ThumbScale(composed, CSize(m_thumbWidth, m_thumbHeight));
    // A negative origin means the picture is scrolled out to the left or top by that much; a
    // positive one means it starts inside the window and is seen from its edge. With an origin of
    // -200, a zoom of 2, a client width of 800 and a picture 1280 wide (2560 zoomed), the view
    // runs from 200 to 1000, which is 100 to 500 in composed pixels and 10 to 50 in the thumbnail.
    const int viewLeft = m_origin.x < 1 ? -m_origin.x : 0;
    const int viewTop = m_origin.y < 1 ? -m_origin.y : 0;
    const int viewRight = std::min<int>(zoomed.cx, client.cx - m_origin.x);
    const int viewBottom = std::min<int>(zoomed.cy, client.cy - m_origin.y);
    auto toThumb = [&](int view) { return RoundToInt(RoundToInt(view / double(m_zoom)) * scale); };
    const CRect seen(left + toThumb(viewLeft), top + toThumb(viewTop), left + toThumb(viewRight),
                     top + toThumb(viewBottom));

    Gdiplus::SolidBrush shade{Gdiplus::Color(0xA0A0A0A0)};
    const int boxRight = boxLeft + kNavigatorBox, boxBottom = boxTop + kNavigatorBox;
    // The first edge of each pair is clamped to the box and then bounds the second one, so the
    // bands below cannot get a negative size, even with the picture scrolled out of view.
    const int seenTop = std::clamp<int>(seen.top, boxTop, boxBottom);
    const int seenBottom = std::clamp<int>(seen.bottom, seenTop, boxBottom);
    const int seenLeft = std::clamp<int>(seen.left, boxLeft, boxRight);
    const int seenRight = std::clamp<int>(seen.right, seenLeft, boxRight);
    // Four bands surround the visible part: top and bottom over the full width, left and right
    // just between them. The shade is translucent, so bands that overlapped would show darker
    // corners.
    graphics->FillRectangle(&shade, boxLeft, boxTop, kNavigatorBox, seenTop - boxTop);
    graphics->FillRectangle(&shade, boxLeft, seenBottom, kNavigatorBox, boxBottom - seenBottom);
    graphics->FillRectangle(&shade, boxLeft, seenTop, seenLeft - boxLeft, seenBottom - seenTop);
    graphics->FillRectangle(&shade, seenRight, seenTop, boxRight - seenRight, seenBottom - seenTop);
    Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 1.0f);
    // A one pixel pen also covers the right and bottom edge coordinates, so the size less 1 keeps
    // the white outline within the visible part. By the same rule the black frame below lies just
    // outside the thumbnail.
    graphics->DrawRectangle(&white, int(seen.left), int(seen.top), int(seen.Width() - 1), int(seen.Height() - 1));
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    graphics->DrawRectangle(&black, left - 1, top - 1, m_thumbWidth + 1, m_thumbHeight + 1);
    if (m_hideButton.IsValid())
        graphics->DrawImage(m_hideButton.GetGdiplusBitmap(false), right - kNavigatorButton, bottom - kNavigatorButton);
}

// Places an object by scaling its photo rectangle and adding m_framedOrigin, the view position of
// the photo's own corner: a left edge of 100 at zoom 0.5 with an origin of 40 lands at 90. The
// null check lets PaintInto pass m_pendingObject without a test.
void CPhotoEditCtrl::DrawObject(Gdiplus::Graphics* graphics, CPhoObj* object) {
    if (object == nullptr || !object->IsVisible()) return;
    const CRect rect = object->GetRect();
    const int x = m_framedOrigin.x + RoundToInt(double(rect.left) * m_zoom);
    const int y = m_framedOrigin.y + RoundToInt(double(rect.top) * m_zoom);
    const int width = RoundToInt(double(rect.Width()) * m_zoom);
    const int height = RoundToInt(double(rect.Height()) * m_zoom);
    object->Draw(graphics, x, y, width, height, m_zoom);
}

void CPhotoEditCtrl::DrawObjects(Gdiplus::Graphics* graphics) {
    // Later objects cover earlier ones, so the end of m_objects is the top; EndFreehandStroke
    // relies on that when it searches from the back.
    for (CPhoObj* object : m_objects) DrawObject(graphics, object);
}

void CPhotoEditCtrl::DrawObjectFrames(CDC* buffer) {
    for (const CPhoObj* object : m_selection) {
        CRotateTracker tracker(PhotoRectToView(object->GetRect()), 2, object->GetAngle());
        tracker.Draw(buffer);
    }
}

// Paints a complete view from back to front. OnPaint and PickColour share it, so whatever is added
// here also enters the colours that can be picked. The Graphics and the CDC must belong to the
// same buffer, since the steps alternate between them and build on what the others have drawn.
void CPhotoEditCtrl::PaintInto(Gdiplus::Graphics* graphics, CDC* buffer, int clientWidth, int clientHeight) {
    // The pattern lies on whole pixels: smoothing its fill would blend its checks into one grey.
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    Gdiplus::TextureBrush* pattern = patterns != nullptr ? patterns->GetBrush(m_backgroundPattern) : nullptr;
    if (pattern != nullptr) {
        graphics->FillRectangle(pattern, 0, 0, clientWidth, clientHeight);
    } else {
        Gdiplus::SolidBrush grey{Gdiplus::Color(0xFF808080)};
        graphics->FillRectangle(&grey, 0, 0, clientWidth, clientHeight);
    }
    // Smoothing comes back on after the background, for the objects and frames that follow.
    SetPaintQuality(graphics);

    m_cachedView.Draw(graphics, m_origin.x, m_origin.y);
    DrawObjects(graphics);
    DrawObject(graphics, m_pendingObject);

    if (!m_selectionRect.IsRectEmpty()) {
        const CRect r = PhotoRectToView(m_selectionRect);
        if (m_mode == kModeCrop) {
            const CSize photo = GetPhotoSize();
            const CRect photoView = PhotoRectToView(CRect(0, 0, photo.cx, photo.cy));
            DrawSelectionShadeI(graphics, Gdiplus::Rect(r.left, r.top, r.Width(), r.Height()),
                                Gdiplus::Rect(photoView.left, photoView.top, photoView.Width(), photoView.Height()),
                                m_toolStyle);
            CRotateTracker(r, 0x2010, 0.0f).Draw(graphics);
        } else {
            unsigned style = 2;
            float angle = 0.0f;
            // A single selected object lends the frame its angle, and in object mode, unless
            // m_tracking is 1, the fuller style with an optional rotation handle. With several
            // objects or with m_tracking at 1 the plain style 2 stays, and DrawObjectFrames adds a
            // frame for each selected object.
            if (m_selection.size() == 1) {
                const CPhoObj* object = m_selection.front();
                angle = object->GetAngle();
                if (m_mode == kModeObject && m_tracking != 1)
                    style = m_trackerStyle | 0x12 | (object->CanRotate() ? CRotateTracker::kRotate : 0u);
            }
            CRotateTracker tracker(r, style, angle);
            if (m_mode == kModeShape) tracker.m_shape = m_toolStyle;
            if (m_toolStyle == CRotateTracker::kPolygon || m_toolStyle == CRotateTracker::kStar)
                tracker.m_sides = m_polygonPoints;
            tracker.Draw(graphics);
            if (m_mode == kModeObject && (m_tracking == 1 || m_selection.size() > 1)) DrawObjectFrames(buffer);
        }
    }

    DrawNavigator(graphics, buffer);

    if (!HasPhoto() && m_showEmptyText && !m_emptyText.empty()) {
        Gdiplus::Font font(L"Tahoma", 9.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        DrawStringWithOutline(graphics, m_emptyText, &font,
                              Gdiplus::RectF(0, 0, Gdiplus::REAL(clientWidth), Gdiplus::REAL(clientHeight)), &format,
                              0xFF000000, 0xFFFFFFFF);
    }

    // The tools' outlines: drawn over everything as the last step, since the buffer's copy
    // replaces whatever was on the window.
    if (buffer != nullptr && buffer->GetSafeHdc() != nullptr) {
        if (m_mode == kModeFreehand) DrawStrokePath(buffer);
        if (m_mode == kModeLine) DrawLinePreview(buffer);
        // Both rings hang on m_ringShown, which is how PickColour keeps them out of the colour it
        // reads.
        if (m_ringShown && (m_mode == kModeCloneStamp || m_mode == kModeBrush)) {
            DrawBrushOutline(buffer, nullptr);
            if (m_mode == kModeCloneStamp) DrawCloneSourceMarker(buffer, nullptr);
        }
    }
}

void CPhotoEditCtrl::OnPaint() {
    // The CPaintDC comes before the early return because constructing it validates the update
    // region; otherwise WM_PAINT would keep coming back.
    CPaintDC dc(this);
    const CSize client = GetClientSize();
    DoubleBuffer buffer;
    if (!buffer.Create(dc, client.cx, client.cy)) return;
    {
        // The inner block ends the Graphics before Flush copies the buffer, so no drawing is still
        // open on it by then.
        Gdiplus::Graphics graphics(buffer.GetCairo());
        PaintInto(&graphics, &buffer.GetDC(), client.cx, client.cy);
    }
    buffer.Flush(dc, 0, 0);
    // Painting in another mode drops the ring, so a later return to a brush shows none until a
    // press or a move asks for it.
    if (m_mode != kModeCloneStamp && m_mode != kModeBrush) m_ringShown = false;
}

void CPhotoEditCtrl::SetBackgroundPattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    const int count = patterns != nullptr ? patterns->GetCount() : 0;
    // Without pattern images the count is 0, which rejects every index.
    if (index < 0 || index >= count || index == m_backgroundPattern) return;
    m_backgroundPattern = index;
    Invalidate(TRUE);
}

void CPhotoEditCtrl::SetEmptyText(const std::string& text) {
    m_emptyText = text;
    // Giving a hint is what asks for it to be shown.
    m_showEmptyText = !text.empty();
    Invalidate(TRUE);
}

// ---- the tools' outlines

void CPhotoEditCtrl::XorDottedLine(CDC* dc, CPoint a, CPoint b) {
    if (dc == nullptr) return;
    // The pen is a local, so the old one has to be selected again before the function ends: GDI
    // cannot delete a pen that is still selected.
    CPen pen(PS_DOT, 1, kOutlineGrey);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(a);
    dc->LineTo(b);
    dc->SelectObject(old);
}

void CPhotoEditCtrl::XorEllipse(CDC* dc, const CRect& view, int penStyle) {
    if (dc == nullptr) return;
    CPen pen(penStyle, 1, kOutlineGrey);
    CPen* old = dc->SelectObject(&pen);
    // The hollow brush keeps the inside untouched; a filled ellipse would hide the photo under the
    // brush.
    HGDIOBJ oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Ellipse(&view);
    dc->SelectObject(oldBrush);
    dc->SelectObject(old);
}

void CPhotoEditCtrl::DrawLinePreview(CDC* dc) {
    // The second point exists once LineMove has added the moving end, so a mere press shows
    // nothing.
    if (m_mode != kModeLine || m_strokePoints.size() != 2) return;
    const CPoint a = PhotoToView(m_strokePoints[0].x, m_strokePoints[0].y);
    const CPoint b = PhotoToView(m_strokePoints[1].x, m_strokePoints[1].y);
    XorDottedLine(dc, a, b);
}

// Centres the ring on the last stroke point, or on the pointer when there is no stroke. If the
// pointer gives no photo point, nothing is drawn and out keeps its value.
void CPhotoEditCtrl::DrawBrushOutline(CDC* dc, CPoint* out) {
    CPoint at;
    if (!m_strokePoints.empty()) {
        at = m_strokePoints.back();
    } else if (!GetCursorPhotoPoint(at)) {
        return;
    }
    const int side = m_brushSide;
    // ComputeBrushKernel makes the side odd, so the square reaches equally far on both sides of
    // the centre pixel: side 7 at 10 covers 7 to 13, with 14 as the exclusive edge.
    const CRect photo(at.x - side / 2, at.y - side / 2, at.x - side / 2 + side, at.y - side / 2 + side);
    XorEllipse(dc, PhotoRectToView(photo), PS_DOT);
    if (out != nullptr) *out = at;
}

// During a stroke the marker follows the last point at the fixed offset. Without a stroke it needs
// a source: a source whose offset is still zero is marked where it was placed, and once the offset
// is known the marker follows the pointer.
void CPhotoEditCtrl::DrawCloneSourceMarker(CDC* dc, CPoint* out) {
    CPoint source;
    if (!m_strokePoints.empty()) {
        source = m_strokePoints.back() - m_cloneOffset;
    } else if (!m_cloneSourceSet) {
        return;
    } else if (m_cloneOffset != CPoint(0, 0)) {
        CPoint cursor;
        if (!m_ringShown || !GetCursorPhotoPoint(cursor)) return;
        source = cursor - m_cloneOffset;
    } else {
        source = m_cloneSource;
    }
    const int side = m_brushSide;
    const CRect photo(source.x - side / 2, source.y - side / 2, source.x - side / 2 + side, source.y - side / 2 + side);
    XorEllipse(dc, PhotoRectToView(photo), PS_SOLID);
    if (out != nullptr) *out = source;
}

void CPhotoEditCtrl::DrawStrokePath(CDC* dc) {
    if (dc == nullptr || dc->GetCairo() == nullptr || m_strokePoints.size() < 2) return;
    int minX = m_strokePoints[0].x, maxX = minX, minY = m_strokePoints[0].y, maxY = minY;
    for (const CPoint& p : m_strokePoints) {
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
        minY = std::min<int>(minY, p.y);
        maxY = std::max<int>(maxY, p.y);
    }
    // A stroke without width or height shows nothing until it turns.
    if (maxX == minX || maxY == minY) return;
    // The corner is converted once and the points are placed relative to it in fractions, so at
    // zoom 0.5 neighbouring photo pixels stay half a view pixel apart instead of being rounded
    // together.
    const CPoint corner = PhotoToView(minX, minY);
    std::vector<Gdiplus::PointF> points;
    points.reserve(m_strokePoints.size());
    for (const CPoint& p : m_strokePoints)
        points.emplace_back(Gdiplus::REAL(corner.x + (p.x - minX) * m_zoom),
                            Gdiplus::REAL(corner.y + (p.y - minY) * m_zoom));
    Gdiplus::GraphicsPath path;
    path.AddLines(points.data(), int(points.size()));
    Gdiplus::Graphics graphics(dc->GetCairo());
    SetPaintQuality(&graphics);
    const uint32_t alpha = m_alphaOn ? uint32_t(std::clamp(m_alpha, 0, 255)) : 255u;
    // A COLORREF has red in its lowest byte, ARGB has it above green and blue, so the channels are
    // moved one by one: RGB(255, 0, 0) is 0x0000FF and becomes 0xFFFF0000 at full alpha.
    const Gdiplus::ARGB colour = alpha << 24 | uint32_t(GetRValue(m_drawingColour)) << 16 |
                                 uint32_t(GetGValue(m_drawingColour)) << 8 | uint32_t(GetBValue(m_drawingColour));
    Gdiplus::Pen pen(Gdiplus::Color(colour), Gdiplus::REAL(m_lineWidth * m_zoom));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    pen.SetDashCap(Gdiplus::DashCapRound);
    graphics.DrawPath(&pen, &path);
}
