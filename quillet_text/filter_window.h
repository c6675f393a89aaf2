// The filter window: a one-line query field over a table of fuzzy-filtered rows, the heart of every
// chooser, and the state each use remembers (its size, its last committed query and which item was
// chosen for which query).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/filter_window_state.h"
#include "ui/control.h"
#include "ui/fuzzy.h"
#include "ui/table.h"
#include "vantrel/ui/vantrel_text_control.h"

class Canvas;
class TextBuffer;
class scroll_area_control;
class settings;
class text_line_control;
class text_view_services;
class themed_container_control;

// What the query field is made from: a fresh buffer (the text environment makes buffers), the
// services its view measures and styles through, and the view's settings (a new layer when null).
struct filter_input_settings {
    SP<TextBuffer> buffer;
    text_control_environment environment;
    Canvas* canvas = nullptr;
    text_view_services* services = nullptr;
    SP<::settings> view_settings;
};

enum : int32_t {
    filter_window_panel = 0x1,         // the field sits in a themed panel
    filter_window_compact_rows = 0x2,  // smaller rows
    filter_window_last_filter = 0x4,   // start from the remembered query, all of it selected
};

class filter_window : public control, public table_control_handler {
public:
    class handler {
    public:
        virtual ~handler() = default;
        // The item under the selection changed.
        virtual void on_highlighted(int32_t item, substring label, filter_source* source) = 0;
        // An item was chosen; the filter window forgets the handler afterwards, so a handler may
        // release itself here.
        virtual void on_selected(int32_t item, substring label) = 0;
        // The filter window goes while it still holds the handler, that is, without a choice.
        virtual void on_closed() = 0;
    };

    // Called once with the chosen item, or -1 when cancelled.
    using done_callback = std::function<void(filter_window*, int32_t)>;

    // The handler and the state are not owned and must outlive the window (or, for the handler,
    // the choice); without a state the window keeps one of its own.
    filter_window(handler* h, filter_window_state* state, const SP<filter_source>& source,
                  const filter_input_settings& input, int32_t flags, done_callback on_done);
    ~filter_window() override;

    // "filter_window"; parent "control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Replaces the query in one edit, which refilters.
    void set_text(substring query);
    std::string query() const;

    // Enter commits, Escape cancels, up and down move, before any key binding.
    bool preview_key(const px_event& event) override;
    void add_commands(std::vector<command*>& commands) override;
    ::size_hints size_hints() override;
    void layout() override;
    void child_size_hints_changed(control* child) override;

    // table_control_handler
    void selection_changed(int32_t item) override;
    bool row_event(int32_t item, const px_event& event) override;

    // One row down (forward) or up, kept inside the rows.
    void move(bool forward);
    // Commits the selected row (with the Enter keys, row 0 when none is selected).
    void commit(bool from_enter);
    void cancel();

    const SP<filter_source>& source() const { return source_; }
    vantrel_widget_control* input() const { return input_.get(); }
    table_control* table() const { return table_.get(); }
    filter_window_state* state() const { return state_; }
    bool moved() const { return moved_; }
    // Drops the handler without telling it anything, for an owner that takes the window away.
    void forget_handler() { handler_ = nullptr; }

    std::function<void()> on_changed;  // after every refilter, when set
    // What the rows are filtered with, from the field's text (all of it when unset). Asked first
    // at every refilter, so it may put another source in place (set_source).
    std::function<std::string(const std::string& text)> query_of;
    // The row to select when no moved-to item is kept, given the remembered choice's row; -1
    // selects none and tells the handler nothing.
    std::function<int32_t(int32_t preferred)> choose_row;
    // Shows another source's rows in a new table; refilters unless asked from query_of.
    void set_source(const SP<filter_source>& source);
    // Takes Enter before the window commits; true when it did.
    std::function<bool()> on_enter;
    // When set, "move" by characters forward (Right) opens the current row and the window stays.
    std::function<void()> on_open_current;
    // Filters again with the field's text as it is.
    void refresh() { refilter(); }

protected:
    void destroy() override;

private:
    void refilter();
    void commit_row(int32_t row, bool from_enter);
    void highlight(int32_t row);
    void tear_down();
    void make_table();

    handler* handler_;
    SP<filter_source> source_;
    SP<vantrel_widget_control> input_;
    SP<text_line_control> line_;
    SP<themed_container_control> panel_;
    SP<table_control> table_;
    SP<scroll_area_control> scroller_;
    bool moved_ = false;
    filter_window_state* state_;
    filter_window_state own_state_;  // when the owner keeps none
    done_callback on_done_;
    bool torn_down_ = false;
    bool compact_ = false;
    bool refiltering_ = false;
};
