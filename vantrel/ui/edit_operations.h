// The editing operations that act on a view and every region of its selection at once: typing,
// overwriting, deleting, indenting, joining and replacing, plus the automatic whitespace that
// indentation puts on new lines and takes away again. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "vantrel/text/region.h"

class TextBuffer;
class TextBufferView;

// An open edit of the buffer, closed on every exit path.
class edit_guard {
public:
    // Takes over an edit the caller has just opened.
    explicit edit_guard(TextBuffer* buffer, bool allow_coalescing = false, bool force_keep = false);
    ~edit_guard();
    edit_guard(const edit_guard&) = delete;
    edit_guard& operator=(const edit_guard&) = delete;

private:
    SP<TextBuffer> buffer_;
    bool allow_coalescing_;
    bool force_keep_;
};

// Line functions over character offsets of the buffer.
int64_t line_start(TextBuffer* buffer, int64_t p);
int64_t line_end(TextBuffer* buffer, int64_t p);
int64_t full_line_end(TextBuffer* buffer, int64_t p);
Region line_region(TextBuffer* buffer, int64_t p);
Region full_line_region(TextBuffer* buffer, int64_t p);
Region lines_cover(TextBuffer* buffer, const Region& r);
Region full_lines_cover(TextBuffer* buffer, const Region& r);
// The leading blanks and tabs of a text.
std::u32string leading_whitespace(const std::u32string& text);
// The blanks and tabs from the start of the point's line onward.
std::u32string line_indentation_text(TextBuffer* buffer, int64_t p);
// Columns of the leading blanks and tabs; a tab advances to the next multiple of the tab size.
int32_t indent_columns(const std::u32string& text, int32_t tab_size);

// The view's region set stored under the key, made empty on first use.
RegionSet& named_region_set(TextBufferView* view, substring key);
// The same set after counting one change and emptying it.
RegionSet& cleared_named_region_set(TextBufferView* view, substring key);

// The set of whitespace that indentation put at line starts. A region's x holds a signed length:
// positive for whitespace that may be recomputed, negative for whitespace that is only trimmed,
// 0 for a new line that got none after a line with text.
inline constexpr const char* auto_whitespace_key = "autows";

// Inserts the code point at the point, indenting a new line; answers the characters inserted.
int64_t insert_typed_character(const SP<TextBufferView>& view, int64_t point, char32_t c);
void insert_at_selection(const SP<TextBufferView>& view, const std::u32string& text);
void overwrite_at_selection(const SP<TextBufferView>& view, const std::u32string& text);
void erase_selection(const SP<TextBufferView>& view);
void delete_selection(const SP<TextBufferView>& view);
void left_delete(const SP<TextBufferView>& view, bool delete_to_tab_stop);
void right_delete(const SP<TextBufferView>& view);
// Puts the text at the start of every non-empty line the selection touches.
void indent_lines(const SP<TextBufferView>& view, const std::u32string& text);
void unindent_lines(const SP<TextBufferView>& view);
void join_lines(const SP<TextBufferView>& view);
// Replaces one region's text; a selection region equal to it then covers the new text.
void replace_region(const SP<TextBufferView>& view, const Region& r, const std::u32string& text);
// Puts the text in place of every region of a set the buffer keeps up to date.
void replace_regions_with_text(const SP<TextBufferView>& view, RegionSet& regions, const std::u32string& text);
// Drops automatic whitespace that no caret is on any more, erasing it from lines left blank.
void trim_auto_whitespace(const SP<TextBufferView>& view);
