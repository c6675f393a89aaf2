#include "quillet_text/base_app_loader.h"

#include <algorithm>

#include "core/clock.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/io/url_registry.h"
#include "core/json.h"
#include "core/log.h"
#include "core/path.h"
#include "core/path_pattern.h"
#include "core/ui_queue.h"
#include "core/value.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "px/texture.h"
#include "ui/animation_settings.h"
#include "ui/error_reporter.h"
#include "ui/load_value.h"
#include "ui/name_order.h"
#include "ui/package_mounts.h"
#include "ui/resource_protocol.h"
#include "ui/smooth_scroll.h"
#include "ui/window_impl.h"
#include "vantrel/text/encodings.h"

namespace {

const char keymap_name[] = "Default.quillet-keymap";
const char mousemap_name[] = "Default.quillet-mousemap";
const char menu_name[] = "Main.quillet-menu";
const char preferences_name[] = "Preferences.quillet-settings";
const char default_theme[] = "Default.quillet-theme";
// More changes than this, each less than the interval after the one before, stop the rescans.
constexpr int32_t ignore_loop_limit = 10;
constexpr int64_t ignore_loop_interval_ms = 2000;

using alive_handle = std::shared_ptr<base_app_loader*>;

struct value_callback : load_value_callback {
    explicit value_callback(std::function<void(value&, const std::vector<load_error>&)> fn) : fn(std::move(fn)) {}
    void value_loaded(substring, value& combined, const std::vector<load_error>& errors) override {
        fn(combined, errors);
    }
    std::function<void(value&, const std::vector<load_error>&)> fn;
};

struct settings_callback : load_settings_callback {
    explicit settings_callback(std::function<void(SP<settings>)> fn) : fn(std::move(fn)) {}
    void settings_loaded(SP<settings> top) override { fn(std::move(top)); }
    std::function<void(SP<settings>)> fn;
};

struct scanned_callback : resources_scanned_callback {
    explicit scanned_callback(std::function<void()> fn) : fn(std::move(fn)) {}
    void resources_scanned(resource_loader*) override {
        if (fn) fn();
    }
    std::function<void()> fn;
};

// Parses on the io side, hands the names over on the UI side.
struct ignored_cache_read : read_file_callback {
    ignored_cache_read(alive_handle alive, std::function<void(bool, std::vector<std::string>&)> fn)
        : alive(std::move(alive)), fn(std::move(fn)) {}
    void async_file_read(substring, const char* data, uint64_t size) override {
        if (!data) return;
        value v;
        if (!parse_json(substring(data, data + size), v) || !v.is_array()) return;
        parsed = true;
        for (const value& e : v.as_array())
            if (e.is_string()) names.push_back(e.as_string());
    }
    void file_read(substring, const char*, uint64_t) override {
        if (*alive) fn(parsed, names);
    }
    alive_handle alive;
    std::function<void(bool, std::vector<std::string>&)> fn;
    bool parsed = false;
    std::vector<std::string> names;
};

std::string list_text(const std::vector<std::string>& names) {
    std::string out = "[";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + names[i] + "\"";
    }
    return out + "]";
}

bool equals_nocase(substring a, const char* b) {
    substring s(b);
    if (a.size() != s.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = s[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

const value* setting(const SP<settings>& s, const char* key) { return s ? s->get(key) : nullptr; }

bool read_bool(const SP<settings>& s, const char* key, bool& out) {
    const value* v = setting(s, key);
    if (!v || !v->is_bool()) return false;
    out = v->as_bool();
    return true;
}

bool read_number(const SP<settings>& s, const char* key, double& out) {
    const value* v = setting(s, key);
    if (!v) return false;
    if (v->is_int()) out = double(v->as_int());
    else if (v->is_double()) out = v->as_double();
    else return false;
    return true;
}

}  // namespace

std::string ignored_packages_cache_path(const std::string& cache_folder) {
    return cache_folder + "/Default/Ignored Packages.cache";
}

base_app_loader::base_app_loader(const loader_paths& paths, error_reporter* errors)
    : paths_(paths), files_(px_ui_work_queue(), std::clamp(paths.io_worker_count, 1, 256)),
      resources_(std::make_unique<resource_loader>(".quillet-package", &files_, compare_package_names)),
      archives_(std::make_unique<resource_loader>(".zip", &files_, compare_package_archive_names)),
      ignored_(paths.default_ignored_packages), errors_(errors), alive_(std::make_shared<base_app_loader*>(this)) {
    url_registry::register_protocol(new file_protocol(&files_));
    url_registry::register_protocol(new resource_protocol(resources_.get()));
}

base_app_loader::~base_app_loader() {
    *alive_ = nullptr;
    if (global_settings_) global_settings_->remove_observers(this);
    remove_named_callbacks(this);
    resources_->remove_listener(this);
    archives_->remove_and_delete_listeners(this);
    // The protocols read through the trees that go with this loader.
    url_registry::clear();
    theme_.reset();
}

bool base_app_loader::init() {
    if (paths_.io_worker_count < 1 || paths_.io_worker_count > 256 || paths_.executable.empty() ||
        paths_.data.empty() || paths_.packages.empty() || paths_.cache.empty())
        return false;
    outstanding_ += 2;
    join_ += 2;
    alive_handle alive = alive_;
    files_.read_file_async(ignored_packages_cache_path(paths_.cache),
                           new ignored_cache_read(alive,
                                                  [this](bool parsed, std::vector<std::string>& names) {
                                                      if (parsed) {
                                                          ignored_ = std::move(names);
                                                          LOG << "ignored_packages: " << list_text(ignored_);
                                                      }
                                                      join_step();
                                                  }),
                           default_read_limit, 0);

    ++outstanding_;
    ++join_;
    archives_->set_mounts(
        archive_scan_mounts(paths_.executable_folder, paths_.data), new scanned_callback([this, alive] {
            if (!*alive) return;
            archives_->add_coalesced_listener(this, "*.quillet-package", [this] { scan_packages({}); });
            join_step();
        }));
    read_state_files();
    join_step();
    return true;
}

void base_app_loader::join_step() {
    if (--join_ == 0) {
        resources_->set_filter(ignored_package_filter(ignored_, paths_.packages));
        ++outstanding_;  // ends when the theme has loaded
        alive_handle alive = alive_;
        scan_packages([this, alive] {
            if (*alive) on_resources_scanned();
        });
    }
    load_finished();
}

void base_app_loader::scan_packages(std::function<void()> done) {
    mount_list mounts = package_mounts(*archives_, ignored_, paths_.packages, paths_.cache);
    std::vector<std::string> archive_paths;
    for (size_t i = 0; i + 2 < mounts.size(); ++i) archive_paths.push_back(mounts[i].second);
    resources_->set_mounts(mounts, done ? new scanned_callback(std::move(done)) : nullptr);
    archive_packages_found(archive_paths);
}

void base_app_loader::on_resources_scanned() {
    alive_handle alive = alive_;
    ++outstanding_;
    start_load_value(keymap_name, load_value_concatenate, resources_.get(),
                     new value_callback([this](value& v, const std::vector<load_error>& errors) {
                         report(errors);
                         load_binding_map_from_value(v, key_bindings_);
                         load_finished();
                     }));
    ++outstanding_;
    start_load_value(mousemap_name, load_value_concatenate, resources_.get(),
                     new value_callback([this](value& v, const std::vector<load_error>& errors) {
                         report(errors);
                         mouse_bindings_.load_from_value(v);
                         load_finished();
                     }));
    ++outstanding_;
    start_load_value(menu_name, load_value_merge_by_id, resources_.get(),
                     new value_callback([this](value& v, const std::vector<load_error>& errors) {
                         report(errors);
                         main_menu_.set_main_menu(v);
                         load_finished();
                     }));
    settings_loader_ = std::make_unique<settings_loader>(resources_.get(), errors_);
    resources_->add_listener(settings_loader_.get(), settings_loader_.get());
    ++outstanding_;
    settings_loader_->load_settings_async(preferences_name, new settings_callback([this, alive](SP<settings> top) {
                                              if (!*alive) return;
                                              global_settings_ = std::move(top);
                                              on_global_settings_loaded();
                                          }));
    add_named_callback(this, "reload_file_settings", [this](const value&) {
        if (global_settings_) global_settings_->notify_observers();
    });
    ++outstanding_;
    settings_loader_->load_settings_async("Widget.quillet-settings", new settings_callback([this, alive](SP<settings>) {
                                              if (*alive) load_finished();
                                          }));
    ++outstanding_;
    settings_loader_->load_settings_async("Widget - Theme.quillet-settings",
                                          new settings_callback([this, alive](SP<settings> top) {
                                              if (!*alive) return;
                                              widget_theme_settings_ = std::move(top);
                                              load_finished();
                                          }));
    ++outstanding_;
    resources_scanned();
    load_finished();
}

std::string base_app_loader::theme_setting() const {
    const value* v = setting(global_settings_, "theme");
    return v && v->is_string() ? v->as_string().str() : std::string(default_theme);
}

void base_app_loader::on_global_settings_loaded() {
    widget_settings_ = SP<settings>(new settings);
    widget_settings_->add_parent(global_settings_);
    const value* overlay = setting(global_settings_, "overlay_scroll_bars");
    widget_settings_->set("overlay_scroll_bars",
                          value(overlay && overlay->is_string() && overlay->as_string() == "enabled"));
    start_theme_load(true);
    double scale = 0;
    if (read_number(global_settings_, "dpi_scale", scale) && scale >= 0.1 && scale <= 4) px_set_dpi_scale(scale);
    global_settings_loaded();
    load_finished();
}

void base_app_loader::start_theme_load(bool first) {
    theme_name_ = theme_setting();
    theme_ = SP<theme>(new theme);
    struct completion_data {
        alive_handle alive;
        bool first;
    };
    theme_->load(
        theme_name_, resources_.get(), widget_settings_,
        [](void* data, theme*) {
            std::unique_ptr<completion_data> d(static_cast<completion_data*>(data));
            base_app_loader* self = *d->alive;
            if (!self) return;
            if (d->first) self->load_finished();
            else self->theme_loaded();
        },
        new completion_data{alive_, first});
}

void base_app_loader::load_finished() {
    if (--outstanding_ != 0 || loaded_) return;
    loaded_ = true;
    resources_->add_listener(this, this);
    if (global_settings_)
        global_settings_->add_observer(this, [this] {
            global_settings_changed();
            check_theme();
        });
    global_settings_changed();
    ready();
}

void base_app_loader::global_settings_changed() {
    double speed = smooth_scroll_speed_factor();
    bool smooth = smooth_scrolling_enabled();
    read_number(global_settings_, "scroll_speed", speed);
    read_bool(global_settings_, "smooth_scroll", smooth);
    set_smooth_scroll_settings(speed, smooth && speed > 0);
    bool rows = row_animations_enabled();
    bool trees = tree_animations_enabled();
    read_bool(global_settings_, "animation_enabled", rows);
    read_bool(global_settings_, "tree_animation_enabled", trees);
    set_animation_settings(rows, trees);
    bool hexadecimal = hexadecimal_detection();
    read_bool(global_settings_, "enable_hexadecimal_encoding", hexadecimal);
    set_hexadecimal_detection(hexadecimal);
    read_bool(global_settings_, "ignore_inodes", ignore_inodes);

    if (widget_theme_settings_) {
        std::string stem = theme_name_.substr(0, theme_name_.rfind('.'));
        std::string parent = "Widget - " + stem + ".quillet-settings";
        if (parent != widget_theme_parent_ && settings_loader_) {
            widget_theme_settings_->clear_parents();
            widget_theme_settings_->add_parent(settings_loader_->load_settings(parent.c_str()));
            widget_theme_parent_ = parent;
        }
        widget_theme_settings_->notify_observers();
    }

    std::vector<std::string> list;
    const value* v = setting(global_settings_, "ignored_packages");
    if (v && v->is_array()) {
        for (const value& e : v->as_array()) {
            if (!e.is_string()) continue;
            const std::string& name = e.as_string();
            if (name.empty() || equals_nocase(name, "Default") || equals_nocase(name, "User")) continue;
            list.push_back(name);
        }
    } else {
        list = paths_.default_ignored_packages;
    }
    ignore_incompatible_packages(list);

    if (list != ignored_) {
        LOG << "ignored packages updated to: " << list_text(list);
        ignored_ = list;
        const int64_t now = now_ms();
        const bool quick = last_ignore_change_ms_ >= 0 && now - last_ignore_change_ms_ < ignore_loop_interval_ms;
        last_ignore_change_ms_ = now;
        bool stop = false;
        if (quick) stop = ignore_change_count_++ > ignore_loop_limit;
        else ignore_change_count_ = 0;
        if (stop) {
            show_error(
                "It appears a package is trying to ignore itself, causing a loop.\nPlease resolve by removing the "
                "offending ignored_packages setting.");
        } else {
            value::array_t names;
            for (const std::string& n : ignored_) names.push_back(value(n));
            inline_buffer text;
            write_json(value(std::move(names)), text);
            const std::string path = ignored_packages_cache_path(paths_.cache);
            create_directories(path_dirname(path).str().c_str());
            // A crash mid-write must not leave a half list that hides packages at the next start.
            if (!write_file(path.c_str(), text.data(), text.size(), 2)) LOG << "unable to write " << path;
            resources_->set_filter(ignored_package_filter(ignored_, paths_.packages));
            scan_packages({});
        }
    }
    on_global_settings_changed();
}

void base_app_loader::ignore_incompatible_packages(std::vector<std::string>& list) {
    const char name[] = "BracketHighlighter";
    if (std::find(list.begin(), list.end(), name) != list.end()) return;
    file_info info;
    if (resources_->stat_resource("Packages/BracketHighlighter/bh_search.py", info)) {
        // Versions that know this editor carry the flag file.
        if (resources_->stat_resource("Packages/BracketHighlighter/.compat_flag_3067", info)) return;
        LOG << "ignoring incompatible BracketHighlighter package, please update to a newer version of "
               "BracketHighlighter";
        list.push_back(name);
        ignored_incompatible_ = true;
    } else if (ignored_incompatible_) {
        // Once ignored the package leaves the tree, so its file is no longer found.
        list.push_back(name);
    }
}

void base_app_loader::check_theme() {
    if (!loaded_) return;
    bool reload = !theme_ || theme_setting() != theme_name_;
    if (!reload && widget_settings_) {
        for (const auto& [key, was] : theme_->settings_used) {
            bool now = false;
            const value* v = widget_settings_->get(key);
            if (v && v->is_bool()) now = v->as_bool();
            if (now != was) reload = true;
        }
    }
    if (reload) start_theme_load(false);
}

void base_app_loader::resource_changed(substring path) {
    if (!loaded_) return;
    if (glob_match("*.quillet-keymap", path)) reload_keys_ = true;
    if (glob_match("*.quillet-mousemap", path)) reload_mouse_ = true;
    if (glob_match("*/Main.quillet-menu", path)) reload_menu_ = true;
    if (glob_match("*.png", path)) {
        // Reloaded in place, so the ids that controls hold show the new image.
        px_reload_texture("res://" + path.str(), [](int32_t, void*) {
            for (window_impl* w : window_impl::all_windows()) w->invalidate_all();
        });
    }
    if (glob_match("*/" + theme_setting(), path)) start_theme_load(false);
}

void base_app_loader::end_changes() {
    if (reload_keys_) {
        reload_keys_ = false;
        alive_handle alive = alive_;
        start_load_value(keymap_name, load_value_concatenate, resources_.get(),
                         new value_callback([this, alive](value& v, const std::vector<load_error>& errors) {
                             if (!*alive) return;
                             if (!errors.empty()) {
                                 report(errors);  // the old bindings stay
                                 return;
                             }
                             key_bindings_.clear();
                             load_binding_map_from_value(v, key_bindings_);
                             key_bindings_reloaded();
                         }));
    }
    if (reload_mouse_) {
        reload_mouse_ = false;
        alive_handle alive = alive_;
        start_load_value(mousemap_name, load_value_concatenate, resources_.get(),
                         new value_callback([this, alive](value& v, const std::vector<load_error>& errors) {
                             if (!*alive) return;
                             report(errors);
                             mouse_bindings_.load_from_value(v);
                         }));
    }
    if (reload_menu_) {
        reload_menu_ = false;
        alive_handle alive = alive_;
        start_load_value(menu_name, load_value_merge_by_id, resources_.get(),
                         new value_callback([this, alive](value& v, const std::vector<load_error>& errors) {
                             if (!*alive) return;
                             report(errors);
                             main_menu_.set_main_menu(v);
                         }));
    }
}

void base_app_loader::report(const std::vector<load_error>& errors) {
    for (const load_error& e : errors) {
        LOG << e;
        show_error(e.text());
    }
}

void base_app_loader::show_error(const std::string& text) {
    LOG << text;
    if (errors_) errors_->error_message(text);
    else px_show_error_message(nullptr, text.c_str());
}
