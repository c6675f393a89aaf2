// What every match of a find-in-files pattern must hold: the longest run of characters the pattern
// requires, so that files (as raw UTF-8 bytes) and lines (as decoded text) without it are passed by
// before the regular expression engine sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillet_text/find_in_files_bytes.h"

class search_prefilter {
public:
    // The same arguments as the search's matcher. A pattern whose required text cannot be told
    // for certain gets an inactive prefilter, which passes everything.
    search_prefilter(const std::u32string& find_text, bool regex, bool case_sensitive, bool whole_word);

    bool active() const { return !required_.empty(); }
    // Every match lies within one line (never holds or crosses a line end).
    bool within_lines() const { return active() && within_lines_; }
    const std::u32string& required() const { return required_; }
    // Every match starts with the required text: a match can start only where it stands.
    bool matches_start_with_required() const { return active() && at_start_; }
    bool ignore_case() const { return ignore_case_; }

    // False when the bytes, which must be valid UTF-8, cannot hold a match.
    bool bytes_may_match(const uint8_t* bytes, size_t size) const;
    // The lines of the text (starting at the line starts given) that hold the required text, in order.
    void lines_holding(const std::u32string& text, const std::vector<int64_t>& line_starts,
                       std::vector<int64_t>& lines) const;
    // Whether the text holds the required text at all.
    bool text_may_match(const std::u32string& text) const;
    // The first place at or after from in the text that holds the required text, or -1.
    int64_t find_in_text(const std::u32string& text, size_t from) const;
    // The first place at or after from in the bytes of a UTF-8 text that holds the required text,
    // or -1.
    int64_t find_in_bytes(const uint8_t* bytes, size_t size, size_t from) const;

    // Whether a text of that many characters (a file of that many bytes) may be passed by, or
    // searched by line or by place, for the whole text's answer. The engine gives up on a search
    // once its work passes a bound that grows with the text searched; where a pattern's tries
    // might pass it, the whole text could fail where its lines do not, or the reverse. When the
    // work grows with the lines, a search_budget follows the lines searched alone.
    bool exact_for(size_t text_size) const;
    bool counts_lines() const { return budget_ == budget_by_lines; }
    // The engine's work on one try at one place of a line of that length, as a bound.
    double try_steps(int64_t line_length) const;

private:
    friend class search_budget;
    enum budget_kind { budget_none, budget_always, budget_by_size, budget_by_lines };
    void set_budget(const std::vector<double>& counts, size_t pattern_size);

    std::u32string required_;  // for ignore case: ASCII only, in the engine's folded form
    std::string required_utf8_;
    byte_run required_run_;
    bool ignore_case_ = false;
    bool within_lines_ = false;
    bool at_start_ = false;
    int32_t anchor_ = -1;  // the character of required_ the text search looks for first, if any
    budget_kind budget_ = budget_none;
    std::vector<double> try_steps_;  // a polynomial in a line's length plus one
    double steps_per_place_ = 0;     // what the engine's bound allows each place of a text
    size_t largest_size_ = 0;        // budget_by_size: the longest text
    int64_t free_line_ = -1;         // budget_by_lines: lines up to this length add nothing
};

// The lines of one text searched alone, for a prefilter whose tries cost more on longer lines:
// while the tries on them stay within what the engine allows the whole text's search, that
// search could not give up either.
class search_budget {
public:
    explicit search_budget(const search_prefilter& prefilter) : prefilter_(prefilter) {}
    // A line searched alone; false once the whole text must be searched instead.
    bool add_line(const std::u32string& text, size_t begin, size_t end);

private:
    const search_prefilter& prefilter_;
    double excess_ = 0;
};

// The offset of the bytes' text after a UTF-8 byte order mark (0 or 3) when the search would read
// them as UTF-8 (as decode_file_bytes does: no UTF-16 mark or look, and strictly valid UTF-8),
// or -1 when it would not.
int64_t utf8_text_offset(const uint8_t* bytes, size_t size);
