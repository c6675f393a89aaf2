// Fuzzy matching of typed queries against item texts: candidate preparation, per-character
// weights, scoring (lower is better), match positions, and the recent-selection history.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"
#include "core/value.h"

constexpr int32_t fuzzy_no_match = 2147483647;

enum fuzzy_score_flags : int32_t {
    fuzzy_prefix_bonus = 1,      // a run from the candidate's first character costs less
    fuzzy_case_insensitive = 2,  // compare folded, charging 15 for a case difference
    fuzzy_word_start = 4,        // the first query character only matches at weight -40 or less
};

using fuzzy_match_mask = std::bitset<192>;

struct fuzzy_candidate {
    substring text;  // in the storage it was prepared in
    std::u32string folded;
    std::vector<int8_t> weights;  // one per character, as many as the folded text has
};

// Code points of the text; a byte that does not decode counts as one U+FFFD.
std::u32string fuzzy_code_points(substring text);
// Backslashes become "/", each blank, tab, line feed or carriage return one blank (or none
// with drop_blanks), and with fold_case every character is lower-cased.
std::u32string fuzzy_fold_text(substring text, bool fold_case, bool drop_blanks);
std::vector<int8_t> fuzzy_char_weights(substring text);
fuzzy_candidate fuzzy_prepare_candidate(substring text, arena& storage, bool fold_case);

int32_t fuzzy_score(const std::u32string& query, const std::u32string& candidate, const std::vector<int8_t>& weights,
                    int32_t flags);
int32_t fuzzy_match_positions(const std::u32string& query, const std::u32string& candidate,
                              const std::vector<int8_t>& weights, int32_t flags, fuzzy_match_mask& positions);
// The query and its swaps of neighbouring characters (+50); with three or more characters a
// score above 50 is no match.
int32_t fuzzy_item_score(const std::u32string& query, const fuzzy_candidate& item, int32_t flags);
fuzzy_match_mask fuzzy_item_match_mask(const std::u32string& query, const fuzzy_candidate& item, int32_t flags);
// Every character of a occurs in b in order, both case-folded; an empty a matches.
bool fuzzy_subsequence(substring a, substring b);

// Recently chosen items per query, newest first.
class selection_history {
public:
    explicit selection_history(size_t capacity) : capacity_(capacity) {}
    void remember(const std::string& query, const std::string& item_text);
    // Reads the member "selected_items" (an array of [query, item text] pairs, newest first).
    void load(const value& settings);
    value save() const;
    const std::deque<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

private:
    size_t capacity_;
    std::deque<std::pair<std::string, std::string>> pairs_;
};

// The rows of a fuzzy-filtered list over fixed items, best first.
class filter_source {
public:
    struct row {
        int32_t score;
        int32_t item;
    };

    explicit filter_source(std::vector<fuzzy_candidate> items);

    void set_filter(substring query);
    int32_t row_count() const { return visible_; }
    int32_t matching_count() const { return int32_t(rows_.size()); }
    const row& row_at(int32_t r) const { return rows_[size_t(r)]; }
    const fuzzy_candidate& item(int32_t index) const { return items_[size_t(index)]; }
    const std::u32string& query() const { return query_; }
    int32_t preferred_row(const selection_history& history) const;
    int32_t row_of_item(int32_t item) const;
    fuzzy_match_mask match_mask(int32_t r) const;

    bool fold_case = true;
    bool strong_matches_only = false;
    int32_t score_flags = 0;

private:
    void refilter();
    void narrow();
    void sort_rows();
    void count_visible();

    std::vector<fuzzy_candidate> items_;
    std::vector<row> rows_;
    std::vector<row> scratch_;
    int32_t visible_ = 0;
    std::u32string query_;
};
