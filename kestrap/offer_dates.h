// Calendar days as YYYYMMDD numbers and the date arithmetic of offers.
#pragma once

#include <cstdint>
#include <ctime>

namespace kestrap {

// Dates are kept as the number year * 10000 + month * 100 + day (YYYYMMDD).
struct CalendarDay {
    int year = 0;   // calendar year
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};

int ymdOf(const CalendarDay& day);

// The same day number six months on. The day of the month is kept even when the target month
// is shorter: 31 August gives 31 February of the next year, which still sorts between the end
// of February and the start of March.
int sixMonthsLaterOf(const CalendarDay& day);

// Today's local date; false when the local time cannot be read.
bool localToday(CalendarDay& out);

// The local date as YYYYMMDD, 0 when the local time cannot be read.
int todayYmd();
int sixMonthsLaterYmd();

// Whether a stored hold-back date still holds the offer back: it does from the stored day on
// until that day has passed.
bool storedDateHolds(std::uint32_t stored, int today);

}  // namespace kestrap
