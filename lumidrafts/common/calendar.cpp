/*
 * Answers Gregorian calendar questions by integer arithmetic, with no stored state.
 */
#include "lumidrafts/common/calendar.h"

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 30;
    }
}

int DayOfWeek(int year, int month, int day) {
    // January and February count as months 13 and 14 of the previous year: 1 January 2000 gives
    // 2512 % 7 = 6, Saturday.
    if (month == 1 || month == 2) {
        --year;
        month += 12;
    }
    return ((13 * month - 27) / 5 + year / 400 + year + year / 4 + day - year / 100) % 7;
}
