// The rows, drags and drops of the OPEN FILES and group tab sources (declared in sheet_list.h).
#include "quillet_text/sheet_list.h"
#include "quillet_text/sheet_rows.h"

// ---- OPEN FILES

SP<control> open_files_data_source::make_row(int32_t row) {
    // row_position turns a flat row into a group and an index, and a negative index marks a
    // heading. The other row methods of this source rely on the same reading.
    int32_t g = -1, index = -1;
    if (!list_ || !list_->row_position(row, g, index)) return nullptr;
    if (index < 0) return make_open_files_header(g, list_->group_count());
    return SP<control>(new meta_info_control(list_, SP<sheet>(list_->sheet_at(g, index))));
}

bool open_files_data_source::can_drag(int32_t row, vec2) {
    int32_t g = -1, index = -1;
    return list_ && list_->row_position(row, g, index) && index >= 0;
}

int32_t open_files_data_source::depth(int32_t row) { return can_drag(row, {}) ? 1 : 0; }

int32_t open_files_data_source::child_count(int32_t row) {
    int32_t g = -1, index = -1;
    if (!list_ || !list_->row_position(row, g, index) || index >= 0) return 0;
    // The stack size is the index just past the last sheet, so the difference of rows, less one
    // for the heading itself, counts the sheets: a heading at row 4 with its end at row 8 has 8 -
    // 4 - 1 = 3.
    return list_->row_of(g, list_->stack_size(g)) - row - 1;
}

int32_t open_files_data_source::parent(int32_t row) {
    int32_t g = -1, index = -1;
    if (!list_ || !list_->row_position(row, g, index) || index < 0) return -1;
    return list_->header_row(g);
}

bool open_files_data_source::has_children(int32_t row) {
    int32_t g = -1, index = -1;
    return list_ && list_->row_position(row, g, index) && index < 0;
}

// The row named by to is where the sheet should stand after the move, and the target group is
// worked out from that row, not from the parent argument. False means nothing was moved.
bool open_files_data_source::move_row(int32_t from, int32_t to, int32_t) {
    if (from == to) return true;
    // Row 0 is the first group's heading: it can't be dragged, and no sheet can stand above it.
    if (!list_ || from == 0 || to == 0) return false;
    int32_t from_group = -1, from_index = -1, to_group = -1, to_index = -1;
    if (!list_->row_position(from, from_group, from_index) || from_index < 0) return false;
    if (!list_->row_position(to, to_group, to_index)) return false;
    const bool down = from < to;
    // Take rows 0 heading, 1 A, 2 B, 3 heading, 4 C. Moving A down to 3 makes it the first sheet
    // of the second group, while moving C up to 3 appends it to the first group, at index 2.
    if (to_index < 0) {
        if (down) {
            to_index = 0;
        } else {
            // Up onto a heading: the end of the group above it.
            if (to_group == 0) return false;
            --to_group;
            to_index = list_->stack_size(to_group);
        }
    } else if (down && to_group != from_group) {
        // The sheet leaves a group further up, so all rows below it shift up by one. In the same
        // example, moving A down to row 4 must put it after C, at index 1, for it to end on row 4.
        ++to_index;
    }
    list_->move_sheet(from_group, from_index, to_group, to_index, true);
    return true;
}

// ---- a group's tabs

SP<control> group_data_source::make_row(int32_t row) {
    sheet* s = list_ ? list_->sheet_at(group_, row) : nullptr;
    return s ? SP<control>(make_tab_label(s)) : nullptr;
}

SP<drag_data> group_data_source::make_drag_data(int32_t row) {
    SP<sheet> s(list_ ? list_->sheet_at(group_, row) : nullptr);
    if (!s) return nullptr;
    // A transient tab that is dragged becomes a normal one.
    list_->promote_sheet(s.get());
    // The payload's own reference keeps the sheet alive once drag_moved_out has taken it from the
    // list. The group and row go along so that pane_tabset_handler can put back a tab nobody took.
    return SP<drag_data>(new sheet_drag_data(s, group_, row));
}

void group_data_source::accept_drop(int32_t row, drag_data* data) {
    SP<sheet> s(dragged_sheet(data));
    if (!s || !list_) return;
    // A sheet is in one stack only; one still held here was not dragged away.
    int32_t g = -1, index = -1;
    // This also finds a sheet held in a transient slot, so a drop can't list a sheet twice.
    if (list_->locate_sheet(s.get(), g, index)) return;
    list_->add_sheet(s, group_, true, row);
}

void group_data_source::drag_moved_out(int32_t row) {
    SP<sheet> s(list_ ? list_->sheet_at(group_, row) : nullptr);
    if (!s) return;
    // Handlers told of the removal may let go of the list or detach this source, which nulls
    // list_. The notice therefore goes through hold, and it is sent when the sheet is already out
    // of the group.
    SP<sheet_list> hold(list_);
    list_->remove_sheet(s.get(), remove_sheet_drag);
    hold->notify_dragged_away(s.get());
}

SP<drag_data> group_data_source::drop_data_for(drag_data* data) {
    return dragged_sheet(data) ? SP<drag_data>(data) : nullptr;
}

SP<control> group_data_source::make_drag_label(drag_data* data) {
    sheet* s = dragged_sheet(data);
    return s ? SP<control>(make_tab_label(s)) : nullptr;
}
