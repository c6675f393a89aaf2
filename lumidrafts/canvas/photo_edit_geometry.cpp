// The canvas's spaces (photo, composed, view), the zoomed size, the origins and their clamping,
// autoscroll and the navigator's geometry.
#include "lumidrafts/canvas/photo_edit_ctrl.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/common/geometry.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// Identifies the autoscroll timer among the timers of this window. StartAutoscroll, StopAutoscroll
// and OnTimer must agree on it, and OnTimer acts on no other id.
constexpr UINT_PTR kAutoscrollTimer = 1;
// Side in view pixels of the square in the bottom right corner of the client area in which
// HitNavigatorThumbnail centres the thumbnail.
constexpr int kNavigatorBox = 135;
constexpr int kNavigatorButton = 13;

// One axis of KeepOriginInBounds: client extent, zoomed extent.
int ClampAxis(int origin, int extent, int size) {
    // The photo may be scrolled until its edge lies 20 pixels inside the client area. For an
    // extent of 40 or less both limits fall on the middle, so low never exceeds high.
    const int low = extent > 40 ? 20 : extent / 2;
    const int high = extent > 40 ? extent - 20 : extent / 2;
    // An image that fits with 20 pixels to spare on both sides is centred, whatever the origin
    // was. Otherwise, with extent 800 and size 1000, an origin of 50 becomes 20, and -300 becomes
    // -220, because -300 + 1000 = 700 lies left of 780.
    if (extent >= size + 40) return (extent - size) / 2;
    if (origin > low) return low;
    if (origin + size < high) return high - size;
    return origin;
}

}  // namespace

bool CPhotoEditCtrl::HasPhoto() const { return m_photo.IsValid() && m_photo.GetWidth() > 0 && m_photo.GetHeight() > 0; }

CSize CPhotoEditCtrl::GetPhotoSize() const {
    return HasPhoto() ? CSize(m_photo.GetWidth(), m_photo.GetHeight()) : CSize(0, 0);
}

bool CPhotoEditCtrl::HasFrame() const { return HasPhoto() && m_frame != nullptr; }

// The returned CRect holds four widths, not a position: right and bottom are distances from the
// photo to the outer edge. An outer size of 440 x 360 with the photo at (20, 30, 420, 330) gives
// 20, 30, 20, 30. The values are in unzoomed pixels.
CRect CPhotoEditCtrl::GetFrameMargins() const {
    if (!HasFrame()) return CRect(0, 0, 0, 0);
    const CSize photo = GetPhotoSize();
    const Gdiplus::Size outer = m_frame->GetOuterSize(photo.cx, photo.cy, false, m_frameScale);
    const CRect inner = m_frame->GetPhotoRect(photo.cx, photo.cy, false, m_frameScale);
    return CRect(inner.left, inner.top, outer.Width - inner.right, outer.Height - inner.bottom);
}

CSize CPhotoEditCtrl::GetDisplaySize() const {
    const CSize photo = GetPhotoSize();
    if (!HasFrame()) return photo;
    const Gdiplus::Size outer = m_frame->GetOuterSize(photo.cx, photo.cy, false, m_frameScale);
    return CSize(outer.Width, outer.Height);
}

CSize CPhotoEditCtrl::GetZoomedDisplaySize() const {
    const CSize display = GetDisplaySize();
    return CSize(RoundToInt(double(display.cx) * m_zoom), RoundToInt(double(display.cy) * m_zoom));
}

// The smaller of the two ratios lets both sides fit, with 20 pixels of the client area left over
// on each axis. A display size of 1600 x 800 in a client area of 820 x 620 gives min(600/800,
// 800/1600) = 0.5. The lower bounds of 1 prevent a division by zero without a photo and keep the
// result positive in a tiny window.
float CPhotoEditCtrl::ComputeFitZoom() const {
    const CSize display = GetDisplaySize();
    const CSize client = GetClientSize();
    const float width = float(std::max<int>(display.cx, 1)), height = float(std::max<int>(display.cy, 1));
    const float clientWidth = float(std::max<int>(client.cx - 20, 1));
    const float clientHeight = float(std::max<int>(client.cy - 20, 1));
    return std::min(clientHeight / height, clientWidth / width);
}

// m_origin is where the composed image starts in the view, m_framedOrigin where the photo inside
// the frame starts. With a left margin of 20, a zoom of 0.5 and an origin of 100, the photo starts
// at 110. The conversions below read only the framed origin, so it must follow every change of
// m_origin.
void CPhotoEditCtrl::UpdateFramedOrigin() {
    m_framedOrigin = m_origin;
    if (!HasFrame()) return;
    const CRect margins = GetFrameMargins();
    m_framedOrigin.x += RoundToInt(double(margins.left) * m_zoom);
    m_framedOrigin.y += RoundToInt(double(margins.top) * m_zoom);
}

// Callers change m_origin freely and then call this, which also brings the framed origin up to
// date. The result tells whether clamping altered the origin, not whether the caller's own change
// survived.
bool CPhotoEditCtrl::KeepOriginInBounds() {
    const CSize client = GetClientSize();
    const CSize size = GetZoomedDisplaySize();
    const CPoint before = m_origin;
    m_origin.x = ClampAxis(m_origin.x, client.cx, size.cx);
    m_origin.y = ClampAxis(m_origin.y, client.cy, size.cy);
    UpdateFramedOrigin();
    return m_origin != before;
}

// The result is not limited to the photo: points beside it give negative or too large coordinates.
// With a framed origin of 110 and a zoom of 0.5, view x 210 becomes photo x 200, and PhotoToView
// turns 200 back into 210.
CPoint CPhotoEditCtrl::ViewToPhoto(int x, int y) const {
    return CPoint(RoundToInt(double(x - m_framedOrigin.x) / m_zoom), RoundToInt(double(y - m_framedOrigin.y) / m_zoom));
}

// Uses the framed origin saved by OnLButtonDown, so the point where a drag began keeps its photo
// position while autoscroll moves the photo. The zoom is the current one, which is why ZoomByWheel
// refuses to work during a tracked drag.
CPoint CPhotoEditCtrl::ViewToPhotoAtPress(int x, int y) const {
    return CPoint(RoundToInt(double(x - m_pressFramedOrigin.x) / m_zoom),
                  RoundToInt(double(y - m_pressFramedOrigin.y) / m_zoom));
}

CRect CPhotoEditCtrl::ViewRectToPhoto(const CRect& view) const {
    const CPoint a = ViewToPhoto(view.left, view.top), b = ViewToPhoto(view.right, view.bottom);
    return CRect(a.x, a.y, b.x, b.y);
}

CPoint CPhotoEditCtrl::PhotoToView(int x, int y) const {
    return CPoint(RoundToInt(double(x) * m_zoom) + m_framedOrigin.x, RoundToInt(double(y) * m_zoom) + m_framedOrigin.y);
}

CRect CPhotoEditCtrl::PhotoRectToView(const CRect& photo) const {
    const CPoint a = PhotoToView(photo.left, photo.top), b = PhotoToView(photo.right, photo.bottom);
    return CRect(a.x, a.y, b.x, b.y);
}

// Converts a distance, so the origin plays no part: 10 view pixels at zoom 2 are 5 photo pixels.
CSize CPhotoEditCtrl::ViewLengthToPhoto(int dx, int dy) const {
    return CSize(RoundToInt(double(dx) / m_zoom), RoundToInt(double(dy) / m_zoom));
}

// An exact comparison: a zoom that merely comes close to the fitted one does not count.
bool CPhotoEditCtrl::IsZoomAtFit() const { return HasPhoto() && m_zoom == m_fitZoom; }

bool CPhotoEditCtrl::IsZoomAtActualSize() const { return HasPhoto() && m_zoom == 1.0f; }

// Relies on m_zoomSteps being sorted in ascending order, so that the last entry is the largest
// zoom and the first, read by CanZoomOut, the smallest.
bool CPhotoEditCtrl::CanZoomIn() const { return !m_zoomSteps.empty() && m_zoomSteps.back() > m_zoom; }

bool CPhotoEditCtrl::CanZoomOut() const { return !m_zoomSteps.empty() && m_zoomSteps.front() < m_zoom; }

bool CPhotoEditCtrl::IsScrollable() const {
    if (!HasPhoto()) return false;
    const CSize client = GetClientSize(), size = GetZoomedDisplaySize();
    return size.cx > client.cx || size.cy > client.cy;
}

// Without a photo the output stays untouched; with one it is written even when the cursor lies
// outside the photo and the result is false.
bool CPhotoEditCtrl::GetCursorPhotoPoint(CPoint& out) const {
    if (!HasPhoto()) return false;
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    out = ViewToPhoto(cursor.x, cursor.y);
    return out.x >= 0 && out.x < m_photo.GetWidth() && out.y >= 0 && out.y < m_photo.GetHeight();
}

bool CPhotoEditCtrl::GetPhotoPixel(int x, int y, Gdiplus::ARGB& out) const {
    if (!HasPhoto() || x < 0 || y < 0 || x >= m_photo.GetWidth() || y >= m_photo.GetHeight()) return false;
    out = m_photo.GetPixelArgb(x, y);
    return true;
}

void CPhotoEditCtrl::StartAutoscroll() {
    if (GetSafeHwnd() != nullptr) SetTimer(kAutoscrollTimer, 100);
    m_autoscroll = true;
}

void CPhotoEditCtrl::StopAutoscroll() {
    if (GetSafeHwnd() != nullptr) KillTimer(kAutoscrollTimer);
    m_autoscroll = false;
}

void CPhotoEditCtrl::OnTimer(UINT_PTR id) {
    if (id == kAutoscrollTimer && m_autoscroll) {
        CPoint cursor;
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        const CSize client = GetClientSize();
        // Taken before the shift, so the view is repainted only when something of the movement is
        // left after clamping.
        const CPoint before = m_origin;
        if (cursor.x < 0) {
            // The farther the cursor is outside, the faster the photo moves, up to 32 pixels a
            // tick: 5 pixels outside shift it by 5, 200 by 32. Leaving on the left raises the
            // origin, which brings the hidden left part into view.
            m_origin.x += std::min(-cursor.x, 32);
        } else if (cursor.x > client.cx) {
            m_origin.x -= std::min(int(cursor.x - client.cx), 32);
        }
        if (cursor.y < 0) {
            m_origin.y += std::min(-cursor.y, 32);
        } else if (cursor.y > client.cy) {
            m_origin.y -= std::min(int(cursor.y - client.cy), 32);
        }
        KeepOriginInBounds();
        if (m_origin != before) Invalidate(TRUE);
    }
    CWnd::OnTimer(id);
}

bool CPhotoEditCtrl::NavigatorShown() const {
    if (!HasPhoto()) return false;
    const CSize client = GetClientSize(), size = GetZoomedDisplaySize();
    if (client.cx >= size.cx && client.cy >= size.cy) return false;
    // A client area of at most 256 pixels in both directions has no navigator; 300 x 200 still has
    // one.
    return !(client.cx <= 256 && client.cy <= 256);
}

// Tests only the hidden flag and the position, so callers ask NavigatorShown first. In a client
// area of 800 x 600 a thumbnail of 121 x 91 starts at (672, 487), since 135 - 121 leaves 7 pixels
// on the left and 135 - 91 leaves 22 above.
bool CPhotoEditCtrl::HitNavigatorThumbnail(int x, int y) const {
    if (m_navigatorHidden) return false;
    const CSize client = GetClientSize();
    const int left = client.cx - kNavigatorBox + (kNavigatorBox - m_thumbWidth) / 2;
    const int top = client.cy - kNavigatorBox + (kNavigatorBox - m_thumbHeight) / 2;
    return CRect(left, top, left + m_thumbWidth, top + m_thumbHeight).PtInRect(CPoint(x, y));
}

namespace {

bool InButtonSquare(CSize client, int x, int y) {
    return CRect(client.cx - kNavigatorButton, client.cy - kNavigatorButton, client.cx, client.cy)
        .PtInRect(CPoint(x, y));
}

}  // namespace

bool CPhotoEditCtrl::HitNavigatorHideButton(int x, int y) const {
    return !m_navigatorHidden && InButtonSquare(GetClientSize(), x, y);
}

bool CPhotoEditCtrl::HitNavigatorShowButton(int x, int y) const {
    return m_navigatorHidden && InButtonSquare(GetClientSize(), x, y);
}

bool CPhotoEditCtrl::IsCurrentFileJpeg() const {
    if (!HasPhoto()) return false;
    const size_t dot = m_filePath.find_last_of('.');
    const size_t slash = m_filePath.find_last_of('/');
    // A dot before the last slash belongs to a folder name, as in "photos.v2/image", and is no
    // extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string extension = m_filePath.substr(dot + 1);
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "jpg" || extension == "jpeg";
}

int CPhotoEditCtrl::GetResolution() const { return m_metadata != nullptr ? m_metadata->GetResolution() : -1; }

bool CPhotoEditCtrl::SetResolution(int dpi) {
    if (m_metadata == nullptr) return false;
    m_metadata->SetResolution(dpi);
    // The Exif data is read again after the change so that the cached m_exifInfo shows the new
    // resolution; if none comes back, the cache keeps its old content.
    std::unique_ptr<PhotoExifInfo> exif;
    m_metadata->GetExifInfo(exif);
    if (exif) m_exifInfo = *exif;
    return true;
}
