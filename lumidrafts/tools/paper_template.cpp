/*
 * Draws the printable paper kinds, one class per kind, onto a GDI+ Graphics in millimetres with
 * the origin at the sheet's top left corner. CreatePaperTemplate turns a kind number into a
 * template, whose trait getters report the options it uses and whose Draw lays out the page. Draw
 * reads the sheet size, pens, colours and options from the shared PaperResource on every call and
 * keeps no layout between calls. The month blocks of two calendars come from DrawMonthBlock, which
 * takes its day grid from MonthBlockLayout.
 */
#include "lumidrafts/tools/paper_template.h"

#include "lumidrafts/common/calendar.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace Gdiplus;

namespace {

// Sunday comes first, so an index here is also a column of the month block, where column 0 is
// printed in red.
const char* const kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const ARGB kBlack = 0xFF000000u;
const ARGB kRed = 0xFFFF0000u;
const ARGB kMarginRed = 0xFFBA0E1Du;

// Drops the fraction, which for the positive sizes here means rounding down, so a count of rows or
// columns never exceeds what fits.
int Trunc(float value) { return static_cast<int>(value); }

// The format has to consume exactly one int. The longest one used, "Calendar  %d", needs at most
// 22 bytes with its terminator, and snprintf would cut a longer result instead of overrunning the
// buffer.
std::string Number(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A font of the resource's family sized in millimetres.
class MmFont : public Font {
public:
    // UnitMillimeter fixes the size in physical units, so text keeps its proportion to the lines
    // only while the Graphics also uses the millimetre as its page unit.
    MmFont(const PaperResource* resource, float size, int style = FontStyleRegular)
        : Font(resource->GetFontFamily(), size, style, UnitMillimeter) {}
};

// A format aligned each way; texts never wrap inside their rectangles.
class Aligned : public StringFormat {
public:
    Aligned(StringAlignment horizontal, StringAlignment vertical) : StringFormat(StringFormatFlagsNoWrap) {
        SetAlignment(horizontal);
        SetLineAlignment(vertical);
    }
};

void Text(Graphics* g, const std::string& text, const Font& font, float x, float y, float width, float height,
          const StringFormat& format, ARGB colour) {
    DrawStringColor(g, text, &font, RectF(x, y, width, height), &format, colour);
}

// Widens the text byte by byte, which is right only for ASCII; the month names and digits passed
// here are. GDI+ adds a little padding to the measured width, so a box of this width holds the
// text.
float TextWidth(Graphics* g, const std::string& text, const Font& font) {
    const std::wstring wide(text.begin(), text.end());
    RectF box;
    g->MeasureString(wide.c_str(), int(wide.size()), &font, PointF(0, 0), &box);
    return box.Width;
}

void RoundRect(Graphics* g, const Pen* pen, float x, float y, float width, float height, float rx, float ry) {
    DrawRoundRectF(g, pen, RectF(x, y, width, height), rx, ry);
}

// What the option lists of a kind are, as constants of the kind.
struct Traits {
    // These flags have to agree with what the kind's Draw reads: lineStyle goes with GetPen5,
    // spacing with SpacingOption, year and month with GetYear and GetMonth. A flag that disagrees
    // would offer an option without effect or hide one that matters.
    int orientation = PaperTemplate::kAnyOrientation;
    bool year = false, month = false, lineStyle = false, spacing = false, colorSet = true;
};

// Answers the option questions from a Traits value, so a concrete kind supplies only its traits
// and its Draw. The resource is passed on as a plain pointer and used by every Draw, so it has to
// outlive the template.
class TraitTemplate : public PaperTemplate {
public:
    TraitTemplate(const PaperResource* resource, Traits traits) : PaperTemplate(resource), m_traits(traits) {}
    int GetOrientation() const override { return m_traits.orientation; }
    bool UsesYear() const override { return m_traits.year; }
    bool UsesMonth() const override { return m_traits.month; }
    bool UsesLineStyle() const override { return m_traits.lineStyle; }
    bool UsesSpacing() const override { return m_traits.spacing; }
    bool UsesColorSet() const override { return m_traits.colorSet; }

protected:
    // Width and height are asked of the resource each time, so a new sheet size shows at the next
    // Draw without building a new template.
    float W() const { return m_resource->GetWidth(); }
    float H() const { return m_resource->GetHeight(); }

private:
    Traits m_traits;
};

// The values are positional, in the field order of Traits: orientation, year, month, lineStyle,
// spacing, colorSet. Inserting or reordering a field there silently changes the meaning of these
// constants.
constexpr Traits kRuled{PaperTemplate::kAnyOrientation, false, false, true, true, true};
constexpr Traits kSpaced{PaperTemplate::kAnyOrientation, false, false, false, true, true};
constexpr Traits kStyled{PaperTemplate::kAnyOrientation, false, false, true, false, true};
constexpr Traits kPlain{};
// The calendars with these traits print no real dates: they have fixed day or month names and
// numbers, so they need neither the year nor the month list.
constexpr Traits kWide{PaperTemplate::kLandscape, false, false, false, false, true};

class LinedPaperTemplate : public TraitTemplate {
public:
    explicit LinedPaperTemplate(const PaperResource* r) : TraitTemplate(r, kRuled) {}
    void Draw(Graphics* g) override {
        static const float kSpacing[3] = {6, 7, 8};
        // SpacingOption returns 0 to 2, which is what keeps the index inside the three-entry
        // table.
        const float s = kSpacing[SpacingOption()];
        // The first 30 mm stay free as a heading and the last 4 mm stay empty. On a 297 mm sheet
        // with 8 mm spacing the lines run from 30 to 286, since 294 is past the limit of 293.
        for (float y = 30; y < H() - 4; y += s) g->DrawLine(m_resource->GetPen5(), 0.f, y, W(), y);
        // The double margin line has a fixed red and ignores the colour set and line style; only
        // its width comes from the resource.
        Pen margin(Color(kMarginRed), m_resource->GetThinWidth());
        g->DrawLine(&margin, 30.f, 0.f, 30.f, H() - 4);
        g->DrawLine(&margin, 31.f, 0.f, 31.f, H() - 4);
    }
};

class GridPaperTemplate : public TraitTemplate {
public:
    explicit GridPaperTemplate(const PaperResource* r) : TraitTemplate(r, kRuled) {}
    void Draw(Graphics* g) override {
        static const float kSpacing[3] = {3, 6.35f, 10};
        const float s = kSpacing[SpacingOption()];
        // Only whole cells are drawn, after setting aside 4 mm in each direction, and the
        // remainder is split evenly. With 10 mm cells on 210 x 297 mm there are 20 by 29 cells,
        // with margins of 5 mm at the sides and 3.5 mm at top and bottom.
        const int n = Trunc((H() - 4) / s), m = Trunc((W() - 4) / s);
        const float top = (H() - n * s) / 2, left = (W() - m * s) / 2;
        const Pen* pen = m_resource->GetPen5();
        // Both loops include their upper bound because n cells need n + 1 lines to close the grid.
        for (int i = 0; i <= n; ++i) g->DrawLine(pen, left, top + i * s, left + m * s, top + i * s);
        for (int j = 0; j <= m; ++j) g->DrawLine(pen, left + j * s, top, left + j * s, top + n * s);
    }
};

class DotPaperTemplate : public TraitTemplate {
public:
    explicit DotPaperTemplate(const PaperResource* r) : TraitTemplate(r, kSpaced) {}
    void Draw(Graphics* g) override {
        static const float kSpacing[3] = {5, 6.35f, 8.466666f};
        const float s = kSpacing[SpacingOption()];
        // The 0.4 mm held back is the diameter of a dot, and the 0.2 mm added to the origin is its
        // radius.
        const int n = Trunc((H() - 0.4f) / s), m = Trunc((W() - 0.4f) / s);
        const float x0 = (W() - m * s) / 2 + 0.2f, y0 = (H() - n * s) / 2 + 0.2f;
        // Dropping the fraction makes the gaps uneven when the spacing is not a whole number: at
        // 6.35 mm on a 210 mm width the centres fall at 0, 6 and 13 mm. The rounding is applied to
        // each position and not to the step, so the error does not add up across the page.
        SolidBrush brush(m_resource->GetColor0());
        // Whole-millimetre centres keep the dots on the device grid of any printer.
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= m; ++j)
                g->FillEllipse(&brush, Trunc(x0 + j * s) - 0.2f, Trunc(y0 + i * s) - 0.2f, 0.4f, 0.4f);
    }
};

class BoxPaperTemplate : public TraitTemplate {
public:
    explicit BoxPaperTemplate(const PaperResource* r) : TraitTemplate(r, kStyled) {}
    void Draw(Graphics* g) override {
        const float mx = 0.07f * W(), my = 0.07f * H();
        // Four boxes of 0.8 pitch and three gaps of 0.2 pitch make 3.8 pitches, so the last box
        // ends exactly on the far margin. The two directions scale separately, so the boxes take
        // the proportions of the sheet.
        const float px = (W() - 2 * mx) / 3.8f, py = (H() - 2 * my) / 3.8f;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                g->DrawRectangle(m_resource->GetPen5(), mx + i * px, my + j * py, 0.8f * px, 0.8f * py);
    }
};

class TimePaperTemplate : public TraitTemplate {
public:
    explicit TimePaperTemplate(const PaperResource* r) : TraitTemplate(r, kPlain) {}
    void Draw(Graphics* g) override {
        const float mx = 0.04f * W(), my = 0.04f * H();
        // The width is split into 17 equal columns, and the band height and gap are multiples of a
        // column, so the bands keep their shape on any sheet.
        const float e = (W() - 2 * mx) / 17, h = 3.2f * e, gap = 0.3f * e, pitch = h + gap;
        // The last band needs no gap below it, so one gap is added to the available height before
        // dividing. A 210 x 297 mm sheet has a column of about 11.4 mm and a pitch of 39.8 mm,
        // which gives 6 bands.
        const int rows = Trunc((H() - 2 * my + gap) / pitch);
        MmFont font(m_resource, e / 3, FontStyleItalic);
        Aligned centred(StringAlignmentCenter, StringAlignmentCenter);
        const ARGB label = m_resource->GetColor2().GetValue();
        const Pen* pen = m_resource->GetPen0();
        for (int k = 0; k < rows; ++k) {
            const float y = my + k * pitch;
            RoundRect(g, pen, mx, y, 17 * e, h, 3, 3);
            g->DrawLine(pen, mx + 0.75f * e, y + 0.4f * h, mx + 0.25f * e, y + 0.6f * h);
            for (int c = 1; c <= 16; ++c) {
                const float x = mx + c * e;
                g->DrawLine(c == 1 ? pen : m_resource->GetPen2(), x, y, x, y + h);
                if (c >= 2)
                    Text(g, Number("%d", c + 7 <= 12 ? c + 7 : c - 5), font, x - e, y, 2 * e, e, centred, label);
            }
        }
    }
};

class MusicPaperTemplate : public TraitTemplate {
public:
    explicit MusicPaperTemplate(const PaperResource* r) : TraitTemplate(r, kPlain) {}
    void Draw(Graphics* g) override {
        // A staff is four gaps of 2.375 mm, 9.5 mm in all, and is drawn only if its lowest line
        // stays above the bottom margin. On a 297 mm sheet the ninth staff starts at 270.75 and
        // ends at 280.25, just inside the limit of 280.6.
        for (float y0 = 30.75f; y0 + 9.5f < H() - 16.4f; y0 += 30)
            for (int line = 0; line < 5; ++line)
                g->DrawLine(m_resource->GetPen0(), 15.f, y0 + 2.375f * line, W() - 15, y0 + 2.375f * line);
    }
};

class YearCalendarATemplate : public TraitTemplate {
public:
    explicit YearCalendarATemplate(const PaperResource* r)
        : TraitTemplate(r, Traits{kAnyOrientation, true, false, false, false, false}) {}
    void Draw(Graphics* g) override {
        // Landscape and square sheets get 4 columns by 3 rows, portrait sheets 3 by 4.
        const int columns = H() <= W() ? 4 : 3, rows = 12 / columns;
        // The page is planned in units: blocks 40 wide with 6 between and beside them, and rows 35
        // high under a title band of 20. Three columns make 144 by 160 units, and the smaller of
        // the two ratios becomes the scale, so on 210 x 297 mm the width decides with about 1.46
        // mm per unit.
        const float u = float((columns + 1) * 6 + columns * 40), v = float(rows * 30 + 20 + rows * 5);
        const float s = std::min(W() / u, H() / v);
        const float x0 = (W() - u * s) / 2, y0 = (H() - v * s) / 2;
        const int year = m_resource->GetYear();
        MmFont title(m_resource, 3.2f * s);
        Text(g, Number("Calendar  %d", year), title, x0, y0, u * s, 20 * s,
             Aligned(StringAlignmentCenter, StringAlignmentCenter), kBlack);
        // The months run along the rows, so with three columns the second row starts at 1 * 3 + 0
        // + 1 = 4, April.
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                DrawMonthBlock(m_resource, g, year, row * columns + column + 1, x0 + (6 + 46 * column) * s,
                               y0 + (20 + 35 * row) * s, s, false, false);
    }
};

class MonthCalendarATemplate : public TraitTemplate {
public:
    explicit MonthCalendarATemplate(const PaperResource* r)
        : TraitTemplate(r, Traits{kAnyOrientation, true, true, false, false, false}) {}
    void Draw(Graphics* g) override {
        // The 40-unit block sits in a field of 52 by 40 units, with 6 units on each side and 5
        // above. The six week rows end at about 38.7 units, inside the field.
        const float s = std::min(H() / 40, W() / 52);
        DrawMonthBlock(m_resource, g, m_resource->GetYear(), m_resource->GetMonth(), (W() - 52 * s) / 2 + 6 * s,
                       (H() - 40 * s) / 2 + 5 * s, s, true, true);
    }
};

class YearCalendarBTemplate : public TraitTemplate {
public:
    explicit YearCalendarBTemplate(const PaperResource* r) : TraitTemplate(r, kWide) {}
    void Draw(Graphics* g) override {
        // The height is divided into 33 equal rows: one left free above the frame, one for the
        // month numbers and 31 for the days. The width loses 5 mm outside the frame and 5 mm for
        // the day numbers on each side. Every month gets all 31 rows, whatever its length.
        const float l = (H() - 10) / 33, c = (W() - 20) / 12;
        RoundRect(g, m_resource->GetPen1(), 5, 5 + l, W() - 10, H() - 10 - l, 3, 3);
        g->DrawLine(m_resource->GetPen1(), 5.f, 5 + 2 * l, W() - 5, 5 + 2 * l);
        const Pen* pen = m_resource->GetPen0();
        // Thirty lines separate the 31 day rows; the top one is bounded by the stronger line above
        // and the bottom one by the frame.
        for (int k = 0; k < 30; ++k) g->DrawLine(pen, 5.f, 5 + (3 + k) * l, W() - 5, 5 + (3 + k) * l);
        for (int j = 0; j <= 12; ++j) g->DrawLine(pen, 10 + j * c, 5 + l, 10 + j * c, H() - 5);
        Aligned centred(StringAlignmentCenter, StringAlignmentCenter);
        const ARGB colour = m_resource->GetColor2().GetValue();
        // The day numbers are capped at 2.5 mm because their side columns stay 5 mm wide however
        // tall the rows become.
        MmFont monthFont(m_resource, 0.75f * l), dayFont(m_resource, std::min(0.75f * l, 2.5f));
        for (int m = 1; m <= 12; ++m)
            Text(g, Number("%d", m), monthFont, 10 + (m - 1) * c, 5 + l, c, l, centred, colour);
        for (int d = 1; d <= 31; ++d) {
            Text(g, Number("%d", d), dayFont, 5, 5 + (1 + d) * l, 5, l, centred, colour);
            Text(g, Number("%d", d), dayFont, W() - 10, 5 + (1 + d) * l, 5, l, centred, colour);
        }
    }
};

// A frame with a header band and named columns, each with a narrow date column, over the upper
// half of its ruled rows (the year planner C and the week planner B).
void DrawColumnPlanner(const PaperResource* resource, Graphics* g, const char* const* names, int count,
                       float fontSize) {
    // The names array has to hold at least count entries, as it is indexed without a check.
    const float w = resource->GetWidth(), h = resource->GetHeight();
    const float c = (w - 10) / count;
    // The frame holds f rows of 6 mm below its 20 mm header, and the ruled part takes half of
    // them, rounded up: a height of 210 mm gives 30 rows with 15 ruled, while 31 rows would give
    // 16 ruled.
    const int f = Trunc((h - 30) / 6), rows = Trunc(float(f + 1) / 2);
    const float top = 5 + (h - 10 - (6 * f + 20)) / 2;
    const Pen* pen = resource->GetPen0();
    RoundRect(g, pen, 5, top, w - 10, 20.f + 6 * f, 3, 3);
    for (int k = 0; k <= rows; ++k) g->DrawLine(pen, 5.f, top + 20 + 6 * k, w - 5, top + 20 + 6 * k);
    MmFont font(resource, fontSize);
    Aligned left(StringAlignmentNear, StringAlignmentCenter);
    const ARGB colour = resource->GetColor2().GetValue();
    for (int i = 0; i < count; ++i) {
        const float x = 5 + i * c;
        if (i != 0) g->DrawLine(pen, x, top + 20, x, top + 20 + 6 * rows);
        g->DrawLine(pen, x + 6, top + 20, x + 6, top + 20 + 6 * rows);
        Text(g, names[i], font, x + 7, top + 20, c - 7, 6, left, colour);
    }
}

class YearCalendarCTemplate : public TraitTemplate {
public:
    explicit YearCalendarCTemplate(const PaperResource* r) : TraitTemplate(r, kWide) {}
    void Draw(Graphics* g) override {
        // This has to match the column width worked out in DrawColumnPlanner. Of each column 6 mm
        // go to the date strip, and the font shrinks with the rest so that the long month names
        // fit: a 297 mm width gives about 2.56 mm, under the cap of 3.
        const float c = (W() - 10) / 12;
        DrawColumnPlanner(m_resource, g, kMonths, 12, std::min((c - 6) / 7, 3.f));
    }
};

class WeekCalendarBTemplate : public TraitTemplate {
public:
    explicit WeekCalendarBTemplate(const PaperResource* r) : TraitTemplate(r, kWide) {}
    void Draw(Graphics* g) override { DrawColumnPlanner(m_resource, g, kWeekdays, 7, 3); }
};

class MonthCalendarBTemplate : public TraitTemplate {
public:
    explicit MonthCalendarBTemplate(const PaperResource* r) : TraitTemplate(r, kWide) {}
    void Draw(Graphics* g) override {
        const float sx = (W() - 16) / 189.7f, sy = (H() - 10) / 127;
        MmFont font(m_resource, 2 * sy);
        Aligned left(StringAlignmentNear, StringAlignmentCenter);
        const ARGB colour = m_resource->GetColor0().GetValue();
        for (int j = 0; j < 7; ++j) {
            // The line ends are cut to whole millimetres, and the right end is measured from the
            // already cut left end, which keeps the lines nearly equal in length. At a width of
            // 297 mm the second column runs from 48 to 85.
            const int x0 = Trunc(27.1f * j * sx + 8), x1 = Trunc(x0 + 25.1f * sx);
            for (int i = 0; i < 5; ++i) {
                const int y = Trunc(sy * (22 * i + 17) + 5);
                g->DrawLine(m_resource->GetPen0(), x0, y, x1, y);
                // The name sits in a box whose bottom edge is the line, and it is repeated in all
                // five weeks.
                Text(g, kWeekdays[j], font, x0 + 2 * sx, y - 5 * sy, 23.1f * sx, 5 * sy, left, colour);
            }
        }
    }
};

// Drawing in the units of a planner layout: (u, v) lands at (left + u sx, top + v sy).
struct Units {
    // The two scales are independent, so a layout fills the sheet in both directions and its
    // shapes may stretch. Strokes and the corner radii need their own scaling by sx and sy.
    float left, top, sx, sy;
    float X(float u) const { return left + u * sx; }
    float Y(float v) const { return top + v * sy; }
};

class MonthCalendarCTemplate : public TraitTemplate {
public:
    explicit MonthCalendarCTemplate(const PaperResource* r) : TraitTemplate(r, kWide) {}
    void Draw(Graphics* g) override {
        // The layout is 223 by 168 units between margins of 8 mm at the sides and 5 mm at top and
        // bottom. The grid ends exactly on them: 27 + 7 * 28 = 223 and 38 + 5 * 26 = 168.
        const Units u{8, 5, (W() - 16) / 223, (H() - 10) / 168};
        Pen penA(m_resource->GetColor0(), m_resource->GetThinWidth());
        Pen penB(m_resource->GetColor1(), m_resource->GetThinWidth());
        Aligned left(StringAlignmentNear, StringAlignmentCenter);
        const ARGB colour = m_resource->GetColor0().GetValue();

        for (int i = 0; i <= 5; ++i) g->DrawLine(&penA, u.X(27), u.Y(38 + 26.f * i), W() - 8, u.Y(38 + 26.f * i));
        for (int j = 0; j <= 7; ++j) g->DrawLine(&penA, u.X(27 + 28.f * j), u.Y(38), u.X(27 + 28.f * j), H() - 5);
        MmFont dayName(m_resource, 2.5f * u.sy);
        for (int j = 0; j < 7; ++j)
            Text(g, kWeekdays[j], dayName, u.X(28.f * j + 28), u.Y(33), 24 * u.sx, 5 * u.sy, left, colour);

        // This is 130 / 31, so the 31 rows of the day list are as tall as the five week rows
        // beside them. The number font below is 0.8 of a row; all three values have to change
        // together.
        const float row = 4.193548f;
        for (int k = 0; k <= 31; ++k) g->DrawLine(&penB, 8.f, u.Y(38 + row * k), u.X(25), u.Y(38 + row * k));
        MmFont number(m_resource, 3.3548386f * u.sy);
        for (int n = 1; n <= 31; ++n)
            Text(g, Number("%02d", n), number, u.X(1), u.Y(38 + row * (n - 1)), 23 * u.sx, row * u.sy, left, colour);

        RoundRect(g, &penA, u.X(0), u.Y(0), 110 * u.sx, 33 * u.sy, 2 * u.sx, 2 * u.sy);
        g->DrawLine(&penA, u.X(27), u.Y(0), u.X(27), u.Y(33));
        RoundRect(g, &penA, u.X(112), u.Y(0), 111 * u.sx, 33 * u.sy, 2 * u.sx, 2 * u.sy);
        g->DrawLine(&penA, u.X(168), u.Y(0), u.X(168), u.Y(33));
        // Five lines cut the 33-unit box into six rows of 5.5.
        for (int k = 1; k <= 5; ++k) g->DrawLine(&penA, u.X(112), u.Y(5.5f * k), u.X(223), u.Y(5.5f * k));
    }
};

class WeekCalendarATemplate : public TraitTemplate {
public:
    explicit WeekCalendarATemplate(const PaperResource* r) : TraitTemplate(r, kWide) {}
    void Draw(Graphics* g) override {
        const Units u{5, 5, (W() - 10) / 193, (H() - 10) / 130.9f};
        Pen penA(m_resource->GetColor0(), m_resource->GetThinWidth());
        Pen penB(m_resource->GetColor1(), m_resource->GetThinWidth());
        // This edge is also unit 163, that is 9 + 7 * 22, so it closes the seventh day column. The
        // loop below therefore draws only the six lines between the days.
        const float memo = W() - 5 - 30 * u.sx;

        g->DrawLine(&penA, u.X(9), u.Y(17), memo, u.Y(17));
        g->DrawLine(&penA, memo, u.Y(5), W() - 5, u.Y(5));
        g->DrawLine(&penA, u.X(9), 5.f, u.X(9), H() - 5);
        g->DrawLine(&penA, memo, 5.f, memo, H() - 5);
        for (int i = 1; i <= 6; ++i) g->DrawLine(&penA, u.X(9 + 22.f * i), u.Y(17), u.X(9 + 22.f * i), H() - 5);
        // The memo lines stay 5 mm apart at any sheet size, unlike the rest of the layout, which
        // scales.
        for (float y = u.Y(5) + 5; y < H() - 5; y += 5) g->DrawLine(&penB, memo, y, W() - 5, y);

        MmFont font(m_resource, 2 * u.sy);
        Aligned topLeft(StringAlignmentNear, StringAlignmentNear);
        const ARGB colour = m_resource->GetColor0().GetValue();
        for (int j = 0; j < 7; ++j)
            Text(g, kWeekdays[j], font, u.X(11 + 22.f * j), u.Y(2), 18 * u.sx, 13 * u.sy, topLeft, colour);
        Text(g, "Memo", font, float(Trunc(W() - 5 - 28 * u.sx)), u.Y(2), 26 * u.sx, 4 * u.sy,
             Aligned(StringAlignmentFar, StringAlignmentNear), colour);
        // The hours run from 8 to 24 and are printed on a twelve-hour clock: 08 to 12, then 01 to
        // 12. The last label starts at unit 19 + 6.7 * 16 = 126.2 and is 4 high, which just fits
        // the 130.9 units of the page.
        for (int k = 8; k <= 24; ++k) {
            const float y = float(Trunc(u.Y(19 + 6.7f * (k - 8))));
            for (int j = 0; j < 7; ++j)
                Text(g, Number("%02d", k <= 12 ? k : k - 12), font, float(Trunc(u.X(11 + 22.f * j))), y, 18 * u.sx,
                     4 * u.sy, topLeft, colour);
        }
        for (int k = 0; k < 12; ++k)
            Text(g, kShortMonths[k], font, u.X(2), u.Y(2 + 10.8f * k), 5 * u.sx, 4 * u.sy, topLeft, colour);
    }
};

class WeekCalendarCTemplate : public TraitTemplate {
public:
    explicit WeekCalendarCTemplate(const PaperResource* r) : TraitTemplate(r, kStyled) {}
    void Draw(Graphics* g) override {
        // Gives the 7 mm rows per weekday, the same for all seven days. A 297 mm sheet has room
        // for 40 rows, so each day gets 5 and the remaining 5 rows go into the margins. Under 63
        // mm the count is 0 and only the closing line is drawn.
        const int n = Trunc(float(Trunc((H() - 14) / 7)) / 7);
        const float total = 49.f * n + 14;
        // Centres the block: with 5 rows per day the first line is at 26 mm and the last at 271,
        // which leaves 26 mm below.
        float y = (H() - total) / 2 + 7;
        MmFont font(m_resource, 5.6f);
        Aligned left(StringAlignmentNear, StringAlignmentCenter);
        const ARGB colour = m_resource->GetColor0().GetValue();
        for (const char* name : kWeekdays)
            for (int i = 0; i < n; ++i) {
                g->DrawLine(i == 0 ? m_resource->GetPen1() : m_resource->GetPen5(), 10.f, y, W() - 10, y);
                if (i == 0) Text(g, name, font, 10, y, W() - 20, 7, left, colour);
                y += 7;
            }
        // The loop leaves y one row below the last line drawn, which is where the closing line of
        // the last day belongs.
        g->DrawLine(m_resource->GetPen1(), 10.f, y, W() - 10, y);
    }
};

}  // namespace

// An option outside the range is pulled to the nearest end, so the spacing tables of the templates
// need no check of their own.
int PaperTemplate::SpacingOption() const { return std::clamp(m_resource->GetSpacing(), 0, 2); }

// The caller owns the result and has to handle null, which is returned for any number outside 0 to
// 14. The numbers identify kinds and are not places in the picture list, where 13 comes before 12.
std::unique_ptr<PaperTemplate> CreatePaperTemplate(int kind, const PaperResource* resource) {
    switch (kind) {
    case 0: return std::make_unique<LinedPaperTemplate>(resource);
    case 1: return std::make_unique<GridPaperTemplate>(resource);
    case 2: return std::make_unique<DotPaperTemplate>(resource);
    case 3: return std::make_unique<YearCalendarATemplate>(resource);
    case 4: return std::make_unique<YearCalendarBTemplate>(resource);
    case 5: return std::make_unique<YearCalendarCTemplate>(resource);
    case 6: return std::make_unique<MonthCalendarATemplate>(resource);
    case 7: return std::make_unique<MonthCalendarBTemplate>(resource);
    case 8: return std::make_unique<MonthCalendarCTemplate>(resource);
    case 9: return std::make_unique<WeekCalendarATemplate>(resource);
    case 10: return std::make_unique<WeekCalendarBTemplate>(resource);
    case 11: return std::make_unique<WeekCalendarCTemplate>(resource);
    case 12: return std::make_unique<BoxPaperTemplate>(resource);
    case 13: return std::make_unique<TimePaperTemplate>(resource);
    case 14: return std::make_unique<MusicPaperTemplate>(resource);
    default: return nullptr;
    }
}

MonthBlockCells MonthBlockLayout(int year, int month, bool sixRows) {
    MonthBlockCells cells;
    // The weekday of the first is used directly as a column, so it has to count from 0 for Sunday
    // to agree with kWeekdays.
    const int first = DayOfWeek(year, month, 1), days = DaysInMonth(year, month);
    for (int day = 1; day <= days; ++day) {
        // The highest cell is 6 + 30 = 36, reached by a 31-day month starting on a Saturday, so
        // row 5 is the last one needed. A cell left at 0 has no day.
        const int cell = first + day - 1;
        cells.day[cell / 7][cell % 7] = day;
    }
    // In a 31-day month that starts on a Saturday, 30 and 31 move from the sixth row into
    // shared[0] and shared[1], beside 23 and 24. Clearing the row leaves each day in one place
    // only.
    if (!sixRows) {
        // The days of a sixth row go beside the days a week earlier.
        for (int column = 0; column < 7; ++column) {
            cells.shared[column] = cells.day[5][column];
            cells.day[5][column] = 0;
        }
    }
    return cells;
}

void DrawMonthBlock(const PaperResource* resource, Graphics* g, int year, int month, float x, float y, float s,
                    bool sixRows, bool yearInHeader) {
    Pen rule(Color(kBlack), 0.2f);
    Aligned format(StringAlignmentCenter, StringAlignmentCenter);
    MmFont nameFont(resource, 2.2f * s), numberFont(resource, 3.5f * s), yearFont(resource, 2.2f * s);
    // The clamp keeps the index inside the table of twelve names.
    const std::string name = kMonths[std::clamp(month, 1, 12) - 1], number = Number("%d", month);
    const float wn = TextWidth(g, name, nameFont), wd = TextWidth(g, number, numberFont);
    const float header = 4.2f * s;
    // Centres the name and the number as one group over the 40-unit width. The 2 mm between them
    // is a fixed distance that does not grow with the scale, so it appears in the same form in the
    // offset and in the number's position.
    const float xn = x + (40 * s - wn - wd - 2) / 2;
    Text(g, name, nameFont, xn, y, wn, header, format, kBlack);
    Text(g, number, numberFont, xn + wn + 2, y, wd, header, format, kBlack);
    // With the year at the right end of the header, the changed alignment carries over to the
    // weekday names and day numbers drawn later, so this step has to stay after the centred name
    // and number.
    if (yearInHeader) {
        // The rest of such a block stays right-aligned in its cells.
        format.SetAlignment(StringAlignmentFar);
        Text(g, Number("%d", year), yearFont, x, y, 40 * s, header, format, kBlack);
    }

    // The step is 40 / 7 units, and the cells are 5 wide, so the seventh ends at about 39.6,
    // inside the block.
    auto column = [&](int i) { return x + s * (0.35f + 5.714f * i); };
    MmFont weekdayFont(resource, 1.5f * s);
    for (int i = 0; i < 7; ++i)
        Text(g, kWeekdays[i], weekdayFont, column(i), y + 5 * s, 5 * s, 1.7f * s, format, i == 0 ? kRed : kBlack);
    g->DrawLine(&rule, x, y + 7.5f * s, x + 40 * s, y + 7.5f * s);

    const MonthBlockCells cells = MonthBlockLayout(year, month, sixRows);
    MmFont dayFont(resource, 2 * s), smallFont(resource, 1.5f * s);
    // Five rows end at 9 + 4 * 4.5 + 2.2 = 29.2 units, within the 35-unit row pitch of the year
    // page. The sixth is drawn only when MonthBlockLayout was asked to keep it.
    for (int row = 0; row < (sixRows ? 6 : 5); ++row) {
        const float top = y + 9 * s + row * 4.5f * s;
        for (int i = 0; i < 7; ++i) {
            const int day = cells.day[row][i];
            if (day == 0) continue;
            const ARGB colour = i == 0 ? kRed : kBlack;
            // A shared cell can occur only in the fifth row. Both days are set in the smaller
            // font, the earlier one up and to the left, the later one down and to the right, as in
            // 23 and 30.
            if (row == 4 && cells.shared[i] != 0) {
                Text(g, Number("%d", day), smallFont, column(i), top - 0.4f * s, 2.5f * s, 1.7f * s, format, colour);
                Text(g, Number("%d", cells.shared[i]), smallFont, column(i) + 2.2f * s, top + 0.9f * s, 2.5f * s,
                     1.7f * s, format, colour);
            } else {
                Text(g, Number("%d", day), dayFont, column(i), top, 5 * s, 2.2f * s, format, colour);
            }
        }
    }
}
