#include "lumidrafts/tools/paper_template.h"

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/tools/paper_ctrl.h"
#include "paper_fixture.h"

#include <gtest/gtest.h>

namespace {

class PaperTemplateTest : public ::testing::Test {
protected:
    void TearDown() override { CCleanUp::DeleteAll(); }

    // The kind drawn on a page of the size with the resource's options as set.
    PaperPicture Draw(int kind, float width, float height) {
        resource.SetPageSize(width, height);
        std::unique_ptr<PaperTemplate> paper = CreatePaperTemplate(kind, &resource);
        EXPECT_NE(paper, nullptr);
        return paper ? PaperPicture::Of(*paper, resource) : PaperPicture();
    }

    CPaperCtrl::MyPaperResource resource;
};

TEST_F(PaperTemplateTest, MonthBlocksPutEveryDayInItsWeekdayColumn) {
    struct Case {
        int year, month;
        bool sixRows;
        int row, column, day, shared;
    } cases[] = {
        // October 2022 has 31 days and starts on a Saturday: in five rows the sixth row's 30 and 31
        // share the cells of 23 and 24.
        {2022, 10, false, 0, 6, 1, 0},
        {2022, 10, false, 4, 0, 23, 30},
        {2022, 10, false, 4, 1, 24, 31},
        {2022, 10, false, 4, 2, 25, 0},
        {2022, 10, true, 4, 0, 23, 0},
        {2022, 10, true, 5, 0, 30, 0},
        {2022, 10, true, 5, 1, 31, 0},
        // 1 January 2023 is a Sunday: the first row is full.
        {2023, 1, false, 0, 0, 1, 0},
        {2023, 1, false, 0, 6, 7, 0},
        {2023, 1, false, 4, 2, 31, 0},
        // Leap years: February 2000 has 29 days, 1900 and 2100 have 28.
        {2000, 2, false, 4, 2, 29, 0},
        {1900, 2, false, 4, 3, 28, 0},
        {1900, 2, false, 4, 4, 0, 0},
        {2100, 2, false, 4, 0, 28, 0},
        {2100, 2, false, 4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const MonthBlockCells cells = MonthBlockLayout(c.year, c.month, c.sixRows);
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + (c.sixRows ? " six rows" : " five rows"));
        EXPECT_EQ(cells.day[c.row][c.column], c.day) << "row " << c.row << " column " << c.column;
        EXPECT_EQ(cells.shared[c.column], c.row == 4 ? c.shared : cells.shared[c.column]);
    }
    // Nothing before the first day, and no sixth row in five-row mode.
    const MonthBlockCells october = MonthBlockLayout(2022, 10, false);
    for (int column = 0; column < 6; ++column) EXPECT_EQ(october.day[0][column], 0);
    for (int column = 0; column < 7; ++column) EXPECT_EQ(october.day[5][column], 0);
}

TEST_F(PaperTemplateTest, EveryKindNamesItsOrientationAndOptions) {
    struct Row {
        int orientation;
        bool year, month, lineStyle, spacing, colorSet;
    } rows[PaperTemplate::kKindCount] = {
        {0, false, false, true, true, true},    // lined
        {0, false, false, true, true, true},    // graph
        {0, false, false, false, true, true},   // dots
        {0, true, false, false, false, false},  // year calendar A
        {2, false, false, false, false, true},  // year planner B
        {2, false, false, false, false, true},  // year planner C
        {0, true, true, false, false, false},   // month calendar A
        {2, false, false, false, false, true},  // month planner B
        {2, false, false, false, false, true},  // month planner C
        {2, false, false, false, false, true},  // week planner A
        {2, false, false, false, false, true},  // week planner B
        {0, false, false, true, false, true},   // week planner C
        {0, false, false, true, false, true},   // boxes
        {0, false, false, false, false, true},  // time-table
        {0, false, false, false, false, true},  // music
    };
    for (int kind = 0; kind < PaperTemplate::kKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        std::unique_ptr<PaperTemplate> paper = CreatePaperTemplate(kind, &resource);
        ASSERT_NE(paper, nullptr);
        EXPECT_EQ(paper->GetOrientation(), rows[kind].orientation);
        EXPECT_EQ(paper->UsesYear(), rows[kind].year);
        EXPECT_EQ(paper->UsesMonth(), rows[kind].month);
        EXPECT_EQ(paper->UsesLineStyle(), rows[kind].lineStyle);
        EXPECT_EQ(paper->UsesSpacing(), rows[kind].spacing);
        EXPECT_EQ(paper->UsesColorSet(), rows[kind].colorSet);
    }
    EXPECT_EQ(CreatePaperTemplate(-1, &resource), nullptr);
    EXPECT_EQ(CreatePaperTemplate(15, &resource), nullptr);
}

TEST_F(PaperTemplateTest, LinedPaperRulesFromThirtyMillimetresAtTheSpacingWithADoubleMargin) {
    struct Case {
        int option;
        float ruled, blank;  // a rule lies at y = ruled, none at y = blank
    } cases[] = {{0, 36, 37}, {1, 37, 36}, {2, 38, 36}, {-3, 36, 38}, {7, 38, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE("spacing option " + std::to_string(c.option));
        resource.SetSpacing(c.option);
        const PaperPicture page = Draw(0, 100, 60);
        EXPECT_TRUE(page.Ink(60, 30));
        EXPECT_TRUE(page.Ink(60, c.ruled));
        EXPECT_TRUE(page.White(60, c.blank));
        EXPECT_TRUE(page.White(60, 20));
    }
    // The margin: two lines of their own red beside each other, down to 4 mm above the bottom.
    resource.SetSpacing(2);
    const PaperPicture page = Draw(0, 100, 60);
    const Gdiplus::Color margin = page.At(30, 10);
    EXPECT_GT(margin.GetR(), 150);
    EXPECT_LT(margin.GetG(), 120);
    EXPECT_TRUE(page.Ink(31, 10));
    EXPECT_TRUE(page.White(30.5f, 10, 0));
    EXPECT_TRUE(page.White(30, 57));

    // A page 34 mm high keeps only the margin.
    const PaperPicture low = Draw(0, 100, 34);
    EXPECT_TRUE(low.Ink(30, 10));
    EXPECT_FALSE(low.AnyInk(35, 0, 65, 34));
}

TEST_F(PaperTemplateTest, GraphPaperIsACentredGridOfWholeCells) {
    resource.SetSpacing(0);
    // 3 mm on A4: 97 rows and 68 columns centred, from (3, 3) to (207, 294).
    const PaperPicture page = Draw(1, 210, 297);
    EXPECT_TRUE(page.Ink(4.5f, 3));
    EXPECT_TRUE(page.Ink(3, 4.5f));
    EXPECT_TRUE(page.White(4.5f, 4.5f));
    EXPECT_TRUE(page.Ink(207, 150));
    EXPECT_TRUE(page.Ink(100, 294));
    EXPECT_TRUE(page.White(1.5f, 150));
    EXPECT_TRUE(page.White(100, 295.5f));

    resource.SetSpacing(2);
    // 10 mm: 29 rows from 3.5 mm, 20 columns from 5 mm.
    const PaperPicture wide = Draw(1, 210, 297);
    EXPECT_TRUE(wide.Ink(5, 100));
    EXPECT_TRUE(wide.Ink(100, 3.5f));
    EXPECT_TRUE(wide.Ink(100, 13.5f));
    EXPECT_TRUE(wide.White(100, 8.5f));
    EXPECT_TRUE(wide.White(10, 100));
}

TEST_F(PaperTemplateTest, DotsSitOnWholeMillimetres) {
    // 5 mm on A4: x0 = 2.7 and y0 = 1.2, so the centres are at x 2, 7, 12 ... and y 1, 6, 11 ...
    resource.SetSpacing(0);
    const PaperPicture five = Draw(2, 210, 297);
    EXPECT_TRUE(five.Ink(2, 1));
    EXPECT_TRUE(five.Ink(7, 6));
    EXPECT_TRUE(five.Ink(207, 296));
    EXPECT_TRUE(five.White(4.5f, 6));
    EXPECT_TRUE(five.White(7, 3.5f));

    // 6.35 mm on A4: x0 = 0.425, the centres at 0, 6, 13, 19, 25, 32 and not at 12.7 or 19.5.
    resource.SetSpacing(1);
    const PaperPicture inch = Draw(2, 210, 297);
    for (float x : {6.f, 13.f, 19.f, 25.f, 32.f}) EXPECT_TRUE(inch.Ink(x, 148, 0)) << x;
    for (float x : {12.6f, 19.5f, 9.5f}) EXPECT_TRUE(inch.White(x, 148, 0)) << x;
}

TEST_F(PaperTemplateTest, MusicStavesEveryThirtyMillimetresWhileTheyFitAboveTheBottom) {
    const PaperPicture page = Draw(14, 210, 297);
    // Five lines 2.375 mm apart from 30.75 mm, from x 15 to 195.
    for (float y : {30.75f, 33.125f, 35.5f, 37.875f, 40.25f, 60.75f, 270.75f, 280.25f})
        EXPECT_TRUE(page.Ink(100, y, 0)) << y;
    for (float y : {32.f, 45.f, 280.75f}) EXPECT_TRUE(page.White(100, y)) << y;
    EXPECT_TRUE(page.White(14, 30.75f));
    EXPECT_TRUE(page.White(196, 30.75f));
    EXPECT_FALSE(page.AnyInk(0, 282, 210, 15));

    EXPECT_FALSE(Draw(14, 210, 56.65f).AnyInk(0, 0, 210, 56.65f));
    const PaperPicture one = Draw(14, 210, 57);
    EXPECT_TRUE(one.Ink(100, 40.25f, 0));
}

TEST_F(PaperTemplateTest, BoxAndTimeTablePagesFillThePageBetweenTheirMargins) {
    // Boxes on 200 x 300: margins 14 and 21, pitches 45.26 and 67.89, boxes 0.8 of a pitch.
    const PaperPicture boxes = Draw(12, 200, 300);
    EXPECT_TRUE(boxes.Ink(14, 50));
    EXPECT_TRUE(boxes.Ink(30, 21));
    EXPECT_TRUE(boxes.Ink(14 + 45.263f * 3 + 36.21f, 250));
    EXPECT_TRUE(boxes.White(14 + 45.263f * 0.9f, 50));
    EXPECT_TRUE(boxes.White(10, 50));

    // Time-table rows on A4: the first column line at 8.4 + 11.365 mm, the rows 36.37 mm high.
    const PaperPicture table = Draw(13, 210, 297);
    const float e = (210 - 2 * 8.4f) / 17;
    EXPECT_TRUE(table.Ink(8.4f + e, 11.88f + 10));
    EXPECT_TRUE(table.Ink(8.4f + 17 * e, 11.88f + 20));
    EXPECT_TRUE(table.White(8.4f + 1.5f * e, 11.88f + 20));
}

TEST_F(PaperTemplateTest, YearCalendarOnASquarePageHasFourColumnsOfMonths) {
    resource.SetYear(2024);
    // 200 x 200: scale 200/190; the fourth column's first month has its rule at y 63.16 from x 151.6.
    const PaperPicture square = Draw(3, 200, 200);
    EXPECT_TRUE(square.Ink(190, 63.16f));
    EXPECT_TRUE(square.Ink(155, 63.16f));
    // 200 x 300 is taller than wide: three columns, none out there.
    const PaperPicture tall = Draw(3, 200, 300);
    EXPECT_TRUE(tall.White(193, 63.16f, 3));
    EXPECT_TRUE(tall.Ink(180, 77.1f));
}

TEST_F(PaperTemplateTest, EveryKindPutsInkOnItsPage) {
    for (int kind = 0; kind < PaperTemplate::kKindCount; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const bool wide = kind == 4 || kind == 5 || (kind >= 7 && kind <= 10);
        const float width = wide ? 297 : 210, height = wide ? 210 : 297;
        const PaperPicture page = Draw(kind, width, height);
        EXPECT_TRUE(page.AnyInk(0, 0, width, height));
    }
}

}  // namespace
