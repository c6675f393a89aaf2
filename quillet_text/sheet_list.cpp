/*
 * Keeps the sheets of several groups and reports changes to two audiences: table subscribers hear
 * of rows, handlers hear of selection, closing and saving. A group has a stack of tabs, at most
 * one transient sheet outside the stack (index -1) and a selection, while recent_ orders sheets by
 * last use across the groups. Adding, removing and moving change the stack and its listed count,
 * then send row numbers that fit the change. Selecting a sheet goes through select_in_group, which
 * also discards a transient sheet that loses the selection. Paired begin_update and end_update
 * calls form batches and postpone the labels.
 */
#include "quillet_text/sheet_list.h"

#include <algorithm>
#include <map>

namespace {

using subscriber = table_data_source::subscriber;

bool unlisted(const sheet* s) { return (s->flags() & sheet_unlisted) != 0; }

// Compares pointers, so a clone of a sheet is no match. Gives -1 when the item is absent.
template <class T>
int32_t index_in(const std::vector<SP<T>>& v, const T* item) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].get() == item) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

// ---- table sources

void open_files_data_source::set_subscriber(subscriber* s) {
    if (subscriber_ == s) return;
    // A subscriber that leaves or joins in the middle of a batch gets its own end or begin, so
    // that its calls stay paired when the list later ends the update.
    if (subscriber_ && list_ && list_->updating()) subscriber_->end_update();
    subscriber_ = s;
    if (subscriber_ && list_ && list_->updating()) subscriber_->begin_update();
}

int32_t open_files_data_source::row_count() { return list_ ? list_->row_count() : 0; }

void group_data_source::set_subscriber(subscriber* s) {
    if (subscriber_ == s) return;
    if (subscriber_ && list_ && list_->updating()) subscriber_->end_update();
    subscriber_ = s;
    if (subscriber_ && list_ && list_->updating()) subscriber_->begin_update();
}

// Counts the whole stack, unlisted sheets included, so it can exceed the group's rows in OPEN
// FILES. The transient sheet is not counted.
int32_t group_data_source::row_count() { return list_ ? list_->stack_size(group_) : 0; }

// ---- construction and observers

sheet_list::sheet_list() : open_files_(new open_files_data_source(this)) {}

sheet_list::~sheet_list() {
    for (group& g : groups_) {
        // A sheet may be held elsewhere and outlive the list, so it must not keep a pointer to it.
        for (const SP<sheet>& s : g.stack) s->set_handler(nullptr);
        if (g.transient) g.transient->set_handler(nullptr);
    }
    const int32_t rows = row_count();
    if (subscriber* s = files_subscriber(); s && rows > 0) s->rows_removed(0, rows, false);
    open_files_->detach();
    for (group& g : groups_) {
        if (subscriber* s = g.source->get_subscriber(); s && !g.stack.empty())
            s->rows_removed(0, static_cast<int32_t>(g.stack.size()), false);
        g.source->detach();
    }
}

void sheet_list::add_handler(handler* h) { handlers_.push_back(h); }

void sheet_list::remove_handler(handler* h) {
    auto it = std::find(handlers_.begin(), handlers_.end(), h);
    if (it != handlers_.end()) handlers_.erase(it);
}

// A source can be null for a moment: set_group_count resizes groups_ before it creates the sources
// of the new groups.
subscriber* sheet_list::group_subscriber(int32_t g) const {
    return valid_group(g) && groups_[g].source ? groups_[g].source->get_subscriber() : nullptr;
}

group_data_source* sheet_list::group_source(int32_t g) const {
    return valid_group(g) ? groups_[g].source.get() : nullptr;
}

// Each source carries the number of its group, which has to match its place in groups_, because
// row_count reads the stack by that number.
void sheet_list::repoint_sources() {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].source) groups_[i].source->point_at(static_cast<int32_t>(i));
    }
}

// Batches nest: only the outermost call reaches the subscribers, and each call needs its own
// end_update.
void sheet_list::begin_update() {
    if (update_depth_++ > 0) return;
    if (subscriber* s = files_subscriber()) s->begin_update();
    for (const group& g : groups_) {
        if (subscriber* s = g.source->get_subscriber()) s->begin_update();
    }
}

void sheet_list::end_update() {
    // An end without a begin is ignored, so the depth cannot fall below zero.
    if (update_depth_ == 0) return;
    if (update_depth_ > 1) {
        --update_depth_;
        return;
    }
    // Labels run while the subscribers are still inside the update.
    update_depth_ = 0;
    // The depth is already 0 here, since update_labels would only set labels_pending_ again while
    // an update is open.
    if (labels_pending_) update_labels();
    if (subscriber* s = files_subscriber()) s->end_update();
    for (const group& g : groups_) {
        if (subscriber* s = g.source->get_subscriber()) s->end_update();
    }
}

// ---- queries

sheet* sheet_list::active_sheet(bool include_transient) const {
    return selected_sheet(active_group_, include_transient);
}

// A selection that is not in the stack is the transient sheet. Without include_transient that
// gives null, the same answer as for a group with no selection.
sheet* sheet_list::selected_sheet(int32_t g, bool include_transient) const {
    if (!valid_group(g)) return nullptr;
    const group& gr = groups_[g];
    if (!gr.selected) return nullptr;
    if (index_in(gr.stack, gr.selected.get()) >= 0) return gr.selected.get();
    return include_transient ? gr.transient.get() : nullptr;
}

sheet* sheet_list::sheet_at(int32_t g, int32_t index) const {
    if (!valid_group(g) || index < 0 || index >= static_cast<int32_t>(groups_[g].stack.size())) return nullptr;
    return groups_[g].stack[index].get();
}

int32_t sheet_list::stack_index(int32_t g, const sheet* s) const {
    return valid_group(g) ? index_in(groups_[g].stack, s) : -1;
}

int32_t sheet_list::stack_size(int32_t g) const {
    return valid_group(g) ? static_cast<int32_t>(groups_[g].stack.size()) : 0;
}

// The result -1 covers both an empty selection and a selected transient sheet.
int32_t sheet_list::selected_index(int32_t g) const {
    return valid_group(g) && groups_[g].selected ? stack_index(g, groups_[g].selected.get()) : -1;
}

// The tab that a new sheet goes next to: the selected one, else the group's tab used last. A
// selected transient sheet has no stack index, so it also falls through to recent_.
int32_t sheet_list::preferred_index(int32_t g) const {
    const int32_t selected = selected_index(g);
    if (selected >= 0) return selected;
    for (const SP<sheet>& s : recent_) {
        const int32_t i = stack_index(g, s.get());
        if (i >= 0) return i;
    }
    return -1;
}

// On success an index of -1 means that the sheet is the group's transient one. On failure g and
// index keep the values the caller gave them.
bool sheet_list::locate_sheet(const sheet* s, int32_t& g, int32_t& index) const {
    if (!s) return false;
    for (size_t i = 0; i < groups_.size(); ++i) {
        const int32_t at = index_in(groups_[i].stack, s);
        if (at >= 0 || groups_[i].transient.get() == s) {
            g = static_cast<int32_t>(i);
            index = at;
            return true;
        }
    }
    return false;
}

int32_t sheet_list::group_of(const sheet* s) const {
    int32_t g = -1, index = -1;
    return locate_sheet(s, g, index) ? g : -1;
}

sheet* sheet_list::find_sheet_by_control(const control* c) const {
    for (const group& g : groups_) {
        for (const SP<sheet>& s : g.stack) {
            if (s->root_control() == c) return s.get();
        }
        if (g.transient && g.transient->root_control() == c) return g.transient.get();
    }
    return nullptr;
}

// The result is a copy that holds references, so a caller can remove sheets while walking it, as
// close_all does.
std::vector<SP<sheet>> sheet_list::all_sheets() const {
    std::vector<SP<sheet>> out;
    for (const group& g : groups_) out.insert(out.end(), g.stack.begin(), g.stack.end());
    return out;
}

std::vector<SP<sheet>> sheet_list::all_sheets_with_transients() const {
    std::vector<SP<sheet>> out;
    for (const group& g : groups_) {
        if (g.transient) out.push_back(g.transient);
        out.insert(out.end(), g.stack.begin(), g.stack.end());
    }
    return out;
}

std::vector<SP<sheet>> sheet_list::transient_sheets() const {
    std::vector<SP<sheet>> out;
    for (const group& g : groups_) {
        if (g.transient) out.push_back(g.transient);
    }
    return out;
}

std::vector<SP<sheet>> sheet_list::sheets_by_recency(int32_t g) const {
    std::vector<SP<sheet>> out;
    for (const SP<sheet>& s : recent_) {
        if (stack_index(g, s.get()) >= 0) out.push_back(s);
    }
    return out;
}

int32_t sheet_list::sheet_count() const {
    int32_t n = 0;
    for (const group& g : groups_) n += static_cast<int32_t>(g.stack.size());
    return n;
}

bool sheet_list::is_transient(const sheet* s) const {
    if (!s) return false;
    for (const group& g : groups_) {
        if (g.transient.get() == s) return true;
    }
    return false;
}

// A group takes one header row plus its listed sheets. With 2 and 3 listed sheets the headers are
// at rows 0 and 3, and passing the group count gives the total of 7 rows.
int32_t sheet_list::header_row(int32_t g) const {
    int32_t row = 0;
    for (int32_t i = 0; i < g && i < group_count(); ++i) row += groups_[i].listed + 1;
    return row;
}

int32_t sheet_list::row_count() const { return header_row(group_count()); }

// Counts only listed sheets: for a stack A, B, C in group 0 with B unlisted, A is row 1, B gives
// -1 and C is row 2. An index equal to the stack size is accepted and gives the row after the
// group's last one, here 3.
int32_t sheet_list::row_of(int32_t g, int32_t index) const {
    if (!valid_group(g)) return -1;
    const group& gr = groups_[g];
    if (index < 0 || index > static_cast<int32_t>(gr.stack.size())) return -1;
    if (index < static_cast<int32_t>(gr.stack.size()) && unlisted(gr.stack[index].get())) return -1;
    int32_t row = header_row(g) + 1;
    for (int32_t i = 0; i < index; ++i) {
        if (!unlisted(gr.stack[i].get())) ++row;
    }
    return row;
}

// The inverse of row_of. A header row gives its group with index -1; a row outside the table gives
// false and leaves g and index alone.
bool sheet_list::row_position(int32_t row, int32_t& g, int32_t& index) const {
    if (row < 0) return false;
    int32_t header = 0;
    for (int32_t i = 0; i < group_count(); ++i) {
        const group& gr = groups_[i];
        if (row == header) {
            g = i;
            index = -1;
            return true;
        }
        if (row <= header + gr.listed) {
            // The number of listed sheets still to pass: row 2 under the header at row 0 gives 1,
            // so the walk stops at the second listed sheet, whatever unlisted ones lie between.
            int32_t remaining = row - header - 1;
            for (size_t k = 0; k < gr.stack.size(); ++k) {
                if (unlisted(gr.stack[k].get())) continue;
                if (remaining-- == 0) {
                    g = i;
                    index = static_cast<int32_t>(k);
                    return true;
                }
            }
            return false;
        }
        header += gr.listed + 1;
    }
    return false;
}

// ---- changes

void sheet_list::add_sheet(SP<sheet> s, int32_t g, bool select, int32_t index) {
    if (!s || !valid_group(g)) return;
    const int32_t size = static_cast<int32_t>(groups_[g].stack.size());
    // An index of -1 asks for the place after the preferred tab: with tab 0 of 3 selected, the
    // sheet goes to 1. Without a preferred tab it goes to the end.
    if (index == -1) {
        int32_t after = preferred_index(g);
        if (after == -1) after = size - 1;
        index = after + 1;
    }
    index = std::clamp(index, 0, size);
    // A semi-transient sheet placed right after another one takes over its place, so both the
    // insertion and the removal further down go without animation.
    const bool animate =
        !(is_semi_transient(s.get()) && index > 0 && is_semi_transient(groups_[g].stack[index - 1].get()));

    s->set_handler(this);
    each_handler([&](handler* h) { h->on_sheet_adding(s.get()); });
    // The stack and the listed count change before the rows are worked out and sent, so a
    // subscriber that asks for the row count at once gets the new one.
    groups_[g].stack.insert(groups_[g].stack.begin() + index, s);
    if (!unlisted(s.get())) ++groups_[g].listed;
    // Last in the order until touch moves it, so a sheet added without being selected does not
    // count as just used.
    recent_.push_back(s);

    const int32_t row = row_of(g, index);
    if (subscriber* sub = files_subscriber(); sub && row >= 0) sub->rows_inserted(row, 1, animate);
    if (subscriber* sub = group_subscriber(g)) sub->rows_inserted(index, 1, animate);

    if (select) {
        each_handler([&](handler* h) { h->on_sheet_chosen(s.get(), row); });
        select_sheet(g, s.get(), false);
        touch(s.get());
    }
    // The group's other semi-transient sheets are closed. They are collected first because
    // remove_sheet changes the stack, and the group is checked again because handlers have run
    // since the first check.
    if (is_semi_transient(s.get()) && valid_group(g)) {
        std::vector<SP<sheet>> others;
        const std::vector<SP<sheet>>& stack = groups_[g].stack;
        for (size_t i = stack.size(); i-- > 0;) {
            if (stack[i] != s && is_semi_transient(stack[i].get())) others.push_back(stack[i]);
        }
        for (const SP<sheet>& other : others)
            remove_sheet(other.get(), animate ? remove_sheet_close : remove_sheet_close | remove_sheet_no_animate);
    }
    update_labels();
}

// Both flags must be set before add_sheet, which reads them to count listed rows and to replace an
// earlier semi-transient sheet.
void sheet_list::add_semi_transient_sheet(SP<sheet> s, int32_t g, bool select, int32_t index) {
    if (!s) return;
    s->set_flags(s->flags() | sheet_semi_transient | sheet_unlisted);
    add_sheet(std::move(s), g, select, index);
}

// The new sheet gets neither a row nor an entry in recent_. The old one is reported as closing
// while it still has its slot, and as closed and detached once the new one is selected.
void sheet_list::set_transient_sheet(SP<sheet> s, int32_t g) {
    if (!s || !valid_group(g) || groups_[g].transient == s) return;
    s->set_handler(this);
    each_handler([&](handler* h) { h->on_sheet_adding(s.get()); });
    SP<sheet> old = groups_[g].transient;
    if (old) {
        each_handler([&](handler* h) { h->on_sheet_closing(old.get()); });
        old->set_handler(nullptr);
    }
    groups_[g].transient = s;
    // The slot already holds s, so select_in_group finds no other transient sheet to discard. With
    // the old one still there, it would be reported as closed twice.
    select_sheet(g, s.get(), false);
    if (old) {
        each_handler([&](handler* h) { h->on_sheet_closed(old.get()); });
        each_handler([&](handler* h) { h->on_sheet_detached(old.get()); });
    }
}

void sheet_list::select_sheet(int32_t g, sheet* s, bool background) {
    if (!s || !valid_group(g)) return;
    const int32_t index = stack_index(g, s);
    if (index < 0 && groups_[g].transient.get() != s) return;
    select_in_group(g, index, s, background);
}

// Brings the group's selection, the active group and the active sheet into line before it reports
// them, in that order. The index is only passed on to the handlers.
void sheet_list::select_in_group(int32_t g, int32_t index, sheet* s, bool background) {
    if (!valid_group(g)) return;
    SP<sheet> hold(s);
    if (groups_[g].selected.get() == s && active_sheet_.get() == s) {
        each_handler([&](handler* h) { h->on_group_selection_changed(g, index, s); });
        return;
    }
    groups_[g].selected = s;
    bool became_active = false, active_set = false;
    if (!background && g != active_group_) {
        active_group_ = g;
        became_active = true;
    }
    // This also holds for a background choice in the group that is already active, so the active
    // sheet still follows that group's selection.
    if (g == active_group_) {
        active_sheet_ = s;
        active_set = true;
    }
    // A transient sheet lasts only while it is selected: choosing a tab of its group discards it,
    // even in the background. This reference keeps it alive for the closed and detached reports.
    SP<sheet> discarded;
    if (groups_[g].transient && groups_[g].transient.get() != s) {
        discarded = groups_[g].transient;
        each_handler([&](handler* h) { h->on_sheet_closing(discarded.get()); });
        discarded->set_handler(nullptr);
        groups_[g].transient = nullptr;
    }
    each_handler([&](handler* h) { h->on_group_selection_changed(g, index, s); });
    if (became_active) each_handler([&](handler* h) { h->on_active_group_changed(g); });
    if (active_set) each_handler([&](handler* h) { h->on_active_sheet_changed(g, s); });
    if (discarded) {
        each_handler([&](handler* h) { h->on_sheet_closed(discarded.get()); });
        each_handler([&](handler* h) { h->on_sheet_detached(discarded.get()); });
    }
}

// Index -1 names the transient sheet, which gets no on_sheet_chosen and no place in recent_.
// Without activate the selection is made in the background, again with neither of the two.
void sheet_list::select_position(int32_t g, int32_t index, bool activate, bool remember) {
    if (!valid_group(g)) return;
    SP<sheet> s = index == -1 ? groups_[g].transient : SP<sheet>(sheet_at(g, index));
    if (!s) return;
    if (!activate) {
        select_sheet(g, s.get(), true);
        return;
    }
    if (index != -1) {
        const int32_t row = row_of(g, index);
        each_handler([&](handler* h) { h->on_sheet_chosen(s.get(), row); });
    }
    select_sheet(g, s.get(), false);
    if (index != -1 && remember) touch(s.get());
}

bool sheet_list::focus_sheet(sheet* s) {
    int32_t g = -1, index = -1;
    if (!locate_sheet(s, g, index)) return false;
    select_position(g, index, true, true);
    return true;
}

void sheet_list::set_active_group(int32_t g) {
    if (!valid_group(g) || g == active_group_) return;
    active_group_ = g;
    // Null when the group has no selection; the handlers are then told of a null active sheet.
    active_sheet_ = groups_[g].selected;
    each_handler([&](handler* h) { h->on_active_group_changed(g); });
    sheet* active = active_sheet_.get();
    each_handler([&](handler* h) { h->on_active_sheet_changed(g, active); });
}

void sheet_list::remove_sheet(sheet* s, int32_t flags) {
    if (!s) return;
    SP<sheet> hold(s);
    // Done before the sheet is looked up, so that recent_ keeps no entry even for a sheet that is
    // in no group.
    const int32_t in_recent = index_in(recent_, s);
    if (in_recent >= 0) recent_.erase(recent_.begin() + in_recent);
    int32_t g = -1, index = -1;
    if (!locate_sheet(s, g, index)) return;
    // Tells closing from mere removal, as when move_sheet takes out a transient sheet: only
    // closing sends the closing and closed reports, while both send the detached one.
    const bool close = (flags & remove_sheet_close) != 0;
    const bool animate = (flags & remove_sheet_no_animate) == 0;
    // Sent while the sheet is still in its group, so that handlers can locate it.
    if (close) each_handler([&](handler* h) { h->on_sheet_closing(s); });

    group& gr = groups_[g];
    const bool was_selected = gr.selected.get() == s;
    if (was_selected) gr.selected = nullptr;
    s->set_handler(nullptr);
    if (index == -1) {
        gr.transient = nullptr;
    } else {
        // Taken before the erase, while the index still names this sheet.
        const int32_t row = row_of(g, index);
        gr.stack.erase(gr.stack.begin() + index);
        if (!unlisted(s)) --gr.listed;
        if (subscriber* sub = files_subscriber(); sub && row >= 0) sub->rows_removed(row, 1, animate);
        if (subscriber* sub = group_subscriber(g)) sub->rows_removed(index, 1, animate);
    }

    // After a transient sheet the group's tab used last is selected. After a tab it is the left
    // neighbour, or the new first tab: removing index 2 selects 1, removing index 0 selects 0.
    if (was_selected) {
        int32_t next = -1;
        if (index == -1) {
            for (const SP<sheet>& r : recent_) {
                next = stack_index(g, r.get());
                if (next >= 0) break;
            }
        } else if (!groups_[g].stack.empty()) {
            next = index > 0 ? index - 1 : 0;
        }
        if (next >= 0) {
            select_position(g, next, true, true);
        } else {
            each_handler([&](handler* h) { h->on_group_selection_changed(g, -1, nullptr); });
            if (g == active_group_) {
                active_sheet_ = nullptr;
                each_handler([&](handler* h) { h->on_active_sheet_changed(g, nullptr); });
            }
        }
    }
    update_labels();
    if (close) each_handler([&](handler* h) { h->on_sheet_closed(s); });
    each_handler([&](handler* h) { h->on_sheet_detached(s); });
}

// The target index counts in the stack after the sheet has been taken out. Within a stack of 3 the
// last valid target is therefore 2, while another group of 3 also accepts 3, which appends.
// Positions out of range change nothing.
void sheet_list::move_sheet(int32_t from_group, int32_t from_index, int32_t to_group, int32_t to_index, bool animate) {
    if (!valid_group(from_group) || !valid_group(to_group)) return;
    // Index -1 on both sides moves the transient sheet. The local reference keeps it alive between
    // the two calls, and the zero flags keep it from being reported as closed.
    if (from_index == -1 && to_index == -1) {
        SP<sheet> t = groups_[from_group].transient;
        if (!t || from_group == to_group) return;
        remove_sheet(t.get(), 0);
        set_transient_sheet(t, to_group);
        return;
    }
    const int32_t from_size = stack_size(from_group);
    if (from_index < 0 || from_index >= from_size) return;
    const bool same = from_group == to_group;
    const int32_t to_limit = same ? from_size - 1 : stack_size(to_group);
    if (to_index < 0 || to_index > to_limit) return;

    SP<sheet> s = groups_[from_group].stack[from_index];
    const bool listed = !unlisted(s.get());
    const int32_t old_row = row_of(from_group, from_index);
    groups_[from_group].stack.erase(groups_[from_group].stack.begin() + from_index);
    groups_[to_group].stack.insert(groups_[to_group].stack.begin() + to_index, s);
    if (listed) {
        --groups_[from_group].listed;
        ++groups_[to_group].listed;
    }
    // The old row dates from before the move and the new one from after it, which fits the order
    // sent below: a removal, then an insertion.
    const int32_t new_row = row_of(to_group, to_index);

    if (subscriber* sub = files_subscriber(); sub && listed) {
        sub->begin_update();
        sub->rows_removed(old_row, 1, false);
        sub->rows_inserted(new_row, 1, false);
        sub->end_update();
    }
    subscriber* from_sub = group_subscriber(from_group);
    subscriber* to_sub = group_subscriber(to_group);
    if (from_sub) from_sub->begin_update();
    // Within one group both pointers are the same subscriber, which must not get a second begin.
    if (to_sub && to_sub != from_sub) to_sub->begin_update();
    if (from_sub) from_sub->rows_removed(from_index, 1, animate);
    if (to_sub) to_sub->rows_inserted(to_index, 1, animate);
    if (from_sub) from_sub->end_update();
    if (to_sub && to_sub != from_sub) to_sub->end_update();

    if (same) {
        each_handler([&](handler* h) { h->on_group_selection_changed(to_group, to_index, s.get()); });
        return;
    }
    if (groups_[from_group].selected == s) {
        const int32_t remaining = stack_size(from_group);
        if (remaining == 0) {
            groups_[from_group].selected = nullptr;
            each_handler([&](handler* h) { h->on_group_selection_changed(from_group, -1, nullptr); });
        } else {
            // The tab that slides into the gap is selected, or the one before it when the last tab
            // left: of 3 tabs, taking index 2 selects 1 and taking index 0 selects 0. It is a
            // background choice because the target group becomes active next.
            const int32_t next = from_index == remaining ? from_index - 1 : from_index;
            select_in_group(from_group, next, sheet_at(from_group, next), true);
        }
    }
    select_in_group(to_group, to_index, s.get(), false);
}

void sheet_list::promote_sheet(sheet* s) {
    int32_t g = -1, index = -1;
    if (!locate_sheet(s, g, index)) return;
    SP<sheet> hold(s);
    // The sheet leaves its transient slot before add_sheet puts it in the stack, or it would be in
    // both. Clearing the selection keeps select_in_group from treating it as unchanged and
    // skipping the active sheet report.
    if (index == -1) {
        groups_[g].transient = nullptr;
        if (groups_[g].selected.get() == s) groups_[g].selected = nullptr;
        s->set_handler(nullptr);
        each_handler([&](handler* h) { h->on_sheet_detached(s); });
        add_sheet(hold, g, true, -1);
        return;
    }
    if (!unlisted(s)) return;
    // The flags go first, since row_of gives -1 for an unlisted sheet. The tab was in the stack
    // all along, so OPEN FILES gains a row while the group's own table only has a changed one.
    s->set_flags(s->flags() & ~(sheet_semi_transient | sheet_unlisted));
    ++groups_[g].listed;
    const int32_t row = row_of(g, index);
    if (subscriber* sub = files_subscriber()) {
        sub->begin_update();
        sub->rows_inserted(row, 1, true);
        sub->end_update();
    }
    if (subscriber* sub = group_subscriber(g)) sub->rows_changed(index, 1);
}

// One update around all removals computes the labels once at the end instead of after each sheet.
void sheet_list::close_all() {
    begin_update();
    for (const SP<sheet>& s : all_sheets()) remove_sheet(s.get(), remove_sheet_close);
    for (const SP<sheet>& s : transient_sheets()) remove_sheet(s.get(), remove_sheet_close);
    end_update();
}

// The order is frozen during a preview, so that stepping through sheets does not reshuffle it;
// end_preview then moves only the sheet that ended up active.
void sheet_list::touch(sheet* s) {
    if (!s || preview_depth_ > 0) return;
    SP<sheet> hold(s);
    const int32_t at = index_in(recent_, s);
    if (at >= 0) recent_.erase(recent_.begin() + at);
    recent_.insert(recent_.begin(), hold);
}

// Nulls, repeats and sheets in no group are dropped from the given order. With A, B, C in recent_,
// the order C, C gives C, A, B.
void sheet_list::set_recent(const std::vector<SP<sheet>>& order) {
    std::vector<SP<sheet>> next;
    for (const SP<sheet>& s : order)
        if (s && group_of(s.get()) >= 0 && index_in(next, s.get()) < 0) next.push_back(s);
    // Sheets the order does not name keep their turn after it.
    for (const SP<sheet>& s : recent_)
        if (index_in(next, s.get()) < 0) next.push_back(s);
    recent_ = std::move(next);
}

void sheet_list::begin_preview() { ++preview_depth_; }

void sheet_list::end_preview() {
    if (preview_depth_ == 0 || --preview_depth_ > 0) return;
    sheet* active = active_sheet(true);
    // The result is -1 for a transient or missing active sheet and 0 for one already in front;
    // neither needs a move.
    const int32_t at = index_in(recent_, active);
    if (at > 0) {
        SP<sheet> hold(active);
        recent_.erase(recent_.begin() + at);
        recent_.insert(recent_.begin(), hold);
    }
}

void sheet_list::cycle_sheets(int32_t offset) {
    const std::vector<SP<sheet>> all = all_sheets_with_transients();
    if (all.empty()) return;
    const int32_t size = static_cast<int32_t>(all.size());
    const int32_t at = index_in(all, active_sheet(true));
    // Running past an end goes to the other end and no further: of 5 sheets, index 3 with offset 4
    // gives 7 and so 0, not 2. The 64-bit sum cannot overflow.
    int64_t p = static_cast<int64_t>(at < 0 ? 0 : at) + offset;
    if (p < 0) p = size - 1;
    if (p >= size) p = 0;
    int32_t g = -1, index = -1;
    if (locate_sheet(all[p].get(), g, index)) select_position(g, index, true, false);
}

void sheet_list::cycle_recent(int32_t offset) {
    if (recent_.empty()) return;
    const int32_t size = static_cast<int32_t>(recent_.size());
    // A transient active sheet is not asked for and gives -1, as does an empty selection; the
    // front of the order is then chosen.
    const int32_t start = index_in(recent_, active_sheet(false));
    SP<sheet> chosen;
    if (start < 0) {
        chosen = recent_.front();
    } else {
        int64_t p = start;
        // An offset that never comes back to the start by itself stops after one round.
        for (int32_t step = 0; step < size; ++step) {
            p += offset;
            if (p < 0) p = size - 1;
            if (p >= size) p = 0;
            // Sheets of other groups are passed over: with A1, B1, A2 in recent_, A1 active and
            // offset 1, B1 is skipped and A2 chosen. Coming back to the start keeps the current
            // sheet.
            if (p == start || group_of(recent_[p].get()) == active_group_) break;
        }
        chosen = recent_[p];
    }
    int32_t g = -1, index = -1;
    if (locate_sheet(chosen.get(), g, index)) select_position(g, index, true, false);
}

void sheet_list::set_group_count(int32_t n) {
    const int32_t old = group_count();
    // Every sheet needs a group to go to.
    if (n < 1 || n == old) return;
    if (n > old) {
        groups_.resize(n);
        repoint_sources();
        subscriber* sub = files_subscriber();
        if (sub) sub->begin_update();
        for (int32_t g = old; g < n; ++g) {
            groups_[g].source = new group_data_source(this, g);
            // New groups are empty, so each header lands at the end of the table: after a single
            // group with 2 listed sheets, the first new header is row 3.
            if (sub) sub->rows_inserted(header_row(g), 1, false);
        }
        if (sub) {
            sub->rows_changed(0, 1);
            sub->end_update();
        }
        return;
    }
    // Transient sheets of the groups that go are closed, not merged. The closed and detached
    // reports wait until the groups and the active group are settled.
    std::vector<SP<sheet>> collected;
    for (int32_t g = n; g < old; ++g) {
        SP<sheet> t = groups_[g].transient;
        if (!t) continue;
        collected.push_back(t);
        each_handler([&](handler* h) { h->on_sheet_closing(t.get()); });
        t->set_handler(nullptr);
        groups_[g].transient = nullptr;
        if (groups_[g].selected == t) groups_[g].selected = nullptr;
    }
    subscriber* sub = files_subscriber();
    if (sub) sub->begin_update();
    for (int32_t g = n; g < old; ++g) {
        group_data_source* source = groups_[g].source.get();
        if (subscriber* gs = source->get_subscriber(); gs && !groups_[g].stack.empty()) {
            gs->begin_update();
            gs->rows_removed(0, static_cast<int32_t>(groups_[g].stack.size()), false);
            gs->end_update();
        }
        source->detach();
    }
    // The old size marks where the merged tabs begin, so that the last remaining group can report
    // them as one insertion.
    const int32_t before = stack_size(n - 1);
    // Working back from the last group keeps the tab order: groups holding A, B and C become A and
    // B C, then A B C. OPEN FILES loses only the header rows, because the listed rows below a
    // header simply join the group above.
    for (int32_t g = old - 1; g >= n; --g) {
        const int32_t header = header_row(g);
        group& into = groups_[g - 1];
        into.stack.insert(into.stack.end(), groups_[g].stack.begin(), groups_[g].stack.end());
        into.listed += groups_[g].listed;
        if (sub) sub->rows_removed(header, 1, false);
        groups_.erase(groups_.begin() + g);
    }
    const int32_t added = stack_size(n - 1) - before;
    if (subscriber* gs = group_subscriber(n - 1); gs && added > 0) gs->rows_inserted(before, added, true);
    if (sub) {
        sub->rows_changed(0, 1);
        sub->end_update();
    }
    // The active group was merged away, so the last remaining group takes over with its own
    // selection.
    if (active_group_ >= n) set_active_group(n - 1);
    for (const SP<sheet>& t : collected) {
        each_handler([&](handler* h) { h->on_sheet_closed(t.get()); });
        each_handler([&](handler* h) { h->on_sheet_detached(t.get()); });
    }
}

// Gives a detail to sheets that share a file name but not a path. While an update is open the work
// is only marked as pending. Transient sheets and sheets without a file take no part.
void sheet_list::update_labels() {
    if (updating()) {
        labels_pending_ = true;
        return;
    }
    labels_pending_ = false;
    std::map<std::string, std::vector<SP<sheet>>> by_name;
    for (const SP<sheet>& s : all_sheets()) {
        const std::string path = s->file_path();
        if (path.empty()) continue;
        const size_t slash = path.rfind('/');
        by_name[slash == std::string::npos ? path : path.substr(slash + 1)].push_back(s);
    }
    for (auto& [name, sheets] : by_name) {
        std::vector<std::string> paths;
        for (const SP<sheet>& s : sheets) paths.push_back(s->file_path());
        // Several sheets on one file have equal paths, which a detail could not tell apart. By
        // contrast, /a/x.txt and /b/x.txt share the name x.txt and do get details.
        const bool all_same =
            std::all_of(paths.begin(), paths.end(), [&](const std::string& p) { return p == paths[0]; });
        if (sheets.size() == 1 || all_same) {
            // Clears a detail left from a time when another file had the same name.
            for (const SP<sheet>& s : sheets) s->set_label_detail(std::string());
            continue;
        }
        const std::vector<std::string> tails = shorten_paths(paths);
        for (size_t i = 0; i < sheets.size(); ++i) sheets[i]->set_label_detail(tails[i]);
    }
}

void sheet_list::notify_dragged_away(sheet* s) {
    SP<sheet> hold(s);
    each_handler([&](handler* h) { h->on_sheet_dragged_away(s); });
}

bool sheet_list::offer_dropped_outside(vec2 screen_point, sheet* s) {
    SP<sheet> hold(s);
    // The copy keeps the loop valid if a handler adds or removes one while it runs. The first
    // handler to accept the drop ends the search.
    const std::vector<handler*> copy = handlers_;
    for (handler* h : copy) {
        if (h->on_sheet_dropped_outside(screen_point, s)) return true;
    }
    return false;
}

void sheet_list::notify_new_sheet_requested(int32_t group) {
    each_handler([&](handler* h) { h->on_new_sheet_requested(group); });
}

// ---- the sheets' reports

void sheet_list::on_sheet_changed(sheet* s) {
    int32_t g = -1, index = -1;
    if (!locate_sheet(s, g, index)) return;
    // A transient sheet has index -1 and no row to redraw, yet it is still reported below when it
    // is the active sheet.
    if (index >= 0) {
        const int32_t row = row_of(g, index);
        if (subscriber* sub = files_subscriber(); sub && row >= 0) sub->rows_changed(row, 1);
        if (subscriber* sub = group_subscriber(g)) sub->rows_changed(index, 1);
    }
    if (s == active_sheet_.get()) each_handler([&](handler* h) { h->on_active_sheet_changed(active_group_, s); });
}

// Passed straight to the handlers; unlike on_sheet_changed, it marks no row as changed.
void sheet_list::on_modified(sheet* s) {
    each_handler([&](handler* h) { h->on_sheet_modified(s); });
}

void sheet_list::on_saved(sheet* s) {
    each_handler([&](handler* h) { h->on_sheet_save_state(s); });
}
