#include "quillet_text/side_bar_commands.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <utility>

#include "core/command.h"
#include "core/file.h"
#include "core/path.h"
#include "core/ref_counted.h"
#include "core/utf.h"
#include "px/clipboard.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/input_panel.h"
#include "quillet_text/sheet.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/window_commands.h"
#include "ui/control.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

// A side bar command: its run and its enabled test over the menu's arguments.
class side_bar_command : public command {
public:
    using run_fn = std::function<void(const value&)>;
    using test_fn = std::function<bool(const value&)>;
    side_bar_command(const char* name, run_fn run, test_fn enabled)
        : name_(name), run_(std::move(run)), enabled_(std::move(enabled)) {}
    const char* name() const override { return name_; }
    void run(const value& args) override {
        if (enabled_(args)) run_(args);
    }
    bool is_enabled(const value& args) override { return enabled_(args); }

private:
    const char* name_;
    run_fn run_;
    test_fn enabled_;
};

std::string internal(const std::string& native) { return to_internal_path(substring(native)); }

std::string name_of(const std::string& path) { return path_filename(substring(path)).str(); }

// Asks for a name in the window's input panel; the answer reaches done while the window lives.
void ask_name(edit_window& w, const std::string& caption, const std::string& initial,
              std::function<void(edit_window&, const std::u32string&)> done) {
    auto* panel = dynamic_cast<input_panel*>(w.find_panel(substring("input")));
    if (!panel) return;
    weak_ref<edit_window> window(&w);
    SP<TextBufferView> view = panel->show(caption, utf8_to_utf32(initial),
                                          [window, done = std::move(done)](const std::u32string& text) {
                                              if (edit_window* live = window.get()) done(*live, text);
                                          },
                                          {}, {});
    if (view) w.show_panel(substring("input"), value());
}

void report(edit_window& w, const std::string& text) { px_show_error_message(control::px_window(&w), text.c_str()); }

// Renames without replacing what is there: a name already taken fails with EEXIST.
bool rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: the check and the rename are two steps there.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return rename(from.c_str(), to.c_str()) == 0;
}

// The window's sheets of a renamed file, or of files in a renamed folder, show them at their new
// path, with what they hold unsaved kept.
void follow_rename(edit_window& w, const std::string& from, const std::string& to) {
    for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients()) {
        const std::string path = s->file_path();
        std::string moved;
        if (path == from) moved = to;
        else if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 && path[from.size()] == '/')
            moved = to + path.substr(from.size());
        TextBufferView* view = moved.empty() ? nullptr : sheet_text_view(s.get());
        if (!view || !retarget_buffer(view->buffer(), moved)) continue;
        if (s->get_handler()) s->get_handler()->on_name_changed(s.get());
    }
}

std::string joined_lines(const std::vector<std::string>& paths, const char* separator) {
    std::string out;
    for (const std::string& p : paths) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}

// Moves each path to the trash after one question; what could not go is reported together.
void trash_after_question(edit_window& w, const std::vector<std::string>& paths, const std::string& question,
                          const char* caption) {
    px_window* owner = control::px_window(&w);
    if (!px_show_ok_cancel_dialog(owner, question.c_str(), caption, "Move to Trash")) return;
    std::string failures;
    for (const std::string& p : paths) {
        std::string error;
        if (!px_move_to_trash(internal(p).c_str(), &error)) failures += "\n" + p + ": " + error;
    }
    if (w.folders()) w.folders()->refresh();
    if (!failures.empty()) report(w, "Unable to move to the trash:" + failures);
}

}  // namespace

std::vector<std::string> path_list_arg(const value& args, const char* key) {
    std::vector<std::string> out;
    const value* list = nullptr;
    if (!args.is_object() || !args.get_member(key, list) || !list->is_array()) return out;
    for (const value& v : list->as_array())
        if (v.is_string() && !v.as_string().empty()) out.push_back(v.as_string());
    return out;
}

std::string name_in_folder(const std::string& dir, const std::u32string& typed) {
    std::string name = utf32_to_utf8(typed);
    // A name pasted with its line break or typed with blanks around it means the name itself.
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r' || name.back() == ' ')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    return join_path(substring(dir), substring(name));
}

void add_side_bar_commands(edit_window& w, command_map& commands, const window_command_parts& parts) {
    edit_window* win = &w;
    auto count_is = [](const char* key, size_t wanted) {
        return [key, wanted](const value& args) { return path_list_arg(args, key).size() == wanted; };
    };
    auto some = [](const char* key) { return [key](const value& args) { return !path_list_arg(args, key).empty(); }; };
    auto add = [&commands](const char* name, side_bar_command::run_fn run, side_bar_command::test_fn enabled) {
        commands.add(new side_bar_command(name, std::move(run), std::move(enabled)));
    };

    // A new empty file whose Save As starts in the folder.
    add(
        "new_file_at",
        [win](const value& args) {
            const std::string dir = path_list_arg(args, "dirs").front();
            sheet* s = win->new_file();
            if (TextBufferView* view = sheet_text_view(s); view && view->viewSettings()) {
                view->viewSettings()->set("default_dir", value(dir));
                view->viewSettings()->notify_observers();
            }
        },
        count_is("dirs", 1));
    add(
        "new_folder",
        [win](const value& args) {
            const std::string dir = internal(path_list_arg(args, "dirs").front());
            ask_name(*win, "Folder Name:", "", [dir](edit_window& w, const std::u32string& typed) {
                const std::string path = name_in_folder(dir, typed);
                if (path.empty()) {
                    report(w, "Unable to create the folder: \"" + utf32_to_utf8(typed) + "\" is not a folder name");
                    return;
                }
                if (!create_directory(path.c_str())) {
                    report(w, "Unable to create the folder " + to_native_path(substring(path)) + ": " +
                                  std::strerror(errno));
                    return;
                }
                if (w.folders()) w.folders()->refresh();
            });
        },
        count_is("dirs", 1));
    add(
        "rename_path",
        [win](const value& args) {
            const std::string from = internal(path_list_arg(args, "paths").front());
            const std::string dir = path_dirname(substring(from)).str();
            ask_name(*win, "New Name:", name_of(from), [from, dir](edit_window& w, const std::u32string& typed) {
                const std::string to = name_in_folder(dir, typed);
                if (to == from) return;
                if (to.empty()) {
                    report(w, "Unable to rename " + to_native_path(substring(from)) + ": \"" + utf32_to_utf8(typed) +
                                  "\" is not a file name");
                    return;
                }
                if (!rename_no_replace(from, to)) {
                    report(w, "Unable to rename " + to_native_path(substring(from)) + " to " + name_of(to) + ": " +
                                  (errno == EEXIST ? std::string("a file of that name is there already")
                                                   : std::string(std::strerror(errno))));
                    return;
                }
                follow_rename(w, from, to);
                if (w.folders()) w.folders()->refresh();
            });
        },
        count_is("paths", 1));
    add(
        "delete_file",
        [win](const value& args) {
            const std::vector<std::string> files = path_list_arg(args, "files");
            const std::string question = files.size() == 1 ? "Move the file " + files.front() + " to the trash?"
                                                           : "Move these " + std::to_string(files.size()) +
                                                                 " files to the trash?\n" + joined_lines(files, "\n");
            trash_after_question(*win, files, question, "Delete File");
        },
        some("files"));
    add(
        "delete_folder",
        [win](const value& args) {
            const std::vector<std::string> dirs = path_list_arg(args, "dirs");
            const std::string question =
                dirs.size() == 1 ? "Move the folder " + dirs.front() + " and everything in it to the trash?"
                                 : "Move these " + std::to_string(dirs.size()) +
                                       " folders and everything in them to the trash?\n" + joined_lines(dirs, "\n");
            trash_after_question(*win, dirs, question, "Delete Folder");
        },
        some("dirs"));
    add(
        "find_in_folder",
        [win](const value& args) {
            if (!win->find_panel(substring("find_in_files"))) return;
            const value show(value::object_t{{"where", value(joined_lines(path_list_arg(args, "dirs"), ", "))}});
            win->show_panel(substring("find_in_files"), show);
        },
        [win, some](const value& args) {
            return some("dirs")(args) && win->find_panel(substring("find_in_files")) != nullptr;
        });
    const window_command_parts p = parts;
    add(
        "open_containing_folder",
        [p](const value& args) {
            for (const std::string& file : path_list_arg(args, "files")) {
                const std::string dir = path_dirname(substring(file)).str(), name = name_of(file);
                if (p.open_dir) p.open_dir(dir, name);
                else px_show_in_folder(dir.c_str(), name.c_str());
            }
        },
        some("files"));
    add(
        "copy_path",
        [](const value& args) {
            px_copy_to_clipboard(px_clipboard_system, joined_lines(path_list_arg(args, "paths"), "\n"), nullptr, {});
        },
        some("paths"));
}
