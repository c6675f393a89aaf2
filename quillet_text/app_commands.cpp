#include "quillet_text/app_commands.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "core/command.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/stream_source.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/build_variables.h"
#include "quillet_text/text_sheet_saving.h"
#include "quillet_text/value_accessors.h"
#include "quillet_text/window_list.h"
#include "ui/settings_loader.h"
#include "vantrel/ui/text_environment.h"

namespace {

// A command whose operations are functions over the window list, each optional (the command
// defaults hold then). The commands keep no state: every test reads the list when asked.
class app_command : public command {
public:
    using test = std::function<bool(const value& args)>;
    using caption = std::function<std::string(const value& args)>;

    app_command(const char* name, std::function<void(const value& args)> run) : name_(name), run_(std::move(run)) {}
    app_command& enabled(test t) {
        enabled_ = std::move(t);
        return *this;
    }
    app_command& visible(test t) {
        visible_ = std::move(t);
        return *this;
    }
    app_command& checked(test t) {
        checked_ = std::move(t);
        return *this;
    }
    app_command& described(caption c) {
        caption_ = std::move(c);
        return *this;
    }

    const char* name() const override { return name_; }
    void run(const value& args) override { run_(args); }
    bool is_enabled(const value& args) override { return enabled_ ? enabled_(args) : command::is_enabled(args); }
    bool is_visible(const value& args) override { return visible_ ? visible_(args) : command::is_visible(args); }
    bool is_checked(const value& args) override { return checked_ ? checked_(args) : command::is_checked(args); }
    const char* description(const value& args, inline_buffer& buf) override {
        if (!caption_) return command::description(args, buf);
        const std::string text = caption_(args);
        const size_t at = buf.size();
        buf.resize(at + text.size());
        if (!text.empty()) std::memcpy(buf.data() + at, text.data(), text.size());
        // A NUL after the caption, not counted in the size.
        buf.reserve(buf.size() + 1);
        buf.data()[buf.size()] = 0;
        return buf.data();
    }

private:
    const char* name_;
    std::function<void(const value&)> run_;
    test enabled_, visible_, checked_;
    caption caption_;
};

const value_map& members(const value& args) {
    static const value_map none;
    return args.is_object() ? args.as_object() : none;
}

std::string string_arg(const value& args, const char* key, std::string fallback = {}) {
    value_map_get_string(members(args), key, fallback);
    return fallback;
}

int32_t index_arg(const value& args) {
    int32_t index = -1;
    value_map_get_int(members(args), "index", index);
    return index;
}

bool in_range(int32_t index, size_t size) { return index >= 0 && size_t(index) < size; }

std::string start_folder(const value& args) { return string_arg(args, "initial_directory", get_default_dir()); }

std::string app_variable_expansion(const std::string& text) {
    value_map variables;
    variables["packages"] = value(get_packages_path());
    return expand_build_variables(substring(text), value(std::move(variables)));
}

std::string with_extension(const std::string& path, const char* extension) {
    const substring ext = path_extension(path);
    std::string base = ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
    return base + "." + extension;
}

// Internal paths are shown in the platform's form; others as they are.
std::string shown_path(const std::string& path) {
    return !path.empty() && path[0] == '/' ? to_native_path(substring(path)) : path;
}

void open_recent_workspace(window_list& l, const value& args) {
    const history_list& recent = l.workspaces().recent();
    const int32_t index = index_arg(args);
    if (!in_range(index, recent.size())) return;
    const std::string path = recent[size_t(index)];
    if (edit_window* w = l.window_with_workspace(path); w && w->has_platform_window()) {
        l.bring_forward(w);
        return;
    }
    l.open_workspace(path, true);
}

void end_loop(window_list& l) {
    if (l.command_hooks().end_loop) l.command_hooks().end_loop();
    else px_quit();
}

}  // namespace

bool is_openable_url(substring url) {
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        const size_t n = std::strlen(scheme);
        if (url.size() <= n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = std::tolower(static_cast<unsigned char>(url.data()[i])) == scheme[i];
        if (same) return true;
    }
    return false;
}

void add_app_commands(window_list& l, settings_loader* settings_files, std::vector<std::unique_ptr<command>>& out) {
    auto add = [&](const char* name, std::function<void(const value&)> run) -> app_command& {
        auto c = std::make_unique<app_command>(name, std::move(run));
        app_command& ref = *c;
        out.push_back(std::move(c));
        return ref;
    };
    window_list* wl = &l;
    auto recent_workspaces = [wl]() -> const history_list& { return wl->workspaces().recent(); };

    add("prompt_open_file", [wl](const value& args) {
        std::vector<px_file_filter> filters;
        if (TextEnvironment* text = wl->text_environment()) filters = save_dialog_filters(*text->syntaxManager());
        std::vector<std::string> paths;
        if (!px_show_open_dialog(nullptr, filters, start_folder(args).c_str(), px_open_multiple, paths) ||
            paths.empty())
            return;
        edit_window* w = wl->new_window(0, "");
        if (!w) return;
        for (const std::string& p : paths) w->open_file(p, -1, 0);
        wl->show(w);
    }).described([](const value&) { return "Open File"; });

    add("prompt_open_folder", [wl](const value& args) {
        std::vector<std::string> paths;
        if (!px_show_folder_dialog(nullptr, start_folder(args).c_str(), px_open_multiple, paths)) return;
        for (const std::string& p : paths) wl->open_folder(p);
    }).described([](const value&) { return "Open Folder"; });

    add("open_recent_folder", [wl](const value& args) {
        const int32_t index = index_arg(args);
        if (in_range(index, wl->folder_history().size())) wl->open_folder(wl->folder_history()[size_t(index)]);
    }).visible([wl](const value& args) {
          return in_range(index_arg(args), wl->folder_history().size());
      }).described([wl](const value& args) -> std::string {
        const int32_t index = index_arg(args);
        if (!in_range(index, wl->folder_history().size())) return {};
        return to_native_path(substring(wl->folder_history()[size_t(index)]));
    });

    add("open_file", [wl](const value& args) {
        const std::string path = app_variable_expansion(string_arg(args, "file"));
        if (path.empty()) return;
        edit_window* w = wl->new_window(0, "");
        if (!w) return;
        w->open_file(path, -1, 0);
        wl->show(w);
    }).enabled([](const value& args) { return !app_variable_expansion(string_arg(args, "file")).empty(); });

    add("new_file", [wl](const value&) {
        edit_window* w = wl->new_window(0, "");
        if (!w) return;
        w->new_file();
        wl->show(w);
    });

    add("new_window", [wl](const value&) { wl->new_window(); });
    add("show_about_window", [wl](const value&) { wl->show_about(); });
    add("show_changelog", [wl](const value&) { wl->open_changelog(); });
    add("update_check", [wl](const value&) {
        if (wl->command_hooks().update_check) wl->command_hooks().update_check();
    });

    add("exit", [wl](const value&) {
        if (!wl->quit_requested()) return;
        wl->notify_windows_closing(0);
        wl->close_all_windows();
        end_loop(*wl);
    });

    add("hot_exit", [wl](const value&) {
        bool left_out = false;
        if (!wl->hot_exit_save(&left_out)) {
            // Closing now would lose text that only the auto-save or memory holds.
            if (left_out) {
                LOG << "window_list::hot_exit_save: unsaved text left out of the session";
                px_show_message(nullptr, "Unable to hot exit: some unsaved text could not be stored in the session.");
            }
            return;
        }
        wl->notify_windows_closing(0);
        wl->close_all_windows();
        end_loop(*wl);
    });

    // Every step is skipped unless all three arguments are there.
    struct setting_args {
        std::string setting, file;
        const value* v = nullptr;
        bool read(const value& args) {
            const value_map& m = members(args);
            v = value_map_find(m, "value");
            return value_map_get_string(m, "setting", setting) && value_map_get_string(m, "file", file) && v;
        }
    };
    add("set_user_setting", [settings_files](const value& args) {
        setting_args a;
        if (!settings_files || !a.read(args)) return;
        SP<settings> s = settings_files->load_settings(a.file.c_str());
        if (!s) return;
        s->set(substring(a.setting), *a.v);
        if (!settings_files->flush_mutable_settings(a.file.c_str()))
            LOG << "set_user_setting: unable to write the user's " << a.file;
        s->notify_observers();
    }).checked([settings_files](const value& args) {
        setting_args a;
        if (!settings_files || !a.read(args)) return false;
        SP<settings> s = settings_files->load_settings(a.file.c_str());
        const value* current = s ? s->get(substring(a.setting)) : nullptr;
        return current && *current == *a.v;
    });

    add("open_url", [wl](const value& args) {
        const std::string url = string_arg(args, "url");
        if (url.empty()) return;
        if (!is_openable_url(substring(url))) {
            LOG << "open_url: refusing " << url;
            return;
        }
        if (wl->command_hooks().open_url) wl->command_hooks().open_url(url);
        else px_shell_open(url.c_str());
    });

    add("prompt_open_project", [wl](const value&) { wl->prompt_open_project(true); });
    add("prompt_switch_project", [wl](const value&) { wl->prompt_open_project(false); });
    add("clear_recent_projects", [wl](const value&) { wl->clear_folder_history(); });

    add("open_recent_workspace", [wl](const value& args) {
        open_recent_workspace(*wl, args);
    }).visible([recent_workspaces](const value& args) {
          return in_range(index_arg(args), recent_workspaces().size());
      }).described([recent_workspaces](const value& args) -> std::string {
        const int32_t index = index_arg(args);
        if (!in_range(index, recent_workspaces().size())) return {};
        return shown_path(recent_workspaces()[size_t(index)]);
    });

    add("prompt_open_workspace", [wl](const value&) { wl->prompt_open_workspace(true); });
    add("prompt_switch_workspace", [wl](const value&) { wl->prompt_open_workspace(false); });
    add("clear_recent_workspaces", [wl](const value&) { wl->workspaces().set_current(""); });
    add("prompt_open_project_or_workspace", [wl](const value&) { wl->prompt_open_project_or_workspace(true); });
    add("prompt_switch_project_or_workspace", [wl](const value&) { wl->prompt_open_project_or_workspace(false); });

    add("open_recent_project_or_workspace", [wl](const value& args) {
        open_recent_workspace(*wl, args);
    }).visible([recent_workspaces](const value& args) {
          return in_range(index_arg(args), recent_workspaces().size());
      }).described([recent_workspaces](const value& args) -> std::string {
        const int32_t index = index_arg(args);
        if (!in_range(index, recent_workspaces().size())) return {};
        const std::string workspace = recent_workspaces()[size_t(index)];
        const std::string project = with_extension(workspace, "quillet-project");
        return shown_path(is_file(project.c_str()) ? project : workspace);
    });

    add("clear_recent_projects_and_workspaces", [wl](const value&) { wl->clear_folder_history_and_workspaces(); });

    add("new_window_for_project", [wl](const value&) { wl->new_window_for_project(); }).enabled([wl](const value&) {
        edit_window* w = wl->active_window();
        return w && !w->project_path().empty();
    });

    add("clear_recent_files", [wl](const value&) {
        wl->clear_folder_history_and_workspaces();
    }).enabled([wl](const value&) { return wl->folder_history().size() > 0 || wl->workspaces().recent().size() > 0; });
}
