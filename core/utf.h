// Conversions between UTF-8, UTF-16 and UTF-32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/substring.h"
#include "core/usubstring.h"

class inline_buffer;

// Result codes of the low-level converters. After utf_incomplete or utf_output_full the
// cursors say where to go on.
enum utf_result : int {
    utf_done = 0,
    utf_incomplete = 1,   // the input ends inside a multi-byte sequence (UTF-16: after a high surrogate)
    utf_output_full = 2,  // the input cursor stands at the character that did not fit
    utf_invalid = 3,      // the input cursor stands at the offending byte or unit
};

// Low-level, resumable converters. An incomplete sequence at the end of the input leaves the
// input cursor at its lead byte. allow_invalid lets the encoders write surrogates in their
// 3-byte form; the decoders always reject surrogates, overlong forms and values above U+10FFFF.
int utf8_decode_utf16(const char*& in, const char* in_end, char16_t*& out, char16_t* out_end, bool allow_invalid);
int utf8_decode_utf32(const char*& in, const char* in_end, char32_t*& out, char32_t* out_end, bool allow_invalid);
int utf16_encode_utf8(const char16_t*& in, const char16_t* in_end, char*& out, char* out_end, bool allow_invalid);
// A value above U+10FFFF is written as U+FFFD; the result is then utf_invalid unless the
// output fills up first.
int utf32_encode_utf8(const char32_t*& in, const char32_t* in_end, char*& out, char* out_end, bool allow_invalid);

// UTF-16 conversions: invalid input, including an incomplete final sequence, gives an empty
// result.
std::u16string utf8_to_wstring(substring s);
// Units written, no terminator; on failure 0, with a 0 unit written at the start of the output.
size_t utf8_to_utf16_array(const char* bytes, size_t length, char16_t* out, size_t out_capacity);
// Decodes into the buffer (resized to twice the byte length); returns the number of units.
size_t utf8_to_utf16_buffer(substring s, inline_buffer& buffer);
std::string utf16_string_to_utf8(const std::u16string& s);
bool utf16_to_utf8(const char16_t* units, size_t count, std::string& out);  // out is empty on failure
// The encoded bytes in the buffer, followed by a NUL that the size does not count.
substring utf16_to_utf8_buffer(const char16_t* units, size_t count, inline_buffer& buffer);

// UTF-32 decoding: invalid input gives an empty result; an incomplete sequence at the very end
// of the input is ignored.
std::u32string utf8_to_u32string(substring s);
std::u32string utf8_to_utf32(substring s);
std::u32string utf8_to_utf32_cstr(const char* s);
usubstring utf8_to_utf32_buffer(substring s, inline_buffer& buffer);
size_t utf8_count_code_points(substring s);  // complete code points; 0 for invalid input
// Valid UTF-8 to its end, with no sequence cut short (an empty text is valid).
bool utf8_is_valid(substring s);

// UTF-32 encoding: surrogates and values above U+10FFFF give an empty result.
std::string utf32_to_utf8(usubstring s);
// The encoded bytes in the buffer, followed by a NUL that the size does not count.
substring utf32_to_utf8_buffer(usubstring s, inline_buffer& buffer);
// Bytes needed to encode; a value above U+10FFFF counts 3, the size of U+FFFD.
size_t utf8_length(usubstring s);

// Writes 1-4 bytes and returns the count. A surrogate is still written (3 bytes) and a value
// above U+10FFFF becomes U+FFFD; both set invalid to true. invalid is never set to false.
int utf8_encode(uint32_t cp, char* out, bool& invalid);
// The encoding plus a NUL into 5 bytes; for a surrogate or a value above U+10FFFF an empty
// string and false.
bool utf8_encode_cstr(uint32_t cp, char out[5]);
// The byte count written; 0 (nothing written) for a surrogate or a value above U+10FFFF.
int utf8_encode_count(uint32_t cp, char* out);
