/*
 * Turns three text fields and a row of toggles into searches and replaces over files. The find and
 * replace texts and the options live in a find_state shared with other code: typing in a field is
 * pushed into it, and its notifications come back through on_state_changed, which compares before
 * it writes so that the two don't echo. Find and replace take the same path: refuse an empty
 * pattern, record the texts, build a request from the state and the where field, give it a
 * handler, track its cancel flag and pass it to start_search. The flags are held weakly, so the
 * panel can stop running searches without keeping finished ones alive.
 */
#include "quillet_text/find_in_files_panel.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>

#include "core/command.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/dialogs.h"
#include "px/menu.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/find_in_files_output.h"
#include "quillet_text/find_in_files_replace.h"
#include "quillet_text/find_in_files_scope.h"
#include "quillet_text/find_state.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/history_text_control.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/window_commands.h"
#include "quillet_text/window_layout.h"
#include "ui/button.h"
#include "ui/grid_container.h"
#include "ui/icon_toggle_button.h"
#include "ui/label.h"
#include "ui/menu_loader.h"
#include "ui/property.h"
#include "ui/settings_loader.h"
#include "ui/themed_control.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/snippet_insertion.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr int32_t cell = grid_align_top | grid_align_left;
constexpr int32_t label_cell = grid_align_left;

// Selects within a named edit on the field's buffer; beginEdit and endEdit have to stay paired
// around the selection.
void select_all_in(vantrel_widget_control* field) {
    TextBuffer* b = field->buffer();
    b->beginEdit("select_all");
    select_all(field->view().get());
    b->endEdit();
}

// The buffer's file path, or "<untitled N>" for one without a file.
std::string buffer_key(text_sheet* s) {
    // The open buffers' action in build_search_request recognises unsaved buffers by the
    // "<untitled " prefix, so the two must change together. Buffer 7 without a file gives
    // "<untitled 7>"; a sheet without a buffer gets the number 0.
    const std::string path = s->file_path();
    if (!path.empty()) return path;
    return "<untitled " + std::to_string(s->buffer() ? s->buffer()->id() : 0) + ">";
}

// Null settings, a missing key or a value that is not an array give an empty list, and entries
// that are not strings are skipped: ["*.o", 3] gives one pattern.
std::vector<path_pattern> pattern_setting(settings* s, const char* key) {
    std::vector<path_pattern> out;
    const value* v = s ? s->get(substring(key)) : nullptr;
    if (!v || !v->is_array()) return out;
    for (const value& e : v->as_array())
        if (e.is_string()) out.emplace_back(substring(e.as_string()));
    return out;
}

class add_where_snippet_command : public command {
public:
    explicit add_where_snippet_command(find_in_files_panel* panel) : panel_(panel) {}
    const char* name() const override { return "add_where_snippet"; }
    void run(const value& args) override {
        // A missing or non-string "snippet" becomes an empty string and the insertion still runs,
        // so a where field with text in it still gets its comma.
        const value* snippet = nullptr;
        const bool given = args.is_object() && args.get_member("snippet", snippet) && snippet->is_string();
        panel_->insert_where_snippet(given ? std::string(snippet->as_string()) : std::string());
    }

private:
    find_in_files_panel* panel_;
};

}  // namespace

find_in_files_panel::find_in_files_panel(app_window* window, find_state* state, const panel_text_environment& text,
                                         settings_loader* settings_files, resource_loader* resources)
    : window_(window), state_(state), settings_files_(settings_files), resources_(resources), text_(text) {
    // Remembers the regex state that the find field's settings were built for, so that
    // on_state_changed can tell a flip of that option from its other notifications.
    regex_layered_ = state_->panel().regex.current();
    // One observer serves both texts and the seven options below. Show Context and Use Buffer are
    // not among them: they are read only when a search is built.
    observer_.set_callback([this] { on_state_changed(); });
    state_->find_text().add_listener(&observer_);
    state_->replace_text().add_listener(&observer_);
    find_options& o = state_->panel();
    for (bool_source* s :
         {&o.in_selection, &o.regex, &o.case_sensitive, &o.whole_word, &o.reverse, &o.wrap, &o.select_text})
        s->add_listener(&observer_);

    // The find and replace fields use histories that belong to the shared state, while the where
    // field's history is the panel's own.
    find_field_ = SP<history_text_control>(new history_text_control(&state_->find_history(), text, true));
    where_field_ = SP<history_text_control>(new history_text_control(&where_history_, text, true));
    where_field_->set_hint("Open files and folders");
    replace_field_ = SP<history_text_control>(new history_text_control(&state_->replace_history(), text, true));
    // Edits reach the shared text only while the panel has a parent, so filling the field of a
    // detached panel does not change the pattern for the state's other users. The replace field
    // follows the same rule.
    find_field_->field()->buffer()->addModifiedListener(this, [this] {
        if (parent) state_->find_text().set(utf8_to_utf32(substring(find_field_->text())));
    });
    replace_field_->field()->buffer()->addModifiedListener(this, [this] {
        if (parent) state_->set_replace_text(utf8_to_utf32(substring(replace_field_->text())));
    });
    // The layout puts the three fields into the grid and the settings go to the find field's view,
    // so both calls need the fields made above.
    build_layout();
    apply_field_settings();
    control::focus(find_field_->field(), this);
}

find_in_files_panel::~find_in_files_panel() {
    // Null matches every search that is still running, whichever view it writes to.
    cancel_searches(nullptr);
    // The modified listeners capture this panel, so they have to go before it does. The where
    // field never had one and is left out.
    for (history_text_control* f : {find_field_.get(), replace_field_.get()})
        f->field()->buffer()->removeListener(this);
    find_field_->release_history();
    replace_field_->release_history();
    where_field_->release_history();
}

const property_class& find_in_files_panel::class_properties() {
    // Built once, on the first call. The leading colons are needed because the member function
    // property_class hides the type of the same name inside this class.
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "find_in_files_panel", nullptr, &dialog_panel_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& find_in_files_panel::property_class() const { return class_properties(); }

void find_in_files_panel::build_layout() {
    find_options& o = state_->panel();
    SP<icon_button_panel> toggles(new icon_button_panel);
    // Each row ties a button to the option it shows and to the command that does the same; the
    // command name is passed on for the button and again for its tooltip.
    for (const auto& [model, icon, tip, command] :
         std::initializer_list<std::tuple<bool_source*, const char*, const char*, const char*>>{
             {&o.regex, "icon_regex", "Regular expression", "toggle_regex"},
             {&o.case_sensitive, "icon_case", "Case sensitive", "toggle_case_sensitive"},
             {&o.whole_word, "icon_whole_word", "Whole word", "toggle_whole_word"},
             {&o.show_context, "icon_context", "Show Context", "toggle_show_context"},
             {&o.use_buffer, "icon_use_buffer", "Use Buffer", "toggle_use_buffer"}}) {
        icon_toggle_button_control* b = toggles->add_button(model, tip, value(command), icon);
        b->set_tooltip_command(command);
    }
    // Makes a button and files it in buttons_ under its caption. The caption is therefore also a
    // lookup key: show_where_menu finds its button by "...", and a new caption here without the
    // same change there would leave the menu unopened.
    auto push = [this](const char* caption, std::function<void()> action) {
        SP<button_control> b(new button_control);
        b->set_label(caption);
        b->set_on_click(std::move(action));
        buttons_.emplace_back(caption, b);
        return b;
    };
    SP<grid_container_control> grid(new grid_container_control(3, 4));
    grid->row_weights = {1.0f / 3, 1.0f / 3, 1.0f / 3};
    // The columns are toggles, label, field and button; only the field column has a weight.
    grid->column_weights = {0, 0, 1.0f, 0};
    grid->add_child_at(toggles.get(), 0, 0, cell);
    grid->add_child_at(SP<label_control>(new label_control("Find:")).get(), 0, 1, label_cell);
    grid->add_child_at(find_field_.get(), 0, 2, cell);
    grid->add_child_at(push("Find", [this] { find(); }).get(), 0, 3, cell);
    grid->add_child_at(SP<label_control>(new label_control("Where:")).get(), 1, 1, label_cell);
    grid->add_child_at(where_field_.get(), 1, 2, cell);
    grid->add_child_at(push("...", [this] { show_where_menu(); }).get(), 1, 3, cell);
    grid->add_child_at(SP<label_control>(new label_control("Replace:")).get(), 2, 1, label_cell);
    grid->add_child_at(replace_field_.get(), 2, 2, cell);
    grid->add_child_at(push("Replace", [this] { replace(); }).get(), 2, 3, cell);
    SP<themed_container_control> frame(new themed_container_control);
    control::set_theme_class(frame.get(), "panel_control");
    control::add_child(frame.get(), grid.get());
    control::add_child(this, frame.get());
}

button_control* find_in_files_panel::button(const std::string& caption) const {
    // An exact match on the caption; the first one wins and an unknown caption gives null. The
    // returned pointer adds no reference.
    for (const auto& [text, b] : buttons_)
        if (text == caption) return b.get();
    return nullptr;
}

void find_in_files_panel::apply_field_settings() {
    // The settings depend on the regex option, so this runs at construction and again whenever
    // that option flips.
    find_field_->field()->view()->setSettings(find_field_settings(settings_files_, state_->panel().regex.current()));
}

void find_in_files_panel::set_field_text(history_text_control* field, const std::string& text) {
    field->set_text(text);
}

void find_in_files_panel::on_state_changed() {
    // Setting a field's text runs listeners that can reach code outside the panel, so a reference
    // keeps it alive until the end of this function.
    SP<find_in_files_panel> hold(this);
    const std::u32string& find = state_->find_text().get();
    // Typing updates the shared text, which calls back here with the field already equal, so the
    // caret and selection stay as they are. Only a text that came from elsewhere is written to the
    // field and then selected.
    if (utf8_to_utf32(substring(find_field_->text())) != find) {
        find_field_->set_text(utf32_to_utf8(find));
        select_all_in(find_field_->field());
    }
    const std::u32string& replacement = state_->replace_text().get();
    // An empty replace field stays empty when the shared replacement changes; only one that
    // already has text follows it.
    if (!replace_field_->text().empty() && utf8_to_utf32(substring(replace_field_->text())) != replacement) {
        replace_field_->set_text(utf32_to_utf8(replacement));
        select_all_in(replace_field_->field());
    }
    // This callback also runs for each text change and for the other options, so the settings are
    // rebuilt only when regex really flipped.
    if (state_->panel().regex.current() != regex_layered_) {
        regex_layered_ = state_->panel().regex.current();
        apply_field_settings();
        control::invalidate(find_field_->field());
    }
}

void find_in_files_panel::shown(sheet* active_sheet, const value& args) {
    SP<find_in_files_panel> hold(this);
    state_->sync_from_find_clipboard();
    std::u32string text = state_->find_text().get();
    auto* t = dynamic_cast<text_sheet*>(active_sheet);
    TextBufferView* view = t ? t->view() : nullptr;
    // The test for an empty selection set also protects the size() - 1 below, which would wrap
    // around on zero.
    if (view && !view->sel().empty()) {
        const value* v = view->viewSettings() ? view->viewSettings()->get("find_selected_text") : nullptr;
        // Only an explicit false turns this off; a missing or non-boolean setting counts as on.
        const bool find_selected = !(v && v->is_bool() && !v->as_bool());
        const Region last = view->sel()[view->sel().size() - 1];
        const std::u32string selected = view->buffer()->substr(last);
        // The last region supplies the pattern if it is neither empty nor spread over lines. With
        // "foo" and then "bar" selected the pattern becomes "bar"; with "a\nb" as the last one the
        // shared text stays.
        if (find_selected && !last.empty() && selected.find(U'\n') == std::u32string::npos) text = selected;
    }
    state_->apply_args(args);
    const value* where = nullptr;
    if (args.is_object() && args.get_member("where", where) && where->is_string())
        set_field_text(where_field_.get(), where->as_string());
    {
        // The inner block ends the batch before the field is focused, so whatever its end sets off
        // happens before the text is selected.
        change_batch batch;
        state_->set_find_text(text, batch);
    }
    control::focus(find_field_->field());
    select_all_in(find_field_->field());
}

bool find_in_files_panel::shown_again(const value& args) {
    // Unlike shown, this reads neither the find clipboard nor the active sheet's selection, so
    // apart from what the arguments change, the pattern already there is kept.
    state_->apply_args(args);
    const value* where = nullptr;
    if (args.is_object() && args.get_member("where", where) && where->is_string())
        set_field_text(where_field_.get(), where->as_string());
    control::focus(find_field_->field());
    select_all_in(find_field_->field());
    return true;
}

// The three commands added here keep a plain pointer to this panel, so they must not be run once
// it is destroyed.
void find_in_files_panel::add_commands(std::vector<command*>& commands) {
    dialog_panel_control::add_commands(commands);
    state_->register_toggle_commands(commands);
    // The caller owns these, as it owns the toggle commands.
    commands.push_back(new bound_command("clear_location", [this] { set_field_text(where_field_.get(), ""); }));
    commands.push_back(new bound_command("add_directory", [this] { add_directory(); }));
    commands.push_back(new add_where_snippet_command(this));
}

namespace {

// Accepts the press, not the release, of either Enter key. Shift, Ctrl or Alt rules it out, which
// leaves those combinations to other bindings.
bool is_plain_enter(const px_event& event) {
    return event.type == px_event_key && event.key.pressed &&
           (event.key.key_code == px_key_enter || event.key.key_code == px_key_keypad_enter) &&
           !(event.key.modifiers & (px_mod_shift | px_mod_ctrl | px_mod_alt));
}

}  // namespace

bool find_in_files_panel::on_key(const px_event& event) {
    // The base class goes first, so a key it handles never starts a search. Enter presses taken by
    // preview_key do not need this path; it serves those that arrive here directly.
    if (dialog_panel_control::on_key(event)) return true;
    if (!is_plain_enter(event)) return false;
    find();
    return true;
}

bool find_in_files_panel::preview_key(const px_event& event) {
    if (dialog_panel_control::preview_key(event)) return true;
    // Seen before the fields' bindings, which would insert a line break.
    if (!is_plain_enter(event)) return false;
    find();
    return true;
}

std::unique_ptr<search_request> find_in_files_panel::build_search_request() {
    // Every request, for a find or a replace, puts the where text into its history. The pattern
    // comes from the shared state and not from the field.
    const std::string where = where_field_->text();
    where_history_.add(where);
    auto request = std::make_unique<search_request>();
    find_options& o = state_->panel();
    request->find_text = state_->find_text().get();
    request->regex = o.regex.current();
    request->case_sensitive = o.case_sensitive.current();
    request->whole_word = o.whole_word.current();
    request->context_lines = o.show_context.current() ? 2 : 0;
    // Settings may be missing altogether: the request then keeps its default fallback encoding,
    // and pattern_setting below turns the null into empty lists.
    SP<settings> prefs = settings_files_ ? settings_files_->load_settings("Preferences.quillet-settings") : nullptr;
    if (const value* v = prefs ? prefs->get("fallback_encoding") : nullptr; v && v->is_string())
        request->fallback_encoding = encoding_index(substring(v->as_string()));

    // The open text buffers, results views left out; a later sheet with the same key wins.
    std::map<std::string, SP<TextBufferView>> views;
    sheet_list* sheets = window_->window_sheet_list();
    if (sheets)
        for (const SP<sheet>& s : sheets->all_sheets()) {
            auto* t = dynamic_cast<text_sheet*>(s.get());
            if (!t || !t->view() || is_find_results_view(t)) continue;
            views[buffer_key(t)] = SP<TextBufferView>(t->view());
        }
    // Every open buffer's text goes into the request, whether or not the where field asks for open
    // files. Which files are searched is decided by the actions below, through s.files.
    for (const auto& [key, view] : views) request->open_buffers[key] = view->buffer()->allText();
    auto* current = sheets ? dynamic_cast<text_sheet*>(sheets->active_sheet(false)) : nullptr;
    const std::string current_key = current && current->view() ? buffer_key(current) : std::string();

    // The actions capture views and current_key by reference. Both are locals, so parse_where has
    // to run the actions before it returns and must not keep them.
    where_actions actions;
    actions.folders = [this](search_request& s) {
        folder_list* folders = window_->window_folder_list();
        if (!folders) return;
        std::vector<folder_file_record> records;
        folders->all_files(records);
        // Taken once, before the walk, and passed for each record; the other two actions pass the
        // list's current length.
        const size_t before = s.files.size();
        inline_buffer path;
        for (const folder_file_record& r : records) {
            const std::string p = r.file->path(path).str();
            const path_parts parts = split_path(substring(p));
            if (s.file_filter.matches_path(parts.filename, parts.dirname)) append_unless_present(s.files, before, p);
        }
    };
    actions.open_buffers = [&views](search_request& s) {
        for (const auto& entry : views) {
            const std::string& key = entry.first;
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test. An untitled key such as "<untitled 7>" is no path: it is matched whole as the
            // file name, with an empty directory.
            const bool untitled = key.rfind("<untitled ", 0) == 0;
            const path_parts parts = split_path(substring(key));
            const bool accepted = untitled ? s.file_filter.matches_path(substring(key), substring())
                                           : s.file_filter.matches_path(parts.filename, parts.dirname);
            if (accepted) append_unless_present(s.files, s.files.size(), key);
        }
    };
    actions.current_file = [&current_key](search_request& s) {
        // The current file is added without asking the file filter, unlike the files of the other
        // two actions.
        if (!current_key.empty()) append_unless_present(s.files, s.files.size(), current_key);
    };
    parse_where(substring(where), get_default_dir(), actions, *request);
    // Comes after the parse, so the actions have already run against a filter without these
    // patterns.
    merge_exclude_settings(pattern_setting(prefs.get(), "folder_exclude_patterns"),
                           pattern_setting(prefs.get(), "file_exclude_patterns"), *request);
    return request;
}

// Chooses where the results go and makes the handler that writes them. When no view can be had it
// returns with request.handler still null, which find() takes as the sign to give up.
void find_in_files_panel::prepare_results_view(search_request& request) {
    SP<TextBufferView> view;
    auto* w = dynamic_cast<edit_window*>(window_);
    const bool use_buffer = state_->panel().use_buffer.current();
    text_sheet* results_sheet = nullptr;
    SP<output_panel> panel;
    if (use_buffer) {
        if (sheet_list* sheets = window_->window_sheet_list())
            for (const SP<sheet>& s : sheets->all_sheets())
                if (auto* t = dynamic_cast<text_sheet*>(s.get()); is_find_results_view(t)) {
                    // The first results sheet found is reused, so later searches add to it instead
                    // of opening another.
                    results_sheet = t;
                    break;
                }
        if (results_sheet) {
            TextBuffer* b = results_sheet->buffer();
            b->beginEdit("");
            b->insertCharacters(b->size(), U"\n\n");
            results_sheet->view()->mutableSel().clear();
            // The size is read after the insertion. A buffer of 100 characters now has 102, so the
            // caret lands at 101, between the two new line breaks.
            results_sheet->view()->mutableSel().add(Region(b->size() - 1, b->size() - 1));
            b->endEdit();
            window_->window_sheet_list()->focus_sheet(results_sheet);
        } else if ((results_sheet = dynamic_cast<text_sheet*>(window_->new_file()))) {
            // The scratch flag and the name are what is_find_results_view looks for; without them
            // the next search would open a new sheet, and this one would be searched like any
            // other buffer.
            results_sheet->buffer()->setScratch(true);
            results_sheet->set_name("Find Results");
        }
        if (!results_sheet) return;
        view = SP<TextBufferView>(results_sheet->view());
        view->viewSettings()->set("scroll_past_end", value(true));
        view->viewSettings()->set("detect_indentation", value(false));
        view->viewSettings()->notify_observers();
    } else {
        // An output panel can only be made in an edit_window; with any other window there is no
        // handler and no search.
        if (!w) return;
        panel = create_output_panel(*w, "find_results", false);
        if (!panel) return;
        view = panel->text_view();
    }
    // Gives the view a new tag and stores it in the request. Text is appended only while the two
    // agree, so this must come before any output, and from here on an older search can no longer
    // write to the view.
    prepare_results_settings(view.get(), request);
    // Kept only as an identity, for cancel_searches to compare.
    request.cancel->results_view = view.get();
    // The handler's writer holds a reference to the view, so the view lives for as long as the
    // handler can still write.
    request.handler =
        new textual_results_handler([view](const std::u32string& text, const std::vector<Region>& regions,
                                           search_request* s) { append_results(text, regions, s, view); });
    if (panel) {
        panel->reset();
        // The name is "output." followed by the one given to create_output_panel above; the two
        // have to match.
        window_->show_panel(substring("output.find_results"), value());
    } else {
        // Made before it carried the result patterns: the window takes it as its results now.
        window_->set_result_view(results_sheet->text_control());
        control::focus(results_sheet->text_control());
        window_->hide_shown_panel(false);
    }
}

// Sets flags and does not wait for the searches to stop. Null cancels all of them, otherwise only
// those writing to the given view. Entries whose search has gone are dropped on the way; a
// cancelled one stays listed until its flag is released.
void find_in_files_panel::cancel_searches(const void* results_view) {
    for (auto it = running_.begin(); it != running_.end();) {
        std::shared_ptr<search_cancel> c = it->lock();
        if (c && (!results_view || c->results_view == results_view)) c->cancelled = true;
        if (!c) it = running_.erase(it);
        else ++it;
    }
}

// Counts the flags something still holds, so a cancelled search is included until it has let go of
// its own.
int32_t find_in_files_panel::live_searches() const {
    int32_t n = 0;
    for (const auto& w : running_) n += !w.expired();
    return n;
}

void find_in_files_panel::track(search_request& request) { running_.push_back(request.cancel); }

void find_in_files_panel::find() {
    // Preparing the results shows or hides panels in the window, which may drop its reference to
    // this one, while running_ is still needed afterwards.
    SP<find_in_files_panel> hold(this);
    if (state_->find_text().get().empty()) {
        px_show_error_message(control::px_window(this), "No find pattern");
        return;
    }
    state_->record_find_text();
    std::unique_ptr<search_request> request = build_search_request();
    prepare_results_view(*request);
    if (!request->handler) return;
    // The view now shows this search: an older one writing there stops.
    cancel_searches(request->cancel->results_view);
    // Tracked only after the cancel above: this request has the same results_view, so in the other
    // order it would cancel itself. It must also precede start_search, which takes the request
    // away.
    track(*request);
    start_search(std::move(request));
}

// Shares its first steps with find() but prepares no results view and cancels no earlier search.
void find_in_files_panel::replace() {
    SP<find_in_files_panel> hold(this);
    if (state_->find_text().get().empty()) {
        px_show_error_message(control::px_window(this), "No find pattern");
        return;
    }
    state_->record_find_text();
    state_->record_replace_text();
    std::unique_ptr<search_request> request = build_search_request();
    // The window may go while the search runs: the files are opened only while it is there.
    SP<edit_window::reference> self;
    // Stays null when the window is not an edit_window; the callback below then has only the plain
    // pointer to test.
    if (auto* w = dynamic_cast<edit_window*>(window_)) self = w->self_reference();
    app_window* window = window_;
    request->handler = new replace_results_handler(
        state_->replace_text().get(), [self, window](const std::string& path) -> SP<TextBufferView> {
            // The callback runs while the search does, after this function may have returned, so
            // it captures by value. A window that has gone or is closing gives a null view, as
            // does a file that does not open as a text sheet.
            if (self ? (!self->window || self->window->closing()) : !window) return nullptr;
            auto* t = dynamic_cast<text_sheet*>(window->open_file(path, -1, 0));
            return SP<TextBufferView>(t ? t->view() : nullptr);
        });
    track(*request);
    start_search(std::move(request));
}

void find_in_files_panel::add_directory() {
    std::vector<std::string> chosen;
    // A cancelled dialog leaves the where field as it was.
    if (!px_show_folder_dialog(control::px_window(this), get_default_dir().c_str(), px_open_multiple, chosen)) return;
    std::string where = where_field_->text();
    for (const std::string& folder : chosen) {
        // The comma only goes between entries: "src" with /a and /b chosen becomes "src,/a,/b",
        // and an empty field starts without one. Folders already listed are not looked for.
        if (!where.empty()) where += ",";
        where += to_native_path(substring(folder));
    }
    set_field_text(where_field_.get(), where);
}

void find_in_files_panel::show_where_menu() {
    control::focus(where_field_->field());
    value entries;
    if (!resources_ || !load_value_for_menu("Find in Files.quillet-menu", resources_, entries)) return;
    ::px_window* window = control::px_window(this);
    button_control* dots = button("...");
    if (!window || !dots) return;
    // Made after the last early return, so those paths have nothing to free. It holds the menu's
    // texts and is handed over with the menu, not deleted here.
    auto* texts = new arena(1024);
    px_menu_item root;
    menu_from_value(entries, root, *texts);
    // The menu opens at the button's lower left corner, in window coordinates.
    const rect r = rect_in_window(dots);
    px_show_popup_menu(window, {r.left, r.bottom}, root, texts);
}

void find_in_files_panel::insert_where_snippet(const std::string& snippet) {
    std::string where = where_field_->text();
    // The separator is written first, as plain text and outside the edit below; an empty field
    // gets none. The snippet itself goes through insertSnippet, so that its snippet syntax is
    // acted on.
    if (!where.empty()) where += ",";
    set_field_text(where_field_.get(), where);
    const SP<TextBufferView> view = where_field_->field()->view();
    TextBuffer* b = view->buffer();
    b->beginEdit("add_where_snippet");
    insertSnippet(view, utf8_to_utf32(substring(snippet)), SnippetVariables(), nullptr);
    b->endEdit();
}

// on_state_changed leaves an emptied replace field alone, so a later change of the shared
// replacement does not fill it again.
void find_in_files_panel::clear_replace_field() { replace_field_->field()->buffer()->clear(true); }

::size_hints find_in_files_panel::size_hints() {
    // The first child is the frame that build_layout added; without one the base class answers.
    return first_child ? first_child->size_hints() : control::size_hints();
}

void find_in_files_panel::layout() { fill_with_content(this); }
