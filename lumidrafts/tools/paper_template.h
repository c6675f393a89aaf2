// Ready-made stationery: lined, graph, dot, box, time-table and music paper and nine calendar and
// planner layouts. Each kind draws a whole page in one call onto a graphics whose page unit is the
// millimetre, reading everything it draws with from a PaperResource; the same call serves the
// on-screen preview and every printed copy.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <memory>

// Where a template reads the page size, colours, pens, font and the user's options. Sizes are in
// millimetres of the page; the pens and the family belong to the resource.
class PaperResource {
public:
    virtual ~PaperResource() = default;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    virtual Gdiplus::Color GetColor0() const = 0;
    virtual Gdiplus::Color GetColor1() const = 0;
    virtual Gdiplus::Color GetColor2() const = 0;
    virtual Gdiplus::Color GetColor3() const = 0;
    virtual Gdiplus::Color GetColor4() const = 0;
    virtual Gdiplus::Color GetColor5() const = 0;
    // 0 thin, 1 thick, 2 thin dotted (colour 0); 3 thin, 4 thick (colour 3); 5 thin, 6 thick in
    // the chosen line style (colour 0).
    virtual const Gdiplus::Pen* GetPen0() const = 0;
    virtual const Gdiplus::Pen* GetPen1() const = 0;
    virtual const Gdiplus::Pen* GetPen2() const = 0;
    virtual const Gdiplus::Pen* GetPen3() const = 0;
    virtual const Gdiplus::Pen* GetPen4() const = 0;
    virtual const Gdiplus::Pen* GetPen5() const = 0;
    virtual const Gdiplus::Pen* GetPen6() const = 0;
    virtual const Gdiplus::FontFamily* GetFontFamily() const = 0;
    virtual float GetThinWidth() const = 0;
    virtual float GetThickWidth() const = 0;
    virtual int GetYear() const = 0;
    virtual int GetMonth() const = 0;  // 1 to 12
    virtual int GetSpacing() const = 0;
    virtual int GetLineStyle() const = 0;
};

class PaperTemplate {
public:
    enum : int { kAnyOrientation = 0, kLandscape = 2 };
    static constexpr int kKindCount = 15;

    explicit PaperTemplate(const PaperResource* resource) : m_resource(resource) {}
    virtual ~PaperTemplate() = default;
    PaperTemplate(const PaperTemplate&) = delete;
    PaperTemplate& operator=(const PaperTemplate&) = delete;

    // Draws the page; a failed call is kept in the graphics' last status and drawing goes on.
    virtual void Draw(Gdiplus::Graphics* graphics) = 0;
    virtual int GetOrientation() const { return kAnyOrientation; }
    // Which option lists of the paper tool apply to the kind.
    virtual bool UsesYear() const { return false; }
    virtual bool UsesMonth() const { return false; }
    virtual bool UsesLineStyle() const { return false; }
    virtual bool UsesSpacing() const { return false; }
    virtual bool UsesColorSet() const { return true; }

protected:
    // The spacing option limited to 0 to 2.
    int SpacingOption() const;
    const PaperResource* m_resource;
};

// The template of a kind index (0 lined, 1 graph, 2 dot, 3-5 year calendars A-C, 6-8 month
// calendars A-C, 9-11 week calendars A-C, 12 box, 13 time-table, 14 music); none outside 0-14.
std::unique_ptr<PaperTemplate> CreatePaperTemplate(int kind, const PaperResource* resource);

// One month as a small calendar block 40 x scale mm wide, weeks from Sunday, Sundays in red. In
// five-row mode the days of a sixth row share the cells of the days a week earlier.
void DrawMonthBlock(const PaperResource* resource, Gdiplus::Graphics* graphics, int year, int month, float x, float y,
                    float scale, bool sixRows, bool yearInHeader);

// The cells of a month block's day rows: day[row][column] is 0 for an empty cell; in five-row
// mode shared[column] is the later day drawn small beside day[4][column] (0 for none).
struct MonthBlockCells {
    int day[6][7] = {};
    int shared[7] = {};
};
MonthBlockCells MonthBlockLayout(int year, int month, bool sixRows);
