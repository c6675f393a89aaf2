// table_data_source: what a table shows, one row at a time, and the subscriber it tells of
// row insertions, removals and changes.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "ui/drag.h"

class control;

// A row provider. A hierarchical source numbers its rows depth first as if every item were
// expanded: a row is followed by all rows of its subtree, and child_count is the number of rows
// of that whole subtree.
class table_data_source : public ref_counted {
public:
    // The one listener of a source. Changes come between begin_update and end_update; updates nest.
    class subscriber {
    public:
        virtual ~subscriber() = default;
        virtual void begin_update() = 0;
        virtual void end_update() = 0;
        virtual void rows_inserted(int32_t first, int32_t count, bool animate) = 0;
        virtual void rows_removed(int32_t first, int32_t count, bool animate) = 0;
        virtual void rows_changed(int32_t first, int32_t count) = 0;
    };

    virtual void set_subscriber(subscriber* s) = 0;
    // A new content control for the row, or null.
    virtual SP<control> make_row(int32_t row) = 0;
    virtual int32_t row_count() = 0;
    // Moves a row (drag and drop) under the parent row; true when done.
    virtual bool move_row(int32_t from, int32_t to, int32_t parent) {
        (void)from;
        (void)to;
        (void)parent;
        return false;
    }
    virtual bool can_drag(int32_t row, vec2 grab_offset) {
        (void)row;
        (void)grab_offset;
        return false;
    }
    // Data for a drag that leaves the table.
    virtual SP<drag_data> make_drag_data(int32_t row) {
        (void)row;
        return nullptr;
    }
    // Data from elsewhere dropped at a row.
    virtual void accept_drop(int32_t row, drag_data* data) {
        (void)row;
        (void)data;
    }
    // A row dragged to another place was taken away.
    virtual void drag_moved_out(int32_t row) { (void)row; }
    // The data this source would take for the dragged data, or null.
    virtual SP<drag_data> drop_data_for(drag_data* data) {
        (void)data;
        return nullptr;
    }
    virtual int32_t depth(int32_t row) {
        (void)row;
        return 0;
    }
    virtual int32_t child_count(int32_t row) {
        (void)row;
        return 0;
    }
    // -1 at the top.
    virtual int32_t parent(int32_t row) {
        (void)row;
        return -1;
    }
    virtual bool has_children(int32_t row) { return child_count(row) > 0; }
};
