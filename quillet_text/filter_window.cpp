/*
 * Filters a list of rows by the text typed in a field above it and reports which item is
 * highlighted, chosen or given up. An edit of the field's buffer leads to refilter, which asks
 * query_of, filters the source and picks the row to select. Keys, clicks and commands then move
 * that selection or end in commit_row or cancel, and both of those report through on_done_. The
 * source and the table change together, because a table is built on one source. Rows are positions
 * in the filtered list, items are positions in the source, and what outlives a refilter is kept as
 * an item.
 */
#include "quillet_text/filter_window.h"

#include <algorithm>
#include <utility>

#include "core/command.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/text_line_control.h"
#include "quillet_text/value_accessors.h"
#include "ui/grid_container.h"
#include "ui/property.h"
#include "ui/scroll_area.h"
#include "ui/themed_control.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

// ---- commands

namespace {

// Moving by lines is always enabled; moving by characters only when forward and while
// on_open_current is set, so the same binding can fall through in windows that open nothing.
class filter_move_command : public command {
public:
    explicit filter_move_command(filter_window* w) : window_(w) {}
    const char* name() const override { return "move"; }
    bool is_enabled(const value& args) override {
        const value* by = nullptr;
        bool forward = false;
        if (!args.get_member("by", by) || !by->is_string() || !args.get_bool("forward", forward)) return false;
        return by->as_string() == "lines" || (by->as_string() == "characters" && forward && window_->on_open_current);
    }
    void run(const value& args) override {
        // Repeats the check because the lines below rely on it: it guarantees that "by" is present
        // and a string, and that on_open_current can be called.
        if (!is_enabled(args)) return;
        bool forward = false;
        args.get_bool("forward", forward);
        const value* by = nullptr;
        args.get_member("by", by);
        if (by->as_string() == "lines") {
            window_->move(forward);
        } else {
            // The callback may release the window or replace on_open_current, so both the window
            // and a copy of the function are held until the call returns.
            SP<filter_window> hold(window_);
            std::function<void()> open = window_->on_open_current;
            open();
        }
    }

private:
    // Not owned; the window must outlive the command.
    filter_window* window_;
};

class filter_cancel_command : public command {
public:
    explicit filter_cancel_command(filter_window* w) : window_(w) {}
    const char* name() const override { return "cancel"; }
    void run(const value&) override { window_->cancel(); }

private:
    filter_window* window_;
};

// Only these four modifiers count: Shift+Enter is not plain, while other bits in the mask are
// ignored.
bool plain_key(const px_event& event, int32_t key) {
    return event.key.key_code == key &&
           (event.key.modifiers & (px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super)) == 0;
}

}  // namespace

// ---- filter_window

filter_window::filter_window(handler* h, filter_window_state* state, const SP<filter_source>& source,
                             const filter_input_settings& input, int32_t flags, done_callback on_done)
    : handler_(h), source_(source), state_(state ? state : &own_state_), on_done_(std::move(on_done)) {
    // Settings passed in are written to directly, so the caller's own object receives the font
    // values below.
    SP<::settings> view_settings = input.view_settings ? input.view_settings : SP<::settings>(new ::settings());
    input_ = new vantrel_widget_control(input.buffer, input.environment, input.canvas, false, input.services);
    view_settings->set("font_face", value("#System"));
    view_settings->set("font_size", value(int64_t(14)));
    input_->view()->setSettings(view_settings);
    view_settings->notify_observers();

    // The field is a text line: the widget inside a scroll area that gives its view a viewport
    // (without one the view lays out and draws no line of the query).
    line_ = make_text_line(input_);
    panel_ = new themed_container_control();
    if (flags & filter_window_panel) {
        auto* grid = new grid_container_control(1, 1);
        grid->row_weights = {1.0f};
        grid->column_weights = {1.0f};
        grid->add_child_at(line_.get(), 0, 0, grid_align_top | grid_align_left);
        control::add_child(panel_.get(), grid);
        control::set_theme_class(panel_.get(), "panel_control");
    } else {
        panel_->set_content_margin({0, 0, 0, 4});  // scaled by the DPI when set
        control::add_child(panel_.get(), line_.get());
    }
    control::add_child(this, panel_.get());

    // Runs before the listener is added and before the table exists, so restoring the query
    // triggers no refilter; the one at the end of the constructor picks it up. With everything
    // selected, the first typed character replaces the old query.
    if ((flags & filter_window_last_filter) && !state_->last_filter.empty()) {
        set_text(substring(state_->last_filter));
        TextBuffer* buffer = input_->buffer();
        buffer->beginEdit("select_all");
        RegionSet& sel = input_->view()->mutableSel();
        sel.clear();
        sel.add(Region(0, buffer->size()));
        buffer->endEdit();
    }

    input_->buffer()->addModifiedListener(this, [this] { refilter(); });

    // Must be set before make_table, which reads it here and again whenever set_source builds a
    // new table.
    compact_ = (flags & filter_window_compact_rows) != 0;
    make_table();

    // The handler can hear on_highlighted from here, before the constructor returns. The hooks
    // such as query_of and choose_row are still unset, so an owner that sets them calls refresh to
    // apply them.
    refilter();
    control::focus(input_.get(), this);
}

filter_window::~filter_window() { tear_down(); }

void filter_window::make_table() {
    if (scroller_) control::remove_child(this, scroller_.get());
    // Another reference may keep the old table alive, and its handler is a plain pointer to this
    // window, so the link is cut before the table is replaced.
    if (table_) table_->handler = nullptr;
    table_ = new table_control(source_, "quick_panel", compact_ ? "mini_quick_panel_row" : "quick_panel_row", false);
    table_->handler = this;
    // Rows are as wide as the list: a row too long for it shows its label shortened with
    // ellipses instead of running past the edge.
    table_->fit_width = true;
    // Clicks commit; the query field keeps the keyboard.
    table_->focus_on_click = false;
    scroller_ = new scroll_area_control(table_.get(), table_.get());
    control::add_child(this, scroller_.get());
    control::set_needs_layout(this);
}

void filter_window::set_source(const SP<filter_source>& source) {
    if (!source || source == source_) return;
    source_ = source;
    // The moved-to row belonged to the old source, and its item number means nothing in the new
    // one.
    moved_ = false;
    make_table();
    // When query_of made this call, the refilter already running goes on with the new source and
    // table; a second one nested inside it would do the work twice.
    if (!refiltering_) refilter();
    if (parent) parent->child_size_hints_changed(this);
}

void filter_window::destroy() {
    tear_down();
    control::destroy();
}

// Reached from both destroy and the destructor, so a flag lets only the first call act. The
// handler is cleared before on_closed runs, and commit_row has cleared it already after a choice,
// so on_closed means that nothing was chosen.
void filter_window::tear_down() {
    if (torn_down_) return;
    torn_down_ = true;
    if (handler* h = std::exchange(handler_, nullptr)) h->on_closed();
    if (input_) input_->buffer()->removeListener(this);
    if (table_) table_->handler = nullptr;
    on_done_ = nullptr;
    on_changed = nullptr;
    query_of = nullptr;
    choose_row = nullptr;
    on_enter = nullptr;
}

const property_class& filter_window::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "filter_window", nullptr, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& filter_window::property_class() const { return class_properties(); }

std::string filter_window::query() const { return utf32_to_utf8(input_->buffer()->allText()); }

void filter_window::set_text(substring text) {
    TextBuffer* buffer = input_->buffer();
    // Read before the clear, after which the buffer is empty in any case.
    const bool was_empty = buffer->size() == 0;
    buffer->clear(false);
    buffer->beginEdit("set_text");
    buffer->insertCharacters(0, utf8_to_utf32(text), true);
    buffer->endEdit();
    // An empty text is no modification, yet the query changed.
    if (text.empty() && !was_empty && table_) refilter();
}

// Does nothing once the handler is gone or when the row is outside the filtered rows. The handler
// gets the item, not the row: row 0 may be item 7 after filtering.
void filter_window::highlight(int32_t row) {
    if (!handler_ || row < 0 || row >= source_->row_count()) return;
    const int32_t item = source_->row_at(row).item;
    handler_->on_highlighted(item, source_->item(item).text, source_.get());
}

// Keeps the user's place if they moved to an item and it still matches; otherwise it starts over
// from the remembered choice. For example, if item 7 was at row 4 and the new query leaves it at
// row 1, row 1 is selected and the handler is not told again.
void filter_window::refilter() {
    int32_t remembered = -1;
    if (moved_) {
        const int32_t row = table_->current_row();
        if (row >= 0 && row < source_->row_count()) remembered = source_->row_at(row).item;
    }
    std::string text = query();
    if (query_of) {
        SP<filter_source> before = source_;
        refiltering_ = true;
        text = query_of(text);
        refiltering_ = false;
        // An item number of the old source could name an unrelated item in the new one.
        if (source_ != before) remembered = -1;
    }
    source_->set_filter(substring(text));
    const int32_t rows = source_->row_count();
    int32_t row = remembered >= 0 ? source_->row_of_item(remembered) : -1;
    if (row < 0 || row >= rows) {
        moved_ = false;
        row = source_->preferred_row(state_->selected_items);
        if (choose_row) row = choose_row(row);
        // Also covers an empty result: with 0 rows the row becomes -1, so nothing is highlighted
        // and the selection is cleared.
        if (row >= rows) row = rows - 1;
        if (rows > 0 && row >= 0) highlight(row);
    }
    if (rows > 0 && row >= 0) table_->select_row(row, select_clear | select_quiet | select_no_animation | select_show);
    else table_->clear_selection();
    if (on_changed) on_changed();
}

void filter_window::move(bool forward) {
    const int32_t rows = source_->row_count();
    if (rows == 0) return;
    // Stops at the ends without wrapping: with 5 rows, down from row 4 stays at 4. With no current
    // row (-1), either direction gives row 0.
    const int32_t row = std::clamp(table_->current_row() + (forward ? 1 : -1), 0, rows - 1);
    table_->select_row(row, select_clear | select_quiet | select_show);
    highlight(row);
    // From now on refilter tries to keep this item, until it drops out of the results or the
    // source changes.
    moved_ = true;
}

void filter_window::commit(bool from_enter) {
    const int32_t rows = source_->row_count();
    int32_t row = table_->current_row();
    if (row < 0 || row >= rows) {
        if (!from_enter || rows == 0) return;
        row = 0;
    }
    commit_row(row, from_enter);
}

// The row must be valid; callers check it. The window is held because on_selected or on_done_ may
// release it, and the query is copied first because it is still needed after the handler has run.
void filter_window::commit_row(int32_t row, bool from_enter) {
    SP<filter_window> hold(this);
    const int32_t item = source_->row_at(row).item;
    const substring label = source_->item(item).text;
    const std::string text = query();
    state_->selected_items.remember(text, label.str());
    if (handler* h = handler_) {
        // Enter may commit row 0 with nothing selected, so the handler hears of the item before it
        // is chosen. A click was reported by the table already.
        if (from_enter) h->on_highlighted(item, label, source_.get());
        // Cleared before the call, so that a teardown started from on_selected does not also send
        // on_closed.
        handler_ = nullptr;
        h->on_selected(item, label);
    }
    state_->last_filter = text;
    if (on_done_) on_done_(this, item);
}

void filter_window::cancel() {
    SP<filter_window> hold(this);
    // A cancelled query is not offered again by filter_window_last_filter. The handler is kept, so
    // it hears on_closed at teardown.
    state_->last_filter.clear();
    if (on_done_) on_done_(this, -1);
}

// Returns true for keys it used up. Enter counts as used even when there is no row to commit;
// Right is used only with on_open_current set and otherwise stays with the field.
bool filter_window::preview_key(const px_event& event) {
    if (event.type != px_event_key || !event.key.pressed) return false;
    if (plain_key(event, px_key_enter) || plain_key(event, px_key_keypad_enter)) {
        if (on_enter) {
            SP<filter_window> hold(this);
            if (std::function<bool()> enter = on_enter; enter()) return true;
        }
        commit(true);
        return true;
    }
    if (plain_key(event, px_key_escape)) {
        cancel();
        return true;
    }
    if (plain_key(event, px_key_right) && on_open_current) {
        SP<filter_window> hold(this);
        std::function<void()> open = on_open_current;
        open();
        return true;
    }
    if (plain_key(event, px_key_up) || plain_key(event, px_key_down)) {
        move(event.key.key_code == px_key_down);
        return true;
    }
    return false;
}

void filter_window::add_commands(std::vector<command*>& commands) {
    control::add_commands(commands);
    commands.push_back(new filter_move_command(this));
    commands.push_back(new filter_cancel_command(this));
}

void filter_window::selection_changed(int32_t row) { highlight(row); }

// A single plain left click commits; other events return false. A click outside the rows returns
// true but commits nothing.
bool filter_window::row_event(int32_t row, const px_event& event) {
    const px_button_payload& b = event.button;
    const bool plain = (b.state & (px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super)) == 0;
    if (event.type != px_event_button || b.button != px_button_left || b.clicks != 1 || !plain) return false;
    // The table selected (and reported) the row before asking.
    if (row >= 0 && row < source_->row_count()) commit_row(row, false);
    return true;
}

// The query field prefers no height until it has a viewport, so its minimum counts too.
static double panel_height_of(control* panel) {
    const ::size_hints h = panel->size_hints();
    return std::max(h.min.y, h.preferred.y);
}

::size_hints filter_window::size_hints() {
    ::size_hints h = scroller_->size_hints();
    const double panel_height = panel_height_of(panel_.get());
    // The field's height is added to all three hints, so the list keeps its own range below it.
    h.preferred.y += panel_height;
    h.min.y += panel_height;
    h.max.y += panel_height;
    return h;
}

void filter_window::layout() {
    const double w = frame.width(), h = frame.height();
    // The field gets its height first and the list the rest: in a height of 300 with a field of
    // 30, the list spans 30 to 300. A window shorter than the field leaves the list no height.
    const double panel_height = std::min(h, panel_height_of(panel_.get()));
    control::set_frame(panel_.get(), {0, 0, w, panel_height});
    control::set_frame(scroller_.get(), {0, panel_height, w, h});
    // Each layout records the size in the state, which outlives the window when the owner supplied
    // it.
    state_->width = w;
    state_->height = h;
}

void filter_window::child_size_hints_changed(control*) {
    control::set_needs_layout(this);
    // The preferred size follows the table's, so whoever sizes this window (the quick panel)
    // must hear of it now, not at the next refilter.
    if (parent) parent->child_size_hints_changed(this);
}
