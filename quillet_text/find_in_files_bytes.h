// Scans of a file's raw bytes for the search worker: the control characters that mark a binary
// file, line ends, and the first place of a run of bytes; 32 bytes at a time where the processor
// has AVX2, else 16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/vector_unit.h"

// A run of bytes to find, with the two places whose bytes are rarest in text: a search tries
// places on those first. Ignoring case, an ASCII letter of the run stands for both its cases
// (the run is kept in lower case) and a place's bytes must all be ASCII.
struct byte_run {
    explicit byte_run(std::string run = {}, bool ignore_case = false);
    std::string bytes;
    bool ignore_case = false;
    size_t rarest = 0, second_rarest = 0;
};

// Control characters other than ETX, tab, LF, FF and CR: a text holds none of them.
constexpr bool is_binary_control(uint32_t c) { return c <= 0x1F && ((0xFFFFC9F7u >> c) & 1); }

// Whether the bytes of a UTF-8 text hold such a control character.
bool bytes_look_binary(const uint8_t* bytes, size_t size);
// The line ends (LF) in the bytes.
size_t count_line_ends(const uint8_t* bytes, size_t size);
// The first place of the run in the bytes, or null.
const uint8_t* find_byte_run(const uint8_t* bytes, size_t size, const byte_run& run);

// The vector unit of the scans: AVX2 (32 bytes at a time) where the processor has it unless set
// here, the plain unit 16 at a time (there is no wider copy: AVX-512 gives AVX2). A unit the
// processor lacks gives the widest one below it; returns the unit taken. The results are the same
// on every unit, which the tests check.
vector_unit use_byte_scan_vector_unit(vector_unit unit);
