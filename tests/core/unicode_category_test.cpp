/*
 * Checks the category lookup against chosen code points, then against the table of runs behind it.
 * A run is one packed number, its first code point above its category, and it reaches up to the
 * start of the next run. The last entry closes the table and is not counted in
 * general_category_run_count.
 */
#include "core/unicode_category.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeGeneralCategory, KnownCodePoints) {
    const struct {
        uint32_t c;
        int category;
    } cases[] = {
        {'A', ucat_Lu},     {'z', ucat_Ll},     {'0', ucat_Nd},      {' ', ucat_Zs},      {0x00, ucat_Cc},
        {'_', ucat_Pc},     {'(', ucat_Ps},     {')', ucat_Pe},      {'+', ucat_Sm},      {'$', ucat_Sc},
        {0x7F, ucat_Cc},    {0x00AD, ucat_Cf},  {0x01C5, ucat_Lt},   {0x02B0, ucat_Lm},   {0x05D0, ucat_Lo},
        {0x0301, ucat_Mn},  {0x0903, ucat_Mc},  {0x20DD, ucat_Me},   {0x2160, ucat_Nl},   {0x00B2, ucat_No},
        {0x2028, ucat_Zl},  {0x2029, ucat_Zp},  {0xD800, ucat_Cs},   {0xE000, ucat_Co},   {0x0378, ucat_Cn},
        {0x4E00, ucat_Lo},  {0x9FCC, ucat_Lo},  {0x9FCD, ucat_Cn},  // CJK block end in the data version
        {0x20BA, ucat_Sc},  {0x20BE, ucat_Cn},                      // a currency sign added later counts as unassigned
        {0x1F600, ucat_So}, {0x1F6D0, ucat_Cn}, {0x10FFFD, ucat_Co}, {0x10FFFF, ucat_Cn}, {0x00AB, ucat_Pi},
        {0x00BB, ucat_Pf},  {0x2010, ucat_Pd},  {0x00A7, ucat_Po},   {0x02C2, ucat_Sk},
    };
    // The failing code point is printed in hexadecimal, as the table spells it.
    for (const auto& c : cases) EXPECT_EQ(unicode_general_category(c.c), c.category) << std::hex << c.c;
}

TEST(GeneralCategoryRuns, SortedMergedAndClosedByTheEndEntry) {
    ASSERT_GT(general_category_run_count, 3000u);
    // The packing puts the first code point above the low 11 bits, so the first run starts at code
    // point 0 with category Cc.
    EXPECT_EQ(general_category_runs[0], 0u << 11 | ucat_Cc);
    // The bound is inclusive so that the end entry, at index general_category_run_count, must also
    // start after the last run.
    for (size_t i = 1; i <= general_category_run_count; ++i) {
        ASSERT_LT(general_category_run_first(general_category_runs[i - 1]),
                  general_category_run_first(general_category_runs[i]));
        // Neighbours of equal category should have been one run. The end entry is exempt, since it
        // marks a limit and not a change of category.
        if (i < general_category_run_count) {
            ASSERT_NE(general_category_run_category(general_category_runs[i - 1]),
                      general_category_run_category(general_category_runs[i]));
        }
    }
    uint32_t end = general_category_runs[general_category_run_count];
    // 0x1FFFFF is the largest 21-bit number, the most that fits above 11 bits in a 32-bit entry.
    EXPECT_EQ(general_category_run_first(end), 0x1FFFFFu);
    EXPECT_EQ(general_category_run_category(end), ucat_Co);
    // Every code point takes the category of the run that holds it.
    for (size_t i = 0; i < general_category_run_count; i += 97) {
        uint32_t first = general_category_run_first(general_category_runs[i]);
        uint32_t next = general_category_run_first(general_category_runs[i + 1]);
        int cat = general_category_run_category(general_category_runs[i]);
        EXPECT_EQ(unicode_general_category(first), cat);
        EXPECT_EQ(unicode_general_category(next - 1), cat);
    }
}

}  // namespace
