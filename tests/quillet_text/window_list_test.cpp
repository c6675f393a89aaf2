// The window list on the headless back end over a real package tree and a temporary state
// folder: the session written and read back, the auto-save's temporary file, hot exit after a
// failed write, the --wait acknowledgements and handed-over command lines.
#include "quillet_text/window_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/json.h"
#include "quillet_text/app_loader.h"
#include "quillet_text/command_line_options.h"
#include "tests/quillet_text/window_list_fixture.h"
#include "vantrel/ui/file_buffer_source.h"

namespace {

// An unreadable or unparsable file gives a null value, so a caller checks is_object() before
// as_object(). The parse is skipped when the read fails.
value read_json(const std::string& path) {
    std::string text;
    value v;
    if (!read_file(path.c_str(), text) || !parse_json(substring(text), v, nullptr, nullptr, nullptr)) return value();
    return v;
}

// The hooks go to the list when make() constructs it, so a test sets its own hooks first and calls
// make() afterwards.
class WindowListTest : public app_fixture::WindowListFixture {
protected:
    WindowListTest() {
        hooks.now = [this] { return clock; };
    }
    // The list closes while the clock it reads is still here.
    ~WindowListTest() override { close_list(); }

    // The time moves when a test adds to it, so the auto-save's interval passes without waiting.
    // Being a member of this class it is gone before the fixture's own destructor runs; the second
    // close_list() there finds no list and returns at once.
    int64_t clock = 1000000;
};

// The indexing log switch is the crawler's process-wide one; the session carries it across runs.
TEST_F(WindowListTest, IndexingLogSwitchRoundTripsThroughTheSession) {
    window_list& l = make();
    l.new_window();
    l.set_log_indexing(true);
    EXPECT_TRUE(indexing_logging);
    ASSERT_TRUE(l.save_session_to(session_path(state()), 2));
    // The saved value is kept in memory and handed to the second list below, which therefore needs
    // no file of its own.
    const value saved = read_json(session_path(state()));
    ASSERT_TRUE(saved.is_object());
    EXPECT_TRUE(saved.as_object().at("log_indexing").as_bool());
    close_list();
    // The switch outlives the list that set it. Cleared here, it can come back on through
    // load_session alone; left on, the check after the load would pass without the session being
    // read.
    indexing_logging = false;
    window_list& again = make();
    ASSERT_TRUE(again.load_session(value(), saved));
    EXPECT_TRUE(indexing_logging);
    EXPECT_TRUE(again.log_indexing());
    // Switched off again for the tests that run later in the same process, and to see the setter
    // work in both directions.
    again.set_log_indexing(false);
    EXPECT_FALSE(indexing_logging);
}

TEST_F(WindowListTest, SessionIsWrittenAndReadBack) {
    // The marker is the window's id times ten plus the mode: window 1 saved with mode 2 gives 12,
    // window 2 gives 22. The hook assigns the whole of out, so the position, window_id and
    // workspace_name found beside the marker are the list's own.
    hooks.write_window_state = [](edit_window& w, value& out, int32_t mode) {
        out = value(value::object_t{{"marker", value(int64_t(w.window_id() * 10 + mode))}});
        return true;
    };
    window_list& l = make();
    l.new_window();
    l.new_window();
    // Two folders in a known order, to show further down that the history comes back with the
    // latest first.
    l.folder_history().add("/old");
    l.folder_history().add("/new");
    session->set("new_window_width", value(int64_t(900)));
    ASSERT_TRUE(l.save_session_to(session_path(state()), 2));
    // No temporary file may stay beside the session once the save has succeeded.
    EXPECT_FALSE(is_file((state() + "/.Session.quillet_session.tmp").c_str()));

    const value saved = read_json(session_path(state()));
    ASSERT_TRUE(saved.is_object());
    const value::object_t& top = saved.as_object();
    std::vector<std::string> keys;
    for (const auto& [k, v] : top) keys.push_back(k);
    // The seven keys are those the order test below names. A key added to the session or dropped
    // from it changes this count, and both tests have to follow.
    EXPECT_EQ(keys.size(), 7u);
    EXPECT_EQ(top.at("last_window_id").as_int(), 2);
    EXPECT_EQ(top.at("last_version").as_int(), 3114);
    ASSERT_EQ(top.at("windows").as_array().size(), 2u);
    const value::object_t& first = top.at("windows").as_array()[0].as_object();
    EXPECT_EQ(first.at("window_id").as_int(), 1);
    EXPECT_EQ(first.at("workspace_name").as_string(), "");
    EXPECT_EQ(first.at("marker").as_int(), 12);
    EXPECT_TRUE(first.at("position").is_string());

    // Mode 0: the active window alone, without its workspace.
    ASSERT_TRUE(l.save_session_to(dir / "mode0", 0));
    const value mode0 = read_json(dir / "mode0");
    ASSERT_EQ(mode0.as_object().at("windows").as_array().size(), 1u);
    EXPECT_EQ(mode0.as_object().at("windows").as_array()[0].as_object().count("workspace_name"), 0u);

    // Read back by a new list: the auto-save wins over the session.
    list.reset();
    // A fresh settings object before the second list is made: the width of 900 checked below can
    // then come from the session alone, not from what the first list left behind. services() hands
    // over whichever object session holds at that moment.
    session = SP<settings>(new settings);
    std::vector<std::string> read;
    // Each entry is the window's id and its marker, so "1:12" shows that the id was already
    // restored when the state hook ran, and the order of entries is the order of restoring.
    hooks.read_window_state = [&](edit_window& w, const value& state) {
        read.push_back(std::to_string(w.window_id()) + ":" + std::to_string(state.as_object().at("marker").as_int()));
    };
    window_list& again = make();
    // A copy of the session with a single window 9 in place of the two. It is passed as the
    // auto-save in the last load, where it must not add a window.
    value::object_t other = saved.as_object();
    other["windows"] =
        value(value::array_t{value(value::object_t{{"window_id", value(int64_t(9))}, {"marker", value(int64_t(0))}})});
    // With a null auto-save the session value is the one restored.
    ASSERT_TRUE(again.load_session(value(), saved));
    EXPECT_EQ(read, (std::vector<std::string>{"1:12", "2:22"}));
    EXPECT_EQ(again.windows().size(), 2u);
    EXPECT_EQ(again.last_window_id(), 2);
    ASSERT_EQ(again.folder_history().size(), 2u);
    EXPECT_EQ(again.folder_history()[0], "/new");
    EXPECT_EQ(session->get("new_window_width")->as_int(), 900);
    // Windows exist already: nothing more is restored.
    EXPECT_FALSE(again.load_session(value(other), value()));
    EXPECT_EQ(again.windows().size(), 2u);
}

// Whether the keys appear in the text in this order, each after the one before it, from the start.
::testing::AssertionResult keys_in_order(const std::string& text, size_t from, const std::vector<std::string>& keys) {
    // Each key is searched with its quotes and colon, so "file" does not match "file_size" or a
    // string value. Other keys may lie between two hits, and nesting is ignored: "groups",
    // "sheets", "type" walks down into the first sheet. A missing key fails like a misplaced one,
    // and a start of npos fails on the first key.
    size_t at = from;
    for (const std::string& k : keys) {
        const size_t found = text.find("\"" + k + "\":", at);
        if (found == std::string::npos) return ::testing::AssertionFailure() << "\"" << k << "\" out of order";
        // One past the hit is enough to make a repeated name find its next occurrence.
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(WindowListTest, SessionKeysAreWrittenInTheSessionFilesOrder) {
    hooks.write_window_state = [](edit_window&, value& out, int32_t) {
        // One sheet, one buffer and one group, each with its keys filled in, so that the order
        // inside the nested objects shows up in the text too. That order is not alphabetical:
        // "type" stands before "buffer".
        value::object_t sheet{{"type", value("text")},          {"settings", value(value::object_t{})},
                              {"buffer", value(int64_t(0))},    {"file", value("/x/a.txt")},
                              {"semi_transient", value(false)}, {"stack_index", value(int64_t(0))}};
        value::object_t buffer{{"file", value("/x/a.txt")},
                               {"contents", value("text")},
                               {"file_size", value(int64_t(4))},
                               {"file_write_time", value(int64_t(5))},
                               {"settings", value(value::object_t{})}};
        value::object_t group{{"sheets", value(value::array_t{value(sheet)})}, {"selected", value(int64_t(0))}};
        out = value(value::object_t{
            {"layout", value(value::object_t{})},
            {"side_bar_visible", value(true)},
            {"menu_visible", value(true)},
            {"distraction_free", value(value::object_t{})},
            {"side_bar_width", value(1.0)},
            {"groups", value(value::array_t{value(group)})},
            {"buffers", value(value::array_t{value(buffer)})},
            {"selected_group", value(int64_t(0))},
            {"project", value("")},
            {"file_history", value(value::array_t{})},
            {"console", value(value::object_t{})},
            {"settings", value(value::object_t{})},
            {"template_settings", value(value::object_t{})},
            {"build_system", value("")},
        });
        return true;
    };
    window_list& l = make();
    l.new_window();
    ASSERT_TRUE(l.save_session_to(session_path(state()), 2));
    const std::string text = support::temp_dir::read(session_path(state()));
    EXPECT_TRUE(keys_in_order(
        text, 0,
        {"windows", "last_window_id", "workspaces", "settings", "folder_history", "log_indexing", "last_version"}));
    const size_t window = text.find("\"windows\":");
    // The closing "last_window_id" belongs to the top level. Finding it after "build_system" shows
    // that the window's keys end before the top-level ones go on.
    EXPECT_TRUE(
        keys_in_order(text, window,
                      {"position", "window_id", "workspace_name", "layout", "side_bar_visible", "menu_visible",
                       "distraction_free", "side_bar_width", "groups", "buffers", "selected_group", "project",
                       "file_history", "console", "settings", "template_settings", "build_system", "last_window_id"}));
    // "selected" follows the sheet's keys because it is the group's own, written after its
    // "sheets" array; "buffers" then shows that the groups have ended.
    EXPECT_TRUE(keys_in_order(text, window,
                              {"groups", "sheets", "type", "settings", "buffer", "file", "semi_transient",
                               "stack_index", "selected", "buffers"}));
    // The search starts at "buffers" because the sheet before it has a "file" and a "settings" as
    // well, which would otherwise be matched first.
    EXPECT_TRUE(keys_in_order(text, text.find("\"buffers\":"),
                              {"file", "contents", "file_size", "file_write_time", "settings", "selected_group"}));
    // Read back whole.
    value back;
    // The key search would accept text that is not valid JSON, so the whole file is parsed as
    // well.
    ASSERT_TRUE(parse_json(substring(text), back));
    EXPECT_EQ(back.as_object().at("windows").as_array()[0].as_object().at("buffers").as_array().size(), 1u);
}

TEST_F(WindowListTest, SessionRestoreSkipsMissingWorkspacesAndPrefersTheAutoSave) {
    window_list& l = make();
    // Three entries, one of which can be restored: window 4 has no workspace, window 5 names a
    // workspace file that does not exist, and the last is no object at all.
    const value auto_save(value::object_t{
        {"windows",
         value(value::array_t{value(value::object_t{{"window_id", value(int64_t(4))}}),
                              value(value::object_t{{"window_id", value(int64_t(5))},
                                                    {"workspace_name", value(dir / "gone.quillet-workspace")}}),
                              value("not a window")})}});
    // Two windows here against one usable in the auto-save: a count of 1 after the load shows that
    // the session was neither preferred nor merged in.
    const value session_value(
        value::object_t{{"windows", value(value::array_t{value(value::object_t{}), value(value::object_t{})})}});
    ASSERT_TRUE(l.load_session(auto_save, session_value));
    ASSERT_EQ(l.windows().size(), 1u);
    EXPECT_EQ(l.windows()[0]->window_id(), 4);
    // A session that failed to parse reaches here as null: a new window is the caller's.
    list.reset();
    EXPECT_FALSE(make().load_session(value(), value()));
}

TEST_F(WindowListTest, AutoSaveReplacesTheFileOnlyAfterAWholeWrite) {
    window_list& l = make();
    l.new_window();
    const std::string auto_save = auto_save_session_path(state());
    const std::string temp = auto_save_temp_session_path(state());

    // The change is marked while the clock still stands at the construction time, so from here on
    // the elapsed time alone decides whether a save happens.
    l.mark_session_changed();
    clock += 10000;  // too soon after the construction time
    l.auto_save_session();
    EXPECT_FALSE(is_file(auto_save.c_str()));
    EXPECT_TRUE(l.session_changed());
    // Now 30000 have passed since construction, and the save goes through. The 10000 before were
    // too few and left the change marked, so nothing was lost by the early call.
    clock += 20000;
    l.auto_save_session();
    EXPECT_TRUE(is_file(auto_save.c_str()));
    EXPECT_FALSE(is_file(temp.c_str()));
    EXPECT_FALSE(l.session_changed());
    EXPECT_EQ(l.last_auto_save(), clock);
    const std::string good = support::temp_dir::read(auto_save);

    // The temporary file cannot be written: the good auto-save stays and the user hears once.
    ASSERT_TRUE(create_directory(temp.c_str()));
    support::temp_dir::write(temp + "/blocker", "x");
    // Both rounds are late enough to try a save and both fail. The change stays marked for a later
    // attempt, while the error count stays at one.
    for (int i = 0; i < 2; ++i) {
        l.mark_session_changed();
        clock += 30000;
        l.auto_save_session();
    }
    EXPECT_EQ(support::temp_dir::read(auto_save), good);
    EXPECT_TRUE(l.session_changed());
    EXPECT_EQ(errors.size(), 1u);

    // auto_save_now saves at once, whatever the time.
    std::filesystem::remove_all(temp);
    // The clock has not moved since the last failed attempt. The auto-save file was there all
    // along, so the cleared change mark is what shows that a new write succeeded.
    l.auto_save_now();
    l.auto_save_session();
    EXPECT_FALSE(l.session_changed());
    EXPECT_TRUE(is_file(auto_save.c_str()));
}

// Whether a step of the UI queue is still to come (the auto-save's waits 30 s).
bool step_pending(test_ui_loop& ui) {
    // Stays zero when nothing is left in the queue. Steps already due run during this call, so
    // asking can itself change the queue.
    int64_t next = 0;
    run_due_items(*ui.queue(), &next);
    return next != 0;
}

TEST_F(WindowListTest, AutoSaveGoesOnAfterACloseOrQuitQuestionWasCancelled) {
    // Without hot exit, closing and quitting go through the question, which the hook below answers
    // with Cancel.
    global->set("hot_exit", value(false));
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "close");
        // The file the round before wrote would make the check after the cancelled question fail.
        std::filesystem::remove(auto_save_session_path(state()));
        // The hook is set before the list exists, so it reaches the list through the fixture's
        // member.
        hooks.close_all_for_exit = [this](edit_window&, bool, int32_t) {
            // The step falls due while the question is open, and is gone once it ran.
            ui.queue()->clear();
            clock += 30000;
            // An auto-save that comes due while the question is open must write nothing, as the
            // missing file shows after the request returns.
            list->auto_save_session();
            return false;  // Cancel
        };
        window_list& l = make();
        l.new_window();
        ASSERT_TRUE(ui.drain());
        l.mark_session_changed();
        if (quit) EXPECT_FALSE(l.quit_requested());
        else EXPECT_FALSE(l.close_requested(l.platform_window_of(l.windows()[0].get())));
        EXPECT_FALSE(is_file(auto_save_session_path(state()).c_str()));
        // The hook emptied the queue, so a pending step can only have been queued since. Without
        // one the auto-save would stop after a cancelled question.
        ASSERT_TRUE(step_pending(ui));

        ui.queue()->clear();
        clock += 30000;
        l.auto_save_session();
        EXPECT_TRUE(is_file(auto_save_session_path(state()).c_str()));
        // And from then on.
        ui.queue()->clear();
        // After a successful save the next change has to queue a step of its own.
        l.mark_session_changed();
        EXPECT_TRUE(step_pending(ui));
        ui.queue()->clear();
        // make() constructs the new list before the assignment destroys the old one; resetting
        // here keeps two lists from existing side by side.
        list.reset();
    }
}

TEST_F(WindowListTest, HotExitClosesUnaskedOnlyWhenEverythingReachedDisk) {
    // The first three flags set up what goes right on the way to disk; the last three are the
    // outcome expected from it.
    struct case_ {
        const char* name;
        bool session_writable, state_whole, workspace_saved;
        bool asked, auto_save_kept, error_shown;
    };
    // For "session write failed" the user is asked, the auto-save stays and an error is shown. A
    // buffer left out also asks and keeps the auto-save, but shows no error, since no write
    // failed. No row sets "hot_exit", and the first one closes unasked: unset counts as on.
    const case_ cases[] = {
        {"all written", true, true, true, false, false, false},
        {"session write failed", false, true, true, true, true, true},
        {"a dirty buffer left out", true, false, true, true, true, false},
        {"workspace write failed", true, true, false, true, true, true},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        // remove_all, because the row before may have left a directory with a file in it under
        // this name.
        std::filesystem::remove_all(session_path(state()));
        if (!c.session_writable) {
            create_directory(session_path(state()).c_str());
            support::temp_dir::write(session_path(state()) + "/blocker", "x");
        }
        // A stand-by auto-save for each row, so that its presence after the close tells whether
        // the list removed it.
        support::temp_dir::write(auto_save_session_path(state()), "{}");
        bool asked = false;
        hooks.write_window_state = [&](edit_window&, value&, int32_t) { return c.state_whole; };
        hooks.save_workspace = [&](edit_window&, int32_t) { return c.workspace_saved; };
        // keep is true when the window closes without a question. Returning true lets the close go
        // ahead in each row, asked or not.
        hooks.close_all_for_exit = [&](edit_window&, bool keep, int32_t) {
            asked = !keep;
            return true;
        };
        window_list& l = make();
        l.new_window();
        EXPECT_TRUE(l.close_requested(l.platform_window_of(l.windows()[0].get())));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(is_file(auto_save_session_path(state()).c_str()), c.auto_save_kept);
        EXPECT_EQ(!errors.empty(), c.error_shown);
        // The hooks refer to this round's case and its asked flag, so the list that can call them
        // goes before those do.
        list.reset();
    }
}

TEST_F(WindowListTest, QuitWithoutHotExitKeepsTheAutoSaveUntilEveryWindowAgreed) {
    global->set("hot_exit", value(false));
    bool agree = false;
    // Refuses when keep is true as well, so the second quit succeeds only if the list really asked
    // with hot exit off.
    hooks.close_all_for_exit = [&](edit_window&, bool keep, int32_t) { return !keep && agree; };
    window_list& l = make();
    l.new_window();
    support::temp_dir::write(auto_save_session_path(state()), "{}");
    // A refused quit leaves the program running: it is not shutting down and the auto-save stays,
    // although the session file has already been written by then.
    EXPECT_FALSE(l.quit_requested());
    EXPECT_FALSE(l.shutting_down());
    EXPECT_TRUE(is_file(auto_save_session_path(state()).c_str()));
    EXPECT_TRUE(is_file(session_path(state()).c_str()));
    agree = true;
    EXPECT_TRUE(l.quit_requested());
    EXPECT_FALSE(is_file(auto_save_session_path(state()).c_str()));
}

TEST_F(WindowListTest, WaitIsAcknowledgedOncePerArgumentAsItsSheetCloses) {
    window_list& l = make();
    l.new_window();
    command_line_options options;
    options.add = 1;
    // The ":3" is not part of the name: the sheet's path is compared with plain b.txt below.
    options.files = {dir / "a.txt", dir / "folder", dir / "b.txt:3"};
    int acknowledged = 0;
    l.apply_command_line(options, [&] { ++acknowledged; });
    ASSERT_EQ(l.windows().size(), 1u);
    edit_window& w = *l.windows()[0];
    std::vector<std::string> paths;
    for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients()) paths.push_back(s->file_path());
    EXPECT_NE(std::find(paths.begin(), paths.end(), dir / "a.txt"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), dir / "b.txt"), paths.end());
    EXPECT_TRUE(w.has_folders());
    // Three arguments give three acknowledgements in all: the folder's at once, the two files'
    // when their sheets close.
    EXPECT_EQ(acknowledged, 1) << "the folder never closes";
    // The loads end first, so that close_all meets no sheet that is still loading.
    ui.run_until([&] {
        for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients())
            if (s->is_loading()) return false;
        return true;
    });
    w.sheets()->close_all();
    EXPECT_EQ(acknowledged, 3);
}

TEST_F(WindowListTest, HandedOverCommandLinesOpenTheirFiles) {
    window_list& l = make();
    l.new_window();
    // An empty active window is used for -n.
    command_line_options options;
    options.new_window = 1;
    options.files = {dir / "a.txt"};
    std::string bytes;
    serialise_command_line(options, bytes);
    auto has = [](edit_window& w, const std::string& path) {
        for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients())
            if (s->file_path() == path) return true;
        return false;
    };
    // The same bytes are delivered twice. The first time the window is empty and takes the file;
    // that file is then what makes the second delivery open another window.
    l.command_line_received(bytes.size(), bytes.data(), nullptr);
    ASSERT_EQ(l.windows().size(), 1u);
    EXPECT_TRUE(has(*l.windows()[0], dir / "a.txt"));
    // Now the window holds a file: -n makes a second one.
    l.command_line_received(bytes.size(), bytes.data(), nullptr);
    ASSERT_EQ(l.windows().size(), 2u);
    EXPECT_TRUE(has(*l.windows().back(), dir / "a.txt"));
    // Bytes that do not parse open nothing.
    l.command_line_received(3, "bad", nullptr);
    EXPECT_EQ(l.windows().size(), 2u);
}

// After a restore the window with the folder is there already; the same folder argument again
// must not add a window at every start.
TEST_F(WindowListTest, AFolderArgumentGoesToTheWindowThatAlreadyShowsIt) {
    std::filesystem::create_directories(dir / "folder");
    std::filesystem::create_directories(dir / "other");
    window_list& l = make();
    l.new_window();
    command_line_options options;
    // The trailing slash is deliberate: the next command line names the folder without it, and
    // both must count as one folder, leaving the window's folder count at 1.
    options.files = {dir / "folder/"};
    l.apply_command_line(options);
    ASSERT_EQ(l.windows().size(), 1u) << "the empty window takes the folder";
    ASSERT_TRUE(l.windows()[0]->has_folders());

    options.files = {dir / "folder", dir / "a.txt"};
    l.apply_command_line(options);
    ASSERT_EQ(l.windows().size(), 1u);
    EXPECT_EQ(l.windows()[0]->folders()->folders().size(), 1u);
    bool opened = false;
    for (const SP<sheet>& s : l.windows()[0]->sheets()->all_sheets_with_transients())
        opened = opened || s->file_path() == dir / "a.txt";
    EXPECT_TRUE(opened) << "files beside the folder open in that window";

    // A folder no window has, or one of them new, still makes a window; so does -n.
    options.files = {dir / "folder", dir / "other"};
    // One of the two folders is already shown, but "other" is not, and one unknown folder is
    // enough for a new window.
    l.apply_command_line(options);
    ASSERT_EQ(l.windows().size(), 2u);
    options.files = {dir / "folder"};
    l.apply_command_line(options);
    EXPECT_EQ(l.windows().size(), 2u);
    EXPECT_EQ(l.active_window(), l.windows().back().get());
    // The files stay as they were, so -n alone turns the command line that just reused a window
    // into one that makes a third.
    options.new_window = 1;
    l.apply_command_line(options);
    EXPECT_EQ(l.windows().size(), 3u);
}

TEST_F(WindowListTest, FilesAndReopenThePlatformAsksFor) {
    window_list& l = make();
    l.new_window();
    // The calls go through the interface the platform uses, not through the list's own type.
    px_application_event_handler& platform = l;
    // Counts the sheets instead of stopping at the first, so that a file opened twice in one
    // window shows up as 2.
    auto count = [](edit_window& w, const std::string& path) {
        int n = 0;
        for (const SP<sheet>& s : w.sheets()->all_sheets_with_transients()) n += s->file_path() == path;
        return n;
    };
    const std::string a = dir / "a.txt", b = dir / "b.txt", folder = dir / "folder";
    // No window holds them: a new window takes the file and the folder.
    platform.open_files({a, folder});
    // Unlike -n on a command line, this does not reuse the empty first window, which still has no
    // sheet for the file afterwards.
    ASSERT_EQ(l.windows().size(), 2u);
    edit_window& second = *l.windows()[1];
    EXPECT_EQ(count(second, a), 1);
    EXPECT_TRUE(second.has_folders());
    EXPECT_EQ(count(*l.windows()[0], a), 0);
    // A window that has every one of them already selects the first, opening nothing new.
    platform.open_files({a});
    EXPECT_EQ(l.windows().size(), 2u);
    EXPECT_EQ(count(second, a), 1);
    // With "open_files_in_new_window" false the active window takes them.
    global->set("open_files_in_new_window", value(false));
    platform.open_files({b});
    EXPECT_EQ(l.windows().size(), 2u);
    EXPECT_EQ(count(*l.active_window(), b), 1);
    // Reopen gives the last window a new file.
    const size_t before = second.sheets()->all_sheets_with_transients().size();
    platform.reopen();
    EXPECT_EQ(second.sheets()->all_sheets_with_transients().size(), before + 1);
}

}  // namespace
