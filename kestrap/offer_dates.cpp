#include "kestrap/offer_dates.h"

namespace kestrap {

int ymdOf(const CalendarDay& day) { return day.year * 10000 + day.month * 100 + day.day; }

int sixMonthsLaterOf(const CalendarDay& day) {
    CalendarDay later = day;
    later.month += 6;
    if (later.month > 12) {
        later.year += 1;
        later.month -= 12;
    }
    return ymdOf(later);
}

bool localToday(CalendarDay& out) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return false;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    return true;
}

int todayYmd() {
    CalendarDay today;
    return localToday(today) ? ymdOf(today) : 0;
}

int sixMonthsLaterYmd() {
    CalendarDay today;
    return localToday(today) ? sixMonthsLaterOf(today) : 0;
}

bool storedDateHolds(std::uint32_t stored, int today) {
    return static_cast<std::int64_t>(stored) >= static_cast<std::int64_t>(today);
}

}  // namespace kestrap
