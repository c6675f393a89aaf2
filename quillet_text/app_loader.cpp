/*
 * Brings the editor from scanned packages to restored windows and takes it down again. Both
 * session files and the minimap settings are read asynchronously, each between begin_load() and
 * finish_load(), and their results wait in members until on_app_ready() builds the window list,
 * restores a session and hands over the queued command lines. Later changes to resources,
 * settings, key maps or the theme come in through the overrides and refresh the menus, the
 * combined keys or the windows. Work that can finish late holds a copy of alive_ and does nothing
 * once the destructor has cleared the pointer in it.
 */
#include "quillet_text/app_loader.h"

#include <cerrno>
#include <cstring>
#include <map>

#include "core/clock.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/log_message_router.h"
#include "core/path_pattern.h"
#include "core/ui_post.h"
#include "px/dialogs.h"
#include "quillet_text/api_channels.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/file_watcher.h"
#include "quillet_text/state_file.h"
#include "ui/error_reporter.h"
#include "ui/settings_loader.h"
#include "ui/startup_cache.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/text_environment.h"

namespace {

// The size of a file that only an older major version ships; its package hides ours.
constexpr int64_t old_comment_size = 8826;

// These are the same patterns as in the table of build_generated_menus(). A pattern added there
// but not here gives a menu that does not follow added or deleted files.
const char* const generated_patterns[] = {"*.tmTheme", "*.dic", "*.quillet-macro", "*.quillet-build"};

// What restoring can use: an object whose "windows" (when there) is an array, or the windows
// array itself.
bool session_shape_ok(const value& v) {
    if (v.is_array()) return true;
    if (!v.is_object()) return false;
    const auto it = v.as_object().find("windows");
    // An object without "windows" passes, so {} is accepted, while {"windows": 3} is refused.
    return it == v.as_object().end() || it->second.is_array();
}

// Parses on the io side; the value reaches the loader on the UI side. A file that is there but
// gives no session comes with the reason.
struct session_read : read_file_callback {
    session_read(std::shared_ptr<app_loader*> alive, std::function<void(value&, const std::string&)> done)
        : alive(std::move(alive)), done(std::move(done)) {}
    void async_file_read(substring path, const char* data, uint64_t size) override {
        // Null data covers a missing, an oversized and an unreadable file alike, so the file's
        // status is asked for to tell them apart. Only a missing one leaves failure empty.
        if (!data) {
            file_info info;
            if (!stat_file(path.str().c_str(), info)) return;  // missing: no session
            failure = info.size > int64_t(session_size_limit)
                          ? "it is larger than " + std::to_string(session_size_limit) + " bytes"
                          : std::string("it cannot be read");
            return;
        }
        int32_t line = 0, column = 0;
        const char* message = "";
        if (!parse_json(substring(data, data + size), parsed, &line, &column, &message)) {
            LOG << "error parsing session: " << message << " at: " << line << ":" << column;
            failure = std::string(message) + " at line " + std::to_string(line + 1) + ", column " +
                      std::to_string(column + 1);
        } else if (!session_shape_ok(parsed)) {
            failure = "it holds no session";
        }
        // Half a session is no session: restoring it could drop what the other file holds.
        if (!failure.empty()) parsed = value();
    }
    // A missing file calls done too, with an empty value and an empty reason, so that the load
    // opened by read_session() is closed. With the loader gone nothing is called, because done
    // holds pointers into it.
    void file_read(substring, const char*, uint64_t) override {
        if (*alive) done(parsed, failure);
    }
    std::shared_ptr<app_loader*> alive;
    std::function<void(value&, const std::string&)> done;
    value parsed;
    std::string failure;
};

// The editor's reporter for the resource side (settings, key maps, menus): the process's
// notification manager. Before the loader has made it, the message waits on the UI queue,
// behind the step that makes it.
class notification_errors : public error_reporter {
public:
    void error_message(const std::string& text) override {
        if (NotificationManager* n = NotificationManager::instance()) {
            n->errorMessage(text);
            return;
        }
        px_post_function(
            [text] {
                // The manager is looked up again, since it may have been made while the message
                // waited. If there is still none, a plain message box shows the text.
                if (NotificationManager* n = NotificationManager::instance()) n->errorMessage(text);
                else px_show_error_message(nullptr, text.c_str());
            },
            0);
    }
};

// The reporter is a function static, so the pointer given to the base class stays valid for longer
// than any loader made in main.
error_reporter* process_notification_errors() {
    static notification_errors reporter;
    return &reporter;
}

// Only the completion counts here: the settings themselves are dropped and fn runs.
struct settings_done : load_settings_callback {
    explicit settings_done(std::function<void()> fn) : fn(std::move(fn)) {}
    void settings_loaded(SP<settings>) override { fn(); }
    std::function<void()> fn;
};

}  // namespace

std::string session_path(const std::string& state_folder) { return state_folder + "/Session.quillet_session"; }

std::string auto_save_session_path(const std::string& state_folder) {
    return state_folder + "/Auto Save Session.quillet_session";
}

app_loader::app_loader(const loader_paths& paths, const std::string& state_folder, const command_line_options* options,
                       std::vector<pending_command_line>* pending, log_message_router* router,
                       std::unique_ptr<app_extensions> extensions, error_reporter* errors)
    : base_app_loader(paths, errors ? errors : process_notification_errors()), state_folder_(state_folder),
      watcher_(std::make_unique<file_watcher>(&file_system())), session_settings_(new settings),
      window_factory_(std::make_unique<default_window_factory>()), menus_(&main_menu()),
      extensions_(extensions ? std::move(extensions) : std::make_unique<app_extensions>()), options_(options),
      pending_(pending), router_(router), alive_(std::make_shared<app_loader*>(this)) {}

// The order matters. Clearing *alive_ first silences pending reads and posts. The menu delegate
// and the window list are unregistered before they are freed, and only if they are still the
// registered ones. The window list goes before the text environment, watcher and window factory it
// was given as plain pointers, and the environment goes before the notification manager its
// loaders report through.
app_loader::~app_loader() {
    *alive_ = nullptr;
    if (px_get_menu_delegate() == menu_delegate_.get()) px_set_menu_delegate(nullptr);
    if (window_list_ && px_get_application_event_handler() == window_list_.get())
        px_set_application_event_handler(nullptr);
    menu_delegate_.reset();
    window_list_.reset();
    extensions_->destroy_loaders();
    stop_api();
    text_.reset();
    // The comparison leaves alone a manager that has since taken the place of the one made here.
    if (notifications_ && NotificationManager::instance() == notifications_) NotificationManager::destroyInstance();
    if (measuring_canvas_ && measuring_canvas() == measuring_canvas_) destroy_measuring_canvas();
    window_factory_.reset();
    watcher_.reset();
}

void app_loader::main_menu_registry::set_menu(const char* name, px_menu_item* root, arena* texts) {
    menu_->set_menu(name, root, texts);
}

// The target must be a member of this loader: it is written when the read ends, and only the alive
// check in session_read guards it. The file is set aside before finish_load(), because that call
// may lead to the ready step.
void app_loader::read_session(const std::string& path, value* target) {
    begin_load();
    file_system().read_file_async(path,
                                  new session_read(alive_,
                                                   [this, target, path](value& v, const std::string& failure) {
                                                       *target = std::move(v);
                                                       if (!failure.empty()) keep_unreadable_session(path, failure);
                                                       finish_load();
                                                   }),
                                  session_size_limit, 0);
}

void app_loader::keep_unreadable_session(const std::string& path, const std::string& failure) {
    // Moved before anything writes the session again: the next quit would write over it.
    std::string text = "Unable to read the session file " + path + ": " + failure + ".\n\n";
    // An empty result means that the move failed, with the cause in errno.
    const std::string aside = move_aside(path, "unreadable");
    if (!aside.empty()) text += "It has been kept as " + aside + ".";
    else text += std::string("It could not be moved aside: ") + std::strerror(errno) + ".";
    LOG << text;
    // No window exists yet, so the text is kept until on_app_ready() can show it.
    session_errors_.push_back(std::move(text));
}

void app_loader::read_state_files() {
    // Before anything of this run writes there.
    remove_stale_state_temporaries(state_folder_);
    read_session(session_path(state_folder_), &session_);
    read_session(auto_save_session_path(state_folder_), &auto_save_session_);
    // The names carry their own slash: a cache folder "/c" gives "/c/_Index" and "/c/_Update".
    for (const char* name : {"/_Index", "/_Update"}) remove_tree((paths().cache + name).c_str());
}

void app_loader::archive_packages_found(const std::vector<std::string>& archive_paths) {
    // The program's paths are already in native form here.
    extensions_->archive_packages_found(archive_paths);
}

void app_loader::resources_scanned() {
    // Made before the environment: its colour-scheme and syntax loaders report through the manager.
    if (!measuring_canvas_) measuring_canvas_ = create_measuring_canvas();
    if (!notifications_) notifications_ = create_notification_manager();
    text_ = std::make_unique<TextEnvironment>(&resources(), settings_files(), &menus_, window_factory_.get());
    // Keeps the ready step waiting until the minimap settings are in.
    begin_load();
    std::shared_ptr<app_loader*> alive = alive_;
    settings_files()->load_settings_async("Minimap.quillet-settings", new settings_done([this, alive] {
                                              if (*alive) finish_load();
                                          }));
    build_generated_menus();
    extensions_->create_loaders(resources());
    // The platform's application menu ("New Window") has no counterpart on this platform.
}

// Runs once after the scan, and again from end_changes() when a matching file came or went.
void app_loader::build_generated_menus() {
    struct generated {
        const char* name;
        const char* pattern;
        const char* command;
        const char* argument_key;
        const char* setting;  // null: no fixed arguments
        uint32_t kind;
    };
    // The first row passes the fixed arguments file = "Preferences.quillet-settings" and setting =
    // "color_scheme", with "value" as the separate key. The macros row has no setting, so its map
    // stays empty and its key is "file".
    static const generated menus[] = {
        {"color_schemes", "*.tmTheme", "set_user_setting", "value", "color_scheme", 1},
        {"dictionaries", "*.dic", "set_user_setting", "value", "dictionary", 1},
        {"macros", "*.quillet-macro", "run_macro_file", "file", nullptr, 4},
        {"build_systems", "*.quillet-build", "set_build_system", "file", nullptr, 3},
    };
    menu_loader& menu = main_menu();
    menu.begin_update();
    for (const generated& g : menus) {
        // Made anew for each row, or the fixed arguments of the dictionaries would carry over to
        // the macros.
        std::map<std::string, value> arguments;
        if (g.setting) {
            arguments["file"] = value("Preferences.quillet-settings");
            arguments["setting"] = value(g.setting);
        }
        // Registering a list under its name replaces the one made before.
        menu.add_resource_menu(g.name, &resources(), g.pattern, g.command, g.argument_key, arguments, g.kind);
    }
    menu.end_update();
}

// Only sets the flag. The rebuild waits for end_changes(), so a batch of three new macros and one
// deleted dictionary rebuilds the menus once.
void app_loader::flag_generated(substring path) {
    for (const char* pattern : generated_patterns)
        if (glob_match(pattern, path)) regenerate_menus_ = true;
}

void app_loader::on_resource_added(substring path) {
    base_app_loader::on_resource_added(path);
    flag_generated(path);
}

void app_loader::on_resource_deleted(substring path) {
    base_app_loader::on_resource_deleted(path);
    flag_generated(path);
}

void app_loader::end_changes() {
    base_app_loader::end_changes();
    if (regenerate_menus_) {
        regenerate_menus_ = false;
        build_generated_menus();
    }
}

// Refilled in place, never replaced: the window list holds a pointer to this map from
// on_app_ready() on.
void app_loader::rebuild_key_bindings() {
    combined_keys_.clear();
    combined_keys_.merge(key_bindings());
}

void app_loader::key_bindings_reloaded() { rebuild_key_bindings(); }

// A theme that loads before the window list exists is not lost, as on_app_ready() passes the
// current theme along.
void app_loader::theme_loaded() {
    if (window_list_) window_list_->set_theme(current_theme());
}

// The check is on unless the setting is a boolean false. A missing setting, or one of another type
// such as 0, leaves it on.
void app_loader::read_update_check() {
    bool on = true;
    const value* v = global_settings() ? global_settings()->get("update_check") : nullptr;
    if (v && v->is_bool()) on = v->as_bool();
    extensions_->set_update_check(on);
}

void app_loader::on_global_settings_changed() { read_update_check(); }

void app_loader::on_app_ready() {
    text_->connectPreferences();
    write_startup_cache();
    rebuild_key_bindings();

    // Most of these are plain pointers to what the loader owns or reaches, so all of it has to be
    // made by now and outlive the window list.
    window_list_services services;
    services.windows = window_factory_.get();
    services.files = &file_system();
    services.resources = &resources();
    services.watcher = watcher_.get();
    services.settings_files = settings_files();
    services.main_menu = &main_menu();
    services.router = router_;
    services.text = text_.get();
    services.global_settings = global_settings();
    services.session_settings = session_settings_;
    services.key_bindings = &combined_keys_;
    services.mouse_bindings = &mouse_bindings();
    services.current_theme = current_theme();
    services.state_folder = state_folder_;
    services.palette_commands = extensions_->commands();
    window_list_ = extensions_->create_window_list(services);
    px_set_application_event_handler(window_list_.get());
    menu_delegate_ = extensions_->create_menu_delegate(*window_list_, combined_keys_);
    if (menu_delegate_) px_set_menu_delegate(menu_delegate_.get());

    LOG << "pre session restore time: " << process_uptime_seconds();
    read_update_check();

    // The auto-saved session is passed ahead of the one from the last quit. A false result opens a
    // new window.
    if (!window_list_->load_session(auto_save_session_, session_)) window_list_->new_window();
    // Both values are released once used, as they can be large; session() and auto_save_session()
    // are empty from here on.
    auto_save_session_ = value();
    session_ = value();
    // Applied after the restore, so that it acts on the windows that are now there.
    if (options_) window_list_->apply_command_line(*options_);
    if (!is_development_layout()) extensions_->start_update_check(*window_list_);
    file_info info;
    // The file is looked up through the merged resources, so the size tells which package's copy
    // won.
    if (resources().stat_resource("Packages/Default/comment.py", info) && info.size == old_comment_size)
        show_error("It appears core Quillet Text 3 packages are being overriden by older ones from Quillet Text 2.\n\n"
                   "Quillet Text will not function correctly until these are removed.");

    std::shared_ptr<app_loader*> alive = alive_;
    px_post_function([] { start_file_loading(); }, 0);
    if (!session_errors_.empty())
        // Told over the restored window once start-up is through: the box waits for the user.
        px_post_function(
            [this, alive] {
                if (!*alive) return;
                for (const std::string& text : session_errors_) show_error(text);
                session_errors_.clear();
            },
            0);
    px_post_function(
        [this, alive] {
            if (*alive) extensions_->start_plugin_host(*window_list_, *settings_files(), resources(), *text_);
        },
        200);
    // Each full load of the snippets gives the main menu its "snippets" list.
    text_->snippetManager()->setMenuCallback([this, alive](px_menu_item* root, arena* texts) {
        if (*alive) {
            main_menu().set_menu("snippets", root, texts);
        } else {
            delete root;
            delete texts;
        }
    });
    px_post_function(
        [this, alive] {
            if (*alive) text_->snippetManager()->load();
        },
        500);

    // Taken before the router stops buffering, so that this work is not counted in the logged
    // time.
    const double startup = process_uptime_seconds();
    if (router_) router_->stop_buffering();
    LOG << "startup time: " << startup;

    if (pending_) {
        // Swapped out first: the loop then walks its own list, and main's is left empty, so no
        // command line is handled twice.
        std::vector<pending_command_line> handed;
        handed.swap(*pending_);
        for (pending_command_line& p : handed)
            window_list_->command_line_received(p.bytes.size(), p.bytes.data(), std::move(p.acknowledge));
    }
}
