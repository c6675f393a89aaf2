// Fuzzy matching of typed queries against item texts: candidate preparation, per-character
// weights, scoring (lower is better), match positions, the recent-selection history, and the
// filtered rows as a table source.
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
#include "ui/table_data_source.h"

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

// The rows of a fuzzy-filtered list over fixed items, best first, as a table source: each query
// change tells the subscriber, in one update, that the shown rows were removed and the new ones
// inserted. Row controls name their theme classes by pointers into the source, which therefore
// outlives them (the table that shows them holds it).
class filter_source : public table_data_source {
public:
    struct row {
        int32_t score;
        int32_t item;
    };

    // The column prefix names the theme classes of the row parts: prefix + "_label",
    // "_path_label" and "_score_label".
    filter_source(std::vector<fuzzy_candidate> items, const std::string& column_prefix);

    void set_filter(substring query);
    int32_t matching_count() const { return int32_t(rows_.size()); }
    const row& row_at(int32_t r) const { return rows_[size_t(r)]; }
    const fuzzy_candidate& item(int32_t index) const { return items_[size_t(index)]; }
    const std::u32string& query() const { return query_; }
    int32_t preferred_row(const selection_history& history) const;
    int32_t row_of_item(int32_t item) const;
    fuzzy_match_mask match_mask(int32_t r) const;

    const std::string& label_class() const { return label_class_; }
    const std::string& path_label_class() const { return path_label_class_; }
    const std::string& score_label_class() const { return score_label_class_; }

    // table_data_source: the visible rows. A row is a filter label of the label class with the
    // matched characters bold when use_filter_labels is set, else a container holding a label of
    // the label class with the item text.
    void set_subscriber(subscriber* s) override { subscriber_ = s; }
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override { return visible_; }
    int32_t row_count() const { return visible_; }

    bool use_filter_labels = false;
    bool fold_case = true;
    bool strong_matches_only = false;
    int32_t score_flags = 0;

private:
    void refilter();
    void narrow();
    void sort_rows();
    void count_visible();
    // Tells the subscriber the shown rows were replaced: removed (old count), inserted (new).
    void announce(int32_t old_visible);

    std::vector<fuzzy_candidate> items_;
    std::vector<row> rows_;
    std::vector<row> scratch_;
    int32_t visible_ = 0;
    std::u32string query_;
    std::string label_class_, path_label_class_, score_label_class_;
    subscriber* subscriber_ = nullptr;
};
