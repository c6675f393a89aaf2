// Every command a user runs directly is reachable: the commands a real window, its text sheet,
// its pane and the application register are each in the Default package's menus or key or
// mouse bindings, or on the list of those only other commands, plugins and contexts run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/command.h"
#include "core/file.h"
#include "core/json.h"
#include "core/menu_item.h"
#include "quillet_text/app_commands.h"
#include "quillet_text/app_window_parts.h"
#include "quillet_text/text_sheet.h"
#include "tests/quillet_text/window_list_fixture.h"
#include "ui/key_binding.h"
#include "ui/menu_loader.h"
#include "ui/mouse_binding.h"

namespace {

const std::string package = std::string(SOURCE_ROOT) + "/packages/Default/";

value read_package_file(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(read_file((package + name).c_str(), bytes)) << name;
    value v;
    EXPECT_TRUE(parse_json(bytes, v)) << name;
    return v;
}

std::string command_name(const char* text) {
    const std::string s = text ? text : "";
    return s.substr(0, s.find(' '));
}

// What the entries of the lists a "$" item stands for run.
const std::map<std::string, std::vector<std::string>> generated_menu_commands = {
    {"color_schemes", {"set_user_setting"}}, {"dictionaries", {"set_user_setting"}},
    {"macros", {"run_macro_file"}},          {"build_systems", {"set_build_system"}},
    {"snippets", {"insert_snippet"}},        {"file_types", {"set_file_type", "assign_file_type"}},
};

void add_menu_commands(const px_menu_item& parent, std::set<std::string>& out) {
    for (const px_menu_item& item : parent.children) {
        const std::string name = command_name(item.command);
        if (!name.empty() && name[0] == '$') {
            auto it = generated_menu_commands.find(name.substr(1));
            EXPECT_NE(it, generated_menu_commands.end()) << name;
            if (it != generated_menu_commands.end()) out.insert(it->second.begin(), it->second.end());
        } else if (!name.empty()) {
            out.insert(name);
        }
        add_menu_commands(item, out);
    }
}

// The commands the package's menus, key bindings and mouse bindings name.
std::set<std::string> reachable_commands() {
    std::set<std::string> out;
    for (const char* menu :
         {"Main.quillet-menu", "Context.quillet-menu", "Tab Context.quillet-menu", "Widget Context.quillet-menu",
          "Side Bar.quillet-menu", "Side Bar Mount Point.quillet-menu", "Encoding.quillet-menu",
          "Line Endings.quillet-menu", "Indentation.quillet-menu", "Syntax.quillet-menu"}) {
        px_menu_item root;
        arena texts(4096);
        menu_from_value(read_package_file(menu), root, texts);
        add_menu_commands(root, out);
    }
    binding_map keys;
    load_binding_map_from_value(read_package_file("Default (Linux).quillet-keymap"), keys);
    for (const key_binding& b : keys.bindings()) out.insert(command_name(b.command));
    arena storage(4096);
    const value mouse = read_package_file("Default (Linux).quillet-mousemap");
    for (const value& element : mouse.as_array()) {
        pointer_binding binding;
        if (!pointer_binding_from_value(element, binding, storage)) continue;
        for (const char* text : {binding.command, binding.press_command})
            if (text) out.insert(command_name(text));
    }
    return out;
}

// Commands no user asks for by name: they answer other commands, plugins, contexts the
// bindings name, or the program itself.
const std::set<std::string> internal_commands = {
    // typing in overwrite mode, plugins' text and undo grouping
    "overwrite",
    "append",
    "mark_undo_groups_for_gluing",
    "maybe_mark_undo_groups_for_gluing",
    "unmark_undo_groups_for_gluing",
    "glue_marked_undo_groups",
    // what "redo_or_repeat" and "toggle_record_macro" run, and macros written out in bindings
    "repeat",
    "start_record_macro",
    "stop_record_macro",
    "run_inline_macro",
    // a completion row, and the Tab completion chain plugins bind
    "insert_completion",
    "insert_best_completion",
    "replace_completion_with_tab",
    "replace_completion_with_auto_complete",
    "replace_completion_with_next_completion",
    "replace_completion_with_prev_completion",
    // the word and its place come with the arguments: plugins' spelling suggestions
    "correct_spelling",
    "add_word",
    "ignore_word",
    // the quick panel is shown by the commands that fill it (the build prompt's list among
    // them), and an overlay goes with Escape or its choice
    "hide_overlay",
    "quick_panel",
    // the encoding the next save writes in, for plugins; the menus' Save with Encoding saves at once
    "set_encoding",
    // what OPEN FILES, closing the last window and plugins run
    "close_by_indices",
    // what "close" (Close File, Ctrl+W) runs unless only a clean untitled sheet is left
    "close_file",
    "hot_exit",
    "resize_window",
    "open_url",
    // one-kind forms of the project-or-workspace commands the Project menu runs
    "prompt_open_project",
    "prompt_switch_project",
    "prompt_open_workspace",
    "prompt_switch_workspace",
    "prompt_switch_project_or_workspace",
    "open_recent_workspace",
    "save_project_as",
    "save_workspace_as",
    "close_workspace",
    "clear_recent_projects",
    "clear_recent_workspaces",
};

class CommandReachTest : public app_fixture::WindowListFixture {
protected:
    CommandReachTest() { use_program_hooks(alive); }
    ~CommandReachTest() override {
        ui.run_until([this] {
            if (list)
                for (const SP<edit_window>& w : list->windows())
                    for (const SP<sheet>& s : w->sheets()->all_sheets_with_transients())
                        if (s->is_loading()) return false;
            return file_loads_pending() == 0;
        });
        *alive = nullptr;
        list.reset();
        ui.run_until([] { return true; });
    }

    // Every command name a window with one text sheet and the application answer to.
    std::set<std::string> registered_commands() {
        window_list& l = make();
        *alive = &l;
        edit_window* w = l.new_window(0, "");
        std::set<std::string> out;
        if (!w) return out;
        for (const std::string& n : w->commands().names()) out.insert(n);
        auto* s = dynamic_cast<text_sheet*>(w->new_file());
        EXPECT_NE(s, nullptr);
        std::vector<control*> controls = {w->pane(0)};
        if (s) controls.insert(controls.end(), {s->root_control(), s->text_control()});
        for (control* c : controls) {
            std::vector<command*> list;
            c->add_commands(list);
            for (command* cmd : list) {
                out.insert(cmd->name());
                delete cmd;
            }
        }
        std::vector<std::unique_ptr<command>> app;
        add_app_commands(l, chain.get(), app);
        for (const std::unique_ptr<command>& c : app) out.insert(c->name());
        return out;
    }

    std::shared_ptr<window_list*> alive = std::make_shared<window_list*>(nullptr);
};

TEST_F(CommandReachTest, every_user_facing_command_is_in_a_menu_or_bound_to_a_key) {
    const std::set<std::string> registered = registered_commands();
    ASSERT_GT(registered.size(), 100u);
    const std::set<std::string> reachable = reachable_commands();
    for (const std::string& name : registered)
        EXPECT_TRUE(reachable.count(name) || internal_commands.count(name)) << name << " is out of reach";
    for (const std::string& name : internal_commands) {
        EXPECT_TRUE(registered.count(name)) << name << " is no command any more";
        EXPECT_FALSE(reachable.count(name)) << name << " is reachable: it is no internal one";
    }
}

}  // namespace
