/*
 * Builds edit windows from the program's own parts and checks that these work together: side bar,
 * panels, status bar, build output, minimap and quick panel. The fixture gathers the services of
 * its base into one structure, makes the parts from it and moves them into a new window. The
 * window list pointer stays null, so the tests also cover what the hooks do without a list. File
 * loads and builds finish later on the UI loop, so tests wait for them before looking at the
 * result.
 */
#include "quillet_text/app_window_parts.h"

#include <gtest/gtest.h>

#include "core/log_message_router.h"
#include "core/utf.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/expand_on_click_handler.h"
#include "quillet_text/output_panel.h"
#include "quillet_text/quick_panel.h"
#include "quillet_text/side_bar_controller.h"
#include "quillet_text/status_bar.h"
#include "quillet_text/value_accessors.h"
#include "quillet_text/window_groups.h"
#include "window_fixture.h"

namespace {

using window_fixture::WindowTest;

class AppWindowPartsTest : public WindowTest {
protected:
    // The windows go before the router their consoles listen to.
    ~AppWindowPartsTest() override {
        // A load still under way could otherwise finish for a window that is gone.
        EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
        // The router is a member of this class and the windows belong to the base, so without this
        // call the router would be destroyed first.
        windows.clear();
    }
    // A window made through the program's own parts, with no window list behind it.
    edit_window& make_app_window() {
        edit_window_services s;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.canvas = &canvas;
        s.view_services = &view_services;
        s.log_router = &router;
        edit_window_parts p = make_app_window_parts(list, s);
        windows.push_back(SP<edit_window>(new edit_window(s, std::move(p))));
        // The reference is good as long as the base's list holds the window, which is until the
        // fixture's end.
        return *windows.back();
    }
    // The holder exists while the pointer in it is null: the parts have a place to look for a
    // window list and find none.
    std::shared_ptr<window_list*> list = std::make_shared<window_list*>(nullptr);
    log_message_router router;
};

TEST_F(AppWindowPartsTest, a_window_has_its_groups_state_side_bar_panels_and_status_bar) {
    write("src/a.c", "int a;\n");
    edit_window& w = make_app_window();

    ASSERT_NE(groups_of(w), nullptr);
    EXPECT_EQ(w.pane_count(), 1u);
    sheet* s = w.open_file(dir / "src/a.c", -1, 0);
    ASSERT_NE(s, nullptr);
    wait_loaded();
    EXPECT_EQ(names(w, 0), std::vector<std::string>{"a.c"});

    // The window state goes out and comes back through the installed part.
    value state;
    write_window_state(w, state, 1);
    ASSERT_TRUE(state.is_object());
    EXPECT_TRUE(state.as_object().count("groups"));

    // The side bar: the controller heads the sheet list's handlers, the tree has its handler,
    // and OPEN FILES comes first when shown.
    auto* controller = dynamic_cast<side_bar_controller*>(w.side_bar_controller());
    auto* handler = dynamic_cast<expand_on_click_handler*>(w.side_bar_handler());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(handler, nullptr);
    w.show_open_files_section(true);
    EXPECT_EQ(controller->tree(), w.side_bar_tree());
    // The section's index: 0 puts it first in the tree, and -1 further down means that it is not
    // in the tree.
    EXPECT_EQ(handler->section_of(controller), 0);
    w.show_open_files_section(false);
    EXPECT_EQ(controller->tree(), nullptr);
    EXPECT_EQ(handler->section_of(controller), -1);

    // The input and console panels, and a status bar that hears the active sheet and messages.
    EXPECT_EQ(w.panel_names(),
              (std::vector<std::string>{"console", "find", "find_in_files", "incremental_find", "input", "replace"}));
    auto* bar = dynamic_cast<status_bar*>(w.status_bar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->active_sheet(), w.sheets()->active_sheet(true));
    w.set_status_message("Saved it");
    EXPECT_EQ(bar->status_message(), "Saved it");

    // Each pane has its quick panel.
    ASSERT_NE(w.pane(0), nullptr);
    EXPECT_NE(w.pane(0)->find_overlay("quick_panel"), nullptr);
}

TEST_F(AppWindowPartsTest, hooks_without_a_list_do_nothing_and_keep_unsaved_text_whole_only_with_contents) {
    window_list_hooks hooks = app_window_list_hooks(list);
    edit_window& w = make_app_window();
    sheet* s = w.new_file(-1, 0);
    ASSERT_NE(s, nullptr);
    auto* t = dynamic_cast<text_sheet*>(s);
    ASSERT_NE(t, nullptr);
    // The text goes in through the buffer as a finished edit, which is what makes the sheet dirty
    // without a file behind it.
    t->buffer()->beginEdit("test");
    t->buffer()->insertCharacters(0, U"unsaved");
    t->buffer()->endEdit();
    ASSERT_TRUE(s->is_dirty());

    value out;
    EXPECT_TRUE(hooks.write_window_state(w, out, 2)) << "mode 2 holds the unsaved text";
    EXPECT_FALSE(hooks.write_window_state(w, out, 1)) << "mode 1 leaves it out";
    EXPECT_FALSE(hooks.write_window_state(w, out, 0));
    // The groups' window-list hooks find no list and do nothing.
    ASSERT_NE(groups_of(w), nullptr);
    groups_of(w)->hooks().mark_session_changed();
    EXPECT_EQ(groups_of(w)->hooks().make_window(), nullptr);
}

TEST_F(AppWindowPartsTest, a_build_writes_into_output_exec_and_its_errors_are_the_windows_results) {
    write("src/a.c", "int a;\nint b = ;\nint c;\n");
    edit_window& w = make_app_window();
    command* exec = w.find_command("exec");
    ASSERT_NE(exec, nullptr) << "the build target is one of the window's commands";
    command* next = w.find_command("next_result");
    ASSERT_NE(next, nullptr);
    // No build has run yet, so there is no result to go to.
    EXPECT_FALSE(next->is_enabled(value()));

    // A compiler's line relative to the build's folder, then one the file pattern misses.
    const value build(value::object_t{
        {"shell_cmd", value("printf 'a.c:2:9: error: expected expression\\nmake: *** [all] Error 1\\n'; exit 2")},
        {"file_regex", value("^(..[^:]*):([0-9]+):?([0-9]+)?:? (.*)$")},
        {"working_dir", value(dir / "src")}});
    // The second round shows that a new build starts from an empty panel: the text must equal the
    // output of one run, not of two.
    for (int round = 0; round < 2; ++round) {
        exec->run(build);
        auto* panel = dynamic_cast<output_panel*>(w.find_panel("output.exec"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(w.shown_panel(), panel);
        const std::string closing = "[Finished with exit code 2]";
        // Kept outside the wait, so that a failure prints the output as far as it came.
        std::string text;
        ASSERT_TRUE(ui.run_until([&] {
            text = utf32_to_utf8(panel->text_view()->buffer()->allText());
            return text.find(closing) != std::string::npos;
        })) << text;
        EXPECT_EQ(text, "a.c:2:9: error: expected expression\nmake: *** [all] Error 1\n" + closing);
        EXPECT_EQ(w.result_view(), panel->text_control()) << "round " << round;

        // F4 opens the file at the error, relative to the build's folder.
        ASSERT_TRUE(next->is_enabled(value()));
        next->run(value());
        auto* s = dynamic_cast<text_sheet*>(w.sheets()->active_sheet(true));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->file_path(), dir / "src/a.c");
        wait_loaded();
        // The caret is placed some time after the load; it begins at 0, so any other position
        // means that the jump has happened.
        ASSERT_TRUE(ui.run_until([&] { return s->view()->sel().size() == 1 && s->view()->sel()[0].a != 0; }));
        // Compilers count from 1 and textPoint from 0, so 2:9 becomes row 1, column 8. That is
        // offset 15, the semicolon after "int b = ".
        EXPECT_EQ(s->view()->sel()[0].a, s->buffer()->textPoint(1, 8));
        // Closed so that the next round opens the file anew; the caret left by this round would
        // satisfy the wait at once.
        w.find_command("close_file")->run(value());
    }
}

TEST_F(AppWindowPartsTest, toggle_minimap_hides_and_shows_the_minimap_beside_every_text) {
    edit_window& w = make_app_window();
    auto* first = dynamic_cast<text_sheet*>(w.new_file(-1, 0));
    ASSERT_NE(first, nullptr);
    auto* container = dynamic_cast<text_sheet_container_control*>(first->root_control());
    ASSERT_NE(container, nullptr);
    vantrel_minimap_control* map = container->minimap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->main_view().get(), first->view());

    // Shown at first, as the right edge of the text's scroll area.
    EXPECT_TRUE(first->minimap_visible());
    // The test gives the container its size and lays it out by hand, so the map's right edge can
    // be compared with a known width of 800.
    control::set_frame(container, rect{0, 0, 800, 400});
    control::layout_if_needed(container);
    EXPECT_EQ(map->parent, container);
    EXPECT_GT(map->frame.width(), 0);
    EXPECT_EQ(map->frame.right, 800);

    command* toggle = w.find_command("toggle_minimap");
    ASSERT_NE(toggle, nullptr);
    inline_buffer caption;
    // The caption names what the command would do next, so it says Hide while the map is shown.
    EXPECT_STREQ(toggle->description(value(), caption), "Hide Minimap");
    toggle->run(value());
    // Hiding takes the map out of its container but keeps the object, which returns to the same
    // parent at the second toggle.
    EXPECT_EQ(map->parent, nullptr);
    EXPECT_FALSE(first->minimap_visible());
    // A text opened meanwhile follows the window.
    auto* second = dynamic_cast<text_sheet*>(w.new_file(-1, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->minimap_visible());

    toggle->run(value());
    EXPECT_EQ(map->parent, container);
    EXPECT_TRUE(first->minimap_visible());
    EXPECT_TRUE(second->minimap_visible());
}

TEST_F(AppWindowPartsTest, the_preferences_menu_opens_the_packages_files_by_the_packages_variable) {
    // The app folders are shared by the process, so the present ones are taken down here to be put
    // back.
    const app_folders saved{get_executable_path(), get_executable_folder(), get_data_path(),  get_local_path(),
                            get_packages_path(),   get_state_path(),        get_cache_path(), is_development_layout()};
    app_folders program;
    program.packages = dir / "Packages";
    set_app_folders(program);
    write("Packages/Default/Preferences.quillet-settings", "{\"tab_size\": 4}\n");
    edit_window& w = make_app_window();
    // Put back as soon as the window exists and before a check can end the test. The variable read
    // below still names the temporary folder, so the window took it when it was made.
    set_app_folders(saved);

    std::string packages;
    ASSERT_TRUE(value_map_get_string(w.window_variables().as_object(), "packages", packages));
    EXPECT_EQ(packages, dir / "Packages");
    ASSERT_TRUE(w.try_run_command(
        "open_file", value(value::object_t{{"file", value("${packages}/Default/Preferences.quillet-settings")}})));
    wait_loaded();
    sheet* s = w.sheets()->active_sheet(true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->file_path(), dir / "Packages/Default/Preferences.quillet-settings");
}

TEST_F(AppWindowPartsTest, the_build_prompts_list_shows_in_the_quick_panel_and_runs_the_chosen_build) {
    write("Packages/A/One.quillet-build", R"({"shell_cmd": "echo one"})");
    write("Packages/A/Two.quillet-build", R"({"shell_cmd": "echo two"})");
    edit_window& w = make_app_window();
    // The items the build prompt hands the command.
    value items(value::array_t{});
    for (const char* name : {"One", "Two"})
        items.array_ref().push_back(value(value::object_t{
            {"caption", value(name)},
            {"command", value("build")},
            {"args",
             value(value::object_t{{"build_system", value(std::string("Packages/A/") + name + ".quillet-build")},
                                   {"variant", value("")},
                                   {"choice_build_system", value(true)}})}}));
    // A caption that is a number does not count as one, so three items give two rows.
    items.array_ref().push_back(value(value::object_t{{"caption", value(3)}, {"command", value("build")}}));
    ASSERT_TRUE(w.try_run_command("quick_panel", value(value::object_t{{"items", items}})));

    auto* panel = dynamic_cast<quick_panel_overlay*>(w.find_overlay("quick_panel"));
    ASSERT_NE(panel, nullptr);
    filter_window* list = panel->window();
    ASSERT_NE(list, nullptr) << "the panel shows the list";
    EXPECT_EQ(list->source()->row_count(), 2) << "an item without a caption is left out";
    // Moves from the first row to the second, so that Two is the build that runs.
    list->move(true);
    list->commit(false);

    std::string text;
    ASSERT_TRUE(ui.run_until([&] {
        auto* out = dynamic_cast<output_panel*>(w.find_panel("output.exec"));
        // The output panel may not exist until the build has started; until then the text is empty
        // and the wait goes on.
        text = out ? utf32_to_utf8(out->text_view()->buffer()->allText()) : std::string();
        return text.find("[Finished]") != std::string::npos;
    })) << text;
    // A build that ends with status 0 closes without naming an exit code.
    EXPECT_EQ(text, "two\n[Finished]");
}

}  // namespace
