#include "quillet_text/window_commands.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/inline_buffer.h"
#include "core/io/url_registry.h"
#include "core/stream_source.h"
#include "core/utf.h"
#include "px/platform.h"
#include "quillet_text/build_variables.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/value_accessors.h"
#include "ui/control.h"
#include "ui/table.h"
#include "ui/tree.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/snippet_insertion.h"

namespace {

// What open_file reads of a package resource at most.
constexpr uint64_t package_file_limit = 16777216;

const char* write_caption(inline_buffer& buf, const std::string& text) {
    buf.resize(text.size());
    if (!text.empty()) std::memcpy(buf.data(), text.data(), text.size());
    buf.reserve(text.size() + 1);
    buf.data()[text.size()] = 0;
    return buf.data();
}

int32_t arg_int(const value& args, const char* key, int32_t fallback, bool* present = nullptr) {
    int32_t v = fallback;
    const bool got = value_map_get_int(args, key, v);
    if (present) *present = got;
    return got ? v : fallback;
}

std::string arg_string(const value& args, const char* key, std::string fallback = {}) {
    if (args.is_object()) value_map_get_string(args.as_object(), key, fallback);
    return fallback;
}

bool arg_bool(const value& args, const char* key, bool fallback) {
    uint8_t v = fallback;
    if (args.is_object()) value_map_get_bool(args.as_object(), key, v);
    return v != 0;
}

// A command made of callables; an empty one keeps the base's answer.
class window_command : public command {
public:
    using run_fn = std::function<void(const value&)>;
    using test_fn = std::function<bool(const value&)>;
    using caption_fn = std::function<std::string(const value&)>;

    window_command(const char* name, run_fn run, test_fn enabled = {}, test_fn visible = {}, caption_fn caption = {})
        : name_(name), run_(std::move(run)), enabled_(std::move(enabled)), visible_(std::move(visible)),
          caption_(std::move(caption)) {}
    const char* name() const override { return name_; }
    void run(const value& args) override { run_(args); }
    bool is_enabled(const value& args) override { return enabled_ ? enabled_(args) : command::is_enabled(args); }
    bool is_visible(const value& args) override { return visible_ ? visible_(args) : command::is_visible(args); }
    const char* description(const value& args, inline_buffer& buf) override {
        if (!caption_) return command::description(args, buf);
        return write_caption(buf, caption_(args));
    }

private:
    const char* name_;
    run_fn run_;
    test_fn enabled_, visible_;
    caption_fn caption_;
};

std::string upper_first(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    return s;
}

// CR LF, LF CR and a lone CR all become LF.
std::string to_lf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\r') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

void put_contents(sheet* s, const std::u32string& contents, bool snippet) {
    TextBufferView* view = sheet_text_view(s);
    if (!view) return;
    TextBuffer* buffer = view->buffer();
    if (buffer->size() != 0) return;
    if (snippet) {
        insertSnippet(SP<TextBufferView>(view), contents, SnippetVariables{}, nullptr);
    } else {
        buffer->beginEdit("insert");
        buffer->insertCharacters(0, contents, true);
        buffer->endEdit();
        buffer->setReadOnly(true);
        buffer->setScratch(true);
    }
    buffer->clearUndo();
}

void open_file_command(edit_window& w, const value& args) {
    const std::string file = arg_string(args, "file");
    std::string contents = arg_string(args, "contents");
    bool snippet = true;
    const value variables = w.window_variables();
    const std::string path = expand_build_variables(file, variables);
    sheet* opened = path.empty() ? nullptr : w.open_file(path, -1, 0);

    static const std::string packages_prefix = "${packages}/";
    if (contents.empty() && file.compare(0, packages_prefix.size(), packages_prefix) == 0) {
        const std::string rest = expand_build_variables(substring(file).substr(packages_prefix.size()), variables);
        const std::string url = "res://Packages/" + rest;
        inline_buffer bytes;
        if (url_registry::read(substring(url), bytes, package_file_limit)) {
            contents = to_lf(std::string(bytes.data(), bytes.size()));
            snippet = false;
        }
    }

    if (!opened || contents.empty()) return;
    TextBufferView* view = sheet_text_view(opened);
    if (!view || view->buffer()->isDirty()) return;
    const std::u32string text = utf8_to_u32string(substring(contents));
    TextBuffer* buffer = view->buffer();
    if (!buffer->isLoading()) {
        put_contents(opened, text, snippet);
        return;
    }
    // The sheet may go before its file has loaded; the buffer's listener holds the sheet.
    SP<sheet> held(opened);
    buffer->addLoadedListener(opened, [held, text, snippet] { put_contents(held.get(), text, snippet); });
}

void close_active_sheet(edit_window& w) {
    sheet* s = w.sheets()->active_sheet(true);
    if (!s) return;
    SP<sheet> held(s);
    if (s->confirm_close(control::px_window(&w))) w.sheets()->remove_sheet(s, 3);
}

// Closes from the last stacked sheet of the group down to first, skipping skip; stops at the first
// refusal.
void close_down_to(edit_window& w, const window_command_parts& parts, int32_t group, int32_t first, int32_t skip) {
    sheet_list* list = w.sheets();
    if (group < 0 || group >= list->group_count()) return;
    for (int32_t i = list->stack_size(group) - 1; i >= first && i >= 0; --i) {
        if (i == skip) continue;
        sheet* s = list->sheet_at(group, i);
        if (!s) continue;
        if (!(parts.close_sheet ? parts.close_sheet(w, s, 3) : close_window_sheet(w, s, 3))) return;
    }
}

void close_platform_window(edit_window& w) {
    px_window* pw = control::px_window(&w);
    if (!pw) return;
    px_window_event_handler* h = px_window_handler(pw);
    if (!h || h->close_requested()) px_destroy_window(pw);
}

bool sheet_open_in(edit_window& w, const std::string& path) {
    for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients())
        if (s->file_path() == path) return true;
    return false;
}

void reveal_in_side_bar(edit_window& w) {
    sheet* s = w.sheets()->active_sheet(true);
    const std::string path = s ? s->file_path() : std::string();
    const int32_t row = path.empty() ? -1 : w.folders()->row_of_path(path);
    if (row < 0) {
        w.set_status_message("File not found in open folders");
        return;
    }
    if (!w.visibility().current_flags().side_bar_visible) w.visibility().toggle_side_bar();
    concat_table_data_source* source = w.side_bar_source();
    const int32_t above = source->sources().empty() ? 0 : source->source_offset(source->sources().back().get());
    const int32_t item = above + 1 + row;
    tree_control* tree = w.side_bar_tree();
    tree->reveal_item(item, false);
    const int32_t visible = tree->row_for_item(item);
    if (visible >= 0) tree->select_row(visible, select_quiet | select_show);
}

}  // namespace

bool close_window_sheet(edit_window& w, sheet* s, int32_t removal_flags) {
    if (!s) return false;
    SP<sheet> held(s);
    if (s->needs_save()) w.sheets()->focus_sheet(s);
    if (!s->confirm_close(control::px_window(&w))) return false;
    w.sheets()->remove_sheet(s, removal_flags);
    return true;
}

bool read_index_pairs(const value& args, std::vector<std::pair<int32_t, int32_t>>& out) {
    if (!args.is_object()) return false;
    const value::array_t* indices = nullptr;
    if (!value_map_get_array(args.as_object(), "indices", indices)) return false;
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const value& e : *indices) {
        if (!e.is_array() || e.as_array().size() != 2) return false;
        int32_t n[2];
        for (size_t k = 0; k < 2; ++k) {
            const value& v = e.as_array()[k];
            if (!v.is_number()) return false;
            const double d = v.is_int() ? double(v.as_int()) : std::trunc(v.as_double());
            if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())) return false;
            n[k] = int32_t(d);
        }
        pairs.emplace_back(n[0], n[1]);
    }
    out = std::move(pairs);
    return true;
}

void add_window_commands(edit_window& w, command_map& commands, const window_command_parts& parts) {
    edit_window* win = &w;
    sheet_list* list = w.sheets();
    window_visibility* vis = &w.visibility();
    const window_command_parts p = parts;
    auto close_one = [win, p](sheet* s, int32_t flags) {
        return p.close_sheet ? p.close_sheet(*win, s, flags) : close_window_sheet(*win, s, flags);
    };
    auto platform = [win] { return control::px_window(win); };
    auto add = [&commands](command* c) { commands.add(c); };
    using wc = window_command;
    auto plain = [](const char* name, std::function<void()> run, std::function<bool()> enabled = {}) {
        return enabled ? new bound_command(name, std::move(run), std::move(enabled))
                       : new bound_command(name, std::move(run));
    };
    auto call = [win](const std::function<void(edit_window&)>& f) {
        return [win, f] {
            if (f) f(*win);
        };
    };

    add(new wc(
        "toggle_full_screen",
        [vis, platform](const value&) {
            px_window* pw = platform();
            if (!pw) return;
            const bool full = px_is_full_screen(pw);
            px_set_full_screen(pw, !full);
            if (full) vis->set_distraction_free(false);
        },
        {}, {},
        [platform](const value&) {
            px_window* pw = platform();
            return std::string(pw && px_is_full_screen(pw) ? "Exit Full Screen" : "Enter Full Screen");
        }));
    add(new wc(
        "toggle_distraction_free",
        [vis, platform](const value&) {
            const bool on = vis->distraction_free();
            vis->set_distraction_free(!on);
            if (px_window* pw = platform()) px_set_full_screen(pw, !on);
        },
        {}, {},
        [vis](const value&) {
            return std::string(vis->distraction_free() ? "Exit Distraction Free Mode" : "Enter Distraction Free Mode");
        }));
    add(new wc(
        "prompt_open_file",
        [win, p, platform](const value& args) {
            const std::string start = arg_string(args, "initial_directory", get_default_dir());
            std::vector<px_file_filter> filters;
            if (p.file_filters) filters = p.file_filters(*win);
            std::vector<std::string> chosen;
            if (!px_show_open_dialog(platform(), filters, start.c_str(), px_open_multiple, chosen)) return;
            for (const std::string& path : chosen) win->open_file(path, -1, 0);
        },
        {}, {}, [](const value&) { return std::string("Open File"); }));
    add(new wc(
        "open_file", [win](const value& args) { open_file_command(*win, args); },
        [win](const value& args) {
            return !expand_build_variables(arg_string(args, "file"), win->window_variables()).empty();
        }));
    auto recent_index = [win](const value& args) {
        const int32_t i = arg_int(args, "index", -1);
        return i >= 0 && size_t(i) < win->file_history().size() ? i : -1;
    };
    add(new wc(
        "open_recent_file",
        [win, recent_index](const value& args) {
            const int32_t i = recent_index(args);
            if (i >= 0) win->open_file(win->file_history()[size_t(i)], -1, 0);
        },
        {}, [recent_index](const value& args) { return recent_index(args) >= 0; },
        [win, recent_index](const value& args) {
            const int32_t i = recent_index(args);
            return i >= 0 ? win->file_history()[size_t(i)] : std::string();
        }));
    add(plain(
        "clear_recent_files", [win] { win->file_history().clear(); },
        [win] { return win->file_history().size() > 0; }));
    add(plain(
        "reopen_last_file",
        [win] {
            history_list& h = win->file_history();
            for (size_t i = 0; i < h.size(); ++i)
                if (!sheet_open_in(*win, h[i])) {
                    const std::string path = h[i];
                    win->open_file(path, -1, 0);
                    return;
                }
        },
        [win] {
            history_list& h = win->file_history();
            for (size_t i = 0; i < h.size(); ++i)
                if (!sheet_open_in(*win, h[i])) return true;
            return false;
        }));
    add(new wc("new_file", [win, p](const value& args) {
        const std::string syntax = arg_string(args, "syntax", "Packages/Text/Plain text.tmLanguage");
        if (p.new_file) p.new_file(*win, syntax.empty() ? "Packages/Text/Plain text.tmLanguage" : syntax);
        else win->new_file();
    }));
    add(plain(
        "clone_file",
        [win, list, p] {
            const int32_t group = list->active_group();
            sheet* s = list->selected_sheet(group, false);
            if (!s) return;
            SP<sheet> copy = s->clone();
            if (!copy) return;
            list->add_sheet(copy, group, true, -1);
            if (control* root = copy->root_control()) control::focus(root);
            if (p.view_created) p.view_created(*win, copy.get());
        },
        [list] { return list->selected_sheet(list->active_group(), false) != nullptr; }));
    add(plain("close_file", [win] { close_active_sheet(*win); }));
    auto close_window = [win, p] {
        if (p.close_window) p.close_window(*win);
        else close_platform_window(*win);
    };
    add(plain("close_window", close_window));
    add(plain("close", [win, list, close_window] {
        if (list->all_sheets().empty()) {
            const std::vector<SP<sheet>> transients = list->transient_sheets();
            if (transients.empty() ||
                (transients.size() == 1 && transients[0]->file_path().empty() && !transients[0]->is_dirty())) {
                close_window();
                return;
            }
        }
        close_active_sheet(*win);
    }));
    add(plain("close_all", [list, close_one] {
        for (int32_t g = 0; g < list->group_count(); ++g)
            for (int32_t i = list->stack_size(g) - 1; i >= 0; --i)
                if (sheet* s = list->sheet_at(g, i); s && !close_one(s, 3)) return;
    }));
    add(new wc("close_by_indices", [list, close_one](const value& args) {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        if (!read_index_pairs(args, pairs)) return;
        std::vector<SP<sheet>> targets;
        for (const auto& [g, i] : pairs)
            if (sheet* s = list->sheet_at(g, i)) targets.emplace_back(s);
        for (const SP<sheet>& s : targets) {
            int32_t g = 0, i = 0;
            if (list->locate_sheet(s.get(), g, i)) close_one(s.get(), 2);
        }
    }));
    // The three commands of a tab position do nothing without both numbers.
    auto position = [](const value& args, int32_t& group, int32_t& index) {
        bool has_group = false, has_index = false;
        group = arg_int(args, "group", 0, &has_group);
        index = arg_int(args, "index", 0, &has_index);
        return has_group && has_index;
    };
    add(new wc("close_by_index", [list, close_one, position](const value& args) {
        int32_t g = 0, i = 0;
        if (!position(args, g, i)) return;
        if (sheet* s = list->sheet_at(g, i)) close_one(s, 3);
    }));
    add(new wc("close_to_right_by_index", [win, p, position](const value& args) {
        int32_t g = 0, i = 0;
        if (position(args, g, i)) close_down_to(*win, p, g, i < INT32_MAX ? i + 1 : i, -1);
    }));
    add(new wc("close_others_by_index", [win, p, position](const value& args) {
        int32_t g = 0, i = 0;
        if (position(args, g, i)) close_down_to(*win, p, g, 0, i);
    }));
    add(plain("save_all", [list, platform] {
        for (const SP<sheet>& s : list->all_sheets())
            if (s->is_dirty() && !s->save(platform())) return;
    }));
    add(new wc("set_layout", [win](const value& args) {
        grid_layout layout;
        if (args.is_object()) layout.read_from_value(args);
        win->set_layout(layout);
    }));
    add(plain("next_view", [list] { list->cycle_sheets(1); }));
    add(plain("prev_view", [list] { list->cycle_sheets(-1); }));
    add(plain("next_view_in_stack", [list] { list->cycle_recent(1); }));
    add(plain("prev_view_in_stack", [list] { list->cycle_recent(-1); }));
    add(new wc(
        "toggle_side_bar", [vis](const value&) { vis->toggle_side_bar(); },
        [win](const value&) { return win->side_bar_has_content(); }, {},
        [vis](const value&) { return std::string(vis->side_bar_visible() ? "Hide Side Bar" : "Show Side Bar"); }));
    add(new wc(
        "toggle_status_bar", [vis](const value&) { vis->toggle_status_bar(); }, {}, {},
        [win](const value&) {
            return std::string(win->status_bar_attached() ? "Hide Status Bar" : "Show Status Bar");
        }));
    add(new wc(
        "toggle_menu", [vis](const value&) { vis->toggle_menu(); }, {}, [](const value&) { return true; },
        [win](const value&) {
            return std::string(!win->has_platform_window() || win->menu_bar_shown() ? "Hide Menu" : "Show Menu");
        }));
    add(new wc(
        "show_panel",
        [win](const value& args) {
            const std::string name = arg_string(args, "panel");
            if (win->find_panel(name)) win->show_panel(name, args);
        },
        [win](const value& args) { return win->find_panel(arg_string(args, "panel")) != nullptr; }, {},
        [win, p](const value& args) {
            const std::string name = arg_string(args, "panel");
            dialog_panel_control* panel = win->find_panel(name);
            const bool show = !panel || panel != win->shown_panel() || !arg_bool(args, "toggle", false) ||
                              (p.panel_reshows && p.panel_reshows(*win, name));
            return std::string(show ? "Show " : "Hide ") + upper_first(name);
        }));
    add(new wc("hide_panel", [win](const value& args) { win->hide_shown_panel(arg_bool(args, "cancel", false)); }));
    add(plain(
        "close_folder_list",
        [win, platform] {
            if (!px_show_ok_cancel_dialog(platform(), "Remove all folders from project?", "Confirm Remove Folders",
                                          "Remove"))
                return;
            win->folders()->remove_all_folders();
            win->update_side_bar();
        },
        [win] { return win->has_folders(); }));
    add(plain("prompt_add_folder", [win, platform] {
        std::vector<std::string> chosen;
        if (!px_show_folder_dialog(platform(), "", px_open_multiple, chosen)) return;
        const int32_t flags = chosen.size() == 1 ? 0x30000 : 0x10000;
        for (const std::string& path : chosen) win->open_path(path, flags);
    }));
    add(new wc("remove_folder", [win](const value& args) {
        const value::array_t* dirs = nullptr;
        if (args.is_object() && value_map_get_array(args.as_object(), "dirs", dirs))
            for (const value& d : *dirs)
                if (d.is_string()) win->folders()->remove_folder(d.as_string());
        if (!win->has_folders()) {
            win->folders()->remove_all_folders();
            win->update_side_bar();
        }
    }));
    add(plain(
        "refresh_folder_list", [win] { win->folders()->refresh(); }, [win] { return win->has_folders(); }));
    add(new wc(
        "open_dir",
        [win, p](const value& args) {
            const value variables = win->window_variables();
            const std::string dir = expand_build_variables(arg_string(args, "dir"), variables);
            const std::string file = expand_build_variables(arg_string(args, "file"), variables);
            if (dir.empty()) return;
            if (p.open_dir) p.open_dir(dir, file);
            else if (file.empty()) px_shell_open(dir.c_str());
            else px_show_in_folder(dir.c_str(), file.c_str());
        },
        [win](const value& args) {
            return !expand_build_variables(arg_string(args, "dir"), win->window_variables()).empty();
        }));
    add(plain("save_project_as", call(p.save_project_as)));
    add(plain("close_project", call(p.close_project),
              [win] { return !win->project_path().empty() || win->has_folders(); }));
    add(plain("save_workspace_as", call(p.save_workspace_as)));
    add(plain("close_workspace", call(p.close_workspace), [win] { return !win->workspace_path().empty(); }));
    add(plain("prompt_select_workspace", call(p.prompt_select_workspace)));
    add(plain("save_project_and_workspace_as", call(p.save_project_and_workspace_as)));
    auto has_navigator = [win, p] { return p.has_result_navigator && p.has_result_navigator(*win); };
    add(plain(
        "next_result",
        [win, p] {
            if (p.move_result) p.move_result(*win, 1);
        },
        has_navigator));
    add(plain(
        "prev_result",
        [win, p] {
            if (p.move_result) p.move_result(*win, -1);
        },
        has_navigator));
    auto group_visible = [list](const value& args) { return arg_int(args, "group", -1) < list->group_count(); };
    add(new wc(
        "focus_group",
        [win, list](const value& args) {
            const int32_t g = arg_int(args, "group", -1);
            if (g < 0 || g >= list->group_count()) return;
            control::focus(win->grid());
            list->set_active_group(g);
        },
        {}, group_visible));
    add(new wc(
        "move_to_group",
        [list](const value& args) {
            const int32_t g = arg_int(args, "group", -1);
            sheet* s = list->active_sheet(true);
            if (g < 0 || g >= list->group_count() || !s || g == list->active_group()) return;
            SP<sheet> held(s);
            list->remove_sheet(s, 1);
            list->add_sheet(held, g, true, -1);
        },
        {}, group_visible));
    add(new wc(
        "toggle_minimap", [vis](const value&) { vis->toggle_minimap(); }, {}, {},
        [vis](const value&) { return std::string(vis->minimap_applied() ? "Hide Minimap" : "Show Minimap"); }));
    add(new wc(
        "toggle_tabs", [vis](const value&) { vis->toggle_tabs(); }, {}, {},
        [vis](const value&) { return std::string(vis->tabs_applied() ? "Hide Tabs" : "Show Tabs"); }));
    add(new wc(
        "toggle_show_open_files", [vis](const value&) { vis->toggle_show_open_files(); }, {}, {},
        [vis](const value&) {
            return std::string(vis->open_files_applied() ? "Hide Open Files" : "Show Open Files");
        }));
    auto indexed_sheet = [list](const value& args) -> sheet* {
        bool present = false;
        const int32_t i = arg_int(args, "index", 0, &present);
        return present ? list->sheet_at(list->active_group(), i) : nullptr;
    };
    auto select_by_index = new wc(
        "select_by_index",
        [list, indexed_sheet](const value& args) {
            sheet* s = indexed_sheet(args);
            if (!s) return;
            const int32_t g = list->active_group();
            if (list->selected_sheet(g, false) != s) list->select_position(g, arg_int(args, "index", 0), true, true);
        },
        {}, [indexed_sheet](const value& args) { return indexed_sheet(args) != nullptr; });
    // Captioned by its sheet's name, else by the default.
    struct named_select : command {
        named_select(window_command* inner, std::function<sheet*(const value&)> at) : inner(inner), at(std::move(at)) {}
        ~named_select() override { delete inner; }
        const char* name() const override { return inner->name(); }
        void run(const value& args) override { inner->run(args); }
        bool is_visible(const value& args) override { return inner->is_visible(args); }
        const char* description(const value& args, inline_buffer& buf) override {
            if (sheet* s = at(args)) return write_caption(buf, s->name());
            return command::description(args, buf);
        }
        window_command* inner;
        std::function<sheet*(const value&)> at;
    };
    add(new named_select(select_by_index, indexed_sheet));
    add(plain(
        "reveal_in_side_bar", [win] { reveal_in_side_bar(*win); },
        [win, list] {
            sheet* s = list->active_sheet(true);
            return win->has_folders() && s && !s->file_path().empty();
        }));
    add(new wc("resize_window", [platform](const value& args) {
        px_window* pw = platform();
        if (!pw) return;
        px_set_window_size(pw, arg_int(args, "width", 800), arg_int(args, "height", 450));
    }));
    add(plain("focus_side_bar", [win, vis] {
        if (vis->side_bar_visible()) control::focus(win->side_bar_tree());
    }));
}
