// The command lists over a real resource loader on a temporary package tree: which elements make
// entries and their command texts, the caption order across packages, files that do not parse or
// are not arrays, reloading on changes (also during a load) and a loader going while it reads.
#include "quillet_text/command_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/command.h"
#include "core/file.h"
#include "core/file_info.h"
#include "core/inline_buffer.h"
#include "core/io/default_file_system.h"
#include "core/json.h"
#include "support/recording_listener.h"
#include "support/shipped_packages.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "ui/key_binding.h"
#include "ui/menu_loader.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/resource_volume.h"

namespace {

struct scanned_flag : resources_scanned_callback {
    explicit scanned_flag(bool* done) : done(done) {}
    void resources_scanned(resource_loader*) override { *done = true; }
    bool* done;
};

using pairs = std::vector<std::pair<std::string, std::string>>;

class CommandLoaderTest : public ::testing::Test {
protected:
    CommandLoaderTest() {
        watch_folders = false;
        add_log_listener(&log);
    }
    ~CommandLoaderTest() override {
        commands.reset();
        loader.reset();
        ui.drain();
        remove_log_listener(&log);
        watch_folders = true;
    }

    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(dir / path).parent_path());
        support::temp_dir::write(dir / path, bytes);
    }
    void mount(const std::string& packages = {}) {
        loader = std::make_unique<resource_loader>(".quillet-package", &files, compare_package_names);
        bool done = false;
        loader->set_mounts({{"Packages/", packages.empty() ? dir / "Packages" : packages}}, new scanned_flag(&done));
        ASSERT_TRUE(ui.run_until([&] { return done; }));
    }
    // The package folder looks at its files again and tells the loader what changed.
    void rescan() { loader->mounts()[0].volume->rescan(); }
    pairs entries() const {
        pairs out;
        for (const command_loader::entry& e : commands->entries()) out.emplace_back(e.caption.str(), e.command.str());
        return out;
    }
    bool loaded() {
        return ui.run_until([&] { return !commands->loading(); });
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string& t : log.texts())
            if (t.find("commands") != std::string::npos) out.push_back(t);
        return out;
    }

    support::temp_dir dir;
    test_ui_loop ui;
    default_file_system files{px_ui_work_queue(), 2};
    std::unique_ptr<resource_loader> loader;
    std::unique_ptr<command_loader> commands;
    recording_listener log;
};

TEST_F(CommandLoaderTest, EntriesOfEveryPackageSortedByCaptionInByteOrder) {
    write("Packages/A/Main.quillet-commands", R"([
        {"caption": "build", "command": "lower"},
        {"caption": "Build With", "command": "with", "args": {"name": "q\"uote"}},
        {"caption": "Same", "command": "from_a"},
        {"caption": "Null", "command": "null_args", "args": null},
        {"caption": "Empty", "command": "empty_args", "args": {}},
        {"command": "no_caption"},
        {"caption": 3, "command": "number_caption"},
        {"caption": "No command"},
        {"caption": "Number command", "command": 4},
        "not an object",
        // comments and a trailing comma are fine
    ])");
    write("Packages/B/More.quillet-commands",
          R"([{"caption": "Build", "command": "upper"}, {"caption": "Same", "command": "from_b"}])");
    write("Packages/B/Object.quillet-commands", R"({"caption": "Object", "command": "object"})");
    write("Packages/B/Broken.quillet-commands", R"([{"caption": )");
    write("Packages/B/Other.json", R"([{"caption": "Other", "command": "other"}])");
    mount();
    commands = std::make_unique<command_loader>(loader.get());
    ASSERT_TRUE(loaded());
    EXPECT_EQ(entries(), (pairs{
                             {"Build", "upper"},
                             {"Build With", R"(with {"name": "q\"uote"})"},
                             {"Empty", "empty_args {}"},
                             {"Null", "null_args"},
                             {"Same", "from_a"},
                             {"Same", "from_b"},
                             {"build", "lower"},
                         }));
    // Only the file that does not parse is reported, with where it went wrong.
    const std::vector<std::string> logged = errors();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("Error loading commands: ", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("Packages/B/Broken.quillet-commands"), std::string::npos) << logged[0];
}

TEST_F(CommandLoaderTest, AChangedListLoadsAgainAlsoWhenItChangesDuringALoad) {
    write("Packages/A/Main.quillet-commands", R"([{"caption": "One", "command": "one"}])");
    // A long list keeps the first load reading while the folder is scanned again.
    std::string padding = "[";
    for (int i = 0; i < 100000; ++i) padding += R"({"caption": 1, "command": "padding"},)";
    write("Packages/A/Padding.quillet-commands", padding + "]");
    mount();
    commands = std::make_unique<command_loader>(loader.get());
    // The load under way has listed its files already: a change that arrives while it reads
    // comes with the load after it.
    ASSERT_TRUE(commands->loading());
    write("Packages/B/Late.quillet-commands", R"([{"caption": "Late", "command": "late"}])");
    rescan();
    ASSERT_TRUE(ui.run_until([&] { return !commands->loading() && entries().size() == 2; }));
    EXPECT_EQ(entries(), (pairs{{"Late", "late"}, {"One", "one"}}));

    // A file that grew past the limit drops out; the others stay.
    write("Packages/B/Late.quillet-commands", std::string(command_loader::read_limit + 1, ' '));
    rescan();
    ASSERT_TRUE(ui.run_until([&] { return !commands->loading() && entries().size() == 1; }));
    EXPECT_EQ(entries(), (pairs{{"One", "one"}}));
}

TEST_F(CommandLoaderTest, ALoaderGoingWhileItReadsAppliesNothing) {
    for (int i = 0; i < 8; ++i)
        write("Packages/P" + std::to_string(i) + "/C.quillet-commands", R"([{"caption": "C", "command": "c"}])");
    mount();
    commands = std::make_unique<command_loader>(loader.get());
    ASSERT_TRUE(commands->loading());
    commands.reset();
    ui.drain();
    // Its listener went with it.
    write("Packages/P0/D.quillet-commands", "[]");
    rescan();
    ASSERT_TRUE(ui.run_until([&] {
        std::vector<file_info> found;
        arena names(1024);
        loader->find_resources("D.quillet-commands", found, names);
        return found.size() == 1;
    }));
    // The rescan ends before the loader goes, which would leave it running.
    auto* volume = dynamic_cast<catalogue_resource_volume*>(loader->mounts()[0].volume.get());
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(ui.run_until([&] { return !volume->folder_catalogue()->busy(); }));
}

// A command text as the loader writes it: the name, then the compact arguments.
std::string normal_command_text(const char* text) {
    substring name;
    value args;
    if (!text || !parse_command(substring(text), name, args)) return text ? text : "";
    inline_buffer buf;
    return format_command(name, args, buf).str();
}

value read_default_package_file(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(read_file((support::shipped_packages_dir() + "/Default/" + name).c_str(), bytes)) << name;
    value v;
    EXPECT_TRUE(parse_json(substring(bytes), v)) << name;
    return v;
}

// The commands of the menu and its submenus, but those of items that list files, folders, tabs or
// bookmarks (an "index" argument) or stand for a generated list ("$" and its name).
void collect_menu_commands(const px_menu_item& parent, std::vector<std::string>& out) {
    for (const px_menu_item& item : parent.children) {
        collect_menu_commands(item, out);
        if (!item.command || !*item.command || item.command[0] == '$') continue;
        substring name;
        value args;
        ASSERT_TRUE(parse_command(substring(item.command), name, args)) << item.command;
        const value* index = nullptr;
        if (args.is_object() && args.get_member("index", index)) continue;
        out.push_back(normal_command_text(item.command));
    }
}

// The palette lists what a user finds in the menus and what only keys reach, each under a caption
// that names its menu: the entries the loader makes of the shipped packages, enabled or not.
TEST_F(CommandLoaderTest, TheShippedPackagesListEveryMenuCommandAndEveryCommandOnlyKeysReach) {
    mount(support::shipped_packages_dir());
    commands = std::make_unique<command_loader>(loader.get());
    ASSERT_TRUE(loaded());
    std::map<std::string, std::string> caption_of;
    for (const command_loader::entry& e : commands->entries()) caption_of.emplace(e.command.str(), e.caption.str());
    EXPECT_EQ(errors(), std::vector<std::string>{});

    // Each command with the menus that hold it.
    px_menu_item menu;
    arena texts(4096);
    menu_from_value(read_default_package_file("Main.quillet-menu"), menu, texts);
    std::map<std::string, std::set<std::string>> menus_of;
    for (const px_menu_item& top : menu.children) {
        std::vector<std::string> held;
        collect_menu_commands(top, held);
        ASSERT_FALSE(held.empty()) << top.caption;
        for (const std::string& text : held) menus_of[text].insert(top.caption);
    }
    for (const auto& [text, menus] : menus_of) {
        const auto found = caption_of.find(text);
        if (found == caption_of.end()) {
            ADD_FAILURE() << *menus.begin() << " menu: no palette entry runs " << text;
            continue;
        }
        // "File: Save", or a caption that starts with the menu's name ("Goto Line").
        const bool named = std::any_of(menus.begin(), menus.end(),
                                       [&](const std::string& m) { return found->second.rfind(m, 0) == 0; });
        EXPECT_TRUE(named) << text << " is captioned \"" << found->second << "\" outside the " << *menus.begin()
                           << " menu";
    }

    // Keys that move the caret or type are no commands to choose by name; bindings with a context
    // work only inside a panel, a completion list or a snippet's fields, and an "index" picks a tab.
    const std::set<std::string> typing = {"move", "move_to", "scroll_lines", "insert", "left_delete", "right_delete"};
    binding_map keys;
    load_binding_map_from_value(read_default_package_file("Default (Linux).quillet-keymap"), keys);
    size_t bound = 0;
    for (const key_binding& b : keys.bindings()) {
        const std::string text = normal_command_text(b.command);
        if (!b.context.empty() || text.find(R"("index")") != std::string::npos) continue;
        // The caret's jump to the matching bracket is in the Goto menu, and so in the palette.
        if (typing.count(text.substr(0, text.find(' '))) &&
            text != normal_command_text(R"(move_to {"to": "brackets"})"))
            continue;
        if (caption_of.count(text) == 0) ADD_FAILURE() << "no palette entry runs " << text << ", bound to a key";
        ++bound;
    }
    EXPECT_GT(bound, 50u);
    // Goto Symbol has its key and its menu item.
    const std::string symbol_text = normal_command_text(R"(show_overlay {"overlay": "goto", "text": "@"})");
    const key_binding* symbol = keys.binding_for_command(symbol_text.c_str());
    ASSERT_NE(symbol, nullptr);
    key_chord ctrl_r;
    ASSERT_TRUE(key_match_from_string("ctrl+r", ctrl_r));
    EXPECT_EQ(symbol->keys[0].key_code, ctrl_r.key_code);
    EXPECT_EQ(symbol->keys[0].modifiers, ctrl_r.modifiers);
}

}  // namespace
