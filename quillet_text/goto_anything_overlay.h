// goto_anything_overlay: the "goto" overlay. What is typed before the first ":", "@" or "#" is a
// fuzzy query over the window's files, whose best match is previewed at once; the rest moves
// inside that file (a line, a symbol, a word) through a location plugin. Enter keeps the file,
// Escape puts back the sheet and the selection of the moment the overlay opened. Where the files
// come from and how they open is the window's goto_anything_file_handler.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "quillet_text/quick_panel.h"
#include "vantrel/text/region.h"

class sheet;

// One candidate file; the texts live in the overlay's arena.
struct file_row {
    substring label;  // shown and matched
    substring path;   // empty for an untitled sheet
    SP<sheet> owner;  // null for a file that is not open
};

class goto_anything_file_handler {
public:
    virtual ~goto_anything_file_handler() = default;
    virtual void list_files(std::vector<file_row>& rows, arena& texts) = 0;
    // While held, activating sheets does not change the window's order of last use.
    virtual void hold_sheet_order() = 0;
    virtual void open_path(const std::string& path, bool transient) = 0;
    virtual void show_sheet(sheet* s, bool transient) = 0;
    virtual void release_sheet_order() = 0;
    virtual void set_find_text(const std::string& text) = 0;
};

// Handles the text after a trigger for one sheet.
class location_plugin {
public:
    virtual ~location_plugin() = default;
    // The rows shown in place of the files, or null.
    virtual SP<filter_source> rows() { return nullptr; }
    // Applies the text after the trigger; answers the query its rows are filtered with.
    virtual std::string update(const std::string& text) = 0;
    // The row to select when the user has not moved, given the remembered choice's row.
    virtual int32_t choose_row(int32_t preferred) { return preferred; }
    // A row of its list became current.
    virtual void row_changed(int32_t item) { (void)item; }
};

// The plugins of the three triggers, for a sheet (a sheet without a text view gets empty lists).
std::unique_ptr<location_plugin> make_goto_line_plugin(sheet* s);
std::unique_ptr<location_plugin> make_goto_symbol_plugin(sheet* s);
std::unique_ptr<location_plugin> make_goto_word_plugin(sheet* s, goto_anything_file_handler* files);

// The typed text split at the first ":", "@" or "#": the file query, the trigger (0 for none)
// and the text after it.
struct goto_query {
    std::string file_part;
    char trigger = 0;
    std::string location;
};
goto_query split_goto_query(const std::string& text);

// The files' rows as a filter: item i is row i's label, folded and weighted once.
SP<filter_source> make_file_row_source(const std::vector<file_row>& rows);

// Line and column of a ":" text, 1-based as typed; digits after leading blanks and a sign,
// none giving 0. The column is 1 without a second ":".
void parse_goto_line(const std::string& text, int32_t& line, int32_t& column);

class goto_anything_overlay : public quick_panel_overlay, public filter_window::handler {
public:
    using input_factory = std::function<filter_input_settings()>;

    // The history is the addon's and outlives the overlay.
    goto_anything_overlay(input_factory make_input, filter_window_state* history);
    ~goto_anything_overlay() override;

    // "goto_anything_overlay"; parent "quick_panel_overlay".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    goto_anything_file_handler* file_handler = nullptr;

    // overlay_control: "goto"; show takes "text" (the first query) and "show_files" (list the
    // files before anything is typed).
    substring name() override { return substring("goto"); }
    void show(sheet* selected, const value& args) override;
    void hidden() override;
    void active_sheet_changed(sheet* s) override;

    // filter_window::handler
    void on_highlighted(int32_t item, substring label, filter_source* source) override;
    void on_selected(int32_t item, substring label) override;
    void on_closed() override {}

    sheet* current_sheet() const { return current_.get(); }
    const std::vector<file_row>& file_rows() const { return rows_; }
    location_plugin* plugin() const { return plugin_.get(); }

private:
    std::string query_of(const std::string& text);
    int32_t choose_row(int32_t preferred);
    void after_refilter();
    bool enter();
    // Opens the current file row for good; the overlay stays.
    void open_current_row();
    void build_file_list();
    void open_item(int32_t item, bool transient);
    void show_origin();
    bool ensure_plugin(char trigger);
    void drop_plugin();
    void restore();
    void close_quietly();
    void focus_input();
    void wait_for_load(sheet* s);

    input_factory make_input_;
    filter_window_state* history_;
    std::vector<file_row> rows_;
    std::unique_ptr<arena> row_texts_;
    SP<filter_source> files_;
    SP<filter_source> nothing_;
    SP<sheet> origin_;
    RegionSet origin_selection_;
    bool origin_had_view_ = false;
    SP<sheet> current_;
    SP<sheet> waiting_on_;
    std::unique_ptr<location_plugin> plugin_;
    char trigger_ = 0;
    std::string file_part_;
    std::string location_;
    char typed_trigger_ = 0;
    int32_t file_item_ = -1;
    bool self_change_ = false;
    bool accept_next_sheet_ = false;
    bool quiet_close_ = false;
    bool shown_ = false;
};
