/*
 * Holds the fixed tables of dash patterns and line-end pairs, and draws a preview for each entry.
 * LineTypes and LineCaps are created on the first GetInstance(true), registered for clean-up, and
 * own their preview bitmaps. SetPenCapKind is the one place where a cap kind becomes a real pen
 * end, so the previews and the objects that call it draw the same ends.
 */
#include "lumidrafts/canvas/line_styles.h"

#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

using namespace Gdiplus;

namespace {

struct DashStyle {
    int count;
    float pattern[8];
};

// Each entry is a count and then alternating dash and gap lengths in pen widths. {8, 2, 2, 2} on a
// pen 3 wide draws 24, skips 6, draws 6, skips 6. Count 0 means solid, so its pattern is not set
// on the pen.
const DashStyle kDashStyles[7] = {
    {0, {1, 1}}, {2, {2, 2}}, {2, {4, 2}}, {4, {4, 2, 2, 2}}, {2, {8, 2}}, {4, {8, 2, 2, 2}}, {6, {8, 2, 2, 2, 2, 2}},
};

// Each pair is the start kind, then the end kind: index 3 is {0, 2}, a flat start and an arrowhead
// at the end.
const int kCapPairs[11][2] = {{0, 0}, {0, 3}, {3, 3}, {0, 2}, {2, 2}, {4, 2}, {5, 2}, {6, 2}, {4, 4}, {5, 5}, {6, 6}};

LineTypes* g_lineTypes = nullptr;
LineCaps* g_lineCaps = nullptr;

// One 85 x 15 preview: white, a dark line of width 3 drawn by draw; none when no buffer.
template <class Draw>
BitmapEx* MakePreview(Draw draw) {
    // The inner block ends the Graphics before the bitmap is taken from the buffer. The caller
    // owns the returned image.
    DoubleBuffer buffer;
    if (!buffer.CreateForWindow(nullptr, LineTypes::GetPreviewWidth(), LineTypes::GetPreviewHeight())) return nullptr;
    {
        Graphics graphics(buffer.GetCairo());
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        Pen pen(Color(0xFF303030), 3.0f);
        draw(graphics, pen);
    }
    auto* image = new BitmapEx;
    HBITMAP bitmap = static_cast<HBITMAP>(buffer.GetDC().GetCurrentObject(GdiObject::kBitmap));
    if (!image->CreateFromHBITMAP(bitmap, nullptr)) {
        delete image;
        return nullptr;
    }
    return image;
}

}  // namespace

// Flat and rounded ends are set directly and return early; the other kinds fill a path and leave
// the switch to become a custom cap. The path's y axis points outwards along the line, so the
// arrowhead's tip at y 2 lies two pen widths beyond the end.
void SetPenCapKind(Pen* pen, int kind, bool start) {
    if (pen == nullptr) return;
    auto setPlain = [&](LineCap cap) { start ? pen->SetStartCap(cap) : pen->SetEndCap(cap); };
    GraphicsPath path;
    switch (kind) {
    case 1: setPlain(LineCapRound); return;
    case 2: {
        const PointF points[] = {{0, 2}, {-2, -1}, {2, -1}};
        path.AddPolygon(points, 3);
        break;
    }
    case 3: {
        const PointF points[] = {{0, 1}, {-2, -2}, {0, -0.5f}, {2, -2}};
        path.AddPolygon(points, 4);
        break;
    }
    case 4: path.AddEllipse(-1.5f, -1.5f, 3.0f, 3.0f); break;
    case 5: path.AddRectangle(RectF(-1.5f, -1.5f, 3.0f, 3.0f)); break;
    case 6: {
        const PointF points[] = {{0, 2}, {-2, 0}, {0, -2}, {2, 0}};
        path.AddPolygon(points, 4);
        break;
    }
    default: setPlain(LineCapFlat); return;
    }
    CustomLineCap cap(&path, nullptr, LineCapFlat);
    start ? pen->SetCustomStartCap(&cap) : pen->SetCustomEndCap(&cap);
}

LineTypes::LineTypes() : CCleanUp(kCleanUpPriority) {
    for (int i = 0; i < 7; ++i) {
        BitmapEx* preview = MakePreview([i](Graphics& graphics, Pen& pen) {
            if (kDashStyles[i].count > 0) pen.SetDashPattern(kDashStyles[i].pattern, kDashStyles[i].count);
            pen.SetStartCap(LineCapRound);
            pen.SetEndCap(LineCapRound);
            pen.SetDashCap(DashCapRound);
            graphics.DrawLine(&pen, 5, 7, 80, 7);
        });
        if (preview != nullptr) m_previews.push_back(preview);
    }
}

LineTypes::~LineTypes() {
    for (BitmapEx* preview : m_previews) delete preview;
    // Clearing the pointer lets GetInstance(false) return null after clean-up instead of a deleted
    // object.
    if (g_lineTypes == this) g_lineTypes = nullptr;
}

LineTypes* LineTypes::GetInstance(bool create) {
    if (g_lineTypes == nullptr && create) {
        g_lineTypes = new LineTypes;
        CCleanUp::Register(g_lineTypes);
    }
    return g_lineTypes;
}

BitmapEx* LineTypes::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_previews[size_t(index)] : nullptr;
}

const float* LineTypes::GetDashPattern(int index) const {
    return index >= 0 && index < 7 ? kDashStyles[index].pattern : nullptr;
}

int LineTypes::GetDashCount(int index) const { return index >= 0 && index < 7 ? kDashStyles[index].count : 0; }

LineCaps::LineCaps() : CCleanUp(kCleanUpPriority) {
    for (int i = 0; i < 11; ++i) {
        BitmapEx* preview = MakePreview([i](Graphics& graphics, Pen& pen) {
            SetPenCapKind(&pen, kCapPairs[i][0], true);
            SetPenCapKind(&pen, kCapPairs[i][1], false);
            // Starts further in than the dash previews to leave room for the caps: a tip reaches 2
            // * 3 = 6 pixels out, to about 2 and 83 of the 85.
            graphics.DrawLine(&pen, 8, 7, 77, 7);
        });
        if (preview != nullptr) m_previews.push_back(preview);
    }
}

LineCaps::~LineCaps() {
    for (BitmapEx* preview : m_previews) delete preview;
    if (g_lineCaps == this) g_lineCaps = nullptr;
}

LineCaps* LineCaps::GetInstance(bool create) {
    if (g_lineCaps == nullptr && create) {
        g_lineCaps = new LineCaps;
        CCleanUp::Register(g_lineCaps);
    }
    return g_lineCaps;
}

BitmapEx* LineCaps::GetAt(int index) const {
    return index >= 0 && index < GetCount() ? m_previews[size_t(index)] : nullptr;
}

// An index outside the table gives kind 0, a flat end, so callers can pass a pair number from a
// record unchecked.
int LineCaps::GetStartCap(int index) const { return index >= 0 && index < 11 ? kCapPairs[index][0] : 0; }

int LineCaps::GetEndCap(int index) const { return index >= 0 && index < 11 ? kCapPairs[index][1] : 0; }
