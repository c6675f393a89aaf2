// Calendar arithmetic: leap years, month lengths and weekdays.
#pragma once

bool IsLeapYear(int year);
// 31, 30, 29 or 28; 30 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// 0 for Sunday to 6 for Saturday.
int DayOfWeek(int year, int month, int day);
