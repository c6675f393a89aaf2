/*
 * Draws one glyph of a symbol face, stretched to the object's rectangle, and keeps its properties
 * as a CSV record. BuildGlyphPath serves both measuring and drawing: SetProperties builds the
 * glyph at a fixed em size to find the natural size, and Draw builds it again for the target size.
 * SetProperties also puts the rectangle at (0, 0), so SetData saves the old geometry beforehand
 * and then decides which geometry holds. Clone works through the record.
 */
#include "lumidrafts/canvas/symbol_obj.h"

#include "lumidrafts/canvas/font_match.h"
#include "lumidrafts/canvas/graphics_text.h"
#include "lumidrafts/canvas/object_record.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/common/csv_line.h"
#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/trace_log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Gdiplus;

namespace {

Color WithAlpha(COLORREF colour, int alpha) {
    return Color(static_cast<uint8_t>(alpha & 0xFF), static_cast<uint8_t>(GetRValue(colour)),
                 static_cast<uint8_t>(GetGValue(colour)), static_cast<uint8_t>(GetBValue(colour)));
}

// Used for the natural size and for the stretch in Draw, so both measure the glyph in the same
// way.
RectF PenBounds(const GraphicsPath& path) {
    Pen pen(Color(255, 0, 0, 0), 1.0f);
    RectF bounds;
    path.GetBounds(&bounds, nullptr, &pen);
    return bounds;
}

}  // namespace

bool SymbolProperties::FromFields(const std::vector<std::string>& f) {
    // A short list is turned down before any field is assigned, so the properties keep their
    // earlier values. Further fields are ignored, which lets the same reader take records with
    // geometry behind the properties.
    if (f.size() < static_cast<size_t>(CSymbolObj::kPropertyFields)) return false;
    code = RecordInt(f[0]);
    faceName = f[1];
    color = RecordColour(f[2]);
    alpha = RecordInt(f[3]);
    outline = RecordInt(f[4]) != 0;
    outlineWidth = RecordInt(f[5]);
    outlineColor = RecordColour(f[6]);
    fillType = RecordInt(f[7]);
    angle = RecordFloat(f[8]);
    return true;
}

// Replaces whatever the list held. The order has to match the indexes in FromFields, or saved
// records are read back into the wrong properties.
void SymbolProperties::ToFields(std::vector<std::string>& f) const {
    f = {std::to_string(code),
         faceName,
         std::to_string(color),
         std::to_string(alpha),
         outline ? "1" : "0",
         std::to_string(outlineWidth),
         std::to_string(outlineColor),
         std::to_string(fillType),
         FloatField(angle)};
}

std::string MakeNewSymbolRecord() {
    CPhoObjOptions* o = CPhoObjOptions::GetInstance(true);
    SymbolProperties p;
    p.code = o->symbolChar;
    p.faceName = o->symbolFaceName;
    p.color = o->symbolColor;
    p.alpha = o->symbolAlpha;
    p.outline = o->symbolOutlineOn;
    p.outlineWidth = o->symbolOutlineWidth;
    p.outlineColor = o->symbolOutlineColor;
    p.fillType = o->symbolFillType;
    std::vector<std::string> fields;
    p.ToFields(fields);
    return JoinCsvLine(fields);
}

bool CSymbolObj::BuildGlyphPath(const std::string& faceName, int code, int emSize, float x, float y,
                                GraphicsPath* path) {
    QGraphicsText outlines;
    if (!outlines.SetFont(MakeOutlineLogFont(faceName, emSize, 0), nullptr, true)) return false;
    path->SetFillMode(FillModeWinding);
    MAT2 identity;
    // The low byte is the character, as the face's own code.
    const float baseline = y + static_cast<float>(outlines.GetMetrics().tmAscent);
    if (outlines.AddGlyph(path, static_cast<unsigned>(code & 0xFF), x, baseline, identity) != 0) return false;
    // A glyph without an outline counts as a failure. The points of the whole path are counted, so
    // the caller should pass an empty one.
    return path->GetPointCount() > 0;
}

CSymbolObj::CSymbolObj(const std::string& record) {
    std::vector<std::string> fields;
    SymbolProperties p;
    m_valid = ReadObjectRecord(record, fields) && p.FromFields(fields);
    if (!m_valid) TraceLog("symbol object refused: %zu fields in its record\n", fields.size());
    // Runs for a refused record too, with the defaults of SymbolProperties, so the object has a
    // size of at least 1 x 1 either way.
    SetProperties(p);
}

// For callers that want null for a bad record instead of the replacement symbol the constructor
// leaves.
std::unique_ptr<CSymbolObj> CSymbolObj::FromRecord(const std::string& record) {
    auto object = std::make_unique<CSymbolObj>(record);
    if (!object->IsValid()) return nullptr;
    return object;
}

SymbolProperties CSymbolObj::GetProperties() const {
    SymbolProperties p = m_props;
    // The current angle is in m_angle; the one in m_props dates from the last SetProperties.
    p.angle = m_angle;
    return p;
}

void CSymbolObj::SetProperties(const SymbolProperties& properties) {
    m_props = properties;
    m_angle = properties.angle;
    // Face and code are replaced together, since a code picks its picture from one particular
    // face. GetData then writes the replacement, so the name of the missing face is not kept.
    if (!IsFontFamilyInstalled(m_props.faceName)) {
        m_props.faceName = kFallbackSymbolFace;
        m_props.code = kFallbackSymbolCode;
    }
    GraphicsPath path(FillModeWinding);
    RectF bounds;
    // If no glyph can be built the bounds stay empty and the natural size becomes 1 x 1, which
    // keeps later divisions by it from meeting zero.
    if (BuildGlyphPath(m_props.faceName, m_props.code, kMeasureEmSize, 0, 0, &path)) bounds = PenBounds(path);
    m_naturalSize = CSize(std::max(1, static_cast<int>(bounds.Width)), std::max(1, static_cast<int>(bounds.Height)));
    m_rect = CRect(0, 0, m_naturalSize.cx, m_naturalSize.cy);
}

void CSymbolObj::Draw(Graphics* graphics, int x, int y, int width, int height, float scale) {
    DrawRotated(graphics, x, y, width, height, [&](int dx, int dy, int w, int h) {
        // Builds the outline at twice the target height, and at 10 or more, so that the stretch
        // below starts from a finely shaped glyph even for a small object.
        const int em = std::max(10, 2 * h);
        GraphicsPath path(FillModeWinding);
        if (!BuildGlyphPath(m_props.faceName, m_props.code, em, 0, 0, &path)) return;
        RectF b = PenBounds(path);
        if (b.Width <= 0 || b.Height <= 0) return;
        Matrix fit;
        // Moves the glyph's bounds to the origin, stretches them to w x h and moves them to the
        // target. Width and height scale separately, so the glyph fills the rectangle whatever its
        // own proportions.
        fit.Translate(-b.X, -b.Y, MatrixOrderAppend);
        fit.Scale(static_cast<REAL>(w) / b.Width, static_cast<REAL>(h) / b.Height, MatrixOrderAppend);
        fit.Translate(static_cast<REAL>(dx), static_cast<REAL>(dy), MatrixOrderAppend);
        path.Transform(&fit);
        SolidBrush brush(WithAlpha(m_props.color, m_props.alpha));
        if (!m_props.outline) {
            graphics->FillPath(&brush, &path);
            return;
        }
        Pen pen(WithAlpha(m_props.outlineColor, m_props.alpha), static_cast<REAL>(m_props.outlineWidth) * scale);
        if (m_props.fillType == 1 || m_props.fillType == 2) {
            // Widen turns the path into the outline of the pen's band, so it works on a copy; the
            // glyph itself is still needed for the cut and the fill.
            std::unique_ptr<GraphicsPath> band(path.Clone());
            band->Widen(&pen, nullptr, 0.25f);
            Region outside(band.get());
            // Cutting the glyph out leaves the outer half of the band: a pen 6 wide at scale 1
            // shows 3 pixels around the symbol. For type 2 the inside stays see-through.
            outside.Exclude(&path);
            SolidBrush outlineBrush(WithAlpha(m_props.outlineColor, m_props.alpha));
            graphics->FillRegion(&outlineBrush, &outside);
            if (m_props.fillType == 1) graphics->FillPath(&brush, &path);
        } else {
            // Any other fill type strokes the edge itself, half inside and half outside, with no
            // fill.
            graphics->DrawPath(&pen, &path);
        }
    });
}

std::string CSymbolObj::GetData() const {
    std::vector<std::string> fields;
    GetProperties().ToFields(fields);
    // The geometry follows the nine properties, at indexes 9 to 14, where SetData reads it.
    for (int v : {m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, static_cast<int>(m_naturalSize.cx),
                  static_cast<int>(m_naturalSize.cy)})
        fields.push_back(std::to_string(v));
    return JoinCsvLine(fields);
}

void CSymbolObj::SetData(const std::string& record) {
    if (record == GetData()) return;
    std::vector<std::string> fields;
    SymbolProperties p;
    if (!ReadObjectRecord(record, fields) || !p.FromFields(fields)) {
        TraceLog("symbol record refused: %zu fields\n", fields.size());
        return;
    }
    // Saved before SetProperties, which overwrites all four values.
    const CRect oldRect = m_rect;
    const CSize oldNatural = m_naturalSize;
    const int oldCode = m_props.code;
    const std::string oldFace = m_props.faceName;
    SetProperties(p);
    if (fields.size() == static_cast<size_t>(kPropertyFields)) m_rect.OffsetRect(oldRect.left, oldRect.top);
    // The same glyph keeps its stretched size, so a change of colour does not undo a resize. With
    // an old rectangle of (50, 60, 250, 160), a new colour leaves it alone, while a new glyph
    // measuring 87 x 90 gives (50, 60, 137, 150). The comparison uses the values after any
    // fallback.
    if (m_props.code == oldCode && m_props.faceName == oldFace) {
        m_rect = oldRect;
        m_naturalSize = oldNatural;
    }
    // Comes last so that geometry in the record wins over both cases above.
    if (fields.size() >= static_cast<size_t>(kRecordFields)) {
        m_rect = CRect(RecordInt(fields[9]), RecordInt(fields[10]), RecordInt(fields[11]), RecordInt(fields[12]));
        m_naturalSize = CSize(RecordInt(fields[13]), RecordInt(fields[14]));
    }
}

CPhoObj* CSymbolObj::Clone() const {
    std::string record = GetData();
    auto* copy = new CSymbolObj(record);
    // The constructor takes just the properties; this call brings over the rectangle and natural
    // size.
    copy->SetData(record);
    CRect r = copy->GetRect();
    r.OffsetRect(16, 16);
    copy->SetRect(r);
    return copy;
}

CSize CSymbolObj::GetPaintMargins() const {
    // Half the height but at least 10, plus the outline: a symbol 100 high with an outline of 6
    // gets 56 on each side.
    int m = std::max(10, m_rect.Height() / 2) + (m_props.outline ? m_props.outlineWidth : 0);
    return CSize(m, m);
}
