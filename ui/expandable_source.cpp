/*
 * Flattens a hierarchical source into the rows whose ancestors are all expanded. Two sets of
 * source rows carry the state: expanded_ holds the marks, visible_ the rows now shown, and a
 * visible row's number is its rank in visible_. Expanding, collapsing and the source's own
 * notifications all change visible_ row by row and tell the subscriber of each change in visible
 * numbers. visible_count_ has to move together with visible_, since it answers row_count and
 * guards the queries. The source's child_count is taken as the size of the whole subtree, which
 * follows its row directly.
 */
#include "ui/expandable_source.h"

#include "ui/control.h"
#include "ui/index_gap.h"

expandable_table_data_source::expandable_table_data_source(const SP<table_data_source>& source) : source_(source) {
    source_->set_subscriber(this);
    expanded_.add(-1, 0);
    // No subscriber is set yet, so these rows are counted but not announced.
    reveal(0, source_->row_count(), false);
}

expandable_table_data_source::~expandable_table_data_source() { source_->set_subscriber(nullptr); }

int32_t expandable_table_data_source::source_row(int32_t visible_row) const {
    if (visible_row < 0) return visible_row;
    const auto& ranges = visible_.ranges();
    if (ranges.empty()) return 0;
    // With visible ranges 0..2 and 5..8 (ends excluded), visible row 3 passes the two rows of the
    // first range and lands on 5 + 1 = 6; visible row 5 is past the end and gives 8.
    int32_t left = visible_row;
    for (const index_range_set::range& r : ranges) {
        int32_t n = r.end - r.begin;
        if (left < n) return r.begin + left;
        left -= n;
    }
    return ranges.back().end;
}

int32_t expandable_table_data_source::visible_row(int32_t source_row) const {
    int32_t before = 0;
    for (const index_range_set::range& r : visible_.ranges()) {
        if (source_row < r.begin) return -1;
        if (source_row < r.end) return before + (source_row - r.begin);
        before += r.end - r.begin;
    }
    return -1;
}

// Unlike begin_update this is not counted: reveal, collapse_all and expand_all nest their batches,
// so a subscriber has to accept nested pairs.
void expandable_table_data_source::begin_batch() {
    if (subscriber_) subscriber_->begin_update();
}

void expandable_table_data_source::end_batch() {
    if (subscriber_) subscriber_->end_update();
}

void expandable_table_data_source::show(int32_t row, bool animate) {
    // The row must not be visible yet, or the count would part from the set. It is marked before
    // the call because visible_row answers -1 for an unmarked row.
    ++visible_count_;
    visible_.add(row, row + 1);
    if (subscriber_) subscriber_->rows_inserted(visible_row(row), 1, animate);
}

void expandable_table_data_source::reveal(int32_t first, int32_t last, bool animate) {
    begin_batch();
    for (int32_t e = first; e < last;) {
        int32_t descendants = source_->child_count(e);
        // A count of -1 would make the step at the end of the loop zero, and the loop would never
        // finish.
        if (descendants < 0) descendants = 0;
        if (!visible_.contains(e)) show(e, animate);
        if (descendants > 0 && expanded_.contains(e)) reveal(e + 1, e + 1 + descendants, animate);
        // Steps over the whole subtree, whose rows were shown by the recursion or stay hidden: a
        // collapsed row 4 with 3 descendants is followed by row 8.
        e += descendants + 1;
    }
    end_batch();
}

bool expandable_table_data_source::is_expanded(int32_t row) const {
    return row >= 0 && row < visible_count_ && expanded_.contains(source_row(row));
}

void expandable_table_data_source::expand(int32_t row, bool animate) {
    if (row < 0 || row >= visible_count_) return;
    expand_source_row(source_row(row), animate);
}

void expandable_table_data_source::expand_source_row(int32_t s, bool animate) {
    if (s < 0 || expanded_.contains(s)) return;
    // The mark is set even on a row without children, so rows inserted under it later show at
    // once. The row itself has to be visible, as reveal does not look at its ancestors.
    expanded_.add(s, s + 1);
    int32_t descendants = source_->child_count(s);
    if (descendants > 0) reveal(s + 1, s + 1 + descendants, animate);
}

void expandable_table_data_source::collapse(int32_t row, bool animate) {
    if (row < 0 || row >= visible_count_) return;
    collapse_source_row(source_row(row), animate);
}

void expandable_table_data_source::collapse_source_row(int32_t s, bool animate) {
    begin_batch();
    int32_t descendants = source_->child_count(s);
    for (int32_t d = s + 1; d <= s + descendants; ++d) {
        if (!visible_.contains(d)) continue;
        // Taken before the mark goes, since a hidden row has no visible number. As rows go from
        // the top, three shown children of visible row 2 are told as three removals at row 3.
        int32_t v = visible_row(d);
        visible_.remove(d, d + 1);
        --visible_count_;
        if (subscriber_) subscriber_->rows_removed(v, 1, animate);
    }
    // Only this row's mark goes; marks on its descendants stay, so expanding it again brings back
    // the same shape.
    expanded_.remove(s, s + 1);
    end_batch();
}

void expandable_table_data_source::collapse_all(int32_t row) {
    if (row < 0 || row >= visible_count_) return;
    int32_t s = source_row(row);
    begin_batch();
    collapse_source_row(s, false);
    expanded_.remove(s, s + 1 + source_->child_count(s));
    end_batch();
}

void expandable_table_data_source::expand_all(int32_t row) {
    if (row < 0 || row >= visible_count_) return;
    int32_t s = source_row(row);
    begin_batch();
    // expand_source_row does nothing for a row already marked, so an expanded row is closed first.
    // The descendants are marked before it reopens, and one reveal then shows the whole subtree.
    if (expanded_.contains(s)) collapse_source_row(s, false);
    int32_t descendants = source_->child_count(s);
    for (int32_t d = s + 1; d <= s + descendants; ++d)
        if (source_->child_count(d) > 0) expanded_.add(d, d + 1);
    expand_source_row(s, false);
    end_batch();
}

SP<control> expandable_table_data_source::make_row(int32_t row) {
    // source_row turns a row past the end into the end of the last range, which may be a hidden
    // row, so the range has to be checked first.
    if (row < 0 || row >= visible_count_) return nullptr;
    return source_->make_row(source_row(row));
}

bool expandable_table_data_source::move_row(int32_t from, int32_t to, int32_t parent) {
    // Not range checked: a parent of -1 passes through source_row unchanged, and a target past the
    // last row becomes the end of the last visible range.
    return source_->move_row(source_row(from), source_row(to), source_row(parent));
}

bool expandable_table_data_source::can_drag(int32_t row, vec2 grab_offset) {
    if (row < 0 || row >= visible_count_) return false;
    return source_->can_drag(source_row(row), grab_offset);
}

int32_t expandable_table_data_source::depth(int32_t row) {
    if (row < 0 || row >= visible_count_) return 0;
    return source_->depth(source_row(row));
}

int32_t expandable_table_data_source::child_count(int32_t row) {
    if (row < 0 || row >= visible_count_) return 0;
    return source_->child_count(source_row(row));
}

int32_t expandable_table_data_source::parent(int32_t row) {
    if (row < 0 || row >= visible_count_) return -1;
    int32_t p = source_->parent(source_row(row));
    return p < 0 ? -1 : visible_row(p);
}

bool expandable_table_data_source::has_children(int32_t row) {
    if (row < 0 || row >= visible_count_) return false;
    return source_->has_children(source_row(row));
}

void expandable_table_data_source::begin_update() {
    // Only the outermost of the source's nested batches reaches the subscriber.
    if (update_depth_++ == 0 && subscriber_) subscriber_->begin_update();
}

void expandable_table_data_source::end_update() {
    if (update_depth_ > 0 && --update_depth_ == 0 && subscriber_) subscriber_->end_update();
}

void expandable_table_data_source::rows_inserted(int32_t first, int32_t count, bool animate) {
    if (count <= 0) return;
    // Both sets are renumbered before the loop, which asks the source for parents in the new
    // numbering; the source must therefore hold the new rows before it notifies.
    open_index_gap(expanded_, first, count);
    open_index_gap(visible_, first, count);
    for (int32_t r = first; r < first + count; ++r) {
        bool shown = true;
        for (int32_t a = source_->parent(r); a != -1 && shown; a = source_->parent(a)) {
            if (a < 0 || a >= r) break;  // a parent always comes before its rows
            // One collapsed ancestor is enough to keep the row hidden, and then the subscriber
            // hears nothing of it.
            shown = expanded_.contains(a);
        }
        if (shown) show(r, animate);
    }
}

void expandable_table_data_source::rows_removed(int32_t first, int32_t count, bool animate) {
    if (count <= 0) return;
    expanded_.erase_and_shift(first, count);
    // Goes from the last row down so that the numbers of the rows still to be handled stay valid:
    // source rows 3 to 5 shown at 2 to 4 are told as removals at 4, 3 and 2. The source is not
    // asked about the removed rows.
    for (int32_t r = first + count - 1; r >= first; --r) {
        bool was_visible = visible_.contains(r);
        int32_t v = was_visible ? visible_row(r) : -1;
        visible_.erase_and_shift(r, 1);
        if (!was_visible) continue;
        --visible_count_;
        if (subscriber_) subscriber_->rows_removed(v, 1, animate);
    }
}

void expandable_table_data_source::rows_changed(int32_t first, int32_t count) {
    if (!subscriber_) return;
    // Neighbours in the source may be hidden or lie apart in the view, so each visible row is told
    // singly.
    for (int32_t r = first; r < first + count; ++r) {
        int32_t v = visible_row(r);
        if (v >= 0) subscriber_->rows_changed(v, 1);
    }
}
