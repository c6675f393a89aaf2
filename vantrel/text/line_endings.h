// Line-ending styles of text buffers, detection of the style of loaded text, normalisation of
// loaded text to line feeds and the conversion of copied text for the clipboard. Text is UTF-32.
#pragma once

#include <cstdint>
#include <string>

#include "core/substring.h"
#include "core/usubstring.h"

enum line_ending_style : int32_t {
    line_ending_windows = 0,  // CR LF
    line_ending_lfcr = 1,     // LF CR
    line_ending_unix = 2,     // LF
    line_ending_cr = 3,       // CR
};

// This platform's own line ending: new storages and buffers without a known default use it.
constexpr int32_t line_ending_native = line_ending_unix;

// "Windows", "LFCR", "Unix" or "CR"; an unknown index gives "Windows".
const char* line_ending_name(int32_t index);
// Matches the four names ignoring ASCII case; false when none matches.
bool parse_line_ending(substring name, int32_t& index);
// The separator of the style; an unknown index gives CR LF.
usubstring line_ending_text(int32_t index);

// The most frequent style in the range (ties: LF, CR LF, CR, LF CR); default_index when the
// range holds no line break.
int32_t detect_line_ending(usubstring range, int32_t default_index);

// Rewrites [begin, end) in place so that every line break is one LF; CR LF and LF CR count as
// one break, also when split between chunks. state (0 at the start of the text) carries the
// last break into the next chunk. Returns the new end of the chunk.
char32_t* normalise_line_endings(char32_t* begin, char32_t* end, int32_t& state);

// Puts a CR before every LF, for text handed to the clipboard.
void to_windows_line_endings(std::u32string& text);
