// Saving text sheets and their reactions to changes on disk, on the headless back end over real
// files, the file loaders and the file watcher; every question is answered by the dialog hook.
#include "quillet_text/text_sheet_saving.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/io/default_file_system.h"
#include "core/json.h"
#include "core/menu_item.h"
#include "core/stream_source.h"
#include "core/utf.h"
#include "px/dialogs.h"
#include "px/platform.h"
#include "quillet_text/app_paths.h"
#include "quillet_text/file_watcher.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/text_sheet_file_change_listener.h"
#include "support/held_io_workers.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/app_fixture.h"
#include "tests/ui/window_fixture.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace fs = std::filesystem;

namespace {

using app_fixture::plain_view_services;

// Counts renames and saves, the two notices the tests check; the others are accepted and ignored.
// The counts are never reset, so they cover the whole test.
struct sheet_notices : sheet::handler {
    void on_promote_requested(sheet*) override {}
    void on_sheet_changed(sheet*) override {}
    void on_name_changed(sheet*) override { ++renamed; }
    void on_modified(sheet*) override {}
    void on_saved(sheet*) override { ++saved; }
    void on_close_requested(sheet*) override {}
    int renamed = 0, saved = 0;
};

// The order of file_extensions matters: Save As completes a bare name with the first one, so
// "first" becomes "first.demo", and the dialog's patterns are expected in the same order.
const char* const demo_syntax = "%YAML 1.2\n---\nname: Demo\nfile_extensions: [demo, dm]\nscope: source.demo\n"
                                "contexts:\n  main:\n    - match: 'x'\n      scope: keyword.demo\n";

std::string read_file(const std::string& p) { return support::temp_dir::read(p); }

class TextSheetSaving : public headless_window_test, protected app_fixture::package_tree {
protected:
    // The syntax file must be written before load_packages() so that it is found, and the
    // environment must be loaded before make_sheet() takes its pointer.
    void SetUp() override {
        headless_window_test::SetUp();
        fs::create_directories(dir / "Packages/Demo");
        support::temp_dir::write(dir / "Packages/Demo/Demo.quillet-syntax", demo_syntax);
        ASSERT_TRUE(load_packages());
        start_file_loading();
        // The notification manager is a global. The one in place is kept here so that TearDown can
        // put it back.
        previous_notifications = NotificationManager::instance();
        NotificationManager::setInstance(notifications);
        // Stands in for every dialog. The request is recorded first, so that tests can count and
        // read the questions, and then the next queued answer is used up. With an empty queue a
        // question gets a default-made px_dialog_answer.
        px_set_dialog_hook([this](const px_dialog_request& r) {
            asked.push_back(r);
            px_dialog_answer a;
            // Error and message boxes return before the queue is touched; otherwise an unexpected
            // box would swallow the answer meant for the next question.
            if (r.kind == px_dialog_error || r.kind == px_dialog_message) return a;
            if (!answers.empty()) {
                a = answers.front();
                answers.pop_front();
            }
            return a;
        });
        window = make_window(root.get(), nullptr, 400, 300);
        ASSERT_NE(window, nullptr);
        // The second window is there to take the focus away from the first one, which puts the
        // sheets' window in the background.
        other = make_window(other_root.get(), nullptr, 100, 100);
        px_focus_window(window->platform_window());
    }
    // The order matters. Sheets go first because they hold raw pointers to the watcher, the canvas
    // and the environment; then pending loads run out, and only then is the watcher destroyed. The
    // packages are unloaded after everything that uses them.
    void TearDown() override {
        sheets.clear();
        EXPECT_TRUE(loop.run_until([] { return file_loads_pending() == 0; }));
        watcher.reset();
        px_set_dialog_hook(nullptr);
        // The global must stop pointing at this manager before the manager is deleted.
        NotificationManager::setInstance(previous_notifications);
        delete notifications;
        unload_packages();
        headless_window_test::TearDown();
    }

    // The services are borrowed as raw pointers into the fixture, so a sheet must not outlive it.
    // Each sheet is also kept in sheets, which means that dropping the returned pointer does not
    // end it: sheets.clear() is needed for that.
    SP<text_sheet> make_sheet() {
        text_sheet_services s;
        s.environment = env.get();
        s.file_system = &files;
        s.canvas = &canvas;
        s.view_services = &view_services;
        // The hooks take the watcher's raw pointer, the reason why TearDown clears the sheets
        // before it resets the watcher.
        add_file_watch_hooks(s.hooks, watcher.get());
        SP<text_sheet> sheet(new text_sheet(s));
        sheet->set_context(nullptr, nullptr, nullptr, root.get());
        sheet->set_handler(&notices);
        sheets.push_back(sheet);
        return sheet;
    }
    // A sheet over the file, loaded, with its change listener made and the file's first stat in.
    SP<text_sheet> open(const std::string& name, const std::string& bytes) {
        support::temp_dir::write(dir / name, bytes);
        SP<text_sheet> s = make_sheet();
        s->load_file(dir / name, 0);
        EXPECT_TRUE(loop.run_until([&] { return !s->is_loading(); }));
        advance_ms(2000);
        EXPECT_TRUE(settle());
        return s;
    }
    // Both conditions must hold in the same look, because one can start the other: a finished stat
    // may begin a reload, and a finished load may leave the watcher with work.
    bool settle() {
        return loop.run_until([&] { return !watcher->busy() && file_loads_pending() == 0; });
    }
    // Asks the watcher to look at the file now, as an activated view does, and waits for it.
    bool check(text_sheet& s) {
        // Waits in two steps. The stat has to come in first, since only its report can start a
        // reload; then the sheet must have finished loading, so that the text can be compared at
        // once.
        watcher->check_now(s.file_path());
        return settle() && loop.run_until([&] { return !s.is_loading(); });
    }
    // Appends to the end of the buffer as a single edit, so "one\n" and then "two\n" read
    // "one\ntwo\n", and the buffer becomes dirty.
    static void type(text_sheet& s, const std::u32string& text) {
        s.buffer()->beginEdit("test");
        s.buffer()->insertCharacters(s.buffer()->size(), text);
        s.buffer()->endEdit();
    }
    static std::string text_of(text_sheet& s) { return utf32_to_utf8(usubstring(s.buffer()->allText())); }
    static bool run(text_sheet& s, const char* name, const value& args = value()) {
        return s.root_control()->try_run_command(name, args);
    }
    int asked_of(int32_t kind) const {
        int n = 0;
        for (const px_dialog_request& r : asked) n += r.kind == kind;
        return n;
    }
    // The error boxes the notification manager posted.
    std::vector<std::string> errors() {
        // The condition is true from the start, so this waits for nothing in particular: it gives
        // the loop a turn for the boxes that were posted, before they are collected.
        loop.run_until([] { return true; });
        std::vector<std::string> out;
        for (const px_dialog_request& r : asked)
            if (r.kind == px_dialog_error) out.push_back(r.text);
        return out;
    }
    // Queues one answer, and the hook hands them out in the order queued. It must be called before
    // the step that asks, as the hook replies while that step is running. The paths are for save
    // dialogs.
    void answer(int32_t response, std::vector<std::string> paths = {}) {
        px_dialog_answer a;
        a.response = response;
        a.paths = std::move(paths);
        answers.push_back(a);
    }

    test_ui_loop& loop = ui;
    MockCanvas canvas;
    plain_view_services view_services;
    // Held by pointer so that TearDown can destroy it at a chosen point instead of in member
    // order.
    std::unique_ptr<file_watcher> watcher = std::make_unique<file_watcher>(&files);
    NotificationManager* notifications = new NotificationManager(false);
    NotificationManager* previous_notifications = nullptr;
    std::vector<px_dialog_request> asked;
    std::deque<px_dialog_answer> answers;
    SP<control> root{new control}, other_root{new control};
    window_impl* window = nullptr;
    window_impl* other = nullptr;
    sheet_notices notices;
    std::vector<SP<text_sheet>> sheets;
};

TEST_F(TextSheetSaving, SaveWritesTheFileAndReportsIt) {
    SP<text_sheet> s = open("a.txt", "one\n");
    type(*s, U"two\n");
    ASSERT_TRUE(s->is_dirty());
    EXPECT_TRUE(run(*s, "save"));
    EXPECT_EQ(read_file(dir / "a.txt"), "one\ntwo\n");
    EXPECT_FALSE(s->is_dirty());
    EXPECT_EQ(notices.saved, 1);
    // rfind with position 0 tests for a prefix: the result is 0 only if the status begins with
    // this text. Whatever follows the path is left open.
    EXPECT_EQ(notifications->status().rfind("Saved " + (dir / "a.txt"), 0), 0u) << notifications->status();
    // The command's encoding argument names the encoding written; an unknown name keeps the buffer's.
    type(*s, U"é");
    EXPECT_TRUE(run(*s, "save", value(value::object_t{{"encoding", value("Western (Windows 1252)")}})));
    // In Windows 1252 é is the single byte E9, while UTF-8 would have written C3 A9, so the bytes
    // show which encoding was used.
    EXPECT_EQ(read_file(dir / "a.txt"), "one\ntwo\n\xe9");
    EXPECT_TRUE(asked.empty());
}

// The "Save with Encoding" items of the Default package's menus (the File menu and the status
// bar's encoding menu) save in the item's encoding, as their caption says.
TEST_F(TextSheetSaving, TheDefaultMenusSaveWithEncodingItemsSaveInThatEncoding) {
    for (const char* menu : {"Main.quillet-menu", "Encoding.quillet-menu"}) {
        value root;
        // The menus are read from the source tree's Default package, not from the test's temporary
        // packages, so the test fails when a shipped menu item goes wrong.
        ASSERT_TRUE(parse_json(substring(read_file(std::string(SOURCE_ROOT) + "/packages/Default/" + menu)), root));
        // Searches the menu depth first and returns the children of the first item with the wanted
        // caption, or null. It is a std::function because it calls itself. The pointer returned
        // points into root, which must stay alive and unchanged while the entries are used.
        std::function<const value*(const value&)> find = [&](const value& items) -> const value* {
            if (!items.is_array()) return nullptr;
            for (const value& item : items.as_array()) {
                const value* caption = nullptr;
                const value* children = nullptr;
                if (item.get_member("caption", caption) && caption->is_string() &&
                    caption->as_string() == "Save with Encoding" && item.get_member("children", children))
                    return children;
                if (item.get_member("children", children))
                    if (const value* found = find(*children)) return found;
            }
            return nullptr;
        };
        const value* entries = find(root);
        ASSERT_TRUE(entries && entries->is_array() && !entries->as_array().empty()) << menu;
        for (const value& entry : entries->as_array()) {
            const value* command = nullptr;
            const value* args = nullptr;
            ASSERT_TRUE(entry.get_member("command", command) && command->is_string()) << menu;
            ASSERT_TRUE(entry.get_member("args", args)) << menu;
            const value* name = nullptr;
            ASSERT_TRUE(args->get_member("encoding", name) && name->is_string()) << menu;
            const int32_t wanted = encoding_index(substring(name->as_string()));
            // Guards the comparison below: an unknown encoding name leaves the buffer's encoding
            // alone, so the item's name must first be shown to be a known one.
            ASSERT_GT(wanted, 0) << name->as_string();

            // Hexadecimal digits are text in every encoding and bytes in the hexadecimal one.
            SP<text_sheet> s = open("enc.txt", "");
            type(*s, U"41");
            ASSERT_TRUE(s->is_dirty());
            // Runs the entry's own command with its own arguments, exactly as the menu holds them.
            // A misspelt argument would still save, but in the buffer's old encoding, and the
            // encoding check below would catch it.
            EXPECT_TRUE(run(*s, command->as_string().c_str(), *args)) << name->as_string();
            EXPECT_FALSE(s->is_dirty()) << menu << ": " << name->as_string();
            EXPECT_EQ(int32_t(s->buffer()->encoding()), wanted) << menu << ": " << name->as_string();
            EXPECT_FALSE(read_file(dir / "enc.txt").empty()) << name->as_string();
            // The next entry writes the same enc.txt again. The sheet is dropped first so that it
            // does not take that write for a change on disk.
            sheets.clear();
        }
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(TextSheetSaving, AWriteProtectedFileIsOverwrittenOnlyWhenTheUserAgrees) {
    struct case_t {
        int32_t response;
        bool saved;
    };
    // Cancel comes first and OK second, each with a new file and a new sheet. The expected results
    // all follow from c.saved.
    for (const case_t c : {case_t{px_response_cancel, false}, case_t{px_response_ok, true}}) {
        SCOPED_TRACE(c.response);
        asked.clear();
        SP<text_sheet> s = open("ro.txt", "old\n");
        // Replaces the whole mode, which leaves reading for owner and group and no write
        // permission at all.
        fs::permissions(dir / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
        type(*s, U"new\n");
        answer(c.response);
        EXPECT_EQ(s->save(nullptr), c.saved);
        // An ASSERT, because asked[0] is read next. It also shows that the question is put once
        // per save.
        ASSERT_EQ(asked_of(px_dialog_ok_cancel), 1);
        EXPECT_EQ(asked[0].caption, "File is write-protected");
        EXPECT_EQ(asked[0].text, "Overwrite write-protected file\n " + (dir / "ro.txt") + "?");
        EXPECT_EQ(asked[0].buttons.at(0).caption, "Overwrite");
        EXPECT_EQ(read_file(dir / "ro.txt"), c.saved ? "old\nnew\n" : "old\n");
        EXPECT_EQ(s->is_dirty(), !c.saved);
        // Refusing is no failure to report either.
        EXPECT_TRUE(errors().empty());
        // The file is still write-protected after the refused round, so open() could not write it
        // anew for the next one. Removing it needs write permission on the folder only.
        fs::remove(dir / "ro.txt");
    }
}

TEST_F(TextSheetSaving, AnAtomicSaveThroughADanglingLinkWritesThroughIt) {
    // This first sheet serves to create the target; the save under test is made by the sheet that
    // was loaded through the link.
    SP<text_sheet> s = open("target.txt", "old\n");
    fs::create_symlink(dir / "target.txt", dir / "link.txt");
    SP<text_sheet> linked = make_sheet();
    linked->load_file(dir / "link.txt", 0);
    ASSERT_TRUE(loop.run_until([&] { return !linked->is_loading(); }));
    // Now the link points at nothing. The old text survives only in the linked sheet's buffer,
    // which is why the saved file can still begin with "old\n".
    fs::remove(dir / "target.txt");
    linked->view()->viewSettings()->set("atomic_save", value(true));
    type(*linked, U"new\n");
    EXPECT_TRUE(linked->save(nullptr));
    // An atomic save ends in a rename, and renaming onto a link replaces the link itself. The link
    // must still be one, with the text in the file it names.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_file(dir / "target.txt"), "old\nnew\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(TextSheetSaving, SaveAsPointsTheSheetAtTheChosenFile) {
    set_default_dir(substring(dir.path()));
    // An untitled sheet, and one restored from a session without a file, both ask for a path.
    SP<text_sheet> untitled = make_sheet();
    untitled->new_file("Packages/Demo/Demo.quillet-syntax");
    type(*untitled, U"draft");
    SP<text_sheet> restored = make_sheet();
    // The session record names buffer 0 and no file; the list passed with it holds one new buffer.
    // The contents are read into that buffer on the next line, so the sheet has text but no path.
    restored->read_session(value(value::object_t{{"buffer", value(0)}}), {env->createBuffer()});
    read_buffer_record(*restored->buffer(), value(value::object_t{{"contents", value("kept")}}), "");
    ASSERT_TRUE(loop.run_until([&] { return !restored->is_loading(); }));

    answer(px_response_ok, {dir / "first"});
    EXPECT_TRUE(run(*untitled, "save"));
    ASSERT_EQ(asked_of(px_dialog_save), 1);
    // A reference into asked, which later dialogs make grow: it may be used only until the next
    // question is asked.
    const px_dialog_request& dialog = asked.back();
    EXPECT_EQ(dialog.start_folder, dir.path());
    ASSERT_EQ(dialog.filters.size(), 2u);  // All Files, then Demo
    EXPECT_EQ(dialog.filters[1].patterns, (std::vector<std::string>{"*.demo", "*.dm"}));
    // The index counts from one: Demo is filters[1], and it is chosen as 2 because the sheet has
    // the Demo syntax.
    EXPECT_EQ(dialog.filter_index, 2);
    // The syntax's first extension completes a bare name.
    EXPECT_EQ(untitled->file_path(), dir / "first.demo");
    EXPECT_EQ(read_file(dir / "first.demo"), "draft");
    EXPECT_FALSE(untitled->is_dirty());
    EXPECT_EQ(notices.renamed, 1);
    EXPECT_EQ(notices.saved, 1);

    // This name has an extension of its own, and the path is taken unchanged.
    answer(px_response_ok, {dir / "second.txt"});
    EXPECT_TRUE(restored->save(nullptr));
    EXPECT_EQ(read_file(dir / "second.txt"), "kept");
    EXPECT_EQ(restored->file_path(), dir / "second.txt");

    // Cancelled: nothing changes (the command ran, its save did not).
    type(*restored, U"!");
    EXPECT_TRUE(run(*restored, "prompt_save_as"));
    EXPECT_EQ(restored->file_path(), dir / "second.txt");
    EXPECT_TRUE(restored->is_dirty());
    // The dialog proposes the name of the file the sheet already has.
    EXPECT_EQ(asked.back().proposed_name, "second.txt");
    EXPECT_TRUE(errors().empty());
}

// Start-up moves into the program's folder; Save As must not start there, but where the program
// was started, then in the folder of the file last active, with a view's "default_dir" above both.
TEST_F(TextSheetSaving, SaveAsStartsWhereTheProgramStartedThenInTheActiveFilesFolder) {
    // The default folder, the working folder and the program's folders belong to the whole
    // process. They are saved here and put back at the end, so that later tests do not start in
    // this test's temporary folder.
    const std::string saved_dir = get_default_dir(), saved_cwd = current_directory();
    // The values are matched to the members of app_folders by position, so their order must follow
    // the declaration.
    const app_folders saved_folders{get_executable_path(), get_executable_folder(), get_data_path(),
                                    get_local_path(),      get_packages_path(),     get_state_path(),
                                    get_cache_path(),      is_development_layout()};
    fs::create_directories(dir / "launch");
    fs::create_directories(dir / "bin");
    ASSERT_TRUE(set_current_directory((dir / "launch").c_str()));
    set_default_dir("");
    app_folders program;
    program.executable_folder = dir / "bin";
    set_app_folders(program);
    // From here on the working folder is bin, while the first Save As below must still open in
    // launch. A start folder taken from the working folder at that time would show up as bin.
    EXPECT_TRUE(enter_executable_folder());
    EXPECT_EQ(current_directory(), dir / "bin");

    SP<text_sheet> untitled = make_sheet();
    untitled->new_file("");
    untitled->view()->activate();
    // Cancels each dialog, so the sheet stays untitled and can be asked again. Where no save
    // dialog came last it returns a text that is no path, which makes the comparison fail with a
    // readable message.
    const auto start_of_save_as = [&] {
        answer(px_response_cancel);
        EXPECT_TRUE(run(*untitled, "prompt_save_as"));
        return asked.empty() || asked.back().kind != px_dialog_save ? std::string("(no dialog)")
                                                                    : asked.back().start_folder;
    };
    EXPECT_EQ(start_of_save_as(), dir / "launch");

    fs::create_directories(dir / "docs");
    SP<text_sheet> file = open("docs/a.txt", "a\n");
    // Activating the view is what moves the start folder: the untitled sheet's next Save As opens
    // in docs, although that sheet has no file there.
    file->view()->activate();
    EXPECT_EQ(start_of_save_as(), dir / "docs");
    untitled->view()->activate();  // an untitled view leaves the folder as it is
    EXPECT_EQ(start_of_save_as(), dir / "docs");
    // The folder "own" is never created, so this also shows that the setting is passed on as it
    // stands.
    untitled->view()->viewSettings()->set("default_dir", value(dir / "own"));
    EXPECT_EQ(start_of_save_as(), dir / "own");

    set_default_dir(substring(saved_dir));
    set_app_folders(saved_folders);
    ASSERT_TRUE(set_current_directory(saved_cwd.c_str()));
}

TEST_F(TextSheetSaving, SaveAsWhoseWriteFailsStillMovesTheSheet) {
    SP<text_sheet> s = open("a.txt", "text\n");
    type(*s, U"more");
    // The parent folder does not exist, so the write must fail while the path itself is an
    // ordinary one.
    const std::string target = dir / "missing-folder/b.txt";
    answer(px_response_ok, {target});
    // True although nothing was written: the result tells that the command ran. The failure shows
    // in the error box, the dirty flag and the missing saved notice.
    EXPECT_TRUE(run(*s, "prompt_save_as"));
    EXPECT_EQ(s->file_path(), target);
    EXPECT_TRUE(s->is_dirty());
    EXPECT_EQ(read_file(dir / "a.txt"), "text\n");
    const std::vector<std::string> shown = errors();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Unable to save " + target + "\nError: ", 0), 0u) << shown[0];
    EXPECT_EQ(notices.saved, 0);
}

// A change on disk while the window has the focus: reload unasked when clean, else ask.
TEST_F(TextSheetSaving, AChangedFileReloadsACleanBufferAndAsksForADirtyOne) {
    // asks tells whether a question is expected and reloads whether the disk's text ends up in the
    // buffer. In rows that do not ask, response is not used, since no answer is queued for them.
    struct case_t {
        const char* name;
        bool dirty, always_prompt;
        int32_t response;
        bool asks, reloads;
    };
    const case_t cases[] = {
        {"clean", false, false, px_response_cancel, false, true},
        {"clean, always prompt, OK", false, true, px_response_ok, true, true},
        {"clean, always prompt, Cancel", false, true, px_response_cancel, true, false},
        {"dirty, OK", true, false, px_response_ok, true, true},
        {"dirty, Cancel", true, false, px_response_cancel, true, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        // Without this, the "Reloading" text of an earlier row would still be there and a row that
        // must not reload would fail.
        notifications->clearStatus();
        SP<text_sheet> s = open("f.txt", "disk\n");
        if (c.always_prompt) s->view()->viewSettings()->set("always_prompt_for_file_reload", value(true));
        if (c.dirty) type(*s, U"mine");
        // Taken after the typing, so for the dirty rows it is "disk\nmine". A refused reload must
        // leave exactly this, and undoing an accepted one must bring it back.
        const std::string before = text_of(*s);
        answers.clear();
        if (c.asks) answer(c.response);
        support::temp_dir::write(dir / "f.txt", "changed on disk\n");
        ASSERT_TRUE(check(*s));
        ASSERT_EQ(asked_of(px_dialog_ok_cancel), c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(asked[0].text, dir / "f.txt" + "\n\nHas changed on disk.\nDo you want to reload it?");
            EXPECT_EQ(asked[0].buttons.at(0).caption, "Reload");
        }
        EXPECT_EQ(text_of(*s), c.reloads ? "changed on disk\n" : before);
        EXPECT_EQ(notifications->status(), c.reloads ? "Reloading " + (dir / "f.txt") : "");
        if (c.reloads && c.dirty) {
            // The reload is undoable.
            s->buffer()->undo();
            EXPECT_EQ(text_of(*s), before);
        }
        // The same change is not asked about again.
        ASSERT_TRUE(check(*s));
        // The count still covers both checks. A refused change has to be remembered as seen, or
        // the question would come back at every look at the file.
        EXPECT_EQ(asked_of(px_dialog_ok_cancel), c.asks ? 1 : 0);
        // All rows use f.txt, so the old sheet must be gone before open() writes the file for the
        // next row.
        sheets.clear();
    }
}

TEST_F(TextSheetSaving, AChangeWhileTheWindowIsInTheBackgroundWaitsForTheFocus) {
    SP<text_sheet> s = open("f.txt", "disk\n");
    type(*s, U"mine");
    // The focus moves before the file changes, so that both changes are found while the sheet's
    // window is in the background.
    px_focus_window(other->platform_window());
    support::temp_dir::write(dir / "f.txt", "first change\n");
    ASSERT_TRUE(check(*s));
    // The second text is longer, 22 bytes against 13, so the two versions differ in size even if
    // their modification times should come out equal.
    support::temp_dir::write(dir / "f.txt", "second, longer change\n");
    ASSERT_TRUE(check(*s));
    EXPECT_TRUE(asked.empty());
    // One answer for two changes: they are joined into a single question, put when the focus
    // returns.
    answer(px_response_ok);
    px_focus_window(window->platform_window());
    // Checked without turning the loop, so the question has to be asked within px_focus_window();
    // the loading that follows needs the loop.
    EXPECT_EQ(asked_of(px_dialog_ok_cancel), 1);
    ASSERT_TRUE(loop.run_until([&] { return !s->is_loading(); }));
    EXPECT_EQ(text_of(*s), "second, longer change\n");
    ASSERT_TRUE(check(*s));
    EXPECT_EQ(asked_of(px_dialog_ok_cancel), 1);
}

// Another program replaces the file just after a save, while a stat begun before the save is
// still out: that stat's report is dropped (the buffer's recorded state changed since it began)
// and the file is looked at again, so the buffer reloads the other program's text instead of
// keeping its own, which the next save would write over without asking.
TEST_F(TextSheetSaving, AFileReplacedJustAfterASaveThatACheckSpannedReloadsTheBuffer) {
    SP<text_sheet> s = open("f.txt", "old text\n");
    type(*s, U"new ");
    {
        // Keeps the workers busy until the end of this block. The stat asked for next can
        // therefore not run before the save and the replacement are both done.
        held_workers held(files.worker_pool(), 2);
        watcher->check_now(s->file_path());  // its stat waits for the workers
        ASSERT_TRUE(run(*s, "save"));
        // Proves that the save finished while the workers were held, so it really falls between
        // the request for the stat and its report.
        ASSERT_EQ(read_file(dir / "f.txt"), "old text\nnew ");
        support::temp_dir::write(dir / "f.txt.tmp", "changed outside\n");
        // The rename swaps a complete new file into place, so no look at f.txt can find it missing
        // or half written.
        ASSERT_EQ(::rename((dir / "f.txt.tmp").c_str(), (dir / "f.txt").c_str()), 0);
    }
    // The workers are free again. The held stat can now report, and the second look it leads to is
    // waited for here, then the reload.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(loop.run_until([&] { return !s->is_loading(); }));
    // The folder's own later look at the file.
    ASSERT_TRUE(check(*s));
    EXPECT_EQ(text_of(*s), "changed outside\n");
    EXPECT_FALSE(s->is_dirty());
    EXPECT_EQ(notifications->status(), "Reloading " + (dir / "f.txt"));
}

TEST_F(TextSheetSaving, ADeletedFileMarksTheSheetUntilTheSameFileIsBack) {
    SP<text_sheet> s = open("f.txt", "same bytes\n");
    // Keeps the modification time of the first file, which is needed below to make the new file
    // pass for the old one.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "f.txt").c_str(), &st), 0);
    fs::remove(dir / "f.txt");
    ASSERT_TRUE(check(*s));
    // The text was never edited: the sheet is dirty because its file is gone.
    EXPECT_TRUE(s->is_dirty());
    EXPECT_FALSE(s->has_present_file());
    support::temp_dir::write(dir / "f.txt", "same bytes\n");
    // Equal bytes are not enough, as writing the file gave it a new modification time. UTIME_OMIT
    // leaves the access time alone, and the second entry puts the old modification time back.
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f.txt").c_str(), times, 0), 0);
    notifications->clearStatus();
    ASSERT_TRUE(check(*s));
    EXPECT_FALSE(s->is_dirty());
    EXPECT_EQ(notifications->status(), "");  // back as it was: no reload
    EXPECT_TRUE(asked.empty());
}

}  // namespace
