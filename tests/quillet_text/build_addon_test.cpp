// The build addon in a headless main window made by the addon factory: its commands found
// through the window, their captions and states, pinning through set_build_system, the window
// state keys and palette entries, and real builds run through the exec command into an output
// panel, with the window's modified files saved first while save_all_on_build is on.
#include "quillet_text/build_addon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/utf.h"
#include "px/headless/headless.h"
#include "quillet_text/addon_factory.h"
#include "quillet_text/exec_command.h"
#include "quillet_text/folder_list.h"
#include "tests/quillet_text/panel_fixture.h"
#include "tests/quillet_text/window_test_sheet.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/notification_manager.h"

namespace {

using panel_test::mock_font_services;

// The build output panel as the window's exec command writes into it.
struct panel_output : exec_output {
    explicit panel_output(output_panel* panel) : panel(panel) {}
    void begin(const exec_results&) override {
        ++begun;
        panel->reset();
    }
    void append(substring text) override {
        TextBuffer* b = panel->text_view()->buffer();
        b->insertCharacters(b->size(), utf8_to_utf32(text), true);
    }
    void end() override { ++ended; }
    std::string text() const { return utf32_to_utf8(panel->text_view()->buffer()->allText()); }
    output_panel* panel;
    int begun = 0;
    int ended = 0;
};

class BuildAddonTest : public app_fixture::PackageTreeTest {
protected:
    BuildAddonTest() {
        write("Packages/Default/Widget.quillet-settings", "{}");
        write("Packages/Default/Widget - Theme.quillet-settings", "{}");
        // Prints each argument it is given on a line, from the folder it runs in.
        write("Packages/A/Print.quillet-build",
              R"({"shell_cmd": "printf '[%s]\\n' $file_name \"$file_base_name\" && pwd", "working_dir": "$file_path",
                  "file_patterns": ["*.c"], "variants": [{"name": "Fail", "shell_cmd": "echo no; exit 3"}]})");
        write("Packages/A/Other.quillet-build",
              R"({"shell_cmd": "printf '[%s]\\n' $file_name", "file_patterns": ["*.py"]})");
        std::filesystem::create_directories(dir / "work");
        EXPECT_TRUE(load_packages());
        start_file_loading();
        px_headless_install();
        factory = std::make_unique<quillet_text_addon_factory>(loader.get(), env.get(), chain.get());

        edit_window_services s;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.canvas = &canvas;
        s.view_services = &view_services;
        edit_window_parts p;
        p.make_addons = addon_maker(factory.get());
        p.set_layout = [](edit_window& w, const grid_layout&) { w.add_pane(); };
        p.make_panels = [this](edit_window&) {
            panel = SP<output_panel>(new output_panel("output.exec", false, nullptr,
                                                      panel_text_environment{env.get(), &canvas, &view_services}));
            return std::vector<SP<dialog_panel_control>>{panel};
        };
        window = SP<edit_window>(new edit_window(s, std::move(p)));
        output = std::make_unique<panel_output>(panel.get());
        // The build target, as the window's command list holds it.
        window->commands().add(new exec_command(output.get()));
        addon = dynamic_cast<build_addon*>(window->find_addon(typeid(build_addon)));
    }
    ~BuildAddonTest() override {
        ui.run_until([] { return file_loads_pending() == 0; });
        window = nullptr;
        output.reset();
        panel = nullptr;
        px_headless_uninstall();
        unload_packages();
        ui.drain();
    }

    bool run(const char* name, const value& args) { return window->try_run_command(name, args); }
    std::string caption(const char* name, const value& args) {
        inline_buffer buf;
        return window->find_command(name)->description(args, buf);
    }
    // A text sheet over the file, loaded, active in the window.
    SP<text_sheet> open(const std::string& name, const std::string& bytes) {
        write("work/" + name, bytes);
        SP<text_sheet> s(new text_sheet(window->sheet_services()));
        s->load_file(dir / ("work/" + name), 0);
        EXPECT_TRUE(ui.run_until([&] { return !s->is_loading(); }));
        window->sheets()->add_sheet(s, 0, true, -1);
        return s;
    }
    std::string disk(const std::string& name) { return support::temp_dir::read(dir / ("work/" + name)); }
    bool build_ends(int n) {
        return ui.run_until([&] { return output->ended == n; });
    }

    MockCanvas canvas;
    mock_font_services view_services;
    std::unique_ptr<quillet_text_addon_factory> factory;
    SP<output_panel> panel;
    std::unique_ptr<panel_output> output;
    SP<edit_window> window;
    build_addon* addon = nullptr;
};

value obj(value::object_t o) { return value(std::move(o)); }

TEST_F(BuildAddonTest, TheFactoryGivesTheWindowTheBuildAddonAndItsCommands) {
    // After the find addon, in the factory's fixed order.
    ASSERT_GE(window->addons().size(), 2u);
    EXPECT_EQ(window->addons()[1].get(), addon);
    ASSERT_NE(addon, nullptr);
    EXPECT_EQ(std::count(window->addons().begin(), window->addons().end(), SP<app_addon>(addon)), 1);
    for (const char* name : {"build", "toggle_save_all_on_build", "set_build_system"}) {
        command* c = window->find_command(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_STREQ(c->name(), name);
    }
    // The target comes from the window's list, not from the addon.
    EXPECT_EQ(addon->find_command("exec"), window->find_command("exec"));
    EXPECT_EQ(addon->find_command("missing"), nullptr);

    EXPECT_EQ(caption("build", value()), "Build");
    EXPECT_EQ(caption("build", obj({{"variant", value("")}})), "Build");
    EXPECT_EQ(caption("build", obj({{"variant", value("Release")}})), "Release");
    EXPECT_EQ(caption("toggle_save_all_on_build", value()), "Toggle Save All On Build");

    // The switch starts on and flips through its command.
    command* toggle = window->find_command("toggle_save_all_on_build");
    EXPECT_TRUE(toggle->is_checked(value()));
    EXPECT_TRUE(run("toggle_save_all_on_build", value()));
    EXPECT_FALSE(toggle->is_checked(value()));
    EXPECT_FALSE(addon->save_all_on_build());
}

TEST_F(BuildAddonTest, SetBuildSystemPinsProjectSystemsByIndexAndFilesByPath) {
    window->projects().set_project_data(
        obj({{"build_systems", value(value::array_t{
                                   obj({{"name", value("One")}, {"shell_cmd", value("true")}}),
                                   obj({{"shell_cmd", value("unnamed")}}),
                                   obj({{"name", value("Two")}, {"shell_cmd", value("true")}}),
                               })}}));
    command* set = window->find_command("set_build_system");
    const std::string file = "Packages/A/Print.quillet-build";

    struct step {
        value args;
        const char* caption;
        bool visible;
        std::string pinned_after;  // what running it leaves pinned
    };
    const std::vector<step> steps = {
        // "index" counts the entries that have a name.
        {obj({{"index", value(1)}}), "Two", true, "Two"},
        {obj({{"index", value(0.9)}}), "One", true, "One"},
        {obj({{"index", value(5)}}), "Set Build System", false, "One"},
        {obj({{"file", value(file)}}), "Set Build System", true, file},
        // A negative index counts as absent: no file returns to automatic selection.
        {obj({{"index", value(-1)}}), "Set Build System", true, ""},
        {obj({{"file", value(file)}}), "Set Build System", true, file},
        {value(), "Set Build System", true, ""},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.caption);
        inline_buffer buf;
        EXPECT_EQ(std::string(set->description(s.args, buf)), s.caption);
        EXPECT_EQ(set->is_visible(s.args), s.visible);
        EXPECT_TRUE(run("set_build_system", s.args));
        EXPECT_EQ(addon->controller().pinned_build_system(), s.pinned_after);
        if (s.visible) {
            EXPECT_TRUE(set->is_checked(s.args));
        }
    }
    // Checked follows the pin: an empty file while automatic, the project system by index.
    EXPECT_TRUE(set->is_checked(obj({{"file", value("")}})));
    EXPECT_FALSE(set->is_checked(obj({{"index", value(1)}})));
    EXPECT_FALSE(set->is_checked(obj({{"index", value(5)}})));
    run("set_build_system", obj({{"index", value(1)}}));
    EXPECT_TRUE(set->is_checked(obj({{"index", value(1)}})));
    EXPECT_FALSE(set->is_checked(obj({{"file", value("")}})));
}

TEST_F(BuildAddonTest, TheWindowStateHoldsTheBuildKeys) {
    run("toggle_save_all_on_build", value());
    run("set_build_system", obj({{"file", value("Packages/A/Print.quillet-build")}}));
    value::object_t state{{"own", value(1)}};
    addon->write_state(state);
    std::vector<std::string> keys;
    for (const auto& [key, v] : state) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"build_system", "build_system_choices", "build_variant", "own",
                                              "pinned_build_system", "save_all_on_build"}));
    EXPECT_EQ(state.at("save_all_on_build"), value(false));

    // Without the key, or with one that is not a boolean, the switch keeps its value.
    addon->set_save_all_on_build(true);
    for (const value& s : {obj({}), obj({{"save_all_on_build", value(0)}})}) {
        addon->read_state(s);
        EXPECT_TRUE(addon->save_all_on_build());
    }
    addon->read_state(value(state));
    EXPECT_FALSE(addon->save_all_on_build());
    EXPECT_EQ(addon->controller().pinned_build_system(), "Packages/A/Print.quillet-build");
}

TEST_F(BuildAddonTest, PaletteEntriesFollowTheActiveFile) {
    auto captions = [&] {
        std::vector<command_palette_entry> entries;
        arena texts(1024);
        window->add_addon_palette_entries(entries, texts);
        std::vector<std::string> out;
        for (const command_palette_entry& e : entries) out.push_back(e.caption.str());
        return out;
    };
    EXPECT_EQ(captions(), (std::vector<std::string>{"Build: Cancel", "Build: New Build System"}));
    SP<window_test_sheet> c(new window_test_sheet("main.c", dir / "work/main.c"));
    window->sheets()->add_sheet(c, 0, true, -1);
    EXPECT_EQ(addon->current_file_name(), "main.c");
    EXPECT_EQ(captions(), (std::vector<std::string>{"Build With: Print", "Build With: Print - Fail", "Build: Cancel",
                                                    "Build: New Build System"}));
    window->sheets()->remove_sheet(c.get(), remove_sheet_close);
}

TEST_F(BuildAddonTest, BuildsRunThroughExecIntoTheOutputPanel) {
    // The one relevant system of a file is detected and built.
    SP<text_sheet> py = open("b.py", "pass\n");
    EXPECT_TRUE(run("build", value()));
    ASSERT_TRUE(build_ends(1));
    EXPECT_EQ(output->text(), "[b.py]\n[Finished]");

    // Both strings build that system directly, without detection and without a remembered
    // choice, even where its patterns do not fit.
    EXPECT_TRUE(run("build", obj({{"build_system", value("Packages/A/Print.quillet-build")}, {"variant", value("")}})));
    ASSERT_TRUE(build_ends(2));
    const std::string work = std::filesystem::canonical(dir / "work").string();
    EXPECT_EQ(output->text(), "[b.py]\n[b]\n" + work + "\n[Finished]");
    EXPECT_TRUE(addon->controller().choices().empty());
    window->sheets()->remove_sheet(py.get(), remove_sheet_close);

    // A hostile file name stays one argument.
    SP<text_sheet> c = open("a;touch x.c", "int a;\n");
    EXPECT_EQ(addon->current_file_name(), "a;touch x.c");
    EXPECT_TRUE(run("build", obj({{"build_system", value("Packages/A/Print.quillet-build")}, {"variant", value("")}})));
    ASSERT_TRUE(build_ends(3));
    EXPECT_EQ(output->text(), "[a;touch x.c]\n[a;touch x]\n" + work + "\n[Finished]");
    EXPECT_FALSE(std::filesystem::exists(dir / "work/x.c"));

    // A variant by name picks it among the relevant systems.
    EXPECT_TRUE(run("build", obj({{"variant", value("Fail")}})));
    ASSERT_TRUE(build_ends(4));
    EXPECT_EQ(output->text(), "no\n[Finished with exit code 3]");
    window->sheets()->remove_sheet(c.get(), remove_sheet_close);
}

TEST_F(BuildAddonTest, ModifiedFilesAreSavedBeforeABuildOnlyWhileTheSwitchIsOn) {
    SP<text_sheet> s = open("main.py", "one\n");
    auto edit = [&](const char32_t* text) {
        s->buffer()->beginEdit("test");
        s->buffer()->insertCharacters(s->buffer()->size(), text);
        s->buffer()->endEdit();
    };
    edit(U"two\n");
    ASSERT_TRUE(s->is_dirty());
    EXPECT_TRUE(run("build", value()));
    ASSERT_TRUE(build_ends(1));
    EXPECT_EQ(disk("main.py"), "one\ntwo\n");
    EXPECT_FALSE(s->is_dirty());

    run("toggle_save_all_on_build", value());
    edit(U"three\n");
    EXPECT_TRUE(run("build", value()));
    ASSERT_TRUE(build_ends(2));
    EXPECT_EQ(disk("main.py"), "one\ntwo\n");
    EXPECT_TRUE(s->is_dirty());
}

// What a "build" request does with its arguments: which path it takes, what it records and
// what it says, with the status messages heard.
class BuildRequestTest : public BuildAddonTest {
protected:
    BuildRequestTest() {
        if (!NotificationManager::instance()) {
            NotificationManager::setInstance(new NotificationManager(true));
            own = true;
        }
        NotificationManager::instance()->setStatusHandler([this](const std::string& t) { status.push_back(t); });
    }
    ~BuildRequestTest() override {
        NotificationManager::instance()->setStatusHandler(nullptr);
        if (own) NotificationManager::destroyInstance();
    }
    // Runs "build" and answers whether it started a build (waiting for it to end).
    bool builds(const value& args) {
        const int before = output->begun;
        EXPECT_TRUE(run("build", args));
        if (output->begun == before) return false;
        return build_ends(output->begun);
    }
    std::vector<std::string> status;
    bool own = false;
};

const std::string print = "Packages/A/Print.quillet-build";

TEST_F(BuildRequestTest, ArgumentsChooseTheDirectOrTheDetectingPath) {
    SP<text_sheet> c = open("main.c", "int x;\n");
    // Two relevant actions (Print and its Fail variant), nothing remembered: the prompt, no build.
    EXPECT_FALSE(builds(value()));
    // "select" with both names still builds at once, recording nothing without choice flags.
    EXPECT_TRUE(builds(obj({{"build_system", value(print)}, {"variant", value("")}, {"select", value(true)}})));
    EXPECT_TRUE(addon->controller().choices().empty());
    EXPECT_TRUE(addon->controller().last_build_action().build_system.empty());

    // A pick from the prompt: both names with the choice flags record it...
    EXPECT_TRUE(builds(obj({{"build_system", value(print)},
                            {"variant", value("Fail")},
                            {"choice_build_system", value(true)},
                            {"choice_variant", value(true)}})));
    EXPECT_EQ(output->text(), "no\n[Finished with exit code 3]");
    EXPECT_EQ(addon->controller().last_build_action().variant, "Fail");
    EXPECT_EQ(addon->controller().choices().size(), 1u);
    // ...and the next plain request builds with it without asking; "select" asks again.
    EXPECT_TRUE(builds(value()));
    EXPECT_EQ(output->text(), "no\n[Finished with exit code 3]");
    EXPECT_FALSE(builds(obj({{"select", value(true)}})));

    // Only one name: detection limited to it, the choice flags ignored.
    EXPECT_TRUE(builds(obj({{"variant", value("Fail")}, {"choice_variant", value(true)}})));
    EXPECT_EQ(addon->controller().choices().size(), 1u);
    // A name that is not a string counts as missing; an empty one counts.
    EXPECT_TRUE(builds(obj({{"build_system", value(3)}, {"variant", value("")}})));
    EXPECT_EQ(output->text().substr(0, 8), "[main.c]");
    status.clear();
    EXPECT_FALSE(builds(obj({{"build_system", value("")}, {"variant", value("Fail")}})));
    EXPECT_TRUE(status.empty());  // the "No Build System" error, not a status
    window->sheets()->remove_sheet(c.get(), remove_sheet_close);
}

TEST_F(BuildRequestTest, AChosenVariantIsFiledUnderTheNamedSystemsActions) {
    SP<text_sheet> c = open("main.c", "int x;\n");
    EXPECT_TRUE(
        builds(obj({{"build_system", value(print)}, {"variant", value("Fail")}, {"choice_variant", value(true)}})));
    ASSERT_EQ(addon->controller().choices().size(), 1u);
    const auto& [actions, chosen] = *addon->controller().choices().begin();
    EXPECT_EQ(actions.size(), 2u);  // every variant of the named system
    for (const build_action& a : actions) EXPECT_EQ(a.build_system, print);
    EXPECT_EQ(chosen.variant, "Fail");
    // Naming the system alone now builds the remembered variant.
    EXPECT_TRUE(builds(obj({{"build_system", value(print)}})));
    EXPECT_EQ(output->text(), "no\n[Finished with exit code 3]");
    window->sheets()->remove_sheet(c.get(), remove_sheet_close);
}

TEST_F(BuildRequestTest, WithoutASheetOrAMatchingSystemNothingIsBuilt) {
    struct no_build {
        value args;
        const char* said;
    };
    const no_build cases[] = {
        {value(), "No Build System"},
        {obj({{"variant", value("Nope")}}), "No Build System with variant Nope"},
        {obj({{"select", value(true)}}), "No Build System"},
    };
    for (const no_build& n : cases) {
        status.clear();
        EXPECT_FALSE(builds(n.args)) << n.said;
        ASSERT_FALSE(status.empty()) << n.said;
        EXPECT_EQ(status.back(), n.said);
    }
    // One relevant action builds at once, also with "select".
    SP<text_sheet> py = open("b.py", "pass\n");
    EXPECT_TRUE(builds(obj({{"select", value(true)}})));
    EXPECT_EQ(output->text(), "[b.py]\n[Finished]");
    window->sheets()->remove_sheet(py.get(), remove_sheet_close);
}

}  // namespace
