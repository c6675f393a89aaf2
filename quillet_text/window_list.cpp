/*
 * Keeps the application's windows, writes and restores them as a session, and turns command lines,
 * opened files and quit requests into work on them. entries_ pairs each window with the platform
 * window it owns, while windows_ holds the same windows in order of use, the latest last, which is
 * why most searches run from the back. A new window is created, filled and only then shown. A
 * session change starts a chain of delayed auto-save steps; closing sets shutting_down_, which
 * stops that chain and lets the last destroyed window end the program. Hooks are asked first at
 * many steps, and the code here supplies a plain default or does nothing without them. Callbacks
 * that may run late hold the shared alive_ cell, which the destructor sets to null.
 */
#include "quillet_text/window_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>

#include "core/clock.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/path.h"
#include "core/stream_source.h"
#include "core/ui_post.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "quillet_text/about_window.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/app_loader.h"
#include "quillet_text/app_view_services.h"
#include "quillet_text/changelog_window.h"
#include "quillet_text/command_line_options.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/plugin_loader.h"
#include "quillet_text/state_file.h"
#include "quillet_text/text_sheet.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_environment.h"

namespace {

constexpr int32_t auto_save_delay_ms = 30000;
// A little under the delay, so a step that arrives slightly early still saves; with equal values
// it would miss the gap and wait for another full delay.
constexpr int64_t auto_save_min_gap_ms = 29000;
constexpr double default_width = 640, default_height = 480;

static_assert(session_size_limit >= 4 * 6 * uint64_t(session_contents_limit) + (64ull << 20),
              "a session with four of the largest buffers it keeps must fit");

// Null settings, a key that is not set and a value that is not a bool all give the fallback.
bool bool_setting(const SP<settings>& s, const char* key, bool fallback) {
    const value* v = s ? s->get(key) : nullptr;
    return v && v->is_bool() ? v->as_bool() : fallback;
}

// The fallback is scaled for the display but a stored number is used as it is. Anything under a
// scaled 16 gives the default, so a zero, negative or tiny stored size cannot produce an unusable
// window.
double size_setting(const SP<settings>& s, const char* key, double fallback) {
    const double scaled_default = px_scale_round(fallback);
    const value* v = s ? s->get(key) : nullptr;
    if (!v || !v->is_number()) return scaled_default;
    const double n = v->is_int() ? double(v->as_int()) : v->as_double();
    return n < px_scale_round(16) ? scaled_default : n;
}

// Stays 0 when the text does not start with a number; load_session then never finds an older
// version and opens no changelog.
int64_t build_number() {
    const char* text = get_build_number();
    int64_t n = 0;
    std::from_chars(text, text + std::strlen(text), n);
    return n;
}

bool has_extension(const std::string& path, const char* extension) {
    return path_extension(path) == substring(extension);
}

std::string with_extension(const std::string& path, const char* extension) {
    const substring ext = path_extension(path);
    // The extension comes without its dot, hence the extra 1: "a/b.quillet-project" becomes "a/b"
    // and then "a/b.quillet-workspace". A path without an extension just gets one added.
    std::string base = ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
    return base + "." + extension;
}

// "path:line" or "path:line:column" without its suffix; the path itself when it has none.
std::string strip_position(const std::string& path) {
    std::string p = path;
    // At most two suffixes go: "a.cpp:12:5" becomes "a.cpp:12" and then "a.cpp". A colon at the
    // very end, or one followed by anything but digits, ends the loop, so a drive letter's colon
    // stays.
    for (int i = 0; i < 2; ++i) {
        const size_t colon = p.rfind(':');
        if (colon == std::string::npos || colon + 1 == p.size()) break;
        bool digits = true;
        for (size_t k = colon + 1; k < p.size(); ++k) digits = digits && std::isdigit(static_cast<unsigned char>(p[k]));
        if (!digits) break;
        p.resize(colon);
    }
    return p;
}

// The session file's keys in the order they are written: the top level, each window's record
// (the window list's keys before the window state's), its groups, sheet and buffer records.
// Panels' states have names of their own and go before the window's settings.
const json_key_order* session_key_order() {
    // Each level is a static built once, and inner levels come before the outer ones because those
    // keep their addresses; the pointer returned stays valid for the whole run.
    static const json_key_order layout{{{"cols"}, {"rows"}, {"cells"}}};
    static const json_key_order flags{{{"side_bar_visible"},
                                       {"show_minimap"},
                                       {"show_tabs"},
                                       {"show_open_files"},
                                       {"status_bar_visible"},
                                       {"menu_visible"}}};
    static const json_key_order chooser{{{"width"}, {"height"}, {"last_filter"}, {"selected_items"}}};
    static const json_key_order sheet{
        {{"type"}, {"settings"}, {"buffer"}, {"file"}, {"semi_transient"}, {"stack_index"}}};
    static const json_key_order group{{{"sheets", &sheet}, {"selected"}}};
    static const json_key_order buffer{{{"file"}, {"contents"}, {"file_size"}, {"file_write_time"}, {"settings"}}};
    static const json_key_order state{{{"position"},
                                       {"window_id"},
                                       {"workspace_name"},
                                       {"layout", &layout},
                                       {"side_bar_visible"},
                                       {"show_minimap"},
                                       {"show_tabs"},
                                       {"show_open_files"},
                                       {"status_bar_visible"},
                                       {"menu_visible"},
                                       {"distraction_free", &flags},
                                       {"side_bar_width"},
                                       {"groups", &group},
                                       {"buffers", &buffer},
                                       {"selected_group"},
                                       {"folders"},
                                       {"expanded_folders"},
                                       {"project"},
                                       {"select_project", &chooser},
                                       {"command_palette", &chooser},
                                       {"auto_complete"},
                                       {"file_history"},
                                       {"*"},
                                       {"settings"},
                                       {"template_settings"},
                                       {"find_state"},
                                       {"build_system"},
                                       {"build_variant"},
                                       {"build_system_choices"},
                                       {"pinned_build_system"},
                                       {"save_all_on_build"},
                                       {"select_symbol"},
                                       {"select_file"}}};
    // The settings for new windows are ordered like a window's record, and "*" marks the place of
    // keys that are not listed.
    static const json_key_order session_settings{{{"new_window_settings", &state}, {"*"}}};
    static const json_key_order top{{{"windows", &state},
                                     {"last_window_id"},
                                     {"workspaces"},
                                     {"settings", &session_settings},
                                     {"folder_history"},
                                     {"log_indexing"},
                                     {"last_version"}}};
    return &top;
}

// Until the groups of a window are built elsewhere: one pane per cell, files opened as text
// sheets in the active group (an open one selected), new files as empty text sheets.
edit_window_parts stand_in_parts() {
    edit_window_parts parts;
    parts.set_layout = [](edit_window& w, const grid_layout& layout) {
        w.layout_cells() = layout;
        w.sheets()->set_group_count(int32_t(layout.cells.size()));
        while (w.pane_count() < layout.cells.size()) w.add_pane();
    };
    parts.open_file = [](edit_window& w, const std::string& path, int32_t group, int32_t flags) -> sheet* {
        // Flag 1 says the path may end in a position. A file that really has such a name wins: the
        // suffix is cut only when no file exists under the full path.
        const std::string file = (flags & 1) && !is_file(path.c_str()) ? strip_position(path) : path;
        if (group < 0) group = std::max(0, w.sheets()->active_group());
        // A file already open is selected in the group it is in, whatever group was asked for, so
        // the same path does not get a second sheet.
        for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients())
            if (s->file_path() == file) {
                w.sheets()->select_sheet(w.sheets()->group_of(s.get()), s.get(), false);
                return s.get();
            }
        SP<text_sheet> s(new text_sheet(w.sheet_services()));
        s->load_file(file, 0);
        w.sheets()->add_sheet(s, group, true, -1);
        return s.get();
    };
    parts.new_file = [](edit_window& w, int32_t group, int32_t flags) -> sheet* {
        if (group < 0) group = std::max(0, w.sheets()->active_group());
        SP<text_sheet> s(new text_sheet(w.sheet_services()));
        // Flag 4 makes the sheet transient; new_window uses it for the empty sheet a window starts
        // with.
        if (flags & 4) w.sheets()->set_transient_sheet(s, group);
        else w.sheets()->add_sheet(s, group, true, -1);
        return s.get();
    };
    return parts;
}

}  // namespace

std::string auto_save_temp_session_path(const std::string& state_folder) {
    return state_folder + "/Auto Save Temp Session.quillet_session";
}

// Ties a window to its platform object, so that a platform event can be led back to its window and
// both can be taken down together.
struct window_list::entry {
    SP<edit_window> window;
    window_impl* platform = nullptr;  // owned; deleted when its platform window is destroyed
};

window_list::window_list(window_list_services services, std::string state_folder, window_list_hooks hooks)
    : services_(std::move(services)), state_folder_(std::move(state_folder)), hooks_(std::move(hooks)),
      folder_history_(history_list::unique), alive_(std::make_shared<window_list*>(this)) {
    if (!hooks_.canvas) {
        // Made before the view services, which are given this canvas. The unique_ptr keeps
        // ownership; hooks_ carries the plain pointer that windows receive.
        canvas_ = std::make_unique<px_canvas>();
        hooks_.canvas = canvas_.get();
    }
    if (!hooks_.view_services) {
        view_services_ = std::make_unique<app_view_services>(services_.text ? services_.text->stylerManager() : nullptr,
                                                             hooks_.canvas);
        hooks_.view_services = view_services_.get();
    }
    // Counts as a save at start-up, so the first automatic write comes only after the minimum gap
    // has passed. It needs hooks_ to be set already, as now() may ask a hook.
    last_auto_save_ = now();
    add_app_commands(*this, services_.settings_files, app_commands_);
}

// The alive cell is cleared before anything else, so posted steps and window callbacks that run
// from here on find null and leave the list alone.
window_list::~window_list() {
    *alive_ = nullptr;
    shutting_down_ = 1;
    // Add-ons stop while the platform window still exists. With the handler removed,
    // window_destroyed is not called for these windows, so the platform object is deleted here and
    // only once.
    for (std::unique_ptr<entry>& e : entries_) {
        e->window->stop_addons();
        if (e->platform) {
            // Nobody hears of the window going; it goes at once, with the services it uses.
            e->platform->set_handler(nullptr);
            if (px_window* pw = e->platform->platform_window()) px_destroy_window(pw);
            delete e->platform;
        }
    }
    entries_.clear();
    windows_.clear();
}

int64_t window_list::now() const { return hooks_.now ? hooks_.now() : now_ms(); }

void window_list::show_error(const std::string& text) {
    if (hooks_.show_error) hooks_.show_error(text);
    else px_show_message(nullptr, text.c_str());
}

window_list::entry* window_list::find(edit_window* w) const {
    for (const std::unique_ptr<entry>& e : entries_)
        if (e->window.get() == w) return e.get();
    return nullptr;
}

window_list::entry* window_list::find(window_impl* w) const {
    for (const std::unique_ptr<entry>& e : entries_)
        if (e->platform == w) return e.get();
    return nullptr;
}

window_impl* window_list::platform_window_of(edit_window* w) const {
    entry* e = find(w);
    return e ? e->platform : nullptr;
}

// Windows without a platform window are passed over, so the result can differ from the last
// element of windows_.
edit_window* window_list::active_window() const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if ((*it)->has_platform_window()) return it->get();
    return nullptr;
}

edit_window* window_list::window_of(px_window* pw) const {
    // The test of pw keeps a null argument from matching a window that has no platform window.
    for (const SP<edit_window>& w : windows_)
        if (pw && control::px_window(w.get()) == pw) return w.get();
    return nullptr;
}

edit_window* window_list::window_with_workspace(const std::string& path) const {
    // Windows without a workspace have an empty path, so an empty argument must match none of
    // them.
    for (const SP<edit_window>& w : windows_)
        if (!path.empty() && w->workspace_path() == path) return w.get();
    return nullptr;
}

edit_window* window_list::window_with_folders(const std::vector<std::string>& paths) const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        edit_window& w = **it;
        if (!w.has_platform_window() || !w.folders()) continue;
        const folder_list& list = *w.folders();
        // Stays true for an empty list of paths, which would pick the latest window with a folder
        // list; apply_command_line gets here only with at least one folder.
        bool all = true;
        for (const std::string& p : paths) {
            // Compared as the folder list keeps roots: by bytes, without a trailing '/'.
            substring want(p);
            while (want.size() > 1 && want.end()[-1] == '/') want = substring(want.begin(), want.end() - 1);
            // By now "/src//" has become "/src", while a lone "/" keeps its slash.
            bool found = false;
            for (size_t i = 0; i < list.folders().size() && !found; ++i)
                found = want.compare(substring(list.folder_path(int32_t(i)))) == 0;
            all = all && found;
        }
        if (all) return &w;
    }
    return nullptr;
}

bool window_list::is_empty(edit_window& w) {
    // Looks at all_sheets, not the list with transients, so a new window with just its transient
    // sheet still counts as empty and can be reused.
    return w.sheets()->all_sheets().empty() && w.project_path().empty() && !w.has_folders();
}

// ---- windows

edit_window_services window_list::window_services(int32_t id, const std::string& workspace_path) {
    edit_window_services s;
    s.window_id = id;
    s.workspace_path = workspace_path;
    s.file_system = services_.files;
    s.resources = services_.resources;
    s.watcher = services_.watcher;
    s.settings_chain = services_.settings_files;
    s.menu_loader = services_.main_menu;
    s.log_router = services_.router;
    s.environment = services_.text;
    s.shared_settings = services_.global_settings;
    s.session_settings = services_.session_settings;
    s.factory = services_.windows;
    // Canvas and view services come from hooks_, not services_: the constructor has put its own
    // there when the caller gave none.
    s.canvas = hooks_.canvas;
    s.view_services = hooks_.view_services;
    s.palette_commands = services_.palette_commands;
    return s;
}

void window_list::store_new_window_settings() {
    edit_window* active = active_window();
    if (active && hooks_.write_new_window_settings) hooks_.write_new_window_settings(*active);
}

edit_window* window_list::new_window(int32_t id, const std::string& workspace_path) {
    // Runs before the new window joins the list, while active_window() is still the one whose
    // settings should carry over. The sizes are read afterwards, so a value the hook writes counts
    // at once.
    store_new_window_settings();
    const double width = size_setting(services_.session_settings, "new_window_width", default_width);
    const double height = size_setting(services_.session_settings, "new_window_height", default_height);
    // Id 0 asks for a fresh one. A restored id lifts the counter instead: with the last id at 4, a
    // new window gets 5; restoring 9 makes the next new one 10.
    if (id == 0) id = ++last_window_id_;
    else last_window_id_ = std::max(last_window_id_, id);

    edit_window_services s = window_services(id, workspace_path);
    // The parts are made while s is still filled; it is moved into the window further down. The
    // callbacks below are set only where the parts leave them empty.
    edit_window_parts parts = hooks_.make_parts ? hooks_.make_parts(s) : stand_in_parts();
    std::shared_ptr<window_list*> alive = alive_;
    // The list is reordered before the hook runs, so active_window() already gives the activated
    // window there.
    if (!parts.window_activated)
        parts.window_activated = [alive](edit_window& w) {
            if (!*alive) return;
            (*alive)->activate(&w);
            if ((*alive)->hooks_.window_activated) (*alive)->hooks_.window_activated();
        };
    if (!parts.find_application_command)
        parts.find_application_command = [alive](substring name) -> command* {
            return *alive ? (*alive)->find_app_command(name) : nullptr;
        };
    if (!parts.add_folder_history)
        parts.add_folder_history = [alive](const std::string& path) {
            if (*alive) (*alive)->folder_history_.add(path);
        };
    SP<edit_window> w(new edit_window(std::move(s), std::move(parts)));
    // Set before the platform window is created, so the window has its theme from the start.
    if (services_.current_theme) control::set_theme(w.get(), services_.current_theme);

    window_impl* platform =
        services_.windows ? services_.windows->create_window(width, height, "Quillet Text", 0, w.get()) : nullptr;
    // Nothing has been added to either list yet, so the window goes with w. Callers must expect
    // null; an id taken above stays used.
    if (!platform) {
        LOG << "Unable to create window";
        return nullptr;
    }
    platform->set_handler(this);
    platform->set_binding_source(services_.key_bindings);
    platform->set_mouse_bindings(services_.mouse_bindings);
    auto e = std::make_unique<entry>();
    e->window = w;
    e->platform = platform;
    entries_.push_back(std::move(e));
    windows_.push_back(w);
    // Comes after the window is in both lists, so callbacks from it can find the window. The
    // window is not shown yet: callers fill it and then call show().
    w->new_file(-1, 4);
    return w.get();
}

void window_list::show(edit_window* w) {
    if (entry* e = find(w); e && e->platform) {
        // The title is brought up to date first, so the window does not appear with an old one.
        w->update_title();
        e->platform->show();
    }
}

void window_list::new_window() {
    if (edit_window* w = new_window(0, "")) show(w);
}

void window_list::bring_forward(edit_window* w) {
    px_window* pw = w ? control::px_window(w) : nullptr;
    if (!pw) return;
    px_activate_window(pw);
    px_focus_window(pw);
}

void window_list::activate(edit_window* w) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [w](const SP<edit_window>& x) { return x.get() == w; });
    // Nothing to do for an unknown window or one that is already last.
    if (it == windows_.end() || it + 1 == windows_.end()) return;
    // Copied before the erase, which makes the iterator invalid. Activating A in A, B, C gives B,
    // C, A.
    SP<edit_window> keep = *it;
    windows_.erase(it);
    windows_.push_back(keep);
}

void window_list::notify_windows_closing(int32_t reason) {
    // A copy, because a window's answer to the notice could change windows_ during the loop.
    std::vector<SP<edit_window>> windows = windows_;
    for (const SP<edit_window>& w : windows) w->notify_closing(reason);
}

void window_list::update_titles() {
    for (const SP<edit_window>& w : windows_) w->update_title();
}

void window_list::set_theme(const SP<theme>& t) {
    // Kept as well as applied, since new_window and the about and changelog windows take their
    // theme from here.
    services_.current_theme = t;
    for (const SP<edit_window>& w : windows_) control::set_theme(w.get(), t);
}

void window_list::close_all_windows() {
    // Only the add-ons stop here; the windows stay in both lists until window_destroyed takes them
    // out.
    for (const SP<edit_window>& w : windows_) w->stop_addons();
}

// ---- session

int32_t window_list::session_save_mode() const {
    // Mode 2 is hot exit and wins over the other setting, 1 remembers the open files, and 0 makes
    // save_session_to write just the active window, without its workspace.
    if (hot_exit_enabled()) return 2;
    return bool_setting(services_.global_settings, "remember_open_files", false) ? 1 : 0;
}

bool window_list::hot_exit_enabled() const { return bool_setting(services_.global_settings, "hot_exit", true); }

// The result tells whether the state holds everything unsaved; false is no write error. out is
// always replaced by an object, so the caller can merge it even then.
bool window_list::write_state(edit_window& w, value& out, int32_t mode) {
    out = value(value::object_t{});
    if (hooks_.write_window_state) return hooks_.write_window_state(w, out, mode);
    // Nothing writes the sheets yet: a window with unsaved text is not whole in the session.
    for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients())
        if (s->is_dirty()) return false;
    return true;
}

// Returns whether the file was written. Whether it holds all unsaved text comes separately through
// whole_out, which is set only on success, so callers must give it a start value.
bool window_list::save_session_to(const std::string& path, int32_t mode, bool* whole_out) {
    value::array_t windows;
    bool whole = true;
    auto add = [&](edit_window& w, bool with_workspace) {
        value state;
        // write_state stands first so that it runs for every window; the other way round, the
        // first incomplete window would leave the later ones without their state.
        whole = write_state(w, state, mode) && whole;
        value::object_t record;
        if (px_window* pw = control::px_window(&w)) record["position"] = value(px_window_placement_string(pw));
        record["window_id"] = value(int64_t(w.window_id()));
        if (with_workspace) record["workspace_name"] = value(w.workspace_path());
        // Merged last, so a key the state shares with the values above replaces them.
        if (state.is_object())
            for (auto& [k, v] : state.as_object()) record[k] = v;
        windows.push_back(value(std::move(record)));
    };
    if (mode == 0) {
        if (edit_window* active = active_window()) add(*active, false);
    } else {
        // Written from least to most recently used; load_session creates windows in the same
        // order, so the latest is again added last.
        for (const SP<edit_window>& w : windows_) add(*w, true);
    }

    value::object_t top;
    top["windows"] = value(std::move(windows));
    top["last_window_id"] = value(int64_t(last_window_id_));
    top["workspaces"] = workspaces_.to_value();
    top["settings"] = services_.session_settings ? services_.session_settings->own_values() : value(value::object_t{});
    value::array_t history;
    // Index 0 is the newest entry, which is why loading goes through the array backwards.
    for (size_t i = 0; i < folder_history_.size(); ++i) history.push_back(value(folder_history_[i]));
    top["folder_history"] = value(std::move(history));
    top["log_indexing"] = value(bool(indexing_logging));
    top["last_version"] = value(int64_t(build_number()));

    inline_buffer text;
    write_json_pretty(value(std::move(top)), text, session_key_order());
    if (text.size() > session_size_limit) {
        // The loader would not read it back, and the old file may hold what this one lost.
        LOG << "Unable to write session file: " << path << " (" << text.size() << " bytes, more than "
            << session_size_limit << ")";
        return false;
    }
    if (!write_state_file(path, substring(text.data(), text.data() + text.size()))) {
        LOG << "Unable to write session file: " << path;
        return false;
    }
    if (whole_out) *whole_out = whole;
    return true;
}

void window_list::delete_auto_save() { delete_file(auto_save_session_path(state_folder_).c_str()); }

bool window_list::save_session_for_quit() {
    // Done before the session is built, because the session settings are written into it and
    // should hold what the hook stores now.
    store_new_window_settings();
    return save_session_to(session_path(state_folder_), session_save_mode());
}

// True only when the session is on disk and whole. left_out separates the two failures: it is true
// when the file was written but lacks some text, and false when the write itself failed, which is
// also shown to the user.
bool window_list::hot_exit_save(bool* left_out) {
    bool whole = false;
    if (left_out) *left_out = false;
    if (!save_session_to(session_path(state_folder_), 2, &whole)) {
        show_error("Unable to write session file: " + session_path(state_folder_));
        return false;
    }
    // Text the session left out is still only in memory (and perhaps the auto-save).
    if (!whole) {
        if (left_out) *left_out = true;
        return false;
    }
    // Removed only now that the session holds everything. load_session prefers an auto-save to the
    // session, so an old one must not stay behind after a good exit.
    delete_auto_save();
    return true;
}

// An auto-save that is not null replaces the session entirely; the two are not merged. A bare
// array is taken as the list of windows, with none of the top-level values.
bool window_list::load_session(const value& auto_save_session, const value& session) {
    const value& chosen = auto_save_session.is_null() ? session : auto_save_session;
    const value* windows = nullptr;
    int64_t last_version = 0;
    if (chosen.is_object()) {
        const value::object_t& top = chosen.as_object();
        auto get = [&](const char* key) -> const value* {
            auto it = top.find(key);
            return it == top.end() ? nullptr : &it->second;
        };
        windows = get("windows");
        // Restored before any window is made, so a record without an id gets a number above the
        // saved ones; new_window raises the counter further if a record has a larger id.
        if (const value* v = get("last_window_id"); v && v->is_int()) last_window_id_ = int32_t(v->as_int());
        if (const value* v = get("workspaces"); v && v->is_object()) workspaces_.load(*v);
        if (const value* v = get("folder_history"); v && v->is_array()) {
            folder_history_.clear();
            const value::array_t& a = v->as_array();
            // add puts each entry in front, so the oldest goes in first.
            for (auto it = a.rbegin(); it != a.rend(); ++it)
                if (it->is_string()) folder_history_.add(it->as_string());
        }
        if (services_.session_settings) {
            const value* v = get("settings");
            // Without a usable "settings" object the values are emptied, not kept. This comes
            // before the windows are made, as new_window reads its sizes from them.
            services_.session_settings->set_values(v && v->is_object() ? *v : value(value::object_t{}));
        }
        if (const value* v = get("log_indexing"); v && v->is_bool()) indexing_logging = v->as_bool();
        if (const value* v = get("last_version"); v && v->is_int()) last_version = v->as_int();
    } else if (chosen.is_array()) {
        windows = &chosen;
    }
    // When windows are already open, the top-level values above have still been taken over; only
    // the saved windows are ignored.
    if (!windows_.empty() || !windows || !windows->is_array()) return false;

    for (const value& record : windows->as_array()) {
        if (!record.is_object()) continue;
        const value::object_t& r = record.as_object();
        int32_t id = 0;
        std::string workspace;
        if (auto it = r.find("window_id"); it != r.end() && it->second.is_int()) id = int32_t(it->second.as_int());
        if (auto it = r.find("workspace_name"); it != r.end() && it->second.is_string())
            workspace = it->second.as_string();
        // A window whose workspace file no longer exists is not restored at all, while one without
        // a workspace is.
        if (!workspace.empty() && !is_file(workspace.c_str())) continue;
        edit_window* w = new_window(id, workspace);
        if (!w) continue;
        // State and placement go in before show(), so the window appears where it was and already
        // filled.
        if (hooks_.read_window_state) hooks_.read_window_state(*w, record);
        if (auto it = r.find("position"); it != r.end() && it->second.is_string())
            if (px_window* pw = control::px_window(w))
                px_restore_window_placement(pw, it->second.as_string().c_str(),
                                            bool_setting(services_.global_settings, "remember_full_screen", false));
        show(w);
    }
    // 0 means the session named no version, as on a first run, and opens nothing. A session from
    // build 100 read by build 120 opens the changelog.
    if (last_version != 0 && last_version < build_number()) open_changelog();
    return !windows_.empty();
}

// ---- auto-save

void window_list::post_auto_save(int32_t delay_ms) {
    // The step may fall due after the list is gone, so it holds the shared cell and not this. If
    // posts 7 and 8 are both pending, 7 finds the counter at 8 and does nothing.
    std::shared_ptr<window_list*> alive = alive_;
    // Only the newest post runs the step: one chain of steps, however often it is restarted.
    const uint64_t generation = ++auto_save_generation_;
    px_post_function(
        [alive, generation] {
            if (*alive && (*alive)->auto_save_generation_ == generation) (*alive)->auto_save_session();
        },
        delay_ms);
}

void window_list::cancel_shutdown() {
    // Cleared first, since a step that finds the flag set would stop again.
    shutting_down_ = 0;
    // A step that fell due during the question stopped; changes made before it still need one.
    if (session_changed_) post_auto_save(auto_save_delay_ms);
}

void window_list::mark_session_changed() {
    if (shutting_down_) return;
    // Only the first change since the last save posts a step; later ones are covered by the one
    // already waiting. Posting on each change would replace the waiting step and put the save off
    // as long as changes kept coming.
    if (!session_changed_) post_auto_save(auto_save_delay_ms);
    session_changed_ = 1;
}

void window_list::auto_save_now() {
    if (shutting_down_) return;
    // 0 makes the gap test pass for any ordinary clock value. The new post replaces a waiting
    // step, and the write happens when that post runs, not inside this call.
    last_auto_save_ = 0;
    session_changed_ = 1;
    post_auto_save(0);
}

void window_list::auto_save_session() {
    // Ends the chain: after a good save one more step comes, finds nothing changed and posts no
    // other. The next change starts the chain again.
    if (!session_changed_) return;
    // Returns without posting, so nothing is written while closing; session_changed_ stays set,
    // and cancel_shutdown uses it to start again.
    if (shutting_down_) {
        LOG << "auto-save waits while closing";
        return;
    }
    const int64_t t = now();
    // With the last save at 100000, a step at 130000 writes, while one at 120000 only posts the
    // next step.
    if (t - last_auto_save_ > auto_save_min_gap_ms) {
        const std::string temp = auto_save_temp_session_path(state_folder_);
        // Only a whole temporary file replaces the last good auto-save.
        if (save_session_to(temp, 2)) {
            if (rename_file(temp.c_str(), auto_save_session_path(state_folder_).c_str())) {
                // The change flag is cleared only after the rename, so a failure at either stage
                // leaves it set and the post at the end tries again.
                last_auto_save_ = t;
                session_changed_ = 0;
                auto_save_failed_ = false;
            } else {
                LOG << "Unable to write session file: " << auto_save_session_path(state_folder_);
            }
        }
        // Still set here means that the write or the rename just failed.
        if (session_changed_ && !auto_save_failed_) {
            // Once per run of failures: a box every 30 s would stop the user working.
            auto_save_failed_ = true;
            show_error("Unable to write session file: " + auto_save_session_path(state_folder_));
        }
    }
    post_auto_save(auto_save_delay_ms);
}

// ---- closing and quitting

bool window_list::save_workspace(edit_window& w, int32_t mode) {
    // Without a hook there is nothing to save, which counts as success.
    return hooks_.save_workspace ? hooks_.save_workspace(w, mode) : true;
}

bool window_list::close_for_exit(edit_window& w, bool keep_with_workspace, int32_t mode) {
    if (hooks_.close_all_for_exit) return hooks_.close_all_for_exit(w, keep_with_workspace, mode);
    if (!save_workspace(w, mode)) return false;
    // Under hot exit the save above has kept this window with its workspace, so its sheets need no
    // questions.
    if (keep_with_workspace && mode == 2 && !w.workspace_path().empty()) return true;
    px_window* pw = control::px_window(&w);
    // Asks sheet by sheet, and the first refusal stops the whole close, leaving the remaining
    // sheets unasked.
    for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients())
        if (s->needs_save() && !s->confirm_close(pw)) return false;
    return true;
}

bool window_list::close_requested(window_impl* platform) {
    entry* e = find(platform);
    // A platform window that is not in the list may always close.
    if (!e) return true;
    edit_window& w = *e->window;
    const int32_t mode = session_save_mode();
    bool keep = hot_exit_enabled();
    bool hot_exit_failed = false;
    // Closing the last window ends the program, so the session is written here. With other windows
    // still open only this one is asked about.
    if (windows_.size() == 1) {
        // Set before the saves, so no auto-save step writes in between, and window_destroyed will
        // quit once this window is gone.
        shutting_down_ = 1;
        if (keep) {
            // Unasked only when everything unsaved is on disk; otherwise the questions come.
            const bool workspace = save_workspace(w, 2);
            // With the workspace unsaved the session is still written, the auto-save kept.
            bool session = false;
            if (workspace) session = hot_exit_save();
            else save_session_to(session_path(state_folder_), 2);
            if (!workspace || !session) {
                // Without keep, close_for_exit asks about every sheet that needs saving, even in a
                // window with a workspace.
                keep = false;
                hot_exit_failed = true;
                if (!workspace) show_error("Unable to save the workspace; unsaved files are asked about.");
            } else {
                return true;
            }
        } else {
            // Written before the questions, while the window still has its sheets.
            save_session_for_quit();
        }
    }
    const bool agreed = close_for_exit(w, keep, keep ? 2 : mode);
    // A refusal means the program goes on: the flag set above is taken back and the auto-save
    // chain restarted if changes are waiting.
    if (!agreed) cancel_shutdown();
    // After a failed hot exit the auto-save stays: it may be the only copy of the session.
    else if (windows_.size() == 1 && !keep && !hot_exit_failed) delete_auto_save();
    return agreed;
}

bool window_list::quit_requested() {
    if (hot_exit_enabled()) {
        shutting_down_ = 1;
        bool whole = hot_exit_save();
        // save_workspace stands first so that every workspace is saved even after an earlier
        // failure.
        for (const SP<edit_window>& w : windows_) whole = save_workspace(*w, 2) && whole;
        if (whole) return true;
        shutting_down_ = 0;
        // Something unsaved is not on disk: ask as a quit without hot exit does.
    }
    // Written before any window is asked, so it lists all of them as they are now.
    save_session_for_quit();
    shutting_down_ = 1;
    // A copy, since windows could be closed or reordered while the questions are up; bring_forward
    // alone may move a window to the end of windows_.
    const std::vector<SP<edit_window>> all = windows_;
    for (const SP<edit_window>& w : all) {
        // Shows the user which window the coming questions belong to.
        bring_forward(w.get());
        if (!close_for_exit(*w, false, session_save_mode())) {
            cancel_shutdown();
            return false;
        }
    }
    // Only after every window has agreed; a refusal above leaves the auto-save in place.
    delete_auto_save();
    return true;
}

void window_list::window_destroyed(window_impl* platform) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [platform](const std::unique_ptr<entry>& e) { return e->platform == platform; });
    // A platform object that is not in the list is still deleted here.
    if (it == entries_.end()) {
        delete platform;
        return;
    }
    // Holds the window past both erases, so its add-ons can stop and it outlives the platform
    // object; it is let go before the quit.
    SP<edit_window> w = (*it)->window;
    entries_.erase(it);
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
    w->stop_addons();
    delete platform;
    w = nullptr;
    // Without the flag the program keeps running with no windows, and reopen or a command line can
    // make a new one.
    if (windows_.empty() && shutting_down_) px_quit();
}

// ---- command lines and opening

void window_list::command_line_received(size_t size, const char* bytes, std::function<void()> acknowledge) {
    handle_command_line_blob(size, bytes, std::move(acknowledge));
}

void window_list::handle_command_line_blob(size_t size, const char* bytes, std::function<void()> notify) {
    command_line_options options;
    if (!deserialise_command_line(bytes, size, options)) {
        LOG << "ERROR: invalid command line";
        return;
    }
    apply_command_line(options, std::move(notify));
}

void window_list::apply_command_line(const command_line_options& options) { apply_command_line(options, nullptr); }

sheet* window_list::open_in(edit_window& w, const std::string& path, int32_t flags) {
    return w.open_file(path, -1, flags);
}

// First chooses a window, then gives it the workspace or project, the files and folders, and last
// the commands. notify is called once per entry in files: when its sheet closes, or at once if
// there is no sheet to wait for.
void window_list::apply_command_line(const command_line_options& options, std::function<void()> notify) {
    bool want_new = options.new_window != 0;
    std::vector<std::string> folders;
    // Folders ask for a window of their own unless "add" is given, which puts them into the active
    // one.
    if (!options.add && !options.new_window)
        for (const std::string& f : options.files)
            if (is_directory(f.c_str())) folders.push_back(f);
    if (!folders.empty()) want_new = true;
    const bool for_project = !options.projects.empty() || !options.workspaces.empty();
    if (!options.add && for_project) want_new = true;

    edit_window* w = active_window();
    bool made = false;
    // An empty active window serves as the new one, even when a new window was asked for outright.
    if (want_new && w && is_empty(*w)) want_new = false;
    // A window that already shows every folder takes the command line, as files go to the window
    // that has them: a restored session and the same folder argument would otherwise add a window
    // at every start.
    if (want_new && !options.new_window && !for_project)
        if (edit_window* has = window_with_folders(folders)) {
            w = has;
            want_new = false;
        }
    if (!w || want_new) {
        w = new_window(0, "");
        if (!w) {
            // Nothing opens, so nothing will ever close: let a waiting instance go.
            if (notify)
                for (size_t i = 0; i < options.files.size(); ++i) notify();
            return;
        }
        made = true;
    }

    if (!options.workspaces.empty()) {
        // One window takes one workspace, so the last given counts, and a workspace wins over any
        // project.
        if (hooks_.switch_workspace) hooks_.switch_workspace(*w, options.workspaces.back());
    } else if (!options.projects.empty()) {
        const std::string& project = options.projects.back();
        const std::string workspace = with_extension(project, "quillet-workspace");
        // The project's workspace sits beside it under the same name; an empty JSON object is
        // written when there is none yet.
        if (!is_file(workspace.c_str())) write_state_file(workspace, substring("{}"));
        if (hooks_.switch_workspace) hooks_.switch_workspace(*w, workspace);
        // A window that took the workspace has read its project (this one, unless the workspace
        // names another); reading it here as well would report a bad project file twice.
        if (w->workspace_path() != workspace) w->set_project_path(project);
    }

    for (const std::string& f : options.files) {
        sheet* s = nullptr;
        if (is_directory(f.c_str())) {
            w->add_folder(f, false);
        } else {
            // A path that is no file may be "a.cpp:12", so flag 1 lets open_file look for a
            // position at its end.
            s = open_in(*w, f, is_file(f.c_str()) ? 0 : 1);
        }
        if (!notify) continue;
        // A folder or a file that did not open never closes: it is acknowledged at once.
        if (s) s->add_close_callback(notify);
        else notify();
    }

    // A new window is shown only now that it is filled. "background" holds back just an existing
    // window.
    if (made) show(w);
    else if (!options.background) bring_forward(w);

    // Commands run last, so they find the files and folders already open.
    for (const std::string& c : options.commands)
        if (!c.empty() && hooks_.run_command) hooks_.run_command(*w, c);
}

void window_list::open_folder(const std::string& path) {
    folder_history_.add(path);
    edit_window* w = active_window();
    bool made = false;
    if (!w || !is_empty(*w)) {
        w = new_window(0, "");
        if (!w) return;
        made = true;
    }
    w->add_folder(path, false);
    if (made) show(w);
}

void window_list::open_files(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& p : paths) {
        // Each workspace or project file gets a window of its own, and the remaining paths are
        // handled together below.
        if (has_extension(p, "quillet-workspace")) {
            if (edit_window* w = new_window(0, "")) {
                if (hooks_.switch_workspace) hooks_.switch_workspace(*w, p);
                show(w);
            }
        } else if (has_extension(p, "quillet-project")) {
            if (edit_window* w = new_window(0, "")) {
                w->set_project_path(p);
                show(w);
            }
        } else {
            files.push_back(p);
        }
    }
    // Reached with only workspaces and projects, or with no paths at all; the last window in the
    // list comes to the front.
    if (files.empty()) {
        if (!windows_.empty()) bring_forward(windows_.back().get());
        return;
    }
    // If one window already has every file open, it is used and only the first file is selected; a
    // window with just some of them does not count.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        edit_window& w = **it;
        bool all = true;
        for (const std::string& f : files) {
            bool found = false;
            for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients()) found = found || s->file_path() == f;
            all = all && found;
        }
        if (all) {
            open_in(w, files.front(), 0);
            bring_forward(&w);
            return;
        }
    }
    edit_window* w = active_window();
    bool made = false;
    if (!w || bool_setting(services_.global_settings, "open_files_in_new_window", true)) {
        w = new_window(0, "");
        if (!w) return;
        made = true;
    }
    for (const std::string& f : files) {
        // Flag 0 takes the path literally, so no position is cut off its end.
        if (is_directory(f.c_str())) w->add_folder(f, false);
        else open_in(*w, f, 0);
    }
    if (made) show(w);
}

// Puts an empty file into the most recently used window that still has a platform window, and
// makes a window only when there is none.
void window_list::reopen() {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if ((*it)->has_platform_window()) {
            (*it)->new_file();
            return;
        }
    new_window();
}

// ---- application commands

command* window_list::find_app_command(substring name) {
    // Built-in commands are searched first, so a plugin cannot replace one by using its name.
    for (const std::unique_ptr<command>& c : app_commands_)
        if (name == substring(c->name())) return c.get();
    // Plugins' application commands come after the built-in ones.
    plugin_loader* plugins = plugin_loader::current();
    return plugins ? plugins->find_application_command(name) : nullptr;
}

// With empty_window false any active window will do; with true it must be empty, or a new one is
// made. Returns null, with made false, when no window could be created.
edit_window* window_list::target_window(bool empty_window, bool& made) {
    made = false;
    edit_window* w = active_window();
    if (w && (!empty_window || is_empty(*w))) return w;
    w = new_window(0, "");
    made = w != nullptr;
    return w;
}

void window_list::open_project(const std::string& path, bool empty_window) {
    bool made = false;
    edit_window* w = target_window(empty_window, made);
    if (!w) return;
    w->set_project_path(path);
    show(w);
}

void window_list::open_workspace(const std::string& path, bool empty_window) {
    bool made = false;
    edit_window* w = target_window(empty_window, made);
    if (!w) return;
    if (hooks_.switch_workspace) hooks_.switch_workspace(*w, path);
    show(w);
}

void window_list::open_project_or_workspace(const std::string& path, bool empty_window) {
    if (substring(path).ends_with("quillet-workspace")) {
        open_workspace(path, empty_window);
        return;
    }
    const std::string workspace = with_extension(path, "quillet-workspace");
    // A project is opened through the workspace beside it: "p.quillet-project" leads to
    // "p.quillet-workspace", created when it is not there.
    if (!is_file(workspace.c_str()) && !write_state_file(workspace, substring("{}"))) {
        // Opening a workspace that is not there would leave the window without its project.
        show_error("Unable to write workspace " + to_native_path(workspace));
        return;
    }
    open_workspace(workspace, empty_window);
}

void window_list::new_window_for_project() {
    edit_window* active = active_window();
    if (!active || active->project_path().empty()) return;
    // Taken before new_window, which adds a window that then counts as the active one and has no
    // project.
    const std::string project = active->project_path();
    edit_window* w = new_window(0, "");
    if (!w) return;
    w->set_project_path(project);
    show(w);
}

namespace {

// Exactly one chosen file, or empty.
std::string prompt_one_file(std::vector<px_file_filter> filters) {
    std::vector<std::string> paths;
    // A cancelled dialog gives an empty path, and the callers below then do nothing.
    if (!px_show_open_dialog(nullptr, filters, get_default_dir().c_str(), 0, paths) || paths.size() != 1) return {};
    return paths[0];
}

const px_file_filter project_filter{"Quillet Text Project", {"quillet-project"}};
const px_file_filter workspace_filter{"Quillet Text workspace", {"quillet-workspace"}};

}  // namespace

void window_list::prompt_open_project(bool empty_window) {
    const std::string path = prompt_one_file({project_filter});
    if (!path.empty()) open_project(path, empty_window);
}

void window_list::prompt_open_workspace(bool empty_window) {
    const std::string path = prompt_one_file({workspace_filter});
    if (!path.empty()) open_workspace(path, empty_window);
}

void window_list::prompt_open_project_or_workspace(bool empty_window) {
    const std::string path = prompt_one_file({project_filter, workspace_filter});
    if (!path.empty()) open_project_or_workspace(path, empty_window);
}

void window_list::clear_folder_history() { folder_history_.clear(); }

void window_list::clear_folder_history_and_workspaces() {
    folder_history_.clear();
    workspaces_.set_current("");
}

void window_list::show_about() {
    // Null when no window is open; the about window then has no owner.
    window_impl* owner = platform_window_of(active_window());
    if (hooks_.app_commands.show_about) hooks_.app_commands.show_about(owner);
    else if (services_.windows)
        show_about_window(owner, *services_.windows, services_.current_theme, services_.key_bindings);
}

void window_list::open_changelog() {
    if (hooks_.show_changelog) hooks_.show_changelog();
    else if (services_.files && services_.windows)
        show_changelog(*services_.files, *services_.windows, services_.current_theme, services_.key_bindings);
}
