/*
 * Holds a text's properties, hands them to a renderer for measuring and drawing, and keeps them as
 * a CSV record. The natural size and m_baseFontHeight belong together: the text has that size at
 * that font height, and SetRect and Draw derive other heights from the pair. SetTextProperties
 * measures anew, sets the pair and puts the rectangle at (0, 0). SetData therefore calls it first
 * and afterwards restores the position or the stored geometry.
 */
#include "lumidrafts/canvas/text_obj.h"

#include "lumidrafts/canvas/object_record.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/trace_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A COLORREF has red in its low byte and ARGB has blue there, so the channels are moved one by
// one: red 0x000000FF with alpha 128 becomes 0x80FF0000.
Gdiplus::ARGB WithAlpha(COLORREF colour, int alpha) {
    return (static_cast<Gdiplus::ARGB>(alpha & 0xFF) << 24) | (static_cast<Gdiplus::ARGB>(GetRValue(colour)) << 16) |
           (static_cast<Gdiplus::ARGB>(GetGValue(colour)) << 8) | static_cast<Gdiplus::ARGB>(GetBValue(colour));
}

}  // namespace

bool TextProperties::FromFields(const std::vector<std::string>& f) {
    // Nothing is assigned from a short list, so the constructor can put its placeholder text over
    // untouched defaults.
    if (f.size() < static_cast<size_t>(CTextObj::kPropertyFields)) return false;
    text = f[0];
    faceName = f[1];
    fontHeight = RecordInt(f[2]);
    alignment = RecordInt(f[3]);
    style = RecordInt(f[4]);
    color = RecordColour(f[5]);
    vertical = RecordInt(f[6]) != 0;
    antiAlias = RecordInt(f[7]) != 0;
    alpha = RecordInt(f[8]);
    visible = RecordInt(f[9]) != 0;
    anchored = RecordInt(f[10]) != 0;
    anchor = RecordInt(f[11]);
    anchorDx = RecordInt(f[12]);
    anchorDy = RecordInt(f[13]);
    outline = RecordInt(f[14]) != 0;
    outlineWidth = RecordInt(f[15]);
    outlineColor = RecordColour(f[16]);
    fillType = RecordInt(f[17]);
    shadow = RecordInt(f[18]) != 0;
    shadowColor = RecordColour(f[19]);
    shadowX = RecordInt(f[20]);
    shadowY = RecordInt(f[21]);
    shadowAlpha = RecordInt(f[22]);
    shadowBlur = RecordInt(f[23]);
    angle = RecordFloat(f[24]);
    return true;
}

// Writes the 25 fields at the indexes FromFields reads; a field added to one must be added to the
// other, and the geometry indexes in SetData move with it.
void TextProperties::ToFields(std::vector<std::string>& f) const {
    f = {text,
         faceName,
         IntField(fontHeight),
         IntField(alignment),
         IntField(style),
         ColourField(color),
         FlagField(vertical),
         FlagField(antiAlias),
         IntField(alpha),
         FlagField(visible),
         FlagField(anchored),
         IntField(anchor),
         IntField(anchorDx),
         IntField(anchorDy),
         FlagField(outline),
         IntField(outlineWidth),
         ColourField(outlineColor),
         IntField(fillType),
         FlagField(shadow),
         ColourField(shadowColor),
         IntField(shadowX),
         IntField(shadowY),
         IntField(shadowAlpha),
         IntField(shadowBlur),
         FloatField(angle)};
}

// The anchor, its offsets and the angle are not among the new-object defaults read here, so they
// keep the values TextProperties starts with.
std::string MakeNewTextRecord(bool anchored) {
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    TextProperties p;
    p.text = o->textText;
    p.faceName = o->textFaceName;
    p.fontHeight = o->textFontHeight;
    p.alignment = o->textAlign;
    p.style = o->textStyle;
    p.color = o->textColor;
    p.vertical = o->textVertical;
    p.antiAlias = o->textAntiAlias;
    p.alpha = o->textAlpha;
    p.visible = true;
    p.anchored = anchored;
    p.outline = o->textOutlineOn;
    p.outlineWidth = o->textOutlineWidth;
    p.outlineColor = o->textOutlineColor;
    p.fillType = o->textFillType;
    p.shadow = o->textShadowOn;
    p.shadowColor = o->textShadowColor;
    p.shadowX = o->textShadowX;
    p.shadowY = o->textShadowY;
    p.shadowAlpha = o->textShadowAlpha;
    p.shadowBlur = o->textShadowBlur;
    std::vector<std::string> fields;
    p.ToFields(fields);
    return JoinCsvLine(fields);
}

CTextObj::CTextObj(const std::string& record, const PhotoExifInfo* source) : m_source(source) {
    std::vector<std::string> fields;
    TextProperties p;
    m_valid = ReadObjectRecord(record, fields) && p.FromFields(fields);
    if (!m_valid) {
        // A refused record still gives an object with text to measure and draw; IsValid tells it
        // apart, and FromRecord turns it into null.
        TraceLog("text object refused: %zu fields in its record\n", fields.size());
        p.text = "Text";
        p.faceName = "Tahoma";
    }
    SetTextProperties(p);
}

std::unique_ptr<CTextObj> CTextObj::FromRecord(const std::string& record, const PhotoExifInfo* source) {
    auto object = std::make_unique<CTextObj>(record, source);
    if (!object->IsValid()) return nullptr;
    return object;
}

// Visibility, anchoring and angle are taken from the object's own members, since m_props holds
// them as they were last set. The font height does come from m_props, where SetRect keeps it up to
// date.
TextProperties CTextObj::GetTextProperties() const {
    TextProperties p = m_props;
    p.visible = m_visible;
    p.anchored = m_anchored;
    p.anchor = m_anchor;
    p.anchorDx = m_anchorDx;
    p.anchorDy = m_anchorDy;
    p.angle = m_angle;
    return p;
}

void CTextObj::SetTextProperties(const TextProperties& p) {
    m_props = p;
    m_visible = p.visible;
    m_anchored = p.anchored;
    m_anchor = p.anchor;
    m_anchorDx = p.anchorDx;
    m_anchorDy = p.anchorDy;
    m_angle = p.angle;
    // Tags are expanded from the photo's information once an expander exists; until then the
    // shown text is the text as typed.
    m_shownText = p.text;

    // The renderer needs every property before Measure is called. This also resets the font height
    // that the last Draw left in it.
    m_render.SetText(m_shownText);
    m_render.SetFaceName(p.faceName);
    m_render.SetFontHeight(p.fontHeight);
    m_render.SetTextColor(WithAlpha(p.color, p.alpha));
    m_render.SetAlignment(p.alignment);
    m_render.SetStyle(p.style);
    m_render.SetAntiAlias(p.antiAlias);
    m_render.SetVertical(p.vertical);
    m_render.SetShadow(p.shadow);
    // The shadow has its own alpha, while the outline below shares the text's.
    m_render.SetShadowColor(WithAlpha(p.shadowColor, p.shadowAlpha));
    m_render.SetShadowOffset(p.shadowX, p.shadowY);
    m_render.SetShadowBlur(p.shadowBlur);
    m_render.SetOutline(p.outline);
    m_render.SetOutlineWidth(p.outlineWidth);
    m_render.SetOutlineColor(WithAlpha(p.outlineColor, p.alpha));
    m_render.SetFillType(p.fillType);

    Gdiplus::RectF bounds = m_render.Measure();
    // Rounded up so that no part of the text is cut off: a width of 120.2 gives 121. The minimum
    // of 1 keeps the ratios in SetRect and Draw from dividing by zero.
    m_naturalSize.cx = std::max(1, static_cast<int>(std::ceil(bounds.Width)));
    m_naturalSize.cy = std::max(1, static_cast<int>(std::ceil(bounds.Height)));
    m_baseFontHeight = p.fontHeight;
    m_rect = CRect(0, 0, m_naturalSize.cx, m_naturalSize.cy);
}

void CTextObj::UpdateNaturalSize() { TraceLog("err:ratio\n"); }

bool CTextObj::SetRect(const CRect& rect) {
    // A plain move leaves the font height alone. A resize works it out from the base pair and not
    // from the current height, so rounding does not add up over many resizes: with a natural width
    // of 200 at height 40, a width of 300 gives 60. Only the width counts here.
    if (rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height())
        m_props.fontHeight =
            std::max(1, MulDiv(m_baseFontHeight, rect.Width(), m_naturalSize.cx > 0 ? m_naturalSize.cx : 1));
    return CPhoObj::SetRect(rect);
}

void CTextObj::Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) {
    // An empty rectangle gives a font height of 0, which the renderer would take as its default.
    if (graphics == nullptr || m_rect.Width() <= 0 || m_rect.Height() <= 0 || width <= 0 || height <= 0) return;
    DrawRotated(graphics, x, y, width, height, [&](int dx, int dy, int w, int h) {
        // The longer natural side sets the ratio, as rounding to whole pixels weighs less on it. A
        // text of 200 x 50 at height 40 drawn 400 wide gets a font height of 80.
        int font = m_naturalSize.cx > m_naturalSize.cy
                       ? MulDiv(m_baseFontHeight, w, m_naturalSize.cx)
                       : MulDiv(m_baseFontHeight, h, m_naturalSize.cy > 0 ? m_naturalSize.cy : 1);
        // Changes the renderer alone; m_props keeps the unzoomed height that is saved in records.
        m_render.SetFontHeight(font);
        m_render.Draw(graphics, static_cast<float>(dx), static_cast<float>(dy), scale);
    });
}

std::string CTextObj::GetData() const {
    std::vector<std::string> fields;
    GetTextProperties().ToFields(fields);
    // The base height is stored besides the font height because a resize changes only the latter.
    // A text measured 200 wide at 40 and stretched to 300 stores 60 among its properties, with 200
    // and 40 at the end.
    for (int v : {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, static_cast<int>(m_naturalSize.cx),
                  static_cast<int>(m_naturalSize.cy), m_baseFontHeight})
        fields.push_back(IntField(v));
    return JoinCsvLine(fields);
}

void CTextObj::SetData(const std::string& record) {
    if (record == GetData()) return;
    std::vector<std::string> fields;
    TextProperties p;
    if (!ReadObjectRecord(record, fields) || !p.FromFields(fields)) {
        TraceLog("text record refused: %zu fields\n", fields.size());
        return;
    }
    // SetTextProperties moves the rectangle to (0, 0), so the corner is saved for a record that
    // has properties only.
    const CPoint oldTopLeft = m_rect.TopLeft();
    SetTextProperties(p);
    if (fields.size() == static_cast<size_t>(kPropertyFields)) {
        m_rect.OffsetRect(oldTopLeft.x, oldTopLeft.y);
    } else if (fields.size() >= static_cast<size_t>(kRecordFields)) {
        // Assigned directly, since SetRect would work out the font height again. The base height
        // must be restored along with the natural size: SetTextProperties has just set it to the
        // resized height, for example 60, which does not fit a stored width of 200 measured at 40.
        m_rect = CRect(RecordInt(fields[25]), RecordInt(fields[26]), RecordInt(fields[27]), RecordInt(fields[28]));
        m_naturalSize = CSize(RecordInt(fields[29]), RecordInt(fields[30]));
        m_baseFontHeight = RecordInt(fields[31]);
    }
}

CPhoObj* CTextObj::Clone() const {
    std::string record = GetData();
    // The copy points to the same photo information as this object, so that has to outlive both.
    auto* copy = new CTextObj(record, m_source);
    copy->SetData(record);
    CRect r = copy->GetRect();
    r.OffsetRect(16, 16);
    // The size stays the same, so there is no font height to work out and the base version is
    // enough. The caller owns the copy.
    copy->CPhoObj::SetRect(r);
    return copy;
}

CSize CTextObj::GetPaintMargins() const {
    // The shadow may fall to either side, so the larger offset without its sign is used for both
    // directions. Height 60, outline 6 and a shadow at (4, -8) give 30 + 6 + 8 = 44.
    int m = m_props.fontHeight / 2 + (m_props.outline ? m_props.outlineWidth : 0) +
            (m_props.shadow ? std::max(std::abs(m_props.shadowX), std::abs(m_props.shadowY)) : 0);
    return CSize(m, m);
}
