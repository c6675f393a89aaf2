// The Default package's own files: every one parses, every binding parses with the toolkit's
// parsers, and every command they name is one that a text control, a window, a sheet or the
// application answers to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/command.h"
#include "core/file.h"
#include "core/json.h"
#include "core/value.h"
#include "tests/vantrel/ui/text_control_fixture.h"
#include "ui/key_binding.h"
#include "ui/menu_loader.h"
#include "ui/mouse_binding.h"

namespace {

const std::string package = std::string(SOURCE_ROOT) + "/packages/Default";

// Window commands, the build commands, the text sheet's own two, and the application commands.
const std::set<std::string> application_commands = {
    "toggle_full_screen", "toggle_distraction_free", "prompt_open_file", "open_file", "open_recent_file",
    "clear_recent_files", "reopen_last_file", "new_file", "clone_file", "close_file", "close_window", "close",
    "close_all", "close_by_indices", "close_by_index", "close_to_right_by_index", "close_others_by_index", "save_all",
    "set_layout", "next_view", "prev_view", "next_view_in_stack", "prev_view_in_stack", "toggle_side_bar",
    "toggle_status_bar", "toggle_menu", "show_panel", "hide_panel", "close_folder_list", "prompt_add_folder",
    "remove_folder", "refresh_folder_list", "open_dir", "save_project_as", "close_project", "save_workspace_as",
    "close_workspace", "prompt_select_workspace", "save_project_and_workspace_as", "next_result", "prev_result",
    "focus_group", "move_to_group", "toggle_minimap", "toggle_tabs", "toggle_show_open_files", "select_by_index",
    "reveal_in_side_bar", "resize_window", "focus_side_bar",
    // the side bar's context menu
    "new_file_at", "new_folder", "rename_path", "delete_file", "delete_folder", "find_in_folder",
    "open_containing_folder", "copy_path",
    // the find addon's
    "find_next", "find_prev", "find_all", "replace_all", "replace_next", "find_under", "find_under_prev",
    "find_under_expand", "find_under_expand_skip", "find_all_under", "slurp_find_string", "slurp_replace_string",
    // the find panels' toggles of their options
    "toggle_regex", "toggle_case_sensitive", "toggle_whole_word", "toggle_preserve_case",
    // the find in files panel's where field
    "clear_location", "add_directory", "add_where_snippet",
    // the build target every window gets and the build addon's
    "exec", "build", "set_build_system", "toggle_save_all_on_build",
    // the text sheet's container
    "save", "prompt_save_as",
    // the index addon's, and the definition lookup a plugin answers
    "goto_symbol_in_project", "goto_definition",
    // the pane's overlays (goto anything, the command palette)
    "show_overlay", "hide_overlay",
    // the application
    "prompt_open_folder", "open_recent_folder", "new_window", "show_about_window", "show_changelog", "update_check",
    "exit", "hot_exit", "set_user_setting", "open_url", "prompt_open_project", "prompt_switch_project",
    "clear_recent_projects", "open_recent_workspace", "prompt_open_workspace", "prompt_switch_workspace",
    "clear_recent_workspaces", "prompt_open_project_or_workspace", "prompt_switch_project_or_workspace",
    "open_recent_project_or_workspace", "clear_recent_projects_and_workspaces", "new_window_for_project"};

// The text control's context keys, the window's and the pane's; "setting." keys read view settings.
const std::set<std::string> context_keys = {"auto_complete_primed",
                                            "auto_complete_visible",
                                            "eol_selector",
                                            "following_text",
                                            "has_next_field",
                                            "has_prev_field",
                                            "is_recording_macro",
                                            "last_command",
                                            "last_modifying_command",
                                            "num_selections",
                                            "popup_visible",
                                            "preceding_text",
                                            "selection_empty",
                                            "selector",
                                            "text",
                                            "panel_visible",
                                            "panel_has_focus",
                                            "panel",
                                            "overlay_visible"};

// Builds a real text control, has add_text_commands fill the vector with commands for it, and
// keeps their names. The vector holds plain pointers, so each command is deleted here, after its
// name was copied and while the fixture that owns the control still lives.
std::set<std::string> text_control_commands() {
    text_control_fixture f;
    std::vector<command*> commands;
    add_text_commands(f.control.get(), false, commands);
    std::set<std::string> names;
    for (command* c : commands) {
        names.insert(c->name());
        delete c;
    }
    return names;
}

// Expects the bare name, without arguments: callers that hold a whole command text pass it through
// command_name first. The names of the text control are collected on the first call and kept,
// because collecting them builds a control; the others come from the list above.
bool known_command(const std::string& name) {
    static const std::set<std::string> text = text_control_commands();
    return text.count(name) || application_commands.count(name);
}

// The name of a command text: up to the first blank.
std::string command_name(const char* text) {
    // A binding or menu item without a command has a null text, which becomes the empty name here.
    // check_menu relies on that to tell separators and submenus from items that run something.
    const std::string s = text ? text : "";
    // Without a blank, find gives npos and substr returns the whole text. So "copy" stays "copy",
    // while set_file_type followed by a blank and its JSON arguments gives "set_file_type".
    return s.substr(0, s.find(' '));
}

// Uses EXPECT because the ASSERT macros return without a value and so need a void function. After
// a failure the caller still gets a value, which is why the tests check its type before they walk
// it. A parse error is reported with the line and column the parser gives.
value read_package_file(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(read_file((package + "/" + name).c_str(), bytes)) << name;
    value v;
    int32_t line = 0, column = 0;
    EXPECT_TRUE(parse_json(bytes, v, &line, &column)) << name << ":" << line << ":" << column;
    return v;
}

// Looks at the package folder itself, not at folders inside it. An empty result is no failure
// here, so the callers check for it: a loop over no files would pass without testing anything.
std::vector<std::string> package_files(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(package)) {
        const std::string name = e.path().filename().string();
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix. Being strict, it also leaves out a file whose name is nothing
        // but the suffix.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(name);
    }
    // A directory iterator gives entries in no specified order; sorting keeps the order of failure
    // messages the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DefaultPackage, HoldsTheFilesTheLoadersAsk) {
    // The names are matched as whole file names, with the platform in brackets where it is part of
    // the name. Renaming a file in the package therefore needs the same change here.
    for (const char* name :
         {"Default (Linux).quillet-keymap", "Default (Linux).quillet-mousemap", "Main.quillet-menu",
          "Context.quillet-menu", "Widget Context.quillet-menu", "Tab Context.quillet-menu", "Encoding.quillet-menu",
          "Line Endings.quillet-menu", "Indentation.quillet-menu", "Syntax.quillet-menu", "Side Bar.quillet-menu",
          "Side Bar Mount Point.quillet-menu", "Preferences.quillet-settings", "Widget.quillet-settings"})
        EXPECT_TRUE(is_file((package + "/" + name).c_str())) << name;
}

// Each file is loaded twice: element by element, so that a failure can name the binding, and then
// as a whole into a map, where bindings that clash would show as a smaller count.
TEST(DefaultPackage, EveryKeyBindingParsesAndNamesAKnownCommandAndContext) {
    const std::vector<std::string> files = package_files(".quillet-keymap");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        const value v = read_package_file(file);
        ASSERT_TRUE(v.is_array()) << file;
        // Declared outside the loop so that it outlives every binding loaded with it.
        arena storage(4096);
        for (const value& element : v.as_array()) {
            key_binding binding;
            // An element that does not load ends the test, since the checks below read the
            // binding. Unknown names use EXPECT, so one run lists all of them up to such a
            // failure.
            ASSERT_TRUE(load_binding_from_value(element, binding, storage)) << file << ": " << element;
            EXPECT_TRUE(known_command(command_name(binding.command))) << file << ": " << binding.command;
            for (const binding_context_entry& c : binding.context) {
                const std::string key = c.key.str();
                // The prefix must stand at the very start: "setting.x" passes whatever follows the
                // dot, "my.setting.x" does not. Any other key has to be in the list above.
                EXPECT_TRUE(context_keys.count(key) || key.rfind("setting.", 0) == 0) << file << ": " << key;
            }
        }
        binding_map map;
        load_binding_map_from_value(v, map);
        // The map is expected to hold one binding for each element of the file. With 300 elements
        // and 299 bindings in the map, one would have taken the place of another.
        EXPECT_EQ(map.bindings().size(), v.as_array().size()) << file << ": two bindings share keys and context";
    }
}

// A mouse binding may carry a command, a press command or both. One with neither fails, and each
// one that is present is checked by its name.
TEST(DefaultPackage, EveryMouseBindingParsesAndNamesAKnownCommand) {
    const std::vector<std::string> files = package_files(".quillet-mousemap");
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        const value v = read_package_file(file);
        ASSERT_TRUE(v.is_array()) << file;
        arena storage(4096);
        for (const value& element : v.as_array()) {
            pointer_binding binding;
            ASSERT_TRUE(pointer_binding_from_value(element, binding, storage)) << file << ": " << element;
            EXPECT_TRUE(binding.command || binding.press_command) << file << ": " << element;
            for (const char* text : {binding.command, binding.press_command})
                if (text) {
                    EXPECT_TRUE(known_command(command_name(text))) << file << ": " << text;
                }
        }
    }
}

// The generated menus a "$" entry may stand for: the application's lists, the snippets and the
// syntaxes.
const std::set<std::string> generated_menus = {"color_schemes", "dictionaries", "macros",
                                               "build_systems", "file_types",   "snippets"};

// Every item with a command names a known one; every item is shown or is a separator.
void check_menu(const std::string& file, const px_menu_item& parent, int32_t& commands) {
    // The parent itself is not checked, so the caller can pass a root that has neither caption nor
    // command.
    for (const px_menu_item& item : parent.children) {
        const std::string name = command_name(item.command);
        // Such an entry stands for a whole generated menu: "$file_types" is looked up as
        // "file_types" after the sign is cut off. It counts as a command, so a menu file that
        // holds nothing but one of these still passes the count in the test below.
        if (!name.empty() && name[0] == '$') {
            ++commands;
            EXPECT_TRUE(generated_menus.count(name.substr(1))) << file << ": " << item.command;
        } else if (!name.empty()) {
            ++commands;
            EXPECT_TRUE(known_command(name)) << file << ": " << item.command;
            // An item either runs a command or opens a submenu, not both.
            EXPECT_TRUE(item.children.empty()) << file << ": " << item.command << " has a submenu";
        } else {
            EXPECT_TRUE(std::string(item.caption) == "-" || !item.children.empty())
                << file << ": \"" << item.caption << "\" runs nothing and opens nothing";
        }
        // The same counter goes down through the levels, so commands in submenus count for the
        // file. The recursion ends at items without children.
        check_menu(file, item, commands);
    }
}

TEST(DefaultPackage, EveryMenuParsesAndNamesKnownCommands) {
    const std::vector<std::string> files = package_files(".quillet-menu");
    ASSERT_GE(files.size(), 7u);
    for (const std::string& file : files) {
        const value v = read_package_file(file);
        ASSERT_TRUE(v.is_array()) << file;
        px_menu_item root;
        arena texts(4096);
        menu_from_value(v, root, texts);
        // Compares the top level alone: entries left out inside a submenu would not show in this
        // number.
        EXPECT_EQ(root.children.size(), v.as_array().size()) << file << ": an entry was left out";
        int32_t commands = 0;
        check_menu(file, root, commands);
        // Catches a menu that parses but offers nothing to run, such as one made of separators.
        EXPECT_GT(commands, 0) << file;
    }
}

TEST(DefaultPackage, EveryPaletteEntryHasACaptionAndAKnownCommand) {
    const std::vector<std::string> files = package_files(".quillet-commands");
    ASSERT_GE(files.size(), 1u);
    for (const std::string& file : files) {
        const value v = read_package_file(file);
        ASSERT_TRUE(v.is_array()) << file;
        for (const value& entry : v.as_array()) {
            const value *caption = nullptr, *name = nullptr;
            // The order inside the condition matters: caption is still null when the member is
            // missing, and is read only after get_member has succeeded.
            EXPECT_TRUE(entry.get_member("caption", caption) && caption->is_string()) << file;
            ASSERT_TRUE(entry.get_member("command", name) && name->is_string()) << file;
            // The name is looked up as it stands, without command_name, so an entry that put
            // arguments into its "command" text would fail here.
            EXPECT_TRUE(known_command(name->as_string())) << file << ": " << name->as_string();
        }
    }
}

// The item of the main menu at the path of captions; null when there is none.
const px_menu_item* menu_item(const px_menu_item& root, const std::vector<std::string>& path) {
    // Goes down one level for each caption and takes the first item that matches. An empty path
    // gives the root. The result points into the children of root, so it holds only while that
    // menu lives and its lists are not changed.
    const px_menu_item* at = &root;
    for (const std::string& caption : path) {
        auto it = std::find_if(at->children.begin(), at->children.end(),
                               [&](const px_menu_item& m) { return m.caption && caption == m.caption; });
        if (it == at->children.end()) return nullptr;
        at = &*it;
    }
    return at;
}

// Finds each menu item by its captions, asks the key map for the binding of that item's command,
// and compares the binding with the expected key. The whole command text goes into the lookup,
// arguments included, so the menu and the keymap have to agree on more than the name.
TEST(DefaultPackage, MenusShowThePrimaryKeysOfTheirCommands) {
    binding_map keys;
    load_binding_map_from_value(read_package_file("Default (Linux).quillet-keymap"), keys);
    px_menu_item root;
    arena texts(4096);
    menu_from_value(read_package_file("Main.quillet-menu"), root, texts);
    struct shown_case {
        std::vector<std::string> item;
        const char* keys;
    };
    // Captions are compared byte by byte: "Build With…" holds the single ellipsis character, and
    // three dots would not find the item.
    const shown_case cases[] = {
        {{"Edit", "Copy"}, "ctrl+c"},
        {{"Edit", "Cut"}, "ctrl+x"},
        {{"Edit", "Paste"}, "ctrl+v"},
        {{"File", "Save"}, "ctrl+s"},
        {{"Tools", "Build"}, "ctrl+b"},
        {{"Tools", "Build With…"}, "ctrl+shift+b"},
        {{"Tools", "Cancel Build"}, "ctrl+break"},
        {{"Tools", "Playback Macro"}, "ctrl+shift+q"},
        {{"Tools", "Build Results", "Next Result"}, "f4"},
        {{"View", "Show Console"}, "ctrl+backquote"},
    };
    for (const shown_case& c : cases) {
        const px_menu_item* item = menu_item(root, c.item);
        ASSERT_NE(item, nullptr) << c.item.back();
        const key_binding* binding = keys.binding_for_command(item->command);
        ASSERT_NE(binding, nullptr) << item->command;
        key_chord wanted;
        // The expected text goes through the toolkit's own parser, so that key codes and modifiers
        // are compared and not two spellings of one key.
        ASSERT_TRUE(key_match_from_string(c.keys, wanted));
        // With a count of one, comparing keys[0] below covers the whole binding; a sequence of
        // keys would be checked in its first part alone.
        ASSERT_EQ(binding->key_count, 1) << item->command;
        EXPECT_EQ(binding->keys[0].key_code, wanted.key_code) << item->command << " shows another key than " << c.keys;
        EXPECT_EQ(binding->keys[0].modifiers, wanted.modifiers) << item->command << " wants " << c.keys;
    }
}

TEST(DefaultPackage, SettingsFilesAreObjectsWithTheDefaultsOtherPartsRelyOn) {
    for (const std::string& file : package_files(".quillet-settings"))
        EXPECT_TRUE(read_package_file(file).is_object()) << file;
    const value prefs = read_package_file("Preferences.quillet-settings");
    const value widget = read_package_file("Widget.quillet-settings");
    const value* v = nullptr;
    // Another program taking the primary selection must leave a view's selection alone.
    ASSERT_TRUE(prefs.get_member("clear_selection", v));
    EXPECT_EQ(*v, value(false));
    ASSERT_TRUE(prefs.get_member("theme", v));
    EXPECT_EQ(*v, value("Default.quillet-theme"));
    ASSERT_TRUE(prefs.get_member("color_scheme", v));
    ASSERT_TRUE(v->is_string());
    // Nine is the length of "Packages/": the setting names the scheme by its package path, and the
    // file lies under "packages/" in the source tree. "Packages/A/B.tmTheme" is thus looked for as
    // SOURCE_ROOT/packages/A/B.tmTheme.
    EXPECT_TRUE(is_file((std::string(SOURCE_ROOT) + "/packages/" + v->as_string().substr(9)).c_str()))
        << v->as_string();
    ASSERT_TRUE(widget.get_member("is_widget", v));
    EXPECT_EQ(*v, value(true));
    // The member has to be absent; even a false value would fail.
    EXPECT_FALSE(prefs.get_member("is_widget", v)) << "text views are no widgets";
}

// Puts a small menu in place of the generated list of syntaxes and expects the expanded file to
// show exactly its three items, with nothing before or after them.
TEST(DefaultPackage, SyntaxMenuIsTheSyntaxManagersGeneratedMenu) {
    auto* types = new px_menu_item;
    auto* type_texts = new arena(256);
    px_menu_item open_all, separator, plain;
    open_all.caption = "Open all with current extension as...";
    separator.caption = "-";
    plain.caption = "Plain Text";
    plain.command = R"(set_file_type {"syntax": "Packages/Text/Plain text.tmLanguage"})";
    // Has to come before the next line, which copies open_all into the list; a child added
    // afterwards would not reach the menu.
    open_all.children.push_back(plain);
    types->children = {open_all, separator, plain};
    menu_loader generated;
    generated.set_menu("file_types", types, type_texts);

    px_menu_item parsed, expanded;
    arena texts(4096);
    menu_from_value(read_package_file("Syntax.quillet-menu"), parsed, texts);
    expand_menu(generated, parsed, expanded, texts);
    std::vector<std::string> captions;
    for (const px_menu_item& m : expanded.children) captions.push_back(m.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Open all with current extension as...", "-", "Plain Text"}));
    // Guards the access to the third item below, since a failed comparison of the captions does
    // not end the test.
    ASSERT_EQ(expanded.children.size(), 3u);
    // Compares the text and not the pointer, so the expanded item may hold its own copy.
    EXPECT_STREQ(expanded.children[2].command, plain.command);
}

}  // namespace
