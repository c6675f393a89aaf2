// expandable_table_data_source: the rows a tree shows of a hierarchical source, those whose
// ancestors are all expanded, with row numbers mapped both ways and the source's changes turned
// into changes of visible rows.
#pragma once

#include <cstdint>

#include "ui/row_range_set.h"
#include "ui/table_data_source.h"

class expandable_table_data_source : public table_data_source, public table_data_source::subscriber {
public:
    // The top-level rows of the source show at once.
    explicit expandable_table_data_source(const SP<table_data_source>& source);
    ~expandable_table_data_source() override;

    // The source's row of a visible row; negative rows stay as they are, past the last visible
    // row the end of the last visible range.
    int32_t source_row(int32_t visible_row) const;
    // The visible row of a source row, -1 when it is hidden.
    int32_t visible_row(int32_t source_row) const;

    // All take visible rows.
    bool is_expanded(int32_t row) const;
    void expand(int32_t row, bool animate);
    void collapse(int32_t row, bool animate);
    // Collapses the row and forgets the expanded marks of its whole subtree.
    void collapse_all(int32_t row);
    // Expands the row and every descendant that has rows of its own.
    void expand_all(int32_t row);

    const SP<table_data_source>& source() const { return source_; }
    const index_range_set& expanded() const { return expanded_; }
    const index_range_set& visible() const { return visible_; }

    void set_subscriber(table_data_source::subscriber* s) override { subscriber_ = s; }
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override { return visible_count_; }
    bool move_row(int32_t from, int32_t to, int32_t parent) override;
    bool can_drag(int32_t row, vec2 grab_offset) override;
    int32_t depth(int32_t row) override;
    int32_t child_count(int32_t row) override;
    int32_t parent(int32_t row) override;
    bool has_children(int32_t row) override;

    // table_data_source::subscriber, from the source.
    void begin_update() override;
    void end_update() override;
    void rows_inserted(int32_t first, int32_t count, bool animate) override;
    void rows_removed(int32_t first, int32_t count, bool animate) override;
    void rows_changed(int32_t first, int32_t count) override;

private:
    void show(int32_t source_row, bool animate);
    // Shows the source rows first..last that no collapsed ancestor inside the span hides.
    void reveal(int32_t first, int32_t last, bool animate);
    void collapse_source_row(int32_t row, bool animate);
    void expand_source_row(int32_t row, bool animate);
    void begin_batch();
    void end_batch();

    SP<table_data_source> source_;
    index_range_set expanded_;  // source rows, the virtual root -1 included
    index_range_set visible_;   // source rows
    table_data_source::subscriber* subscriber_ = nullptr;
    int32_t visible_count_ = 0;
    int32_t update_depth_ = 0;  // of the source's batches
};
