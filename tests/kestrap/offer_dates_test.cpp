#include "kestrap/offer_dates.h"

#include <gtest/gtest.h>

namespace {

struct SixMonthsCase {
    kestrap::CalendarDay day;
    int today;
    int later;
};

void PrintTo(const SixMonthsCase& c, std::ostream* os) { *os << c.today; }

class SixMonthsLater : public testing::TestWithParam<SixMonthsCase> {};

TEST_P(SixMonthsLater, MonthMovesDayStays) {
    const SixMonthsCase& c = GetParam();
    EXPECT_EQ(kestrap::ymdOf(c.day), c.today);
    EXPECT_EQ(kestrap::sixMonthsLaterOf(c.day), c.later);
}

INSTANTIATE_TEST_SUITE_P(Dates, SixMonthsLater,
                         testing::Values(SixMonthsCase{{2024, 1, 5}, 20240105, 20240705},
                                         SixMonthsCase{{2024, 6, 30}, 20240630, 20241230},
                                         SixMonthsCase{{2024, 7, 1}, 20240701, 20250101},
                                         SixMonthsCase{{2024, 12, 31}, 20241231, 20250631},
                                         // 31 August: the 31st of February of the next year.
                                         SixMonthsCase{{2024, 8, 31}, 20240831, 20250231}));

TEST(SixMonthsLater, ShortMonthStillSortsInItsPlace) {
    int later = kestrap::sixMonthsLaterOf({2024, 8, 31});
    EXPECT_GT(later, 20250228);
    EXPECT_LT(later, 20250301);
}

TEST(StoredDateHolds, FromTheStoredDayOn) {
    struct {
        std::uint32_t stored;
        bool holds;
    } cases[] = {{20240614, false}, {20240615, true}, {20240616, true}, {0, false}, {0xFFFFFFFFu, true}};
    for (const auto& c : cases) EXPECT_EQ(kestrap::storedDateHolds(c.stored, 20240615), c.holds) << c.stored;
}

TEST(TodayYmd, IsAPlausibleLocalDate) {
    int today = kestrap::todayYmd();
    EXPECT_GT(today, 20000101);
    EXPECT_GE(today % 100, 1);
    EXPECT_LE(today % 100, 31);
    EXPECT_GE(today / 100 % 100, 1);
    EXPECT_LE(today / 100 % 100, 12);
}

}  // namespace
