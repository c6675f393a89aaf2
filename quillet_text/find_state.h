// find_state: what one window's find commands and panels share: the find and replace texts, the
// options the panels show and the options searches use, the two histories and the view the
// commands work on, on which it keeps the "find" highlights and the "findarea" search area.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/stream_source.h"
#include "core/value.h"
#include "ui/history_list.h"
#include "ui/icon_toggle_button.h"
#include "vantrel/text/region.h"

class command;
class TextBufferView;

// A UTF-32 text that tells its listeners when it changes.
class find_text_source : public stream_source_base {
public:
    const std::u32string& get() const { return text_; }
    void set(const std::u32string& text);
    void set(const std::u32string& text, change_batch& batch);

private:
    std::u32string text_;
};

// The eleven options, in the order they are copied and read from arguments and sessions.
struct find_options {
    bool_source in_selection{false};
    bool_source regex{false};
    bool_source case_sensitive{false};
    bool_source whole_word{false};
    bool_source reverse{false};
    bool_source wrap{true};
    bool_source highlight{true};
    bool_source preserve_case{false};
    bool_source show_context{true};
    bool_source use_buffer{true};
    bool_source select_text{true};

    static constexpr size_t count = 11;
    static const std::array<const char*, count> keys;
    std::array<bool_source*, count> all();
};

class find_state {
public:
    find_state();
    ~find_state();
    find_state(const find_state&) = delete;
    find_state& operator=(const find_state&) = delete;

    find_text_source& find_text() { return find_text_; }
    find_text_source& replace_text() { return replace_text_; }
    find_options& effective() { return effective_; }
    find_options& panel() { return panel_; }
    history_list& find_history() { return find_history_; }
    history_list& replace_history() { return replace_history_; }
    const SP<TextBufferView>& view() const { return view_; }
    bool panel_visible() const { return panel_visible_; }

    // Moves to the view (null for none) when it or the visibility differs from what it has.
    void attach(const SP<TextBufferView>& view, bool panel_visible);
    // Takes the highlights, the search area and the buffer listener off the view and forgets it.
    void detach();

    // The find flag word of the effective options (find_in_view.h).
    uint32_t search_flags() const;
    // The "findarea" regions while in_selection is on; empty (the whole buffer) otherwise.
    RegionSet search_area() const;

    void set_find_text(const std::u32string& text, change_batch& batch);
    void set_find_text(const std::string& text);
    void set_replace_text(const std::u32string& text);
    // There is no find clipboard on this platform: nothing comes from it.
    void sync_from_find_clipboard() {}

    void record_find_text() { find_history_.add(utf8_find_text()); }
    void record_replace_text() { replace_history_.add(utf8_replace_text()); }
    std::string utf8_find_text() const;
    std::string utf8_replace_text() const;

    void refresh_highlights();
    void clear_highlights();
    // Boolean members named by the option keys set the panel options.
    void apply_args(const value& args);
    // The panel options into the effective ones, in one batch.
    void copy_panel_options();
    // The ten toggle commands, appended; the caller owns them.
    void register_toggle_commands(std::vector<command*>& out);

    // The "find_state" object of the window state.
    void write_session(value::object_t& state) const;
    void read_session(const value& state);

private:
    void on_find_text_changed();

    find_text_source find_text_;
    find_text_source replace_text_;
    find_options effective_;
    find_options panel_;
    observer effective_observer_;
    observer panel_observer_;
    bool panel_visible_ = false;
    SP<TextBufferView> view_;
    history_list find_history_{history_list::quiet};
    history_list replace_history_{history_list::quiet | history_list::keep_empty};
};

class settings;
class settings_loader;

// The settings of a find panel's find field: the user's and the widgets' layers (and the regex
// widget's while regular expressions are on) under "is_find_widget".
SP<settings> find_field_settings(settings_loader* files, bool regex);
