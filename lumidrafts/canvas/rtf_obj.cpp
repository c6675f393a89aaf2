/*
 * Keeps a rich text as RTF, alpha, angle and rectangle, and turns it into a CSV record and back.
 * The layout host is shared, so both measuring and drawing first hand it this object's RTF.
 * SetContent measures the text and puts the rectangle at (0, 0); SetData calls it first and then
 * restores the old position or takes the geometry of a full record. Draw records one layout at the
 * object's own size and plays it at the zoomed size through Play.
 */
#include "lumidrafts/canvas/rtf_obj.h"

#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/rtf_host.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/common/window_util.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A drawn copy larger than this is made smaller and stretched: a rich text at a high zoom must
// not take the memory a full-size copy would.
constexpr double kMaxDrawnPixels = 16.0 * 1024 * 1024;

// "%f" in the "C" locale: a record is the same file in every locale.
std::string Angle(float angle) { return FloatToString(angle); }

int Int(const std::string& field) { return ParseLeadingInt(field); }

// The recording played into a new bitmap of width x height, mapping the recording's
// [left, right) x [top, bottom) onto it; null when memory runs out.
std::unique_ptr<Gdiplus::Bitmap> Play(cairo_surface_t* recording, int left, int top, int right, int bottom, int width,
                                      int height) {
    // The bitmap itself is plain ARGB but is locked as premultiplied; GDI+ converts the pixels
    // when UnlockBits hands the buffer back.
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::BitmapData data;
    const Gdiplus::Rect all(0, 0, width, height);
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return nullptr;
    // Cairo's premultiplied ARGB32 is the bitmap's premultiplied layout, so cairo draws in place.
    cairo_surface_t* target = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data.Scan0),
                                                                  CAIRO_FORMAT_ARGB32, width, height, data.Stride);
    const bool ok = cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(target);
        // A buffer locked for writing has no defined content, so it is cleared to transparent
        // before anything is painted over it.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The scale has to be set before the source, because cairo fixes the source's position
        // with the transformation in force at that moment. The offsets -left and -top are thus in
        // the recording's units: a recording range of 2 to 58 played into 112 pixels is scaled by
        // 2, and its unit 2 lands on pixel 0.
        cairo_scale(cr, double(width) / (right - left), double(height) / (bottom - top));
        cairo_set_source_surface(cr, recording, -left, -top);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    // The surface draws into the locked buffer, so it goes before the buffer is unlocked. Both
    // steps also run when the surface could not be made, which is why the failure is returned
    // after them.
    cairo_surface_destroy(target);
    bitmap->UnlockBits(&data);
    if (!ok) return nullptr;
    return bitmap;
}

}  // namespace

// The record holds no geometry, so an object made from it measures its text at kNewWidth.
std::string MakeNewRtfRecord() {
    CPhoObjOptions* options = CPhoObjOptions::GetInstance(true);
    return JoinCsvLine({options->rtfData, "255", Angle(0)});
}

CRtfObj::CRtfObj(const std::string& record) {
    // Must come before SetContent: MeasureHeight asks for the host without creating it and would
    // otherwise give 0.
    GetSharedFormattedTextDraw(true);
    std::vector<std::string> fields;
    if (!ParseCsvLine(record, fields) || fields.size() < static_cast<size_t>(kContentFields)) {
        TraceLog("rich text object refused: %zu fields in its record\n", fields.size());
        ShowMessage("rtf ctor fail");
        return;
    }
    // Only the content is taken here, even from a full record; the rectangle and natural size in
    // fields 3 to 8 are read by SetData, which is why Clone calls both.
    if (m_naturalSize == CSize(0, 0) && m_rect.IsRectEmpty())
        SetContent(fields[0], Int(fields[1]), float(StringToDouble(fields[2].c_str())));
}

// Loads this object's RTF into the shared host on each call, since another object may have left
// its own there. A result of 0 means that no height is known, and the callers then keep the height
// they had.
int CRtfObj::MeasureHeight(int width) const {
    CFormattedTextDraw* host = GetSharedFormattedTextDraw(false);
    if (host == nullptr || width <= 0) return 0;
    if (host->SetRtfText(m_rtf) != CFormattedTextDraw::kOk) return 0;
    int height = 0;
    if (host->GetNaturalHeight(width, &height) != CFormattedTextDraw::kOk) return 0;
    return height;
}

void CRtfObj::SetContent(const std::string& rtf, int alpha, float angle) {
    m_rtf = rtf;
    m_alpha = alpha;
    m_angle = angle;
    int width = m_rect.Width(), height = m_rect.Height();
    // With no width yet, both sides start at 200. If the text then measures 35 high the rectangle
    // becomes 200 x 35; if it cannot be measured it stays 200 x 200.
    if (m_rect.right == m_rect.left) width = height = kNewWidth;
    const int measured = MeasureHeight(width);
    if (measured > 0) height = measured;
    m_naturalSize = CSize(width, height);
    // The old position is dropped here, so a caller that wants to keep it has to save it first, as
    // SetData does.
    m_rect = CRect(0, 0, width, height);
}

bool CRtfObj::SetRect(const CRect& rect) {
    const CRect old = m_rect;
    m_rect = rect;
    const int measured = MeasureHeight(rect.Width());
    // The requested bottom gives way to the measured one. For a 200 x 35 text, a request for 200 x
    // 90 at the same corner ends at 35 again, and the method returns false because nothing
    // changed.
    if (measured > 0) m_rect.bottom = m_rect.top + measured;
    return m_rect != old;
}

void CRtfObj::Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) {
    CFormattedTextDraw* host = GetSharedFormattedTextDraw(false);
    if (host == nullptr || !host->HasTextServices()) return;
    const int ownWidth = m_rect.Width(), ownHeight = m_rect.Height();
    if (ownWidth <= 0 || ownHeight <= 0) return;
    host->SetRtfText(m_rtf);

    // One layout at the object's own size, whatever the zoom.
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    // The recording surface has no bounds of its own, so its ink extents tell which part of the
    // layout was really marked.
    cairo_t* cr = cairo_create(recording);
    host->Draw(cr, RECT{0, 0, ownWidth, ownHeight});
    cairo_destroy(cr);
    double inkX = 0, inkY = 0, inkW = 0, inkH = 0;
    cairo_recording_surface_ink_extents(recording, &inkX, &inkY, &inkW, &inkH);
    if (inkW > 0 && inkH > 0) {
        // Rounded outwards so that partly covered edge pixels are kept: ink from 2.3 to 57.6 gives
        // 2 to 58.
        const int l = int(std::floor(inkX)), t = int(std::floor(inkY));
        const int r = int(std::ceil(inkX + inkW)), b = int(std::ceil(inkY + inkH));
        DrawRotated(graphics, x, y, width, height, [&](int dx, int dy, int, int) {
            // The ink box is placed by the zoom alone, not by the width and height DrawRotated
            // passes. At scale 2, ink from 2 to 58 is drawn from dx + 4 to dx + 116.
            const int left = dx + int(scale * l), top = dy + int(scale * t);
            const int right = dx + int(scale * r), bottom = dy + int(scale * b);
            if (right <= left || bottom <= top) return;
            double shrink = 1;
            const double pixels = double(right - left) * double(bottom - top);
            // The root spreads the reduction over both sides. 8192 x 8192 pixels are four times
            // the limit, so shrink is 0.5 and the copy is 4096 x 4096; DrawImage stretches it back
            // to the full size.
            if (pixels > kMaxDrawnPixels) shrink = std::sqrt(kMaxDrawnPixels / pixels);
            const int w = std::max(1, int((right - left) * shrink)), h = std::max(1, int((bottom - top) * shrink));
            std::unique_ptr<Gdiplus::Bitmap> drawn = Play(recording, l, t, r, b, w, h);
            if (drawn) graphics->DrawImage(drawn.get(), left, top, right - left, bottom - top);
        });
    }
    // Released after DrawRotated, whose callback still plays the recording.
    cairo_surface_destroy(recording);
}

std::string CRtfObj::GetData() const {
    std::vector<std::string> fields{m_rtf, std::to_string(m_alpha), Angle(m_angle)};
    for (int v : {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, static_cast<int>(m_naturalSize.cx),
                  static_cast<int>(m_naturalSize.cy)})
        fields.push_back(std::to_string(v));
    return JoinCsvLine(fields);
}

void CRtfObj::SetData(const std::string& record) {
    // An unchanged record returns before the text is measured again.
    if (record == GetData()) return;
    std::vector<std::string> fields;
    if (!ParseCsvLine(record, fields) || fields.size() < static_cast<size_t>(kContentFields)) {
        TraceLog("rich text record refused: %zu fields\n", fields.size());
        return;
    }
    const CPoint oldTopLeft = m_rect.TopLeft();
    SetContent(fields[0], Int(fields[1]), float(StringToDouble(fields[2].c_str())));
    if (fields.size() == static_cast<size_t>(kContentFields)) {
        m_rect.OffsetRect(oldTopLeft.x, oldTopLeft.y);
    } else if (fields.size() >= static_cast<size_t>(kRecordFields)) {
        // The stored geometry replaces what SetContent has just measured, so a saved object comes
        // back at its saved size even if the text would measure differently here.
        m_rect = CRect(Int(fields[3]), Int(fields[4]), Int(fields[5]), Int(fields[6]));
        m_naturalSize = CSize(Int(fields[7]), Int(fields[8]));
    }
}

CPhoObj* CRtfObj::Clone() const {
    std::string record = GetData();
    auto* copy = new CRtfObj(record);
    copy->SetData(record);
    CRect r = copy->GetRect();
    r.OffsetRect(16, 16);
    // The base version is called on purpose: CRtfObj::SetRect would measure the text again and
    // could replace the copied height. The caller owns the copy.
    copy->CPhoObj::SetRect(r);
    return copy;
}
