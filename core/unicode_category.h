// Unicode general categories and the lookup of a code point's category.
#pragma once

#include <cstddef>
#include <cstdint>

// Unicode general categories, numbered in this order (Ps is the open punctuation).
enum unicode_category_number : int {
    ucat_Lu,
    ucat_Ll,
    ucat_Lt,
    ucat_Lm,
    ucat_Lo,
    ucat_Mn,
    ucat_Mc,
    ucat_Me,
    ucat_Nd,
    ucat_Nl,
    ucat_No,
    ucat_Pc,
    ucat_Pd,
    ucat_Ps,
    ucat_Pe,
    ucat_Pi,
    ucat_Pf,
    ucat_Po,
    ucat_Sm,
    ucat_Sc,
    ucat_Sk,
    ucat_So,
    ucat_Zs,
    ucat_Zl,
    ucat_Zp,
    ucat_Cc,
    ucat_Cf,
    ucat_Cs,
    ucat_Co,
    ucat_Cn,
};

// Runs of equal category, sorted: each entry is (first code point << 11 | category), a run
// reaching to the next entry's first code point. general_category_run_count entries, then one
// end entry whose first code point is 0x1FFFFF.
extern const uint32_t general_category_runs[];
extern const size_t general_category_run_count;

inline uint32_t general_category_run_first(uint32_t entry) { return entry >> 11; }
inline int general_category_run_category(uint32_t entry) { return static_cast<int>(entry & 0x7FF); }

// The general category (0 to 29) of a code point; anything from 0x1FFFFF on falls in the end run.
int unicode_general_category(uint32_t code_point);
