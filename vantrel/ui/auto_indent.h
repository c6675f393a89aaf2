// Automatic indentation: the indentation a line should have from the syntax's indentation rules
// and the brackets of the lines above, applied to reindented lines and to automatic whitespace
// that the user has not touched yet, and indentation levels of lines. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "vantrel/text/region.h"

class TextBufferView;

// The indentation text (blanks and tabs) the point's line should have. Interactive computations
// leave the batch patterns out.
std::u32string compute_line_indentation(const SP<TextBufferView>& view, int64_t point, bool interactive);
// The end of the nearest earlier line that can serve as a reference, and its text; 0 and an
// empty text when there is none.
int64_t previous_indent_line(const SP<TextBufferView>& view, int64_t line_start, std::u32string& text);
// Replaces the line's indentation by the computed one; answers the change in length.
int64_t reindent_line(const SP<TextBufferView>& view, const Region& line, bool tab_when_empty);
// Reindents the selected lines, or the whole text for one caret unless single_line.
void reindent_lines(const SP<TextBufferView>& view, bool single_line, bool force_indent);
// Recomputes the indentation of auto-indented lines whose whitespace is still untouched.
void reindent_auto_whitespace(const SP<TextBufferView>& view);
// The indentation level of the line starting at s; the first line and an empty last line are 0.
int32_t indent_level(const SP<TextBufferView>& view, int64_t s, bool skip_empty_lines);
int32_t indent_level_at(const SP<TextBufferView>& view, int64_t point);
// The leading blanks and tabs of the text, or the whole text when it holds nothing else.
substring leading_blanks(substring text);
// The indentation less one level: a trailing tab, or up to tab size trailing blanks.
std::u32string unindent_once(const std::u32string& text, int32_t tab_size);
