// The application commands on a headless window list over a real package tree and a temporary
// state folder: their order, the enabled, visible and caption tables, and what each one does,
// with every dialog answered by the test hook.
#include "quillet_text/app_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "px/dialogs.h"
#include "px/headless/headless.h"
#include "px/menu.h"
#include "quillet_text/app_constants.h"
#include "quillet_text/app_loader.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/window_list.h"
#include "tests/quillet_text/window_list_fixture.h"
#include "vantrel/ui/file_buffer_source.h"

namespace {

// Bad JSON is recorded as a failure but does not stop the test; the value is returned as the
// parser left it. The text "null" gives a null value.
value args_of(const char* json) {
    value v;
    if (!parse_json(substring(json), v, nullptr, nullptr, nullptr)) ADD_FAILURE() << json;
    return v;
}

// Replaces what would reach outside the test with recorders: a workspace switch is noted but not
// carried out, ending the loop only counts, and dialogs are answered at once from answer_paths.
// Tests that need more hooks set them before calling make().
class AppCommandsTest : public app_fixture::WindowListFixture {
protected:
    AppCommandsTest() : WindowListFixture({"Packages/User"}) {
        hooks.switch_workspace = [this](edit_window& w, const std::string& path) { switched.push_back({&w, path}); };
        hooks.app_commands.end_loop = [this] { ++loops_ended; };
        // With no answer paths, the kinds from px_dialog_open upwards are cancelled, while lower
        // kinds still get OK. Each request is kept, so a test can check its owner, filters and
        // start folder afterwards.
        px_set_dialog_hook([this](const px_dialog_request& r) {
            requests.push_back(r);
            if (r.kind == px_dialog_message || r.kind == px_dialog_error) messages.push_back(r.text);
            px_dialog_answer a;
            a.response = answer_paths.empty() && r.kind >= px_dialog_open ? px_response_cancel : px_response_ok;
            a.paths = answer_paths;
            return a;
        });
    }
    // The list closes while what its hooks record into is still here.
    ~AppCommandsTest() override {
        // The hook captures this fixture, so it is removed before the fixture goes away. The list
        // is closed here and not left to the base class, because the members below are destroyed
        // before the base destructor runs.
        px_set_dialog_hook(nullptr);
        close_list();
    }

    // An unknown name is recorded as a failure and answered with a command that does nothing, so
    // callers can use the reference without a null check and the test goes on.
    command& cmd(const char* name) {
        command* c = list->find_app_command(substring(name));
        EXPECT_TRUE(c) << name;
        static struct : command {
            const char* name() const override { return "missing"; }
            void run(const value&) override {}
        } missing;
        return c ? *c : missing;
    }
    // Calls the command directly without asking is_enabled first, so tests can also see that a
    // command refuses by itself when it has nothing to work on.
    void run(const char* name, const char* json = "null") { cmd(name).run(args_of(json)); }
    // The description may point into buf, so it is copied into the returned string while buf still
    // exists.
    std::string caption(const char* name, const char* json) {
        inline_buffer buf;
        return cmd(name).description(args_of(json), buf);
    }
    // Lists paths in sheet order. A sheet without a file contributes an empty string, so a new
    // window with one blank sheet gives a list of one empty path, not an empty list.
    static std::vector<std::string> files_of(edit_window& w) {
        std::vector<std::string> out;
        for (const SP<sheet>& s : w.sheets()->all_sheets()) out.push_back(s->file_path());
        return out;
    }

    // Texts of message and error dialogs only; requests below holds every kind.
    std::vector<std::string> messages;
    // The window and the path of each workspace switch asked for, oldest first.
    std::vector<std::pair<edit_window*, std::string>> switched;
    std::vector<px_dialog_request> requests;
    // What the next dialogs return. Empty means cancel, and the paths stay in force for later
    // dialogs until a test changes them.
    std::vector<std::string> answer_paths;
    int loops_ended = 0;
};

// Order matters here as well as presence: each name is compared at its own index.
TEST_F(AppCommandsTest, ListsTheCommandsInOrderAndAnswersOnlyExactNames) {
    window_list& l = make();
    const char* names[] = {"prompt_open_file",
                           "prompt_open_folder",
                           "open_recent_folder",
                           "open_file",
                           "new_file",
                           "new_window",
                           "show_about_window",
                           "show_changelog",
                           "update_check",
                           "exit",
                           "hot_exit",
                           "set_user_setting",
                           "open_url",
                           "prompt_open_project",
                           "prompt_switch_project",
                           "clear_recent_projects",
                           "open_recent_workspace",
                           "prompt_open_workspace",
                           "prompt_switch_workspace",
                           "clear_recent_workspaces",
                           "prompt_open_project_or_workspace",
                           "prompt_switch_project_or_workspace",
                           "open_recent_project_or_workspace",
                           "clear_recent_projects_and_workspaces",
                           "new_window_for_project",
                           "clear_recent_files"};
    std::vector<std::unique_ptr<command>> made;
    // Builds a second set of commands beside the one the list already owns, since the order is
    // visible only in the vector.
    add_app_commands(l, nullptr, made);
    // Must stop the test on a mismatch, because the loop indexes names by the size of made.
    ASSERT_EQ(made.size(), std::size(names));
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_STREQ(made[i]->name(), names[i]);
        EXPECT_EQ(l.find_app_command(substring(names[i]))->name(), std::string(names[i]));
    }
    // One letter short, one trailing space, and a command the application does not have: a prefix
    // or a trimmed match would let one of the first two through.
    EXPECT_EQ(l.find_app_command(substring("new_windo")), nullptr);
    EXPECT_EQ(l.find_app_command(substring("new_window ")), nullptr);
    EXPECT_EQ(l.find_app_command(substring("save")), nullptr);

    // A window that has no command of the name hands it to the application's list.
    l.new_window();
    ASSERT_EQ(l.windows().size(), 1u);
    // The second window shows that the command really ran, beyond the call returning true.
    EXPECT_TRUE(l.windows()[0]->try_run_command(substring("new_window"), value()));
    EXPECT_EQ(l.windows().size(), 2u);
}

TEST_F(AppCommandsTest, EnabledVisibleAndCaptionFollowTheListsAtTheTimeOfAsking) {
    support::temp_dir::write(dir / "p.quillet-workspace", "{}");
    support::temp_dir::write(dir / "p.quillet-project", "{}");
    support::temp_dir::write(dir / "w.quillet-workspace", "{}");
    window_list& l = make();
    // The folder added last gets index 0, which the table below relies on.
    l.folder_history().add("/older");
    l.folder_history().add("/newest");
    // p has a project file beside its workspace and w has none. Asked for a project or workspace,
    // index 1 therefore shows p's project file, while index 0 shows w's workspace file.
    value::array_t recent{value(dir / "w.quillet-workspace"), value(dir / "p.quillet-workspace")};
    l.workspaces().load(value(value::object_t{{"recent_workspaces", value(recent)}}));

    struct case_ {
        const char* name;
        const char* args;
        bool enabled, visible;
        std::string caption;
    };
    // Enabled and visible are separate answers: an index outside the list, or one that is not a
    // number, hides the item and empties its caption but leaves it enabled. A fractional index is
    // cut down, so 1.9 means 1 and gives "/older". open_file is the reverse case: without a usable
    // path it is disabled yet still visible.
    const case_ cases[] = {
        {"prompt_open_file", "null", true, true, "Open File"},
        {"prompt_open_folder", "null", true, true, "Open Folder"},
        {"open_recent_folder", "{\"index\": 0}", true, true, "/newest"},
        {"open_recent_folder", "{\"index\": 1.9}", true, true, "/older"},
        {"open_recent_folder", "{\"index\": 2}", true, false, ""},
        {"open_recent_folder", "{\"index\": \"0\"}", true, false, ""},
        {"open_recent_folder", "null", true, false, ""},
        {"open_recent_workspace", "{\"index\": 0}", true, true, dir / "w.quillet-workspace"},
        {"open_recent_workspace", "{\"index\": -1}", true, false, ""},
        {"open_recent_project_or_workspace", "{\"index\": 0}", true, true, dir / "w.quillet-workspace"},
        {"open_recent_project_or_workspace", "{\"index\": 1}", true, true, dir / "p.quillet-project"},
        {"open_recent_project_or_workspace", "{\"index\": 2}", true, false, ""},
        {"open_file", "{\"file\": \"\"}", false, true, "Open File"},
        {"open_file", "{\"file\": 3}", false, true, "Open File"},
        {"open_file", "{\"file\": \"${nothing}\"}", false, true, "Open File"},
        {"open_file", "{\"file\": \"${packages}/x\"}", true, true, "Open File"},
        {"new_window", "null", true, true, "New Window"},
        {"new_window_for_project", "null", false, true, "New Window For Project"},
        {"clear_recent_files", "null", true, true, "Clear Recent Files"},
        {"set_user_setting", "null", true, true, "Set User Setting"},
        {"hot_exit", "{\"platform\": \"windows\"}", true, false, "Hot Exit"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.args);
        const value args = args_of(c.args);
        EXPECT_EQ(cmd(c.name).is_enabled(args), c.enabled);
        EXPECT_EQ(cmd(c.name).is_visible(args), c.visible);
        EXPECT_EQ(caption(c.name, c.args), c.caption);
        EXPECT_FALSE(cmd(c.name).is_checked(args));
    }

    // With both lists empty there are no recent files to clear.
    run("clear_recent_projects");
    // Clearing projects empties the folder history alone. The two workspaces remain, so
    // clear_recent_files stays enabled until they go too.
    EXPECT_EQ(l.folder_history().size(), 0u);
    EXPECT_EQ(l.workspaces().recent().size(), 2u);
    EXPECT_TRUE(cmd("clear_recent_files").is_enabled(value()));
    run("clear_recent_workspaces");
    EXPECT_EQ(l.workspaces().recent().size(), 0u);
    EXPECT_FALSE(cmd("clear_recent_files").is_enabled(value()));
    // Both lists get one entry again, so a sum of zero afterwards proves that the command emptied
    // both.
    l.folder_history().add("/again");
    l.workspaces().set_current(dir / "w.quillet-workspace");
    run("clear_recent_files");
    EXPECT_EQ(l.folder_history().size() + l.workspaces().recent().size(), 0u);
    l.folder_history().add("/again");
    l.workspaces().set_current(dir / "w.quillet-workspace");
    run("clear_recent_projects_and_workspaces");
    EXPECT_EQ(l.folder_history().size() + l.workspaces().recent().size(), 0u);
}

TEST_F(AppCommandsTest, NewWindowsFilesAndFolders) {
    window_list& l = make();
    run("new_window");
    ASSERT_EQ(l.windows().size(), 1u);
    EXPECT_TRUE(l.windows()[0]->has_platform_window());

    // new_file: a new window holding one empty sheet.
    run("new_file");
    ASSERT_EQ(l.windows().size(), 2u);
    EXPECT_EQ(files_of(*l.active_window()), std::vector<std::string>{""});
    // Counting transient sheets as well still gives one, so no preview sheet came along with the
    // blank one.
    EXPECT_EQ(l.active_window()->sheets()->all_sheets_with_transients().size(), 1u);

    // open_file expands only the packages folder, into a new window.
    run("open_file", "{\"file\": \"\"}");
    // An empty name opens nothing, so the count stays at the two windows made above.
    EXPECT_EQ(l.windows().size(), 2u);
    const std::string packages_file = get_packages_path() + "/a.txt";
    run("open_file", "{\"file\": \"${packages}/a.txt\"}");
    ASSERT_EQ(l.windows().size(), 3u);
    EXPECT_EQ(files_of(*l.active_window()), std::vector<std::string>{packages_file});

    // prompt_open_file: no owner, several files, the given start; every file in one new window.
    answer_paths = {dir / "a.txt", dir / "b.txt"};
    // The argument text is a temporary, which lives until the end of this statement and so
    // outlasts the call that reads it.
    run("prompt_open_file", ("{\"initial_directory\": \"" + std::string(dir / "folder") + "\"}").c_str());
    // None of the commands before this one showed a dialog, so the request sits at index 0.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, px_dialog_open);
    EXPECT_EQ(requests[0].owner, nullptr);
    EXPECT_TRUE(requests[0].multiple);
    EXPECT_EQ(requests[0].start_folder, dir / "folder");
    ASSERT_EQ(l.windows().size(), 4u);
    EXPECT_EQ(files_of(*l.active_window()), (std::vector<std::string>{dir / "a.txt", dir / "b.txt"}));
    // No paths makes the fixture cancel the next dialog.
    answer_paths.clear();
    run("prompt_open_file");
    EXPECT_EQ(l.windows().size(), 4u) << "a cancelled dialog makes no window";

    // Folders: a non-empty active window gives way to a new one, which an empty one is reused.
    answer_paths = {dir / "folder"};
    // The active window still holds a.txt and b.txt, so the folder goes into a fifth window.
    run("prompt_open_folder");
    EXPECT_EQ(requests.back().kind, px_dialog_folder);
    EXPECT_EQ(requests.back().owner, nullptr);
    ASSERT_EQ(l.windows().size(), 5u);
    EXPECT_TRUE(l.active_window()->has_folders());
    ASSERT_EQ(l.folder_history().size(), 1u);
    EXPECT_EQ(l.folder_history()[0], dir / "folder");
    // This makes the sixth window, and it is empty. The recent folder opens in it, so the count
    // does not rise again.
    run("new_window");
    run("open_recent_folder", "{\"index\": 0}");
    EXPECT_EQ(l.windows().size(), 6u);
    EXPECT_TRUE(l.active_window()->has_folders());
    // Only one folder has been opened, though twice, so index 1 is past the end and does nothing.
    run("open_recent_folder", "{\"index\": 1}");
    EXPECT_EQ(l.windows().size(), 6u);
}

// Follows one window through a full round of the toggle, checking the bar, the auto-hide state and
// the caption at each step. The caption names what the next run will do, not the present state.
TEST_F(AppCommandsTest, TheMenuToggleHidesAndShowsTheWindowsMenuBar) {
    px_menu_item root;
    px_menu_item file;
    file.caption = "File";
    file.children.emplace_back();
    root.children.push_back(file);
    // The bar is set before the list makes its window, so the window starts out with a menu bar to
    // hide.
    px_set_menu_bar(root, nullptr);
    window_list& l = make();
    l.new_window();
    ASSERT_EQ(l.windows().size(), 1u);
    edit_window& w = *l.windows()[0];
    ::px_window* pw = control::px_window(&w);
    ASSERT_TRUE(pw);
    // Looks the command up again at each call. If the window has none, the empty string fails the
    // comparison instead of a null pointer being used.
    auto menu_caption = [&w] {
        command* c = w.find_command(substring("toggle_menu"));
        inline_buffer buf;
        return c ? std::string(c->description(value(), buf)) : std::string();
    };
    EXPECT_TRUE(px_menu_bar_shown(pw));
    EXPECT_EQ(menu_caption(), "Hide Menu");

    EXPECT_TRUE(w.try_run_command(substring("toggle_menu"), value()));
    EXPECT_FALSE(px_menu_bar_shown(pw));
    EXPECT_TRUE(px_menu_auto_hide(pw));  // Alt still opens it
    EXPECT_EQ(menu_caption(), "Show Menu");

    EXPECT_TRUE(w.try_run_command(substring("toggle_menu"), value()));
    EXPECT_TRUE(px_menu_bar_shown(pw));
    EXPECT_FALSE(px_menu_auto_hide(pw));
    EXPECT_EQ(menu_caption(), "Hide Menu");
    // The menu bar is set without naming a window, so it is emptied again here to keep it out of
    // later tests.
    px_set_menu_bar(px_menu_item(), nullptr);
}

// Tells apart three things a prompt can do: open in a new window, reuse an empty one, or take over
// the active one. The window count shows which happened, and switched shows whether a workspace
// was involved.
TEST_F(AppCommandsTest, ProjectAndWorkspacePromptsPickTheirWindow) {
    support::temp_dir::write(dir / "p.quillet-project", "{}");
    support::temp_dir::write(dir / "q.quillet-project", "{}");
    window_list& l = make();
    l.new_window();
    edit_window* busy = l.active_window();
    // An open file is what makes this window busy, so the first prompt cannot reuse it.
    busy->open_file(dir / "a.txt", -1, 0);

    // The filters, no owner, one file (the dialog keeps the first of several). A busy window
    // gives way to a new one; prompt_open_project only sets the project.
    answer_paths = {dir / "p.quillet-project", dir / "q.quillet-project"};
    run("prompt_open_project");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].owner, nullptr);
    EXPECT_FALSE(requests[0].multiple);
    ASSERT_EQ(requests[0].filters.size(), 2u);  // All Files first
    EXPECT_EQ(requests[0].filters[1].caption, "Quillet Text Project (*.quillet-project)");
    ASSERT_EQ(l.windows().size(), 2u);
    EXPECT_EQ(l.active_window()->project_path(), dir / "p.quillet-project");
    // Opening a plain project neither creates a workspace file beside it nor asks for a switch,
    // unlike prompt_open_project_or_workspace further down.
    EXPECT_FALSE(is_file((dir / "p.quillet-workspace").c_str()));
    EXPECT_TRUE(switched.empty());
    answer_paths.clear();
    run("prompt_open_project");
    EXPECT_EQ(l.windows().size(), 2u) << "a cancelled dialog opens nothing";
    // Switch: the active window takes it, busy or not.
    answer_paths = {dir / "q.quillet-project"};
    // The active window already has project p. It takes q in its place, so the count stays at two.
    run("prompt_switch_project");
    ASSERT_EQ(l.windows().size(), 2u);
    EXPECT_EQ(l.active_window()->project_path(), dir / "q.quillet-project");

    // Either: a project opens through a new "{}" workspace file beside it.
    answer_paths = {dir / "p.quillet-project"};
    // The active window now holds project q, so this opens a third one.
    run("prompt_open_project_or_workspace");
    ASSERT_EQ(requests.back().filters.size(), 3u);
    EXPECT_EQ(requests.back().filters[1].caption, "Quillet Text Project (*.quillet-project)");
    EXPECT_EQ(requests.back().filters[2].caption, "Quillet Text workspace (*.quillet-workspace)");
    ASSERT_EQ(l.windows().size(), 3u);
    std::string text;
    ASSERT_TRUE(read_file((dir / "p.quillet-workspace").c_str(), text));
    EXPECT_EQ(text, "{}");
    ASSERT_EQ(switched.size(), 1u);
    // Both the window and the path must match, so a switch sent to the wrong window would fail
    // too.
    EXPECT_EQ(switched[0], std::make_pair(l.active_window(), std::string(dir / "p.quillet-workspace")));
    // A workspace file opens as itself; switch uses the active window.
    support::temp_dir::write(dir / "w.quillet-workspace", "{\"x\": 1}");
    answer_paths = {dir / "w.quillet-workspace"};
    run("prompt_switch_project_or_workspace");
    EXPECT_EQ(l.windows().size(), 3u);
    EXPECT_EQ(switched.back(), std::make_pair(l.active_window(), std::string(dir / "w.quillet-workspace")));
    run("prompt_switch_workspace");
    EXPECT_EQ(requests.back().filters.size(), 2u);
    EXPECT_EQ(l.windows().size(), 3u);
    // The hook only records switches, so the third window has not changed and still counts as
    // empty. Giving it a project path makes it busy, and the same prompt then opens a fourth
    // window.
    run("prompt_open_workspace");
    EXPECT_EQ(l.windows().size(), 3u) << "the active window is still empty";
    l.active_window()->set_project_path(dir / "p.quillet-project");
    run("prompt_open_workspace");
    EXPECT_EQ(l.windows().size(), 4u);
    EXPECT_EQ(switched.back(), std::make_pair(l.active_window(), std::string(dir / "w.quillet-workspace")));
    // The chosen workspace keeps its own text; "{}" is written only when a project needs a new
    // file.
    ASSERT_TRUE(read_file((dir / "w.quillet-workspace").c_str(), text));
    EXPECT_EQ(text, "{\"x\": 1}");

    // A workspace file that cannot be made beside the project is reported; nothing opens.
    std::filesystem::create_directories(dir / "r.quillet-workspace/blocker");
    const size_t before = switched.size(), windows = l.windows().size();
    // Called on the list itself, so no dialog takes part and the counts taken above show only the
    // effect of the failure.
    l.open_project_or_workspace(dir / "r.quillet-project", true);
    EXPECT_EQ(switched.size(), before);
    EXPECT_EQ(l.windows().size(), windows);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unable to write workspace " + std::string(dir / "r.quillet-workspace"));
}

TEST_F(AppCommandsTest, RecentWorkspacesAndProjectWindows) {
    support::temp_dir::write(dir / "w.quillet-workspace", "{}");
    window_list& l = make();
    // One window holds the workspace and a second, empty one is made after it, so the recent
    // commands have to look beyond the active window to find it.
    edit_window* holder = l.new_window(0, dir / "w.quillet-workspace");
    l.show(holder);
    l.new_window();
    // Puts the path on the recent list, where it becomes index 0.
    l.workspaces().set_current(dir / "w.quillet-workspace");

    // Another window shows it already: that one comes forward, nothing opens twice.
    run("open_recent_workspace", "{\"index\": 0}");
    EXPECT_EQ(l.windows().size(), 2u);
    EXPECT_TRUE(switched.empty());
    run("open_recent_project_or_workspace", "{\"index\": 0}");
    EXPECT_TRUE(switched.empty());
    // Index 1 is one past the only entry, so nothing is opened.
    run("open_recent_workspace", "{\"index\": 1}");
    EXPECT_TRUE(switched.empty());

    // Not shown anywhere: opened into the empty active window.
    support::temp_dir::write(dir / "v.quillet-workspace", "{}");
    // v takes index 0 from w. No window shows v, so this time the command has to ask for a switch.
    l.workspaces().set_current(dir / "v.quillet-workspace");
    run("open_recent_workspace", "{\"index\": 0}");
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].second, dir / "v.quillet-workspace");
    EXPECT_EQ(l.windows().size(), 2u);

    // A new window for the active window's project.
    run("new_window_for_project");
    EXPECT_EQ(l.windows().size(), 2u);
    // A project path is all the command needs: it becomes enabled, and the new window gets the
    // same path.
    l.active_window()->set_project_path(dir / "p.quillet-project");
    EXPECT_TRUE(cmd("new_window_for_project").is_enabled(value()));
    run("new_window_for_project");
    ASSERT_EQ(l.windows().size(), 3u);
    EXPECT_EQ(l.active_window()->project_path(), dir / "p.quillet-project");
}

TEST_F(AppCommandsTest, SetUserSettingWritesTheUserLayerAndIsCheckedOnlyOnAnExactMatch) {
    make();
    const std::string user_file = dir / "Packages/User/Preferences.quillet-settings";
    run("set_user_setting", "{\"setting\": \"tab_size\", \"file\": \"Preferences.quillet-settings\"}");
    // Without a value not even an empty settings file is created.
    EXPECT_FALSE(is_file(user_file.c_str())) << "no value: nothing is done";
    run("set_user_setting", "{\"setting\": \"tab_size\", \"value\": 1, \"file\": \"Preferences.quillet-settings\"}");
    std::string text;
    ASSERT_TRUE(read_file(user_file.c_str(), text));
    value stored;
    ASSERT_TRUE(parse_json(substring(text), stored, nullptr, nullptr, nullptr));
    // Compared as an integer, so the number keeps its type on its way through the file.
    EXPECT_EQ(stored.as_object().at("tab_size"), value(int64_t(1)));

    struct case_ {
        const char* args;
        bool checked;
    };
    // The type counts as well as the amount: with the integer 1 stored, neither 1.0 nor the string
    // "1" is a match. A call without a value, or for a setting that was never stored, is unchecked
    // as well.
    const case_ cases[] = {
        {"{\"setting\": \"tab_size\", \"value\": 1, \"file\": \"Preferences.quillet-settings\"}", true},
        {"{\"setting\": \"tab_size\", \"value\": 1.0, \"file\": \"Preferences.quillet-settings\"}", false},
        {"{\"setting\": \"tab_size\", \"value\": \"1\", \"file\": \"Preferences.quillet-settings\"}", false},
        {"{\"setting\": \"tab_size\", \"file\": \"Preferences.quillet-settings\"}", false},
        {"{\"setting\": \"other\", \"value\": 1, \"file\": \"Preferences.quillet-settings\"}", false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(cmd("set_user_setting").is_checked(args_of(c.args)), c.checked);
    }

    // Any kind of value is stored whole.
    run("set_user_setting",
        "{\"setting\": \"rulers\", \"value\": [80, {\"a\": true}], \"file\": \"Preferences.quillet-settings\"}");
    // Arrays and objects are compared by content, down to the object nested in the array.
    EXPECT_TRUE(cmd("set_user_setting")
                    .is_checked(args_of("{\"setting\": \"rulers\", \"value\": [80, {\"a\": true}], "
                                        "\"file\": \"Preferences.quillet-settings\"}")));

    // A file name that leaves the user folder writes nothing anywhere.
    run("set_user_setting", "{\"setting\": \"x\", \"value\": 1, \"file\": \"../x.quillet-settings\"}");
    run("set_user_setting", "{\"setting\": \"x\", \"value\": 1, \"file\": \"../../x.quillet-settings\"}");
    EXPECT_FALSE(is_file((dir / "Packages/x.quillet-settings").c_str()));
    EXPECT_FALSE(is_file((dir / "x.quillet-settings").c_str()));
}

TEST_F(AppCommandsTest, OpenUrlPassesOnlyWebAndMailAddresses) {
    std::vector<std::string> opened;
    // Records the address instead of opening it.
    hooks.app_commands.open_url = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    make();
    for (const char* url : {"https://example.org/a", "HTTP://example.org", "mailto:someone@example.org", "",
                            "file:///etc/passwd", "/home/x/run.desktop", "javascript:alert(1)", "http://", "ftp://x"})
        cmd("open_url").run(value(value::object_t{{"url", value(url)}}));
    // The addresses arrive in order and unchanged: the capitals in "HTTP" are not lowered.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://example.org/a", "HTTP://example.org", "mailto:someone@example.org"}));
}

TEST_F(AppCommandsTest, ExitAndHotExitEndTheLoopOnlyWhenNothingIsLost) {
    // exit follows the window list's answer.
    global->set("hot_exit", value(false));
    // The hook holds this by reference, so the answer can change between two runs on the same
    // list.
    bool agree = false;
    hooks.close_all_for_exit = [&](edit_window&, bool, int32_t) { return agree; };
    window_list& l = make();
    l.new_window();
    // The hook refuses to close the windows, so the loop must keep running.
    run("exit");
    EXPECT_EQ(loops_ended, 0);
    agree = true;
    run("exit");
    EXPECT_EQ(loops_ended, 1);
    // Closes the first list before another is made with other hooks. The reference l is no longer
    // valid after this, and the second half uses h.
    list.reset();

    // hot_exit: a session without some unsaved text keeps the auto-save and every window.
    global->set("hot_exit", value(true));
    // What the hook reports for a window's state: false means that some unsaved text did not get
    // into the session.
    bool whole = false;
    hooks.write_window_state = [&](edit_window&, value&, int32_t) { return whole; };
    loops_ended = 0;
    window_list& h = make();
    h.new_window();
    // Put there by hand, so the test can see the auto-save survive a refused hot exit and
    // disappear after a successful one.
    support::temp_dir::write(auto_save_session_path(dir / "State"), "{}");
    run("hot_exit");
    EXPECT_EQ(loops_ended, 0);
    EXPECT_TRUE(is_file(auto_save_session_path(dir / "State").c_str()));
    EXPECT_EQ(h.windows().size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    // Only part of the message is compared, so the rest of its wording may change freely.
    EXPECT_NE(messages[0].find("Unable to hot exit"), std::string::npos);
    // With all text kept, the session file is written, the auto-save is removed, the loop ends,
    // and the message count stays at one.
    whole = true;
    run("hot_exit");
    EXPECT_EQ(loops_ended, 1);
    EXPECT_FALSE(is_file(auto_save_session_path(dir / "State").c_str()));
    EXPECT_TRUE(is_file(session_path(dir / "State").c_str()));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AppCommandsTest, AboutChangelogAndUpdateCheckReachTheirWindows) {
    std::vector<window_impl*> about_owners;
    int changelogs = 0, checks = 0;
    hooks.app_commands.show_about = [&](window_impl* owner) { about_owners.push_back(owner); };
    hooks.show_changelog = [&] { ++changelogs; };
    hooks.app_commands.update_check = [&] { ++checks; };
    window_list& l = make();
    // There is no window yet, so the owner passed on is null. The second run, after new_window,
    // passes the active window's platform window.
    run("show_about_window");
    l.new_window();
    run("show_about_window");
    EXPECT_EQ(about_owners, (std::vector<window_impl*>{nullptr, l.platform_window_of(l.active_window())}));
    run("show_changelog");
    run("update_check");
    EXPECT_EQ(changelogs, 1);
    EXPECT_EQ(checks, 1);
    list.reset();

    // A session written by an older build opens it once more; one of this build does not.
    const value windows(value::array_t{value(value::object_t{})});
    // Build 1 plays the older build, and the second pass uses the number of the running build. The
    // list is closed after each pass, so each session is loaded into a new one.
    for (const int64_t version : {int64_t(1), int64_t(std::stoll(get_build_number()))}) {
        window_list& again = make();
        ASSERT_TRUE(again.load_session(value(),
                                       value(value::object_t{{"windows", windows}, {"last_version", value(version)}})));
        list.reset();
    }
    // One from the command above, one from the older session and none from the session of this
    // build.
    EXPECT_EQ(changelogs, 2);
}

TEST_F(AppCommandsTest, OpenFolderPromptOpensEveryChosenFolder) {
    std::filesystem::create_directories(dir / "second");
    window_list& l = make();
    // The order of the answers decides the order of opening, and so which folder ends up at index
    // 0 of the history.
    answer_paths = {dir / "folder", dir / "second"};
    run("prompt_open_folder");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, px_dialog_folder);
    EXPECT_TRUE(requests[0].multiple);
    // Opened in order: the newest first.
    ASSERT_EQ(l.folder_history().size(), 2u);
    EXPECT_EQ(l.folder_history()[0], dir / "second");
    EXPECT_EQ(l.folder_history()[1], dir / "folder");
    // has_folders counts as 0 or 1, so the sum is the number of windows that hold a folder. Two
    // means that each folder got its own window: the first one is no longer empty when the second
    // folder is opened.
    int32_t with_folders = 0;
    for (const SP<edit_window>& w : l.windows()) with_folders += w->has_folders();
    EXPECT_EQ(with_folders, 2);
}

}  // namespace
