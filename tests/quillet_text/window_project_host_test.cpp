// Projects and workspaces in real windows of a window list made with the program's own hooks and
// parts, on the headless back end over temporary folders: workspaces from the command line,
// saving through a link, a failed workspace write at quit, switching, the title and the project
// read again after a sheet writes it.
#include "quillet_text/window_project_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/file.h"
#include "core/json.h"
#include "core/log_message_router.h"
#include "px/dialogs.h"
#include "px/headless/headless.h"
#include "quillet_text/app_window_parts.h"
#include "quillet_text/command_line_options.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/pane_container.h"
#include "quillet_text/sheet_tabs.h"
#include "quillet_text/text_sheet.h"
#include "support/temp_dir.h"
#include "tests/quillet_text/window_list_fixture.h"
#include "ui/label.h"
#include "vantrel/text/text_buffer.h"

namespace {

// Gives back a default value when the file can't be read or doesn't parse, so callers assert
// is_object() before they call as_object().
value read_json(const std::string& path) {
    std::string text;
    value v;
    if (!read_file(path.c_str(), text) || !parse_json(substring(text), v, nullptr, nullptr, nullptr)) return value();
    return v;
}

// Runs a real window_list under a dialog hook that records each request and answers at once, so no
// test waits on a person. A test calls make() first, then drives the list, then calls
// wait_loaded() before it looks at sheets or folders, because both load in the background.
class ProjectWindowsTest : public app_fixture::WindowListFixture {
protected:
    ProjectWindowsTest() {
        // The hooks get the shared slot while it still holds null, since the list doesn't exist
        // yet. make() fills the slot later.
        use_program_hooks(alive);
        px_set_dialog_hook([this](const px_dialog_request& r) {
            dialogs.push_back(r);
            px_dialog_answer a;
            // Only the save-changes question has an answer a test can choose. Every other kind,
            // error boxes included, is answered with OK.
            a.response = r.kind == px_dialog_save_changes ? save_changes_answer : px_response_ok;
            return a;
        });
    }
    // Teardown first lets folder loads, sheet loads and file loads run out, so none of them
    // finishes against a destroyed window. The list pointer is tested because a test may end
    // before make() has built one.
    ~ProjectWindowsTest() override {
        ui.run_until([this] {
            if (list)
                for (const SP<edit_window>& w : list->windows()) {
                    if (w->folders()->pending_loads() != 0) return false;
                    for (const SP<sheet>& s : w->sheets()->all_sheets_with_transients())
                        if (s->is_loading()) return false;
                }
            return file_loads_pending() == 0;
        });
        *alive = nullptr;
        // The slot is already null here, so a hook that looks through it while the windows are
        // destroyed finds no list instead of one that is half gone. The dialog hook captures this
        // and is removed last, so a dialog raised during teardown is still answered.
        list.reset();
        ui.run_until([] { return true; });
        px_set_dialog_hook(nullptr);
    }

    // The hooks are handed to the constructor, so use_program_hooks() must have run before this.
    // The slot is filled only once the list is complete; during construction the hooks still see
    // null.
    window_list& make() {
        window_list_services s = services();
        s.router = &router;
        list = std::make_unique<window_list>(s, state(), hooks);
        *alive = list.get();
        return *list;
    }

    // A workspace showing the files of these buffer records, in one group, naming the project.
    static std::string workspace_text(const std::vector<std::string>& files, const std::string& project) {
        // Sheet i points at buffer i by its index. For {"a.c"} this gives one sheet with "buffer":
        // 0 and one buffer with "file": "a.c". Names go into the JSON as they are, without
        // escaping, so they must hold no quotes or backslashes. An empty project still writes the
        // key, with an empty string.
        std::string sheets, buffers;
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string sep = i ? "," : "";
            sheets += sep + R"({"type": "text", "buffer": )" + std::to_string(i) + "}";
            buffers += sep + R"({"file": ")" + files[i] + R"("})";
        }
        return R"({"groups": [{"sheets": [)" + sheets + R"(], "selected": 0}], "buffers": [)" + buffers +
               R"(], "selected_group": 0, "project": ")" + project + R"("})";
    }

    // Needs a list from make(). It checks every window on each pass, since a load can belong to a
    // window other than the one a test is looking at. A wait that fails is recorded with EXPECT,
    // so the test goes on and its later checks may fail too.
    void wait_loaded() {
        EXPECT_TRUE(ui.run_until([this] {
            for (const SP<edit_window>& w : list->windows()) {
                if (w->folders()->pending_loads() != 0) return false;
                for (const SP<sheet>& s : w->sheets()->all_sheets_with_transients())
                    if (s->is_loading()) return false;
            }
            return true;
        }));
    }
    // Transient sheets are counted here although they have no tab, so this list can be longer than
    // tab_labels(). A sheet without a file adds an empty string.
    static std::vector<std::string> files_of(edit_window& w) {
        std::vector<std::string> out;
        for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients()) out.push_back(s->file_path());
        return out;
    }
    static std::vector<std::string> folders_of(edit_window& w) {
        std::vector<std::string> out;
        for (size_t i = 0; i < w.folders()->folders().size(); ++i) out.push_back(w.folders()->folder_path(int32_t(i)));
        return out;
    }
    // Inserts in front of the existing text, so typing "unsaved " into "alpha" gives "unsaved
    // alpha". The edit goes through the buffer inside a begin/end pair and leaves the sheet dirty.
    // A failed ASSERT here returns from this helper only, not from the test that called it.
    static void type(sheet* s, const std::u32string& text) {
        auto* t = dynamic_cast<text_sheet*>(s);
        ASSERT_NE(t, nullptr);
        t->buffer()->beginEdit("test");
        t->buffer()->insertCharacters(0, text);
        t->buffer()->endEdit();
    }
    std::string title(edit_window& w) { return px_headless_title(control::px_window(&w)); }
    // The labels of the tabs in a group's header, as the strip holds them.
    static std::vector<std::string> tab_labels(edit_window& w, int32_t group) {
        // Missing parts come back as the texts "no header" and "no label". A broken header
        // therefore can't pass for a strip that has no tabs, which gives an empty list.
        std::vector<std::string> out;
        pane_container_control* p = w.pane(group);
        auto* header = p ? dynamic_cast<sheet_tab_header_control*>(p->tab_header()) : nullptr;
        if (!header) return {"no header"};
        for (int32_t i = 0; i < header->strip()->tab_count(); ++i) {
            tab_control* t = header->strip()->tab(i);
            auto* l = t ? dynamic_cast<label_control*>(t->content()) : nullptr;
            out.push_back(l ? l->text() : "no label");
        }
        return out;
    }
    int32_t save_questions() const {
        int32_t n = 0;
        // The comparison counts as 1 or 0, so n grows only for save-changes requests.
        for (const px_dialog_request& r : dialogs) n += r.kind == px_dialog_save_changes;
        return n;
    }

    log_message_router router;
    // A shared slot holding a plain pointer to the list. It doesn't own the list; the hooks share
    // the slot itself, so they see it filled and cleared.
    std::shared_ptr<window_list*> alive = std::make_shared<window_list*>(nullptr);
    std::vector<px_dialog_request> dialogs;
    // Read when a dialog is raised, so a test may change it at any point before the step that
    // could ask.
    int32_t save_changes_answer = px_response_cancel;
};

TEST_F(ProjectWindowsTest, a_command_line_workspace_opens_its_project_folders_settings_and_sheets) {
    write("w/a.c", "int a;\n");
    write("w/src/b.c", "int b;\n");
    write("w/p.quillet-project", R"({"folders": [{"path": "src"}], "settings": {"tab_size": 3}, "extra": 1})");
    write("w/p.quillet-workspace", workspace_text({"a.c"}, "p.quillet-project"));
    window_list& l = make();
    // Opens an empty window first, so the workspace has one to move into. The count must still be
    // 1 afterwards.
    l.new_window();
    ASSERT_EQ(l.windows().size(), 1u);

    command_line_options options;
    options.workspaces = {dir / "w/p.quillet-workspace"};
    l.apply_command_line(options);
    wait_loaded();

    ASSERT_EQ(l.windows().size(), 1u) << "the empty window is used";
    edit_window& w = *l.windows()[0];
    EXPECT_EQ(w.workspace_path(), dir / "w/p.quillet-workspace");
    EXPECT_EQ(w.project_path(), dir / "w/p.quillet-project");
    EXPECT_EQ(files_of(w), std::vector<std::string>{dir / "w/a.c"});
    EXPECT_EQ(folders_of(w), std::vector<std::string>{dir / "w/src"});
    const value* tab = w.project_settings_layer()->get("tab_size");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->as_int(), 3);
    // The title shows the project's file name without its extension, in brackets, beside the
    // sheet's name.
    EXPECT_NE(title(w).find("(p)"), std::string::npos) << title(w);
    EXPECT_TRUE(l.workspaces().recent().size() == 1 && l.workspaces().recent()[0] == dir / "w/p.quillet-workspace");
}

// Covers both directions between a window and its project file: a folder added in the window is
// written to the file, and a file saved from a sheet is applied to the window.
TEST_F(ProjectWindowsTest, an_opened_project_titles_the_window_keeps_its_keys_and_is_read_again_once_written) {
    write("q/src/b.c", "int b;\n");
    std::filesystem::create_directories(dir / "q/more");
    write("q/proj.quillet-project", R"({"folders": [{"path": "src"}], "build_systems": [{"name": "B"}]})");
    window_list& l = make();
    l.open_project(dir / "q/proj.quillet-project", false);
    wait_loaded();
    ASSERT_EQ(l.windows().size(), 1u);
    edit_window& w = *l.windows()[0];
    EXPECT_NE(title(w).find("proj"), std::string::npos) << title(w);
    EXPECT_EQ(folders_of(w), std::vector<std::string>{dir / "q/src"});

    // A folder added through the window goes into the project; its other keys stay.
    w.add_folder(dir / "q/more", false);
    wait_loaded();
    const value written = read_json(dir / "q/proj.quillet-project");
    ASSERT_TRUE(written.is_object());
    EXPECT_TRUE(written.as_object().count("build_systems"));
    // Two entries: the original src and the added q/more.
    EXPECT_EQ(written.as_object().at("folders").as_array().size(), 2u);

    // The project file edited and saved in a sheet of the window is read again.
    sheet* s = w.open_file(dir / "q/proj.quillet-project", -1, 0);
    ASSERT_NE(s, nullptr);
    wait_loaded();
    auto* t = dynamic_cast<text_sheet*>(s);
    ASSERT_NE(t, nullptr);
    t->buffer()->beginEdit("test");
    // Erasing everything and inserting new text replaces the whole file in one edit. The new text
    // names only src, so applying it must also take q/more out of the window again.
    t->buffer()->eraseCharacters(Region(0, int64_t(t->buffer()->size())));
    t->buffer()->insertCharacters(0, U"{\"folders\": [{\"path\": \"src\"}], \"settings\": {\"tab_size\": 7}}");
    t->buffer()->endEdit();
    ASSERT_TRUE(s->save(control::px_window(&w)));
    // The first version of the project had no tab_size, so the key appearing in the layer shows
    // that the file was read again. The wait is needed because the test doesn't rely on that
    // happening inside save().
    ASSERT_TRUE(ui.run_until([&] { return w.project_settings_layer()->get("tab_size") != nullptr; }));
    EXPECT_EQ(w.project_settings_layer()->get("tab_size")->as_int(), 7);
    wait_loaded();
    EXPECT_EQ(folders_of(w), std::vector<std::string>{dir / "q/src"});
}

// The workspace is opened by the link's path, while its content lives in real/. Writing a new file
// over the link's own path would turn it into a regular file and leave the target stale; the
// checks on the link and on the target rule out both.
TEST_F(ProjectWindowsTest, a_workspace_reached_through_a_link_is_saved_into_its_target_at_quit) {
    write("real/ws.quillet-workspace", "{}");
    write("a.txt", "alpha\n");
    std::filesystem::create_symlink(dir / "real/ws.quillet-workspace", dir / "ws.quillet-workspace");
    window_list& l = make();
    command_line_options options;
    options.workspaces = {dir / "ws.quillet-workspace"};
    options.files = {dir / "a.txt"};
    l.apply_command_line(options);
    wait_loaded();
    ASSERT_EQ(l.windows().size(), 1u);
    // Makes the sheet dirty, so quitting has text that must either be kept or asked about.
    type(l.windows()[0]->sheets()->active_sheet(true), U"unsaved ");

    EXPECT_TRUE(l.quit_requested()) << "hot exit keeps the text in the workspace";
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "ws.quillet-workspace"));
    const value saved = read_json(dir / "real/ws.quillet-workspace");
    ASSERT_TRUE(saved.is_object());
    const std::string text = support::temp_dir::read(dir / "real/ws.quillet-workspace");
    // Searches the raw file text, which saves walking the JSON. The searched words stop before the
    // line end, which JSON stores as an escape.
    EXPECT_NE(text.find("unsaved alpha"), std::string::npos) << text;
    EXPECT_EQ(save_questions(), 0);
}

// The order at quit matters here: the workspace is written before any sheet is asked about or
// closed. When that write fails, the quit is called off with the window as it was.
TEST_F(ProjectWindowsTest, quitting_stops_when_the_workspace_cannot_be_written_and_closes_nothing) {
    global->set("hot_exit", value(false));
    write("gone/ws.quillet-workspace", "{}");
    write("a.txt", "alpha\n");
    window_list& l = make();
    command_line_options options;
    options.workspaces = {dir / "gone/ws.quillet-workspace"};
    options.files = {dir / "a.txt"};
    l.apply_command_line(options);
    wait_loaded();
    edit_window& w = *l.windows()[0];
    type(w.sheets()->active_sheet(true), U"unsaved ");
    // The folder goes only after the workspace was opened from it. The window still holds the
    // path, but there is no folder left to write into.
    std::filesystem::remove_all(dir / "gone");

    save_changes_answer = px_response_no;  // would close the sheet unsaved if it were asked
    EXPECT_FALSE(l.quit_requested());
    EXPECT_FALSE(l.shutting_down());
    // No question was asked, so the quit stopped at the failed write and never reached the dirty
    // sheet.
    EXPECT_EQ(save_questions(), 0);
    EXPECT_EQ(files_of(w), std::vector<std::string>{dir / "a.txt"});
    EXPECT_TRUE(w.sheets()->active_sheet(true)->is_dirty());
    bool shown = false;
    // A find() result of 0 means that the message begins with these words, not merely that it
    // contains them.
    for (const px_dialog_request& r : dialogs) shown = shown || r.text.find("Unable to write workspace") == 0;
    EXPECT_TRUE(shown);
}

// One window goes from workspace one to two, back to one, and then to none. The unsaved "kept "
// typed at the start must survive the round trip inside the workspace file, since a.c itself is
// never saved.
TEST_F(ProjectWindowsTest, switching_workspace_keeps_the_old_one_and_empties_and_refills_the_window) {
    write("one/a.c", "int a;\n");
    write("one/src/x.c", "");
    write("one/p.quillet-project", R"({"folders": [{"path": "src"}]})");
    write("one/p.quillet-workspace", workspace_text({"a.c"}, "p.quillet-project"));
    write("two/b.c", "int b;\n");
    // This workspace names no project, so the switch must also take away the first one's project
    // and folders.
    write("two/t.quillet-workspace", workspace_text({"b.c"}, ""));
    window_list& l = make();
    command_line_options options;
    options.workspaces = {dir / "one/p.quillet-workspace"};
    l.apply_command_line(options);
    wait_loaded();
    edit_window& w = *l.windows()[0];
    type(w.sheets()->active_sheet(true), U"kept ");

    options.workspaces = {dir / "two/t.quillet-workspace"};
    // The same options object is used for the later calls, so add stays set for the way back too.
    // The window count is checked because w refers to the first window and must go on being the
    // one that changes.
    options.add = 1;
    l.apply_command_line(options);
    wait_loaded();
    ASSERT_EQ(l.windows().size(), 1u);
    EXPECT_EQ(w.workspace_path(), dir / "two/t.quillet-workspace");
    EXPECT_EQ(files_of(w), std::vector<std::string>{dir / "two/b.c"});
    EXPECT_TRUE(w.project_path().empty());
    EXPECT_TRUE(folders_of(w).empty());
    // The old workspace holds what the window had, unsaved text included.
    const std::string old = support::temp_dir::read(dir / "one/p.quillet-workspace");
    EXPECT_NE(old.find("kept int a;"), std::string::npos) << old;
    EXPECT_NE(old.find("p.quillet-project"), std::string::npos) << old;

    // And back: the first workspace comes back whole, with its project.
    options.workspaces = {dir / "one/p.quillet-workspace"};
    l.apply_command_line(options);
    wait_loaded();
    EXPECT_EQ(files_of(w), std::vector<std::string>{dir / "one/a.c"});
    // The sheet is dirty again after the reload, so its text came from the workspace and not from
    // a.c on disk.
    EXPECT_TRUE(w.sheets()->active_sheet(true)->is_dirty());
    EXPECT_EQ(w.project_path(), dir / "one/p.quillet-project");
    EXPECT_EQ(folders_of(w), std::vector<std::string>{dir / "one/src"});

    // The window's own command leaves the workspace for none: one empty sheet, no project.
    EXPECT_TRUE(w.try_run_command("close_workspace", value()));
    wait_loaded();
    EXPECT_TRUE(w.workspace_path().empty());
    EXPECT_EQ(files_of(w), std::vector<std::string>{""});
    EXPECT_TRUE(w.project_path().empty());
    EXPECT_TRUE(folders_of(w).empty());
    // With no workspace left there is nothing to close, so the command is disabled.
    EXPECT_FALSE(w.find_command("close_workspace")->is_enabled(value()));
}

// Opening a project replaces the window's layout, and with it the tab header. Sheets added later
// must show up in the new header, not in the one that was replaced.
TEST_F(ProjectWindowsTest, a_window_opened_on_a_project_keeps_its_tab_header_in_step_with_the_sheets) {
    write("p2/src/y.c", "int y;\n");
    write("p2/p2.quillet-project", R"({"folders": [{"path": "src"}]})");
    window_list& l = make();
    command_line_options options;
    options.projects = {dir / "p2/p2.quillet-project"};
    l.apply_command_line(options);
    wait_loaded();
    ASSERT_EQ(l.windows().size(), 1u);
    edit_window& w = *l.windows()[0];
    // The emptied window gets the group's preview sheet, which has no tab, as in a plain new window.
    EXPECT_EQ(files_of(w), std::vector<std::string>{""});
    // The one sheet is transient, which is why files_of() has an entry while the strip below has
    // no tab.
    EXPECT_TRUE(w.sheets()->is_transient(w.sheets()->active_sheet(true)));
    EXPECT_EQ(tab_labels(w, 0), std::vector<std::string>{});

    // Sheets added after the emptying batch reach the header made for the new layout.
    ASSERT_NE(w.new_file(), nullptr);
    EXPECT_EQ(tab_labels(w, 0), std::vector<std::string>{"untitled"});
    ASSERT_NE(w.open_file(dir / "p2/src/y.c", -1, 0), nullptr);
    wait_loaded();
    // The extra brackets keep the comma in the list from splitting the macro's arguments.
    EXPECT_EQ(tab_labels(w, 0), (std::vector<std::string>{"untitled", "y.c"}));
}

// The project text breaks off inside its folders array, so it can't parse. Opening a project also
// involves the workspace beside it, yet the user must see a single error box.
TEST_F(ProjectWindowsTest, a_bad_project_file_on_the_command_line_is_reported_once) {
    write("bad/bad.quillet-project", R"({"folders": [)");
    window_list& l = make();
    command_line_options options;
    options.projects = {dir / "bad/bad.quillet-project"};
    l.apply_command_line(options);
    wait_loaded();
    size_t boxes = 0;
    for (const px_dialog_request& r : dialogs) boxes += r.kind == px_dialog_error;
    EXPECT_EQ(boxes, 1u);
    ASSERT_EQ(l.windows().size(), 1u);
    EXPECT_EQ(l.windows()[0]->project_path(), dir / "bad/bad.quillet-project");
    // The workspace path comes from the project's path with the extension exchanged, even though
    // the project failed to parse.
    EXPECT_EQ(l.windows()[0]->workspace_path(), dir / "bad/bad.quillet-workspace");
    // The file the user keeps is not written over.
    EXPECT_EQ(support::temp_dir::read(dir / "bad/bad.quillet-project"), R"({"folders": [)");
}

TEST_F(ProjectWindowsTest, a_new_window_starts_from_the_active_windows_state) {
    window_list& l = make();
    l.new_window();
    // The width is set on the first window only, so the second can have 222 only by taking it
    // over.
    l.windows()[0]->set_side_bar_width(222);
    l.new_window();
    const value* stored = session->get("new_window_settings");
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->is_object());
    EXPECT_EQ(stored->as_object().at("side_bar_width").as_double(), 222);
    // The layout belongs to one window and is left out of the state a new window starts from.
    EXPECT_FALSE(stored->as_object().count("layout"));
    ASSERT_EQ(l.windows().size(), 2u);
    EXPECT_EQ(l.windows()[1]->side_bar_width(), 222);
}

}  // namespace
