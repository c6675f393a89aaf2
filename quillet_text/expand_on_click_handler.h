// expand_on_click_handler: the side bar tree's handler. It finds the section (one source of the
// tree's concatenated rows) that holds a row and hands the event to that section's own handler
// with the row's number inside the section; what no section handler takes, it answers itself:
// left clicks open and close expandable rows, Escape and Enter give the focus back to the groups.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"
#include "ui/composite_source.h"
#include "ui/table.h"
#include "ui/tree.h"

class expand_on_click_handler : public table_control_handler {
public:
    // rows: the tree's concatenated source; focus_back: the control that takes the focus when a
    // click or key leaves the side bar (the window's groups); s: where "tree_animation_enabled"
    // is read (may be null: no animation).
    expand_on_click_handler(concat_table_data_source* rows, tree_control* tree, control* focus_back, SP<settings> s);

    // The sections, in row order: section k is source k of the rows with its handler (not owned).
    // Each adds or takes out the source together with its handler so the two lists stay parallel.
    void add_section(const SP<table_data_source>& source, table_control_handler* handler, bool animate);
    void insert_section(size_t index, const SP<table_data_source>& source, table_control_handler* handler,
                        bool animate);
    // The handler of a source the rows hold already (added by the window itself); nothing when
    // the rows lack it or it has a handler.
    void attach_section_handler(const table_data_source* source, table_control_handler* handler);
    // Nothing when the handler holds no section.
    void remove_section(table_control_handler* handler, bool animate);
    // -1 when the handler holds no section.
    int32_t section_of(const table_control_handler* handler) const;
    const std::vector<table_control_handler*>& section_handlers() const { return handlers_; }

    // The section handler of a source row and the row inside the section; null outside every
    // section.
    table_control_handler* locate(int32_t item, int32_t* local_row) const;

    // table_control_handler
    void selection_changed(int32_t item) override;
    bool row_event(int32_t item, const px_event& event) override;
    bool pre_select(int32_t item, const px_event& event) override;
    // row: a visible row of the tree.
    bool is_selectable(int32_t row) override;
    bool key_event(int32_t item, const px_event& event) override;

private:
    bool expandable(int32_t item) const;
    void give_focus_back() const;

    concat_table_data_source* rows_;
    tree_control* tree_;
    control* focus_back_;
    SP<settings> settings_;
    std::vector<table_control_handler*> handlers_;
};
