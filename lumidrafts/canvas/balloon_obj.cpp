/*
 * Draws a shape from the balloon list with text in it, and turns the object into a record and
 * back. The properties live in m_props, while the rectangle, natural size and current angle are
 * inherited members. Both the constructor and SetData go through SetProperties, which resets the
 * geometry to the shape's own size, so SetData then works out which rectangle to put back. The
 * shape is looked up by index at each use, and no pointer to it is kept.
 */
#include "lumidrafts/canvas/balloon_obj.h"

#include "lumidrafts/canvas/balloon.h"
#include "lumidrafts/canvas/balloon_list.h"
#include "lumidrafts/canvas/object_record.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/trace_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {}  // namespace

// The count is checked before anything is written, so a short list leaves the properties as they
// were. Fields past the fifteenth are ignored, which lets a full 21-field record through too.
bool BalloonProperties::FromFields(const std::vector<std::string>& f) {
    if (f.size() < static_cast<size_t>(CBalloonObj::kPropertyFields)) return false;
    index = RecordInt(f[0]);
    orientation = RecordInt(f[1]);
    backColorOn = RecordInt(f[2]) != 0;
    backColor = RecordColour(f[3]);
    backAlpha = RecordInt(f[4]);
    text = f[5];
    faceName = f[6];
    fontHeight = RecordInt(f[7]);
    alignment = RecordInt(f[8]);
    style = RecordInt(f[9]);
    color = RecordColour(f[10]);
    vertical = RecordInt(f[11]) != 0;
    antiAlias = RecordInt(f[12]) != 0;
    alpha = RecordInt(f[13]);
    angle = RecordFloat(f[14]);
    return true;
}

// Must keep the order FromFields reads. The assignment replaces whatever the list held, so GetData
// can append its six geometry fields only after this call.
void BalloonProperties::ToFields(std::vector<std::string>& f) const {
    f = {IntField(index),
         IntField(orientation),
         FlagField(backColorOn),
         ColourField(backColor),
         IntField(backAlpha),
         text,
         faceName,
         IntField(fontHeight),
         IntField(alignment),
         IntField(style),
         ColourField(color),
         FlagField(vertical),
         FlagField(antiAlias),
         IntField(alpha),
         FloatField(angle)};
}

std::string MakeNewBalloonRecord() {
    const CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    BalloonProperties p;
    p.index = o->balloonShapeIndex;
    p.orientation = o->balloonOrientation;
    p.backColorOn = o->balloonBackColorOn;
    p.backColor = o->balloonBackColor;
    p.backAlpha = o->balloonBackAlpha;
    p.text = o->balloonText;
    p.faceName = o->balloonFaceName;
    p.fontHeight = o->balloonFontHeight;
    p.alignment = o->balloonAlign;
    p.style = o->balloonStyle;
    p.color = o->balloonColor;
    p.vertical = o->balloonVertical;
    p.antiAlias = o->balloonAntiAlias;
    p.alpha = o->balloonAlpha;
    p.angle = 0;
    std::vector<std::string> fields;
    p.ToFields(fields);
    return JoinCsvLine(fields);
}

// Takes only the properties: the rectangle and natural size in a longer record need a SetData call
// afterwards, as in Clone.
CBalloonObj::CBalloonObj(const std::string& record) {
    std::vector<std::string> fields;
    BalloonProperties p;
    m_valid = ReadObjectRecord(record, fields) && p.FromFields(fields);
    if (!m_valid) {
        TraceLog("balloon object refused: %zu fields in its record\n", fields.size());
        p = BalloonProperties();
    }
    SetProperties(p);
}

std::unique_ptr<CBalloonObj> CBalloonObj::FromRecord(const std::string& record) {
    auto object = std::make_unique<CBalloonObj>(record);
    if (!object->IsValid()) return nullptr;
    return object;
}

CBalloon* CBalloonObj::GetBalloon() const {
    CBalloonList* list = CBalloonList::GetInstance(true);
    return list != nullptr ? list->GetAt(m_props.index) : nullptr;
}

// m_props must be stored first, because GetBalloon reads the index from it. With no balloon the
// natural size and rectangle are empty.
void CBalloonObj::SetProperties(const BalloonProperties& p) {
    m_props = p;
    m_angle = p.angle;
    const CBalloon* balloon = GetBalloon();
    m_naturalSize = balloon != nullptr ? balloon->GetImageSize(p.orientation) : CSize(0, 0);
    m_rect = CRect(0, 0, m_naturalSize.cx, m_naturalSize.cy);
}

// The inherited m_angle is the current one; the angle in m_props is merely what SetProperties last
// stored.
BalloonProperties CBalloonObj::GetProperties() const {
    BalloonProperties p = m_props;
    p.angle = m_angle;
    return p;
}

void CBalloonObj::ConfigureRender(CTextRender& render, int fontHeight) const {
    render.SetText(m_props.text);
    render.SetFaceName(m_props.faceName);
    render.SetFontHeight(fontHeight);
    render.SetAlignment(m_props.alignment);
    render.SetStyle(m_props.style);
    render.SetVertical(m_props.vertical);
    render.SetAntiAlias(m_props.antiAlias);
}

// Fractions are cut off after the lower limit is applied, so bounds of 37.8 by 0.4 give 37 by 1.
CSize CBalloonObj::MeasureText() const {
    ConfigureRender(m_measure, m_props.fontHeight);
    const Gdiplus::RectF bounds = m_measure.Measure();
    return CSize(static_cast<int>(std::max(1.0f, bounds.Width)), static_cast<int>(std::max(1.0f, bounds.Height)));
}

// The fill is the tint if that is on, else the shape's own colour. Only an exact match is
// inverted, channel by channel: white text on a white fill comes out black.
Gdiplus::ARGB CBalloonObj::TextColour(const CBalloon& balloon) const {
    COLORREF colour = m_props.color;
    if (!balloon.IsTransparent()) {
        const COLORREF fill = m_props.backColorOn ? m_props.backColor : balloon.GetBackColour();
        if (colour == fill) colour = RGB(255 - GetRValue(colour), 255 - GetGValue(colour), 255 - GetBValue(colour));
    }
    return ColorRefToArgb(colour, m_props.alpha);
}

void CBalloonObj::Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float /*scale*/) {
    if (graphics == nullptr) return;
    CBalloon* balloon = GetBalloon();
    if (balloon == nullptr) return;
    DrawRotated(graphics, x, y, width, height, [&](int left, int top, int w, int h) {
        // Both modes belong to the caller's graphics, so they are saved here and put back once the
        // text is drawn.
        const Gdiplus::TextRenderingHint oldHint = graphics->GetTextRenderingHint();
        const Gdiplus::SmoothingMode oldSmoothing = graphics->GetSmoothingMode();
        graphics->SetTextRenderingHint(m_props.antiAlias ? Gdiplus::TextRenderingHintAntiAlias
                                                         : Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
        graphics->SetSmoothingMode(m_props.antiAlias ? Gdiplus::SmoothingModeAntiAlias
                                                     : Gdiplus::SmoothingModeHighSpeed);
        const CRect target(left, top, left + w, top + h);
        balloon->Draw(m_props.orientation, graphics, target, m_props.backAlpha, m_props.backColorOn, m_props.backColor);

        // The text scales with the drawn size against the object's own size along its longer
        // side, so the zoom changes it and a resize does not.
        const CSize text = MeasureText();
        // A 200 x 100 balloon with font height 24, drawn 400 wide, gets 24 * 400 / 200 = 48.
        // Resized to 300 x 100 and drawn at that size, the ratio is 1 and the font stays 24. A
        // square goes by its height.
        const bool wide = m_rect.Height() < m_rect.Width();
        const int reference = std::max(1, wide ? m_rect.Width() : m_rect.Height());
        const int drawn = wide ? w : h;
        const int font = std::max(1, MulDiv(m_props.fontHeight, drawn, reference));
        const CRect box = balloon->GetTextRect(m_props.orientation, target, MulDiv(text.cx, drawn, reference),
                                               MulDiv(text.cy, drawn, reference));
        ConfigureRender(m_render, font);
        m_render.SetTextColor(TextColour(*balloon));
        m_render.Draw(graphics, static_cast<float>(box.left), static_cast<float>(box.top), 1.0f);

        graphics->SetSmoothingMode(oldSmoothing);
        graphics->SetTextRenderingHint(oldHint);
    });
}

std::string CBalloonObj::GetData() const {
    std::vector<std::string> fields;
    GetProperties().ToFields(fields);
    for (int v : {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, static_cast<int>(m_naturalSize.cx),
                  static_cast<int>(m_naturalSize.cy)})
        fields.push_back(IntField(v));
    return JoinCsvLine(fields);
}

// The record is parsed into locals first, so a refused one changes nothing. A full record has the
// last word: its own rectangle and natural size replace whatever the earlier steps chose.
void CBalloonObj::SetData(const std::string& record) {
    if (record == GetData()) return;
    std::vector<std::string> fields;
    BalloonProperties p;
    if (!ReadObjectRecord(record, fields) || !p.FromFields(fields)) {
        TraceLog("balloon record refused: %zu fields\n", fields.size());
        return;
    }
    const CRect oldRect = m_rect;
    const CSize oldNatural = m_naturalSize;
    const int oldIndex = m_props.index, oldOrientation = m_props.orientation;
    SetProperties(p);
    // Properties alone carry no position, so the fresh rectangle moves from (0, 0) to the old
    // corner. It stands if the index has changed.
    if (fields.size() == static_cast<size_t>(kPropertyFields)) m_rect.OffsetRect(oldRect.left, oldRect.top);
    if (p.index == oldIndex) {
        // Orientations 0 to 3 and 4 to 7 form two groups. Going from 1 to 3 keeps the size; from 1
        // to 5 swaps it, so 200 x 100 at (10, 20) becomes (10, 20, 110, 220).
        if (p.orientation / 4 == oldOrientation / 4) {
            m_rect = oldRect;
            m_naturalSize = oldNatural;
        } else {
            // A quarter turn more or less: the balloon keeps its corner and turns its size.
            m_rect = CRect(oldRect.left, oldRect.top, oldRect.left + oldRect.Height(), oldRect.top + oldRect.Width());
            m_naturalSize = CSize(oldNatural.cy, oldNatural.cx);
        }
    }
    if (fields.size() >= static_cast<size_t>(kRecordFields)) {
        m_rect = CRect(RecordInt(fields[15]), RecordInt(fields[16]), RecordInt(fields[17]), RecordInt(fields[18]));
        m_naturalSize = CSize(RecordInt(fields[19]), RecordInt(fields[20]));
    }
}

// SetData adds the geometry the constructor skips, so a resized balloon keeps its size. The copy
// is shifted to stand clear of the original's corner and belongs to the caller.
CPhoObj* CBalloonObj::Clone() const {
    const std::string record = GetData();
    auto* copy = new CBalloonObj(record);
    copy->SetData(record);
    CRect r = copy->GetRect();
    r.OffsetRect(16, 16);
    copy->CPhoObj::SetRect(r);
    return copy;
}

// The text box can reach past the shape, and one value serves both sides of an axis, so the larger
// overhang counts. Font height 24 gives a base of 22; with a width of 100 and a box from -15 to
// 108, the horizontal margin is 22 + 15 = 37.
CSize CBalloonObj::GetPaintMargins() const {
    const int base = m_props.fontHeight / 2 + 10;
    const CBalloon* balloon = GetBalloon();
    if (balloon == nullptr) return CSize(base, base);
    const CSize text = MeasureText();
    const int w = m_rect.Width(), h = m_rect.Height();
    const CRect box = balloon->GetTextRect(m_props.orientation, CRect(0, 0, w, h), text.cx, text.cy);
    const int right = std::max(0, box.right - w), left = std::max(0, -box.left);
    const int bottom = std::max(0, box.bottom - h), top = std::max(0, -box.top);
    return CSize(base + std::max(left, right), base + std::max(top, bottom));
}
