// drag_data_source: stands in front of a table's source while one of its rows is dragged, hiding
// that row and showing a placeholder row where it would land.
#pragma once

#include <cstdint>

#include "ui/table_data_source.h"

class drag_data_source : public table_data_source, public table_data_source::subscriber {
public:
    // hidden_row: the dragged row of the source, -1 for none.
    drag_data_source(const SP<table_data_source>& source, int32_t hidden_row);
    ~drag_data_source() override;

    // The control shown at the insertion row.
    void set_placeholder(const SP<control>& placeholder) { placeholder_ = placeholder; }
    // Moves the placeholder (a row of this source, -1 for none) inside one update batch.
    void set_insertion_row(int32_t row);
    int32_t insertion_row() const { return insertion_row_; }
    int32_t hidden_row() const { return hidden_row_; }
    const SP<table_data_source>& source() const { return source_; }

    void set_subscriber(table_data_source::subscriber* s) override { subscriber_ = s; }
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override;
    bool move_row(int32_t, int32_t, int32_t) override { return false; }
    bool can_drag(int32_t, vec2) override { return false; }
    int32_t depth(int32_t row) override;
    int32_t child_count(int32_t row) override;
    int32_t parent(int32_t row) override;
    bool has_children(int32_t row) override;

    // table_data_source::subscriber, from the source.
    void begin_update() override;
    void end_update() override;
    void rows_inserted(int32_t first, int32_t count, bool animate) override;
    void rows_removed(int32_t first, int32_t count, bool animate) override;
    void rows_changed(int32_t, int32_t) override {}

private:
    // The source's row for one of ours; -1 for the placeholder or none.
    int32_t to_source(int32_t row) const;

    SP<table_data_source> source_;
    table_data_source::subscriber* subscriber_ = nullptr;
    SP<control> placeholder_;
    int32_t hidden_row_;
    int32_t insertion_row_ = -1;
};
