/*
 * Drives window_projects against a fake window that keeps its folders and sheets as plain lists,
 * with real project and workspace files in a temporary folder. Calls run both ways: the tests call
 * projects, projects calls the fake through its host interface, and the fake calls back to write
 * folders or to set the project found in a state. Because of that loop, several tests check that
 * loading or emptying a window doesn't write its folders over the project file. The fake notes
 * some calls in a journal, which lets tests check their order and what was not called. Dialogs are
 * answered by a hook from a queue of save paths.
 */
#include "quillet_text/window_projects.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/path.h"
#include "px/dialogs.h"
#include "quillet_text/project_file.h"
#include "quillet_text/workspace_list.h"
#include "support/temp_dir.h"

namespace {

// A parse failure is recorded with the text, but the test goes on with whatever v holds.
value json(const std::string& text) {
    value v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

value read_json_file(const std::string& path) { return json(support::temp_dir::read(path)); }

// A window as plain state: folders by root path, sheets by name, its window state as one member.
// Every folder change writes the project's folders back, as the window's folder list does.
class fake_window : public window_projects::host {
public:
    workspace_list& workspaces() override { return *list; }
    px_window* platform_window() override { return nullptr; }

    bool has_folders() const override { return !folders.empty(); }
    int32_t folder_count() const override { return int32_t(folders.size()); }
    // Folders below base are written relative to it and others stay whole: with base /t, /t/docs
    // becomes "docs" while /outside is unchanged. An empty base leaves every path as it is.
    void write_folders(value& out, const std::string& base) const override {
        value::array_t a;
        for (const std::string& f : folders)
            a.emplace_back(value::object_t{{"path", value(base.empty() ? substring(f) : strip_path_prefix(base, f))}});
        out = value(std::move(a));
    }
    // Adds to the folders already there, so the caller must empty the window first if it wants a
    // replacement. A value that is not an array changes nothing and reports no change. An entry
    // without a "path" counts as an empty path.
    void load_folders(const value& v, const std::string& base) override {
        if (!v.is_array()) return;
        for (const value& e : v.as_array()) {
            std::string p;
            if (e.is_object() && e.as_object().count("path")) p = e.as_object().at("path").as_string();
            folders.push_back(base.empty() ? p : join_path(base, p));
        }
        // This calls straight back into projects, which is why a project being applied needs its
        // write block. Without it, loading folders would rewrite the file they came from.
        folders_changed();
    }
    // Reports the change too, so emptying a window whose project is still set would write an empty
    // folder list unless writing is blocked.
    void remove_all_folders() override {
        folders.clear();
        folders_changed();
    }
    void expand_first_folder() override { add("expand"); }
    void project_data_changed() override { add("addons"); }
    void update_side_bar() override {}
    void update_title() override {}
    void show_status(const std::string& text) override { status = text; }

    // Each mode adds to the one below it: 0 writes only the mode, 1 adds the project key, and 2
    // adds the sheets. Tests compare whole files against this, such as {"mode": 0}.
    void write_window_state(value& out, int32_t mode) override {
        out.object_ref()["mode"] = value(mode);
        if (mode >= 1) projects->write_project_key(out.object_ref());
        if (mode == 2) out.object_ref()["sheets"] = sheet_value();
    }
    // Replaces the sheets even when the state has none. The project is taken from the state last,
    // and setting it loads its folders through load_folders().
    void read_window_state(const value& state) override {
        add("read_state");
        sheets.clear();
        // Stays null unless the state is an object with a "sheets" key, so as_object() is never
        // called on another kind of value.
        if (const value* s =
                state.is_object() && state.as_object().count("sheets") ? &state.as_object().at("sheets") : nullptr)
            for (const value& e : s->as_array()) sheets.push_back(e.as_string());
        std::string project = projects->project_path_of_state(state);
        if (!project.empty()) projects->set_project_path(project);
    }
    // A plain question leaves no journal entry. Only a request to bring the other window forward
    // does, so tests can tell the two uses apart.
    bool other_window_has_workspace(const std::string& path, bool bring_forward) override {
        if (!elsewhere.count(path)) return false;
        if (bring_forward) add("front " + path);
        return true;
    }
    void begin_emptying() override { add("begin"); }
    void end_emptying() override { add("end"); }
    // Unlike remove_all_sheets(), this leaves nothing in the journal; a "remove" entry therefore
    // comes only from the other path.
    void close_all_sheets() override { sheets.clear(); }
    void reset_layout() override { add("layout"); }
    void new_empty_file() override { sheets.push_back("untitled"); }
    bool confirm_close_unsaved_sheets() override {
        add("ask");
        return answer_close;
    }
    // The flags go into the journal as a number, so tests can check exactly what was passed.
    void remove_all_sheets(int32_t flags) override {
        add("remove " + std::to_string(flags));
        sheets.clear();
    }
    // Keeps the callback without running it. The test looks at the list first and then picks an
    // item by calling on_choice with its index.
    void choose(const std::string& title, const std::vector<std::string>& items,
                std::function<void(int32_t)> chosen) override {
        chooser_title = title;
        chooser_items = items;
        on_choice = std::move(chosen);
    }

    // Tests that change folders directly must call this themselves, since a push_back alone tells
    // projects nothing.
    void folders_changed() { projects->write_project_folders(); }
    value sheet_value() const {
        value::array_t a;
        for (const std::string& s : sheets) a.emplace_back(s);
        return value(std::move(a));
    }
    void add(const std::string& s) { journal.push_back(s); }

    // Neither pointer is owned. Both are null until the fixture's SetUp() connects them, and the
    // fake can't be used before that.
    workspace_list* list = nullptr;
    window_projects* projects = nullptr;
    std::vector<std::string> folders, sheets, journal;
    std::set<std::string> elsewhere;
    bool answer_close = true;
    std::string status, chooser_title;
    std::vector<std::string> chooser_items;
    std::function<void(int32_t)> on_choice;
};

class window_projects_test : public ::testing::Test {
protected:
    // The window and projects refer to each other. projects takes the window in its constructor,
    // so the way back can only be set here, once both exist.
    void SetUp() override {
        window.list = &list;
        window.projects = &projects;
        px_set_dialog_hook([this](const px_dialog_request& r) {
            if (r.kind == px_dialog_error) errors.push_back(r.text);
            if (r.kind == px_dialog_save) {
                save_filters.push_back(r.filters.back().caption);
                // With no path queued the save dialog counts as cancelled. Each queued path
                // answers one dialog and is then removed, so a later dialog in the same test is
                // cancelled unless more were queued.
                if (save_answers.empty()) return px_dialog_answer{px_response_cancel, {}};
                std::string path = save_answers.front();
                save_answers.erase(save_answers.begin());
                return px_dialog_answer{px_response_ok, {path}};
            }
            return px_dialog_answer{px_response_ok, {}};
        });
    }
    void TearDown() override { px_set_dialog_hook(nullptr); }

    support::temp_dir dir;
    workspace_list list;
    // Declared before projects because projects is constructed with a reference to it, and so also
    // destroyed after it.
    fake_window window;
    window_projects projects{window};
    std::vector<std::string> errors, save_answers, save_filters;
};

TEST_F(window_projects_test, ProjectFoldersAndSettingsApplyRelativeToTheProjectFile) {
    support::temp_dir::write(
        dir / "p.quillet-project",
        R"({"folders": [{"path": "src"}], "settings": {"tab_size": 3}, "build_systems": [{"name": "b"}]})");
    // A folder from before the project. It must be gone afterwards, since a project's folders
    // replace the window's and are not added to them.
    window.folders = {"/elsewhere"};
    projects.set_project_path(dir / "p.quillet-project");

    EXPECT_EQ(window.folders, std::vector<std::string>{dir / "src"});
    EXPECT_EQ(window.journal, (std::vector<std::string>{"expand", "addons"}));
    const value* tab = projects.project_settings_layer()->get("tab_size");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->as_int(), 3);
    // Applying wrote nothing back: the file is as the user left it.
    EXPECT_EQ(read_json_file(dir / "p.quillet-project").as_object().at("folders"), json(R"([{"path": "src"}])"));
    // The block is a count that must be back at 0 once the project is applied. If it stayed above
    // 0, later folder changes would never reach the file.
    EXPECT_EQ(projects.project_write_block(), 0);
}

TEST_F(window_projects_test, AddedFoldersRewriteOnlyFoldersAndKeepOtherKeys) {
    // The file starts with a comment line, which the reader must accept for the folders to load at
    // all.
    support::temp_dir::write(dir / "p.quillet-project",
                             "// mine\n{\"folders\": [{\"path\": \"src\"}], \"build_systems\": [{\"name\": \"b\"}]}");
    projects.set_project_path(dir / "p.quillet-project");
    window.folders.push_back(dir / "docs");
    window.folders.push_back("/outside");
    window.folders_changed();

    value written = read_json_file(dir / "p.quillet-project");
    EXPECT_TRUE(written == json(R"({"folders": [{"path": "src"}, {"path": "docs"}, {"path": "/outside"}],
                                   "build_systems": [{"name": "b"}]})"))
        << support::temp_dir::read(dir / "p.quillet-project");
    // The copy in memory must match the file after a write. The next step depends on it: a file
    // equal to that copy is no change, so nothing is applied again and the journal stays empty.
    EXPECT_TRUE(projects.project_data() == written);

    // The window's own write comes back through its did_write_file hook without a change.
    window.journal.clear();
    projects.did_write_file(dir / "p.quillet-project");
    EXPECT_TRUE(window.journal.empty());
}

// A good project comes first so that there is a folder and a setting to lose. When the bad one
// follows, nothing of the good one may linger, or its folders and settings would seem to belong to
// the bad file.
TEST_F(window_projects_test, MalformedProjectIsShownAndCountsAsNone) {
    support::temp_dir::write(dir / "good.quillet-project", R"({"folders": [{"path": "a"}], "settings": {"x": 1}})");
    support::temp_dir::write(dir / "bad.quillet-project", R"({"folders": [{"path": "b"}], "settings": )");
    projects.set_project_path(dir / "good.quillet-project");
    ASSERT_EQ(window.folders.size(), 1u);

    projects.set_project_path(dir / "bad.quillet-project");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("parse project"), std::string::npos);
    EXPECT_TRUE(projects.project_data().is_null());
    EXPECT_TRUE(window.folders.empty());
    EXPECT_FALSE(projects.project_settings_layer()->has("x"));
    // Nor is it overwritten when the user adds a folder: it holds more than the folders.
    window.folders.push_back(dir / "c");
    window.folders_changed();
    EXPECT_EQ(support::temp_dir::read(dir / "bad.quillet-project"), R"({"folders": [{"path": "b"}], "settings": )");

    // A project file that does not exist yet is made.
    projects.set_project_path(dir / "new.quillet-project");
    // The same folder was already added under the bad project. The file below lists it once, so
    // setting the new path emptied the window first even though there was no file to read.
    window.folders.push_back(dir / "c");
    window.folders_changed();
    EXPECT_TRUE(read_json_file(dir / "new.quillet-project") == json(R"({"folders": [{"path": "c"}]})"));
}

// One typed name makes two files: w/p becomes p.quillet-project and p.quillet-workspace in the
// same folder. The project path inside the workspace is relative, so the two can be moved
// together.
TEST_F(window_projects_test, SaveProjectAndWorkspaceAsWritesBothWithARelativeProject) {
    ASSERT_EQ(mkdir((dir / "w").c_str(), 0755), 0);
    window.folders = {dir / "w/src"};
    window.sheets = {"a.c"};
    save_answers = {dir / "w/p"};  // typed without an extension
    projects.save_project_and_workspace_as();

    EXPECT_EQ(save_filters, std::vector<std::string>{"Quillet Text Project (*.quillet-project)"});
    EXPECT_EQ(projects.project_path(), dir / "w/p.quillet-project");
    EXPECT_EQ(projects.workspace_path(), dir / "w/p.quillet-workspace");
    // The folder w/src is stored as "src", relative to the folder the project was saved in.
    EXPECT_TRUE(read_json_file(dir / "w/p.quillet-project") == json(R"({"folders": [{"path": "src"}]})"));
    EXPECT_TRUE(read_json_file(dir / "w/p.quillet-workspace") ==
                json(R"({"mode": 2, "project": "p.quillet-project", "sheets": ["a.c"]})"));
    EXPECT_EQ(window.status, "Saved project " + (dir / "w/p.quillet-project"));
    ASSERT_EQ(list.recent().size(), 1u);
    EXPECT_EQ(list.recent()[0], dir / "w/p.quillet-workspace");

    // A cancelled dialog changes nothing.
    projects.save_workspace_as();
    // The only queued path was used up by the first save, so this dialog was cancelled and the
    // path stays as it was.
    EXPECT_EQ(projects.workspace_path(), dir / "w/p.quillet-workspace");
}

TEST_F(window_projects_test, SwitchingReadsTheOtherWorkspaceAndItsProject) {
    support::temp_dir::write(dir / "one.quillet-project", R"({"folders": [{"path": "one"}]})");
    // Names no project. The one below is found because one.quillet-project has the same name and
    // lies beside the workspace.
    support::temp_dir::write(dir / "one.quillet-workspace", R"({"sheets": ["x.c", "y.c"]})");
    support::temp_dir::write(dir / "cur.quillet-workspace", "{}");
    save_answers = {dir / "cur.quillet-workspace"};
    window.sheets = {"unsaved"};
    // Gives the window a current workspace, so that the switch has somewhere to keep the unsaved
    // sheet.
    projects.save_workspace_as();
    window.journal.clear();

    projects.switch_workspace(dir / "one.quillet-workspace");
    // The old workspace kept its unsaved sheet before the window was emptied.
    EXPECT_TRUE(read_json_file(dir / "cur.quillet-workspace").as_object().at("sheets") == json(R"(["unsaved"])"));
    EXPECT_EQ(window.sheets, (std::vector<std::string>{"x.c", "y.c"}));
    EXPECT_EQ(projects.project_path(), dir / "one.quillet-project");
    EXPECT_EQ(window.folders, std::vector<std::string>{dir / "one"});
    EXPECT_EQ(window.status, "Switched to workspace: " + (dir / "one.quillet-workspace"));
    // Switching blocks project writes while the window is emptied and refilled. The count must
    // return to 0 here as well.
    EXPECT_EQ(projects.project_write_block(), 0);

    // To no workspace: one empty sheet, no folders, no project.
    projects.close_workspace();
    EXPECT_EQ(window.sheets, std::vector<std::string>{"untitled"});
    EXPECT_TRUE(window.folders.empty());
    EXPECT_EQ(projects.project_path(), "");
    EXPECT_EQ(projects.workspace_path(), "");
    // Emptying never wrote the project's folders away.
    EXPECT_TRUE(read_json_file(dir / "one.quillet-project") == json(R"({"folders": [{"path": "one"}]})"));
}

// Three ways a switch can stop: the target can't be read, another window has it, or the current
// workspace can't be saved. In each case the window keeps its sheets and its own workspace path.
TEST_F(window_projects_test, SwitchStopsWhenTheWorkspaceCannotBeReadOrSaved) {
    support::temp_dir::write(dir / "bad.quillet-workspace", "[");
    window.sheets = {"keep"};
    projects.switch_workspace(dir / "bad.quillet-workspace");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(window.sheets, std::vector<std::string>{"keep"});
    EXPECT_EQ(projects.workspace_path(), "");

    // Another window has it: that one comes to the front, this one stays.
    window.elsewhere.insert(dir / "other.quillet-workspace");
    window.journal.clear();
    projects.switch_workspace(dir / "other.quillet-workspace");
    // This is the whole journal, so the window was not emptied and no state was read into it.
    EXPECT_EQ(window.journal, std::vector<std::string>{"front " + (dir / "other.quillet-workspace")});

    // The current workspace cannot be written: its unsaved text must not be dropped.
    support::temp_dir::write(dir / "blocker", "x");
    support::temp_dir::write(dir / "good.quillet-workspace", R"({"sheets": []})");
    // The parent in this path is a regular file, so nothing can be created below it and every
    // write of this workspace fails.
    save_answers = {dir / "blocker/w.quillet-workspace"};
    projects.save_workspace_as();
    // Drops what the save above reported, so that the count below covers the switch alone.
    errors.clear();
    projects.switch_workspace(dir / "good.quillet-workspace");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(window.sheets, std::vector<std::string>{"keep"});
    // The window holds on to the path although nothing could be written there, which is what makes
    // the switch and the exit below fail.
    EXPECT_EQ(projects.workspace_path(), dir / "blocker/w.quillet-workspace");
    // Mode 2 would keep the sheets in the workspace without asking. As that write fails, closing
    // is refused and the text stays in the window.
    EXPECT_FALSE(projects.close_all_for_exit(true, 2));
    EXPECT_EQ(window.sheets, std::vector<std::string>{"keep"});
}

// Without a workspace there is no file to keep unsaved sheets in, so the user must be asked before
// they go. Refusing leaves the window untouched.
TEST_F(window_projects_test, OpeningFromAWindowWithoutWorkspaceAsksFirst) {
    support::temp_dir::write(dir / "w.quillet-workspace", R"({"sheets": ["w.c"]})");
    window.sheets = {"dirty"};
    window.answer_close = false;
    projects.open_workspace(dir / "w.quillet-workspace");
    EXPECT_EQ(window.journal, std::vector<std::string>{"ask"});
    EXPECT_EQ(window.sheets, std::vector<std::string>{"dirty"});

    // A workspace that cannot be opened asks nothing and closes nothing.
    window.journal.clear();
    window.answer_close = true;
    projects.open_workspace(dir / "missing.quillet-workspace");
    // An empty journal shows that the workspace is read before the question. Asking first could
    // cost the user the sheets for a workspace that then fails to open.
    EXPECT_TRUE(window.journal.empty());

    projects.open_workspace(dir / "w.quillet-workspace");
    EXPECT_EQ(window.sheets, std::vector<std::string>{"w.c"});
    EXPECT_EQ(window.journal[0], "ask");
    // The sheets are removed only after the answer; the two entries must come in this order.
    EXPECT_EQ(window.journal[1], "remove 3");
}

// Whether sheets are asked about depends on both the workspace and the mode. Only a workspace
// written in mode 2 holds the sheets, so only then may the window close without a question.
TEST_F(window_projects_test, CloseForExitKeepsUnsavedTextOnlyWithAWorkspaceInMode2) {
    window.sheets = {"dirty"};
    EXPECT_TRUE(projects.close_all_for_exit(true, 2));  // no workspace: asked and closed
    EXPECT_EQ(window.journal, (std::vector<std::string>{"ask", "remove 3"}));

    support::temp_dir::write(dir / "w.quillet-workspace", "{}");
    save_answers = {dir / "w.quillet-workspace"};
    projects.save_workspace_as();
    window.sheets = {"dirty"};
    window.journal.clear();
    EXPECT_TRUE(projects.close_all_for_exit(true, 2));
    EXPECT_TRUE(window.journal.empty());
    // The sheets are still in the window, since their content is already in the workspace file.
    EXPECT_EQ(window.sheets, std::vector<std::string>{"dirty"});

    // Mode 0 keeps no project or sheets in the file; reading it again finds the project beside it.
    window.answer_close = false;
    EXPECT_FALSE(projects.close_all_for_exit(false, 0));
    EXPECT_EQ(window.sheets, std::vector<std::string>{"dirty"});
    // The file was written although the user then refused to close, so the write comes before the
    // question.
    EXPECT_TRUE(read_json_file(dir / "w.quillet-workspace") == json(R"({"mode": 0})"));
    value back;
    ASSERT_TRUE(list.read_workspace(dir / "w.quillet-workspace", back));
    // The state has no project key, so the path is made from the workspace's own:
    // w.quillet-workspace gives w.quillet-project.
    EXPECT_EQ(projects.project_path_of_state(back), dir / "w.quillet-project");
}

TEST_F(window_projects_test, SwitchProjectListsRecentWorkspacesNotOpenElsewhere) {
    support::temp_dir::write(dir / "a.quillet-project", "{}");
    // Writing a workspace puts it on the recent list, newest first. The order written is b, open,
    // a, so a comes first in the chooser.
    ASSERT_TRUE(list.write_workspace(dir / "b.quillet-workspace", json(R"({"sheets": ["b.c"]})")));
    ASSERT_TRUE(list.write_workspace(dir / "open.quillet-workspace", json("{}")));
    ASSERT_TRUE(list.write_workspace(dir / "a.quillet-workspace", json("{}")));
    window.elsewhere.insert(dir / "open.quillet-workspace");

    projects.prompt_select_workspace();
    EXPECT_EQ(window.chooser_title, "Switch Project");
    // The first entry is shown by its project because a.quillet-project exists. The second has no
    // project file and is shown as the workspace itself. The one open in another window is left
    // out.
    EXPECT_EQ(window.chooser_items, (std::vector<std::string>{dir / "a.quillet-project", dir / "b.quillet-workspace"}));
    ASSERT_TRUE(window.on_choice);
    // Index 1 is b. The choice must lead to the workspace behind the shown text, which for other
    // entries may be a project's name.
    window.on_choice(1);
    EXPECT_EQ(projects.workspace_path(), dir / "b.quillet-workspace");
    EXPECT_EQ(window.sheets, std::vector<std::string>{"b.c"});
}

}  // namespace
