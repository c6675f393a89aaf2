/*
 * Holds a picture and draws it at the size asked for, through a resampled copy that is reused
 * while the size stays the same. The record carries placement, alpha, mirroring and anchoring but
 * no pixels, so Clone copies the image separately. Visibility affects IsDrawable and HitTest; Draw
 * itself does not look at it.
 */
#include "lumidrafts/canvas/clipart_obj.h"

#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/platform/imaging/pixel_store.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A picture is drawn resampled to its rectangle: one larger than the largest image the imaging
// layer holds, or with an edge that far out, is no record a canvas wrote.
bool FitsACanvas(const CRect& rect) {
    constexpr int64_t kMax = int64_t(Gdiplus::detail::kMaxPixels);
    for (int edge : {rect.left, rect.top, rect.right, rect.bottom})
        if (edge < -kMax || edge > kMax) return false;
    // Widened before subtracting, because edges far apart on either side of 0 can differ by more
    // than an int holds. The absolute values let a rectangle with swapped edges be measured too,
    // and an empty one passes.
    const int64_t w = std::abs(int64_t(rect.right) - rect.left), h = std::abs(int64_t(rect.bottom) - rect.top);
    return w * h <= kMax;
}

}  // namespace

CClipartObj::CClipartObj(bool anchored, BitmapEx& image) {
    m_image.TakeFrom(image);
    m_rect = CRect(0, 0, m_image.GetWidth(), m_image.GetHeight());
    m_naturalSize = CSize(m_image.GetWidth(), m_image.GetHeight());
    m_anchored = anchored;
}

// Without dropScaled, Draw goes on showing the copy made from the earlier image for as long as the
// drawn size matches it.
void CClipartObj::SetImage(BitmapEx& image, bool dropScaled) {
    m_image.TakeFrom(image);
    if (dropScaled) m_scaled.Clear();
}

// The header's CanRotate and CanMirror rest on this, so a hidden or empty picture can be neither
// rotated nor mirrored.
bool CClipartObj::IsDrawable() const { return m_visible && m_image.GetWidth() > 0 && m_image.GetHeight() > 0; }

bool CClipartObj::HitTest(int x, int y) const { return m_visible && CPhoObj::HitTest(x, y); }

void CClipartObj::Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float) {
    if (graphics == nullptr || m_image.GetWidth() <= 0 || m_image.GetHeight() <= 0) return;
    DrawRotated(graphics, x, y, width, height, [&](int left, int top, int w, int h) {
        BitmapEx* drawn = &m_image;
        if (w != m_image.GetWidth() || h != m_image.GetHeight()) {
            if (w <= 0 || h <= 0) return;
            // The copy survives repaints at one zoom; only a new drawn size resamples again.
            if (m_scaled.GetWidth() != w || m_scaled.GetHeight() != h) {
                ResizeRequest request;
                request.width = w;
                request.height = h;
                request.destination = &m_scaled;
                request.quality = 2;
                if (!m_image.Resize(request)) return;
            }
            drawn = &m_scaled;
        }
        // Alpha and mirroring are applied while drawing and are not part of the scaled copy, so
        // changing them needs no new resampling.
        DrawOptions options;
        options.alpha = m_alpha;
        options.mirror = m_mirror;
        drawn->DrawAt(graphics, float(left), float(top), -1, -1, &options);
    });
}

std::string CClipartObj::GetData() const {
    return FormatString("%d %d %d %d %d %d %s %d %d %d %d %d %d %d", m_rect.left, m_rect.top, m_rect.right,
                        m_rect.bottom, m_naturalSize.cx, m_naturalSize.cy, FloatToString(m_angle).c_str(), m_alpha,
                        m_mirror ? 1 : 0, m_visible ? 1 : 0, m_anchored ? 1 : 0, m_anchor, m_anchorDx, m_anchorDy);
}

void CClipartObj::SetData(const std::string& record) {
    if (record == GetData()) return;
    std::vector<std::string> f;
    SplitString(record, f, " \t\r\n");
    if (f.size() != 13 && f.size() != 14) {
        TraceLog("picture record refused: %d fields\n", int(f.size()));
        return;
    }
    const CRect rect(StringToInt(f[0]), StringToInt(f[1]), StringToInt(f[2]), StringToInt(f[3]));
    if (!FitsACanvas(rect)) {
        TraceLog("picture record refused: rectangle %d %d %d %d\n", rect.left, rect.top, rect.right, rect.bottom);
        return;
    }
    m_naturalSize = CSize(StringToInt(f[4]), StringToInt(f[5]));
    m_angle = float(StringToDouble(f[6].c_str()));
    m_alpha = StringToInt(f[7]);
    size_t i = 8;
    // A 13-field record has no mirror field. The size test then fails first and i++ is not
    // reached, so i stays 8 and visibility is read from f[8]; with 14 fields the mirror is f[8]
    // and visibility f[9].
    m_mirror = f.size() == 14 && StringToInt(f[i++]) != 0;
    m_visible = StringToInt(f[i++]) != 0;
    m_anchored = StringToInt(f[i++]) != 0;
    m_anchor = StringToInt(f[i++]);
    m_anchorDx = StringToInt(f[i++]);
    m_anchorDy = StringToInt(f[i]);
    if (rect != m_rect) SetRect(rect);
}

CPhoObj* CClipartObj::Clone() const {
    // The constructor empties the image it is given, so it gets a copy and this picture keeps its
    // own. The scaled copy is left out; the clone makes one when it needs it.
    BitmapEx copy(m_image);
    CClipartObj* clone = new CClipartObj(m_anchored, copy);
    const std::string record = GetData();
    clone->SetData(record);
    CRect moved = clone->GetRect();
    moved.OffsetRect(16, 16);
    clone->SetRect(moved);
    return clone;
}
