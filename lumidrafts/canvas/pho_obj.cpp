/*
 * Supplies the geometry that canvas objects share: hit testing, the bounds of what is really
 * painted, and placement relative to nine anchor points of the photo. GetAnchorOffset and
 * GetAnchoredRect are inverses, one turning a rectangle into offsets and the other turning offsets
 * back into a rectangle. Anchored objects store those offsets with UpdateAnchorOffset and use them
 * in ApplyAnchor when the output size has changed.
 */
#include "lumidrafts/canvas/pho_obj.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <memory>

bool CPhoObj::HitTest(int x, int y) const {
    const CRect rect = GetRect();
    return HitTestRotatedRect(&rect, x, y, GetAngle());
}

void CPhoObj::UpdateNaturalSize() { m_naturalSize = GetRect().Size(); }

bool CPhoObj::SetRect(const CRect& rect) {
    if (rect == m_rect) return false;
    m_rect = rect;
    return true;
}

// Draws the object at scale 1 on a transparent canvas big enough for its rotated rectangle and
// margins, then takes the box of the painted pixels. An empty size, a failed canvas or a blank
// drawing gives an empty rectangle.
CRect CPhoObj::GetVisibleBounds() const {
    const CRect rect = GetRect();
    const CSize margin = GetPaintMargins();
    const int w = rect.Width(), h = rect.Height();
    const Gdiplus::Rect grown(rect.left - margin.cx, rect.top - margin.cy, w + 2 * margin.cx, h + 2 * margin.cy);
    const Gdiplus::Rect turned = RotatedBoundsRect(grown, GetAngle());
    const int width = turned.Width, height = turned.Height;
    if (width <= 0 || height <= 0) return CRect(0, 0, 0, 0);

    BitmapEx canvas;
    if (!canvas.CreateArgb(width, height)) return CRect(0, 0, 0, 0);
    Gdiplus::Rect painted;
    {
        Gdiplus::Graphics graphics(canvas.GetGdiplusBitmap(true));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        // Draw is not const (kinds may cache their layout) but leaves what GetData reports alone.
        const_cast<CPhoObj*>(this)->Draw(&graphics, width / 2 - w / 2, height / 2 - h / 2, w, h, 1.0f);
    }
    painted = canvas.GetOpaqueBounds();
    if (painted.Width <= 0 || painted.Height <= 0) return CRect(0, 0, 0, 0);
    // Undoes the shift used for drawing, with the same separate halvings so that rounding cancels.
    // For left 100, w 40 and width 60 the object was drawn at 10, so dx is 90 and a pixel at 12
    // maps to 102.
    const int dx = w / 2 - width / 2 + rect.left;
    const int dy = h / 2 - height / 2 + rect.top;
    return CRect(painted.X + dx, painted.Y + dy, painted.X + dx + painted.Width, painted.Y + dy + painted.Height);
}

// Anchors run row by row from 0 at the top left to 8 at the bottom right, so 5 is the right column
// of the middle row. In an 800 wide photo, a rectangle from 100 to 300 has dx -200 for the centre
// column and -500 for the right one. Other anchors leave dx and dy untouched.
void GetAnchorOffset(int width, int height, const CRect& rect, int anchor, int& dx, int& dy) {
    if (anchor < 0 || anchor > 8) return;
    const int column = anchor % 3, row = anchor / 3;
    const int q = (width - rect.Width()) / 2, r = (height - rect.Height()) / 2;
    dx = column == 0 ? rect.left : column == 1 ? rect.left - q : rect.right - width;
    dy = row == 0 ? rect.top : row == 1 ? rect.top - r : rect.bottom - height;
}

CRect GetAnchoredRect(int width, int height, const CRect& rect, int anchor, int dx, int dy) {
    if (anchor < 0 || anchor > 8) return rect;
    const int column = anchor % 3, row = anchor / 3;
    const int w = rect.Width(), h = rect.Height();
    const int q = (width - w) / 2, r = (height - h) / 2;
    const int left = column == 0 ? dx : column == 1 ? q + dx : width + dx - w;
    const int top = row == 0 ? dy : row == 1 ? r + dy : height + dy - h;
    return CRect(left, top, left + w, top + h);
}

void GetAnchorNames(std::vector<std::string>& names) {
    // The order must follow the anchor numbers, since a name's position in the list is its anchor.
    static const char* const kKeys[9] = {
        "photoedit.menutopleft",    "photoedit.menutop",    "photoedit.menutopright",
        "photoedit.menuleft",       "photoedit.menucenter", "photoedit.menuright",
        "photoedit.menubottomleft", "photoedit.menubottom", "photoedit.menubottomright",
    };
    names.clear();
    CMessagePool* pool = CMessagePool::GetInstance(true);
    for (const char* key : kKeys) names.push_back(pool ? pool->GetText(key) : std::string("<") + key + ">");
}

// Places the object once and does not store the anchor or offsets given.
void CAnchoredPhoObj::PlaceAtAnchor(CPhotoEditCtrl* canvas, int anchor, int dx, int dy) {
    if (canvas == nullptr || !canvas->HasPhoto()) return;
    const CSize size = canvas->GetOutputSize();
    SetRect(GetAnchoredRect(size.cx, size.cy, GetRect(), anchor, dx, dy));
}

void CAnchoredPhoObj::ApplyAnchor(CPhotoEditCtrl* canvas) {
    if (canvas == nullptr || !m_anchored || !canvas->HasPhoto()) return;
    const CSize size = canvas->GetOutputSize();
    SetRect(GetAnchoredRect(size.cx, size.cy, GetRect(), m_anchor, m_anchorDx, m_anchorDy));
}

// Call this after the object moves and before the output size changes. Run after a size change, it
// would record the old position against the new size, and ApplyAnchor would then move nothing.
void CAnchoredPhoObj::UpdateAnchorOffset(CPhotoEditCtrl* canvas) {
    if (canvas == nullptr || !m_anchored || !canvas->HasPhoto()) return;
    const CSize size = canvas->GetOutputSize();
    GetAnchorOffset(size.cx, size.cy, GetRect(), m_anchor, m_anchorDx, m_anchorDy);
}
