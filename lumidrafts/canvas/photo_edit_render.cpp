// Rendering of the canvas as loading, saving and the history need it: the composed image, the
// objects drawn into an image and the flattened picture. Painting, the view cache and the
// navigator are in photo_edit_paint.cpp.
#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/geometry.h"

#include <algorithm>

// Builds the pictures behind the canvas in two layers: the composed image, which is the photo with
// its frame if it has one, and the objects, which are drawn over a target image at a given offset
// and scale. The composed image is kept in m_composedImage and made when a user finds it invalid,
// so it has to be rebuilt after the photo or the frame changes. Flattening starts from it, widens
// the image where objects reach beyond the frame, and draws the objects last.
void CPhotoEditCtrl::RebuildComposedImage() {
    if (!HasPhoto()) {
        m_composedImage.Clear();
        return;
    }
    if (!HasFrame()) {
        m_composedImage = m_photo;
        return;
    }
    const CSize display = GetDisplaySize();
    BitmapEx composed;
    if (!composed.CreateArgb(display.cx, display.cy)) {
        // If the framed picture cannot be created, the bare photo stands in for it.
        m_composedImage = m_photo;
        return;
    }
    {
        Gdiplus::Graphics graphics(composed.GetGdiplusBitmap(true));
        m_frame->Draw(m_photo.GetWidth(), m_photo.GetHeight(), false, &graphics, 0, 0, &m_photo, m_frameScale, nullptr);
    }
    m_composedImage.TakeFrom(composed);
}

void CPhotoEditCtrl::DrawObjectsInto(BitmapEx& image, int x, int y, float scale) {
    if (!image.IsValid() || m_objects.empty()) return;
    Gdiplus::Graphics graphics(image.GetGdiplusBitmap(true));
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    for (CPhoObj* object : m_objects) {
        if (!object->IsVisible()) continue;
        const CRect rect = object->GetRect();
        // Both edges are rounded and the size is their difference, so objects that touch in the
        // photo also touch in a scaled image. At a scale of 0.128 an object from 100 to 300 runs
        // from 13 to 38 and is 25 wide.
        const int left = x + RoundToInt(double(rect.left) * scale), top = y + RoundToInt(double(rect.top) * scale);
        const int right = x + RoundToInt(double(rect.right) * scale),
                  bottom = y + RoundToInt(double(rect.bottom) * scale);
        object->Draw(&graphics, left, top, right - left, bottom - top, scale);
    }
}

// The result is four distances, not a rectangle. They start at zero, so an object inside the photo
// adds nothing: on a photo 100 wide, bounds from -15 to 90 give 15 on the left and 0 on the right.
CRect CPhotoEditCtrl::GetObjectOverhang() const {
    if (!HasPhoto()) return CRect(0, 0, 0, 0);
    const CSize photo = GetPhotoSize();
    CRect overhang(0, 0, 0, 0);
    for (const CPhoObj* object : m_objects) {
        if (!object->IsVisible()) continue;
        const CRect bounds = object->GetVisibleBounds();
        if (bounds.IsRectEmpty()) continue;
        overhang.left = std::max<int>(overhang.left, -bounds.left);
        overhang.top = std::max<int>(overhang.top, -bounds.top);
        overhang.right = std::max<int>(overhang.right, bounds.right - photo.cx);
        overhang.bottom = std::max<int>(overhang.bottom, bounds.bottom - photo.cy);
    }
    return overhang;
}

bool CPhotoEditCtrl::RenderToImage(BitmapEx& out, bool expandForObjects, Gdiplus::ARGB marginColour) {
    if (!HasPhoto()) return false;
    if (!m_composedImage.IsValid()) RebuildComposedImage();
    const CRect frame = GetFrameMargins();
    CRect grow(0, 0, 0, 0);
    if (expandForObjects) {
        // How far the objects reach beyond the framed picture, not merely beyond the photo.
        const CRect overhang = GetObjectOverhang();
        // The frame absorbs part of the overhang: with a margin of 10 and an overhang of 15 the
        // image grows by 5, and the photo's corner then lies at 5 + 10 = 15, the offset passed to
        // DrawObjectsInto below.
        grow = CRect(std::max<int>(0, overhang.left - frame.left), std::max<int>(0, overhang.top - frame.top),
                     std::max<int>(0, overhang.right - frame.right), std::max<int>(0, overhang.bottom - frame.bottom));
    }
    if (grow.left == 0 && grow.top == 0 && grow.right == 0 && grow.bottom == 0) {
        out = m_composedImage;
    } else {
        BitmapEx grown;
        const int width = m_composedImage.GetWidth() + grow.left + grow.right;
        const int height = m_composedImage.GetHeight() + grow.top + grow.bottom;
        if (!grown.CreateAndFill(width, height, marginColour)) return false;
        {
            Gdiplus::Graphics graphics(grown.GetGdiplusBitmap(true));
            graphics.DrawImage(m_composedImage.GetGdiplusBitmap(true), Gdiplus::REAL(grow.left),
                               Gdiplus::REAL(grow.top));
        }
        out.TakeFrom(grown);
    }
    DrawObjectsInto(out, grow.left + frame.left, grow.top + frame.top, 1.0f);
    return out.IsValid();
}
