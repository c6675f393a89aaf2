// sheet_list: the model behind one window's tabs: the groups of its grid, each group's stack of
// sheets, its transient (preview) sheet and its selection, the active group and sheet, and the
// order of last use. It owns no controls; every change is announced to its handlers and to the
// table subscribers of the OPEN FILES list and of each group's tab list. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "quillet_text/path_hints.h"  // the label details' folder hints
#include "quillet_text/sheet.h"
#include "ui/control.h"
#include "ui/table_data_source.h"

class control;
class sheet_list;

// The OPEN FILES rows of a list: per group a header row and its listed sheets (a two-level
// tree); sheet rows drag to reorder, also into other groups.
class open_files_data_source : public table_data_source {
public:
    explicit open_files_data_source(sheet_list* list) : list_(list) {}
    void set_subscriber(subscriber* s) override;
    // A heading or a meta_info_control (sheet_rows.h); null out of range.
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override;
    bool move_row(int32_t from, int32_t to, int32_t parent) override;
    // True for a sheet row.
    bool can_drag(int32_t row, vec2 grab_offset) override;
    int32_t depth(int32_t row) override;
    int32_t child_count(int32_t row) override;
    int32_t parent(int32_t row) override;
    bool has_children(int32_t row) override;

    subscriber* get_subscriber() const { return subscriber_; }
    sheet_list* list() const { return list_; }
    void detach() { list_ = nullptr; }

private:
    sheet_list* list_;
    subscriber* subscriber_ = nullptr;
};

// One group's tab rows: its stack, left to right. A tab dragged out carries its sheet
// ("quillet_text/sheet"); a dropped sheet joins this group at the drop index, selected.
class group_data_source : public table_data_source {
public:
    group_data_source(sheet_list* list, int32_t group) : list_(list), group_(group) {}
    void set_subscriber(subscriber* s) override;
    // A tab label (sheet_rows.h); null out of range.
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override;
    // Promotes the sheet (a transient tab becomes a normal one) and carries it.
    SP<drag_data> make_drag_data(int32_t row) override;
    void accept_drop(int32_t row, drag_data* data) override;
    // The sheet left without close notices; the list's handlers hear on_sheet_dragged_away.
    void drag_moved_out(int32_t row) override;
    // The payload itself when it carries a sheet, else null.
    SP<drag_data> drop_data_for(drag_data* data) override;
    // A tab label for a sheet payload, else null.
    SP<control> make_drag_label(drag_data* data);

    subscriber* get_subscriber() const { return subscriber_; }
    sheet_list* list() const { return list_; }
    int32_t group() const { return group_; }
    void point_at(int32_t group) { group_ = group; }
    void detach() { list_ = nullptr; }

private:
    sheet_list* list_;
    int32_t group_;
    subscriber* subscriber_ = nullptr;
};

// Bits of sheet_list::remove_sheet's flags.
enum : int32_t {
    remove_sheet_drag = 0x1,        // no meaning of its own
    remove_sheet_close = 0x2,       // announced as a close (closing, then closed)
    remove_sheet_no_animate = 0x4,  // table rows go without animation
};

class sheet_list : public ref_counted, public sheet::handler {
public:
    class handler {
    public:
        virtual ~handler() = default;
        virtual void on_active_sheet_changed(int32_t group, sheet* s) { (void)group, (void)s; }
        // index -1: the transient sheet or nothing.
        virtual void on_group_selection_changed(int32_t group, int32_t index, sheet* s) {
            (void)group, (void)index, (void)s;
        }
        virtual void on_active_group_changed(int32_t group) { (void)group; }
        // Before an activating selection.
        virtual void on_sheet_chosen(sheet* s, int32_t row) { (void)s, (void)row; }
        // A sheet is about to leave the list for good.
        virtual void on_sheet_closing(sheet* s) { (void)s; }
        virtual void on_sheet_closed(sheet* s) { (void)s; }
        virtual void on_sheet_modified(sheet* s) { (void)s; }
        virtual void on_sheet_save_state(sheet* s) { (void)s; }
        // Sent by the tab strip; true when taken.
        virtual bool on_sheet_dropped_outside(vec2 screen_point, sheet* s) {
            (void)screen_point, (void)s;
            return false;
        }
        // Sent by a group's tab source when a drag out of the group ends.
        virtual void on_sheet_dragged_away(sheet* s) { (void)s; }
        // Sent by the tab strip.
        virtual void on_new_sheet_requested(int32_t group) { (void)group; }
        // A sheet is about to enter a stack or a transient slot.
        virtual void on_sheet_adding(sheet* s) { (void)s; }
        // A sheet has left a stack or a transient slot.
        virtual void on_sheet_detached(sheet* s) { (void)s; }
    };

    struct group {
        SP<sheet> transient;
        SP<sheet> selected;
        SP<group_data_source> source;
        int32_t listed = 0;
        std::vector<SP<sheet>> stack;
    };

    sheet_list();
    ~sheet_list() override;
    sheet_list(const sheet_list&) = delete;
    sheet_list& operator=(const sheet_list&) = delete;

    void add_handler(handler* h);
    void remove_handler(handler* h);
    void set_group_count(int32_t n);
    int32_t group_count() const { return static_cast<int32_t>(groups_.size()); }
    bool updating() const { return update_depth_ > 0; }
    void begin_update();
    void end_update();

    // Queries.
    sheet* active_sheet(bool include_transient) const;
    sheet* selected_sheet(int32_t group, bool include_transient) const;
    sheet* sheet_at(int32_t group, int32_t index) const;
    int32_t selected_index(int32_t group) const;
    int32_t preferred_index(int32_t group) const;
    // Index -1: the group's transient sheet.
    bool locate_sheet(const sheet* s, int32_t& group, int32_t& index) const;
    int32_t group_of(const sheet* s) const;
    sheet* find_sheet_by_control(const control* c) const;
    std::vector<SP<sheet>> all_sheets() const;
    std::vector<SP<sheet>> all_sheets_with_transients() const;
    std::vector<SP<sheet>> transient_sheets() const;
    std::vector<SP<sheet>> sheets_by_recency(int32_t group) const;
    const std::vector<SP<sheet>>& recent() const { return recent_; }
    // Replaces the order of last use (a restored session's); sheets not in the list are left out.
    void set_recent(const std::vector<SP<sheet>>& order);
    int32_t sheet_count() const;
    bool is_transient(const sheet* s) const;
    static bool is_semi_transient(const sheet* s) { return (s->flags() & sheet_semi_transient) != 0; }
    int32_t active_group() const { return active_group_; }
    int32_t row_of(int32_t group, int32_t index) const;
    int32_t header_row(int32_t group) const;
    bool row_position(int32_t row, int32_t& group, int32_t& index) const;
    int32_t row_count() const;
    int32_t stack_size(int32_t group) const;
    open_files_data_source* open_files() const { return open_files_.get(); }
    group_data_source* group_source(int32_t group) const;

    // Changes. index -1: after the group's preferred sheet, else at the end.
    void add_sheet(SP<sheet> s, int32_t group, bool select, int32_t index);
    void add_semi_transient_sheet(SP<sheet> s, int32_t group, bool select, int32_t index);
    void set_transient_sheet(SP<sheet> s, int32_t group);
    void select_sheet(int32_t group, sheet* s, bool background);
    void select_in_group(int32_t group, int32_t index, sheet* s, bool background);
    void select_position(int32_t group, int32_t index, bool activate, bool remember);
    bool focus_sheet(sheet* s);
    void set_active_group(int32_t group);
    void remove_sheet(sheet* s, int32_t flags);
    void move_sheet(int32_t from_group, int32_t from_index, int32_t to_group, int32_t to_index, bool animate);
    void promote_sheet(sheet* s);
    void close_all();
    void touch(sheet* s);
    void begin_preview();
    void end_preview();
    void cycle_sheets(int32_t offset);
    void cycle_recent(int32_t offset);
    void update_labels();
    // Tells every handler that a tab of s was dragged out of its group.
    void notify_dragged_away(sheet* s);
    // Offers a tab dropped outside every window to the handlers in order; true at the first
    // that takes it.
    bool offer_dropped_outside(vec2 screen_point, sheet* s);
    void notify_new_sheet_requested(int32_t group);

    // sheet::handler
    void on_promote_requested(sheet* s) override { promote_sheet(s); }
    void on_sheet_changed(sheet* s) override;
    void on_name_changed(sheet*) override { update_labels(); }
    void on_modified(sheet* s) override;
    void on_saved(sheet* s) override;
    void on_close_requested(sheet* s) override {
        remove_sheet(s, remove_sheet_drag | remove_sheet_close | remove_sheet_no_animate);
    }

private:
    template <class F>
    void each_handler(F f) {
        // A handler may remove itself while it is told.
        const std::vector<handler*> copy = handlers_;
        for (handler* h : copy) f(h);
    }
    table_data_source::subscriber* files_subscriber() const { return open_files_->get_subscriber(); }
    table_data_source::subscriber* group_subscriber(int32_t group) const;
    bool valid_group(int32_t group) const { return group >= 0 && group < group_count(); }
    int32_t stack_index(int32_t group, const sheet* s) const;
    void repoint_sources();

    SP<sheet> active_sheet_;
    std::vector<group> groups_;
    std::vector<SP<sheet>> recent_;
    std::vector<handler*> handlers_;
    SP<open_files_data_source> open_files_;
    int32_t preview_depth_ = 0;
    int32_t active_group_ = 0;
    int32_t update_depth_ = 0;
    bool labels_pending_ = false;
};
