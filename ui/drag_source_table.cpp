/*
 * Answers a table's queries by renumbering a source's rows, with one row left out and one
 * placeholder put in, and renumbers the source's notifications the same way before passing them
 * on. hidden_row_ counts in the source's rows and insertion_row_ in the rows shown here, so a
 * query takes the placeholder out first and a notification allows for the hidden row first. Both
 * positions are moved before the subscriber is told, so its queries meet the new numbering.
 */
#include "ui/drag_source_table.h"

#include "ui/control.h"

drag_data_source::drag_data_source(const SP<table_data_source>& source, int32_t hidden_row)
    : source_(source), hidden_row_(hidden_row) {
    source_->set_subscriber(this);
}

// Leaves the source with no pointer to this object; a subscriber it had earlier is not put back.
drag_data_source::~drag_data_source() { source_->set_subscriber(nullptr); }

int32_t drag_data_source::to_source(int32_t row) const {
    if (row < 0 || row == insertion_row_) return -1;
    // With source row 2 hidden and the placeholder at 4, row 5 becomes 4 here and 5 on the next
    // line, while row 3 skips this step and becomes 4.
    if (insertion_row_ >= 0 && row > insertion_row_) --row;
    if (hidden_row_ >= 0 && row >= hidden_row_) ++row;
    return row;
}

void drag_data_source::set_insertion_row(int32_t row) {
    if (row == insertion_row_) return;
    int32_t old = insertion_row_;
    insertion_row_ = row;
    if (!subscriber_) return;
    subscriber_->begin_update();
    // The new position counts rows without the old placeholder, so the removal has to be told
    // before the insertion.
    if (old >= 0) subscriber_->rows_removed(old, 1, true);
    if (row >= 0) subscriber_->rows_inserted(row, 1, true);
    subscriber_->end_update();
}

SP<control> drag_data_source::make_row(int32_t row) {
    // Without the row >= 0 test, row -1 would match an insertion_row_ of -1, which means no
    // placeholder.
    if (row >= 0 && row == insertion_row_) return placeholder_;
    int32_t r = to_source(row);
    return r < 0 ? nullptr : source_->make_row(r);
}

int32_t drag_data_source::row_count() {
    return source_->row_count() - (hidden_row_ >= 0 ? 1 : 0) + (insertion_row_ >= 0 ? 1 : 0);
}

int32_t drag_data_source::depth(int32_t row) {
    int32_t r = to_source(row);
    return r < 0 ? 0 : source_->depth(r);
}

int32_t drag_data_source::child_count(int32_t row) {
    int32_t r = to_source(row);
    return r < 0 ? 0 : source_->child_count(r);
}

int32_t drag_data_source::parent(int32_t row) {
    int32_t r = to_source(row);
    return r < 0 ? -1 : source_->parent(r);
}

bool drag_data_source::has_children(int32_t row) {
    int32_t r = to_source(row);
    return r >= 0 && source_->has_children(r);
}

void drag_data_source::begin_update() {
    if (subscriber_) subscriber_->begin_update();
}

void drag_data_source::end_update() {
    if (subscriber_) subscriber_->end_update();
}

void drag_data_source::rows_inserted(int32_t first, int32_t count, bool animate) {
    int32_t f = first;
    if (hidden_row_ >= first) hidden_row_ += count;
    else if (hidden_row_ >= 0) --f;
    // Rows landing right at the placeholder push it down: with hidden row 2, placeholder 4 and one
    // row inserted at source row 5, f is 4 and the placeholder moves to 5.
    if (insertion_row_ >= f) insertion_row_ += count;
    else if (insertion_row_ >= 0) ++f;
    if (subscriber_) subscriber_->rows_inserted(f, count, animate);
}

void drag_data_source::rows_removed(int32_t first, int32_t count, bool animate) {
    // The hidden row is not shown, so a removal that takes it takes one row less from the table.
    int32_t f = first, n = count;
    if (hidden_row_ >= first + count) {
        hidden_row_ -= count;
    } else if (hidden_row_ >= first) {
        hidden_row_ = -1;
        --n;
    } else if (hidden_row_ >= 0) {
        --f;
    }
    if (n <= 0) return;
    // The placeholder stays: removed rows on both sides of it are told as two blocks.
    if (insertion_row_ >= f + n) {
        insertion_row_ -= n;
    } else if (insertion_row_ >= f) {
        // With hidden row 2, placeholder 4 and source rows 1 to 5 removed, f is 1 and n is 4:
        // three rows go at 1, then one at 2, just below the placeholder now at 1.
        int32_t before = insertion_row_ - f;
        insertion_row_ = f;
        if (!subscriber_) return;
        if (before > 0) subscriber_->rows_removed(f, before, animate);
        subscriber_->rows_removed(f + 1, n - before, animate);
        return;
    } else if (insertion_row_ >= 0) {
        ++f;
    }
    if (subscriber_) subscriber_->rows_removed(f, n, animate);
}
