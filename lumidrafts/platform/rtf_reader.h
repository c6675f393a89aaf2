// Reads RTF into a rich text document: the subset the writer writes (font and colour tables,
// bold, italic, underline, size, colour, font, alignment, paragraphs, \uN and \'hh escapes),
// skipping every other control word and destination. The input is untrusted: nesting, words
// and numbers are bounded, and reading never goes past the end.
#pragma once

#include "lumidrafts/platform/rtf_document.h"

#include <cstddef>
#include <string>
#include <string_view>

// Groups nested deeper than this are skipped whole.
constexpr int kRtfMaxDepth = 100;
// Bytes past this many are not read, as if the input ended there: rich text from page files
// and settings is a few paragraphs, and a runaway one must not fill the memory.
constexpr size_t kRtfMaxBytes = size_t{4} << 20;

// True when the bytes start as an RTF document does ("{\rtf").
bool LooksLikeRtf(std::string_view bytes);

// Reads the document. Runs start (and \plain resets them) in the default format: 12 points,
// automatic colour, the face of the default font (\deff), or an empty face without one. Face
// names lose their trailing spaces and their controls (below U+0020), which the writer leaves
// out too.
// Damaged input gives what could be read, never an error: unbalanced braces end where the bytes
// end, and a missing or truncated table leaves its entries out.
RtfDocument ReadRtf(std::string_view bytes);
