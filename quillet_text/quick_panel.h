// quick_panel_overlay: the overlay that shows a list of choices over a group's sheets, a filter
// window in a themed container, sized from its rows and centred in the pane. Callers fill it
// with `show` (source, state, flags, done callback), then ask the pane to show "quick_panel".
#pragma once

#include <cstdint>
#include <functional>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/filter_window.h"
#include "quillet_text/filter_window_state.h"
#include "quillet_text/overlay_control.h"

class sheet;
class themed_container_control;

// Flags of one showing.
enum : int32_t {
    quick_panel_monospace = 0x1,    // rows are measured in the monospace label font
    quick_panel_keep_open = 0x2,    // losing the focus (the window deactivated) does not hide it
    quick_panel_last_filter = 0x4,  // start from the remembered query; no initial row is selected
};

class quick_panel_overlay : public overlay_control {
public:
    // Gets the chosen item, or -1 when the showing ends without a choice.
    using done_callback = std::function<void(int32_t item)>;

    quick_panel_overlay();
    ~quick_panel_overlay() override;

    // "quick_panel_overlay", no properties of its own; parent "overlay_control".
    static const ::property_class& class_properties();
    const ::property_class& property_class() const override;

    // Opens the panel on a source. The handler (may be null) hears highlights and the choice;
    // the state, when given, is the caller's and must outlive the showing. The initial row is
    // selected when it is 0 or more and quick_panel_last_filter is clear. A showing that is still
    // open is ended first (its callback gets -1).
    void show(filter_window::handler* handler, const SP<filter_source>& source, filter_window_state* state,
              const filter_input_settings& input, int32_t initial_row, bool compact, int32_t flags,
              done_callback on_done);

    // overlay_control: "quick_panel"; showing takes the focus and places the panel; hidden
    // reports -1 unless the callback already ran, and drops the filter window.
    substring name() override { return substring("quick_panel"); }
    using overlay_control::show;
    void show(sheet* selected, const value& args) override;
    void hidden() override;

    // Asks the pane to hide the panel unless the showing keeps it open.
    void focus_lost() override;
    ::size_hints size_hints() override;
    void layout() override;
    void child_size_hints_changed(control* child) override;

    // Width, height and horizontal centre in the parent from the rows; the top stays.
    void place();

    filter_window* window() const { return window_.get(); }
    themed_container_control* container() const { return container_.get(); }
    double row_width() const { return row_width_; }
    int32_t flags() const { return flags_; }
    const filter_window_state& own_state() const { return own_state_; }

private:
    void done(filter_window* w, int32_t item);
    // Takes the filter window away without telling its handler.
    void drop_window();

    SP<themed_container_control> container_;
    filter_window_state own_state_;
    done_callback on_done_;
    double row_width_ = 0;
    int32_t flags_ = 0;
    SP<filter_window> window_;
};
