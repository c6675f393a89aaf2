// A main window's addons in the order its make_addons part gives them: their commands found
// through the window after its own (the first of one name stays), and the project data and
// palette requests handed to each in turn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/command.h"
#include "px/headless/headless.h"
#include "quillet_text/edit_window.h"
#include "support/ui_loop.h"

namespace {

using lines = std::vector<std::string>;

struct named_command : command {
    named_command(const char* n, std::string owner, lines* log) : command_name(n), owner(std::move(owner)), log(log) {}
    const char* name() const override { return command_name; }
    void run(const value&) override { log->push_back(owner + " ran " + command_name); }
    const char* command_name;
    std::string owner;
    lines* log;
};

struct listing_addon : app_addon {
    listing_addon(std::string name, std::vector<const char*> commands, lines* log)
        : name(std::move(name)), command_names(std::move(commands)), log(log) {}
    std::vector<std::unique_ptr<command>> commands() override {
        std::vector<std::unique_ptr<command>> list;
        for (const char* n : command_names) list.push_back(std::make_unique<named_command>(n, name, log));
        return list;
    }
    void project_data_changed(const value& data) override {
        log->push_back(name + " project " + (data.is_object() ? "object" : "other"));
    }
    void add_palette_entries(std::vector<command_palette_entry>& out, arena& texts) override {
        out.push_back({substring(name).copy(texts), substring("run_" + name).copy(texts)});
    }
    std::string name;
    std::vector<const char*> command_names;
    lines* log;
};

class WindowAddonsTest : public ::testing::Test {
protected:
    WindowAddonsTest() {
        px_headless_install();
        edit_window_parts p;
        p.make_addons = [this](app_window&) {
            return std::vector<SP<app_addon>>{
                SP<app_addon>(new listing_addon("first", {"shared", "first_only", "save_all"}, &log)),
                SP<app_addon>(new listing_addon("second", {"shared", "second_only"}, &log)),
            };
        };
        window = SP<edit_window>(new edit_window(edit_window_services{}, std::move(p)));
    }
    ~WindowAddonsTest() override {
        window = nullptr;
        px_headless_uninstall();
        ui.drain();
    }

    test_ui_loop ui;
    lines log;
    SP<edit_window> window;
};

TEST_F(WindowAddonsTest, CommandsOfEveryAddonAreFoundThroughTheWindowTheFirstOfANameStaying) {
    for (const char* name : {"shared", "first_only", "second_only"})
        EXPECT_TRUE(window->try_run_command(name, value()));
    EXPECT_EQ(log, (lines{"first ran shared", "first ran first_only", "second ran second_only"}));
    EXPECT_FALSE(window->try_run_command("missing", value()));
}

TEST_F(WindowAddonsTest, AnAddonCommandNamedLikeABuiltInOneLeavesTheBuiltInInPlace) {
    command* found = window->find_command("save_all");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(dynamic_cast<named_command*>(found), nullptr);
}

TEST_F(WindowAddonsTest, ProjectDataAndPaletteRequestsReachEachAddonInOrder) {
    window->projects().set_project_data(value(value::object_t{{"folders", value(value::array_t{})}}));
    EXPECT_EQ(log, (lines{"first project object", "second project object"}));

    std::vector<command_palette_entry> entries;
    arena texts(256);
    window->add_addon_palette_entries(entries, texts);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].caption, substring("first"));
    EXPECT_EQ(entries[1].command, substring("run_second"));
}

}  // namespace
