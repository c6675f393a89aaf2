/*
 * Gives a window its find commands and panels, both working on the one find_state held by the
 * addon. A command ends in find_addon::run, which attaches that state to the active text sheet's
 * view and then calls a body from find_commands; the panels get a pointer to the same state. The
 * find in files panel is kept once made, because stopping searches and saving or loading its
 * history go through it. A history read before that panel exists waits in pending_where_history_
 * until panels() makes it.
 */
#include "quillet_text/find_addon.h"

#include <functional>
#include <string>

#include "core/command.h"
#include "quillet_text/find_commands.h"
#include "quillet_text/find_in_files_panel.h"
#include "quillet_text/find_panel.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/value_accessors.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

// Arguments that are no object, as when a command is run without them, give the fallback.
bool bool_argument(const value& args, const char* key, bool fallback) {
    bool out = fallback;
    if (args.is_object()) args.get_bool(key, out);
    return out;
}

// Null without a sheet list, and also when the active sheet is of another kind, as the cast then
// fails; callers must test the result.
text_sheet* active_text_sheet(app_window* window) {
    sheet_list* list = window->window_sheet_list();
    return list ? dynamic_cast<text_sheet*>(list->active_sheet(true)) : nullptr;
}

using body = void (*)(find_state&, bool);

// The four searches that take "select_text" (default true) into the effective options first.
class bound_find_command2 : public command {
public:
    bound_find_command2(find_addon* addon, const char* name, body fn, bool argument)
        : addon_(addon), name_(name), fn_(fn), argument_(argument) {}
    const char* name() const override { return name_; }
    void run(const value& args) override {
        // Goes in before the run, so the body already searches with this call's value.
        addon_->state().effective().select_text.set(bool_argument(args, "select_text", true));
        addon_->run(fn_, argument_, bool_argument(args, "close_panel", false));
    }

private:
    find_addon* addon_;
    const char* name_;
    body fn_;
    bool argument_;
};

// The commands whose selection changes are one undo step named by the command text.
class bound_find_command : public command {
public:
    bound_find_command(find_addon* addon, app_window* window, const char* name, body fn, bool argument)
        : addon_(addon), window_(window), name_(name), fn_(fn), argument_(argument) {}
    const char* name() const override { return name_; }
    void run(const value& args) override {
        text_sheet* sheet = active_text_sheet(window_);
        TextBuffer* buffer = sheet ? sheet->buffer() : nullptr;
        // Leaves before beginEdit, so no edit is opened that endEdit would have to close.
        if (!buffer) return;
        // Keeps the buffer alive up to endEdit, even if the body's work lets go of the sheet.
        const SP<TextBuffer> hold(buffer);
        inline_buffer text;
        buffer->beginEdit(format_command(name_, args, text));
        addon_->run(fn_, argument_, bool_argument(args, "close_panel", false));
        buffer->endEdit();
    }

private:
    find_addon* addon_;
    app_window* window_;
    const char* name_;
    body fn_;
    bool argument_;
};

// Runs a body that only reads the buffer, so it opens no edit; it ignores its arguments and leaves
// a shown panel open.
class slurp_command : public command {
public:
    slurp_command(find_addon* addon, const char* name, body fn) : addon_(addon), name_(name), fn_(fn) {}
    const char* name() const override { return name_; }
    void run(const value&) override { addon_->run(fn_, false, false); }

private:
    find_addon* addon_;
    const char* name_;
    body fn_;
};

// These adapters give the bodies the one signature a command can store. The bool is the direction
// for next and under and the skip choice for under_expand; the others drop it.
void next(find_state& s, bool backward) { find_next_body(s, backward); }
void all(find_state& s, bool) { find_all_body(s); }
void replace_every(find_state& s, bool) { replace_all_body(s); }
void replace_one(find_state& s, bool) { replace_next_body(s); }
void under(find_state& s, bool backward) { find_under_body(s, backward); }
void under_expand(find_state& s, bool skip) { find_under_expand_body(s, skip); }
void all_under(find_state& s, bool) { find_all_under_body(s); }
void slurp_find(find_state& s, bool) { slurp_find_string_body(s); }
void slurp_replace(find_state& s, bool) { slurp_replace_string_body(s); }

}  // namespace

find_addon::find_addon(app_window* window, settings_loader* settings_files)
    : window_(window), settings_files_(settings_files) {}

// After this body the members go in reverse order of declaration, so the addon's reference to the
// find in files panel is dropped before state_, which that panel points to.
find_addon::~find_addon() {
    stop();
    state_.detach();
}

// Does nothing until panels() has made the find in files panel.
void find_addon::stop() {
    if (find_in_files_) find_in_files_->cancel_searches(nullptr);
}

bool find_addon::find_panel_shown() {
    dialog_panel_control* shown = window_->shown_panel();
    if (!shown) return false;
    const substring name = shown->name();
    return name == "find" || name == "incremental_find" || name == "replace";
}

void find_addon::run(void (*fn)(find_state&, bool), bool argument, bool close_panel) {
    text_sheet* sheet = active_text_sheet(window_);
    if (!sheet || !sheet->view()) return;
    // A reference of its own keeps the view alive while the body runs.
    const SP<TextBufferView> view(sheet->view());
    // Read once before the body, which could change the shown panel: the same answer goes to
    // attach and decides below whether there is a panel to hide.
    const bool visible = find_panel_shown();
    state_.attach(view, visible);
    fn(state_, argument);
    if (visible && close_panel) window_->hide_shown_panel(false);
}

// The commands keep plain pointers to this addon and its window, so they must not run once either
// is gone. Forward and backward commands share a body and differ only in the fixed bool.
std::vector<std::unique_ptr<command>> find_addon::commands() {
    std::vector<std::unique_ptr<command>> list;
    list.push_back(std::make_unique<bound_find_command2>(this, "find_next", next, false));
    list.push_back(std::make_unique<bound_find_command2>(this, "find_prev", next, true));
    list.push_back(std::make_unique<bound_find_command>(this, window_, "find_all", all, false));
    list.push_back(std::make_unique<bound_find_command>(this, window_, "replace_all", replace_every, false));
    list.push_back(std::make_unique<bound_find_command>(this, window_, "replace_next", replace_one, false));
    list.push_back(std::make_unique<bound_find_command2>(this, "find_under", under, false));
    list.push_back(std::make_unique<bound_find_command2>(this, "find_under_prev", under, true));
    list.push_back(std::make_unique<bound_find_command>(this, window_, "find_under_expand", under_expand, false));
    list.push_back(std::make_unique<bound_find_command>(this, window_, "find_under_expand_skip", under_expand, true));
    list.push_back(std::make_unique<bound_find_command>(this, window_, "find_all_under", all_under, false));
    list.push_back(std::make_unique<slurp_command>(this, "slurp_find_string", slurp_find));
    list.push_back(std::make_unique<slurp_command>(this, "slurp_replace_string", slurp_replace));
    return list;
}

std::vector<SP<dialog_panel_control>> find_addon::panels() {
    auto* w = dynamic_cast<edit_window*>(window_);
    // Without an edit_window that has a text environment no panel is made, and a waiting history
    // goes on waiting.
    if (!w || !w->services().environment) return {};
    const panel_text_environment text{w->services().environment, w->services().canvas, w->services().view_services};
    std::vector<SP<dialog_panel_control>> out;
    for (int32_t mode : {find_panel::incremental_mode, find_panel::find_mode, find_panel::replace_mode})
        out.push_back(SP<dialog_panel_control>(new find_panel(mode, &state_, text, settings_files_)));
    // The three panels above are new at each call; this one is made at the first and handed out
    // again later, so its history and running searches stay reachable.
    if (!find_in_files_) {
        find_in_files_ = SP<find_in_files_panel>(
            new find_in_files_panel(window_, &state_, text, settings_files_, w->services().resources));
        if (pending_where_history_.is_array()) find_in_files_->where_history().load(pending_where_history_);
    }
    // The reference count lives in the object, so an SP made from the plain pointer shares
    // ownership with find_in_files_.
    out.push_back(SP<dialog_panel_control>(find_in_files_.get()));
    return out;
}

void find_addon::write_state(value::object_t& state) {
    state_.write_session(state);
    if (find_in_files_) value_map_set_history(state, "where_history", find_in_files_->where_history());
}

void find_addon::read_state(const value& state) {
    state_.read_session(state);
    const value* where = nullptr;
    // A state without the key leaves the present history as it is.
    if (!state.is_object() || !state.get_member("where_history", where)) return;
    if (!find_in_files_) {
        pending_where_history_ = *where;
        return;
    }
    // A history that load refuses ends up empty, so no entries from before the restore remain.
    if (!find_in_files_->where_history().load(*where)) find_in_files_->where_history().clear();
    find_in_files_->clear_replace_field();
}
