// Caret movement and selection reshaping of a view: the character classes of a point, stops
// between kinds of characters, moves by characters, stops, lines and pages, line and text ends,
// expansions to lines, words and scopes, and the line splitting, inversion and field stepping of
// selections. Moves stop at the text's ends; combining marks and folds are stepped over whole.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "vantrel/text/region.h"

class TextBuffer;
class TextBufferView;

// Class bits of a point (the boundary between the character before it and the one at it).
enum char_class_bits : uint32_t {
    class_word_begin = 0x1,
    class_word_end = 0x2,
    class_punct_begin = 0x4,
    class_punct_end = 0x8,
    class_sub_word_begin = 0x10,
    class_sub_word_end = 0x20,
    class_line_begin = 0x40,
    class_line_end = 0x80,
    class_empty_line = 0x100,
    class_mid_word = 0x200,
    class_space_punct_begin = 0x400,
    class_punct_space_end = 0x800,
    class_group_begin = 0x1000,
    class_group_end = 0x2000,
};

// Masks of the moves and word regions.
enum char_class_masks : uint32_t {
    mask_words = 5313,
    mask_word_ends = 10434,
    mask_word_boundaries = 15555,
    mask_subwords = 213,
    mask_subword_ends = 234,
    mask_subword_boundaries = 255,
    mask_word_end_from_begin = 130,
    mask_around_point = 207,
    mask_back_from_word_end = 65,
    mask_inside_word = 195,
};

// The class bits of point p; separators null means the buffer's word separators.
uint32_t classify(TextBufferView* view, int64_t p, const std::u32string* separators = nullptr);
// The first position after (forward) or before p, by fold-aware steps, whose classes meet the
// mask; the text end (or 0) when none does.
int64_t find_by_class(TextBufferView* view, int64_t p, bool forward, uint32_t mask,
                      const std::u32string* separators = nullptr);
// One fold-aware step: over the combining marks that follow, and out of a fold it lands in.
// Backspace steps back without over_combining_marks, so that it takes marks off one at a time.
int64_t step_char(TextBufferView* view, int64_t p, bool forward, bool over_combining_marks = true);

Region word_region_at(TextBufferView* view, int64_t p);
Region word_region_inside(TextBufferView* view, int64_t p);
Region word_cover(TextBufferView* view, const Region& region);

void move_by_characters(TextBufferView* view, bool forward, bool extend);
void move_to_class(TextBufferView* view, bool forward, bool extend, uint32_t mask,
                   const std::u32string* separators = nullptr);
void move_by_line_boundaries(TextBufferView* view, bool forward, bool extend);
// True when the selection changed.
bool move_by_lines(TextBufferView* view, bool forward, bool extend, bool clamp_to_limits);
void move_by_pages(TextBufferView* view, bool forward, bool extend);
void move_by_whole_lines(TextBufferView* view, bool forward);
void move_to_line_start(TextBufferView* view, bool soft, bool extend);
void move_to_line_end(TextBufferView* view, bool soft, bool extend);
void move_to_text_start(TextBufferView* view, bool extend);
void move_to_text_end(TextBufferView* view, bool extend);

void expand_to_lines(TextBufferView* view, bool with_line_end);
void expand_to_words(TextBufferView* view);
void expand_to_scope(TextBufferView* view);
// The whole lines around the point's line whose indentation level is at least that line's, with
// the last line's newline; empty at the line start when the line has no indentation.
Region indentation_block_at(TextBufferView* view, int64_t point);
// Each region grows to the block of lines around it at its line's indentation level or deeper.
void expand_to_indentation(TextBufferView* view);
void select_lines(TextBufferView* view, bool forward);
// Adds one region per line of the region to out.
void split_into_lines(TextBufferView* view, const Region& region, RegionSet& out);
// Adds one region per whole line the region touches; a region ending just after a line feed
// leaves the next line out.
void lines_of_region(TextBufferView* view, const Region& region, RegionSet& out);
// Adds one region per line touched by the selection, each line once.
void selection_lines(TextBufferView* view, RegionSet& out);
void split_selection_into_lines(TextBufferView* view);
void single_selection(TextBufferView* view);
void select_all(TextBufferView* view);
void invert_selection(TextBufferView* view);

void next_field(TextBufferView* view);
void prev_field(TextBufferView* view);
void clear_fields(TextBufferView* view);
bool has_next_field(TextBufferView* view);
bool has_prev_field(TextBufferView* view);

// The enabled tests of one-line widgets.
bool can_move_by_characters(TextBufferView* view, bool forward);
bool would_move_by_lines(TextBufferView* view, bool forward, bool extend);

// Installs the set as the view's selection unless it holds the same regions already, so that a
// move that changes nothing records nothing.
void install_selection(TextBufferView* view, const RegionSet& regions);
