// A main window's groups over real text sheets and files in a temporary folder on the headless
// back end: opening files (a new sheet, the sheet that shows it, previews, the flags, positions),
// untitled names, new files, layouts that merge groups, moves, the close sequence, opening paths
// as folders or files, and the reactions to the sheet list.
#include "quillet_text/window_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/io/default_file_system.h"
#include "core/menu_item.h"
#include "px/headless/headless.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/text_sheet.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/app_fixture.h"
#include "tests/quillet_text/window_test_sheet.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace {

using lines = std::vector<std::string>;

using app_fixture::plain_view_services;

// A sheet that needs saving when asked to, answers the close question as told and journals
// whether it was the active sheet when asked.
struct asking_sheet : window_test_sheet {
    asking_sheet(std::string name, bool needs, bool agrees, lines* log, sheet_list* list)
        : window_test_sheet(name, "/p/" + name), needs(needs), agrees(agrees), log(log), list(list) {}
    bool needs_save() const override { return needs; }
    bool confirm_close(px_window*) override {
        log->push_back("ask " + name() + (list->active_sheet(true) == this ? " active" : ""));
        return agrees;
    }
    bool needs, agrees;
    lines* log;
    sheet_list* list;
};

grid_layout columns(int n) {
    grid_layout l;
    l.cols.clear();
    l.cells.clear();
    for (int i = 0; i <= n; ++i) l.cols.push_back(double(i) / n);
    for (int i = 0; i < n; ++i) l.cells.push_back(grid_cell{i, 0, i + 1, 1});
    return l;
}

class WindowGroupsTest : public app_fixture::PackageTreeTest {
protected:
    WindowGroupsTest() {
        std::filesystem::create_directories(dir / "Packages/Default");
        EXPECT_TRUE(load_packages());
        start_file_loading();
        px_headless_install();
        std::string text;
        for (int i = 1; i <= 15; ++i) text += "line " + std::to_string(i) + " of the notes\n";
        write("notes.txt", text);
        write("a.txt", "a\n");
        write("b.txt", "b\n");
        write("photo.png.txt", "not a picture\n");
        write("x:y/n.txt", "n\n");
    }
    ~WindowGroupsTest() override {
        others.clear();
        window = nullptr;
        EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
        ui.drain();
        px_headless_uninstall();
    }

    std::string at(const std::string& name) { return dir / name; }

    window_groups_hooks recording_hooks() {
        window_groups_hooks h;
        h.make_image_sheet = [this](edit_window&, const std::string& path, uint32_t, uint32_t) {
            log.push_back("image " + path);
            return SP<sheet>(new window_test_sheet("image", path));
        };
        h.mark_session_changed = [this] { log.push_back("session changed"); };
        h.auto_save_now = [this] { log.push_back("auto save"); };
        h.view_created = [this](sheet*) { log.push_back("view created"); };
        h.view_closing = [this](sheet* s) { log.push_back("view closing " + s->name()); };
        h.view_closed = [this](sheet* s) { log.push_back("view closed " + s->name()); };
        h.refresh_open_files = [this](edit_window&) { log.push_back("refresh open files"); };
        h.close_window = [this](edit_window&) { log.push_back("close window"); };
        return h;
    }
    SP<edit_window> make_window(window_groups_hooks hooks) {
        edit_window_services s;
        s.window_id = 3;
        s.file_system = &files;
        s.resources = loader.get();
        s.settings_chain = chain.get();
        s.environment = env.get();
        s.shared_settings = shared;
        s.canvas = &canvas;
        s.view_services = &view_services;
        edit_window_parts parts;
        add_window_groups(parts, std::move(hooks));
        SP<edit_window> w(new edit_window(std::move(s), std::move(parts)));
        control::set_frame(w.get(), rect{0, 0, 800, 600});
        control::layout_if_needed(w.get());
        return w;
    }
    window_groups& make() {
        window = make_window(recording_hooks());
        return *groups_of(*window);
    }
    sheet_list& list() { return *window->sheets(); }
    bool loaded(sheet* s) {
        return ui.run_until([s] { return !s->is_loading(); });
    }
    // The caret of a loaded text sheet, as row and column.
    static std::pair<int32_t, int32_t> caret(sheet* s) {
        auto* t = dynamic_cast<text_sheet*>(s);
        if (!t || t->view()->sel().size() == 0) return {-1, -1};
        int32_t row = -1, column = -1;
        t->buffer()->rowcol(t->view()->sel()[0].b, row, column);
        return {row, column};
    }
    std::vector<std::string> names(int32_t group) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list().stack_size(group); ++i) out.push_back(list().sheet_at(group, i)->name());
        return out;
    }

    MockCanvas canvas;
    plain_view_services view_services;
    SP<settings> shared{new settings};
    lines log;
    SP<edit_window> window;
    std::vector<SP<edit_window>> others;
};

TEST(WindowGroupsNames, PositionSuffixes) {
    struct row_case {
        const char* in;
        bool cut;
        const char* path;
        int32_t row, column;
    };
    const row_case cases[] = {
        {"notes.txt:12:4", true, "notes.txt", 11, 3},
        {"notes.txt:12", true, "notes.txt", 11, 0},
        {"notes.txt", false, "notes.txt", 0, 0},
        {"notes.txt:0", true, "notes.txt", 0, 0},
        // A colon that is part of a name stays in the path.
        {"/d/x:y/n.txt", false, "/d/x:y/n.txt", 0, 0},
        {"/d/x:y/n.txt:3", true, "/d/x:y/n.txt", 2, 0},
        {"a.txt:", false, "a.txt:", 0, 0},
        {"a.txt:1a", false, "a.txt:1a", 0, 0},
        {"a.txt:99999999999:2", true, "a.txt", 2147483646, 1},
    };
    for (const row_case& c : cases) {
        std::string path = c.in;
        int32_t row = 0, column = 0;
        EXPECT_EQ(split_position_suffix(path, row, column), c.cut) << c.in;
        EXPECT_EQ(path, c.path) << c.in;
        EXPECT_EQ(row, c.row) << c.in;
        EXPECT_EQ(column, c.column) << c.in;
    }

    EXPECT_EQ(untitled_buffer_number("<untitled 7>"), 7);
    EXPECT_EQ(untitled_buffer_number("<untitled 1234>"), 1234);
    EXPECT_EQ(untitled_buffer_number("<untitled>"), -1);
    EXPECT_EQ(untitled_buffer_number("<untitled x>"), -1);
    EXPECT_EQ(untitled_buffer_number("/p/untitled 7>"), -1);

    for (const char* image : {"PHOTO.PNG", "a.jpeg", "b.Jpg", "c.gif", "d.ico", "/e/f.bmp"})
        EXPECT_TRUE(is_image_path(image)) << image;
    for (const char* text : {"photo.png.txt", "png", "/x.png/readme", "a.tiff"})
        EXPECT_FALSE(is_image_path(text)) << text;
}

TEST_F(WindowGroupsTest, OpenFileMakesFindsAndPositionsSheets) {
    window_groups& g = make();
    ASSERT_EQ(window->pane_count(), 1u);

    // A new sheet, its caret at the row and column the suffix names.
    sheet* notes = g.open_file(at("notes.txt:12:4"), 0, -1, open_file_position);
    ASSERT_TRUE(notes);
    ASSERT_TRUE(loaded(notes));
    EXPECT_EQ(notes->file_path(), at("notes.txt"));
    EXPECT_EQ(caret(notes), std::make_pair(11, 3));
    EXPECT_EQ(list().stack_size(0), 1);

    // The same file again is the same sheet, moved to the new row.
    EXPECT_EQ(g.open_file(at("notes.txt:12"), 0, -1, open_file_position), notes);
    EXPECT_EQ(caret(notes), std::make_pair(11, 0));
    EXPECT_EQ(g.open_file(at("notes.txt"), 0, -1, open_file_position), notes);
    EXPECT_EQ(caret(notes), std::make_pair(11, 0));
    // Without the flag the suffix is part of the name: another file.
    sheet* other = g.open_file(at("notes.txt:12"), 0, -1, 0);
    EXPECT_NE(other, notes);
    EXPECT_EQ(other->file_path(), at("notes.txt:12"));

    // A folder name with a colon in it is not cut.
    sheet* n = g.open_file(at("x:y/n.txt"), 0, -1, open_file_position);
    EXPECT_EQ(n->file_path(), at("x:y/n.txt"));
    ASSERT_TRUE(loaded(n));

    // Paths compare by bytes.
    write("A.txt", "upper\n");
    sheet* a = g.open_file(at("a.txt"), 0, -1, 0);
    EXPECT_NE(g.open_file(at("A.txt"), 0, -1, 0), a);
    EXPECT_EQ(list().active_sheet(true)->file_path(), at("A.txt"));

    // A missing file still opens.
    sheet* gone = g.open_file(at("gone.txt"), 0, -1, 0);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->file_path(), at("gone.txt"));
    ASSERT_TRUE(loaded(gone));
}

TEST_F(WindowGroupsTest, PreviewAndSemiTransientFlags) {
    window_groups& g = make();
    sheet* a = g.open_file(at("a.txt"), 0, -1, open_file_transient);
    ASSERT_TRUE(a);
    EXPECT_TRUE(list().is_transient(a));
    EXPECT_EQ(list().stack_size(0), 0);
    // Opened as a preview again it stays one; opened plainly it becomes a tab.
    EXPECT_EQ(g.open_file(at("a.txt"), 0, -1, open_file_transient), a);
    EXPECT_TRUE(list().is_transient(a));
    EXPECT_EQ(g.open_file(at("a.txt"), 0, -1, 0), a);
    EXPECT_FALSE(list().is_transient(a));
    EXPECT_EQ(names(0), lines{"a.txt"});

    sheet* b = g.open_file(at("b.txt"), 0, -1, open_file_semi_transient);
    ASSERT_TRUE(b);
    EXPECT_TRUE(sheet_list::is_semi_transient(b));
    EXPECT_EQ(g.open_file(at("b.txt"), 0, -1, open_file_semi_transient), b);
    EXPECT_TRUE(sheet_list::is_semi_transient(b));
    EXPECT_EQ(g.open_file(at("b.txt"), 0, -1, open_file_transient), b);
    EXPECT_TRUE(sheet_list::is_semi_transient(b));
    EXPECT_EQ(g.open_file(at("b.txt"), 0, -1, 0), b);
    EXPECT_FALSE(sheet_list::is_semi_transient(b));
}

TEST_F(WindowGroupsTest, UntitledNamesClonesAndImages) {
    window_groups& g = make();
    g.set_layout(columns(2), false);
    ASSERT_EQ(window->pane_count(), 2u);

    // <untitled N> finds buffer N in any group; one that has gone gives an empty sheet.
    sheet* fresh = g.new_file(1, 0, "");
    const int32_t id = dynamic_cast<text_sheet*>(fresh)->buffer()->id();
    list().set_active_group(0);
    EXPECT_EQ(g.open_file("<untitled " + std::to_string(id) + ">", 0, 0, 0), fresh);
    EXPECT_EQ(list().active_group(), 1);
    sheet* empty = g.open_file("<untitled 999999>", 0, 0, 0);
    ASSERT_NE(empty, fresh);
    EXPECT_EQ(empty->file_path(), "");
    EXPECT_FALSE(empty->is_loading());

    // Flag 8 with another group: a clone there; without it the original in its own group.
    sheet* a = g.open_file(at("a.txt"), 0, 0, 0);
    ASSERT_TRUE(loaded(a));
    sheet* clone = g.open_file(at("a.txt"), 0, 1, open_file_clone);
    ASSERT_NE(clone, a);
    EXPECT_EQ(list().group_of(clone), 1);
    EXPECT_EQ(clone->file_path(), at("a.txt"));
    list().set_active_group(1);
    list().remove_sheet(clone, remove_sheet_close);
    EXPECT_EQ(g.open_file(at("a.txt"), 0, 1, 0), a);
    EXPECT_EQ(list().active_group(), 0);

    // Images by extension, in any case.
    log.clear();
    EXPECT_EQ(g.open_file(at("PHOTO.PNG"), 0, -1, 0)->name(), "image");
    EXPECT_EQ(log, lines{"image " + at("PHOTO.PNG")});
    EXPECT_NE(dynamic_cast<text_sheet*>(g.open_file(at("photo.png.txt"), 0, -1, 0)), nullptr);
}

TEST_F(WindowGroupsTest, NewFilesGoWhereTheirFlagsSay) {
    window_groups& g = make();
    SP<window_test_sheet> a(new window_test_sheet("a", "/p/a")), b(new window_test_sheet("b", "/p/b"));
    list().add_sheet(a, 0, true, -1);
    list().add_sheet(b, 0, true, -1);
    list().select_sheet(0, a.get(), false);
    log.clear();

    sheet* after = g.new_file(-1, 0, "");
    ASSERT_TRUE(after);
    EXPECT_EQ(list().sheet_at(0, 1), after);
    sheet* at_end = g.new_file(7, new_file_at_end, "");
    EXPECT_EQ(list().sheet_at(0, 3), at_end);
    sheet* preview = g.new_file(0, new_file_transient, "");
    EXPECT_TRUE(list().is_transient(preview));
    EXPECT_EQ(list().stack_size(0), 4);
    EXPECT_EQ(log, (lines{"view created", "view created", "view created"}));
    const value* syntax = dynamic_cast<text_sheet*>(after)->view()->viewSettings()->get("syntax");
    ASSERT_TRUE(syntax && syntax->is_string());
    EXPECT_EQ(syntax->as_string(), "Packages/Text/Plain text.tmLanguage");

    // A new-tab request of a group's tab strip adds at its end.
    window->on_new_sheet_requested(0);
    EXPECT_EQ(list().stack_size(0), 5);
    EXPECT_EQ(list().sheet_at(0, 4), list().active_sheet(false));
}

TEST_F(WindowGroupsTest, LayoutsMergeGroupsAndKeepTheActiveSheet) {
    window_groups& g = make();
    g.set_layout(columns(2), false);
    EXPECT_EQ(list().group_count(), 2);
    ASSERT_EQ(window->pane_count(), 2u);
    for (const char* n : {"a", "b"}) list().add_sheet(SP<sheet>(new window_test_sheet(n, "/p/a")), 0, true, -1);
    SP<sheet> c(new window_test_sheet("c", "/p/c"));
    list().add_sheet(c, 1, true, -1);
    list().add_sheet(SP<sheet>(new window_test_sheet("d", "/p/d")), 1, true, -1);
    list().add_sheet(SP<sheet>(new window_test_sheet("e", "/p/e")), 1, true, -1);
    // The preview of a removed group closes.
    g.new_file(1, new_file_transient, "");
    list().select_sheet(1, c.get(), false);
    ASSERT_EQ(list().active_sheet(false), c.get());

    log.clear();
    g.set_layout(columns(1), false);
    EXPECT_EQ(list().group_count(), 1);
    EXPECT_EQ(window->pane_count(), 1u);
    EXPECT_EQ(names(0), (lines{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(list().active_sheet(false), c.get());
    EXPECT_TRUE(list().transient_sheets().empty());
    EXPECT_EQ(window->layout_cells().cells.size(), 1u);
    EXPECT_EQ(log.back(), "refresh open files");
    EXPECT_EQ(window->pane(0)->container()->content(), nullptr);  // the test sheets have no control

    // Growing with fill: every new group gets an empty preview, the old ones nothing.
    g.set_layout(columns(3), true);
    ASSERT_EQ(window->pane_count(), 3u);
    EXPECT_EQ(list().stack_size(0), 5);
    for (int32_t group : {1, 2}) {
        sheet* t = list().selected_sheet(group, true);
        ASSERT_TRUE(t) << group;
        EXPECT_TRUE(list().is_transient(t));
        EXPECT_EQ(t->file_path(), "");
    }
    EXPECT_EQ(list().selected_sheet(0, false), c.get());
}

TEST_F(WindowGroupsTest, MovesBatchUntilTheMessageEnds) {
    window_groups& g = make();
    g.set_layout(columns(2), false);
    SP<sheet> a(new window_test_sheet("a", "/p/a")), b(new window_test_sheet("b", "/p/b"));
    list().add_sheet(a, 0, true, -1);
    list().add_sheet(b, 0, true, -1);
    g.move_sheet(a.get(), 1, 0);
    g.move_sheet(b.get(), 1, 1);
    EXPECT_TRUE(list().updating());
    ui.drain();
    EXPECT_FALSE(list().updating());
    EXPECT_EQ(names(1), (lines{"a", "b"}));

    // The active sheet to another group; its own group, or one out of range, does nothing.
    list().focus_sheet(b.get());
    g.move_active_sheet_to_group(1);
    g.move_active_sheet_to_group(5);
    EXPECT_EQ(names(1), (lines{"a", "b"}));
    g.move_active_sheet_to_group(0);
    EXPECT_EQ(names(0), lines{"b"});
    EXPECT_EQ(list().active_sheet(false), b.get());
}

TEST_F(WindowGroupsTest, CloseSequence) {
    // Sheets "1" to "4" of group 0: "2" needs saving and refuses, "3" needs saving and agrees.
    struct close_case {
        const char* what;
        std::function<void(window_groups&)> run;
        lines asked;
        lines left;
    };
    const std::vector<close_case> cases = {
        {"close_all stops at the first refusal",
         [](window_groups& g) { EXPECT_FALSE(g.close_all()); },
         {"ask 4", "ask 3 active", "ask 2 active"},
         {"1", "2"}},
        {"close_others keeps its index",
         [](window_groups& g) { g.close_others(0, 3); },
         {"ask 3 active", "ask 2 active"},
         {"1", "2", "4"}},
        {"close_to_right", [](window_groups& g) { g.close_to_right(0, 1); }, {"ask 4", "ask 3 active"}, {"1", "2"}},
        {"close_sheets_at goes on after a refusal",
         [](window_groups& g) {
             g.close_sheets_at({{0, 0}, {0, 1}, {0, 3}, {0, 9}, {4, 0}});
         },
         {"ask 1 active", "ask 2 active", "ask 4"},
         {"2", "3"}},
        {"close_sheet_at",
         [](window_groups& g) { EXPECT_FALSE(g.close_sheet_at(0, 1)); },
         {"ask 2 active"},
         {"1", "2", "3", "4"}},
        {"a group out of range", [](window_groups& g) { g.close_others(3, 0); }, {}, {"1", "2", "3", "4"}},
        {"close_active_sheet asks without focusing",
         [](window_groups& g) {
             g.close_active_sheet();
             g.close_active_sheet();
         },
         {"ask 1 active", "ask 2 active"},
         {"2", "3", "4"}},
    };
    for (const close_case& c : cases) {
        window = nullptr;
        window_groups& g = make();
        std::vector<SP<asking_sheet>> sheets;
        for (int i = 1; i <= 4; ++i) {
            sheets.emplace_back(new asking_sheet(std::to_string(i), i == 2 || i == 3, i != 2, &log, &list()));
            list().add_sheet(sheets.back(), 0, true, -1);
        }
        list().select_sheet(0, sheets[0].get(), false);
        log.clear();
        c.run(g);
        lines asked;
        for (const std::string& line : log)
            if (line.rfind("ask ", 0) == 0) asked.push_back(line);
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(names(0), c.left) << c.what;
    }
}

TEST_F(WindowGroupsTest, ClosingTellsAndEmptyWindowsGo) {
    shared->set("close_windows_when_empty", value(true));
    window_groups& g = make();
    SP<sheet> a(new window_test_sheet("a", "/p/a")), b(new window_test_sheet("b", "/p/b"));
    list().add_sheet(a, 0, true, -1);
    g.open_file(at("b.txt"), 0, -1, open_file_transient);
    log.clear();

    // A closed tab joins the recent files, a preview does not.
    EXPECT_TRUE(g.close_sheet(list().transient_sheets()[0].get()));
    EXPECT_TRUE(g.close_sheet(a.get()));
    ASSERT_GE(window->file_history().size(), 1u);
    EXPECT_EQ(window->file_history()[0], "/p/a");
    EXPECT_EQ(window->file_history().size(), 1u);
    EXPECT_EQ(log, (lines{"view closing b.txt", "view closed b.txt", "view closing a"}));

    // Nothing stacked is left: the window closes, and the emptied group gets a preview.
    ui.drain();
    EXPECT_EQ(log.back(), "close window");
    ASSERT_EQ(list().transient_sheets().size(), 1u);
    EXPECT_EQ(list().transient_sheets()[0]->file_path(), "");

    // With a folder open it stays; the close command closes the window when only the empty
    // preview is left.
    window->add_folder(dir.path(), false);
    ASSERT_TRUE(window->has_folders());
    list().add_sheet(a, 0, true, -1);
    log.clear();
    g.close_sheet(a.get());
    ui.drain();
    EXPECT_EQ(std::count(log.begin(), log.end(), "close window"), 0);
    g.close();
    EXPECT_EQ(log.back(), "close window");

    // Modifications and save requests reach the window list.
    log.clear();
    list().add_sheet(b, 0, true, -1);
    list().on_modified(b.get());
    g.on_sheet_save_state(b.get());
    EXPECT_EQ(std::count(log.begin(), log.end(), "session changed"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "auto save"), 1);
}

TEST_F(WindowGroupsTest, OpenPathTellsFoldersFromFiles) {
    window_groups& g = make();
    g.open_path(at("x:y"), open_path_folders_only);
    g.open_path(at("a.txt"), open_path_folders_only);
    ASSERT_TRUE(ui.run_until([&] { return window->has_folders(); }));
    ui.drain();
    EXPECT_EQ(list().sheet_count(), 0);

    // The other bits are open flags; a path that does not exist opens as a file.
    g.open_path(at("a.txt"), open_file_transient);
    ASSERT_TRUE(ui.run_until([&] { return !list().transient_sheets().empty(); }));
    EXPECT_EQ(list().transient_sheets()[0]->file_path(), at("a.txt"));
    g.open_path(at("missing.txt"), 0);
    ASSERT_TRUE(ui.run_until([&] { return list().sheet_count() == 1; }));
    EXPECT_EQ(list().sheet_at(0, 0)->file_path(), at("missing.txt"));

    // Work for a window that has gone does nothing.
    g.open_path(at("b.txt"), 0);
    window = nullptr;
    ui.drain();
}

TEST_F(WindowGroupsTest, TabsDroppedOutsideGoToANewWindow) {
    window_groups_hooks hooks = recording_hooks();
    hooks.make_window = [this]() -> edit_window* {
        if (others.empty()) return nullptr;
        return others.back().get();
    };
    window = make_window(hooks);
    SP<sheet> a(new window_test_sheet("a", "/p/a"));
    list().add_sheet(a, 0, true, -1);
    list().remove_sheet(a.get(), 0);
    EXPECT_FALSE(list().offer_dropped_outside(vec2{100, 100}, a.get()));

    others.push_back(make_window(recording_hooks()));
    EXPECT_TRUE(list().offer_dropped_outside(vec2{100, 100}, a.get()));
    EXPECT_EQ(others.back()->sheets()->sheet_at(0, 0), a.get());

    // The window a tab was dragged out of closes when it is left without sheets and folders.
    log.clear();
    list().notify_dragged_away(a.get());
    ui.drain();
    EXPECT_EQ(std::count(log.begin(), log.end(), "close window"), 1);
}

}  // namespace
