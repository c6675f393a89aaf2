// Unicode case folding, lower-casing, character classes and grapheme steps.
#pragma once

#include <cstdint>

#include "core/usubstring.h"

// Case folding, lower-casing, case variants and character classes over code points (Unicode 7.0
// data), independent of any locale.

// Folds A-Z to a-z and keeps every other byte; callers fold code points below U+0080 with it.
extern const uint8_t unicode_ascii_fold[128];

// Character class bits, as unicode_class_mask returns them and unicode_isctype tests them.
enum unicode_class_bits : uint32_t {
    uclass_space = 1,
    uclass_print = 2,
    uclass_cntrl = 4,
    uclass_upper = 8,
    uclass_lower = 16,
    uclass_alpha = 32,
    uclass_digit = 64,
    uclass_punct = 128,
    uclass_xdigit = 256,
    uclass_blank = 512,
    uclass_word_addition = 1024,
    uclass_unicode = 2048,  // matches no character
    uclass_horizontal_space = 4096,
    uclass_vertical_space = 8192,
};

// The simple case folding of U+0080 and above; everything else unchanged.
uint32_t unicode_simple_fold(uint32_t code_point);

// The simple lower-case mapping: A-Z to a-z below U+0080, the Unicode data's mapping above; a code
// point without one maps to itself. Unlike folding it keeps small letters such as U+03C2 and
// U+00B5 and lowers U+0130 to U+0069.
uint32_t unicode_tolower(uint32_t code_point);

// The next member of the code point's case-folding class, in increasing order and wrapping
// around from the largest to the smallest; a code point without variants maps to itself.
uint32_t unicode_next_case_variant(uint32_t code_point);

// True when the code point belongs to any class whose bit is set in mask.
bool unicode_isctype(uint32_t code_point, uint32_t mask);

// The mask of a class name (alpha, w, xdigit ...), tried as written and then case-folded;
// 0 for an unknown name.
uint32_t unicode_class_mask(usubstring name);

bool is_combining_mark(uint32_t code_point);

// Steps over one code point and the combining marks after it.
const char32_t* next_grapheme(const char32_t* position, const char32_t* end);
