/*
 * Checks month lengths and weekday numbers against fixed tables. Weekdays count from Sunday as 0,
 * so 2024-03-03 gives 0 and 2024-01-01, a Monday, gives 1; the out-of-range months 0 and 13 are
 * expected to give 30 days.
 */
#include "lumidrafts/common/calendar.h"

#include <gtest/gtest.h>

TEST(Calendar, DaysInMonth) {
    struct Case {
        int y, m, want;
    } cases[] = {
        {1900, 2, 28}, {2000, 2, 29},  {2024, 2, 29},  {2023, 2, 28}, {2023, 1, 31},
        {2023, 4, 30}, {2023, 12, 31}, {2023, 13, 30}, {2023, 0, 30},
    };
    for (const Case& c : cases) EXPECT_EQ(DaysInMonth(c.y, c.m), c.want) << c.y << "-" << c.m;
}

TEST(Calendar, DayOfWeek) {
    struct Case {
        int y, m, d, want;
    } cases[] = {
        {2024, 1, 1, 1}, {2024, 3, 3, 0}, {2000, 2, 29, 2}, {1970, 1, 1, 4}, {2023, 12, 31, 0}, {2024, 2, 29, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(DayOfWeek(c.y, c.m, c.d), c.want) << c.y << "-" << c.m << "-" << c.d;
}
