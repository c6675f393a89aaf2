// Small helpers over UTF-32 text for the text engine. Conversions between UTF-8 and UTF-32
// are those of core/utf.h; equality of ranges is usubstring's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/inline_buffer.h"
#include "core/substring.h"
#include "core/usubstring.h"
#include "core/value.h"

class arena;

// The text of a value holding a string; false for other kinds.
bool value_to_utf32(const value& v, std::u32string& out);

// The digits read through UTF-8 and the C library's integer parse (0 when there are none).
int64_t usubstring_to_int(usubstring text);
// Decimal text, "-" first when negative.
std::u32string int_to_utf32(int32_t n);

// Every code point by its simple lower-case mapping.
std::u32string utf32_to_lower(usubstring text);
// True when lower-casing changes the code point.
bool is_upper_case(char32_t c);

// Over zero-terminated UTF-32 strings (the word-separator tests).
const char32_t* utf32_strchr(const char32_t* s, char32_t c);
size_t utf32_strlen(const char32_t* s);
// Compares up to n code points, stopping after a 0; negative, 0 or positive.
int utf32_compare(const char32_t* a, const char32_t* b, size_t n);

// Ordering by code points, a shorter prefix first.
bool utf32_less(usubstring a, usubstring b);
bool starts_with(usubstring text, usubstring prefix);
bool ends_with(usubstring text, usubstring suffix);
// The first occurrence of needle, or null.
const char32_t* find(usubstring text, usubstring needle);
// The first code point that belongs to the zero-terminated set, or null.
const char32_t* find_first_of(usubstring text, const char32_t* set);
// Without the code points below 128 that belong to the ASCII set, at both ends.
usubstring trim(usubstring text, const char* ascii_set);

// Replaces every occurrence of a non-empty pattern, searching on after each inserted
// replacement (a replacement that holds the pattern is not replaced again).
void replaceAll(std::u32string& text, usubstring pattern, usubstring replacement);
// The text between code points of the class (unicode_class_mask bits): n separators give n + 1
// pieces, empty ones included.
std::vector<std::u32string> splitAtClass(usubstring text, uint32_t class_mask);

// A copy in the arena, optionally followed by a 0 that the range does not include.
usubstring copy_to_arena(usubstring text, arena& a, bool terminate);

// Appends UTF-8 text as the inside of a JSON string: quotes, backslashes and control bytes are
// escaped the way the JSON writer escapes them.
void append_json_escaped(substring text, inline_buffer& out);
