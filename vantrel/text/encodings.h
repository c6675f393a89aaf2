// The encodings table: every encoding is named by its fixed index (0 "Undefined" asks for
// detection, 1 to 28 single-byte code pages, 29 "Hexadecimal", 30 to 33 UTF-16, 34 and 35
// UTF-8). Detection from a file's first bytes and the encoder of saved text live here; the
// block decoder is TextDecoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/substring.h"

enum encoding_index_value : int32_t {
    encoding_undefined = 0,
    encoding_windows_1252 = 1,
    encoding_last_code_page = 28,
    encoding_hexadecimal = 29,
    encoding_utf16_be = 30,
    encoding_utf16_be_bom = 31,
    encoding_utf16_le = 32,
    encoding_utf16_le_bom = 33,
    encoding_utf8 = 34,
    encoding_utf8_bom = 35,
};

constexpr int32_t kEncodingCount = 36;

// "Bad File Encoding" for an index outside the table.
const char* encoding_name(int32_t index);
// The index whose name matches ignoring ASCII case; 0 when none does.
int32_t encoding_index(substring name);

bool encoding_has_bom(int32_t index);
// The byte order mark of 31, 33 and 35; empty for every other index.
substring encoding_bom(int32_t index);

// The encodings whose writer checks every character first: the code pages and "Hexadecimal".
bool is_table_encoding(int32_t index);
bool is_code_page(int32_t index);
// For a code page: U+0000 and every code point of the page. For "Hexadecimal": line feed,
// blank, "0"-"9" and "a"-"f". The UTF encodings hold everything; other indexes nothing.
bool can_encode(int32_t index, uint32_t code_point);

// Whether detection may pick "Hexadecimal" for a file with a zero byte near its start (the
// application setting "enable_hexadecimal_encoding", on by default). Process-wide, may be
// changed from any thread.
void set_hexadecimal_detection(bool enabled);
bool hexadecimal_detection();

// A byte order mark wins; otherwise only an undefined current encoding is replaced: by UTF-16
// when every other byte of the first six is zero, or by "Hexadecimal" (when allowed) for a zero
// byte among the first 256.
int32_t detect_encoding(int32_t current, bool allow_hexadecimal, const uint8_t* bytes, size_t length);

// Encodes [in, in_end) into out until the input is used up or the output is full, and returns
// the bytes written; in is advanced past what was consumed. No byte order mark is written.
// Code pages write 0 for a code point they lack. "Hexadecimal" turns each pair of adjacent
// digits into one byte and skips everything else; a digit that ends the input is left
// unconsumed so that the caller can put it in front of the next piece of text.
size_t encode_text(int32_t encoding, const char32_t*& in, const char32_t* in_end, uint8_t* out, size_t capacity);

// The code page tables of encodings 1 to 28.
const uint16_t* code_page_decoding_table(int32_t index);
const uint32_t* code_page_encoding_table(int32_t index);
