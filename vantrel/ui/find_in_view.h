// Find and replace in one view: the pattern built from the find options, where a search starts,
// how it wraps and which match it chooses, the case-preserving replacement and the status texts,
// which go through the NotificationManager. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/ref_counted.h"
#include "vantrel/text/region.h"

class TextBuffer;
class TextBufferView;

// The find flag word of the find options.
enum find_flags : uint32_t {
    find_regex = 0x1,
    find_case_sensitive = 0x2,
    find_whole_word = 0x4,
    find_reverse = 0x8,
    find_wrap = 0x10,
    find_preserve_case = 0x20,
    find_no_select_text = 0x40,  // a found match becomes an empty caret at its start
};

struct find_pattern {
    std::u32string expression;
    uint32_t search_flags = 0;  // the buffer's: bit 0 literal, bit 1 ignore case
};

// Whole words wrap the expression in \b...\b: a plain text with its special characters escaped,
// a regular expression as one group, so that an alternation stays inside the word bounds.
find_pattern build_find_pattern(const std::u32string& text, bool regex, bool case_sensitive, bool whole_word);

// The pattern as messages show it: UTF-8, with line feeds and tabs written \n and \t.
std::string shown_find_pattern(const std::u32string& text);

// In all the operations below, a non-empty in_selection limits the search to its regions and
// the messages speak of the selection.

// The chosen match, or (-1, -1) for none; sets the status texts. With a format, *replacement
// receives the chosen match's formatted replacement. Forward, the match starts at or after p
// (after p unless inclusive); backward, it starts before p.
Region find_in_view(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                    int64_t p, bool inclusive, uint32_t flags, const std::u32string* format = nullptr,
                    std::string* replacement = nullptr);

// Selects the match after (or before) the last selection region; an empty match at the caret
// does not hold the search in place. True when a match was found and selected.
bool find_and_select(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                     uint32_t flags);
bool find_and_select_from(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                          int64_t p, bool inclusive, uint32_t flags);
// Selects every match; true when there was at least one.
bool find_all_and_select(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                         uint32_t flags);

// A selection that is the next match is replaced and the match after it selected; otherwise the
// next match is only selected.
void replace_next(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                  const std::u32string& format, uint32_t flags);
// Replaces every match by its own formatted replacement in one edit; the selection moves with it.
void replace_all(const SP<TextBufferView>& view, const RegionSet& in_selection, const std::u32string& pattern,
                 const std::u32string& format, uint32_t flags);

// Replaces the match's text (raw: tabs stay tabs); with preserve_case the replacement first takes
// the ASCII case of the matched text, letter by letter, and a longer tail takes the one case the
// match had, when it had only one.
void replace_match_text(TextBuffer* buffer, const Region& match, std::u32string text, bool preserve_case);
